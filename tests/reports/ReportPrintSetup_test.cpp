// The print set-up of the views: margins, titles and page counts by kind,
// the messages that stop a run, the clean-up of a cancelled dialog, and the
// views' print hooks around it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakePorts.h"
#include "RecordingDevice.h"
#include "ReportJob.h"
#include "ReportPrintSetup.h"

namespace {

// Plays the view and the print framework around the set-up. Its public fields decide what the next
// call answers, and its vectors record what was asked, with events keeping the order across
// different calls.
class FakeHost : public CViewReportPrinting::Host {
 public:
  bool printer = true;
  int width = 7500;
  // The height is a fixed part plus 162 for each list line, so 950 + 162 * 10 must reach the
  // paginators as 10 lines. The page counts expected in the tests rest on that.
  int height = 950 + 162 * 10;  // ten list lines
  bool dialogOk = true;
  int calendarCount = 1;
  bool rtfPathOk = true;
  CViewReportPrinting* view = nullptr;
  bool prepareOnPrint = false;
  bool endOnPrint = false;  // the print runs to its end
  // Stays -1 until RunFilePrint is called, so a print that did not happen cannot be mistaken for
  // one that ran in state 0.
  int stateWhilePrinting = -1;
  RecordingDevice dc;

  std::vector<rpt::Rect> margins;
  std::vector<std::string> events;
  std::string title;
  bool lastSilent = false, lastHideToFile = false;

  bool PrintablePage(const rpt::Rect& m, int& w, int& h, rpt::ReportDevice*& d,
                     int& units) override {
    // Margins are recorded before the printer check, so they can be read even when the page
    // request fails. On failure the output arguments are left alone.
    margins.push_back(m);
    if (!printer) return false;
    w = width;
    h = height;
    d = &dc;
    units = 0;
    return true;
  }
  bool RunPrintDialog(CPrintInfo& info, bool silent, bool hide) override {
    // The event includes maxPage as it stands when the dialog opens, which shows that the pages
    // were counted before the user was asked.
    events.push_back("dialog max " + std::to_string(info.maxPage));
    lastSilent = silent;
    lastHideToFile = hide;
    return dialogOk;
  }
  void SetDocumentTitle(const std::string& t) override { title = t; }
  void ResetDocumentTitle() override {
    title = "family";
    events.push_back("reset title");
  }
  int CalendarSelectionCount() override { return calendarCount; }
  void EndPrintingFromSetup() override {
    events.push_back("end printing");
    // Passes the end on to the view when one is attached. In the plain set-up tests view is null,
    // so only the event remains.
    if (view) view->OnEndPrinting(nullptr, nullptr);
  }
  bool AskRtfPath(std::string& path) override {
    if (!rtfPathOk) return false;
    path = "/tmp/report.rtf";
    return true;
  }
  void RunPrintLoop(bool toFile) override { events.push_back(toFile ? "loop to file" : "loop"); }
  void RunFilePrint() override {
    events.push_back("file print");
    // The state is read at the moment of printing because the caller may put it back afterwards.
    // The optional part then acts as the framework would: prepare first, and end only if the
    // preparation returned nonzero.
    stateWhilePrinting = rpt::CurrentReportRunState().printState;
    if (prepareOnPrint && view) {
      CPrintInfo info;
      if (view->OnPreparePrinting(info, false) != 0 && endOnPrint)
        view->OnEndPrinting(nullptr, nullptr);
    }
  }
  void PostReportsCommand() override { events.push_back("reports command"); }
};

// Registers a fake paginator and clean-up for each kind in kKinds. Both lambdas use this fixture's
// members, so TearDown must remove them before the fixture is destroyed.
class ReportPrintSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The request and the run state are shared by the whole program, so values left by an earlier
    // test, such as a pending print state, would change how the next run behaves.
    rpt::CurrentReportRequest() = {};
    rpt::CurrentReportRunState() = {};
    for (int kind : kKinds)
      rpt::RegisterReportPaginator(
          kind,
          [this](const rpt::PaginateArgs& a) {
            paginated.push_back(a.kind);
            lines = a.lines;
            return answer;
          },
          [this, kind] { cleaned.push_back(kind); });
  }
  void TearDown() override {
    for (int kind : kKinds) rpt::RegisterReportPaginator(kind, nullptr, nullptr);
  }

  static constexpr int kKinds[] = {1,   2,   3,   4,   6,   7,   8,   10,  100, 101,
                                   102, 103, 104, 105, 106, 112, 113, 114, 200, 201};
  plat::FakeMessageBox box;
  // Members are built in this order and destroyed in reverse. The fake box therefore exists before
  // the scope that installs it and outlives that scope, and the same holds for the profile below
  // and for host and setup.
  plat::ScopedMessageBox scopedBox{&box};
  plat::FakeProfile profile;
  plat::ScopedProfile scopedProfile{&profile};
  FakeHost host;
  CReportPrintSetup setup{host};
  // What a paginator returns. For most list kinds the tests treat it as a number of entries, for
  // kind 101 and the paginated forms as pages, and for the wall chart as a number of charts.
  int answer = 1;
  int lines = 0;
  std::vector<int> paginated;
  std::vector<int> cleaned;

  // Runs one preparation with a fresh print info, as a new print job would. That info is gone on
  // return, so its maxPage is kept in the fixture for the checks.
  int Prepare(int kind, bool preview = false) {
    setup.SetReportKind(kind);
    CPrintInfo info;
    const int r = setup.PreparePrinting(info, preview);
    maxPage = info.maxPage;
    return r;
  }
  int maxPage = 0;
};

