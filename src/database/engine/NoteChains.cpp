// Notes: long texts in chains of 256-byte note blocks, each carrying a piece
// of up to 244 ANSEL characters. Line ends are stored as a single CR.
#include "NoteChains.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "Ansel.h"
#include "BlockStore.h"
#include "ChainDamage.h"
#include "DbCodes.h"
#include "NoteLinkJudge.h"
#include "NumberIndex.h"
#include "Ports.h"
#include "RecordStore.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WalkedNumbers.h"

using namespace orv;

namespace {

constexpr const char* kProgramCaption = "Korvane";
constexpr unsigned kWarning = plat::kMbOk | plat::kMbIconExclamation;

constexpr int kPiece = NoteBlockRec::kTextSize;
constexpr int kNextField = 0;
constexpr int kPreviousField = 4;
constexpr int kOwnerField = 8;
constexpr int kTextField = 12;

std::string WithoutLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n') out.push_back(c);
  return out;
}

// Length of a block's piece: up to its first zero, at most 244.
int PieceLength(const std::uint8_t* block) {
  int n = 0;
  while (n < kPiece && block[kTextField + n] != 0) ++n;
  return n;
}

int NoteFieldOffset(int apiType) {
  if (apiType == db::kIndividual) return 226;
  if (apiType == db::kMarriage) return 89;
  return -1;
}

RecordKind NoteOwnerKind(int apiType) {
  return apiType == db::kIndividual ? RecordKind::Individual : RecordKind::Marriage;
}

NoteChains::NoteField FieldOf(int apiType) {
  return apiType == db::kIndividual ? NoteChains::NoteField::kIndividual
         : apiType == db::kMarriage ? NoteChains::NoteField::kMarriage
                                    : NoteChains::NoteField::kAny;
}

// The notes fields of the records that hold notes, those of their events
// too (files from elsewhere hold such notes); liveKind: whose live test
// counts (an extension has none).
const struct {
  RecordKind kind, liveKind;
  int fields[7];
} kNotesFields[] = {
    {RecordKind::Individual, RecordKind::Individual, {226, 52, 90, 128, 166, 188, 210}},
    {RecordKind::Marriage, RecordKind::Marriage, {89, 47, 69}},
    {RecordKind::FamilyLink, RecordKind::FamilyLink, {31}},
    {RecordKind::UserEvent, RecordKind::UserEvent, {51}},
    {RecordKind::Source, RecordKind::Source, {459}},
    {RecordKind::SourceExt, RecordKind::Source, {8}},
    {RecordKind::Citation, RecordKind::Citation, {1, 103}},
};

}  // namespace

bool NoteChains::NamesOwnChainMiddle(RecordKind ownerKind, std::int32_t owner,
                                     std::int32_t first) {
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  if (first <= 0 || first > highest || owner <= 0) return false;
  BlockStore::ReadScope reading(blocks_);
  std::uint8_t block[NoteBlockRec::kSize];
  if (!records_.ReadRaw(RecordKind::NoteBlock, first, block)) return false;
  WalkedNumbers seen;
  seen.Insert(first);
  std::int32_t at = first;
  for (std::int32_t previous = GetI32(block + kPreviousField); previous != 0;
       previous = GetI32(block + kPreviousField)) {
    std::uint8_t before[NoteBlockRec::kSize];
    if (previous < 0 || previous > highest || !seen.Insert(previous) ||
        !records_.ReadRaw(RecordKind::NoteBlock, previous, before) ||
        GetI32(before + kNextField) != at || GetI32(before + kOwnerField) != owner)
      return false;
    at = previous;
    std::memcpy(block, before, sizeof block);
  }
  if (at == first || GetI32(block + kOwnerField) != owner) return false;
  for (const auto& [kind, n] :
       {std::pair{ownerKind, owner}, std::pair{RecordKind::NoteBlock, first}})
    blocks_.NoteDamagedRecord(records_.LocateRecord(kind, n),
                              static_cast<std::size_t>(LayoutOf(kind).size));
  return true;
}

bool NoteChains::HoldsNotes(RecordKind kind) {
  for (const auto& f : kNotesFields)
    if (f.liveKind == kind) return true;
  return false;
}

NoteChains::NoteChains(BlockStore& blocks, RecordStore& records)
    : blocks_(blocks), records_(records), head_(blocks.Head()) {}

std::int32_t NoteChains::NewNoteBlock(bool reuse, std::int32_t owner) {
  const RecordLayout& l = LayoutOf(RecordKind::NoteBlock);
  std::int32_t b = reuse ? records_.PopChainHead(RecordKind::NoteBlock) : 0;
  const bool append = b == 0;
  if (append) {
    b = records_.Highest(RecordKind::NoteBlock) + 1;
    if (!blocks_.EnsureRecordBlocks(b, l.blockType, l.perBlock)) return 0;
  }
  std::uint8_t rec[NoteBlockRec::kSize] = {};
  PutI32(rec + 8, owner);
  if (!records_.WriteRaw(RecordKind::NoteBlock, b, rec)) return 0;
  if (append) head_.SetI32(l.highestField, b);
  // In a batch the header waits for its end; outside one a failure is
  // counted and told (PutNow) and the change under way fails by the count.
  (void)blocks_.WriteHeader(l.headPart);
  return b;
}

bool NoteChains::JudgesByNumbers() const {
  return numbers_ != nullptr && blocks_.JudgesEmptyHeads();
}

std::vector<std::int32_t> NoteChains::HeadsOfNumber(std::int32_t owner, std::int32_t also) {
  std::vector<std::int32_t> heads;
  std::uint8_t rec[kBlockSize];  // room for a record of any kind
  for (const auto& f : kNotesFields)
    if (records_.IsLive(f.liveKind, owner) == 1 && records_.LocateRecord(f.kind, owner) >= 0 &&
        records_.ReadRaw(f.kind, owner, rec))
      for (const int field : f.fields)
        if (field > 0 && GetI32(rec + field) != 0) heads.push_back(GetI32(rec + field));
  if (also != 0 && std::find(heads.begin(), heads.end(), also) == heads.end())
    heads.push_back(also);
  return heads;
}

