/*
 * Fills the paginator's work file with the record numbers a list report prints. A pass stores its
 * choices in ListParams, walks the database or the name index in batches under RunPagination, and
 * hands the numbers it selects to a ListWriter. Passes that need name order send fixed-size
 * records through a sort first, and FlushSort moves the sorted numbers to the file before Finish
 * publishes the count. The read functions then fetch entries by position, and they refuse
 * positions at or past that count. Some kinds also leave page entries, which FindListPage looks
 * up, while the others answer only the number of records.
 */
#include "ListPagination.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

#include "AlphaNameRecord.h"
#include "AnselCompare.h"
#include "CodePage.h"
#include "DateValue.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DiskSort.h"
#include "EventValue.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MergeWorkFile.h"
#include "OrdinanceNeeds.h"
#include "PaginationRun.h"
#include "PaginatorState.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TextMatch.h"
#include "ZelQualification.h"

namespace rpt {

namespace {

// The page entry of these lists. FindListPage recognises it by dynamic_cast, so an entry of
// another type counts as no page.
struct ListPageEntry : PageEntry {
  // Zero-based position in the work file of the first entry on the page.
  std::int32_t firstRecord = 0;
};

// The Missing Marriage Sealings list names its work file so in file errors.
constexpr const char* kSealingsFileName = "Incomplete ZEL Sealings";
// Limits on the work of one batch before control goes back to the pass runner. The second counts
// entries written and applies to the duplicates list, where one group can yield many.
constexpr int kExaminedPerBatch = 101;
constexpr int kWrittenPerBatch = 31;
// The name key lies in bytes 24 to 57 of a sort record and the record number in bytes 0 to 3.
// BuildNameSortKey and NameKeyOf must agree on this, and kListSortRecordSize must be at least 58.
constexpr std::size_t kKeyOffset = 24;
constexpr std::size_t kKeyLength = 34;

// The disk sort of the program behind the pass's sort interface.
class DiskListSort : public ListSort {
 public:
  // The disk sort answers with codes: zero or more means opened, and exactly 1 means the record
  // was added. ListWriter needs plain success or failure to choose its fallback.
  bool Open() override { return sort_.Open(kListSortRecordSize, false, CompareListNameKeys) >= 0; }
  bool Add(const std::uint8_t* record) override { return sort_.Add(record) == 1; }
  void End() override { sort_.End(); }
  const std::uint8_t* Next() override { return static_cast<const std::uint8_t*>(sort_.Next()); }
  void Close() override { sort_.Close(); }

 private:
  CDiskSort sort_;
};

// Holds the replacement sort maker. It is a function-local static, so it exists before its first
// use whatever the order of static initialisation.
ListSortFactory& SortFactory() {
  static ListSortFactory factory;
  return factory;
}

// An empty factory selects the disk sort. A factory that is set must return an object, because
// OpenSort calls it without a null test.
std::unique_ptr<ListSort> MakeSort() {
  if (SortFactory()) return SortFactory()();
  return std::make_unique<DiskListSort>();
}

// The name key's layout: the surname and the first given name, upper case,
// at most 16 characters each, and two of the second given name, with runs of
// blanks collapsed, padded to 34 characters. sortForm: each private pair
// becomes the one byte it sorts as.
std::string NameKeyText(const CIndividualRecord& record, bool sortForm) {
  // One string per character cell, so the limits 16, 16 and 2 count characters even where a
  // character takes two bytes in the code page.
  std::vector<std::string> key;  // one character each
  auto put = [&](const std::string& text, std::size_t at, std::size_t chars) {
    std::string upper = plat::AnsiUpper(text);
    if (sortForm) upper = plat::SortText(upper, plat::ActiveCodePage());
    std::string_view rest = upper;
    // Cuts off one whole character at a time, so a two-byte character is never split at the limit.
    // Cells beyond the end of a short name keep their blank.
    for (std::size_t i = 0; i < chars && !rest.empty(); ++i) {
      const std::size_t end = plat::CharacterEnd(rest, 0);
      key[at + i] = std::string(rest.substr(0, end));
      rest.remove_prefix(end);
    }
  };
  key.assign(kKeyLength, " ");
  put(record.surname, 0, 16);
  put(record.givenNames[0], 16, 16);
  put(record.givenNames[1], 32, 2);
  // Collapse runs of blanks: a blank followed by another blank is dropped.
  std::string out;
  // Counts characters, not bytes, so that the padding below reaches 34 characters for multi-byte
  // names too.
  std::size_t n = 0;
  // Surname LEE and given name ANN fill cells 0 to 2 and 16 to 18. Cells 3 to 14 are dropped, cell
  // 15 stays as the separator, and the result is "LEE ANN" padded to 34. A surname that fills all
  // 16 cells is followed by the given name without a blank.
  for (std::size_t i = 0; i < 33; ++i) {
    if (key[i] == " " && key[i + 1] == " ") continue;
    out += key[i];
    ++n;
  }
  // The loop stops at cell 32 because it looks one cell ahead, so the last cell is added here
  // without a test.
  out += key[33];
  ++n;
  for (; n < kKeyLength; ++n) out += ' ';
  return out;
}

// The year of an event that has a date with a year; 0 otherwise.
int EventYear(const CEventValue& event) {
  if (IsEventValueEmpty(event) || !event.date.IsSet() || event.date.IsStatus()) return 0;
  return event.date.year;
}

// Both limits are inclusive and a limit of 0 is open. With 1850 to 1900, the years 1850 and 1900
// are inside and 1849 is outside. An unknown year, 0, is never outside, so undated records stay on
// the list.
bool OutsideYears(int year) {
  const ListPaginationParams& p = ListParams();
  if (year == 0) return false;
  if (p.startYear != 0 && year < p.startYear) return true;
  if (p.endYear != 0 && year > p.endYear) return true;
  return false;
}

// The shared side of a list pass: the work-file writes, the sort with its
// fallbacks, and the page rule of the kinds that make page entries.
class ListWriter {
 public:
  ListWriter(PaginatorState& state, PaginatorWindow& window, std::string caption)
      : state_(state), window_(window), caption_(std::move(caption)) {}

