/*
 * Checks how a new relative is tied to someone already in the family file: which sex is needed or
 * preset, which marriage takes the newcomer, and when the link is refused. The link tests build
 * persons and marriages through the fixture, call one link function, and then read the marriage
 * record and the child's parent list back from the database. A result carries the marriage number,
 * whether that marriage was made for the link, and a refusal id. The same functions are then tried
 * with the view's focus choosing the place of a child, across four generations where a link could
 * close a circle, and with sex letters stored in lower case.
 */
#include "AddRelatives.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../family/Lineage.h"
#include "EditFixture.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "ORV3.h"
#include "Records.h"
#include "StringIds.h"
#include "StringTable.h"

using namespace addrelative;

namespace {

// One row of the table: refusal is the string id to show, 0 when the relative may be added, and
// preset is the sex the new person starts with, a blank when it cannot be told.
struct SexCase {
  Relative kind;
  char sex;
  int refusal;
  char preset;
};

TEST(AddRelativeSex, RefusalsAndPresets) {
  // A spouse or a child needs a known sex, because that decides on which side of a marriage the
  // person stands. Father and Mother carry the sex in the kind itself, so a blank letter is no
  // obstacle there. A spouse for 'M' is preset to 'F', while a child stays blank even when the
  // parent's sex is known.
  const SexCase cases[] = {
      {Relative::kSpouse, ' ', res::kIdsSpouseNeedsSex, ' '},
      {Relative::kSpouse, '?', res::kIdsSpouseNeedsSex, ' '},
      {Relative::kSpouse, 'M', 0, 'F'},
      {Relative::kSpouse, 'F', 0, 'M'},
      {Relative::kChild, ' ', res::kIdsChildNeedsSex, ' '},
      {Relative::kChild, 'F', 0, ' '},
      {Relative::kFather, ' ', 0, 'M'},
      {Relative::kMother, 'M', 0, 'F'},
  };
  for (const SexCase& c : cases) {
    SCOPED_TRACE(std::string("sex '") + c.sex + "' kind " + std::to_string(int(c.kind)));
    EXPECT_EQ(SexRefusal(c.kind, c.sex), c.refusal);
    EXPECT_EQ(PresetSex(c.kind, c.sex), c.preset);
  }
}

TEST(AddRelativeSex, MarriageScreenOnlyForAMadeMarriageWithTheOptionOn) {
  // The values are the marriage number and the created flag. The failed result pairs number 0 with
  // a set flag, so the flag alone must not open the screen.
  const LinkResult made{7, true}, joined{7, false}, failed{0, true};
  EXPECT_TRUE(OpensMarriageScreen(made, true));
  EXPECT_FALSE(OpensMarriageScreen(made, false));
  EXPECT_FALSE(OpensMarriageScreen(joined, true));
  EXPECT_FALSE(OpensMarriageScreen(failed, true));
}

class AddRelativeLinks : public EditFamilyFixture {
 protected:
  // EXPECT records a failed read but lets the test run on, because ASSERT cannot be used in a
  // function that returns a value. After such a failure the mismatches that follow are only its
  // consequence.
  static CMarriageRecord Marriage(std::int32_t mrin) {
    CMarriageRecord m;
    EXPECT_EQ(family::Read(m, mrin), 1);
    return m;
  }
  // The list holds marriage numbers, not persons: someone's parents are the marriages he is a
  // child of, and there can be more than one.
  static std::vector<std::int32_t> ParentsOf(std::int32_t rin) {
    std::vector<std::int32_t> list;
    DbGetRelationList(list, db::kRelParents, 4, rin, 0);
    return list;
  }
};

TEST_F(AddRelativeLinks, FatherJoinsTheParentsMarriageThatHasOnlyAWife) {
  const std::int32_t mother = Add("Ash", "Mary", 'F');
  const std::int32_t child = Add("Ash", "Tom", 'M');
  // 0 leaves a side empty, here the husband's, which is the place the father must take.
  const std::int32_t mrin = Marry(0, mother);
  AddChild(mrin, child);
  const std::int32_t father = Add("Ash", "John", 'M');
  // The count is taken after the setup, so that equality later proves the link filled the old
  // marriage instead of adding one.
  const std::int32_t marriagesBefore = DbGetActiveRecordCount(db::kMarriage);

  // The last argument is true for a father and false for a mother. With the wife's side taken, the
  // same child gives opposite answers.
  EXPECT_TRUE(CanAddParent(child, 0, true));
  EXPECT_FALSE(CanAddParent(child, 0, false));
  const LinkResult result = LinkParent(child, 0, father, true);
  EXPECT_EQ(result.mrin, mrin);
  EXPECT_FALSE(result.created);
  EXPECT_EQ(DbGetActiveRecordCount(db::kMarriage), marriagesBefore);
  const CMarriageRecord m = Marriage(mrin);
  EXPECT_EQ(m.husband, father);
  EXPECT_EQ(m.wife, mother);
  EXPECT_EQ(ParentsOf(child), std::vector<std::int32_t>{mrin});
  // Both sides are filled now, so the question that was answered with true before the link gets
  // false.
  EXPECT_FALSE(CanAddParent(child, 0, true));
}

TEST_F(AddRelativeLinks, ParentOfAChildWithoutParentsMakesAMarriage) {
  const std::int32_t child = Add("Birch", "Ann", 'F');
  const std::int32_t mother = Add("Birch", "Eve", 'F');
  EXPECT_TRUE(CanAddParent(child, 0, true));
  EXPECT_TRUE(CanAddParent(child, 0, false));
  // The 0 names no parent family. The child has none, so the link has to make the marriage, put
  // the mother on the wife's side and leave the husband at 0.
  const LinkResult result = LinkParent(child, 0, mother, false);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.created);
  const CMarriageRecord m = Marriage(result.mrin);
  EXPECT_EQ(m.wife, mother);
  EXPECT_EQ(m.husband, 0);
  EXPECT_EQ(ParentsOf(child), std::vector<std::int32_t>{result.mrin});
}

