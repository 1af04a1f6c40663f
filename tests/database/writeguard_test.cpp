// The write guard of the family file: while the edit password's gate is shut,
// every writing call is refused with "You are not authorized to perform this
// function.", no byte of the file changes, and what the engine keeps in
// memory stays as the file is, so that the same change goes through once the
// gate opens. The program's own writes (a new file, its default event types,
// the recovery at open) are made whatever the gate says; in the loud build a
// refused write stops the program. A family opened read-only refuses the
// same roads, told, and keeps nothing of them either.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CustomEventTable.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "OpenFamilyFixture.h"
#include "OtherProcess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WriteGuard.h"

namespace {

class WriteGuardTest : public OpenFamilyFixture {
 public:  // the roads below work on its records
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    loud_ = db::SetLoudWriteRefusals(false);
    CIndividualRecord person;
    person.surname = "Lund";
    person.givenNames[0] = "Ann";
    ann = DbAddRecord(db::kIndividual, 0, &person);
    person.givenNames[0] = "Bo";
    bo = DbAddRecord(db::kIndividual, 0, &person);
    ASSERT_GT(bo, 0);
    auto item = std::make_unique<CMultimediaItem>();
    item->kind = CMultimediaItem::kPhoto;
    item->fileName = "old/ann.png";
    ASSERT_EQ(DbSaveMultimediaChain(ann, item.get(), db::kIndividual), 1);
    picture = item->recordNumber;
    DbFlush();
    boxes.Clear();
  }
  void TearDown() override {
    db::SetWriteGate({});
    db::SetLoudWriteRefusals(loud_);
    OpenFamilyFixture::TearDown();
  }
  void Shut() {
    db::SetWriteGate([this] { return open_; });
    open_ = false;
  }
  int Refusals() const {
    int n = 0;
    for (const auto& call : boxes.Calls())
      if (call.text == res::LoadString(res::kIdsNotAuthorized)) ++n;
    return n;
  }
  std::string Surname(std::int32_t rin) {
    CIndividualRecord read;
    return DbGetIndividualRecord(rin, read, 11) == 1 ? read.surname : std::string("?");
  }

  std::int32_t ann = 0, bo = 0, picture = 0;
  bool open_ = true;

 private:
  bool loud_ = false;
};

// Each road to the file: the call, and whether its answer says it was made.
struct Road {
  const char* name;
  std::function<bool(WriteGuardTest&)> change;
};

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"add an individual",
       [](WriteGuardTest&) {
         CIndividualRecord person;
         person.surname = "Holm";
         return DbAddRecord(db::kIndividual, 0, &person) > 0;
       }},
      {"update an individual",
       [](WriteGuardTest& t) {
         CIndividualRecord person;
         if (DbGetIndividualRecord(t.ann, person, 11) != 1) return false;
         person.surname = "Berg";
         return DbUpdateRecord(t.ann, db::kIndividual, &person, 0) == 1;
       }},
      {"delete an individual",
       [](WriteGuardTest& t) { return DbDeleteRecord(t.bo, db::kIndividual) == 1; }},
      {"add a name to the name store",
       [](WriteGuardTest&) {
         std::string out;
         return DbFindOrAddString("Ystad", 0, out) > 0;
       }},
      {"write notes",
       [](WriteGuardTest& t) { return DbSetNotes(t.ann, "A note", 0, 0, db::kIndividual) > 0; }},
      {"make a family link without parents",
       [](WriteGuardTest& t) { return DbSetRelation(t.bo, 0, db::kRelParents, -1) > 0; }},
      {"relink a picture",
       [](WriteGuardTest& t) {
         return CurrentDatabase->SetMultimediaFileName(t.picture, "new/ann.png") == 1;
       }},
      {"move every picture of a folder",
       [](WriteGuardTest&) { return CurrentDatabase->ReplaceMultimediaFolder("old", "new") == 1; }},
      {"set an individual's update time",
       [](WriteGuardTest& t) {
         return DbSetIndividualUpdateTime(t.ann, db::kIndividual, 1234567) == 1;
       }},
      {"set the relationship text",
       [](WriteGuardTest& t) { return DbSetRelationshipIndicator(t.ann, "Uncle") == 1; }},
      {"give an individual a picture",
       [](WriteGuardTest& t) {
         auto item = std::make_unique<CMultimediaItem>();
         item->kind = CMultimediaItem::kPhoto;
         item->fileName = "old/bo.png";
         return DbSaveMultimediaChain(t.bo, item.get(), db::kIndividual) == 1;
       }},
      {"several calls as one change",
       [](WriteGuardTest& t) {
         DbWholeChange change;
         std::string out;
         const bool added = DbFindOrAddString("Ystad", 0, out) > 0;
         const bool deleted = DbDeleteRecord(t.bo, db::kIndividual) == 1;
         return change.End() && added && deleted;
       }},
  };
  return roads;
}

