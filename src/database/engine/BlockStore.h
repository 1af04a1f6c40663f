#pragma once
// The block level of an open family file: the in-memory header, the DBMap
// and the group indexes, batch mode, block allocation, and the engine's only
// positioned reads and writes of the family file.
//
// Keeps: the header (written back by parts: whole, counter area, tail), the
// DBMap (block counts per group and type, mirrored near the header), one
// index per group of where each block type lies, and the batch flag.
// Guarantees: a new block is zeroed, typed in its group's first block and
// counted in the DBMap, its mirror and the header before it is handed out;
// outside batch mode the header reaches the disk with it. Writes are
// skipped (success) on a read-only file and show "Write Error" when short.
// A damaged file is met with limits: at open the groups, the used
// positions and every highest-number and count field of the header are
// held to what the file's size and type maps can really hold (reported once
// as damage, written back only when the file may be written and the user
// goes on); a link into a block is checked against the block's type before
// it is followed; a read scope skips every write (as on a read-only file) so
// that reading never changes the file.
// Needs: only the host's file and read-only flag.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileLayout.h"
#include "WriteBehind.h"

struct EngineHost;
struct NewFileOptions;
namespace plat {
class RandomAccessFile;
}

class BlockStore {
 public:
  explicit BlockStore(EngineHost* host);
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;

  // ---- file structures ----
  // Writes the header, mirror, group 0 and the DBMap of a new file into the
  // opened, empty file. 1, or 0 when a write failed.
  [[nodiscard]] int Create(const std::string& path, const NewFileOptions& options);
  // Reads the header, mends stale allocation counters, builds the group
  // indexes and reads the DBMap (rebuilding it when needed), merging the
  // mirror into it. 1, or -1 when the file cannot be used.
  int OpenStructures();

  // ---- header, batch mode ----
  const orv::FileHead& Head() const { return head_; }
  orv::FileHead& Head() { return head_; }
  const orv::DBMap& Map() const { return dbMap_; }
  // Writes a part of the header. In batch mode the counter area is skipped
  // (success) and the whole header is skipped (failure); the tail is always
  // written. A whole-header write sets the format version to "400".
  [[nodiscard]] bool WriteHeader(orv::HeadPart part);
  // Enters batch mode and marks the header's tail, so that a file left by a
  // process that died in the batch is mended when it is next opened.
  void BeginBatch();
  // Enters batch mode as BeginBatch does, keeping the batch undoable: the
  // file's length and its bytes before the first block (header, mirror)
  // go to the undo file beside it (".oru") before the mark is set, and each
  // block the file held before the batch goes there before it is first
  // written over. A process that dies in the batch leaves the mark with its
  // undo bit, and the next open puts the old bytes back (the batch is
  // undone, the file is as before it; the user is told). Blocks added past
  // the old end need nothing kept. When the undo file cannot be written
  // (no path, a full disk) the batch goes on as a plain one, recovered at
  // open as BeginBatch's. Either way the mark says an import runs, and the
  // file's live individuals and marriages are noted beside the header, so
  // that the open after a cut tells the user what remains of an import it
  // could not undo. true while the batch is undoable. A plain one on a
  // family the open distrusts a kind of writes nothing: it could not put
  // back what it wrote before a refusal for that damage, so its first write
  // is refused whole (told with the damage box), and its mark is not set.
  [[nodiscard]] bool BeginUndoableBatch();
  bool BatchUndoable() const;
  // How many undoable batches have begun: what is kept for one batch alone
  // is told from the next one's.
  std::uint64_t UndoableBatches() const { return undoableBatches_; }
  // true when this open put back a batch that was cut short, or when
  // EndBatch put back an undoable batch a write of which failed.
  bool BatchUndone() const { return batchUndone_; }
  // true while an undoable batch is broken by a failed write (see EndBatch).
  bool BatchBroken() const { return batchBroken_; }
  // true when the last EndBatch put a broken batch back (or left its mark
  // for the next open to do so): what the parts keep must be read again.
  bool PutBackAtEnd() const { return putBackAtEnd_; }
  // At open, after the recovery of a batch cut short: when it was an import
  // that could not be undone (its undo file missing, damaged or never
  // written), tells the user so and how many individuals and families of
  // it remain. Shows nothing otherwise.
  void TellImportLeft();
  // Leaves batch mode and writes the whole header, counters included; false
  // when a write failed. An undoable batch a write of which failed (of the
  // family file, or of the undo file, which is never given up in the middle
  // of the batch; every write after the failure is refused) is put back
  // from its undo file instead, so that none of its records is left half
  // written: false, with BatchUndone() true and the file as it was before
  // the batch (the parts' state in memory must be read again); when that
  // cannot be done, the mark stays and the next open puts the batch back.
  // The undo file of an undoable batch is deleted once
  // the header without the mark is on the file. A batch whose end failed is
  // kept as it stands: its undo is given up and its import mark cleared
  // before any later write is made (the batch mark stays, so that the next
  // open mends its counters and trees), so that nothing the user does after
  // it is undone at the next open.
  [[nodiscard]] bool EndBatch();
  bool InBatch() const { return batch_; }
  // Whether a change runs under an edit scope (EditScope), which a refusal
  // gives up whole at its end.
  bool InEdit() const { return editing_ > 0; }
  // Sets or clears the header's tree-change mark (written in the tail);
  // nothing in batch mode, whose own mark covers the trees, nor while
  // nothing may be written.
  void MarkTreeChange(bool on);
  // Sets or clears the header's add mark the same way.
  void MarkAdd(bool on);
  // Flushes the file to disk unless in batch mode, read-only or closed.
  void Flush();

