/*
 * Builds the pages of a pedigree chart run. PaginatePedigreeChart creates the work files, places
 * the start person and follows the ancestors of the first chart through PlaceAncestor, which
 * queues a job for each person whose line goes on to a further chart. The window then calls
 * ProcessChartJob once per job; jobs can queue more jobs, and when none is left the index pages
 * are added. The index itself is sorted only when an index page is first looked up. Progress lives
 * in the shared paginator state and in the PedigreeRun beside it, so both must be reset together
 * by CleanupPedigreePages.
 */
#include "PedigreePagination.h"

#include <unistd.h>

#include <cstring>
#include <deque>
#include <vector>

#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DiskSort.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileHandle.h"
#include "FileUtil.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "PaginationRun.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {

namespace {

constexpr int kNamesLevel = 3;  // the individual read level that loads the names
constexpr const char* kTitle = "Pedigree Chart";

// A continuation chart whose ancestors are still to be placed.
struct ChartJob {
  // The root's generation counted from the start person, not from the top of its chart, so
  // PlaceAncestor can test it against the total.
  std::int32_t generation = 0;
  std::int64_t chart = 0;
  std::int32_t root = 0;
};

// What one run keeps beside the shared paginator state.
struct PedigreeRun {
  // A copy, because a single-chart run lowers totalGenerations in it; the placing code must read
  // this one and not the caller's.
  PedigreeRunParameters params;
  std::deque<ChartJob> jobs;  // this pass's own work list
  // The number for the next continuation chart. Sequential numbering counts it up; fixed numbering
  // overwrites it before each use.
  std::int64_t continuation = 0;
  // True only once the index file is open, so a wanted index whose file could not be created
  // counts as no index.
  bool index = false;
  bool indexValid = false;          // rows are sorted entries
  std::uint64_t entriesOffset = 0;  // where the sorted entries start
  // Set by a short write to either work file. PlaceAncestor stops on it, and the callers turn it
  // into the no-space message.
  bool writeFailed = false;
  bool pumpEachPlacement = false;  // the first chart pumps the program's messages
  std::string folder;
};

// Answers a reference so that SetPedigreeSortOpen can assign through it.
PedigreeSortOpenFn& SortOpener() {
  static PedigreeSortOpenFn open = &SortOpen;
  return open;
}

PedigreeRun& Run() {
  static PedigreeRun run;
  return run;
}

void PutInt64LE(std::span<std::uint8_t> bytes, std::size_t offset, std::int64_t value) {
  const auto u = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int64_t GetInt64LE(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | bytes[offset + i];
  return static_cast<std::int64_t>(u);
}

void ReadEntryFields(std::span<const std::uint8_t> bytes, PedigreeIndexEntry& out) {
  out.rin = GetInt32LE(bytes, 0);
  out.chart = GetInt64LE(bytes, 4);
  out.position = GetInt32LE(bytes, 12);
}

void WriteIndexRecord(std::int32_t rin, std::int64_t chart, std::int32_t position) {
  PedigreeRun& run = Run();
  PaginatorState& state = Paginator();
  if (!run.index || !state.indexFile.IsOpen()) return;
  CIndividualRecord person;
  std::string surname, given1, given2;
  // A person who can't be read still gets a row, with a blank name key, so the row count matches
  // the people indexed.
  if (DbGetIndividualRecord(rin, person, kNamesLevel) == 1) {
    surname = person.surname;
    given1 = person.givenNames[0];
    given2 = person.givenNames[1];
  }
  std::array<std::uint8_t, kPedigreeIndexRecordSize> record{};
  const auto key = MakePedigreeIndexKey(surname, given1, given2);
  std::memcpy(record.data(), key.data(), kPedigreeKeySize);
  // The three fields after the key fill bytes 56 to 71 and have the layout of a sorted entry,
  // which lets SortIndex copy them out in one piece.
  PutInt32LE(record, 56, rin);
  PutInt64LE(record, 60, chart);
  PutInt32LE(record, 68, position);
  if (!state.indexFile.WriteRecord(state.recordCounter, record)) {
    run.writeFailed = true;
    return;
  }
  // Counted only after a full write, so every number below recordCounter has a record in the file.
  ++state.recordCounter;
}

std::vector<std::int32_t> ParentFamily(std::int32_t rin) {
  std::vector<std::int32_t> family;
  DbGetRelation(rin, db::kRelParents, 0, family);
  // Padded with zeros so that callers can read the family at 0 and the parents at 1 and 2 even
  // when the relation gives nothing.
  family.resize(3, 0);
  return family;
}

void AddChartPage(const PedigreeChartRecord& chart) {
  auto entry = std::make_unique<PedigreePageEntry>();
  entry->kind = PedigreePageEntry::kChart;
  entry->chart = std::make_unique<PedigreeChartRecord>(chart);
  entry->key = chart.root;
  Paginator().AddPage(std::move(entry));
}

// Places person at (chart, position) and follows his ancestors.
void PlaceAncestor(std::int32_t person, std::int32_t otherParent, std::int32_t family,
                   std::int64_t chart, std::int32_t position, std::int32_t generation) {
  PedigreeRun& run = Run();
  PaginatorState& state = Paginator();
  // Cancel normally arrives through the window, but none is open during the first chart. A false
  // answer from the message pump is therefore taken as Cancel here.
  if (run.pumpEachPlacement && !plat::PumpWaitingMessages()) state.running = 0;
  if (state.running == 0 || run.writeFailed || person <= 0) return;
  std::int64_t placedChart = 0;
  std::int32_t placedPosition = 0;
  // The first place wins. A person reached again by another line is neither indexed nor followed a
  // second time, which also ends the walk if the family links form a loop.
  if (GetPedigreeChartPlace(person, placedChart, placedPosition)) return;
  SetPedigreeChartPlace(person, chart, position);
  WriteIndexRecord(person, chart, position);
  const PedigreeRunParameters& p = run.params;
  // The last wanted generation is placed and indexed but not followed, so it starts no
  // continuation chart.
  if (generation >= p.totalGenerations) return;
  const std::vector<std::int32_t> parents = ParentFamily(person);
  if (parents[1] == 0 && parents[2] == 0) return;
  // Neighbouring charts share a generation: the last column of one is the root of the next. With 4
  // generations per chart e is 3, so generations 4, 7 and 10 give remainder 1 and are last
  // columns, while 2, 3, 5 and 6 stay on their chart.
  const int e = p.generationsPerChart - 1;
  if (generation % e != 1) {
    // Positions number the chart like a binary tree: the parents of position 2 are 4 and 5, those
    // of 5 are 10 and 11. The first parent's whole line is placed before the second's.
    PlaceAncestor(parents[1], parents[2], parents[0], chart, 2 * position, generation + 1);
    if (state.running == 0) return;
    PlaceAncestor(parents[2], parents[1], parents[0], chart, 2 * position + 1, generation + 1);
    return;
  }
  // The last column: the person roots a continuation chart.
  if (p.numbering == PedigreeRunParameters::kFixed)
    run.continuation = FixedContinuationChart(chart, position, p.generationsPerChart);
  if (!p.indexOnly) {
    PedigreeChartRecord record;
    record.root = person;
    record.spouse = otherParent;
    record.marriage = family;
    record.chartNumber = run.continuation;
    record.previousChart = chart;
    record.firstContinuation = -1;
    record.previousPosition = position;
    record.generation = generation;
    AddChartPage(record);
  }
  // The job ends the recursion here; the parents are placed later by ProcessChartJob. The queue is
  // first in, first out, so sequential numbers run through one level of charts before the next.
  run.jobs.push_back({generation, run.continuation, person});
  ++run.continuation;
}

// One job of the dialog's pass.
BatchResult ProcessChartJob(PaginatorWindow& window) {
  PedigreeRun& run = Run();
  PaginatorState& state = Paginator();
  if (run.jobs.empty()) {
    if (run.index) {
      window.SetNumber(state.pageCounter - 1);
      // At least one line per page, or the loop below would not advance. With 95 records and 40
      // lines, pages start at rows 0, 40 and 80.
      const int lines = state.linesPerPage > 0 ? state.linesPerPage : 1;
      for (std::uint32_t start = 0; start < state.recordCounter;
           start += static_cast<std::uint32_t>(lines)) {
        auto entry = std::make_unique<PedigreePageEntry>();
        entry->kind = PedigreePageEntry::kIndex;
        entry->firstIndexEntry = start;
        state.AddPage(std::move(entry));
      }
    }
    window.SetNumber(state.pageCounter - 1);
    return BatchResult::Done;
  }
  window.SetNumber(state.pageCounter);
  const ChartJob job = run.jobs.front();
  // Starts at 1 because the first chart's page already has its first continuation number from the
  // parameters. An index-only run has no chart pages, so the loop finds nothing.
  for (std::size_t i = 1; i < state.pageEntries.size(); ++i) {
    auto* entry = static_cast<PedigreePageEntry*>(state.pageEntries[i].get());
    if (entry->kind == PedigreePageEntry::kChart && entry->chart->root == job.root) {
      // Set before this job's ancestors are placed: with sequential numbering, the counter now
      // holds the number the first chart continuing this one will take.
      entry->chart->firstContinuation = run.continuation;
      break;
    }
  }
  const std::vector<std::int32_t> parents = ParentFamily(job.root);
  // The root was placed as a last-column person of the previous chart and stands at position 1
  // here, so work resumes with its parents at 2 and 3.
  PlaceAncestor(parents[1], parents[2], parents[0], job.chart, 2, job.generation + 1);
  if (state.running != 0)
    PlaceAncestor(parents[2], parents[1], parents[0], job.chart, 3, job.generation + 1);
  run.jobs.pop_front();
  if (run.writeFailed) return BatchResult::DiskFull;
  return BatchResult::More;
}

std::unique_ptr<plat::RandomAccessFile> CreateFile(const std::string& path, int& error) {
  auto file = std::make_unique<plat::FileHandle>();
  error = file->Create(path);
  if (error != plat::kFileOk) return nullptr;
  return file;
}

void ShowNoSpace() {
  plat::MessageBox(res::LoadString(res::kIdsInsufficientSpaceForReport), kTitle,
                   plat::kMbOk | plat::kMbIconExclamation);
}

// Sorts the index records by key and writes the 16-byte entries after them;
// the rows stay the unsorted records when the sort fails.
void SortIndex() {
  PedigreeRun& run = Run();
  PaginatorState& state = Paginator();
  // Set before any work, so a failed sort is not tried again, with its message, at each index
  // page.
  state.sorted = 1;  // tried once per run
  if (!state.indexFile.IsOpen()) return;
  const int capacity = SortOpener()(kPedigreeIndexRecordSize, true, ComparePedigreeIndexKeys);
  if (capacity < 0) {
    plat::MessageBox(res::LoadString(res::kIdsUnableToSortIndex),
                     res::LoadString(res::kIdsIndexSortTitle),
                     plat::kMbOk | plat::kMbIconExclamation);
    // Each failing path closes the sort and leaves indexValid false, so GetPedigreeIndexEntry goes
    // on reading the unsorted records.
    SortClose();
    return;
  }
  std::array<std::uint8_t, kPedigreeIndexRecordSize> record{};
  for (std::uint32_t n = 0; n < state.recordCounter; ++n) {
    const auto* key = reinterpret_cast<const char*>(record.data());
    if (!state.indexFile.ReadRecord(n, record) ||
        SortAdd(record.data(), SortKeyPosition(static_cast<std::uint32_t>(capacity), 0, key)) !=
            1) {
      plat::MessageBox(res::LoadString(res::kIdsIndexSortTitle),
                       res::LoadString(res::kIdsPedigreeChart), plat::kMbOk);
      SortClose();
      return;
    }
  }
  SortEnd();
  // The entries go after the records, on a whole entry, so that the records
  // stay readable until every entry is written.
  const std::uint64_t recordBytes = std::uint64_t{state.recordCounter} * kPedigreeIndexRecordSize;
  // Rounds up to a multiple of 16 so that entries can be read by number. Three records take 216
  // bytes, which gives 224, and row 0 is then entry 14 of the file.
  const std::uint64_t base = (recordBytes + kPedigreeIndexEntrySize - 1) / kPedigreeIndexEntrySize *
                             kPedigreeIndexEntrySize;
  for (std::uint32_t n = 0; n < state.recordCounter; ++n) {
    const auto* next = static_cast<const std::uint8_t*>(SortNext());
    if (next == nullptr ||
        !state.indexFile.WriteAt(
            base + std::uint64_t{n} * kPedigreeIndexEntrySize,
            std::span<const std::uint8_t>(next + kPedigreeKeySize, kPedigreeIndexEntrySize))) {
      plat::MessageBox(res::LoadString(res::kIdsIndexSortTitle),
                       res::LoadString(res::kIdsPedigreeChart), plat::kMbOk);
      SortClose();
      return;
    }
  }
  const bool failed = SortFailed();
  SortClose();
  if (failed) return;
  // Published only after every entry is written and the sort reports no failure; until then
  // readers use the records.
  run.entriesOffset = base;
  run.indexValid = true;
}

}  // namespace

std::array<char, kPedigreeKeySize> MakePedigreeIndexKey(const std::string& surname,
                                                        const std::string& given1,
                                                        const std::string& given2) {
  std::array<char, kPedigreeKeySize> raw;
  raw.fill(' ');
  auto put = [&raw](const std::string& text, std::size_t at, std::size_t width) {
    const std::string upper = plat::AnsiUpper(plat::FitBytes(text, width));
    std::memcpy(raw.data() + at, upper.data(), upper.size());
  };
  // The fields are fixed columns first: "Smith", "Anna" and "Maria" fill bytes 0, 30 and 54
  // onwards with "SMITH", "ANNA" and "MA", and become "SMITH ANNA MA" once the blanks are
  // squeezed.
  put(surname, 0, 30);
  put(given1, 30, 24);
  put(given2, 54, 2);
  std::array<char, kPedigreeKeySize> key;
  key.fill(' ');
  std::size_t out = 0;
  for (std::size_t i = 0; i + 1 < kPedigreeKeySize; ++i) {
    // Drops a blank that has another after it, so one blank of each run remains between the names.
    // It sorts before any letter, which puts SMITH ahead of SMITHSON.
    if (raw[i] == ' ' && raw[i + 1] == ' ') continue;
    key[out++] = raw[i];
  }
  // The last byte has no successor to compare with and is copied separately. At most 55 bytes were
  // written before it, so out is still within the key.
  if (raw[kPedigreeKeySize - 1] != ' ') key[out] = raw[kPedigreeKeySize - 1];
  return key;
}

std::int64_t FixedContinuationChart(std::int64_t chart, std::int32_t position,
                                    int generationsPerChart) {
  // With 4 generations per chart, positions 8 to 15 of chart 1 give 8 * (1 - 2) + 8 + 2 = 2 up to
  // 9, and those of chart 2 give 10 to 17, so the ranges of two charts don't overlap.
  return (std::int64_t{1} << (generationsPerChart - 1)) * (chart - 2) + position + 2;
}

int ComparePedigreeIndexKeys(const void* a, const void* b) {
  return std::memcmp(a, b, kPedigreeKeySize);
}

void CleanupPedigreePages() {
  PedigreeRun& run = Run();
  PaginatorState& state = Paginator();
  // Deletes the work files first, because the folder can be removed only when empty.
  state.Clear();
  run.jobs.clear();
  run.indexValid = false;
  run.entriesOffset = 0;
  // Needed when the folder was made but no file was adopted, as after a failed create; otherwise
  // it may already have gone with its last file.
  if (!run.folder.empty()) {
    ::rmdir(run.folder.c_str());
    run.folder.clear();
  }
  if (CurrentDatabase != nullptr) SetReportImageMode(0);
}

int PaginatePedigreeChart(const PedigreeRunParameters& params, int indexLinesPerPage) {
  // Frees the previous run's pages and files before anything else, even when this run then returns
  // early.
  CleanupPedigreePages();
  PedigreeRun& run = Run();
  PaginatorState& state = Paginator();
  state.running = 0;
  run.params = params;
  run.writeFailed = false;
  run.pumpEachPlacement = false;
  // A blank form is one page that needs no entry and no work files.
  if (params.runType == PedigreeRunParameters::kBlankForm) return 1;
  // One generation per chart would make the divisor in PlaceAncestor zero.
  if (params.generationsPerChart < 2) return 0;

  const std::int32_t highest = std::max<std::int32_t>(DbGetMaxRecordCount(db::kIndividual), 0);
  // Slots are indexed directly by RIN, slot 0 staying unused, so the extra block is needed: with
  // 50 as the highest number, one block would end at slot 49 and two reach 99.
  const std::uint64_t blocks = static_cast<std::uint64_t>(highest) / kPedigreeSlotsPerBlock + 1;
  const std::size_t blockSize = kPedigreeSlotSize * kPedigreeSlotsPerBlock;
  std::string base;
  // Covers the placement file only; index writes that run out of room are caught through
  // writeFailed.
  if (GetTempPathWithSpace(base, blocks * blockSize) < blocks * blockSize) {
    ShowNoSpace();
    return 0;
  }
  run.folder = PaginationWorkFolder(base);
  int error = plat::kFileOk;
  auto placement = CreateFile(run.folder + kPedigreePlacementFileName, error);
  if (placement == nullptr) {
    ShowFileError(error != plat::kFileOk ? error : plat::kFileGeneric, kTitle, "Temp File");
    CleanupPedigreePages();
    return 0;
  }
  state.workFile.Adopt(std::move(placement), run.folder + kPedigreePlacementFileName);
  // Zeros mean not placed to GetPedigreeChartPlace, so the whole file is filled before the first
  // lookup.
  if (!state.workFile.ZeroFill(blocks, blockSize)) {
    ShowNoSpace();
    CleanupPedigreePages();
    return 0;
  }
  run.index = false;
  if (params.indexWanted || params.indexOnly) {
    auto index = CreateFile(run.folder + kPedigreeIndexFileName, error);
    if (index == nullptr) {
      ShowFileError(error != plat::kFileOk ? error : plat::kFileGeneric, kTitle, "Index File");
      // Without its index an index-only run has nothing to make, but a chart run goes on and
      // leaves the index out.
      if (params.indexOnly) {
        CleanupPedigreePages();
        return 0;
      }
    } else {
      state.indexFile.Adopt(std::move(index), run.folder + kPedigreeIndexFileName);
      run.index = true;
    }
  }
  // Ten generations asked for at 4 per chart become 4, so PlaceAncestor returns at the last column
  // before it can queue a continuation chart.
  if (params.runType == PedigreeRunParameters::kSingleChart)
    run.params.totalGenerations = std::min(params.totalGenerations, params.generationsPerChart);
  const PedigreeRunParameters& p = run.params;

  if (CurrentDatabase != nullptr) SetReportImageMode(1);
  state.pageCounter = 1;
  state.recordCounter = 0;
  state.sorted = 0;
  state.linesPerPage = indexLinesPerPage;
  run.continuation = p.firstContinuation;

  std::int32_t spouse = 0;
  if (p.marriage != 0) {
    std::vector<std::int32_t> couple;
    DbGetRelation(p.marriage, db::kRelSpouses, 0, couple);
    couple.resize(2, 0);
    // A female start person's spouse is the first of the couple, otherwise the second; the padding
    // above makes a missing one 0.
    spouse = DbGetSex(p.startPerson) == 'F' ? couple[0] : couple[1];
  }
  if (!p.indexOnly) {
    PedigreeChartRecord first;
    first.root = p.startPerson;
    first.spouse = spouse;
    first.marriage = p.marriage;
    first.chartNumber = p.firstChart;
    first.previousChart = p.sameAsChart;
    first.firstContinuation = p.firstContinuation;
    first.previousPosition = p.sameAsPosition;
    first.generation = 1;
    AddChartPage(first);
  }
  WriteIndexRecord(p.startPerson, p.firstChart, 1);
  // The spouse gets an index row at position 0 but no placement, as the ancestor lines followed
  // are the start person's alone.
  if (spouse != 0) WriteIndexRecord(spouse, p.firstChart, 0);
  // Placed before any ancestor, so that a line leading back to the start person stops there.
  SetPedigreeChartPlace(p.startPerson, p.firstChart, 1);

  // A single chart without an index needs no ancestor placed here, as its one page entry already
  // exists.
  if (p.totalGenerations > 1 && (run.index || p.runType == PedigreeRunParameters::kCascading)) {
    const std::vector<std::int32_t> parents = ParentFamily(p.startPerson);
    if (parents[1] != 0 || parents[2] != 0) {
      // PlaceAncestor returns at once while the flag is 0, so it must be raised first.
      state.running = 1;
      run.pumpEachPlacement = true;
      PlaceAncestor(parents[1], parents[2], parents[0], p.firstChart, 2, 2);
      if (state.running != 0) PlaceAncestor(parents[2], parents[1], parents[0], p.firstChart, 3, 2);
      run.pumpEachPlacement = false;
      if (state.running == 0) {
        CleanupPedigreePages();
        return 0;
      }
    }
  }
  // Also catches a failed write for the start person or spouse, which happened outside
  // PlaceAncestor.
  if (run.writeFailed) {
    ShowNoSpace();
    CleanupPedigreePages();
    return 0;
  }
  // The window opens only when there is more to do than the first chart: continuation charts to
  // place or index pages to add.
  if (!run.jobs.empty() || run.index) {
    state.running = 1;
    PaginatorWindow& window = CurrentPaginatorWindow();
    BatchResult result =
        window.Run(state, kTitle, "1", true, [&window] { return ProcessChartJob(window); });
    // Cancel pressed during the last batch can leave Done with the flag down; it still counts as
    // cancelled.
    if (result == BatchResult::Done && state.running == 0) result = BatchResult::Failed;
    state.running = 0;
    if (result != BatchResult::Done) {
      if (result == BatchResult::DiskFull) ShowNoSpace();
      CleanupPedigreePages();
      return 0;
    }
  }
  state.running = 0;
  return static_cast<int>(state.pageEntries.size());
}

PedigreePageEntry* FindPedigreePageEntry(int page) {
  PaginatorState& state = Paginator();
  // The cast relies on the entries in the shared state being those of a pedigree pass.
  auto* entry = static_cast<PedigreePageEntry*>(FindPageEntryByPage(state, page));
  if (entry != nullptr && entry->kind == PedigreePageEntry::kIndex && state.sorted == 0)
    SortIndex();
  return entry;
}

bool GetPedigreeIndexEntry(std::uint32_t n, PedigreeIndexEntry& out) {
  out = {};
  PedigreeRun& run = Run();
  PaginatorState& state = Paginator();
  if (n >= state.recordCounter || !state.indexFile.IsOpen()) return false;
  std::array<std::uint8_t, kPedigreeIndexEntrySize> entry{};
  if (run.indexValid) {
    // entriesOffset is a multiple of the entry size, so the division is exact and row n follows
    // directly as a record number.
    if (!state.indexFile.ReadRecord(run.entriesOffset / kPedigreeIndexEntrySize + n, entry))
      return false;
  } else {
    std::array<std::uint8_t, kPedigreeIndexRecordSize> record{};
    if (!state.indexFile.ReadRecord(n, record)) return false;
    // The tail of an unsorted record has the same layout as a sorted entry, so one decoder serves
    // both cases.
    std::memcpy(entry.data(), record.data() + kPedigreeKeySize, kPedigreeIndexEntrySize);
  }
  ReadEntryFields(entry, out);
  return true;
}

bool PedigreeIndexSorted() { return Run().indexValid; }

PedigreeSortOpenFn SetPedigreeSortOpen(PedigreeSortOpenFn open) {
  PedigreeSortOpenFn previous = SortOpener();
  SortOpener() = open != nullptr ? open : &SortOpen;
  return previous;
}

std::uint32_t PedigreeIndexCount() { return Paginator().recordCounter; }

bool GetPedigreeChartPlace(std::int32_t rin, std::int64_t& chart, std::int32_t& position) {
  chart = 0;
  position = 0;
  PaginatorState& state = Paginator();
  if (rin <= 0 || !state.workFile.IsOpen()) return false;
  std::array<std::uint8_t, kPedigreeSlotSize> slot{};
  // The result can be ignored: a failed read leaves zeros, which count as not placed below.
  state.workFile.ReadRecord(static_cast<std::uint64_t>(rin), slot);
  chart = GetInt64LE(slot, 0);
  position = GetInt32LE(slot, 8);
  // Chart 0 marks an empty slot, so a person placed on a chart numbered 0 would read as unplaced.
  if (chart == 0) {
    position = 0;
    return false;
  }
  return true;
}

void SetPedigreeChartPlace(std::int32_t rin, std::int64_t chart, std::int32_t position) {
  std::int64_t placedChart = 0;
  std::int32_t placedPosition = 0;
  // An existing place is kept, so calling this twice for one person leaves the first chart and
  // position.
  if (rin <= 0 || GetPedigreeChartPlace(rin, placedChart, placedPosition)) return;
  PaginatorState& state = Paginator();
  if (!state.workFile.IsOpen()) return;
  std::array<std::uint8_t, kPedigreeSlotSize> slot{};
  PutInt64LE(slot, 0, chart);
  PutInt32LE(slot, 8, position);
  if (!state.workFile.WriteRecord(static_cast<std::uint64_t>(rin), slot)) Run().writeFailed = true;
}

}  // namespace rpt
