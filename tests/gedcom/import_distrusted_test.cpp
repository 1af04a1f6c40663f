// A GEDCOM import, run as the program runs it (in an undoable batch, or in
// a plain one where its undo file cannot be made), into a family whose open
// distrusts one kind of block (the type byte of its first block damaged, OK
// at the open's question): the import is refused with one box that names
// the damage, and the family file is left byte for byte as it was, with no
// record of the import left behind, live or deleted. The run stops at the
// refusal, and its log says so once.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "AlphaIndexFile.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "ImportFixture.h"
#include "ORV3.h"
#include "RecordStore.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

constexpr const char* kFirst =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anders /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1801\n2 PLAC Mora\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Kerstin /Dahl/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";
// Citations of a source the file defines last, and, past them, a record that
// a run which read it would name as an error.
constexpr const char* kSecond =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Johan /Ek/\n1 SEX M\n1 BIRT\n2 DATE 1830\n2 PLAC Orsa\n"
    "2 SOUR @S1@\n3 PAGE s. 12\n1 SOUR @S1@\n2 PAGE s. 14\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Greta /Lind/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 @X1@ KVITTO\n1 NOTE read only by a run that goes on\n"
    "0 @I3@ INDI\n1 NAME Olle /Ek/\n1 FAMC @F1@\n"
    "0 @S1@ SOUR\n1 TITL Husförhörslängd\n0 TRLR\n";

// The two roads of an import: an undoable batch, and a plain one where its
// undo file cannot be made (a folder stands in its place).
struct Road {
  const char* name;
  bool undoKept;
};
constexpr Road kRoads[] = {{"undoable batch", true}, {"plain batch, no undo file", false}};

class ImportDistrustedTest : public ImportFixture {
 protected:
  // kSecond imported into the open family on the road, in the batch the
  // program runs it in: what the import answered (the batch's end's answer
  // in batchEnded).
  int ImportOnRoad(const Road& road) {
    if (!road.undoKept) {
      EXPECT_TRUE(std::filesystem::create_directory(UndoPath()));
    }
    EXPECT_EQ(DbBeginUndoableBatch(), road.undoKept ? 1 : 0);
    const int imported = ImportText(kSecond);
    batchEnded = DbEndBatch();
    return imported;
  }
  int batchEnded = -1;
  std::string UndoPath() const { return AlphaIndexFile::PathFor(family, 'u'); }
};

TEST_F(ImportDistrustedTest, IsRefusedWholeAndLeavesTheFamilyFileAsItWas) {
  ASSERT_EQ(ImportText(kFirst), 1);
  const orv::GroupIndex* group = CurrentDatabase->engine->Blocks().Group(0);
  ASSERT_NE(group, nullptr);
  const int kinds[] = {orv::kBlockNames, orv::kBlockIndividuals, orv::kBlockMarriages,
                       orv::kBlockIndividualExt};
  std::int64_t typeBytes[std::size(kinds)];
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    ASSERT_GT(group->TypeCount(kinds[k]), 0) << "kind " << kinds[k];
    typeBytes[k] = orv::FirstBlockOffset(0) + group->Position(kinds[k], 0);
  }
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string clean = ReadAll(family);
  for (const Road& road : kRoads)
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
      SCOPED_TRACE(std::string(road.name) + ", type byte of block kind " +
                   std::to_string(kinds[k]) + " set to 0");
      std::string damaged = clean;
      damaged[static_cast<std::size_t>(typeBytes[k])] = 0;
      ASSERT_EQ(OpenGoingOn(damaged), 1);
      const std::size_t openBoxes = boxes.Calls().size();
      ASSERT_GT(openBoxes, 0u) << "the open did not tell of the damage";
      const std::int32_t individuals = DbGetRecordCount(db::kIndividual);
      const std::int32_t marriages = DbGetRecordCount(db::kMarriage);
      EXPECT_EQ(ImportOnRoad(road), 0);
      EXPECT_EQ(batchEnded, 0);
      // The refusal's box alone: it says the file is as it was, so neither a
      // failed write's box nor, as the engine reads the put back file again,
      // the open's damage box or question comes after it.
      const std::string refusal = res::LoadString(res::kIdsChangeNotMadeDamaged);
      EXPECT_EQ(boxes.Calls().size(), openBoxes + 1);
      ASSERT_GT(boxes.Calls().size(), openBoxes);
      EXPECT_EQ(boxes.Calls()[openBoxes].text, refusal);
      EXPECT_EQ(DbGetRecordCount(db::kIndividual), individuals);
      EXPECT_EQ(DbGetRecordCount(db::kMarriage), marriages);
      EXPECT_NE(importLog_.find(refusal), std::string::npos) << importLog_;
      // Nor does a record's error put the refusal on a full disk.
      EXPECT_EQ(importLog_.find("disk may be full"), std::string::npos) << importLog_;
      // The run stops at the refusal: one error, which gives its reason,
      // and nothing read after it is said; the counts are what the file
      // defines, none of which was stored.
      const std::string reason = refusal.substr(0, refusal.find("\n\n"));
      const std::size_t error = importLog_.find("ERROR 1: ");
      ASSERT_NE(error, std::string::npos) << importLog_;
      EXPECT_NE(importLog_.substr(error, importLog_.find('\n', error) - error).find(reason),
                std::string::npos)
          << importLog_;
      EXPECT_EQ(importLog_.find("ERROR 2"), std::string::npos) << importLog_;
      EXPECT_EQ(importLog_.find("WARNING"), std::string::npos) << importLog_;
      EXPECT_NE(importLog_.find("    Individuals:  3\n    Marriages:    1\n    Sources:      1\n"
                                "    Repositories: 0\n    Errors:       1\n"),
                std::string::npos)
          << importLog_;
      ASSERT_EQ(DbCloseCurrent(), 1);
      if (!road.undoKept) std::filesystem::remove(UndoPath());
      EXPECT_TRUE(ReadAll(family) == damaged) << "the refused import wrote into the file";
    }
}

