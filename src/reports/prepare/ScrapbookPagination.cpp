/*
 * Splits the marked pictures of one person, or of a set of persons, into pages and keeps one
 * fixed-size record per page in a work file. PaginateScrapbook describes the pass and hands it to
 * RunPagination, whose batches append records through AddScrapbookPages. Afterwards the entry
 * calls read and rewrite records by index. The entry count in Run and the work file in Paginator
 * are shared by the pass and these calls, so a new pass or a cleanup invalidates earlier indexes.
 */
#include "ScrapbookPagination.h"

#include <algorithm>

#include "BitSet.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {

namespace {

constexpr std::uint64_t kScrapbookNeededBytes = 63000;

// What the pass and the entry calls share; the entries live in the work file
// of the one paginator state.
struct ScrapbookRun {
  // Number of records written so far, which is also the index of the next one; the read and write
  // calls use it as their bound.
  int entries = 0;
  int picturesPerPage = 1;
};

ScrapbookRun& Run() {
  static ScrapbookRun run;
  return run;
}

// The scrapbook pictures of an individual's chain.
int CountPicturesOf(std::int32_t rin) {
  if (CurrentDatabase == nullptr) return 0;
  CMultimediaList chain = CurrentDatabase->LoadOwnerMultimedia(rin, db::kIndividual);
  const int count = CountScrapbookPictures(chain.get());
  DbFreeMultimediaList(chain);
  return count;
}

// Writes the pages of one individual; false when a write came short.
bool AddScrapbookPages(PaginatorState& state, std::int32_t rin) {
  // A number with no individual behind it counts as success without pages, so gaps in a set do not
  // stop the pass.
  if (DbGetRIN(rin, db::kQueryIndividuals, db::kWalkExact) != rin) return true;
  const int count = CountPicturesOf(rin);
  ScrapbookRun& run = Run();
  // Page 1 is written even without pictures. With 7 pictures at 6 a page, page 2 follows because 6
  // < 7, and page 3 does not because 12 >= 7.
  for (int page = 1; page == 1 || (page - 1) * run.picturesPerPage < count; ++page) {
    CScrapbookEntry entry;
    entry.rin = rin;
    // The record holds the page in one byte, so pages past 255 are stored as 255 while records are
    // still added.
    entry.page = static_cast<std::uint8_t>(std::min(page, 255));
    if (!state.workFile.WriteRecord(static_cast<std::uint64_t>(run.entries), entry.Encode()))
      return false;
    ++run.entries;
  }
  return true;
}

}  // namespace

// Fields are placed one by one because the record has no padding: three 4-byte numbers and five
// single bytes make 17. Decode must use the same offsets.
std::array<std::uint8_t, CScrapbookEntry::kSize> CScrapbookEntry::Encode() const {
  std::array<std::uint8_t, kSize> bytes{};
  PutInt32LE(bytes, 0, rin);
  PutInt32LE(bytes, 4, photoWidth);
  PutInt32LE(bytes, 8, photoHeight);
  bytes[12] = page;
  bytes[13] = computed;
  bytes[14] = fileName;
  bytes[15] = captionLines;
  bytes[16] = descriptionLines;
  return bytes;
}

CScrapbookEntry CScrapbookEntry::Decode(const std::array<std::uint8_t, kSize>& bytes) {
  CScrapbookEntry e;
  e.rin = GetInt32LE(bytes, 0);
  e.photoWidth = GetInt32LE(bytes, 4);
  e.photoHeight = GetInt32LE(bytes, 8);
  e.page = bytes[12];
  e.computed = bytes[13];
  e.fileName = bytes[14];
  e.captionLines = bytes[15];
  e.descriptionLines = bytes[16];
  return e;
}

bool IsScrapbookPicture(const CMultimediaItem& item) {
  return (item.kind == CMultimediaItem::kPhoto || item.kind == 'K') &&
         (item.flags & CMultimediaItem::kFlagScrapbook) != 0;
}

int CountScrapbookPictures(const CMultimediaItem* chain) {
  int count = 0;
  for (const CMultimediaItem* item = chain; item != nullptr; item = item->next.get())
    if (IsScrapbookPicture(*item)) ++count;
  return count;
}

int PaginateScrapbook(std::int32_t person, int picturesPerPage, const CBitSet* set,
                      PaginatorWindow& window, const WorkFileCreator& createFile) {
  PaginatorState& state = Paginator();
  ScrapbookRun& run = Run();
  run.entries = 0;
  run.picturesPerPage = std::max(1, picturesPerPage);

  PaginationPass pass;
  pass.title = res::LoadString(res::kIdsScrapbook);
  pass.fileErrorName = "ScrapBook";
  pass.neededBytes = kScrapbookNeededBytes;
  pass.files = {{&state.workFile, "~KorSB.TMP"}};
  pass.pictureCache = true;
  pass.createFile = createFile;
  pass.cleanup = [] { CleanupScrapbookPages(); };
  // The whole pass in one batch, pumping the window before each person.
  const std::int32_t last = set != nullptr ? static_cast<std::int32_t>(set->BitCount()) - 1 : 0;
  // Bit n stands for person n, so bit 0 is passed over. next lives outside the batch to keep its
  // place from one call to the next.
  std::int32_t next = 1;
  // Captures locals by reference, so the batch can run only while this function is active. A
  // single person is finished in one call; a set answers More after each person, and the call that
  // finds no further bit answers Done.
  pass.batch = [&]() -> BatchResult {
    if (set == nullptr) {
      if (!AddScrapbookPages(state, person)) return BatchResult::DiskFull;
      window.SetNumber(run.entries);
      return BatchResult::Done;
    }
    // One person a batch, so that the window is pumped before each.
    while (next <= last && set->Test(next) == 0) ++next;
    if (next > last) return BatchResult::Done;
    if (!AddScrapbookPages(state, next++)) return BatchResult::DiskFull;
    window.SetNumber(run.entries);
    return BatchResult::More;
  };
  pass.pageCount = [] { return Run().entries; };
  const int pages = RunPagination(state, window, pass);
  // Without this, the entry calls could still accept indexes of a failed or cancelled pass.
  if (pages == 0) run.entries = 0;
  return pages;
}

int ReadScrapbookEntry(int n, CScrapbookEntry& out) {
  // A bad index or a failed read answers 0 and leaves out unchanged.
  if (n < 0 || n >= Run().entries) return 0;
  std::array<std::uint8_t, CScrapbookEntry::kSize> bytes{};
  if (!Paginator().workFile.ReadRecord(static_cast<std::uint64_t>(n), bytes)) return 0;
  out = CScrapbookEntry::Decode(bytes);
  return 1;
}

void WriteScrapbookEntry(int n, const CScrapbookEntry& entry) {
  if (n < 0 || n >= Run().entries) return;
  Paginator().workFile.WriteRecord(static_cast<std::uint64_t>(n), entry.Encode());
}

int ScrapbookEntryCount() { return Run().entries; }

// Also the cleanup step of the pass. Once the count is 0, the entry calls turn down any index
// until a new pass writes records. The picture mode is reset only while a database is open.
void CleanupScrapbookPages() {
  Paginator().Clear();
  Run().entries = 0;
  if (CurrentDatabase != nullptr) SetReportImageMode(0);
}

}  // namespace rpt
