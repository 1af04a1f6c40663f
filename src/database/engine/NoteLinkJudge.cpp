#include "NoteLinkJudge.h"

#include <algorithm>

#include "FileLayout.h"
#include "PlaceClaims.h"
#include "RecordStore.h"

using namespace orv;

NoteLinkJudge::NoteLinkJudge(RecordStore& records) {
  const std::int32_t highest = std::max(records.Highest(RecordKind::NoteBlock), 0);
  links_.resize(static_cast<std::size_t>(highest) + 1);
  namedByNext_.assign(links_.size(), 0);
  records.ForEachStored(RecordKind::NoteBlock, [&](std::int32_t b, const std::uint8_t* bytes) {
    if (!bytes || b <= 0 || b > highest) return;
    links_[static_cast<std::size_t>(b)] = {
        GetI32(bytes), GetI32(bytes + 4), GetI32(bytes + 8), true,
        std::all_of(bytes + 8, bytes + NoteBlockRec::kSize, [](std::uint8_t v) { return v == 0; })};
  });
  for (std::int32_t b = 1; b <= highest; ++b) {
    const Links& block = links_[static_cast<std::size_t>(b)];
    const std::int32_t next = block.next;
    if (!block.read || block.owner <= 0 || next <= 0 || next > highest || next == b ||
        At(next).owner != block.owner)
      continue;
    std::int32_t& named = namedByNext_[static_cast<std::size_t>(next)];
    named = named == 0 ? b : -1;
  }
  for (std::int32_t b = 1; b <= highest; ++b) {
    const Links& block = links_[static_cast<std::size_t>(b)];
    if (block.read && block.previous > 0 && block.owner > 0 && !BackLinkOutvoted(b))
      after_.emplace_back(block.previous, block.owner, b);
  }
  KeepOneClaimPerPlace(after_);
}

const NoteLinkJudge::Links& NoteLinkJudge::At(std::int32_t b) const {
  return EntryByNumber(links_, b);
}

bool NoteLinkJudge::BackLinkOutvoted(std::int32_t x) const {
  const Links& block = At(x);
  if (!block.read || block.previous <= 0) return false;
  const std::int32_t named = namedByNext_[static_cast<std::size_t>(x)];
  if (named == 0 || named == block.previous) return false;
  // Several blocks name x: the back link stands where the block it names is
  // one of them.
  const Links& before = At(block.previous);
  return !(before.read && before.next == x && before.owner == block.owner);
}

std::int32_t NoteLinkJudge::FollowerByBackLink(std::int32_t b, std::int32_t owner) const {
  const auto at = std::lower_bound(after_.begin(), after_.end(), std::make_tuple(b, owner, 0));
  return at != after_.end() && std::get<0>(*at) == b && std::get<1>(*at) == owner ? std::get<2>(*at)
                                                                                  : -1;
}
