#include "DatabaseChecker.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "AlphaIndexFile.h"
#include "Ansel.h"
#include "AnselCompare.h"
#include "DatabaseCheckerParts.h"
#include "DbCodes.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "MixedCase.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordDescriptions.h"
#include "StringTable.h"
#include "ZeroTail.h"

using namespace orv;
using namespace checkrepair;

// ---- header and block map ---------------------------------------------------

int CDatabaseChecker::CheckFileMap() {
  BlockMapCounts counts;
  counts.size = engine_.Blocks().FileSize();
  if (counts.size < kBlockSize + kBlocksOffset) {
    Line("The file is not the proper size.");
    return -1;
  }
  for (auto& list : blocks_) list.clear();
  // The header as the file holds it, before anything here is written.
  FileHead headerBefore;
  if (!engine_.Blocks().ReadAt(0, headerBefore.Data(), kHeaderSize)) headerBefore = head_;
  if (ReadGroupMaps(counts) < 0) return -1;
  mapRead_ = true;

  if (!CheckDBMapType(counts.maps, counts.perGroup, counts.perType, counts.blocks)) return -1;
  if (RetypeBlocks(counts.maps, counts.perGroup, counts.perType, counts.blocks, headerBefore) < 0)
    return -1;
  if (counts.padded) RestoreHeaderNumbers(headerBefore);
  if (counts.cutStore.second >= 0) PlaceCutStoreEnd(counts.cutStore);
  int differences = 0;
  for (const auto check :
       {&CDatabaseChecker::CheckDBMapCounts, &CDatabaseChecker::CheckHeaderBlockCounts,
        &CDatabaseChecker::CheckHeaderKindCounts}) {
    const int found = (this->*check)(counts);
    if (found < 0) return -1;
    // The open held the highest numbers to the blocks a damaged DBMap
    // count showed: with the count mended, the records in the blocks it
    // left out are records again.
    // (A file cut short keeps only the records written before its end.)
    if (check == &CDatabaseChecker::CheckDBMapCounts && found > 0 && repair_)
      RestoreHeaderNumbers(headerBefore);
    differences += found;
  }
  return differences;
}

int CDatabaseChecker::ReadGroupMaps(BlockMapCounts& counts) {
  auto& blocks = engine_.Blocks();
  counts.perType.assign(kMapTypes + 1, 0);
  std::vector<std::uint8_t> map(kBlockSize);
  for (int g = 0; FirstBlockOffset(g) < counts.size; ++g) {
    // Zeros to the end of the file past the last group (a file grown and
    // never written) are no group: the groups end there, and the next block
    // the file needs opens its group over them.
    if (g > 0 && FirstBlockOffset(g) + kBlockSize > counts.size &&
        ZerosToTheEnd(blocks, FirstBlockOffset(g)))
      break;
    for (int k = 0; k < 8; ++k) {
      if (!blocks.ReadAt(FirstBlockOffset(g) + 1024 * k, map.data() + 1024 * k, 1024)) {
        Line("FILE READ ERROR");
        damageStop_ = true;
        return -1;
      }
    }
    // The first group's type map lies where the header's is, and a later
    // group's bytes read as its map after a full group: the mark alone is
    // damaged.
    const bool markOnly =
        map[0] != kBlockFirst &&
        (g == 0 || MarkOnlyDamaged(map.data(), counts.maps.back()[kBlockSize - 1]));
    if (markOnly) {
      const std::uint8_t mark = kBlockFirst;
      const bool fixed = repair_ && blocks.Put(FirstBlockOffset(g), &mark, 1);
      const std::string text =
          g == 0 ? Format("The type map of the first group is not marked as one (%lu).", U(map[0]))
                 : Format("The type map of group %lu is not marked as one (%lu).", U(g), U(map[0]));
      if (!LogProblem(text, fixed)) return -1;
      map[0] = kBlockFirst;
    }
    if (map[0] != kBlockFirst && ZerosToTheEnd(blocks, FirstBlockOffset(g))) break;
    if (map[0] != kBlockFirst) {
      // Counted: the run ends here, and changes nothing (see Run).
      LogProblem("Datamap is invalid or does not exist.", false);
      damageStop_ = true;
      return -1;
    }
    ++counts.groups;
    counts.perGroup.emplace_back(kMapTypes + 1, 0);
    counts.maps.push_back(map);
    if (MendCutBlock(g, map, counts) < 0 || CountGroupBlocks(g, map, counts) < 0) return -1;
    Step(g + 1, 20);
  }
  return 0;
}

