// A family file that ends in zeros past a block-group boundary (a file grown
// and never written, as some copies and disk tools leave it): the zeros are
// no group. Check/Repair finishes and finds nothing, every record reads as
// before, and when the last group fills, the next group opens over them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

namespace {

struct ZeroTailCase {
  const char* name;
  std::int64_t length;  // the file's length, its bytes past the blocks zeros
};

const ZeroTailCase kCases[] = {
    {"one byte past the first boundary", orv::FirstBlockOffset(1) + 1},
    {"one block past the first boundary", orv::FirstBlockOffset(1) + orv::kBlockSize},
    {"past the second boundary", orv::FirstBlockOffset(2) + 3 * orv::kBlockSize + 17},
};

class ZeroTailTest : public OpenFamilyFixture {
 protected:
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    for (int i = 0; i < 12; ++i) {
      CIndividualRecord person;
      person.surname = "Sj\xf6" "berg";
      person.givenNames[0] = "\xc5sa " + std::to_string(i);
      person.sex = (i & 1) ? 'M' : 'F';
      ASSERT_EQ(DbAddRecord(db::kIndividual, 0, &person), i + 1);
      ASSERT_GT(DbSetNotes(i + 1, "Note of person " + std::to_string(i + 1) + ".", 0, 0,
                           db::kIndividual),
                0);
    }
    people = Readable();
    ASSERT_EQ(DbCloseCurrent(), 1);
  }

  // Names and notes of every person, as a user reads them.
  static std::vector<std::string> Readable() {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= 12; ++r) {
      CIndividualRecord person;
      out.push_back(DbGetIndividualRecord(r, person, 10) == 1
                        ? person.givenNames[0] + " " + person.surname + ": " +
                              DbGetNotes(r, 0, db::kIndividual, 0, 1, 0)
                        : "unreadable");
    }
    return out;
  }

  // The last box a Check/Repair of the open family showed ("No problems
  // were found." only after a whole run); its report is left in report.
  std::string LastBox(int repair) {
    boxes.Clear();
    checkruns::Reported(family, reportPath, repair, report);
    return boxes.Calls().empty() ? std::string() : boxes.Calls().back().text;
  }

  std::vector<std::string> people;
  plat::FakeShell shell;
  plat::ScopedShell scopedShell{&shell};
  std::string reportPath = dir.File("checkfix.rpt"), report;
};

TEST_F(ZeroTailTest, CheckRepairFinishesAndFindsNothing) {
  const std::string blocks = ReadAll(family);
  for (const ZeroTailCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteAll(family, blocks);
    std::filesystem::resize_file(family, static_cast<std::uintmax_t>(c.length));
    boxes.Clear();
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text;
    EXPECT_EQ(CurrentDatabase->engine->Blocks().GroupCount(), 1);
    EXPECT_EQ(Readable(), people);
    // Check, then Repair, then Check again: each goes through the whole file.
    for (const int repair : {0, 1, 0})
      EXPECT_EQ(LastBox(repair), "No problems were found.") << "repair " << repair << "\n" << report;
    EXPECT_EQ(Readable(), people);
    ASSERT_EQ(DbCloseCurrent(), 1);
    const std::string after = ReadAll(family);
    EXPECT_EQ(after.size(), static_cast<std::size_t>(c.length));
    EXPECT_TRUE(after.substr(orv::kBlocksOffset) == blocks.substr(orv::kBlocksOffset) +
                                                        std::string(after.size() - blocks.size(), '\0'))
        << "the blocks or the zeros past them changed";
  }
}

// When the last group is full, the next block opens a group over the zeros
// (they hold nothing), and the file is as sound as one that never had them.
TEST_F(ZeroTailTest, TheNextGroupOpensOverTheZeros) {
  std::filesystem::resize_file(family,
                               static_cast<std::uintmax_t>(orv::FirstBlockOffset(1) + 40000));
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  std::string longNote;
  for (int i = 0; longNote.size() < 60000; ++i)
    longNote += "Line " + std::to_string(i) + " of the long account of the farm at V\xe4sterby. ";
  auto& blocks = CurrentDatabase->engine->Blocks();
  DbBeginBatch();
  bool added = true;
  for (std::int32_t r = 13; added && blocks.GroupCount() < 2; ++r) {
    CIndividualRecord person;
    person.surname = "\xd6" "berg";
    added = DbAddRecord(db::kIndividual, 0, &person) == r &&
            DbSetNotes(r, std::to_string(r) + ": " + longNote, 0, 0, db::kIndividual) > 0;
  }
  EXPECT_EQ(DbEndBatch(), 1);
  EXPECT_TRUE(added) << (boxes.Calls().empty() ? "" : boxes.Calls().back().text);
  ASSERT_EQ(blocks.GroupCount(), 2);
  EXPECT_EQ(Readable(), people);
  EXPECT_EQ(LastBox(0), "No problems were found.") << report;
}

}  // namespace
