// The Family Group Record from the family file to the drawn page: the pass
// over records read from the database, the page entries it leaves, and the
// generator drawing every page on the recording device, which must agree
// with the pass (rows, note bytes, citation lines) in every layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChartBox.h"
#include "CitationNumbers.h"
#include "FakePaginatorWindow.h"
#include "FamilyGroupFamily.h"
#include "FamilyGroupGenerator.h"
#include "FamilyGroupKind.h"
#include "FamilyGroupRegistration.h"
#include "FamilyGroupRun.h"
#include "Ports.h"
#include "RecordingDevice.h"
#include "ReportFamilies.h"
#include "ReportKinds.h"

namespace {

using rpt::FamilyGroupOptions;
using rpt::FamilyGroupPageEntry;

// One parsed drawing call: its name and first two numbers.
struct Call {
  std::string name;
  int x = 0, y = 0;
  // What is left of the line after the two numbers, less one separating blank. For a TextOut call
  // that is the printed string; calls with further numbers keep them here unparsed.
  std::string text;
};
// Reads one recorded line through a stream: "TextOut 120 -340 Born" gives name TextOut, x 120, y
// -340 and text "Born". A call without numbers stops the stream early, so its text stays empty.
Call Parse(const std::string& line) {
  Call c;
  std::istringstream in(line);
  in >> c.name >> c.x >> c.y;
  std::getline(in, c.text);
  // Just the one blank between y and the text goes; further leading blanks belong to the printed
  // string.
  if (!c.text.empty() && c.text[0] == ' ') c.text.erase(0, 1);
  return c;
}

// Searches within single TextOut calls, so a phrase is found only if one call draws all of it.
// Callers therefore pass text that the page prints in one piece, and a phrase split over two calls
// counts as absent.
bool PageHasText(const std::vector<std::string>& calls, const std::string& text) {
  for (const std::string& line : calls) {
    const Call c = Parse(line);
    if (c.name == "TextOut" && c.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// An open family file with settings of the test's own; the pagination is
// freed after each test.
class FamilyGroupFixture : public ReportFamiliesFixture {
 protected:
  void SetUp() override {
    ReportFamiliesFixture::SetUp();
    // The port gets the address of a member of this fixture, so it has to be withdrawn before the
    // fixture is destroyed; TearDown does that. The base is set up first and torn down last.
    plat::SetProfilePort(&profile);
  }
  void TearDown() override {
    // FindFamilyGroupPage takes a page number and nothing else, so the entries live outside the
    // test. Without this call the pages of one test could be found by the next.
    rpt::CleanupFamilyGroupPages();
    plat::SetProfilePort(nullptr);
    ReportFamiliesFixture::TearDown();
  }
  plat::MemoryProfile profile;
};

class FamilyGroupRecordTest : public FamilyGroupFixture {
 protected:
  using Big = FamilyGroupFamily;

  // The checks are EXPECT because the function returns a value, and the ASSERT macros need a void
  // function. A badly built family is therefore reported, but the test goes on with it.
  Big BuildBig() {
    Big b = BuildFamilyGroupFamily();
    EXPECT_GT(b.husband, 0);
    EXPECT_GT(b.wife, 0);
    EXPECT_GT(b.family, 0);
    EXPECT_GT(b.other, 0);
    EXPECT_EQ(b.children.size(), 9u);
    EXPECT_EQ(b.citations, 23);
    return b;
  }

  // The fullest setting the tests start from: with sourceNotes 3 both notes pages and sources
  // pages are expected. Tests change single fields of the returned copy.
  static FamilyGroupOptions AllOptions() {
    FamilyGroupOptions o;
    o.sourceNotes = 3;
    o.otherMarr = true;
    o.otherEvents = true;
    return o;
  }

  // Everything a test needs after the drawing is over. Report pages count from 1 and the vectors
  // from 0, so page p is at pages[p - 1] and noteLines[p - 1].
  struct Run {
    int pageCount = 0;
    rpt::FamilyGroupGeometry geometry;
    rpt::FamilyGroupRunArgs args;
    std::vector<std::vector<std::string>> pages;
    std::vector<std::vector<std::string>> noteLines;  // per page
    // Copies of the page entries, so they stay valid when a later run paginates again or the
    // pagination is freed.
    std::vector<FamilyGroupPageEntry> entries;
    int overflow = 0;
  };

  // Paginates and draws every page of the request.
  Run RunReport(const FamilyGroupOptions& o, const rpt::ReportRequest& request,
                int paperWidth = 8500, int paperHeight = 11000) {
    // The steps depend on each other: paper size and map mode go to the device before the margins
    // are read from it, the printable area goes into the run arguments, the pass fills the page
    // entries, and the generator then draws from them.
    Run run;
    RecordingDevice dc(1000);
    dc.paperWidth = paperWidth;
    dc.paperHeight = paperHeight;
    dc.SetMapMode(rpt::MM_HIENGLISH);
    rpt::PrintableArea area;
    rpt::GetPrintableMargins(dc, o.pageLM, o.pageTM, o.pageRM, o.pageBM, area, false);
    run.args = rpt::FamilyGroupRunArgsFrom(request, o, dc, area.width, area.height);
    rpt::HeadlessPaginatorWindow window;
    // A blank form (type 2) has no records to paginate, so the pass is skipped and its page count
    // is fixed at 3.
    run.pageCount = o.type == 2 ? 3 : rpt::PaginateFamilyGroupRecord(run.args, o, window);
    // One generator draws all the pages in order, so whatever it carries from page to page is part
    // of what the tests see. APageDrawnAloneShowsTheSameNumbersAsInSequence compares this with a
    // new generator for each page.
    rpt::CFamilyGroupGenerator generator(o, {request.startRin, rpt::FamilyGroupLoneRole(request)});
    generator.SetUp(dc);
    run.geometry = generator.Geometry();
    for (int page = 1; page <= run.pageCount; ++page) {
      if (const FamilyGroupPageEntry* e = rpt::FindFamilyGroupPage(page)) run.entries.push_back(*e);
      // Also drops what SetUp recorded, so that each element of pages holds the calls of its own
      // page and nothing else.
      dc.calls.clear();
      const std::size_t before = generator.NoteLines().size();
      generator.DrawPage(dc, page);
      run.pages.push_back(dc.calls);
      run.noteLines.emplace_back(generator.NoteLines().begin() + static_cast<long>(before),
                                 generator.NoteLines().end());
    }
    run.overflow = generator.OverflowRows();
    return run;
  }

  static rpt::ReportRequest FamilyRequest(std::int32_t mrin, std::int32_t start) {
    rpt::ReportRequest r;
    r.startRin = start;
    r.familyMrin = mrin;
    return r;
  }

  // The lines of a text as the pages print them, from byte offset from.
  static std::vector<std::string> Lines(const std::string& text, std::size_t from,
                                        rpt::ReportDevice& dc, int width) {
    // Line breaks depend on the font, so these expected lines match the drawn ones only while this
    // is the font the notes are measured and printed in. A test that changes the notes font has to
    // change it here too.
    rpt::CStyleFontSet fonts = rpt::FamilyGroupNoteFonts("Times New Roman;Normal;9pt");
    const rpt::FamilyGroupLineFit fit = [&](std::string_view t) {
      return rpt::FitTextLine(t, dc, width, width / 80, &fonts);
    };
    std::vector<std::string> lines;
    for (std::size_t pos = from; pos < text.size();) {
      const std::size_t end = rpt::FamilyGroupNextLine(text, pos, fit);
      // A CR or LF at the end is stripped below, so the comparison does not depend on whether the
      // break was counted into the line.
      std::string line = text.substr(pos, end - pos);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      lines.push_back(line);
      pos = rpt::FamilyGroupSkipLineBreak(text, end);
    }
    return lines;
  }
};

// ---- pass and page agree --------------------------------------------------------

struct LayoutCase {
  const char* name;
  int layout;
  bool zel;
  bool photos;
  int photoPlace;
  bool reserve;
  bool start1st;
  bool notePar;
};

// Holds the pass against the drawing. The pass decides what fits on a page from measured heights,
// the generator draws independently of that estimate, and any disagreement shows up as an unequal
// height, an overflowing row or a call below the footer.
TEST_F(FamilyGroupRecordTest, PassAndPagesAgreeInEveryLayout) {
  const Big b = BuildBig();
  const LayoutCase cases[] = {
      {"expanded", 0, false, false, 2, true, false, false},
      {"medium zel", 1, true, false, 2, true, true, false},
      {"condensed zel", 2, true, false, 2, false, false, true},
      {"photo left reserved", 0, false, true, 0, true, false, false},
      {"photo right zel", 1, true, true, 2, true, true, false},
      {"photo right not reserved", 2, false, true, 1, false, false, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    FamilyGroupOptions o = AllOptions();
    o.layout = c.layout;
    o.showZel = c.zel;
    o.photoOpt = c.photos;
    o.photoPlace = c.photoPlace;
    o.photoRsrv = c.reserve;
    o.start1st = c.start1st;
    o.notePar = c.notePar;
    const Run run = RunReport(o, FamilyRequest(b.family, b.husband));
    // A record on one or two pages would leave page breaks almost untested, and with no pages at
    // all the loops below would pass without checking anything.
    ASSERT_GT(run.pageCount, 2);
    // The pass measured with the page's own geometry.
    EXPECT_EQ(run.args.bodyHeight, run.geometry.BodyHeight());
    EXPECT_EQ(run.args.notesWidth, run.geometry.notesWidth);
    EXPECT_EQ(run.overflow, 0);
    // In MM_HIENGLISH y grows upwards in thousandths of an inch, so positions down the page are
    // negative and "not below the footer" is written as y >= footer.
    const int footer = run.geometry.footerY;
    for (std::size_t p = 0; p < run.pages.size(); ++p) {
      for (const std::string& line : run.pages[p]) {
        const Call call = Parse(line);
        if (call.name == "MoveTo" || call.name == "LineTo") {
          EXPECT_GE(call.y, footer) << "page " << p + 1 << ": " << line;
        } else if (call.name == "TextOut" && call.y < footer) {
          // Text under the footer is allowed at one height alone. With a footer at -10000 the foot
          // line is at -10010; a text at -10200 would be a body row that ran off the page.
          EXPECT_EQ(call.y, footer - 10) << "page " << p + 1 << ": " << line;  // the foot line
        }
      }
    }
    // Every page names its place in the record.
    for (const FamilyGroupPageEntry& e : run.entries) {
      // The label counts within the record, while e.page counts through the report and picks the
      // page to search. The two differ from the second record of a list on.
      const std::string label =
          "Page " + std::to_string(e.pageInRecord) + " of " + std::to_string(e.recordPageCount);
      EXPECT_TRUE(PageHasText(run.pages[e.page - 1], label)) << label;
    }
  }
}

// Reads the record a second time, breaks its texts into lines by itself and compares them with
// what the pages drew. Joining the lines of all pages first means that a line lost, repeated or
// moved at a page break shifts the sequence and is caught.
TEST_F(FamilyGroupRecordTest, NotesAndSourcesPagesResumeWhereThePreviousPageEnded) {
  const Big b = BuildBig();
  for (int layout = 0; layout < 3; ++layout) {
    SCOPED_TRACE(layout);
    FamilyGroupOptions o = AllOptions();
    o.layout = layout;
    const Run run = RunReport(o, FamilyRequest(b.family, b.husband));
    RecordingDevice dc(1000);
    dc.SetMapMode(rpt::MM_HIENGLISH);
    const rpt::FamilyGroupMeasure measure = rpt::FamilyGroupMeasureOf(o, 3, false);
    // Drops the citation number lists before the record is read again, so that this reading does
    // not build on those of the run above.
    DiscardCitationNumberLists();
    const auto content =
        rpt::ReadFamilyGroupRecord({b.family, rpt::FamilyRecordKind::Family, 0}, measure);
    ASSERT_TRUE(content.has_value());

    // Every line of every owner's notes and every source note, in order,
    // exactly once over the pages (blank lines aside).
    std::vector<std::string> expected, drawn;
    // Notes of all owners come first and source texts after them, the order in which the pages
    // print them; the comparison depends on it.
    for (const auto& owner : content->notes)
      for (const std::string& line : Lines(owner.text, 0, dc, run.args.notesWidth))
        if (!line.empty()) expected.push_back(line);
    for (const std::string& text : content->citationTexts)
      for (const std::string& line : Lines(text, 0, dc, run.args.notesWidth))
        if (!line.empty()) expected.push_back(line);
    for (const auto& page : run.noteLines)
      for (const std::string& line : page)
        if (!line.empty()) drawn.push_back(line);
    // Asserted before the loop because it indexes expected by the positions of drawn.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) ASSERT_EQ(drawn[i], expected[i]) << i;

    int notesPages = 0, sourcesPages = 0;
    for (const FamilyGroupPageEntry& e : run.entries) {
      const auto& first = run.noteLines[e.page - 1];
      // Picks the pages that resume inside an owner's text. On a notes page lineOffset is a byte
      // position in that text, and start is the owner's code rather than an index, hence the
      // search by owner below.
      if (e.kind == rpt::kNotesPage && e.lineOffset > 0) {
        ++notesPages;
        const auto owner = std::find_if(content->notes.begin(), content->notes.end(),
                                        [&](const auto& n) { return n.owner == e.start; });
        ASSERT_NE(owner, content->notes.end());
        const auto lines = Lines(owner->text, e.lineOffset, dc, run.args.notesWidth);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front(), lines.front()) << "page " << e.page;
        EXPECT_TRUE(PageHasText(run.pages[e.page - 1], "(Continued)"));
      }
      // On a sources page start is the index of the citation and lineOffset a number of lines, not
      // bytes. An entry 3:1:6 resumes the second citation at its seventh line, so the text is
      // broken from its beginning and then indexed.
      if (e.kind == rpt::kSourcesPage && (e.start > 0 || e.lineOffset > 0)) {
        ++sourcesPages;
        const auto lines = Lines(content->citationTexts[e.start], 0, dc, run.args.notesWidth);
        ASSERT_LT(static_cast<std::size_t>(e.lineOffset), lines.size());
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front(), lines[e.lineOffset]) << "page " << e.page;
      }
    }
    EXPECT_GT(notesPages, 0);
  }
}

// ---- measuring blocks -------------------------------------------------------------

TEST_F(FamilyGroupRecordTest, SpouseBlockRowsFollowTheOptions) {
  const Big b = BuildBig();
  struct Case {
    const char* name;
    bool zel, reserve, otherEvents, otherMarr, confident;
    // The sums read as own events, marriage rows and parent rows. With other events Harold has 3 +
    // 2 + 2: the occupation raises the first term and the Banns the second. Wendy's sums have no
    // marriage term, and her last 2 stays although she has no parents.
    int husbandRows, wifeRows;
  };
  // Harold: born and died (no christening or burial), an occupation and a
  // confidential event; married, with a marriage event (Banns); another
  // marriage; parents. Wendy: born and died; no parents.
  const Case cases[] = {
      {"plain", false, false, false, false, false, 2 + 1 + 2, 2 + 2},
      {"reserved", false, true, false, false, false, 4 + 1 + 2, 4 + 2},
      {"other events", false, false, true, false, false, 3 + 2 + 2, 2 + 2},
      {"confidential too", false, false, true, false, true, 4 + 2 + 2, 2 + 2},
      {"other marriages", false, false, false, true, false, 2 + 1 + 2 + 2, 2 + 2},
      {"zel fills to four", true, false, false, false, false, 4 + 1 + 2, 4 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FamilyGroupOptions o;
    o.showZel = c.zel;
    o.reserveStd = c.reserve;
    o.otherEvents = c.otherEvents;
    o.otherMarr = c.otherMarr;
    o.confident = c.confident;
    // The second member, the function that numbers citations, is left empty: this test counts
    // rows, and marks add none to the sums.
    const rpt::FamilyGroupBlockSetup setup{o, {}};
    const auto husband = rpt::BuildSpouseBlock(b.husband, b.family, rpt::kRoleHusband, setup);
    const auto wife = rpt::BuildSpouseBlock(b.wife, b.family, rpt::kRoleWife, setup);
    EXPECT_EQ(husband.Rows(), c.husbandRows);
    EXPECT_EQ(wife.Rows(), c.wifeRows);
    // The pass's estimate is the measured block.
    const rpt::FamilyGroupMeasure measure = rpt::FamilyGroupMeasureOf(o, 1, false);
    const auto content =
        rpt::ReadFamilyGroupRecord({b.family, rpt::FamilyRecordKind::Family, 0}, measure);
    ASSERT_TRUE(content.has_value());
    const rpt::FamilyGroupRows rows = rpt::FamilyGroupRowsOf(0);
    // Compares the pass with the block's own measure; the next check compares it with plain
    // arithmetic, so an error shared by both measures is found too. With a heading of 240 and rows
    // of 210, five rows would make 240 + 5 * 210 = 1290.
    EXPECT_EQ(content->shape.husbandHeight, rpt::MeasureSpouseBlock(husband, rows, o, 0));
    EXPECT_EQ(content->shape.husbandHeight, rows.heading + c.husbandRows * rows.row);
    EXPECT_EQ(content->shape.wifeHeight, rows.heading + c.wifeRows * rows.row);
  }
}

TEST_F(FamilyGroupRecordTest, AChildWithoutMarriageShowsEmptySpouseRowsOnlyWhenReserved) {
  const Big b = BuildBig();
  // The index counts from 0 and the names from 1, so children[1] is Child2.
  const std::int32_t unmarried = b.children[1];  // Child2 has no marriage
  const std::int32_t married = b.children[0];
  for (const bool reserve : {false, true}) {
    SCOPED_TRACE(reserve);
    FamilyGroupOptions o;
    o.reserveStd = reserve;
    const rpt::FamilyGroupBlockSetup setup{o, {}};
    const auto lone = rpt::BuildChildBlock(unmarried, setup);
    const auto wed = rpt::BuildChildBlock(married, setup);
    // Born (and, reserved, christened, died, buried); then spouse and married.
    EXPECT_EQ(lone.Rows(), reserve ? 4 + 2 : 1);
    // The count alone does not tell the two children apart: reserved, both blocks have 4 + 2 = 6
    // rows, while unreserved they have 1 and 3. The flag says whether the spouse rows are among
    // them.
    EXPECT_EQ(lone.hasSpouseRows, reserve);
    EXPECT_EQ(wed.Rows(), (reserve ? 4 : 1) + 2);
    EXPECT_TRUE(wed.hasSpouseRows);
  }
}

// ---- citations ---------------------------------------------------------------------

TEST_F(FamilyGroupRecordTest, CitationsShareANumberOnlyWhenTheirFootnoteIsTheSame) {
  const Big b = BuildBig();
  const auto c = BuildCitations();  // Nora North: one source, folios 12, 40, 41, 77, 78
  // A second citation of folio 12 prints the same footnote as the first.
  const std::int32_t again = Cite(c.source, db::kOwnerDeath, c.person, "folio 12");
  FamilyGroupOptions o;
  o.sourceNotes = 1;
  const rpt::FamilyGroupMeasure measure = rpt::FamilyGroupMeasureOf(o, 1, false);
  const auto big =
      rpt::ReadFamilyGroupRecord({b.family, rpt::FamilyRecordKind::Family, 0}, measure);
  const auto nora =
      rpt::ReadFamilyGroupRecord({c.marriage, rpt::FamilyRecordKind::Family, 0}, measure);
  ASSERT_TRUE(big && nora);
  // Two citations share a number when this key is equal. A record that cannot be read is cleared
  // first, so its key is that of an empty record and not of leftover fields.
  const auto footnoteOf = [](std::int32_t citation) {
    CCitationRecord record;
    if (!DbGetRecord(citation, db::kCitation, &record)) record.Clear();
    return record.FootnoteKey();
  };
  // Gives an empty string for a citation that cannot be read, which matches none of the folios
  // expected below.
  const auto pageOf = [](std::int32_t citation) {
    CCitationRecord record;
    return DbGetRecord(citation, db::kCitation, &record) ? record.pageText : std::string();
  };
  // Each record starts again at 1; one entry per footnote: the five folios
  // of Nora's one source are five footnotes, each printing its own folio.
  std::vector<std::string> folios;
  for (const std::int32_t citation : nora->citations) folios.push_back(pageOf(citation));
  // Sorted because this check is about which folios are listed, not their order. Six citations
  // give five entries, since folio 12 is cited twice with the same footnote.
  std::sort(folios.begin(), folios.end());
  EXPECT_EQ(folios, (std::vector<std::string>{"folio 12", "folio 40", "folio 41", "folio 77",
                                              "folio 78"}));
  for (const std::int32_t citation :
       {c.onBirth, c.onMarriage, c.onPerson, c.onDeathWithPicture, c.onBurialWithPicture, again}) {
    // Numbers count from 1 and 0 means that no entry has this footnote. The two assertions after
    // it keep n - 1 inside the list.
    const int n = rpt::RecordCitationNumber(nora->citations, citation, footnoteOf);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, static_cast<int>(nora->citations.size()));
    // The footnote of the number printed names the citation's own folio.
    EXPECT_EQ(pageOf(nora->citations[static_cast<std::size_t>(n - 1)]), pageOf(citation))
        << citation;
  }
  EXPECT_EQ(rpt::RecordCitationNumber(nora->citations, again, footnoteOf),
            rpt::RecordCitationNumber(nora->citations, c.onBirth, footnoteOf));

  // The numbers printed on a row: the husband's name carries his twelve
  // citations of two sources, each entry a footnote of its own.
  rpt::FamilyGroupBlockSetup setup{
      o, [&](std::int32_t cit) { return rpt::RecordCitationNumber(big->citations, cit, footnoteOf); }};
  // The numbering function in the setup closes over the big family's own list, so every mark has
  // to be a position in that list.
  const auto husband = rpt::BuildSpouseBlock(b.husband, b.family, rpt::kRoleHusband, setup);
  std::vector<std::int32_t> own;
  DbGetRinList(own, db::kCitation, b.husband, db::kOwnerIndividual);
  ASSERT_EQ(own.size(), 12u);
  std::set<std::string> printed, cited;
  for (const std::int32_t n : husband.nameMarks) {
    ASSERT_GE(n, 1);
    ASSERT_LE(n, static_cast<int>(big->citations.size()));
    printed.insert(pageOf(big->citations[static_cast<std::size_t>(n - 1)]));
  }
  for (const std::int32_t citation : own) cited.insert(pageOf(citation));
  // The count and the set are both needed: the set would hide a number printed twice, and the
  // count alone would not show that a wrong citation was printed.
  EXPECT_EQ(husband.nameMarks.size(), 12u);
  EXPECT_EQ(printed, cited);
}

TEST_F(FamilyGroupRecordTest, APageDrawnAloneShowsTheSameNumbersAsInSequence) {
  const Big b = BuildBig();
  FamilyGroupOptions o = AllOptions();
  const Run all = RunReport(o, FamilyRequest(b.family, b.husband));
  ASSERT_GE(all.pageCount, 3);
  // Draw the last family or children page by itself.
  RecordingDevice dc(1000);
  dc.SetMapMode(rpt::MM_HIENGLISH);
  rpt::PrintableArea area;
  rpt::GetPrintableMargins(dc, o.pageLM, o.pageTM, o.pageRM, o.pageBM, area, false);
  rpt::HeadlessPaginatorWindow window;
  // The pass runs again with this test's device. The page numbers used below mean the same pages
  // as in the first run only if the count comes out equal.
  ASSERT_EQ(
      rpt::PaginateFamilyGroupRecord(rpt::FamilyGroupRunArgsFrom(FamilyRequest(b.family, b.husband),
                                                                 o, dc, area.width, area.height),
                                     o, window),
      all.pageCount);
  for (int page : {2, all.pageCount}) {
    // A new generator for each page has drawn nothing before, so numbers that depended on earlier
    // pages having been drawn would come out differently here.
    rpt::CFamilyGroupGenerator alone(o, {b.husband, 1});
    alone.SetUp(dc);
    dc.calls.clear();
    alone.DrawPage(dc, page);
    // Compares complete call lists, so positions, fonts and order have to agree as well as the
    // printed numbers.
    EXPECT_EQ(dc.calls, all.pages[page - 1]) << "page " << page;
  }
}

TEST_F(FamilyGroupRecordTest, MarksFollowWhatTheCitationAppliesTo) {
  struct Case {
    int appliesTo;
    bool date, place;
    std::vector<std::int32_t> atDate, atPlace, atRow;
  };
  // 0 files the number at the date, 1 at the place and 2 at both. A part that is absent takes no
  // number; if none of the wanted parts is there, the number goes to the row. 3 goes to the row
  // even with date and place present, and 5 is filed nowhere.
  const Case cases[] = {
      {0, true, true, {7}, {}, {}},   {0, false, true, {}, {}, {7}}, {1, true, true, {}, {7}, {}},
      {1, true, false, {}, {}, {7}},  {2, true, true, {7}, {7}, {}}, {2, false, true, {}, {7}, {}},
      {2, false, false, {}, {}, {7}}, {3, true, true, {}, {}, {7}},  {5, true, true, {}, {}, {}},
  };
  for (const Case& c : cases) {
    rpt::FamilyGroupMarks marks;
    rpt::FileFamilyGroupCitation(c.appliesTo, 7, c.date, c.place, marks);
    EXPECT_EQ(marks.date, c.atDate) << c.appliesTo;
    EXPECT_EQ(marks.place, c.atPlace) << c.appliesTo;
    EXPECT_EQ(marks.row, c.atRow) << c.appliesTo;
  }
}

// An event with many citations: its caption and its date stay whole, and
// its numbers after the caption take the room the two leave, those that do
// not fit giving way to a mark ("-1,2,..."), on letter and A4 paper in
// every layout.
TEST_F(FamilyGroupRecordTest, ManyCitationsGiveWayToTheCaptionAndTheDate) {
  CSourceRecord source;
  source.title = "Parish Register";
  const std::int32_t parish = DbAddRecord(db::kSource, 0, &source);
  ASSERT_GT(parish, 0);
  // One citation must print whole; 8, 10 and 12 must each be cut. The last two also bring in
  // numbers of two digits, which may not be cut in half.
  for (const int count : {1, 8, 10, 12}) {
    const std::int32_t husband = fgfamily::Person("Hugh" + std::to_string(count), "Hale", 'M', 1850);
    const std::int32_t mrin = fgfamily::Marry(husband, fgfamily::Person("Ann", "Hale", 'F', 1852));
    ASSERT_GT(mrin, 0);
    for (int i = 1; i <= count; ++i)
      ASSERT_GT(fgfamily::Cite(parish, db::kOwnerBirth, husband, "page " + std::to_string(i)), 0);
    // The uncut text, "-1,2,3" for three citations, against which the drawn marks are compared.
    std::string all;
    for (int i = 1; i <= count; ++i) all += (i > 1 ? "," : "-") + std::to_string(i);
    // Letter and A4 in thousandths of an inch; A4 is 210 by 297 mm, so 210 / 25.4 gives 8.268
    // inches. The narrower sheet leaves the row less room.
    for (const auto& [width, height] : {std::pair{8500, 11000}, std::pair{8268, 11693}}) {
      for (int layout = 0; layout <= 2; ++layout) {
        SCOPED_TRACE(std::to_string(count) + " citations, paper " + std::to_string(width) +
                     ", layout " + std::to_string(layout));
        FamilyGroupOptions o;
        o.sourceNotes = 1;
        o.layout = layout;
        const Run run = RunReport(o, FamilyRequest(mrin, husband), width, height);
        ASSERT_GE(run.pageCount, 1);
        std::vector<Call> texts;
        for (const std::string& line : run.pages[0])
          if (Parse(line).name == "TextOut") texts.push_back(Parse(line));
        const auto marks = std::find_if(texts.begin(), texts.end(),
                                        [](const Call& c) { return c.text.starts_with("-1"); });
        ASSERT_NE(marks, texts.end());
        const bool whole = marks->text == all;
        // Taking off the three dots leaves the part before them with its comma, and that must
        // begin the full text. "-1,2,..." becomes "-1,2," and passes; a 10 cut to "1," in its
        // place would not match.
        EXPECT_TRUE(whole || (marks->text.ends_with(",...") &&
                              all.starts_with(marks->text.substr(0, marks->text.size() - 3))))
            << marks->text;
        EXPECT_EQ(whole, count == 1) << marks->text;
        // The caption is looked up by position, on the same height as the marks and 40 units
        // inside the sex column, and its wording is checked afterwards.
        const auto caption = std::find_if(texts.begin(), texts.end(), [&](const Call& c) {
          return c.y == marks->y && c.x == run.geometry.sexX + 40;
        });
        ASSERT_NE(caption, texts.end());
        EXPECT_EQ(caption->text, "Born");
        // The arithmetic takes 50 units for a character, so "Born" is 200 wide and the marks begin
        // exactly where it ends, with no gap.
        EXPECT_EQ(caption->x + 50 * static_cast<int>(caption->text.size()), marks->x);
        const auto date = std::find_if(texts.begin(), texts.end(),
                                       [](const Call& c) { return c.text == "14 May 1850"; });
        ASSERT_NE(date, texts.end());
        // The marks have to end before the date begins, and the date has to end by dateX. "14 May
        // 1850" has 11 characters, 550 units, so it can begin at dateX - 550 at the latest.
        EXPECT_GT(date->x, marks->x + 50 * static_cast<int>(marks->text.size()));
        EXPECT_LE(date->x + 50 * static_cast<int>(date->text.size()), run.geometry.dateX);
      }
    }
  }
}

// ---- page entries and edge cases -----------------------------------------------------

TEST_F(FamilyGroupRecordTest, EachRecordCountsItsOwnPages) {
  const Big b = BuildBig();
  const Couples couples = BuildCouples();
  FamilyGroupOptions o = AllOptions();
  o.listOpt = true;
  rpt::ReportRequest request;
  request.nameStart = std::to_string(b.family) + " " + std::to_string(couples.married);
  const Run run = RunReport(o, request);
  ASSERT_GE(run.entries.size(), 4u);
  // Entries follow the report pages, so the page count of the first record is the index of the
  // second record's first entry: after a record of 5 pages that is entries[5], report page 6.
  const FamilyGroupPageEntry& firstOfSecond = run.entries[run.entries.front().recordPageCount];
  EXPECT_EQ(firstOfSecond.key, couples.married);
  EXPECT_EQ(firstOfSecond.pageInRecord, 1);
  EXPECT_TRUE(PageHasText(run.pages[firstOfSecond.page - 1],
                          "Page 1 of " + std::to_string(firstOfSecond.recordPageCount)));
  // A family without children: no "Children" row.
  for (const std::string& line : run.pages[firstOfSecond.page - 1])
    EXPECT_EQ(line.find("List each child"), std::string::npos) << line;
  EXPECT_TRUE(PageHasText(run.pages[0], "List each child in order of birth."));
  EXPECT_TRUE(PageHasText(run.pages[0], "Prepared by"));
}

// The shading takes the colour the Report Preferences store, white when
// shading is off or when a preview hides it.
TEST_F(FamilyGroupRecordTest, ShadingFollowsTheStoredColourAndHideShade) {
  const Big b = BuildBig();
  // Stored as hexadecimal text and recorded by the device in decimal: 0x123456 is 1193046. White,
  // 0xFFFFFF, is 16777215.
  profile.SetString("Reports", "ShadeClr", "0X123456");
  const struct {
    // Hide Shade takes effect in print states 2 and 3 alone; in the table states 0 and 4 keep the
    // colour although it is set. Shading 0 gives white whatever the rest says.
    int shading, printState, hideShade;
    const char* colour;
  } cases[] = {
      {1, 1, 0, "1193046"}, {1, 2, 0, "1193046"}, {1, 2, 1, "16777215"}, {1, 3, 1, "16777215"},
      {1, 4, 1, "1193046"}, {1, 0, 1, "1193046"}, {0, 1, 0, "16777215"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shading) + " " + std::to_string(c.printState) + " " +
                 std::to_string(c.hideShade));
    profile.SetInt("Options", "Shading", c.shading);
    profile.SetInt("Reports", "Hide Shade", c.hideShade);
    rpt::CurrentReportRunState().printState = c.printState;
    const Run run = RunReport(AllOptions(), FamilyRequest(b.family, b.husband));
    // The run state is shared by the whole program, so it is put back at once, before the checks
    // and the next case.
    rpt::CurrentReportRunState() = {};
    int fills = 0;
    for (const std::string& line : run.pages.at(0))
      if (line.rfind("FillRect ", 0) == 0) {
        ++fills;
        // The colour is the last field of a FillRect line, so it is whatever follows the final
        // blank.
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), c.colour) << line;
      }
    // Without this a page that drew no shaded areas at all would pass for every colour.
    EXPECT_GT(fills, 0);
  }
}