int CDatabaseChecker::MendCutBlock(int g, const std::vector<std::uint8_t>& map,
                                   BlockMapCounts& counts) {
  auto& blocks = engine_.Blocks();
  const long long size = counts.size;
  const std::int64_t cutAt = (size - kBlocksOffset) % kBlockSize;
  const std::int64_t cutBlock = (size - kBlocksOffset) / kBlockSize;
  if (cutAt == 0 || cutBlock / kGroupPositions != g || cutBlock % kGroupPositions == 0 ||
      map[cutBlock % kGroupPositions] == 0)
    return 0;
  // The file ends inside a block: what lies before the end is kept, the
  // rest of the block reads as empty slots.
  const int j = static_cast<int>(cutBlock % kGroupPositions);
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(kBlockSize - cutAt), 0);
  const bool fixed = repair_ && blocks.Put(size, zeros.data(), zeros.size());
  if (!LogProblem(Format("Block %lu of type %lu is cut short by the end of the file.",
                         U(std::int64_t{g} * kGroupPositions + j + 1), U(map[j])),
                  fixed))
    return -1;
  if (!fixed) return 0;
  counts.size = engine_.Blocks().FileSize();
  blocks.BuildGroupIndex(g);
  counts.padded = true;
  if (map[j] == kBlockNames || map[j] == kBlockOtherNames) {
    counts.cutStore = {map[j], CutStringEntry(BlockOffset(g, j), cutAt)};
  } else if (const RecordLayout* layout = LayoutOfBlockType(map[j])) {
    // The record the cut goes through cannot be read back whole.
    const std::int64_t from = cutAt / layout->size * layout->size;
    const std::vector<std::uint8_t> part(static_cast<std::size_t>(cutAt - from), 0);
    // A failure is counted and told (PutNow), and the repair shows it.
    if (!part.empty()) (void)blocks.Put(BlockOffset(g, j) + from, part.data(), part.size());
  }
  return 0;
}

int CDatabaseChecker::CountGroupBlocks(int g, const std::vector<std::uint8_t>& map,
                                       BlockMapCounts& counts) {
  for (int j = 0; j < kBlockSize; ++j) {
    const int t = map[j];
    if (t == 0) continue;
    if (j > 0 && BlockOffset(g, j) + kBlockSize > counts.size) {
      // A position the file does not hold holds nothing: it is free.
      bool fixed = false;
      if (repair_) {
        const std::uint8_t zero = 0;
        fixed = engine_.Blocks().Put(FirstBlockOffset(g) + j, &zero, 1);
      }
      if (!LogProblem(Format("Block %lu of type %lu lies beyond the end of the file.",
                             U(std::int64_t{g} * kGroupPositions + j + 1), U(t)),
                      fixed))
        return -1;
      continue;
    }
    ++counts.blocks;
    if (t <= kMapTypes) {
      ++counts.perType[t];
      if (j > 0) ++counts.perGroup.back()[t];
      blocks_[t].push_back(BlockOffset(g, j));
    }
  }
  return 0;
}

void CDatabaseChecker::PlaceCutStoreEnd(const std::pair<int, std::int64_t>& cutStore) {
  const StoreFields& store = StoreOfKind(cutStore.first == kBlockNames ? 0 : 4);
  const std::int64_t start = cutStore.second - (cutStore.second - kBlocksOffset) % kBlockSize;
  head_.SetI32(store.nextField, static_cast<std::int32_t>(cutStore.second));
  head_.SetI32(store.endField, static_cast<std::int32_t>(start + kBlockSize));
  MarkHeaderDirty(store.nextField);
  MarkHeaderDirty(store.endField);
}

int CDatabaseChecker::CheckDBMapCounts(const BlockMapCounts& counts) {
  // The DBMap must count what the type maps show.
  auto& blocks = engine_.Blocks();
  const auto& perGroup = counts.perGroup;
  int differences = 0;
  for (int g = 0; g < static_cast<int>(perGroup.size()) && g < kMaxGroups; ++g)
    for (int t = 1; t <= kMapTypes; ++t) {
      const int stored = blocks.StoredDBMapCount(g, t);
      if (stored == perGroup[g][t]) continue;
      ++differences;
      const bool fixed = repair_ && blocks.MendDBMapCount(g, t, perGroup[g][t]);
      if (!LogProblem(Format("The DBMap count of %lu blocks of type %lu in group %lu does not "
                             "match the datamap block count of %lu.",
                             U(static_cast<std::uint16_t>(stored)), U(t), U(g),
                             U(perGroup[g][t])),
                      fixed))
        return -1;
    }
  return differences;
}