std::optional<std::vector<std::int32_t>> NoteChains::PlacedChain(
    std::int32_t owner, std::int32_t first, std::vector<std::int32_t>* unplaced,
    std::int32_t also) {
  BlockStore::ReadScope reading(blocks_);
  std::vector<std::int32_t> heads = HeadsOfNumber(owner, first);
  if (also != 0 && std::find(heads.begin(), heads.end(), also) == heads.end())
    heads.push_back(also);
  const NoteLinkJudge judge(records_, owner, numbers_->NoteBlocksOwnedBy(owner));
  if (!judge.PlacesEvery(owner, heads, unplaced)) return std::nullopt;
  return judge.ChainFrom(first, owner, heads).blocks;
}

bool NoteChains::NumberPlaced(std::int32_t owner) {
  if (!JudgesByNumbers()) return false;
  BlockStore::ReadScope reading(blocks_);
  const NoteLinkJudge judge(records_, owner, numbers_->NoteBlocksOwnedBy(owner));
  return judge.PlacesEvery(owner, HeadsOfNumber(owner));
}

bool NoteChains::ReadAsPlaced(std::int32_t first, const std::vector<std::int32_t>& placed) {
  const std::vector<std::int32_t> read = ChainBlocks(first);
  // A read stops at the longest note the program reads: a longer chain an
  // older writer left is read as placed where the judge goes on from there.
  if (read.size() == kMaxChainBlocks && placed.size() > read.size())
    return std::equal(read.begin(), read.end(), placed.begin());
  return read == placed;
}

bool NoteChains::RefuseUnplaced(RecordKind ownerKind, std::int32_t owner,
                                const std::vector<std::int32_t>& unplaced) {
  std::vector<std::pair<RecordKind, std::int32_t>> named{{ownerKind, owner}};
  for (const std::int32_t b : unplaced) named.push_back({RecordKind::NoteBlock, b});
  return RefuseDamagedRecords(records_, named);
}

bool NoteChains::FreeBlock(std::int32_t b) {
  const std::int32_t freeHead = head_.I32(kHeadNoteFreeHead);
  std::uint8_t rec[NoteBlockRec::kSize] = {};
  PutI32(rec, freeHead);
  if (!records_.WriteRaw(RecordKind::NoteBlock, b, rec)) {
    records_.Blocks().TellOnce("Failed to delete note", "Failed to delete note", kProgramCaption,
                               kWarning);
    return false;
  }
  bool written = true;
  if (freeHead > 0) {
    std::uint8_t old[NoteBlockRec::kSize];
    if (records_.ReadRaw(RecordKind::NoteBlock, freeHead, old)) {
      PutI32(old + 4, b);
      written = records_.WriteRaw(RecordKind::NoteBlock, freeHead, old) != 0;
    }
  }
  head_.SetI32(kHeadNoteFreeHead, b);
  return written;
}

bool NoteChains::FreeNoteChain(std::int32_t first, std::int32_t owner, NoteField field) {
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  if (first <= 0 || first > highest) return true;
  bool written = true;
  if (owner != 0 && field != NoteField::kAny && JudgesByNumbers()) {
    // The chain as the judge of the number places it (a delete judged it
    // whole before its first write, while every field still named its
    // chain): a next link a damage cut or sent astray leaves none of its
    // blocks behind.
    NoteLinkJudge::Chain chain;
    bool shared = false;
    {
      BlockStore::ReadScope reading(blocks_);
      const std::vector<std::int32_t> heads = HeadsOfNumber(owner, first);
      const NoteLinkJudge judge(records_, owner, numbers_->NoteBlocksOwnedBy(owner));
      chain = judge.ChainFrom(first, owner, heads);
      shared = std::count(heads.begin(), heads.end(), first) > 1;
    }
    // A chain another field of the number names too is that record's.
    if (shared) return true;
    if (chain.sound) {
      for (const std::int32_t b : chain.blocks) written = FreeBlock(b) && written;
      return (blocks_.WriteHeader(HeadPart::Whole) || blocks_.InBatch()) && written;
    }
  }
  if (owner != 0 && SharedWithOtherField(first, owner, field)) return true;
  // Each freed block becomes the new head of the free list; a chain that
  // loops back on itself is freed up to its first repeated block.
  std::vector<bool> seen(static_cast<std::size_t>(highest) + 1, false);
  std::int32_t b = first;
  while (b > 0 && b <= highest && !seen[b]) {
    seen[b] = true;
    std::uint8_t rec[NoteBlockRec::kSize];
    // A damaged link into another record's chain frees nothing of it.
    if (!records_.ReadRaw(RecordKind::NoteBlock, b, rec) ||
        (owner != 0 && GetI32(rec + kOwnerField) != owner))
      break;
    const std::int32_t next = GetI32(rec);
    written = FreeBlock(b) && written;
    b = next;
  }
  // A batch holds the whole header back: that is no failure.
  return (blocks_.WriteHeader(HeadPart::Whole) || blocks_.InBatch()) && written;
}

std::int32_t NoteChains::FreeStop(std::int32_t first, std::int32_t owner, NoteField field) {
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  if (first <= 0 || first > highest) return 0;
  if (JudgesByNumbers()) {
    // Its chain as the judge places it (a merge reads the duplicate's text
    // so before his delete frees the blocks as placed).
    std::vector<std::int32_t> unplaced;
    if (PlacedChain(owner, first, &unplaced)) return 0;
    return unplaced.empty() ? first : unplaced.front();
  }
  if (SharedWithOtherField(first, owner, field)) return first;
  BlockStore::ReadScope reading(blocks_);
  WalkedNumbers seen;
  std::int32_t before = 0, b = first;
  for (; b > 0 && b <= highest && seen.Insert(b);) {
    std::uint8_t rec[NoteBlockRec::kSize];
    if (!records_.ReadRaw(RecordKind::NoteBlock, b, rec)) return 0;
    // Past the head, a block whose back link names another block (another
    // chain's head among them, of another owner or of another record of his
    // number) was reached by a damaged next link: freed there, his blocks
    // after it would be left behind, or another record's notes go with his.
    // A block of another owner whose back link names the one before it
    // (none at the head) is his own, its owner field damaged; a head of
    // another owner that names a block before it is another chain's, of
    // which nothing is freed.
    const bool continues = GetI32(rec + kPreviousField) == before;
    if (b != first && !continues) return b;
    if (GetI32(rec + kOwnerField) != owner) return continues ? b : 0;
    before = b;
    b = GetI32(rec + kNextField);
  }
  // A last block whose next link a damage cut (to 0, past the last block
  // or back into the chain) while the blocks after it still name it would
  // leave them behind.
  return TailLost(first, owner) ? before : 0;
}