TEST_F(FamilyGroupRecordTest, NotesBeginOnTheFirstPageOnlyWithStartFirst) {
  const Couples couples = BuildCouples();
  CMarriageRecord marriage;
  ASSERT_EQ(family::Read(marriage, couples.married), 1);
  ASSERT_GT(DbSetNotes(marriage.husband, "A short note.", 0, 0, db::kIndividual), 0);
  for (const bool first : {false, true}) {
    SCOPED_TRACE(first);
    FamilyGroupOptions o = AllOptions();
    o.start1st = first;
    const Run run = RunReport(o, FamilyRequest(couples.married, marriage.husband));
    // The couple and a one-line note fit on one page together, so the option alone decides between
    // one page and two.
    ASSERT_EQ(run.pageCount, first ? 1 : 2);
    EXPECT_EQ(PageHasText(run.pages[0], "A short note."), first);
    if (!first) {
      EXPECT_TRUE(PageHasText(run.pages[1], "A short note."));
    }
  }
}

TEST_F(FamilyGroupRecordTest, LoneParentAndLoneChildRecords) {
  const std::int32_t alone = Person("Ada", "Alone", 'F', 1950);
  ASSERT_GT(DbSetNotes(alone, "Ada kept a diary.", 0, 0, db::kIndividual), 0);
  // Role 0 prints Ada as a parent and role 1 as a child. There is no family behind either record,
  // which is why the entry's key is 0.
  for (const int role : {0, 1}) {
    SCOPED_TRACE(role);
    FamilyGroupOptions o;
    o.sourceNotes = 2;
    // Puts her note on the first page, so that the record stays at one page and both texts can be
    // looked for there.
    o.start1st = true;
    rpt::ReportRequest request;
    request.startRin = alone;
    request.options[rpt::kFgrSlotRole] = role;
    const Run run = RunReport(o, request);
    ASSERT_EQ(run.pageCount, 1);
    EXPECT_EQ(run.entries[0].key, 0);
    EXPECT_TRUE(PageHasText(run.pages[0], "Ada Alone"));
    EXPECT_TRUE(PageHasText(run.pages[0], "Ada kept a diary."));
    // As a child she is child 1 under the "Children" row; as a parent, the wife.
    EXPECT_EQ(PageHasText(run.pages[0], "List each child"), role == 1);
    EXPECT_TRUE(PageHasText(run.pages[0], role == 1 ? "CHILD  1" : "WIFE"));
  }
}

