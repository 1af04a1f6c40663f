// The header, the DBMap and group indexes, batch mode and the positioned
// reads and writes of the family file; creating and opening its structures.
#include "BlockStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "Ansel.h"
#include "CodePage.h"
#include "FileSystem.h"
#include "JournalBytes.h"
#include "ORV3.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WriteGuard.h"

using namespace orv;

namespace {

// Caption of the engine's boxes that name no caption of their own.
constexpr const char* kProgramCaption = "Korvane";

// A family file that cannot be opened: the open core then tells the user
// that the file appears damaged and what to do.
void Yo(const char* text) { plat::MessageBox(text, kProgramCaption, plat::kMbOk); }

constexpr std::uint8_t kNewFileConstants[16] = {1,  30, 63, 112, 249, 79, 27, 31,
                                                31, 31, 59, 121, 63,  31, 31, 1};

// The family title of a new file: its base name without folder and extension.
// The stored title (ANSEL) that a file's name gives.
std::string TitleFromPath(const std::string& path) {
  std::string name = path;
  const auto slash = name.find_last_of("/\\:");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  name = plat::PathText(name);
  const bool hasUpper = std::any_of(name.begin(), name.end(), [](char c) {
    return plat::IsAnsiUpper(static_cast<unsigned char>(c));
  });
  if (!hasUpper && !name.empty())
    name[0] = static_cast<char>(plat::AnsiToUpper(static_cast<unsigned char>(name[0])));
  return AnsiToAnsel(name, 63);
}

}  // namespace

BlockStore::BlockStore(EngineHost* host) : host_(host) {
  dbMap_.Clear();
  head_.Clear();
}

bool BlockStore::Put(std::int64_t pos, const void* data, std::size_t len) {
  if (host_->readOnly || reading_ > 0) return true;
  if (holding_ == 0) BeforeFirstChange();
  if (recordWrites_ == 0 && onPutBehind_) onPutBehind_(pos, len);
  ++changes_;
  if (pos < 0 || RefusesBatchWrite()) return false;
  if (holding_ > 0) {
    // Only the header, the mirror and the DBMap are mended at open.
    if (pos < kMirrorOffset)
      heldHeader_ = true;
    else
      heldDBMap_ = true;
    return true;
  }
  // A write into the damaged part fails at once (a change under way is
  // given up whole, and the open's held mends stay held), before the change
  // goes on to fail for other reasons that do not name the damage;
  // Check/Repair's own writes mend it.
  if (editing_ == 0 || !editOfRepairs_)
    if (const unsigned refused = DamagedPartAt(pos, len)) {
      TellDamagedPartRefused(refused);
      return false;
    }
  if ((heldHeader_ || heldDBMap_) && !WriteHeldMends()) return false;
  if (editing_ > 0) {
    KeepEditWrite(pos, data, len);
    return true;
  }
  if (pendingPos_ >= 0) {
    const std::int64_t end = pos + static_cast<std::int64_t>(len);
    if (pos <= pendingPos_ && end >= pendingPos_ + static_cast<std::int64_t>(pending_.size()))
      pendingPos_ = -1;  // this write takes its place
    else if (!WritePending())
      return false;
  }
  if (heldCount_ == 0) return PutNow(pos, data, len);
  // Held writes under this one take its bytes; those it covers whole are
  // on the file once it is written.
  const HeldCover cover = CopyIntoHeld(pos, data, len);
  if (!PutNow(pos, data, len)) return false;
  if (cover.whole) {
    const std::int64_t end = pos + static_cast<std::int64_t>(len);
    ForHeldBlocks(pos, len, [&](std::vector<HeldWrite>& writes, std::int64_t start) {
      const auto gone = std::remove_if(writes.begin(), writes.end(), [&](const HeldWrite& w) {
        return start + w.at >= pos && start + w.at + w.len <= end;
      });
      heldCount_ -= static_cast<std::size_t>(writes.end() - gone);
      writes.erase(gone, writes.end());
    });
  }
  return true;
}

bool BlockStore::PutNew(std::int64_t pos, const void* data, std::size_t len) {
  if (!batch_ || newRecordWaits_ == 0 || holding_ > 0 || pos < kBlocksOffset)
    return Put(pos, data, len);
  if (host_->readOnly || reading_ > 0) return true;
  ++changes_;
  if (RefusesBatchWrite()) return false;
  if ((heldHeader_ || heldDBMap_) && !WriteHeldMends()) return false;
  if (!WritePending()) return false;
  pendingPos_ = pos;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  pending_.assign(bytes, bytes + len);
  return true;
}

bool BlockStore::RefusesBatchWrite() {
  // A batch that may write nothing (BeginUndoableBatch) is refused at its
  // first write; later ones fail as in any broken batch.
  if (!refuseBatchWrites_ || batchBroken_) return false;
  TellDamagedPartRefused(res::kIdsChangeNotMadeDamaged);
  return true;
}

bool BlockStore::WritePending() {
  if (pendingPos_ < 0) return true;
  const std::int64_t pos = std::exchange(pendingPos_, -1);
  return PutNow(pos, pending_.data(), pending_.size());
}

namespace {

// The first of a block's held writes (in place order) at `at` or after it.
// Writes lie spread over their block much as its records do, so the search
// starts where `at` falls among evenly spread ones and walks from there: a
// cache line or two, where a binary search over a block's writes meets a
// new one at nearly every step.
template <class It>
It FirstHeldFrom(It begin, It end, std::int64_t at) {
  const auto n = end - begin;
  if (n == 0) return end;
  It w = begin + std::clamp<std::int64_t>(at * n / kBlockSize, 0, n - 1);
  if (w->at < at) {
    while (w != end && w->at < at) ++w;
  } else {
    while (w != begin && (w - 1)->at >= at) --w;
  }
  return w;
}

}  // namespace

