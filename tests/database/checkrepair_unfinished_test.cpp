// A Check/Repair that does not run to its end says so: why it stopped (the
// user, a report that found no room or could not be made, a failed write of
// its repairs), how far it got and what it found and mended, and never that
// no problems were found. A whole run without problems still says that.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CheckRepairLog.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyWorkout.h"
#include "FileSystem.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "MemoryFile.h"
#include "OpenFamilyFixture.h"
#include "ReadViewBudget.h"
#include "StorageMedium.h"
#include "TestHelpers.h"
#include "WriteFaultRun.h"

using orv::RecordKind;

namespace {

constexpr const char* kClean = "No problems were found.";
constexpr const char* kDiskFull = "Not enough disk space to complete report.";

// A display that records the stage each poll for Cancel came in, and
// presses Cancel at one chosen poll.
class StagePollDisplay : public CheckRepairDisplay {
 public:
  bool Open(const std::string&) override { return true; }
  void SetStage(const std::string& title) override {
    if (title.empty()) return;
    stages.push_back(title);
    stage = title;
  }
  // The stage the run reached: closing a report shows a stage of its own.
  std::string Reached() const {
    return stages.size() < 2 ? "Checking File Header:" : stages[stages.size() - 2];
  }
  void SetCount(const std::string&) override {}
  void ResetStageBar() override {}
  void StepStageBar() override {}
  void SetTotalBar(int) override {}
  void SetErrorCount(const std::string&) override {}
  bool TakeCancel() override {
    polledIn.push_back(stage);
    return static_cast<int>(polledIn.size()) - 1 == cancelAt;
  }
  void Close() override {}

  std::string stage;
  std::vector<std::string> stages, polledIn;
  int cancelAt = -1;
};

class CheckRepairUnfinishedTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(workout::BuildSmallFamily(Engine()));
    // Enough people for the window to be polled in every record stage.
    DbBeginBatch();
    for (int i = 0; i < 150; ++i) {
      CIndividualRecord person;
      person.surname = "Rowan";
      person.givenNames[0] = "N" + std::to_string(i);
      person.sex = (i & 1) ? 'F' : 'M';
      ASSERT_GT(DbAddRecord(db::kIndividual, 0, &person), 0);
    }
    ASSERT_EQ(DbEndBatch(), 1);
  }
  ORV3& Engine() { return *CurrentDatabase->engine; }

  // Damage a check finds and a repair mends: a sex letter no one has.
  void Damage() {
    std::vector<std::uint8_t> buf(orv::LayoutOf(RecordKind::Individual).size);
    ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::Individual, 2, buf.data()), 1);
    buf[0] = 'Q';
    ASSERT_EQ(Engine().Records().WriteRaw(RecordKind::Individual, 2, buf.data()), 1);
  }

  struct Outcome {
    int ran = 0;
    unsigned long problems = 0, fixed = 0;
    bool completed = false;
  };
  Outcome Run(int repair, const std::string& report, CheckRepairDisplay* display = nullptr) {
    CDatabaseChecker checker(family, report, *CurrentDatabase, repair, display);
    Outcome out;
    out.ran = checker.Run();
    checker.Finish();
    out.problems = checker.ProblemCount();
    out.fixed = checker.FixedCount();
    out.completed = checker.Completed();
    return out;
  }

  int Boxes(const std::string& text) const {
    return static_cast<int>(std::count_if(boxes.Calls().begin(), boxes.Calls().end(),
                                          [&](const auto& c) { return c.text == text; }));
  }
  // The one box that tells the run did not finish; "" when there is none.
  std::string StoppedBox() const {
    std::string found;
    for (const auto& c : boxes.Calls())
      if (c.text.rfind("Check/Repair did not finish: ", 0) == 0) {
        EXPECT_TRUE(found.empty()) << "told twice";
        EXPECT_EQ(c.caption, "Check/Repair");
        found = c.text;
      }
    return found;
  }
  // What a stopped run must say of itself.
  void ExpectToldStopped(const Outcome& out, int repair, const std::string& why,
                         const std::string& stage) {
    EXPECT_EQ(out.ran, 0);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(Boxes(kClean), 0);
    const std::string box = StoppedBox();
    EXPECT_NE(box.find("did not finish: " + why), std::string::npos) << box;
    EXPECT_NE(box.find("It got as far as \"" + stage + "\"."), std::string::npos) << box;
    const std::string found = "found " + std::to_string(out.problems) + " problems";
    EXPECT_NE(box.find(found), std::string::npos) << box;
    if (repair)
      EXPECT_NE(box.find("mended " + std::to_string(out.fixed) + " of them"), std::string::npos)
          << box;
    else
      EXPECT_NE(box.find("The family file was not changed."), std::string::npos) << box;
    EXPECT_NE(box.find("The rest of the file was not checked."), std::string::npos) << box;
  }

  // Files under a temporary name in the report's folder.
  int TemporaryFiles() const {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      found += entry.path().extension() == ".TMP";
    return found;
  }

  std::string report = dir.File("checkfix.rpt");
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
};