  // Opens the sort; unsorted (with a message) when that fails.
  void OpenSort() {
    // From here on a non-null sort_ means sorted mode. A failed open resets it, and the pass goes
    // on with records written in the order they are found.
    sort_ = MakeSort();
    if (sort_->Open()) {
      ListParams().sorting = 1;
      return;
    }
    sort_.reset();
    ListParams().sorting = 0;
    plat::MessageBox(res::LoadString(res::kIdsUnableToSortFile), caption_,
                     plat::kMbOk | plat::kMbIconExclamation);
  }

  // A selected record: to the sort, or straight to the file.
  bool Select(const std::uint8_t* record) {
    // When the sort is full, what it holds is written in order and the sort is closed. This record
    // and the later ones then follow in the order they are found, so the list is complete but only
    // its first part is sorted. False comes back only when the work file cannot be written.
    if (sort_ != nullptr) {
      if (sort_->Add(record)) return true;
      plat::MessageBox(res::LoadString(res::kIdsSortDiskFull), caption_,
                       plat::kMbOk | plat::kMbIconExclamation);
      if (!FlushSort()) return false;
    }
    std::int32_t number = 0;
    std::memcpy(&number, record, 4);
    return Write(number);
  }

  // written_ is both the position of the next entry and the number of entries so far, so it
  // advances only after a successful write.
  bool Write(std::int32_t number) {
    std::array<std::uint8_t, 4> bytes{};
    PutInt32LE(bytes, 0, number);
    if (!state_.workFile.WriteRecord(written_, bytes)) return false;
    ++written_;
    return true;
  }

  // Entries of the duplicates list take 8 bytes: the RIN, then 0 for the first member of a group
  // and 1 for the others. ReadListEntry8 reads them back, and a file must not mix them with 4-byte
  // entries.
  bool WriteDuplicate(std::int32_t rin, bool continuation) {
    std::array<std::uint8_t, 8> bytes{};
    PutInt32LE(bytes, 0, rin);
    PutInt32LE(bytes, 4, continuation ? 1 : 0);
    if (!state_.workFile.WriteRecord(written_, bytes)) return false;
    ++written_;
    return true;
  }

  // Writes what the sort holds, in order, and closes it.
  bool FlushSort() {
    // Without an open sort there is nothing to move and the answer is true, so passes can call
    // this at their end in sorted and unsorted mode alike.
    if (sort_ == nullptr) return true;
    sort_->End();
    bool ok = true;
    while (const std::uint8_t* record = sort_->Next()) {
      std::int32_t number = 0;
      std::memcpy(&number, record, 4);
      if (!Write(number)) {
        ok = false;
        break;
      }
    }
    // The sort is closed after a failed write as well, and sort_ becomes null so that a later
    // Select goes straight to the file.
    sort_->Close();
    sort_.reset();
    ListParams().sorting = 0;
    return ok;
  }

  // The page rule of kinds 100, 112 and 113: a page entry whenever the line
  // counter has reached the lines per page; then one more line.
  void CountLine() {
    // Must run before the entry is selected or written. With 50 lines per page and the counter
    // primed to 51, the first line opens page 1 and sets the counter to 1. The 51st line finds it
    // at 50 and opens page 2, whose first record is 50.
    if (lines_ >= state_.linesPerPage) StartPage();
    ++lines_;
    ++listed_;
  }

  void StartPage() {
    lines_ = 0;
    auto entry = std::make_unique<ListPageEntry>();
    // Pages are numbered from 1 in the order they are opened, and the number also serves as the
    // entry's key.
    const auto page = static_cast<std::int32_t>(state_.pageEntries.size()) + 1;
    entry->key = page;
    entry->page = page;
    // While a sort is open nothing has been written yet, so listed_ gives the position. The
    // duplicates pass does not use CountLine, so there listed_ stays 0 and written_ gives it. The
    // larger of the two is right for both.
    entry->firstRecord = static_cast<std::int32_t>(written_ > listed_ ? written_ : listed_);
    state_.pageEntries.push_back(std::move(entry));
    window_.SetNumber(page);
  }

  // Handed out by reference: passes prime it with lines + 1 so that the first line opens a page,
  // and the duplicates pass does its own counting through it.
  int& Lines() { return lines_; }
  std::uint32_t Written() const { return written_; }
  // Publishes the number of entries to the readers. It belongs after FlushSort, since only then
  // does written_ include the sorted entries.
  void Finish() { state_.recordCounter = written_; }

