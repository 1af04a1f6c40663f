// An individual's extension counts his user events and his parent links
// that hold citations. A count damaged to any other value is found by Check,
// one Repair sets it from his chain and leaves every chain as it was; and
// the writes that change those chains keep the counts right.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "FileLayout.h"
#include "RecordDescriptions.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

namespace {

using orv::RecordKind;

// Where the counts stand in the extension, and the chains they count: a
// user event's citation head, a family link's sealing citation head.
constexpr int kEventCount = 73;
constexpr int kLinkCount = 74;
constexpr int kEventCitations = 21 + 26;
constexpr int kSealingCitations = 17 + 10;

// The family of every chain with individual 1's first and third user events
// holding citations (two of his three) and the child of family link 3, whose
// sealing holds citations.
class CitedCountsTest : public EveryChainFixture {
 protected:
  void SetUp() override {
    EveryChainFixture::SetUp();
    if (HasFatalFailure()) return;
    const std::vector<std::int32_t> events = EventsOf(1);
    ASSERT_EQ(events.size(), 3u);
    for (const std::int32_t e : {events[0], events[0], events[2]})
      ASSERT_GT(Engine().Owners().NewCitation(false, 1, e, db::kOwnerIndividualUserEvent), 0);
    child = I32(RecordKind::FamilyLink, 3, 13);
    ASSERT_GT(child, 0);
    ASSERT_GT(I32(RecordKind::FamilyLink, 3, kSealingCitations), 0);
    ASSERT_EQ(Count(1, kEventCount), 2);
    ASSERT_EQ(Count(child, kLinkCount), 1);
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }

  // Individual rin's user events, first to last (at most 16).
  std::vector<std::int32_t> EventsOf(std::int32_t rin) {
    std::vector<std::int32_t> chain;
    for (std::int32_t e = I32(RecordKind::IndividualExt, rin, 4); e > 0 && chain.size() < 16;
         e = I32(RecordKind::UserEvent, e, 0))
      chain.push_back(e);
    return chain;
  }
  // Individual rin's parent links (at most 16; the ring closes on the first).
  std::vector<std::int32_t> ParentLinksOf(std::int32_t rin) {
    std::vector<std::int32_t> chain;
    const std::int32_t first = I32(RecordKind::Individual, rin, 222);
    for (std::int32_t l = first; l > 0 && chain.size() < 16; l = I32(RecordKind::FamilyLink, l, 9)) {
      chain.push_back(l);
      if (I32(RecordKind::FamilyLink, l, 9) == first) break;
    }
    return chain;
  }
  // How many of rin's chain of the count's kind hold citations.
  int Holding(std::int32_t rin, int count) {
    int holding = 0;
    if (count == kEventCount) {
      for (const std::int32_t e : EventsOf(rin))
        holding += I32(RecordKind::UserEvent, e, kEventCitations) > 0 ? 1 : 0;
    } else {
      for (const std::int32_t l : ParentLinksOf(rin))
        holding += I32(RecordKind::FamilyLink, l, kSealingCitations) > 0 ? 1 : 0;
    }
    return holding;
  }
  int Count(std::int32_t rin, int at) { return I32(RecordKind::IndividualExt, rin, at) & 0xFF; }
  void SetCount(std::int32_t rin, int at, std::uint8_t value) {
    const std::int32_t word = I32(RecordKind::IndividualExt, rin, at);
    Set(RecordKind::IndividualExt, rin, at,
        static_cast<std::int32_t>((static_cast<std::uint32_t>(word) & 0xFFFFFF00u) | value));
  }
  // The stored bytes of every record of the chains and of their owners.
  std::map<std::pair<int, std::int32_t>, std::vector<std::uint8_t>> Stored() {
    std::map<std::pair<int, std::int32_t>, std::vector<std::uint8_t>> stored;
    auto& records = Engine().Records();
    for (const RecordKind kind : {RecordKind::Individual, RecordKind::IndividualExt,
                                  RecordKind::Marriage, RecordKind::FamilyLink,
                                  RecordKind::UserEvent, RecordKind::Citation}) {
      const RecordKind numbered = kind == RecordKind::IndividualExt ? RecordKind::Individual : kind;
      for (std::int32_t r = 1; r <= records.Highest(numbered); ++r) {
        if (records.LocateRecord(kind, r) < 0) continue;
        std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
        EXPECT_EQ(records.ReadRaw(kind, r, bytes.data()), 1);
        stored[{static_cast<int>(kind), r}] = bytes;
      }
    }
    return stored;
  }

