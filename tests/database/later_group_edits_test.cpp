// A family file of two block groups (with the default event types, whose
// one block lies in the first group) whose second group's source-extension
// block is shown as a block of event types: the user goes on past the
// open's box with ordinary edits (a new person married to another, a new
// source, which is refused, a note), then Check/Repair. The block cannot
// hold event types (their numbers lie in the first group's block), so the
// repair gives it back its kind and the source keeps its extension: its
// title style reads as before.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CustomEventTable.h"
#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "SourceRecord.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "TwoGroupFamily.h"

namespace {

class LaterGroupEditsTest : public ::testing::Test {
 protected:
  unsigned long Check(int repair) {
    return checkruns::Reported(file, reportPath, repair, report);
  }
  void SetUp() override { LoadCustomEventTable(); }
  void TearDown() override {
    DbCloseCurrent();
    FreeCustomEventTable();
  }

  TempDir dir;
  std::string file = dir.File("Two groups.orv");
  std::string reportPath = dir.File("checkfix.rpt");
  std::string report;
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
};

TEST_F(LaterGroupEditsTest, ASourceExtensionShownAsEventTypesKeepsItsSourceAfterEdits) {
  std::int32_t later = 0;
  ASSERT_TRUE(two_groups::Build(file, later));
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  CSourceRecord before;
  ASSERT_EQ(DbGetRecord(1, db::kSource, &before), 1);
  const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(1);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->TypeCount(orv::kBlockSourceExt), 1);
  const std::int64_t at = orv::FirstBlockOffset(1) + group->Position(orv::kBlockSourceExt, 0);
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string bytes = ReadAll(file);
  bytes[static_cast<std::size_t>(at)] = static_cast<char>(orv::kBlockEventTypes);
  WriteAll(file, bytes);

  for (int i = 0; i < 4; ++i) boxes.QueueAnswer(plat::kIdOk);
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  boxes.DropAnswers();
  CIndividualRecord person;
  person.surname = "Probe";
  person.givenNames[0] = "Newcomer";
  person.sex = 'M';
  const std::int32_t added = DbAddRecord(db::kIndividual, 0, &person);
  EXPECT_GT(added, 0);
  if (added > 0) (void)DbSetRelation(added, 2, db::kRelHusband, 0);
  CSourceRecord source;
  source.title = "Parish book, after the damage";
  (void)DbAddRecord(db::kSource, 0, &source);
  (void)DbSetNotes(1, "Written after the damage.", 0, 0, db::kIndividual);

  EXPECT_GE(Check(0), 1u);
  for (int n = 0; n < 2 && Check(0) > 0; ++n) Check(1);
  EXPECT_EQ(Check(0), 0u) << report;
  ASSERT_EQ(DbCloseCurrent(), 1);
  boxes.Clear();
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  CSourceRecord after;
  ASSERT_EQ(DbGetRecord(1, db::kSource, &after), 1);
  EXPECT_EQ(after.italicTitle, before.italicTitle) << report;
  EXPECT_EQ(after.parenthesizeFacts, before.parenthesizeFacts) << report;
  EXPECT_EQ(ReadAll(file)[static_cast<std::size_t>(at)], static_cast<char>(orv::kBlockSourceExt))
      << report;
}

}  // namespace
