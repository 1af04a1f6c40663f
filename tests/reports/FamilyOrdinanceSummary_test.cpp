// The Family Ordinance Summary: the walk's lines and headings, its work
// files read back by the pages, page breaks, Cancel and the marriage choice.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakePorts.h"
#include "FamilyOrdinanceSummary.h"
#include "RecordingDevice.h"
#include "ReportFamilies.h"
#include "ReportKinds.h"

namespace {

// The kind letter and the first field of each line.
std::vector<std::string> Heads(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> out;
  for (const auto& page : pages)
    for (const std::string& line : page) {
      // A line is its kind letter, the separator \x01 and then fields parted by the same
      // separator. "I", "Ida Quill", "F" and so on becomes "I:Ida Quill"; if no second separator
      // follows, the first field runs to the end of the line.
      const std::size_t a = line.find('\x01');
      const std::size_t b = line.find('\x01', a + 1);
      out.push_back(line.substr(0, 1) + ":" +
                    line.substr(a + 1, b == std::string::npos ? b : b - a - 1));
    }
  return out;
}

class FamilyOrdinanceSummaryTest : public ReportFamiliesFixture {
 protected:
  // The chooser is global and outlives a test, and the one set in the marriage test captures that
  // test's local variables by reference. It has to be gone before another test paginates.
  void TearDown() override {
    rpt::SetFosMarriageChooser(nullptr);
    ReportFamiliesFixture::TearDown();
  }
  // Makes paper larger than the given area by 800 across and 1000 down. In MM_HIENGLISH a unit is
  // a thousandth of an inch and y grows upwards, so positions down the page are negative.
  static RecordingDevice Device(int width, int height) {
    RecordingDevice dc;
    dc.SetMapMode(rpt::MM_HIENGLISH);
    dc.paperWidth = width + 800;
    dc.paperHeight = height + 1000;
    return dc;
  }
  static rpt::FamilyOrdinanceOptions Options(int generations) {
    rpt::FamilyOrdinanceOptions o;
    o.generations = generations;
    return o;
  }
  // Has to stand before scopedProgress, which takes its address: members are built in this order
  // and destroyed in reverse.
  plat::FakeProgress progress;
  plat::ScopedProgress scopedProgress{&progress};
};

// Sections follow the lines of descent, not the families: Charles and Diana have the same parents,
// yet with five generations that couple gets a section on the father's side and another on the
// mother's. Unlike the Family Group cascade, nothing is left out as already printed.
TEST_F(FamilyOrdinanceSummaryTest, WalkWritesTheSectionsOfEachGeneration) {
  const Collapse f = BuildPedigreeCollapse();
  struct Case {
    int generations;
    std::vector<std::string> headings;
  };
  const std::vector<Case> cases = {
      {1, {"Individual, Spouse, and children"}},
      {2, {"Individual, Spouse, and children", "Father, Mother, brothers and sisters"}},
      {3,
       {"Individual, Spouse, and children", "Father, Mother, brothers and sisters",
        "FATHER'S ANCESTORS", "MOTHER'S ANCESTORS"}},
      {5,
       {"Individual, Spouse, and children", "Father, Mother, brothers and sisters",
        "FATHER'S ANCESTORS", "Grandfather's (Charles Ashdown) Parents", "MOTHER'S ANCESTORS",
        "Grandmother's (Diana Ashdown) Parents"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generations);
    // Large enough for the longest case to fit on one page, so the page count can be compared with
    // 1.
    RecordingDevice dc = Device(10000, 10000);
    rpt::CFamilyOrdinanceSummaryGenerator g(f.kevin, Options(c.generations));
    ASSERT_EQ(g.PaginateFamilyOrdinanceSummary(&dc), 1);
    std::vector<std::string> headings;
    int individuals = 0, marriages = 0, children = 0;
    for (const std::string& h : Heads(g.PassPages())) {
      // Headings come as G lines and, where a side's ancestors begin, as A lines. Both count, and
      // substr(2) drops the letter and the colon that Heads put in front.
      if (h[0] == 'G' || h[0] == 'A') headings.push_back(h.substr(2));
      if (h[0] == 'I') ++individuals;
      if (h[0] == 'M') ++marriages;
      // C lines whose first field starts with "Children" are not counted as a child.
      if (h.rfind("C:Children", 0) != 0 && h[0] == 'C') ++children;
    }
    EXPECT_EQ(headings, c.headings);
    // Each ancestor couple's section: the person, the spouse and their
    // marriage; Kevin, unmarried, has his own line only.
    EXPECT_EQ(individuals, 2 * static_cast<int>(c.headings.size()) - 1);
    EXPECT_EQ(marriages, static_cast<int>(c.headings.size()) - 1);
    if (c.generations >= 2) {  // Kevin under his parents
      EXPECT_GE(children, 1);
    }
  }
}

// An I line: name, sex, birth date, birth place, death date and the three
// ordinances, each led by the separator.
TEST_F(FamilyOrdinanceSummaryTest, PersonLineHoldsTheEightFields) {
  CIndividualRecord person;
  person.surname = "Quill";
  person.givenNames[0] = "Ida";
  person.sex = 'F';
  // The person has no birth date or place. Both are taken from the christening, and the unset
  // parts of the place between York and England leave no extra commas.
  person.christening.date.Set(1801, 2, 3);
  person.christening.place[0] = "York";
  person.christening.place[3] = "England";
  person.death.date.Set(1870, 1, 9);
  // The only ordinance with a date. Its neighbours must stay as empty fields with their
  // separators, or the endowment would move into another column.
  person.endowment.date.Set(1850, 4, 5);
  const auto rin = static_cast<std::int32_t>(family::Add(person, 0));
  RecordingDevice dc = Device(10000, 10000);
  rpt::CFamilyOrdinanceSummaryGenerator g(rin, Options(1));
  ASSERT_EQ(g.PaginateFamilyOrdinanceSummary(&dc), 1);
  // The heading and the person's own line: without spouse, parents or children nothing else is
  // written. The ASSERT also guards the index used below.
  ASSERT_EQ(g.PassPages()[0].size(), 2u);
  const std::string s = "\x01";
  // Without a birth date the christening stands in.
  EXPECT_EQ(g.PassPages()[0][1], "I" + s + "Ida Quill" + s + "F" + s +
                                     person.christening.date.ToString() + s + "York, England" + s +
                                     person.death.date.ToString() + s + s +
                                     person.endowment.date.ToString() + s);
}

// The A line carries the group title and the grandparents' heading; from
// depth 4 on the ordinal stands before "Great" with two blanks.
TEST(FosHeadings, TextsByDepthAndSex) {
  struct Case {
    int depth;
    // Picks the side at depth 2 and grandfather or grandmother from depth 3 on; the texts at
    // depths 0 and 1 do not depend on it.
    bool male;
    std::string line;
  };
  const std::string s = "\x01";
  // The ordinal is the depth less 3: depth 4 gives 1st and depth 7 gives 4th, so the endings st,
  // nd, rd and th are all covered. The second name, Ro, appears only in the A lines of depth 2.
  for (const Case& c : std::vector<Case>{
           {0, true, "G" + s + "Individual, Spouse, and children"},
           {1, false, "G" + s + "Father, Mother, brothers and sisters"},
           {2, true,
            "A" + s + "FATHER'S ANCESTORS" + s + "Father's (Al) Parents -- Grandparents of Ro"},
           {2, false,
            "A" + s + "MOTHER'S ANCESTORS" + s + "Mother's (Al) Parents -- Grandparents of Ro"},
           {3, true, "G" + s + "Grandfather's (Al) Parents"},
           {3, false, "G" + s + "Grandmother's (Al) Parents"},
           {4, true, "G" + s + "1st  Great Grandfather's (Al) Parents"},
           {5, false, "G" + s + "2nd  Great Grandmother's (Al) Parents"},
           {6, true, "G" + s + "3rd  Great Grandfather's (Al) Parents"},
           {7, true, "G" + s + "4th  Great Grandfather's (Al) Parents"},
       })
    EXPECT_EQ(rpt::FosHeadingLine(c.depth, c.male, "Al", "Ro"), c.line) << c.depth;
}

TEST(FosFields, LineBreaksAndTheSeparatorBecomeBlanks) {
  // A line break or separator inside a name would split the line or shift its fields when the
  // pages are read back. The literal is in two parts because a hex escape takes every hex digit
  // that follows: written in one piece, \x01 and c would be read as one escape.
  EXPECT_EQ(rpt::FosField("a\nb\x01"
                          "c\rd"),
            "a b c d");
  EXPECT_EQ(rpt::FosField("plain"), "plain");
}

TEST(FosColumns, PlaceColumnOnlyOnWidePages) {
  // 9001 is the first width with a place column; 8000 lies below the limit and 14000 well above
  // it.
  for (const int width : {8000, 9001, 14000}) {
    const auto c = rpt::BuildFosColumns(0, width);
    ASSERT_EQ(c.size(), 9u);
    // On a narrow page the place column keeps its index but has no width, so there are nine
    // columns either way and the later ones do not change their numbers.
    const int place = width > 9000 ? 2000 : 0;
    // What is left after the fixed parts is shared by six columns, rounded down. Width 8000 gives
    // (8000 - 0 - 2750) / 6 = 875, so column 4 starts at 3575 and column 8 ends at 7850, still
    // inside the page.
    const int h = (width - place - 2750) / 6;
    EXPECT_EQ(c[3].right - c[3].left, place) << width;
    EXPECT_EQ(c[4].left, 2700 + h + place) << width;
    EXPECT_EQ(c[8].right, 2700 + 5 * h + place + h - 100) << width;
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_LE(c[i].right, width) << width << " " << i;
  }
}

// On narrow and wide short pages: every page holds a line, the pages read
// back from the work files are the pass's pages, nothing is drawn below the
// bottom, and the end of printing deletes both files.
TEST_F(FamilyOrdinanceSummaryTest, PagesReadBackWhatThePassWrote) {
  const Collapse f = BuildPedigreeCollapse();
  for (const int width : {7000, 10000}) {
    SCOPED_TRACE(width);
    // Comes to 1990, low enough that five generations need more than three pages and so several
    // page breaks.
    const int height = 910 + 6 * 170 + 60;
    RecordingDevice dc = Device(width, height);
    rpt::CFamilyOrdinanceSummaryGenerator g(f.kevin, Options(5));
    const int pages = g.PaginateFamilyOrdinanceSummary(&dc);
    ASSERT_GT(pages, 3);
    ASSERT_EQ(static_cast<int>(g.PassPages().size()), pages);
    const std::string content = g.Folder() + rpt::CFamilyOrdinanceSummaryGenerator::kContentName;
    const std::string offsets = g.Folder() + rpt::CFamilyOrdinanceSummaryGenerator::kOffsetName;
    // The offset file holds one 4-byte entry for each page.
    EXPECT_EQ(std::filesystem::file_size(offsets), static_cast<std::uintmax_t>(pages * 4));
    // Reads the files that the pass above has just written, so it has to come after the pagination
    // and before the first page is printed.
    g.OpenFosFiles(&dc);
    for (int page = 1; page <= pages; ++page) {
      EXPECT_FALSE(g.PassPages()[page - 1].empty());
      g.PrintFosPage(&dc, page, page == pages);
      EXPECT_EQ(g.LastPageLines(), g.PassPages()[page - 1]) << page;
      // y falls down the page, so the lowest point is the smallest value. With height 1990 nothing
      // may go below -2490, while the paper itself ends at -2990.
      EXPECT_GE(g.LowestY(), -500 - height) << page;
    }
    CPrintInfo info;
    info.maxPage = pages;
    EXPECT_EQ(g.EndFosPrinting(&dc, &info), 1);
    EXPECT_FALSE(std::filesystem::exists(content));
    EXPECT_FALSE(std::filesystem::exists(offsets));
    EXPECT_FALSE(std::filesystem::exists(g.Folder())) << "the work folder is left";
  }
}

// A preview keeps the work files, and the Print of the preview draws the
// same pages with a generator of its own; that printing deletes them.
TEST_F(FamilyOrdinanceSummaryTest, PreviewPrintReadsThePreviewedFiles) {
  const Collapse f = BuildPedigreeCollapse();
  RecordingDevice dc = Device(10000, 910 + 8 * 170);
  CPrintInfo info;
  rpt::CFamilyOrdinanceSummaryGenerator preview(f.kevin, Options(5));
  const int pages = preview.PaginateFamilyOrdinanceSummary(&dc);
  ASSERT_GT(pages, 1);
  info.maxPage = pages;
  // With state 2 the end of the printing leaves the work files in place; with state 4, set below,
  // it deletes them.
  rpt::CurrentReportRunState().printState = 2;
  preview.OpenFosFiles(&dc);
  EXPECT_EQ(preview.EndFosPrinting(&dc, &info), 1);
  const std::string content =
      preview.Folder() + rpt::CFamilyOrdinanceSummaryGenerator::kContentName;
  EXPECT_TRUE(std::filesystem::exists(content));

  rpt::CurrentReportRunState().printState = 4;
  rpt::CFamilyOrdinanceSummaryGenerator printer(f.kevin, Options(5));
  // This generator has not paginated. Its page count and lines come from the files the preview
  // left, so both generators must arrive at the same folder.
  printer.OpenFosFiles(&dc);
  EXPECT_EQ(printer.PageCount(), pages);
  // Goes straight to the last page, without printing the ones before it.
  printer.PrintFosPage(&dc, pages, true);
  EXPECT_EQ(printer.LastPageLines(), preview.PassPages().back());
  EXPECT_EQ(printer.EndFosPrinting(&dc, &info), 1);
  EXPECT_FALSE(std::filesystem::exists(content));
  EXPECT_FALSE(std::filesystem::exists(printer.Folder())) << "the work folder is left";
  // The run state is global, so it is put back for the tests that follow.
  rpt::CurrentReportRunState().printState = 0;
}

TEST_F(FamilyOrdinanceSummaryTest, CancelGivesNoPagesAndNoFiles) {
  const Collapse f = BuildPedigreeCollapse();
  // Lets the fake progress window report Cancel while the report is being made.
  progress.cancelAfter = 3;
  RecordingDevice dc = Device(10000, 10000);
  rpt::CFamilyOrdinanceSummaryGenerator g(f.kevin, Options(5));
  EXPECT_EQ(g.PaginateFamilyOrdinanceSummary(&dc), 0);
  EXPECT_TRUE(g.Cancelled());
  EXPECT_FALSE(
      std::filesystem::exists(g.Folder() + rpt::CFamilyOrdinanceSummaryGenerator::kContentName));
  EXPECT_FALSE(std::filesystem::exists(g.Folder())) << "the work folder is left";
  CPrintInfo info;
  // After a cancelled pass the end of printing returns 0, where a completed report gives 1.
  EXPECT_EQ(g.EndFosPrinting(&dc, &info), 0);
}

// A person with two marriages needs a choice. The chooser gets the person's number and returns the
// number of the marriage to show.
TEST_F(FamilyOrdinanceSummaryTest, SecondMarriageIsAskedForAndShown) {
  const std::int32_t man = Person("Max", "Twice", 'M', 1900);
  Marry(man, Person("Wendy", "First", 'F', 1901));
  const std::int32_t second = Marry(man, Person("Vera", "Second", 'F', 1902));
  std::vector<std::int32_t> asked;
  std::size_t progressShown = 0;
  rpt::SetFosMarriageChooser([&](std::int32_t rin) {
    asked.push_back(rin);
    // Notes how many progress windows had been opened when the question came; the comparison with
    // 0 below relies on it.
    progressShown = progress.titles.size();
    return second;
  });
  RecordingDevice dc = Device(10000, 10000);
  rpt::CFamilyOrdinanceSummaryGenerator g(man, Options(1));
  ASSERT_EQ(g.PaginateFamilyOrdinanceSummary(&dc), 1);
  // One entry, so the man is asked about once and nobody else is.
  EXPECT_EQ(asked, std::vector<std::int32_t>{man});
  // The chooser is asked before the progress window opens.
  EXPECT_EQ(progressShown, 0u);
  const auto heads = Heads(g.PassPages());
  // The lines are the heading, Max and then his spouse, so index 2 must name Vera and not Wendy,
  // his first wife.
  ASSERT_GE(heads.size(), 3u);
  EXPECT_NE(heads[2].find("Vera"), std::string::npos) << heads[2];

  // Leaving the chooser without a pick (Esc) cancels: no pages, no files.
  rpt::SetFosMarriageChooser([](std::int32_t) { return 0; });
  // A new generator, so neither the earlier pages nor the earlier choice can carry over into the
  // cancelled run.
  rpt::CFamilyOrdinanceSummaryGenerator left(man, Options(1));
  EXPECT_EQ(left.PaginateFamilyOrdinanceSummary(&dc), 0);
  EXPECT_TRUE(left.Cancelled());
  EXPECT_TRUE(left.PassPages().empty());
}

}  // namespace