TEST_F(AddRelativeLinks, ParentRefusedWhenThatSideIsTaken) {
  const std::int32_t father = Add("Cole", "Sam", 'M');
  const std::int32_t child = Add("Cole", "Joe", 'M');
  const std::int32_t mrin = Marry(father, 0);
  AddChild(mrin, child);
  const std::int32_t other = Add("Dane", "Rob", 'M');
  // CanAddParent is not asked first: the link checks the taken side by itself and fails rather
  // than replacing the father on record.
  EXPECT_FALSE(LinkParent(child, 0, other, true).ok());
  EXPECT_EQ(Marriage(mrin).husband, father);
}

TEST_F(AddRelativeLinks, ParentGoesIntoTheShownParentFamily) {
  // The child belongs to two parent families, the first lacking a mother and the second a father.
  // The family number passed along decides, so the new father must land in the second although the
  // first was linked earlier.
  const std::int32_t child = Add("Eld", "Kim", 'F');
  const std::int32_t first = Marry(Add("Eld", "Bo", 'M'), 0);
  const std::int32_t second = Marry(0, Add("Eld", "Di", 'F'));
  AddChild(first, child);
  AddChild(second, child);
  const std::int32_t father = Add("Fenn", "Al", 'M');
  EXPECT_FALSE(CanAddParent(child, first, true));
  EXPECT_TRUE(CanAddParent(child, second, true));
  const LinkResult result = LinkParent(child, second, father, true);
  EXPECT_EQ(result.mrin, second);
  EXPECT_EQ(Marriage(second).husband, father);
}

TEST_F(AddRelativeLinks, SpouseFillsTheFreeSideOrMakesAMarriage) {
  const std::int32_t wife = Add("Gray", "Lil", 'F');
  const std::int32_t alone = Marry(0, wife);
  const std::int32_t husband = Add("Hale", "Ned", 'M');
  // The arguments are the person already there, the newcomer and the marriage to try first. Which
  // side is filled follows from the sexes, not from the order of the two persons.
  const LinkResult joined = LinkSpouse(wife, husband, alone);
  EXPECT_EQ(joined.mrin, alone);
  EXPECT_FALSE(joined.created);
  EXPECT_EQ(Marriage(alone).husband, husband);

  // The marriage is now full: a second husband gets a marriage of his own.
  const std::int32_t second = Add("Ives", "Ben", 'M');
  const LinkResult made = LinkSpouse(wife, second, alone);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made.created);
  EXPECT_NE(made.mrin, alone);
  EXPECT_EQ(Marriage(made.mrin).husband, second);
  EXPECT_EQ(Marriage(made.mrin).wife, wife);
}

