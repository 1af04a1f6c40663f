// Record states a family file may legally hold, as an import keeps them
// (families of children and no spouse, empty families, sex letters in lower
// case, pictures of a family, owner letters of events and their types),
// with one damaged byte near them: the open and Check/Repair
// judge them by one description of each kind, so that a legal state is
// never taken for damage nor damage for a legal state.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FileLayout.h"
#include "GedcomExporter.h"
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
    for (std::int32_t m = DbGetRIN(0, db::kQueryMarriages, db::kWalkNext); m > 0;
         m = DbGetRIN(m, db::kQueryMarriages, db::kWalkNext)) {
      std::vector<std::int32_t> spouses, children;
      DbGetRelation(m, db::kRelSpouses, 2, spouses);
      DbGetRelation(m, db::kRelChildren, 100, children);
      std::string line;
      for (const std::int32_t r : spouses) line += std::to_string(r) + " ";
      line += "|";
      for (const std::int32_t r : children) line += " " + std::to_string(r);
      out["family " + std::to_string(m)] = line;
    }
    for (std::int32_t r = DbGetRIN(0, db::kQueryIndividuals, db::kWalkNext); r > 0;
         r = DbGetRIN(r, db::kQueryIndividuals, db::kWalkNext)) {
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
    ASSERT_FALSE(shown.empty());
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

// Families with nothing in them. One the import or the record calls keep
// is a family to the lists, the export and Check, the last one of a file
// too; slots of zeros that a raised highest marriage number counts after
// the last family are none, and a file written before empty families were
// kept so opens without a question and loses nothing that holds anything.
class EmptyFamilyTest : public RecordStatesTest {
 protected:
  void AfterImport() override {
    if (!byCall) return;
    CMarriageRecord blank;
    ASSERT_GT(DbAddRecord(db::kMarriage, 1, &blank), 0);
  }

  struct Drive : gedcom::GedcomDrive {
    bool IsRemovable(const std::string&) override { return false; }
    std::uint64_t FreeBytes(const std::string&) override { return 1u << 30; }
  };
  struct Everyone : gedcom::ExportFilterSet {
    bool Contains(std::int32_t) const override { return true; }
  };
  // The families the export writes, by their cross-references.
  std::set<std::string> Exported() {
    Drive drive;
    gedcom::CGedcomExporter exporter(drive);
    exporter.options.fullLiving = true;
    const std::string out = dir.File("families.ged");
    EXPECT_TRUE(exporter.Open(out));
    exporter.SetFamilyPath(family);
    const Everyone everyone;
    EXPECT_TRUE(exporter.Export(nullptr, &everyone));
    EXPECT_TRUE(exporter.Close());
    std::set<std::string> xrefs;
    const std::string text = ReadAll(out);
    for (std::size_t at = text.find("0 @F"); at != std::string::npos; at = text.find("0 @F", at + 1))
      xrefs.insert(text.substr(at + 2, text.find('@', at + 3) - at - 1));
    return xrefs;
  }
  // The highest marriage number the file's own header states.
  std::int32_t StatedHighest() {
    const std::string bytes = ReadAll(family);
    return orv::GetI32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + orv::kHeadHighestMarriage);
  }
  void DamageHighest(std::int32_t value) {
    DbCloseCurrent();
    std::string bytes = clean;
    orv::PutI32(reinterpret_cast<std::uint8_t*>(bytes.data()) + orv::kHeadHighestMarriage, value);
    WriteAll(family, bytes);
  }

  // The sibling groups and a last family of no one: by the import (an
  // empty FAM record) or by the record call (byCall).
  void SettleWithAnEmptyLastFamily() {
    std::string g = SiblingGroups();
    g.erase(g.rfind("0 TRLR"));
    Settle(byCall ? g + "0 TRLR\n" : g + "0 @F11@ FAM\n0 TRLR\n");
    DbCloseCurrent();
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    ASSERT_EQ(shown["family 11"], "0 0 |");
    exported = Exported();
    ASSERT_EQ(exported.count("@F11@"), 1u);
    ASSERT_EQ(exported.size(), 11u);
  }

  // Each raise of the highest marriage number within the marriage block
  // opens without a word and shows no family more; Check names the slots
  // and the repair lowers the number to the last family, the empty one.
  // Lowered by one, or raised past the block, the open asks and the
  // repair the user is led to keeps every family.
  void RaisesMakeNoFamily() {
    const std::int32_t highest = StatedHighest();
    const std::int32_t capacity = Engine().Blocks().RecordCapacity(
        orv::kBlockMarriages, orv::LayoutOf(RecordKind::Marriage).perBlock);
    for (const std::int32_t value : {highest + 1, highest + 39, highest - 1, capacity + 1}) {
      const std::string what = "highest marriage " + std::to_string(value);
      DamageHighest(value);
      boxes.Clear();
      if (value > highest && value <= capacity) {
        ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1) << what;
        EXPECT_TRUE(boxes.Calls().empty()) << what << ": " << boxes.Calls().front().text;
        EXPECT_EQ(Members(), shown) << what;
        EXPECT_EQ(Exported(), exported) << what;
        EXPECT_GT(Check(0), 0u) << what;
        EXPECT_NE(report.find("Marriage slots " + std::to_string(highest + 1) + " to " +
                              std::to_string(value) + " after the last record"),
                  std::string::npos)
            << what << report;
        DbCloseCurrent();
      }
      RepairAsTheUser(what);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Members(), shown) << what;
      EXPECT_EQ(Exported(), exported) << what;
      DbCloseCurrent();
      EXPECT_EQ(StatedHighest(), highest) << what;
    }
  }

  bool byCall = false;
  std::set<std::string> exported;
};

