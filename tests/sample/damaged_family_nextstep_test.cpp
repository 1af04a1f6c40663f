// What a user does after the open tells a family file is damaged, with four
// ordinary edits (a new individual, a spouse for him, a new source, a note):
// taking each box's default (Cancel where the box offers it, then
// Check/Repair of the closed file before the edits), or going on with OK
// and repairing after the edits, keeps every record the file held.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DamagedFamilies.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "ORV3.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

namespace {

class DamagedFamilyNextStepTest : public SampleOrLargeFamilyTest {
 protected:
  void SetUp() override {
    SampleOrLargeFamilyTest::SetUp();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    before = Records();
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  // Every record the user sees, by kind and number.
  static std::map<std::string, std::string> Records() {
    std::map<std::string, std::string> seen;
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kIndividual); ++r) {
      CIndividualRecord p;
      if (DbIsRecordDeleted(db::kIndividual, r) == 0 && DbGetIndividualRecord(r, p, 11) == 1)
        seen["I" + std::to_string(r)] = p.surname + ", " + p.givenNames[0];
    }
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kMarriage); ++r) {
      CMarriageRecord m;
      if (DbIsRecordDeleted(db::kMarriage, r) == 0 && DbGetRecord(r, db::kMarriage, &m) == 1)
        seen["M" + std::to_string(r)] = std::to_string(m.husband) + "+" + std::to_string(m.wife);
    }
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kSource); ++r) {
      CSourceRecord s;
      if (DbIsRecordDeleted(db::kSource, r) == 0 && DbGetRecord(r, db::kSource, &s) == 1)
        seen["S" + std::to_string(r)] = s.title;
    }
    return seen;
  }
  // The four edits; each is made.
  static void FourEdits() {
    CIndividualRecord person;
    person.surname = "Probe";
    person.givenNames[0] = "Newcomer";
    const std::int32_t added = DbAddRecord(db::kIndividual, 0, &person);
    ASSERT_GT(added, 0);
    EXPECT_GT(DbSetRelation(added, 2, db::kRelHusband, 0), 0);
    CSourceRecord source;
    source.title = "Parish book, after the damage";
    EXPECT_GT(DbAddRecord(db::kSource, 0, &source), 0);
    EXPECT_GT(DbSetNotes(1, "Written after the damage.", 0, 0, db::kIndividual), 0);
  }
  // The damaged cases, each with its bytes in the file.
  std::vector<std::pair<ByteDamage, std::string>> Damaged() {
    std::vector<std::pair<ByteDamage, std::string>> out;
    EXPECT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    ORV3& engine = *CurrentDatabase->engine;
    const std::int64_t dbMap =
        orv::BlockNumberOffset(engine.Blocks().Head().I32(orv::kHeadDBMapBlock));
    EXPECT_EQ(DbCloseCurrent(), 1);
    std::vector<ByteDamage> cases = HeaderAndMapDamages(clean, dbMap);
    cases.push_back({"header counts a marriage number with its high byte set",
                     orv::kHeadHighestMarriage + 3, std::string("\xff", 1)});
    for (const ByteDamage& c : cases) {
      std::string damaged = clean;
      damaged.replace(static_cast<std::size_t>(c.at), c.bytes.size(), c.bytes);
      out.emplace_back(c, damaged);
    }
    return out;
  }
  // Check/Repair of the closed file, an open with no box, and the edits.
  void RepairThenEdit() {
    RepairClosed();
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    ASSERT_NO_FATAL_FAILURE(FourEdits());
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
  void ExpectNothingLost() {
    boxes.Clear();
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(Check(0), 0u) << report;
    const std::map<std::string, std::string> after = Records();
    for (const auto& [key, value] : before) {
      const auto now = after.find(key);
      EXPECT_TRUE(now != after.end() && now->second == value)
          << key << " was " << value << ", is " << (now == after.end() ? "gone" : now->second);
    }
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  std::map<std::string, std::string> before;
};

// Each box taken at its default, as Return takes it: a box that offers
// Cancel leaves the file closed and as it was, and the user runs
// Check/Repair on it before anything is edited.
TEST_P(DamagedFamilyNextStepTest, TheBoxDefaultThenRepairThenEditsLoseNoRecord) {
  int cancelled = 0;
  for (const auto& [c, damaged] : Damaged()) {
    SCOPED_TRACE(c.name);
    WriteAll(file, damaged);
    boxes.Clear();
    const int opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
    ASSERT_FALSE(boxes.Calls().empty()) << "the open did not tell of the damage";
    if (opened == 1) {
      // A box with OK alone: the edits, then the repair.
      ASSERT_NO_FATAL_FAILURE(FourEdits());
      ASSERT_EQ(DbCloseCurrent(), 1);
      RepairClosed();
    } else {
      ++cancelled;
      EXPECT_EQ(opened, -1);
      EXPECT_TRUE(ReadAll(file) == damaged) << "the Cancel changed the file";
      ASSERT_NO_FATAL_FAILURE(RepairThenEdit());
    }
    ExpectNothingLost();
  }
  EXPECT_GT(cancelled, 0) << "no case asked whether to go on";
}

// OK taken at the box: the four edits go into the damaged file, and the
// repair after them loses nothing.
TEST_P(DamagedFamilyNextStepTest, EditsAfterOkAtTheDamageBoxThenRepairLoseNoRecord) {
  for (const auto& [c, damaged] : Damaged()) {
    SCOPED_TRACE(c.name);
    WriteAll(file, damaged);
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdOk);
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_FALSE(boxes.Calls().empty()) << "the open did not tell of the damage";
    ASSERT_NO_FATAL_FAILURE(FourEdits());
    ASSERT_EQ(DbCloseCurrent(), 1);
    RepairClosed();
    ExpectNothingLost();
  }
}