 private:
  PaginatorState& state_;
  PaginatorWindow& window_;
  std::string caption_;
  std::unique_ptr<ListSort> sort_;
  std::uint32_t written_ = 0;
  std::uint32_t listed_ = 0;
  int lines_ = 0;
};

// Answers the next number above after. The passes take 0 as the end of the walk.
std::int32_t NextIndividual(std::int32_t after) {
  return DbGetRIN(after, db::kQueryIndividuals, db::kWalkNext);
}
std::int32_t NextMarriage(std::int32_t after) {
  return DbGetRIN(after, db::kQueryMarriages, db::kWalkNext);
}

// A negative size would turn into a huge unsigned number of needed bytes, so it becomes 0.
std::uint64_t Positive(std::int64_t n) { return n > 0 ? static_cast<std::uint64_t>(n) : 0; }

// Runs a pass over a work file named file with the batch given; answers
// what count answers, 0 on failure.
int RunListPass(const std::string& caption, const std::string& fileErrorName,
                const std::string& file, std::uint64_t needed,
                const std::function<BatchResult()>& prepare,
                const std::function<BatchResult()>& batch, const std::function<int()>& count) {
  // count supplies the answer of the pass: the number of page entries for kinds that make them,
  // the number of records for the rest. prepare may be empty, as in the RIN and alphabetical
  // lists.
  PaginatorState& state = Paginator();
  PaginationPass pass;
  pass.title = caption;
  pass.fileErrorName = fileErrorName;
  pass.neededBytes = needed;
  pass.files = {{&state.workFile, file}};
  pass.cleanup = [] { CleanupListPages(); };
  pass.prepare = prepare;
  pass.batch = batch;
  pass.pageCount = count;
  return RunPagination(state, CurrentPaginatorWindow(), pass);
}

// A pass that examines records in number order, a batch at a time.
struct WalkState {
  // The last number examined, from which the next one is asked for. The alphabetical list keeps
  // the next name index position here instead.
  std::int32_t current = 0;
  bool done = false;
};

}  // namespace

ListPaginationParams& ListParams() {
  static ListPaginationParams params;
  return params;
}

// Answers the previous factory so that a caller can put it back. An empty factory brings back the
// disk sort.
ListSortFactory SetListSortFactory(ListSortFactory factory) {
  ListSortFactory previous = std::move(SortFactory());
  SortFactory() = std::move(factory);
  return previous;
}

// out must have room for kListSortRecordSize bytes. The whole record is blanked first, so that
// bytes outside the number and the key are the same in all records. number is what ends up in the
// list, and the marriage list passes the marriage's number with a spouse's name.
void BuildNameSortKey(const CIndividualRecord& record, std::int32_t number, std::uint8_t* out) {
  std::memset(out, ' ', kListSortRecordSize);
  PutInt32LE(std::span<std::uint8_t>(out, kListSortRecordSize), 0, number);
  const std::string key = NameKeyText(record, true);
  std::memcpy(out + kKeyOffset, key.data(), std::min(key.size(), kKeyLength));
}

// Keeps characters in their code page form instead of the sort form, so with multi-byte characters
// the key can be longer than 34 bytes.
std::string NameRangeKey(const CIndividualRecord& record) { return NameKeyText(record, false); }

namespace {

// A typed bound as a name key begins: "Surname, Given" (or "Surname|Given")
// as the surname, one blank and the given names, as the name index reads it.
std::string BoundWeights(const std::string& bound) {
  std::string surname, given;
  SplitNameAtSeparator(bound, surname, given);
  // "Smith, Ann" is weighed as "Smith Ann", which matches the single blank that NameKeyText leaves
  // between a short surname and the given name.
  return PrimaryWeights(given.empty() ? surname : surname + " " + given);
}

}  // namespace

// Both ends are inclusive and an empty bound is open. Only as many weights as the bound has are
// compared, so a bound acts as a prefix: an end of "Smith" still admits SMITH JOHN and SMITHSON.
bool InNameRange(const std::string& key, const std::string& start, const std::string& end) {
  const std::string weights = PrimaryWeights(key);
  if (!start.empty()) {
    const std::string low = BoundWeights(start);
    if (weights.compare(0, low.size(), low) < 0) return false;
  }
  if (!end.empty()) {
    const std::string high = BoundWeights(end);
    if (weights.compare(0, high.size(), high) > 0) return false;
  }
  return true;
}

namespace {

// The range key of the name at a position of the name index; "" when it
// cannot be read.
std::string NameIndexKey(std::int32_t position) {
  // Builds the key from the index entry alone, without reading the individual's record, which
  // keeps the stepping in NameIndexBound cheap.
  CAlphaNameRecord entry;
  if (DbGetRecord(position, db::kAlphaName, &entry) != 1 || entry.rin <= 0) return {};
  CIndividualRecord person;
  person.surname = entry.surname;
  for (int i = 0; i < 3; ++i) person.givenNames[i] = entry.givenNames[i];
  return NameRangeKey(person);
}

}  // namespace

// Answers the first or, with last, the last position of the name index within the bound, counted
// from 1. The answer is 0 when the index is empty or no name lies within the bound.
std::int32_t NameIndexBound(const std::string& bound, bool last) {
  const auto count = static_cast<std::int32_t>(DbGetActiveRecordCount(db::kIndividual));
  if (count <= 0) return 0;
  if (bound.empty()) return last ? count : 1;
  // The names within the bound are a run at the start (last) or the end of
  // the index; the index's own search lands at its edge or a few names off
  // it, where marks or case order names of equal letters.
  const auto inside = [&](std::int32_t position) {
    const std::string key = NameIndexKey(position);
    return last ? InNameRange(key, "", bound) : InNameRange(key, bound, "");
  };
  std::int32_t p =
      DbGetRIN(bound, db::kQueryNameText, last ? db::kWalkPreviousOrSame : db::kWalkNextOrSame);
  // When the search finds nothing, no name lies on the wanted side of the bound. The start or the
  // end of the index is then tested, and the steps below settle the result.
  if (p <= 0 || p > count) p = last ? 1 : count;
  // Points out of the run of names within the bound: up for an end bound, down for a start bound.
  // Suppose the run for an end bound stops at 40. A landing on 38 moves up to 40 because 41 is
  // outside, and a landing on 42 moves back down to 40.
  const std::int32_t step = last ? 1 : -1;
  if (inside(p)) {
    while (p + step >= 1 && p + step <= count && inside(p + step)) p += step;
    return p;
  }
  while (p >= 1 && p <= count && !inside(p)) p -= step;
  return p >= 1 && p <= count ? p : 0;
}

// Gives the 34 key bytes with their padding, so keys of two records can be compared at equal
// length.
std::string NameKeyOf(const std::uint8_t* record) {
  return std::string(reinterpret_cast<const char*>(record + kKeyOffset), kKeyLength);
}

// A date that is a status carries its code in the month field, so only the month is tested.
bool IsCompletedStatus(const CDateValue& date) {
  return date.month == CDateValue::kStatusCompleted || date.month == CDateValue::kStatusDone ||
         date.month == CDateValue::kStatusPre1970;
}

// n counts from 0. A position out of range, a closed file and a failed read all give 0, which is
// no record number.
std::int32_t ReadListEntry4(std::int64_t n) {
  PaginatorState& state = Paginator();
  if (n < 0 || n >= static_cast<std::int64_t>(state.recordCounter) || !state.workFile.IsOpen())
    return 0;
  std::array<std::uint8_t, 4> bytes{};
  if (!state.workFile.ReadRecord(static_cast<std::uint64_t>(n), bytes)) return 0;
  return GetInt32LE(bytes, 0);
}

// out is changed only on success, so a caller must test the answer before using it.
bool ReadListEntry8(std::int64_t n, DuplicatesListEntry& out) {
  PaginatorState& state = Paginator();
  if (n < 0 || n >= static_cast<std::int64_t>(state.recordCounter) || !state.workFile.IsOpen())
    return false;
  std::array<std::uint8_t, 8> bytes{};
  if (!state.workFile.ReadRecord(static_cast<std::uint64_t>(n), bytes)) return false;
  out.rin = GetInt32LE(bytes, 0);
  out.continuation = GetInt32LE(bytes, 4);
  return true;
}

bool FindListPage(int page, ListPageStart& out) {
  const auto* entry = dynamic_cast<const ListPageEntry*>(FindPageEntryByPage(Paginator(), page));
  if (entry == nullptr) return false;
  out.page = entry->page;
  out.firstRecord = entry->firstRecord;
  return true;
}

std::int64_t ListRecordCount() { return Paginator().recordCounter; }

// Forgets the whole result: pages, queued jobs, the work file and the count. It also serves as the
// cleanup step that RunListPass hands to the runner. The answer is 0 when a file was open and -1
// when not, so the state is read before the file is closed.
int CleanupListPages() {
  PaginatorState& state = Paginator();
  state.pageEntries.clear();
  state.jobQueue.clear();
  const bool open = state.workFile.IsOpen();
  state.workFile.CloseAndDelete();
  state.recordCounter = 0;
  return open ? 0 : -1;
}

// Gives up only the file; the page entries and the record count remain.
int CloseListWorkFile() {
  PaginatorState& state = Paginator();
  const bool open = state.workFile.IsOpen();
  state.workFile.CloseAndDelete();
  return open ? 0 : -1;
}

// ------------------------------------------------------------ Unlinked (100)

int PaginateUnlinkedList(int lines) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  const std::int32_t highest = DbGetMaxRecordCount(db::kIndividual);
  // The writer and the walk are shared pointers because the steps are stored as std::function
  // objects, which copy their captures. All copies must move the same walk and outlive this scope.
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(),
                                             res::LoadString(res::kIdsUnlinkedCaption));
  auto walk = std::make_shared<WalkState>();
  auto batch = [=]() -> BatchResult {
    for (int examined = 0; examined < kExaminedPerBatch; ++examined) {
      const std::int32_t rin = NextIndividual(walk->current);
      if (rin == 0) {
        // The numbers reach the work file here, so a full disk can still end the pass after the
        // last record has been examined.
        if (!writer->FlushSort()) return BatchResult::DiskFull;
        writer->Finish();
        return BatchResult::Done;
      }
      // Advanced before the tests below, so a skipped record is not asked for again.
      walk->current = rin;
      // One parent, spouse or child link of any kind is enough to leave the person off the list.
      if (DbGetRelationCount(rin, db::kRelFather, 0, 1) != 0 ||
          DbGetRelationCount(rin, db::kRelMother, 0, 1) != 0 ||
          DbGetRelationCount(rin, db::kRelSpouses, 0, 1) != 0 ||
          DbGetRelationCount(rin, db::kRelChildren, 0, 1) != 0)
        continue;
      CIndividualRecord record;
      if (family::Read(record, rin) != 1) continue;
      std::uint8_t sortRecord[kListSortRecordSize];
      BuildNameSortKey(record, rin, sortRecord);
      writer->CountLine();
      if (!writer->Select(sortRecord)) return BatchResult::DiskFull;
    }
    return BatchResult::More;
  };
  return RunListPass(
      res::LoadString(res::kIdsUnlinkedIndividualsList), res::LoadString(res::kIdsUnlinkedCaption),
      "~KorUNLNK.TMP", Positive(highest) * 4,
      [=] {
        // Primes the line counter above the page length, so that the first selected person opens
        // page 1. A list without entries has no page.
        writer->Lines() = lines + 1;
        writer->OpenSort();
        return BatchResult::Done;
      },
      batch, [&state] { return static_cast<int>(state.pageEntries.size()); });
}

