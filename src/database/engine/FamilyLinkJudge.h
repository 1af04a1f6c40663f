#pragma once
// Which rings hold a family link, as the witnesses of the file tell it
// together: a marriage's first-child field and each link's next-in-marriage
// link make the marriage's children ring, an individual's first-parent-link
// field and each link's next-in-child link make his parent families, and
// each link names its marriage and its child. Check/Repair asks this one
// judge where damage was met: whether a ring holds a link, whose ring does
// (none, one, or several: a tie that decides nothing), and whether a person
// is a child of a marriage.
//
// Keeps: the four links of every family link, the first-child field of
// every marriage and the first-parent-link field of every individual, read
// once; what the judge answers reads nothing more of the file. A judge of
// some rings (a step's judge) keeps only the rings of the owners it is
// given and of the links given, the links the number index names for
// those owners, every link whose next links lead into any of them and the
// rings that begin on those: its answers about those owners' rings and
// those links are the whole judge's, at the cost of those reads.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class NumberIndex;
class RecordStore;

class FamilyLinkJudge {
 public:
  // Offsets of the fields in the stored records.
  static constexpr int kLinkMarriage = 1, kLinkNextInMarriage = 5, kLinkNextInChild = 9,
                       kLinkChild = 13, kMarriageFirstChildLink = 13,
                       kPersonFirstParentLink = 222;
  // A marriage's children ring, or an individual's parent families.
  enum Side { kChildren, kParents };

  struct Link {
    std::int32_t marriage = 0, nextInMarriage = 0, nextInChild = 0, child = 0;
    int live = 0;  // as RecordStore::IsLive answers: 1, -1 deleted, 0 unreadable
  };

  explicit FamilyLinkJudge(RecordStore& records);
  // The same judge filled from walks the caller makes, so that one walk of
  // a kind serves other readers as well: sized by the highest link,
  // marriage and individual numbers, then each record from 1 to the
  // highest handed to Take as RecordStore::ForEachWithState hands it (a
  // marriage as the owner of kChildren, an individual of kParents), then
  // EndTaking.
  FamilyLinkJudge(std::int32_t highestLink, std::int32_t highestMarriage,
                  std::int32_t highestPerson);
  void TakeLink(std::int32_t l, int live, const std::uint8_t* b);
  void TakeOwner(Side side, std::int32_t r, int live, const std::uint8_t* b);
  void EndTaking();
  // The judge of the rings a step changes: the children rings of the
  // marriages and the parent families of the people, and both rings each
  // of the links names.
  FamilyLinkJudge(RecordStore& records, NumberIndex& numbers, std::span<const std::int32_t> links,
                  std::span<const std::int32_t> marriages, std::span<const std::int32_t> people);

  const Link& At(std::int32_t link) const;
  // The first link of the ring of a live owner (a marriage for kChildren,
  // an individual for kParents), or 0.
  std::int32_t Head(Side side, std::int32_t owner) const;
  // The ring from its head by the side's next links, as far as they lead to
  // live links met once.
  std::vector<std::int32_t> Ring(Side side, std::int32_t owner) const;
  bool RingHolds(Side side, std::int32_t owner, std::int32_t link) const;
  // The owner whose ring of the side holds the link: 0 none, -1 several.
  std::int32_t Holder(Side side, std::int32_t link) const;
  // Whether individual p is a child in marriage m's children ring.
  bool ChildOfMarriage(std::int32_t p, std::int32_t m) const;

  // Whether link l, as a member of the side's ring, names at its other end
  // (its child in a children ring, its marriage in a parent families ring)
  // none or a number the file has given that does not read deleted: the
  // ring walk of a change takes any other for damage.
  bool EndHeld(Side side, std::int32_t l) const;
  // Whether the ring of the side of live owner holds exactly the live
  // links that name owner but those another ring alone holds: from its
  // head through links that name owner, that no other ring holds and whose
  // other end is held, met once, to a next link back to the head or 0. A
  // change that writes the ring as it reads relies on it. unplaced, when
  // given, gets the links that break it.
  bool RingPlaced(Side side, std::int32_t owner,
                  std::vector<std::int32_t>* unplaced = nullptr) const;
  // Whether both rings of live link l are placed: each owner it names that
  // is live has its ring placed and holds it, and no ring holds it where
  // its owner is none or not live. A change that takes l out of its rings
  // or reads whose it is relies on it.
  bool LinkPlaced(std::int32_t l, std::vector<std::int32_t>* unplaced = nullptr) const;

 private:
  struct Owner {
    std::int32_t head = 0;
    int live = 0;
  };
  const Owner& OwnerAt(Side side, std::int32_t owner) const;
  // Notes the ring of every owner kept in the holders of its links.
  void FindHolders(Side side);

  std::vector<Link> links_;
  std::vector<Owner> owners_[2];          // by owner number, per side
  std::vector<std::int32_t> holders_[2];  // by link number, per side
  // A step's judge: what it read, by number.
  bool partial_ = false;
  std::unordered_map<std::int32_t, Link> readLinks_;
  std::unordered_map<std::int32_t, Owner> readOwners_[2];
  std::unordered_map<std::int32_t, std::int32_t> readHolders_[2];
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> naming_[2];  // of the owners given
  // Of the records the rings of the owners given name at their other end:
  // as RecordStore::IsLive answers, per side of the ring; and each side's
  // kind's highest number.
  std::unordered_map<std::int32_t, int> ends_[2];
  std::int32_t highest_[2] = {0, 0};
};
