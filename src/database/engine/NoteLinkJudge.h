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
// in file order; what the judge answers reads nothing more of the file.

#include <cstdint>
#include <tuple>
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

  std::int32_t Highest() const { return static_cast<std::int32_t>(links_.size()) - 1; }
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

 private:
  std::vector<Links> links_;
  // Per block, the block of its owner whose next link names it: 0 none, -1
  // several.
  std::vector<std::int32_t> namedByNext_;
  // (previous, owner, block) of every block whose back link is not
  // outvoted, sorted; block 0 where two claim the place.
  std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> after_;
};
