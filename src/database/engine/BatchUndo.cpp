// An undoable batch: what it writes over is kept in the undo file beside
// the family file, so that a batch cut short (a killed import) is put back
// at the next open and the file is exactly as it was before the batch.
#include <algorithm>
#include <cstring>
#include <utility>

#include "AlphaIndexFile.h"
#include "BlockStore.h"
#include "FileSystem.h"
#include "JournalBytes.h"
#include "ORV3.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

using namespace orv;

namespace {

// The undo file: its head (the magic, the family file's length when the
// batch began, the file's bytes before its first block, a checksum of all
// of it), then per block kept its position (int64), length and checksum
// (uint32 each) and the block's old bytes. The head is whole on the file
// before the family file's mark is set; a block is on it before the family
// file's block is written over, so only the last one may be cut short, and
// then that block was not written over yet.
constexpr char kUndoMagic[8] = {'K', 'O', 'R', 'V', 'U', 'N', 'D', 'O'};
constexpr std::size_t kUndoHead = 8 + 8 + kBlocksOffset + 4;
constexpr std::size_t kUndoEntryHead = 16;

// An entry's checksum covers its position and length as well as its bytes.
std::uint32_t EntrySum(const std::uint8_t* entry, std::size_t len) {
  return JournalChecksum(entry + kUndoEntryHead, len, JournalChecksum(entry, 12));
}

}  // namespace

bool BlockStore::BatchUndoable() const { return host_->undo.IsOpen(); }

std::string BlockStore::UndoPath() const {
  return host_->path.empty() ? std::string() : AlphaIndexFile::PathFor(host_->path, 'u');
}

bool BlockStore::NoteImportStart() {
  // After the mark (which an undo puts back with the rest): a file cut
  // before it is as it was. The highest numbers the header's counter area
  // keeps through the batch tell these counts from an earlier import's.
  std::uint8_t place[kImportStartSize] = {'K', 'I', 'M', 'P'};
  PutI32(place + 4, host_->liveIndividuals);
  PutI32(place + 8, host_->liveMarriages);
  PutI32(place + 12, head_.I32(kHeadHighestIndividual));
  PutI32(place + 16, head_.I32(kHeadHighestMarriage));
  return PutNow(kImportStartPlace, place, sizeof place);
}

bool BlockStore::BeginUndoableBatch() {
  if (!host_->readOnly) BeforeFirstChange();
  plat::RandomAccessFile& io = host_->Io();
  const std::string path = UndoPath();
  plat::FileHandle& undo = host_->undo;
  // A plain batch, as an import still: a cut is told at the next open.
  const auto plainImport = [this] {
    // Without the undo a refusal for the damage, met halfway, would leave
    // what the import wrote before it: the batch writes nothing at all.
    if (!batch_ && !host_->readOnly && reading_ == 0 && DistrustsAKind() &&
        !host_->damageLeftToCheck) {
      if (onBatchEdge_) onBatchEdge_();
      batch_ = refuseBatchWrites_ = true;
      return false;
    }
    if (!batch_ && !host_->readOnly && reading_ == 0) {
      head_.SetByte(kHeadBatchMark, head_.Byte(kHeadBatchMark) | kMarkBatch | kMarkImport);
      // Failures counted and told (PutNow).
      if (WriteHeader(HeadPart::Tail)) (void)NoteImportStart();
    }
    BeginBatch();
    return false;
  };
  // An undo file still armed (a batch whose end could not clear the mark)
  // is given up first. Mends held from the open go to the file first, but
  // where the file has a damaged part the batch may be refused for, they
  // stay held and go with its first write, which the undo keeps (as an
  // edit keeps them, EditScope).
  const bool keepMends = !distrustedKinds_.empty() || !damagedRecords_.empty();
  if (batch_ || (undo.IsOpen() && !DropUndo()) || host_->readOnly || reading_ > 0 ||
      path.empty() || (!keepMends && !WriteMends()) || !FinishJournal() || !WritePending())
    return plainImport();
  std::vector<std::uint8_t> head(kUndoHead, 0);
  const long long size = io.Size();
  std::memcpy(head.data(), kUndoMagic, sizeof kUndoMagic);
  PutI64(head.data() + 8, size);
  bool kept = size >= kBlocksOffset && io.ReadAt(0, head.data() + 16, kBlocksOffset);
  PutI32(head.data() + kUndoHead - 4, static_cast<std::int32_t>(JournalChecksum(head.data(), kUndoHead - 4)));
  kept = kept && undo.Create(path) == plat::kFileOk &&
         host_->UndoIo().WriteAt(0, head.data(), head.size()) && host_->UndoIo().Flush();
  if (kept) {
    undoLength_ = size;
    undoEnd_ = static_cast<std::int64_t>(kUndoHead);
    undoKept_.assign(static_cast<std::size_t>(HeldBlock(size - 1) + 1), false);
    const std::uint8_t was = head_.Byte(kHeadBatchMark);
    head_.SetByte(kHeadBatchMark, was | kMarkBatch | kMarkUndo | kMarkImport);
    kept = WriteHeader(HeadPart::Tail);
    if (!kept) head_.SetByte(kHeadBatchMark, was);
  }
  if (kept) (void)NoteImportStart();  // a failure is counted and told (PutNow)
  if (!kept) {
    // Without its undo file the batch is a plain one (recovered at open
    // as such); a full disk gets back the room the undo file took.
    undo.Close();
    plat::DeleteFile(path);
    return plainImport();
  }
  batch_ = true;
  ++undoableBatches_;
  behind_.Start(size, kBlocksOffset);
  return true;
}