bool BlockStore::PutLater(std::int64_t pos, const void* data, std::size_t len) {
  if (!batch_ || len > kMaxHeldWrite || holding_ > 0 || pos < kBlocksOffset)
    return Put(pos, data, len);
  if (host_->readOnly || reading_ > 0) return true;
  // Held or not, it lands behind the whole-record writes as Put's does.
  if (recordWrites_ == 0 && onPutBehind_) onPutBehind_(pos, len);
  ++changes_;
  if (RefusesBatchWrite()) return false;
  if ((heldHeader_ || heldDBMap_) && !WriteHeldMends()) return false;
  if (CopyIntoHeld(pos, data, len).same) return true;
  const auto b = static_cast<std::size_t>(HeldBlock(pos));
  HeldWrite w;
  w.at = static_cast<std::uint16_t>(pos - HeldBlockStart(b));
  w.len = static_cast<std::uint8_t>(len);
  std::memcpy(w.bytes, data, len);
  if (held_.size() <= b) held_.resize(b + 1);
  std::vector<HeldWrite>& writes = held_[b];
  writes.insert(FirstHeldFrom(writes.begin(), writes.end(), w.at + 1), w);
  if (++heldCount_ >= kMaxHeldWrites) return WriteHeldWrites();
  return true;
}

template <class F>
void BlockStore::ForHeldBlocks(std::int64_t pos, std::size_t len, F&& f) {
  const std::int64_t end = pos + static_cast<std::int64_t>(len);
  for (std::int64_t b =
           std::max<std::int64_t>(0, HeldBlock(pos - static_cast<std::int64_t>(kMaxHeldWrite) + 1));
       b <= HeldBlock(end - 1) && b < static_cast<std::int64_t>(held_.size()); ++b)
    f(held_[static_cast<std::size_t>(b)], HeldBlockStart(static_cast<std::size_t>(b)));
}

template <class F>
void BlockStore::ForHeldOverlapping(std::int64_t pos, std::size_t len, F&& f) {
  const std::int64_t end = pos + static_cast<std::int64_t>(len);
  // A held write overlapping the range starts less than kMaxHeldWrite bytes
  // before it.
  const std::int64_t first = pos - static_cast<std::int64_t>(kMaxHeldWrite) + 1;
  ForHeldBlocks(pos, len, [&](std::vector<HeldWrite>& writes, std::int64_t start) {
    for (auto w = FirstHeldFrom(writes.begin(), writes.end(), first - start);
         w != writes.end() && start + w->at < end; ++w) {
      const std::int64_t wpos = start + w->at;
      const std::int64_t from = std::max(pos, wpos);
      const std::int64_t to = std::min(end, wpos + w->len);
      if (from < to) f(*w, wpos, from, to);
    }
  });
}

BlockStore::HeldCover BlockStore::CopyIntoHeld(std::int64_t pos, const void* data,
                                               std::size_t len) {
  HeldCover cover;
  ForHeldOverlapping(
      pos, len, [&](HeldWrite& w, std::int64_t wpos, std::int64_t from, std::int64_t to) {
        std::memcpy(w.bytes + (from - wpos), static_cast<const std::uint8_t*>(data) + (from - pos),
                    static_cast<std::size_t>(to - from));
        cover.whole = cover.whole || (from == wpos && to == wpos + w.len);
        cover.same = cover.same || (wpos == pos && w.len == len);
      });
  return cover;
}

void BlockStore::OverlayHeld(std::int64_t pos, void* data, std::size_t len) {
  if (len == 0) return;
  const std::int64_t end = pos + static_cast<std::int64_t>(len);
  if (pendingPos_ >= 0) {
    const std::int64_t from = std::max(pos, pendingPos_);
    const std::int64_t to = std::min(end, pendingPos_ + static_cast<std::int64_t>(pending_.size()));
    if (from < to)
      std::memcpy(static_cast<std::uint8_t*>(data) + (from - pos),
                  pending_.data() + (from - pendingPos_), static_cast<std::size_t>(to - from));
  }
  if (heldCount_ == 0) return;
  ForHeldOverlapping(pos, len,
                     [&](HeldWrite& w, std::int64_t wpos, std::int64_t from, std::int64_t to) {
                       std::memcpy(static_cast<std::uint8_t*>(data) + (from - pos),
                                   w.bytes + (from - wpos), static_cast<std::size_t>(to - from));
                     });
}

bool BlockStore::WriteHeldWrites() {
  // The waiting write is the latest: it goes first, the held ones carry no
  // order.
  if (!WritePending()) return false;
  if (heldCount_ == 0) return true;
  auto held = std::move(held_);
  held_.clear();
  heldCount_ = 0;
  bool written = true;
  std::vector<std::uint8_t> span;
  // Where a small write costs no system call, each held write goes on its
  // own; elsewhere one write per block.
  const bool oneByOne = behind_.On() || host_->Io().SmallWritesAreCheap();
  for (std::size_t b = 0; b < held.size(); ++b) {
    std::vector<HeldWrite>& writes = held[b];
    if (writes.empty()) continue;
    const std::int64_t start = HeldBlockStart(b);
    bool ok = true;
    if (oneByOne) {
      for (const HeldWrite& w : writes) ok = PutNow(start + w.at, w.bytes, w.len) && ok;
    } else {
      // One write from the first held byte of the block to the last, the
      // bytes between as the file has them.
      std::int64_t from = start + writes.front().at, to = from;
      for (const HeldWrite& w : writes) to = std::max(to, start + w.at + w.len);
      span.resize(static_cast<std::size_t>(to - from));
      ok = ReadAt(from, span.data(), span.size());
      if (ok) {
        for (const HeldWrite& w : writes)
          std::memcpy(span.data() + (start + w.at - from), w.bytes, w.len);
        ok = PutNow(from, span.data(), span.size());
      }
    }
    if (!ok) {
      // Kept, so that this session reads them still; the batch mark left
      // on the file has the trees rebuilt at the next open.
      if (held_.size() <= b) held_.resize(b + 1);
      heldCount_ += writes.size();
      held_[b] = std::move(writes);
      written = false;
    }
  }
  return written;
}