// A report whose disk has no room, or room for a part of the report, in
// steps up to one byte less than the whole report: the disk is told once,
// then that the run did not finish and where it was; the older report stays
// as it was, with nothing of the failed one beside it.
TEST_F(CheckRepairUnfinishedTest, AReportDiskWithoutRoomIsToldAsNotFinished) {
  for (const bool damaged : {false, true})
    for (const int repair : {0, 1}) {
      const std::string run = std::string(damaged ? "damaged" : "sound") +
                              (repair ? ", repair" : ", check");
      if (damaged) Damage();
      plat::FakeStorageMedium disk;
      disk.removable = false;
      disk.freeBytes = std::uint64_t{1} << 30;
      plat::ScopedStorageMedium scopedDisk{&disk};
      ASSERT_EQ(Run(repair, report).ran, 1);
      const std::uint64_t whole = ReadAll(report).size();
      std::vector<std::uint64_t> rooms;
      for (std::uint64_t room = 0; room < whole - 1; room += whole / 10 + 1) rooms.push_back(room);
      rooms.push_back(whole - 1);
      for (const std::uint64_t room : rooms) {
        SCOPED_TRACE(run + ", room for " + std::to_string(room) + " of " +
                     std::to_string(whole) + " bytes");
        if (damaged) Damage();
        disk.freeBytes = room;
        const std::string older = ReadAll(report);
        StagePollDisplay display;
        boxes.Clear();
        shell.opened.clear();
        const Outcome out = Run(repair, report, &display);
        EXPECT_EQ(Boxes(kDiskFull), 1);
        ExpectToldStopped(out, repair, "there was not enough disk space for the report.",
                          display.Reached());
        EXPECT_EQ(ReadAll(report), older) << "the older report is gone";
        EXPECT_EQ(TemporaryFiles(), 0);
        EXPECT_TRUE(shell.opened.empty()) << "a report that is not there shown";
      }
    }
}

// Cancel answered Yes at the first poll of each stage that is polled: the
// run says it was stopped by the user, in that stage.
TEST_F(CheckRepairUnfinishedTest, CancelInEachStageIsToldAsNotFinished) {
  Damage();
  for (const int repair : {0, 1}) {
    StagePollDisplay whole;
    const Outcome all = Run(repair, report, &whole);
    ASSERT_EQ(all.ran, 1);
    std::vector<std::string> stages;
    std::vector<int> firstPoll;
    for (int i = 0; i < static_cast<int>(whole.polledIn.size()); ++i)
      if (std::find(stages.begin(), stages.end(), whole.polledIn[i]) == stages.end()) {
        stages.push_back(whole.polledIn[i]);
        firstPoll.push_back(i);
      }
    // The family is large enough for several stages to be polled.
    EXPECT_GE(stages.size(), 3u);
    EXPECT_NE(std::find(stages.begin(), stages.end(), "Checking Individuals:"), stages.end());
    if (repair) {
      // The mend was made by the whole run: put the damage back.
      Damage();
    }
    for (std::size_t s = 0; s < stages.size(); ++s) {
      SCOPED_TRACE(stages[s] + (repair ? ", repair" : ", check"));
      StagePollDisplay display;
      display.cancelAt = firstPoll[s];
      boxes.Clear();
      boxes.QueueAnswer(plat::kIdYes);
      const Outcome out = Run(repair, report, &display);
      ExpectToldStopped(out, repair, "it was stopped by the user.", stages[s]);
      EXPECT_EQ(ReadAll(report).find("errors were found"), std::string::npos);
      if (repair) Damage();
    }
  }
}