  // ---- the note of a clean close (orv::kCleanClosePlace) ----
  // The file's time of last change (nanoseconds), 0 when it has none.
  std::int64_t FileModified() const;
  // true when the file is as the close that noted it clean left it: the
  // note is there, and the file's time of last change, its length and its
  // header are those the note names.
  bool ClosedClean() const;
  // Notes that the file closes clean, after its writes went to the disk,
  // and gives the file the time the note names. false when any of it could
  // not be done (the note then does not hold); nothing is told, as the note
  // only spares the next open a walk of the records.
  bool NoteCleanClose();
  // true when the open or a read met damage (told, or left to a check),
  // a failure was told, or Check/Repair wrote its mends in this open file.
  bool MetDamage() const;
  std::string GetFormatVersion() const { return head_.Text(orv::kHeadFormatVersion, 4); }

  // ---- groups and blocks ----
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  const orv::GroupIndex* Group(int g) const {
    return g >= 0 && g < GroupCount() ? groups_[static_cast<std::size_t>(g)].get() : nullptr;
  }
  // (Re)builds the index of group g from its first block; 1 or 0.
  int BuildGroupIndex(int g);
  int IncrementFileBlockCount(int type);
  // File offset of a new zeroed block of the type, or -1.
  std::int64_t AllocateBlock(int type);
  // Allocates blocks of the type until record r is addressable; 1 or 0.
  int EnsureRecordBlocks(std::int32_t r, int type, int perBlock);
  int SetFileBlockCount(int type, std::int32_t count, bool setHighest);

