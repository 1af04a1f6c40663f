#include "Orv2Audit.h"

#include <algorithm>
#include <map>

#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "Orv2Reader.h"
#include "StringIds.h"
#include "StringTable.h"

namespace orv2 {

namespace {

std::string Told(unsigned id, std::initializer_list<std::int64_t> numbers) {
  std::vector<std::string> texts;
  for (const std::int64_t n : numbers) texts.push_back(std::to_string(n));
  const auto arg = [&](std::size_t i) -> std::string_view {
    return i < texts.size() ? std::string_view(texts[i]) : std::string_view();
  };
  return FormatInsertsAndArgs(res::LoadString(id), {arg(0), arg(1), arg(2)}, {});
}

bool Holds(const std::vector<std::int32_t>& list, std::int32_t n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

struct OldFamily {
  std::int32_t individuals = 0, marriages = 0;
  std::vector<bool> personLive, marriageLive;
  std::vector<bool> husbandByChain;  // the individual's chain runs through husbands' links
  std::vector<std::int32_t> parentsField;
  std::vector<std::vector<std::int32_t>> chain;  // each individual's marriages
  std::vector<std::int32_t> husbandField, wifeField;
  std::vector<std::vector<std::int32_t>> children;  // each marriage's, youngest first

  void Read(CFamilyDatabase& db) {
    individuals = RecordCount(db, db::kIndividual);
    marriages = RecordCount(db, db::kMarriage);
    const auto ni = static_cast<std::size_t>(individuals) + 1;
    const auto nm = static_cast<std::size_t>(marriages) + 1;
    personLive.assign(ni, false);
    husbandByChain.assign(ni, false);
    parentsField.assign(ni, 0);
    chain.assign(ni, {});
    marriageLive.assign(nm, false);
    husbandField.assign(nm, 0);
    wifeField.assign(nm, 0);
    children.assign(nm, {});
    for (std::int32_t m = 1; m <= marriages; ++m) {
      CMarriageRecord r;
      if (IsDeleted(db, db::kMarriage, m) || ReadMarriage(db, m, r) != 1) continue;
      const auto i = static_cast<std::size_t>(m);
      marriageLive[i] = true;
      husbandField[i] = r.husband;
      wifeField[i] = r.wife;
      Relation(db, m, db::kRelChildren, -1, children[i]);
    }
    for (std::int32_t p = 1; p <= individuals; ++p) {
      CIndividualRecord r;
      if (IsDeleted(db, db::kIndividual, p) || ReadIndividual(db, p, r, 0) != 1) continue;
      const auto i = static_cast<std::size_t>(p);
      personLive[i] = true;
      husbandByChain[i] = r.sex == 'M';
      parentsField[i] = r.numbers[CIndividualRecord::kParentsMrin];
      Relation(db, p, db::kRelMarriages, -1, chain[i]);
    }
  }
  bool PersonLive(std::int32_t p) const {
    return p > 0 && p <= individuals && personLive[static_cast<std::size_t>(p)];
  }
  bool MarriageLive(std::int32_t m) const {
    return m > 0 && m <= marriages && marriageLive[static_cast<std::size_t>(m)];
  }
  std::int32_t ParentsField(std::int32_t p) const {
    return PersonLive(p) ? parentsField[static_cast<std::size_t>(p)] : 0;
  }
};

// Husband and wife of every marriage: the one a marriage names is taken when
// his own chain lists the marriage; else the one individual whose chain
// lists it in that role; else, when nobody does, the one it names.
void AuditSpouses(const OldFamily& old, LinkAudit& audit) {
  const auto nm = static_cast<std::size_t>(old.marriages) + 1;
  audit.husband.assign(nm, 0);
  audit.wife.assign(nm, 0);
  // Who lists each marriage, by role.
  std::vector<std::vector<std::int32_t>> listedAsHusband(nm), listedAsWife(nm);
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    const auto i = static_cast<std::size_t>(p);
    for (const std::int32_t m : old.chain[i])
      if (old.MarriageLive(m))
        (old.husbandByChain[i] ? listedAsHusband : listedAsWife)[static_cast<std::size_t>(m)]
            .push_back(p);
  }
  for (std::int32_t m = 1; m <= old.marriages; ++m) {
    if (!old.MarriageLive(m)) continue;
    const auto i = static_cast<std::size_t>(m);
    for (const bool husband : {true, false}) {
      const std::int32_t named = husband ? old.husbandField[i] : old.wifeField[i];
      const std::vector<std::int32_t>& listed = husband ? listedAsHusband[i] : listedAsWife[i];
      std::int32_t taken = 0;
      if (named > 0 && Holds(listed, named)) {
        taken = named;
      } else if (listed.size() == 1) {
        taken = listed.front();
        audit.notices.push_back(named > 0 ? Told(res::kIdsOldSpouseTaken, {m, named, taken})
                                          : Told(res::kIdsOldSpouseFound, {m, taken}));
      } else if (listed.empty()) {
        if (old.PersonLive(named)) {
          taken = named;
          audit.notices.push_back(Told(res::kIdsOldSpouseKept, {m, named}));
        }
      } else {
        audit.notices.push_back(Told(res::kIdsOldSpouseAmbiguous, {m}));
      }
      for (const std::int32_t p : listed)
        if (p != taken) audit.notices.push_back(Told(res::kIdsOldSpouseLeftOut, {p, m}));
      (husband ? audit.husband : audit.wife)[i] = taken;
    }
    // One person is never both spouses of a marriage.
    if (audit.husband[i] != 0 && audit.husband[i] == audit.wife[i]) {
      audit.notices.push_back(Told(res::kIdsOldSpouseLeftOut, {audit.wife[i], m}));
      audit.wife[i] = 0;
    }
  }
}

// The parents of every child: the marriage he names when its chain of
// children holds him; else a chain of children that holds him and goes on
// through an older sibling who names that marriage too; else the marriage
// he names.
void AuditChildren(const OldFamily& old, LinkAudit& audit) {
  const auto ni = static_cast<std::size_t>(old.individuals) + 1;
  audit.parents.assign(ni, 0);
  std::vector<std::vector<std::int32_t>> inChains(ni);
  // Whether the chain of m holds child c with an older sibling who names m.
  std::map<std::pair<std::int32_t, std::int32_t>, bool> confirmed;
  for (std::int32_t m = 1; m <= old.marriages; ++m) {
    if (!old.MarriageLive(m)) continue;
    const std::vector<std::int32_t>& kids = old.children[static_cast<std::size_t>(m)];
    for (std::size_t k = 0; k < kids.size(); ++k) {
      if (!old.PersonLive(kids[k])) continue;
      inChains[static_cast<std::size_t>(kids[k])].push_back(m);
      confirmed[{m, kids[k]}] = k + 1 < kids.size() && old.ParentsField(kids[k + 1]) == m;
    }
  }
  for (std::int32_t c = 1; c <= old.individuals; ++c) {
    if (!old.PersonLive(c)) continue;
    const std::vector<std::int32_t>& chains = inChains[static_cast<std::size_t>(c)];
    const std::int32_t named = old.ParentsField(c);
    const bool namedLive = old.MarriageLive(named);
    std::int32_t taken = 0;
    if (namedLive && Holds(chains, named)) {
      taken = named;
    } else {
      std::vector<std::int32_t> sure;
      for (const std::int32_t m : chains)
        if (confirmed[{m, c}]) sure.push_back(m);
      if (sure.size() == 1) {
        taken = sure.front();
        audit.notices.push_back(named > 0 ? Told(res::kIdsOldChildTaken, {c, named, taken})
                                          : Told(res::kIdsOldChildFound, {c, taken}));
      } else if (namedLive) {
        taken = named;
        audit.notices.push_back(Told(res::kIdsOldChildKept, {c, named}));
      }
    }
    for (const std::int32_t m : chains)
      if (m != taken) audit.notices.push_back(Told(res::kIdsOldChildLeftOut, {m, c}));
    audit.parents[static_cast<std::size_t>(c)] = taken;
  }
}

// Notes: every block belongs to one individual's chain. Notes whose first
// block lies inside another's chain are that other's and are left out; two
// individuals that name the same first block both keep it, told; blocks that
// nobody's notes reach (nor a deleted record's, nor the free chain) are told.
void AuditNotes(CFamilyDatabase& db, const OldFamily& old, LinkAudit& audit) {
  const auto ni = static_cast<std::size_t>(old.individuals) + 1;
  audit.notesLeftOut.assign(ni, false);
  const std::int32_t blocks = db.host.noteBlocks;
  if (blocks <= 0) return;
  std::vector<bool> reached(static_cast<std::size_t>(blocks) + 1, false);
  // The live owner of each block and its place in that owner's chain.
  std::vector<std::vector<std::pair<std::int32_t, std::size_t>>> owners(
      static_cast<std::size_t>(blocks) + 1);
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const std::vector<std::int32_t> chain = NoteBlockChain(db, RawNoteBlock(db, p));
    for (std::size_t k = 0; k < chain.size(); ++k) {
      reached[static_cast<std::size_t>(chain[k])] = true;
      if (old.PersonLive(p)) owners[static_cast<std::size_t>(chain[k])].push_back({p, k});
    }
  }
  for (const std::int32_t b : NoteBlockChain(db, FreeNoteBlocks(db)))
    reached[static_cast<std::size_t>(b)] = true;

  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    const std::int32_t head = RawNoteBlock(db, p);
    if (head <= 0 || head > blocks) continue;
    for (const auto& [other, place] : owners[static_cast<std::size_t>(head)]) {
      if (other == p) continue;
      if (place > 0) {
        audit.notesLeftOut[static_cast<std::size_t>(p)] = true;
        audit.notices.push_back(Told(res::kIdsOldNotesInside, {p, other}));
        break;
      }
      if (other < p) audit.notices.push_back(Told(res::kIdsOldNotesShared, {other, p}));
    }
  }
  const auto unnamed = std::count(reached.begin() + 1, reached.end(), false);
  if (unnamed > 0) audit.notices.push_back(Told(res::kIdsOldNotesUnnamed, {unnamed}));
}

}  // namespace

LinkAudit AuditLinks(CFamilyDatabase& db) {
  OldFamily old;
  old.Read(db);
  LinkAudit audit;
  AuditSpouses(old, audit);
  AuditChildren(old, audit);
  AuditNotes(db, old, audit);
  return audit;
}

}  // namespace orv2
