// Individuals kept by a DbReadCache: every read answers what a read of the
// file answers, at every detail level, after writes and in another file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "DbCalls.h"
#include "DbCodes.h"
#include "DbReadCache.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "OpenFamilyFixture.h"

namespace {

// What the reads fill, side by side.
std::string Shown(const CIndividualRecord& p) {
  std::string s = p.surname + "|" + p.givenNames[0] + "|" + p.sex + "|" + p.birth.place[0] + "|" +
                  p.death.place[0] + "|" + p.birth.date.ToString() + "|" +
                  std::to_string(p.marriageCount) + "|" + std::to_string(p.parentFamilyCount);
  for (std::int32_t n : p.numbers) s += "|" + std::to_string(n);
  return s;
}

class ReadCache : public OpenFamilyFixture {
 protected:
  std::int32_t AddPerson(const std::string& surname, char sex) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = "Ann";
    person.sex = sex;
    person.birth.date.Set(1850, 4, 2);
    person.birth.place[0] = "Ashbourne";
    person.death.place[0] = "Derby";
    return DbAddRecord(db::kIndividual, 0, &person);
  }
  // The individual as the file gives it at a level (DbGetIndividualRecord),
  // or through DbGetRecord's detail (level < 0: detail -level).
  static std::string Read(std::int32_t rin, int level) {
    CIndividualRecord person;
    const int read = level < 0 ? DbGetRecord(rin, db::kIndividual, &person, level == -1 ? 1 : 0)
                               : DbGetIndividualRecord(rin, person, level);
    return read == 1 ? Shown(person) : "not read";
  }
};

TEST_F(ReadCache, KeptReadsAnswerAsTheFileAtEveryLevel) {
  const std::int32_t husband = AddPerson("Lowe", 'M');
  const std::int32_t wife = AddPerson("Hart", 'F');
  ASSERT_GT(DbSetRelation(husband, wife, db::kRelHusband, 0), 0);
  // Level -1 and -2: DbGetRecord with and without detail (levels 10 and 8).
  const int levels[] = {-1, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  std::map<int, std::string> fromFile;
  for (int level : levels) fromFile[level] = Read(husband, level);
  // The relation counts are read at level 10 only.
  ASSERT_NE(fromFile[10], fromFile[8]);
  EXPECT_EQ(fromFile[-1], fromFile[10]);
  EXPECT_EQ(fromFile[-2], fromFile[8]);
  // Each level after each other one, and twice, with the reads kept.
  for (int first : levels)
    for (int second : levels) {
      DbReadCache cache;
      EXPECT_EQ(Read(husband, first), fromFile[first]) << first;
      EXPECT_EQ(Read(husband, second), fromFile[second]) << first << " then " << second;
      EXPECT_EQ(Read(husband, first), fromFile[first]) << second << " then " << first;
    }
}

TEST_F(ReadCache, WritesDeletesAndAnotherFileAreSeen) {
  const std::int32_t rin = AddPerson("Lowe", 'M');
  DbReadCache cache;
  const std::string before = Read(rin, 8);
  ASSERT_NE(before.find("Lowe"), std::string::npos);

  CIndividualRecord person;
  ASSERT_EQ(DbGetRecord(rin, db::kIndividual, &person), 1);
  person.surname = "Lawe";
  ASSERT_EQ(DbUpdateRecord(rin, db::kIndividual, &person), 1);
  EXPECT_NE(Read(rin, 8).find("Lawe"), std::string::npos);

  // A marriage is counted at level 10 once it is made.
  const std::string counted = Read(rin, 10);
  const std::int32_t wife = AddPerson("Hart", 'F');
  ASSERT_GT(DbSetRelation(rin, wife, db::kRelHusband, 0), 0);
  EXPECT_NE(Read(rin, 10), counted);

  ASSERT_EQ(DbDeleteRecord(wife, db::kIndividual), 1);
  EXPECT_EQ(Read(wife, 8), "not read");

  // Another file with a person of the same number.
  DbCloseCurrent();
  const std::string other = dir.File("other.orv");
  ASSERT_EQ(DbCreate(other, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(DbOpen(other, CFamilyDatabase::kCurrentFormat), 1);
  ASSERT_EQ(AddPerson("Marsh", 'F'), rin);
  EXPECT_NE(Read(rin, 8).find("Marsh"), std::string::npos);
  EXPECT_EQ(Read(rin + 1, 8), "not read");
}

TEST_F(ReadCache, ACallersExtensionChainStays) {
  const std::int32_t rin = AddPerson("Lowe", 'M');
  DbReadCache cache;
  for (int round = 0; round < 2; ++round) {  // read from the file, then kept
    CIndividualRecord person;
    person.extension = std::make_unique<CIndividualExtensionNode>();
    const CIndividualExtensionNode* own = person.extension.get();
    ASSERT_EQ(DbGetIndividualRecord(rin, person, 8), 1);
    EXPECT_EQ(person.extension.get(), own) << round;
    EXPECT_EQ(person.surname, "Lowe");
  }
}

}  // namespace
