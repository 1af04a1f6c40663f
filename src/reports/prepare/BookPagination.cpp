/*
 * Carries one book run from its options to its finished page entries. StartBookRun stores the
 * options in the single CurrentBook() and opens the work files; once the run's persons and blocks
 * are filled in, PaginateBookBlocks walks them and adds the page entries to the shared
 * Paginator(). The person, page and citation lookups read those two stores, so their answers last
 * only until CleanupBookPages empties both. PaginateBookKind is the entry point that reads the
 * profile and picks the kind of book.
 */
#include "BookPagination.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "CitationNumbers.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileHandle.h"
#include "FileUtil.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "PaginationRun.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {

// Integer division drops a partial column: a width of 6500 gives 3600 / 3150 + 1 = 2 columns, but
// with the notes column 3350 / 3400 + 1 = 1. A width somewhat below the subtracted margin still
// gives 0 + 1; the final max matters only for negative widths.
int BookOptions::IndexColumnsFor(int textWidth, bool notesColumn) {
  const int n = notesColumn ? (textWidth - 3150) / 3400 + 1 : (textWidth - 2900) / 3150 + 1;
  return std::max(n, 1);
}

BookOptions ReadBookOptions(plat::ProfilePort& profile, bool modifiedRegister,
                            std::int32_t startRin, int width, int height) {
  auto flag = [&profile](const char* key, int def) {
    return profile.GetInt("BkRpt", key, def) != 0;
  };
  BookOptions o;
  o.mode = 0;
  o.startRin = startRin;
  o.sourceNotes = flag("SourceNotes", 0);
  o.generalNotes = flag("OtherNotes", 0);
  o.embedNotes = flag("EmbedNotes", 1);
  o.endChapter = flag("EndChap", 0);
  o.index = flag("Index", 1);
  o.newPagePerGeneration = flag("NewPg", 0);
  o.suppressRin = flag("SuppressRIN", 1);
  // Depends on suppressRin from the line above; with RINs suppressed the stored AppendVal is
  // ignored.
  o.appendVal = o.suppressRin ? 0 : profile.GetInt("Options", "AppendVal", 0);
  o.capitalSurnames = profile.GetInt("Options", "CapSurname", 0) != 0;
  o.zel = flag("ZEL", 0);
  o.generations = profile.GetInt("BkRpt", "Gens", 32);
  // An out-of-range setting moves to the nearest choice, so 5 becomes 2, the full repeat.
  o.repeat = std::clamp(profile.GetInt("BkRpt", "Repeat", 1), 0, 2);
  o.otherEvents = flag("OtherEvents", 0);
  o.multipleParents = flag("ParInd", 0);
  o.parentLinks = flag("RelInd", 0);
  o.actualText = flag("ActText", 0);
  o.comments = flag("Comments", 0);
  o.titleOnly = flag("TitleOnly", 0);
  o.confidential = flag("Confident", 0);
  o.markedOnly = flag("MarkedOnly", 0);
  o.photos = flag("PhotoOpt", 0);
  o.photoLeft = profile.GetInt("BkRpt", "PhotoPlace", 0) == 0;
  o.photoReserve = flag("PhotoRsrv", 0);
  o.photoWidth = std::max(profile.GetInt("BkRpt", "PhotoX", 1000), 0);
  o.photoHeight = std::max(profile.GetInt("BkRpt", "PhotoY", 1250), 0);
  o.notesFont = profile.GetString("Options", "FontNotesRpt", "Times New Roman;Normal;9pt");
  // A hand-edited profile may ask for more generations than the numbers hold.
  if (!modifiedRegister)
    o.generations = std::clamp(o.generations, 1, kMaxAhnentafelGenerations);
  else
    o.generations = std::max(o.generations, 1);
  o.textWidth = width;
  // Rounds down so that a partial half-line is not counted: a height of 9000 gives 8820 / 83 =
  // 106.
  o.pageHalfLines = (height - 180) / kBookHalfLine;
  o.indexColumns = BookOptions::IndexColumnsFor(width, o.generalNotes && !o.embedNotes);
  const char* section = modifiedRegister ? "MRRpt" : "AhnRpt";
  o.titlePrefix = profile.GetString(section, "TitlePrefix", "");
  o.titleSuffix = profile.GetString(section, "TitleSuffix", "");
  o.titleUseName = profile.GetInt(section, "UseName", 1) != 0;
  return o;
}

