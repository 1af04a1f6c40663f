// Spouse and child links: appending to and taking out of the spouse chains,
// making and removing children, moving a child link and unlinking a record
// from all its families. Each change the rest of the program calls reaches
// the file whole or not at all (WholeEdit): a kill or a failed write at any
// point leaves the old or the new links, never one side of a link without
// the other.
#include <algorithm>
#include <vector>

#include "BlockStore.h"
#include "ChainDamage.h"
#include "DbCodes.h"
#include "EditWhole.h"
#include "FamilyLinkJudge.h"
#include "FamilyLinks.h"
#include "NumberIndex.h"
#include "ORV3.h"
#include "OwnerChains.h"
#include "Ports.h"
#include "RecordDeletes.h"
#include "RecordDescriptions.h"
#include "RecordStore.h"
#include "SpouseChainJudge.h"
#include "WalkedNumbers.h"

using namespace orv;

namespace {

constexpr int kHusband = 0;
constexpr int kWife = 1;

std::int32_t& SpouseField(MarriageRec& m, int side) {
  return side == kHusband ? m.husband : m.wife;
}
std::int32_t& NextField(MarriageRec& m, int side) {
  return side == kHusband ? m.husbandNext : m.wifeNext;
}
// The side on which the marriage names the person, else the fallback.
int SideOf(const MarriageRec& m, std::int32_t rin, int fallback) {
  if (m.husband == rin) return kHusband;
  if (m.wife == rin) return kWife;
  return fallback;
}

// Takes the person out of the marriage's spouse fields (the husband's side
// when neither names him).
void ClearSpouseSide(MarriageRec& m, std::int32_t rin) {
  const int side = SideOf(m, rin, kHusband);
  SpouseField(m, side) = 0;
  NextField(m, side) = 0;
}

// Whether the marriage holds no spouse and no child. A first-child link
// below zero names no link, as one of 0 does; where the number index names
// the family links of the marriage (numbers), one whose first-child field
// names a link while no link names the marriage holds no child either.
// Whether such a field, or a link naming the marriage, is damage is the
// delete's judgement.
bool HoldsNobody(const MarriageRec& m, std::int32_t mrin, NumberIndex* numbers) {
  if (m.husband != 0 || m.wife != 0) return false;
  if (m.firstChildLink <= 0) return true;
  return numbers && numbers->RecordsNaming(NumberIndex::Named::LinkMarriage, mrin).empty();
}

void Remove(std::vector<std::int32_t>& v, std::int32_t x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

bool FamilyLinks::HasOrdinanceData(const PackedOrdinance& o) {
  return o.date != PackedDate{} || o.templeCode != 0 || o.firstCitation != 0 || o.secondValue != 0;
}

bool FamilyLinks::SealingNotesSound(std::int32_t link, const PackedOrdinance& sealing) {
  const std::int32_t first = sealing.secondValue;
  if (first == 0) return true;
  const auto sound = [&] {
    BlockStore::ReadScope reading(records_.Blocks());
    NoteBlockRec block;
    if (first < 0 || first > records_.Highest(RecordKind::NoteBlock) ||
        !records_.Read(first, block) || block.owner != link || block.previous != 0)
      return false;
    // A block names its owner's number only: a notes field of another
    // record of that number that names it makes it that record's.
    std::vector<std::uint8_t> bytes;
    for (const RecordDescription& d : EveryDescription()) {
      if (d.kind == RecordKind::FamilyLink || d.kind == RecordKind::NoteBlock) continue;
      bytes.assign(static_cast<std::size_t>(LayoutOf(d.kind).size), 0);
      bool read = false;
      for (const LinkField& f : d.links) {
        if (f.target != RecordKind::NoteBlock || f.anyKind) continue;
        if (!read && records_.IsLive(d.kind, link, bytes.data()) != 1) break;
        read = true;
        if (GetI32(bytes.data() + f.offset) == first) return false;
      }
    }
    return true;
  };
  return sound() || RefuseDamagedRecords(records_, {{RecordKind::FamilyLink, link}});
}

bool FamilyLinks::SealingCitationsSound(std::int32_t link, const PackedOrdinance& sealing) {
  const std::int32_t first = sealing.firstCitation;
  if (first == 0) return true;
  const auto named = [&] {
    BlockStore::ReadScope reading(records_.Blocks());
    CitationRec cit;
    // The citation's own owner and back link witness whose chain it heads.
    return first > 0 && first <= records_.Highest(RecordKind::Citation) &&
           records_.IsLive(RecordKind::Citation, first) == 1 && records_.Read(first, cit) &&
           (cit.owner == link || cit.owner == 0) && cit.previous == 0;
  };
  if (!named())
    return RefuseDamagedRecords(records_,
                                {{RecordKind::FamilyLink, link}, {RecordKind::Citation, first}});
  // A citation names its owner's number only: a head of another record of
  // that number onto the same chain makes it that record's as well.
  return owners_.CitationChainHeldOnce(first, link);
}

bool FamilyLinks::SealingSound(std::int32_t link, const PackedOrdinance& sealing) {
  return SealingNotesSound(link, sealing) && SealingCitationsSound(link, sealing);
}

bool FamilyLinks::CarrySealingNotes(std::int32_t first, std::int32_t from, std::int32_t to) {
  WalkedNumbers seen;
  for (std::int32_t b = first; b > 0 && seen.Insert(b);) {
    NoteBlockRec block;
    if (!records_.Read(b, block) || block.owner != from) break;
    const std::int32_t next = block.next;
    block.owner = to;
    if (!records_.Write(b, block)) return false;
    b = next;
  }
  // The link they came from names them no longer: its delete frees its own.
  FamilyLinkRec link;
  if (first <= 0 || !records_.Read(from, link) || link.sealing.secondValue != first) return true;
  link.sealing.secondValue = 0;
  return records_.Write(from, link) != 0;
}

int FamilyLinks::AppendToSpouseChain(std::int32_t rin, std::int32_t mrin, int side, bool set) {
  IndividualRec person;
  MarriageRec m;
  // His chain is first linked as the judge places it (the caller judged
  // it), so that the marriage goes after all his marriages, never after a
  // chain cut short by a damaged link.
  if (records_.IsLive(RecordKind::Individual, rin) != 1 ||
      records_.IsLive(RecordKind::Marriage, mrin) != 1 || !RelinkAsPlaced(rin) ||
      !records_.Read(rin, person) || !records_.Read(mrin, m))
    return 0;
  std::int32_t tail = 0;
  bool present = false;
  if (!KnownSpouseTail(rin, person, mrin, m, side, tail)) {
    const std::vector<std::int32_t> chain = SpouseChain(rin);
    present = std::find(chain.begin(), chain.end(), mrin) != chain.end();
    tail = chain.empty() ? 0 : chain.back();
  }
  if (!present) {
    if (tail == 0) {
      person.firstMarriage = mrin;
      if (!records_.Write(rin, person)) return 0;
    } else {
      MarriageRec last;
      if (!records_.Read(tail, last)) return 0;
      NextField(last, SideOf(last, rin, side)) = mrin;
      if (!records_.Write(tail, last)) return 0;
    }
    // The new end of the chain leads nowhere.
    NextField(m, side) = 0;
    lastSpouseLink_[side] = {rin, mrin};
  }
  if (set) SpouseField(m, side) = rin;
  if (!records_.Write(mrin, m)) return 0;
  LogLink(db::kLogSpouseLink, db::kLogLink, rin, mrin);
  return 1;
}

bool FamilyLinks::KnownSpouseTail(std::int32_t rin, const IndividualRec& person, std::int32_t mrin,
                                  const MarriageRec& m, int side, std::int32_t& tail) {
  // A marriage that names the person on neither side is in none of the
  // person's chains.
  if (side != kHusband && side != kWife) return false;
  const auto& memo = lastSpouseLink_[side];
  if (memo.rin != rin || memo.mrin == mrin || m.husband == rin || m.wife == rin ||
      person.firstMarriage == 0)
    return false;
  const std::int32_t known = memo.mrin;
  MarriageRec last;
  if (records_.IsLive(RecordKind::Marriage, known) != 1 || !records_.Read(known, last))
    return false;
  const int lastSide = SideOf(last, rin, -1);
  if (lastSide == -1) return false;
  const std::int32_t next = NextField(last, lastSide);
  if (next != 0 && next != known) return false;
  tail = known;
  return true;
}

int FamilyLinks::RemoveFromSpouseChain(std::int32_t rin, std::int32_t mrin, int side) {
  MarriageRec m;
  if (records_.IsLive(RecordKind::Marriage, mrin) != 1 || !records_.Read(mrin, m)) return 0;
  // A marriage that names the person on the other side is not taken from that side.
  if (SpouseField(m, side) != rin && SideOf(m, rin, -1) != -1) return 0;
  const std::vector<std::int32_t> chain = SpouseChain(rin);
  const auto at = std::find(chain.begin(), chain.end(), mrin);
  if (at != chain.end()) {
    const std::int32_t next = at + 1 != chain.end() ? *(at + 1) : 0;
    if (at == chain.begin()) {
      IndividualRec person;
      if (!records_.Read(rin, person)) return 0;
      person.firstMarriage = next;
      if (!records_.Write(rin, person)) return 0;
    } else {
      MarriageRec before;
      if (!records_.Read(*(at - 1), before)) return 0;
      NextField(before, SideOf(before, rin, side)) = next;
      if (!records_.Write(*(at - 1), before)) return 0;
    }
  }
  if (!records_.Read(mrin, m)) return 0;
  if (SpouseField(m, side) == rin) SpouseField(m, side) = 0;
  NextField(m, side) = 0;
  if (!records_.Write(mrin, m)) return 0;
  LogLink(db::kLogSpouseLink, db::kLogUnlink, rin, mrin);
  return 1;
}

std::int32_t FamilyLinks::MakeChild(std::int32_t child, std::int32_t marriage) {
  return WholeEdit(records_.Blocks(), [&]() -> std::int32_t {
    MarriageRec family;
    if (records_.IsLive(RecordKind::Individual, child) != 1 ||
        records_.IsLive(RecordKind::Marriage, marriage) != 1 || !records_.Read(marriage, family))
      return 0;
    // A parent whose chain of marriages skips one that names him is shown a
    // family in a place that is not its own (his first family may be the
    // skipped one), so the child may be meant for another family: each
    // parent's marriages must be placed by the judge.
    const std::int32_t spouses[] = {family.husband, family.wife};
    if (!SpouseSidesPlaced(spouses, {}, false)) return 0;
    // The child's parent families and the marriage's children are written
    // from how they read, and his link to the family is found by the
    // marriage each of his links names: the family-link judge must place
    // both rings and both rings of each of his links for certain (a head
    // lost to damage, a link named by another ring), judged before
    // anything is written.
    std::vector<std::int32_t> parents = JudgedRing(kParents, child);
    const std::int32_t marriages[] = {marriage}, people[] = {child};
    if (!FamilyRingsPlaced(parents, marriages, people)) return 0;
    std::uint8_t code = 'b';
    for (std::int32_t l : parents) {
      FamilyLinkRec link;
      if (records_.Read(l, link) && link.relation == 'b') code = 'a';
    }
    auto ensureInChildren = [&](std::int32_t l) -> std::int32_t {
      std::vector<std::int32_t> ring = Ring(kChildren, marriage);
      if (std::find(ring.begin(), ring.end(), l) == ring.end()) {
        ring.push_back(l);
        if (!WriteRing(kChildren, marriage, ring)) return 0;
      }
      return l;
    };
    for (std::int32_t l : parents) {
      FamilyLinkRec link;
      if (!records_.Read(l, link)) continue;
      if (link.marriage == 0) {
        // A link without parents takes the marriage, and joins its children.
        link.marriage = marriage;
        link.nextInMarriage = l;
        if (!records_.Write(l, link)) return 0;
        if (!ensureInChildren(l)) return 0;
        LogLink(db::kLogChildLink, db::kLogLink, child, marriage);
        return l;
      }
      if (link.marriage == marriage) return ensureInChildren(l);
    }
    std::int32_t head = 0, tail = 0;
    const bool knownTail = KnownChildTail(marriage, head, tail);
    std::vector<std::int32_t> children;
    if (!knownTail) {
      children = Ring(kChildren, marriage);
      for (std::int32_t l : children) {
        FamilyLinkRec link;
        // Reached from the marriage but not from the child: join the child's
        // ring, unless another child's ring holds it (its child field is then
        // the damaged end, and the link is that child's).
        if (records_.Read(l, link) && link.child == child && link.nextInChild == 0) {
          parents.push_back(l);
          return WriteRing(kParents, child, parents) ? l : 0;
        }
      }
    }
    const std::int32_t l =
        records_.NewRecord(RecordKind::FamilyLink, true, [&](std::int32_t, std::uint8_t* rec) {
          rec[0] = code;
          PutI32(rec + 1, marriage);
          PutI32(rec + 13, child);
        });
    if (l == 0) return 0;
    parents.push_back(l);
    if (!WriteRing(kParents, child, parents)) return 0;
    if (knownTail) {
      // The new link goes between the last and the first.
      FamilyLinkRec added, last;
      if (!records_.Read(l, added) || !records_.Read(tail, last)) return 0;
      added.nextInMarriage = head;
      last.nextInMarriage = l;
      if (!records_.Write(l, added) || !records_.Write(tail, last)) return 0;
    } else {
      children.push_back(l);
      if (!WriteRing(kChildren, marriage, children)) return 0;
    }
    lastChildLink_ = {marriage, l};
    LogLink(db::kLogChildLink, db::kLogLink, child, marriage);
    return l;
  });
}

bool FamilyLinks::KnownChildTail(std::int32_t marriage, std::int32_t& head, std::int32_t& tail) {
  if (lastChildLink_.marriage != marriage) return false;
  MarriageRec m;
  FamilyLinkRec last;
  if (!records_.Read(marriage, m) || m.firstChildLink <= 0 ||
      records_.IsLive(RecordKind::FamilyLink, lastChildLink_.link) != 1 ||
      !records_.Read(lastChildLink_.link, last) || last.marriage != marriage ||
      last.nextInMarriage != m.firstChildLink)
    return false;
  head = m.firstChildLink;
  tail = lastChildLink_.link;
  return true;
}

int FamilyLinks::DetachFamilyLink(std::int32_t link) {
  return WholeEdit(records_.Blocks(), [&]() -> int {
    FamilyLinkRec rec;
    if (records_.IsLive(RecordKind::FamilyLink, link) != 1 || !records_.Read(link, rec)) return 0;
    bool ok = true;
    if (rec.marriage > 0) {
      std::vector<std::int32_t> ring = Ring(kChildren, rec.marriage);
      if (std::find(ring.begin(), ring.end(), link) != ring.end()) {
        Remove(ring, link);
        ok = WriteRing(kChildren, rec.marriage, ring) && ok;
      }
    }
    if (rec.child > 0) {
      std::vector<std::int32_t> ring = Ring(kParents, rec.child);
      if (std::find(ring.begin(), ring.end(), link) != ring.end()) {
        Remove(ring, link);
        ok = WriteRing(kParents, rec.child, ring) && ok;
      }
    }
    // Left as a ring of one in both rings.
    if (!records_.Read(link, rec)) return 0;
    rec.nextInMarriage = link;
    rec.nextInChild = link;
    return records_.Write(link, rec) && ok ? 1 : 0;
  });
}

// Deleting a link takes its sealing citations and takes it out of both rings.
int FamilyLinks::DeleteLinkCompletely(std::int32_t link) { return deletes_.DeleteFamilyLink(link); }

int FamilyLinks::TakeChildOut(std::int32_t mrin, std::int32_t child) {
  // The child's link is one both ends hold: a damaged child field may name
  // him in a link that another child's ring holds, and that link is not his.
  const std::vector<std::int32_t> own = Ring(kParents, child);
  for (std::int32_t l : Ring(kChildren, mrin)) {
    FamilyLinkRec link;
    if (records_.Read(l, link) && link.child == child && std::ranges::find(own, l) != own.end()) {
      const int done = DeleteLinkCompletely(l);
      LogLink(db::kLogChildLink, db::kLogUnlink, child, mrin);
      return done;
    }
  }
  return 0;
}

std::int32_t FamilyLinks::DLLSETORV3RELATION(std::int32_t individual, std::int32_t other,
                                             int relation, std::int32_t marriage) {
  return WholeEdit(records_.Blocks(), [&]() -> std::int32_t {
    switch (relation) {
      case db::kRelHusband:
      case db::kRelWife: {
        const int side = relation == db::kRelHusband ? kHusband : kWife;
        if (marriage > 0) {
          MarriageRec m;
          if (records_.IsLive(RecordKind::Marriage, marriage) != 1 ||
              records_.IsLive(RecordKind::Individual, individual) != 1 ||
              !records_.Read(marriage, m))
            return 0;
          // A spouse replaced on this side leaves the marriage first, so that
          // his chain does not keep a marriage that no longer names him.
          // Both chains written, the other spouse's and any that runs into
          // the marriage are judged before anything is written.
          const std::int32_t previous = SpouseField(m, side);
          const bool replaced = previous > 0 && previous != individual;
          const std::int32_t people[] = {individual, replaced ? previous : 0};
          const std::int32_t marriages[] = {marriage};
          if (!SpouseSidesPlaced(people, marriages, false, false, individual, marriage)) return 0;
          if (replaced) {
            if (!RelinkAsPlaced(previous)) return 0;
            RemoveFromSpouseChain(previous, marriage, side);
          }
          return AppendToSpouseChain(individual, marriage, side, true) ? marriage : 0;
        }
        const std::int32_t husband = side == kHusband ? individual : other;
        const std::int32_t wife = side == kHusband ? other : individual;
        for (std::int32_t p : {husband, wife})
          if (p != 0 && records_.IsLive(RecordKind::Individual, p) != 1) return 0;
        if (!NewSpousesPlaced(husband, wife)) return 0;
        const std::int32_t m = records_.NewRecord(RecordKind::Marriage, true);
        if (m == 0) return 0;
        if (husband > 0 && !AppendToSpouseChain(husband, m, kHusband, true)) return 0;
        if (wife > 0 && !AppendToSpouseChain(wife, m, kWife, true)) return 0;
        return m;
      }
      case db::kRelParents: {
        if (records_.IsLive(RecordKind::Individual, individual) != 1) return 0;
        if (marriage == -1) {
          // The link that carries the sealing to parents of an individual
          // without parents: his first parent link, or one begun where his
          // parent families read empty, which would leave out a link that
          // names him with its ring's head lost. The judge must place his
          // parent families for certain.
          const std::int32_t people[] = {individual};
          if (!FamilyRingsPlaced({}, {}, people)) return 0;
          IndividualRec person;
          if (!records_.Read(individual, person)) return 0;
          if (person.firstParentLink > 0) return person.firstParentLink;
          const std::int32_t l = records_.NewRecord(
              RecordKind::FamilyLink, true,
              [&](std::int32_t, std::uint8_t* rec) { PutI32(rec + 13, individual); });
          if (l == 0) return 0;
          return WriteRing(kParents, individual, {l}) ? l : 0;
        }
        if (marriage > 0 && !ShownWherePlaced(marriage)) return 0;
        if (marriage == 0) marriage = records_.NewRecord(RecordKind::Marriage, true);
        return marriage > 0 ? MakeChild(individual, marriage) : 0;
      }
      case db::kRelFather:
      case db::kRelMother:
      case db::kRelChildren: {
        const std::int32_t child = relation == db::kRelChildren ? other : individual;
        const std::int32_t parent = relation == db::kRelChildren ? individual : other;
        if (marriage > 0) return ShownWherePlaced(marriage) ? MakeChild(child, marriage) : 0;
        IndividualRec p;
        if (records_.IsLive(RecordKind::Individual, parent) != 1 ||
            records_.IsLive(RecordKind::Individual, child) != 1 || !records_.Read(parent, p))
          return 0;
        // His first marriage is the first the judge places.
        const std::int32_t spouses[] = {parent};
        if (!SpouseSidesPlaced(spouses, {}, false)) return 0;
        const std::vector<std::int32_t> chain = PlacedSpouseChain(parent);
        std::int32_t m = chain.empty() ? 0 : chain.front();
        if (m == 0) {
          m = records_.NewRecord(RecordKind::Marriage, true);
          // No marriage names the parent yet, so only the sex tells the side.
          if (m == 0 ||
              !AppendToSpouseChain(parent, m, SexLetterOf(p.sex) == 'F' ? kWife : kHusband, true))
            return 0;
        }
        return MakeChild(child, m);
      }
      default:
        plat::MessageBox("Bad relation in DLLSETORV3RELATION", "Yo", plat::kMbOk);
        return -1;
    }
  });
}

int FamilyLinks::O3_UnSetRelation(std::int32_t marriage, std::int32_t individual, int relation) {
  // A child's unlink writes both rings of his link as they read, a
  // spouse's his chain as the spouse judge places it; refused, it answers
  // as not done (the screens go on from any other answer).
  const std::int32_t marriages[] = {marriage}, people[] = {individual};
  const bool spouse = relation == db::kRelFather || relation == db::kRelHusband ||
                      relation == db::kRelMother || relation == db::kRelWife;
  if (relation == db::kRelChildren && !FamilyRingsPlaced({}, marriages, people)) return -1;
  if (spouse && !SpouseSidesPlaced(people, marriages, true)) return -1;
  return WholeEdit(records_.Blocks(), [&]() -> int {
    switch (relation) {
      case db::kRelFather:
      case db::kRelHusband:
        return RelinkAsPlaced(individual) ? RemoveFromSpouseChain(individual, marriage, kHusband)
                                          : 0;
      case db::kRelMother:
      case db::kRelWife:
        return RelinkAsPlaced(individual) ? RemoveFromSpouseChain(individual, marriage, kWife) : 0;
      case db::kRelChildren:
        return TakeChildOut(marriage, individual);
      default:
        plat::MessageBox("Bad Relation Type", "O3_UnSetRelation", plat::kMbOk);
        return 0;
    }
  });
}

int FamilyLinks::MoveChildLink(std::int32_t child, std::int32_t oldMarriage,
                               std::int32_t newMarriage) {
  return WholeEdit(records_.Blocks(), [&]() -> int {
    std::vector<std::int32_t> parents = JudgedRing(kParents, child);
    // The link leaves both its rings and joins the new marriage's, each
    // written as it reads; the link moved and the one it may join are
    // found by the marriage each of his links names.
    const std::int32_t marriages[] = {oldMarriage, newMarriage}, people[] = {child};
    if (newMarriage != oldMarriage && !FamilyRingsPlaced(parents, marriages, people)) return 0;
    std::int32_t moved = 0, remaining = 0;
    for (std::int32_t l : parents) {
      FamilyLinkRec link;
      if (!records_.Read(l, link)) continue;
      if (link.marriage == oldMarriage && oldMarriage > 0 && moved == 0)
        moved = l;
      else if (link.marriage == newMarriage && remaining == 0)
        remaining = l;
    }
    if (moved == 0) return -1;
    if (newMarriage == oldMarriage) return 1;
    if (records_.IsLive(RecordKind::Marriage, newMarriage) != 1) return 0;
    if (remaining > 0) {
      // Combine: the remaining link takes the moved one's sealing when it has none.
      FamilyLinkRec from, to;
      if (!records_.Read(moved, from) || !records_.Read(remaining, to)) return 0;
      // Which sealing stays is decided by what each holds: a damaged notes
      // field or citation head must neither decide it nor be carried into
      // the kept link. Carried notes and citations become the kept link's.
      if (!SealingSound(moved, from.sealing) || !SealingSound(remaining, to.sealing)) return 0;
      if (!HasOrdinanceData(to.sealing) && HasOrdinanceData(from.sealing)) {
        to.sealing = from.sealing;
        from.sealing.firstCitation = 0;
        from.sealing.secondValue = 0;
        if (!records_.Write(moved, from) || !records_.Write(remaining, to) ||
            !CarrySealingNotes(to.sealing.secondValue, moved, remaining))
          return 0;
        for (std::int32_t c : owners_.CitationChain(to.sealing.firstCitation)) {
          CitationRec cit;
          if (records_.Read(c, cit) && cit.owner != remaining) {
            cit.owner = remaining;
            records_.Write(c, cit);
          }
        }
      }
      LogLink(db::kLogChildLink, db::kLogUnlink, child, oldMarriage);
      const int done = DeleteLinkCompletely(moved);
      LogLink(db::kLogChildLink, db::kLogLink, child, newMarriage);
      return done;
    }
    LogLink(db::kLogChildLink, db::kLogUnlink, child, oldMarriage);
    std::vector<std::int32_t> oldRing = Ring(kChildren, oldMarriage);
    Remove(oldRing, moved);
    if (!WriteRing(kChildren, oldMarriage, oldRing)) return 0;
    FamilyLinkRec link;
    if (!records_.Read(moved, link)) return 0;
    link.marriage = newMarriage;
    link.nextInMarriage = moved;
    if (!records_.Write(moved, link)) return 0;
    std::vector<std::int32_t> newRing = Ring(kChildren, newMarriage);
    newRing.push_back(moved);
    Remove(parents, moved);
    parents.push_back(moved);
    if (!WriteRing(kChildren, newMarriage, newRing) || !WriteRing(kParents, child, parents))
      return 0;
    LogLink(db::kLogChildLink, db::kLogLink, child, newMarriage);
    return 1;
  });
}

std::vector<std::int32_t> FamilyLinks::MarriagesLeftEmpty(std::int32_t rin) {
  std::vector<std::int32_t> left;
  for (std::int32_t mrin : MarriagesNaming(rin)) {
    MarriageRec m;
    if (!records_.Read(mrin, m)) continue;
    ClearSpouseSide(m, rin);
    if (HoldsNobody(m, mrin, JudgesSpouseChains() ? numbers_ : nullptr)) left.push_back(mrin);
  }
  return left;
}

bool FamilyLinks::SpouseSidesPlaced(std::span<const std::int32_t> people,
                                    std::span<const std::int32_t> marriages, bool spousesLive,
                                    bool ownChainsAsRead, std::int32_t appendedTo,
                                    std::int32_t appended) {
  if (!JudgesSpouseChains()) return true;
  std::vector<std::pair<RecordKind, std::int32_t>> named;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    std::vector<std::int32_t> judged;
    const auto judge = [&](std::int32_t p) {
      if (p > 0 && std::find(judged.begin(), judged.end(), p) == judged.end()) judged.push_back(p);
    };
    for (const std::int32_t p : people) judge(p);
    for (const std::int32_t m : marriages) {
      MarriageRec marriage;
      if (records_.IsLive(RecordKind::Marriage, m) != 1 || !records_.Read(m, marriage)) continue;
      for (const std::int32_t spouse : {marriage.husband, marriage.wife}) {
        judge(spouse);
        // A spouse no live individual holds: the marriage is damage.
        if (spousesLive && spouse != 0 &&
            std::find(people.begin(), people.end(), spouse) == people.end() &&
            (spouse < 0 || spouse > records_.Highest(RecordKind::Individual) ||
             records_.IsLive(RecordKind::Individual, spouse) != 1))
          named.push_back({RecordKind::Marriage, m});
      }
      // The chains that run into it: a first-marriage field or a next link
      // of the side that names its spouse.
      for (const std::int32_t p : numbers_->RecordsNaming(NumberIndex::Named::FirstMarriage, m))
        judge(p);
      for (const auto& [list, side] :
           {std::pair{NumberIndex::Named::HusbandNext, kHusband},
            std::pair{NumberIndex::Named::WifeNext, kWife}})
        for (const std::int32_t x : numbers_->RecordsNaming(list, m)) {
          MarriageRec before;
          if (records_.Read(x, before)) judge(SpouseField(before, side));
        }
    }
    std::vector<std::int32_t> theirs;
    for (const std::int32_t p : judged)
      for (const NumberIndex::Named side : {NumberIndex::Named::Husband, NumberIndex::Named::Wife})
        for (const std::int32_t m : numbers_->RecordsNaming(side, p)) theirs.push_back(m);
    const SpouseChainJudge spouses(records_, judged, theirs);
    for (const std::int32_t p : judged) {
      const bool own =
          ownChainsAsRead && std::find(people.begin(), people.end(), p) != people.end();
      std::vector<std::int32_t> unplaced;
      if (spouses.PlacesEveryMarriage(p, own, &unplaced, p == appendedTo ? appended : 0)) continue;
      named.push_back({RecordKind::Individual, p});
      for (const std::int32_t m : unplaced)
        if (m <= records_.Highest(RecordKind::Marriage)) named.push_back({RecordKind::Marriage, m});
    }
  }
  return named.empty() || RefuseDamagedRecords(records_, named);
}

bool FamilyLinks::JudgesSpouseChains() const {
  return numbers_ && records_.Blocks().JudgesEmptyHeads();
}

bool FamilyLinks::NewSpousesPlaced(std::int32_t husband, std::int32_t wife) {
  std::vector<std::int32_t> people;
  for (const std::int32_t p : {husband, wife})
    if (p > 0 && records_.IsLive(RecordKind::Individual, p) == 1) people.push_back(p);
  return SpouseSidesPlaced(people, {}, false);
}

std::vector<std::int32_t> FamilyLinks::MarriagesNaming(std::int32_t rin) {
  std::vector<std::int32_t> marriages = SpouseChain(rin);
  if (!JudgesSpouseChains()) return marriages;
  const auto chainEnd = static_cast<std::ptrdiff_t>(marriages.size());
  for (const NumberIndex::Named side : {NumberIndex::Named::Husband, NumberIndex::Named::Wife})
    for (const std::int32_t m : numbers_->RecordsNaming(side, rin))
      if (std::find(marriages.begin(), marriages.end(), m) == marriages.end() &&
          records_.IsLive(RecordKind::Marriage, m) == 1)
        marriages.push_back(m);
  std::sort(marriages.begin() + chainEnd, marriages.end());
  return marriages;
}

std::vector<std::int32_t> FamilyLinks::JudgedRing(RingSide side, std::int32_t owner) {
  if (!JudgesSpouseChains()) return Ring(side, owner);
  BlockStore::ReadScope reading(records_.Blocks());
  const std::int32_t one[] = {owner};
  const bool children = side == kChildren;
  const std::span<const std::int32_t> none;
  const FamilyLinkJudge judge(records_, *numbers_, {}, children ? one : none,
                              children ? none : one);
  return judge.Ring(children ? FamilyLinkJudge::kChildren : FamilyLinkJudge::kParents, owner);
}

bool FamilyLinks::IndividualUnlinkPlaced(std::int32_t rin, bool ownChainAsRead) {
  if (!JudgesSpouseChains()) return true;
  const std::int32_t people[] = {rin};
  std::vector<std::int32_t> marriages;
  for (const NumberIndex::Named side : {NumberIndex::Named::Husband, NumberIndex::Named::Wife})
    for (const std::int32_t m : numbers_->RecordsNaming(side, rin)) marriages.push_back(m);
  return SpouseSidesPlaced(people, marriages, true, ownChainAsRead) &&
         FamilyRingsPlaced(JudgedRing(kParents, rin), {}, people);
}

bool FamilyLinks::MarriageUnlinkPlaced(std::int32_t mrin, bool spousesLoseIt) {
  if (!JudgesSpouseChains()) return true;
  const std::int32_t marriages[] = {mrin};
  return (!spousesLoseIt || SpouseSidesPlaced({}, marriages, false)) &&
         FamilyRingsPlaced(JudgedRing(kChildren, mrin), marriages, {});
}

bool FamilyLinks::ShownWherePlaced(std::int32_t marriage) {
  MarriageRec m;
  if (!JudgesSpouseChains() || records_.IsLive(RecordKind::Marriage, marriage) != 1 ||
      !records_.Read(marriage, m))
    return true;
  std::vector<std::pair<RecordKind, std::int32_t>> named;
  for (const std::int32_t p : {m.husband, m.wife})
    if (p > 0 && records_.IsLive(RecordKind::Individual, p) == 1 &&
        SpouseChain(p) != PlacedSpouseChain(p))
      named.push_back({RecordKind::Individual, p});
  if (named.empty()) return true;
  named.push_back({RecordKind::Marriage, marriage});
  return RefuseDamagedRecords(records_, named);
}

std::vector<std::int32_t> FamilyLinks::PlacedSpouseChain(std::int32_t p) {
  if (!JudgesSpouseChains()) return SpouseChain(p);
  BlockStore::ReadScope reading(records_.Blocks());
  const std::int32_t people[] = {p};
  std::vector<std::int32_t> marriages;
  for (const NumberIndex::Named side : {NumberIndex::Named::Husband, NumberIndex::Named::Wife})
    for (const std::int32_t m : numbers_->RecordsNaming(side, p)) marriages.push_back(m);
  return SpouseChainJudge(records_, people, marriages).PlacedChain(p);
}

bool FamilyLinks::RelinkAsPlaced(std::int32_t p) {
  if (!JudgesSpouseChains() || p <= 0 || records_.IsLive(RecordKind::Individual, p) != 1)
    return true;
  const std::vector<std::int32_t> placed = PlacedSpouseChain(p);
  IndividualRec person;
  if (!records_.Read(p, person)) return false;
  const std::int32_t first = placed.empty() ? 0 : placed.front();
  if (person.firstMarriage != first) {
    person.firstMarriage = first;
    if (!records_.Write(p, person)) return false;
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    MarriageRec m;
    if (!records_.Read(placed[i], m)) return false;
    std::int32_t& next = NextField(m, SideOf(m, p, kHusband));
    const std::int32_t after = i + 1 < placed.size() ? placed[i + 1] : 0;
    if (next == after) continue;
    next = after;
    if (!records_.Write(placed[i], m)) return false;
  }
  return true;
}

bool FamilyLinks::FamilyRingsPlaced(std::span<const std::int32_t> links,
                                    std::span<const std::int32_t> marriages,
                                    std::span<const std::int32_t> people) {
  if (!JudgesSpouseChains()) return true;
  std::vector<std::pair<RecordKind, std::int32_t>> named;
  {
    BlockStore::ReadScope reading(records_.Blocks());
    const FamilyLinkJudge judge(records_, *numbers_, links, marriages, people);
    std::vector<std::int32_t> unplaced;
    const auto judged = [&](bool placed, RecordKind kind, std::int32_t owner) {
      if (!placed && owner > 0 && owner <= records_.Highest(kind)) named.push_back({kind, owner});
    };
    for (const std::int32_t l : links) {
      const FamilyLinkJudge::Link& at = judge.At(l);
      if (judge.LinkPlaced(l, &unplaced)) continue;
      judged(false, RecordKind::Marriage, at.marriage);
      judged(false, RecordKind::Individual, at.child);
    }
    for (const std::int32_t m : marriages)
      if (records_.IsLive(RecordKind::Marriage, m) == 1)
        judged(judge.RingPlaced(FamilyLinkJudge::kChildren, m, &unplaced), RecordKind::Marriage, m);
    for (const std::int32_t p : people)
      if (records_.IsLive(RecordKind::Individual, p) == 1)
        judged(judge.RingPlaced(FamilyLinkJudge::kParents, p, &unplaced), RecordKind::Individual,
               p);
    if (named.empty() && unplaced.empty()) return true;
    for (const std::int32_t l : unplaced)
      if (l <= records_.Highest(RecordKind::FamilyLink))
        named.push_back({RecordKind::FamilyLink, l});
  }
  return RefuseDamagedRecords(records_, named);
}

int FamilyLinks::O3_UnlinkRIN(std::int32_t record, int type) {
  return WholeEdit(records_.Blocks(), [&]() -> int {
    if (type == db::kIndividual) {
      if (records_.IsLive(RecordKind::Individual, record) != 1) return 0;
      // Links that still name him from the other end, with his own head
      // lost, would outlive him: he leaves the marriages and rings the
      // judges place as his (judged before anything is written).
      if (!IndividualUnlinkPlaced(record)) return 0;
      for (std::int32_t l : Ring(kParents, record)) {
        FamilyLinkRec link;
        if (!records_.Read(l, link)) continue;
        if (!DeleteLinkCompletely(l)) return 0;
        if (link.marriage > 0) LogLink(db::kLogChildLink, db::kLogUnlink, record, link.marriage);
      }
      std::vector<std::int32_t> empty;
      for (std::int32_t mrin : MarriagesNaming(record)) {
        MarriageRec m;
        if (!records_.Read(mrin, m)) continue;
        ClearSpouseSide(m, record);
        if (!records_.Write(mrin, m)) return 0;
        LogLink(db::kLogSpouseLink, db::kLogUnlink, record, mrin);
        if (HoldsNobody(m, mrin, JudgesSpouseChains() ? numbers_ : nullptr)) empty.push_back(mrin);
      }
      // His chain goes before the marriages he leaves empty: their delete
      // judges the chains that still name them.
      IndividualRec person;
      if (!records_.Read(record, person)) return 0;
      person.firstMarriage = 0;
      person.firstParentLink = 0;
      if (!records_.Write(record, person)) return 0;
      for (const std::int32_t mrin : empty)
        if (!deletes_.DeleteMarriage(mrin)) return 0;
      return 1;
    }
    if (type == db::kMarriage) {
      MarriageRec m;
      if (records_.IsLive(RecordKind::Marriage, record) != 1 || !records_.Read(record, m)) return 0;
      // The spouses' chains lose the marriage, linked as the spouse judge
      // places them first, and its children ring is taken apart as it
      // reads: each must hold what the judges place there (judged before
      // anything is written).
      if (!MarriageUnlinkPlaced(record)) return 0;
      // A child's only link is kept or deleted by what its sealing holds,
      // and a link deleted takes its sealing citations: a notes field or a
      // citation head damaged there must not decide it (judged before
      // anything is written).
      for (std::int32_t l : Ring(kChildren, record)) {
        FamilyLinkRec link;
        if (records_.Read(l, link) &&
            ((Ring(kParents, link.child).size() <= 1 && !SealingSound(l, link.sealing)) ||
             !deletes_.FamilyLinkFreedWhole(l, link.sealing.firstCitation)))
          return 0;
      }
      for (std::int32_t l : Ring(kChildren, record)) {
        FamilyLinkRec link;
        if (!records_.Read(l, link)) continue;
        const bool otherParents = Ring(kParents, link.child).size() > 1;
        if (!otherParents && HasOrdinanceData(link.sealing)) {
          // Kept as a link without parents: it carries the sealing to parents.
          std::vector<std::int32_t> ring = Ring(kChildren, record);
          Remove(ring, l);
          if (!WriteRing(kChildren, record, ring) || !records_.Read(l, link)) return 0;
          link.marriage = 0;
          link.nextInMarriage = l;
          if (!records_.Write(l, link)) return 0;
        } else {
          DeleteLinkCompletely(l);
        }
        LogLink(db::kLogChildLink, db::kLogUnlink, link.child, record);
      }
      for (const std::int32_t spouse : {m.husband, m.wife})
        if (!RelinkAsPlaced(spouse)) return 0;
      if (m.husband > 0) RemoveFromSpouseChain(m.husband, record, kHusband);
      if (m.wife > 0) RemoveFromSpouseChain(m.wife, record, kWife);
      // Spouse fields that named no chain are cleared all the same.
      if (!records_.Read(record, m)) return 0;
      if (m.husband != 0 || m.wife != 0 || m.husbandNext != 0 || m.wifeNext != 0) {
        m.husband = m.wife = m.husbandNext = m.wifeNext = 0;
        if (!records_.Write(record, m)) return 0;
      }
      return 1;
    }
    plat::MessageBox("Unknown type in O3_UnlinkRIN", "Yo", plat::kMbOk);
    return 0;
  });
}

int FamilyLinks::LinkMarr(std::int32_t individual, std::int32_t marriage, char ownerLetter,
                          bool asHusband) {
  if (ownerLetter != db::kOwnerIndividual) {
    plat::MessageBox("Case not implemented", "LinkMarr", plat::kMbOk);
    return 0;
  }
  MarriageRec m;
  if (records_.IsLive(RecordKind::Marriage, marriage) != 1 || !records_.Read(marriage, m)) return 0;
  const std::int32_t people[] = {individual};
  return WholeEdit(records_.Blocks(), [&] {
    return SpouseSidesPlaced(people, {}, false, false, individual, marriage)
               ? AppendToSpouseChain(individual, marriage,
                                     SideOf(m, individual, asHusband ? kHusband : kWife), true)
               : 0;
  });
}
