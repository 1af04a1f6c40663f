// A family file of two block groups: one damaged byte of the second group's
// type-map mark costs nothing. The open still finds the group (by the
// file's length and its type bytes), Check finds the mark and Repair mends
// it, every record of the group reads as before, and the user's next Add
// Individual takes a fresh number without opening a group over the file's
// own bytes. A first block past reading stops Check/Repair, which then
// changes nothing and says so, and no allocation writes a group over it.
// One raised block count of a group is one problem, and no record moves.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "TwoGroupFamily.h"

namespace {

// The family, made once for the suite, and what the calls read of it.
struct Family {
  TempDir dir;
  std::string path = dir.File("Two groups.orv");
  std::string bytes;
  std::int32_t later = 0;  // the first person of the second group
  std::int32_t highest = 0;
  std::map<std::string, std::string> view;
};

// What a user reads of the records from person `from` on (with the last
// person of the first group): names, notes, marriages, parents.
std::map<std::string, std::string> Readable(std::int32_t from, std::int32_t highest) {
  std::map<std::string, std::string> out;
  for (std::int32_t r = from - 1; r <= highest; ++r) {
    const std::string key = "individual " + std::to_string(r);
    CIndividualRecord person;
    if (DbGetIndividualRecord(r, person, 10) != 1) continue;
    out[key] = person.surname + "|" + person.givenNames[0] + "|" + person.sex + "|" +
               std::to_string(person.birth.date.year) + "|" + person.birth.place[0];
    out[key + " notes"] = DbGetNotes(r, 0, db::kIndividual, 0, 1, 0);
    std::string links;
    for (const std::int32_t m : DbGetRelationChain(r, db::kRelMarriages))
      links += " m" + std::to_string(m);
    for (const std::int32_t m : DbGetRelationChain(r, db::kRelParents))
      links += " p" + std::to_string(m);
    out[key + " links"] = links;
  }
  return out;
}

// The family, made at its first use in the process (it takes seconds).
const Family* TheFamily() {
  static std::unique_ptr<Family> made;
  static bool tried = false;
  if (tried) return made && !made->view.empty() ? made.get() : nullptr;
  tried = true;
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scoped{&boxes};
  made = std::make_unique<Family>();
  Family& f = *made;
  if (!two_groups::Build(f.path, f.later)) return nullptr;
  f.bytes = ReadAll(f.path);
  if (DbOpen(f.path, CFamilyDatabase::kCurrentFormat) != 1) return nullptr;
  f.highest = CurrentDatabase->engine->Blocks().Head().I32(orv::kHeadHighestIndividual);
  if (CurrentDatabase->engine->Blocks().GroupCount() == 2) f.view = Readable(f.later, f.highest);
  DbCloseCurrent();
  return f.view.empty() ? nullptr : &f;
}

// The family copied to a file of the test's own, opened and checked as a
// user would.
class LaterGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    family_ = TheFamily();
    ASSERT_TRUE(family_) << "the family of two groups was not made";
    ASSERT_GT(family_->bytes.size(), static_cast<std::size_t>(orv::FirstBlockOffset(1)));
  }
  void TearDown() override { DbCloseCurrent(); }

  // The family with its second group's mark set to value, as the file.
  void Damage(std::uint8_t value) {
    damaged = family_->bytes;
    damaged[static_cast<std::size_t>(orv::FirstBlockOffset(1))] = static_cast<char>(value);
    WriteAll(file, damaged);
  }
  // Opens the file as a user who answers OK to every question.
  int Open() {
    for (int i = 0; i < 4; ++i) boxes.QueueAnswer(plat::kIdOk);
    const int opened = DbOpen(file, CFamilyDatabase::kCurrentFormat);
    boxes.DropAnswers();
    return opened;
  }
  unsigned long Check(int repair) {
    return checkruns::Reported(file, reportPath, repair, report);
  }
  // The bytes of the second group's first block but its mark.
  std::string TypeBytes(const std::string& of) const {
    return of.substr(static_cast<std::size_t>(orv::FirstBlockOffset(1)) + 1, orv::kBlockSize - 1);
  }

  const Family* family_ = nullptr;
  TempDir dir;
  std::string file = dir.File("Damaged.orv");
  std::string reportPath = dir.File("checkfix.rpt");
  std::string damaged, report;
  plat::FakeMessageBox boxes;
  plat::ScopedMessageBox scopedBoxes{&boxes};
  plat::FakeMessagePump pump;
  plat::ScopedMessagePump scopedPump{&pump};
};