  // ---- limits of a damaged file ----
  // The highest record number the blocks of a type address: the last
  // record of a group's blocks that both the DBMap and the type map show.
  std::int32_t RecordCapacity(int blockType, int perBlock) const;
  // Blocks of a type the groups' type maps show.
  std::int32_t TypeMapBlocks(int blockType) const;
  // Type of the block that holds file offset pos (kBlockFirst for a group's
  // first block); 0 for the header area or an offset beyond the groups.
  int BlockTypeAt(std::int64_t pos) const;
  // true when len bytes from pos lie inside one block of the type.
  bool InBlockOfType(std::int64_t pos, std::int64_t len, int type) const;
  // The text that refuses a write of bytes at pos into the damaged part of
  // the file: a block of a kind the open distrusts (distrustedKinds_) or a
  // record of a chain a read found damaged (damagedRecords_); 0 when they
  // lie in neither. Never for Check/Repair, which mends them.
  unsigned DamagedPartAt(std::int64_t pos, std::size_t len) const;
  // Tells that a change was not made because it would write into a damaged
  // part of the file (text: what DamagedPartAt named): once for each change
  // (an edit that met it tells it at its first refused write; outside an
  // edit each refused call is a change), and in a batch once.
  void TellDamagedPartRefused(unsigned text);
  // Tells, as TellDamagedPartRefused, that a change was not made because
  // the family file is open read-only.
  void TellReadOnlyRefused();
  // Where AllocateBlock puts the next block (the first position of a new
  // group when the last is full); -1 when the file has no room for another
  // group.
  std::int64_t NextBlockOffset() const;
  // Tells, as TellDamagedPartRefused, that a change was not made because
  // the family file is full: it would need a block where the file cannot
  // name one, or a text where no 32-bit offset names it (kLastNamedByte).
  // The change under way is given up whole at its end; a batch (an import)
  // goes on, and asks FileFullRefusals whether to stop.
  void TellFileFull();
  // How many changes were refused for a full family file since the open.
  int FileFullRefusals() const;
  // Whether a change may number or write records kept in blocks of the
  // type: false, told as a refusal, for a kind the open distrusts (its
  // numbers lead through the wrong blocks); true in reads, for
  // Check/Repair and where nothing is written.
  bool MayWriteKind(int blockType);
  // Whether the change under way met the damaged part and was told so: it
  // is given up whole at its end, and a step of it that fails for that has
  // nothing more to tell.
  bool ChangeRefused() const { return editing_ > 0 && editRefused_; }
  // A change that failed in a file with kinds the open distrusts is told as
  // refused for that damage (TellDamagedPartRefused); false, telling
  // nothing, for a file without.
  bool TellDistrustedRefusal();
  // The same for a command that reads and writes only the blocks of kinds:
  // refused (told) where the open distrusts one of them.
  bool TellDistrustedRefusal(const std::vector<int>& kinds);
  // Whether a change that relies on an owner's empty head link looks for
  // records that still name the owner from the other end: not in a batch
  // (an import, whose new records no other names yet) nor for Check/Repair.
  bool JudgesEmptyHeads() const;
  // Whether the open distrusts the blocks of some kind (its box told so).
  bool DistrustsAKind() const { return !distrustedKinds_.empty(); }
  // Notes the record at pos (len bytes) as part of a chain or ring a read
  // found damaged and told: a change that would write into it is given up
  // whole until Check/Repair has run, so that the repair, which follows
  // the links as they were, loses nothing the change made.
  void NoteDamagedRecord(std::int64_t pos, std::size_t len);
  // Finds the kinds a moved type byte leaves in doubt (distrustedKinds_),
  // at the open and again after Check/Repair's change.
  void JudgeMovedKinds();
  // Whether a block inside the file shows a type byte that is no kind's
  // (free, past the kinds, a group's first block or a DBMap the header
  // does not name).
  bool StrayTypeInFile() const;
  // Shows the damaged-file message naming what is wrong, once per open.
  void ReportDamage(const std::string& what);
  // true when the open may write mends of its own: the file is open for
  // writing, not for a Check, and no damage was found to tell.
  bool MayMendAtOpen() const;
  // true while the file is opened for Check/Repair.
  bool OpenedForCheck() const;
  // Shows a failure's message the first time its kind is met in this open
  // file and counts it every time, so that a damaged structure met again
  // and again (every individual of a cut file) is told once. The text is
  // followed by what the user does next (run Check/Repair, make room on the
  // disk).
  void TellOnce(const std::string& kind, const std::string& text, const std::string& caption,
                unsigned flags);
  // What the user does after a failure: run Check/Repair; while a new
  // family file is being made, nothing is left to check (the file is not
  // made), so make room on the disk.
  static std::string WhatToDoNext();
  // The kind of a failed write of the family file.
  static constexpr const char* kWriteErrorKind = "Write Error";
  // The caption of the failure boxes: the program's name.
  static constexpr const char* kFailureCaption = "Korvane";
  // Tells, once per open file, that the family file no longer has its name
  // on the disk (deleted or moved while open): what is written now is lost
  // at close unless the user saves a copy.
  void TellNameGone();
  // How often a kind of failure was met since the file was opened.
  int TimesTold(const std::string& kind) const;
  // How many boxes of a kind were shown (the first, and each told again).
  int TimesShown(const std::string& kind) const;
  // The failed writes told since the file was opened: those that left the
  // file for Check/Repair and the changes given up whole.
  int WriteFailuresTold() const;
  // Failure boxes shown since the file was opened.
  int FailureBoxesShown() const { return boxesShown_; }
  // A change that did not reach the file is told every time: when no box
  // was shown since shownBefore (its kind was told before), the box of the
  // last failed write or change is shown again. true when one was shown.
  bool TellLastFailureAgain(int shownBefore);
  // The kinds met more than once, with how often each was met: the lines
  // of the summary the user is shown when the file is closed ("" when no
  // kind repeated).
  std::string RepeatedFailures() const;
  // Holds every highest-number and count field of the header to what the
  // blocks can hold (a highest number beyond them to the last record
  // written, as lastWritten finds it below a number); reports a change as
  // damage. With a writable file the user may stop there (-1, nothing
  // written) or go on (the header is written back). The number of fields
  // held, or -1.
  // A highest number below the last slot that holds a record
  // (lastRecordAfter: the last after a number, up to a number) is raised to
  // it, and the user told that the file needs Check/Repair.
  int ClampHeaderToCapacity(
      const std::function<std::int32_t(orv::RecordKind, std::int32_t)>& lastWritten,
      const std::function<std::int32_t(orv::RecordKind, std::int32_t, std::int32_t)>&
          lastRecordAfter);

  // true while mends of the open are held back from the file.
  bool HoldsMends() const { return heldHeader_ || heldDBMap_; }
  // Writes the held mends now; true when there were none or they were written.
  [[nodiscard]] bool WriteMends() { return !HoldsMends() || WriteHeldMends(); }
  // The DBMap count of a type in a group as the file holds it: a cell
  // raised alone, or past what a group holds, is held in memory to the
  // blocks the type map shows.
  int StoredDBMapCount(int g, int t) const;
  // Sets the DBMap count of a type in a group and writes it with its mirror.
  [[nodiscard]] bool MendDBMapCount(int g, int t, int count);

