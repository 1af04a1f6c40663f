// A chain whose link was lost goes back to the record that names it. A
// chain of citations whose link was lost goes back to the record that
// names it: where an individual and a user event of the same number both
// have a free link, the individual's event that holds a date and place takes
// it, not the user event whose citations the chain never was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CheckRuns.h"
#include "DbCodes.h"
#include "EveryLinkFamily.h"
#include "FileLayout.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

namespace {

class CitationOwnerTest : public OpenFamilyFixture {
 protected:
  ORV3& Engine() { return *CurrentDatabase->engine; }
  unsigned long Check(int repair) { return checkruns::OnCurrent(family, report, repair); }
  std::int32_t I32(orv::RecordKind kind, std::int32_t r, int at) {
    std::vector<std::uint8_t> raw(orv::LayoutOf(kind).size);
    EXPECT_EQ(Engine().Records().ReadRaw(kind, r, raw.data()), 1);
    return orv::GetI32(raw.data() + at);
  }
  std::string report = dir.File("family.rpt");
};

TEST_F(CitationOwnerTest, ABirthCitationLostGoesBackToTheBirthNotToAUserEvent) {
  ORV3& e = Engine();
  ASSERT_TRUE(BuildEveryChain(e));
  // User event 3 has no citations: its link is free too.
  ASSERT_EQ(e.Records().IsLive(orv::RecordKind::UserEvent, 3), 1);
  ASSERT_EQ(I32(orv::RecordKind::UserEvent, 3, 21 + 26), 0);
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  const std::int32_t birth = I32(orv::RecordKind::Individual, 3, 22 + 26);
  ASSERT_GT(birth, 0);
  std::vector<std::uint8_t> raw(orv::LayoutOf(orv::RecordKind::Individual).size);
  ASSERT_EQ(e.Records().ReadRaw(orv::RecordKind::Individual, 3, raw.data()), 1);
  orv::PutI32(raw.data() + 22 + 26, 0);
  ASSERT_EQ(e.Records().WriteRaw(orv::RecordKind::Individual, 3, raw.data()), 1);
  EXPECT_GE(Check(1), 1u);
  EXPECT_EQ(I32(orv::RecordKind::Individual, 3, 22 + 26), birth) << ReadAll(report);
  EXPECT_EQ(I32(orv::RecordKind::UserEvent, 3, 21 + 26), 0) << ReadAll(report);
  EXPECT_EQ(Check(0), 0u) << ReadAll(report);
}

}  // namespace

namespace {

// A marriage's link to its first user event set past the events the file
// holds is found, and the repair gives the marriage back its own chain (or
// none where it has no events).
TEST_F(CitationOwnerTest, AMarriageFirstUserEventPastTheEventsGoesBackToItsOwn) {
  ORV3& e = Engine();
  ASSERT_TRUE(BuildEveryChain(e));
  ASSERT_EQ(Check(0), 0u) << ReadAll(report);
  const std::int32_t past = e.Records().Highest(orv::RecordKind::UserEvent) + 40;
  for (const std::int32_t m : {1, 2}) {
    const std::int32_t first = I32(orv::RecordKind::Marriage, m, 85);
    ASSERT_EQ(first > 0, m == 1);
    std::vector<std::uint8_t> raw(orv::LayoutOf(orv::RecordKind::Marriage).size);
    ASSERT_EQ(e.Records().ReadRaw(orv::RecordKind::Marriage, m, raw.data()), 1);
    orv::PutI32(raw.data() + 85, past);
    ASSERT_EQ(e.Records().WriteRaw(orv::RecordKind::Marriage, m, raw.data()), 1);
    EXPECT_GE(Check(0), 1u) << "marriage " << m;
    EXPECT_GE(Check(1), 1u);
    EXPECT_EQ(I32(orv::RecordKind::Marriage, m, 85), first) << ReadAll(report);
    EXPECT_EQ(Check(0), 0u) << ReadAll(report);
  }
}

}  // namespace
