// Check finds a person who is his own ancestor: a line of parents that leads
// back to where it started, through fathers and mothers alike. Each record
// is sound, so a repair mends nothing and a family without such a circle
// gives no such line.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CheckRuns.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "FileLayout.h"
#include "ORV3.h"
#include "OpenFamilyFixture.h"
#include "TestHelpers.h"

namespace {

class OwnAncestorCheckTest : public OpenFamilyFixture {
 protected:
  static std::int32_t Person(const char* given, char sex) {
    CIndividualRecord person;
    person.surname = "Lind";
    person.givenNames[0] = given;
    person.sex = sex;
    return DbAddRecord(db::kIndividual, 0, &person);
  }
  // A marriage of parent (husband or wife by sex) with child as its child.
  static void ParentOf(std::int32_t parent, char sex, std::int32_t child) {
    const std::int32_t mrin = sex == 'M' ? DbSetRelation(parent, 0, db::kRelHusband, 0)
                                         : DbSetRelation(parent, 0, db::kRelWife, 0);
    ASSERT_GT(mrin, 0);
    ASSERT_GT(DbSetRelation(child, 0, db::kRelParents, mrin), 0);
  }
  // The problems a check finds, with its report.
  unsigned long Check(std::string& report) {
    const std::string path = dir.File("check.txt");
    const unsigned long found = checkruns::OnCurrent(family, path, 0);
    report = ReadAll(path);
    return found;
  }
};

TEST_F(OwnAncestorCheckTest, ACircleOfParentsIsReportedOnce) {
  // Gustav's father Olof, Olof's mother Eva, and Eva's father Gustav.
  const std::int32_t gustav = Person("Gustav", 'M');
  const std::int32_t olof = Person("Olof", 'M');
  const std::int32_t eva = Person("Eva", 'F');
  const std::int32_t bror = Person("Bror", 'M');  // Gustav's son, outside the circle
  ParentOf(olof, 'M', gustav);
  ParentOf(eva, 'F', olof);
  ParentOf(gustav, 'M', eva);
  ParentOf(gustav, 'M', bror);
  std::string report;
  EXPECT_EQ(Check(report), 1u) << report;
  const std::string line =
      "Individual " + std::to_string(gustav) + " is his or her own ancestor: each individual of " +
      std::to_string(gustav) + " - " + std::to_string(olof) + " - " + std::to_string(eva) + " - " +
      std::to_string(gustav) + " is a child of the next.";
  EXPECT_NE(report.find(line), std::string::npos) << report;
  // A repair leaves the links as they are and still finds the circle.
  EXPECT_EQ(checkruns::OnCurrent(family, dir.File("repair.txt"), 1), 1u);
  EXPECT_EQ(Check(report), 1u);
}

TEST_F(OwnAncestorCheckTest, ALineOfParentsWithoutACircleIsNoProblem) {
  // Four generations, with a marriage of cousins: two lines meet, none closes.
  const std::int32_t root = Person("Gustav", 'M');
  const std::int32_t a = Person("Olof", 'M');
  const std::int32_t b = Person("Eva", 'F');
  ParentOf(root, 'M', a);
  ParentOf(root, 'M', b);
  const std::int32_t c = Person("Nils", 'M');
  const std::int32_t d = Person("Rut", 'F');
  ParentOf(a, 'M', c);
  ParentOf(b, 'F', d);
  const std::int32_t mrin = DbSetRelation(c, d, db::kRelHusband, 0);
  ASSERT_GT(mrin, 0);
  ASSERT_GT(DbSetRelation(Person("Ada", 'F'), 0, db::kRelParents, mrin), 0);
  std::string report;
  EXPECT_EQ(Check(report), 0u) << report;
}

// A family of children only whose empty husband side was given the number of
// one of its children by damage: taking the marriage into his chain would
// make him his own ancestor, so the repair clears the side, and a check after
// it finds nothing; both children keep their family.
TEST_F(OwnAncestorCheckTest, AChildNamedAsItsFamilysSpouseByDamageIsCleared) {
  CMarriageRecord siblings;
  const std::int32_t mrin = DbAddRecord(db::kMarriage, 0, &siblings);
  ASSERT_GT(mrin, 0);
  const std::int32_t bror = Person("Bror", 'M');
  const std::int32_t anna = Person("Anna", 'F');
  ASSERT_GT(DbSetRelation(bror, 0, db::kRelParents, mrin), 0);
  ASSERT_GT(DbSetRelation(anna, 0, db::kRelParents, mrin), 0);
  auto& store = CurrentDatabase->engine->Records();
  std::vector<std::uint8_t> rec(orv::MarriageRec::kSize);
  ASSERT_TRUE(store.ReadRaw(orv::RecordKind::Marriage, mrin, rec.data()));
  orv::PutI32(rec.data() + 5, bror);
  ASSERT_TRUE(store.WriteRaw(orv::RecordKind::Marriage, mrin, rec.data()));
  std::string report;
  EXPECT_GT(Check(report), 0u);
  EXPECT_NE(report.find("names its own child (RIN " + std::to_string(bror) + ") as husband"),
            std::string::npos)
      << report;
  checkruns::OnCurrent(family, dir.File("repair.txt"), 1);
  EXPECT_EQ(Check(report), 0u) << report;
  EXPECT_TRUE(DbGetRelationChain(bror, db::kRelMarriages).empty());
  for (const std::int32_t child : {bror, anna})
    EXPECT_EQ(DbGetRelationChain(child, db::kRelParents), std::vector<std::int32_t>{mrin});
}

}  // namespace

namespace {

// A child's first-marriage field set onto the marriage he is a child of,
// which has a free side (a lone father's, a lone mother's): taking him in
// there would make him his own ancestor. The repair ends his chain before
// it, takes no side, and Check is clean after one run.
TEST_F(OwnAncestorCheckTest, AChildsMarriageLinkOntoHisParentsMarriageTakesNoFreeSide) {
  const struct {
    char parentSex, childSex;
  } kCases[] = {{'M', 'F'}, {'M', 'M'}, {'F', 'M'}, {'F', 'U'}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("parent ") + c.parentSex + ", child " + c.childSex);
    const std::int32_t parent = Person("Olof", c.parentSex);
    const std::int32_t child = Person("Eva", c.childSex);
    ASSERT_NO_FATAL_FAILURE(ParentOf(parent, c.parentSex, child));
    const std::int32_t mrin = DbGetRelationChain(child, db::kRelParents).at(0);
    ORV3& engine = *CurrentDatabase->engine;
    std::uint8_t bytes[orv::IndividualRec::kSize];
    ASSERT_EQ(engine.Records().ReadRaw(orv::RecordKind::Individual, child, bytes), 1);
    orv::PutI32(bytes + 218, mrin);
    ASSERT_EQ(engine.Records().WriteRaw(orv::RecordKind::Individual, child, bytes), 1);
    std::string report;
    EXPECT_GT(checkruns::OnCurrent(family, dir.File("repair.txt"), 1), 0u);
    const std::string repair = ReadAll(dir.File("repair.txt"));
    EXPECT_EQ(Check(report), 0u) << report << "\nafter the repair:\n" << repair;
    CMarriageRecord marriage;
    ASSERT_EQ(DbGetRecord(mrin, db::kMarriage, &marriage), 1);
    EXPECT_NE(marriage.husband, child);
    EXPECT_NE(marriage.wife, child);
    EXPECT_TRUE(DbGetRelationChain(child, db::kRelMarriages).empty());
  }
}

}  // namespace
