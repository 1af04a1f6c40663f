#pragma once
// Where a note block stands in its owner's chain, as the witnesses of the
// file tell it together: the owner's notes field names the chain's first
// block, each block's next link names the next, each back link the block
// before, and each block its owner's number. One damaged link is outvoted by
// the intact ones around it: a back link that names a block whose chain goes
// on elsewhere, while another block of the owner names this one as its next,
// is the damaged one, not that chain's end. Check/Repair and the changes that
// refuse a chain whose tail a damaged link lost ask this one judge.
//
// Keeps: the next, previous and owner fields of every note block, read once
// in file order; what the judge answers reads nothing more of the file. A
// judge of one owner number (the changes' judge) keeps only the blocks the
// number index names as that number's and the blocks their links name: its
// answers about that number's blocks are the whole judge's.

#include <cstdint>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

class RecordStore;

class NoteLinkJudge {
 public:
  struct Links {
    std::int32_t next = 0, previous = 0, owner = 0;
    bool read = false;
    bool blank = false;  // no owner and no text: a free block
  };

  explicit NoteLinkJudge(RecordStore& records);
  // The judge of the blocks of one owner number: blocks, those that name
  // owner (NumberIndex), is all it reads besides the blocks their links name.
  NoteLinkJudge(RecordStore& records, std::int32_t owner, std::span<const std::int32_t> blocks);

  std::int32_t Highest() const { return highest_; }
  // The fields of block b (read false where the file holds none).
  const Links& At(std::int32_t b) const;
  // Whether block x's back link is outvoted: another block of x's owner, not
  // the one the back link names, names x as its next, and the block the back
  // link names does not.
  bool BackLinkOutvoted(std::int32_t x) const;
  // The block after b in owner's chain by the back links: the one block of
  // owner whose back link names b and is not outvoted; 0 when two claim the
  // place, -1 when none does.
  std::int32_t FollowerByBackLink(std::int32_t b, std::int32_t owner) const;

  // The chain of owner from head as Check/Repair's walk keeps it: after
  // each block, the block its next link names where that block's back link
  // names it, else the one block of owner whose back link places it there
  // (not outvoted, no chain's first), else the one its next link names,
  // while that block is owner's, neither a chain's first nor placed after
  // the block its back link names. The chain ends at a next link of 0, one
  // the file does not hold, one back into the chain, and one onto another
  // owner's block or a free one (whose chain keeps it). sound is false where
  // head names no block of owner, or two blocks claim the place after one
  // whose next link is not confirmed, or the last block's next link names a
  // block of another owner (or none) that names the last block as the one
  // before (astray): one of the two links or that block's owner number is
  // damaged, and nothing tells which. heads: the blocks the notes fields of
  // the records numbered owner name.
  struct Chain {
    std::vector<std::int32_t> blocks;
    bool sound = true;
    std::int32_t astray = 0;
  };
  Chain ChainFrom(std::int32_t head, std::int32_t owner,
                  std::span<const std::int32_t> heads) const;
  // Whether the chains from heads (the notes fields of the records numbered
  // owner, each once) are sound, none places a block another places, and
  // together they place every block that names owner, and no head is a
  // block the block its back link names leads to. A change of those notes
  // may rely on the chains only then; unplaced, when given, gets the blocks
  // of owner none places, the blocks astray after a chain and such heads.
  bool PlacesEvery(std::int32_t owner, std::span<const std::int32_t> heads,
                   std::vector<std::int32_t>* unplaced = nullptr) const;

 private:
  void Weigh();
  std::int32_t NamedByNext(std::int32_t b) const;
  bool Owns(std::int32_t b, std::int32_t owner) const {
    const Links& block = At(b);
    return block.read && !block.blank && block.owner == owner;
  }

  std::int32_t highest_ = 0;
  std::vector<Links> links_;
  // A judge of one owner number: the blocks read, by number.
  bool partial_ = false;
  std::unordered_map<std::int32_t, Links> read_;
  // ... and the blocks of other owners (or none) their next links name.
  std::unordered_map<std::int32_t, Links> namedOthers_;
  std::unordered_map<std::int32_t, std::int32_t> namedByNextRead_;
  // Per block, the block of its owner whose next link names it: 0 none, -1
  // several.
  std::vector<std::int32_t> namedByNext_;
  // (previous, owner, block) of every block whose back link is not
  // outvoted, sorted; block 0 where two claim the place.
  std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> after_;
};
