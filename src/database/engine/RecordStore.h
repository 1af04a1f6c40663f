#pragma once
// The fixed-size records of a family file: where record r of a kind lies,
// whole-record and typed reads and writes, the live tests, new record
// numbers and the delete chains, and the record counts.
//
// Keeps: nothing of its own; the highest numbers and chain heads live in the
// header (BlockStore), the counts it reports in the host.
// Guarantees: a read of a record that is not addressable fills zeros and
// answers 0; a typed read applies the per-type rules (an individual's missing
// creation stamp is supplied and written; extension reads allocate missing
// blocks and an individual's extension follows its individual's stamp); a
// live family link with empty rings is written as a ring of one. A new
// record is written with its live marks before its number is counted; a
// damaged delete chain is dropped rather than followed.
// Needs: BlockStore for the header, block allocation and file access.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "FileLayout.h"
#include "Records.h"

struct EngineHost;
class BlockStore;

// Fills a new record (its number, its stored bytes) before it is first written.
using RecordFiller = std::function<void(std::int32_t number, std::uint8_t* record)>;

class RecordStore {
 public:
  RecordStore(EngineHost* host, BlockStore& blocks);
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  BlockStore& Blocks() { return blocks_; }

  // ---- location ----
  // File offset of record r, or -1 when it is not addressable.
  std::int64_t LocateRecord(orv::RecordKind kind, std::int32_t r) const;
  // Highest number in use (extensions: that of the type they extend).
  std::int32_t Highest(orv::RecordKind kind) const;

  // ---- reads and writes ----
  // Whole stored records. Read fills the buffer (zeros when not addressable).
  int ReadRaw(orv::RecordKind kind, std::int32_t r, std::uint8_t* buf);
  // Bytes from to from+len of the record, read into the same place of buf.
  int ReadRawPart(orv::RecordKind kind, std::int32_t r, std::size_t from, std::size_t len,
                  std::uint8_t* buf);
  int WriteRaw(orv::RecordKind kind, std::int32_t r, const std::uint8_t* buf);
  // Called before each whole-record write with its kind and number (the
  // record trees note what they may have lost or gained).
  void SetBeforeWrite(std::function<void(orv::RecordKind, std::int32_t)> before) {
    beforeWrite_ = std::move(before);
  }
  // Called after each whole-record write that reached the file (or the
  // edit under way) with the bytes written; with null bytes after one that
  // failed part way, when what the record holds is not known.
  void SetAfterWrite(
      std::function<void(orv::RecordKind, std::int32_t, const std::uint8_t*)> after) {
    afterWrite_ = std::move(after);
  }
  // How often individual r's record was written whole (its tree links,
  // written apart, do not count): what is kept of a record from a read
  // stays right while this is unchanged.
  std::uint32_t IndividualWrites(std::int32_t r) const {
    const auto at = static_cast<std::size_t>(r);
    return r >= 0 && at / kWritesChunk < individualWrites_.size() &&
                   individualWrites_[at / kWritesChunk]
               ? individualWrites_[at / kWritesChunk][at % kWritesChunk]
               : 0;
  }
  // Typed reads and writes with the per-type rules above.
  template <class Rec>
  int Read(std::int32_t r, Rec& rec);
  template <class Rec>
  int Write(std::int32_t r, const Rec& rec);
  // A record without a creation stamp reads with its last-update time, else
  // with now; the open gives such records their stamp on the file
  // (StampIndividuals). Nothing is written.
  int ReadIndividual(std::int32_t rin, orv::IndividualRec& rec);
  // The same rules for an individual's bytes already read (raw, as IsLive
  // read them).
  static void DecodeIndividual(const std::uint8_t* raw, orv::IndividualRec& rec);
  // The extension reads with its individual's stamp. One whose stamp is not
  // the individual's reads as cleared (left over from an earlier individual
  // of the number) unless ExtensionIsOwn says it is the individual's.
  // Nothing is written: for a change (forChange) the extension's blocks are
  // made when missing, and the caller writes the record it got.
  int ReadIndividualExt(std::int32_t rin, orv::IndividualExtRec& rec, bool forChange = true);
  // The same for a read of individual rin whose stored bytes (raw) were
  // just read: they are not read again.
  int ReadIndividualExt(std::int32_t rin, orv::IndividualExtRec& rec, bool forChange,
                        const std::uint8_t* raw);
  // The stamp an individual's extension must carry: its creation stamp, or
  // for a record without one its last-update time (0 when it has neither).
  static std::int32_t ExtensionStampOf(const orv::IndividualRec& stored);
  // Whether extension ext, whose stamp is not `stamp`, is still individual
  // rin's own: its stamp differs in one byte only, or its first user event
  // is the individual's; with no stamp to hold it to (0) it is.
  bool ExtensionIsOwn(std::int32_t rin, std::int32_t stamp, const orv::IndividualExtRec& ext);
  // Individuals written without a creation stamp get one on the file (their
  // last-update time, else now), and their own extensions the same stamp.
  // unstamped: the numbers to stamp, found by a walk of the file. Returns
  // the number stamped, -1 when a write failed.
  int StampIndividuals(const std::vector<std::int32_t>& unstamped);
  // Calls visit(r, bytes) for records 1 to the highest of the kind in file
  // order, the records of a block read at once; bytes is null for a record
  // that cannot be read. from and to bound the records visited (from the
  // first record of a block: 1, 1 + records per block, ...).
  void ForEachStored(orv::RecordKind kind,
                     const std::function<void(std::int32_t, const std::uint8_t*)>& visit,
                     std::int32_t from = 1, std::int32_t to = INT32_MAX);
  // The same, with each record's state as IsLive with a buffer answers it
  // (1, -1, or 0 for one that cannot be read, whose bytes are then zeros).
  void ForEachWithState(orv::RecordKind kind,
                        const std::function<void(std::int32_t, int, const std::uint8_t*)>& visit);
  // How many ForEachStored walks read every record of a kind that holds
  // some, since the open: what tests and benches count of a change's
  // whole-file reads, per kind or in all. The walks of a check against the
  // file (under an UncountedWalks) are left out.
  std::uint64_t WholeWalks(orv::RecordKind kind) const {
    return wholeWalks_[static_cast<std::size_t>(kind)];
  }
  std::uint64_t WholeKindWalks() const {
    std::uint64_t all = 0;
    for (std::uint64_t n : wholeWalks_) all += n;
    return all;
  }
  class UncountedWalks {
   public:
    explicit UncountedWalks(RecordStore& r) : r_(r), kept_(r.wholeWalks_) {}
    ~UncountedWalks() { r_.wholeWalks_ = kept_; }
    UncountedWalks(const UncountedWalks&) = delete;
    UncountedWalks& operator=(const UncountedWalks&) = delete;