TEST_F(ReportPrintSetupTest, MarginsByKind) {
  const struct {
    int kind;
    // Kinds 3 and 4 each read their own stored type. The cases that set only the other chart's
    // type expect the default margins, so swapping the two settings would be noticed.
    int ancType, descType;
    rpt::Rect margins;
  } cases[] = {
      {1, 0, 0, {700, 300, 300, 300}},
      {2, 0, 0, {700, 300, 300, 300}},
      {3, 0, 1, {500, 300, 300, 300}},
      {3, 1, 0, {250, 250, 250, 250}},
      {4, 1, 0, {500, 300, 300, 300}},
      {4, 0, 1, {250, 250, 250, 250}},
      {6, 0, 0, {600, 300, 300, 300}},
      {7, 0, 0, {700, 300, 300, 300}},
      {8, 0, 0, {400, 500, 400, 500}},
      {10, 0, 0, {300, 300, 300, 300}},
      {100, 0, 0, {400, 500, 400, 500}},
      {106, 0, 0, {400, 500, 400, 500}},
      {113, 0, 0, {400, 500, 400, 500}},
      {114, 0, 0, {400, 500, 400, 500}},
      {200, 0, 0, {1000, 1000, 1000, 1000}},
      {201, 0, 0, {1000, 1000, 1000, 1000}},
      {5, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    profile.SetInt("AncRpt", "Type", c.ancType);
    profile.SetInt("DescRpt", "Type", c.descType);
    EXPECT_EQ(rpt::ReportMarginsOf(c.kind), c.margins);
  }
  // A stored left margin replaces the list default of 400, and it must reach the host's page
  // request and not just ReportMarginsOf.
  profile.SetInt("LstRpt", "PageLM", 123);
  host.margins.clear();
  Prepare(101);
  ASSERT_EQ(host.margins.size(), 1u);
  EXPECT_EQ(host.margins[0].left, 123);
}

TEST_F(ReportPrintSetupTest, TitlesByKind) {
  const struct {
    int kind;
    const char* title;
  } cases[] = {
      {1, "Pedigree Chart"},
      {3, "Ancestry Chart"},
      {4, "Descendancy Chart"},
      {7, "Scrapbook Report"},
      {102, "Individuals by RIN"},
      {106, "End-of-Line Report"},
      {200, "Ahnentafel Chart"},
      {201, "Modified Register Report"},
      {114, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A marker title tells "left alone" from "set to nothing": kind 114 has no title here, so the
    // text from before must survive.
    host.title = "before";
    ASSERT_EQ(Prepare(c.kind), 1);
    EXPECT_EQ(host.title, *c.title ? c.title : "before");
  }
}

TEST_F(ReportPrintSetupTest, ListPageCountsFromEntries) {
  const struct {
    // Pages are entries divided by 10 lines and rounded up: 10 entries fill one page, 11 need two
    // and 21 need three. The answer of 7 for kind 101 already counts pages and is used unchanged.
    int kind, entries, pages;
  } cases[] = {
      {102, 1, 1},  {102, 10, 1}, {102, 11, 2}, {103, 21, 3},
      {104, 10, 1}, {106, 11, 2}, {101, 7, 7},  // 101 answers pages
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.entries);
    answer = c.entries;
    ASSERT_EQ(Prepare(c.kind), 1);
    EXPECT_EQ(lines, 10);
    EXPECT_EQ(maxPage, c.pages);
    EXPECT_EQ(rpt::CurrentReportRunState().pageCount, c.pages);
    // Kind 101 is left out because its paginator returned pages, so there is no entry figure to
    // compare.
    if (c.kind != 101) {
      EXPECT_EQ(rpt::CurrentReportRequest().entryCount, c.entries);
    }
  }
}

TEST_F(ReportPrintSetupTest, ChartsAndFormsPageRules) {
  const struct {
    const char* name;
    // The answer differs from the expected pages wherever no pagination should take place, so a
    // paginator called by mistake also shows in the count. The wall chart multiplies: 10
    // generations at 4 a page need 3 columns, and 3 charts make 9 pages.
    int kind, mode, vip, ancType, count, answer, pages;
    bool paginates;
  } cases[] = {
      {"pedigree mode 0: one page", 1, 0, 0, 0, 0, 5, 1, false},
      {"pedigree VIP: one page", 1, 1, 1, 0, 0, 5, 1, false},
      {"pedigree paginated", 1, 1, 0, 0, 0, 5, 5, true},
      {"family group mode 2: three pages", 2, 2, 0, 0, 0, 9, 3, false},
      {"family group paginated", 2, 1, 0, 0, 0, 9, 9, true},
      {"standard ancestry chart", 3, 0, 0, 0, 10, 4, 4, true},
      {"wall chart 3 charts, 10 generations, 4 a page", 3, 0, 0, 1, 10, 3, 9, true},
      {"wall chart 1 chart, 4 generations", 3, 0, 0, 1, 4, 1, 1, true},
  };
  profile.SetInt("AncRpt", "GensPg", 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paginated.clear();
    profile.SetInt("PedRpt", "VIP", c.vip);
    profile.SetInt("AncRpt", "Type", c.ancType);
    rpt::CurrentReportRequest().mode = c.mode;
    rpt::CurrentReportRequest().count = c.count;
    answer = c.answer;
    ASSERT_EQ(Prepare(c.kind), 1);
    EXPECT_EQ(maxPage, c.pages);
    EXPECT_EQ(!paginated.empty(), c.paginates);
    if (c.ancType) {
      // The request keeps the number of charts as the paginator returned it, before it is
      // multiplied by the columns, so chartCount is 3 while maxPage is 9.
      EXPECT_EQ(rpt::CurrentReportRequest().chartCount, c.answer);
    }
  }
}

TEST_F(ReportPrintSetupTest, WallChartTileColumnsNeverDivideByZero) {
  // 10 generations in 3 row pages: the tile columns by the stored figure.
  const struct {
    const char* name;
    // The figure is used as a divisor, hence the lower limit of 1. Ten generations at 3 a tile
    // give 4 columns, at 1 give 10, and at 5 give 2, each times the 3 row pages. The marker -1 is
    // why the negative case uses -2.
    int gensPg;  // -1: none stored
    int pages;
  } cases[] = {
      {"three a tile when none is stored", -1, 3 * 4},
      {"a stored 0 counts as 1", 0, 3 * 10},
      {"a negative figure counts as 1", -2, 3 * 10},
      {"five a tile", 5, 3 * 2},
  };
  profile.SetInt("AncRpt", "Type", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Storing 0 is not the same as storing nothing: a missing entry gives the default of 3, while
    // a stored 0 is raised to 1.
    if (c.gensPg == -1)
      profile.Remove("AncRpt", "GensPg");
    else
      profile.SetInt("AncRpt", "GensPg", c.gensPg);
    rpt::CurrentReportRequest().mode = 0;
    rpt::CurrentReportRequest().count = 10;
    answer = 3;
    ASSERT_EQ(Prepare(3), 1);
    EXPECT_EQ(maxPage, c.pages);
  }
}

TEST_F(ReportPrintSetupTest, NothingToReport) {
  for (int kind : {102, 105, 8}) {
    SCOPED_TRACE(kind);
    box.Clear();
    cleaned.clear();
    host.events.clear();
    answer = 0;
    EXPECT_EQ(Prepare(kind), 0);
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].text, "Nothing to report!");
    EXPECT_EQ(cleaned, std::vector<int>{kind});
    // This is the whole event list, so the print dialog was not opened. The order of the checks
    // matters to the user, who would otherwise confirm a print of nothing.
    EXPECT_EQ(host.events, (std::vector<std::string>{"end printing"}));
    EXPECT_EQ(setup.Job(), nullptr);
  }
}