// ----------------------------------------------------------- Duplicates (101)

int PaginateDuplicatesList(const MatchOptions& options, int lines) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  const std::int32_t highest = DbGetMaxRecordCount(db::kIndividual);
  const std::string caption = res::LoadString(res::kIdsDuplicatesList);
  struct Context {
    std::unique_ptr<CMatchCursor> cursor;
    // Indexed by RIN: 1 once the person has been head or candidate of a group examined.
    std::vector<std::uint8_t> seen, group;
    // True while primary and duplicate hold a pair that has been read but not yet put into a
    // group.
    bool pending = false;
    std::int32_t primary = 0, duplicate = 0;
    bool ended = false;
  };
  auto ctx = std::make_shared<Context>();
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(), caption);
  auto prepare = [=]() -> BatchResult {
    ctx->cursor = std::make_unique<CMatchCursor>(CMergeWorkFile::kNameMode, options);
    // Two cells more than the highest number, so a RIN serves directly as index and cell 0 exists
    // as well.
    ctx->seen.assign(static_cast<std::size_t>(highest) + 2, 0);
    ctx->group.assign(static_cast<std::size_t>(highest) + 2, 0);
    // A cursor that cannot start does not fail the pass: the first batch finds ended set and
    // finishes with an empty list.
    ctx->ended = !ctx->cursor->Start();
    if (!ctx->ended) ctx->pending = ctx->cursor->Next(ctx->primary, ctx->duplicate);
    writer->Lines() = lines + 1;
    return BatchResult::Done;
  };
  auto batch = [=]() -> BatchResult {
    int written = 0;
    // Both limits are tested between groups only, so a group is never split across batches and a
    // large one may exceed them.
    for (int examined = 0; examined < kExaminedPerBatch && written < kWrittenPerBatch;) {
      if (ctx->ended || !ctx->pending) {
        writer->Finish();
        ctx->cursor.reset();
        return BatchResult::Done;
      }
      // One group: the head and every candidate the cursor pairs with it.
      const std::int32_t head = ctx->primary;
      std::vector<std::int32_t> members{head};
      // Relies on the cursor giving all pairs of one head in a row. The pair that ends the loop
      // belongs to the next group and stays in primary and duplicate for the next round.
      while (ctx->pending && ctx->primary == head) {
        members.push_back(ctx->duplicate);
        ctx->pending = ctx->cursor->Next(ctx->primary, ctx->duplicate);
        ++examined;
      }
      CIndividualRecord record;
      if (head <= 0 || head > highest || family::Read(record, head) != 1) continue;
      bool fresh = false;
      for (std::size_t i = 1; i < members.size(); ++i) {
        const auto r = static_cast<std::size_t>(members[i]);
        // A negative number becomes a huge size_t, so this one test rejects both ends of the
        // range.
        if (r >= ctx->seen.size()) continue;
        if (ctx->seen[r] == 0) {
          ctx->seen[r] = 1;
          fresh = true;
        }
      }
      ctx->seen[static_cast<std::size_t>(head)] = 1;
      // A group is listed only if it brings at least one candidate not met before. After head 5
      // with 9 and 12, head 9 with 12 adds nothing and is skipped, while head 9 with 12 and 20 is
      // listed because of 20.
      if (!fresh) continue;
      // The group prints in RIN order without repeats, so its first line is the lowest number and
      // need not be the head.
      std::sort(members.begin(), members.end());
      members.erase(std::unique(members.begin(), members.end()), members.end());
      int& lineCounter = writer->Lines();
      ++lineCounter;  // the blank line before a group
      bool first = true;
      for (const std::int32_t rin : members) {
        if (rin <= 0 || static_cast<std::size_t>(rin) >= ctx->seen.size()) continue;
        // A group starts on a page only if three lines are left. With 50 lines, a counter of 47
        // still admits the first member, and 48 opens a new page. Later members use the page to
        // its last line. StartPage sets the counter to 0 through the reference, so the blank line
        // costs nothing at the top of a page, and it runs before the write so that the page's
        // first record is this entry.
        if (first ? lineCounter > lines - 3 : lineCounter >= lines) writer->StartPage();
        if (!writer->WriteDuplicate(rin, !first)) return BatchResult::DiskFull;
        ++lineCounter;
        ++written;
        first = false;
      }
    }
    return BatchResult::More;
  };
  return RunListPass(caption, caption, "~KorDUPLS.TMP", Positive(highest - 1) * 8, prepare, batch,
                     [&state] { return static_cast<int>(state.pageEntries.size()); });
}

