// The family view's context menus: which menu and sub-menu a pane opens,
// which commands it offers and which are greyed, from what the pane holds;
// and the facts read from a real family for the selected pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyViewMenus.h"
#include "FamilyViewModel.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "OpenFamilyFixture.h"
#include "RecordAccess.h"

namespace {

using namespace shell;
using namespace shell::famview;

// A vector keeps repeated commands, which the check for duplicates needs; a set would hide them.
std::vector<unsigned> Commands(const PaneMenu& menu) {
  std::vector<unsigned> ids;
  for (const MenuEntry& e : menu.entries) ids.push_back(e.command);
  return ids;
}

// The order of greyed entries does not matter, so a set lets a case state exactly which ones are
// expected.
std::set<unsigned> Greyed(const PaneMenu& menu) {
  std::set<unsigned> ids;
  for (const MenuEntry& e : menu.entries)
    if (e.greyed) ids.insert(e.command);
  return ids;
}

// A greyed entry still counts as offered; this tells only whether the command is in the menu.
bool Offers(const PaneMenu& menu, unsigned id) {
  const std::vector<unsigned> ids = Commands(menu);
  return std::ranges::find(ids, id) != ids.end();
}

// ---- the decision over panes and content ----

struct MenuCase {
  const char* what;
  PaneMenuFacts facts;
  int menu, subMenu;
  // This list is partial: it names commands that must be present, and an empty one checks nothing.
  // The greyed set below is compared exactly, so one entry too many or too few fails the case.
  std::vector<unsigned> mustOffer;
  std::set<unsigned> greyed;
};

// Each case hands MenuForPane a set of facts built by hand, so no family file is needed. The three
// builders start from a full, a bare or an empty pane, and the named variants below change one
// fact to show which entry it controls.
TEST(FamilyViewMenus, PaneAndContentChooseTheMenuAndGreyTheEntries) {
  // An individual with a photo, a marriage and parents greys nothing.
  const auto full = [](int pane) {
    PaneMenuFacts f;
    f.pane = pane;
    f.content = true;
    f.primary = true;
    f.individual = 7;
    f.defaultPhoto = true;
    f.marriages = 1;
    f.parentFamilies = 1;
    return f;
  };
  const auto bare = [&full](int pane) {
    PaneMenuFacts f = full(pane);
    f.defaultPhoto = false;
    f.marriages = 0;
    f.parentFamilies = 0;
    return f;
  };
  const auto empty = [](int pane, bool primary) {
    PaneMenuFacts f;
    f.pane = pane;
    f.primary = primary;
    return f;
  };
  // Having no default photo must grey the photo entry alone.
  PaneMenuFacts noPhoto = full(kPaneSpouse);
  noPhoto.defaultPhoto = false;
  PaneMenuFacts unmarried = full(kPaneChildren);
  unmarried.marriages = 0;
  PaneMenuFacts orphan = full(kPanePrimary);
  orphan.parentFamilies = 0;
  // The marriage count is not filled in here, and yet Edit Marriage has to stay enabled: the
  // marriage itself is the content, unlike the case of an unmarried primary, where the same entry
  // is greyed.
  PaneMenuFacts loneMarriage;  // a marriage shown without a primary individual
  loneMarriage.pane = kPaneMarriage;
  loneMarriage.content = true;

  const std::set<unsigned> none;
  const std::set<unsigned> addRelatives = {kIdAddFather, kIdAddMother, kIdAddSpouse};
  // These are the entries that depend on a photo, a marriage or parents. The last two go together,
  // since both need an existing parent family.
  const std::set<unsigned> allFour = {kIdEditPhoto, kIdEditMarriage, kIdEditParentsMarriage,
                                      kIdAddParents};
  // Panes with content share three sub-menus, for the primary, the marriage and everyone else,
  // whereas an empty pane uses its own pane number as the sub-menu. With a lone marriage Add Child
  // stays enabled, because a child needs only the marriage, while father, mother and spouse need a
  // primary individual.
  const MenuCase cases[] = {
      {"primary, full",
       full(kPanePrimary),
       kMenuPaneContent,
       kSubMenuPrimary,
       {kIdEditIndividual, kIdEditPhoto, kIdAddFather, kIdAddParents, kIdEditParentsMarriage},
       none},
      {"primary, bare", bare(kPanePrimary), kMenuPaneContent, kSubMenuPrimary, {}, allFour},
      {"primary without parents",
       orphan,
       kMenuPaneContent,
       kSubMenuPrimary,
       {},
       {kIdEditParentsMarriage, kIdAddParents}},
      {"marriage pane, full",
       full(kPaneMarriage),
       kMenuPaneContent,
       kSubMenuMarriage,
       {kIdEditMarriage, kIdEditNotes, kIdAddChild},
       none},
      {"marriage pane, primary unmarried",
       bare(kPaneMarriage),
       kMenuPaneContent,
       kSubMenuMarriage,
       {kIdEditMarriage},
       {kIdEditMarriage}},
      {"lone marriage", loneMarriage, kMenuPaneContent, kSubMenuMarriage, {kIdEditMarriage}, none},
      {"spouse, no photo",
       noPhoto,
       kMenuPaneContent,
       kSubMenuOther,
       {kIdViewMoveToPrimary, kIdEditUnlinkIndividual},
       {kIdEditPhoto}},
      {"father, bare", bare(kPaneFather), kMenuPaneContent, kSubMenuOther, {}, allFour},
      {"mother, full", full(kPaneMother), kMenuPaneContent, kSubMenuOther, {kIdEditPhoto}, none},
      {"child unmarried", unmarried, kMenuPaneContent, kSubMenuOther, {}, {kIdEditMarriage}},
      {"empty primary",
       empty(kPanePrimary, false),
       kMenuEmptyPane,
       kPanePrimary,
       {kIdAddUnlinkedIndividual, kIdAddFather, kIdAddMother, kIdAddSpouse},
       addRelatives},
      {"empty marriage, primary",
       empty(kPaneMarriage, true),
       kMenuEmptyPane,
       kPaneMarriage,
       {kIdAddSpouse, kIdAddChild},
       none},
      {"empty spouse, primary",
       empty(kPaneSpouse, true),
       kMenuEmptyPane,
       kPaneSpouse,
       {kIdAddSpouse},
       none},
      {"empty spouse, lone marriage",
       empty(kPaneSpouse, false),
       kMenuEmptyPane,
       kPaneSpouse,
       {kIdAddSpouse},
       {kIdAddSpouse}},
      {"empty father, primary",
       empty(kPaneFather, true),
       kMenuEmptyPane,
       kPaneFather,
       {kIdAddFather},
       none},
      {"empty father, lone marriage",
       empty(kPaneFather, false),
       kMenuEmptyPane,
       kPaneFather,
       {kIdAddFather},
       {kIdAddFather}},
      {"empty mother, lone marriage",
       empty(kPaneMother, false),
       kMenuEmptyPane,
       kPaneMother,
       {kIdAddMother},
       {kIdAddMother}},
      {"empty children, lone marriage",
       empty(kPaneChildren, false),
       kMenuEmptyPane,
       kPaneChildren,
       {kIdAddChild},
       none},
  };
  for (const MenuCase& c : cases) {
    const PaneMenu menu = MenuForPane(c.facts);
    EXPECT_EQ(menu.menu, c.menu) << c.what;
    EXPECT_EQ(menu.subMenu, c.subMenu) << c.what;
    EXPECT_EQ(Greyed(menu), c.greyed) << c.what;
    for (unsigned id : c.mustOffer) EXPECT_TRUE(Offers(menu, id)) << c.what << ": " << id;
  }
}

// The first part checks single commands that must be absent, and the loop then checks rules that
// hold for each pane, both filled and empty. The same facts object is reused, so only pane and
// content change.
TEST(FamilyViewMenus, EachPaneOffersOnlyItsOwnCommands) {
  PaneMenuFacts facts;
  facts.content = true;
  facts.primary = true;
  facts.individual = 3;
  // Move to Primary and Unlink mean nothing on the primary individual.
  facts.pane = kPanePrimary;
  PaneMenu menu = MenuForPane(facts);
  EXPECT_FALSE(Offers(menu, kIdViewMoveToPrimary));
  EXPECT_FALSE(Offers(menu, kIdEditUnlinkIndividual));
  // The marriage pane has no individual's commands.
  facts.pane = kPaneMarriage;
  menu = MenuForPane(facts);
  for (unsigned id : {kIdEditIndividual, kIdEditMultimedia, kIdEditPhoto, kIdEditDeleteIndividual,
                      kIdEditUnlinkIndividual})
    EXPECT_FALSE(Offers(menu, id)) << id;
  // An empty pane offers only adding; no command twice anywhere.
  for (int pane = 0; pane < kPaneCount; ++pane)
    for (bool content : {false, true}) {
      facts.pane = pane;
      facts.content = content;
      menu = MenuForPane(facts);
      const std::vector<unsigned> ids = Commands(menu);
      EXPECT_FALSE(ids.empty()) << pane;
      // Every entry has a text of its own.
      std::set<std::string> texts;
      // Collecting the texts in a set and comparing sizes catches two commands in one menu with
      // the same wording, which a user could not tell apart.
      for (unsigned id : ids) {
        EXPECT_STRNE(MenuText(id), "") << id;
        texts.insert(MenuText(id));
      }
      EXPECT_EQ(texts.size(), ids.size()) << pane;
      // A repeated command would make the set smaller than the list it was built from.
      EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size()) << pane;
      if (!content) {
        for (unsigned id : ids)
          EXPECT_TRUE(id == kIdAddUnlinkedIndividual || id == kIdAddFather || id == kIdAddMother ||
                      id == kIdAddSpouse || id == kIdAddChild)
              << pane << ": " << id;
      }
    }
}