TEST_F(AddRelativeLinks, SpouseOfUnknownSexAddsNothing) {
  const std::int32_t unknown = Add("Jule", "Pat", ' ');
  const std::int32_t spouse = Add("Jule", "Max", 'M');
  const std::int32_t before = DbGetActiveRecordCount(db::kMarriage);
  EXPECT_EQ(SexRefusal(Relative::kSpouse, static_cast<char>(DbGetSex(unknown))),
            res::kIdsSpouseNeedsSex);
  // A person of unknown sex fits neither side, so the link fails even though the newcomer is 'M'.
  // The unchanged count shows that no half-filled marriage stays behind.
  EXPECT_FALSE(LinkSpouse(unknown, spouse, 0).ok());
  EXPECT_EQ(DbGetActiveRecordCount(db::kMarriage), before);
}

TEST_F(AddRelativeLinks, ChildIntoTheFocusMarriageOrANewOne) {
  const std::int32_t mother = Add("Kerr", "Ada", 'F');
  const std::int32_t mrin = Marry(Add("Kerr", "Ian", 'M'), mother);
  const std::int32_t first = Add("Kerr", "Una", 'F');
  // With a marriage number given, the child goes into that marriage and nothing is created.
  const LinkResult into = LinkChild(mother, mrin, first);
  EXPECT_EQ(into.mrin, mrin);
  EXPECT_FALSE(into.created);
  EXPECT_EQ(ParentsOf(first), std::vector<std::int32_t>{mrin});

  const std::int32_t second = Add("Kerr", "Vic", 'M');
  // 0 asks for a new marriage even though the mother already has one. She stands in it alone, on
  // the side that matches her sex.
  const LinkResult made = LinkChild(mother, 0, second);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made.created);
  EXPECT_EQ(Marriage(made.mrin).wife, mother);
  EXPECT_EQ(Marriage(made.mrin).husband, 0);
  EXPECT_EQ(ParentsOf(second), std::vector<std::int32_t>{made.mrin});

  const std::int32_t unknown = Add("Lowe", "Sky", ' ');
  // Without a known sex the parent cannot be placed in a new marriage, so the child is not linked
  // either.
  EXPECT_FALSE(LinkChild(unknown, 0, Add("Lowe", "Ray", 'M')).ok());
}