namespace {

bool IsFreeNoteBlock(const std::uint8_t* rec) {
  return std::all_of(rec + 8, rec + NoteBlockRec::kSize, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

bool NoteChains::FreeListIsSound() {
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  std::vector<bool> inList(static_cast<std::size_t>(std::max(highest, 0)) + 1, false);
  std::uint8_t rec[NoteBlockRec::kSize];
  std::int32_t listed = 0;
  for (std::int32_t b = head_.I32(kHeadNoteFreeHead); b != 0; b = GetI32(rec)) {
    if (b < 0 || b > highest || inList[b] || !records_.ReadRaw(RecordKind::NoteBlock, b, rec) ||
        !(IsFreeNoteBlock(rec) || records_.TakenAsDeleted(RecordKind::NoteBlock, b)))
      return false;
    inList[b] = true;
    ++listed;
  }
  std::int32_t free = 0;
  for (std::int32_t b = 1; b <= highest; ++b)
    if (records_.ReadRaw(RecordKind::NoteBlock, b, rec) &&
        (IsFreeNoteBlock(rec) || records_.TakenAsDeleted(RecordKind::NoteBlock, b)))
      ++free;
  return free == listed;
}

bool NoteChains::RebuildFreeList() {
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  std::vector<std::int32_t> free;
  std::uint8_t rec[NoteBlockRec::kSize];
  for (std::int32_t b = 1; b <= highest; ++b)
    if (records_.ReadRaw(RecordKind::NoteBlock, b, rec) && IsFreeNoteBlock(rec)) free.push_back(b);
  bool written = true;
  for (std::size_t i = 0; i < free.size(); ++i) {
    const std::int32_t next = i + 1 < free.size() ? free[i + 1] : 0;
    const std::int32_t previous = i > 0 ? free[i - 1] : 0;
    if (!records_.ReadRaw(RecordKind::NoteBlock, free[i], rec)) continue;
    if (GetI32(rec) == next && GetI32(rec + 4) == previous) continue;
    PutI32(rec, next);
    PutI32(rec + 4, previous);
    written = records_.WriteRaw(RecordKind::NoteBlock, free[i], rec) && written;
  }
  const std::int32_t first = free.empty() ? 0 : free.front();
  if (head_.I32(kHeadNoteFreeHead) != first) {
    head_.SetI32(kHeadNoteFreeHead, first);
    written = (blocks_.WriteHeader(HeadPart::Whole) || blocks_.InBatch()) && written;
  }
  return written;
}

std::int32_t NoteChains::GetFirstNoteBlock(std::int32_t r, int apiType) {
  const int field = NoteFieldOffset(apiType);
  if (field < 0) return 0;
  std::uint8_t rec[kBlockSize];  // room for a record of any kind
  if (records_.IsLive(NoteOwnerKind(apiType), r, rec) != 1) return 0;
  return GetI32(rec + field);
}

std::int32_t NoteChains::CreateFirstNoteBlock(std::int32_t r, int apiType) {
  const int field = NoteFieldOffset(apiType);
  if (field < 0) return 0;
  const RecordKind kind = NoteOwnerKind(apiType);
  std::vector<std::uint8_t> rec(LayoutOf(kind).size);
  if (records_.IsLive(kind, r, rec.data()) != 1) return 0;
  const std::int32_t block = NewNoteBlock(true, r);
  if (block == 0) return 0;
  PutI32(rec.data() + field, block);
  // A record that could not be given its first block names no chain: the
  // block goes back to the free list, so that no text is written that no
  // record names and its number's other records could take for theirs.
  if (!records_.WriteRaw(kind, r, rec.data())) {
    (void)FreeNoteChain(block);
    return 0;
  }
  return block;
}

int NoteChains::ReadNoteChain(std::int32_t first, std::string& out) {
  std::int32_t stray = 0;
  return ReadChain(first, 0, &out, stray);
}

int NoteChains::ReadOwnedText(std::int32_t first, std::int32_t owner, NoteField field,
                              std::string& out) {
  out.clear();
  if (first <= 0) return 0;
  std::int32_t stray = 0, before = 0, broken = 0;
  bool disagree = false;
  if (ReadChain(first, owner, &out, stray, &before, &broken, &disagree)) {
    const std::int32_t into = IntoOthersChain(first, before, disagree, owner, field);
    if (into == 0) {
      const std::int32_t at = BrokenOffAt(first, owner, broken);
      const bool placed = (at != 0 || disagree) && ReadPlacedInstead(owner, first, out);
      if (at != 0) TellBrokenOff(owner, field, at, placed);
      return 1;
    }
    out.clear();
    stray = into;
  }
  if (stray != 0) {
    // A next link into another owner's block: where the judge places the
    // blocks of the text, the text is theirs.
    const bool placed = stray != first && ReadPlacedInstead(owner, first, out);
    TellDamagedText(owner, field, stray, placed);
    if (placed) return 1;
  }
  return 0;
}

bool NoteChains::HeadInOthersChain(std::int32_t first, std::int32_t before, std::int32_t owner,
                                   NoteField field) {
  // A link into the notes of a record of another kind with the same number
  // passes the owner test (those blocks name the number too); it leads into
  // the middle of a chain, whose blocks a read otherwise never compares.
  return before != 0 && SharedWithOtherField(first, owner, field);
}

std::int32_t NoteChains::IntoOthersChain(std::int32_t first, std::int32_t before, bool disagree,
                                         std::int32_t owner, NoteField field) {
  if (HeadInOthersChain(first, before, owner, field)) return first;
  // A next link run from the owner's own head into such a chain meets a
  // block whose back link names another block before it: the walk went
  // astray there, though every block names the number.
  if (!disagree) return 0;
  const std::int32_t shared = FirstSharedWithOtherField(first, owner, field);
  return shared != first ? shared : 0;
}

int NoteChains::ReadChain(std::int32_t first, std::int32_t owner, std::string* out,
                          std::int32_t& stray, std::int32_t* firstPrevious,
                          std::int32_t* brokenAt, bool* backLinksDisagree) {
  stray = 0;
  if (firstPrevious) *firstPrevious = 0;
  if (brokenAt) *brokenAt = 0;
  if (backLinksDisagree) *backLinksDisagree = false;
  if (out) {
    out->clear();
    notesCut_ = false;
  }
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  if (first <= 0 || first > highest) return 0;
  WalkedNumbers seen;
  std::string ansel;
  std::uint8_t block[NoteBlockRec::kSize];
  std::int32_t b = first;
  std::int32_t last = 0;
  std::int32_t walkedFrom = 0;  // the block read before b
  int blocks = 0;
  while (b > 0 && b <= highest && seen.Insert(b)) {
    if (static_cast<std::size_t>(blocks) == kMaxChainBlocks) {
      if (out) notesCut_ = true;
      last = 0;
      break;
    }
    if (!records_.ReadRaw(RecordKind::NoteBlock, b, block)) {
      if (blocks == 0) return 0;
      last = 0;
      break;
    }
    last = b;
    if (owner != 0 && GetI32(block + kOwnerField) != owner) {
      stray = b;
      if (out) out->clear();
      return 0;
    }
    if (blocks == 0 && firstPrevious) *firstPrevious = GetI32(block + kPreviousField);
    if (blocks > 0 && backLinksDisagree && GetI32(block + kPreviousField) != walkedFrom)
      *backLinksDisagree = true;
    walkedFrom = b;
    ++blocks;
    if (out) ansel.append(reinterpret_cast<const char*>(block + kTextField), PieceLength(block));
    b = GetI32(block + kNextField);
  }
  // Only a next link of 0 ends a chain; the walk stops at a block it met
  // already or one the file does not hold, and what it read is cut short.
  if (brokenAt && last != 0 && b != 0) *brokenAt = last;
  if (!out) return 1;
  *out = ShownText(ansel);
  return 1;
}

std::string NoteChains::ShownText(const std::string& ansel) {
  // Each stored line end (CR) reads as CR LF.
  std::string joined;
  joined.reserve(ansel.size() + ansel.size() / 16);
  for (std::size_t from = 0; from < ansel.size();) {
    const std::size_t cr = ansel.find('\r', from);
    if (cr == std::string::npos) {
      joined.append(ansel, from, std::string::npos);
      break;
    }
    joined.append(ansel, from, cr + 1 - from);
    joined.push_back('\n');
    from = cr + 1;
  }
  return AnselToAnsi(joined);
}

bool NoteChains::ReadPlacedInstead(std::int32_t owner, std::int32_t first, std::string& out) {
  if (!JudgesByNumbers() || first <= 0 || first > records_.Highest(RecordKind::NoteBlock))
    return false;
  const auto placed = PlacedChain(owner, first);
  if (!placed || placed->empty() || placed->front() != first || ReadAsPlaced(first, *placed))
    return false;
  std::string ansel;
  std::uint8_t block[NoteBlockRec::kSize];
  // As a read by the next links, no more than the longest note is read.
  notesCut_ = placed->size() > kMaxChainBlocks;
  for (const std::int32_t b : std::span(*placed).first(std::min(placed->size(), kMaxChainBlocks))) {
    if (!records_.ReadRaw(RecordKind::NoteBlock, b, block)) return false;
    ansel.append(reinterpret_cast<const char*>(block + kTextField), PieceLength(block));
  }
  out = ShownText(ansel);
  return true;
}

bool NoteChains::RelinkAsPlaced(const std::vector<std::int32_t>& placed) {
  std::uint8_t block[NoteBlockRec::kSize];
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!records_.ReadRaw(RecordKind::NoteBlock, placed[i], block)) return false;
    const std::int32_t previous = i > 0 ? placed[i - 1] : GetI32(block + kPreviousField);
    const std::int32_t next = i + 1 < placed.size() ? placed[i + 1] : 0;
    if (GetI32(block + kPreviousField) == previous && GetI32(block + kNextField) == next) continue;
    PutI32(block + kPreviousField, previous);
    PutI32(block + kNextField, next);
    if (!records_.WriteRaw(RecordKind::NoteBlock, placed[i], block)) return false;
  }
  return true;
}

std::size_t NoteChains::FittingLength(const std::string& ansel, std::size_t room) {
  if (ansel.size() <= room) return ansel.size();
  // A cut never parts an accent from the letter it stands before.
  std::size_t cut = room;
  while (cut > 0 && IsAnselDiacritic(static_cast<unsigned char>(ansel[cut - 1]))) --cut;
  return cut;
}

bool NoteChains::Fits(const std::string& text) {
  return AnsiToAnsel(WithoutLineFeeds(text), -1).size() <= kMaxChainText;
}

void NoteChains::NoteCut(const std::string& ansel, std::size_t kept) {
  ++cutCount_;
  std::string rest;
  for (std::size_t i = kept; i < ansel.size(); ++i) {
    rest.push_back(ansel[i]);
    if (ansel[i] == '\r') rest.push_back('\n');
  }
  lastCut_ = AnselToAnsi(rest);
}

std::int32_t NoteChains::WriteNoteChain(std::int32_t first, const std::string& text,
                                        std::int32_t previous) {
  std::string ansel = AnsiToAnsel(WithoutLineFeeds(text), -1);
  // A chain holds no more than its reader reads.
  const std::size_t kept = FittingLength(ansel, kMaxChainText);
  if (kept < ansel.size()) {
    NoteCut(ansel, kept);
    ansel.resize(kept);
  }
  return WriteNoteChainAnsel(first, ansel, previous);
}

std::int32_t NoteChains::WriteNoteChainAnsel(std::int32_t first, const std::string& ansel,
                                             std::int32_t previous) {
  // A long note takes many blocks; the file is flushed once for all of them.
  BlockStore::FlushHold hold(blocks_);
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  if (first <= 0 || first > highest) return 0;
  std::uint8_t block[NoteBlockRec::kSize];
  if (!records_.ReadRaw(RecordKind::NoteBlock, first, block)) return 0;
  const std::int32_t owner = GetI32(block + kOwnerField);

  // Blocks written in this call; an old chain that loops or runs into
  // another record's notes must not be written over twice or taken over.
  std::vector<std::int32_t> used;
  auto isUsed = [&](std::int32_t b) {
    return std::find(used.begin(), used.end(), b) != used.end();
  };
  auto ownBlock = [&](std::int32_t b) {
    if (b <= 0 || b > records_.Highest(RecordKind::NoteBlock) || isUsed(b)) return false;
    std::uint8_t other[NoteBlockRec::kSize];
    return records_.ReadRaw(RecordKind::NoteBlock, b, other) &&
           GetI32(other + kOwnerField) == owner;
  };

  std::int32_t c = first;
  std::int32_t prev = previous;
  std::size_t pos = 0;
  std::int32_t following = 0;
  for (;;) {
    records_.ReadRaw(RecordKind::NoteBlock, c, block);
    following = GetI32(block + kNextField);
    used.push_back(c);
    const std::size_t len = std::min<std::size_t>(kPiece, ansel.size() - pos);
    std::memset(block, 0, sizeof block);
    PutI32(block + kOwnerField, owner);
    PutI32(block + kPreviousField, prev);
    std::memcpy(block + kTextField, ansel.data() + pos, len);
    pos += len;
    const bool remains = pos < ansel.size();
    std::int32_t next = 0;
    if (remains) {
      next = ownBlock(following) ? following : NewNoteBlock(true, owner);
      // Without a further block the text ends here.
      if (next != 0) following = 0;
    }
    PutI32(block + kNextField, next);
    if (!records_.WriteRaw(RecordKind::NoteBlock, c, block) || (remains && next == 0)) return 0;
    if (!remains) break;
    prev = c;
    c = next;
  }

  // The rest of the old chain, as far as it is this owner's and not reused.
  if (ownBlock(following)) {
    std::int32_t last = following;
    std::vector<std::int32_t> rest{following};
    for (;;) {
      records_.ReadRaw(RecordKind::NoteBlock, last, block);
      const std::int32_t n = GetI32(block + kNextField);
      if (!ownBlock(n) || std::find(rest.begin(), rest.end(), n) != rest.end()) {
        if (n != 0) {
          PutI32(block + kNextField, 0);
          if (!records_.WriteRaw(RecordKind::NoteBlock, last, block)) return 0;
        }
        break;
      }
      rest.push_back(n);
      last = n;
    }
    if (!FreeNoteChain(following)) return 0;
  }
  return first;
}

bool NoteChains::EmptyNoteHeadWitnessed(std::int32_t owner, RecordKind kind,
                                        std::int32_t held,
                                        const std::vector<std::int32_t>* candidates) {
  // In a batch, judged only for a new number (candidates from the number
  // index held when the batch began: NewNumberFree).
  if (owner <= 0 || !(blocks_.JudgesEmptyHeads() || (candidates && blocks_.InBatch())))
    return true;
  BlockStore::ReadScope reading(blocks_);
  std::vector<std::int32_t> heads;
  const auto headsOwner = [&](std::int32_t b, const std::uint8_t* rec) {
    if (rec && GetI32(rec + kOwnerField) == owner && GetI32(rec + kPreviousField) == 0)
      heads.push_back(b);
  };
  records_.ForEachListedOrStored(RecordKind::NoteBlock, candidates, headsOwner);
  if (heads.empty()) return true;
  // The notes fields of the records of the number.
  std::unordered_set<std::int32_t> named{held};
  for (const std::int32_t head : HeadsOfNumber(owner)) named.insert(head);
  std::vector<std::int32_t> left;
  for (const std::int32_t b : heads)
    if (!named.count(b)) left.push_back(b);
  if (left.empty()) return true;
  // A head that another record's notes field names heads that record's
  // chain: its owner field is the damaged end, and the change leaves it be.
  const std::unordered_set<std::int32_t> elsewhere = NamedByAnyNotesField(left);
  std::vector<std::pair<RecordKind, std::int32_t>> damaged{{kind, owner}};
  for (const std::int32_t b : left)
    if (!elsewhere.count(b)) damaged.push_back({RecordKind::NoteBlock, b});
  return damaged.size() == 1 || RefuseWitnessedEmptyHead(records_, damaged);
}

std::unordered_set<std::int32_t> NoteChains::NamedByAnyNotesField(
    const std::vector<std::int32_t>& blocks) {
  const std::unordered_set<std::int32_t> wanted(blocks.begin(), blocks.end());
  std::unordered_set<std::int32_t> named;
  BlockStore::ReadScope reading(blocks_);
  for (const auto& f : kNotesFields)
    records_.ForEachStored(f.kind, [&](std::int32_t r, const std::uint8_t* rec) {
      if (!rec) return;
      for (const int field : f.fields)
        if (field > 0 && wanted.count(GetI32(rec + field)) &&
            records_.IsLive(f.liveKind, r) == 1)
          named.insert(GetI32(rec + field));
    });
  return named;
}

int NoteChains::SetNoteText(std::int32_t& field, const std::string& text, std::int32_t owner,
                            NoteField which, std::int32_t held) {
  if (text.empty()) {
    FreeNoteChain(field, owner, which);
    field = 0;
    return 1;
  }
  // A link damaged into another record's chain is not written through:
  // the text would take that record's blocks. The change is refused; under
  // an edit scope it is given up whole at its end, and its caller goes on.
  // So is one into the middle of the owner's own chain.
  const RecordKind kind = which == NoteField::kSourceComments ? RecordKind::Source
                          : which == NoteField::kSourceText   ? RecordKind::SourceExt
                                                              : RecordKind::Citation;
  if (field > 0 && which != NoteField::kAny && JudgesByNumbers()) {
    // The judge of the number places every block, and the text the record
    // shows is the chain it places.
    const auto placed = PlacedChain(owner, field, nullptr, held);
    if (!placed) {
      blocks_.TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
      return blocks_.InEdit() ? 1 : 0;
    }
    // The text shown was read as the judge places it: the chain is linked
    // so before it is written over.
    if (!ReadAsPlaced(field, *placed) && !RelinkAsPlaced(*placed)) return 0;
    return WriteNoteChain(field, text, 0) != 0 ? 1 : 0;
  }
  std::int32_t stray = 0;
  if (field > 0 && ((!ReadChain(field, owner, nullptr, stray) && stray != 0) ||
                    SharedWithOtherField(field, owner, which) || TailLost(field, owner) ||
                    (which != NoteField::kAny && NamesOwnChainMiddle(kind, owner, field)))) {
    blocks_.TellDamagedPartRefused(res::kIdsChangeNotMadeDamagedChain);
    return blocks_.InEdit() ? 1 : 0;
  }
  if (field <= 0) {
    // Blocks that name the owner while its field reads 0 lost that field.
    std::vector<std::int32_t> candidates;
    if (JudgesByNumbers()) candidates = numbers_->NoteBlocksOwnedBy(owner);
    if (which != NoteField::kAny &&
        !EmptyNoteHeadWitnessed(owner, kind, held, JudgesByNumbers() ? &candidates : nullptr))
      return blocks_.InEdit() ? 1 : 0;
    field = NewNoteBlock(true, owner);
    if (field == 0) return 0;
  }
  return WriteNoteChain(field, text, 0) != 0 ? 1 : 0;
}

std::int32_t NoteChains::AppendNotes(std::int32_t first, const std::string& text,
                                     std::span<const std::int32_t> chain) {
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  if (first <= 0 || first > highest) return 0;
  // The whole text is converted first; the pieces are cut from the result.
  std::string ansel = AnsiToAnsel(WithoutLineFeeds(text), -1);
  std::vector<bool> seen(static_cast<std::size_t>(highest) + 1, false);
  std::uint8_t block[NoteBlockRec::kSize];
  std::int32_t last = 0;
  std::size_t blocks = 0;
  if (!chain.empty()) {
    if (!records_.ReadRaw(RecordKind::NoteBlock, chain.back(), block)) return 0;
    last = chain.back();
    blocks = chain.size();
  }
  for (std::int32_t b = first; chain.empty() && b > 0 && b <= highest && !seen[b];) {
    std::uint8_t rec[NoteBlockRec::kSize];
    if (!records_.ReadRaw(RecordKind::NoteBlock, b, rec)) break;
    seen[b] = true;
    ++blocks;
    std::memcpy(block, rec, sizeof block);
    last = b;
    b = GetI32(rec + kNextField);
  }
  if (last == 0) return 0;
  const int length = PieceLength(block);
  const std::size_t room = static_cast<std::size_t>(kPiece - length);
  // The chain grows no further than its reader reads.
  const std::size_t newBlocks = blocks < kMaxChainBlocks ? kMaxChainBlocks - blocks : 0;
  const std::size_t kept = FittingLength(ansel, room + newBlocks * kPiece);
  if (kept < ansel.size()) {
    NoteCut(ansel, kept);
    ansel.resize(kept);
  }
  const std::size_t take = std::min(room, ansel.size());
  std::memcpy(block + kTextField + length, ansel.data(), take);
  std::int32_t next = 0;
  bool written = true;
  if (take < ansel.size()) {
    next = NewNoteBlock(true, GetI32(block + kOwnerField));
    written = next != 0 && WriteNoteChainAnsel(next, ansel.substr(take), last) != 0;
  }
  // The last block ends the chain (also one that looped back).
  PutI32(block + kNextField, next);
  if (!records_.WriteRaw(RecordKind::NoteBlock, last, block) || !written) return 0;
  return first;
}

int NoteChains::GetNotesText(std::int32_t recordOrBlock, bool isBlock, int type, std::string& out) {
  BlockStore::ReadScope reading(blocks_);
  out.clear();
  const std::int32_t first = isBlock ? recordOrBlock : GetFirstNoteBlock(recordOrBlock, type);
  if (first <= 0 || (!isBlock && !FirstLinkSound(recordOrBlock, type, first))) return 0;
  // A record's notes are the blocks that name it: a link damaged into
  // another record's chain shows none of that record's text.
  std::int32_t stray = 0, before = 0, broken = 0;
  bool disagree = false;
  if (ReadChain(first, isBlock ? 0 : recordOrBlock, &out, stray, &before, &broken, &disagree)) {
    if (isBlock) return 1;
    const std::int32_t into =
        IntoOthersChain(first, before, disagree, recordOrBlock, FieldOf(type));
    if (into == 0) {
      // A read cut short is told. Where it was, or a block's back link
      // does not name the block read before it, the notes shown are the
      // blocks as the judge of the number places them, where it places
      // every one: a text saved back or carried by a merge keeps them all.
      const std::int32_t at = BrokenOffAt(first, recordOrBlock, broken);
      const bool placed =
          (at != 0 || disagree) && ReadPlacedInstead(recordOrBlock, first, out);
      if (at != 0) TellBrokenOff(recordOrBlock, FieldOf(type), at, placed);
      return 1;
    }
    out.clear();
    stray = into;
  }
  if (stray != 0) {
    const bool placed =
        !isBlock && stray != first && ReadPlacedInstead(recordOrBlock, first, out);
    TellDamagedNotes(recordOrBlock, type, stray, true, placed);
    if (placed) return 1;
  }
  return 0;
}

void NoteChains::TellDamagedNotes(std::int32_t owner, int type, std::int32_t block, bool stray,
                                  bool placed) {
  // Through a block map the open distrusts (and told of), links are not
  // judged again.
  if (blocks_.DistrustsAKind()) return;
  const bool individual = type == db::kIndividual;
  const unsigned text =
      stray
          ? (individual ? res::kIdsIndividualNotesStrayBlock : res::kIdsMarriageNotesStrayBlock)
          : (individual ? res::kIdsIndividualNotesLinkDamaged : res::kIdsMarriageNotesLinkDamaged);
  std::string told = res::FormatString(text, {std::to_string(owner), std::to_string(block)});
  if (stray)
    told += " " + res::LoadString(placed ? res::kIdsNoteTextShownAsPlaced
                                         : res::kIdsNoteTextNotShown);
  blocks_.TellOnce("Damaged notes links", told, BlockStore::kFailureCaption, plat::kMbOk);
}

void NoteChains::TellDamagedText(std::int32_t owner, NoteField field, std::int32_t block,
                                 bool placed) {
  if (blocks_.DistrustsAKind()) return;
  const bool source = field == NoteField::kSourceComments || field == NoteField::kSourceText;
  blocks_.TellOnce(
      "Damaged notes links",
      res::FormatString(source ? res::kIdsSourceTextStrayBlock : res::kIdsCitationTextStrayBlock,
                        {std::to_string(owner), std::to_string(block)}) +
          " " +
          res::LoadString(placed ? res::kIdsNoteTextShownAsPlaced : res::kIdsNoteTextNotShown),
      BlockStore::kFailureCaption, plat::kMbOk);
}

void NoteChains::TellBrokenOff(std::int32_t owner, NoteField field, std::int32_t block,
                               bool placed) {
  if (blocks_.DistrustsAKind()) return;
  unsigned text = res::kIdsIndividualNotesBrokenOff;
  if (field == NoteField::kMarriage) text = res::kIdsMarriageNotesBrokenOff;
  if (field == NoteField::kSourceComments || field == NoteField::kSourceText)
    text = res::kIdsSourceTextBrokenOff;
  if (field == NoteField::kCitationText || field == NoteField::kCitationComments)
    text = res::kIdsCitationTextBrokenOff;
  blocks_.TellOnce("Damaged notes links",
                   res::FormatString(text, {std::to_string(owner), std::to_string(block)}) +
                       " " +
                       res::LoadString(placed ? res::kIdsNoteTextShownAsPlaced
                                              : res::kIdsNoteTextShownUpToBreak),
                   BlockStore::kFailureCaption, plat::kMbOk);
}

bool NoteChains::FirstLinkSound(std::int32_t owner, int type, std::int32_t first) {
  if (first >= 0 && first <= records_.Highest(RecordKind::NoteBlock)) return true;
  TellDamagedNotes(owner, type, first, false);
  return false;
}

bool NoteChains::ChainIsOwners(std::int32_t owner, int type, std::int32_t first) {
  if (first <= 0) return true;
  std::int32_t stray = 0;
  if (!ReadChain(first, owner, nullptr, stray) && stray != 0) {
    TellDamagedNotes(owner, type, stray, true);
    return false;
  }
  if (SharedWithOtherField(first, owner, FieldOf(type))) {
    TellDamagedNotes(owner, type, first, true);
    return false;
  }
  return !TailLost(first, owner);
}

bool NoteChains::TailLost(std::int32_t first, std::int32_t owner) {
  return TailLostAfter(first, owner) != 0;
}

std::int32_t NoteChains::TailLostAfter(std::int32_t first, std::int32_t owner) {
  const std::vector<std::int32_t> chain = ChainBlocks(first);
  std::uint8_t block[NoteBlockRec::kSize];
  // A chain ends in a block its text does not fill (nearly always): only a
  // full last block may have lost the blocks after it.
  if (chain.empty() || !records_.ReadRaw(RecordKind::NoteBlock, chain.back(), block) ||
      PieceLength(block) < NoteBlockRec::kTextSize)
    return 0;
  // A chain longer than a note is read goes on past the last block read:
  // nothing after it is lost. A next link past the last block or back into
  // the chain ends it as 0 does.
  if (GetI32(block + kNextField) != 0 && chain.size() >= kMaxChainBlocks) return 0;
  // A block of the owner outside the chain whose back link names its last
  // block follows it, unless another block of the owner names that block as
  // its next: then its back link is the damaged one, and the chain it
  // belongs to holds it.
  // The judge of the owner's number, where the index names his blocks,
  // answers as the whole file's.
  BlockStore::ReadScope reading(blocks_);
  const std::int32_t follower =
      JudgesByNumbers()
          ? NoteLinkJudge(records_, owner, numbers_->NoteBlocksOwnedBy(owner))
                .FollowerByBackLink(chain.back(), owner)
          : NoteLinkJudge(records_).FollowerByBackLink(chain.back(), owner);
  return follower == 0 ||
                 (follower > 0 && std::find(chain.begin(), chain.end(), follower) == chain.end())
             ? chain.back()
             : 0;
}

std::int32_t NoteChains::BrokenOffAt(std::int32_t first, std::int32_t owner,
                                     std::int32_t walkStop) {
  // A link that leads nowhere the file holds, or back into the chain, is
  // damage whatever follows; a next link of 0 is the chain's end unless the
  // judge finds blocks of the owner that still follow its last block.
  return walkStop != 0 ? walkStop : TailLostAfter(first, owner);
}

std::vector<std::int32_t> NoteChains::ChainBlocks(std::int32_t first) {
  std::vector<std::int32_t> chain;
  const std::int32_t highest = records_.Highest(RecordKind::NoteBlock);
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t b = first;
       b > 0 && b <= highest && chain.size() < kMaxChainBlocks && seen.insert(b).second;) {
    std::uint8_t block[NoteBlockRec::kSize];
    if (!records_.ReadRaw(RecordKind::NoteBlock, b, block)) break;
    chain.push_back(b);
    b = GetI32(block + kNextField);
  }
  return chain;
}

