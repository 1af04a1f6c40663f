#include "NoteLinkJudge.h"

#include <algorithm>
#include <unordered_set>

#include "FileLayout.h"
#include "PlaceClaims.h"
#include "RecordStore.h"

using namespace orv;

namespace {

NoteLinkJudge::Links LinksOf(const std::uint8_t* bytes) {
  return {GetI32(bytes), GetI32(bytes + 4), GetI32(bytes + 8), true,
          std::all_of(bytes + 8, bytes + NoteBlockRec::kSize, [](std::uint8_t v) { return v == 0; })};
}

}  // namespace

NoteLinkJudge::NoteLinkJudge(RecordStore& records) {
  highest_ = std::max(records.Highest(RecordKind::NoteBlock), 0);
  const std::int32_t highest = highest_;
  links_.resize(static_cast<std::size_t>(highest) + 1);
  records.ForEachStored(RecordKind::NoteBlock, [&](std::int32_t b, const std::uint8_t* bytes) {
    if (!bytes || b <= 0 || b > highest) return;
    links_[static_cast<std::size_t>(b)] = LinksOf(bytes);
  });
  Weigh();
}

NoteLinkJudge::NoteLinkJudge(RecordStore& records, std::int32_t owner,
                             std::span<const std::int32_t> blocks)
    : partial_(true) {
  highest_ = std::max(records.Highest(RecordKind::NoteBlock), 0);
  // A block's back link or next link is weighed only against blocks of its
  // own owner: the blocks that name owner are all a judgement of his reads.
  std::uint8_t bytes[NoteBlockRec::kSize];
  for (const std::int32_t b : blocks)
    if (b > 0 && b <= highest_ && !read_.count(b) &&
        records.ReadRaw(RecordKind::NoteBlock, b, bytes) && GetI32(bytes + 8) == owner)
      read_[b] = LinksOf(bytes);
  // A block of another owner that a next link of his names may be his, its
  // owner number damaged (ChainFrom's astray).
  for (const auto& [b, block] : read_)
    if (block.next > 0 && block.next <= highest_ && !read_.count(block.next) &&
        !namedOthers_.count(block.next) &&
        records.ReadRaw(RecordKind::NoteBlock, block.next, bytes))
      namedOthers_[block.next] = LinksOf(bytes);
  Weigh();
}

void NoteLinkJudge::Weigh() {
  const auto eachBlock = [&](const auto& visit) {
    if (partial_) {
      for (const auto& [b, block] : read_) visit(b, block);
    } else {
      for (std::int32_t b = 1; b <= highest_; ++b) visit(b, links_[static_cast<std::size_t>(b)]);
    }
  };
  if (!partial_) namedByNext_.assign(links_.size(), 0);
  eachBlock([&](std::int32_t b, const Links& block) {
    const std::int32_t next = block.next;
    if (!block.read || block.owner <= 0 || next <= 0 || next > highest_ || next == b ||
        At(next).owner != block.owner)
      return;
    std::int32_t& named =
        partial_ ? namedByNextRead_[next] : namedByNext_[static_cast<std::size_t>(next)];
    named = named == 0 ? b : -1;
  });
  eachBlock([&](std::int32_t b, const Links& block) {
    if (block.read && block.previous > 0 && block.owner > 0 && !BackLinkOutvoted(b))
      after_.emplace_back(block.previous, block.owner, b);
  });
  KeepOneClaimPerPlace(after_);
}

const NoteLinkJudge::Links& NoteLinkJudge::At(std::int32_t b) const {
  if (!partial_) return EntryByNumber(links_, b);
  static const Links kNone{};
  if (const auto found = read_.find(b); found != read_.end()) return found->second;
  const auto other = namedOthers_.find(b);
  return other != namedOthers_.end() ? other->second : kNone;
}

std::int32_t NoteLinkJudge::NamedByNext(std::int32_t b) const {
  if (!partial_) return EntryByNumber(namedByNext_, b);
  const auto found = namedByNextRead_.find(b);
  return found != namedByNextRead_.end() ? found->second : 0;
}

bool NoteLinkJudge::BackLinkOutvoted(std::int32_t x) const {
  const Links& block = At(x);
  if (!block.read || block.previous <= 0) return false;
  const std::int32_t named = NamedByNext(x);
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

NoteLinkJudge::Chain NoteLinkJudge::ChainFrom(std::int32_t head, std::int32_t owner,
                                              std::span<const std::int32_t> heads) const {
  Chain chain;
  if (head == 0) return chain;
  if (!Owns(head, owner)) {
    chain.sound = false;
    return chain;
  }
  const auto isHead = [&](std::int32_t b) {
    return std::find(heads.begin(), heads.end(), b) != heads.end();
  };
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t b = head; b != 0;) {
    chain.blocks.push_back(b);
    seen.insert(b);
    const std::int32_t next = At(b).next;
    // Another field's first block is that field's chain, whatever leads to it.
    const bool nextOwn = !seen.count(next) && Owns(next, owner) && !isHead(next);
    if (nextOwn && At(next).previous == b) {
      b = next;
      continue;
    }
    const std::int32_t follower = FollowerByBackLink(b, owner);
    if (follower > 0 && !seen.count(follower) && !isHead(follower)) {
      b = follower;
      continue;
    }
    if (follower == 0) {
      chain.sound = false;
      break;
    }
    // A next link onto a block whose back link names another: the damaged
    // end where the block that back link names leads to it (its chain keeps
    // it), else the block's own back link is the damaged one.
    const std::int32_t last = b;
    b = 0;
    if (nextOwn) {
      const std::int32_t before = At(next).previous;
      if (!(Owns(before, owner) && At(before).next == next)) b = next;
    } else if (next > 0 && !seen.count(next)) {
      // The block after the last links back to it but names another owner
      // (or none): its owner number, or both links, were damaged.
      const Links& after = At(next);
      if (after.read && !after.blank && after.owner != owner && after.previous == last) {
        chain.sound = false;
        chain.astray = next;
      }
    }
  }
  return chain;
}

bool NoteLinkJudge::PlacesEvery(std::int32_t owner, std::span<const std::int32_t> heads,
                                std::vector<std::int32_t>* unplaced) const {
  bool sound = true;
  std::unordered_set<std::int32_t> placed;
  for (const std::int32_t head : heads) {
    if (head == 0) continue;
    // A field naming a block that the block its back link names leads to:
    // the field was set into the middle of that chain (no legal chain's
    // first block follows another), and which chain keeps the blocks after
    // it is Check/Repair's to weigh.
    const Links& first = At(head);
    if (first.previous > 0 && Owns(first.previous, owner) && At(first.previous).next == head) {
      sound = false;
      if (unplaced) unplaced->push_back(head);
    }
    const Chain chain = ChainFrom(head, owner, heads);
    sound = sound && chain.sound;
    if (chain.astray != 0 && unplaced) unplaced->push_back(chain.astray);
    for (const std::int32_t b : chain.blocks) sound = placed.insert(b).second && sound;
  }
  const auto weigh = [&](std::int32_t b) {
    if (!Owns(b, owner) || placed.count(b)) return;
    sound = false;
    if (unplaced) unplaced->push_back(b);
  };
  if (partial_) {
    for (const auto& [b, block] : read_) weigh(b);
  } else {
    for (std::int32_t b = 1; b <= highest_; ++b) weigh(b);
  }
  if (unplaced) std::sort(unplaced->begin(), unplaced->end());
  return sound;
}
