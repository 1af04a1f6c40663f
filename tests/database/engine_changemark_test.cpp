// The header's mark of a change under way set by damage to a value the
// program never writes: the open reads the file as it stands (no import
// told as cut short, no edit journal asked about, nothing recovered or
// written), and Check/Repair finds the mark and clears it. A mark the
// program does write is still recovered and told at the open.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CheckRuns.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FamilyWorkout.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "KilledCalls.h"
#include "OpenFamilyFixture.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TestHelpers.h"

namespace {

struct MarkCase {
  const char* name;
  std::uint8_t mark;
};

// Values no writer of the mark leaves: bits it has no meaning for, and the
// undo or import bit without the batch bit they belong to.
const MarkCase kDamagedMarks[] = {
    {"AllBits", 0xFF},        {"HighBit", 0x80},          {"SecondHighBit", 0x40},
    {"ImportWithoutBatch", orv::kMarkImport},             {"UndoWithoutBatch", orv::kMarkUndo},
    {"UnknownBitsWithBatch", 0xC0 | orv::kMarkBatch},
};

const char kMarkLine[] = "The file header's mark of a change under way (";

class ChangeMarkTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    ASSERT_TRUE(workout::BuildSmallFamily(*CurrentDatabase->engine));
    // One added with nothing but its number: a recovery of a cut-short add
    // would take it for a blank record and delete it.
    CIndividualRecord bare;
    bare.sex = 'U';
    ASSERT_GT(DbAddRecord(db::kIndividual, 0, &bare), 0);
    whole = killed::FamilyState(*CurrentDatabase->engine);
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  void SetMark(std::uint8_t mark) {
    std::string bytes = ReadAll(family);
    bytes[orv::kHeadBatchMark] = static_cast<char>(mark);
    WriteAll(family, bytes);
    damaged = bytes;
  }

  // Every record as the calls left it.
  void ExpectEveryone() { EXPECT_EQ(killed::FamilyState(*CurrentDatabase->engine), whole); }

  unsigned long CheckFile(bool repair, std::string& report) {
    return checkruns::OnClosedFile(family, reportPath, repair, report);
  }

  std::string BoxTexts() const {
    std::string all;
    for (const auto& c : boxes.Calls()) all += c.text + "\n---\n";
    return all;
  }

  std::string whole, damaged;
  std::string reportPath = dir.File("checkfix.rpt");
};

TEST_F(ChangeMarkTest, DamagedMarkOpensAsItStandsAndCheckRepairClearsIt) {
  for (const MarkCase& c : kDamagedMarks) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(orv::IsChangeMark(c.mark));
    SetMark(c.mark);

    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty()) << BoxTexts();
    ExpectEveryone();
    ASSERT_EQ(DbCloseCurrent(), 1);
    EXPECT_TRUE(ReadAll(family) == damaged) << "the open wrote to the file";

    std::string report;
    EXPECT_EQ(CheckFile(false, report), 1u) << report;
    EXPECT_NE(report.find(kMarkLine + std::to_string(c.mark) + ")"), std::string::npos)
        << report;
    EXPECT_TRUE(ReadAll(family) == damaged) << "the report-only check wrote to the file";
    EXPECT_EQ(CheckFile(true, report), 1u) << report;
    EXPECT_NE(report.find("not in the middle of a change. (FIXED)"), std::string::npos)
        << report;
    EXPECT_EQ(static_cast<std::uint8_t>(ReadAll(family)[orv::kHeadBatchMark]), 0);
    EXPECT_EQ(CheckFile(false, report), 0u) << report;

    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty()) << BoxTexts();
    ExpectEveryone();
    ASSERT_EQ(DbCloseCurrent(), 1);
  }
}

// Going on without Check/Repair: the first edit writes the mark cleared,
// and the next open finds nothing to recover or tell.
TEST_F(ChangeMarkTest, FirstEditAfterADamagedMarkWritesItCleared) {
  SetMark(0xFF);
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_GT(DbSetNotes(2, "Seen after the open.", 0, 0, db::kIndividual), 0);
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_EQ(static_cast<std::uint8_t>(ReadAll(family)[orv::kHeadBatchMark]), 0);
  std::string report;
  EXPECT_EQ(CheckFile(false, report), 0u) << report;
}

// The marks the program writes keep their meaning: an import cut short
// with no undo file is told as such.
TEST_F(ChangeMarkTest, ImportMarkTheProgramWritesIsStillTold) {
  const std::uint8_t mark = orv::kMarkBatch | orv::kMarkImport;
  ASSERT_TRUE(orv::IsChangeMark(mark));
  SetMark(mark);
  boxes.Clear();
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  const std::string told = BoxTexts();
  EXPECT_NE(told.find("The last GEDCOM import into this family file did not finish"),
            std::string::npos)
      << told;
  ExpectEveryone();
  ASSERT_EQ(DbCloseCurrent(), 1);
  EXPECT_EQ(static_cast<std::uint8_t>(ReadAll(family)[orv::kHeadBatchMark]), 0);
}

}  // namespace
