// A name too long for its room gives way to initials: every letter of code
// pages 1250 and 1252 that begins a word stays itself as an initial, under
// either active code page, and the surname keeps every letter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePage.h"
#include "EveryLetter.h"
#include "IndividualNode.h"
#include "NodeFixture.h"
#include "ScopedCodePage.h"

namespace {

class EveryLetterInitials : public NodeFamilyFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLetterInitials, InitialsAndSurnameKeepEveryLetter) {
  ScopedCodePage page(GetParam());
  // Each letter begins a given name of 30 letters, so that three such names
  // pass the 80 characters a title takes, and ends the surname.
  const std::vector<LetterGroup> letters = CodePageLetterGroups(1);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const LetterGroup& l = letters[i];
    SCOPED_TRACE(l.utf8);
    CIndividualRecord r;
    const std::string tail(29, 'a');
    for (int g = 0; g < 3; ++g) r.givenNames[g] = l.ansi + tail;
    r.surname = "Szent" + l.ansi + "rm" + l.ansi;
    const std::int32_t rin = Add(r, r.surname.c_str(), r.givenNames[0].c_str(), 'M');
    ASSERT_GT(rin, 0);
    CIndividualRecord stored;
    ASSERT_EQ(family::Read(stored, rin), 1);
    const CIndividualNode node(stored, 0, 0, 0, nullptr);
    const std::string shown = plat::AnsiToUtf8(node.FormatName(0, 80, 0, nullptr));
    const std::string surname = "Szent" + l.utf8 + "rm" + l.utf8;
    EXPECT_NE(shown.find(surname), std::string::npos) << shown;
    // The given names as initials or whole, each beginning with the letter.
    EXPECT_EQ(shown.compare(0, l.utf8.size(), l.utf8), 0) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryLetterInitials,
                         ::testing::Values(plat::kCodePageWestern, plat::kCodePageCentralEuropean));

}  // namespace
