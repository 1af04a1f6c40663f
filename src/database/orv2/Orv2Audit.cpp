#include "Orv2Audit.h"

#include <algorithm>
#include <map>
#include <set>

#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MediaPlayer.h"
#include "MultimediaItem.h"
#include "Orv2Layout.h"
#include "Orv2Reader.h"
#include "StringIds.h"
#include "StringTable.h"

namespace orv2 {

namespace {

// How far into multim2.dat entries are looked for before the first one
// that an individual or entry names; none lies inside the file's header
// (its three count fields).
constexpr std::uint32_t kMediaHeadroom = 512;
constexpr std::uint32_t kMediaFirst = kHeaderThirdAt + kHeaderFieldWidth;

constexpr std::size_t kIdentifierAt = indiv::kIdentifier,
                      kIdentifierEnd = indiv::kIdentifier + indiv::kIdentifierSize;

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
  std::vector<char> sex;  // as read: 'M', 'F', 'U', or 'D' for one kept despite its mark
  std::vector<std::int32_t> parentsField;
  std::vector<std::vector<std::int32_t>> chain;  // each individual's marriages
  std::vector<std::int32_t> husbandField, wifeField;
  std::vector<std::vector<std::int32_t>> children;  // each marriage's, youngest first

  // Damage the reader meets in a record or its chains while it is read
  // here is told once, naming the record.
  class Damage {
   public:
    Damage(CFamilyDatabase& db, std::vector<std::string>& notices, unsigned id, std::int32_t n)
        : db_(db), notices_(notices), id_(id), n_(n), before_(db.oldFormatReported.size()) {}
    ~Damage() {
      if (db_.oldFormatReported.size() != before_) notices_.push_back(Told(id_, {n_}));
    }
    Damage(const Damage&) = delete;
    Damage& operator=(const Damage&) = delete;

   private:
    CFamilyDatabase& db_;
    std::vector<std::string>& notices_;
    unsigned id_;
    std::int32_t n_;
    std::size_t before_;
  };