bool BlockStore::PutNow(std::int64_t pos, const void* data, std::size_t len) {
  ++changes_;
  // Nothing reaches the file that the edit password does not allow.
  if (!db::WriteAllowed("a write outside a change")) return false;
  if (RefusesBatchWrite()) return false;
  // Nothing is written while the mark of a batch whose end failed still
  // arms its undo (see EndBatch).
  if (markStale_ && !DropUndo()) return false;
  // Nothing is written over the journal of an edit that stands before its
  // writes are in place (a failure there is counted and told).
  if (!FinishJournal()) return false;
  // An undoable batch a write of which failed writes nothing more: its end
  // puts the file back as it was before the batch.
  if (batchBroken_) {
    NoteWriteFailure();
    return false;
  }
  // In an undoable batch a block of before the batch is kept before it is
  // first written over (a failure there is counted and told).
  if (pos < undoLength_ && host_->undo.IsOpen() && !KeepForUndo(pos, len)) return false;
  if (!WriteFile(pos, data, len)) {
    if (batch_ && host_->undo.IsOpen()) batchBroken_ = true;
    NoteWriteFailure();
    return false;
  }
  return true;
}

bool BlockStore::WriteFile(std::int64_t pos, const void* data, std::size_t len) {
  plat::RandomAccessFile& io = host_->Io();
  // Only an undoable batch keeps its writes: a cut leaves whatever reached
  // the file to be put back from the undo file, where every block it writes
  // over was kept before it was written.
  if (!behind_.On() || !batch_ || !host_->undo.IsOpen())
    return io.WriteAt(static_cast<std::uint64_t>(pos), data, len);
  return behind_.Keep(io, pos, data, len) && (!behind_.Full() || behind_.WriteOut(io));
}

BlockStore::WriteOutReport::WriteOutReport(std::size_t pages) : range_(static_cast<int>(pages)) {
  if (pages == 0) return;
  on_ = true;
  plat::ProgressPort& progress = plat::Progress();
  progress.Begin(std::string(), range_);
  progress.SetText(res::LoadString(res::kIdsWritingFile));
  last_ = std::chrono::steady_clock::now();
}

void BlockStore::WriteOutReport::Written(std::size_t pages) {
  const auto now = std::chrono::steady_clock::now();
  if (!on_ || now - last_ < kEvery) return;
  last_ = now;
  plat::Progress().SetPosition(static_cast<int>(std::min(pages, static_cast<std::size_t>(range_))));
}

void BlockStore::WriteOutReport::Done() {
  if (on_) plat::Progress().SetPosition(range_);
}

void BlockStore::WriteOutReport::End() {
  if (on_) plat::Progress().End();
  on_ = false;
}

bool BlockStore::EndWriteBehind(WriteOutReport& report) {
  const bool written =
      behind_.WriteOut(host_->Io(), [&report](std::size_t pages) { report.Written(pages); });
  behind_.Stop();
  if (written) return true;
  batchBroken_ = true;
  NoteWriteFailure();
  return false;
}

void BlockStore::NoteWriteFailure() {
  ++writeFailures_;
  if (commitTellHeld_) return;
  lastFailureText_ = std::string("Write Error\n\n") + WhatToDoNext();
  lastFailureKind_ = kWriteErrorKind;
  TellOnce(kWriteErrorKind, "Write Error", kFailureCaption, plat::kMbOk);
}

bool BlockStore::WriteHeldMends() {
  const bool header = std::exchange(heldHeader_, false);
  const bool dbMap = std::exchange(heldDBMap_, false);
  // Inside an edit they go with its writes.
  const auto put = [this](std::int64_t pos, const void* data, std::size_t len) {
    if (editing_ == 0) return PutNow(pos, data, len);
    KeepEditWrite(pos, data, len);
    return true;
  };
  if (header && !put(0, head_.Data(), kHeaderSize)) return false;
  if (!dbMap) return true;
  std::vector<std::uint8_t> mirror(kMirrorSize, 0);
  for (int g = 0; g < kMaxGroups; ++g)
    for (int t = 1; t <= kMirrorTypes; ++t)
      PutI16(mirror.data() + DBMap::MirrorOffset(g, t) - kMirrorOffset,
             static_cast<std::int16_t>(dbMap_.Count(g, t)));
  return put(BlockNumberOffset(head_.I32(kHeadDBMapBlock)), dbMap_.Data(), kBlockSize) &&
         put(kMirrorOffset, mirror.data(), kMirrorSize);
}

bool BlockStore::ReadAt(std::int64_t pos, void* data, std::size_t len) {
  if (pos < 0) return false;
  if (!edit_.empty() || journalUnfinished_)
    return ReadSomeAt(pos, data, len) == static_cast<long long>(len);
  if (behind_.On()) {
    if (behind_.Read(host_->Io(), pos, data, len) != static_cast<long long>(len)) return false;
  } else if (!host_->Io().ReadAt(static_cast<std::uint64_t>(pos), data, len)) {
    return false;
  }
  if (pendingPos_ >= 0 || heldCount_ != 0) OverlayHeld(pos, data, len);
  return true;
}

bool BlockStore::ReadRun(std::int64_t pos, void* data, std::size_t len) {
  if (pos < 0) return false;
  runBytesCopied_ += len;
  if (!edit_.empty() || journalUnfinished_ || behind_.On()) return ReadAt(pos, data, len);
  if (host_->Io().ReadSomeAtPastCache(static_cast<std::uint64_t>(pos), data, len) !=
      static_cast<long long>(len))
    return false;
  if (pendingPos_ >= 0 || heldCount_ != 0) OverlayHeld(pos, data, len);
  return true;
}

const std::uint8_t* BlockStore::ViewRun(std::int64_t pos, std::size_t len) {
  if (pos < 0 || !edit_.empty() || journalUnfinished_ || behind_.On() || pendingPos_ >= 0 ||
      heldCount_ != 0)
    return nullptr;
  return host_->Io().ViewAt(static_cast<std::uint64_t>(pos), len);
}

void BlockStore::ReadSoon(std::int64_t pos, std::int64_t len) {
  if (pos >= 0 && len > 0) host_->Io().ReadSoon(static_cast<std::uint64_t>(pos), static_cast<std::size_t>(len));
}

