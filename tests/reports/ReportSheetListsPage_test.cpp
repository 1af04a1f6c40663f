// The Lists page's choices: the kept list index and its fallback, the
// enabling per list, the save step's keys, the shared ranges, what a run
// puts into the request, and the option dialogs' OK checks and keys.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "FakePorts.h"
#include "ListsPageOptions.h"
#include "ReportChoiceState.h"

namespace {

using namespace rpt;

// Notes each write as "section/key=value" in call order and then passes it to the fake, so later
// reads still see it. Tests can thus check which keys were written, in what order, and that
// nothing else was.
class RecordingProfile : public plat::FakeProfile {
 public:
  std::vector<std::string> writes;
  bool SetInt(const std::string& section, const std::string& key, int v) override {
    writes.push_back(section + "/" + key + "=" + std::to_string(v));
    return plat::FakeProfile::SetInt(section, key, v);
  }
  bool SetString(const std::string& section, const std::string& key,
                 const std::string& v) override {
    writes.push_back(section + "/" + key + "=" + v);
    return plat::FakeProfile::SetString(section, key, v);
  }
};

class ListsPageTest : public ::testing::Test {
 protected:
  // The chosen index outlives any one page. Resetting it before and after keeps a list picked
  // elsewhere out of a test, and this test's choice out of the next.
  void SetUp() override { ChosenListIndex() = 0; }
  void TearDown() override { ChosenListIndex() = 0; }
  RecordingProfile profile;
  plat::ScopedProfile scope{&profile};
  // RINs run from 3 to 40 and MRINs from 2 to 12; the range defaults and limits below come from
  // these.
  LiveNumbers live{3, 40, 2, 12};
};

TEST_F(ListsPageTest, StoredIndexAboveElevenFallsBackWithoutZel) {
  // Without zel the last index kept is 11, so 13 falls to 0; with zel it is 14, so 15 falls to 0.
  const struct {
    int stored;
    bool showZel;
    int expected;
  } cases[] = {{13, false, 0}, {13, true, 13}, {11, false, 11}, {14, true, 14}, {15, true, 0}};
  for (const auto& c : cases) {
    ChosenListIndex() = c.stored;
    CListsPageOptions page(c.showZel, nullptr, live, false);
    EXPECT_EQ(page.listIndex, c.expected) << c.stored << " zel " << c.showZel;
    EXPECT_EQ(page.ReportKind(), 100 + c.expected);
  }
}

TEST_F(ListsPageTest, EnablingFollowsTheChosenList) {
  CListsPageOptions page(true, nullptr, live, false);
  using E = CListsPageOptions::Enabled;
  // options, starting person, preview, OK reads "OK"
  const E expected[15] = {
      {false, false, true, false}, {true, false, true, false},  {true, false, true, false},
      {true, false, true, false},  {true, false, true, false},  {true, false, true, false},
      {true, true, true, false},   {true, true, false, true},   {false, false, true, false},
      {false, false, true, false}, {false, false, true, false}, {false, false, true, false},
      {true, false, true, false},  {true, false, true, false},  {false, true, true, false}};
  // One page walks through all 15 lists, so each row also shows that nothing is left over from the
  // list before. SelectList updates the shared index as well as the page.
  for (int i = 0; i < 15; ++i) {
    page.SelectList(i);
    EXPECT_EQ(page.EnabledStates(), expected[i]) << "list " << i;
    EXPECT_EQ(ChosenListIndex(), i);
  }
  // Leaving the reunion list gives Preview back.
  page.SelectList(7);
  page.SelectList(2);
  EXPECT_TRUE(page.EnabledStates().preview);
  EXPECT_FALSE(page.EnabledStates().okReadsOk);
}

TEST_F(ListsPageTest, ProblemSettingsAreWrittenOnlyForThatList) {
  CListsPageOptions page(false, nullptr, live, false);
  // List 3 has no settings of its own to save, so just the four margins are written. List 5 adds
  // its eight PrRpt keys after them.
  page.SelectList(3);
  page.WriteSettings();
  EXPECT_EQ(profile.writes, (std::vector<std::string>{"LstRpt/PageLM=400", "LstRpt/PageRM=400",
                                                      "LstRpt/PageTM=500", "LstRpt/PageBM=500"}));
  profile.writes.clear();
  page.SelectList(5);
  page.problems.hwSpan = 20;
  page.WriteSettings();
  EXPECT_EQ(profile.writes, (std::vector<std::string>{
                                "LstRpt/PageLM=400", "LstRpt/PageRM=400", "LstRpt/PageTM=500",
                                "LstRpt/PageBM=500", "PrRpt/MoLowest=16", "PrRpt/MoHighest=45",
                                "PrRpt/FaLowest=16", "PrRpt/FaHighest=45", "PrRpt/HWSpan=20",
                                "PrRpt/CheckZEL=1", "PrRpt/CheckMCOrder=1", "PrRpt/Sort=0"}));
}

TEST_F(ListsPageTest, StoredSettingsAreRead) {
  profile.SetInt("PrRpt", "MoHighest", 50);
  profile.SetInt("PrRpt", "Sort", 1);
  profile.SetInt("LstRpt", "PageTM", 750);
  // The page reads the profile as it is built, so the values go in first. Only the top margin was
  // stored, so the left one still gives 400.
  CListsPageOptions page(false, nullptr, live, false);
  EXPECT_EQ(page.problems.moHighest, 50);
  EXPECT_EQ(page.problems.sort, 1);
  EXPECT_EQ(page.margins.top, 750);
  EXPECT_EQ(page.margins.left, 400);
}

TEST_F(ListsPageTest, RangesComeFromAndGoBackToTheKeptChoices) {
  CReportChoiceState kept;
  // The first four slots are RIN start, RIN end, MRIN start and MRIN end, with -1 for nothing
  // kept. Here the page opens with RINs 3 to 7 and MRINs 4 to 12, filling the gaps from the live
  // numbers.
  kept.rangeNumbers = {-1, 7, 4, -1, -1, -1};
  kept.rangeTexts = {"B", "M", "", "Z", "", "Z"};
  CListsPageOptions page(false, &kept, live, false);
  // -1: first live for a start, last live for an end.
  EXPECT_EQ(page.RinStart(), 3);
  EXPECT_EQ(page.RinEnd(), 7);
  EXPECT_EQ(page.MrinStart(), 4);
  EXPECT_EQ(page.MrinEnd(), 12);
  // The alphabetical and the problems list share one name pair.
  page.NameStart() = "Carr";
  // The accessors give references, so this edits the page's own value. WriteSettings carries it to
  // kept, where slot 0 then holds the resolved 3 in place of -1.
  page.RinEnd() = 30;
  page.WriteSettings();
  EXPECT_EQ(kept.rangeTexts[0], "Carr");
  EXPECT_EQ(kept.rangeNumbers[1], 30);
  EXPECT_EQ(kept.rangeNumbers[0], 3);

  ReportRequest alpha;
  page.SelectList(3);
  ASSERT_TRUE(page.FillRequest(alpha));
  EXPECT_EQ(alpha.nameStart, "Carr");
  ReportRequest problems;
  page.SelectList(5);
  ASSERT_TRUE(page.FillRequest(problems));
  EXPECT_EQ(problems.startRin, 3);
  EXPECT_EQ(problems.endRin, 30);
}

TEST_F(ListsPageTest, ZelRangesDependOnAPendingReport) {
  profile.SetString("ZELRpt", "StartNm", "Ad");
  profile.SetInt("ZELRpt", "StartYr", 1800);
  profile.SetInt("ZELRpt", "EndId", 9);
  // No report is pending here, so the stored values are passed over and the ranges open at their
  // defaults.
  CListsPageOptions fresh(true, nullptr, live, false);
  EXPECT_EQ(fresh.zelNameStart, "");
  EXPECT_EQ(fresh.zelNameEnd, "Z");
  EXPECT_EQ(fresh.zelStartYear, 0);
  EXPECT_EQ(fresh.sealEndYear, 2047);
  EXPECT_EQ(fresh.sealMrinStart, 2);
  EXPECT_EQ(fresh.sealMrinEnd, 12);
  CListsPageOptions pending(true, nullptr, live, true);
  EXPECT_EQ(pending.zelNameStart, "Ad");
  EXPECT_EQ(pending.zelStartYear, 1800);
  EXPECT_EQ(pending.sealMrinEnd, 9);

  ReportRequest request;
  pending.SelectList(12);
  ASSERT_TRUE(pending.FillRequest(request));
  // For this list the request carries the years in mode and count: 1800 was stored, 2047 is the
  // default for an end year that was not.
  EXPECT_EQ(request.mode, 1800);
  EXPECT_EQ(request.count, 2047);
  EXPECT_EQ(request.nameStart, "Ad");
}

// The option dialogs take only live numbers: a kept range that is none (0)
// or reaches beyond the live RINs or MRINs (live 3..40 and 2..12) opens as
// one they accept, whether kept by the sheet or, for the sealings list of a
// pending report, in the profile.
TEST_F(ListsPageTest, KeptNumberRangesAreOnesTheDialogsAccept) {
  struct Case {
    const char* name;
    std::array<int, 6> kept;     // the sheet's kept numbers
    int storedStart, storedEnd;  // ZELRpt StartId, EndId; -1 none stored
    int rinStart, rinEnd, mrinStart, mrinEnd, sealStart, sealEnd;
  } cases[] = {
      {"nothing kept", {-1, -1, -1, -1, -1, -1}, -1, -1, 3, 40, 2, 12, 2, 12},
      {"ranges inside", {5, 9, 4, 7, -1, -1}, 3, 11, 5, 9, 4, 7, 3, 11},
      {"zeros", {0, 0, 0, 0, -1, -1}, 0, 0, 3, 40, 2, 12, 2, 12},
      {"beyond the live numbers", {1, 99, 1, 50, -1, -1}, 1, 50, 3, 40, 2, 12, 2, 12},
      {"start inside, end beyond", {7, 99, 6, 13, -1, -1}, 6, 13, 7, 40, 6, 12, 6, 12},
  };
  for (const Case& c : cases) {
    // Assigned, not rebuilt, so the scope's pointer stays good while the last row's stored keys
    // are wiped.
    profile = RecordingProfile();
    if (c.storedStart >= 0) profile.SetInt("ZELRpt", "StartId", c.storedStart);
    if (c.storedEnd >= 0) profile.SetInt("ZELRpt", "EndId", c.storedEnd);
    CReportChoiceState kept;
    kept.rangeNumbers = c.kept;
    // Each end is corrected by itself: {7, 99} opens as 7 to 40, while {1, 99} opens as 3 to 40.
    // The last argument marks a pending report, without which the sealings range would not be read
    // from the profile.
    const CListsPageOptions page(true, &kept, live, true);
    EXPECT_EQ(page.numbers[0], c.rinStart) << c.name;
    EXPECT_EQ(page.numbers[1], c.rinEnd) << c.name;
    EXPECT_EQ(page.numbers[2], c.mrinStart) << c.name;
    EXPECT_EQ(page.numbers[3], c.mrinEnd) << c.name;
    EXPECT_EQ(page.sealMrinStart, c.sealStart) << c.name;
    EXPECT_EQ(page.sealMrinEnd, c.sealEnd) << c.name;
  }
  // A file without marriages keeps the range as it is.
  const CListsPageOptions none(true, nullptr, {3, 40, 0, 0}, false);
  EXPECT_EQ(none.sealMrinStart, 0);
  EXPECT_EQ(none.sealMrinEnd, 0);
}

TEST_F(ListsPageTest, ReunionListWritesItsFileInsteadOfAReport) {
  CListsPageOptions page(false, nullptr, live, false);
  int written = 0;
  page.writeReunionList = [&written] { ++written; };
  CurrentReportRunState().printState = 1;
  page.SelectList(6);
  ReportRequest request;
  EXPECT_TRUE(page.FillRequest(request));
  EXPECT_EQ(written, 0);
  page.SelectList(7);
  EXPECT_FALSE(page.FillRequest(request));
  EXPECT_EQ(written, 1);
  // Nothing is left pending, so the sheet does not open again.
  EXPECT_EQ(CurrentReportRunState().printState, 0);
}

TEST_F(ListsPageTest, CitationsListRunsForTheChosenSourceOnly) {
  CListsPageOptions page(false, nullptr, live, false);
  // A starting person is set so that a mix-up would show: startRin would become 5 instead of
  // staying at -1.
  page.startingRin = 5;
  int asked = 0;
  std::int32_t answer = 0;
  page.chooseSource = [&] {
    ++asked;
    return answer;
  };
  // Another list does not ask.
  page.SelectList(10);
  ReportRequest request;
  EXPECT_TRUE(page.FillRequest(request));
  EXPECT_EQ(asked, 0);

  // Source 17 goes into the request and the run starts. An answer of 0 means none was chosen: the
  // run is refused and sourceRin keeps the -1 it was given.
  const struct {
    std::int32_t chosen;
    bool starts;
    std::int32_t sourceRin;
  } cases[] = {{17, true, 17}, {0, false, -1}};
  page.SelectList(11);
  for (const auto& c : cases) {
    answer = c.chosen;
    ReportRequest r;
    r.sourceRin = r.startRin = -1;
    EXPECT_EQ(page.FillRequest(r), c.starts) << c.chosen;
    EXPECT_EQ(r.sourceRin, c.sourceRin) << c.chosen;
    // The source is not the starting person.
    EXPECT_EQ(r.startRin, -1) << c.chosen;
  }
  EXPECT_EQ(asked, 2);
  // Without a way to choose, nothing starts.
  page.chooseSource = nullptr;
  EXPECT_FALSE(page.FillRequest(request));
}

TEST(ListOptionChecks, OrderAndRangeChecks) {
  EXPECT_EQ(CheckRinOrder(5, 5), 0u);
  EXPECT_EQ(CheckRinOrder(5, 4), 3241u);
  EXPECT_EQ(CheckRinOrder(5, 6), 0u);
  // Case is ignored, so "smith" and "SMITH" count as equal, and equal names pass. "Zz" sorts after
  // "Z" because it is longer, so it is refused as a start for that end.
  const struct {
    const char *start, *end;
    unsigned expected;
  } names[] = {{"smith", "SMITH", 0},    {"Smith", "smith", 0}, {"Jones", "Smith", 0},
               {"smith", "jones", 3242}, {"", "Z", 0},          {"Zz", "Z", 3242}};
  for (const auto& n : names) {
    EXPECT_EQ(CheckNameOrder(n.start, n.end), n.expected) << n.start << " " << n.end;
    EXPECT_EQ(CheckMarriageNameOrder(n.start, n.end), n.expected) << n.start << " " << n.end;
  }
  // Wrong order has its own number: 10 to 9 gives 3241. An ordered pair that leaves 3 to 40 gives
  // 3243, at the low end for 1 and at the high end for 41.
  const struct {
    int start, end;
    unsigned expected;
  } rins[] = {{3, 3, 0}, {3, 40, 0}, {40, 40, 0}, {10, 9, 3241}, {1, 20, 3243}, {5, 41, 3243}};
  for (const auto& r : rins)
    EXPECT_EQ(CheckProblemsRins(r.start, r.end, 3, 40), r.expected) << r.start << "-" << r.end;
  EXPECT_EQ(CheckMessage(3243, 3, 40), "Please type a number between 3 and 40.");
  EXPECT_EQ(CheckMessage(3241), "The ending RIN must be larger than starting RIN.");
}

TEST_F(ListsPageTest, ZelDialogsWriteExactlyTheirKeys) {
  ZelListOptions o;
  o.startYear = 1700;
  o.startName = "A";
  o.endName = "K";
  o.startMrin = 2;
  o.endMrin = 8;
  // The two writers share most keys. This one adds EOL and the names but no MRINs; the sealings
  // writer adds the MRINs and leaves out EOL and the names.
  WriteZelOrdinances(o);
  EXPECT_EQ(profile.writes,
            (std::vector<std::string>{"ZELRpt/Deceased=1", "ZELRpt/EOL=1", "ZELRpt/Sub=1",
                                      "ZELRpt/Complete=0", "ZELRpt/Temple=2", "ZELRpt/StartYr=1700",
                                      "ZELRpt/EndYr=2047", "ZELRpt/StartNm=A", "ZELRpt/EndNm=K"}));
  profile.writes.clear();
  WriteZelSealings(o);
  EXPECT_EQ(profile.writes,
            (std::vector<std::string>{"ZELRpt/Deceased=1", "ZELRpt/Sub=1", "ZELRpt/Complete=0",
                                      "ZELRpt/Temple=2", "ZELRpt/StartYr=1700", "ZELRpt/EndYr=2047",
                                      "ZELRpt/StartId=2", "ZELRpt/EndId=8"}));
  // Reads what both writers stored: the names are still there from the first write, since the
  // second did not touch them.
  const ZelListOptions back = ReadZelListOptions();
  EXPECT_EQ(back.startName, "A");
  EXPECT_EQ(back.endMrin, 8);
}

TEST_F(ListsPageTest, EndOfLineAndMarriageSortDefaults) {
  EXPECT_EQ(ReadEndOfLineType(), 1);
  EXPECT_EQ(ReadMarriageSort(), 1);
  // Neither new value equals the default of 1, so reading them back proves the store; 0 in
  // particular is not taken for a missing setting.
  WriteEndOfLineType(0);
  WriteMarriageSort(2);
  EXPECT_EQ(ReadEndOfLineType(), 0);
  EXPECT_EQ(ReadMarriageSort(), 2);
}

}  // namespace