  std::int32_t child = 0;
};

// Each count set to every value from 0 to one past its chain's length, and
// to 0x80 and 0xFF (below zero as a signed byte): Check finds it, one Repair
// leaves Check clean and every record as it was before the damage.
TEST_F(CitedCountsTest, ADamagedCountIsFoundAndSetFromItsChain) {
  struct Case {
    std::int32_t rin;
    int at;
    std::uint8_t value;
  };
  std::vector<Case> cases;
  const auto add = [&](std::int32_t rin, int at, std::size_t length) {
    std::vector<int> values;
    for (std::size_t v = 0; v <= length + 1; ++v) values.push_back(static_cast<int>(v));
    values.insert(values.end(), {0x80, 0xFF});
    for (const int v : values)
      if (v != Count(rin, at)) cases.push_back({rin, at, static_cast<std::uint8_t>(v)});
  };
  add(1, kEventCount, EventsOf(1).size());
  add(child, kLinkCount, ParentLinksOf(child).size());
  ASSERT_EQ(DbClose(), 1);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const auto clean = Stored();
  OnTheCleanFamily(cases, [&](const Case& c) {
    SCOPED_TRACE("individual " + std::to_string(c.rin) + " +" + std::to_string(c.at) + " = " +
                 std::to_string(c.value));
    SetCount(c.rin, c.at, c.value);
    EXPECT_EQ(Check(0), 1u) << ReadAll(report);
    const std::string found = ReadAll(report);
    EXPECT_NE(found.find("Individual " + std::to_string(c.rin) + " counts " +
                         std::to_string(c.value)),
              std::string::npos)
        << found;
    EXPECT_EQ(Check(1), 1u) << ReadAll(report);
    EXPECT_NE(ReadAll(report).find("(FIXED)"), std::string::npos) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
    EXPECT_EQ(Count(c.rin, c.at), Holding(c.rin, c.at));
    EXPECT_TRUE(Stored() == clean);
  });
}

// A count whose chain is itself damaged (a user event's next link names the
// event itself: his chain is not witnessed whole) is told as such by Check;
// the Repair mends the chain first, and sets the count from the chain it
// gave back.
TEST_F(CitedCountsTest, ACountBesideADamagedChainIsSetFromTheChainGivenBack) {
  const std::vector<std::int32_t> events = EventsOf(1);
  Set(RecordKind::UserEvent, events[1], 0, events[1]);  // a loop after his second event
  SetCount(1, kEventCount, 3);
  std::string found;
  EXPECT_GE(checkruns::Reported(family, report, 0, found), 2u);
  EXPECT_NE(found.find("Individual 1 counts 3"), std::string::npos) << found;
  EXPECT_NE(found.find(res::LoadString(res::kIdsCheckCitedCountChainDamaged)), std::string::npos)
      << found;
  EXPECT_GE(Check(1), 2u);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  EXPECT_EQ(EventsOf(1), events);
  EXPECT_EQ(Count(1, kEventCount), Holding(1, kEventCount));
}

// The writes that change a chain of citations, or move a user event or a
// parent link with citations from one individual to another, keep both
// individuals' counts as their chains hold: Check is clean after each.
TEST_F(CitedCountsTest, TheWritesThatChangeTheChainsKeepTheCounts) {
  struct Road {
    const char* name;
    std::function<bool()> run;
  };
  const std::vector<Road> roads{
      {"a citation on a user event without one",
       [this] {
         return Engine().Owners().NewCitation(false, 1, EventsOf(1)[1],
                                                db::kOwnerIndividualUserEvent) > 0;
       }},
      {"a second citation on a user event",
       [this] {
         return Engine().Owners().NewCitation(false, 1, EventsOf(1)[2],
                                                db::kOwnerIndividualUserEvent) > 0;
       }},
      {"delete of a user event's only citation",
       [this] {
         const std::int32_t c = I32(RecordKind::UserEvent, EventsOf(1)[2], kEventCitations);
         return DbDeleteRecord(c, db::kCitation) == 1;
       }},
      {"delete of a user event with citations",
       [this] { return DbDeleteRecord(EventsOf(1)[0], db::kUserEvent) == 1; }},
      {"delete of a user event without citations",
       [this] { return DbDeleteRecord(EventsOf(1)[1], db::kUserEvent) == 1; }},
      {"a user event with citations moved to another individual (Merge)",
       [this] {
         return DbMoveUserEvent(EventsOf(1)[0], 0, 2, 1, db::kOwnerIndividual) == 1;
       }},
      {"parent links with citations handed to another individual (Merge)",
       [this] {
         const std::int32_t to = child == 1 ? 2 : 1;
         return DbMergeFamilyLinks(child, to, 1, 1, 0, 1) == 1;
       }},
      {"a sealing citation on a parent link without one",
       [this] {
         for (std::int32_t l = 1; l <= Engine().Records().Highest(RecordKind::FamilyLink); ++l)
           if (Engine().Records().IsLive(RecordKind::FamilyLink, l) == 1 &&
               I32(RecordKind::FamilyLink, l, kSealingCitations) == 0)
             return Engine().Owners().NewCitation(false, 1, l, db::kOwnerFamilyLink) > 0;
         return false;
       }},
      {"delete of the marriage of a parent link with citations",
       [this] {
         return DbDeleteRecord(I32(RecordKind::FamilyLink, 3, 1), db::kMarriage) == 1;
       }},
      {"delete of the child of a parent link with citations",
       [this] { return DbDeleteRecord(child, db::kIndividual) == 1; }},
  };
  OnTheCleanFamily(roads, [&](const Road& road) {
    SCOPED_TRACE(road.name);
    ASSERT_TRUE(road.run());
    auto& records = Engine().Records();
    for (std::int32_t rin = 1; rin <= records.Highest(RecordKind::Individual); ++rin) {
      if (records.IsLive(RecordKind::Individual, rin) != 1 ||
          records.LocateRecord(RecordKind::IndividualExt, rin) < 0)
        continue;
      for (const int at : {kEventCount, kLinkCount})
        EXPECT_EQ(Count(rin, at), Holding(rin, at)) << "individual " << rin << " +" << at;
    }
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

}  // namespace
