#pragma once
// A family file of two block groups, made through the database calls: long
// notes fill the first group (64 MB of 8 KB blocks), and the people,
// families, family links, notes, a source and citations added after it lie
// in the second. Left closed.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "IndividualRecord.h"
#include "ORV3.h"
#include "SourceRecord.h"

namespace two_groups {

// People 1 to kLater - 1 hold the long notes; from kLater on the records
// lie in the second group.
inline constexpr std::int32_t kLaterPeople = 60;

inline bool AddPerson(std::int32_t expected, const std::string& surname, int i) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = "Given" + std::to_string(i);
  person.sex = (i & 1) ? 'M' : 'F';
  person.birth.date.year = static_cast<std::uint16_t>(1750 + i % 150);
  person.birth.place[0] = "Socken " + std::to_string(i % 30);
  return DbAddRecord(db::kIndividual, 0, &person) == expected;
}

// Makes the family at path; first is the first person added after the
// second group opened.
inline bool Build(const std::string& path, std::int32_t& first) {
  if (DbCreate(path, CFamilyDatabase::kCurrentFormat) != 1 ||
      DbOpen(path, CFamilyDatabase::kCurrentFormat) != 1)
    return false;
  bool ok = true;
  DbBeginBatch();
  std::string longNote;
  for (int i = 0; longNote.size() < 60000; ++i)
    longNote += "Line " + std::to_string(i) + " of the long account of the farm and its people. ";
  std::int32_t n = 0;
  auto& blocks = CurrentDatabase->engine->Blocks();
  while (ok && blocks.Head().I32(orv::kHeadGroups) < 2) {
    ++n;
    ok = AddPerson(n, "Moberg", n) &&
         DbSetNotes(n, std::to_string(n) + ": " + longNote, 0, 0, db::kIndividual) > 0;
  }
  first = n + 1;
  // The second group: people with short notes, couples with children, a
  // source cited by some of them.
  CSourceRecord source;
  source.title = "Church book of the second group";
  for (int i = 0; ok && i < kLaterPeople; ++i)
    ok = AddPerson(first + i, "Lindqvist", i);
  ok = ok && DbAddRecord(db::kSource, 0, &source) == 1;
  for (int i = 0; ok && i + 3 < kLaterPeople; i += 4) {
    const std::int32_t m = DbSetRelation(first + i, first + i + 1, db::kRelHusband, 0);
    ok = m > 0 && DbSetRelation(first + i + 2, 0, db::kRelParents, m) > 0 &&
         DbSetRelation(first + i + 3, 0, db::kRelParents, m) > 0;
  }
  for (int i = 0; ok && i < kLaterPeople; i += 3)
    ok = DbSetNotes(first + i, "Short note of person " + std::to_string(first + i) + ".", 0, 0,
                    db::kIndividual) > 0 &&
         CurrentDatabase->engine->Owners().NewCitation(false, 1, first + i,
                                                       db::kOwnerIndividual) > 0;
  ok = DbEndBatch() == 1 && ok;
  return DbCloseCurrent() == 1 && ok;
}

// The used positions of a group whose type bytes the walks damage: all of
// a small group's; of a full one (thousands of note blocks), the first and
// the last block of each kind.
inline std::vector<int> WalkedPositions(const orv::GroupIndex& group) {
  std::set<int> out;
  const bool every = group.UsedPositions() <= 256;
  for (int k = 1; every && k < group.UsedPositions(); ++k) out.insert(k);
  for (int t = 1; !every && t <= orv::kMapTypes; ++t)
    if (group.TypeCount(t) > 0) {
      out.insert(group.Position(t, 0));
      out.insert(group.Position(t, group.TypeCount(t) - 1));
    }
  out.erase(0);
  return {out.begin(), out.end()};
}

}  // namespace two_groups