// The run is changed in place and never replaced by another object, so a reference taken here
// stays valid across CleanupBookPages, though its contents do not.
BookRun& CurrentBook() {
  static BookRun run;
  return run;
}

// A negative n answers null, so links that use -1 for "none" can be passed unchecked. The pointer
// leads into the persons vector and dies when that vector grows or is cleared.
const BookPerson* GetBookPerson(int n) {
  const BookRun& run = CurrentBook();
  if (n < 0 || static_cast<std::size_t>(n) >= run.persons.size()) return nullptr;
  return &run.persons[static_cast<std::size_t>(n)];
}

// The cast is unchecked, so this may be called only while Paginator() holds a book's pages; the
// charts keep entries of another type in the same state.
BookPageEntry* FindBookPage(int page) {
  return static_cast<BookPageEntry*>(FindPageEntryByPage(Paginator(), page));
}

// With boundaries {3, 7} and 10 citations, generation 1 gets [0, 3), 2 gets [3, 7), 3 gets [7, 10)
// and 4 the empty [10, 10). Without endChapter, every generation gets the whole list.
std::pair<std::size_t, std::size_t> ChapterCitations(const BookRun& run, int generation) {
  const std::size_t count = run.citations.size();
  if (!run.options.endChapter) return {0, count};
  const auto g = static_cast<std::size_t>(std::max(generation, 1));
  // A chapter begins where the one before it ended; when that end is not
  // recorded the chapter has no citations of its own (none is listed twice).
  const std::size_t first = g < 2                           ? 0
                            : g - 2 < run.boundaries.size() ? run.boundaries[g - 2]
                                                            : count;
  const std::size_t last = g - 1 < run.boundaries.size() ? run.boundaries[g - 1] : count;
  // Keeps first <= last <= count whatever the boundaries hold, so a caller can loop over the range
  // without further checks.
  return {std::min(first, count), std::min(std::max(first, last), count)};
}

void CleanupBookPages() {
  PaginatorState& state = Paginator();
  state.Clear();
  state.pageCounter = 1;
  state.recordCounter = 0;
  BookIndex().Reset();
  BookRun& run = CurrentBook();
  // The folder name is copied because the reset of run erases it. rmdir removes only an empty
  // directory, so it has to come after the work files are released above.
  const std::string folder = run.folder;
  run = BookRun{};
  if (!folder.empty()) ::rmdir(folder.c_str());
  if (CurrentDatabase != nullptr) SetReportImageMode(0);
}

bool OpenBookWorkFiles(BookRun& run, const std::string& title, const std::string& slotFile) {
  // The + 1 makes room for the highest RIN itself, as slots count from 0: RIN 100 needs 3 blocks,
  // slots 0 to 149. highestRin must not be negative here, or the unsigned cast would turn it into
  // a huge size.
  const std::uint64_t blocks = static_cast<std::uint64_t>(run.highestRin) / 50 + 1;
  const std::uint64_t slotBytes = slotFile.empty() ? 0 : blocks * 50 * kBookSlotSize;
  std::string base;
  const std::uint64_t needed = std::max<std::uint64_t>(slotBytes, 65535);
  if (GetTempPathWithSpace(base, needed) < needed) {
    plat::MessageBox(res::LoadString(res::kIdsInsufficientSpaceForReport), title,
                     plat::kMbOk | plat::kMbIconExclamation);
    return false;
  }
  run.folder = PaginationWorkFolder(base);
  BookIndex().Reset();
  if (!slotFile.empty()) {
    const std::string path = run.folder + slotFile;
    auto file = std::make_unique<plat::FileHandle>();
    const int error = file->Create(path);
    if (error != plat::kFileOk) {
      ShowFileError(error, title, "Temp File");
      return false;
    }
    // The paginator takes the file before it is filled, so that if ZeroFill fails the clean-up in
    // StartBookRun finds it there.
    Paginator().workFile.Adopt(std::move(file), path);
    if (!Paginator().workFile.ZeroFill(blocks, 50 * kBookSlotSize)) {
      plat::MessageBox(res::LoadString(res::kIdsInsufficientSpaceForReport), title,
                       plat::kMbOk | plat::kMbIconExclamation);
      return false;
    }
  }
  if (!run.options.index) return true;
  const std::string path = run.folder + kBookIndexFileName;
  auto file = std::make_unique<plat::FileHandle>();
  const int error = file->Create(path);
  if (error != plat::kFileOk) {
    ShowFileError(error, title, "Index File");
    // Switching the option off in the run, and not just skipping the file, is what keeps
    // PaginateBookBlocks from adding index pages later.
    run.options.index = false;
    return true;
  }
  Paginator().indexFile.Adopt(std::move(file), path);
  return true;
}

