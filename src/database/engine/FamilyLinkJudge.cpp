/*
 * Checks the linked rings that tie marriages to children and people to parents, telling which
 * links sit where their own numbers say they should. One link record lies on two rings at once,
 * one headed by a marriage and one by a person, so nearly everything is done per side. Links and
 * owners are loaded first, either all of them or just those that bear on some given numbers.
 * FindHolders then walks the loaded rings to note which owner's ring reaches each link, and the
 * placement checks compare those notes with what the links name. Lookups go through At, OwnerAt
 * and Holder, which hide which way the data was loaded.
 */
#include "FamilyLinkJudge.h"

#include <algorithm>
#include <unordered_set>

#include "FileLayout.h"
#include "NumberIndex.h"
#include "RecordStore.h"
#include "Records.h"

using namespace orv;

namespace {

// Where each side's owners keep their ring's head, and the index's lists
// of what names a link from that side.
struct SideFields {
  RecordKind kind;
  int head;
  // Three reverse lookups: links that name a given owner, owners whose head is a given link, and
  // links whose next is a given link.
  NumberIndex::Named owner, heads, next;
};
const SideFields& FieldsOf(FamilyLinkJudge::Side side) {
  static const SideFields fields[] = {
      {RecordKind::Marriage, FamilyLinkJudge::kMarriageFirstChildLink,
       NumberIndex::Named::LinkMarriage, NumberIndex::Named::FirstChildLink,
       NumberIndex::Named::NextInMarriage},
      {RecordKind::Individual, FamilyLinkJudge::kPersonFirstParentLink,
       NumberIndex::Named::LinkChild, NumberIndex::Named::FirstParentLink,
       NumberIndex::Named::NextInChild}};
  // The side is used as an index, so the table rows must stay in the order of the Side values.
  return fields[side];
}

// The owner on one side is the far end on the other: a link with marriage 3 and child 8 has owner
// 3 for kChildren and 8 for kParents.
std::int32_t OwnerOf(FamilyLinkJudge::Side side, const FamilyLinkJudge::Link& at) {
  return side == FamilyLinkJudge::kChildren ? at.marriage : at.child;
}

std::int32_t NextOf(FamilyLinkJudge::Side side, const FamilyLinkJudge::Link& at) {
  return side == FamilyLinkJudge::kChildren ? at.nextInMarriage : at.nextInChild;
}

FamilyLinkJudge::Link LinkFrom(const std::uint8_t* b, int live) {
  return {
      GetI32(b + FamilyLinkJudge::kLinkMarriage), GetI32(b + FamilyLinkJudge::kLinkNextInMarriage),
      GetI32(b + FamilyLinkJudge::kLinkNextInChild), GetI32(b + FamilyLinkJudge::kLinkChild), live};
}

}  // namespace

FamilyLinkJudge::FamilyLinkJudge(RecordStore& records)
    : FamilyLinkJudge(records.Highest(RecordKind::FamilyLink),
                      records.Highest(RecordKind::Marriage),
                      records.Highest(RecordKind::Individual)) {
  records.ForEachWithState(
      RecordKind::FamilyLink,
      [&](std::int32_t l, int live, const std::uint8_t* b) { TakeLink(l, live, b); });
  for (const Side side : {kChildren, kParents})
    records.ForEachWithState(
        FieldsOf(side).kind,
        [&](std::int32_t r, int live, const std::uint8_t* b) { TakeOwner(side, r, live, b); });
  // Holders come from walking rings, so this has to wait until every link and owner has been
  // taken.
  EndTaking();
}

FamilyLinkJudge::FamilyLinkJudge(std::int32_t highestLink, std::int32_t highestMarriage,
                                 std::int32_t highestPerson) {
  // Tables are indexed by record number, so a highest of 3 needs four slots; slot 0 stays spare,
  // and an empty store still gets that one slot.
  links_.resize(static_cast<std::size_t>(std::max(highestLink, 0)) + 1);
  owners_[kChildren].resize(static_cast<std::size_t>(std::max(highestMarriage, 0)) + 1);
  owners_[kParents].resize(static_cast<std::size_t>(std::max(highestPerson, 0)) + 1);
}

