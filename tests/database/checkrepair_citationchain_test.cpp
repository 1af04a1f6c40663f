// A damaged link inside a chain of citations is mended from the citations'
// other ends: a next link that leads into the chain of another owner (or
// onto the first citation another record links) is cut, and that citation
// stays with the owner that links it; a chain's first citation whose back
// link names a citation that does not lead to it is given its place back;
// an empty event's link onto a chain another link of the same owner number
// holds is cut; a later citation of an event's chain whose owner field
// names another record is given back to the chain's owner.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CheckRuns.h"
#include "DbCodes.h"
#include "EveryChainFixture.h"
#include "FileLayout.h"
#include "OpenFamilyFixture.h"
#include "RawFields.h"
#include "TestHelpers.h"

namespace {

using orv::RecordKind;

// The family of every chain holds these citations: individual 1's first
// citation 1 and individual 3's first citation 4 and Birth citation 5
// (owner 3), and marriage 3's first citation 11 (owner 3), each a chain of one.
class CitationChainTest : public EveryChainFixture {
 protected:
  // Next, previous and owner of citation c.
  std::vector<std::int32_t> Links(std::int32_t c) {
    return {I32(RecordKind::Citation, c, 115), I32(RecordKind::Citation, c, 119),
            I32(RecordKind::Citation, c, 123)};
  }
};

struct Damage {
  std::int32_t citation;
  int field;  // 115 next, 119 previous
  std::int32_t value;
};

TEST_F(CitationChainTest, TheFamilyHoldsTheChainsTheCasesDamage) {
  EXPECT_EQ(I32(RecordKind::Individual, 1, 234), 1);
  EXPECT_EQ(I32(RecordKind::Individual, 3, 234), 4);
  EXPECT_EQ(I32(RecordKind::Individual, 3, 22 + 26), 5);
  EXPECT_EQ(I32(RecordKind::Marriage, 3, 93), 11);
  EXPECT_EQ(Links(1), (std::vector<std::int32_t>{0, 0, 1}));
  for (const std::int32_t c : {4, 5, 11}) EXPECT_EQ(Links(c), (std::vector<std::int32_t>{0, 0, 3}));
}

TEST_F(CitationChainTest, ALinkIntoAnotherChainIsCutAndEachOwnerKeepsItsCitations) {
  for (const Damage& d : {Damage{4, 115, 1},    // into another owner's chain
                          Damage{11, 115, 1},   // a marriage's chain, the same
                          Damage{4, 115, 5},    // onto the Birth chain of the same owner
                          Damage{11, 115, 4},   // onto the individual's of the same number
                          Damage{1, 115, 4}}) { // and the other way
    SCOPED_TRACE(::testing::Message() << "citation " << d.citation << " next = " << d.value);
    const std::vector<std::int32_t> damaged = Links(d.citation), named = Links(d.value);
    Set(RecordKind::Citation, d.citation, d.field, d.value);
    EXPECT_GE(Check(0), 1u);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Links(d.citation), damaged) << ReadAll(report);
    EXPECT_EQ(Links(d.value), named) << ReadAll(report);
    EXPECT_EQ(I32(RecordKind::Individual, 1, 234), 1);
    EXPECT_EQ(I32(RecordKind::Individual, 3, 234), 4);
    EXPECT_EQ(I32(RecordKind::Individual, 3, 22 + 26), 5);
    EXPECT_EQ(I32(RecordKind::Marriage, 3, 93), 11);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
}

TEST_F(CitationChainTest, AFirstCitationsBackLinkIsMendedFromTheLinkThatHeadsIt) {
  for (const Damage& d : {Damage{1, 119, 2}, Damage{4, 119, 1}, Damage{11, 119, 1}}) {
    SCOPED_TRACE(::testing::Message() << "citation " << d.citation << " previous = " << d.value);
    const std::vector<std::int32_t> before = Links(d.citation);
    Set(RecordKind::Citation, d.citation, d.field, d.value);
    EXPECT_GE(Check(0), 1u);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Links(d.citation), before) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
}

// Every live citation's back link set onto itself: no citation comes before
// itself, so Check finds it, and one repair gives the back link its chain's
// value again.
TEST_F(CitationChainTest, ABackLinkOntoItselfIsFoundAndMended) {
  std::vector<std::int32_t> live;
  for (std::int32_t c = 1; c <= Engine().Records().Highest(RecordKind::Citation); ++c)
    if (Engine().Records().IsLive(RecordKind::Citation, c) == 1) live.push_back(c);
  ASSERT_GE(live.size(), 4u);
  OnTheCleanFamily(live, [&](std::int32_t c) {
    SCOPED_TRACE(::testing::Message() << "citation " << c);
    const std::vector<std::int32_t> before = Links(c);
    Set(RecordKind::Citation, c, 119, c);
    EXPECT_GE(Check(0), 1u) << ReadAll(report);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Links(c), before) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

// An individual's user event given a citation, and its citation link then
// set to 0: records of several kinds share its number and could hold the
// lost chain, but the individual's extension counts his user events with
// citations, one more than hold a chain now. The repair gives the citation
// back to the user event, as certain.
TEST_F(CitationChainTest, AUserEventsLostCitationGoesBackByItsOwnersCount) {
  std::vector<std::int32_t> events;
  for (std::int32_t u = 1; u <= Engine().Records().Highest(RecordKind::UserEvent); ++u)
    if (Engine().Records().IsLive(RecordKind::UserEvent, u) == 1 &&
        I32(RecordKind::UserEvent, u, 12) == db::kOwnerIndividual &&
        Engine().Records().IsLive(RecordKind::Individual, u) == 1)
      events.push_back(u);
  ASSERT_GE(events.size(), 2u);
  OnTheCleanFamily(events, [&](std::int32_t u) {
    SCOPED_TRACE(::testing::Message() << "user event " << u);
    const std::int32_t c = Engine().Owners().NewCitation(false, 1, u, db::kOwnerIndividualUserEvent);
    ASSERT_GT(c, 0);
    ASSERT_EQ(I32(RecordKind::UserEvent, u, 21 + 26), c);
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    Set(RecordKind::UserEvent, u, 21 + 26, 0);
    EXPECT_GE(Check(0), 1u);
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(I32(RecordKind::UserEvent, u, 21 + 26), c) << ReadAll(report);
    EXPECT_EQ(ReadAll(report).find("move them if"), std::string::npos) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  });
}

TEST_F(CitationChainTest, AnEmptyEventsLinkOntoAChainItsOwnerNumberHoldsIsCut) {
  // Family link 1 shares its number with individual 1; its sealing holds
  // neither a date nor a temple, and no citations.
  ASSERT_EQ(I32(RecordKind::FamilyLink, 1, 17 + 10), 0);
  Set(RecordKind::FamilyLink, 1, 17 + 10, 1);
  EXPECT_GE(Check(0), 1u);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(I32(RecordKind::FamilyLink, 1, 17 + 10), 0) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Individual, 1, 234), 1) << ReadAll(report);
  EXPECT_EQ(Links(1), (std::vector<std::int32_t>{0, 0, 1}));
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

TEST_F(CitationChainTest, ALinkSetToZeroAsInvalidStillTellsWhichChainItNamed) {
  // Marriage 3's own citation 11 joined to its Marriage event's chain (+43,
  // citation 12): the marriage's own link is free. The event's link, its
  // second byte damaged, is set to 0 by the records' pass; the citations it
  // named go back to it, not to the free link of the marriage.
  const std::int32_t first = I32(RecordKind::Marriage, 3, 43);
  ASSERT_GT(first, 0);
  ASSERT_EQ(Links(first), (std::vector<std::int32_t>{0, 0, 3}));
  Set(RecordKind::Marriage, 3, 93, 0);
  Set(RecordKind::Citation, first, 115, 11);
  Set(RecordKind::Citation, 11, 119, first);
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  Set(RecordKind::Marriage, 3, 43, first ^ 0x5A00);
  EXPECT_GE(Check(0), 1u);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(I32(RecordKind::Marriage, 3, 43), first) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Marriage, 3, 93), 0) << ReadAll(report);
  EXPECT_EQ(Links(first), (std::vector<std::int32_t>{11, 0, 3}));
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

TEST_F(CitationChainTest, ALaterEventCitationNamingAnotherOwnerGoesBackToTheChainsOwner) {
  // Each event's chain is given a second citation (and a first where it has
  // none); its owner field is then set to another live record of the
  // owner's kind.
  struct Case {
    const char* name;
    RecordKind kind;
    std::int32_t owner;
    char letter;
    int head;
    std::int32_t other;
  };
  for (const Case& k : {Case{"birth", RecordKind::Individual, 3, db::kOwnerBirth, 22 + 26, 4},
                        Case{"death", RecordKind::Individual, 3, db::kOwnerDeath, 98 + 26, 1},
                        Case{"endowment", RecordKind::Individual, 3, db::kOwnerEndowment,
                             196 + 10, 2},
                        Case{"marriage event", RecordKind::Marriage, 3, db::kOwnerMarriageEvent,
                             17 + 26, 1},
                        Case{"sealing to parent", RecordKind::FamilyLink, 3,
                             db::kOwnerFamilyLink, 17 + 10, 1},
                        Case{"user event", RecordKind::UserEvent, 1,
                             db::kOwnerIndividualUserEvent, 21 + 26, 2}}) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(Engine().Records().IsLive(k.kind, k.other), 1);
    if (I32(k.kind, k.owner, k.head) == 0) {
      ASSERT_GT(Engine().Owners().NewCitation(false, 1, k.owner, k.letter), 0);
    }
    const std::int32_t added = Engine().Owners().NewCitation(false, 1, k.owner, k.letter);
    ASSERT_GT(added, 0);
    const std::int32_t first = I32(k.kind, k.owner, k.head);
    ASSERT_GT(first, 0);
    ASSERT_NE(first, added);
    ASSERT_EQ(Links(added)[1], first) << "the second of its chain";
    ASSERT_EQ(Check(0), 0u) << ReadAll(report);
    const std::vector<std::int32_t> clean = Links(added);
    Set(RecordKind::Citation, added, 123, k.other);
    EXPECT_GE(Check(0), 1u) << ReadAll(report);
    EXPECT_EQ(I32(RecordKind::Citation, added, 123), k.other) << "a check writes nothing";
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(Links(added), clean) << ReadAll(report);
    EXPECT_EQ(I32(k.kind, k.owner, k.head), first);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
}

}  // namespace