class LaterGroupMarkTest : public LaterGroupTest,
                           public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(LaterGroupMarkTest, TheOpenAndCheckFindTheGroupAndRepairMendsItsMark) {
  const Family& f = *family_;
  Damage(GetParam());
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(CurrentDatabase->engine->Blocks().GroupCount(), 2);
  EXPECT_EQ(CurrentDatabase->engine->Blocks().Head().I32(orv::kHeadGroups), 2);
  EXPECT_EQ(Readable(f.later, f.highest), f.view);
  // Reading wrote nothing.
  EXPECT_EQ(ReadAll(file), damaged);

  EXPECT_GE(Check(0), 1u);
  EXPECT_NE(report.find("The type map of group 1 is not marked as one (" +
                        std::to_string(GetParam()) + ")."),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("Datamap is invalid"), std::string::npos) << report;
  EXPECT_EQ(ReadAll(file), damaged) << "a check wrote";

  Check(1);
  EXPECT_NE(report.find("is not marked as one (" + std::to_string(GetParam()) + "). (FIXED)"),
            std::string::npos)
      << report;
  EXPECT_EQ(Check(0), 0u) << report;
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string repaired = ReadAll(file);
  EXPECT_EQ(static_cast<std::uint8_t>(repaired[static_cast<std::size_t>(orv::FirstBlockOffset(1))]),
            orv::kBlockFirst);
  EXPECT_EQ(TypeBytes(repaired), TypeBytes(f.bytes));
  boxes.Clear();
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
  EXPECT_EQ(Readable(f.later, f.highest), f.view);
}

TEST_P(LaterGroupMarkTest, TheNextAddIndividualTakesAFreshNumberAndOpensNoGroupOverTheFile) {
  const Family& f = *family_;
  Damage(GetParam());
  ASSERT_EQ(Open(), 1);
  CIndividualRecord person;
  person.surname = "Probe";
  person.givenNames[0] = "Newcomer";
  person.sex = 'M';
  const std::int32_t added = DbAddRecord(db::kIndividual, 0, &person);
  EXPECT_EQ(added, f.highest + 1);
  EXPECT_EQ(CurrentDatabase->engine->Blocks().GroupCount(), 2);
  EXPECT_EQ(Readable(f.later, f.highest), f.view);
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string after = ReadAll(file);
  // The second group's type map keeps every type it showed (an added block
  // takes a free position of its own).
  const std::string was = TypeBytes(f.bytes), now = TypeBytes(after);
  ASSERT_EQ(was.size(), now.size());
  for (std::size_t k = 0; k < was.size(); ++k)
    if (was[k] != 0) {
      ASSERT_EQ(now[k], was[k]) << "type byte " << k + 1;
    }
  // A repair then mends the mark alone, and the new person stays.
  boxes.Clear();
  ASSERT_EQ(Open(), 1);
  for (int n = 0; n < 2 && Check(0) > 0; ++n) Check(1);
  EXPECT_EQ(Check(0), 0u) << report;
  EXPECT_EQ(Readable(f.later, f.highest), f.view);
  CIndividualRecord back;
  ASSERT_EQ(DbGetIndividualRecord(added, back, 10), 1);
  EXPECT_EQ(back.surname, "Probe");
}

