// One link of a citation chain or a user event chain damaged (a member's
// next or back link, or an owner's head field, set to every other member,
// the member itself, 0, a deleted member or past the last): the Repair
// converges, a loop is damage to Check, and where the chain's other links
// still tell where the member belongs, the Repair gives every chain back as
// it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "FileLayout.h"
#include "OwnedChainJudge.h"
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

  // Each head field's chain by the next links.
  std::vector<std::vector<std::int32_t>> ChainsByHead() {
    std::vector<std::vector<std::int32_t>> chains;
    for (const Link& head : heads) {
      const RecordKind kind = head.kind == RecordKind::IndividualExt || head.at == 85
                                  ? RecordKind::UserEvent
                                  : RecordKind::Citation;
      std::vector<std::int32_t> chain;
      for (std::int32_t m = I32(head.kind, head.record, head.at); m > 0 && chain.size() < 16;
           m = I32(kind, m, kind == RecordKind::Citation ? 115 : 0))
        chain.push_back(m);
      chains.push_back(chain);
    }
    return chains;
  }

  // Whether the judge Check/Repair asks, reading the whole file, places
  // every member of (owner, letter) in one sound chain of the owner's number.
  bool JudgePlacesEveryMember(RecordKind kind, std::int32_t owner, std::uint8_t letter) {
    const OwnedChainJudge judge(Engine().Records(), kind);
    std::vector<std::int32_t> unplaced;
    return judge.ChainsSound(owner, letter, {}, &unplaced) && unplaced.empty();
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

// One link of individual 3's own citations or of individual 1's user events
// (a member's next or back link, or the owner's head field) set to 0, the
// member itself, every other member of its chain, every member of another
// chain (of the same number or of another), a deleted member, past the
// last and the number the new record takes; then the next step a change
// makes: a new citation of individual 3, a new user event linked to
// individual 1. The step refuses with the damage box where the judge
// Check/Repair asks cannot place every member of the owner in one sound
// chain, or where the new record's number is one a link names; it goes on
// where the intact witnesses place them all. After it and one Repair every
// chain is as one Repair alone leaves it, with the new member last in its
// owner's chain where the step went on.
TEST_F(OwnedChainLinksTest, TheNextStepDecidesAsTheJudgeAndLosesNothing) {
  struct Row {
    Link link;
    std::int32_t value;
    RecordKind chainKind;
  };
  std::vector<Row> rows;
  const std::int32_t firstEvent = I32(RecordKind::IndividualExt, 1, 4);
  const std::vector<std::int32_t> own = Chain(I32(RecordKind::Individual, 3, 234));
  std::vector<std::int32_t> ownEvents;
  for (std::int32_t e = firstEvent; e > 0; e = I32(RecordKind::UserEvent, e, 0))
    ownEvents.push_back(e);
  ASSERT_EQ(own.size(), 3u);
  ASSERT_EQ(ownEvents.size(), 3u);
  for (const RecordKind kind : {RecordKind::Citation, RecordKind::UserEvent}) {
    const bool citation = kind == RecordKind::Citation;
    std::vector<std::int32_t> values = Values(kind);
    values.push_back(values.back() + 1);  // past the number the new record takes
    const std::vector<Link> head{citation ? Link{RecordKind::Individual, 3, 234}
                                          : Link{RecordKind::IndividualExt, 1, 4}};
    std::vector<Link> links = head;
    for (const std::int32_t m : citation ? own : ownEvents)
      for (const int at : citation ? std::vector<int>{115, 119} : std::vector<int>{0, 4})
        links.push_back({kind, m, at});
    for (const Link& link : links)
      for (const std::int32_t v : values)
        // (A new user event's number that the head field in the owner's
        // extension names is not held by the add's number rule: left out.)
        if (I32(link.kind, link.record, link.at) != v &&
            !(link.kind == RecordKind::IndividualExt && v == values[values.size() - 2]))
          rows.push_back({link, v, kind});
  }
  // Where the owners' chains stand in ChainsByHead.
  const auto at = [&](RecordKind kind, std::int32_t record, int offset) {
    const auto found = std::find_if(heads.begin(), heads.end(), [&](const Link& h) {
      return h.kind == kind && h.record == record && h.at == offset;
    });
    return static_cast<std::size_t>(found - heads.begin());
  };
  const std::size_t citationHead = at(RecordKind::Individual, 3, 234);
  const std::size_t eventHead = at(RecordKind::IndividualExt, 1, 4);
  ASSERT_LT(std::max(citationHead, eventHead), heads.size());
  OnTheCleanFamily(rows, [&](const Row& row) {
    SCOPED_TRACE(Name(row.link) + " = " + std::to_string(row.value));
    const bool citation = row.chainKind == RecordKind::Citation;
    Set(row.link.kind, row.link.record, row.link.at, row.value);
    // The chains one Repair alone gives back.
    ASSERT_EQ(DbClose(), 1);
    const std::string damaged = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    Check(1);
    std::vector<std::vector<std::int32_t>> expected = ChainsByHead();
    ASSERT_EQ(DbClose(), 1);
    WriteAll(family, damaged);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const std::int32_t owner = citation ? 3 : 1;
    const std::uint8_t letter = citation ? 0 : static_cast<std::uint8_t>(db::kOwnerIndividual);
    const std::int32_t newNumber = Engine().Records().Highest(row.chainKind) + 1;
    const bool goesOn =
        JudgePlacesEveryMember(row.chainKind, owner, letter) && row.value != newNumber;
    boxes.Clear();
    std::int32_t added = 0;
    if (citation) {
      added = AddCitation(owner, db::kOwnerIndividual);
    } else {
      CUserEventRecord event(owner, db::kOwnerIndividual, I32(RecordKind::UserEvent, 1, 17), 0);
      added = DbAddRecord(db::kUserEvent, 0, &event);
      if (added > 0 && DbLinkRecord(added, db::kUserEvent, owner, db::kOwnerIndividual) != 1) {
        // As a Save that fails takes its new events back.
        EXPECT_EQ(DbDeleteRecord(added, db::kUserEvent), 1);
        added = 0;
      }
    }
    EXPECT_EQ(added > 0, goesOn) << "the step " << (added > 0 ? "went on" : "refused");
    if (!goesOn) {
      EXPECT_TRUE(Refused()) << "refused without the damage box";
    }
    ExpectRepairConverges();
    if (added > 0) expected[citation ? citationHead : eventHead].push_back(added);
    EXPECT_EQ(ChainsByHead(), expected) << ReadAll(report);
  });
}

}  // namespace