bool BlockStore::KeepForUndo(std::int64_t pos, std::size_t len) {
  const std::int64_t from = std::max<std::int64_t>(pos, kBlocksOffset);
  const std::int64_t end = std::min(pos + static_cast<std::int64_t>(len), undoLength_);
  if (from >= end) return true;  // the head was kept when the batch began
  std::vector<std::uint8_t> out;
  std::vector<std::size_t> blocks;
  bool read = true;
  for (std::int64_t b = HeldBlock(from); read && b <= HeldBlock(end - 1); ++b) {
    const auto k = static_cast<std::size_t>(b);
    if (undoKept_[k]) continue;
    const std::int64_t start = HeldBlockStart(k);
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, undoLength_ - start));
    const std::size_t at = out.size();
    out.resize(at + kUndoEntryHead + n);
    std::uint8_t* entry = out.data() + at;
    PutI64(entry, start);
    PutI32(entry + 8, static_cast<std::int32_t>(n));
    read = host_->Io().ReadAt(static_cast<std::uint64_t>(start), entry + kUndoEntryHead, n);
    if (!read) {
      out.resize(at);
      break;
    }
    PutI32(entry + 12, static_cast<std::int32_t>(EntrySum(entry, n)));
    blocks.push_back(k);
  }
  // A block that cannot be kept (a full disk, a failed read) is not written
  // over: the batch is broken and writes nothing more, and its end puts back
  // what it wrote, so that no record of it is left half written.
  const bool written =
      out.empty() ||
      host_->UndoIo().WriteAt(static_cast<std::uint64_t>(undoEnd_), out.data(), out.size());
  if (written) {
    undoEnd_ += static_cast<std::int64_t>(out.size());
    for (const std::size_t k : blocks) undoKept_[k] = true;
  }
  if (written && read) return true;
  batchBroken_ = true;
  NoteWriteFailure();
  return false;
}

bool BlockStore::DropUndo() {
  // The undo bit leaves the file before anything is written over unkept;
  // while it cannot, nothing is.
  const std::uint8_t was = head_.Byte(kHeadBatchMark);
  const std::uint8_t mark = was & ~kMarkUndo;
  // Closed while the mark is written, so that the write is not kept first.
  plat::FileHandle undo = std::move(host_->undo);
  const bool stale = std::exchange(markStale_, false);
  head_.SetByte(kHeadBatchMark, mark);
  if (!PutNow(kHeadBatchMark, &mark, 1)) {
    head_.SetByte(kHeadBatchMark, was);
    host_->undo = std::move(undo);
    markStale_ = stale;
    return false;
  }
  undo.Close();
  plat::DeleteFile(UndoPath());
  undoKept_.clear();
  return true;
}

