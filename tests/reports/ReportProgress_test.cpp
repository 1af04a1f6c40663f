// The report progress logic and the views' print loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePorts.h"
#include "ReportPrintLoop.h"
#include "ReportProgress.h"

namespace {

// StepIt is expected to move the bar and pump messages just when the whole percentage changes. One
// percent of this range is 1000 steps, so a loop of 100000 steps pumps about a hundred times
// instead of once a step.
TEST(ReportProgress, HundredThousandStepsPumpAboutAHundredTimes) {
  plat::FakeMessagePump pump;
  // Declared after the pump it points to, so it is destroyed first and never refers to a dead
  // pump.
  plat::ScopedMessagePump scoped(&pump);
  CReportProgress p;
  p.SetRange(0, 100000);
  p.SetStep(1);
  int barMoves = 0, texts = 0;
  p.onBarPosition = [&](int) { ++barMoves; };
  p.onPercentText = [&](const std::string&) { ++texts; };
  int changed = 0;
  for (int i = 0; i < 100000; ++i) changed += p.StepIt() ? 1 : 0;
  // The bounds accept 100 or 101 pumps, which leaves open whether arriving at 0% on the first step
  // counts as a change. Either way the true results, the bar moves and the pumps have to agree.
  EXPECT_LE(pump.pumps, 101);
  EXPECT_GE(pump.pumps, 100);
  EXPECT_EQ(changed, pump.pumps);
  EXPECT_EQ(barMoves, pump.pumps);
  EXPECT_EQ(texts, 101);  // 0% .. 100%, each once
  EXPECT_EQ(p.PercentText(), "100%");
}

// The percentage is cut, not rounded: 2 of 3 is 66.6 and shows 66%. Above 100 it starts again, so
// 15 of 10 is 150 and shows 50%, while exactly 100 stays 100%.
TEST(ReportProgress, PercentageTable) {
  const struct {
    int low, high, step, steps;
    const char* text;
    bool lastChanged;
  } cases[] = {
      {0, 10, 3, 1, "30%", true},   {0, 10, 10, 1, "100%", true},
      {0, 10, 15, 1, "50%", true},  {0, 10, 5, 3, "50%", true},    // 150 % shows 50
      {0, 200, 84, 1, "42%", true}, {0, 1000, 1, 5, "0%", false},  // still 0 %
      {0, 3, 1, 2, "66%", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + " +" +
                 std::to_string(c.step) + " x" + std::to_string(c.steps));
    plat::FakeMessagePump pump;
    plat::ScopedMessagePump scoped(&pump);
    CReportProgress p;
    p.SetRange(c.low, c.high);
    p.SetStep(c.step);
    bool changed = false;
    // The result is overwritten on each turn, so the last step decides. Three steps of 5 in 0..10
    // give 50, 100 and 50 again, and the third counts as a change because it differs from the one
    // before it.
    for (int i = 0; i < c.steps; ++i) changed = p.StepIt();
    EXPECT_EQ(p.PercentText(), c.text);
    EXPECT_EQ(changed, c.lastChanged);
    // The position is neither held to the range nor wrapped like the percentage: one step of 15 in
    // 0..10 leaves it at 15.
    EXPECT_EQ(p.Position(), c.step * c.steps);
  }
}

// With low equal to high there is no span to divide by, so a step has to report no change and must
// not pump.
TEST(ReportProgress, EmptyRangeShowsNoPercentage) {
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scoped(&pump);
  CReportProgress p;
  p.SetRange(7, 7);
  p.SetStep(1);
  EXPECT_FALSE(p.StepIt());
  EXPECT_FALSE(p.StepIt());
  // This text has a blank before the 0 and another before the percent sign, unlike the "0%" of a
  // real range.
  EXPECT_EQ(p.PercentText(), " 0 %");
  EXPECT_EQ(pump.pumps, 0);
}

// The request is a flag, not a count: two Cancel calls give one true result, and the check that
// reports it also clears it. CheckCancel pumps whether or not a request is waiting, hence three
// pumps for three checks.
TEST(ReportProgress, CancelIsSeenOnceAndPumps) {
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scoped(&pump);
  CReportProgress p;
  EXPECT_FALSE(p.CheckCancel());
  p.Cancel();
  p.Cancel();
  EXPECT_TRUE(p.CheckCancel());
  EXPECT_FALSE(p.CheckCancel());
  EXPECT_EQ(pump.pumps, 3);
}

// A position at or below the current one is refused with false and no callback, so the second 40
// is dropped just like the 20.
TEST(PreparingPages, BarOnlyMovesForward) {
  CPreparingPages p;
  std::vector<int> moves;
  p.onBarPosition = [&](int pos) { moves.push_back(pos); };
  EXPECT_TRUE(p.AdvanceProgress(40));
  EXPECT_FALSE(p.AdvanceProgress(20));
  EXPECT_FALSE(p.AdvanceProgress(40));
  EXPECT_TRUE(p.AdvanceProgress(41));
  EXPECT_EQ(moves, (std::vector<int>{40, 41}));
  EXPECT_EQ(p.Position(), 41);
  p.SetPageCount(7);
  EXPECT_EQ(p.StatusText(), "# Pages 7");
}

// ---- print loop ----

TEST(PrintPageOrder, Table) {
  // A from above to counts down. Both ends are first brought into min..max, so 9..1 within 2..4
  // prints 4, 3, 2. A max below min means there are no pages and gives an empty list.
  const struct {
    int from, to, min, max;
    std::vector<int> pages;
  } cases[] = {
      {5, 2, 1, 9, {5, 4, 3, 2}}, {2, 5, 1, 9, {2, 3, 4, 5}}, {0, 99, 1, 3, {1, 2, 3}},
      {3, 3, 1, 9, {3}},          {9, 1, 2, 4, {4, 3, 2}},    {1, 1, 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    EXPECT_EQ(PrintPageOrder(c.from, c.to, c.min, c.max), c.pages);
  }
}

// The pages a print dialog's choices print, in order: the range or the
// pages typed, the page set by page number, reverse, and the copies.
TEST(PrintPageSequence, Table) {
  using Set = PrintChoice::PageSet;
  const struct {
    const char* name;
    // Filled by position: ranges, page set, reverse, copies, and whether the copies are collated.
    // Empty ranges stand for the whole report.
    PrintChoice choice;
    int max;
    std::vector<int> pages;
  } cases[] = {
      {"all", {}, 4, {1, 2, 3, 4}},
      {"odd of eleven", {{}, Set::kOdd}, 11, {1, 3, 5, 7, 9, 11}},
      {"even of two", {{}, Set::kEven}, 2, {2}},
      {"reverse", {{}, Set::kAll, true}, 2, {2, 1}},
      {"even reversed, the back sides", {{}, Set::kEven, true}, 5, {4, 2}},
      {"odd of a range by page number", {{{2, 5}}, Set::kOdd}, 9, {3, 5}},
      {"pages typed", {{{2, 2}, {5, 5}}}, 9, {2, 5}},
      {"pages typed past the end", {{{2, 3}, {7, 9}}}, 5, {2, 3}},
      {"a range past the end", {{{7, 9}}}, 5, {}},
      {"a backward range", {{{4, 2}}}, 9, {4, 3, 2}},
      {"collated copies", {{{1, 2}}, Set::kAll, false, 3, true}, 9, {1, 2, 1, 2, 1, 2}},
      {"uncollated copies", {{{1, 2}}, Set::kAll, false, 2, false}, 9, {1, 1, 2, 2}},
      {"everything", {{{1, 3}, {6, 8}}, Set::kEven, true, 2, true}, 9, {8, 6, 2, 8, 6, 2}},
      {"no copies is one", {{}, Set::kAll, false, 0}, 2, {1, 2}},
      {"empty report", {}, 0, {}},
  };
  // The "everything" row shows the order of the steps: 1-3 and 6-8 give 1, 2, 3, 6, 7, 8; the even
  // set keeps 2, 6, 8; reversing makes 8, 6, 2; the two collated copies then repeat that whole
  // run. Odd and even go by page number, not by place in the list, so the odd pages of 2-5 are 3
  // and 5. A range wholly past the end is dropped instead of being pulled back to the last page.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintPageSequence(c.choice, 1, c.max), c.pages);
  }
}

// Blanks around numbers are allowed and the ranges come back sorted, so "5,1-3" starts with 1-3. A
// page named twice, as in "1-3,2", is refused, and so is a backward range, although
// PrintPageSequence itself accepts one. The last row does not fit in a 32-bit int and must be
// refused, not wrapped.
TEST(ParsePageList, AcceptsPagesAndRangesAndRefusesTheRest) {
  using Ranges = std::vector<std::pair<int, int>>;
  const struct {
    const char* text;
    // One bad part refuses the whole text: "1," gives nullopt, not page 1.
    std::optional<Ranges> ranges;
  } cases[] = {
      {"1", Ranges{{1, 1}}},
      {"2-3", Ranges{{2, 3}}},
      {"2,5", Ranges{{2, 2}, {5, 5}}},
      {" 1 - 2 , 4 ", Ranges{{1, 2}, {4, 4}}},
      {"5,1-3", Ranges{{1, 3}, {5, 5}}},
      {"12-12", Ranges{{12, 12}}},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"3-2", std::nullopt},
      {"1-3,2", std::nullopt},
      {"2,2", std::nullopt},
      {"1,", std::nullopt},
      {",1", std::nullopt},
      {"1-", std::nullopt},
      {"-2", std::nullopt},
      {"1;2", std::nullopt},
      {"a", std::nullopt},
      {"1-2-3", std::nullopt},
      {"9999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    // The quotes keep the empty text and outer blanks visible when a row fails.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParsePageList(c.text), c.ranges);
  }
}

// Stands in for a view: PrintViewPages drives it, and the overrides log their calls so that a test
// can compare the whole order. The title, the window switch, the print-to-file question and
// CreateProgress are not logged, so they do not appear in the expected lists.
class FakeTarget : public PrintLoopTarget {
 public:
  int from = 1, to = 3, maxPage = 3;
  PrintChoice choice;  // besides the range
  bool prepareOk = true, startDocOk = true, toFileChosen = false;
  bool progressOk = true;
  // Zero matches no page, since pages count from 1, so by default nothing is cancelled.
  int cancelOnPage = 0;
  std::vector<std::string> calls;
  // Owned by the fake, so its position can still be read after DestroyProgress.
  CReportProgress progress;
  // Starts true, so the later checks fail if the loop disables the window and does not enable it
  // again.
  bool windowEnabled = true;