int CDatabaseChecker::CheckHeaderBlockCounts(const BlockMapCounts& counts) {
  int differences = 0;
  const std::int32_t headerGroups = head_.I32(kHeadGroups);
  if (headerGroups != counts.groups) {
    ++differences;
    if (!LogProblem(Format("The file header block count of %lu does not match block count of %lu.",
                           U(headerGroups), U(counts.groups)),
                    repair_ != 0))
      return -1;
    if (repair_) {
      head_.SetI32(kHeadGroups, static_cast<std::int32_t>(counts.groups));
      MarkHeaderDirty(kHeadGroups);
    }
  }
  const std::int64_t groups = head_.I32(kHeadGroups);
  const std::int64_t used = head_.I32(kHeadUsedPositions);
  const long blocksCounted = counts.blocks;
  if (used + groups * kGroupPositions != blocksCounted + kGroupPositions) {
    ++differences;
    const bool fixable = counts.size == std::int64_t{kBlockSize} * blocksCounted + kBlocksOffset;
    if (!LogProblem(Format("The file header block count of %lu does not match block count of %lu.",
                           U(used + (groups - 1) * kGroupPositions), U(blocksCounted)),
                    fixable && repair_))
      return -1;
    if (fixable && repair_) {
      head_.SetI32(
          kHeadUsedPositions,
          static_cast<std::int32_t>(blocksCounted - groups * kGroupPositions + kGroupPositions));
      MarkHeaderDirty(kHeadUsedPositions);
    }
  }
  return differences;
}

int CDatabaseChecker::CheckHeaderKindCounts(const BlockMapCounts& counts) {
  static const struct {
    int type;
    const char* name;
  } kKinds[] = {{kBlockNames, "Names"},
                {kBlockIndividuals, "Individual"},
                {kBlockMarriages, "Marriage"},
                {kBlockNotes, "Notes"},
                {kBlockCitations, "Citation"},
                {kBlockSources, "Sources"},
                {kBlockRepositories, "Repository"},
                {kBlockFamilyLinks, "Family link"},
                {kBlockDescriptors, "Descriptor"},
                {kBlockOtherNames, "Other name record"},
                {kBlockEventTypes, "Event type"},
                {kBlockMultimedia, "Multimedia record"},
                {kBlockUserEvents, "User event"},
                {kBlockContacts, "Contact"}};
  int differences = 0;
  for (const auto& k : kKinds) {
    const int field = BlockCountField(k.type);
    const std::int32_t stored = head_.I32(field);
    const long counted = counts.perType[k.type];
    if (stored == counted) continue;
    ++differences;
    if (!LogProblem(
            Format("The block count for %s of %lu does not match the datamap block count of %lu.",
                   k.name, U(stored), U(counted)),
            repair_ != 0))
      return -1;
    if (repair_) {
      head_.SetI32(field, static_cast<std::int32_t>(counted));
      MarkHeaderDirty(field);
    }
  }
  return differences;
}

std::int64_t CDatabaseChecker::CutStringEntry(std::int64_t block, std::int64_t cutAt) {
  // The entries before the cut stay; the one the cut goes through cannot be
  // read back and is cleared with what follows it.
  std::vector<std::uint8_t> buf(kBlockSize);
  auto& blocks = engine_.Blocks();
  if (!blocks.ReadAt(block, buf.data(), kBlockSize)) return -1;
  std::int64_t pos = 0;
  while (kBlockSize - pos >= kEntryMaxSize) {
    const NameEntry e = DecodeNameEntry(buf.data() + pos, block + pos);
    if (e.length == 0 || pos + kEntryText + e.length + 1 > cutAt) break;
    pos += kEntryText + e.length + 1;
  }
  if (pos < cutAt) {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(cutAt - pos), 0);
    if (!blocks.Put(block + pos, zeros.data(), zeros.size())) return -1;
  }
  return block + pos;
}