  // ---- read scopes and held flushes ----
  // While a read scope is open every write is skipped (success) and no block
  // is allocated: what a read would mend in passing waits for a write.
  class ReadScope {
   public:
    explicit ReadScope(BlockStore& b) : b_(b) { ++b_.reading_; }
    ~ReadScope() { --b_.reading_; }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

   private:
    BlockStore& b_;
  };
  bool Reading() const { return reading_ > 0; }
  // While a mend hold is open (the mends of opening a file), the writes of
  // the header, the mirror and the DBMap are held in memory: they reach the
  // file before the first later write (an edit), so that an open in which
  // nothing is edited, or that the user cancels, writes nothing.
  class MendHold {
   public:
    explicit MendHold(BlockStore& b) : b_(b) { ++b_.holding_; }
    ~MendHold() { --b_.holding_; }
    MendHold(const MendHold&) = delete;
    MendHold& operator=(const MendHold&) = delete;

   private:
    BlockStore& b_;
  };
  // Flushes asked for while a hold lasts become one flush at its end.
  class FlushHold {
   public:
    explicit FlushHold(BlockStore& b) : b_(b) { ++b_.flushHolds_; }
    ~FlushHold() {
      if (--b_.flushHolds_ == 0 && b_.flushWanted_) {
        b_.flushWanted_ = false;
        b_.Flush();
      }
    }
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;

   private:
    BlockStore& b_;
  };

  // ---- positioned access to the family file ----
  // Write: skipped (success) when read-only; "Write Error" when short.
  [[nodiscard]] bool Put(std::int64_t pos, const void* data, std::size_t len);
  // A write whose order does not matter to a batch cut short, because the
  // next open rebuilds what it holds (the links of the record trees): in
  // batch mode it is held in memory, read back from there, and written with
  // the others of its block when the batch ends (or when many are held).
  // Outside batch mode, or longer than kMaxHeldWrite bytes, it is a Put.
  [[nodiscard]] bool PutLater(std::int64_t pos, const void* data, std::size_t len);
  static constexpr std::size_t kMaxHeldWrite = 12;
  // Writes the held writes, a write per block (one each where small writes
  // are cheap); true when all reached the file (those that did not stay
  // held, and the batch mark stays set).
  [[nodiscard]] bool WriteHeldWrites();
  // How many pages of the file an undoable batch keeps in memory before it
  // writes them out (a test writes them out more often, so that an import
  // is cut at many writes).
  void SetWriteBehindPages(std::size_t pages) { behind_.SetMaxPages(pages); }
  // The first write of a record just numbered. While a NewRecordWait lives
  // in batch mode it waits, read back from memory, until the next write: one
  // that covers it (the record written whole) reaches the file in its place,
  // any other is preceded by it, so the file goes through the same states
  // less one. Otherwise it is a Put.
  [[nodiscard]] bool PutNew(std::int64_t pos, const void* data, std::size_t len);
  // Opened by a call that numbers a record and writes it whole: when it ends
  // the waiting write, if any, is on the file, so a call that returned has
  // its record there.
  class NewRecordWait {
   public:
    // Outside a batch the add runs under the header's add mark, which stays
    // when a write of the add failed.
    explicit NewRecordWait(BlockStore& b) : b_(b) {
      if (b_.newRecordWaits_++ == 0) {
        b_.failuresAtAdd_ = b_.writeFailures_;
        b_.MarkAdd(true);
      }
    }
    // A call that answers for the add ends the wait itself and reads End's
    // answer; one left on the way (an early return) only finishes the writes.
    ~NewRecordWait() { (void)End(); }
    // Ends the wait (once): writes what still waits and clears the add mark.
    // False when a write of the add or the clearing failed, so that the add
    // fails; the mark then stays for the next open.
    [[nodiscard]] bool End() {
      if (ended_) return ok_;
      ended_ = true;
      if (--b_.newRecordWaits_ > 0) return ok_ = true;
      ok_ = b_.WritePending() && b_.failuresAtAdd_ == b_.writeFailures_;
      if (ok_) {
        b_.MarkAdd(false);
        ok_ = b_.failuresAtAdd_ == b_.writeFailures_;
      }
      return ok_;
    }
    NewRecordWait(const NewRecordWait&) = delete;
    NewRecordWait& operator=(const NewRecordWait&) = delete;

