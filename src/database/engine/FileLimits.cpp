// The limits a damaged family file is held to: what its blocks can address,
// which type of block an offset lies in, and the header's counts held to
// them at open.
#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "BlockStore.h"
#include "FileHandle.h"
#include "ORV3.h"
#include "Ports.h"
#include "RecordDescriptions.h"
#include "StringIds.h"
#include "StringStore.h"
#include "StringTable.h"
#include "WriteGuard.h"

using namespace orv;

namespace {

// Record kinds that keep their own highest number in the header.
constexpr RecordKind kNumberedKinds[] = {
    RecordKind::Individual, RecordKind::Marriage, RecordKind::NoteBlock,  RecordKind::FamilyLink,
    RecordKind::Citation,   RecordKind::Source,   RecordKind::Repository, RecordKind::UserEvent,
    RecordKind::EventType,  RecordKind::Contact,  RecordKind::Multimedia,
};

// The smallest string entry: its fields, one character and the terminator.
constexpr int kSmallestEntry = kEntryText + 2;

std::int32_t ToI32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t BlockStore::TypeMapBlocks(int blockType) const {
  std::int64_t n = 0;
  for (int g = 0; g < GroupCount(); ++g)
    if (const GroupIndex* group = Group(g)) n += group->TypeCount(blockType);
  return ToI32(n);
}

std::int32_t BlockStore::RecordCapacity(int blockType, int perBlock) const {
  // Numbers run through the DBMap's counts group by group (as a record is
  // located); a number counts only when its block is in the type map and
  // inside the file.
  const long long size = FileSize();
  std::int64_t numbered = 0, highest = 0;
  for (int g = 0; g < kMaxGroups; ++g) {
    const int counted = std::max(dbMap_.Count(g, blockType), 0);
    const GroupIndex* group = Group(g);
    int backed = 0;
    while (group && backed < counted) {
      const int k = group->Position(blockType, backed);
      if (k < 1 || BlockOffset(g, k) + kBlockSize > size) break;
      ++backed;
    }
    if (backed > 0) highest = numbered + std::int64_t{backed} * perBlock;
    numbered += std::int64_t{counted} * perBlock;
  }
  return ToI32(highest);
}

int BlockStore::BlockTypeAt(std::int64_t pos) const {
  if (pos < kBlocksOffset) return 0;
  const std::int64_t b = (pos - kBlocksOffset) / kBlockSize;
  const std::int64_t g = b / kGroupPositions;
  const int k = static_cast<int>(b % kGroupPositions);
  if (g >= GroupCount()) return 0;
  const GroupIndex* group = Group(static_cast<int>(g));
  if (!group) return 0;
  return k == 0 ? static_cast<int>(kBlockFirst) : group->TypeAt(k);
}

bool BlockStore::InBlockOfType(std::int64_t pos, std::int64_t len, int type) const {
  if (len < 0 || BlockTypeAt(pos) != type) return false;
  return (pos - kBlocksOffset) % kBlockSize + len <= kBlockSize;
}

unsigned BlockStore::DamagedPartAt(std::int64_t pos, std::size_t len) const {
  if (host_->damageLeftToCheck || len == 0) return 0;
  const std::int64_t end = pos + static_cast<std::int64_t>(len);
  // A noted record that starts before end and ends after pos.
  auto after = damagedRecords_.lower_bound(end);
  if (after != damagedRecords_.begin() && std::prev(after)->second > pos)
    return res::kIdsChangeNotMadeDamagedChain;
  if (distrustedKinds_.empty()) return 0;
  for (std::int64_t at = pos; at < end;) {
    const int type = BlockTypeAt(at);
    if (std::find(distrustedKinds_.begin(), distrustedKinds_.end(), type) != distrustedKinds_.end())
      return res::kIdsChangeNotMadeDamaged;
    if (at < kBlocksOffset) {
      at = kBlocksOffset;
      continue;
    }
    at = kBlocksOffset + ((at - kBlocksOffset) / kBlockSize + 1) * kBlockSize;
  }
  return 0;
}

bool BlockStore::MayWriteKind(int blockType) {
  if (reading_ > 0 || holding_ > 0 || host_->readOnly || host_->damageLeftToCheck ||
      (editing_ > 0 && editOfRepairs_) ||
      std::find(distrustedKinds_.begin(), distrustedKinds_.end(), blockType) ==
          distrustedKinds_.end())
    return true;
  TellDamagedPartRefused(res::kIdsChangeNotMadeDamaged);
  return false;
}

bool BlockStore::TellDistrustedRefusal() {
  if (distrustedKinds_.empty() || host_->damageLeftToCheck) return false;
  TellDamagedPartRefused(res::kIdsChangeNotMadeDamaged);
  return true;
}

bool BlockStore::TellDistrustedRefusal(const std::vector<int>& kinds) {
  const bool met = std::any_of(kinds.begin(), kinds.end(), [this](int kind) {
    return std::find(distrustedKinds_.begin(), distrustedKinds_.end(), kind) !=
           distrustedKinds_.end();
  });
  return met && TellDistrustedRefusal();
}

void BlockStore::NoteDamagedRecord(std::int64_t pos, std::size_t len) {
  if (pos < kBlocksOffset || len == 0 || host_->damageLeftToCheck) return;
  std::int64_t& end = damagedRecords_[pos];
  end = std::max(end, pos + static_cast<std::int64_t>(len));
}

void BlockStore::TellDamagedPartRefused(unsigned text) {
  // An undoable batch (an import) is refused whole: it writes nothing more,
  // and its end puts the file back as it was before it, which the refusal's
  // box already says.
  if (batch_ && (host_->undo.IsOpen() || refuseBatchWrites_) && !batchBroken_)
    batchBroken_ = batchRefused_ = true;
  TellRefused(text, res::kIdsChangeRefusedKind);
}

void BlockStore::TellFileFull() { TellRefused(res::kIdsChangeNotMadeFileFull, res::kIdsFileFullKind); }

int BlockStore::FileFullRefusals() const {
  return TimesTold(res::LoadString(res::kIdsFileFullKind));
}

void BlockStore::TellRefused(unsigned text, unsigned refusal) {
  // A change under way that met the damaged part (or the file's limit) is
  // given up whole at its end, whatever its caller makes of the failed step.
  // Every refused change is told, once; a batch tells its first refusal
  // only, and its end how it went.
  const bool toldInChange = editing_ > 0 ? editRefused_ : batch_ && batchRefusalTold_;
  // A change counts once however many of its steps were refused (a new
  // person's given name and surname); in a batch each refusal counts, so
  // that an import can ask after each record whether one came.
  const bool countedInChange = editing_ > 0 && editRefused_;
  if (editing_ > 0) editRefused_ = true;
  if (batch_) batchRefusalTold_ = true;
  const std::string kind = res::LoadString(refusal);
  lastFailureText_ = res::LoadString(text);
  lastFailureKind_ = kind;
  if (!countedInChange) ++told_[kind];
  if (toldInChange) return;
  ++boxesShown_;
  ++shown_[kind];
  plat::MessageBox(lastFailureText_, kFailureCaption, plat::kMbOk | plat::kMbIconExclamation);
}

bool BlockStore::JudgesEmptyHeads() const { return !batch_ && !host_->damageLeftToCheck; }

void BlockStore::TellReadOnlyRefused() {
  // A file open read-only refuses every change alike: its box comes once.
  if (told_["read-only"]++ == 0) return TellRefused(res::kIdsReadOnlyDevice, res::kIdsChangeRefusedKind);
  if (editing_ > 0) editRefused_ = true;
  lastFailureText_ = res::LoadString(res::kIdsReadOnlyDevice);
  lastFailureKind_ = res::LoadString(res::kIdsChangeRefusedKind);
  ++told_[lastFailureKind_];
}

void BlockStore::ReportDamage(const std::string& what) {
  if (damageReported_ || host_->damageLeftToCheck) return;
  damageReported_ = true;
  if (std::exchange(host_->damageTold, true)) return;
  plat::MessageBox(res::FormatString(res::kIdsDamagedText, {what}),
                   res::LoadString(res::kIdsDamagedCaption),
                   plat::kMbOk | plat::kMbIconExclamation);
}

bool BlockStore::MayMendAtOpen() const {
  return !damageReported_ && !host_->readOnly && !host_->damageLeftToCheck;
}

bool BlockStore::OpenedForCheck() const { return host_->damageLeftToCheck; }

void BlockStore::TellOnce(const std::string& kind, const std::string& text,
                          const std::string& caption, unsigned flags) {
  if (told_[kind]++ != 0) return;
  const std::string box = text + "\n\n" + WhatToDoNext();
  // A broken undoable batch puts the file back at its end and says so
  // there: one failure, one box, and a true one.
  if (batchBroken_) {
    if (batchHeldText_.empty()) batchHeldText_ = box;
    return;
  }
  ++boxesShown_;
  ++shown_[kind];
  plat::MessageBox(box, caption, flags);
}

std::string BlockStore::WhatToDoNext() {
  return res::LoadString(db::MakingNewFile() ? res::kIdsNewFileNotWritten : res::kIdsWhatToDoNext);
}

bool BlockStore::TellLastFailureAgain(int shownBefore) {
  if (boxesShown_ != shownBefore || lastFailureText_.empty()) return false;
  ++boxesShown_;
  if (!lastFailureKind_.empty()) ++shown_[lastFailureKind_];
  plat::MessageBox(lastFailureText_, kFailureCaption, plat::kMbOk | plat::kMbIconExclamation);
  return true;
}

int BlockStore::TimesTold(const std::string& kind) const {
  const auto found = told_.find(kind);
  return found == told_.end() ? 0 : found->second;
}

int BlockStore::TimesShown(const std::string& kind) const {
  const auto found = shown_.find(kind);
  return found == shown_.end() ? 0 : found->second;
}

int BlockStore::WriteFailuresTold() const {
  // Asked after every record an import writes: nothing told, nothing to look up.
  if (told_.empty()) return 0;
  return TimesTold(kWriteErrorKind) + TimesTold(res::LoadString(res::kIdsChangeNotMadeKind)) +
         TimesTold(res::LoadString(res::kIdsChangeRefusedKind));
}

void BlockStore::TellFailedCommit(bool restored) {
  if (!restored) {
    lastFailureText_ = std::string("Write Error\n\n") + WhatToDoNext();
    lastFailureKind_ = kWriteErrorKind;
    TellOnce(kWriteErrorKind, "Write Error", kFailureCaption, plat::kMbOk);
    return;
  }
  // Nothing of the change is on the file: the user is told why, and that
  // the file needs no repair.
  const bool full = plat::FileErrorFromErrno(host_->Io().LastErrno()) == plat::kFileDiskFull;
  const std::string kind = res::LoadString(res::kIdsChangeNotMadeKind);
  // A Check/Repair's mends that could not be written leave the damage it
  // found: its report names it, and it is to be run again.
  const unsigned text = editOfRepairs_
                            ? (full ? res::kIdsRepairNotMadeDiskFull : res::kIdsRepairNotMadeWriteFailed)
                            : (full ? res::kIdsChangeNotMadeDiskFull : res::kIdsChangeNotMadeWriteFailed);
  lastFailureText_ = res::LoadString(text);
  lastFailureKind_ = kind;
  if (told_[kind]++ != 0) return;
  ++boxesShown_;
  ++shown_[kind];
  plat::MessageBox(lastFailureText_, kFailureCaption, plat::kMbOk | plat::kMbIconExclamation);
}

std::string BlockStore::RepeatedFailures() const {
  std::string lines;
  // Only a kind whose box came the first time alone: one shown each time
  // (a screen's Save tells its change again) was not held back.
  for (const auto& [kind, times] : told_)
    if (times > 1 && TimesShown(kind) == 1)
      lines += res::FormatString(res::kIdsRepeatedLine, {kind, std::to_string(times)}) + "\n";
  return lines;
}

int BlockStore::ClampHeaderToCapacity(
    const std::function<std::int32_t(RecordKind, std::int32_t)>& lastWritten,
    const std::function<std::int32_t(RecordKind, std::int32_t, std::int32_t)>& lastRecordAfter) {
  int held = 0;
  const auto hold = [&](int field, std::int64_t highest) {
    const std::int32_t v = head_.I32(field);
    const std::int32_t c = std::clamp<std::int32_t>(v, 0, ToI32(highest));
    if (c != v) {
      head_.SetI32(field, c);
      ++held;
    }
  };
  for (RecordKind kind : kNumberedKinds) {
    const RecordLayout& l = LayoutOf(kind);
    const std::int32_t capacity = RecordCapacity(l.blockType, l.perBlock);
    // Beyond the blocks the number is lost; the records written say where
    // it was.
    hold(l.highestField,
         head_.I32(l.highestField) > capacity ? lastWritten(kind, capacity) : capacity);
  }
  for (int t = 1; t <= kMapTypes; ++t) {
    const int field = BlockCountField(t);
    if (field >= 0 && t != kBlockFirst) hold(field, TypeMapBlocks(t));
  }
  for (const int kind : {0, 4}) {
    const StoreFields& store = StoreOfKind(kind);
    hold(store.countField,
         std::int64_t{TypeMapBlocks(store.blockType)} * (kBlockSize / kSmallestEntry));
  }
  // Records past a highest number that damage lowered are records: the
  // next new one must not be written over them. (A batch or add cut short
  // leaves them too; its recovery raises the number without damage told.)
  int raised = 0;
  if ((head_.Byte(kHeadBatchMark) & (kMarkBatch | kMarkAdd)) == 0)
    for (RecordKind kind : kNumberedKinds) {
      const RecordLayout& l = LayoutOf(kind);
      // Slots of a kind whose records (live or deleted) are never all
      // zeros that hold only zeros up to the highest number are no records:
      // damage raised it.
      if (DescriptionOf(kind).neverBlank) hold(l.highestField, lastWritten(kind, head_.I32(l.highestField)));
      // Of a kind whose older files may hold records of zeros, such slots
      // above the last that holds a byte hold nothing either way: nothing
      // is made up of them. The number is held below them in memory only,
      // without a question; the next change writes it with its counts, and
      // Check/Repair names the slots by the file's own header.
      if (DescriptionOf(kind).blankMark.Kept())
        head_.SetI32(l.highestField, lastWritten(kind, head_.I32(l.highestField)));
      const std::int32_t v = head_.I32(l.highestField);
      const std::int32_t last =
          lastRecordAfter(kind, v, RecordCapacity(l.blockType, l.perBlock));
      if (last > v) {
        head_.SetI32(l.highestField, last);
        ++raised;
      }
    }
  if (raised > 0) {
    if (host_->readOnly)
      heldHeader_ = true;
    else
      (void)WriteHeader(HeadPart::Whole);  // a mend: memory holds it; a failure is told
    if (held == 0) ReportDamage(res::LoadString(res::kIdsRaisedCountsWhat));
  }
  if (held == 0 && !allocationDamaged_ && !journalDoubtful_) {
    // Free positions held to free need no write: the user is only told.
    if (typeMapDamaged_) ReportDamage(res::LoadString(res::kIdsTypeMapWhat));
    if (blockKindsDamaged_) ReportDamage(res::LoadString(res::kIdsBlockKindsWhat));
    return 0;
  }
  damageReported_ = true;
  // The record of an edit cut short that does not agree with the file is
  // asked about first: going on keeps every byte and only clears the mark.
  const unsigned what = journalDoubtful_ ? res::kIdsDoubtfulJournalWhat : res::kIdsHeldCountsWhat;
  const unsigned question =
      journalDoubtful_ ? res::kIdsDoubtfulJournalText : res::kIdsHeldCountsText;
  if (host_->damageLeftToCheck) {
    // Held as with OK; a repair writes the header with its first write, and
    // a check that only reports is told that the header was held.
    if (host_->readOnly)
      heldHeader_ = true;
    else
      (void)WriteHeader(HeadPart::Whole);  // a mend: memory holds it; a failure is told
    return held;
  }
  if (host_->readOnly) {
    plat::MessageBox(res::FormatString(res::kIdsDamagedText, {res::LoadString(what)}),
                     res::LoadString(res::kIdsDamagedCaption),
                     plat::kMbOk | plat::kMbIconExclamation);
    return held;
  }
  // Cancel is the default: going on writes into a file the open does not
  // trust (a change the journal cannot vouch for may be half in place), so
  // Return leaves it as it is for Check/Repair.
  if (!host_->damageTold &&
      plat::MessageBox(res::LoadString(question), res::LoadString(res::kIdsDamagedCaption),
                       plat::kMbOkCancel | plat::kMbIconExclamation | plat::kMbDefButton2) !=
          plat::kIdOk) {
    host_->leftForCheck = true;
    return -1;
  }
  host_->damageTold = true;
  // Written with the first edit (the open holds its mends back); as above.
  (void)WriteHeader(HeadPart::Whole);
  return held;
}