bool BlockStore::InMemory(std::int64_t pos, std::int64_t len) {
  return pos < 0 || len <= 0 ||
         host_->Io().InMemory(static_cast<std::uint64_t>(pos), static_cast<std::size_t>(len));
}

BlockStore::ViewScope::ViewScope(BlockStore& b) : b_(b) {
  plat::RandomAccessFile& io = b_.host_->Io();
  if (io.HasReadView()) return;
  io.SetReadView(true);
  turnedOn_ = true;
}

BlockStore::ViewScope::~ViewScope() {
  if (turnedOn_) b_.host_->Io().SetReadView(false);
}

long long BlockStore::ReadSomeAt(std::int64_t pos, void* data, std::size_t len) {
  if (pos < 0) return -1;
  long long got = behind_.On() ? behind_.Read(host_->Io(), pos, data, len)
                               : host_->Io().ReadSomeAt(static_cast<std::uint64_t>(pos), data, len);
  if (got > 0) OverlayWrites(unfinished_, pos, data, static_cast<std::size_t>(got));
  if (!edit_.empty()) {
    // What an edit keeps past the end of the file reads as written there.
    const std::int64_t end = std::min(pos + static_cast<std::int64_t>(len), EditEnd());
    if (got >= 0 && pos + got < end) {
      std::memset(static_cast<std::uint8_t*>(data) + got, 0,
                  static_cast<std::size_t>(end - pos - got));
      got = end - pos;
    }
    if (got > 0) OverlayWrites(edit_, pos, data, static_cast<std::size_t>(got));
  }
  if (got > 0) OverlayHeld(pos, data, static_cast<std::size_t>(got));
  return got;
}

bool BlockStore::WriteHeader(HeadPart part) {
  switch (part) {
    case HeadPart::Whole:
      if (batch_) return false;
      head_.SetText(kHeadFormatVersion, 4, "400");
      return Put(0, head_.Data(), kHeaderSize);
    case HeadPart::Counters:
      if (batch_) return true;
      return Put(kHeadCountersOffset, head_.Data() + kHeadCountersOffset, kHeadCountersSize);
    case HeadPart::Tail:
      return Put(kHeadTailOffset, head_.Data() + kHeadTailOffset, kHeadTailSize);
  }
  return false;
}

void BlockStore::BeginBatch() {
  if (!host_->readOnly) BeforeFirstChange();
  if (onBatchEdge_) onBatchEdge_();
  if (!batch_ && (head_.Byte(kHeadBatchMark) & kMarkBatch) == 0) {
    head_.SetByte(kHeadBatchMark, head_.Byte(kHeadBatchMark) | kMarkBatch);
    (void)WriteHeader(HeadPart::Tail);  // failure counted and told (PutNow)
  }
  batch_ = true;
}

void BlockStore::MarkTreeChange(bool on) {
  if (batch_ || reading_ > 0 || host_->readOnly) return;
  const std::uint8_t was = head_.Byte(kHeadBatchMark);
  const std::uint8_t now = on ? was | kMarkTreeChange : was & ~kMarkTreeChange;
  if (now == was) return;
  head_.SetByte(kHeadBatchMark, now);
  // A failure is counted and told (PutNow); the change under way fails by
  // the count (EditScope, NewRecordWait).
  (void)WriteHeader(HeadPart::Tail);
}

void BlockStore::MarkAdd(bool on) {
  if (batch_ || reading_ > 0 || host_->readOnly) return;
  const std::uint8_t was = head_.Byte(kHeadBatchMark);
  const std::uint8_t now = on ? was | kMarkAdd : was & ~kMarkAdd;
  if (now == was) return;
  head_.SetByte(kHeadBatchMark, now);
  (void)WriteHeader(HeadPart::Tail);  // as in MarkTreeChange
}

bool BlockStore::EndBatch() {
  if (onBatchEdge_) onBatchEdge_();
  putBackAtEnd_ = false;
  if (batch_ && !batchBroken_ && beforeBatchEnd_) beforeBatchEnd_();
  if (batchBroken_) {
    UndoBrokenBatch();
    return false;
  }
  if (std::exchange(refuseBatchWrites_, false)) {
    // Nothing was to be written, and nothing was: the batch just ends.
    batch_ = false;
    batchRefusalTold_ = false;
    return true;
  }
  const std::uint8_t mark = head_.Byte(kHeadBatchMark);
  // The held writes reach the file before the batch mark is cleared; when
  // they cannot, the mark stays and the next open rebuilds the trees.
  const std::uint64_t failures = writeFailures_;
  const bool heldWritten = WriteHeldWrites();
  WriteOutReport report(behind_.On() ? behind_.KeptPages() : 0);
  if (batchBroken_ || (behind_.On() && !EndWriteBehind(report))) {
    report.End();
    UndoBrokenBatch();
    return false;
  }
  batch_ = false;
  batchRefusalTold_ = false;
  if (heldWritten) head_.SetByte(kHeadBatchMark, 0);
  // The counter area was held back for the whole batch; it carries the used
  // positions and group count that the next allocation relies on.
  const bool written = WriteHeader(HeadPart::Whole);
  report.Done();
  Flush();
  report.End();
  if (written && heldWritten && writeFailures_ == failures) {
    // The undo file goes once the header without the mark is on the disk;
    // until then a kill has the next open undo the batch.
    if (host_->undo.IsOpen()) {
      host_->undo.Close();
      plat::DeleteFile(UndoPath());
      undoKept_.clear();
    }
    return true;
  }
  // The program goes on after this failure, and what the user does next
  // must last: the batch is kept as it stands. Its undo and its import mark
  // leave the file before anything else is written (PutNow), while the
  // batch mark stays, so that the next open mends the counters and trees the
  // batch could not write, as after any batch cut short.
  head_.SetByte(kHeadBatchMark, static_cast<std::uint8_t>((mark | kMarkBatch) & ~kMarkImport));
  markStale_ = true;
  (void)DropUndo();  // when it fails, the next write tries again first
  return false;
}