bool CDatabaseChecker::CheckDBMapType(const std::vector<std::vector<std::uint8_t>>& maps,
                                      std::vector<std::vector<int>>& perGroup,
                                      std::vector<long>& perType, long& blocksCounted) {
  // The block the header names as the DBMap (the open found it) must be
  // typed as the DBMap, or every later open finds the file damaged.
  auto& blocks = engine_.Blocks();
  const std::int32_t b = head_.I32(kHeadDBMapBlock);
  if (b < 1) return true;
  const int g = static_cast<int>((b - 1) / kGroupPositions);
  const int k = static_cast<int>((b - 1) % kGroupPositions);
  if (g >= static_cast<int>(maps.size()) || k == 0 || maps[g][k] == kBlockDBMap) return true;
  const int shown = maps[g][k];
  bool fixed = false;
  if (repair_) {
    const std::uint8_t type = kBlockDBMap;
    fixed = blocks.Put(FirstBlockOffset(g) + k, &type, 1) && blocks.BuildGroupIndex(g);
  }
  if (!LogProblem(Format("Block %lu of type %lu holds records of type %lu.", U(b), U(shown),
                         U(kBlockDBMap)),
                  fixed))
    return false;
  if (!fixed) return true;
  const std::int64_t offset = BlockOffset(g, k);
  if (shown >= 1 && shown <= kMapTypes) {
    auto& from = blocks_[shown];
    from.erase(std::remove(from.begin(), from.end(), offset), from.end());
    --perGroup[g][shown];
    --perType[shown];
  }
  if (shown == 0) ++blocksCounted;
  blocks_[kBlockDBMap].push_back(offset);
  ++perGroup[g][kBlockDBMap];
  ++perType[kBlockDBMap];
  return true;
}

namespace {

// What a block's bytes say about a kind of block: they cannot be of it, they
// show nothing either way (no slot in use, or a kind without marks), or they
// read as its records or texts.
enum class Fit { No, Unknown, Yes };

bool InFile(std::int32_t offset, long long size) {
  return offset == 0 || (offset >= kBlocksOffset && offset < size);
}

bool TextsInFile(const std::uint8_t* slot, int from, int count, long long size) {
  for (int i = 0; i < count; ++i)
    if (!InFile(GetI32(slot + from + 4 * i), size)) return false;
  return true;
}

// Bytes where a block's kind writes nothing that still leave it its kind.
constexpr long kMostStrayBytes = 4;

// The entries of a string store from the block's first byte on: links
// inside the file, a kind of the store, a text of 1 to 255 characters.
// Bytes after whole entries that read as none make the block dirty, not
// another kind's.
Fit FitsStringStore(int type, const std::vector<std::uint8_t>& block, long long size,
                    bool& dirty) {
  const int lowKind = type == kBlockNames ? 0 : 4;
  int entries = 0;
  for (std::size_t pos = 0; block.size() - pos >= kEntryMaxSize;) {
    const std::uint8_t* e = block.data() + pos;
    if (std::all_of(e, e + kEntryText + 1, [](std::uint8_t b) { return b == 0; })) break;
    std::size_t n = 0;
    while (n <= kEntryMaxText && e[kEntryText + n] != 0) ++n;
    if (!InFile(GetI32(e + kEntryLesser), size) || !InFile(GetI32(e + kEntryGreater), size) ||
        !InFile(GetI32(e + kEntryParent), size) || e[kEntryKind] < lowKind ||
        e[kEntryKind] > lowKind + 3 || n == 0 || n > kEntryMaxText) {
      // A stray byte or two after the entries; more is another kind's data.
      const auto stray = std::count_if(block.begin() + static_cast<std::ptrdiff_t>(pos),
                                       block.end(), [](std::uint8_t b) { return b != 0; });
      if (entries == 0 || stray > kMostStrayBytes) return Fit::No;
      dirty = true;
      break;
    }
    ++entries;
    pos += kEntryText + n + 1;
  }
  if (entries > 0) return Fit::Yes;
  return std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; })
             ? Fit::Unknown
             : Fit::No;
}

// What a block is read against: the file's size, and the creation stamps of
// the individuals, which their extensions repeat.
struct FitContext {
  long long size = 0;
  std::unordered_set<std::int32_t> stamps;
};

