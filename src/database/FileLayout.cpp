/*
 * Reads and writes the text fields of the header, indexes the blocks of a group by type, and maps
 * record kinds and block types to their sizes and header fields. GroupIndex::Build turns a group's
 * type bytes into one array of start entries and position lists; Add keeps that array equal to
 * what a fresh Build would give. DBMap counts the same blocks but is stored separately, so neither
 * class updates the other. The layout table is constant and backs both the lookup by kind and the
 * one by block type.
 */
#include "FileLayout.h"

#include <atomic>

#include <algorithm>
#include <iterator>

#include "DbCodes.h"

namespace orv {

std::string FileHead::Text(int off, int width) const {
  // The width test comes first, so a field with no zero byte yields exactly width bytes and
  // nothing past it is read.
  int n = 0;
  while (n < width && bytes_[off + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(bytes_.data() + off), n);
}

void FileHead::SetText(int off, int width, const std::string& text) {
  // Clearing the whole field first supplies the terminator and leaves no tail of a longer old
  // text.
  std::fill(bytes_.begin() + off, bytes_.begin() + off + width, 0);
  // Width must be at least 1. A width of 64 keeps at most 63 bytes.
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width - 1));
  std::memcpy(bytes_.data() + off, text.data(), n);
}

void DBMap::Restamp() {
  static std::atomic<std::uint64_t> last{0};
  // Numbers start at 1, so stamp 0 belongs only to maps never changed, whose counts are all zero.
  stamp_ = ++last;
}

int DBMap::UsedPositions(int g) const {
  // This is a sum, not a last position: with blocks at positions 1 and 3 only, it gives 3 where
  // GroupIndex::UsedPositions gives 4.
  int used = 1;
  for (int t = 1; t <= kMapTypes; ++t) used += Count(g, t);
  return used;
}

void GroupIndex::Build(const std::uint8_t* firstBlock) {
  std::copy(firstBlock, firstBlock + kBlockSize, types_.begin());
  counts_.fill(0);
  for (int k = 1; k < kGroupPositions; ++k) {
    const int t = firstBlock[k];
    // Bytes outside 1 to 40 get no list, though they stay visible through TypeAt.
    if (t >= 1 && t <= kMapTypes) ++counts_[t];
  }
  std::fill(index_.begin(), index_.end(), 0);
  int start = kMapTypes;
  std::array<int, kMapTypes + 1> next{};
  // Turns counts into list starts. Type bytes 2, 1, 2 at positions 1 to 3 give starts 40 for type
  // 1, 41 for type 2 and 43 for every later type; entries 40 to 42 then hold 2, 1, 3.
  for (int t = 1; t <= kMapTypes; ++t) {
    index_[t - 1] = static_cast<std::int16_t>(start);
    next[t] = start;
    start += counts_[t];
  }
  // Walking positions upwards is what leaves each list in ascending order.
  for (int k = 1; k < kGroupPositions; ++k) {
    const int t = firstBlock[k];
    if (t >= 1 && t <= kMapTypes) index_[next[t]++] = static_cast<std::int16_t>(k);
  }
  // Any nonzero byte counts here, even one above 40; an empty group keeps 1 for its first block.
  used_ = 1;
  for (int k = kGroupPositions - 1; k > 0; --k)
    if (types_[k] != 0) {
      used_ = k + 1;
      break;
    }
}


void GroupIndex::Add(int k, int t) {
  if (k < 1 || k >= kGroupPositions || t < 1 || t > kMapTypes || types_[k] != 0 ||
      k < UsedPositions()) {
    // Not a new last position: index the whole map again.
    std::vector<std::uint8_t> first(types_);
    first[k] = static_cast<std::uint8_t>(t);
    // Build overwrites types_ from its argument, so it is given the changed copy, not types_
    // itself.
    Build(first.data());
    return;
  }
  // The highest position so far ends its type's run: the runs after it move
  // up by one.
  const int at = index_[t - 1] + counts_[t];
  int used = kMapTypes;
  for (int u = 1; u <= kMapTypes; ++u) used += counts_[u];
  // Must run before the entry is stored and the starts move. With type 1 at position 1 and type 2
  // at 3, adding type 1 at 4 moves entry 41 to 42, stores 4 in entry 41, and raises type 2's start
  // from 41 to 42.
  std::copy_backward(index_.begin() + at, index_.begin() + used, index_.begin() + used + 1);
  index_[at] = static_cast<std::int16_t>(k);
  for (int u = t + 1; u <= kMapTypes; ++u) ++index_[u - 1];
  ++counts_[t];
  types_[k] = static_cast<std::uint8_t>(t);
  used_ = k + 1;
}

int GroupIndex::UsedPositions() const { return used_; }