void BlockStore::Flush() {
  // A failure is counted and told (PutNow); the add waiting fails by the count.
  (void)WritePending();
  if (batch_ || host_->readOnly || holding_ > 0) return;  // a closed file flushes nothing
  if (editing_ > 0) {
    editFlushWanted_ = true;
    return;
  }
  if (flushHolds_ > 0) {
    flushWanted_ = true;
    return;
  }
  // Writes the system could not put on the disk failed as surely as a short
  // write: counted, so that a change waiting fails, and told.
  if (!host_->Io().Flush()) NoteWriteFailure();
}

// ---- the note of a clean close ------------------------------------------------

namespace {

constexpr std::uint8_t kCleanCloseTag[4] = {'K', 'W', 'H', 'L'};

}  // namespace

std::int64_t BlockStore::FileModified() const { return host_->Io().ModifiedNanoseconds(); }

bool BlockStore::ClosedClean() const {
  auto& io = host_->Io();
  const std::int64_t modified = io.ModifiedNanoseconds();
  std::uint8_t head[kCleanClosePlace + kCleanCloseSize];
  if (modified == 0 || !io.ReadAt(0, head, sizeof head)) return false;
  const std::uint8_t* note = head + kCleanClosePlace;
  return std::memcmp(note, kCleanCloseTag, 4) == 0 && GetI64(note + 4) == modified &&
         GetI64(note + 12) == io.Size() &&
         static_cast<std::uint32_t>(GetI32(note + 20)) == JournalChecksum(head, kHeaderSize);
}

bool BlockStore::NoteCleanClose() {
  auto& io = host_->Io();
  if (host_->readOnly || batch_ || !io.Flush()) return false;
  std::uint8_t head[kHeaderSize];
  const long long length = io.Size();
  if (length < kBlocksOffset || !io.ReadAt(0, head, sizeof head)) return false;
  // A time of the clock's own, not one a file system gives: a later write in
  // the same tick of the file system's clock still changes the file's time.
  const std::int64_t modified = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
  std::uint8_t note[kCleanCloseSize];
  std::memcpy(note, kCleanCloseTag, 4);
  PutI64(note + 4, modified);
  PutI64(note + 12, length);
  PutI32(note + 20, static_cast<std::int32_t>(JournalChecksum(head, kHeaderSize)));
  db::ProgramWriteScope closing(db::ProgramWrite::kCleanClose);
  return db::WriteAllowed("the note of a clean close") &&
         io.WriteAt(kCleanClosePlace, note, sizeof note) && io.Flush() &&
         io.SetModifiedNanoseconds(modified);
}

bool BlockStore::MetDamage() const {
  return damageReported_ || host_->damageLeftToCheck || boxesShown_ > 0 || writeFailures_ > 0 ||
         repairsWritten_ || !distrustedKinds_.empty();
}

int BlockStore::BuildGroupIndex(int g) {
  std::vector<std::uint8_t> first(kBlockSize);
  if (!ReadAt(FirstBlockOffset(g), first.data(), kBlockSize)) {
    Yo("First Block File Read Error");
    return 0;
  }
  // A later group's first block is its type map with a damaged mark when
  // its bytes read as one after a full group (see MarkOnlyDamaged).
  const GroupIndex* before = g > 0 ? Group(g - 1) : nullptr;
  if (first[0] != kBlockFirst && g > 0 &&
      !(before && MarkOnlyDamaged(first.data(), before->TypeAt(kGroupPositions - 1)))) {
    Yo("Problem with first Block");
    return 0;
  }
  if (first[0] != kBlockFirst) {
    // Read as the type map it is; Check/Repair writes its mark again.
    first[0] = kBlockFirst;
    typeMapDamaged_ = true;
  }
  FreePositionsBeyondTheFile(g, first.data());
  if (GroupCount() <= g) groups_.resize(g + 1);
  if (!groups_[g]) groups_[g] = std::make_unique<GroupIndex>();
  groups_[g]->Build(first.data());
  return 1;
}

int BlockStore::FreePositionsBeyondTheFile(int g, std::uint8_t* first) {
  // A block the file does not hold holds nothing: its type byte is left by
  // an allocation cut before the block was written (the block would start
  // at the file's end) or is damage. Either way the position is free, and
  // the type map is held to that in memory; a later allocation writes it.
  const long long size = FileSize();
  int freed = 0;
  auto& past = pastTheFile_[g];
  past.fill(0);
  for (int k = 1; k < kGroupPositions; ++k) {
    if (first[k] == 0 || BlockOffset(g, k) + kBlockSize <= size) continue;
    // A cut allocation leaves a kind the engine writes, at the file's end.
    const int t = first[k];
    if (t <= kMapTypes) ++past[t];
    const bool written = t == kBlockNames || t == kBlockOtherNames || t == kBlockDBMap ||
                         LayoutOfBlockType(t) != nullptr;
    if (BlockOffset(g, k) > size || !written) typeMapDamaged_ = true;
    first[k] = 0;
    ++freed;
  }
  return freed;
}

void BlockStore::WriteDBMapCount(int g, int t) {
  raisedCounts_.erase({g, t});
  std::uint8_t two[2];
  PutI16(two, static_cast<std::int16_t>(dbMap_.Count(g, t)));
  // Failures counted and told (PutNow); the change under way fails by the count.
  (void)Put(BlockNumberOffset(head_.I32(kHeadDBMapBlock)) + DBMap::CountOffset(g, t), two, 2);
  if (t <= kMirrorTypes) (void)Put(DBMap::MirrorOffset(g, t), two, 2);
}

int BlockStore::StoredDBMapCount(int g, int t) const {
  const auto raised = raisedCounts_.find({g, t});
  return raised != raisedCounts_.end() ? raised->second : dbMap_.Count(g, t);
}

bool BlockStore::MendDBMapCount(int g, int t, int count) {
  if (g < 0 || g >= kMaxGroups || t < 1 || t > kMapTypes) return false;
  dbMap_.SetCount(g, t, count);
  raisedCounts_.erase({g, t});
  std::uint8_t two[2];
  PutI16(two, static_cast<std::int16_t>(count));
  return Put(BlockNumberOffset(head_.I32(kHeadDBMapBlock)) + DBMap::CountOffset(g, t), two, 2) &&
         (t > kMirrorTypes || Put(DBMap::MirrorOffset(g, t), two, 2));
}