// A type byte that moves a block to another kind in use (the names block
// shown as individuals, a marriages block as notes): the records of both
// kinds are numbered through the wrong blocks, so after the open's box an
// edit that writes into blocks of either kind is refused whole, told once.
// Check/Repair of the open file then gives the byte back, and the four
// edits are made with no record lost.
TEST_P(DamagedFamilyNextStepTest, EditsIntoBlocksOfAMovedKindAreRefusedUntilTheRepair) {
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(0);
  ASSERT_NE(group, nullptr);
  const std::int64_t typeMap = orv::FirstBlockOffset(0);
  const std::int64_t names = typeMap + group->Position(orv::kBlockNames, 0);
  const std::int64_t marriages = typeMap + group->Position(orv::kBlockMarriages, 0);
  ASSERT_EQ(DbCloseCurrent(), 1);
  const auto addIndividual = [] {
    CIndividualRecord person;
    person.surname = "Probe";
    return DbAddRecord(db::kIndividual, 0, &person) > 0;
  };
  const auto addNote = [] {
    return DbSetNotes(1, "Written after the damage.", 0, 0, db::kIndividual) > 0;
  };
  const auto addMarriage = [] {
    CMarriageRecord marriage;
    return DbAddRecord(db::kMarriage, 0, &marriage) > 0;
  };
  const struct {
    std::int64_t at;
    int from, kind;
    std::vector<std::function<bool()>> refused;
  } cases[] = {{names, orv::kBlockNames, orv::kBlockIndividuals, {addIndividual}},
               {marriages, orv::kBlockMarriages, orv::kBlockNotes, {addNote, addMarriage}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("type byte " + std::to_string(c.at) + " set to " + std::to_string(c.kind));
    std::string damaged = clean;
    damaged[static_cast<std::size_t>(c.at)] = static_cast<char>(c.kind);
    WriteAll(file, damaged);
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdOk);  // going on, where the box asks
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    boxes.DropAnswers();
    ASSERT_FALSE(boxes.Calls().empty()) << "the open did not tell of the damage";
    // The blocks of both kinds, as the damaged type map shows them: the
    // damaged part, which no edit writes into.
    const auto damagedPart = [&] {
      const std::string bytes = ReadAll(file);
      const orv::GroupIndex* shown = CurrentDatabase->engine->Blocks().Group(0);
      std::string part;
      for (const int kind : {c.from, c.kind})
        for (int j = 0; shown && j < shown->TypeCount(kind); ++j)
          part += bytes.substr(static_cast<std::size_t>(orv::BlockOffset(0, shown->Position(kind, j))),
                               orv::kBlockSize);
      return part;
    };
    const std::string opened = damagedPart();
    ASSERT_FALSE(opened.empty());
    for (const auto& edit : c.refused) EXPECT_FALSE(edit());
    EXPECT_TRUE(damagedPart() == opened) << "a refused edit wrote into the damaged part";
    int refusals = 0;
    for (const auto& call : boxes.Calls())
      refusals += call.text == res::LoadString(res::kIdsChangeNotMadeDamaged);
    // Each refused change says so.
    EXPECT_EQ(refusals, static_cast<int>(c.refused.size()));
    // As the box says: Check/Repair of the open file (File menu), then the
    // change again.
    for (int n = 0; n < 2 && Check(1) > 0; ++n) {
    }
    EXPECT_EQ(Check(0), 0u) << report;
    ASSERT_NO_FATAL_FAILURE(FourEdits());
    ASSERT_EQ(DbCloseCurrent(), 1);
    ExpectNothingLost();
  }
}

INSTANTIATE_TEST_SUITE_P(Families, DamagedFamilyNextStepTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Large" : "Sample"; });

}  // namespace