  void Read(CFamilyDatabase& db, std::vector<std::string>& notices) {
    individuals = RecordCount(db, db::kIndividual);
    marriages = RecordCount(db, db::kMarriage);
    const auto ni = static_cast<std::size_t>(individuals) + 1;
    const auto nm = static_cast<std::size_t>(marriages) + 1;
    personLive.assign(ni, false);
    sex.assign(ni, 'U');
    parentsField.assign(ni, 0);
    chain.assign(ni, {});
    marriageLive.assign(nm, false);
    husbandField.assign(nm, 0);
    wifeField.assign(nm, 0);
    children.assign(nm, {});
    // Each individual's own record first, so that damage in it is told as
    // his, not as that of the marriage whose children lead to him.
    std::vector<CIndividualRecord> people(ni);
    for (std::int32_t p = 1; p <= individuals; ++p) {
      const Damage damage(db, notices, res::kIdsOldIndividualDamaged, p);
      const auto i = static_cast<std::size_t>(p);
      personLive[i] = !IsDeleted(db, db::kIndividual, p) &&
                      ReadIndividual(db, p, people[i], 0) == 1;
    }
    for (std::int32_t m = 1; m <= marriages; ++m) {
      CMarriageRecord r;
      const Damage damage(db, notices, res::kIdsOldMarriageDamaged, m);
      if (IsDeleted(db, db::kMarriage, m) || ReadMarriage(db, m, r) != 1) continue;
      const auto i = static_cast<std::size_t>(m);
      marriageLive[i] = true;
      husbandField[i] = r.husband;
      wifeField[i] = r.wife;
      Relation(db, m, db::kRelChildren, -1, children[i]);
    }
    for (std::int32_t p = 1; p <= individuals; ++p) {
      const auto i = static_cast<std::size_t>(p);
      if (!personLive[i]) continue;
      const Damage damage(db, notices, res::kIdsOldIndividualDamaged, p);
      const CIndividualRecord& r = people[i];
      sex[i] = r.sex;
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
  // Whether p lists marriage m as its husband: a man always, a woman never,
  // one of unknown sex when the marriage names him as husband.
  bool ListsAsHusband(std::int32_t p, std::int32_t m) const {
    const char s = sex[static_cast<std::size_t>(p)];
    if (s == 'M' || s == 'F') return s == 'M';
    const auto i = static_cast<std::size_t>(m);
    return husbandField[i] == p && wifeField[i] != p;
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
    for (const std::int32_t m : old.chain[static_cast<std::size_t>(p)])
      if (old.MarriageLive(m))
        (old.ListsAsHusband(p, m) ? listedAsHusband : listedAsWife)[static_cast<std::size_t>(m)]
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

// Whether c is a spouse of marriage m, or married to one of its spouses or
// to one who names it as parents (as the audit takes the spouses): no child
// of it, whatever a chain of children says.
bool MarriedIntoIt(const OldFamily& old, const LinkAudit& audit, std::int32_t c, std::int32_t m) {
  const std::int32_t h = audit.Husband(m), w = audit.Wife(m);
  if (c == h || c == w) return true;
  for (std::size_t k = 1; k < audit.husband.size(); ++k) {
    const std::int32_t other = audit.husband[k] == c ? audit.wife[k]
                               : audit.wife[k] == c  ? audit.husband[k]
                                                     : 0;
    if (other != 0 && (other == h || other == w || old.ParentsField(other) == m)) return true;
  }
  return false;
}

// Whether the chain of children of marriage m reaches c from its head
// through younger siblings who all name m as their parents.
bool ReachedThroughSiblings(const OldFamily& old, std::int32_t m, std::int32_t c) {
  for (const std::int32_t kid : old.children[static_cast<std::size_t>(m)]) {
    if (kid == c) return true;
    if (old.ParentsField(kid) != m) return false;
  }
  return false;
}

// The parents of every child: the marriage he names when its chain of
// children holds him; else a chain of children that holds him and goes on
// through an older sibling who names that marriage too, or the one chain
// that holds him when he names no parents, or names other parents that do
// not list him and the chain reaches him through siblings who name it, and
// he is not married into that marriage; else the marriage he names.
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
      if (sure.empty() && named == 0 && chains.size() == 1 &&
          !MarriedIntoIt(old, audit, c, chains.front()))
        sure = chains;
      // He names other parents (a deleted marriage, or one that does not
      // list him), but the one chain that holds him reaches him from its
      // head through children who all name its marriage: the chain is
      // intact, and his own field is what is damaged.
      if (sure.empty() && named > 0 && chains.size() == 1 &&
          ReachedThroughSiblings(old, chains.front(), c) &&
          !MarriedIntoIt(old, audit, c, chains.front()))
        sure = chains;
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
      if (m != taken)
        audit.notices.push_back(
            Told(named > 0 ? res::kIdsOldChildLeftOut : res::kIdsOldChildLeftOutNoParents, {m, c}));
    audit.parents[static_cast<std::size_t>(c)] = taken;
  }
}

// Among the blocks that nobody's notes reach: those another such block
// leads to (so no run of them begins there).
std::vector<bool> LedAmongStray(CFamilyDatabase& db, const std::vector<bool>& reached) {
  const auto blocks = static_cast<std::int32_t>(reached.size()) - 1;
  const auto stray = [&](std::int32_t b) {
    return b > 0 && b <= blocks && !reached[static_cast<std::size_t>(b)];
  };
  std::vector<bool> led(reached.size(), false);
  for (std::int32_t b = 1; b <= blocks; ++b) {
    const std::int32_t next = stray(b) ? NextNoteBlock(db, b) : 0;
    if (stray(next) && next != b) led[static_cast<std::size_t>(next)] = true;
  }
  return led;
}

// The run of blocks that nobody's notes reach from head along the next
// pointers, up to a block that notes reach, one not in the file or one seen
// (marked in seen); *end gets where it stops.
std::vector<std::int32_t> StrayRun(CFamilyDatabase& db, std::int32_t head,
                                   const std::vector<bool>& reached, std::vector<bool>& seen,
                                   std::int32_t* end = nullptr) {
  const auto blocks = static_cast<std::int32_t>(reached.size()) - 1;
  std::vector<std::int32_t> run;
  std::int32_t b = head;
  for (; b > 0 && b <= blocks && !reached[static_cast<std::size_t>(b)] &&
         !seen[static_cast<std::size_t>(b)];
       b = NextNoteBlock(db, b)) {
    seen[static_cast<std::size_t>(b)] = true;
    run.push_back(b);
  }
  if (end) *end = b;
  return run;
}

// The runs of blocks that nobody's notes reach and that hold text, each from
// a block that no other of them leads to.
std::vector<std::vector<std::int32_t>> StrayRuns(CFamilyDatabase& db,
                                                 const std::vector<bool>& reached) {
  const auto blocks = static_cast<std::int32_t>(reached.size()) - 1;
  const std::vector<bool> led = LedAmongStray(db, reached);
  std::vector<bool> seen(reached.size(), false);
  std::vector<std::vector<std::int32_t>> runs;
  for (std::int32_t head = 1; head <= blocks; ++head) {
    const auto h = static_cast<std::size_t>(head);
    if (reached[h] || led[h]) continue;
    std::vector<std::int32_t> run = StrayRun(db, head, reached, seen);
    if (!NotesOfBlocks(db, run).empty()) runs.push_back(std::move(run));
  }
  return runs;
}

// The first blocks of the runs StrayRuns gives, by block.
std::vector<bool> StrayHeads(CFamilyDatabase& db, const std::vector<bool>& reached) {
  std::vector<bool> heads(reached.size(), false);
  for (const std::vector<std::int32_t>& run : StrayRuns(db, reached))
    heads[static_cast<std::size_t>(run.front())] = true;
  return heads;
}

// Whether the family has deleted individuals, whose notes text the free
// chain of notes2.dat keeps.
bool HasDeletedIndividuals(CFamilyDatabase& db, const OldFamily& old) {
  for (std::int32_t p = 1; p <= old.individuals; ++p)
    if (!old.PersonLive(p) && IsDeleted(db, db::kIndividual, p)) return true;
  return false;
}

// Individuals as the summary lists them: "3", "3 and 5", "3, 5 and 7".
std::string Candidates(const std::vector<std::int32_t>& who) {
  std::string text;
  for (std::size_t k = 0; k < who.size(); ++k)
    text += (k == 0 ? "" : k + 1 == who.size() ? " and " : ", ") + std::to_string(who[k]);
  return text;
}

// Whether two values of a 16-bit field differ in just one of their bytes,
// as one damaged byte leaves them.
bool OneByteApart(std::int32_t a, std::int32_t b) {
  return a != b && ((a & 0xFF) == (b & 0xFF) || (a >> 8) == (b >> 8));
}

// Whether the stored text of a header field, one of its bytes other, reads
// as block, as one damaged byte of it leaves it.
bool HeaderOneByteFrom(const std::string& field, std::int32_t block) {
  if (field.size() != kHeaderFieldWidth) return false;
  std::string other = field;
  for (std::size_t i = 0; i < other.size(); ++i) {
    for (int c = 0; c < 256; ++c) {
      other[i] = static_cast<char>(c);
      if (other[i] != field[i] &&
          HeaderNumber(reinterpret_cast<const std::uint8_t*>(other.data()), 0) == block)
        return true;
    }
    other[i] = field[i];
  }
  return false;
}

// Whether note block to reads on from block from, whose text runs to its
// end: a word cut at the end of from does not go on with a capital letter.
bool ReadsOn(CFamilyDatabase& db, std::int32_t from, std::int32_t to) {
  const std::string before = NoteBlockBytes(db, from), after = NoteBlockBytes(db, to);
  if (before.empty() || after.empty()) return false;
  const char last = before.back(), first = after.front();
  return !(last >= 'a' && last <= 'z' && first >= 'A' && first <= 'Z');
}

// Whether block at, which a chain reaches from block from (whose text runs
// on past its end) and which another individual names as his first, is the
// chain's own: then his notes field is what is damaged, not the next
// pointer of from. Were the next pointer damaged, the rest of the chain
// would lie among the runs that nobody's notes reach: at is the chain's own
// when no such run is left, when it reads on from from and none of them
// does, or when neither reading tells and at lies after from in the file
// with none of them in between, where a chain written in one go (or by
// turns with another) goes on.
bool ChainsOwnBlock(CFamilyDatabase& db, std::int32_t from, std::int32_t at,
                    const std::vector<std::vector<std::int32_t>>& strays) {
  if (strays.empty()) return true;
  const bool own = ReadsOn(db, from, at);
  const bool stray = std::any_of(strays.begin(), strays.end(), [&](const auto& run) {
    return ReadsOn(db, from, run.front());
  });
  if (own != stray) return own;
  const bool strayBetween = std::any_of(strays.begin(), strays.end(), [&](const auto& run) {
    return run.front() > from && run.front() < at;
  });
  return at > from && !strayBetween;
}

// Blocks that nobody's notes reach but that lead on into one individual's
// notes: a next pointer (or his notes pointer) that skips them. Each run of
// them goes back into his chain before the block it leads to, told.
// reached: the blocks that notes reach, those put back included.
void PutBackSkippedBlocks(CFamilyDatabase& db, const OldFamily& old, LinkAudit& audit,
                          std::vector<bool>& reached) {
  const auto blocks = static_cast<std::int32_t>(reached.size()) - 1;
  const auto inRange = [&](std::int32_t b) { return b > 0 && b <= blocks; };
  // The one live individual whose notes hold each block; 0 when shared.
  std::map<std::int32_t, std::int32_t> ownerOf;
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    for (const std::int32_t b : audit.Notes(p)) {
      const auto [it, fresh] = ownerOf.emplace(b, p);
      if (!fresh && it->second != p) it->second = 0;
    }
  }
  const std::vector<bool> led = LedAmongStray(db, reached);
  std::map<std::int32_t, std::int64_t> putBack;  // individual -> blocks
  std::vector<bool> seen(reached.size(), false);
  for (std::int32_t head = 1; head <= blocks; ++head) {
    const auto h = static_cast<std::size_t>(head);
    if (reached[h] || led[h]) continue;
    std::int32_t b = 0;
    const std::vector<std::int32_t> run = StrayRun(db, head, reached, seen, &b);
    if (!inRange(b) || !reached[static_cast<std::size_t>(b)]) continue;
    const auto owner = ownerOf.find(b);
    if (owner == ownerOf.end() || owner->second == 0) continue;
    std::vector<std::int32_t>& chain = audit.notes[static_cast<std::size_t>(owner->second)];
    chain.insert(std::find(chain.begin(), chain.end(), b), run.begin(), run.end());
    for (const std::int32_t r : run) {
      reached[static_cast<std::size_t>(r)] = true;
      ownerOf[r] = owner->second;
    }
    putBack[owner->second] += static_cast<std::int64_t>(run.size());
  }
  for (const auto& [p, count] : putBack)
    audit.notices.push_back(Told(res::kIdsOldNotesSkippedTaken, {p, count}));
}

// Notes whose text runs to the end of their last block (no padding there)
// stop inside it: the link to the rest was lost. The rest lies in blocks that
// nobody's notes reach: each chain of such blocks that holds text begins at
// one that no other of them leads to, and is added to the nearest notes that
// stop so before it (else after it), each told. reached: the blocks that
// notes reach, those taken so included.
void TakeBackRestsOfNotes(CFamilyDatabase& db, const OldFamily& old, LinkAudit& audit,
                          std::vector<bool>& reached) {
  const auto blocks = static_cast<std::int32_t>(reached.size()) - 1;
  const std::vector<bool> led = LedAmongStray(db, reached);
  // Notes that stop inside their text, by their last block.
  std::map<std::int32_t, std::int32_t> stopped;
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const std::vector<std::int32_t>& chain = audit.Notes(p);
    if (old.PersonLive(p) && !chain.empty() && !NoteBlockPadded(db, chain.back()))
      stopped.emplace(chain.back(), p);
  }
  std::vector<bool> seen(reached.size(), false);
  for (std::int32_t head = 1; head <= blocks && !stopped.empty(); ++head) {
    const auto h = static_cast<std::size_t>(head);
    if (reached[h] || led[h]) continue;
    const std::vector<std::int32_t> rest = StrayRun(db, head, reached, seen);
    if (NotesOfBlocks(db, rest).empty()) continue;
    auto owner = stopped.lower_bound(head);
    if (owner != stopped.begin()) --owner;
    const std::int32_t p = owner->second;
    stopped.erase(owner);
    std::vector<std::int32_t>& chain = audit.notes[static_cast<std::size_t>(p)];
    chain.insert(chain.end(), rest.begin(), rest.end());
    for (const std::int32_t b : rest) reached[static_cast<std::size_t>(b)] = true;
    audit.notices.push_back(
        Told(res::kIdsOldNotesRestTaken, {p, static_cast<std::int64_t>(rest.size())}));
  }
}

// The live individuals whose notes are not whole: their text stops inside
// their last block, or they share a block with another's notes. A damaged
// link may have cut the rest of such notes off.
std::vector<std::int32_t> NotesNotWhole(CFamilyDatabase& db, const OldFamily& old,
                                        const LinkAudit& audit) {
  std::map<std::int32_t, int> holders;  // a block -> the live individuals whose notes hold it
  for (std::int32_t p = 1; p <= old.individuals; ++p)
    if (old.PersonLive(p))
      for (const std::int32_t b : audit.Notes(p)) ++holders[b];
  std::vector<std::int32_t> cut;
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const std::vector<std::int32_t>& chain = audit.Notes(p);
    if (!old.PersonLive(p) || chain.empty()) continue;
    if (!NoteBlockPadded(db, chain.back()) ||
        std::any_of(chain.begin(), chain.end(), [&](std::int32_t b) { return holders[b] > 1; }))
      cut.push_back(p);
  }
  return cut;
}