// Whether one record in use fits its kind (RecordDescriptions.h), and
// whether it carries what tells its kind (marked). Kinds without marks (the
// extensions) only fail on their links and text references.
bool FitsRecord(RecordKind kind, const std::uint8_t* r, const FitContext& context, bool& marked) {
  const long long size = context.size;
  const RecordDescription& description = DescriptionOf(kind);
  // No link below 0, and the texts inside the file.
  const auto linksAndTexts = [&] {
    return std::all_of(description.links.begin(), description.links.end(),
                       [&](const LinkField& link) { return GetI32(r + link.offset) >= 0; }) &&
           std::all_of(description.texts.begin(), description.texts.end(),
                       [&](const TextFields& t) { return TextsInFile(r, t.offset, t.count, size); });
  };
  switch (kind) {
    case RecordKind::NoteBlock: {
      // Note numbers: no more blocks than the file could hold.
      marked = true;
      const std::int64_t most = size / NoteBlockRec::kSize;
      const std::int32_t next = GetI32(r), previous = GetI32(r + 4), owner = GetI32(r + 8);
      return next >= 0 && next <= most && previous >= 0 && previous <= most && owner >= 0;
    }
    case RecordKind::IndividualExt: {
      const std::int32_t stamp = GetI32(r);
      marked = stamp != 0 && context.stamps.count(stamp) > 0;
      return (stamp == 0 || marked) && linksAndTexts();
    }
    case RecordKind::SourceExt:
      marked = false;
      return linksAndTexts();
    default:
      break;
  }
  // A live record as its kind's description has it.
  marked = CarriesMark(kind, r);
  return IsLiveShape(kind, r) && linksAndTexts();
}

// What the block's bytes say about a block type. A stray byte where the
// kind writes nothing (after its last slot, or after a store's entries)
// does not undo what the records or entries show; it sets dirty, so that a
// clean block is preferred where several read as the kind.
Fit FitsBlockType(int type, const std::vector<std::uint8_t>& block, const FitContext& context,
                  bool& dirty) {
  dirty = false;
  if (type == kBlockNames || type == kBlockOtherNames)
    return FitsStringStore(type, block, context.size, dirty);
  const RecordLayout* layout = LayoutOfBlockType(type);
  if (!layout) return Fit::No;
  const auto nonZero = [](const std::uint8_t* from, const std::uint8_t* to) {
    return std::count_if(from, to, [](std::uint8_t b) { return b != 0; });
  };
  // The rest of the block after the last slot is never written: alone it
  // shows no kind.
  long stray = nonZero(block.data() + layout->perBlock * layout->size, block.data() + block.size());
  bool marked = false, anyMarked = false;
  int used = 0;
  for (int i = 0; i < layout->perBlock; ++i) {
    const std::uint8_t* slot = block.data() + i * layout->size;
    const long bytes = nonZero(slot, slot + layout->size);
    if (bytes == 0) continue;
    if (!IsDeletedRecord(layout->kind, slot)) {
      if (!FitsRecord(layout->kind, slot, context, marked)) {
        // A slot never written that took a stray byte or two reads as no
        // record; a record of another kind writes more.
        if (bytes > kMostStrayBytes) return Fit::No;
        stray += bytes;
        continue;
      }
      anyMarked = anyMarked || marked;
    }
    ++used;
  }
  dirty = stray > 0;
  if (stray > kMostStrayBytes) return Fit::No;
  if (used > 0 && anyMarked) return Fit::Yes;
  // Records of a kind without marks read as it; a stray byte alone does not.
  return dirty && used == 0 ? Fit::No : Fit::Unknown;
}

// Block types the engine writes, each with its count in the DBMap.
bool IsKindInUse(int type) {
  return type == kBlockNames || type == kBlockOtherNames || type == kBlockDBMap ||
         LayoutOfBlockType(type) != nullptr;
}

}  // namespace

