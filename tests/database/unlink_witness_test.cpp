// Unlinking a child from a family takes out the link that both the family's
// ring and the child's own parent ring hold, never one whose damaged child
// field alone names him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "OpenFamilyFixture.h"

namespace {

class UnlinkWitnessTest : public OpenFamilyFixture {
 protected:
  ORV3& Engine() { return *CurrentDatabase->engine; }
  static bool Holds(const std::vector<std::int32_t>& list, std::int32_t n) {
    return std::ranges::find(list, n) != list.end();
  }
};

TEST_F(UnlinkWitnessTest, AChildFieldThatNamesAnotherChildLeavesHisLinkAlone) {
  ORV3& e = Engine();
  ASSERT_TRUE(workout::BuildSmallFamily(e));
  // Individuals 5 and 6 are the children of marriage 1, by links 1 and 2.
  std::vector<std::int32_t> links;
  for (std::int32_t l = 1; l <= e.Records().Highest(orv::RecordKind::FamilyLink); ++l) {
    std::vector<std::uint8_t> raw(orv::LayoutOf(orv::RecordKind::FamilyLink).size);
    if (e.Records().ReadRaw(orv::RecordKind::FamilyLink, l, raw.data()) == 1 &&
        orv::GetI32(raw.data() + 1) == 1 && orv::GetI32(raw.data() + 13) == 5)
      links.push_back(l);
  }
  ASSERT_EQ(links.size(), 1u);
  CIndividualRecord newcomer;
  newcomer.surname = "Probe";
  newcomer.givenNames[0] = "Anna";
  newcomer.sex = 'F';
  const std::int32_t anna = e.Calls().AddRecord(db::kIndividual, false, &newcomer);
  ASSERT_GT(anna, 0);
  // One damaged byte: the child field of individual 5's link names Anna.
  std::vector<std::uint8_t> raw(orv::LayoutOf(orv::RecordKind::FamilyLink).size);
  ASSERT_EQ(e.Records().ReadRaw(orv::RecordKind::FamilyLink, links[0], raw.data()), 1);
  orv::PutI32(raw.data() + 13, anna);
  ASSERT_EQ(e.Records().WriteRaw(orv::RecordKind::FamilyLink, links[0], raw.data()), 1);
  // Anna becomes a child of marriage 1, then is unlinked from it.
  ASSERT_GT(DbSetRelation(anna, 0, db::kRelParents, 1), 0);
  ASSERT_TRUE(Holds(DbGetRelationChain(anna, db::kRelParents), 1));
  (void)DbUnSetRelation(1, anna, db::kRelChildren);
  EXPECT_FALSE(Holds(DbGetRelationChain(anna, db::kRelParents), 1));
  // Individual 5's link is as the damage left it, for Check/Repair to mend
  // from his ring.
  std::vector<std::uint8_t> after(raw.size());
  ASSERT_EQ(e.Records().ReadRaw(orv::RecordKind::FamilyLink, links[0], after.data()), 1);
  EXPECT_EQ(after, raw);
}

}  // namespace
