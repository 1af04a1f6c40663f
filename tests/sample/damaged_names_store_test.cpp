// A family file whose names store lost one byte of its count or root in the
// header, or one byte of its entries: opened with no box, then left alone,
// given a new person or a renamed one, and then Check/Repair. Every person
// keeps every name and place, the new person and the new given name are
// kept, and the repaired file checks clean.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DamagedFamilies.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "RecordMaps.h"
#include "StringStore.h"
#include "StringStores.h"
#include "TestHelpers.h"

namespace {

enum class Step { kNone, kAdd, kRename };

class DamagedNamesStoreTest : public ::testing::Test, protected DamagedFamilyFile {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(BuildSampleFamily(file, error)) << error;
    // Names and places with letters outside plain ASCII, one place shared by
    // several people, so that a write over a text shows in every one of them.
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    const char* const given[] = {"G\xE1" "bor", "Ilona", "Zs\xF3" "fia", "Ferenc"};
    for (const char* name : given) {
      CIndividualRecord person;
      person.surname = "Szab\xF3";
      person.givenNames[0] = name;
      person.birth.place[0] = "R\xE9tk\xFAt";
      ASSERT_GT(DbAddRecord(db::kIndividual, 0, &person), 0);
    }
    before = People();
    ASSERT_GT(before.size(), 20u);
    ASSERT_EQ(DbCloseCurrent(), 1);
    clean = ReadAll(file);
  }
  void TearDown() override { DbCloseCurrent(); }

  // Every live person's names and places, by number.
  static std::map<std::int32_t, std::string> People() {
    std::map<std::int32_t, std::string> seen;
    for (std::int32_t r = 1; r <= DbGetRecordCount(db::kIndividual); ++r) {
      CIndividualRecord p;
      if (DbIsRecordDeleted(db::kIndividual, r) != 0 || DbGetIndividualRecord(r, p, 11) != 1)
        continue;
      seen[r] = TextsOf(p);
    }
    return seen;
  }
  static std::string TextsOf(const CIndividualRecord& p) {
    std::string texts = p.surname;
    for (const std::string& g : p.givenNames) texts += "|" + g;
    texts += "|" + p.suffix + "|" + p.title;
    for (const CEventValue* e : {&p.birth, &p.christening, &p.death, &p.burial})
      for (const std::string& part : e->place) texts += "|" + part;
    return texts;
  }

  // The people whose texts differ from expected, one line each.
  static std::string Differing(const std::map<std::int32_t, std::string>& expected) {
    const std::map<std::int32_t, std::string> seen = People();
    std::string out;
    for (const auto& [rin, texts] : expected) {
      const auto now = seen.find(rin);
      if (now == seen.end() || now->second != texts)
        out += std::to_string(rin) + ": was " + texts + ", is " +
               (now == seen.end() ? "gone" : now->second) + "\n";
    }
    for (const auto& [rin, texts] : seen)
      if (!expected.count(rin)) out += std::to_string(rin) + ": invented " + texts + "\n";
    return out;
  }

  // The user's step after the open; what the family should then hold.
  void TakeStep(Step step, std::map<std::int32_t, std::string>& expected) {
    if (step == Step::kAdd) {
      CIndividualRecord person;
      person.surname = "Probe";
      person.givenNames[0] = "Newcomer";
      person.birth.place[0] = "Kisb\xE9r";
      const std::int32_t added = DbAddRecord(db::kIndividual, 0, &person);
      ASSERT_GT(added, 0);
      expected[added] = TextsOf(person);
    } else if (step == Step::kRename) {
      const std::int32_t rin = before.begin()->first;
      CIndividualRecord person;
      ASSERT_EQ(DbGetIndividualRecord(rin, person, 11), 1);
      person.givenNames[0] = "Ott\xF3" " Renamed";
      ASSERT_EQ(DbUpdateRecord(rin, db::kIndividual, &person), 1);
      expected[rin] = TextsOf(person);
    }
  }

