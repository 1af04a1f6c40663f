#pragma once
// Where a citation or a user event stands in its owner's chain, as the
// witnesses of the file tell it together: the owners' head fields name each
// chain's first member, each member's next link names the next, its back
// link the member before, its owner number (and, for a user event, owner
// letter) whose chain it is. One damaged link is outvoted by the intact ones
// around it: a back link onto itself, or onto a member whose chain goes on
// elsewhere while another member of the same owner names this one as its
// next, or onto any member while a head field of its owner names it as a
// chain's first, is the damaged one. Check/Repair's chain passes ask this
// one judge (one per chain kind) in place of rules of their own.
//
// Keeps: the next, previous, owner (and letter) fields of every member and
// the head fields of every record that can head such a chain, read once in
// file order; what the judge answers reads nothing more of the file. A
// judge of one owner number (the changes' judge) keeps only the members the
// number index names for it, the members their links and the heads name,
// and the head fields of the records of that number: its answers about
// that number's members are the whole judge's (but HeadLinks), at the cost
// of those reads.

#include <cstdint>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "FileLayout.h"
#include "PlaceClaims.h"

class RecordStore;

class OwnedChainJudge {
 public:
  struct Links {
    std::int32_t next = 0, previous = 0, owner = 0;
    std::uint8_t letter = 0;  // a user event's owner letter; 0 for a citation
    bool live = false;
  };
  // kind: RecordKind::Citation or RecordKind::UserEvent.
  OwnedChainJudge(RecordStore& records, orv::RecordKind kind);
  // The judge of the members of one owner number: members, the live
  // records of the kind that name owner (NumberIndex's owner list), is all
  // it reads of the kind besides the members their links and the heads name.
  OwnedChainJudge(RecordStore& records, orv::RecordKind kind, std::int32_t owner,
                  std::span<const std::int32_t> members);

  orv::RecordKind Kind() const { return kind_; }
  std::int32_t Highest() const { return highest_; }
  // The fields of member m (live false where the file holds no live one).
  const Links& At(std::int32_t m) const;
  // Whether m's back link is outvoted by the other witnesses (above).
  bool BackLinkOutvoted(std::int32_t m) const;
  // The member after b in the chain of (owner, letter) by the back links:
  // the one live member of that owner whose back link names b and is not
  // outvoted; 0 when two claim the place, -1 when none does. b 0 asks for
  // the chain's first member by the back links.
  std::int32_t FollowerByBackLink(std::int32_t b, std::int32_t owner,
                                  std::uint8_t letter = 0) const;
  // How many live records' head fields name m as their chain's first (for
  // a judge of one owner number, of the records of that number).
  int HeadLinks(std::int32_t m) const;
  // Whether a head field of a live record numbered owner names m (of an
  // individual, a marriage, a family link or a user event for a citation,
  // whose owner field names a number only; of the owner of that letter for
  // a user event, letter 0 for either).
  bool HeadedBy(std::int32_t m, std::int32_t owner, std::uint8_t letter = 0) const;
  // Whether the next links from first come back to a member they passed.
  bool Loops(std::int32_t first) const;
  // The first member of the chain m stands in, by back links each confirmed
  // by the next link of the member they name: where a head field names m,
  // a member whose back link is 0 is the first its damaged head lost. -1
  // where a back link is not so confirmed, or they loop.
  std::int32_t FirstByBackLinks(std::int32_t m) const;
  // The live members of (owner, letter) whose back link is 0 that no head
  // field names: the firsts of chains whose head lost them, in number order.
  std::vector<std::int32_t> UnheadedFirsts(std::int32_t owner, std::uint8_t letter = 0) const;

  // The chain from head as the witnesses place its members: after each
  // member, the one its next link names where that one's back link agrees,
  // else the one member whose back link places it there (not outvoted),
  // else the one its next link names. sound is false where the head names
  // no member of (owner, letter), or two members claim one place.
  struct Chain {
    std::vector<std::int32_t> members;
    bool sound = true;
  };
  Chain ChainFrom(std::int32_t head, std::int32_t owner, std::uint8_t letter = 0) const;
  // Whether the chains of the records numbered owner (ChainFrom from each
  // of their head fields of the letter; letter 0 for a citation) are all
  // sound and place no member twice. unplaced, when given, gets the live
  // members of (owner, letter) but those of except that no chain places. A
  // change may rely on the chains only where they are sound and every
  // member is placed.
  bool ChainsSound(std::int32_t owner, std::uint8_t letter, std::span<const std::int32_t> except,
                   std::vector<std::int32_t>* unplaced = nullptr) const;

 private:
  void Weigh();
  bool IsMember(std::int32_t m, std::int32_t owner, std::uint8_t letter) const {
    const Links& member = At(m);
    return member.live && member.owner == owner && member.letter == letter;
  }
  std::int32_t NamedByNext(std::int32_t m) const;

  orv::RecordKind kind_;
  std::int32_t highest_ = 0;
  std::vector<Links> links_;
  // A judge of one owner number: the members read, by number.
  bool partial_ = false;
  std::unordered_map<std::int32_t, Links> read_;
  std::unordered_map<std::int32_t, std::int32_t> namedByNextRead_;
  // Per member, the live member of its owner whose next link names it: 0
  // none, -1 several.
  std::vector<std::int32_t> namedByNext_;
  // (previous, owner, letter, member) of every live member whose back link
  // is not outvoted, sorted; member 0 where two claim the place.
  std::vector<std::tuple<std::int32_t, std::int32_t, std::uint8_t, std::int32_t>> after_;
  // Every head field that names a member: the member, the record number
  // and the letter of the record whose head names it; sorted by member
  // (SortHeads), so that the heads naming one member lie together. Kept
  // flat, not as a list per member: a whole file's judge holds one for
  // most owners.
  struct Head {
    std::int32_t first, record;
    std::uint8_t letter;
  };
  std::vector<Head> heads_;
  void SortHeads();
  std::span<const Head> HeadsNaming(std::int32_t m) const;
};