TEST(FamilyViewMenus, NoMenuOnAReadOnlyFileOrOutsideThePanes) {
  for (int pane = 0; pane < kPaneCount; ++pane)
    for (bool content : {false, true}) {
      PaneMenuFacts facts;
      facts.pane = pane;
      facts.content = content;
      facts.primary = true;
      // A read-only file overrides the other facts: even a filled pane with a primary gets menu 0
      // and no entries.
      facts.readOnly = true;
      const PaneMenu menu = MenuForPane(facts);
      EXPECT_EQ(menu.menu, 0) << pane;
      EXPECT_TRUE(menu.entries.empty()) << pane;
    }
  PaneMenuFacts outside;
  // kPaneCount is one past the last pane, and -1 is the number that hit testing gives for a point
  // outside them. Both have to give no menu instead of indexing a table out of range.
  outside.pane = kPaneCount;
  EXPECT_EQ(MenuForPane(outside).menu, 0);
  outside.pane = -1;
  EXPECT_EQ(MenuForPane(outside).menu, 0);
}

// ---- the facts of a shown family ----

class FamilyViewMenuFacts : public OpenFamilyFixture {
 protected:
  // Each person lacks something different, so the greyed sets can be told apart: John has no
  // photo, Ruth has no parents, Gustav has neither, and Ida is unmarried and has no photo.
  void SetUp() override {
    OpenFamilyFixture::SetUp();
    father = Add("Ahl", "Gustav", 'M');
    mother = Add("Berg", "Hanna", 'F');
    john = Add("Ahl", "John", 'M');
    ruth = Add("Dahl", "Ruth", 'F');
    child = Add("Ahl", "Ida", 'F');
    parents = DbSetRelation(father, mother, db::kRelHusband, 0);
    ASSERT_GT(DbSetRelation(john, 0, db::kRelParents, parents), 0);
    // This marriage has to exist before Ida can be linked to it, since its MRIN is the argument of
    // the next call.
    marriage = DbSetRelation(john, ruth, db::kRelHusband, 0);
    ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, marriage), 0);
    // Ruth has a default photo.
    auto photo = std::make_unique<CMultimediaItem>();
    photo->fileName = "ruth.jpg";
    photo->kind = CMultimediaItem::kPhoto;
    // The flag is added to those already set. It is what makes the picture count as the default
    // photo, the fact that decides whether Edit Photo is greyed.
    photo->flags |= CMultimediaItem::kFlagDefault;
    // The chain is passed as a plain pointer and the unique_ptr stays its owner, so the item is
    // freed at the end of SetUp.
    EXPECT_EQ(1, DbSaveMultimediaChain(ruth, photo.get(), db::kIndividual));
  }
  static std::int32_t Add(const char* surname, const char* given, char sex) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    person.sex = sex;
    return static_cast<std::int32_t>(family::Add(person, 0));
  }
  // The facts are read from the selected pane, so the click has to come first. Only the children
  // pane is given a row, 0, for its first child; the other panes get -1. The selection stays
  // changed after the call.
  PaneMenu At(int pane) {
    model.Click(pane, pane == kPaneChildren ? 0 : -1);
    return MenuForPane(SelectedPaneFacts(model, false));
  }

  std::int32_t father, mother, john, ruth, child, parents, marriage;
  std::vector<std::uint32_t> history;
  std::int32_t lastShown = 0;
  // Built from the two members above it, which therefore have to be declared first.
  FamilyViewModel model{history, &lastShown};
};