TEST_F(ReportPrintSetupTest, NoPrinter) {
  host.printer = false;
  EXPECT_EQ(Prepare(104), 0);
  ASSERT_EQ(box.Calls().size(), 1u);
  EXPECT_EQ(box.Calls()[0].text, "Unable to connect to printer");
  // The printer is tried before the pages are counted, since the paginator needs the page size to
  // know how many lines fit.
  EXPECT_TRUE(paginated.empty());
  EXPECT_EQ(setup.Job(), nullptr);
}

TEST_F(ReportPrintSetupTest, BlankCalendarQuestion) {
  host.calendarCount = 0;
  box.QueueAnswer(plat::kIdNo);
  // With no calendar selected the user is asked first. No ends the run before pagination, Yes goes
  // on with a blank page, and the later case with four selections must not ask at all.
  EXPECT_EQ(Prepare(10), 0);
  ASSERT_EQ(box.Calls().size(), 1u);
  EXPECT_NE(box.Calls()[0].text.find("blank calendar page?"), std::string::npos);
  EXPECT_EQ(box.Calls()[0].flags, plat::kMbYesNo | plat::kMbIconQuestion);
  EXPECT_TRUE(paginated.empty());
  EXPECT_EQ(host.events, (std::vector<std::string>{"end printing"}));

  box.QueueAnswer(plat::kIdYes);
  EXPECT_EQ(Prepare(10), 1);
  // The list holds a single 10 after two runs, so the declined run added nothing to it.
  EXPECT_EQ(paginated, std::vector<int>{10});

  box.Clear();
  host.calendarCount = 4;
  EXPECT_EQ(Prepare(10), 1);
  EXPECT_TRUE(box.Calls().empty());
}

