// The decisions of the Merge Individuals screen: Next Match and Previous
// through groups and merges, Switch, sides chosen by hand and when Merge
// may run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KinFixture.h"
#include "MarriageRecord.h"
#include "MergeSession.h"
#include "StringIds.h"

namespace {

// Each test creates its people first, then drives a CMergeSession and checks the two sides, their
// positions in the match file and the message boxes raised. Step walks a file sorted by key, in
// which equal name codes lie side by side in RIN order: Anna, Ana and Anne form one group, Olaf
// and Olof another. ChoosePrimary and ChooseDuplicate set one side by hand, and Merge acts on the
// sides held at that moment. The fixture's boxes stand in for the user and keep each call.
class MergeSessionTest : public KinFamilyFixture {
 protected:
  // People made without a birth year match only with mrgDOB set to 1; by default a candidate
  // lacking a birth date is turned down.
  MatchOptions options = [] {
    MatchOptions o;
    o.mrgDOB = 1;
    return o;
  }();
  // Joins text and caption so that one comparison covers both. With no box yet the result is
  // empty, which keeps back() off an empty list.
  std::string LastBox() const {
    return boxes.Calls().empty() ? std::string()
                                 : boxes.Calls().back().text + " | " + boxes.Calls().back().caption;
  }
};

TEST_F(MergeSessionTest, NextThroughAGroupOfThreeWithMerges) {
  const std::int32_t a1 = Person("Anna", 'F');
  const std::int32_t a2 = Person("Ana", 'F');
  const std::int32_t a3 = Person("Anne", 'F');
  const std::int32_t o1 = Person("Olaf", 'M');
  const std::int32_t o2 = Person("Olof", 'M');
  CMergeSession session(CMergeWorkFile::kNameMode);
  ASSERT_TRUE(session.Step(1, options));
  EXPECT_EQ(session.Primary(), a1);
  EXPECT_EQ(session.Duplicate(), a2);
  EXPECT_EQ(session.DuplicatePosition(), 1);
  // Merge returns 1 when done and empties the duplicate side; the primary stays for the next Step.
  ASSERT_EQ(session.Merge(MergeChoices{}, options), 1);
  EXPECT_EQ(session.Duplicate(), 0);
  // The third member is offered with the same primary, after the merge.
  ASSERT_TRUE(session.Step(1, options));
  EXPECT_EQ(session.Primary(), a1);
  EXPECT_EQ(session.Duplicate(), a3);
  // a2 is merged and a3 has no later partner in its group, so the walk goes on to the next group.
  ASSERT_TRUE(session.Step(1, options));
  EXPECT_EQ(session.Primary(), o1);
  EXPECT_EQ(session.Duplicate(), o2);
  EXPECT_TRUE(boxes.Calls().empty()) << LastBox();
  EXPECT_FALSE(session.Step(1, options));
  EXPECT_EQ(LastBox(), "No more next matches. | Auto Match");
}

TEST_F(MergeSessionTest, PreviousWalksBack) {
  const std::int32_t a1 = Person("Anna", 'F');
  const std::int32_t a2 = Person("Ana", 'F');
  Person("Olaf", 'M');
  Person("Olof", 'M');
  CMergeSession session(CMergeWorkFile::kNameMode);
  ASSERT_TRUE(session.Step(1, options));
  ASSERT_TRUE(session.Step(1, options));
  // The file order is a1, a2, o1, o2. Going back from o1 the first record with an equal neighbour
  // before it is a2, so the later record becomes the primary, the reverse of the forward walk.
  ASSERT_TRUE(session.Step(-1, options));
  EXPECT_EQ(session.Primary(), a2);
  EXPECT_EQ(session.Duplicate(), a1);
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_FALSE(session.Step(-1, options));
  EXPECT_EQ(LastBox(), "No more previous matches. | Auto Match");
}

TEST_F(MergeSessionTest, SwitchAndSidesChosenByHand) {
  const std::int32_t a1 = Person("Anna", 'F');
  const std::int32_t a2 = Person("Ana", 'F');
  CMergeSession session(CMergeWorkFile::kNameMode);
  ASSERT_TRUE(session.Step(1, options));
  session.Switch();
  EXPECT_EQ(session.Primary(), a2);
  EXPECT_EQ(session.Duplicate(), a1);
  // The positions change sides together with the RINs, so each still points to the record of its
  // own person.
  EXPECT_EQ(session.PrimaryPosition(), 1);
  EXPECT_EQ(session.DuplicatePosition(), 0);
  // a2 has been the primary since the switch, so she is refused and the earlier duplicate stays in
  // place.
  EXPECT_FALSE(session.ChooseDuplicate(a2));
  EXPECT_EQ(LastBox(),
            "You cannot have the same individual as both\nthe primary and the duplicate.\nPlease "
            "choose a different individual. | Invalid Merge RIN");
  EXPECT_EQ(session.Duplicate(), a1);
  EXPECT_TRUE(session.ChooseDuplicate(a1));
  EXPECT_EQ(session.DuplicatePosition(), 0);
}

TEST_F(MergeSessionTest, HandChosenDuplicateOutsideTheFile) {
  // She has the lowest RIN and the primary's name but no SBN, so an SBN file holds no record for
  // her.
  KinFamilyFixture::Person("Anna", 'F');
  CIndividualRecord r;
  const std::int32_t withSbn = Person("Anna", 'F');
  ASSERT_EQ(DbGetIndividualRecord(withSbn, r, 9), 1);
  // texts1[1] holds the SBN. The same value and the same sex put both women into one group.
  r.texts1[1] = "X";
  ASSERT_EQ(family::Update(r, 0), 1);
  const std::int32_t other = Person("Ana", 'F');
  ASSERT_EQ(DbGetIndividualRecord(other, r, 9), 1);
  r.texts1[1] = "X";
  ASSERT_EQ(family::Update(r, 0), 1);
  const std::int32_t noSbn = Person("Anne", 'F');
  CMergeSession session(CMergeWorkFile::kSbnMode);
  ASSERT_TRUE(session.Step(1, options));
  EXPECT_EQ(session.Duplicate(), other);
  // A hand choice need not be in the match file; position -1 marks a side without a record there.
  ASSERT_TRUE(session.ChooseDuplicate(noSbn));
  EXPECT_EQ(session.DuplicatePosition(), -1);
  // Next starts from the primary again and finds the SBN twin.
  ASSERT_TRUE(session.Step(1, options));
  EXPECT_EQ(session.Primary(), withSbn);
  EXPECT_EQ(session.Duplicate(), other);
}

TEST_F(MergeSessionTest, MergeBlocks) {
  const std::int32_t anna = Person("Anna", 'F');
  const std::int32_t olaf = Person("Anna", 'M');
  const std::int32_t mother = Person("Eva", 'F');
  // Mother and daughter share name and sex, which leaves their kinship as the reason for 4026
  // below.
  const std::int32_t child = ChildOf(Marry(0, mother), "Eva", 'F');
  CMergeSession session(CMergeWorkFile::kNameMode);
  // -1 means that a side is still empty, and it stays so with only the primary chosen.
  EXPECT_EQ(session.MergeBlock(), -1);
  session.ChoosePrimary(anna);
  EXPECT_EQ(session.MergeBlock(), -1);
  session.ChooseDuplicate(olaf);
  EXPECT_EQ(session.MergeBlock(), 4025);
  // Merge refuses a blocked pair itself with 0, so it does not rely on the caller asking
  // MergeBlock first.
  EXPECT_EQ(session.Merge(MergeChoices{}, options), 0);
  session.ChoosePrimary(mother);
  session.ChooseDuplicate(child);
  EXPECT_EQ(session.MergeBlock(), 4026);
  session.ChooseDuplicate(anna);
  // 0 lets the merge run. Eva and Anna do not sound alike: a pair chosen by hand is not held to
  // the match rules.
  EXPECT_EQ(session.MergeBlock(), 0);
  // Husband and wife are two people, whatever their sexes say.
  const std::int32_t kim = Person("Kim", 'U');
  // Both have sex U, so the sexes do not differ and the marriage is what blocks the pair.
  const std::int32_t kim2 = Person("Kim", 'U');
  Marry(kim, kim2);
  session.ChoosePrimary(kim);
  session.ChooseDuplicate(kim2);
  EXPECT_EQ(session.MergeBlock(), static_cast<int>(res::kIdsMarriedToOther));
  EXPECT_EQ(session.Merge(MergeChoices{}, options), 0);
  EXPECT_EQ(session.Duplicate(), kim2);
}

// The duplicate has a marriage with a child that the user did not choose:
// the merge asks once, before anything changes, and Yes deletes that
// marriage while No keeps it, with its husband and child, without the
// duplicate. The chosen marriage moves either way.
TEST_F(MergeSessionTest, MarriagesLeftBehindAreDeletedOnlyOnYes) {
  const struct {
    int answer;
    bool kept;
  } cases[] = {{plat::kIdYes, false}, {plat::kIdNo, true}};
  // Both rounds share one database, so each makes its own people and marriages and clears the
  // boxes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    boxes.Clear();
    const std::int32_t primary = Person("Anna", 'F');
    const std::int32_t duplicate = Person("Ana", 'F');
    const std::int32_t bo = Person("Bo", 'M');
    const std::int32_t cy = Person("Cy", 'M');
    const std::int32_t taken = Marry(bo, duplicate);
    const std::int32_t left = Marry(cy, duplicate);
    const std::int32_t child = ChildOf(left, "Dag", 'M');
    CMergeSession session(CMergeWorkFile::kNameMode);
    ASSERT_TRUE(session.ChoosePrimary(primary));
    ASSERT_TRUE(session.ChooseDuplicate(duplicate));
    MergeChoices choices;
    choices.allMarriages = false;
    choices.marriages = {taken};
    // Queued beforehand, because the question comes up inside Merge.
    boxes.QueueAnswer(c.answer);
    // The merge is carried out after No as well; the answer settles only what happens to the
    // marriage left behind.
    ASSERT_EQ(session.Merge(choices, options), 1);

    ASSERT_EQ(boxes.Calls().size(), 1u);
    const plat::FakeMessageBox::Call& asked = boxes.Calls()[0];
    // rfind from position 0 can match only at the start, so this tests a prefix. The 1 counts
    // left, the marriage missing from choices.
    EXPECT_EQ(asked.text.rfind("1 of the duplicate's marriages", 0), 0u) << asked.text;
    EXPECT_EQ(asked.flags & plat::kMbButtonMask, unsigned{plat::kMbYesNo});
    // No, the answer that keeps data, is the default.
    EXPECT_EQ(asked.flags & plat::kMbDefMask, unsigned{plat::kMbDefButton2});

    CMarriageRecord m;
    ASSERT_EQ(family::Read(m, taken), 1);
    EXPECT_EQ(m.wife, primary);
    std::vector<std::int32_t> cysMarriages, parents;
    DbGetRelationList(cysMarriages, db::kRelSpouses, 0, cy, 0);
    DbGetRelationList(parents, db::kRelParents, 4, child, 0);
    // Zeros name no marriage; they are removed so that an empty list means no link remains.
    cysMarriages.erase(std::remove(cysMarriages.begin(), cysMarriages.end(), 0),
                       cysMarriages.end());
    parents.erase(std::remove(parents.begin(), parents.end(), 0), parents.end());
    if (c.kept) {
      ASSERT_EQ(family::Read(m, left), 1);
      EXPECT_EQ(m.husband, cy);
      EXPECT_EQ(m.wife, 0);
      EXPECT_EQ(cysMarriages, (std::vector<std::int32_t>{left}));
      EXPECT_EQ(parents, (std::vector<std::int32_t>{left}));
    } else {
      // With the marriage deleted, the links from both Cy and the child must be gone too, or they
      // would point to a missing record.
      EXPECT_NE(family::Read(m, left), 1);
      EXPECT_TRUE(cysMarriages.empty());
      EXPECT_TRUE(parents.empty());
    }
    // The child and the spouse stay in the file either way.
    CIndividualRecord r;
    EXPECT_EQ(DbGetIndividualRecord(child, r, 1), 1);
    EXPECT_EQ(DbGetIndividualRecord(cy, r, 1), 1);
    EXPECT_NE(DbGetIndividualRecord(duplicate, r, 1), 1);
  }
}

