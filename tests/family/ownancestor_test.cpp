// The rule that no link makes anyone his own ancestor, over a lineage of
// four generations (Lineage.h), a file whose parents already run in a
// circle, and a pedigree that folds on itself in every generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lineage.h"
#include "NodeFixture.h"
#include "OwnAncestor.h"

namespace {

class OwnAncestorTest : public NodeFamilyFixture {
 protected:
  void SetUp() override {
    NodeFamilyFixture::SetUp();
    l = Lineage::Make();
  }
  Lineage l;
};

struct PairCase {
  const char* what;
  std::int32_t Lineage::* a;
  std::int32_t Lineage::* b;
  bool expected;
};

TEST_F(OwnAncestorTest, AncestorsAreTheLinesOfParentsOnly) {
  const PairCase cases[] = {
      {"great-grandfather of Dan", &Lineage::adam, &Lineage::dan, true},
      {"great-grandmother of Dina", &Lineage::alma, &Lineage::dina, true},
      {"mother's father, through the mother", &Lineage::bob, &Lineage::carl, true},
      {"oneself", &Lineage::carl, &Lineage::carl, true},
      {"a descendant is no ancestor", &Lineage::dan, &Lineage::adam, false},
      {"a wife's father is not the husband's", &Lineage::bob, &Lineage::bert, false},
      {"an aunt", &Lineage::beth, &Lineage::carl, false},
      {"a sister", &Lineage::dina, &Lineage::dan, false},
      {"no relative", &Lineage::fay, &Lineage::dan, false},
  };
  for (const PairCase& c : cases)
    EXPECT_EQ(family::IsAncestorOrSelf(l.*c.a, l.*c.b), c.expected) << c.what;
  EXPECT_FALSE(family::IsAncestorOrSelf(0, l.dan));
  EXPECT_FALSE(family::IsAncestorOrSelf(l.dan, 0));
}

TEST_F(OwnAncestorTest, EachKindOfLinkIsRefusedOnlyWhereItClosesACircle) {
  // Parent (a) of child (b).
  const PairCase parents[] = {
      {"great-grandson as father", &Lineage::dan, &Lineage::adam, true},
      {"great-granddaughter as mother", &Lineage::dina, &Lineage::alma, true},
      {"grandson as father of the mother's side", &Lineage::carl, &Lineage::bob, true},
      {"oneself as father", &Lineage::adam, &Lineage::adam, true},
      {"great-grandfather as father (odd, no circle)", &Lineage::adam, &Lineage::dan, false},
      {"an aunt as mother", &Lineage::beth, &Lineage::dan, false},
      {"no relative as mother", &Lineage::fay, &Lineage::adam, false},
  };
  for (const PairCase& c : parents)
    EXPECT_EQ(family::ParentOfChildMakesOwnAncestor(l.*c.a, l.*c.b), c.expected) << c.what;

  // A spouse (a) into a marriage: a circle only through its children.
  struct MarriageCase {
    const char* what;
    std::int32_t Lineage::* person;
    std::int32_t Lineage::* mrin;
    bool expected;
  };
  const MarriageCase spouses[] = {
      {"great-grandson into the great-grandparents' marriage", &Lineage::dan, &Lineage::adams,
       true},
      {"a child into its parents' marriage", &Lineage::bert, &Lineage::adams, true},
      {"grandson into the marriage of his mother's father", &Lineage::dan, &Lineage::bobs, true},
      {"an aunt's line is no child's", &Lineage::beth, &Lineage::carls, false},
      {"great-grandfather into a descendant's marriage", &Lineage::adam, &Lineage::carls, false},
      {"no relative", &Lineage::fay, &Lineage::adams, false},
  };
  for (const MarriageCase& c : spouses)
    EXPECT_EQ(family::SpouseInMarriageMakesOwnAncestor(l.*c.person, l.*c.mrin), c.expected)
        << c.what;

  // A child (a) of a marriage: a circle through either spouse.
  const MarriageCase children[] = {
      {"great-grandfather as child of Carl and Cora", &Lineage::adam, &Lineage::carls, true},
      {"great-grandmother likewise", &Lineage::alma, &Lineage::carls, true},
      {"the wife's father as child of her marriage", &Lineage::bob, &Lineage::berts, true},
      {"a spouse as child of the marriage", &Lineage::cora, &Lineage::carls, true},
      {"the wife's father is no ancestor of the husband's parents", &Lineage::bob,
       &Lineage::adams, false},
      {"an aunt as child of her nephew", &Lineage::beth, &Lineage::carls, false},
      {"a great-grandchild as child of the great-grandparents", &Lineage::dan, &Lineage::adams,
       false},
  };
  for (const MarriageCase& c : children)
    EXPECT_EQ(family::ChildOfMarriageMakesOwnAncestor(l.*c.person, l.*c.mrin), c.expected)
        << c.what;

  // A marriage with no spouse or no children makes no ancestor.
  const std::int32_t empty = Lineage::Couple(0, l.fay, {});
  EXPECT_FALSE(family::SpouseInMarriageMakesOwnAncestor(l.dan, empty));
  EXPECT_FALSE(family::ChildOfMarriageMakesOwnAncestor(l.adam, empty));
}

TEST_F(OwnAncestorTest, AFileWhoseParentsRunInACircleEndsTheWalk) {
  // Written past the rule, as a damaged or imported file may hold it: Adam
  // a child of his great-grandson's marriage.
  ASSERT_GT(DbSetRelation(l.adam, 0, db::kRelParents, l.carls), 0);
  EXPECT_FALSE(family::IsAncestorOrSelf(l.fay, l.dan));
  EXPECT_FALSE(family::ParentOfChildMakesOwnAncestor(l.beth, l.fay));
  EXPECT_TRUE(family::IsAncestorOrSelf(l.carl, l.adam));
  EXPECT_TRUE(family::IsAncestorOrSelf(l.adam, l.carl));
  EXPECT_FALSE(family::IsAncestorOrSelf(l.dan, l.adam));
}

TEST_F(OwnAncestorTest, EachAncestorIsWalkedOnce) {
  // In every generation the two parents are brother and sister, so that a
  // walk that followed each line apart would meet 2^60 ancestors at the top.
  constexpr int kGenerations = 60;
  const std::int32_t youngest = Lineage::Person("Ring", "Youngest", 'M');
  std::vector<std::int32_t> children{youngest};
  std::int32_t eldest = 0;
  for (int g = 0; g < kGenerations; ++g) {
    const std::int32_t brother = Lineage::Person("Ring", "Brother", 'M');
    const std::int32_t sister = Lineage::Person("Ring", "Sister", 'F');
    const std::int32_t mrin = Lineage::Couple(brother, sister, {});
    for (const std::int32_t child : children)
      ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, mrin), 0);
    children = {brother, sister};
    eldest = brother;
  }
  EXPECT_FALSE(family::IsAncestorOrSelf(l.fay, youngest));
  EXPECT_TRUE(family::IsAncestorOrSelf(eldest, youngest));
  EXPECT_TRUE(family::ParentOfChildMakesOwnAncestor(youngest, eldest));
  EXPECT_FALSE(family::ParentOfChildMakesOwnAncestor(l.fay, eldest));
}

}  // namespace