bool BlockStore::ReadUndoEntries(plat::RandomAccessFile& file,
                                 const std::vector<std::uint8_t>& head, Writes& writes) {
  const std::int64_t length = GetI64(head.data() + 8);
  const long long size = file.Size();
  if (length < kBlocksOffset || size < 0) return false;
  std::vector<std::uint8_t> entry, now;
  constexpr auto kEntryHead = static_cast<long long>(kUndoEntryHead);
  for (long long at = static_cast<long long>(kUndoHead); at + kEntryHead <= size;) {
    std::uint8_t top[kUndoEntryHead];
    if (!file.ReadAt(static_cast<std::uint64_t>(at), top, sizeof top)) return false;
    const std::int64_t pos = GetI64(top);
    const auto n = static_cast<std::uint32_t>(GetI32(top + 8));
    if (pos < kBlocksOffset || n > kBlockSize || pos + n > length) {
      // Zeros to the end are a last write the disk never got; anything
      // else is damage.
      entry.resize(static_cast<std::size_t>(size - at));
      return file.ReadAt(static_cast<std::uint64_t>(at), entry.data(), entry.size()) &&
             std::all_of(entry.begin(), entry.end(), [](std::uint8_t b) { return b == 0; });
    }
    entry.assign(top, top + kUndoEntryHead);
    entry.resize(kUndoEntryHead + n);
    const long long got = std::min<long long>(n, size - at - kEntryHead);
    const bool whole = got == n && file.ReadAt(static_cast<std::uint64_t>(at + kEntryHead),
                                               entry.data() + kUndoEntryHead, n);
    const auto sum = static_cast<std::uint32_t>(GetI32(top + 12));
    if (whole && sum == EntrySum(entry.data(), n)) {
      writes[pos].assign(entry.begin() + kUndoEntryHead, entry.end());
      at += kEntryHead + n;
      continue;
    }
    // The last entry may be cut short or torn by the kill: its block was not
    // written over yet, and the family file holds the bytes it was to keep.
    // Anywhere else, or over a block that changed, the undo file is damaged.
    if (at + kEntryHead + n < size) return false;
    now.assign(top, top + kUndoEntryHead);
    now.resize(kUndoEntryHead + n);
    return host_->Io().ReadAt(static_cast<std::uint64_t>(pos), now.data() + kUndoEntryHead, n) &&
           sum == EntrySum(now.data(), n);
  }
  return true;
}

void BlockStore::UndoBrokenBatch() {
  ++changes_;
  // What the batch still holds in memory never reaches the file.
  behind_.Stop();
  held_.clear();
  heldCount_ = 0;
  pendingPos_ = -1;
  pending_.clear();
  batch_ = false;
  batchRefusalTold_ = false;
  batchBroken_ = false;
  const bool refused = std::exchange(batchRefused_, false);
  putBackAtEnd_ = true;
  // Refused before its first write: the file is as it was, and is read
  // again for what the parts kept of the refused steps.
  if (std::exchange(refuseBatchWrites_, false)) return;
  // Its entries are on the undo file, read back by its name.
  host_->undo.Close();
  undoKept_.clear();
  // When it fails the mark stays, and the next open puts the batch back.
  const std::string held = std::exchange(batchHeldText_, std::string());
  if (UndoCutBatch(false) == 1) {
    // A refused batch was told so, and that the file is as it was.
    if (refused) return;
    ++boxesShown_;
    lastFailureText_ = res::LoadString(res::kIdsImportWriteUndone);
    lastFailureKind_.clear();
    plat::MessageBox(lastFailureText_, kFailureCaption, plat::kMbOk | plat::kMbIconExclamation);
  } else if (!held.empty()) {
    // Not put back now (the next open does it): what failed is told.
    ++boxesShown_;
    plat::MessageBox(held, kFailureCaption, plat::kMbOk);
  }
}