void FamilyLinkJudge::TakeLink(std::int32_t l, int live, const std::uint8_t* b) {
  Link& at = links_[static_cast<std::size_t>(l)];
  at.live = live;
  // The fields are kept for any state but 0, so a link in state -1 still tells what it named,
  // though rings stop at it.
  if (live != 0) at = LinkFrom(b, live);
}

void FamilyLinkJudge::TakeOwner(Side side, std::int32_t r, int live, const std::uint8_t* b) {
  Owner& at = owners_[side][static_cast<std::size_t>(r)];
  at.live = live;
  if (live == 1) at.head = GetI32(b + FieldsOf(side).head);
}

void FamilyLinkJudge::EndTaking() {
  for (const Side side : {kChildren, kParents}) {
    holders_[side].assign(links_.size(), 0);
    FindHolders(side);
  }
}

FamilyLinkJudge::FamilyLinkJudge(RecordStore& records, NumberIndex& numbers,
                                 std::span<const std::int32_t> links,
                                 std::span<const std::int32_t> marriages,
                                 std::span<const std::int32_t> people)
    : partial_(true) {
  std::uint8_t b[std::max({FamilyLinkRec::kSize, MarriageRec::kSize, IndividualRec::kSize})];
  const auto readLink = [&](std::int32_t l) {
    if (l <= 0) return;
    // Each link is read once however many rings or lists lead to it; the map is shared by both
    // sides.
    const auto [at, added] = readLinks_.try_emplace(l);
    if (!added) return;
    at->second.live = records.IsLive(RecordKind::FamilyLink, l, b);
    if (at->second.live != 0) at->second = LinkFrom(b, at->second.live);
  };
  for (const std::int32_t l : links) readLink(l);
  for (const Side side : {kChildren, kParents}) {
    const SideFields& f = FieldsOf(side);
    // Reads an owner and its ring as far as the ring leads.
    const auto readOwner = [&](std::int32_t r, std::unordered_set<std::int32_t>* into) {
      if (r <= 0) return;
      const auto [at, added] = readOwners_[side].try_emplace(r);
      // Only the read is skipped for an owner already known; its ring is walked again, so the
      // links still get into the caller's set.
      if (added) {
        at->second.live = records.IsLive(f.kind, r, b);
        if (at->second.live == 1) at->second.head = GetI32(b + f.head);
      }
      std::unordered_set<std::int32_t> seen;
      // The links must be read while walking, since the next number is known only once its link is
      // loaded. The seen set ends the walk on a ring that closes or loops.
      for (std::int32_t l = at->second.head; l > 0 && seen.insert(l).second;) {
        readLink(l);
        if (At(l).live != 1) break;
        if (into) into->insert(l);
        l = NextOf(side, At(l));
      }
    };
    // The links of the owners given: their rings, and those that name them.
    std::unordered_set<std::int32_t> reached;
    std::vector<std::int32_t> owners(side == kChildren ? marriages.begin() : people.begin(),
                                     side == kChildren ? marriages.end() : people.end());
    for (const std::int32_t l : links) {
      // A given link brings in its owner on this side, so that owner's whole ring can be judged
      // too.
      if (At(l).live != 0) owners.push_back(OwnerOf(side, At(l)));
      if (l > 0) reached.insert(l);
    }
    for (const std::int32_t r : owners) {
      // An entry in naming_ marks an owner as done, which drops duplicates between the given
      // owners and those taken from links.
      if (r <= 0 || naming_[side].count(r)) continue;
      readOwner(r, &reached);
      std::vector<std::int32_t>& naming = naming_[side][r];
      naming = numbers.RecordsNaming(f.owner, r);
      for (const std::int32_t l : naming) {
        readLink(l);
        reached.insert(l);
      }
    }
    // Every link whose next links lead into them, and every ring that
    // begins on one of those: the rings that could hold them.
    std::vector<std::int32_t> todo(reached.begin(), reached.end());
    // Walks backwards along the next numbers. If 8 is reached, 5 leads to 8 and 3 leads to 5, then
    // 5 and 3 join the set, and an owner whose head is 3 is found below as one whose ring may hold
    // 8. Without this, a second holder would go unnoticed. The insert test stops it on loops.
    while (!todo.empty()) {
      const std::int32_t l = todo.back();
      todo.pop_back();
      for (const std::int32_t before : numbers.RecordsNaming(f.next, l))
        if (reached.insert(before).second) {
          readLink(before);
          todo.push_back(before);
        }
    }
    for (const std::int32_t l : std::vector<std::int32_t>(reached.begin(), reached.end()))
      for (const std::int32_t r : numbers.RecordsNaming(f.heads, l)) readOwner(r, nullptr);
    // Needs all of this side's owners read by now, as a holder is judged from the rings in
    // readOwners_.
    FindHolders(side);
    // What the rings of the owners given name at their other end.
    const Side other = side == kChildren ? kParents : kChildren;
    highest_[other] = records.Highest(FieldsOf(other).kind);
    for (const std::int32_t r : owners)
      for (const std::int32_t l : Ring(side, r)) {
        const std::int32_t end = OwnerOf(other, At(l));
        if (end > 0 && end <= highest_[other] && !ends_[side].count(end))
          ends_[side][end] = records.IsLive(FieldsOf(other).kind, end);
      }
  }
}

