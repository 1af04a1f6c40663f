// The temple names summary of a Rosterly export goes where the family
// file's repository index is named, a companion no other writer may replace
// while the family is open: the summary itself still writes there, and
// never over the family file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FamilyDatabase.h"
#include "OpenFamilyFixture.h"
#include "ReplaceFile.h"
#include "RosterlySummary.h"
#include "TestHelpers.h"

namespace {

class TempleSummaryPlaceTest : public OpenFamilyFixture {};

// The temple names summary's place is the repository index's name: it is
// written there while the family is open, and never over the family file.
TEST_F(TempleSummaryPlaceTest, IsWrittenWhileTheFamilyIsOpenButNeverOverIt) {
  const std::string place = gedcom::RosterlyReportPath(family);
  ASSERT_EQ(place, CompanionFilePath(family, CFamilyDatabase::kCurrentFormat, 'r'));
  gedcom::RosterlySummaryInput in;
  in.gedcomPath = dir.File("family.ged");
  in.familyPath = family;
  in.reportPath = place;
  in.individualExported = [](std::int32_t) { return true; };
  in.marriageExported = [](std::int32_t) { return true; };
  boxes.Clear();
  EXPECT_TRUE(gedcom::RunRosterlySummary(in));
  EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
  EXPECT_NE(ReadAll(place).find("Temple Names Preparation Summary"), std::string::npos);

  const std::string familyBefore = ReadAll(family);
  CWholeFileWriter writer;
  EXPECT_NE(writer.OpenCompanion(family, family), 0);
  EXPECT_TRUE(ReadAll(family) == familyBefore);
}

}  // namespace