int CDatabaseChecker::RetypeBlocks(const std::vector<std::vector<std::uint8_t>>& maps,
                                   std::vector<std::vector<int>>& perGroup,
                                   std::vector<long>& perType, long& blocksCounted,
                                   const FileHead& headerBefore) {
  auto& blocks = engine_.Blocks();
  const long long size = engine_.Blocks().FileSize();
  int retyped = 0;
  std::vector<std::uint8_t> block(kBlockSize);
  FitContext context{size, {}};
  // The creation stamps of the individuals in block, which their extensions
  // repeat.
  const auto addStamps = [&] {
    const RecordLayout& individuals = LayoutOf(RecordKind::Individual);
    for (int i = 0; i < individuals.perBlock; ++i) {
      const std::uint8_t* r = block.data() + i * individuals.size;
      if (!IsDeletedRecord(RecordKind::Individual, r) &&
          GetI32(r + IndividualRec::kCreatedOffset) != 0)
        context.stamps.insert(GetI32(r + IndividualRec::kCreatedOffset));
    }
  };
  bool stampsRead = false;
  for (int g = 0; g < static_cast<int>(perGroup.size()) && g < kMaxGroups; ++g) {
    // A block is typed before the DBMap counts it, so a kind the DBMap counts
    // more blocks of than the type map shows has lost blocks to damaged type
    // bytes: they are among the positions typed free, as no kind in use, or
    // as a kind shown more often than counted.
    std::vector<int> missing(kMapTypes + 1, 0);
    bool anyMissing = false;
    for (int t = 1; t <= kMapTypes; ++t) {
      if (t == kBlockFirst || !IsKindInUse(t)) continue;
      missing[t] = std::max(0, blocks.Map().Count(g, t) - perGroup[g][t]);
      anyMissing = anyMissing || missing[t] > 0;
    }
    if (!anyMissing) continue;
    if (!stampsRead) {
      stampsRead = true;
      for (const std::int64_t at : blocks_[kBlockIndividuals])
        if (blocks.ReadAt(at, block.data(), kBlockSize)) addStamps();
    }
    struct Candidate {
      int position;
      int shown;  // the type byte
      std::vector<Fit> fits;
      Fit fitsShown = Fit::Unknown;
      std::vector<bool> dirty;  // per kind: read as it past a stray byte
    };
    std::vector<Candidate> candidates;
    const std::vector<std::uint8_t>& map = maps[g];
    for (int k = 1; k < kGroupPositions; ++k) {
      const int shown = map[k];
      if (BlockOffset(g, k) + kBlockSize > size) break;
      // The DBMap is the one block the header names: another block shown
      // as it lost its own type byte.
      const bool otherMap = shown == kBlockDBMap &&
                            std::int64_t{g} * kGroupPositions + k + 1 != head_.I32(kHeadDBMapBlock);
      const bool surplus = otherMap || (shown >= 1 && shown <= kMapTypes && IsKindInUse(shown) &&
                                        shown != kBlockDBMap &&
                                        perGroup[g][shown] > blocks.Map().Count(g, shown));
      if (shown != 0 && IsKindInUse(shown) && !surplus) continue;
      if (!blocks.ReadAt(BlockOffset(g, k), block.data(), kBlockSize)) continue;
      Candidate c{k, shown, std::vector<Fit>(kMapTypes + 1, Fit::No), Fit::Unknown,
                  std::vector<bool>(kMapTypes + 1, false)};
      // Extensions are read once every block of individuals is known.
      for (int t = 1; t <= kMapTypes; ++t) {
        if (missing[t] <= 0 || t == kBlockDBMap || t == kBlockIndividualExt) continue;
        bool dirty = false;
        c.fits[t] = FitsBlockType(t, block, context, dirty);
        c.dirty[t] = dirty;
      }
      bool dirtyShown = false;
      if (otherMap)
        c.fitsShown = Fit::No;
      else if (surplus && shown != kBlockIndividualExt)
        c.fitsShown = FitsBlockType(shown, block, context, dirtyShown);
      // Individuals that lost their type byte still give their stamps.
      if (c.fits[kBlockIndividuals] == Fit::Yes) addStamps();
      candidates.push_back(std::move(c));
    }
    for (Candidate& c : candidates) {
      const bool shownExt = c.shown == kBlockIndividualExt && c.fitsShown == Fit::Unknown;
      if ((missing[kBlockIndividualExt] <= 0 && !shownExt) ||
          !blocks.ReadAt(BlockOffset(g, c.position), block.data(), kBlockSize))
        continue;
      bool dirty = false;
      if (missing[kBlockIndividualExt] > 0) {
        c.fits[kBlockIndividualExt] = FitsBlockType(kBlockIndividualExt, block, context, dirty);
        c.dirty[kBlockIndividualExt] = dirty;
      }
      if (shownExt) c.fitsShown = FitsBlockType(c.shown, block, context, dirty);
    }
    // A block shown as a kind it has too many of cannot be that kind's when
    // the numbers it would hold all lie past the kind's highest number in the
    // header, even were every block of the kind too many before it in its
    // group, and it holds bytes: the header's records have their blocks.
    // (The blocks too many lie in this group: the earlier groups' blocks of
    // the kind hold its first numbers.)
    for (Candidate& c : candidates) {
      if (c.fitsShown == Fit::No || c.shown < 1 || c.shown > kMapTypes) continue;
      const RecordLayout* layout = LayoutOfBlockType(c.shown);
      const int excess = perGroup[g][c.shown] - blocks.Map().Count(g, c.shown);
      if (!layout || excess <= 0) continue;
      const auto& shownBlocks = blocks_[c.shown];
      const std::int64_t offset = BlockOffset(g, c.position);
      const auto groupStart =
          std::lower_bound(shownBlocks.begin(), shownBlocks.end(), FirstBlockOffset(g));
      const auto at = std::lower_bound(groupStart, shownBlocks.end(), offset);
      const std::int64_t before = at - shownBlocks.begin();
      const std::int64_t lowest =
          (before - std::min<std::int64_t>(excess, at - groupStart)) * layout->perBlock + 1;
      if (lowest <= headerBefore.I32(layout->highestField) ||
          !blocks.ReadAt(offset, block.data(), kBlockSize) ||
          std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }))
        continue;
      c.fitsShown = Fit::No;
    }
    // First the blocks that read as a missing kind, then those that read as
    // no kind, where the DBMap leaves one choice; a block shown as a kind in
    // use that also reads as that kind keeps it.
    const auto take = [&](Candidate& c, int want) -> int {
      bool fixed = false;
      if (repair_) {
        const std::uint8_t type = static_cast<std::uint8_t>(want);
        fixed = blocks.Put(FirstBlockOffset(g) + c.position, &type, 1) && blocks.BuildGroupIndex(g);
      }
      if (!LogProblem(
              Format("Block %lu of type %lu holds records of type %lu.",
                     U(std::int64_t{g} * kGroupPositions + c.position + 1), U(c.shown), U(want)),
              fixed))
        return -1;
      --missing[want];
      c.position = -c.position;  // taken
      if (!fixed) return 0;
      const std::int64_t offset = BlockOffset(g, -c.position);
      if (c.shown == 0) ++blocksCounted;
      if (c.shown >= 1 && c.shown <= kMapTypes) {
        auto& from = blocks_[c.shown];
        from.erase(std::remove(from.begin(), from.end(), offset), from.end());
        --perGroup[g][c.shown];
        --perType[c.shown];
      }
      auto& into = blocks_[want];
      into.insert(std::upper_bound(into.begin(), into.end(), offset), offset);
      ++perGroup[g][want];
      ++perType[want];
      ++retyped;
      return 0;
    };
    // First each block whose bytes can be one missing kind only and read as
    // it (and not as the kind it is shown as), clean blocks before dirty
    // ones, again while that settles more: several blocks damaged at once
    // are each given the kind their own bytes show, and a block that reads
    // as a kind of another's waits while it could still be a kind no other
    // block can be. Then the blocks that read as a missing
    // kind and not as the kind they are shown as; then, where that leaves
    // no more of them than are missing, those that read as both; last the
    // blocks that read as no kind, where the DBMap leaves one choice.
    // Blocks whose bytes cannot be the kind they are shown as go first.
    for (const bool anyShown : {false, true})
      for (const bool withDirty : {false, true}) {
        for (bool settled = true; settled;) {
          settled = false;
          for (Candidate& c : candidates) {
            if (c.position < 0 || c.fitsShown == Fit::Yes) continue;
            if (!anyShown && c.fitsShown != Fit::No) continue;
            // The one missing kind its bytes can be, and they read as it.
            int only = 0, kinds = 0;
            for (int t = 1; t <= kMapTypes; ++t) {
              if (missing[t] <= 0 || c.fits[t] == Fit::No) continue;
              only = t;
              ++kinds;
            }
            if (kinds != 1 || c.fits[only] != Fit::Yes || (c.dirty[only] && !withDirty)) continue;
            if (take(c, only) < 0) return -1;
            settled = true;
          }
        }
      }
    for (int t = 1; t <= kMapTypes; ++t) {
      for (const bool readsAsShown : {false, true}) {
        for (const bool dirty : {false, true}) {
          std::vector<Candidate*> fitting;
          for (Candidate& c : candidates)
            if (c.position > 0 && c.fits[t] == Fit::Yes && c.dirty[t] == dirty &&
                (c.fitsShown == Fit::Yes) == readsAsShown)
              fitting.push_back(&c);
          if (readsAsShown && static_cast<int>(fitting.size()) > missing[t]) continue;
          for (Candidate* c : fitting) {
            if (missing[t] <= 0) break;
            if (take(*c, t) < 0) return -1;
          }
        }
      }
    }
    // A kind shown on more blocks than the DBMap counts, where the blocks
    // that could be a missing kind are no more than it has too many and the
    // others of it cannot be: those are the missing kind's blocks whose type
    // byte was changed to the other kind.
    for (int t = 1; t <= kMapTypes; ++t) {
      for (int shown = 1; shown <= kMapTypes && missing[t] > 0; ++shown) {
        const int excess = perGroup[g][shown] - blocks.Map().Count(g, shown);
        if (shown == t || shown == kBlockDBMap || excess <= 0) continue;
        std::vector<Candidate*> could;
        int others = 0;
        for (Candidate& c : candidates) {
          if (c.position <= 0 || c.shown != shown) continue;
          if (c.fits[t] != Fit::No)
            could.push_back(&c);
          else
            ++others;
        }
        if (could.empty() || others == 0 ||
            static_cast<int>(could.size()) > std::min(excess, missing[t]))
          continue;
        for (Candidate* c : could)
          if (take(*c, t) < 0) return -1;
      }
    }
    for (Candidate& c : candidates) {
      if (c.position < 0) continue;
      // A block shown as a kind in use is left to it unless its bytes
      // cannot be of it.
      if (c.shown != 0 && IsKindInUse(c.shown) && c.fitsShown != Fit::No) continue;
      int want = 0, choices = 0;
      for (int t = 1; t <= kMapTypes; ++t) {
        if (missing[t] <= 0 || c.fits[t] != Fit::Unknown) continue;
        if (want == 0) want = t;
        ++choices;
      }
      if (choices == 1 && take(c, want) < 0) return -1;
    }
  }
  if (retyped > 0) RestoreHeaderNumbers(headerBefore);
  return retyped;
}