bool NoteChains::SharedWithOtherField(std::int32_t first, std::int32_t owner, NoteField field) {
  return FirstSharedWithOtherField(first, owner, field) != 0;
}

std::int32_t NoteChains::FirstSharedWithOtherField(std::int32_t first, std::int32_t owner,
                                                   NoteField field) {
  if (first <= 0 || owner <= 0 || field == NoteField::kAny) return 0;
  BlockStore::ReadScope reading(blocks_);
  // The chains the other fields of the records numbered owner hold.
  std::vector<std::int32_t> others;
  const auto other = [&](NoteField f, std::int32_t head) {
    if (f != field && head > 0) others.push_back(head);
  };
  IndividualRec person;
  if (records_.IsLive(RecordKind::Individual, owner) == 1 && records_.Read(owner, person))
    other(NoteField::kIndividual, person.firstNote);
  MarriageRec marriage;
  if (records_.IsLive(RecordKind::Marriage, owner) == 1 && records_.Read(owner, marriage))
    other(NoteField::kMarriage, marriage.firstNote);
  SourceRec source;
  if (records_.IsLive(RecordKind::Source, owner) == 1 && records_.Read(owner, source)) {
    other(NoteField::kSourceComments, source.firstNote);
    SourceExtRec ext;
    if (records_.ReadSourceExt(owner, ext, false)) other(NoteField::kSourceText, ext.firstNote);
  }
  CitationRec citation;
  if (records_.IsLive(RecordKind::Citation, owner) == 1 && records_.Read(owner, citation)) {
    other(NoteField::kCitationText, citation.firstNoteA);
    other(NoteField::kCitationComments, citation.firstNoteB);
  }
  if (others.empty()) return 0;
  std::unordered_set<std::int32_t> theirs;
  for (const std::int32_t head : others)
    for (const std::int32_t b : ChainBlocks(head)) theirs.insert(b);
  for (const std::int32_t b : ChainBlocks(first))
    if (theirs.count(b) != 0) return b;
  return 0;
}