int BlockStore::Create(const std::string& path, const NewFileOptions& options) {
  head_.Clear();
  head_.SetText(kHeadMagic, 4, "ORV");
  head_.SetText(kHeadVersion300, 4, "300");
  head_.SetText(kHeadFormatVersion, 4, "400");
  head_.SetI32(kHeadUsedPositions, 2);
  head_.SetI32(kHeadGroups, 1);
  head_.SetI32(kHeadOptionA, 1);
  head_.SetByte(kHeadVerifyOff, options.verifyNew ? 0 : 1);
  head_.SetByte(kHeadShowZel, options.showZel ? 1 : 0);
  head_.SetByte(kHeadAppendLetter, 'N');
  head_.SetByte(kHeadCapSurname, options.capSurname ? 1 : 0);
  for (int i = 0; i < 16; ++i) head_.SetByte(kHeadConstants + i, kNewFileConstants[i]);
  head_.SetText(kHeadTitle, 64,
                TitleFromPath(options.titleFrom.empty() ? path : options.titleFrom));
  head_.SetI32(kHeadOptionB, 1);
  head_.SetI32(kHeadDBMapBlock, 2);
  head_.SetI16(kHeadOptionD, 10);

  // Header, unused bytes and the zeroed mirror, then group 0's first block
  // (itself and the DBMap at position 1) and the DBMap.
  std::vector<std::uint8_t> start(kBlocksOffset, 0);
  std::copy(head_.Data(), head_.Data() + kHeaderSize, start.begin());
  std::vector<std::uint8_t> first(kBlockSize, 0);
  first[0] = kBlockFirst;
  first[1] = kBlockDBMap;
  dbMap_.Clear();
  dbMap_.SetCount(0, kBlockDBMap, 1);
  if (!Put(0, start.data(), start.size()) || !Put(FirstBlockOffset(0), first.data(), kBlockSize) ||
      !Put(BlockNumberOffset(2), dbMap_.Data(), kBlockSize))
    return 0;
  groups_.clear();
  groups_.push_back(std::make_unique<GroupIndex>());
  groups_[0]->Build(first.data());
  return 1;
}

int BlockStore::RealGroupCount() {
  const long long size = host_->Io().Size();
  int groups = 0;
  std::vector<std::uint8_t> first(kBlockSize);
  std::uint8_t lastTypeBefore = 0;
  while (groups < kMaxGroups && FirstBlockOffset(groups) + kBlockSize <= size) {
    if (!ReadAt(FirstBlockOffset(groups), first.data(), kBlockSize)) break;
    // The first group's type map lies where the header's is: a damaged
    // mark of its own is damage, not the end of the file's groups. A later
    // group's is too when its type bytes read as its map after a full group:
    // the file's length and those bytes show the group, not its mark.
    if (first[0] != kBlockFirst && groups > 0 && !MarkOnlyDamaged(first.data(), lastTypeBefore))
      break;
    lastTypeBefore = first[kBlockSize - 1];
    ++groups;
  }
  return groups;
}

int BlockStore::RecoverAllocationCounters() {
  // In batch mode the counter area reaches the disk only when the batch ends.
  // After a crash the stored used-position and group counts can lag behind
  // the blocks that exist; the first blocks say how far the file really goes.
  // Counts beyond the blocks the file holds are damage: they are held to the
  // file here and written back with the rest of the header's limits.
  const std::int32_t storedGroups = head_.I32(kHeadGroups);
  const std::int32_t storedUsed = head_.I32(kHeadUsedPositions);
  const int groups = RealGroupCount();
  if (groups < 1) return 0;
  std::vector<std::uint8_t> first(kBlockSize);
  if (!ReadAt(FirstBlockOffset(groups - 1), first.data(), kBlockSize))
    return 0;  // the group index build reports it
  FreePositionsBeyondTheFile(groups - 1, first.data());
  int used = 1;
  for (int k = kGroupPositions - 1; k > 0; --k)
    if (first[k] != 0) {
      used = k + 1;
      break;
    }
  // Positions whose blocks the file holds whole: a count beyond them would
  // hand out the next block past a gap the file never held.
  const long long size = host_->Io().Size();
  int inFile = 1;
  while (inFile < kGroupPositions && BlockOffset(groups - 1, inFile) + kBlockSize <= size) ++inFile;
  const bool usedInRange = storedUsed >= 1 && storedUsed <= kGroupPositions;
  const bool usedBeyondFile = groups == storedGroups && usedInRange && storedUsed > inFile;
  if (groups == storedGroups && usedInRange) used = std::max(used, std::min(storedUsed, inFile));
  allocationDamaged_ =
      storedGroups < 1 || storedGroups > groups || !usedInRange || usedBeyondFile;
  if (groups != storedGroups || used != storedUsed) {
    head_.SetI32(kHeadGroups, groups);
    head_.SetI32(kHeadUsedPositions, used);
    // A mend of the open: memory holds it; a failed write is counted and told.
    if (!allocationDamaged_) (void)WriteHeader(HeadPart::Counters);
  }
  return 1;
}

bool BlockStore::AgreesWithMirror(std::int32_t b) {
  if (b < 1 || b - 1 >= std::int64_t{GroupCount()} * kGroupPositions ||
      (b - 1) % kGroupPositions == 0)
    return false;
  DBMap map;
  std::vector<std::uint8_t> mirror(kMirrorSize);
  if (!ReadAt(BlockNumberOffset(b), map.Data(), kBlockSize) ||
      !ReadAt(kMirrorOffset, mirror.data(), kMirrorSize))
    return false;
  bool counted = false;
  for (int g = 0; g < GroupCount(); ++g)
    for (int t = 1; t <= kMirrorTypes; ++t) {
      const int m = GetI16(mirror.data() + DBMap::MirrorOffset(g, t) - kMirrorOffset);
      if (map.Count(g, t) != m) return false;
      counted = counted || m > 0;
    }
  return counted;
}