// Tells whether the link's far end is acceptable: zero, meaning none named, or a number in range
// whose record is not in state -1. With partial data, an end whose state was not looked up passes
// on range alone.
bool FamilyLinkJudge::EndHeld(Side side, std::int32_t l) const {
  const Side other = side == kChildren ? kParents : kChildren;
  const std::int32_t end = OwnerOf(other, At(l));
  if (end == 0) return true;
  if (partial_) {
    const auto at = ends_[side].find(end);
    return end > 0 && end <= highest_[other] && (at == ends_[side].end() || at->second != -1);
  }
  return end > 0 && static_cast<std::size_t>(end) < owners_[other].size() &&
         owners_[other][static_cast<std::size_t>(end)].live != -1;
}

void FamilyLinkJudge::FindHolders(Side side) {
  const auto hold = [&](std::int32_t r) {
    for (const std::int32_t l : Ring(side, r)) {
      std::int32_t& holder =
          partial_ ? readHolders_[side][l] : holders_[side][static_cast<std::size_t>(l)];
      // Zero means no ring, a positive number the one owner whose ring holds the link, and -1
      // several. If the rings of 5 and 9 both reach link 12, its holder goes 0, 5, -1 and then
      // stays -1.
      holder = holder == 0 || holder == r ? r : -1;
    }
  };
  if (partial_) {
    for (const auto& [r, owner] : readOwners_[side]) hold(r);
    return;
  }
  for (std::int32_t r = 1; static_cast<std::size_t>(r) < owners_[side].size(); ++r) hold(r);
}

// A number out of range or not read yields one shared default link, so callers can look up any
// number without checking it first.
const FamilyLinkJudge::Link& FamilyLinkJudge::At(std::int32_t link) const {
  static const Link kNone;
  if (partial_) {
    const auto at = readLinks_.find(link);
    return at != readLinks_.end() ? at->second : kNone;
  }
  return link > 0 && static_cast<std::size_t>(link) < links_.size()
             ? links_[static_cast<std::size_t>(link)]
             : kNone;
}

const FamilyLinkJudge::Owner& FamilyLinkJudge::OwnerAt(Side side, std::int32_t owner) const {
  static const Owner kNone;
  if (partial_) {
    const auto at = readOwners_[side].find(owner);
    return at != readOwners_[side].end() ? at->second : kNone;
  }
  const std::vector<Owner>& owners = owners_[side];
  return owner > 0 && static_cast<std::size_t>(owner) < owners.size()
             ? owners[static_cast<std::size_t>(owner)]
             : kNone;
}

std::int32_t FamilyLinkJudge::Head(Side side, std::int32_t owner) const {
  return OwnerAt(side, owner).head;
}

// Lists the links in order from the owner's head, stopping at a number that is not positive, a
// link whose state is not 1, or one already listed. It therefore ends even on damaged data, and
// the last link's next number shows why it stopped.
std::vector<std::int32_t> FamilyLinkJudge::Ring(Side side, std::int32_t owner) const {
  std::vector<std::int32_t> ring;
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t l = Head(side, owner); l > 0 && At(l).live == 1 && seen.insert(l).second;) {
    ring.push_back(l);
    l = NextOf(side, At(l));
  }
  return ring;
}

