// Record states a family file may legally hold, as an import keeps them
// (families of children and no spouse, sex letters in lower case, pictures
// of a family), with one damaged byte near them: the open and Check/Repair
// judge them by one description of each kind, so that a legal state is
// never taken for damage nor damage for a legal state.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "FileLayout.h"
#include "ImportFixture.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "ORV3.h"
#include "RecordDescriptions.h"
#include "Records.h"
#include "TestHelpers.h"

using orv::RecordKind;

namespace {

class RecordStatesTest : public ImportFixture {
 protected:
  ORV3& Engine() { return *CurrentDatabase->engine; }

  unsigned long Check(int repair) {
    const std::string reportPath = dir.File("states.rpt");
    CDatabaseChecker checker(family, reportPath, *CurrentDatabase, repair);
    checker.Run();
    checker.Finish();
    report = ReadAll(reportPath);
    return checker.ProblemCount();
  }

  // The file with one byte set, closed.
  void Damage(std::int64_t at, std::uint8_t value) {
    DbCloseCurrent();
    std::string bytes = clean;
    bytes[static_cast<std::size_t>(at)] = static_cast<char>(value);
    WriteAll(family, bytes);
  }

  // The user's way after the damage: the open, each box at its default (a
  // Cancel at the question leads to Check/Repair of the closed file), the
  // repairs the check asks for, and the open again, which tells nothing.
  void RepairAsTheUser(const std::string& what) {
    boxes.Clear();
    if (DbOpen(family, CFamilyDatabase::kCurrentFormat) != 1) {
      ASSERT_EQ(CurrentDatabase->OpenForCheck(family, true), 1) << what;
    }
    for (int n = 0; n < 2 && Check(0) > 0; ++n) Check(1);
    ASSERT_EQ(Check(0), 0u) << what << "\n" << report;
    DbCloseCurrent();
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1) << what;
    EXPECT_TRUE(boxes.Calls().empty()) << what << ": " << boxes.Calls().front().text;
  }

  // Each live family's spouses and children, and each person's sex.
  static std::map<std::string, std::string> Members() {
    std::map<std::string, std::string> out;
    for (std::int32_t m = DbGetRIN(0, db::kMarriage, db::kWalkNext); m > 0;
         m = DbGetRIN(m, db::kMarriage, db::kWalkNext)) {
      std::vector<std::int32_t> spouses, children;
      DbGetRelation(m, db::kRelSpouses, 2, spouses);
      DbGetRelation(m, db::kRelChildren, 100, children);
      std::string line;
      for (const std::int32_t r : spouses) line += std::to_string(r) + " ";
      line += "|";
      for (const std::int32_t r : children) line += " " + std::to_string(r);
      out["family " + std::to_string(m)] = line;
    }
    for (std::int32_t r = DbGetRIN(0, db::kIndividual, db::kWalkNext); r > 0;
         r = DbGetRIN(r, db::kIndividual, db::kWalkNext)) {
      CIndividualRecord person;
      if (DbGetIndividualRecord(r, person, 10) == 1)
        out["person " + std::to_string(r)] = std::string(1, person.sex);
    }
    return out;
  }

  // Imports text, settles it as the clean family and keeps what it shows.
  void Settle(const std::string& text) {
    ASSERT_EQ(ImportText(text), 1);
    AfterImport();
    ASSERT_EQ(Check(0), 0u) << report;
    shown = Members();
    ASSERT_EQ(DbClose(), 1);
    clean = ReadAll(family);
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  virtual void AfterImport() {}

  std::int64_t TypeByteOf(int blockType) {
    const orv::GroupIndex* group = Engine().Blocks().Group(0);
    return orv::FirstBlockOffset(0) + group->Position(blockType, 0);
  }
  std::int64_t RecordAt(RecordKind kind, std::int32_t n) {
    return Engine().Records().LocateRecord(kind, n);
  }

  std::string clean, report;
  std::map<std::string, std::string> shown;
};

// Ten families: the odd ones sibling groups (children, no spouse, no
// stated status), the even ones couples, three children each.
std::string SiblingGroups() {
  std::string g = "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n";
  for (int i = 1; i <= 50; ++i)
    g += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Per" + std::to_string(i) + " /Lind/\n1 SEX " +
         (i % 2 ? "M" : "F") + "\n";
  for (int f = 1; f <= 10; ++f) {
    g += "0 @F" + std::to_string(f) + "@ FAM\n";
    if (f % 2 == 0)
      g += "1 HUSB @I" + std::to_string(30 + 2 * f - 1) + "@\n1 WIFE @I" +
           std::to_string(30 + 2 * f) + "@\n";
    for (int c = 0; c < 3; ++c) g += "1 CHIL @I" + std::to_string(3 * (f - 1) + c + 1) + "@\n";
    g += "1 NOTE Family " + std::to_string(f) + "\n";
  }
  return g + "0 TRLR\n";
}

TEST_F(RecordStatesTest, SiblingGroupsKeepTheirBlockWhenItsTypeByteIsDamaged) {
  Settle(SiblingGroups());
  const std::int64_t at = TypeByteOf(orv::kBlockMarriages);
  // Free, the walk's damages, and every other kind a block may be shown as.
  std::vector<int> values = {0, orv::kBlockMarriages ^ 0x5A, 0x74, 0xFF, orv::kBlockMarriages ^ 1,
                             orv::kBlockMarriages + 1};
  for (const RecordKind kind : orv::kEveryRecordKind)
    if (orv::LayoutOf(kind).blockType != orv::kBlockMarriages)
      values.push_back(orv::LayoutOf(kind).blockType);
  for (const int type : {int{orv::kBlockNames}, int{orv::kBlockOtherNames}, int{orv::kBlockDBMap}})
    values.push_back(type);
  for (const int value : values) {
    const std::string what = "type byte " + std::to_string(value);
    Damage(at, static_cast<std::uint8_t>(value));
    RepairAsTheUser(what);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Members(), shown) << what;
  }
}