bool NoteChains::RefusedForDamagedLink(std::int32_t owner, int type, std::int32_t first,
                                       std::vector<std::int32_t>* placed) {
  if (JudgesByNumbers() && first > 0 && first <= records_.Highest(RecordKind::NoteBlock)) {
    std::vector<std::int32_t> unplaced;
    if (auto chain = PlacedChain(owner, first, &unplaced)) {
      if (placed) *placed = std::move(*chain);
      return false;
    }
    RefuseUnplaced(NoteOwnerKind(type), owner, unplaced);
    return true;
  }
  // New notes hung on the owner would leave the chain the damaged link lost
  // for Check/Repair to give back in their place, or write into another
  // record's notes: nothing is written.
  if (FirstLinkSound(owner, type, first) && ChainIsOwners(owner, type, first) &&
      !NamesOwnChainMiddle(NoteOwnerKind(type), owner, first))
    return false;
  blocks_.TellDamagedPartRefused(blocks_.DistrustsAKind() ? res::kIdsChangeNotMadeDamaged
                                                          : res::kIdsChangeNotMadeDamagedChain);
  return true;
}

int NoteChains::SetNotes(std::int32_t recordOrBlock, const std::string& text, int mode,
                         bool isBlock, int type) {
  BlockStore::EditScope edit(blocks_);
  const int set = SetNotesNow(recordOrBlock, text, mode, isBlock, type);
  if (set == 0) edit.GiveUp();
  return edit.End() ? set : 0;
}