TEST_F(FamilyViewMenuFacts, TheSelectedPanesIndividualDecidesTheGreying) {
  ASSERT_TRUE(model.ShowIndividual(john));
  model.Click(kPaneMarriage);
  const PaneMenuFacts marriagePane = SelectedPaneFacts(model, false);
  EXPECT_TRUE(marriagePane.content);
  // A marriage is not an individual, so the counts that decide the greying are taken from John.
  EXPECT_EQ(marriagePane.individual, john);  // the primary stands for the marriage pane
  EXPECT_EQ(marriagePane.marriages, 1);
  EXPECT_EQ(marriagePane.parentFamilies, 1);

  // John: married, with parents, no photo.
  EXPECT_EQ(Greyed(At(kPanePrimary)), std::set<unsigned>{kIdEditPhoto});
  // Ruth: married, a photo, no parents.
  EXPECT_EQ(Greyed(At(kPaneSpouse)), (std::set<unsigned>{kIdEditParentsMarriage, kIdAddParents}));
  // Gustav: married, no parents, no photo.
  EXPECT_EQ(Greyed(At(kPaneFather)),
            (std::set<unsigned>{kIdEditPhoto, kIdEditParentsMarriage, kIdAddParents}));
  // Ida: unmarried with parents.
  const PaneMenu ida = At(kPaneChildren);
  EXPECT_EQ(ida.menu, kMenuPaneContent);
  EXPECT_EQ(ida.subMenu, kSubMenuOther);
  // Ida has parents, so the two entries for them stay enabled, and she has neither a photo nor a
  // marriage.
  EXPECT_EQ(Greyed(ida), (std::set<unsigned>{kIdEditPhoto, kIdEditMarriage}));

  // Ida as primary: her marriage pane and spouse pane are empty, her
  // children pane too; a spouse or child may still be added to her.
  ASSERT_TRUE(model.ShowIndividual(child));
  // At clicks row 0 of the children pane even though there is no child. That must be treated as an
  // empty pane, not as a child.
  for (int pane : {kPaneMarriage, kPaneSpouse, kPaneChildren}) {
    const PaneMenu menu = At(pane);
    EXPECT_EQ(menu.menu, kMenuEmptyPane) << pane;
    EXPECT_EQ(menu.subMenu, pane);
    EXPECT_TRUE(Greyed(menu).empty()) << pane;
  }
  // Ida's family is unchanged and the last pane still selected; the read-only argument alone
  // removes the menu.
  EXPECT_EQ(MenuForPane(SelectedPaneFacts(model, true)).menu, 0);
}

