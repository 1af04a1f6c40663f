#include "PictureLinkJudge.h"

#include <algorithm>
#include <unordered_set>

#include "FileLayout.h"
#include "RecordStore.h"
#include "Records.h"

using namespace orv;

namespace {

PictureLinkJudge::Item ItemOf(const std::uint8_t* bytes, bool live) {
  return {GetI32(bytes), GetI32(bytes + 4), GetI32(bytes + 8), bytes[28], live};
}

}  // namespace

PictureLinkJudge::PictureLinkJudge(RecordStore& records) {
  highest_ = std::max(records.Highest(RecordKind::Multimedia), 0);
  const std::int32_t highest = highest_;
  items_.resize(static_cast<std::size_t>(highest) + 1);
  records.ForEachStored(RecordKind::Multimedia, [&](std::int32_t x, const std::uint8_t* bytes) {
    if (!bytes || x <= 0 || x > highest) return;
    items_[static_cast<std::size_t>(x)] =
        ItemOf(bytes, !IsDeletedRecord(RecordKind::Multimedia, bytes) &&
                          !records.TakenAsDeleted(RecordKind::Multimedia, x));
  });
  for (std::int32_t x = 1; x <= highest; ++x)
    for (const Link link : {Link::kNext, Link::kPrevious}) Name(x, link, true);
}

PictureLinkJudge::PictureLinkJudge(RecordStore& records, std::span<const std::int32_t> items)
    : partial_(true) {
  highest_ = std::max(records.Highest(RecordKind::Multimedia), 0);
  std::uint8_t bytes[MultimediaRec::kSize];
  const auto read = [&](std::int32_t x) {
    if (x <= 0 || x > highest_ || read_.count(x)) return;
    const int live = records.IsLive(RecordKind::Multimedia, x, bytes);
    read_[x] = live != 0 ? ItemOf(bytes, live == 1) : Item{};
  };
  for (const std::int32_t x : items) read(x);
  // The items their links name: a neighbour whose owner alone reads
  // another's, and the back links that place them.
  for (const std::int32_t x : items) {
    const Item item = At(x);
    read(item.next);
    read(item.previous);
  }
  for (const auto& [x, item] : read_)
    for (const Link link : {Link::kNext, Link::kPrevious}) Name(x, link, true);
}

const PictureLinkJudge::Item& PictureLinkJudge::At(std::int32_t x) const {
  static const Item kNone;
  if (partial_) {
    const auto found = read_.find(x);
    return found != read_.end() ? found->second : kNone;
  }
  return x > 0 && static_cast<std::size_t>(x) < items_.size() ? items_[static_cast<std::size_t>(x)]
                                                               : kNone;
}

bool PictureLinkJudge::SameOwner(std::int32_t a, std::int32_t b) const {
  const Item &x = At(a), &y = At(b);
  return x.live && y.live && x.owner == y.owner && x.ownerKind == y.ownerKind;
}

void PictureLinkJudge::Name(std::int32_t x, Link link, bool add) {
  const Item& item = At(x);
  const std::int32_t to = item.*FieldOf(link);
  if (!item.live || to <= 0 || to == x) return;
  auto& named = namedBy_[link == Link::kNext ? 0 : 1];
  const Key key{item.owner, item.ownerKind, to};
  if (add) {
    named.emplace(key, x);
    return;
  }
  const auto [from, end] = named.equal_range(key);
  for (auto at = from; at != end; ++at)
    if (at->second == x) {
      named.erase(at);
      return;
    }
}

std::int32_t PictureLinkJudge::NamedByBackLink(std::int32_t x, Link link) const {
  const Item& item = At(x);
  if (!item.live) return 0;
  const auto& backs = namedBy_[link == Link::kNext ? 1 : 0];
  const Key key{item.owner, item.ownerKind, x};
  const auto at = backs.lower_bound(key);
  return at == backs.end() || at->first != key ? 0 : at->second;
}

std::vector<std::int32_t> PictureLinkJudge::Naming(std::int32_t x, Link link) const {
  std::vector<std::int32_t> naming;
  const Item& item = At(x);
  if (!item.live) return naming;
  const auto& named = namedBy_[link == Link::kNext ? 0 : 1];
  for (auto [at, end] = named.equal_range(Key{item.owner, item.ownerKind, x}); at != end; ++at)
    naming.push_back(at->second);
  return naming;
}

