#pragma once
// Where a multimedia item stands in its owner's chain, as the witnesses of
// the file tell it together: each item's owner number and owner kind, its
// next link and its back link. A link counts where the item it names is of
// the same owner and, for a next link, leads back to it. One damaged link
// is outvoted by the back link of the item the other way; a link that
// leads round to its own item is a loop, damage whatever the other end
// says. Check/Repair's picture passes ask this one judge, and so do the
// changes that rely on an owner's pictures (a saved chain, a delete that
// frees them, the read a merge moves): a judge of one owner number, fed by
// the number index's list of the items that name it.
//
// Keeps: the owner, owner kind, next and previous fields of every item and
// whether it is live, read once in file order; what the judge answers reads
// nothing more of the file. A writer that mends a field tells it (Wrote). A
// judge of one owner number keeps only the items that name the number and
// the items their links name: its answers about that number's chains are
// the whole judge's.

#include <cstdint>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>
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
  // The judge of the chains of one owner number: items, the live items that
  // name the number whatever their owner kind (NumberIndex's owner list), is
  // all it reads besides the items their links name.
  PictureLinkJudge(RecordStore& records, std::span<const std::int32_t> items);

  std::int32_t Highest() const { return highest_; }
  const Item& At(std::int32_t x) const;
  bool IsLive(std::int32_t x) const { return At(x).live; }
  bool SameOwner(std::int32_t a, std::int32_t b) const;
  // The live item of x's owner whose link the other way (previous for
  // kNext) names x, as the links were read: 0 when none does.
  std::int32_t NamedByBackLink(std::int32_t x, Link link) const;
  // Every live item of x's owner whose link (kNext or kPrevious) names x,
  // as the links were read, in file order.
  std::vector<std::int32_t> Naming(std::int32_t x, Link link) const;
  // Whether the link of item x (kNext or kPrevious) that names `to` leads
  // back to x along that link's items of x's owner: a loop.
  bool Loops(std::int32_t x, std::int32_t to, Link link) const;
  // The next item of x that leads back to it (same owner kind, its back
  // link names x); 0 when the next link tells nothing so sure.
  std::int32_t MutualNext(std::int32_t x) const;
  // A field a writer changed, so that later answers hold the file as it is.
  void Wrote(std::int32_t x, Link link, std::int32_t value);
  void WroteOwner(std::int32_t x, std::int32_t owner);

  // The chain of (owner, kind), whose head field reads head, as the
  // witnesses place its items: the first is the item the head names, or the
  // first before it that the links both ways lead to (the head's own where
  // they lead round to it), or, where the head
  // names none of its items (nor one whose owner kind alone reads another's,
  // with an item of the owner after it both ways), the one item
  // of the owner no item before it leads to both ways. After each item comes the one its next link
  // names where that one's back link names it, else the one item of the owner whose back link names
  // it, else the one its next link names where no item before that one leads to it both ways. An
  // item whose owner kind alone reads another's is the owner's where the items before and after it
  // lead to it both ways (an owner number is as good a witness as the links: an item that names
  // another owner is never taken in). The chain ends at a link of 0, one that names no item of the
  // owner, and one back into the chain. An older writer's items, which name no owner and no kind,
  // are the owner's where its head or the chain's next links lead to them. sound is false where two
  // items claim one place, or an item outside the chain leads to one of its items both ways.
  struct Chain {
    std::vector<std::int32_t> items;
    bool sound = true;
  };
  Chain ChainOf(std::int32_t owner, std::uint8_t kind, std::int32_t head) const;
  // Whether that chain is sound and holds every live item of (owner, kind),
  // and no item read names them while it reads deleted (its mark damaged);
  // unplaced, when given, gets those it leaves out. A change may rely on the
  // owner's pictures only then.
  bool PlacesEvery(std::int32_t owner, std::uint8_t kind, std::int32_t head,
                   std::vector<std::int32_t>* unplaced = nullptr) const;

 private:
  static std::int32_t Item::*FieldOf(Link link) {
    return link == Link::kNext ? &Item::next : &Item::previous;
  }
  void Name(std::int32_t x, Link link, bool add);
  bool Owns(std::int32_t x, std::int32_t owner, std::uint8_t kind) const {
    const Item& item = At(x);
    return item.live && item.owner == owner && item.ownerKind == kind;
  }
  // Whether x is an older writer's item (no owner number, no kind) that
  // stands after `before` (0: the head names it).
  bool OlderWriters(std::int32_t x, std::int32_t before) const;
  // Whether x, live and the owner's but of another owner kind, stands in the
  // chain of (owner, kind) right after `before`, linked both ways.
  bool Adopted(std::int32_t x, std::int32_t before, std::int32_t owner, std::uint8_t kind) const;
  // The live items of (owner, kind), in number order.
  std::vector<std::int32_t> ItemsOf(std::int32_t owner, std::uint8_t kind) const;

  std::int32_t highest_ = 0;
  std::vector<Item> items_;
  // The judge of the whole file: its items by owner and owner kind, in
  // number order, the live ones and those read deleted apart, made at the
  // first question about an owner's items.
  using OwnerKey = std::pair<std::int32_t, std::uint8_t>;
  mutable std::map<OwnerKey, std::vector<std::int32_t>> byOwner_[2];
  mutable bool byOwnerMade_ = false;
  const std::vector<std::int32_t>& OfOwner(std::int32_t owner, std::uint8_t kind, bool live) const;
  // A judge of one owner number: the items read, by number.
  bool partial_ = false;
  std::unordered_map<std::int32_t, Item> read_;
  // Per link kind, (owner, owner kind, item named) -> the item whose link
  // names it; the first in file order where several do.
  using Key = std::tuple<std::int32_t, std::uint8_t, std::int32_t>;
  std::multimap<Key, std::int32_t> namedBy_[2];
};