TEST_F(FamilyViewMenuFacts, ALoneMarriageGreysAddingRelativesToNobody) {
  CMarriageRecord empty;
  const std::int32_t lone = DbAddRecord(db::kMarriage, 0, &empty);
  ASSERT_GT(lone, 0);
  // Ida keeps her link to John's marriage and gets this one as well, so the marriage has a child
  // although it has no partners.
  ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, lone), 0);
  ASSERT_TRUE(model.ShowMarriage(lone));
  // The checks below make sense only without a primary individual, so the test stops here if one
  // was found.
  ASSERT_EQ(model.Primary(), nullptr);

  const PaneMenu primary = At(kPanePrimary);
  EXPECT_EQ(primary.menu, kMenuEmptyPane);
  // A new father, mother or spouse has to be attached to somebody, and nobody is shown. Adding an
  // unlinked individual needs no such person and stays available.
  EXPECT_EQ(Greyed(primary), (std::set<unsigned>{kIdAddFather, kIdAddMother, kIdAddSpouse}));
  EXPECT_TRUE(Offers(primary, kIdAddUnlinkedIndividual));
  EXPECT_EQ(Greyed(At(kPaneFather)), std::set<unsigned>{kIdAddFather});
  // The lone marriage is the marriage pane's content.
  const PaneMenu marriagePane = At(kPaneMarriage);
  EXPECT_EQ(marriagePane.menu, kMenuPaneContent);
  EXPECT_EQ(marriagePane.subMenu, kSubMenuMarriage);
  EXPECT_TRUE(Greyed(marriagePane).empty());
}