// Runs of blocks that nobody's notes reach whose owner's notes field is
// damaged: it names a block past the end of the file, one inside another's
// notes (left out), or the first block another also names. A run goes to
// the one such individual whose field is one byte away from its first
// block, or to the only one with a damaged field when the run is the only
// one; where no field is damaged, to the one individual without notes
// whose empty field is one byte away from it, when the run is the only
// one, the family has no deleted individual whose text the free chain
// could have lost and every other's notes are whole (else it is kept
// apart, told as a choice naming each who could own it). A run that
// several could own is kept apart, told with their numbers; each given one
// is told.
void GiveBackLostNotes(CFamilyDatabase& db, const OldFamily& old, LinkAudit& audit,
                       std::vector<bool>& reached) {
  const auto blocks = static_cast<std::int32_t>(reached.size()) - 1;
  const std::vector<std::vector<std::int32_t>> runs = StrayRuns(db, reached);
  if (runs.empty()) return;
  // A run that nobody's notes reach may be the text of a deleted individual.
  const bool freedTextLost = HasDeletedIndividuals(db, old);
  std::vector<std::int32_t> field(static_cast<std::size_t>(old.individuals) + 1, 0);
  std::map<std::int32_t, int> naming;  // a block -> the live individuals naming it first
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    const std::int32_t f = field[static_cast<std::size_t>(p)] = RawNoteBlock(db, p);
    if (f > 0 && f <= blocks) ++naming[f];
  }
  std::vector<std::int32_t> damaged, without;
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    const std::int32_t f = field[static_cast<std::size_t>(p)];
    if (f == 0) {
      if (audit.Notes(p).empty()) without.push_back(p);
    } else if (f > blocks || audit.Notes(p).empty() || naming[f] > 1) {
      damaged.push_back(p);
    }
  }
  std::set<std::int32_t> given;
  for (const std::vector<std::int32_t>& run : runs) {
    std::vector<std::int32_t> owners;
    const auto fitting = [&](const std::vector<std::int32_t>& among) {
      for (const std::int32_t p : among)
        if (!given.count(p) && OneByteApart(field[static_cast<std::size_t>(p)], run.front()))
          owners.push_back(p);
    };
    fitting(damaged);
    if (owners.empty() && damaged.size() == 1 && runs.size() == 1) owners = damaged;
    if (owners.empty() && damaged.empty() && runs.size() == 1) {
      fitting(without);
      // The text of a deleted individual that the free chain lost fits as
      // well, and so does the rest of notes that a damaged link cut off:
      // no field says whose it is.
      const std::vector<std::int32_t> cut = owners.empty() ? owners : NotesNotWhole(db, old, audit);
      if (!owners.empty() && (freedTextLost || !cut.empty())) {
        for (const std::int32_t b : run) reached[static_cast<std::size_t>(b)] = true;
        audit.strayNotes.push_back(run);
        std::vector<std::int32_t> could = owners;
        could.insert(could.end(), cut.begin(), cut.end());
        std::sort(could.begin(), could.end());
        could.erase(std::unique(could.begin(), could.end()), could.end());
        audit.notices.push_back(
            FormatInsertsAndArgs(res::LoadString(cut.empty() ? res::kIdsOldNotesFreedOrOwn
                                                             : res::kIdsOldNotesOwnerUnclear),
                                 {std::to_string(run.size()), Candidates(could)}, {}));
        continue;
      }
    }
    if (owners.empty()) continue;
    for (const std::int32_t b : run) reached[static_cast<std::size_t>(b)] = true;
    const auto count = static_cast<std::int64_t>(run.size());
    if (owners.size() == 1) {
      given.insert(owners.front());
      audit.notes[static_cast<std::size_t>(owners.front())] = run;
      audit.notices.push_back(Told(res::kIdsOldNotesGivenBack, {owners.front(), count}));
      continue;
    }
    audit.strayNotes.push_back(run);
    audit.notices.push_back(FormatInsertsAndArgs(res::LoadString(res::kIdsOldNotesOwnerUnclear),
                                                 {std::to_string(count), Candidates(owners)}, {}));
  }
}