// A family the open trusts, with one link set to the number the import's
// next record of its kind takes (a one-ended link past the last record,
// which only Check finds). A new record given that number would join the
// old record's chain or link (a new person made the husband of an old
// family): the import is refused at that record with one box and one error
// that names the damage, as a step outside the import is, and nothing of it
// stays; with the undo the file is byte for byte as it was.
TEST_F(ImportDistrustedTest, IsRefusedWhereALinkNamesANumberItWouldGive) {
  struct Row {
    const char* name;
    orv::RecordKind kind;  // the record holding the link: number 1 of it
    int field;
    int target;  // the record type whose next number the link names
  };
  const Row rows[] = {
      {"a marriage's husband", orv::RecordKind::Marriage, 5, db::kIndividual},
      {"a marriage's wife", orv::RecordKind::Marriage, 9, db::kIndividual},
      {"an individual's first marriage", orv::RecordKind::Individual, 218, db::kMarriage},
      {"an individual's first citation", orv::RecordKind::Individual, 234, db::kCitation},
  };
  ASSERT_EQ(ImportText(kFirst), 1);
  std::int64_t places[std::size(rows)];
  std::int32_t next[std::size(rows)];
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    places[r] = CurrentDatabase->engine->Records().LocateRecord(rows[r].kind, 1) + rows[r].field;
    next[r] = DbGetRecordCount(rows[r].target) + 1;
  }
  ASSERT_EQ(DbCloseCurrent(), 1);
  const std::string clean = ReadAll(family);
  const std::string refusal = res::LoadString(res::kIdsChangeNotMadeDamagedChain);
  for (const Road& road : kRoads)
    for (std::size_t r = 0; r < std::size(rows); ++r) {
      SCOPED_TRACE(std::string(road.name) + ", " + rows[r].name);
      std::string damaged = clean;
      orv::PutI32(reinterpret_cast<std::uint8_t*>(damaged.data()) + places[r], next[r]);
      ASSERT_EQ(OpenGoingOn(damaged), 1);
      ASSERT_EQ(boxes.Calls().size(), 0u) << "the open distrusts the family";
      const std::int32_t individuals = DbGetActiveRecordCount(db::kIndividual);
      const std::int32_t marriages = DbGetActiveRecordCount(db::kMarriage);
      EXPECT_EQ(ImportOnRoad(road), 0);
      EXPECT_FALSE(boxes.Calls().empty());
      if (!boxes.Calls().empty()) {
        EXPECT_EQ(boxes.Calls()[0].text, refusal);
      }
      EXPECT_EQ(DbGetActiveRecordCount(db::kIndividual), individuals);
      EXPECT_EQ(DbGetActiveRecordCount(db::kMarriage), marriages);
      EXPECT_NE(importLog_.find("ERROR 1: "), std::string::npos) << importLog_;
      EXPECT_EQ(importLog_.find("ERROR 2"), std::string::npos) << importLog_;
      ASSERT_EQ(DbCloseCurrent(), 1);
      if (!road.undoKept) std::filesystem::remove(UndoPath());
      if (road.undoKept) {
        EXPECT_TRUE(ReadAll(family) == damaged) << "the refused import stayed";
      }
    }
}

}  // namespace
