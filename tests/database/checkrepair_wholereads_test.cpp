// A Check (and a Check/Repair that finds nothing to mend) reads each kind of
// record whole only as often as its stages need readings of their own: the
// stages that ask the same of a kind share one reading of it (the deleted
// marks' walk, the kinds the texts are asked for and the note fields' heads;
// a tree's reach and the open's rule for it; the live maps and any whole
// walk of the kind).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"

using orv::RecordKind;

namespace {

class CheckRepairWholeReadsTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(workout::BuildSmallFamily(*CurrentDatabase->engine));
    DbCloseCurrent();
  }
};

TEST_F(CheckRepairWholeReadsTest, EachKindIsReadWholeOnlyAsOftenAsItsStagesNeed) {
  // The most whole readings of each kind one run of the small family makes
  // (the open's own walk of the trees aside).
  static constexpr std::pair<RecordKind, std::uint64_t> kMost[] = {
      {RecordKind::Individual, 9}, {RecordKind::Marriage, 7}, {RecordKind::FamilyLink, 6},
      {RecordKind::Citation, 3},   {RecordKind::Source, 4},   {RecordKind::Repository, 4}};
  for (const int repair : {0, 1}) {
    SCOPED_TRACE(repair ? "check/repair" : "check");
    ASSERT_EQ(CurrentDatabase->OpenForCheck(family, repair != 0), 1);
    const RecordStore& records = CurrentDatabase->engine->Records();
    std::uint64_t before[std::size(orv::kEveryRecordKind)] = {};
    for (const RecordKind kind : orv::kEveryRecordKind)
      before[static_cast<std::size_t>(kind)] = records.WholeWalks(kind);
    CDatabaseChecker checker(family, "", *CurrentDatabase, repair);
    EXPECT_EQ(checker.Run(), 1);
    EXPECT_EQ(checker.ProblemCount(), 0u);
    for (const auto& [kind, most] : kMost)
      EXPECT_LE(records.WholeWalks(kind) - before[static_cast<std::size_t>(kind)], most)
          << orv::LayoutOf(kind).name;
    DbCloseCurrent();
  }
}

}  // namespace