bool NoteChains::MayWriteNotesOf(int type) {
  const int owner = type == db::kIndividual ? kBlockIndividuals
                    : type == db::kMarriage ? kBlockMarriages
                                            : 0;
  return blocks_.MayWriteKind(kBlockNotes) && (owner == 0 || blocks_.MayWriteKind(owner));
}

int NoteChains::SetNotesNow(std::int32_t recordOrBlock, const std::string& text, int mode,
                            bool isBlock, int type) {
  // Notes numbered through note blocks the open distrusts are refused as
  // such, before their chain is looked for there.
  if (!MayWriteNotesOf(isBlock ? 0 : type)) return 0;
  BlockStore::FlushHold hold(blocks_);
  std::int32_t first = recordOrBlock;
  // The chain as the judge of the owner's number places it, where it judges.
  std::vector<std::int32_t> placed;
  if (!isBlock) {
    if (type != db::kIndividual && type != db::kMarriage) return 0;
    first = GetFirstNoteBlock(recordOrBlock, type);
    if (RefusedForDamagedLink(recordOrBlock, type, first, &placed)) return 0;
    if (first <= 0) {
      if (mode == 0 && text.empty()) return 1;
      std::vector<std::int32_t> candidates;
      if (JudgesByNumbers()) candidates = numbers_->NoteBlocksOwnedBy(recordOrBlock);
      if (!EmptyNoteHeadWitnessed(recordOrBlock, NoteOwnerKind(type), 0,
                                  JudgesByNumbers() ? &candidates : nullptr))
        return 0;
      first = CreateFirstNoteBlock(recordOrBlock, type);
      if (first <= 0) return 0;
      if (mode == 2) mode = 1;
    }
  }
  if (first <= 0) return 0;
  switch (mode) {
    case 0:
      if (text.empty()) {
        if (isBlock) {
          FreeNoteChain(first);
          return 1;
        }
        return DeleteNotesNow(recordOrBlock, type);
      }
      // Where the next links do not read the chain as the judge places it
      // (the notes were shown as placed), it is linked so first, as
      // Check/Repair would link it, and the text written over that.
      if (!placed.empty() && !ReadAsPlaced(first, placed) && !RelinkAsPlaced(placed)) return 0;
      return WriteNoteChain(first, text) == first ? 1 : 0;
    case 1:
      return AppendNotes(first, text, placed) == first ? 1 : 0;
    case 2:
      return AppendNotes(first, "\r\n\r\n" + text, placed) == first ? 1 : 0;
    default:
      return 0;
  }
}