TEST_F(ReportPrintSetupTest, CancelledDialogRunsTheKindsCleanup) {
  const struct {
    int kind, mode;
    // Clean-up belongs to runs that paginated. Pedigree mode 0 and family group mode 2 have fixed
    // page counts and leave nothing to release, while family group mode 0 does paginate and must
    // be cleaned up.
    bool cleans;
  } cases[] = {
      {1, 0, false}, {1, 1, true}, {2, 2, false},  {2, 1, true},   {2, 0, true},
      {3, 0, true},  {7, 0, true}, {102, 0, true}, {200, 0, true},
  };
  host.dialogOk = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.mode);
    cleaned.clear();
    rpt::CurrentReportRequest().mode = c.mode;
    EXPECT_EQ(Prepare(c.kind), 0);
    EXPECT_EQ(setup.Job(), nullptr);
    EXPECT_EQ(cleaned, c.cleans ? std::vector<int>{c.kind} : std::vector<int>{});
  }
}

TEST_F(ReportPrintSetupTest, PrintToFileAndRtfOutput) {
  const struct {
    const char* name;
    int allowRaw;
    // The silent flag follows the RTF setting even for a preview, but the job becomes an RTF job
    // only when it is not a preview. The hide flag is the opposite of the stored permission for
    // raw print to file.
    bool rtf, preview, silent, hide, jobRtf;
  } cases[] = {
      {"printer, raw to file not allowed", 0, false, false, false, true, false},
      {"printer, raw to file allowed", 1, false, false, false, false, false},
      {"RTF run is silent", 0, true, false, true, false, true},
      {"preview never attaches RTF", 0, true, true, true, true, false},
  };
  // The RTF mode is read from the generator, so kind 104 needs one here. It prints nothing of its
  // own and only has to exist.
  rpt::RegisterReportGenerator(
      rpt::GeneratorClass::kMarriages,
      [](const rpt::GeneratorArgs&) -> std::unique_ptr<CReportPageGenerator> {
        struct G : CReportPageGenerator {
          void BeginPrinting(rpt::ReportDevice*, CPrintInfo*) override {}
          int PrintPage(CReportJob&, CPrintInfo*) override { return 1; }
          void EndPrinting(rpt::ReportDevice*, CPrintInfo*) override {}
        };
        return std::make_unique<G>();
      });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    profile.SetInt("Reports", "AllowRawPrintToFile", c.allowRaw);
    setup.AttachRtfOutput(c.rtf);
    setup.SetRtfPath("/tmp/x.rtf");
    ASSERT_EQ(Prepare(104, c.preview), 1);
    EXPECT_EQ(host.lastSilent, c.silent);
    EXPECT_EQ(host.lastHideToFile, c.hide);
    ASSERT_NE(setup.Job(), nullptr);
    ASSERT_NE(setup.Job()->Generator(), nullptr);
    EXPECT_EQ(setup.Job()->Generator()->IsRTFMode(), c.jobRtf);
    EXPECT_EQ(setup.Job()->OutputFileName(), c.jobRtf ? "/tmp/x.rtf" : "");
  }
  // The fixture's TearDown removes paginators but not generators, so this one has to be taken out
  // here.
  rpt::RegisterReportGenerator(rpt::GeneratorClass::kMarriages, nullptr);
}

