// The GEDCOM import log with every letter of code pages 1250 and 1252 in the
// lines it names, under either active code page: the log is UTF-8 and holds
// each letter as the file has it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePage.h"
#include "EveryLetter.h"
#include "ImportFixture.h"
#include "ScopedCodePage.h"

namespace {

class EveryLetterLog : public ImportFixture, public ::testing::WithParamInterface<int> {};

// Each person's name is a group of letters, and a line of a tag the import
// does not know holds the group again: the log names that line.
TEST_P(EveryLetterLog, TheLogHoldsEveryLetter) {
  ScopedCodePage page(GetParam());
  const std::vector<LetterGroup> groups = CodePageLetterGroups(24);
  std::string text = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5\n2 FORM LINEAGE-LINKED\n";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    text += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + groups[i].utf8 + " /Grey/\n";
    text += "1 _LETTERS " + groups[i].utf8 + "\n";
  }
  text += "0 TRLR\n";
  ASSERT_EQ(ImportText(text), 1) << importLog_;
  EXPECT_EQ(StrayCharacters(importLog_), "");
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_NE(importLog_.find(groups[i].utf8), std::string::npos) << groups[i].utf8;
    // The family holds the letters.
    CIndividualRecord person;
    ASSERT_EQ(DbGetRecord(Rin("I" + std::to_string(i + 1)), db::kIndividual, &person), 1);
    EXPECT_EQ(plat::AnsiToUtf8(person.givenNames[0]), groups[i].utf8);
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryLetterLog,
                         ::testing::Values(plat::kCodePageWestern, plat::kCodePageCentralEuropean),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "cp" + std::to_string(info.param);
                         });

}  // namespace
