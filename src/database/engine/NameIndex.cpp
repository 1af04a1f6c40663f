// The alphabetic index of individuals: the ".ora" file beside the family
// file, rebuilt by the index builder when stale, held in memory with the
// position of each RIN once read, and kept current in place through single
// changes of the name tree (in memory at once, in the file at its close).
#include <algorithm>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include "AlphaIndexBuilder.h"
#include "AlphaIndexFile.h"
#include "ORV3.h"
#include "RecordStore.h"
#include "RecordTrees.h"

using namespace orv;

namespace {

// In-place moves allowed after each load, rebuild or use of the index.
constexpr int kNameIndexMoves = 128;

// The first entry deferred moves change is known once they are applied.
constexpr std::int32_t kUnwrittenUnknown = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool RecordTrees::EnsureNameIndex() {
  if (nameIndexReady_) {
    // The index is used between changes: they go on being moved in place.
    nameIndexMovesLeft_ = kNameIndexMoves;
    return true;
  }
  // Moves deferred for a current index are applied once it is read; others
  // not written to a file read again or built anew are gone with it.
  const bool applyDeferred = !deferredNameMoves_.empty() && host_->indexStale == 0;
  // When they do not fit the file, or it cannot be read, it is dropped.
  const auto dropDeferred = [this] {
    deferredNameMoves_.clear();
    nameIndexUnwrittenFrom_ = 0;
    host_->indexStale = 1;
  };
  if (!applyDeferred) {
    deferredNameMoves_.clear();
    if (std::exchange(nameIndexUnwrittenFrom_, 0) != 0) host_->indexStale = 1;
  }
  try {
    namePosition_.assign(
        static_cast<std::size_t>(std::max(records_.Highest(RecordKind::Individual), 0)) + 1, 0);
  } catch (const std::bad_alloc&) {
    namePosition_.clear();
    return false;
  }
  nameIndex_.clear();
  CAlphaIndexBuilder::Result built = CAlphaIndexBuilder::kNoFile;
  if (host_->indexStale && !host_->path.empty()) {
    CAlphaIndexBuilder builder(
        *host_, TreeRoot(RecordKind::Individual), records_.Highest(RecordKind::Individual),
        [this](std::int32_t rin, std::int32_t& lesser, std::int32_t& greater) {
          return GetTreeChildren(rin, lesser, greater);
        });
    built = builder.Run();
    // A cancelled build leaves no index; the next request tries again.
    if (built == CAlphaIndexBuilder::kCancelled) return false;
  }
  if (host_->indexStale == 0 && host_->alphaFile.IsOpen() && LoadNamePositions()) {
    if (applyDeferred && !ApplyDeferredNameMoves()) {
      dropDeferred();
      return EnsureNameIndex();  // built anew
    }
    nameIndexReady_ = true;
    nameIndexMovesLeft_ = kNameIndexMoves;
    return true;
  }
  if (applyDeferred) dropDeferred();
  // No index file can be kept beside the family file (no path, or a folder
  // that takes no files): the same order is kept in memory only.
  nameIndex_ = TreeInOrder(RecordKind::Individual);
  for (std::size_t i = 0; i < nameIndex_.size(); ++i) {
    const std::int32_t rin = nameIndex_[i];
    if (rin > 0 && static_cast<std::size_t>(rin) < namePosition_.size())
      namePosition_[rin] = static_cast<std::int32_t>(i + 1);
  }
  nameIndexReady_ = true;
  nameIndexMovesLeft_ = kNameIndexMoves;
  return true;
}

bool RecordTrees::LoadNamePositions() {
  const std::int32_t entries = host_->alphaEntries;
  constexpr std::size_t kChunkEntries = 4096;
  std::vector<std::uint8_t> chunk(4 * kChunkEntries);
  try {
    nameIndex_.reserve(static_cast<std::size_t>(std::max(entries, 0)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::int32_t first = 0; first < entries;) {
    const std::size_t n =
        std::min<std::size_t>(kChunkEntries, static_cast<std::size_t>(entries - first));
    if (!host_->alphaFile.ReadAt(4 * static_cast<std::uint64_t>(first), chunk.data(), 4 * n)) {
      nameIndex_.clear();
      return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t rin = GetI32(chunk.data() + 4 * i);
      nameIndex_.push_back(rin);
      if (rin > 0 && static_cast<std::size_t>(rin) < namePosition_.size())
        namePosition_[rin] = first + static_cast<std::int32_t>(i) + 1;
    }
    first += static_cast<std::int32_t>(n);
  }
  return true;
}

std::int32_t RecordTrees::NameIndexEntries() {
  if (!EnsureNameIndex()) return 0;
  return static_cast<std::int32_t>(nameIndex_.size());
}

std::int32_t RecordTrees::NameIndexAt(std::int32_t position) {
  const std::int32_t entries = NameIndexEntries();
  if (position < 1 || position > entries) return 0;
  return nameIndex_[static_cast<std::size_t>(position - 1)];
}

std::int32_t RecordTrees::NameIndexPositionOf(std::int32_t rin) {
  if (!EnsureNameIndex()) return 0;
  if (rin < 1 || static_cast<std::size_t>(rin) >= namePosition_.size()) return 0;
  return namePosition_[rin];
}

// ---- moves in place ----------------------------------------------------------

bool RecordTrees::NameIndexKeptInPlace() {
  // A batch (an import, a merge) changes many entries: its index is built
  // once when next needed.
  if (blocks_.InBatch()) return false;
  if (nameIndexReady_) return nameIndexMovesLeft_ > 0;
  // A current index file not read yet is not read for a change (a large
  // family's is megabytes): the change leaves it current by a deferred move.
  return host_->indexStale == 0 && host_->alphaFile.IsOpen() &&
         deferredNameMoves_.size() < static_cast<std::size_t>(kNameIndexMoves);
}

bool RecordTrees::InsertNameEntry(std::int32_t r, std::int32_t position) {
  try {
    if (static_cast<std::size_t>(r) >= namePosition_.size())
      namePosition_.resize(static_cast<std::size_t>(r) + 1, 0);
    nameIndex_.insert(nameIndex_.begin() + (position - 1), r);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::int32_t& p : namePosition_)
    if (p >= position) ++p;
  namePosition_[r] = position;
  return true;
}

void RecordTrees::EraseNameEntry(std::int32_t r, std::int32_t at) {
  nameIndex_.erase(nameIndex_.begin() + (at - 1));
  for (std::int32_t& p : namePosition_)
    if (p > at) --p;
  namePosition_[r] = 0;
}

std::int32_t RecordTrees::ApplyNameMoves(
    const std::vector<NameMove>& moves, const std::vector<std::int32_t>& order,
    const std::function<std::int32_t(std::int32_t)>& positionOf,
    const std::function<bool(std::int32_t, std::int32_t)>& insert,
    const std::function<void(std::int32_t, std::int32_t)>& erase) {
  std::int32_t first = 0;
  for (const NameMove& move : moves) {
    const std::int32_t r = move.rin;
    if (r < 1) return -1;
    const std::int32_t listed = positionOf(r);
    std::int32_t position = 1;
    if (move.after == kTakenOut) {
      if (listed < 1) return -1;
      erase(r, listed);
      position = std::min(listed, static_cast<std::int32_t>(order.size()) + 1);
    } else {
      if (listed != 0) return -1;
      if (move.after != 0) {
        position = positionOf(move.after) + 1;
        if (position < 2) return -1;
      }
      if (!insert(r, position)) return -1;
    }
    first = first == 0 ? position : std::min(first, position);
  }
  return first;
}

bool RecordTrees::ApplyDeferredNameMoves() {
  const std::vector<NameMove> moves = std::exchange(deferredNameMoves_, {});
  const std::int32_t first = ApplyNameMoves(
      moves, nameIndex_,
      [this](std::int32_t r) {
        if (r < 1 || static_cast<std::size_t>(r) >= namePosition_.size()) return 0;
        const std::int32_t at = namePosition_[static_cast<std::size_t>(r)];
        return at >= 1 && nameIndex_[static_cast<std::size_t>(at - 1)] == r ? at : 0;
      },
      [this](std::int32_t r, std::int32_t position) { return InsertNameEntry(r, position); },
      [this](std::int32_t r, std::int32_t at) { EraseNameEntry(r, at); });
  if (first < 0) return false;
  if (first > 0)
    nameIndexUnwrittenFrom_ =
        nameIndexUnwrittenFrom_ == 0 ? first : std::min(nameIndexUnwrittenFrom_, first);
  return true;
}

bool RecordTrees::WriteDeferredNameMoves() {
  const std::vector<NameMove> moves = std::exchange(deferredNameMoves_, {});
  auto& file = host_->alphaFile;
  const std::int32_t entries = host_->alphaEntries;
  if (!file.IsOpen() || host_->readOnly || entries < 0) return false;
  // The file is searched in pieces for the individuals the moves name; only
  // its part from the first of them on is read whole, changed and written:
  // a large family's index is not held in memory for a few moves.
  const std::int32_t highest = records_.Highest(RecordKind::Individual);
  std::vector<std::uint64_t> named(static_cast<std::size_t>(std::max(highest, 0)) / 64 + 1, 0);
  const auto isNamed = [&](std::int32_t r) {
    return r >= 1 && r <= highest &&
           (named[static_cast<std::size_t>(r) / 64] >> (static_cast<std::size_t>(r) % 64) & 1) != 0;
  };
  bool fromStart = false;
  for (const NameMove& move : moves) {
    for (const std::int32_t r : {move.rin, move.after})
      if (r >= 1 && r <= highest)
        named[static_cast<std::size_t>(r) / 64] |= std::uint64_t{1}
                                                   << (static_cast<std::size_t>(r) % 64);
    if (move.after == 0) fromStart = true;
  }
  std::int32_t from = fromStart ? 0 : entries;
  constexpr std::int32_t kPiece = 16384;
  std::vector<std::uint8_t> piece(4 * static_cast<std::size_t>(kPiece));
  for (std::int32_t first = 0; first < entries && first < from; first += kPiece) {
    const std::int32_t n = std::min(kPiece, entries - first);
    if (!file.ReadAt(4 * static_cast<std::uint64_t>(first), piece.data(),
                     4 * static_cast<std::size_t>(n)))
      return false;
    for (std::int32_t i = 0; i < n; ++i)
      if (isNamed(GetI32(piece.data() + 4 * static_cast<std::size_t>(i)))) {
        from = first + i;
        break;
      }
  }
  std::vector<std::int32_t> order;
  try {
    order.reserve(static_cast<std::size_t>(entries - from) + moves.size());
    order.resize(static_cast<std::size_t>(entries - from));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!order.empty() &&
      !file.ReadAt(4 * static_cast<std::uint64_t>(from), order.data(), 4 * order.size()))
    return false;
  for (std::int32_t& r : order) r = GetI32(reinterpret_cast<const std::uint8_t*>(&r));
  // Every individual the moves name lies in the part read.
  const std::int32_t applied = ApplyNameMoves(
      moves, order,
      [&](std::int32_t r) {
        const auto it = std::find(order.begin(), order.end(), r);
        return it == order.end() ? 0 : static_cast<std::int32_t>(it - order.begin()) + 1;
      },
      [&](std::int32_t r, std::int32_t position) {
        order.insert(order.begin() + (position - 1), r);  // room reserved
        return true;
      },
      [&](std::int32_t, std::int32_t at) { order.erase(order.begin() + (at - 1)); });
  if (applied < 0) return false;
  const std::int32_t total = from + static_cast<std::int32_t>(order.size());
  order.push_back(0);  // the closing slot, stamped at the close
  for (std::int32_t& r : order) PutI32(reinterpret_cast<std::uint8_t*>(&r), r);
  const std::uint64_t end = 4 * (static_cast<std::uint64_t>(total) + 1);
  if (!file.WriteAt(4 * static_cast<std::uint64_t>(from), order.data(), 4 * order.size()) ||
      !(file.Size() == static_cast<long long>(end) || file.Truncate(end)))
    return false;
  host_->alphaEntries = total;
  return true;
}

bool RecordTrees::DeferNameMove(const NameMove& move, std::int32_t wasStale) {
  try {
    deferredNameMoves_.push_back(move);
  } catch (const std::bad_alloc&) {
    return false;
  }
  WriteNameIndexFrom(kUnwrittenUnknown, wasStale, true);
  return true;
}

bool RecordTrees::PlaceInNameIndex(std::int32_t r, std::int32_t wasStale, bool deferred) {
  constexpr RecordKind kind = RecordKind::Individual;
  if (r < 1 ||
      (!deferred && static_cast<std::size_t>(r) < namePosition_.size() && namePosition_[r] != 0))
    return false;
  // The entry goes after the individual's in-order predecessor: the last
  // node of its lesser subtree, else the nearest parent it lies greater of.
  TreeLinks links;
  if (!ReadLinks(kind, r, links) || links.lesser == r || links.greater == r) return false;
  // As the tree walks: more steps than records go round a loop.
  const std::int64_t limit = std::int64_t{records_.Highest(kind)} + 2;
  std::int32_t before = 0;
  std::int64_t steps = 0;
  if (links.lesser != 0) {
    before = links.lesser;
    for (; steps < limit; ++steps) {
      TreeLinks d;
      if (!ReadLinks(kind, before, d)) return false;
      if (d.greater == 0) break;
      before = d.greater;
    }
  } else {
    std::int32_t child = r;
    for (std::int32_t up = links.parent; up != 0 && steps < limit; ++steps) {
      TreeLinks p;
      if (!ReadLinks(kind, up, p)) return false;
      if (p.greater == child) {
        before = up;
        break;
      }
      child = up;
      up = p.parent;
    }
  }
  if (steps >= limit) return false;
  if (deferred) return DeferNameMove({r, before}, wasStale);
  std::int32_t position = 1;
  if (before != 0) {
    if (before < 1 || static_cast<std::size_t>(before) >= namePosition_.size()) return false;
    position = namePosition_[before] + 1;
    if (position < 2 || nameIndex_[static_cast<std::size_t>(position - 2)] != before) return false;
  }
  if (!InsertNameEntry(r, position)) return false;
  WriteNameIndexFrom(position, wasStale, false);
  return true;
}

bool RecordTrees::TakeFromNameIndex(std::int32_t r, std::int32_t at, std::int32_t wasStale,
                                    bool deferred) {
  if (deferred) return DeferNameMove({r, kTakenOut}, wasStale);
  if (at < 1 || static_cast<std::size_t>(at) > nameIndex_.size() ||
      nameIndex_[static_cast<std::size_t>(at - 1)] != r)
    return false;
  EraseNameEntry(r, at);
  WriteNameIndexFrom(std::min(at, static_cast<std::int32_t>(nameIndex_.size()) + 1), wasStale,
                     false);
  return true;
}

void RecordTrees::WriteNameIndexFrom(std::int32_t position, std::int32_t wasStale, bool deferred) {
  --nameIndexMovesLeft_;
  // A deferred move leaves the index unread; its first read applies it.
  if (!deferred) nameIndexReady_ = true;
  host_->indexStale = wasStale;
  if (wasStale != 0) return;  // kept in memory only
  if (nameIndexUnwrittenFrom_ != 0) {
    nameIndexUnwrittenFrom_ = std::min(nameIndexUnwrittenFrom_, position);
    return;
  }
  // The first move clears the closing slot: a file left by a process that
  // stops before its close is stamped for no family file and built again.
  // The entries from the first one moved on are written once, at the close
  // (WriteNameIndexBack), not at every move.
  auto& file = host_->alphaFile;
  const std::uint8_t cleared[4] = {};
  if (!file.IsOpen() || host_->readOnly ||
      !file.WriteAt(4 * static_cast<std::uint64_t>(std::max(host_->alphaEntries, 0)), cleared,
                    sizeof cleared)) {
    // The order stays in memory; the file is dropped at close.
    host_->indexStale = 1;
    return;
  }
  nameIndexUnwrittenFrom_ = position;
}

void RecordTrees::WriteNameIndexBack() {
  // Moves deferred for an index never read are applied to the file's order
  // alone; one that does not fit it leaves the index to be built again.
  if (!deferredNameMoves_.empty()) {
    const bool written = host_->indexStale == 0 && !nameIndexReady_ && WriteDeferredNameMoves();
    deferredNameMoves_.clear();
    if (std::exchange(nameIndexUnwrittenFrom_, 0) != 0 && !written) host_->indexStale = 1;
    return;
  }
  const std::int32_t from = std::exchange(nameIndexUnwrittenFrom_, 0);
  if (from == 0 || host_->indexStale != 0) return;
  // The entries from the first one moved to the end, the closing 0 and the
  // new length.
  auto& file = host_->alphaFile;
  const std::size_t first = std::min(static_cast<std::size_t>(from - 1), nameIndex_.size());
  std::vector<std::uint8_t> tail;
  bool ok = file.IsOpen() && !host_->readOnly;
  try {
    if (ok) tail.resize(4 * (nameIndex_.size() - first + 1), 0);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok) {
    for (std::size_t i = first; i < nameIndex_.size(); ++i)
      PutI32(tail.data() + 4 * (i - first), nameIndex_[i]);
    const std::uint64_t end = 4 * static_cast<std::uint64_t>(nameIndex_.size() + 1);
    ok = file.WriteAt(4 * static_cast<std::uint64_t>(first), tail.data(), tail.size()) &&
         (file.Size() == static_cast<long long>(end) || file.Truncate(end));
  }
  if (!ok) {
    // The order stays in memory; the file is dropped at close.
    host_->indexStale = 1;
    return;
  }
  host_->alphaEntries = static_cast<std::int32_t>(nameIndex_.size());
}

int RecordTrees::GetTreeChildren(std::int32_t rin, std::int32_t& lesser, std::int32_t& greater) {
  lesser = greater = 0;
  IndividualRec person;
  if (records_.IsLive(RecordKind::Individual, rin) != 1 || !records_.Read(rin, person)) return 0;
  lesser = person.treeLesser;
  greater = person.treeGreater;
  return 1;
}