   private:
    RecordStore& r_;
    std::array<std::uint64_t, std::size(orv::kEveryRecordKind)> kept_;
  };
  // The same for the records listed (those from 1 to the highest, read
  // singly), or for every stored record when there is no list.
  void ForEachListedOrStored(orv::RecordKind kind, const std::vector<std::int32_t>* listed,
                             const std::function<void(std::int32_t, const std::uint8_t*)>& visit);
  // A source's extension; as with the individual's, only for a change
  // (forChange) are its missing blocks made, and a read writes nothing.
  int ReadSourceExt(std::int32_t source, orv::SourceExtRec& rec, bool forChange = true);
  int WriteFamilyLink(std::int32_t link, orv::FamilyLinkRec rec);
  // 1 live, -1 deleted, 0 outside 1 to highest or unreadable; the record is
  // left in buf when one is given (record size bytes).
  int IsLive(orv::RecordKind kind, std::int32_t r, std::uint8_t* buf = nullptr);
  // The answer IsLive gives with a buffer (a record that cannot be read
  // whole is 0), from the map of deleted marks while it holds, so that the
  // record itself is not read.
  int IsLiveWhole(orv::RecordKind kind, std::int32_t r);
  // The contact an individual's extension names, as IsLive answers, but a
  // contact that reads deleted by its zero owner alone (a delete also sets
  // the deleted mark) is live: its owner field lost its value, and the
  // extension that names it tells whose it is.
  int IsLiveContact(std::int32_t contact, std::uint8_t* buf = nullptr);
  // The contact individual rin's extension names, read into rec: 1 when it
  // is his (it names him, no one, or someone whose extension does not name
  // it: see IsLiveContact), 0 when there is none (or a deleted one), -1
  // when it is another individual's, whose extension names it, or a number
  // past the file's contacts. That is damage: the records are
  // noted, so that no change writes through them before Check/Repair, and
  // it is told once.
  int OwnContact(std::int32_t rin, std::int32_t contact, orv::ContactRec& rec);
  // A slot of a delete chain whose deleted mark alone is damaged (a free
  // note block with one stray byte) reads as deleted (free) while a
  // Check/Repair that found it runs (it tells and mends it): its other
  // passes must not take it for a record.
  void TakeAsDeleted(orv::RecordKind kind, std::int32_t r) {
    takenAsDeleted_.insert({static_cast<int>(kind), r});
  }
  bool TakenAsDeleted(orv::RecordKind kind, std::int32_t r) const {
    return !takenAsDeleted_.empty() && takenAsDeleted_.count({static_cast<int>(kind), r}) != 0;
  }
  void ForgetTakenAsDeleted() { takenAsDeleted_.clear(); }
  // While on, IsLive without a buffer answers from a map of every record's
  // deleted mark, read in file order, a kind at a time: for a run that asks
  // of records in no order the file keeps them in (Check/Repair's passes).
  // A kind's map holds while the file is unchanged (BlockStore::Changes) and
  // its highest number is the same; a stale one is read again only after as
  // many single reads as make up for it. Records that cannot be read are
  // read singly, as without the map.
  void KeepLiveMaps(bool on);
  bool TakesAnyAsDeleted() const { return !takenAsDeleted_.empty(); }
  // 1 when the owner named by a kind letter and number is live.
  int IsOwnerLive(std::int32_t r, char letter);