// Where a child goes, from the view's focus: a parent and its marriage, a
// marriage alone, or a parent whose marriage is picked (or made) later.
TEST_F(AddRelativeLinks, ChildRoadFollowsTheFocus) {
  const std::int32_t husband = Add("Berg", "Olof", 'M');
  const std::int32_t wife = Add("Dahl", "Karin", 'F');
  const std::int32_t single = Add("Ek", "Nils", 'M');
  const std::int32_t other = Add("Falk", "Ida", 'F');
  const std::int32_t both = Marry(husband, wife);
  ASSERT_GT(Marry(husband, other), 0);  // the husband's second marriage
  // A default record gives a marriage with neither partner, which still has to work as a focus of
  // its own.
  CMarriageRecord empty;
  const std::int32_t nobody = DbAddRecord(db::kMarriage, 0, &empty);
  ASSERT_GT(nobody, 0);
  struct Case {
    const char* what;
    // The fallback person steps in when both focus and marriage are 0. It is ignored once a
    // marriage alone is in focus, which is why that row passes the husband as well.
    std::int32_t focus, marriage, fallback;
    ChildRoad want;
  };
  // A marriage counts for a parent who is a partner in it: the single man is not in the couple's
  // marriage, so its number is dropped to 0. The choice is left for later as soon as the parent
  // has any marriage and none is fixed, so the woman with exactly one is still asked, while the
  // single man is not.
  const Case cases[] = {
      {"parent in its marriage", husband, both, 0, {husband, both, false}},
      {"mother in the marriage", wife, both, 0, {wife, both, false}},
      {"marriage not the parent's", single, both, 0, {single, 0, false}},
      {"several marriages, none in focus", husband, 0, 0, {husband, 0, true}},
      {"one marriage, none in focus", other, 0, 0, {other, 0, true}},
      {"no marriage at all", single, 0, 0, {single, 0, false}},
      {"marriage alone", 0, both, husband, {0, both, false}},
      {"marriage without partners", 0, nobody, 0, {0, nobody, false}},
      {"nothing in focus: the primary", 0, 0, husband, {husband, 0, true}},
      {"nothing at all", 0, 0, 0, {0, 0, false}},
      {"a deleted marriage is none", single, 999, 0, {single, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildRoad road = DecideChildRoad(c.focus, c.marriage, c.fallback);
    EXPECT_EQ(road.parent, c.want.parent);
    EXPECT_EQ(road.marriage, c.want.marriage);
    EXPECT_EQ(road.chooseMarriage, c.want.chooseMarriage);
    // A road is usable with a parent or a marriage, so of these rows only the one with nothing at
    // all fails.
    EXPECT_EQ(road.ok(), c.want.parent > 0 || c.want.marriage > 0);
  }
}

TEST_F(AddRelativeLinks, ChildCaptionsAndSurnames) {
  const std::int32_t husband = Add("Berg", "Olof", 'M');
  const std::int32_t wife = Add("Dahl", "Karin", 'F');
  const std::int32_t both = Marry(husband, wife);
  const std::int32_t wifeOnly = Marry(0, wife);
  // The roads are written out by hand as parent, marriage and choose-later flag, so captions and
  // surnames are tested apart from DecideChildRoad.
  const ChildRoad ofFather{husband, both, false}, ofMother{wife, both, false},
      ofMarriage{0, both, false}, ofLoneWife{0, wifeOnly, false}, ofMotherAlone{wife, 0, true};
  // The flag picks the form without "Add". With a parent the caption uses the name passed in,
  // without one the marriage number. The comparison is exact, down to "child" in one text and
  // "Child" in the other.
  EXPECT_EQ(ChildCaption(ofFather, false, "Olof Berg"), "Add child for Olof Berg");
  EXPECT_EQ(ChildCaption(ofFather, true, "Olof Berg"), "Child for Olof Berg");
  EXPECT_EQ(ChildCaption(ofMarriage, false, ""),
            "Add Child for Marriage - " + std::to_string(both));
  EXPECT_EQ(ChildCaption(ofMarriage, true, ""), "Child for Marriage - " + std::to_string(both));
  // The surname comes from the father: the parent when male, else the
  // marriage's husband.
  EXPECT_EQ(ChildSurnameSource(ofFather), husband);
  EXPECT_EQ(ChildSurnameSource(ofMother), husband);
  EXPECT_EQ(ChildSurnameSource(ofMarriage), husband);
  // 0 means there is nobody to take a surname from: this marriage has no husband, and the next
  // road has no marriage yet. The mother's own surname is not used instead.
  EXPECT_EQ(ChildSurnameSource(ofLoneWife), 0);
  EXPECT_EQ(ChildSurnameSource(ofMotherAlone), 0);
  // A child of the marriage alone goes into it.
  const std::int32_t child = Add("Berg", "Lisa", 'F');
  const LinkResult result = LinkChild(ofMarriage.parent, ofMarriage.marriage, child);
  EXPECT_EQ(result.mrin, both);
  EXPECT_FALSE(result.created);
  EXPECT_EQ(ParentsOf(child), std::vector<std::int32_t>{both});
}

// Every link of the Add menu over four generations (Lineage.h): one that
// would make anyone his own ancestor is refused with the reason, and the
// file is left as it was; the same kind of link elsewhere is made.
class AddRelativeAncestors : public AddRelativeLinks {
 protected:
  void SetUp() override {
    // The base goes first, so that the fixture is ready when the lineage is made.
    AddRelativeLinks::SetUp();
    l = Lineage::Make();
  }
  // What a refused link must leave as it was.
  struct Picture {
    std::int32_t marriages = 0;
    std::vector<std::vector<std::int32_t>> parents;
    // The defaulted comparison covers every field, so one added later is compared without further
    // work.
    bool operator==(const Picture&) const = default;
  };
  // Eleven parent lists come first, then the partners of four marriages, always in the same order,
  // because two pictures are compared position by position. A person or marriage missing from
  // these lists is not watched, apart from the marriage count.
  Picture Now() const {
    Picture p;
    p.marriages = DbGetActiveRecordCount(db::kMarriage);
    for (std::int32_t rin : {l.adam, l.alma, l.bert, l.beth, l.bob, l.bea, l.carl, l.cora, l.dan,
                             l.dina, l.fay})
      p.parents.push_back(ParentsOf(rin));
    for (std::int32_t mrin : {l.adams, l.bobs, l.berts, l.carls}) {
      const CMarriageRecord m = Marriage(mrin);
      p.parents.push_back({m.husband, m.wife});
    }
    return p;
  }
  Lineage l;
};

TEST_F(AddRelativeAncestors, ALinkThatMakesAnOwnAncestorIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    // The link is wrapped in a function so that it runs when its row is reached. Called while the
    // table is built, it would act before the first picture is taken.
    std::function<LinkResult()> link;
  };
  // The rows try a circle through a parent, a child and a spouse, in existing and in new
  // marriages. In the last one Bob and Dina are not the problem themselves: the marriage's child
  // would get Dina, her own granddaughter, as mother.
  const Case cases[] = {
      {"great-grandson as father", [&] { return LinkParent(l.adam, 0, l.dan, true); }},
      {"great-granddaughter as mother", [&] { return LinkParent(l.alma, 0, l.dina, false); }},
      {"oneself as father", [&] { return LinkParent(l.adam, 0, l.adam, true); }},
      // Bea's parents' marriage has a free wife's side.
      {"granddaughter as mother in the parents' marriage",
       [&] { return LinkParent(l.bea, 0, l.dina, false); }},
      {"great-grandfather as child of the marriage",
       [&] { return LinkChild(l.carl, l.carls, l.adam); }},
      {"great-grandmother as child, from the mother",
       [&] { return LinkChild(l.cora, l.carls, l.alma); }},
      {"great-grandfather as child of a new marriage", [&] { return LinkChild(l.dan, 0, l.adam); }},
      {"great-grandfather as child of a marriage alone",
       [&] { return LinkChild(0, l.carls, l.adam); }},
      {"great-granddaughter as wife where her grandmother is the child",
       [&] { return LinkSpouse(l.bob, l.dina, l.bobs); }},
  };
  // One picture serves every row, since a refused link changes nothing. If a row did change the
  // file, the rows after it would fail too, so the first failure is the one to look at.
  const Picture before = Now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LinkResult result = c.link();
    EXPECT_FALSE(result.ok());
    // The id tells a circle apart from a link that fails for another reason, such as a side
    // already taken.
    EXPECT_EQ(result.refusal, res::kIdsOwnAncestorLink);
    EXPECT_FALSE(OpensMarriageScreen(result, true));
    EXPECT_TRUE(Now() == before);
  }
  // The box is the screen's.
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_EQ(res::LoadString(res::kIdsOwnAncestorLink),
            "You cannot link these two individuals because one would become his or her own "
            "ancestor.");
}