   private:
    BlockStore& b_;
    bool ended_ = false;
    bool ok_ = false;
  };
  // An edit reaches the file whole or not at all. While an EditScope lives
  // outside a batch, every write is kept in memory (and read back from
  // there). When the outermost one ends, its place beside the header is
  // noted and the header's edit mark set, then the kept writes are written
  // as one journal past the end of the file, in one write with the edit's
  // new blocks before it (so that the file holds every page the edit needs
  // before anything goes in place), then they are written in place, the
  // journal is cut off and the mark cleared. A process stopped on the way
  // leaves the mark: the next open writes a whole journal in place again,
  // and cuts off one that is not whole (never a block the file's header or
  // type maps name; a journal record that does not agree with the file is
  // damage, asked about before anything is written). When the journal
  // cannot be written (a full disk) the file is put back as it was, nothing
  // is written in place, and the header, the DBMap and the group indexes in
  // memory go back to what the file holds. Once the journal is whole the
  // edit stands: writes in place that fail are kept in memory (reads see
  // them) and made again before any later write, which fails while they
  // cannot be made, so that nothing is written over the journal.
  class EditScope {
   public:
    // What becomes of the mends the open holds (HoldsMends): written to the
    // file before the edit begins, or kept with the edit's writes (from its
    // first write, or at its end), so that an edit that reads the file as it
    // was (Check/Repair, which takes its header from the file) leaves it
    // untouched until its journal is whole.
    enum class Mends { First, InEdit };
    // What a change that could not be written is told as: the user's change,
    // or the mends of a Check/Repair.
    enum class Told { Change, Repairs };
    explicit EditScope(BlockStore& b, Mends mends = Mends::First, Told told = Told::Change);
    ~EditScope() { (void)End(); }  // as for NewRecordWait
    // Ends the scope (once); false when the outermost one's writes did not
    // all reach the file, so that the edit fails.
    [[nodiscard]] bool End();
    // Ends the scope of a call that failed: the outermost one's writes are
    // given up (the file is left as it was); an inner one leaves the answer
    // to the call around it.
    void GiveUp();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

   private:
    BlockStore& b_;
    bool ended_ = false;
    bool ok_ = true;
    bool keepMends_ = false;
  };
  // Called when the writes of an edit were given up: what the engine keeps
  // of the file in memory is read again.
  void SetOnEditDropped(std::function<void()> f) { onEditDropped_ = std::move(f); }
  // Called where a batch begins, ends or is put back: records change there
  // in ways no single write tells (held writes, the undo file's blocks).
  void SetOnBatchEdge(std::function<void()> f) { onBatchEdge_ = std::move(f); }
  // Called before each write (Put) that no RecordWrite scope covers, with
  // its place and length: what is kept of the records in memory may no
  // longer hold where it lands.
  void SetOnPutBehind(std::function<void(std::int64_t, std::size_t)> f) {
    onPutBehind_ = std::move(f);
  }
  // While one is open, writes are those whose effect on the records their
  // writer tells itself: a whole-record write (RecordStore), the zeros of
  // a new block, which name nothing.
  class RecordWrite {
   public:
    explicit RecordWrite(BlockStore& b) : b_(b) { ++b_.recordWrites_; }
    ~RecordWrite() { --b_.recordWrites_; }
    RecordWrite(const RecordWrite&) = delete;
    RecordWrite& operator=(const RecordWrite&) = delete;

   private:
    BlockStore& b_;
  };
  // Called first by EndBatch of a batch no failed write broke: writes the
  // parts hold back for the batch's end (the string stores' entries that
  // wait to be hung in their trees) reach the file with the batch.
  void SetBeforeBatchEnd(std::function<void()> f) { beforeBatchEnd_ = std::move(f); }
  // Called once, before the first change of the file begins (an edit, a
  // batch, or a write outside both), and then forgotten: a judgement the
  // open left owed is made of the file as the open found it.
  void SetBeforeFirstChange(std::function<void()> f) { beforeFirstChange_ = std::move(f); }
  // Asks the file to read len bytes from pos ahead of their use, without
  // waiting for them (a reading in slices asks for its next stretch).
  void ReadSoon(std::int64_t pos, std::int64_t len);
  // Whether len bytes from pos are in memory now (a read of them in place
  // waits on no disk); true where the file cannot tell.
  bool InMemory(std::int64_t pos, std::int64_t len);
  // The family file's length, with what an edit keeps in memory past its end.
  long long FileSize() const;
  // true when the open found the header's edit mark with a journal record
  // that does not agree with the file (damage): nothing was written or cut
  // off, and the mark is cleared in memory, written with the first edit.
  bool JournalDoubtful() const { return journalDoubtful_; }
  // A repair wrote the header without the doubtful mark: the file is
  // judged as any other from now on.
  void SettleDoubtfulJournal() { journalDoubtful_ = false; }
  // The header's change mark as the file held it when the open found it
  // damaged (not IsChangeMark); -1 when it was sound. It is read as no
  // change under way and held cleared, written with the first edit.
  int DamagedChangeMark() const { return damagedMark_; }
  void SettleDamagedChangeMark() { damagedMark_ = -1; }

  // Counts the writes asked of the file and the changes given up or undone
  // since the open: what a reader keeps of the file is stale once it moved.
  std::uint64_t Changes() const { return changes_; }