bool StartBookRun(const BookOptions& options, int generations, bool modifiedRegister,
                  const std::string& title, const std::string& slotFile) {
  // Sets only the fields below and leaves persons, blocks and citations as they are, so the
  // previous run must have been cleaned up first.
  BookRun& run = CurrentBook();
  run.modifiedRegister = modifiedRegister;
  run.options = options;
  run.options.generations = generations;
  run.fonts = BookFonts::Make(options.notesFont);
  // Must precede OpenBookWorkFiles, which sizes the slot file from it; a negative answer from the
  // database counts as 0.
  run.highestRin = std::max<std::int32_t>(DbGetMaxRecordCount(db::kIndividual), 0);
  if (!OpenBookWorkFiles(run, title, slotFile)) {
    CleanupBookPages();
    return false;
  }
  if (CurrentDatabase != nullptr) SetReportImageMode(1);
  DiscardCitationNumberLists();
  return true;
}

BookPersonSlot ReadBookPersonSlot(std::int32_t slot) {
  std::array<std::uint8_t, kBookSlotSize> bytes{};
  if (slot < 0 || !Paginator().workFile.IsOpen()) return {};
  Paginator().workFile.ReadRecord(static_cast<std::uint64_t>(slot), bytes);
  // The number is stored as a signed value and cast back, so Ahnentafel numbers above 2^31 - 1
  // survive: 4294967295 is written as -1 and read as 4294967295. The offsets must match
  // WriteBookPersonSlot.
  return {static_cast<std::uint32_t>(GetInt32LE(bytes, 0)), GetInt32LE(bytes, 4),
          GetInt32LE(bytes, 8), GetInt32LE(bytes, 12)};
}

bool WriteBookPersonSlot(std::int32_t slot, const BookPersonSlot& value) {
  if (slot < 0 || !Paginator().workFile.IsOpen()) return false;
  std::array<std::uint8_t, kBookSlotSize> bytes{};
  PutInt32LE(bytes, 0, static_cast<std::int32_t>(value.number));
  PutInt32LE(bytes, 4, value.generation);
  PutInt32LE(bytes, 8, value.page);
  PutInt32LE(bytes, 12, value.notesPage);
  return Paginator().workFile.WriteRecord(static_cast<std::uint64_t>(slot), bytes);
}

namespace {

// The paginator's side of the walk: a page entry at every break.
class Pager : public BookLayoutSink {
 public:
  Pager(BookRun& run, const std::function<void(int)>& pageAdded)
      : run_(run), pageAdded_(pageAdded) {
    // Sized once from the blocks, so none may be added during the walk. A block the walk never
    // starts keeps page 0.
    run_.blockPage.assign(run_.blocks.size(), 0);
  }

  // The walk reports only breaks, so the first page has to be added by hand before it starts.
  void Start(const BookPosition& pos) { Add(pos); }
  bool NewPage(const BookPosition& pos) override {
    Add(pos);
    return true;
  }
  void BlockStart(std::size_t b, const BookBlock&, int) override {
    // The entry of a page is added when the page opens, so the number of entries is the number of
    // the page being filled.
    run_.blockPage[b] = static_cast<int>(Paginator().pageEntries.size());
  }