bool PictureLinkJudge::Loops(std::int32_t x, std::int32_t to, Link link) const {
  if (to == x) return true;
  if (!At(x).live) return false;
  std::unordered_set<std::int32_t> walked;
  for (std::int32_t at = to; at > 0 && at <= highest_ && walked.insert(at).second;) {
    if (!SameOwner(at, x)) return false;
    at = At(at).*FieldOf(link);
    if (at == x) return true;
  }
  return false;
}

std::int32_t PictureLinkJudge::MutualNext(std::int32_t x) const {
  const Item& item = At(x);
  const std::int32_t after = item.live ? item.next : 0;
  return after != x && At(after).live && At(after).previous == x &&
                 At(after).ownerKind == item.ownerKind
             ? after
             : 0;
}

void PictureLinkJudge::Wrote(std::int32_t x, Link link, std::int32_t value) {
  if (x <= 0 || x > highest_ || (partial_ && !read_.count(x))) return;
  Name(x, link, false);
  Item& item = partial_ ? read_[x] : items_[static_cast<std::size_t>(x)];
  item.*FieldOf(link) = value;
  Name(x, link, true);
}

void PictureLinkJudge::WroteOwner(std::int32_t x, std::int32_t owner) {
  if (x <= 0 || x > highest_ || (partial_ && !read_.count(x))) return;
  for (const Link link : {Link::kNext, Link::kPrevious}) Name(x, link, false);
  (partial_ ? read_[x] : items_[static_cast<std::size_t>(x)]).owner = owner;
  byOwnerMade_ = false;
  for (const Link link : {Link::kNext, Link::kPrevious}) Name(x, link, true);
}

std::vector<std::int32_t> PictureLinkJudge::ItemsOf(std::int32_t owner, std::uint8_t kind) const {
  std::vector<std::int32_t> of;
  if (partial_) {
    for (const auto& [x, item] : read_)
      if (Owns(x, owner, kind)) of.push_back(x);
    std::sort(of.begin(), of.end());
  } else {
    of = OfOwner(owner, kind, true);
  }
  return of;
}

const std::vector<std::int32_t>& PictureLinkJudge::OfOwner(std::int32_t owner, std::uint8_t kind,
                                                           bool live) const {
  static const std::vector<std::int32_t> kNone;
  if (!byOwnerMade_) {
    for (auto& of : byOwner_) of.clear();
    for (std::int32_t x = 1; x <= highest_; ++x) {
      const Item& item = At(x);
      byOwner_[item.live ? 1 : 0][{item.owner, item.ownerKind}].push_back(x);
    }
    byOwnerMade_ = true;
  }
  const auto found = byOwner_[live ? 1 : 0].find({owner, kind});
  return found != byOwner_[live ? 1 : 0].end() ? found->second : kNone;
}

bool PictureLinkJudge::OlderWriters(std::int32_t x, std::int32_t before) const {
  const Item& item = At(x);
  return item.live && item.owner == 0 && item.ownerKind == 0 &&
         (item.previous == before || item.previous == 0);
}

bool PictureLinkJudge::Adopted(std::int32_t x, std::int32_t before, std::int32_t owner,
                               std::uint8_t kind) const {
  const Item& item = At(x);
  if (!item.live || Owns(x, owner, kind) || item.owner != owner ||
      item.previous != before || At(before).next != x)
    return false;
  return item.next == 0 || (item.next != x && Owns(item.next, owner, kind) &&
                            At(item.next).previous == x);
}