TEST_F(ReportPrintSetupTest, PrintFromPreviewReusesThePageCount) {
  answer = 25;  // 3 pages of ten lines
  ASSERT_EQ(Prepare(102, true), 1);
  EXPECT_EQ(maxPage, 3);
  // Cleared so that an empty list after the second run proves the pages were not counted again.
  // State 4 makes the set-up take the 3 pages that the preview stored, from 25 entries at 10 a
  // page.
  paginated.clear();
  rpt::CurrentReportRunState().printState = 4;
  ASSERT_EQ(Prepare(102), 1);
  EXPECT_TRUE(paginated.empty());
  EXPECT_EQ(maxPage, 3);
  setup.EndPrinting(nullptr, nullptr);
  // Ending a print made from a preview moves state 4 to 5, which tells the preview's later close
  // that the report was printed. It also releases the job and restores the title.
  EXPECT_EQ(rpt::CurrentReportRunState().printState, 5);
  EXPECT_EQ(setup.Job(), nullptr);
  EXPECT_EQ(host.title, "family");
}

// A run started from the report sheet (print 1, preview 2) that stops
// before its pages leaves nothing pending, whatever stops it; so does a
// print that ends. A preview's Print (4) is left to the preview.
TEST_F(ReportPrintSetupTest, ARunThatStopsOrEndsLeavesNothingPending) {
  const struct {
    const char* name;
    int kind;
    // Each entry changes one thing on a fresh host or in the paginator's answer, so the run has a
    // single reason to stop.
    std::function<void(FakeHost&, int&)> stop;
  } stops[] = {
      {"nothing to report", 102, [](FakeHost&, int& answer) { answer = 0; }},
      {"no printer", 104, [](FakeHost& h, int&) { h.printer = false; }},
      {"blank calendar declined", 10, [](FakeHost& h, int&) { h.calendarCount = 0; }},
      {"dialog cancelled", 104, [](FakeHost& h, int&) { h.dialogOk = false; }},
  };
  for (const auto& stop : stops)
    for (const int before : {1, 2, 4}) {
      SCOPED_TRACE(std::string(stop.name) + " from state " + std::to_string(before));
      // The host is assigned in place and not replaced by another object, because setup holds a
      // reference to this one.
      host = FakeHost();
      answer = 25;
      stop.stop(host, answer);
      box.Clear();
      // Only the calendar case asks a question that needs this answer. The box is cleared first so
      // that an answer left over from another case is not taken.
      box.QueueAnswer(plat::kIdNo);
      rpt::CurrentReportRunState().printState = before;
      rpt::CurrentReportRunState().pageCount = 3;
      // A preview's print reuses the pages counted: only its dialog stops it.
      if (before == 4 && std::string(stop.name) != "dialog cancelled") continue;
      EXPECT_EQ(Prepare(stop.kind, before == 2), 0);
      // States 1 and 2 must fall back to 0, or a later run could look like part of this one. State
      // 4 stays, since the code that started the print from the preview puts back the state it had
      // before.
      EXPECT_EQ(rpt::CurrentReportRunState().printState, before == 4 ? 4 : 0);
    }
  host = FakeHost();
  answer = 25;
  rpt::CurrentReportRunState().printState = 1;
  ASSERT_EQ(Prepare(104), 1);
  // A successful preparation leaves the state alone because the pages are still to come; only
  // EndPrinting returns it to 0.
  EXPECT_EQ(rpt::CurrentReportRunState().printState, 1);
  setup.EndPrinting(nullptr, nullptr);
  EXPECT_EQ(rpt::CurrentReportRunState().printState, 0);
}

// ---- the views' hooks ----