  // ---- counts ----
  // Highest record number of a call-interface record type.
  std::int32_t GetRecordCount(int apiType);
  // 1 individuals, 2 marriages, 3 names, 4 notes: copies the counts to the host.
  void RecountMaxVars(int index);

  // ---- record numbers and delete chains ----
  // A new record of the kind (not for note blocks and extensions); with reuse
  // the head of the delete chain is taken first. Returns the number or 0.
  std::int32_t NewRecord(orv::RecordKind kind, bool reuse, const RecordFiller& fill = {});
  // Called by NewRecord with the kind and the number it would take, before
  // anything is written: false refuses the add (the witness told why).
  void SetNumberWitness(std::function<bool(orv::RecordKind, std::int32_t)> witness) {
    numberWitness_ = std::move(witness);
  }
  // The number NewRecord would give a record of the kind now, read without
  // writing anything (a screen shows it before its Save adds the record).
  std::int32_t NextNumber(orv::RecordKind kind, bool reuse);
  // The record NewRecord writes before its caller fills it in: live marks,
  // and tree children pointing at the record itself so that the first
  // re-sort only inserts it.
  static void StartNewRecord(orv::RecordKind kind, std::int32_t r, std::uint8_t* rec);
  // Takes the head of the kind's delete chain (free list for note blocks);
  // 0 when the chain is empty or damaged (then it is dropped).
  std::int32_t PopChainHead(orv::RecordKind kind);
  // Overwrites r with its kind's deleted record and makes it the head of
  // the delete chain; the texts are shown when a write fails. 1 or 0.
  int DeleteToChain(orv::RecordKind kind, std::int32_t r, const char* eraseText,
                    const char* chainText, const char* caption, unsigned flags);
  // In a batch: the deleted records of the kind at the top of its numbers,
  // above keep, that head its delete chain (a batch's own records just
  // taken out again) leave the chain, their slots are cleared and their
  // numbers are given back, so that the highest number is what it was
  // before them. Stops at a live record or one not at the chain's head. The
  // numbers given back.
  int GiveBackTopNumbers(orv::RecordKind kind, std::int32_t keep);
  // Per record kind, slots past the stored highest number that lie in
  // allocated blocks and hold a written or deleted record raise the highest
  // number (a crash in batch mode). Returns the number of kinds raised.
  int RecoverHighestNumbers();
  // The highest number up to upTo whose slot holds a written (live or
  // deleted) record; 0 when none does.
  std::int32_t LastWritten(orv::RecordKind kind, std::int32_t upTo);
  // Whether the bytes of a slot hold a record as the engine writes one
  // (live or deleted), not a stray byte or garbage: more than one byte
  // written, a mark the kind writes, and every link 0 or a number inside
  // the blocks of the kind it names (capacity gives that highest number).
  static bool HoldsRecord(orv::RecordKind kind, const std::uint8_t* bytes,
                          const std::function<std::int32_t(orv::RecordKind)>& capacity);
  // The highest number after above and up to upTo whose slot holds a record
  // (HoldsRecord), or above when none does: the records decide how far a
  // kind's numbers reach, not a damaged count.
  std::int32_t LastRecordAfter(orv::RecordKind kind, std::int32_t above, std::int32_t upTo);
  // Whether the record's one non-zero byte lies in a link that tells its
  // kind (RecordDescriptions.h): such a record is one only when the record
  // it names names it back (NamedBack), else it is a stray byte.
  static bool LoneTellingLink(orv::RecordKind kind, const std::uint8_t* bytes);
  bool NamedBack(orv::RecordKind kind, std::int32_t r, const std::uint8_t* bytes);