// ---------------------------------------------------- Sorted by RIN (102)

int PaginateSortedRINList(std::int32_t first, std::int32_t last, int lines) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  ListParams().first = first;
  ListParams().last = last;
  const std::int64_t live = DbGetActiveRecordCount(db::kIndividual);
  const std::string caption = res::LoadString(res::kIdsSortedRinList);
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(), caption);
  auto walk = std::make_shared<WalkState>();
  // The walk asks for the number after current, so starting one below first lets first itself be
  // found.
  walk->current = first - 1;
  auto batch = [=]() -> BatchResult {
    for (int n = 0; n < kRecordsPerBatch; ++n) {
      const std::int32_t rin = NextIndividual(walk->current);
      // The walk runs in rising number order, so the first number past last ends the list, and no
      // sort is needed.
      if (rin == 0 || rin > last) {
        writer->Finish();
        return BatchResult::Done;
      }
      walk->current = rin;
      if (!writer->Write(rin)) return BatchResult::DiskFull;
      // Only the progress display: with 50 lines, the 50th entry shows page 2. The test for lines
      // above 0 keeps the remainder from dividing by zero.
      if (lines > 0 && writer->Written() % static_cast<std::uint32_t>(lines) == 0)
        CurrentPaginatorWindow().SetNumber(static_cast<int>(writer->Written()) / lines + 1);
    }
    return BatchResult::More;
  };
  // The list can hold no more entries than there are live individuals or numbers in the range. The
  // range is computed in 64 bits so that extreme limits do not overflow.
  return RunListPass(caption, caption, "~KorDUPLS.TMP",
                     Positive(std::min<std::int64_t>(live, std::int64_t{last} - first + 1)) * 4,
                     nullptr, batch, [&state] { return static_cast<int>(state.recordCounter); });
}

// ---------------------------------------------------- Alphabetical (103)

int PaginateAlphaList(const std::string& startName, const std::string& endName, int lines) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  ListParams().startName = startName;
  ListParams().endName = endName;
  const std::string caption = res::LoadString(res::kIdsAlphaList);
  const std::int64_t live = DbGetActiveRecordCount(db::kIndividual);
  // The range becomes a pair of index positions before the pass starts. The entries between them
  // are already in name order, so their numbers go straight to the file.
  const std::int32_t firstPos = NameIndexBound(startName, false);
  const std::int32_t lastPos = NameIndexBound(endName, true);
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(), caption);
  auto walk = std::make_shared<WalkState>();
  walk->current = firstPos;
  auto batch = [=]() -> BatchResult {
    for (int n = 0; n < kRecordsPerBatch; ++n) {
      // A firstPos of 0 means no name lies within the start bound. A lastPos of 0 lies below any
      // valid start, so both cases finish with an empty list.
      if (firstPos <= 0 || walk->current > lastPos) {
        writer->Finish();
        return BatchResult::Done;
      }
      CAlphaNameRecord entry;
      // Steps on before the read, so an entry that cannot be read is passed over once and not
      // retried.
      const std::int32_t position = walk->current++;
      if (DbGetRecord(position, db::kAlphaName, &entry) != 1 || entry.rin <= 0) continue;
      if (!writer->Write(entry.rin)) return BatchResult::DiskFull;
    }
    return BatchResult::More;
  };
  const std::int64_t span = lastPos >= firstPos ? std::int64_t{lastPos} - firstPos + 1 : 0;
  return RunListPass(caption, caption, "~KorDUPLS.TMP",
                     Positive(std::min<std::int64_t>(live, span)) * 4, nullptr, batch,
                     [&state] { return static_cast<int>(state.recordCounter); });
}