namespace detail {

// Keep the rows in RecordKind order, or LayoutOf falls back to searching. Records do not span
// blocks: perBlock is 8192 / size rounded down, as 8192 / 298 gives 27. The two extension kinds
// share the highest-number field of their main record.
const RecordLayout kLayouts[] = {
    {RecordKind::Individual, kBlockIndividuals, 298, 27, kHeadHighestIndividual,
     kHeadIndividualBlocks, kHeadIndividualChain, 1, HeadPart::Counters, db::kIndividual,
     "individual"},
    {RecordKind::IndividualExt, kBlockIndividualExt, 96, 85, kHeadHighestIndividual, -1, -1, -1,
     HeadPart::Counters, 0, "individual extension"},
    {RecordKind::Marriage, kBlockMarriages, 110, 74, kHeadHighestMarriage, kHeadMarriageBlocks,
     kHeadMarriageChain, 1, HeadPart::Counters, db::kMarriage, "marriage"},
    {RecordKind::NoteBlock, kBlockNotes, 256, 32, kHeadHighestNote, kHeadNoteBlocks,
     kHeadNoteFreeHead, 0, HeadPart::Counters, db::kNoteBlock, "note block"},
    {RecordKind::FamilyLink, kBlockFamilyLinks, 39, 210, kHeadHighestFamilyLink,
     kHeadFamilyLinkBlocks, kHeadFamilyLinkChain, 1, HeadPart::Counters, db::kFamilyLink,
     "family link"},
    {RecordKind::Citation, kBlockCitations, 127, 64, kHeadHighestCitation, kHeadCitationBlocks,
     kHeadCitationChain, 1, HeadPart::Counters, db::kCitation, "citation"},
    {RecordKind::Source, kBlockSources, 479, 17, kHeadHighestSource, kHeadSourceBlocks,
     kHeadSourceChain, 459, HeadPart::Counters, db::kSource, "source"},
    {RecordKind::SourceExt, kBlockSourceExt, 40, 204, kHeadHighestSource, -1, -1, -1,
     HeadPart::Counters, 0, "source extension"},
    {RecordKind::Repository, kBlockRepositories, 299, 27, kHeadHighestRepository,
     kHeadRepositoryBlocks, kHeadRepositoryChain, 287, HeadPart::Counters, db::kRepository,
     "repository"},
    {RecordKind::UserEvent, kBlockUserEvents, 84, 97, kHeadHighestUserEvent, kHeadUserEventBlocks,
     kHeadUserEventChain, 0, HeadPart::Tail, db::kUserEvent, "user event"},
    {RecordKind::EventType, kBlockEventTypes, 60, 136, kHeadHighestEventType, kHeadEventTypeBlocks,
     kHeadEventTypeChain, 12, HeadPart::Tail, db::kEventType, "event type"},
    {RecordKind::Contact, kBlockContacts, 52, 157, kHeadHighestContact, kHeadContactBlocks,
     kHeadContactChain, 4, HeadPart::Tail, db::kContact, "contact"},
    {RecordKind::Multimedia, kBlockMultimedia, 64, 128, kHeadHighestMultimedia,
     kHeadMultimediaBlocks, kHeadMultimediaChain, 0, HeadPart::Tail, db::kMultimedia, "multimedia"},
};
// The header declares the array without a bound, so its length can only be taken here.
const std::size_t kLayoutCount = std::size(kLayouts);

const RecordLayout& LayoutSearched(RecordKind kind) {
  for (const auto& l : kLayouts)
    if (l.kind == kind) return l;
  // A kind with no row gets the individual layout, not an error.
  return kLayouts[0];
}

}  // namespace detail

using detail::kLayouts;

const RecordLayout* LayoutOfBlockType(int blockType) {
  for (const auto& l : kLayouts)
    if (l.blockType == blockType) return &l;
  // Reached for string-store, first-block and DBMap types, so callers must test for null.
  return nullptr;
}

int BlockCountField(int blockType) {
  switch (blockType) {
    case kBlockNames:
      return kHeadNameBlocks;
    case kBlockIndividuals:
      return kHeadIndividualBlocks;
    case kBlockMarriages:
      return kHeadMarriageBlocks;
    case kBlockNotes:
      return kHeadNoteBlocks;
    case kBlockFamilyLinks:
      return kHeadFamilyLinkBlocks;
    case kBlockCitations:
      return kHeadCitationBlocks;
    case kBlockSources:
      return kHeadSourceBlocks;
    case kBlockRepositories:
      return kHeadRepositoryBlocks;
    case kBlockDescriptors:
      return kHeadDescriptorBlocks;
    // Each group has one first block, so the group count serves as their count.
    case kBlockFirst:
      return kHeadGroups;
    case kBlockUserEvents:
      return kHeadUserEventBlocks;
    case kBlockEventTypes:
      return kHeadEventTypeBlocks;
    case kBlockContacts:
      return kHeadContactBlocks;
    case kBlockOtherNames:
      return kHeadOtherNameBlocks;
    case kBlockMultimedia:
      return kHeadMultimediaBlocks;
    default:
      return -1;
  }
}

bool MarkOnlyDamaged(const std::uint8_t* first, std::uint8_t lastTypeBefore) {
  if (lastTypeBefore == 0) return false;
  // Starts at 1 because byte 0 is the mark in doubt. Zero passes as a free position, but a single
  // 11 or value above 40 rejects the block.
  for (int k = 1; k < kBlockSize; ++k)
    if (first[k] > kMapTypes || first[k] == kBlockFirst) return false;
  return true;
}

}  // namespace orv