 private:
  // WriteRaw, or for a record just numbered (isNew) the write that waits for
  // the next one (BlockStore::PutNew).
  int WriteRecord(orv::RecordKind kind, std::int32_t r, const std::uint8_t* buf, bool isNew);
  // Makes record r of an extension kind addressable when the record it
  // extends exists; false when it does not.
  bool EnsureExtension(orv::RecordKind extension, orv::RecordKind base, std::int32_t r);
  // The state IsLive reads for r from the kind's map (1 live, -1 deleted
  // before the records taken as deleted), or 0 when the map cannot tell.
  int MappedLive(orv::RecordKind kind, std::int32_t r);

  // Per kind, the records the groups before each group hold (from the
  // DBMap's counts with the stamp they were read at): where a record lies
  // is asked for every read.
  struct GroupPlaces {
    std::uint64_t stamp = ~std::uint64_t{0};
    bool ascending = false;  // no count below zero
    std::array<std::int64_t, orv::kMaxGroups + 1> before{};
  };
  mutable std::array<GroupPlaces, std::size(orv::kEveryRecordKind)> places_{};

  struct LiveMap {
    std::uint64_t changes = 0;
    std::int32_t highest = -1;  // -1: never read
    std::vector<std::int8_t> state;  // by number: 1, -1, or 0 unreadable
    std::int64_t asked = 0;          // single reads since it went stale
  };
  bool keepLiveMaps_ = false;
  std::vector<LiveMap> liveMaps_;  // by kind
  std::vector<std::uint8_t> wholeRead_;  // room for IsLiveWhole's reads

  EngineHost* host_;
  BlockStore& blocks_;
  orv::FileHead& head_;                          // the header BlockStore keeps
  // Write counts by RIN, in chunks made at a chunk's first write: the first
  // add after opening a large family touches one chunk, not a table of all.
  static constexpr std::size_t kWritesChunk = 1024;
  std::vector<std::unique_ptr<std::uint32_t[]>> individualWrites_;
  std::set<std::pair<int, std::int32_t>> takenAsDeleted_;  // kind, number
  std::function<void(orv::RecordKind, std::int32_t)> beforeWrite_;
  std::function<void(orv::RecordKind, std::int32_t, const std::uint8_t*)> afterWrite_;
  std::array<std::uint64_t, std::size(orv::kEveryRecordKind)> wholeWalks_{};
  std::function<bool(orv::RecordKind, std::int32_t)> numberWitness_;
};

template <class Rec>
int RecordStore::Read(std::int32_t r, Rec& rec) {
  if constexpr (std::is_same_v<Rec, orv::IndividualRec>) {
    return ReadIndividual(r, rec);
  } else if constexpr (std::is_same_v<Rec, orv::IndividualExtRec>) {
    return ReadIndividualExt(r, rec);
  } else if constexpr (std::is_same_v<Rec, orv::SourceExtRec>) {
    return ReadSourceExt(r, rec);
  } else {
    std::uint8_t buf[Rec::kSize];
    const int ok = ReadRaw(Rec::kKind, r, buf);
    rec.Decode(buf);
    return ok;
  }
}

template <class Rec>
int RecordStore::Write(std::int32_t r, const Rec& rec) {
  if constexpr (std::is_same_v<Rec, orv::FamilyLinkRec>) {
    return WriteFamilyLink(r, rec);
  } else {
    std::uint8_t buf[Rec::kSize];
    rec.Encode(buf);
    return WriteRaw(Rec::kKind, r, buf);
  }
}
