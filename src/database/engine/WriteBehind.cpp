/*
 * Turns small writes at file positions into changes on whole pages in memory, and later into a few
 * larger writes. Start sets the file's length and opens the period in which writes are kept. Keep
 * copies bytes into pages that Take loads on first touch, Read lays those pages over the file's
 * bytes, and WriteOut empties them to the file and carries on. Stop drops whatever WriteOut has
 * not written. The pages lie in kept_ in order of first touch, and slots_ finds them by page
 * index.
 */
#include "WriteBehind.h"

#include <algorithm>
#include <cstring>
#include <utility>

void WriteBehind::Start(long long size, long long headEnd) {
  Stop();
  on_ = true;
  fileSize_ = std::max(size, 0LL);
  headEnd_ = std::max(headEnd, 0LL);
}

void WriteBehind::Stop() {
  for (Page& page : kept_) spare_.push_back(std::move(page.bytes));
  kept_.clear();
  slots_.clear();
  on_ = false;
  fileSize_ = end_ = 0;
}

// The pointer returned leads into kept_ and holds only until the next page is added, which may
// move them all. That is why Keep looks each page up again when it copies.
WriteBehind::Page* WriteBehind::Take(plat::RandomAccessFile& io, std::uint64_t index) {
  if (Page* page = Find(index)) return page;
  Page page;
  page.index = index;
  if (spare_.empty()) {
    page.bytes.resize(kPage);
  } else {
    // A spare buffer is already kPage long but holds an old page's bytes; the read and the zero
    // fill below replace all of them.
    page.bytes = std::move(spare_.back());
    spare_.pop_back();
  }
  // Past the file's end a page reads as zeros, as the gap a write past the
  // end leaves does.
  const auto start = static_cast<long long>(index * kPage);
  long long got = 0;
  if (start < fileSize_) {
    got = io.ReadSomeAt(static_cast<std::uint64_t>(start), page.bytes.data(), kPage);
    if (got < 0) {
      spare_.push_back(std::move(page.bytes));
      return nullptr;
    }
  }
  // With a file of 5000 bytes, page 1 starts at 4096: 904 bytes are read and the other 3192 are
  // zeroed.
  std::memset(page.bytes.data() + got, 0, kPage - static_cast<std::size_t>(got));
  if (slots_.size() <= index) slots_.resize(index + 1, -1);
  slots_[index] = static_cast<std::int32_t>(kept_.size());
  kept_.push_back(std::move(page));
  return &kept_.back();
}

bool WriteBehind::Keep(plat::RandomAccessFile& io, std::int64_t pos, const void* data,
                       std::size_t len) {
  if (len == 0) return true;
  const auto* in = static_cast<const std::uint8_t*>(data);
  const auto end = static_cast<std::uint64_t>(pos) + len;
  // Every page is taken before any byte goes in, so that a failed read
  // keeps nothing of the write.
  for (std::uint64_t index = static_cast<std::uint64_t>(pos) / kPage; index * kPage < end; ++index)
    if (!Take(io, index)) return false;
  // 100 bytes at position 4090 put 6 bytes at the end of page 0 and 94 at the start of page 1.
  for (std::uint64_t at = static_cast<std::uint64_t>(pos); at < end;) {
    Page& page = *Find(at / kPage);
    const auto from = static_cast<std::size_t>(at % kPage);
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kPage - from));
    std::memcpy(page.bytes.data() + from, in + (at - static_cast<std::uint64_t>(pos)), n);
    // A page has one changed range, so two separate writes widen it over the gap between them. The
    // gap goes out too, with the bytes the page was loaded with.
    page.from = static_cast<std::uint16_t>(std::min<std::size_t>(page.from, from));
    page.to = static_cast<std::uint16_t>(std::max<std::size_t>(page.to, from + n));
    at += n;
  }
  end_ = std::max(end_, static_cast<long long>(end));
  return true;
}