// ---------------------------------------------------------- Marriages (104)

int PaginateMarriageList(int sortOrder, std::int32_t first, std::int32_t last,
                         const std::string& startName, const std::string& endName, int lines) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  ListParams().mode = sortOrder;
  ListParams().startName = startName;
  ListParams().endName = endName;
  const std::string caption = res::LoadString(res::kIdsMarriageList);
  // Orders 1 and 2 sort by the husband's or the wife's name and cover all marriages, so first and
  // last do not apply. Any other order lists first to last by number and leaves the names out of
  // account.
  const bool byName = sortOrder == 1 || sortOrder == 2;
  const std::int32_t from = byName ? 1 : first;
  const std::int32_t to = byName ? DbGetMaxRecordCount(db::kMarriage) : last;
  const std::int64_t live = DbGetActiveRecordCount(db::kMarriage);
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(), caption);
  auto walk = std::make_shared<WalkState>();
  walk->current = from - 1;
  auto batch = [=]() -> BatchResult {
    for (int n = 0; n < kRecordsPerBatch; ++n) {
      const std::int32_t mrin = NextMarriage(walk->current);
      if (mrin == 0 || mrin > to) {
        if (!writer->FlushSort()) return BatchResult::DiskFull;
        writer->Finish();
        return BatchResult::Done;
      }
      walk->current = mrin;
      if (!byName) {
        if (!writer->Write(mrin)) return BatchResult::DiskFull;
        continue;
      }
      CMarriageRecord marriage;
      if (family::Read(marriage, mrin) != 1) continue;
      const std::int32_t spouse = sortOrder == 1 ? marriage.husband : marriage.wife;
      std::uint8_t sortRecord[kListSortRecordSize];
      std::memset(sortRecord, ' ', sizeof sortRecord);
      CIndividualRecord person;
      // A marriage whose chosen spouse is absent or unreadable is tested as a blank name and
      // carries a blank key, so it stays on a list without name bounds.
      std::string rangeKey(kKeyLength, ' ');
      if (spouse > 0 && family::Read(person, spouse) == 1) {
        // The name is the spouse's but the number is the marriage's, because the list entries are
        // marriage numbers.
        BuildNameSortKey(person, mrin, sortRecord);
        rangeKey = NameRangeKey(person);
      } else {
        PutInt32LE(std::span<std::uint8_t>(sortRecord, kListSortRecordSize), 0, mrin);
      }
      if (!InNameRange(rangeKey, startName, endName)) continue;
      if (!writer->Select(sortRecord)) return BatchResult::DiskFull;
    }
    return BatchResult::More;
  };
  const std::int64_t span = std::int64_t{to} - from + 1;
  return RunListPass(
      caption, caption, "~KorDUPLS.TMP", Positive(std::min<std::int64_t>(live, span)) * 4,
      [=] {
        if (byName) writer->OpenSort();
        return BatchResult::Done;
      },
      batch, [&state] { return static_cast<int>(state.recordCounter); });
}

// -------------------------------------------------------- End of line (106)

