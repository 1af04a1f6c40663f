// One link of a citation chain or a user event chain damaged (a member's
// next or back link, or an owner's head field, set to every other member,
// the member itself, 0, a deleted member or past the last): the Repair
// converges, a loop is damage to Check, and where the chain's other links
// still tell where the member belongs, the Repair gives every chain back as
// it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "FileLayout.h"
#include "RecordDescriptions.h"
#include "TestHelpers.h"
#include "UserEventRecord.h"

namespace {

using orv::RecordKind;

// A link of a stored record: kind, number, field offset.
struct Link {
  RecordKind kind;
  std::int32_t record;
  int at;
};

std::string Name(const Link& link) {
  return std::string(link.kind == RecordKind::Citation    ? "citation "
                     : link.kind == RecordKind::UserEvent ? "user event "
                                                          : "record ") +
         std::to_string(link.record) + " +" + std::to_string(link.at);
}

// The family of every chain with longer chains: individual 3's own
// citations and his Birth citations, marriage 3's own citations and
// individual 1's first user event's citations run to two or three (the
// user event's chain names owner 1, as individual 1's own citation does); a
// deleted citation and a deleted user event lie in their delete chains.
class OwnedChainLinksTest : public EveryChainFixture {
 protected:
  void SetUp() override {
    EveryChainFixture::SetUp();
    if (HasFatalFailure()) return;
    for (const auto& [owner, letter, count] :
         {std::tuple{3, db::kOwnerIndividual, 2}, std::tuple{3, db::kOwnerBirth, 1},
          std::tuple{3, db::kOwnerMarriage, 1}, std::tuple{1, db::kOwnerIndividualUserEvent, 2}})
      for (int i = 0; i < count; ++i)
        ASSERT_GT(Engine().Owners().NewCitation(false, 1, owner, letter), 0);
    ASSERT_EQ(I32(RecordKind::UserEvent, 1, 8), 1);
    const std::int32_t spare = AddCitation(2, db::kOwnerIndividual);
    ASSERT_GT(spare, 0);
    ASSERT_EQ(DbDeleteRecord(spare, db::kCitation), 1);
    CUserEventRecord event(2, db::kOwnerIndividual, I32(RecordKind::UserEvent, 1, 17), 0);
    const std::int32_t spareEvent = DbAddRecord(db::kUserEvent, 0, &event);
    ASSERT_GT(spareEvent, 0);
    ASSERT_EQ(DbLinkRecord(spareEvent, db::kUserEvent, 2, db::kOwnerIndividual), 1);
    ASSERT_EQ(DbDeleteRecord(spareEvent, db::kUserEvent), 1);
    for (const RecordKind kind : {RecordKind::Citation, RecordKind::UserEvent}) {
      std::vector<std::int32_t>& live = kind == RecordKind::Citation ? citations : events;
      for (std::int32_t r = 1; r <= Engine().Records().Highest(kind); ++r)
        (Engine().Records().IsLive(kind, r) == 1 ? live : freed).push_back(r);
    }
    ASSERT_EQ(freed.size(), 2u);
    ASSERT_EQ(I32(RecordKind::Individual, 3, 234), 4);
    ASSERT_EQ(Chain(4).size(), 3u);
    ASSERT_EQ(Chain(I32(RecordKind::UserEvent, 1, 47)).size(), 2u);
    heads = Heads();
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  }

  // Citation c's chain from c by the next links (at most 16).
  std::vector<std::int32_t> Chain(std::int32_t c) {
    std::vector<std::int32_t> chain;
    for (; c > 0 && chain.size() < 16; c = I32(RecordKind::Citation, c, 115)) chain.push_back(c);
    return chain;
  }