// The walks' values of a byte that holds 11: its bits changed by 0x5A, set
// to 0x74, 0 and 0xFF, one less and one more.
INSTANTIATE_TEST_SUITE_P(WalkValues, LaterGroupMarkTest,
                         ::testing::Values(std::uint8_t{orv::kBlockFirst ^ 0x5A}, std::uint8_t{0x74},
                                           std::uint8_t{0x00}, std::uint8_t{0xFF},
                                           std::uint8_t{orv::kBlockFirst - 1},
                                           std::uint8_t{orv::kBlockFirst + 1}));

// A second group's first block that no longer reads as a type map: Check and
// Repair stop, change nothing and say so; the user who goes on past the
// open's question gets no block written over the group.
class LaterGroupUnreadableTest : public LaterGroupTest {};

TEST_F(LaterGroupUnreadableTest, CheckRepairThatCannotGoOnChangesNothingAndNoGroupIsWrittenOver) {
  damaged = family_->bytes;
  // Type bytes no kind has: not a map.
  for (int k = 0; k < 64; ++k)
    damaged[static_cast<std::size_t>(orv::FirstBlockOffset(1) + k)] = static_cast<char>(0xEE);
  WriteAll(file, damaged);
  boxes.Clear();
  for (const int repair : {0, 1}) {
    CFamilyDatabase other;
    ASSERT_EQ(other.OpenForCheck(file, true), 1);
    CFamilyDatabase* const saved = CurrentDatabase;
    CurrentDatabase = &other;
    boxes.Clear();
    EXPECT_GE(Check(repair), 1u);
    CurrentDatabase = saved;
    other.Close();
    EXPECT_NE(report.find("Datamap is invalid or does not exist."), std::string::npos) << report;
    EXPECT_EQ(ReadAll(file), damaged) << "a Check/Repair that stopped wrote (repair " << repair
                                      << ")\n"
                                      << report;
    ASSERT_FALSE(boxes.Calls().empty());
    EXPECT_NE(boxes.Calls().back().text.find("The family file was not changed."),
              std::string::npos)
        << boxes.Calls().back().text;
  }
  // Going on past the open's question: the next person needs a block, which
  // would open a group where the damaged one lies; the add is refused.
  boxes.Clear();
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(CurrentDatabase->engine->Blocks().GroupCount(), 1);
  CIndividualRecord person;
  person.surname = "Probe";
  for (int i = 0; i < 30; ++i) (void)DbAddRecord(db::kIndividual, 0, &person);
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string after = ReadAll(file);
  ASSERT_GE(after.size(), damaged.size());
  EXPECT_EQ(after.substr(static_cast<std::size_t>(orv::FirstBlockOffset(1))),
            damaged.substr(static_cast<std::size_t>(orv::FirstBlockOffset(1))))
      << "the second group was written over";
  bool refused = false;
  for (const auto& call : boxes.Calls())
    refused = refused || call.text == res::LoadString(res::kIdsChangeNotMadeGroupHeld);
  EXPECT_TRUE(refused);
}

// One damaged cell of the DBMap (a kind's block count in one group): raised
// by one, to the most blocks a group holds, to the most the cell can say, or
// set below zero. The open reads every record
// under its number (a raised count of the first group would move the
// second group's records by a block), Check reports that one cell, the
// next Add Individual takes the number after the highest, and Repair mends
// the cell and keeps every record.
enum class Raise { ByOne, ToAFullGroup, ToTheMost, BelowZero };

struct RaisedCell {
  int group;
  int type;
  Raise raise;
};

std::string Name(const RaisedCell& c) {
  static const char* const raises[] = {"ByOne", "ToAFullGroup", "ToTheMost", "BelowZero"};
  return "Group" + std::to_string(c.group) + "Type" + std::to_string(c.type) +
         raises[static_cast<int>(c.raise)];
}

// The count written over count: one more, the most blocks a group holds,
// the most the cell can say, and a count below zero (its high bit set).
int Raised(int count, Raise raise) {
  switch (raise) {
    case Raise::ByOne:
      return count + 1;
    case Raise::ToAFullGroup:
      return orv::kGroupPositions - 1;
    case Raise::ToTheMost:
      return 0x7FFF;
    case Raise::BelowZero:
      break;
  }
  return -1;
}