int PaginateEndOfLineList(int mode, std::int32_t startRin, int lines) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  ListParams().mode = mode;
  ListParams().first = startRin;
  const std::string caption = res::LoadString(res::kIdsEndOfLineList);
  const std::int32_t highest = DbGetMaxRecordCount(db::kIndividual);
  const std::int64_t live = DbGetActiveRecordCount(db::kIndividual);
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(), caption);
  auto walk = std::make_shared<WalkState>();
  auto queue = std::make_shared<std::deque<std::int32_t>>();

  auto addIfEnd = [writer](const CIndividualRecord& record, std::int32_t rin) {
    std::uint8_t sortRecord[kListSortRecordSize];
    BuildNameSortKey(record, rin, sortRecord);
    return writer->Select(sortRecord);
  };
  // The ancestors: every queued RIN has its slot (RIN x 4) set, so nobody
  // is queued twice; the sorted list then overwrites the slots from 0.
  auto slotOf = [&state](std::int32_t rin) {
    std::array<std::uint8_t, 4> bytes{};
    state.workFile.ReadRecord(static_cast<std::uint64_t>(rin), bytes);
    return GetInt32LE(bytes, 0);
  };
  // Writes one slot. Its index is a RIN while ancestors are being marked, so the slot lies at RIN
  // x 4 bytes.
  auto setSlot = [&state](std::uint64_t index, std::int32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    PutInt32LE(bytes, 0, value);
    return state.workFile.WriteRecord(index, bytes);
  };
  auto prepare = [=, &state]() -> BatchResult {
    writer->OpenSort();
    if (mode != 1) return BatchResult::Done;
    // One block of 200 bytes holds 50 slots. With a highest number of 120, 120 / 50 + 1 gives 3
    // blocks, slots 0 to 149, which covers slot 120.
    if (!state.workFile.ZeroFill(static_cast<std::uint64_t>(highest / 50 + 1), 200))
      return BatchResult::DiskFull;
    // With a start outside the database the queue stays empty, and the first batch finishes with
    // an empty list.
    if (startRin <= 0 || startRin > highest) return BatchResult::Done;
    queue->push_back(startRin);
    if (!setSlot(0, startRin) || !setSlot(static_cast<std::uint64_t>(startRin), startRin))
      return BatchResult::DiskFull;
    return BatchResult::Done;
  };
  auto finish = [=]() -> BatchResult {
    if (!writer->FlushSort()) return BatchResult::DiskFull;
    writer->Finish();
    return BatchResult::Done;
  };
  auto batch = [=]() -> BatchResult {
    if (mode == 1) {
      // Takes one ancestor per batch, in order of generation, since parents join at the back of
      // the queue. The pass ends when the queue is empty.
      if (queue->empty()) return finish();
      const std::int32_t rin = queue->front();
      queue->pop_front();
      CIndividualRecord record;
      if (family::Read(record, rin) != 1) return BatchResult::More;
      CMarriageRecord parents;
      // A person is an end of line when there is no readable parents' marriage or it names neither
      // parent. One known parent is enough to go on, even if that parent was queued earlier by
      // another line.
      const std::int32_t mrin = record.numbers[CIndividualRecord::kParentsMrin];
      if (mrin > 0 && family::Read(parents, mrin) == 1 &&
          (parents.husband != 0 || parents.wife != 0)) {
        for (const std::int32_t parent : {parents.husband, parents.wife}) {
          if (parent <= 0 || parent > highest || slotOf(parent) != 0) continue;
          // Marked before being queued, so a parent reached again through another child finds the
          // slot filled and is not listed twice.
          if (!setSlot(static_cast<std::uint64_t>(parent), parent)) return BatchResult::DiskFull;
          queue->push_back(parent);
        }
      } else if (!addIfEnd(record, rin)) {
        return BatchResult::DiskFull;
      }
      return BatchResult::More;
    }
    for (int n = 0; n < kRecordsPerBatch; ++n) {
      const std::int32_t rin = NextIndividual(walk->current);
      if (rin == 0) return finish();
      walk->current = rin;
      CIndividualRecord record;
      // In this mode everybody is examined and IsEndOfLine decides, with no start person involved.
      if (family::Read(record, rin) != 1 || IsEndOfLine(record) == 0) continue;
      if (!addIfEnd(record, rin)) return BatchResult::DiskFull;
    }
    return BatchResult::More;
  };
  // Ancestor mode needs the full slot table: for a highest number of 120 that is 171 x 4 = 684
  // bytes, which covers the 600 filled. The other mode reckons with half the live individuals at 4
  // bytes each, plus one sort record.
  const std::uint64_t needed =
      mode == 1 ? Positive(highest + 51) * 4 : Positive(live) * 2 + kListSortRecordSize;
  return RunListPass(caption, caption, "~KorDUPLS.TMP", needed, prepare, batch,
                     [&state] { return static_cast<int>(state.recordCounter); });
}

// ----------------------------------------------- Incomplete ordinances (112)

namespace {

// The choices the two ordinance lists share. The field filter and the
// custom report count ordinances as this run did.
ListPaginationParams& SetOrdinanceListParams(int startYear, int endYear, int deceasedOnly,
                                             int includeSubmitted, int includeCompleted,
                                             int templeStatus) {
  // Answers the shared parameters so that the caller can add the fields of its own list, the name
  // range or the marriage range. They keep their values after the pass.
  ListPaginationParams& p = ListParams();
  p.startYear = static_cast<std::int16_t>(startYear);
  p.endYear = static_cast<std::int16_t>(endYear);
  p.deceasedOnly = static_cast<std::int16_t>(deceasedOnly);
  p.includeSubmitted = static_cast<std::int16_t>(includeSubmitted);
  p.includeCompleted = static_cast<std::int16_t>(includeCompleted);
  GetIncompleteOrdinanceOptions() = {includeSubmitted != 0, includeCompleted != 0};
  p.templeStatus = static_cast<std::int16_t>(templeStatus);
  return p;
}

}  // namespace

int PaginateIncompleteOrdinances(int lines, int startYear, int endYear,
                                 const std::string& startName, const std::string& endName,
                                 int deceasedOnly, int includeEndOfLine, int includeSubmitted,
                                 int includeCompleted, int templeStatus) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  ListPaginationParams& p = SetOrdinanceListParams(
      startYear, endYear, deceasedOnly, includeSubmitted, includeCompleted, templeStatus);
  p.startName = startName;
  p.endName = endName;
  p.includeEndOfLine = static_cast<std::int16_t>(includeEndOfLine);
  const std::string caption = res::LoadString(res::kIdsIncompleteOrdinances);
  const std::int32_t highest = DbGetMaxRecordCount(db::kIndividual);
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(), caption);
  auto walk = std::make_shared<WalkState>();

  auto qualifies = [](const CIndividualRecord& record, std::int32_t rin) {
    // Reads the shared parameters while the pass runs, so they must not change before it ends.
    const ListPaginationParams& p = ListParams();
    int year = EventYear(record.birth);
    // The christening year stands in only when the birth has no year. If both are missing the year
    // is 0 and the person passes the year test.
    if (year == 0) year = EventYear(record.christening);
    if (OutsideYears(year)) return false;
    if (!InNameRange(NameRangeKey(record), p.startName, p.endName)) return false;
    if (p.deceasedOnly != 0 && !IsPresumedDeceased(record)) return false;
    const COrdinanceValue* ordinances[3] = {&record.baptism, &record.endowment,
                                            &record.sealingToParents};
    bool needed = false;
    for (int kind = 0; kind < 3 && !needed; ++kind) {
      if (NeedsOrdinance(ordinances[kind]) == 0) continue;
      // Temple status 2 accepts any needed ordinance without asking for qualification. With 0 an
      // ordinance counts only if the person is qualified for it, with any other value only if not
      // qualified. The first ordinance that fits is enough.
      if (p.templeStatus == 2) {
        needed = true;
        break;
      }
      int reason = 0;
      // Only the sealing to parents, kind 2, depends on a parents' marriage, so the other kinds
      // pass 0.
      const std::int32_t mrin =
          kind == 2 ? record.numbers[CIndividualRecord::kParentsMrin] : std::int32_t{0};
      const int status = GetZelStatus(rin, mrin, kind, reason);
      needed = p.templeStatus == 0 ? status == kZelQualified : status == kZelNotQualified;
    }
    if (!needed) return false;
    if (p.includeEndOfLine == 0 && IsEndOfLine(record) != 0) return false;
    return true;
  };
  auto batch = [=]() -> BatchResult {
    for (int examined = 0; examined < kExaminedPerBatch; ++examined) {
      const std::int32_t rin = NextIndividual(walk->current);
      if (rin == 0) {
        if (!writer->FlushSort()) return BatchResult::DiskFull;
        writer->Finish();
        return BatchResult::Done;
      }
      walk->current = rin;
      CIndividualRecord record;
      if (family::Read(record, rin) != 1 || !qualifies(record, rin)) continue;
      std::uint8_t sortRecord[kListSortRecordSize];
      BuildNameSortKey(record, rin, sortRecord);
      // Counted only after the person has qualified and before the selection, so the page's first
      // record matches the entry's place in the sorted file.
      writer->CountLine();
      if (!writer->Select(sortRecord)) return BatchResult::DiskFull;
    }
    return BatchResult::More;
  };
  return RunListPass(
      caption, caption, "~KorUNLNK.TMP", Positive(highest) * 4,
      [=] {
        writer->Lines() = lines + 1;
        writer->OpenSort();
        return BatchResult::Done;
      },
      batch, [&state] { return static_cast<int>(state.pageEntries.size()); });
}

