/*
 * Collects one record per listed person in the paginator's index file and hands them back in name
 * order. AddBookIndexEntry builds the key and record, and Append writes it after the earlier ones.
 * The first Entry call for an existing record runs Sort, which ends the writing phase: later
 * appends are refused until Reset. Sort copies the payloads in sorted order behind the records,
 * and if it fails Entry reads the records themselves in the order written.
 */
#include "BookIndex.h"

#include <cstring>
#include <span>

#include "AnselCompare.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DiskSort.h"
#include "IndividualRecord.h"
#include "PaginatorState.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {

namespace {

struct SortHooks {
  plat::RandomAccessFile* workFile = nullptr;
  std::size_t memoryRunLimit = CDiskSort::kDefaultMemoryRunLimit;
};
// These settings are shared by the whole process and outlast BookIndexFile::Reset.
SortHooks& Hooks() {
  static SortHooks hooks;
  return hooks;
}

void PutBE(BookIndexRecord& r, std::size_t at, std::uint32_t v) {
  // The highest byte goes first so that memcmp orders the numbers. 258 is stored as 0 0 1 2 and
  // 513 as 0 0 2 1; with the lowest byte first, 258 would sort after 513.
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void Warn(unsigned text, unsigned caption) {
  plat::MessageBox(res::LoadString(text), res::LoadString(caption),
                   plat::kMbOk | plat::kMbIconExclamation);
}

}  // namespace

// Lays the names out in fixed columns, then closes the gaps. Smith, John, Paul gives "SMITH",
// "JOHN" and "PA" at columns 0, 16 and 32, and the result is "SMITH JOHN PA" filled up to 34
// columns. A surname that fills its 16 columns runs straight into the given name, as no blank
// separates them.
std::string MakeBookIndexKey(std::string_view surname, std::string_view given1,
                             std::string_view given2) {
  std::string raw(kBookIndexKeySize, ' ');
  auto put = [&raw](std::string_view text, std::size_t at, std::size_t width) {
    const std::string upper = plat::AnsiUpper(plat::FitBytes(text, width));
    // Replaces as many characters as it puts in, so raw keeps its 34 columns and the later offsets
    // stay right.
    raw.replace(at, upper.size(), upper);
  };
  put(surname, 0, 16);
  put(given1, 16, 16);
  put(given2, 32, 2);
  std::string key;
  // A blank is dropped when another follows it, so the last of each run stays. Column 33 has no
  // right-hand neighbour and is handled after the loop.
  for (std::size_t c = 0; c + 1 < kBookIndexKeySize; ++c)
    if (!(raw[c] == ' ' && raw[c + 1] == ' ')) key += raw[c];
  if (raw[33] != ' ') key += raw[33];
  key.resize(kBookIndexKeySize, ' ');
  return key;
}

// The layout is the key at 0, sort numbers at 34, 38 and 42, and payload words at 46, 50 and 54.
// Sort and BookIndexPayload read the payload at 46, so these offsets must change together. A short
// key is filled with blanks and a long one cut.
BookIndexRecord MakeBookIndexRecord(const std::string& key, std::uint32_t sort1,
                                    std::uint32_t sort2, std::uint32_t sort3,
                                    const BookIndexEntry& payload) {
  BookIndexRecord r{};
  std::memset(r.data(), ' ', kBookIndexKeySize);
  std::memcpy(r.data(), key.data(), std::min(key.size(), kBookIndexKeySize));
  PutBE(r, 34, sort1);
  PutBE(r, 38, sort2);
  PutBE(r, 42, sort3);
  PutInt32LE(r, 46, payload.payload1);
  PutInt32LE(r, 50, payload.payload2);
  PutInt32LE(r, 54, payload.payload3);
  return r;
}

namespace {

int OrderOfNames(int collated, std::string_view a, std::string_view b) {
  switch (collated) {
    case kAlphaBefore:
      return -1;
    case kAlphaAfter:
      return 1;
    default:
      break;
  }
  // Keys that differ only in what the collation ignores keep a fixed order.
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int CompareBookIndexNames(std::string_view a, std::string_view b) {
  return OrderOfNames(KeyCompare(a, b, true), a, b);
}

std::string BookIndexCollation(std::string_view key) { return TreeSortKey(key); }

// Each collation must come from BookIndexCollation of the key beside it. The keys themselves are
// still needed to settle ties.
int CompareBookIndexNames(std::string_view a, const std::string& collationA, std::string_view b,
                          const std::string& collationB) {
  return OrderOfNames(CompareSortKeys(collationA, collationB), a, b);
}

int CompareBookIndexKeys(const void* a, const void* b) {
  const auto* x = static_cast<const char*>(a);
  const auto* y = static_cast<const char*>(b);
  if (const int r = CompareBookIndexNames(std::string_view(x, kBookIndexKeySize),
                                          std::string_view(y, kBookIndexKeySize)))
    return r;
  // Compares bytes 34 to 45 only; the payload has no say in the order. As AddBookIndexEntry puts
  // the RIN first, two people with the same key come out with RIN 40 before RIN 300.
  return std::memcmp(x + kBookIndexKeySize, y + kBookIndexKeySize,
                     kBookIndexSortedBytes - kBookIndexKeySize);
}

BookIndexEntry BookIndexPayload(const std::uint8_t* record) {
  const std::span<const std::uint8_t> bytes(record + 46, kBookIndexEntrySize);
  return {GetInt32LE(bytes, 0), GetInt32LE(bytes, 4), GetInt32LE(bytes, 8)};
}

void BookIndexFile::SetSortWorkFile(plat::RandomAccessFile* file, std::size_t memoryRunLimit) {
  Hooks() = {file, memoryRunLimit};
}

void BookIndexFile::Reset() {
  count_ = 0;
  sorted_ = false;
  valid_ = false;
  entriesOffset_ = 0;
}

bool BookIndexFile::IsOpen() const { return Paginator().indexFile.IsOpen(); }

// Once sorted, the space behind the records holds the entries, which a further record would
// overwrite. After a failed write count_ stays, so the next record takes the same place.
bool BookIndexFile::Append(const BookIndexRecord& record) {
  if (!IsOpen() || sorted_) return false;
  if (!Paginator().indexFile.WriteRecord(count_, record)) return false;
  ++count_;
  return true;
}

// The sorted entries go after the records, so that the records stay readable
// when the sort fails half-way.
void BookIndexFile::Sort() {
  // Set before any work, so a failed sort is not tried again, with its message, on each later
  // Entry call.
  sorted_ = true;
  PaginatorWorkFile& file = Paginator().indexFile;
  CDiskSort sort;
  sort.SetMemoryRunLimit(Hooks().memoryRunLimit);
  if (sort.Open(kBookIndexRecordSize, false, CompareBookIndexKeys, Hooks().workFile) < 0) {
    Warn(res::kIdsSortCannotStart, res::kIdsSortTitle);
    return;
  }
  BookIndexRecord record{};
  for (std::uint32_t n = 0; n < count_; ++n) {
    if (!file.ReadRecord(n, record) || sort.Add(record.data()) != 1) {
      Warn(res::kIdsSortFailed, res::kIdsSortTitle);
      return;
    }
  }
  sort.End();
  // On a whole entry after the last record.
  const std::uint64_t records = std::uint64_t{count_} * kBookIndexRecordSize;
  // Three records take 174 bytes, so the entries start at 180. That makes the start a whole number
  // of 12-byte entries, which lets Entry address them by record number.
  const std::uint64_t base =
      (records + kBookIndexEntrySize - 1) / kBookIndexEntrySize * kBookIndexEntrySize;
  for (std::uint32_t n = 0; n < count_; ++n) {
    const auto* next = static_cast<const std::uint8_t*>(sort.Next());
    if (next == nullptr ||
        !file.WriteAt(base + std::uint64_t{n} * kBookIndexEntrySize,
                      std::span<const std::uint8_t>(next + 46, kBookIndexEntrySize))) {
      Warn(res::kIdsSortFailed, res::kIdsSortTitle);
      return;
    }
  }
  if (sort.Failed()) {
    Warn(res::kIdsSortFailed, res::kIdsSortTitle);
    return;
  }
  // Reached only when the whole sorted list is written, so Entry never reads a partial one.
  entriesOffset_ = base;
  valid_ = true;
}

bool BookIndexFile::Entry(std::uint32_t n, BookIndexEntry& out) {
  out = {};
  // An empty index answers false here and is never sorted.
  if (n >= count_ || !IsOpen()) return false;
  if (!sorted_) Sort();
  PaginatorWorkFile& file = Paginator().indexFile;
  if (valid_) {
    std::array<std::uint8_t, kBookIndexEntrySize> entry{};
    // With three records the base 180 / 12 = 15, so entry 2 is read as 12-byte record 17.
    if (!file.ReadRecord(entriesOffset_ / kBookIndexEntrySize + n, entry)) return false;
    out = {GetInt32LE(entry, 0), GetInt32LE(entry, 4), GetInt32LE(entry, 8)};
    return true;
  }
  // Unsorted: the payload of record n, never its raw bytes as an entry.
  BookIndexRecord record{};
  if (!file.ReadRecord(n, record)) return false;
  out = BookIndexPayload(record.data());
  return true;
}

BookIndexFile& BookIndex() {
  static BookIndexFile index;
  return index;
}

void AddBookIndexEntry(std::int32_t rin, std::int32_t payload2, std::int32_t payload3,
                       std::uint32_t sort2, std::uint32_t sort3) {
  if (rin < 1 || rin > DbGetMaxRecordCount(db::kIndividual) || !BookIndex().IsOpen()) return;
  CIndividualRecord person;
  if (DbGetRecord(rin, db::kIndividual, &person) != 1) return;
  const std::string key =
      MakeBookIndexKey(person.surname, person.givenNames[0], person.givenNames[1]);
  // The RIN serves both as the first sort number and as the first payload word; sort2 and sort3
  // order repeated listings of one person.
  BookIndex().Append(MakeBookIndexRecord(key, static_cast<std::uint32_t>(rin), sort2, sort3,
                                         {rin, payload2, payload3}));
}

bool GetBookIndexEntry(std::uint32_t n, BookIndexEntry& out) { return BookIndex().Entry(n, out); }

}  // namespace rpt