// The blocks that nobody's notes reach and that hold text, as runs along
// their next pointers (a run that comes round in a circle begins at its
// lowest block), each kept whole; told with their number.
void KeepStrayBlocks(CFamilyDatabase& db, LinkAudit& audit, const std::vector<bool>& reached) {
  const auto blocks = static_cast<std::int32_t>(reached.size()) - 1;
  const std::vector<bool> led = LedAmongStray(db, reached);
  std::vector<bool> seen(reached.size(), false);
  std::int64_t kept = 0;
  for (const bool heads : {true, false}) {
    for (std::int32_t head = 1; head <= blocks; ++head) {
      const auto h = static_cast<std::size_t>(head);
      if (reached[h] || seen[h] || (heads && led[h])) continue;
      std::vector<std::int32_t> run = StrayRun(db, head, reached, seen);
      if (NotesOfBlocks(db, run).empty()) continue;
      kept += static_cast<std::int64_t>(run.size());
      audit.strayNotes.push_back(std::move(run));
    }
  }
  if (kept > 0) audit.notices.push_back(Told(res::kIdsOldNotesUnnamed, {kept}));
}

// The notes file's free chain holds the text of deleted notes: none of it
// goes to a live individual. It runs from the header's head along the next
// pointers up to a block that a live individual's notes run on into (their
// text not ended before it): there the head or a link of the free chain is
// damaged. A live individual whose notes field names a block of the free
// chain has a damaged field (where it names the head, the header could as
// well be the damaged one: where the header, one byte other, would name
// the first of blocks that nobody's notes reach and a deleted individual
// could have left text, those could be the freed text as well as his
// notes, so he keeps his and they are kept apart; else the header is taken
// as damaged where no other notes fit him and no deleted individual could
// have left text on the chain; else his field; each choice told); notes
// that lead on into the free chain end before it; blocks that nobody's
// notes reach and that lead on into the free chain are on it. Each told;
// reached gets the free blocks.
void TakeFreeChainOut(CFamilyDatabase& db, const OldFamily& old, LinkAudit& audit,
                      std::vector<std::vector<std::int32_t>>& chains, std::vector<bool>& reached) {
  const auto size = reached.size();
  // Blocks that a live individual's notes run on into (their text not
  // ended before), where the file says the block is the chain's own: were
  // the chain's link damaged, its rest would lie among the blocks nobody's
  // notes reach, and the file's order would not lead on to the block.
  const std::vector<std::vector<std::int32_t>> strays = StrayRuns(db, reached);
  std::vector<bool> runOnInto(size, false);
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    const std::vector<std::int32_t>& chain = chains[static_cast<std::size_t>(p)];
    for (std::size_t k = 1; k < chain.size(); ++k)
      if (!NoteBlockPadded(db, chain[k - 1]) && ChainsOwnBlock(db, chain[k - 1], chain[k], strays))
        runOnInto[static_cast<std::size_t>(chain[k])] = true;
  }
  std::vector<bool> free(size, false), live(size, false);
  for (std::int32_t p = 1; p <= old.individuals; ++p)
    if (old.PersonLive(p))
      for (const std::int32_t b : chains[static_cast<std::size_t>(p)])
        live[static_cast<std::size_t>(b)] = true;
  const auto blocks = static_cast<std::int32_t>(size) - 1;
  const std::int32_t head = FreeNoteBlocks(db);
  const std::vector<std::int32_t> freeChain = NoteBlockChain(db, head);
  for (std::size_t k = 0; k < freeChain.size(); ++k) {
    const std::int32_t b = freeChain[k];
    if (runOnInto[static_cast<std::size_t>(b)]) break;
    // A free block whose text ended, or whose next block in the file nobody
    // reaches, leads on into a live chain through its own damaged link: the
    // free chain ends there (with that next block, its rest), and the live
    // chain keeps its text. Where the block leads on in the file's order,
    // only a text that ended with no other notes lost speaks for the link.
    if (k > 0 && live[static_cast<std::size_t>(b)]) {
      const std::int32_t before = freeChain[k - 1];
      const bool restUnreached = before < blocks && before + 1 != b &&
                                 !reached[static_cast<std::size_t>(before) + 1];
      const bool othersLost = std::any_of(strays.begin(), strays.end(), [&](const auto& run) {
        return std::find(freeChain.begin(), freeChain.end(), run.front()) == freeChain.end();
      });
      if ((before + 1 != b && (NoteBlockPadded(db, before) || restUnreached)) ||
          (NoteBlockPadded(db, before) && !othersLost)) {
        if (restUnreached)
          for (const std::int32_t r : NoteBlockChain(db, before + 1)) {
            if (reached[static_cast<std::size_t>(r)] || free[static_cast<std::size_t>(r)]) break;
            free[static_cast<std::size_t>(r)] = true;
          }
        break;
      }
    }
    free[static_cast<std::size_t>(b)] = true;
  }
  // Runs that nobody's notes reach and that lead on into the free chain.
  for (std::int32_t b = 1; b <= blocks; ++b) {
    std::vector<std::int32_t> run;
    std::set<std::int32_t> seen;
    std::int32_t at = b;
    while (at > 0 && at <= blocks && !reached[static_cast<std::size_t>(at)] &&
           !free[static_cast<std::size_t>(at)] && seen.insert(at).second) {
      run.push_back(at);
      at = NextNoteBlock(db, at);
    }
    if (at > 0 && at <= blocks && free[static_cast<std::size_t>(at)])
      for (const std::int32_t r : run) free[static_cast<std::size_t>(r)] = true;
  }
  // A live individual naming the free chain's head: his field is damaged
  // where notes that nobody's reach fit it, or where deleted individuals
  // could have left text there; else the header is.
  if (head > 0 && static_cast<std::size_t>(head) < size && free[static_cast<std::size_t>(head)]) {
    std::vector<bool> taken = reached;
    for (std::size_t b = 1; b < size; ++b) taken[b] = taken[b] || free[b];
    const std::vector<std::vector<std::int32_t>> strays = StrayRuns(db, taken);
    const std::string headField = FreeNoteBlocksField(db);
    const bool freedText = HasDeletedIndividuals(db, old);
    for (std::int32_t p = 1; p <= old.individuals; ++p) {
      const std::vector<std::int32_t>& chain = chains[static_cast<std::size_t>(p)];
      if (!old.PersonLive(p) || chain.empty() || chain.front() != head) continue;
      const auto headerFits = std::find_if(strays.begin(), strays.end(), [&](const auto& run) {
        return HeaderOneByteFrom(headField, run.front());
      });
      // One damaged byte of either the header or his field fits: no text
      // that could be freed goes to him, and none is dropped.
      if (freedText && headerFits != strays.end()) {
        std::fill(free.begin(), free.end(), false);
        for (const std::int32_t b : *headerFits) reached[static_cast<std::size_t>(b)] = true;
        audit.strayNotes.push_back(*headerFits);
        audit.notices.push_back(Told(res::kIdsOldNotesFreeHeadOrField,
                                     {p, head, static_cast<std::int64_t>(headerFits->size())}));
        break;
      }
      const bool fits = std::any_of(strays.begin(), strays.end(), [&](const auto& run) {
        return OneByteApart(RawNoteBlock(db, p), run.front());
      });
      if (fits || freedText) break;
      std::fill(free.begin(), free.end(), false);
      audit.notices.push_back(Told(res::kIdsOldNotesFreeHeadDamaged, {p, head}));
      break;
    }
  }
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    std::vector<std::int32_t>& chain = chains[static_cast<std::size_t>(p)];
    if (chain.empty()) continue;
    if (free[static_cast<std::size_t>(chain.front())]) {
      audit.notices.push_back(Told(
          chain.front() == head ? res::kIdsOldNotesFreeHeadChoice : res::kIdsOldNotesOnFreeChain,
          {p}));
      chain.clear();
      continue;
    }
    for (std::size_t k = 1; k < chain.size(); ++k) {
      if (!free[static_cast<std::size_t>(chain[k])]) continue;
      chain.resize(k);
      audit.notices.push_back(Told(res::kIdsOldNotesIntoFreeChain, {p}));
      break;
    }
  }
  for (std::size_t b = 1; b < size; ++b)
    if (free[b]) reached[b] = true;
}