PictureLinkJudge::Chain PictureLinkJudge::ChainOf(std::int32_t owner, std::uint8_t kind,
                                                  std::int32_t head) const {
  Chain chain;
  const std::vector<std::int32_t> own = ItemsOf(owner, kind);
  if (own.empty() && !OlderWriters(head, 0)) return chain;
  // Whether an item of the owner before x leads to it both ways.
  const auto ledTo = [&](std::int32_t x) {
    const std::int32_t before = At(x).previous;
    return before > 0 && before != x && Owns(before, owner, kind) && At(before).next == x;
  };
  std::int32_t first = 0;
  // An item whose owner kind alone reads another's is taken in only where
  // the owner's head leads to the chain.
  const Item& named = At(head);
  const bool headed = (named.live && named.owner == owner) || OlderWriters(head, 0);
  if (named.live && !Owns(head, owner, kind) && named.owner == owner &&
      named.next != head && Owns(named.next, owner, kind) && At(named.next).previous == head) {
    // The first item, whose owner kind alone reads another's: the head
    // names it and the item after it leads back to it.
    first = head;
  } else if (OlderWriters(head, 0)) {
    first = head;
  } else if (Owns(head, owner, kind)) {
    // A head may name any item of the chain: the first is found back
    // along the links both ways. Where they lead round to the head (a
    // ring), the head is the one witness of where the chain begins.
    std::unordered_set<std::int32_t> walked{head};
    for (first = head; ledTo(first);) {
      if (!walked.insert(At(first).previous).second) {
        first = head;
        break;
      }
      first = At(first).previous;
    }
  } else {
    for (const std::int32_t x : own)
      if (!ledTo(x)) {
        if (first != 0) {
          chain.sound = false;
          return chain;
        }
        first = x;
      }
    if (first == 0) {
      chain.sound = false;
      return chain;
    }
  }
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t x = first; x != 0;) {
    chain.items.push_back(x);
    seen.insert(x);
    const std::int32_t next = At(x).next;
    const bool nextFree = next > 0 && next != x && !seen.count(next);
    if (nextFree && ((At(next).previous == x &&
                      (Owns(next, owner, kind) || (headed && Adopted(next, x, owner, kind)))) ||
                     OlderWriters(next, x))) {
      x = next;
      continue;
    }
    // The items of the owner whose back link names x.
    std::vector<std::int32_t> claims;
    for (auto [at, end] = namedBy_[1].equal_range(Key{owner, kind, x}); at != end; ++at)
      if (!seen.count(at->second)) claims.push_back(at->second);
    if (claims.size() > 1) {
      chain.sound = false;
      break;
    }
    if (claims.size() == 1) {
      x = claims.front();
      continue;
    }
    // A next link onto an item whose back link names another: the damaged
    // end where that other leads to it both ways.
    if (nextFree && Owns(next, owner, kind)) {
      const std::int32_t before = At(next).previous;
      if (before > 0 && before != next && At(before).live && At(before).next == next) break;
      x = next;
      continue;
    }
    break;
  }
  // An item of the chain that an item outside it leads to both ways is
  // claimed by two chains: which holds it cannot be told.
  const std::unordered_set<std::int32_t> placed(chain.items.begin(), chain.items.end());
  for (const std::int32_t x : chain.items) {
    const Item& item = At(x);
    const std::int32_t before = item.previous, after = item.next;
    if ((before > 0 && !placed.count(before) && At(before).live && At(before).next == x) ||
        (after > 0 && !placed.count(after) && At(after).live && At(after).previous == x))
      chain.sound = false;
  }
  return chain;
}

bool PictureLinkJudge::PlacesEvery(std::int32_t owner, std::uint8_t kind, std::int32_t head,
                                   std::vector<std::int32_t>* unplaced) const {
  const Chain chain = ChainOf(owner, kind, head);
  bool every = chain.sound;
  // A head that names a live item of the owner's kind which the chain does
  // not take in (its owner number names another): the head and the item's
  // owner number disagree, and only Check/Repair weighs which was damaged.
  if (head > 0 && std::find(chain.items.begin(), chain.items.end(), head) == chain.items.end()) {
    const Item& named = At(head);
    if (named.live && named.ownerKind == kind && named.owner != owner) {
      every = false;
      if (unplaced) unplaced->push_back(head);
    }
  }
  for (const std::int32_t x : ItemsOf(owner, kind))
    if (std::find(chain.items.begin(), chain.items.end(), x) == chain.items.end()) {
      every = false;
      if (unplaced) unplaced->push_back(x);
    }
  // An item that reads deleted but still names the owner and its kind (a
  // freed one names none) is a live item whose mark alone was damaged: no
  // chain of the owner can be relied on before Check/Repair gives it back.
  const auto dead = [&](std::int32_t x, const Item& item) {
    if (x > 0 && !item.live && item.owner == owner && item.ownerKind == kind) {
      every = false;
      if (unplaced) unplaced->push_back(x);
    }
  };
  if (partial_) {
    for (const auto& [x, item] : read_) dead(x, item);
  } else {
    for (const std::int32_t x : OfOwner(owner, kind, false)) dead(x, At(x));
  }
  return every;
}