// A report that cannot be made: the run goes on without it, and a run that
// found problems says how many instead of showing a report that is not
// there; a whole run without problems still says none were found.
TEST_F(CheckRepairUnfinishedTest, AReportThatCannotBeMadeIsNotToldAsClean) {
  const std::string nowhere = dir.File("no such folder/checkfix.rpt");
  for (const bool damaged : {false, true})
    for (const int repair : {0, 1}) {
      SCOPED_TRACE(std::string(damaged ? "damaged" : "sound") + (repair ? ", repair" : ", check"));
      if (damaged) Damage();
      boxes.Clear();
      shell.opened.clear();
      const Outcome out = Run(repair, nowhere);
      EXPECT_EQ(out.ran, 1);
      EXPECT_EQ(Boxes("Failed to open report file"), 1);
      EXPECT_TRUE(shell.opened.empty());
      if (!damaged) {
        EXPECT_EQ(Boxes(kClean), 1);
        continue;
      }
      EXPECT_EQ(Boxes(kClean), 0);
      const std::string found = "Check/Repair found " + std::to_string(out.problems) + " problems";
      const std::string mended =
          repair ? " and mended " + std::to_string(out.fixed) + " of them" : "";
      EXPECT_EQ(Boxes(found + mended + ", but its report could not be written to " +
                      plat::PathText(nowhere) + "."),
                1);
    }
}

// Each write of a repair failing in turn (the disk stops there, or that one
// write fails): a repair whose mends did not reach the file never reads as
// done: the report and the box say the repairs were not made (not that the
// file needs no Check/Repair), and the file still holds its damage; one
// whose mends were written leaves a file that checks clean.
TEST_F(CheckRepairUnfinishedTest, AFailedWriteOfTheRepairsIsNeverToldAsDone) {
  Damage();
  const std::string notWritten =
      "The repairs could not be written to the file, which was left as it was: no line above "
      "marked (FIXED) was mended.";
  Outcome out;
  const auto repair = [&] {
    boxes.Clear();
    out = Run(1, report);
    return out.ran;
  };
  const auto checkAfter = [&] {
    boxes.Clear();
    return Run(0, report).problems;
  };
  WriteFaultRun run(family);
  ASSERT_EQ(run.Whole(repair), 1);
  ASSERT_GT(out.fixed, 0u);
  EXPECT_EQ(checkAfter(), 0u);
  int failed = 0, notMadeTold = 0;
  run.EachFault(repair, [&](const std::string&, int) {
    const std::string text = ReadAll(report);
    const std::vector<plat::FakeMessageBox::Call> told = boxes.Calls();
    EXPECT_EQ(Boxes(kClean), 0);
    bool toldNotMade = false;
    for (const auto& c : told) {
      EXPECT_EQ(c.text.find("needs no Check/Repair"), std::string::npos) << c.text;
      toldNotMade = toldNotMade || c.text.find("The repairs were not made: ") != std::string::npos;
    }
    const bool lost = text.find(notWritten) != std::string::npos;
    const unsigned long after = checkAfter();
    if (!lost) {
      EXPECT_FALSE(toldNotMade);
      EXPECT_EQ(after, 0u) << text;
      return;
    }
    ++failed;
    // Told as repairs not made, or (when the file could not be put back
    // either) as a write error that asks for another Check/Repair.
    bool toldToRunAgain = false;
    for (const auto& c : told)
      toldToRunAgain = toldToRunAgain || c.text.rfind("Write Error\n\nPlease run Check/Repair", 0) == 0;
    EXPECT_TRUE(toldNotMade || toldToRunAgain);
    notMadeTold += toldNotMade;
    EXPECT_GT(after, 0u) << "the mends reached the file, told as not made";
  });
  EXPECT_GT(failed, 0);
  EXPECT_GT(notMadeTold, 0);
  run.Restore();
}