  // Every head field of the live records that names a chain of citations
  // or user events.
  std::vector<Link> Heads() {
    std::vector<Link> heads;
    for (const RecordKind kind : {RecordKind::Individual, RecordKind::Marriage,
                                  RecordKind::FamilyLink, RecordKind::UserEvent})
      for (std::int32_t r = 1; r <= Engine().Records().Highest(kind); ++r)
        if (Engine().Records().IsLive(kind, r) == 1)
          for (const orv::CitationHead& head : orv::CitationHeadsOf(kind))
            if (I32(kind, r, head.offset) != 0) heads.push_back({kind, r, head.offset});
    for (const std::int32_t r : {1, 2}) heads.push_back({RecordKind::IndividualExt, r, 4});
    heads.push_back({RecordKind::Marriage, 1, 85});
    return heads;
  }

  // The links of every chain: each live member's next, back and owner
  // links (and owner letter) and every head field.
  std::vector<std::int32_t> Chains() {
    std::vector<std::int32_t> all;
    for (const std::int32_t c : citations)
      for (const int at : {115, 119, 123}) all.push_back(I32(RecordKind::Citation, c, at));
    for (const std::int32_t e : events) {
      for (const int at : {0, 4, 8}) all.push_back(I32(RecordKind::UserEvent, e, at));
      all.push_back(I32(RecordKind::UserEvent, e, 12) & 0xFF);
    }
    for (const Link& head : heads) all.push_back(I32(head.kind, head.record, head.at));
    return all;
  }

  // The values a link of the kind is set to: every live member, the
  // deleted one, 0 and one past the last.
  std::vector<std::int32_t> Values(RecordKind kind) {
    std::vector<std::int32_t> values{0};
    const std::vector<std::int32_t>& live = kind == RecordKind::Citation ? citations : events;
    values.insert(values.end(), live.begin(), live.end());
    values.push_back(kind == RecordKind::Citation ? freed[0] : freed[1]);
    values.push_back(Engine().Records().Highest(kind) + 1);
    return values;
  }

  // One repair leaves a file that checks clean, or a second one changes
  // nothing of it.
  void ExpectRepairConverges() {
    Check(1);
    const std::string first = ReadAll(report);
    if (Check(0) == 0) return;
    ASSERT_EQ(DbClose(), 1);
    const std::string repaired = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    Check(1);
    const std::string second = ReadAll(report);
    ASSERT_EQ(DbClose(), 1);
    EXPECT_TRUE(ReadAll(family) == repaired) << "first repair:\n" << first << "second repair:\n"
                                             << second;
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }

  std::vector<std::int32_t> citations, events, freed;  // freed: a citation, a user event
  std::vector<Link> heads;
};

// Every member's next and back link set to every value: the repair
// converges. A back link the next links and heads outvote, and a next link
// the back links and owners outvote, are mended: every chain is as before.
TEST_F(OwnedChainLinksTest, EveryRepairOfOneMemberLinkConvergesAndKeepsTheChains) {
  std::vector<std::pair<Link, std::int32_t>> cases;
  for (const RecordKind kind : {RecordKind::Citation, RecordKind::UserEvent}) {
    const bool citation = kind == RecordKind::Citation;
    for (const std::int32_t m : citation ? citations : events)
      for (const int at : citation ? std::vector<int>{115, 119} : std::vector<int>{0, 4})
        for (const std::int32_t v : Values(kind))
          if (I32(kind, m, at) != v) cases.push_back({{kind, m, at}, v});
  }
  const std::vector<std::int32_t> clean = Chains();
  OnTheCleanFamily(cases, [&](const std::pair<Link, std::int32_t>& c) {
    SCOPED_TRACE(Name(c.first) + " = " + std::to_string(c.second));
    Set(c.first.kind, c.first.record, c.first.at, c.second);
    ExpectRepairConverges();
    EXPECT_EQ(Chains(), clean) << ReadAll(report);
  });
}

// Every head field of an owner set to every other member, 0, a deleted
// member or past the last: the repair converges.
TEST_F(OwnedChainLinksTest, EveryRepairOfOneHeadFieldConverges) {
  std::vector<std::pair<Link, std::int32_t>> cases;
  for (const Link& head : heads)
    for (const std::int32_t v :
         Values(head.kind == RecordKind::IndividualExt || head.at == 85 ? RecordKind::UserEvent
                                                                         : RecordKind::Citation))
      if (I32(head.kind, head.record, head.at) != v) cases.push_back({head, v});
  OnTheCleanFamily(cases, [&](const std::pair<Link, std::int32_t>& c) {
    SCOPED_TRACE(Name(c.first) + " = " + std::to_string(c.second));
    Set(c.first.kind, c.first.record, c.first.at, c.second);
    ExpectRepairConverges();
  });
}

// A next link back into its own chain (onto its chain's first member, an
// earlier one or itself) is damage to Check; the repair ends the chain there
// and gives every chain back as it was.
TEST_F(OwnedChainLinksTest, ALoopInAChainIsDamageAndIsEnded) {
  const std::vector<std::int32_t> own = Chain(4);
  const std::int32_t e1 = I32(RecordKind::IndividualExt, 1, 4);
  const std::int32_t e2 = I32(RecordKind::UserEvent, e1, 0);
  const std::int32_t e3 = I32(RecordKind::UserEvent, e2, 0);
  ASSERT_GT(e3, 0);
  ASSERT_EQ(I32(RecordKind::UserEvent, e3, 0), 0);
  const std::int32_t eventCitation = I32(RecordKind::UserEvent, 1, 47);
  const std::int32_t eventCitationLast = Chain(eventCitation).back();
  const std::vector<std::pair<Link, std::int32_t>> cases{
      {{RecordKind::Citation, own[2], 115}, own[0]},
      {{RecordKind::Citation, own[2], 115}, own[1]},
      {{RecordKind::Citation, own[2], 115}, own[2]},
      {{RecordKind::Citation, own[1], 115}, own[0]},
      {{RecordKind::Citation, eventCitationLast, 115}, eventCitation},
      {{RecordKind::Citation, eventCitationLast, 115}, eventCitationLast},
      {{RecordKind::UserEvent, e3, 0}, e1},
      {{RecordKind::UserEvent, e3, 0}, e2},
      {{RecordKind::UserEvent, e3, 0}, e3},
      {{RecordKind::UserEvent, e2, 0}, e1},
  };
  const std::vector<std::int32_t> clean = Chains();
  OnTheCleanFamily(cases, [&](const std::pair<Link, std::int32_t>& c) {
    SCOPED_TRACE(Name(c.first) + " = " + std::to_string(c.second));
    Set(c.first.kind, c.first.record, c.first.at, c.second);
    EXPECT_GE(Check(0), 1u);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Chains(), clean) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

// A chain's head field set to 0 where records of several kinds share the
// owner number (individual, marriage, family link and user event 3, or 1):
// the child's extension counts his parent links and user events with
// citations, one more than hold a chain now, and the Repair gives the chain
// back to its own record, as certain.
TEST_F(OwnedChainLinksTest, ALostChainGoesBackToTheRecordItsOwnersCountNames) {
  struct Case {
    RecordKind kind;
    std::int32_t record;
    int head;
  };
  const std::vector<Case> cases{{RecordKind::FamilyLink, 3, 17 + 10},
                                {RecordKind::UserEvent, 1, 21 + 26}};
  for (const Case& c : cases) ASSERT_GT(I32(c.kind, c.record, c.head), 0);
  const std::vector<std::int32_t> clean = Chains();
  OnTheCleanFamily(cases, [&](const Case& c) {
    SCOPED_TRACE(Name({c.kind, c.record, c.head}));
    Set(c.kind, c.record, c.head, 0);
    EXPECT_GE(Check(0), 1u);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Chains(), clean) << ReadAll(report);
    EXPECT_EQ(ReadAll(report).find("This was a choice"), std::string::npos) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

}  // namespace