void CDatabaseChecker::RestoreHeaderNumbers(const FileHead& headerBefore) {
  // The open held the highest numbers and the string stores' places to the
  // blocks it saw; with blocks given back they are what the file's header
  // said, as far as the blocks now hold.
  for (const RecordKind kind :
       {RecordKind::Individual, RecordKind::Marriage, RecordKind::NoteBlock, RecordKind::FamilyLink,
        RecordKind::Citation, RecordKind::Source, RecordKind::Repository, RecordKind::UserEvent,
        RecordKind::EventType, RecordKind::Contact, RecordKind::Multimedia}) {
    const RecordLayout& layout = LayoutOf(kind);
    const std::int64_t capacity =
        static_cast<std::int64_t>(blocks_[layout.blockType].size()) * layout.perBlock;
    const std::int32_t stored = headerBefore.I32(layout.highestField);
    // Beyond the blocks the number is lost, and slots never written hold no
    // record (a file cut short, or a number the open raised to the blocks it
    // saw before their kinds were given back): the records written say
    // where it is. (A free note block may be all zeros.)
    const bool fromWritten = stored > capacity || kind != RecordKind::NoteBlock;
    const std::int32_t wanted =
        fromWritten
            ? engine_.Records().LastWritten(kind, static_cast<std::int32_t>(std::min<std::int64_t>(
                                                      std::max(stored, 0), capacity)))
            : std::max(stored, 0);
    // Records past a number that damage lowered are records still.
    const std::int32_t reached = engine_.Records().LastRecordAfter(
        kind, wanted, static_cast<std::int32_t>(std::min<std::int64_t>(capacity, INT32_MAX)));
    if (reached != Highest(kind)) SetHighest(kind, reached);
  }
  for (const int kind : {0, 4}) {
    const StoreFields& store = StoreOfKind(kind);
    const auto inStore = [&](std::int32_t offset) {
      for (const std::int64_t start : blocks_[store.blockType])
        if (start <= offset && offset <= start + kBlockSize) return true;
      return false;
    };
    const std::int32_t next = headerBefore.I32(store.nextField);
    const std::int32_t end = headerBefore.I32(store.endField);
    const std::int32_t root = headerBefore.I32(store.rootField);
    if (!inStore(next) || !inStore(end) || next > end || (root != 0 && !inStore(root))) continue;
    for (const int field : {store.nextField, store.endField, store.rootField, store.countField}) {
      head_.SetI32(field, headerBefore.I32(field));
      MarkHeaderDirty(field);
    }
  }
}

std::int64_t CDatabaseChecker::FindBlock(int n, int type) {
  if (!mapRead_) {
    const long long size = engine_.Blocks().FileSize();
    if (size < kBlockSize + kBlocksOffset) {
      Line(Format("This file (%s) does not contain any record blocks.", filePath_.c_str()));
      return -1;
    }
    if (CheckFileMap() < 0) return -1;
  }
  if (type < 1 || type > kMapTypes || n < 0 || n >= static_cast<int>(blocks_[type].size()))
    return -1;
  return blocks_[type][n];
}