TEST_F(EmptyFamilyTest, AnImportedEmptyLastFamilyStaysAndARaisedCountMakesNone) {
  SettleWithAnEmptyLastFamily();
  RaisesMakeNoFamily();
}

TEST_F(EmptyFamilyTest, AnEmptyLastFamilyOfTheRecordCallsStaysAndARaisedCountMakesNone) {
  byCall = true;
  SettleWithAnEmptyLastFamily();
  RaisesMakeNoFamily();
}

TEST_F(EmptyFamilyTest, AnOlderFilesEmptyFamiliesOpenWithoutAQuestion) {
  // Family 5 of no one among the others, and the last one: written as
  // slots of zeros, as files held them before empty families kept a mark.
  std::string g = SiblingGroups();
  g.erase(g.rfind("0 TRLR"));
  const std::size_t five = g.find("0 @F5@ FAM\n");
  g.erase(five + 11, g.find("0 @F6@") - five - 11);
  Settle(g + "0 @F11@ FAM\n0 TRLR\n");
  ASSERT_EQ(shown["family 5"], "0 0 |");
  ASSERT_EQ(shown["family 11"], "0 0 |");
  std::map<std::string, std::string> kept = shown;
  kept.erase("family 11");
  const orv::BlankMark& mark = orv::DescriptionOf(RecordKind::Marriage).blankMark;
  ASSERT_TRUE(mark.Kept());
  for (const std::int32_t m : {5, 11}) {
    const auto at = static_cast<std::size_t>(RecordAt(RecordKind::Marriage, m) + mark.offset);
    ASSERT_EQ(clean[at], static_cast<char>(mark.value));
    clean[at] = 0;
    EXPECT_EQ(clean.substr(at - static_cast<std::size_t>(mark.offset), orv::MarriageRec::kSize),
              std::string(orv::MarriageRec::kSize, '\0'));
  }
  DbCloseCurrent();
  WriteAll(family, clean);
  boxes.Clear();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
  EXPECT_EQ(Members(), kept);
  EXPECT_EQ(ReadAll(family), clean);
  EXPECT_EQ(Check(0), 1u) << report;
  EXPECT_NE(report.find("Marriage slots 11 to 11 after the last record (10)"), std::string::npos)
      << report;
  DbCloseCurrent();
  RepairAsTheUser("older file");
  if (HasFatalFailure()) return;
  EXPECT_EQ(Members(), kept);
  DbCloseCurrent();
  EXPECT_EQ(StatedHighest(), 10);
}