int NoteChains::DeleteNotes(std::int32_t record, int type) {
  BlockStore::EditScope edit(blocks_);
  const int deleted = DeleteNotesNow(record, type);
  if (deleted == 0) edit.GiveUp();
  return edit.End() ? deleted : 0;
}

int NoteChains::DeleteNotesNow(std::int32_t record, int type) {
  if (!MayWriteNotesOf(type)) return 0;
  const std::int32_t first = GetFirstNoteBlock(record, type);
  if (RefusedForDamagedLink(record, type, first)) return 0;
  // Blocks of the number that no field leads to may be these notes, their
  // field lost: deleted here, Check/Repair would give them back.
  if (first <= 0 && JudgesByNumbers()) {
    std::vector<std::int32_t> candidates = numbers_->NoteBlocksOwnedBy(record);
    if (!EmptyNoteHeadWitnessed(record, NoteOwnerKind(type), 0, &candidates)) return 0;
  }
  if (type == db::kIndividual) {
    IndividualRec person;
    if (records_.IsLive(RecordKind::Individual, record) != 1 || !records_.Read(record, person))
      return 0;
    person.firstNote = 0;
    if (!records_.Write(record, person)) return 0;
  } else if (type == db::kMarriage) {
    MarriageRec m;
    if (records_.IsLive(RecordKind::Marriage, record) != 1 || !records_.Read(record, m)) return 0;
    m.firstNote = 0;
    if (!records_.Write(record, m)) return 0;
  } else {
    return 0;
  }
  FreeNoteChain(first, record, FieldOf(type));
  return 1;
}