  // Read of exactly len bytes; false when fewer could be read.
  bool ReadAt(std::int64_t pos, void* data, std::size_t len);
  // Read of up to len bytes (near the end of the file); the count read, or -1.
  long long ReadSomeAt(std::int64_t pos, void* data, std::size_t len);
  // ReadAt of a long range that a walk reads once, past the block cache
  // (RandomAccessFile::ReadSomeAtPastCache) when nothing is held in memory.
  bool ReadRun(std::int64_t pos, void* data, std::size_t len);
  // Bytes ReadRun has copied from the file so far (a run read in place
  // copies none), for tests that count what a walk copies.
  std::uint64_t RunBytesCopied() const { return runBytesCopied_; }
  // The bytes of such a run in place, where the file offers them through
  // its read view and nothing held in memory overlays them; else nullptr
  // (ReadRun then reads them).
  const std::uint8_t* ViewRun(std::int64_t pos, std::size_t len);
  // While one is open the file is read in place where it can be (its read
  // view on, unless it was on already): for the walks of every record of
  // the large kinds.
  class ViewScope {
   public:
    explicit ViewScope(BlockStore& b);
    ~ViewScope();
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;

   private:
    BlockStore& b_;
    bool turnedOn_ = false;
  };

 private:
  void WriteDBMapCount(int g, int t);
  // The write itself ("Write Error" once per open when short).
  [[nodiscard]] bool PutNow(std::int64_t pos, const void* data, std::size_t len);
  // The first write of a batch that may write nothing (refuseBatchWrites_):
  // told refused, and the batch broken; true for that write alone.
  bool RefusesBatchWrite();
  // A write (or flush) the file refused: counted and told "Write Error"
  // (while an edit's commit holds the telling, only counted).
  void NoteWriteFailure();
  // An edit whose commit failed: told as a change not made when the file
  // was put back as it was (restored), else as "Write Error".
  void TellFailedCommit(bool restored);
  // Writes what a mend hold kept back: the whole header, the DBMap and its
  // mirror as they are in memory.
  [[nodiscard]] bool WriteHeldMends();
  // Clears, in a group's type map as read, the positions of blocks past the
  // end of the file, noting them per kind (pastTheFile_); the number cleared.
  int FreePositionsBeyondTheFile(int g, std::uint8_t* first);
  // true when block b (a block number) reads as a DBMap with the counts the
  // mirror has.
  bool AgreesWithMirror(std::int32_t b);
  // Held writes: each kept under the file block of its first byte, a
  // block's in the order of their places in it.
  struct HeldWrite {
    std::uint16_t at = 0;  // from the start of its block
    std::uint8_t len = 0;
    std::uint8_t bytes[kMaxHeldWrite] = {};
  };
  static_assert(orv::kBlockSize <= 65536, "a place in a block fits HeldWrite::at");
  static std::int64_t HeldBlock(std::int64_t pos) {
    return (pos - orv::kBlocksOffset) / orv::kBlockSize;
  }
  static std::int64_t HeldBlockStart(std::size_t b) {
    return orv::kBlocksOffset + static_cast<std::int64_t>(b) * orv::kBlockSize;
  }
  // Calls f(writes, start) for the held writes of every block that may hold
  // one overlapping [pos, pos+len); start is the block's file position.
  template <class F>
  void ForHeldBlocks(std::int64_t pos, std::size_t len, F&& f);
  // Calls f(write, wpos, from, to) for every held write overlapping
  // [pos, pos+len): its file position and the overlapping file range.
  template <class F>
  void ForHeldOverlapping(std::int64_t pos, std::size_t len, F&& f);
  // Copies a write's bytes into the held writes it overlaps; whole when it
  // covers one of them, same when one is held for exactly its range.
  struct HeldCover {
    bool whole = false, same = false;
  };
  HeldCover CopyIntoHeld(std::int64_t pos, const void* data, std::size_t len);
  // Copies the waiting and the held bytes over what was read from
  // [pos, pos+len).
  void OverlayHeld(std::int64_t pos, void* data, std::size_t len);
  // Writes the waiting first write of a new record, if any.
  [[nodiscard]] bool WritePending();
  // The edit journal: writes kept by an edit, by file position, none
  // overlapping or touching another.
  using Writes = std::map<std::int64_t, std::vector<std::uint8_t>>;
  void KeepEditWrite(std::int64_t pos, const void* data, std::size_t len);
  static void OverlayWrites(const Writes& writes, std::int64_t pos, void* data, std::size_t len);
  std::int64_t EditEnd() const;
  [[nodiscard]] bool CommitEdit();
  // Writes in place what a whole journal holds and the file does not yet,
  // cuts the journal off and clears the edit mark; true when there was
  // nothing to do or all of it was done.
  [[nodiscard]] bool FinishJournal();
  // Puts back the header, the DBMap and the group indexes an edit began with.
  void DropEdit();
  // The undo file of an undoable batch (BatchUndo.cpp). Keeps the blocks
  // that [pos, pos+len) writes over and that are not kept yet; false when
  // they could not be kept (the batch is then broken: nothing more is
  // written, and its end puts it back).
  [[nodiscard]] bool KeepForUndo(std::int64_t pos, std::size_t len);
  // EndBatch of a broken undoable batch: what it held in memory is dropped
  // and the file is put back from the undo file.
  void UndoBrokenBatch();
  // Leaves the batch plain: the undo bit is cleared on the file, then the
  // undo file is deleted; false when the mark could not be written.
  [[nodiscard]] bool DropUndo();
  // At open: a batch cut short with its undo bit set is undone from its undo
  // file (repeatable: the file's header goes back last, and the undo file is
  // deleted after it); a stale undo file is deleted. -1 when the file could
  // not be put back (it is left for the next open). With tell, the user is
  // told that the program stopped in an import that is now undone.
  int UndoCutBatch(bool tell = true);
  // Reads and checks every entry of the undo file before any is used: the
  // old bytes by file position (the head's at 0); false when the file is
  // damaged. Only the last entry may be cut short or torn, and then only
  // when the family file still holds the bytes it kept.
  bool ReadUndoEntries(plat::RandomAccessFile& file, const std::vector<std::uint8_t>& head,
                       Writes& writes);
  // Writes the file's live individuals and marriages and its highest RIN
  // and MRIN beside the header, once the import's mark is on the file;
  // false when that write failed.
  bool NoteImportStart();
  std::string UndoPath() const;
  // At open: a journal left by an edit under the edit mark is written in
  // place when whole (kept in memory on a read-only file), else cut off as
  // far as no block the file names lies past where it is cut; a journal
  // record that does not agree with the file leaves the file as it is
  // (JournalDoubtful).
  void RecoverEdit();
  // The end of the blocks the file's header and the type maps of its groups
  // that start below bound name (type-map blocks only as far as the file
  // holds them); -1 when the header's group or used-position count is out
  // of range.
  std::int64_t NamedBlocksEnd(std::int64_t bound);
  int NewDBMapBlock();
  // Chooses the position of the next block (opening a group when the last is
  // full) and sets the used-position count to it; 1 or 0.
  int TakePosition(int& g, int& p);
  // The next position of the last group (g, p) when it has one free; false
  // when a new group must be opened.
  bool FreePositionOfLastGroup(int& g, int& p) const;
  // TellDamagedPartRefused with the kind of failure it counts as.
  void TellRefused(unsigned text, unsigned kind);
  int RecoverAllocationCounters();
  // Groups from 0 on whose first block reads and is marked; 0 when group 0's
  // does not.
  int RealGroupCount();
  int CheckDBMapBlock();
  int LoadDBMap();