  // Damages the clean file, opens it, takes the step, closes it, repairs it
  // and compares every person with what the family should hold. With
  // treeFound, a new text is found through the store's tree at once (the
  // open found the tree again).
  void Run(const std::string& damaged, Step step, bool treeFound = false) {
    WriteAll(file, damaged);
    std::map<std::int32_t, std::string> expected = before;
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    ASSERT_NO_FATAL_FAILURE(TakeStep(step, expected));
    // What the user sees at once, before any repair.
    EXPECT_EQ(Differing(expected), "") << "as edited";
    if (treeFound && step != Step::kNone) {
      EXPECT_GT(DbFindStringPosition(step == Step::kAdd ? "Newcomer" : "Ott\xF3" " Renamed",
                                     orv::maps::kKindName),
                0);
    }
    ASSERT_EQ(DbCloseCurrent(), 1);
    // Check/Repair judges the file as it is, not as the open held it (a root
    // of 0 is the store's first entry, as a change cut short leaves it).
    if (step == Step::kNone &&
        orv::GetI32(reinterpret_cast<const std::uint8_t*>(damaged.data()) + orv::kHeadNameRoot) !=
            0) {
      CFamilyDatabase checked;
      ASSERT_GT(checked.OpenForCheck(file, false), 0);
      CFamilyDatabase* const saved = CurrentDatabase;
      CurrentDatabase = &checked;
      EXPECT_GT(Check(0), 0u) << "the damage was not told";
      CurrentDatabase = saved;
      checked.Close();
    }
    RepairClosed();
    // The repair wrote the store's root back (the open only held it).
    const std::string repaired = ReadAll(file);
    EXPECT_EQ(repaired.substr(orv::kHeadNameRoot, 4), clean.substr(orv::kHeadNameRoot, 4));
    ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_EQ(Check(0), 0u) << report;
    EXPECT_EQ(Differing(expected), "") << "after the repair";
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  std::map<std::int32_t, std::string> before;
};

const Step kSteps[] = {Step::kNone, Step::kAdd, Step::kRename};
const char* const kStepNames[] = {"no edit", "an Add", "a rename"};

// The values a damaged byte takes.
std::vector<std::uint8_t> ValuesFor(std::uint8_t was) {
  return {static_cast<std::uint8_t>(was ^ 0x5A), static_cast<std::uint8_t>(was ^ 0x74), 0, 0xFF,
          static_cast<std::uint8_t>(was - 1), static_cast<std::uint8_t>(was + 1)};
}

// The header's names count (its low byte) and the four bytes of the store's
// root: the tree is searched whole whatever the count, and a moved root is
// found again, so that new texts are hung into the tree at once.
TEST_F(DamagedNamesStoreTest, HeaderCountOrRootDamagedLosesNoName) {
  for (const int at : {int{orv::kHeadNameCount}, int{orv::kHeadNameRoot}, orv::kHeadNameRoot + 1,
                       orv::kHeadNameRoot + 2, orv::kHeadNameRoot + 3}) {
    const auto was = static_cast<std::uint8_t>(clean[static_cast<std::size_t>(at)]);
    for (const std::uint8_t value : ValuesFor(was)) {
      if (value == was) continue;
      for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value) + ", " +
                     kStepNames[s]);
        std::string damaged = clean;
        damaged[static_cast<std::size_t>(at)] = static_cast<char>(value);
        Run(damaged, kSteps[s], true);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// One byte of an entry that the searches for the new person's texts pass
// through: its links to the lesser and greater entries and to its parent
// (their low bytes, which keep them inside the file) and its kind. The new
// person's texts and everyone else's are kept.
TEST_F(DamagedNamesStoreTest, EntryOnTheNewTextsWayDamagedLosesNoName) {
  // The entries from the root down to where each new text would be hung.
  std::set<std::int32_t> onTheWay;
  ASSERT_EQ(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
  StringStores& strings = CurrentDatabase->engine->Strings();
  for (const auto& [text, kind] :
       {std::pair<std::string, int>{"Probe", orv::maps::kKindName},
        {"Newcomer", orv::maps::kKindName}, {"Kisb\xE9r", orv::maps::kKindPlace}}) {
    std::int32_t parent = 0;
    ASSERT_LT(strings.FindString(text, kind, parent), 0) << text;
    for (int depth = 0; parent > 0 && depth < 100; ++depth) {
      onTheWay.insert(parent);
      orv::StringEntry entry;
      ASSERT_GT(strings.ReadEntry(parent, entry, false), 0);
      parent = entry.parent;
    }
  }
  ASSERT_EQ(DbCloseCurrent(), 1);
  ASSERT_GE(onTheWay.size(), 3u);
  const int fields[] = {orv::kEntryLesser, orv::kEntryLesser + 1, orv::kEntryGreater,
                        orv::kEntryGreater + 1, orv::kEntryParent, orv::kEntryParent + 1,
                        orv::kEntryKind};
  for (const std::int32_t entry : onTheWay) {
    for (const int field : fields) {
      const std::size_t at = static_cast<std::size_t>(entry) + static_cast<std::size_t>(field);
      const auto was = static_cast<std::uint8_t>(clean[at]);
      for (const std::uint8_t value :
           {static_cast<std::uint8_t>(was ^ 0x5A), std::uint8_t{0}, std::uint8_t{0xFF}}) {
        if (value == was) continue;
        SCOPED_TRACE("entry " + std::to_string(entry) + " byte " + std::to_string(field) +
                     " = " + std::to_string(value));
        std::string damaged = clean;
        damaged[at] = static_cast<char>(value);
        Run(damaged, Step::kAdd);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