  bool Prepare(CPrintInfo& info, PrintChoice& choice, int& minPage) override {
    calls.push_back("prepare");
    info.maxPage = maxPage;
    // The parameter hides the member of the same name, hence this->. The ranges are set afterwards
    // because this assignment replaces them.
    choice = this->choice;
    choice.ranges = {{from, to}};
    minPage = 1;
    return prepareOk;
  }
  bool PrintToFileChosen() override { return toFileChosen; }
  // The path is filled in even when the dialog counts as cancelled, so the loop has to go by the
  // return value.
  bool AskPrintFile(std::string& path) override {
    calls.push_back("ask file");
    path = "Output.prn";
    return fileChosen;
  }
  bool fileChosen = true;
  // Forty characters, longer than the 31 that the loop passes to StartDoc.
  std::string DocumentTitle() override { return std::string(40, 'T'); }
  void BeginPrinting(CPrintInfo&) override { calls.push_back("begin"); }
  void EnableMainWindow(bool e) override { windowEnabled = e; }
  bool StartDoc(const std::string& name, const std::string& file) override {
    // Logs the length of the name, not its text. Without a file name the entry ends in a blank, as
    // in "start doc 31 ".
    calls.push_back("start doc " + std::to_string(name.size()) + " " + file);
    return startDocOk;
  }
  bool StartPage() override {
    calls.push_back("start page");
    return true;
  }
  void PrintPage(CPrintInfo& info) override {
    calls.push_back("page " + std::to_string(info.currentPage));
    if (info.currentPage == cancelOnPage) {
      // Two requests during one page, like a button pressed twice, must still end the run once.
      progress.Cancel();
      progress.Cancel();
    }
  }
  bool EndPage() override {
    calls.push_back("end page");
    return true;
  }
  void EndDoc() override { calls.push_back("end doc"); }
  void AbortDoc() override { calls.push_back("abort doc"); }
  void EndPrinting(CPrintInfo& info) override {
    // The suffix shows whether the loop cleared continuePrinting before ending.
    calls.push_back(std::string("end printing") + (info.continuePrinting ? "" : " cancelled"));
  }
  CReportProgress* CreateProgress() override { return progressOk ? &progress : nullptr; }
  void DestroyProgress() override { calls.push_back("progress gone"); }
  void ShowMessage(const std::string& text) override { calls.push_back("message " + text); }
};

// With true as the second argument the pages are drawn without StartDoc, StartPage, EndPage or
// EndDoc. In both modes the progress goes away before EndPrinting.
TEST(PrintViewPages, ToPrinterAndToFile) {
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scoped(&pump);
  FakeTarget printer;
  // From above to, so page 3 comes out before page 2.
  printer.from = 3;
  printer.to = 2;
  EXPECT_TRUE(PrintViewPages(printer, false));
  EXPECT_EQ(printer.calls,
            (std::vector<std::string>{"prepare", "begin", "start doc 31 ", "start page", "page 3",
                                      "end page", "start page", "page 2", "end page",
                                      "progress gone", "end doc", "end printing"}));
  EXPECT_TRUE(printer.windowEnabled);

  FakeTarget file;
  EXPECT_TRUE(PrintViewPages(file, true));
  EXPECT_EQ(file.calls, (std::vector<std::string>{"prepare", "begin", "page 1", "page 2", "page 3",
                                                  "progress gone", "end printing"}));

  // The chosen pages in their order and copies; the progress counts them.
  FakeTarget chosen;
  chosen.maxPage = chosen.to = 5;
  chosen.choice.pageSet = PrintChoice::PageSet::kOdd;
  chosen.choice.reverse = true;
  chosen.choice.copies = 2;
  EXPECT_TRUE(PrintViewPages(chosen, true));
  EXPECT_EQ(chosen.calls, (std::vector<std::string>{"prepare", "begin", "page 5", "page 3",
                                                    "page 1", "page 5", "page 3", "page 1",
                                                    "progress gone", "end printing"}));
  // Odd pages 1, 3 and 5 in two copies make six steps: the progress counts sheets to print, not
  // different pages.
  EXPECT_EQ(chosen.progress.Position(), 6);
}

TEST(PrintViewPages, PrintToFileAsksForTheFile) {
  FakeTarget t;
  t.toFileChosen = true;
  t.to = 1;
  EXPECT_TRUE(PrintViewPages(t, false));
  // Entries 0 and 1 are "prepare" and "begin", so the file is asked for after BeginPrinting and
  // before the job starts.
  EXPECT_EQ(t.calls[2], "ask file");
  EXPECT_EQ(t.calls[3], "start doc 31 Output.prn");
}

// Cancelling the Print to File dialog ends the prepared report's printing,
// so that its pages are freed and the window's title comes back.
TEST(PrintViewPages, ACancelledPrintToFileEndsThePrinting) {
  FakeTarget t;
  t.toFileChosen = true;
  t.fileChosen = false;
  EXPECT_FALSE(PrintViewPages(t, false));
  // BeginPrinting has already run, so EndPrinting must follow even though no job and no progress
  // were started.
  EXPECT_EQ(t.calls,
            (std::vector<std::string>{"prepare", "begin", "ask file", "end printing cancelled"}));
  EXPECT_TRUE(t.windowEnabled);
}

TEST(PrintViewPages, CancelStopsAndTidiesUp) {
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scoped(&pump);
  FakeTarget t;
  t.to = 3;
  // The request comes while page 2 is being drawn. That page stays in the log, page 3 is not
  // begun, and the result is false.
  t.cancelOnPage = 2;
  EXPECT_FALSE(PrintViewPages(t, true));
  EXPECT_EQ(t.calls, (std::vector<std::string>{"prepare", "begin", "page 1", "page 2",
                                               "progress gone", "end printing cancelled"}));
  EXPECT_TRUE(t.windowEnabled);
}

// Pages chosen beyond the report start no job (a job of no page comes out
// as a blank sheet) and say which pages there are; the same pages of a
// longer report print.
TEST(PrintViewPages, PagesBeyondTheReportStartNoJobAndAreTold) {
  struct Row {
    int maxPage, from, to;
    PrintChoice::PageSet set;
    std::vector<std::string> calls;
    // Defaulted, so the rows that print straight to the printer can leave it out.
    bool toFile = false;
  };
  const auto told = [](int last) {
    return "message None of the pages chosen is in this report. Its pages are 1 to " +
           std::to_string(last) + ": please choose pages among them.";
  };
  // In the second row page 3 does exist, but it is odd and the even set leaves nothing to print.
  // In the third row the same pages 2 and 3 as in the first do print, because the report has three
  // pages.
  const Row rows[] = {
      {1, 2, 3, PrintChoice::PageSet::kAll, {"prepare", "begin", "end printing", told(1)}},
      {3, 3, 3, PrintChoice::PageSet::kEven, {"prepare", "begin", "end printing", told(3)}},
      {3, 2, 3, PrintChoice::PageSet::kAll,
       {"prepare", "begin", "start doc 31 ", "start page", "page 2", "end page", "start page",
        "page 3", "end page", "progress gone", "end doc", "end printing"}},
      // Printing to a file asks for no file name when nothing will print.
      {1, 2, 3, PrintChoice::PageSet::kAll, {"prepare", "begin", "end printing", told(1)}, true},
      {3, 2, 2, PrintChoice::PageSet::kAll,
       {"prepare", "begin", "ask file", "start doc 31 Output.prn", "start page", "page 2",
        "end page", "progress gone", "end doc", "end printing"},
       true},
  };
  for (const Row& row : rows) {
    plat::FakeMessagePump pump;
    plat::ScopedMessagePump scoped(&pump);
    FakeTarget t;
    t.maxPage = row.maxPage;
    t.from = row.from;
    t.to = row.to;
    t.choice.pageSet = row.set;
    t.toFileChosen = row.toFile;
    // The expected result is read from the row: a run that printed ends with "end printing", while
    // one with nothing to print ends with the message and returns false.
    EXPECT_EQ(PrintViewPages(t, false), row.calls.back() == "end printing");
    EXPECT_EQ(t.calls, row.calls) << row.maxPage << " " << row.from;
    EXPECT_TRUE(t.windowEnabled);
  }
}

// The failures come at three stages. A refused Prepare stops before BeginPrinting, so EndPrinting
// must not be called; after BeginPrinting it must be, whatever fails.
TEST(PrintViewPages, FailuresStillEndPrinting) {
  FakeTarget declined;
  declined.prepareOk = false;
  EXPECT_FALSE(PrintViewPages(declined, false));
  EXPECT_EQ(declined.calls, std::vector<std::string>{"prepare"});

  FakeTarget noJob;
  noJob.startDocOk = false;
  EXPECT_FALSE(PrintViewPages(noJob, false));
  EXPECT_EQ(noJob.calls.back(), "message Could not start print job.");
  // The message comes after EndPrinting, so printing is already closed when the user reads it.
  EXPECT_EQ(noJob.calls[noJob.calls.size() - 2], "end printing");
  EXPECT_TRUE(noJob.windowEnabled);

  FakeTarget noProgress;
  noProgress.progressOk = false;
  EXPECT_FALSE(PrintViewPages(noProgress, true));
  // Without a progress object no page is drawn and no message is shown.
  EXPECT_EQ(noProgress.calls, (std::vector<std::string>{"prepare", "begin", "end printing"}));
  EXPECT_TRUE(noProgress.windowEnabled);
}

}  // namespace
