// A link to the first citation of a chain moved onto a citation of another
// owner's chain in one byte: the repair cuts it there and gives the chain it
// lost back to it, since the link still differs from that chain's first
// citation in one byte only, and leaves the other owner's chain as it was.
// An empty link moved onto a chain that a link of a record of its own number
// holds: nothing tells which of the two is the chain's, so the record's own
// citations keep it, the other link is cut and the doubt told; and where the
// other's own chain is then lost, it goes to one of the two, the doubt told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "EveryChainFixture.h"
#include "RecordDescriptions.h"

using orv::RecordKind;

namespace {

class MovedHeadTest : public EveryChainFixture {
 protected:
  int HeadOffset(RecordKind kind, const std::string& name) {
    const auto& heads = orv::CitationHeadsOf(kind);
    const auto found = std::find_if(heads.begin(), heads.end(),
                                    [&](const orv::CitationHead& h) { return name == h.name; });
    EXPECT_NE(found, heads.end()) << name;
    return found != heads.end() ? found->offset : 0;
  }
};

struct MovedHead {
  const char* name;
  RecordKind ownerKind;  // the record that holds the other chain
  std::int32_t owner;
  const char* ownerHead;
};

class MovedHeadCases : public MovedHeadTest, public ::testing::WithParamInterface<MovedHead> {};

TEST_P(MovedHeadCases, TheLostChainGoesBackToTheMovedLink) {
  const MovedHead& c = GetParam();
  const int birth = HeadOffset(RecordKind::Individual, "Birth citation");
  const int other = HeadOffset(c.ownerKind, c.ownerHead);
  const std::int32_t own = I32(RecordKind::Individual, 5, birth);
  const std::int32_t theirs = I32(c.ownerKind, c.owner, other);
  ASSERT_GT(own, 0);
  ASSERT_GT(theirs, 0);
  // The family holds them one byte apart, the walks' value of +1 or -1.
  ASSERT_EQ(std::abs(theirs - own), 1);
  ASSERT_EQ(I32(RecordKind::Citation, own, 123), 5);
  Set(RecordKind::Individual, 5, birth, theirs);
  EXPECT_GE(Check(0), 1u);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(I32(RecordKind::Individual, 5, birth), own) << ReadAll(report);
  // Not given to the record's own citations, as a chain nothing places is.
  EXPECT_EQ(I32(RecordKind::Individual, 5, HeadOffset(RecordKind::Individual, "first citation")), 0)
      << ReadAll(report);
  EXPECT_EQ(I32(c.ownerKind, c.owner, other), theirs) << ReadAll(report);
  EXPECT_EQ(I32(RecordKind::Citation, theirs, 123), c.owner);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// The own chains of number 1: individual 1's and marriage 1's.
const MovedHead kOwnChainsOfOne[] = {
    {"IndividualsOwn", RecordKind::Individual, 1, "first citation"},
    {"MarriagesOwn", RecordKind::Marriage, 1, "first citation"}};
std::string CaseName(const ::testing::TestParamInfo<MovedHead>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(OntoAnotherOwner, MovedHeadCases, ::testing::ValuesIn(kOwnChainsOfOne),
                         CaseName);

// Individual 1's birth (which holds a date) set onto a chain of owner
// number 1: his own citations' or marriage 1's.
class SharedHeadCases : public MovedHeadTest, public ::testing::WithParamInterface<MovedHead> {};

TEST_P(SharedHeadCases, TheOwnCitationsKeepTheChainAndTheDoubtIsTold) {
  const MovedHead& c = GetParam();
  const int birth = HeadOffset(RecordKind::Individual, "Birth citation");
  const int other = HeadOffset(c.ownerKind, c.ownerHead);
  const std::int32_t theirs = I32(c.ownerKind, c.owner, other);
  ASSERT_EQ(I32(RecordKind::Individual, 1, birth), 0);
  ASSERT_GT(theirs, 0);
  ASSERT_EQ(I32(RecordKind::Citation, theirs, 123), 1);
  std::vector<std::uint8_t> person(orv::LayoutOf(RecordKind::Individual).size);
  ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::Individual, 1, person.data()), 1);
  ASSERT_TRUE(orv::HeadEventHolds(orv::CitationHeadsOf(RecordKind::Individual)[1], person.data()));
  Set(RecordKind::Individual, 1, birth, theirs);
  EXPECT_GE(Check(0), 1u);
  EXPECT_GE(Check(1), 1u);
  const std::string text = ReadAll(report);
  EXPECT_EQ(I32(c.ownerKind, c.owner, other), theirs) << text;
  EXPECT_EQ(I32(RecordKind::Individual, 1, birth), 0) << text;
  EXPECT_NE(text.find("nothing tells which of the two they are"), std::string::npos) << text;
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

// Marriage 3's own link moved onto individual 3's endowment citations (an
// ordinance that holds nothing): the endowment's link gives the chain up,
// but the marriage's lost chain may be either's. Both chains stay, one with
// each link, and the report names the doubt.
TEST_F(MovedHeadTest, AChainAnEmptyEventSharedGoesToOneOfTheTwoAndTheDoubtIsTold) {
  const int endowment = HeadOffset(RecordKind::Individual, "Endowment citation");
  const int own = HeadOffset(RecordKind::Marriage, "first citation");
  const std::int32_t theirs = I32(RecordKind::Individual, 3, endowment);
  const std::int32_t lost = I32(RecordKind::Marriage, 3, own);
  ASSERT_GT(theirs, 0);
  ASSERT_EQ(std::abs(lost - theirs), 1);
  std::vector<std::uint8_t> person(orv::LayoutOf(RecordKind::Individual).size);
  ASSERT_EQ(Engine().Records().ReadRaw(RecordKind::Individual, 3, person.data()), 1);
  ASSERT_FALSE(orv::HeadEventHolds(orv::CitationHeadsOf(RecordKind::Individual).back(),
                                   person.data()));
  Set(RecordKind::Marriage, 3, own, theirs);
  EXPECT_GE(Check(1), 1u);
  const std::string text = ReadAll(report);
  EXPECT_EQ((std::set<std::int32_t>{I32(RecordKind::Individual, 3, endowment),
                                    I32(RecordKind::Marriage, 3, own)}),
            (std::set<std::int32_t>{theirs, lost}))
      << text;
  EXPECT_NE(text.find("This was a choice: they may be the"), std::string::npos) << text;
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

INSTANTIATE_TEST_SUITE_P(OntoOneNumber, SharedHeadCases, ::testing::ValuesIn(kOwnChainsOfOne),
                         CaseName);

}  // namespace