TEST_F(AddRelativeAncestors, TheSameLinksElsewhereAreMade) {
  // Marrying a relative makes no circle: Dina and her great-grandfather in
  // a new marriage without children.
  const LinkResult ancestorAsSpouse = LinkSpouse(l.dina, l.adam, 0);
  ASSERT_TRUE(ancestorAsSpouse.ok());
  EXPECT_TRUE(ancestorAsSpouse.created);
  EXPECT_EQ(ancestorAsSpouse.refusal, 0);
  EXPECT_EQ(Marriage(ancestorAsSpouse.mrin).husband, l.adam);
  // A free side of a marriage with children takes someone outside its line.
  const LinkResult intoFree = LinkSpouse(l.bob, l.fay, l.bobs);
  EXPECT_EQ(intoFree.mrin, l.bobs);
  EXPECT_EQ(Marriage(l.bobs).wife, l.fay);
  // A stranger as mother of the great-grandfather, and a new child of the
  // great-grandparents.
  const LinkResult mother = LinkParent(l.adam, 0, l.fay, false);
  ASSERT_TRUE(mother.ok());
  EXPECT_EQ(Marriage(mother.mrin).wife, l.fay);
  EXPECT_EQ(LinkChild(l.adam, l.adams, Add("Lund", "Ivo", 'M')).mrin, l.adams);
  // A great-grandchild as child of the great-grandparents is odd but no
  // circle.
  EXPECT_EQ(LinkChild(l.adam, l.adams, l.dan).mrin, l.adams);
  EXPECT_TRUE(boxes.Calls().empty());
}