// Notes: every block belongs to one individual's chain. A chain whose text
// ends in a block (padding) and whose next pointer still goes on into
// another's notes ends there; notes whose first block lies inside another's
// chain are that other's and are left out; two individuals that name the
// same first block both keep it, told; blocks that nobody's notes reach (nor
// a deleted record's, nor the free chain) go back where the chains and the
// notes fields they fit say, else are kept apart; each told.
void AuditNotes(CFamilyDatabase& db, const OldFamily& old, LinkAudit& audit) {
  const auto ni = static_cast<std::size_t>(old.individuals) + 1;
  audit.notes.assign(ni, {});
  const std::int32_t blocks = db.host.noteBlocks;
  if (blocks <= 0) return;
  std::vector<bool> reached(static_cast<std::size_t>(blocks) + 1, false);
  std::vector<std::vector<std::int32_t>> chains(ni);
  std::map<std::int32_t, std::int32_t> headOf;  // first block -> a live individual
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    chains[i] = NoteBlockChain(db, RawNoteBlock(db, p));
    for (const std::int32_t b : chains[i]) reached[static_cast<std::size_t>(b)] = true;
  }
  TakeFreeChainOut(db, old, audit, chains, reached);
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (old.PersonLive(p) && !chains[i].empty()) headOf.emplace(chains[i].front(), p);
  }

  // The owners of each block after a cut: (individual, place in his chain).
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::size_t>>> owners;
  const auto cutAt = [&](std::int32_t p, std::size_t k, std::int32_t other,
                         unsigned told = res::kIdsOldNotesRunInto) {
    chains[static_cast<std::size_t>(p)].resize(k);
    audit.notices.push_back(Told(told, {p, other}));
  };
  // An individual whose notes field names a block in the middle of another's
  // chain that the chain holds as its own: his field is damaged, the chain
  // keeps the block, and his notes begin inside it (left out below).
  std::set<std::int32_t> inside;
  {
    const std::vector<std::vector<std::int32_t>> strays = StrayRuns(db, reached);
    for (std::int32_t p = 1; p <= old.individuals; ++p) {
      if (!old.PersonLive(p)) continue;
      const std::vector<std::int32_t>& chain = chains[static_cast<std::size_t>(p)];
      for (std::size_t k = 1; k < chain.size(); ++k) {
        const auto head = headOf.find(chain[k]);
        if (head == headOf.end() || head->second == p) continue;
        if (NoteBlockPadded(db, chain[k - 1]) ||
            !ChainsOwnBlock(db, chain[k - 1], chain[k], strays))
          break;
        inside.insert(head->second);
      }
    }
  }
  // A chain that runs into the block another individual names as his first
  // ends before it: that block begins his notes. Where the text had not
  // ended, its rest lies in blocks nobody names (taken back below).
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    std::vector<std::int32_t>& chain = chains[static_cast<std::size_t>(p)];
    const bool within = inside.count(p) > 0;
    for (std::size_t k = 1; k < chain.size() && !within; ++k) {
      const auto head = headOf.find(chain[k]);
      if (head != headOf.end() && head->second != p && !inside.count(head->second)) {
        cutAt(p, k, head->second,
              NoteBlockPadded(db, chain[k - 1]) ? res::kIdsOldNotesRunInto
                                                : res::kIdsOldNotesLeadIntoFirst);
        break;
      }
    }
    for (std::size_t k = 0; k < (within ? std::min<std::size_t>(chain.size(), 1) : chain.size());
         ++k)
      owners[chain[k]].push_back({p, k});
  }
  // Two chains that run into one block past their first: the one whose
  // text had ended before it ends there. Where neither had, the file's
  // order may tell: a chain written in one go goes on in the block right
  // after, so the one whose block before it lies right before it keeps it,
  // and each other one is cut where blocks that no one names follow its
  // block before (its rest, taken back below).
  const std::vector<bool> strayHead = StrayHeads(db, reached);
  const auto keptInFileOrder = [&](std::int32_t block,
                                   const std::vector<std::pair<std::int32_t, std::size_t>>& list) {
    std::int32_t keeper = 0;
    for (const auto& [p, k] : list) {
      const std::int32_t before = k > 0 ? chains[static_cast<std::size_t>(p)][k - 1] : 0;
      if (k > 0 && before + 1 == block) {
        if (keeper != 0) return 0;
        keeper = p;
      } else if (k == 0 || static_cast<std::size_t>(before) + 1 >= strayHead.size() ||
                 !strayHead[static_cast<std::size_t>(before) + 1]) {
        return 0;
      }
    }
    return keeper;
  };
  for (auto& [block, list] : owners) {
    // Entries of chains cut at an earlier block are gone.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&, b = block](const std::pair<std::int32_t, std::size_t>& o) {
                                const auto& chain = chains[static_cast<std::size_t>(o.first)];
                                return o.second >= chain.size() || chain[o.second] != b;
                              }),
               list.end());
    if (list.size() < 2 || headOf.count(block)) continue;
    std::vector<std::pair<std::int32_t, std::size_t>> stay;
    for (const auto& [p, k] : list) {
      const std::vector<std::int32_t>& chain = chains[static_cast<std::size_t>(p)];
      if (k > 0 && NoteBlockPadded(db, chain[k - 1])) continue;
      stay.push_back({p, k});
    }
    if (stay.size() == list.size()) {
      if (const std::int32_t keeper = keptInFileOrder(block, list); keeper != 0) {
        for (const auto& [p, k] : list)
          if (p != keeper) cutAt(p, k, keeper, res::kIdsOldNotesCutInFileOrder);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [keeper](const auto& o) { return o.first != keeper; }),
                   list.end());
        continue;
      }
    }
    if (stay.empty() || stay.size() == list.size()) {
      audit.notices.push_back(Told(res::kIdsOldNotesMerge, {list[0].first, list[1].first}));
      continue;
    }
    for (const auto& [p, k] : list)
      if (std::find(stay.begin(), stay.end(), std::make_pair(p, k)) == stay.end())
        cutAt(p, k, stay.front().first);
    list = stay;
  }

  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    if (!old.PersonLive(p)) continue;
    const std::vector<std::int32_t>& chain = chains[static_cast<std::size_t>(p)];
    if (chain.empty()) continue;
    bool leftOut = false;
    for (const auto& [other, place] : owners[chain.front()]) {
      if (other == p) continue;
      const std::vector<std::int32_t>& theirs = chains[static_cast<std::size_t>(other)];
      if (place > 0 && place < theirs.size() && theirs[place] == chain.front()) {
        leftOut = true;
        audit.notices.push_back(Told(res::kIdsOldNotesInside, {p, other}));
        break;
      }
      if (place == 0 && other < p) audit.notices.push_back(Told(res::kIdsOldNotesShared, {other, p}));
    }
    if (!leftOut) audit.notes[static_cast<std::size_t>(p)] = chain;
  }
  PutBackSkippedBlocks(db, old, audit, reached);
  TakeBackRestsOfNotes(db, old, audit, reached);
  GiveBackLostNotes(db, old, audit, reached);
  KeepStrayBlocks(db, audit, reached);
}