int BlockStore::CheckDBMapBlock() {
  const std::int32_t b = head_.I32(kHeadDBMapBlock);
  if (b > 0 && b - 1 < std::int64_t{GroupCount()} * kGroupPositions &&
      BlockNumberOffset(b) + kBlockSize > host_->Io().Size()) {
    // The file ends before the end of the DBMap its type map shows: it
    // cannot be read, and nothing may be built in its place.
    std::uint8_t type = 0;
    const std::int64_t at = FirstBlockOffset((b - 1) / kGroupPositions) + (b - 1) % kGroupPositions;
    if ((b - 1) % kGroupPositions != 0 && ReadAt(at, &type, 1) && type == kBlockDBMap) {
      TellOnce("DBMap File Read Error", "DBMap File Read Error", kFailureCaption, plat::kMbOk);
      return -1;
    }
  }
  if (b > 0 && b - 1 < std::int64_t{GroupCount()} * kGroupPositions) {
    const GroupIndex* group = Group((b - 1) / kGroupPositions);
    if (group && group->TypeAt((b - 1) % kGroupPositions) == kBlockDBMap) return 1;
  }
  // Damage, not a missing DBMap: the header's location is wrong and a type
  // map shows the DBMap, or the DBMap's type byte is wrong and the block the
  // header names agrees with the mirror. Held in memory, told at open.
  for (int g = 0; g < GroupCount(); ++g)
    for (int j = 0; groups_[g] && j < groups_[g]->TypeCount(kBlockDBMap); ++j) {
      const int k = groups_[g]->Position(kBlockDBMap, j);
      if (k < 1 || BlockOffset(g, k) + kBlockSize > host_->Io().Size()) continue;
      head_.SetI32(kHeadDBMapBlock, g * kGroupPositions + k + 1);
      allocationDamaged_ = true;
      return 1;
    }
  if (AgreesWithMirror(b)) {
    const int g = (b - 1) / kGroupPositions;
    std::vector<std::uint8_t> first(kBlockSize);
    if (ReadAt(FirstBlockOffset(g), first.data(), kBlockSize)) {
      FreePositionsBeyondTheFile(g, first.data());
      first[(b - 1) % kGroupPositions] = kBlockDBMap;
      groups_[g]->Build(first.data());
      typeMapDamaged_ = true;
      return 1;
    }
  }
  // No DBMap anywhere: a new one is allocated (and written) now.
  const int held = std::exchange(holding_, 0);
  const int made = NewDBMapBlock();
  holding_ = held;
  return made;
}

int BlockStore::NewDBMapBlock() {
  const std::uint64_t need =
      (static_cast<std::uint32_t>(std::int64_t{head_.I32(kHeadHighestIndividual)} * 96) / 8192 +
       6) *
      8192ull;
  const std::uint64_t free = plat::FreeDiskBytes(host_->file.Path());
  if (free < need) {
    plat::MessageBox(
        "There is not enough free space on your drive to open this ORV database.  You need " +
            std::to_string(need) + "bytes.  Your drive only has " + std::to_string(free) +
            "bytes free.",
        "Not enough free space", plat::kMbOk | plat::kMbIconExclamation);
    return -1;
  }
  int g = 0, p = 0;
  if (!TakePosition(g, p)) return -1;
  const std::uint8_t type = kBlockDBMap;
  const std::vector<std::uint8_t> zeros(kBlockSize, 0);
  if (!Put(FirstBlockOffset(g) + p, &type, 1) || !Put(BlockOffset(g, p), zeros.data(), kBlockSize))
    return -1;
  IncrementFileBlockCount(kBlockDBMap);
  if (!BuildGroupIndex(g)) return -1;
  Flush();
  head_.SetI32(kHeadDBMapBlock, g * kGroupPositions + p + 1);
  return 0;
}

int BlockStore::LoadDBMap() {
  const std::int32_t b = head_.I32(kHeadDBMapBlock);
  if (!ReadAt(BlockNumberOffset(b), dbMap_.Data(), kBlockSize)) {
    TellOnce("DBMap File Read Error", "DBMap File Read Error", kFailureCaption, plat::kMbOk);
    return -1;
  }
  std::vector<std::uint8_t> mirror(kMirrorSize);
  if (!ReadAt(kMirrorOffset, mirror.data(), kMirrorSize)) {
    TellOnce("ORVDBMap File Read Error", "ORVDBMap File Read Error", kFailureCaption,
             plat::kMbOk | plat::kMbIconExclamation);
    return -1;
  }
  // The mirror is written after the DBMap; a larger mirror count means the
  // DBMap write was lost.
  bool grew = false;
  for (int g = 0; g < kMaxGroups; ++g)
    for (int t = 1; t <= kMirrorTypes; ++t) {
      const int m = GetI16(mirror.data() + DBMap::MirrorOffset(g, t) - kMirrorOffset);
      if (m > dbMap_.Count(g, t)) {
        dbMap_.SetCount(g, t, m);
        grew = true;
      }
    }
  if (grew) (void)Put(BlockNumberOffset(b), dbMap_.Data(), kBlockSize);  // a mend, as above
  // Counts a group cannot hold, and counts of groups the file does not
  // have, are damage; in memory they are held to what can be, so that every
  // walk over the map stays inside the file.
  for (int g = 0; g < kMaxGroups; ++g)
    for (int t = 1; t <= kMapTypes; ++t) {
      const int c = dbMap_.Count(g, t);
      if (g >= GroupCount()) {
        if (c != 0) dbMap_.SetCount(g, t, 0);
      } else if (c < 0 || c > kGroupPositions - 1) {
        // A count past what a group holds, or below zero, is kept for
        // Check/Repair to report and mend, as a raised cell is.
        raisedCounts_.try_emplace({g, t}, c);
        dbMap_.SetCount(g, t, groups_[g]->TypeCount(t));
      } else if (c > groups_[g]->TypeCount(t)) {
        // A block is typed before the DBMap counts it, so a DBMap that
        // counts more blocks of a kind than the type map shows means a
        // type byte was changed (or the cell was). Records are found
        // through the type map; the user is told at open, and Check/Repair
        // sees the counts as they stand.
        blockKindsDamaged_ = true;
      }
    }
  JudgeMovedKinds();
  return 1;
}

