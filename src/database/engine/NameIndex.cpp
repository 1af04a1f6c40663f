// The alphabetic index of individuals: the ".ora" file beside the family
// file, rebuilt by the index builder when stale, held in memory with the
// position of each RIN once read, and kept current in place through single
// changes of the name tree (in memory at once, in the file at its close).
#include <algorithm>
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

}  // namespace

bool RecordTrees::EnsureNameIndex() {
  if (nameIndexReady_) {
    // The index is used between changes: they go on being moved in place.
    nameIndexMovesLeft_ = kNameIndexMoves;
    return true;
  }
  // Moves not written to a file read again or built anew are gone with it.
  if (std::exchange(nameIndexUnwrittenFrom_, 0) != 0) host_->indexStale = 1;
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
    nameIndexReady_ = true;
    nameIndexMovesLeft_ = kNameIndexMoves;
    return true;
  }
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
  // A current index file not read yet is read now (no rebuild), so that the
  // change leaves it current rather than to be built again.
  if (!nameIndexReady_ && host_->indexStale == 0 && host_->alphaFile.IsOpen()) EnsureNameIndex();
  return nameIndexReady_ && nameIndexMovesLeft_ > 0;
}

bool RecordTrees::PlaceInNameIndex(std::int32_t r, std::int32_t wasStale) {
  constexpr RecordKind kind = RecordKind::Individual;
  if (r < 1 || (static_cast<std::size_t>(r) < namePosition_.size() && namePosition_[r] != 0))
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
  std::int32_t position = 1;
  if (before != 0) {
    if (before < 1 || static_cast<std::size_t>(before) >= namePosition_.size()) return false;
    position = namePosition_[before] + 1;
    if (position < 2 || nameIndex_[static_cast<std::size_t>(position - 2)] != before) return false;
  }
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
  WriteNameIndexFrom(position, wasStale);
  return true;
}

bool RecordTrees::TakeFromNameIndex(std::int32_t r, std::int32_t at, std::int32_t wasStale) {
  if (at < 1 || static_cast<std::size_t>(at) > nameIndex_.size() ||
      nameIndex_[static_cast<std::size_t>(at - 1)] != r)
    return false;
  nameIndex_.erase(nameIndex_.begin() + (at - 1));
  for (std::int32_t& p : namePosition_)
    if (p > at) --p;
  namePosition_[r] = 0;
  WriteNameIndexFrom(std::min(at, static_cast<std::int32_t>(nameIndex_.size()) + 1), wasStale);
  return true;
}

void RecordTrees::WriteNameIndexFrom(std::int32_t position, std::int32_t wasStale) {
  --nameIndexMovesLeft_;
  nameIndexReady_ = true;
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