// Nothing is asked when every marriage moves, or none is left to lose.
TEST_F(MergeSessionTest, NoQuestionWhenNoMarriageIsLeftBehind) {
  const std::int32_t primary = Person("Anna", 'F');
  const std::int32_t duplicate = Person("Ana", 'F');
  const std::int32_t married = Marry(Person("Bo", 'M'), duplicate);
  const std::int32_t second = Person("Anne", 'F');
  CMergeSession session(CMergeWorkFile::kNameMode);
  ASSERT_TRUE(session.ChoosePrimary(primary));
  ASSERT_TRUE(session.ChooseDuplicate(duplicate));
  ASSERT_EQ(session.Merge(MergeChoices{}, options), 1);  // every marriage taken
  CMarriageRecord m;
  ASSERT_EQ(family::Read(m, married), 1);
  EXPECT_EQ(m.wife, primary);
  // The primary is still held from the first merge, so only a new duplicate is chosen. She has no
  // marriages.
  ASSERT_TRUE(session.ChooseDuplicate(second));
  MergeChoices none;
  none.allMarriages = false;  // the list was shown, nothing chosen, nothing to lose
  ASSERT_EQ(session.Merge(none, options), 1);
  EXPECT_TRUE(boxes.Calls().empty()) << LastBox();
}

// Only false together with 1 asks; either a true first argument or an option of 0 is enough to
// skip.
TEST(AskBeforeMergeTest, ShiftOrTheOptionSkipsTheQuestion) {
  EXPECT_TRUE(AskBeforeMerge(false, 1));
  EXPECT_FALSE(AskBeforeMerge(true, 1));
  EXPECT_FALSE(AskBeforeMerge(false, 0));
  EXPECT_FALSE(AskBeforeMerge(true, 0));
}

TEST(MergeSessionTitleTest, TheModeNamesTheScreen) {
  const struct {
    int mode;
    std::string title;
  } cases[] = {{CMergeWorkFile::kNameMode, "Merge Individuals"},
               {CMergeWorkFile::kSbnMode, "Merge on SBNs"}};
  // No family fixture is used: a session can be created and give its title without one.
  for (const auto& c : cases) EXPECT_EQ(CMergeSession(c.mode).Title(), c.title) << c.mode;
}

}  // namespace