bool WriteBehind::WriteOut(plat::RandomAccessFile& io,
                           const std::function<void(std::size_t pages)>& onWrite) {
  if (kept_.empty()) return true;
  std::vector<const Page*> order;
  order.reserve(kept_.size());
  for (const Page& page : kept_) order.push_back(&page);
  // New pages first, then the file's own, its head last.
  const auto rank = [this](const Page* p) {
    const auto start = static_cast<long long>(p->index * kPage);
    return start >= fileSize_ ? 0 : start >= headEnd_ ? 1 : 2;
  };
  // Pointers are sorted, not the pages, because slots_ holds places in kept_.
  std::sort(order.begin(), order.end(), [&rank](const Page* a, const Page* b) {
    const int ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : a->index < b->index;
  });
  long long written = fileSize_;
  for (std::size_t i = 0; i < order.size();) {
    // A run: pages of one rank whose changes meet across their borders.
    std::size_t j = i + 1;
    // Changes 100 to 4096 in page 5, all of page 6 and 0 to 50 in page 7 make one write of 8142
    // bytes at 20580.
    while (j < order.size() && order[j]->index == order[j - 1]->index + 1 &&
           order[j - 1]->to == kPage && order[j]->from == 0 && rank(order[j]) == rank(order[i]))
      ++j;
    // A long run goes out in pieces of kRunPages, in file order: the bytes
    // gathered for one write stay small beside the pages kept.
    j = std::min(j, i + kRunPages);
    const Page& first = *order[i];
    const std::uint64_t pos = first.index * kPage + first.from;
    run_.clear();
    for (std::size_t k = i; k < j; ++k)
      run_.insert(run_.end(), order[k]->bytes.begin() + order[k]->from,
                  order[k]->bytes.begin() + order[k]->to);
    if (!io.WriteAt(pos, run_.data(), run_.size())) return false;
    written = std::max(written, static_cast<long long>(pos + run_.size()));
    i = j;
    // The callback must not keep writes or stop: order points into kept_.
    if (onWrite) onWrite(j);
  }
  for (Page& page : kept_) {
    slots_[page.index] = -1;
    spare_.push_back(std::move(page.bytes));
  }
  kept_.clear();
  // Set only after every write succeeded, so a retry ranks the pages as before and writes them all
  // again.
  fileSize_ = written;
  end_ = 0;
  return true;
}

long long WriteBehind::Read(plat::RandomAccessFile& io, std::int64_t pos, void* data,
                            std::size_t len) {
  if (pos < 0) return -1;
  auto* out = static_cast<std::uint8_t*>(data);
  const auto start = static_cast<std::uint64_t>(pos);
  const long long length = Size(fileSize_);
  if (static_cast<long long>(start) >= length || len == 0) return 0;
  const auto n = static_cast<std::size_t>(
      std::min<std::uint64_t>(len, static_cast<std::uint64_t>(length) - start));
  // Most reads are of a record inside one page.
  if (start % kPage + n <= kPage) {
    if (const Page* page = Find(start / kPage)) {
      std::memcpy(out, page->bytes.data() + start % kPage, n);
      return static_cast<long long>(n);
    }
    const long long got = io.ReadSomeAt(start, out, n);
    if (got < 0) return -1;
    // Kept writes can make the file longer than it is on disk; what the disk lacks reads as zeros.
    if (static_cast<std::size_t>(got) < n) std::memset(out + got, 0, n - static_cast<std::size_t>(got));
    return static_cast<long long>(n);
  }
  // The file is read only when a page of the range is not kept.
  bool whole = true;
  for (std::uint64_t index = start / kPage; whole && index * kPage < start + n; ++index)
    whole = Find(index) != nullptr;
  if (!whole) {
    const long long got = io.ReadSomeAt(start, out, n);
    if (got < 0) return -1;
    if (static_cast<std::size_t>(got) < n) std::memset(out + got, 0, n - static_cast<std::size_t>(got));
  }
  // Kept pages are copied last, over the older bytes just read from the file.
  for (std::uint64_t at = start; at < start + n;) {
    const auto from = static_cast<std::size_t>(at % kPage);
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(start + n - at, kPage - from));
    if (const Page* page = Find(at / kPage)) std::memcpy(out + (at - start), page->bytes.data() + from, piece);
    at += piece;
  }
  return static_cast<long long>(n);
}

long long WriteBehind::Size(long long fileSize) const {
  return on_ ? std::max(fileSize, end_) : fileSize;
}