// Multimedia: the entries of multim2.dat are found where an entry named by
// an individual or a next offset runs on, entry after entry, to the end of
// the file; a place inside such an entry is no entry. Each individual keeps
// the items of his chain up to a place where no entry begins (told); items
// whose chain begins inside another's are that other's (told); two
// individuals that name the same first item get neither (told); items that
// nobody's chain reaches are told.
void AuditMedia(CFamilyDatabase& db, const OldFamily& old, LinkAudit& audit) {
  const auto ni = static_cast<std::size_t>(old.individuals) + 1;
  audit.media.assign(ni, {});
  plat::FileHandle& file = db.files[CFamilyDatabase::kMultim2File];
  const long long size = file.IsOpen() ? file.Size() : 0;
  if (size <= 0) return;
  struct Parsed {
    bool ok = false, live = false, inUse = false;
    bool photo = false;  // an entry of another letter that reads only as a photo
    bool clip = false;   // an entry with a photo's letter that reads only as another kind
    char kind = 0;
    std::uint32_t next = 0;
    std::uint64_t end = 0;
    std::string fileName;
  };
  std::map<std::uint32_t, Parsed> parsed;
  // An entry read as stored, or as one of kind asKind, whatever its letter.
  const auto read = [&](std::uint32_t at, char asKind) {
    MultimediaEntry e;
    Parsed r;
    r.ok = ReadMultimediaEntry(db, at, e, asKind);
    r.photo = asKind == CMultimediaItem::kPhoto;
    r.clip = asKind == CMultimediaItem::kSound;
    r.live = e.live;
    r.inUse = e.inUse;
    r.kind = e.storedKind;
    if (r.ok) r.fileName = e.item->fileName;
    r.next = e.next;
    r.end = e.end;
    return r;
  };
  const auto parse = [&](std::uint32_t at) -> const Parsed& {
    const auto it = parsed.find(at);
    if (it != parsed.end()) return it->second;
    Parsed r = read(at, 0);
    // A damaged letter, or the deleted mark, may take the place of a
    // photo's, whose entry is longer than the others, and a photo's letter
    // that of another kind.
    if (!r.ok)
      r = read(at, r.kind == CMultimediaItem::kPhoto ? CMultimediaItem::kSound
                                                     : CMultimediaItem::kPhoto);
    return parsed.emplace(at, r).first->second;
  };
  // Whether the entries from at run on to the end of the file.
  std::map<std::uint64_t, bool> toEnd;
  const auto runsToEnd = [&](std::uint32_t at) {
    std::vector<std::uint64_t> path;
    std::uint64_t s = at;
    bool result = false;
    while (true) {
      if (const auto it = toEnd.find(s); it != toEnd.end()) {
        result = it->second;
        break;
      }
      if (s == static_cast<std::uint64_t>(size)) {
        result = true;
        break;
      }
      const Parsed& e = s < 0xFFFFFFFFull ? parse(static_cast<std::uint32_t>(s)) : Parsed{};
      if (!e.ok || e.end <= s) break;
      path.push_back(s);
      s = e.end;
    }
    for (const std::uint64_t p : path) toEnd[p] = result;
    return result;
  };
  const auto endsWell = [&](std::uint64_t end) {
    return end == static_cast<std::uint64_t>(size) ||
           (end < 0xFFFFFFFFull && runsToEnd(static_cast<std::uint32_t>(end)));
  };
  std::vector<std::uint32_t> heads(ni, 0);
  // The places that an individual's offset or an entry's next offset names.
  std::set<std::uint32_t> named;
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    std::uint32_t s = heads[static_cast<std::size_t>(p)] = MultimediaOffsetOf(db, p);
    std::set<std::uint32_t> seen;
    while (s != 0 && seen.insert(s).second && parse(s).ok) {
      named.insert(s);
      // An entry whose letter (the deleted mark, or one damaged) does not
      // run on to the next entry as its kind's would may run on as a photo's.
      if (!runsToEnd(s) && parse(s).kind != CMultimediaItem::kPhoto && !parse(s).photo) {
        const Parsed photo = read(s, CMultimediaItem::kPhoto);
        if (photo.ok && endsWell(photo.end)) {
          parsed[s] = photo;
          toEnd[s] = true;
        }
      }
      s = parse(s).next;
    }
  }
  // The entries before the first one named: those that run on into it from
  // the first bytes of the file.
  std::uint64_t first = static_cast<std::uint64_t>(size);
  for (const auto& [at, runs] : toEnd)
    if (runs && at >= kMediaFirst && at < first) first = at;
  for (std::uint32_t at = kMediaFirst; at < first && at < kMediaHeadroom; ++at)
    if (runsToEnd(at)) break;
  // The entries confirmed so, by start, with their ends: past the header,
  // and where two runs overlap, the one that begins first (the file writes
  // its entries one after the other), not bytes inside its entries that
  // happen to run on to the end too. A run that no offset names begins
  // with a kind letter: bytes right after the header whose kind byte is
  // none may by chance run on to the end over the first named entry.
  std::map<std::uint32_t, std::uint64_t> confirmed;
  std::uint64_t covered = kMediaFirst;
  for (const auto& [at, runs] : toEnd) {
    if (!runs || at < covered || at == static_cast<std::uint64_t>(size)) continue;
    const auto start = static_cast<std::uint32_t>(at);
    const char kind = parse(start).kind;
    if (!named.count(start) && !(kind >= 'A' && kind <= 'Z')) continue;
    covered = confirmed[start] = parse(start).end;
  }
  // An entry that is not confirmed may neither begin inside a confirmed
  // one nor run over the beginning of one.
  const auto between = [&](std::uint32_t at, const Parsed& e) {
    auto it = confirmed.upper_bound(at);
    if (it != confirmed.end() && it->first < e.end) return false;
    return it == confirmed.begin() || std::prev(it)->second <= at;
  };
  const auto isEntry = [&](std::uint32_t at) {
    const Parsed& e = parse(at);
    if (!e.ok) return false;
    if (confirmed.count(at) || between(at, e)) return true;
    // An entry of another letter may be a photo's, which then fits where
    // the other kinds' would not.
    if (e.kind == CMultimediaItem::kPhoto || e.photo) return false;
    const Parsed photo = read(at, true);
    if (!photo.ok || !between(at, photo)) return false;
    parsed[at] = photo;
    return true;
  };

  std::vector<std::vector<std::uint32_t>> chains(ni);
  std::set<std::uint32_t> reached;
  std::map<std::uint32_t, std::vector<std::pair<std::int32_t, std::size_t>>> owners;
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    std::set<std::uint32_t> seen;
    for (std::uint32_t s = heads[i]; s != 0 && seen.insert(s).second; s = parse(s).next) {
      // An entry whose marks disagree and that begins in the header, where
      // the file confirms no entry, or inside a confirmed entry tells of a
      // damaged offset (his own or the next offset of the entry before),
      // not of a damaged mark.
      const Parsed& e = parse(s);
      const bool marksDisagree =
          (!e.live && (e.inUse || e.kind != 'D')) || (e.photo && e.kind != 'D');
      const auto inside = confirmed.lower_bound(s);
      const bool offsetDamaged =
          s < kMediaFirst || !confirmed.count(s) ||
          (inside != confirmed.begin() && std::prev(inside)->second > s);
      if (!isEntry(s) || (marksDisagree && offsetDamaged)) {
        if (old.PersonLive(p)) audit.notices.push_back(Told(res::kIdsOldMediaNoEntry, {p}));
        break;
      }
      reached.insert(s);
      chains[i].push_back(s);
      if (old.PersonLive(p)) owners[s].push_back({p, chains[i].size() - 1});
    }
  }
  // Two chains that run on into one entry past their first: the one whose
  // entry before it ends where it begins (entries written in one go) keeps
  // it, the other ends before it; where that does not tell, both keep it,
  // told as a choice.
  const auto holdsAt = [&](std::int32_t p, std::size_t k, std::uint32_t at) {
    const std::vector<std::uint32_t>& chain = chains[static_cast<std::size_t>(p)];
    return k < chain.size() && chain[k] == at;
  };
  for (auto& [at, list] : owners) {
    std::vector<std::pair<std::int32_t, std::size_t>> later;
    for (const auto& [p, k] : list)
      if (k > 0 && holdsAt(p, k, at)) later.push_back({p, k});
    if (later.size() < 2) continue;
    std::vector<std::int32_t> stay;
    for (const auto& [p, k] : later)
      if (parse(chains[static_cast<std::size_t>(p)][k - 1]).end == at) stay.push_back(p);
    if (stay.size() != 1) {
      audit.notices.push_back(
          Told(res::kIdsOldMediaRunIntoChoice, {later[0].first, later[1].first}));
      continue;
    }
    for (const auto& [p, k] : later) {
      if (p == stay.front()) continue;
      chains[static_cast<std::size_t>(p)].resize(k);
      audit.notices.push_back(Told(res::kIdsOldMediaRunInto, {p, stay.front()}));
    }
  }
  for (auto& [at, list] : owners)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&, a = at](const std::pair<std::int32_t, std::size_t>& o) {
                                return !holdsAt(o.first, o.second, a);
                              }),
               list.end());
  std::vector<bool> keep(ni, true);
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (!old.PersonLive(p) || chains[i].empty()) continue;
    for (const auto& [other, place] : owners[chains[i].front()]) {
      if (other == p) continue;
      if (place > 0) {
        keep[i] = false;
        audit.notices.push_back(Told(res::kIdsOldMediaInside, {p, other}));
        break;
      }
      keep[i] = false;
      if (other < p) audit.notices.push_back(Told(res::kIdsOldMediaShared, {other, p}));
    }
  }
  // The kind of an entry that is no photo's: a video or a sound by its
  // file's name.
  const auto clipKind = [&](std::uint32_t at) {
    const plat::MediaKind clip = plat::MediaKindOf(parse(at).fileName);
    return clip == plat::kMediaVideo || clip == plat::kMediaMpeg || clip == plat::kMediaMovie
               ? CMultimediaItem::kVideo
               : CMultimediaItem::kSound;
  };
  // The kind of an entry whose letter is the deleted mark: a photo when it
  // reads as one up to where the next entry begins, and not as another
  // kind; else by its file's name.
  const auto kindOf = [&](std::uint32_t at) {
    MultimediaEntry photo;
    if (parse(at).photo ||
        (!endsWell(parse(at).end) &&
         ReadMultimediaEntry(db, at, photo, CMultimediaItem::kPhoto) && endsWell(photo.end)))
      return CMultimediaItem::kPhoto;
    return clipKind(at);
  };
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (!old.PersonLive(p) || !keep[i]) continue;
    for (std::size_t k = 0; k < chains[i].size(); ++k) {
      const std::uint32_t s = chains[i][k];
      const Parsed& e = parse(s);
      // An entry both of whose marks say deleted is one the old program
      // left in the chain; one mark against the other and the chain that
      // leads to it is damage, and the item is kept.
      if (!e.live && !e.inUse && e.kind == 'D') continue;
      if (!e.live) {
        if (e.kind == 'D') audit.mediaKinds[s] = kindOf(s);
        audit.notices.push_back(
            Told(res::kIdsOldMediaMarkKept, {p, static_cast<std::int64_t>(k + 1)}));
      }
      // A letter that is no deleted mark and that the entry does not fit.
      if (e.photo && e.kind != 'D') {
        audit.mediaKinds[s] = CMultimediaItem::kPhoto;
        audit.notices.push_back(
            Told(res::kIdsOldMediaKindRead, {p, static_cast<std::int64_t>(k + 1)}));
      }
      if (e.clip) {
        audit.mediaKinds[s] = clipKind(s);
        audit.notices.push_back(
            Told(res::kIdsOldMediaKindReadClip, {p, static_cast<std::int64_t>(k + 1)}));
      }
      audit.media[i].push_back(s);
    }
  }
  // Live entries that no live individual is given (nobody names them, or
  // two name them) are kept apart; a deleted individual's are not.
  std::set<std::uint32_t> given, deletedOnes;
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (old.PersonLive(p))
      given.insert(chains[i].begin(), chains[i].end());
    else
      deletedOnes.insert(chains[i].begin(), chains[i].end());
  }
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (old.PersonLive(p) && !keep[i])
      for (const std::uint32_t s : chains[i]) given.erase(s);
  }
  for (std::int32_t p = 1; p <= old.individuals; ++p)
    for (const std::uint32_t s : audit.Media(p)) given.insert(s);
  long unnamed = 0;
  for (const auto& [at, end] : confirmed) {
    if (!parse(at).live || given.count(at) || deletedOnes.count(at)) continue;
    audit.strayMedia.push_back(at);
    // Kept as it reads: an entry that reads only as a photo, or only as
    // another kind than its photo's letter says.
    if (parse(at).photo)
      audit.mediaKinds[at] = CMultimediaItem::kPhoto;
    else if (parse(at).clip)
      audit.mediaKinds[at] = clipKind(at);
    if (!reached.count(at)) ++unnamed;
  }
  if (unnamed > 0) audit.notices.push_back(Told(res::kIdsOldMediaUnnamed, {unnamed}));
  // Whose they could be, for each run of them that follows no other: an
  // individual whose items stop right before it in the file (his link to
  // it lost), one whose first item it leads on into (his offset skipping
  // it) or one who names no items (his offset lost); told as a choice
  // naming each.
  std::set<std::uint32_t> unnamedAt;
  for (const std::uint32_t at : audit.strayMedia)
    if (!reached.count(at)) unnamedAt.insert(at);
  for (const std::uint32_t at : unnamedAt) {
    const bool follows = std::any_of(unnamedAt.begin(), unnamedAt.end(), [&](std::uint32_t other) {
      return other != at && parse(other).end == at;
    });
    if (follows) continue;
    // Where the run's next offsets lead on to.
    std::uint32_t into = at;
    for (std::set<std::uint32_t> seen; unnamedAt.count(into) && seen.insert(into).second;)
      into = parse(into).next;
    std::vector<std::int32_t> could;
    for (std::int32_t p = 1; p <= old.individuals; ++p) {
      const auto i = static_cast<std::size_t>(p);
      if (!old.PersonLive(p)) continue;
      const std::vector<std::uint32_t>& items = audit.media[i];
      if (heads[i] == 0 || (!items.empty() && (parse(items.back()).end == at || items.front() == into)))
        could.push_back(p);
    }
    if (!could.empty())
      audit.notices.push_back(FormatInsertsAndArgs(res::LoadString(res::kIdsOldMediaOwnerUnclear),
                                                   {std::to_string(at), Candidates(could)}, {}));
  }
}

}  // namespace

