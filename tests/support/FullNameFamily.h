#pragma once
// A family whose every name fills the cells it is printed in: names of about
// 90 letters with letters outside code page 1252 (Ł, Ő, Ž), for the husband,
// the wife, both pairs of parents, three children and the children's
// spouses, so that every name row of a form (parents, spouses, children,
// other marriages) holds one. Built through the database calls in the open
// family file.

#include <cstdint>
#include <string>
#include <vector>

#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"
#include "RecordAccess.h"

struct FullNameFamily {
  std::int32_t husband = 0, wife = 0, marriage = 0;
  std::vector<std::int32_t> people;  // everyone, husband first
  bool whole = false;                // every record was stored

  // A surname and given names of 90 letters and blanks together; n makes
  // each person's name its own.
  static std::string Surname(int n) {
    return plat::Utf8ToAnsi("Łukasiewicz-Őrményi-Žemlička-Wolfeschlegelsteinhausen" +
                            std::to_string(n));
  }
  static std::string Given() {
    return plat::Utf8ToAnsi("Bartholomew Maximilián Őrs Žofie Ładysław");
  }

  static FullNameFamily Build() {
    FullNameFamily f;
    f.whole = f.Store();
    return f;
  }

 private:
  int next_ = 0;

  std::int32_t Person(char sex, int born) {
    CIndividualRecord p;
    p.surname = Surname(++next_);
    p.givenNames[0] = Given();
    p.sex = sex;
    p.birth.date.Set(born, 3, 12);
    p.birth.place[0] = "Lund";
    p.death.date.Set(born + 70, 8, 9);
    const auto rin = static_cast<std::int32_t>(family::Add(p, 0));
    if (rin > 0) people.push_back(rin);
    return rin;
  }
  // The couple's family.
  std::int32_t Couple(std::int32_t man, std::int32_t woman) {
    return man > 0 && woman > 0 ? DbSetRelation(man, woman, db::kRelHusband, 0) : 0;
  }

  bool Store() {
    husband = Person('M', 1850);
    wife = Person('F', 1852);
    marriage = Couple(husband, wife);
    if (marriage <= 0) return false;
    for (const std::int32_t child : {husband, wife}) {
      const std::int32_t parents = Couple(Person('M', 1820), Person('F', 1822));
      if (parents <= 0 || DbSetRelation(child, 0, db::kRelParents, parents) <= 0) return false;
    }
    for (int c = 0; c < 3; ++c) {
      const char sex = c % 2 == 0 ? 'M' : 'F';
      const std::int32_t child = Person(sex, 1880 + c);
      if (child <= 0 || DbSetRelation(child, 0, db::kRelParents, marriage) <= 0) return false;
      const std::int32_t spouse = Person(sex == 'M' ? 'F' : 'M', 1881 + c);
      if ((sex == 'M' ? Couple(child, spouse) : Couple(spouse, child)) <= 0) return false;
    }
    return true;
  }
};