int BlockStore::UndoCutBatch(bool tell) {
  ++changes_;
  if (onBatchEdge_) onBatchEdge_();
  batchUndone_ = false;
  importLeft_ = 0;
  importStartIndividuals_ = importStartMarriages_ = -1;
  plat::RandomAccessFile& io = host_->Io();
  const std::string path = UndoPath();
  std::uint8_t mark = 0;
  if (path.empty() || !io.ReadAt(kHeadBatchMark, &mark, 1) || !IsChangeMark(mark)) return 0;
  const bool importCut =
      (mark & kMarkBatch) != 0 && (mark & (kMarkUndo | kMarkImport)) != 0;
  if (importCut) {
    // The counter area is not written in a batch: its highest numbers are
    // those the import began with.
    std::uint8_t place[kImportStartSize], highest[4], highestMarriage[4];
    if (io.ReadAt(kImportStartPlace, place, sizeof place) && std::memcmp(place, "KIMP", 4) == 0 &&
        io.ReadAt(kHeadHighestIndividual, highest, 4) &&
        io.ReadAt(kHeadHighestMarriage, highestMarriage, 4) &&
        GetI32(place + 12) == GetI32(highest) && GetI32(place + 16) == GetI32(highestMarriage)) {
      importStartIndividuals_ = GetI32(place + 4);
      importStartMarriages_ = GetI32(place + 8);
    }
  }
  if ((mark & kMarkUndo) == 0 || (mark & kMarkBatch) == 0) {
    // Left by a batch that ended, or by one whose undo was given up.
    if (importCut) importLeft_ = res::kIdsImportUndoUnwritten;
    if (!host_->readOnly && plat::FileExists(path)) plat::DeleteFile(path);
    return 0;
  }
  // The batch is recovered as a plain one when its undo file cannot be
  // trusted whole: a half undone import is worse than none.
  plat::FileHandle file;
  std::vector<std::uint8_t> head(kUndoHead);
  if (file.Open(path, plat::FileHandle::Access::ReadOnly) != plat::kFileOk ||
      !file.ReadAt(0, head.data(), head.size())) {
    importLeft_ = res::kIdsImportUndoMissing;
    return 0;
  }
  Writes writes;
  if (std::memcmp(head.data(), kUndoMagic, sizeof kUndoMagic) != 0 ||
      static_cast<std::uint32_t>(GetI32(head.data() + kUndoHead - 4)) !=
          JournalChecksum(head.data(), kUndoHead - 4) ||
      !ReadUndoEntries(file, head, writes)) {
    importLeft_ = res::kIdsImportUndoDamaged;
    return 0;
  }
  const std::int64_t length = GetI64(head.data() + 8);
  writes[0].assign(head.begin() + 16, head.begin() + 16 + kBlocksOffset);
  if (host_->readOnly) {
    // Read as it was before the batch; nothing is written.
    edit_ = std::move(writes);
    return 0;
  }
  // The blocks first, then the length, then the header, which clears the
  // mark: a process stopped on the way leaves the mark, and the next open
  // does it all again.
  bool done = true;
  for (auto it = std::next(writes.begin()); done && it != writes.end(); ++it)
    done = io.WriteAt(static_cast<std::uint64_t>(it->first), it->second.data(), it->second.size());
  done = done && (io.Size() <= length || io.Truncate(static_cast<std::uint64_t>(length)));
  done = done && io.WriteAt(0, writes[0].data(), writes[0].size()) && io.Flush();
  if (!done) {
    NoteWriteFailure();
    return -1;
  }
  file.Close();
  plat::DeleteFile(path);
  // The alphabetic index and the name links beside the file may hold what
  // the batch made: they are built again.
  for (const char letter : {'a', 'x'}) {
    const std::string companion = AlphaIndexFile::PathFor(host_->path, letter);
    if (companion != host_->path) plat::DeleteFile(companion);
  }
  batchUndone_ = true;
  if (tell)
    plat::MessageBox(res::LoadString(res::kIdsBatchUndone), kFailureCaption,
                     plat::kMbOk | plat::kMbIconExclamation);
  return 1;
}

void BlockStore::TellImportLeft() {
  const unsigned why = std::exchange(importLeft_, 0u);
  if (why == 0) return;
  std::string left = res::LoadString(res::kIdsImportLeftUnknown);
  if (importStartIndividuals_ >= 0 && importStartMarriages_ >= 0 && host_->liveIndividuals >= 0 &&
      host_->liveMarriages >= 0)
    left = res::FormatString(
        res::kIdsImportLeftCounts,
        {std::to_string(std::max(0, host_->liveIndividuals - importStartIndividuals_)),
         std::to_string(std::max(0, host_->liveMarriages - importStartMarriages_))});
  plat::MessageBox(res::FormatString(res::kIdsImportLeft, {res::LoadString(why), left}),
                   kFailureCaption, plat::kMbOk | plat::kMbIconExclamation);
}
