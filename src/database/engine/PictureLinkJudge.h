#pragma once
// Where a multimedia item stands in its owner's chain, as the witnesses of
// the file tell it together: each item's owner number and owner kind, its
// next link and its back link. A link counts where the item it names is of
// the same owner and, for a next link, leads back to it. One damaged link
// is outvoted by the back link of the item the other way; a link that
// leads round to its own item is a loop, damage whatever the other end
// says. Check/Repair's picture passes ask this one judge.
//
// Keeps: the owner, owner kind, next and previous fields of every item and
// whether it is live, read once in file order; what the judge answers reads
// nothing more of the file. A writer that mends a field tells it (Wrote).

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class RecordStore;

class PictureLinkJudge {
 public:
  enum class Link { kNext = 4, kPrevious = 8 };
  struct Item {
    std::int32_t owner = 0, next = 0, previous = 0;
    std::uint8_t ownerKind = 0;
    bool live = false;
  };

  explicit PictureLinkJudge(RecordStore& records);

  std::int32_t Highest() const { return static_cast<std::int32_t>(items_.size()) - 1; }
  const Item& At(std::int32_t x) const;
  bool IsLive(std::int32_t x) const { return At(x).live; }
  bool SameOwner(std::int32_t a, std::int32_t b) const;
  // The live item of x's owner whose link the other way (previous for
  // kNext) names x, as the links were read: 0 when none does.
  std::int32_t NamedByBackLink(std::int32_t x, Link link) const;
  // Whether the link of item x (kNext or kPrevious) that names `to` leads
  // back to x along that link's items of x's owner: a loop.
  bool Loops(std::int32_t x, std::int32_t to, Link link) const;
  // The next item of x that leads back to it (same owner kind, its back
  // link names x); 0 when the next link tells nothing so sure.
  std::int32_t MutualNext(std::int32_t x) const;
  // A field a writer changed, so that later answers hold the file as it is.
  void Wrote(std::int32_t x, Link link, std::int32_t value);
  void WroteOwner(std::int32_t x, std::int32_t owner);

 private:
  static std::int32_t Item::*FieldOf(Link link) {
    return link == Link::kNext ? &Item::next : &Item::previous;
  }
  void Name(std::int32_t x, Link link, bool add);

  std::vector<Item> items_;
  // Per link kind, (owner, owner kind, item named) -> the item whose link
  // names it; the first in file order where several do.
  using Key = std::tuple<std::int32_t, std::uint8_t, std::int32_t>;
  std::multimap<Key, std::int32_t> namedBy_[2];
};