  EngineHost* host_;
  orv::FileHead head_;
  orv::DBMap dbMap_;
  std::vector<std::unique_ptr<orv::GroupIndex>> groups_;
  bool batch_ = false;
  int reading_ = 0;
  int flushHolds_ = 0;
  bool flushWanted_ = false;
  bool damageReported_ = false;
  bool allocationDamaged_ = false;   // groups, used positions or DBMap location wrong
  bool typeMapDamaged_ = false;      // a type map shows blocks the file cannot hold
  bool blockKindsDamaged_ = false;   // the DBMap counts blocks of a kind the type map lacks
  // With blockKindsDamaged_, the kinds whose block counts the DBMap and the
  // type map disagree on: a changed type byte moved a block from one of
  // them to another (or out of every kind), so their records are numbered
  // through the wrong blocks and nothing is written into blocks of theirs.
  std::vector<int> distrustedKinds_;
  // DBMap cells raised alone or past what a group holds, by (group, type):
  // the count the file holds, which memory holds to the type map.
  std::map<std::pair<int, int>, int> raisedCounts_;
  // Per group, the blocks of each kind its type map shows past the end of
  // the file (held free in memory): a cut file's DBMap still counts them.
  std::map<int, std::array<int, orv::kMapTypes + 1>> pastTheFile_;
  // Records of chains and rings a read found damaged, by file offset: start
  // to end. Cleared by the open and by Check/Repair's change.
  std::map<std::int64_t, std::int64_t> damagedRecords_;
  std::map<std::string, int> told_;  // failures met, by kind
  std::map<std::string, int> shown_;  // boxes shown of them, by kind
  std::string lastFailureKind_;       // the kind of lastFailureText_ ("" none told once)
  int boxesShown_ = 0;               // failure boxes shown
  std::string lastFailureText_;      // the box of the last failed write or change
  std::string batchHeldText_;        // a broken undoable batch's first box, told at its end
  bool nameGoneTold_ = false;         // TellNameGone has spoken
  int holding_ = 0;
  bool heldHeader_ = false;
  bool heldDBMap_ = false;
  int newRecordWaits_ = 0;
  std::uint64_t writeFailures_ = 0;  // failed writes since the file was opened
  std::uint64_t changes_ = 0;        // see Changes()
  std::uint64_t undoableBatches_ = 0;  // see UndoableBatches()
  bool commitTellHeld_ = false;      // an edit's commit tells its failure itself
  std::uint64_t failuresAtAdd_ = 0;  // ... when the add mark was set
  std::int64_t pendingPos_ = -1;     // the waiting first write of a new record
  std::uint64_t runBytesCopied_ = 0;
  std::vector<std::uint8_t> pending_;
  int editing_ = 0;  // EditScope depth
  bool editOfRepairs_ = false;  // the outermost EditScope is a Check/Repair's
  bool editRefused_ = false;    // the edit met the damaged part: it is given up
  bool batchRefusalTold_ = false;  // the batch under way was told a refusal
  bool repairsWritten_ = false;  // an EditScope of Check/Repair's was begun
  Writes edit_;      // kept writes by position
  // Writes of an edit that stands (its journal is whole on the file) and
  // that are not yet in place; the journal ends the file from journalAt_ on.
  Writes unfinished_;
  bool journalUnfinished_ = false;
  std::int64_t journalAt_ = 0;
  bool journalDoubtful_ = false;
  int damagedMark_ = -1;
  bool editFlushWanted_ = false;
  orv::FileHead editHead_;  // what the outermost edit began with
  orv::DBMap editMap_;
  bool editHeldHeader_ = false, editHeldDBMap_ = false;
  std::vector<std::optional<orv::GroupIndex>> editGroups_;  // none: not read
  std::function<void()> onEditDropped_;
  std::function<void()> onBatchEdge_;
  std::function<void(std::int64_t, std::size_t)> onPutBehind_;
  int recordWrites_ = 0;  // open RecordWrite scopes
  std::function<void()> beforeBatchEnd_;
  std::function<void()> beforeFirstChange_;
  void BeforeFirstChange() {
    if (beforeFirstChange_) std::exchange(beforeFirstChange_, nullptr)();
  }
  std::int64_t undoLength_ = 0;      // the file's length when it began
  std::int64_t undoEnd_ = 0;         // where the next kept block goes
  std::vector<bool> undoKept_;       // by block below undoLength_
  bool batchUndone_ = false;
  // A write of an undoable batch failed: every later write is refused, and
  // the batch's end puts the file back from the undo file.
  bool batchBroken_ = false;
  // ... by a change refused for the file's damage (told with its box).
  bool batchRefused_ = false;
  // A plain import batch on a family the open distrusts: its first write
  // is refused and breaks it; nothing of it reaches the file.
  bool refuseBatchWrites_ = false;
  bool putBackAtEnd_ = false;
  // The mark on the file still claims a batch whose end failed is under way
  // (with its undo): it is written before any other write.
  bool markStale_ = false;
  // At open: why an import cut short could not be undone (a string id; 0
  // when there was none), and the live counts it began with (-1 unknown).
  unsigned importLeft_ = 0;
  std::int32_t importStartIndividuals_ = -1;
  std::int32_t importStartMarriages_ = -1;
  // The writes of an undoable batch, kept until they are written out
  // together (at its end, or when many are kept).
  WriteBehind behind_;
  // Writes through the write-behind while it keeps writes, else to the file.
  [[nodiscard]] bool WriteFile(std::int64_t pos, const void* data, std::size_t len);
  // The write-out at the end of an undoable batch (an import) shown
  // through the progress port, so that the window of the import keeps
  // painting while the family file is written: a position at most every
  // kEvery, since each lets the waiting events through (their reads see the
  // kept writes). Inert for no pages; End is called once the file is done.
  class WriteOutReport {
   public:
    explicit WriteOutReport(std::size_t pages);
    ~WriteOutReport() { End(); }
    WriteOutReport(const WriteOutReport&) = delete;
    WriteOutReport& operator=(const WriteOutReport&) = delete;
    void Written(std::size_t pages);
    void Done();  // all written, the flush to the disk next
    void End();

   private:
    static constexpr std::chrono::milliseconds kEvery{50};
    bool on_ = false;
    int range_ = 0;
    std::chrono::steady_clock::time_point last_;
  };
  // Writes out what the write-behind keeps and stops it; false when a write
  // failed (the batch is then broken).
  [[nodiscard]] bool EndWriteBehind(WriteOutReport& report);
  std::vector<std::vector<HeldWrite>> held_;  // by block of the file
  std::size_t heldCount_ = 0;
  // Held writes that make the batch write them out before it goes on (4 MB
  // at most): tree links held over a long batch lie all over the file, and
  // each writing out of them goes through most of it.
  static constexpr std::size_t kMaxHeldWrites = 262144;
};