// An event's or its type's owner letter damaged to one the description of
// its kind does not name is found and given back: an event's from its
// chain, a type's from its built-in kind or its events, and a type of the
// user's own with no events is an individual's.
class OwnerLetterTest : public RecordStatesTest {
 protected:
  void AfterImport() override {
    CEventTypeRecord own;
    own.title = "Own type";
    own.shortTitle = "Own";
    own.dateKind = 1;
    ASSERT_GT(DbAddRecord(db::kEventType, 0, &own), 0);
  }
};

TEST_F(OwnerLetterTest, ADamagedOwnerLetterIsFoundAndGivenBack) {
  std::string g = "0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 5.5\n";
  for (int i = 1; i <= 6; ++i)
    g += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Ola" + std::to_string(i) + " /Sand/\n1 SEX " +
         (i % 2 ? "M" : "F") + "\n1 OCCU Smith\n2 DATE 18" + std::to_string(40 + i) +
         "\n1 RESI\n2 PLAC Mora\n";
  for (int f = 1; f <= 3; ++f)
    g += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" + std::to_string(2 * f - 1) +
         "@\n1 WIFE @I" + std::to_string(2 * f) + "@\n1 ENGA\n2 DATE 1860\n1 EVEN Feast\n";
  Settle(g + "0 TRLR\n");
  // The first event of each owner letter, the types they name, and the
  // user's own type.
  auto& records = Engine().Records();
  std::map<char, std::int32_t> events;
  std::set<std::int32_t> types{records.Highest(RecordKind::EventType)};
  for (std::int32_t u = 1; u <= records.Highest(RecordKind::UserEvent); ++u) {
    orv::UserEventRec event;
    ASSERT_EQ(records.Read(u, event), 1);
    if (events.emplace(static_cast<char>(event.ownerKind), u).second) types.insert(event.eventType);
  }
  ASSERT_EQ(events.size(), 2u);
  // Each letter's place, while the family is open.
  std::vector<std::tuple<RecordKind, std::int32_t, std::int64_t>> damaged;
  for (const auto& [letter, u] : events)
    damaged.push_back({RecordKind::UserEvent, u, RecordAt(RecordKind::UserEvent, u)});
  for (const std::int32_t t : types)
    damaged.push_back({RecordKind::EventType, t, RecordAt(RecordKind::EventType, t)});
  for (const auto& [kind, n, record] : damaged) {
    const std::int64_t at = record + orv::MarkOf(kind).offset;
    const char was = clean[static_cast<std::size_t>(at)];
    ASSERT_TRUE(orv::MarkOf(kind).Holds(static_cast<std::uint8_t>(was)));
    for (const int value : {was ^ 0x5A, 0x74, 0xFF, 0, std::tolower(was)}) {
      const std::string what = std::string(orv::LayoutOf(kind).name) + " " + std::to_string(n) +
                               " letter " + std::to_string(value);
      Damage(at, static_cast<std::uint8_t>(value));
      boxes.Clear();
      if (DbOpen(family, CFamilyDatabase::kCurrentFormat) != 1) {
        ASSERT_EQ(CurrentDatabase->OpenForCheck(family, true), 1) << what;
      }
      EXPECT_GT(Check(0), 0u) << what;
      EXPECT_NE(report.find("has an invalid owner letter"), std::string::npos) << what << report;
      DbCloseCurrent();
      RepairAsTheUser(what);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Members(), shown) << what;
      DbCloseCurrent();
      EXPECT_EQ(ReadAll(family)[static_cast<std::size_t>(at)], was) << what;
    }
  }
}

}  // namespace