// Edit Marriage opens the current marriage from the primary, marriage and
// spouse panes, and the selected relative's first marriage from the others,
// also one without a wife; with none it has nothing to open.
TEST_F(FamilyViewMenuFacts, EditMarriageOpensThePanesMarriage) {
  // Elsa's father is a widower whose marriage has no wife.
  const std::int32_t widower = Add("Ahl", "Karl", 'M');
  // The 0 leaves the wife's place empty, yet the call still creates a marriage with an MRIN of its
  // own.
  const std::int32_t noWife = DbSetRelation(widower, 0, db::kRelHusband, 0);
  ASSERT_GT(noWife, 0);
  const std::int32_t elsa = Add("Ahl", "Elsa", 'F');
  ASSERT_GT(DbSetRelation(elsa, 0, db::kRelParents, noWife), 0);
  ASSERT_TRUE(model.ShowIndividual(elsa));
  model.Click(kPaneFather);
  // The father's marriage is found through him, and the missing wife does not stop it from being
  // opened.
  EXPECT_EQ(model.EditMarriageMrin(), noWife);
  EXPECT_TRUE(Greyed(At(kPaneFather)).count(kIdEditMarriage) == 0);
  // Elsa has not married, so her own three panes have nothing to open. The mother pane gives 0
  // too: it is empty, and the father's marriage is not offered in its place.
  for (int pane : {kPanePrimary, kPaneMarriage, kPaneSpouse, kPaneMother}) {
    model.Click(pane);
    EXPECT_EQ(model.EditMarriageMrin(), 0) << pane;
  }

  ASSERT_TRUE(model.ShowIndividual(john));
  // The pairs go into one initializer list and so need the same type throughout; the plain 0 fits
  // because std::int32_t is an int here. Ida's row expects 0 since she is unmarried, not the
  // marriage she was born into.
  for (const auto& [pane, mrin] : {std::pair{kPanePrimary, marriage}, std::pair{kPaneMarriage, marriage},
                                   std::pair{kPaneSpouse, marriage}, std::pair{kPaneFather, parents},
                                   std::pair{kPaneMother, parents}, std::pair{kPaneChildren, 0}}) {
    model.Click(pane, pane == kPaneChildren ? 0 : -1);
    EXPECT_EQ(model.EditMarriageMrin(), mrin) << pane;
  }
}

}  // namespace
