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
// once; what the judge answers reads nothing more of the file.

#include <cstdint>
#include <vector>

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

 private:
  std::vector<Link> links_;
  std::vector<std::int32_t> heads_[2];    // by owner number, per side
  std::vector<std::int32_t> holders_[2];  // by link number, per side
};