TEST_F(WriteGuardTest, EveryRoadIsRefusedWhileTheGateIsShutAndGoesThroughOnceItOpens) {
  DbFlush();
  const std::string start = ReadAll(family);
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    // Each road starts from the same family.
    DbCloseCurrent();
    WriteAll(family, start);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    const std::string before = ReadAll(family);
    const int failuresBefore = DbWriteFailures();
    Shut();
    boxes.Clear();
    road.change(*this);
    DbFlush();
    EXPECT_TRUE(ReadAll(family) == before) << "the file changed";
    EXPECT_GE(Refusals(), 1);
    // A refusal is no write error of the file.
    EXPECT_EQ(DbWriteFailures(), failuresBefore);
    // The engine kept nothing of the refused change: the same change now
    // reaches the file, which reads back whole.
    open_ = true;
    boxes.Clear();
    EXPECT_TRUE(road.change(*this));
    DbFlush();
    EXPECT_TRUE(ReadAll(family) != before) << "the change is not on the file";
    EXPECT_EQ(Refusals(), 0);
    EXPECT_EQ(Surname(ann).empty(), false);
  }
}

// Another program reads the family, so it opens read-only: every road
// answers that its change was not made (none says it was while writing
// nothing), the user is told why, and the engine keeps nothing of it.
TEST_F(WriteGuardTest, AFamilyOpenedReadOnlyRefusesEveryRoadAndKeepsNothingOfIt) {
  DbCloseCurrent();
  const std::string before = ReadAll(family);
  OtherProcess reader = ReaderOf(family);
  ASSERT_TRUE(reader.Holding());
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(CurrentDatabase->ReadOnly(), CFamilyDatabase::kReadOnly);
  boxes.Clear();
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    const int failuresBefore = DbWriteFailures();
    EXPECT_FALSE(road.change(*this));
    EXPECT_GT(DbWriteFailures(), failuresBefore);
    EXPECT_EQ(Surname(ann), "Lund");
    EXPECT_EQ(DbGetActiveRecordCount(db::kIndividual), 2);
    std::string out;
    EXPECT_EQ(DbFindString("Ystad", 0, out), 0);
    EXPECT_EQ(DbGetNotes(ann, 0, db::kIndividual, 0, 1, 0), "");
    EXPECT_EQ(CurrentDatabase->GetMultimediaFileName(picture, out), 1);
    EXPECT_EQ(out, "old/ann.png");
  }
  // Told once for the open file, not once for every road.
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, res::LoadString(res::kIdsReadOnlyDevice));
  DbCloseCurrent();
  EXPECT_TRUE(ReadAll(family) == before) << "the file changed";
  EXPECT_TRUE(reader.Release());
}

TEST_F(WriteGuardTest, ARefusedChangeLeavesTheOpenFileAsTheFileIs) {
  Shut();
  CIndividualRecord person;
  ASSERT_EQ(DbGetIndividualRecord(ann, person, 11), 1);
  person.surname = "Berg";
  EXPECT_NE(DbUpdateRecord(ann, db::kIndividual, &person, 0), 1);
  EXPECT_EQ(Surname(ann), "Lund");
  EXPECT_EQ(DbGetActiveRecordCount(db::kIndividual), 2);
  std::string out;
  EXPECT_EQ(DbFindOrAddString("Ystad", 0, out), 0);
  EXPECT_EQ(DbFindString("Ystad", 0, out), 0);
}

TEST_F(WriteGuardTest, TheProgramsOwnWritesAreMadeWithTheGateShut) {
  Shut();
  DbCloseCurrent();
  // A new family file, opened for the first time: its default event types
  // are written.
  LoadCustomEventTable();
  const std::string made = dir.File("new.orv");
  ASSERT_EQ(DbCreate(made, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(DbOpen(made, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_EQ(DbGetRecordCount(db::kEventType), CustomEventTable().GetSize());
  FreeCustomEventTable();
  EXPECT_EQ(Refusals(), 0);
  // Its records are the user's: guarded like any other file's.
  CIndividualRecord person;
  person.surname = "Holm";
  EXPECT_LE(DbAddRecord(db::kIndividual, 0, &person), 0);
  EXPECT_EQ(Refusals(), 1);
}

TEST_F(WriteGuardTest, NoGateAllowsEveryWrite) {
  db::SetWriteGate({});
  CIndividualRecord person;
  person.surname = "Holm";
  EXPECT_GT(DbAddRecord(db::kIndividual, 0, &person), 0);
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(WriteGuardTest, InTheLoudBuildARefusedWriteStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        db::SetLoudWriteRefusals(true);
        Shut();
        std::string out;
        (void)DbFindOrAddString("Ystad", 0, out);
      },
      "came from no command that passed the edit password gate");
}

}  // namespace