CMultimediaList AuditedItems(CFamilyDatabase& db, const LinkAudit& audit,
                             const std::vector<std::uint32_t>& offsets, std::int32_t owner,
                             std::vector<std::string>& notices) {
  CMultimediaList first;
  CMultimediaItem* last = nullptr;
  for (const std::uint32_t at : offsets) {
    MultimediaEntry entry;
    if (!ReadMultimediaEntry(db, at, entry, audit.MediaKind(at))) {
      notices.push_back(FormatInsertsAndArgs(res::LoadString(res::kIdsOldMediaUnread),
                                             {std::to_string(at)}, {}));
      continue;
    }
    entry.item->ownerNumber = owner;
    CMultimediaItem* raw = entry.item.get();
    (last ? last->next : first) = std::move(entry.item);
    last = raw;
  }
  return first;
}

void SettleDeleteMarks(CFamilyDatabase& db, std::vector<std::string>& notices) {
  for (const int type : {db::kIndividual, db::kMarriage}) {
    const bool marriages = type == db::kMarriage;
    auto& overrides = db.oldLiveOverride[marriages ? 1 : 0];
    overrides.clear();
    const std::vector<std::int32_t> chain = DeletedChain(db, type);
    const std::set<std::int32_t> onChain(chain.begin(), chain.end());
    const std::size_t status = StatusAt(type);
    const std::int32_t highest = RecordCount(db, type);
    std::vector<std::uint8_t> bytes;
    for (std::int32_t n = 1; n <= highest; ++n) {
      if (!RawRecord(db, type, n, bytes)) continue;
      // What the record holds past the first word, which links a deleted
      // record to the next: anything but its mark, zeros, and the blanks
      // of an empty identifier.
      bool holds = false;
      for (std::size_t k = 2; k < bytes.size() && !holds; ++k) {
        const bool blankId = !marriages && k >= kIdentifierAt && k < kIdentifierEnd;
        holds = k != status && bytes[k] != 0 && !(blankId && bytes[k] == ' ');
      }
      const bool marked = bytes[status] == 'D';
      if (marked == (onChain.count(n) > 0)) continue;
      if (marked && holds) {
        overrides[n] = true;
        notices.push_back(
            Told(marriages ? res::kIdsOldMarriageMarkKept : res::kIdsOldIndividualMarkKept, {n}));
      } else if (!marked && !holds) {
        overrides[n] = false;
      } else if (!marked) {
        notices.push_back(
            Told(marriages ? res::kIdsOldMarriageChainKept : res::kIdsOldIndividualChainKept, {n}));
      }
    }
  }
}