// -------------------------------------------------- Missing sealings (113)

int PaginateMissingSealings(int lines, int startYear, int endYear, std::int32_t firstMrin,
                            std::int32_t lastMrin, int deceasedOnly, int includeSubmitted,
                            int includeCompleted, int templeStatus) {
  PaginatorState& state = Paginator();
  state.linesPerPage = lines;
  ListPaginationParams& p = SetOrdinanceListParams(
      startYear, endYear, deceasedOnly, includeSubmitted, includeCompleted, templeStatus);
  p.first = firstMrin;
  p.last = lastMrin;
  const std::string caption = res::LoadString(res::kIdsMissingSealings);
  const std::int32_t highest = DbGetMaxRecordCount(db::kMarriage);
  // A last number of 0 or less means up to the end, and a larger one is cut to the highest
  // marriage.
  const std::int32_t last = lastMrin <= 0 ? highest : std::min(lastMrin, highest);
  auto writer = std::make_shared<ListWriter>(state, CurrentPaginatorWindow(), caption);
  auto walk = std::make_shared<WalkState>();
  // A first number of 0 or less starts at marriage 1: max(0, 1) - 1 gives 0, and the walk then
  // asks for the number after 0.
  walk->current = std::max(firstMrin, 1) - 1;

  auto qualifies = [](const CMarriageRecord& marriage) {
    const ListPaginationParams& p = ListParams();
    if (OutsideYears(EventYear(marriage.marriage))) return false;
    const CDateValue& sealing = marriage.sealingToSpouse.date;
    switch (CDateValue::GetOrdinanceState(&sealing, 'S')) {
      case CDateValue::kOrdinanceNotToBeDone:
        return false;
      case CDateValue::kOrdinanceDone:
        // A sealing that is done stays on the list only when completed ones are asked for and its
        // date is a completed status. One done on an ordinary date is left out in either case.
        if (!IsCompletedStatus(sealing) || p.includeCompleted == 0) return false;
        break;
      case CDateValue::kOrdinanceClearedOrSubmitted:
        if (p.includeSubmitted == 0) return false;
        break;
      default:
        break;
    }
    if (p.templeStatus != 2) {
      // The husband is asked about, or the wife when no husband is recorded. A marriage with
      // neither cannot be judged and is left out, but only when temple status matters.
      const std::int32_t asked = marriage.husband != 0 ? marriage.husband : marriage.wife;
      if (asked == 0) return false;
      int reason = 0;
      const int status =
          GetZelStatus(asked, static_cast<std::int32_t>(marriage.GetRecordNumber()), 3, reason);
      // With status 0 only qualified couples stay. Otherwise kZelNotQualified and any higher code
      // stay, which is wider than the equality test of the ordinance list.
      if (p.templeStatus == 0 ? status != kZelQualified : status < kZelNotQualified) return false;
    }
    if (p.deceasedOnly != 0) {
      // Every recorded spouse must be readable and presumed deceased, so one living spouse takes
      // the marriage off the list. An absent spouse does not count against it.
      for (const std::int32_t spouse : {marriage.husband, marriage.wife}) {
        if (spouse == 0) continue;
        CIndividualRecord person;
        if (family::Read(person, spouse) != 1 || !IsPresumedDeceased(person)) return false;
      }
    }
    return true;
  };
  auto batch = [=]() -> BatchResult {
    for (int examined = 0; examined < kExaminedPerBatch; ++examined) {
      const std::int32_t mrin = NextMarriage(walk->current);
      if (mrin == 0 || mrin > last) {
        // This list opens no sort: entries are written as found, in marriage number order, so
        // there is nothing to flush before the count is published.
        writer->Finish();
        return BatchResult::Done;
      }
      walk->current = mrin;
      CMarriageRecord marriage;
      if (family::Read(marriage, mrin) != 1 || !qualifies(marriage)) continue;
      // Comes before the write because the page's first record is taken from the entries written
      // so far. After the write it would point one entry too far.
      writer->CountLine();
      if (!writer->Write(mrin)) return BatchResult::DiskFull;
    }
    return BatchResult::More;
  };
  // Space is asked for all marriages up to the highest number, an upper limit even when the range
  // is narrower.
  return RunListPass(
      caption, kSealingsFileName, "~KorUNLNK.TMP", Positive(highest) * 4,
      [=] {
        writer->Lines() = lines + 1;
        return BatchResult::Done;
      },
      batch, [&state] { return static_cast<int>(state.pageEntries.size()); });
}

}  // namespace rpt