// A sex letter the record table holds legal in lower case ('m', 'f') is a
// man or a woman to every check: Add Spouse and Add Child take the person
// as Edit Individual shows him.
TEST_F(AddRelativeLinks, LowerCaseSexLettersAreMenAndWomen) {
  RecordStore& records = CurrentDatabase->engine->Records();
  // Changes the first byte, the sex letter, of the raw record and writes the rest back as read. A
  // failing ASSERT leaves just this lambda, not the test, so the caller has to check the result.
  const auto store = [&](std::int32_t rin, char letter) {
    std::uint8_t buf[orv::IndividualRec::kSize];
    ASSERT_EQ(records.ReadRaw(orv::RecordKind::Individual, rin, buf), 1);
    buf[0] = static_cast<std::uint8_t>(letter);
    ASSERT_EQ(records.WriteRaw(orv::RecordKind::Individual, rin, buf), 1);
  };
  struct Case {
    char stored;
    char letter;
  };
  for (const Case c : {Case{'m', 'M'}, Case{'f', 'F'}}) {
    SCOPED_TRACE(std::string(1, c.stored));
    // Starting from 'U' makes sure that an answer of 'M' or 'F' comes from the byte stored next.
    const std::int32_t person = Add("Moss", "Robin", 'U');
    store(person, c.stored);
    EXPECT_EQ(DbGetSex(person), c.letter);
    CIndividualRecord shown;
    ASSERT_EQ(family::Read(shown, person), 1);
    EXPECT_EQ(shown.sex, c.letter);
    const char sex = static_cast<char>(DbGetSex(person));
    for (const Relative kind : {Relative::kSpouse, Relative::kChild}) {
      EXPECT_EQ(SexRefusal(kind, sex), 0);
      // The raw letter is tried too, so the check has to accept lower case by itself and not rely
      // on DbGetSex having converted it.
      EXPECT_EQ(SexRefusal(kind, c.stored), 0);
    }
    EXPECT_EQ(PresetSex(Relative::kSpouse, c.stored), c.letter == 'M' ? 'F' : 'M');

    const std::int32_t spouse = Add("Moss", "Sam", c.letter == 'M' ? 'F' : 'M');
    const LinkResult married = LinkSpouse(person, spouse, 0);
    ASSERT_TRUE(married.ok());
    const CMarriageRecord m = Marriage(married.mrin);
    // The side shows which sex the link saw: 'm' must end up as husband and 'f' as wife, with the
    // spouse opposite.
    EXPECT_EQ(c.letter == 'M' ? m.husband : m.wife, person);
    EXPECT_EQ(c.letter == 'M' ? m.wife : m.husband, spouse);

    const std::int32_t child = Add("Moss", "Kit", 'F');
    const LinkResult withChild = LinkChild(person, 0, child);
    ASSERT_TRUE(withChild.ok());
    EXPECT_EQ(c.letter == 'M' ? Marriage(withChild.mrin).husband : Marriage(withChild.mrin).wife,
              person);
    EXPECT_EQ(ParentsOf(child), std::vector<std::int32_t>{withChild.mrin});
  }
  // Other letters stay unknown; the stored byte is answered as it is.
  const std::int32_t unknown = Add("Moss", "Lee", 'U');
  store(unknown, 'u');
  EXPECT_EQ(DbGetSex(unknown), 'u');
  EXPECT_EQ(SexRefusal(Relative::kSpouse, 'u'), res::kIdsSpouseNeedsSex);
  // Unlike DbGetSex, which hands 'u' through, DbSexLetter turns a letter it does not know, and a
  // zero byte, into 'U'.
  EXPECT_EQ(DbSexLetter('x'), 'U');
  EXPECT_EQ(DbSexLetter(0), 'U');
}

}  // namespace