bool FamilyLinkJudge::RingHolds(Side side, std::int32_t owner, std::int32_t link) const {
  const std::vector<std::int32_t> ring = Ring(side, owner);
  return link > 0 && std::find(ring.begin(), ring.end(), link) != ring.end();
}

std::int32_t FamilyLinkJudge::Holder(Side side, std::int32_t link) const {
  if (partial_) {
    const auto at = readHolders_[side].find(link);
    return at != readHolders_[side].end() ? at->second : 0;
  }
  const std::vector<std::int32_t>& holders = holders_[side];
  return link > 0 && static_cast<std::size_t>(link) < holders.size()
             ? holders[static_cast<std::size_t>(link)]
             : 0;
}

// Goes by the marriage's ring alone: a link that names both m and p but is off that ring does not
// count.
bool FamilyLinkJudge::ChildOfMarriage(std::int32_t p, std::int32_t m) const {
  for (const std::int32_t l : Ring(kChildren, m))
    if (At(l).child == p) return true;
  return false;
}

// Checks a whole ring and returns false if anything is amiss, adding the links concerned to
// unplaced when a list is given. Numbers already in the list are not added again.
bool FamilyLinkJudge::RingPlaced(Side side, std::int32_t owner,
                                 std::vector<std::int32_t>* unplaced) const {
  bool placed = true;
  const auto unplace = [&](std::int32_t l) {
    placed = false;
    if (unplaced && l > 0 && std::find(unplaced->begin(), unplaced->end(), l) == unplaced->end())
      unplaced->push_back(l);
  };
  const std::int32_t head = Head(side, owner);
  const std::vector<std::int32_t> ring = Ring(side, owner);
  // The head names a link that cannot be walked, so the ring is empty though the owner claims one.
  if (head > 0 && ring.empty()) unplace(head);
  // Every link here is held by owner at least, so a differing holder means that another ring
  // reaches it too.
  for (const std::int32_t l : ring)
    if (OwnerOf(side, At(l)) != owner || Holder(side, l) != owner || !EndHeld(side, l)) unplace(l);
  if (!ring.empty()) {
    const std::int32_t next = NextOf(side, At(ring.back()));
    // A ring may end in 0 or close on its head. With head 4, the chain 4, 7, 4 is sound, but 4, 7,
    // 9, 7 stops after 9 with next 7, so 9 is unplaced. A next that leads to a link not in state 1
    // is caught the same way.
    if (next != head && next != 0) unplace(ring.back());
  }
  // A link that names owner off its ring is placed where another ring
  // holds it alone: its own number for owner is the damaged one.
  const auto offRing = [&](std::int32_t l) {
    // At or below zero covers both no holder and several, the cases where no single other ring
    // vouches for the link.
    if (At(l).live == 1 && OwnerOf(side, At(l)) == owner &&
        std::find(ring.begin(), ring.end(), l) == ring.end() && Holder(side, l) <= 0)
      unplace(l);
  };
  if (partial_) {
    // The naming lists exist just for the owners given and those of the given links; for other
    // owners this step finds nothing.
    if (const auto naming = naming_[side].find(owner); naming != naming_[side].end())
      for (const std::int32_t l : naming->second) offRing(l);
  } else {
    for (std::int32_t l = 1; static_cast<std::size_t>(l) < links_.size(); ++l) offRing(l);
  }
  return placed;
}

bool FamilyLinkJudge::LinkPlaced(std::int32_t l, std::vector<std::int32_t>* unplaced) const {
  if (At(l).live != 1) return true;
  bool placed = true;
  for (const Side side : {kChildren, kParents}) {
    const std::int32_t owner = OwnerOf(side, At(l));
    if (OwnerAt(side, owner).live == 1) {
      // RingPlaced stands first so that it runs, and fills the list, even when the other side has
      // already failed.
      placed = RingPlaced(side, owner, unplaced) && placed;
      // Catches what RingPlaced lets by: if link 6 names marriage 2 but only the ring of 9 holds
      // it, the ring of 2 can pass, yet the holder 9 is not 2.
      if (Holder(side, l) != owner) {
        placed = false;
        if (unplaced) unplaced->push_back(l);
      }
    } else if (Holder(side, l) != 0) {
      placed = false;
      if (unplaced) unplaced->push_back(l);
    }
  }
  return placed;
}
