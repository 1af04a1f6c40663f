#include "FamilyLinkJudge.h"

#include <algorithm>
#include <unordered_set>

#include "FileLayout.h"
#include "RecordStore.h"

using namespace orv;

FamilyLinkJudge::FamilyLinkJudge(RecordStore& records) {
  const std::int32_t highestLink = std::max(records.Highest(RecordKind::FamilyLink), 0);
  links_.resize(static_cast<std::size_t>(highestLink) + 1);
  records.ForEachWithState(RecordKind::FamilyLink,
                           [&](std::int32_t l, int live, const std::uint8_t* b) {
                             Link& at = links_[static_cast<std::size_t>(l)];
                             at.live = live;
                             if (live == 0) return;
                             at = {GetI32(b + kLinkMarriage), GetI32(b + kLinkNextInMarriage),
                                   GetI32(b + kLinkNextInChild), GetI32(b + kLinkChild), live};
                           });
  const struct {
    Side side;
    RecordKind kind;
    int head;
  } owners[] = {{kChildren, RecordKind::Marriage, kMarriageFirstChildLink},
                {kParents, RecordKind::Individual, kPersonFirstParentLink}};
  for (const auto& owner : owners) {
    std::vector<std::int32_t>& heads = heads_[owner.side];
    heads.assign(static_cast<std::size_t>(std::max(records.Highest(owner.kind), 0)) + 1, 0);
    records.ForEachWithState(owner.kind, [&](std::int32_t r, int live, const std::uint8_t* b) {
      if (live == 1) heads[static_cast<std::size_t>(r)] = GetI32(b + owner.head);
    });
    std::vector<std::int32_t>& holders = holders_[owner.side];
    holders.assign(links_.size(), 0);
    for (std::int32_t r = 1; static_cast<std::size_t>(r) < heads.size(); ++r)
      for (const std::int32_t l : Ring(owner.side, r)) {
        std::int32_t& holder = holders[static_cast<std::size_t>(l)];
        holder = holder == 0 || holder == r ? r : -1;
      }
  }
}

const FamilyLinkJudge::Link& FamilyLinkJudge::At(std::int32_t link) const {
  static const Link kNone;
  return link > 0 && static_cast<std::size_t>(link) < links_.size()
             ? links_[static_cast<std::size_t>(link)]
             : kNone;
}

std::int32_t FamilyLinkJudge::Head(Side side, std::int32_t owner) const {
  const std::vector<std::int32_t>& heads = heads_[side];
  return owner > 0 && static_cast<std::size_t>(owner) < heads.size()
             ? heads[static_cast<std::size_t>(owner)]
             : 0;
}

std::vector<std::int32_t> FamilyLinkJudge::Ring(Side side, std::int32_t owner) const {
  std::vector<std::int32_t> ring;
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t l = Head(side, owner); l > 0 && At(l).live == 1 && seen.insert(l).second;) {
    ring.push_back(l);
    l = side == kChildren ? At(l).nextInMarriage : At(l).nextInChild;
  }
  return ring;
}

bool FamilyLinkJudge::RingHolds(Side side, std::int32_t owner, std::int32_t link) const {
  const std::vector<std::int32_t> ring = Ring(side, owner);
  return link > 0 && std::find(ring.begin(), ring.end(), link) != ring.end();
}

std::int32_t FamilyLinkJudge::Holder(Side side, std::int32_t link) const {
  const std::vector<std::int32_t>& holders = holders_[side];
  return link > 0 && static_cast<std::size_t>(link) < holders.size()
             ? holders[static_cast<std::size_t>(link)]
             : 0;
}

bool FamilyLinkJudge::ChildOfMarriage(std::int32_t p, std::int32_t m) const {
  for (const std::int32_t l : Ring(kChildren, m))
    if (At(l).child == p) return true;
  return false;
}