// Sex letters in lower case, as files from elsewhere hold them, on the last
// individuals; the highest number damaged low.
class LowerCaseSexTest : public RecordStatesTest {
 protected:
  void AfterImport() override {
    auto& records = Engine().Records();
    const std::int32_t highest = records.Highest(RecordKind::Individual);
    for (std::int32_t r = highest - 5; r <= highest; ++r) {
      std::uint8_t bytes[orv::IndividualRec::kSize];
      ASSERT_EQ(records.ReadRaw(RecordKind::Individual, r, bytes), 1);
      bytes[0] = static_cast<std::uint8_t>(bytes[0] == 'M' ? 'm' : bytes[0] == 'F' ? 'f' : 'u');
      ASSERT_EQ(records.WriteRaw(RecordKind::Individual, r, bytes), 1);
    }
  }
};

TEST_F(LowerCaseSexTest, AreLiveToTheOpenAndToCheckAlike) {
  std::string g = "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n";
  for (int i = 1; i <= 70; ++i)
    g += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Eva" + std::to_string(i) + " /Berg/\n1 SEX " +
         (i % 3 == 0 ? "U" : i % 2 ? "M" : "F") + "\n";
  Settle(g + "0 TRLR\n");
  for (const auto& [key, sex] : shown) EXPECT_NE(sex, "m") << key;  // read as their capitals
  // Each byte of the highest individual number lowered or raised.
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t was = static_cast<std::uint8_t>(clean[orv::kHeadHighestIndividual + i]);
    for (const std::uint8_t value : {static_cast<std::uint8_t>(was ^ 0x5A), std::uint8_t{0},
                                     static_cast<std::uint8_t>(was - 1)}) {
      const std::string what = "byte " + std::to_string(i) + " = " + std::to_string(value);
      Damage(orv::kHeadHighestIndividual + i, value);
      RepairAsTheUser(what);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Members(), shown) << what;
    }
  }
}

// A picture's kind letter damaged to anything but a photo, a sound or a
// video (0 is a deleted item, which its chain tells) is found and given back.
class PictureKindTest : public RecordStatesTest {
 protected:
  void AfterImport() override {
    CMultimediaList list;
    auto item = std::make_unique<CMultimediaItem>();
    item->fileName = "photos/wedding.jpg";
    item->caption = "The wedding";
    item->kind = CMultimediaItem::kPhoto;
    list = std::move(item);
    ASSERT_EQ(DbSaveMultimediaChain(2, list.get(), db::kMarriage), 1);
  }
};

TEST_F(PictureKindTest, ADamagedKindLetterIsFoundAndGivenBack) {
  Settle(SiblingGroups());
  const orv::MarkField& kind = orv::MarkOf(RecordKind::Multimedia);
  const std::int64_t at = RecordAt(RecordKind::Multimedia, 1) + kind.offset;
  ASSERT_EQ(clean[static_cast<std::size_t>(at)], 'P');
  for (const int value : {int{'P'} ^ 0x5A, 0x74, 0xFF, int{'p'}, int{'X'}, 1}) {
    const std::string what = "kind " + std::to_string(value);
    Damage(at, static_cast<std::uint8_t>(value));
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1) << what;
    EXPECT_GT(Check(0), 0u) << what;
    EXPECT_NE(report.find("has an invalid kind"), std::string::npos) << what << report;
    DbCloseCurrent();
    RepairAsTheUser(what);
    if (HasFatalFailure()) return;
    EXPECT_EQ(ReadAll(family)[static_cast<std::size_t>(at)], 'P') << what;
  }
}

}  // namespace