// A name too long for its row is cut before its record number: the number
// stays after the mark in the spouse, parent and child rows.
TEST_F(FamilyGroupRecordTest, ACutNameKeepsItsRecordNumber) {
  // Given name, blank and surname come to 99 + 1 + 60 = 160 characters, meant to be too long for
  // the rows in all three layouts.
  const std::string given(99, 'G');
  const std::string surname(60, 'S');
  const std::int32_t father = Person(given, surname, 'M', 1900);
  const std::int32_t mother = Person(given, surname, 'F', 1902);
  const std::int32_t husband = Person(given, surname, 'M', 1930);
  const std::int32_t wife = Person(given, surname, 'F', 1932);
  const std::int32_t child = Person(given, surname, 'F', 1960);
  // Gives the husband parents, so that their names appear in the parent rows of his block and are
  // cut there as well.
  Child(Marry(father, mother), husband);
  const std::int32_t mrin = Marry(husband, wife);
  Child(mrin, child);
  for (const int layout : {0, 1, 2}) {
    SCOPED_TRACE(layout);
    FamilyGroupOptions o;
    o.layout = layout;
    const Run run = RunReport(o, FamilyRequest(mrin, husband));
    ASSERT_GE(run.pageCount, 1);
    for (const std::int32_t rin : {father, mother, husband, wife, child}) {
      SCOPED_TRACE(rin);
      // The dots directly followed by a dash and the number show that the cut was made in the name
      // and the number added after it. The next check makes sure that the full name is not printed
      // anywhere on the page.
      EXPECT_TRUE(PageHasText(run.pages[0], "...-" + std::to_string(rin)));
      EXPECT_FALSE(PageHasText(run.pages[0], given + " " + surname + "-" + std::to_string(rin)));
    }
  }
  // Without record numbers the name alone is cut.
  FamilyGroupOptions o;
  o.suppressRin = true;
  const Run run = RunReport(o, FamilyRequest(mrin, husband));
  ASSERT_GE(run.pageCount, 1);
  // With the numbers suppressed no dash may follow the dots. The check after it makes sure the
  // name itself is still there, by its first letters.
  EXPECT_FALSE(PageHasText(run.pages[0], "...-"));
  EXPECT_TRUE(PageHasText(run.pages[0], std::string(20, 'G')));
}