// The sex of an individual whose sex byte is neither M nor F (the old
// format reads every other letter, 'U' among them, as unknown), where every
// marriage that takes him takes him in one role: a husband is a man, a wife
// a woman, told.
void AuditSex(const OldFamily& old, LinkAudit& audit) {
  audit.sex.assign(static_cast<std::size_t>(old.individuals) + 1, 0);
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (!old.PersonLive(p) || old.sex[i] != 'U') continue;
    bool husband = false, wife = false;
    for (std::size_t m = 1; m < audit.husband.size(); ++m) {
      husband = husband || audit.husband[m] == p;
      wife = wife || audit.wife[m] == p;
    }
    if (husband == wife) continue;
    audit.sex[i] = husband ? 'M' : 'F';
    audit.notices.push_back(Told(husband ? res::kIdsOldSexByHusband : res::kIdsOldSexByWife, {p}));
  }
  // A man's or woman's letter against every marriage that takes him, each
  // in the other role: the marriages tell his sex, told.
  for (std::int32_t p = 1; p <= old.individuals; ++p) {
    const char letter = old.sex[static_cast<std::size_t>(p)];
    if (!old.PersonLive(p) || (letter != 'M' && letter != 'F')) continue;
    const auto takes = [p](const std::vector<std::int32_t>& role) {
      for (std::size_t m = 1; m < role.size(); ++m)
        if (role[m] == p) return true;
      return false;
    };
    if (!takes(letter == 'M' ? audit.wife : audit.husband) ||
        takes(letter == 'M' ? audit.husband : audit.wife))
      continue;
    audit.sex[static_cast<std::size_t>(p)] = letter == 'M' ? 'F' : 'M';
    audit.notices.push_back(
        Told(letter == 'M' ? res::kIdsOldSexLetterByWife : res::kIdsOldSexLetterByHusband, {p}));
  }
}

LinkAudit AuditLinks(CFamilyDatabase& db) {
  LinkAudit audit;
  // A header count that the file's length overruled.
  const std::pair<char, unsigned> counted[] = {{'i', res::kIdsOldIndividualCountByLength},
                                               {'m', res::kIdsOldMarriageCountByLength},
                                               {'n', res::kIdsOldNameCountByLength},
                                               {'o', res::kIdsOldNotesCountByLength}};
  for (const auto& [file, told] : counted) {
    const std::int32_t stated = StatedCountOf(db, file), highest = HighestNumberOf(db, file);
    if (highest > stated) audit.notices.push_back(Told(told, {stated, highest}));
  }
  SettleDeleteMarks(db, audit.notices);
  OldFamily old;
  old.Read(db, audit.notices);
  AuditSpouses(old, audit);
  AuditSex(old, audit);
  AuditChildren(old, audit);
  AuditNotes(db, old, audit);
  AuditMedia(db, old, audit);
  return audit;
}

}  // namespace orv2