class ViewPrintingTest : public ReportPrintSetupTest {
 protected:
  // The view has a set-up of its own, separate from the fixture's setup member, though both use
  // the same host. Prepare drives the fixture's one and view.Setup() the other; they meet only in
  // the shared request and run state.
  CViewReportPrinting view{host};
  void SetUp() override {
    ReportPrintSetupTest::SetUp();
    // The link lets the host call back into the view, as the framework does when a print is
    // prepared and ended.
    host.view = &view;
  }
};

TEST_F(ViewPrintingTest, SaveReportAsRtfResults) {
  const struct {
    const char* name;
    bool attached, pathOk, prepares;
    // The result is 0 when the report went to the printer, 1 when an RTF file was written and 2
    // when the file dialog was cancelled. After 2 nothing was started, so there are no events to
    // undo.
    int result;
    // The title is reset here only if the print did not get through preparation. Once prepared,
    // the title belongs to the running job, and the end of that job resets it.
    std::vector<std::string> events;
  } cases[] = {
      {"no RTF output: print", false, true, false, 0, {"file print", "reset title"}},
      {"printed through preparation", false, true, true, 0, {"file print", "dialog max 1"}},
      {"RTF file chosen", true, true, false, 1, {"loop to file", "reset title"}},
      {"RTF dialog cancelled", true, false, false, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.events.clear();
    host.prepareOnPrint = c.prepares;
    host.rtfPathOk = c.pathOk;
    view.Setup().SetReportKind(104);
    view.Setup().SetRtfPath("");
    view.Setup().AttachRtfOutput(c.attached);
    EXPECT_EQ(view.SaveReportAsRtf(), c.result);
    EXPECT_EQ(host.events, c.events);
    // The path is cleared before each case, so it can be filled only by a file chosen in that
    // case.
    EXPECT_EQ(view.Setup().RtfPath(), c.result == 1 ? "/tmp/report.rtf" : "");
  }
}

TEST_F(ViewPrintingTest, EndOfPreviewReopensTheSheet) {
  const struct {
    // States 2 and 3 move to 6 and post the command that brings the report sheet back. State 5
    // means the preview was printed, so closing it just returns to 0, and state 4 is left for the
    // print still under way.
    int before, after;
    bool posts;
  } cases[] = {{2, 6, true}, {3, 6, true}, {0, 0, false}, {4, 4, false}, {5, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    host.events.clear();
    rpt::CurrentReportRunState().printState = c.before;
    view.OnEndPrintPreview();
    EXPECT_EQ(rpt::CurrentReportRunState().printState, c.after);
    const std::vector<std::string> expected =
        c.posts ? std::vector<std::string>{"reset title", "reports command"}
                : std::vector<std::string>{"reset title"};
    EXPECT_EQ(host.events, expected);
  }
}

// The preview's Print prints in state 4; a print stopped before its pages
// (its dialog cancelled) gives the preview its own state back, so that its
// close reopens the sheet as before and no later run reuses the page count.
TEST_F(ViewPrintingTest, PreviewsPrintSetsStateFour) {
  for (const int shown : {2, 0}) {
    SCOPED_TRACE(shown);
    host.events.clear();
    host.stateWhilePrinting = -1;
    rpt::CurrentReportRunState().printState = shown;
    // The host prepares nothing in this loop, so the print stops before its pages. State 4 may be
    // seen only during the call, and the state shown before must be back on return.
    view.PrintFromPreview();
    EXPECT_EQ(host.stateWhilePrinting, 4);
    EXPECT_EQ(rpt::CurrentReportRunState().printState, shown);
    EXPECT_EQ(host.events, std::vector<std::string>{"file print"});
  }
  // Printed: the preview's close leaves nothing pending.
  answer = 25;
  // This preview is counted through the fixture's setup, but the page count lies in the shared run
  // state, where the view's own set-up finds it when printing in state 4.
  ASSERT_EQ(Prepare(102, true), 1);
  rpt::CurrentReportRunState().printState = 2;
  host.prepareOnPrint = host.endOnPrint = true;
  view.PrintFromPreview();
  // This time the print ran to its end, so the state stays 5 and is not put back to 2. Closing the
  // preview then gives 0, and the report sheet is not reopened.
  EXPECT_EQ(rpt::CurrentReportRunState().printState, 5);
  view.OnEndPrintPreview();
  EXPECT_EQ(rpt::CurrentReportRunState().printState, 0);
}

}  // namespace