TEST_F(FamilyGroupRecordTest, BlankFormHasThreePages) {
  FamilyGroupOptions o;
  o.type = 2;
  o.includeSubmit = false;
  const Run run = RunReport(o, {});
  // RunReport sets this count for type 2, so the check mainly keeps the page indexes below valid;
  // the headings on each page are what the test is about.
  ASSERT_EQ(run.pages.size(), 3u);
  EXPECT_TRUE(PageHasText(run.pages[0], "Prepared by"));
  EXPECT_TRUE(PageHasText(run.pages[0], "Given name(s)"));
  EXPECT_TRUE(PageHasText(run.pages[1], "List each child in order of birth."));
  EXPECT_TRUE(PageHasText(run.pages[2], "Other marriages"));
  EXPECT_TRUE(PageHasText(run.pages[2], "Notes and sources of information"));
}

}  // namespace

namespace {

// The keys of each record's first page, in report order.
std::vector<std::int32_t> RecordKeys() {
  // Walks the pages from 1 until one is not found, so it relies on page numbers without gaps. A
  // record of several pages adds its key once, from the page numbered 1 within the record.
  std::vector<std::int32_t> keys;
  for (std::int32_t page = 1;; ++page) {
    const rpt::FamilyGroupPageEntry* e = rpt::FindFamilyGroupPage(page);
    if (e == nullptr) break;
    if (e->pageInRecord == 1) keys.push_back(e->key);
  }
  return keys;
}

using FamilyGroupCascadeRunTest = FamilyGroupFixture;

// One generation prints the chosen family alone, two add the families of both parents, and 999
// stands for as many as there are. The grandparents come right after the first line that leads to
// them and are not repeated for the second, so the last case has four keys.
TEST_F(FamilyGroupCascadeRunTest, CascadeUpThroughTheWorkFilePrintsSharedAncestorsOnce) {
  const Collapse f = BuildPedigreeCollapse();
  struct Case {
    int generations;
    std::vector<std::int32_t> keys;
  };
  const Case cases[] = {
      {1, {f.cousins}},
      {2, {f.cousins, f.charlesEdith, f.dianaGeorge}},
      {999, {f.cousins, f.charlesEdith, f.grandparents, f.dianaGeorge}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generations);
    RecordingDevice dc(1000);
    dc.SetMapMode(rpt::MM_HIENGLISH);
    // The arguments are filled by hand instead of from a request, so the page size does not depend
    // on paper or margins. A body of 9000 holds each of these small records on one page, which is
    // why pages and keys are equal in number.
    rpt::FamilyGroupRunArgs args;
    args.mode = rpt::kFamilyGroupCascadeUp;
    args.generations = c.generations;
    args.startIsChild = true;
    args.startRin = f.kevin;
    args.chosenFamily = f.cousins;
    args.dc = &dc;
    args.notesWidth = 6000;
    args.bodyHeight = 9000;
    args.notesLineHeight = 162;
    CancellingPaginatorWindow window;
    const int pages = rpt::PaginateFamilyGroupRecord(args, FamilyGroupOptions{}, window);
    EXPECT_EQ(pages, static_cast<int>(c.keys.size()));
    EXPECT_EQ(RecordKeys(), c.keys);
    // The cascade's work file is gone once the run is over.
    EXPECT_FALSE(rpt::Paginator().workFile.IsOpen());
    EXPECT_TRUE(window.cancelShown);
  }
}

TEST_F(FamilyGroupCascadeRunTest, CancelLeavesNoPages) {
  const Collapse f = BuildPedigreeCollapse();
  RecordingDevice dc(1000);
  rpt::FamilyGroupRunArgs args;
  args.mode = rpt::kFamilyGroupCascadeDown;
  args.startRin = f.arthur;
  args.chosenFamily = f.grandparents;
  args.dc = &dc;
  args.notesWidth = 6000;
  args.bodyHeight = 9000;
  CancellingPaginatorWindow window;
  // Cancels at the first pump, before the pass can finish. The result has to be 0 pages and no
  // entries, not the part already laid out.
  window.cancelOnPump = 1;
  EXPECT_EQ(rpt::PaginateFamilyGroupRecord(args, FamilyGroupOptions{}, window), 0);
  EXPECT_TRUE(rpt::Paginator().pageEntries.empty());
}

}  // namespace

