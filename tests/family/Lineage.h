#pragma once
// Four generations of one line, made through the database calls: Adam and
// Alma, their son Bert, who married Bea (daughter of Bob), their son Carl,
// who married Cora, and Carl's children Dan and Dina, Adam's
// great-grandchildren. Bert has a sister Beth; Fay is no relative.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"
#include "RecordAccess.h"

struct Lineage {
  std::int32_t adam = 0, alma = 0, bert = 0, beth = 0, bob = 0, bea = 0;
  std::int32_t carl = 0, cora = 0, dan = 0, dina = 0, fay = 0;
  std::int32_t adams = 0, berts = 0, bobs = 0, carls = 0;  // the marriages

  // Made in the open family file.
  static Lineage Make() {
    Lineage l;
    l.adam = Person("Lund", "Adam", 'M');
    l.alma = Person("Berg", "Alma", 'F');
    l.bert = Person("Lund", "Bert", 'M');
    l.beth = Person("Lund", "Beth", 'F');
    l.bob = Person("Holm", "Bob", 'M');
    l.bea = Person("Holm", "Bea", 'F');
    l.carl = Person("Lund", "Carl", 'M');
    l.cora = Person("Dahl", "Cora", 'F');
    l.dan = Person("Lund", "Dan", 'M');
    l.dina = Person("Lund", "Dina", 'F');
    l.fay = Person("Ek", "Fay", 'F');
    l.adams = Couple(l.adam, l.alma, {l.bert, l.beth});
    l.bobs = Couple(l.bob, 0, {l.bea});
    l.berts = Couple(l.bert, l.bea, {l.carl});
    l.carls = Couple(l.carl, l.cora, {l.dan, l.dina});
    return l;
  }

  static std::int32_t Person(const char* surname, const char* given, char sex) {
    CIndividualRecord person;
    person.surname = surname;
    person.givenNames[0] = given;
    person.sex = sex;
    const auto rin = static_cast<std::int32_t>(family::Add(person, 0));
    EXPECT_GT(rin, 0) << given;
    return rin;
  }
  // A marriage of husband and wife (either may be 0) with its children.
  static std::int32_t Couple(std::int32_t husband, std::int32_t wife,
                             std::initializer_list<std::int32_t> children) {
    const std::int32_t mrin = husband != 0 ? DbSetRelation(husband, wife, db::kRelHusband, 0)
                                           : DbSetRelation(wife, 0, db::kRelWife, 0);
    EXPECT_GT(mrin, 0);
    for (const std::int32_t child : children)
      EXPECT_GT(DbSetRelation(child, 0, db::kRelParents, mrin), 0);
    return mrin;
  }
};