class LaterGroupRaisedCountTest : public LaterGroupTest,
                                  public ::testing::WithParamInterface<RaisedCell> {};

TEST_P(LaterGroupRaisedCountTest, CheckReportsTheOneCellAndNoRecordMovesOrIsLost) {
  const Family& f = *family_;
  const RaisedCell cell = GetParam();
  ASSERT_EQ(DbOpen(f.path, CFamilyDatabase::kCurrentFormat), 1);
  const auto& blocks = CurrentDatabase->engine->Blocks();
  const std::int64_t at = orv::BlockNumberOffset(blocks.Head().I32(orv::kHeadDBMapBlock)) +
                          orv::DBMap::CountOffset(cell.group, cell.type);
  const int count = blocks.Map().Count(cell.group, cell.type);
  ASSERT_EQ(DbCloseCurrent(), 1);
  const int raised = Raised(count, cell.raise);
  ASSERT_NE(raised, count);
  damaged = f.bytes;
  orv::PutI16(reinterpret_cast<std::uint8_t*>(damaged.data() + at),
              static_cast<std::int16_t>(raised));
  WriteAll(file, damaged);

  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(CurrentDatabase->engine->Blocks().Head().I32(orv::kHeadHighestIndividual), f.highest);
  EXPECT_EQ(Readable(f.later, f.highest), f.view);
  EXPECT_EQ(Check(0), 1u) << report;
  // A count below zero of a kind the mirror keeps is mended from the mirror
  // at the open, and that mend is the one problem.
  const bool fromMirror = cell.raise == Raise::BelowZero && cell.type <= orv::kMirrorTypes;
  EXPECT_NE(
      report.find(fromMirror ? "The file header and DBMap were mended in memory when the file "
                               "was opened."
                             : "The DBMap count of " +
                                   std::to_string(static_cast<std::uint16_t>(raised)) +
                                   " blocks of type " + std::to_string(cell.type) + " in group " +
                                   std::to_string(cell.group) +
                                   " does not match the datamap block count of " +
                                   std::to_string(count) + "."),
      std::string::npos)
      << report;
  EXPECT_EQ(ReadAll(file), damaged) << "a check wrote";

  CIndividualRecord person;
  person.surname = plat::Utf8ToAnsi("Släkt");
  person.givenNames[0] = plat::Utf8ToAnsi("Åsa");
  person.sex = 'F';
  EXPECT_EQ(DbAddRecord(db::kIndividual, 0, &person), f.highest + 1);
  Check(1);
  EXPECT_EQ(Check(0), 0u) << report;
  ASSERT_EQ(DbCloseCurrent(), 1);
  boxes.Clear();
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
  EXPECT_EQ(Readable(f.later, f.highest), f.view);
  CIndividualRecord back;
  ASSERT_EQ(DbGetIndividualRecord(f.highest + 1, back, 10), 1);
  EXPECT_EQ(back.givenNames[0] + " /" + back.surname + "/", plat::Utf8ToAnsi("Åsa /Släkt/"));
}

// The people, their names and notes, which have blocks in both groups; the
// families and their links, which lie in the second; and pictures, which
// the family has none of.
std::vector<RaisedCell> RaisedCells() {
  const std::pair<int, int> cells[] = {{0, orv::kBlockIndividuals}, {0, orv::kBlockNames},
                                       {0, orv::kBlockNotes},       {0, orv::kBlockMarriages},
                                       {1, orv::kBlockIndividuals}, {1, orv::kBlockNotes},
                                       {1, orv::kBlockFamilyLinks}, {1, orv::kBlockMultimedia}};
  std::vector<RaisedCell> out;
  for (const auto& [group, type] : cells)
    for (const Raise raise :
         {Raise::ByOne, Raise::ToAFullGroup, Raise::ToTheMost, Raise::BelowZero})
      out.push_back({group, type, raise});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cells, LaterGroupRaisedCountTest, ::testing::ValuesIn(RaisedCells()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
