// A GEDCOM import into a family file whose next block lies past what a text
// can be named by: the records whose texts the file holds are stored; at
// the first record that needs a new text the import stops, takes that
// record out, keeps what it stored before whole and says how many records
// of the GEDCOM file were not stored. Check finds the file sound.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FullFamily.h"
#include "ImportFixture.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

class ImportFileFullTest : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    DbCloseCurrent();
    std::remove(family.c_str());
    ASSERT_TRUE(full_family::Build(family));
    ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    boxes.Clear();
  }
  // Imports text as the program does, in an undoable batch.
  int ImportInBatch(const std::string& text) {
    (void)DbBeginUndoableBatch();
    const int result = ImportText(text);
    EXPECT_EQ(DbEndBatch(), 1);
    return result;
  }
};

// Individuals whose names and places the family file holds.
std::string Known(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME " + (i % 2 ? "Åsa" : "Märta") +
            " /Släkt/\n1 SEX F\n1 BIRT\n2 PLAC Älvdalens socken\n";
  return text;
}

TEST_F(ImportFileFullTest, StopsAtTheFirstRecordWithoutRoomAndCountsWhatWasNotStored) {
  // What Check finds in the family as built: only the positions its raised
  // allocation point skipped.
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string built;
  const unsigned long found = checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, built);
  EXPECT_EQ(found, 1u) << built;
  ASSERT_EQ(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  boxes.Clear();
  const std::int32_t before = DbGetRecordCount(db::kIndividual);
  // Åsa (I1) names a family that comes after the stop: the family made for
  // that name is not stored either.
  const std::string text = "0 HEAD\n1 CHAR UTF-8\n" + Known(1, 1) + "1 FAMC @F1@\n" + Known(2, 3) +
                           "0 @I4@ INDI\n1 NAME Gustav /Neuname/\n1 SEX M\n" + Known(5, 6) +
                           "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n0 TRLR\n";
  EXPECT_EQ(ImportInBatch(text), 0);
  // The stored three are whole; Gustav and all after him are not stored.
  EXPECT_EQ(CountLive(db::kQueryIndividuals), before + 3);
  for (const char* xref : {"I1", "I2", "I3"}) EXPECT_GT(Rin(xref), 0) << xref;
  for (const char* xref : {"I4", "I5", "I6", "F1"}) EXPECT_EQ(Rin(xref), 0) << xref;
  for (std::int32_t rin = 1; rin <= DbGetRecordCount(db::kIndividual); ++rin) {
    CIndividualRecord person;
    if (DbGetRecord(rin, db::kIndividual, &person) != 1 || DbIsRecordDeleted(db::kIndividual, rin))
      continue;
    EXPECT_EQ(person.surname, full_family::Cp("Släkt")) << rin;
    EXPECT_FALSE(person.givenNames[0].empty()) << rin;
    EXPECT_EQ(person.birth.place[0], full_family::Cp("Älvdalens socken")) << rin;
  }
  EXPECT_EQ(CountLive(db::kQueryMarriages), 0);
  EXPECT_TRUE(Relation(Rin("I1"), db::kRelParents).empty());
  const std::string told = res::FormatString(res::kIdsImportStoppedFileFull, {"4"});
  int toldBoxes = 0;
  for (const auto& call : boxes.Calls()) toldBoxes += call.text == told;
  EXPECT_EQ(toldBoxes, 1);
  EXPECT_NE(importLog_.find(told), std::string::npos) << importLog_;
  EXPECT_NE(importLog_.find("Individuals:  3\n"), std::string::npos) << importLog_;
  // The import leaves nothing more for Check.
  ASSERT_EQ(DbCloseCurrent(), 1);
  std::string report;
  EXPECT_EQ(checkruns::OnClosedFile(family, dir.File("checkfix.rpt"), false, report), found)
      << report;
}

}  // namespace
