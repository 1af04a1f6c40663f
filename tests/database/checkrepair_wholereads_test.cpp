// A Check (and a Check/Repair that finds nothing to mend) reads each kind of
// record whole only as often as its stages need readings of their own: the
// stages that ask the same of a kind share one reading of it (the deleted
// marks' walk, the kinds the texts are asked for and the note fields' heads;
// a tree's key order, its reach and the open's rule for it; the live maps
// and any whole walk of the kind; the spouse and family-link judges' first
// reading of the marriages and individuals). The open for the run reads no
// kind whole: the run judges the trees itself.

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
#include "TestHelpers.h"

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
  // The most whole readings of each kind one run of the small family makes,
  // its open included.
  static constexpr std::pair<RecordKind, std::uint64_t> kMost[] = {
      {RecordKind::Individual, 7}, {RecordKind::Marriage, 6}, {RecordKind::FamilyLink, 6},
      {RecordKind::Citation, 3},   {RecordKind::Source, 3},   {RecordKind::Repository, 3},
      {RecordKind::EventType, 2}};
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

// Whether the file was closed clean or touched since by another program, the
// open for a Check or a Check/Repair walks no kind: what a walk of the trees
// found there would be neither told nor mended, the run's own judgement of
// the trees reads them.
TEST_F(CheckRepairWholeReadsTest, TheOpenForARunReadsNoKindWhole) {
  const std::string clean = ReadAll(family);
  for (const bool touched : {false, true}) {
    for (const int repair : {0, 1}) {
      // The same bytes written again: the file's time no longer the one its
      // clean close noted.
      if (touched) WriteAll(family, clean);
      SCOPED_TRACE(std::string(touched ? "touched, " : "closed clean, ") +
                   (repair ? "check/repair" : "check"));
      ASSERT_EQ(CurrentDatabase->OpenForCheck(family, repair != 0), 1);
      const RecordStore& records = CurrentDatabase->engine->Records();
      for (const RecordKind kind : orv::kEveryRecordKind)
        EXPECT_EQ(records.WholeWalks(kind), 0u) << orv::LayoutOf(kind).name;
      CDatabaseChecker checker(family, "", *CurrentDatabase, repair);
      EXPECT_EQ(checker.Run(), 1);
      EXPECT_EQ(checker.ProblemCount(), 0u);
      DbCloseCurrent();
    }
  }
}

}  // namespace