void BlockStore::JudgeMovedKinds() {
  distrustedKinds_.clear();
  // A block moved to another kind shows as one kind's block the DBMap
  // counts and the type map lacks and another's the type map shows past its
  // count; a DBMap cell raised alone leaves the numbering as it was.
  bool lost = false, moved = false;
  for (int g = 0; g < GroupCount(); ++g)
    for (int t = 1; t <= kMapTypes; ++t) {
      if (t == kBlockFirst || t == kBlockDBMap || !groups_[g]) continue;
      lost = lost || dbMap_.Count(g, t) > groups_[g]->TypeCount(t);
      moved = moved || groups_[g]->TypeCount(t) > dbMap_.Count(g, t);
    }
  if (!lost) return;
  // A block moved out of every kind (its type byte free or no kind's)
  // leaves the kinds it was lost from numbered through the wrong blocks too.
  if (!moved && !StrayTypeInFile()) {
    // Every type byte inside the file is a kind's and none shows more blocks
    // than counted. A file cut short is counted to the blocks its type map
    // shows past the end, and numbered through them as before; a count above
    // those was raised alone (a raised count of an early group would move
    // every later group's records by a block). Such a cell is held in memory
    // to the type map, and the stored count kept for Check/Repair to report
    // and mend.
    for (int g = 0; g < GroupCount(); ++g) {
      const auto past = pastTheFile_.find(g);
      for (int t = 1; t <= kMapTypes; ++t) {
        if (t == kBlockFirst || t == kBlockDBMap || !groups_[g]) continue;
        const int shown =
            groups_[g]->TypeCount(t) + (past != pastTheFile_.end() ? past->second[t] : 0);
        if (dbMap_.Count(g, t) <= shown) continue;
        raisedCounts_.try_emplace({g, t}, dbMap_.Count(g, t));
        dbMap_.SetCount(g, t, shown);
      }
    }
    return;
  }
  for (int g = 0; g < GroupCount(); ++g)
    for (int t = 1; t <= kMapTypes; ++t)
      if (t != kBlockFirst && t != kBlockDBMap && groups_[g] &&
          dbMap_.Count(g, t) != groups_[g]->TypeCount(t) &&
          std::find(distrustedKinds_.begin(), distrustedKinds_.end(), t) == distrustedKinds_.end())
        distrustedKinds_.push_back(t);
}

bool BlockStore::StrayTypeInFile() const {
  const long long size = FileSize();
  const std::int64_t dbMapAt = BlockNumberOffset(head_.I32(kHeadDBMapBlock));
  for (int g = 0; g < GroupCount(); ++g) {
    const GroupIndex* group = groups_[g].get();
    if (!group) continue;
    for (int k = 1; k < kGroupPositions && BlockOffset(g, k) + kBlockSize <= size; ++k) {
      const int t = group->TypeAt(k);
      if (t == 0 || t > kMapTypes || t == kBlockFirst ||
          (t == kBlockDBMap && BlockOffset(g, k) != dbMapAt))
        return true;
    }
  }
  return false;
}

int BlockStore::OpenStructures() {
  damageReported_ = false;
  allocationDamaged_ = false;
  typeMapDamaged_ = false;
  blockKindsDamaged_ = false;
  distrustedKinds_.clear();
  raisedCounts_.clear();
  pastTheFile_.clear();
  damagedRecords_.clear();
  heldHeader_ = heldDBMap_ = false;
  told_.clear();
  edit_.clear();
  unfinished_.clear();
  journalUnfinished_ = false;
  if (UndoCutBatch() < 0) return -1;
  RecoverEdit();
  if (!ReadAt(0, head_.Data(), kHeaderSize)) {
    plat::MessageBox("FileHead File Read Error", kProgramCaption,
                     plat::kMbOk | plat::kMbIconExclamation);
    return -1;
  }
  // The mark of a journal that does not agree with the file is damage: it
  // is cleared in memory, written back only when the user goes on (or a
  // repair writes the header).
  if (journalDoubtful_) head_.SetByte(kHeadBatchMark, head_.Byte(kHeadBatchMark) & ~kMarkEdit);
  // A damaged mark recovers nothing and tells of no import: the file is
  // read as it stands.
  damagedMark_ = -1;
  if (!IsChangeMark(head_.Byte(kHeadBatchMark))) {
    damagedMark_ = head_.Byte(kHeadBatchMark);
    head_.SetByte(kHeadBatchMark, 0);
    heldHeader_ = true;
  }
  if (head_.Text(kHeadMagic, 4) != "ORV") {
    plat::MessageBox(res::LoadString(res::kIdsNotAnOrvFile),
                     res::LoadString(res::kIdsErrorOpeningDatabase),
                     plat::kMbOk | plat::kMbIconExclamation);
    return -1;
  }
  // Nothing is written before group 0's first block is known good: a file
  // cut or overwritten at its start cannot be made sense of.
  if (RealGroupCount() < 1) {
    Yo("Problem with first Block");
    return -1;
  }
  RecoverAllocationCounters();
  groups_.clear();
  for (int g = 0; g < head_.I32(kHeadGroups); ++g)
    if (!BuildGroupIndex(g)) return -1;
  const int dbMapState = CheckDBMapBlock();
  if (dbMapState < 0) return -1;
  if (LoadDBMap() < 0) return -1;
  if (dbMapState == 0) {
    // A new DBMap block counts itself; the header names it from now on.
    const int held = std::exchange(holding_, 0);
    const std::int32_t b = head_.I32(kHeadDBMapBlock);
    const int g = (b - 1) / kGroupPositions;
    dbMap_.SetCount(g, kBlockDBMap, dbMap_.Count(g, kBlockDBMap) + 1);
    WriteDBMapCount(g, kBlockDBMap);
    (void)WriteHeader(HeadPart::Whole);  // a mend of the open, as above
    Flush();
    holding_ = held;
  }
  return 1;
}