 private:
  void Add(const BookPosition& pos) {
    auto entry = std::make_unique<BookPageEntry>();
    entry->position = pos;
    entry->offset = static_cast<std::int32_t>(pos.offset);
    // A position past the last block leaves the entry with its default section and key.
    if (pos.block < run_.blocks.size()) {
      const BookBlock& block = run_.blocks[pos.block];
      entry->key = std::max(block.person, 0);
      entry->section = block.section;
      entry->part = block.part;
      // Offset 0 is required because a heading may itself be split by a page break; its remainder
      // then counts as a continuation.
      const bool opens = pos.offset == 0 && (block.kind == BookBlockKind::kTitle ||
                                             block.kind == BookBlockKind::kChapterHeading ||
                                             block.kind == BookBlockKind::kNotesAppendixHeading ||
                                             block.kind == BookBlockKind::kSourcesHeading ||
                                             block.kind == BookBlockKind::kSourcesAppendixHeading);
      entry->startKind = opens ? 0 : 1;
    }
    Paginator().AddPage(std::move(entry));
    if (pageAdded_) pageAdded_(static_cast<int>(Paginator().pageEntries.size()));
  }

  BookRun& run_;
  const std::function<void(int)>& pageAdded_;
};

}  // namespace

int PaginateBookBlocks(BookRun& run, ReportDevice& dc, const std::function<void(int)>& pageAdded) {
  const int lines = run.options.pageHalfLines;
  BookLayout layout(run.blocks, run.fonts, dc, lines);
  Pager pager(run, pageAdded);
  const BookPosition start{0, 0, lines, 0};
  pager.Start(start);
  layout.Walk(start, pager);
  // The pages of the persons and their appendix notes.
  for (BookPerson& person : run.persons)
    if (person.block < run.blockPage.size()) person.page = run.blockPage[person.block];
  for (std::size_t b = 0; b < run.blocks.size(); ++b) {
    const BookBlock& block = run.blocks[b];
    // Should a person have several notes headings, the last one sets notesPage.
    if (block.kind == BookBlockKind::kNotesHeading && block.person >= 0 &&
        static_cast<std::size_t>(block.person) < run.persons.size())
      run.persons[static_cast<std::size_t>(block.person)].notesPage = run.blockPage[b];
  }
  if (run.options.index && BookIndex().Count() > 0) {
    // With 106 half-lines, 2 columns and 250 records, the first page holds (53 - 5) x 2 = 96 and
    // the next 51 x 2 = 102, so the pages start at records 0, 96 and 198.
    const auto starts = BookIndexPageStarts(lines, run.options.indexColumns, BookIndex().Count());
    for (std::size_t i = 0; i < starts.size(); ++i) {
      auto entry = std::make_unique<BookPageEntry>();
      entry->key = static_cast<std::int32_t>(starts[i]);
      entry->section = BookPageEntry::kIndex;
      entry->startKind = i == 0 ? 0 : 1;
      entry->indexStart = starts[i];
      entry->indexFirst = i == 0;
      // Index pages follow all text pages and are in the returned count, but pageAdded is not
      // called for them.
      Paginator().AddPage(std::move(entry));
    }
  }
  return static_cast<int>(Paginator().pageEntries.size());
}

std::string BookPersonName(std::int32_t rin, bool surnameFirst) {
  CIndividualRecord record;
  if (rin <= 0 || DbGetRecord(rin, db::kIndividual, &record) != 1) return {};
  CIndividualNode node(record, 0, 0, 0, nullptr);
  return surnameFirst ? node.FormatNameSurnameFirst(90, 0, nullptr)
                      : node.FormatName(0, CIndividualNode::kMaxNameChars, 0, nullptr);
}

std::pair<std::string, std::string> BookPersonNames(std::int32_t rin) {
  CIndividualRecord record;
  // An invalid or unreadable RIN gives two empty strings, the same result BookPersonName gives for
  // one.
  if (rin <= 0 || DbGetRecord(rin, db::kIndividual, &record) != 1) return {};
  CIndividualNode node(record, 0, 0, 0, nullptr);
  return {node.FormatName(0, CIndividualNode::kMaxNameChars, 0, nullptr),
          node.FormatNameSurnameFirst(90, 0, nullptr)};
}

}  // namespace rpt

#include "AhnentafelPagination.h"
#include "BookKinds.h"
#include "RegisterPagination.h"

namespace rpt {

int PaginateBookKind(bool modifiedRegister, ReportDevice* dc, int width, int height,
                     std::int32_t startRin) {
  const BookOptions options =
      ReadBookOptions(plat::Profile(), modifiedRegister, startRin, width, height);
  return modifiedRegister ? PaginateModifiedRegister(options, dc) : PaginateAhnentafel(options, dc);
}

}  // namespace rpt