namespace {

// Kind 2 through the report job: registration, the paginator from the
// report request, the job's pages, and the end of printing that frees the
// pagination unless the preview hands it to the printer.
TEST_F(FamilyGroupCascadeRunTest, TheReportJobPrintsKindTwo) {
  const Couples couples = BuildCouples();
  rpt::RegisterFamilyGroupRecord();
  EXPECT_TRUE(rpt::IsReportKindAvailable(rpt::kFamilyGroupRecord));
  rpt::ReportRequest& request = rpt::CurrentReportRequest();
  // The request is shared by the whole program. It is copied here, emptied so that earlier
  // settings do not count, and restored at the end.
  const rpt::ReportRequest saved = request;
  request = {};
  CMarriageRecord marriage;
  ASSERT_EQ(family::Read(marriage, couples.married), 1);
  request.startRin = marriage.husband;
  request.familyMrin = couples.married;
  // State 0 frees the pagination when printing ends; state 4 keeps it, since the printer still
  // needs the pages the preview made.
  for (const int printState : {0, 4}) {
    SCOPED_TRACE(printState);
    rpt::CurrentReportRunState().printState = printState;
    RecordingDevice dc(1000);
    dc.SetMapMode(rpt::MM_HIENGLISH);
    const int pages = rpt::PaginateFamilyGroupRequest(request, &dc, 7500, 10400);
    ASSERT_EQ(pages, 1);
    // Created after the pagination, whose page count goes into the print info; the generator then
    // finds its page entries in place.
    CReportJob job(rpt::kFamilyGroupRecord);
    ASSERT_NE(dynamic_cast<rpt::CFamilyGroupGenerator*>(job.Generator()), nullptr);
    CPrintInfo info;
    info.maxPage = pages;
    job.BeginPrinting(&dc, &info);
    info.currentPage = 1;
    dc.calls.clear();
    EXPECT_EQ(job.PrintPage(&dc, &info), 1);
    EXPECT_TRUE(PageHasText(dc.calls, "Leo Lane"));
    EXPECT_TRUE(PageHasText(dc.calls, "Mia Moss"));
    job.EndPrinting(&dc, &info);
    EXPECT_EQ(rpt::Paginator().pageEntries.empty(), printState != 4);
    // Removes what state 4 left behind, so that the next steps start without pages.
    rpt::CleanupFamilyGroupPages();
  }
  // The list option without a list prints nothing.
  profile.SetInt("FgrRpt", "ListOpt", 1);
  RecordingDevice dc(1000);
  EXPECT_EQ(rpt::PaginateFamilyGroupRequest(request, &dc, 7500, 10400), 0);
  // The list option has to be off again before the blank form is asked for, or the missing list
  // could still decide the result.
  profile.SetInt("FgrRpt", "ListOpt", 0);
  profile.SetInt("FgrRpt", "Type", 2);
  EXPECT_EQ(rpt::PaginateFamilyGroupRequest(request, &dc, 7500, 10400), 3);
  rpt::CurrentReportRunState().printState = 0;
  request = saved;
  // Takes the registered generator out again, so that other tests find the report kinds as they
  // were without it.
  rpt::RegisterReportGenerator(rpt::GeneratorClass::kFamilyGroup, nullptr);
}

}  // namespace