// Check sets the process's read-view budget for its run only: however the
// run ends (Cancel in any stage, a failed write of its repairs, an exception
// out of its window) the budget that held before it holds again, so that no
// other road reads its files under Check's budget.
TEST_F(CheckRepairUnfinishedTest, EveryEndOfTheRunPutsTheReadViewBudgetBack) {
  struct Kept {
    std::uint64_t was = plat::ReadViewBudget();
    ~Kept() { plat::SetReadViewBudget(was); }
  } kept;
  // What another road set before the run; not the run's own.
  constexpr std::uint64_t kBefore = std::uint64_t{7} << 20;
  static_assert(kBefore != CDatabaseChecker::kReadViewBudget);
  plat::SetReadViewBudget(kBefore);
  struct Thrown {};
  // Polls for Cancel and notes the budget each poll finds; presses Cancel,
  // or throws, at one poll.
  class BudgetPollDisplay : public StagePollDisplay {
   public:
    bool TakeCancel() override {
      seen.push_back(plat::ReadViewBudget());
      if (throwAt == static_cast<int>(seen.size()) - 1) throw Thrown{};
      return StagePollDisplay::TakeCancel();
    }
    std::vector<std::uint64_t> seen;
    int throwAt = -1;
  };
  Damage();
  for (const int repair : {0, 1}) {
    BudgetPollDisplay whole;
    ASSERT_EQ(Run(repair, report, &whole).ran, 1);
    ASSERT_FALSE(whole.seen.empty());
    for (const std::uint64_t seen : whole.seen) EXPECT_EQ(seen, CDatabaseChecker::kReadViewBudget);
    EXPECT_EQ(plat::ReadViewBudget(), kBefore) << "after a whole run";
    if (repair) Damage();
    const int polls = static_cast<int>(whole.seen.size());
    // The first poll, one in the middle and the last: Cancel, then a throw.
    for (const int at : {0, polls / 2, polls - 1})
      for (const bool throws : {false, true}) {
        SCOPED_TRACE(std::string(throws ? "thrown" : "cancelled") + " at poll " +
                     std::to_string(at) + " of " + std::to_string(polls) +
                     (repair ? ", repair" : ", check"));
        BudgetPollDisplay display;
        (throws ? display.throwAt : display.cancelAt) = at;
        boxes.Clear();
        boxes.QueueAnswer(plat::kIdYes);
        if (throws)
          EXPECT_THROW(Run(repair, report, &display), Thrown);
        else
          EXPECT_EQ(Run(repair, report, &display).ran, 0);
        EXPECT_EQ(display.seen.size(), static_cast<std::size_t>(at) + 1);
        EXPECT_EQ(plat::ReadViewBudget(), kBefore);
        if (repair) Damage();
      }
  }
  // Each write of the repair failing in turn.
  WriteFaultRun run(family);
  const auto repairRun = [&] {
    boxes.Clear();
    return Run(1, report).ran;
  };
  ASSERT_EQ(run.Whole(repairRun), 1);
  run.EachFault(repairRun,
                [&](const std::string&, int) { EXPECT_EQ(plat::ReadViewBudget(), kBefore); });
  run.Restore();
}

// The open of a family for Check/Repair reads no range of the file in place
// (the run judges the trees itself: the open walks no record of them), so
// that no range of a large family is held mapped through the open's view,
// and the budget that held before holds after it.
TEST_F(CheckRepairUnfinishedTest, TheOpenForCheckHoldsNoRangeOfTheFileInPlace) {
  struct Kept {
    std::uint64_t was = plat::ReadViewBudget();
    ~Kept() { plat::SetReadViewBudget(was); }
  } kept;
  plat::SetReadViewBudget(0);  // as the program runs outside Check
  // The family file, each range the engine asks for in place noted with
  // the budget that held and whether it was given.
  class Watched : public PassThroughFile {
   public:
    using PassThroughFile::PassThroughFile;
    long long ReadSomeAtPastCache(std::uint64_t pos, void* data, std::size_t len) override {
      return inner_.ReadSomeAtPastCache(pos, data, len);
    }
    std::int64_t ModifiedNanoseconds() const override { return inner_.ModifiedNanoseconds(); }
    const std::uint8_t* ViewAt(std::uint64_t pos, std::size_t len) override {
      const std::uint8_t* at = inner_.ViewAt(pos, len);
      asked.push_back({plat::ReadViewBudget(), at != nullptr});
      return at;
    }
    void SetReadView(bool on) override { inner_.SetReadView(on); }
    bool HasReadView() const override { return inner_.HasReadView(); }
    struct Ask {
      std::uint64_t budget;
      bool given;
    };
    std::vector<Ask> asked;
  };
  for (const bool repair : {false, true}) {
    SCOPED_TRACE(repair ? "repair" : "check");
    DbCloseCurrent();
    Watched watched(CurrentDatabase->host.file);
    CurrentDatabase->host.io = &watched;
    ASSERT_EQ(CurrentDatabase->OpenForCheck(family, repair), 1);
    EXPECT_TRUE(watched.asked.empty()) << "the open reads no range in place";
    EXPECT_EQ(plat::ReadViewBudget(), 0u);
    DbCloseCurrent();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
}

}  // namespace
