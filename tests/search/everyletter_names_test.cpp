// Every letter of code pages 1250 and 1252 in names, under either active code
// page, through what shows a name: the Individual List's lines and search
// text, the Marriages list, the name as a screen shows it given names first
// and surname first, and the question before a delete. Each shows the letters
// as stored, none as another letter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePage.h"
#include "EveryLetter.h"
#include "IndividualDelete.h"
#include "IndividualListModel.h"
#include "IndividualNode.h"
#include "KinFixture.h"
#include "MarriageRecord.h"
#include "ScopedCodePage.h"

namespace {

class EveryLetterNames : public KinFamilyFixture, public ::testing::WithParamInterface<int> {};

// Whether shown (code page text) holds the letters of group in UTF-8.
::testing::AssertionResult Shows(const std::string& shown, const LetterGroup& group) {
  const std::string utf8 = plat::AnsiToUtf8(shown);
  if (utf8.find(group.utf8) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << utf8 << "\" lacks \"" << group.utf8 << "\"";
}

TEST_P(EveryLetterNames, EveryPlaceThatShowsANameShowsItsLetters) {
  ScopedCodePage page(GetParam());
  // Short groups, so that no name needs to be fitted into its room.
  const std::vector<LetterGroup> groups = CodePageLetterGroups(6);
  ASSERT_GT(groups.size(), 10u);
  struct Shown {
    std::int32_t rin, mrin;
    const LetterGroup* group;
  };
  std::vector<Shown> people;
  for (const LetterGroup& g : groups) {
    CIndividualRecord r;
    r.surname = g.ansi;
    r.givenNames[0] = g.ansi;
    r.sex = 'F';
    const auto rin = static_cast<std::int32_t>(family::Add(r, 0));
    ASSERT_GT(rin, 0);
    const std::int32_t mrin = Marry(0, rin);
    people.push_back({rin, mrin, &g});
  }

  CIndividualListModel list;
  ASSERT_TRUE(list.SetRinRange(0, 0));
  for (const int order : {CIndividualListModel::kRinOrder, CIndividualListModel::kNameOrder}) {
    ASSERT_TRUE(list.SetOrder(order));
    for (const Shown& p : people) {
      SCOPED_TRACE(p.group->utf8);
      ASSERT_TRUE(list.Start(p.rin, ""));
      const int line = list.Pager().Selected();
      EXPECT_TRUE(Shows(list.LineText(line, nullptr, &measure), *p.group));
      if (order == CIndividualListModel::kNameOrder) {
        EXPECT_TRUE(Shows(list.SearchTextFor(p.rin, &measure), *p.group));
      }
    }
  }
  CMarriageListModel marriages;
  ASSERT_TRUE(marriages.SetRange(0, 0));
  for (const Shown& p : people) {
    SCOPED_TRACE(p.group->utf8);
    ASSERT_TRUE(marriages.Start(p.mrin));
    EXPECT_TRUE(Shows(marriages.LineText(marriages.Pager().Selected(), &measure), *p.group));
    CIndividualRecord record;
    ASSERT_EQ(family::Read(record, p.rin), 1);
    const CIndividualNode node(record, 0, 0, 0, nullptr);
    EXPECT_TRUE(Shows(node.GetDisplayName(), *p.group));
    EXPECT_TRUE(Shows(node.FormatNameSurnameFirst(90, 0, nullptr), *p.group));
    EXPECT_TRUE(Shows(shell::DeleteIndividualQuestion(node.GetDisplayName(), false, 1), *p.group));
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryLetterNames,
                         ::testing::Values(plat::kCodePageWestern, plat::kCodePageCentralEuropean));

}  // namespace
