#pragma once
// What names record numbers, kept in memory for the judgements of a change
// that would otherwise read every record of a kind: a new record's number
// (NewNumberFree), and whether an owner's chain or link that reads empty or
// short leaves records that still name him (an add's Save, a delete). It
// keeps, by the number named: each citation's owner and source, each note
// block's owner, each user event's, picture's and contact's owner, each
// individual extension's contact, each family
// link's marriage and child and each marriage's spouses, and what leads to
// each family link: the marriages and individuals whose ring begins on it
// and the links whose next link names it, and what leads to each marriage:
// the individuals whose chain begins on it and the marriages whose next
// link of either side names it (the owner lists), and the links
// that name a number no live record of their target kind holds ("dangling"
// links). A change then judges from the few records named here instead of
// reading every record.
//
// Keeps: per part, built once at its first use by one pass over the kinds
// it needs in file order; the owner lists as lists by number; per target
// kind whose links were asked for, the numbers it watches (those past the
// highest and those on the delete chain when it was built, and any asked
// for since) with every live record whose link names one of them.
// Ahead of its first use it may be read in slices (ReadAhead), between the
// user's steps: a write or drop while such a reading is part way starts it
// again, and a use before its end finishes it. A delete chain is walked a
// step at a time too, so that no slice reads a whole chain; a watch whose
// delete chain gained a head it does not watch (a delete since) is read
// again the same way.
// Guarantees: kept current by every whole-record write (Written); dropped
// whole (Drop) wherever the file changes behind those writes, and rebuilt at
// the next use. A number a part does not watch is never answered from it:
// the part is read again. What it names is a candidate: the caller reads the
// record and judges as a scan would.
// Needs: RecordStore for the passes and the records' numbers.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "FileLayout.h"
#include "WalkedNumbers.h"

class BlockStore;
class RecordStore;

class NumberIndex {
 public:
  explicit NumberIndex(RecordStore& records);
  NumberIndex(const NumberIndex&) = delete;
  NumberIndex& operator=(const NumberIndex&) = delete;

  // The owner lists: a field of a kind whose live records name a number.
  enum class Named {
    CitationOwner,    // a citation's owner
    NoteOwner,        // a note block's owner (a free block names none)
    UserEventOwner,   // a user event's owner, whatever its owner letter
    PictureOwner,     // a multimedia item's owner, whatever its owner kind
    LinkMarriage,     // a family link's marriage
    LinkChild,        // a family link's child
    Husband,          // a marriage's husband
    Wife,             // a marriage's wife
    ContactOwner,     // a contact's owner
    ContactLink,      // an individual's extension's contact
    CitationSource,   // a citation's source
    FirstChildLink,   // a marriage's first child link
    FirstParentLink,  // an individual's first parent link
    NextInMarriage,   // a family link's next link in its marriage's children
    NextInChild,      // a family link's next link in its child's parent families
    FirstMarriage,    // an individual's first marriage
    HusbandNext,      // a marriage's next link on its husband's side
    WifeNext,         // a marriage's next link on its wife's side
  };
  static constexpr std::size_t kNamedLists = 18;
  // The records of the list's kind that name number, in number order: live
  // ones (deleted ones name none; a free note block names no owner); an
  // extension's whoever its individual is.
  std::vector<std::int32_t> RecordsNaming(Named list, std::int32_t number);
  std::vector<std::int32_t> CitationsOwnedBy(std::int32_t owner) {
    return RecordsNaming(Named::CitationOwner, owner);
  }
  // Every block of the owner's note chains (their heads among them), so that
  // a judge of one number reads its chains without a scan.
  std::vector<std::int32_t> NoteBlocksOwnedBy(std::int32_t owner) {
    return RecordsNaming(Named::NoteOwner, owner);
  }
  // The live records (kind, number) whose link to a record of kind names r.
  std::vector<std::pair<orv::RecordKind, std::int32_t>> LinksNaming(orv::RecordKind kind,
                                                                    std::int32_t r);

  // After record r of the kind was written whole with bytes.
  void Written(orv::RecordKind kind, std::int32_t r, const std::uint8_t* bytes);
  // Forgets everything: the file changed where no Written saw it.
  void Drop();
  // Whether anything is kept or being read ahead (a write behind Written
  // matters only then).
  bool Keeps() const;
  // Reads on for at most about budget microseconds (a block of records, or
  // a few records of a delete chain, at a time, the clock looked at before
  // each: a stretch goes on only where it fits, by the most a record took
  // in this slice and the last) what every add's and delete's
  // judgement needs: the owner lists and, for every kind a link names, the
  // records naming the numbers a new record takes. True while some is left
  // to read.
  bool ReadAhead(std::int64_t budgetMicroseconds);
  // Whether every part an add or a delete judges by is kept, each watch
  // holding its kind's delete chain head.
  bool ReadWhole() const;
  // Records read by the reading ahead so far (passes and delete chains), for
  // tests that count what one slice reads.
  std::uint64_t RecordsReadAhead() const { return readAhead_; }
  // Records a delete chain step of the reading ahead reads at most.
  static constexpr int kChainStepRecords = 8;
  // The clock the slices keep their budget by, in microseconds; a test may
  // give one that counts work. None: the steady clock.
  void SetClock(std::function<double()> microseconds) { clock_ = std::move(microseconds); }
  // Records any one step of the reading ahead reads at most (a delete
  // chain's step, or whole blocks of a pass).
  static std::int64_t MostRecordsAStepReads();
  // Whether a write of len bytes at file offset pos, behind Written, may
  // change what is kept: it lands on a byte of a record that a part reads
  // (its deleted mark, an owner, a link it follows). A record tree's own
  // links, written apart, are none of them.
  bool WriteMatters(const BlockStore& blocks, std::int64_t pos, std::size_t len) const;

  // A batch that writes only records it creates (an import) gives new
  // records the numbers past each kind's highest and on its delete chains,
  // and nothing it writes names a number from before it. Its new numbers
  // are judged against what named them when it began: HoldForBatch reads
  // whole what is not kept yet (nothing where the reading ahead is done)
  // and keeps it as it is, unchanged by the batch's writes and the drops
  // around them, until EndBatchHold drops it. Held, it answers only from
  // what it keeps (a number it does not watch is named by nothing from
  // before the batch).
  void HoldForBatch();
  void EndBatchHold();
  bool HeldForBatch() const { return heldForBatch_; }

  // Whether what is kept is what a fresh build finds now; the first
  // difference is described in difference. For tests, and for the check a
  // run asks for with KORVANE_CHECK_NUMBER_INDEX set (each use and write
  // compares, and a difference stops the process).
  bool SameAsFresh(std::string* difference = nullptr);
  static bool CheckedEachStep();

  // The links of a kind that may name a record a new number is given to
  // (its own chains', its citation heads, the other links of its
  // description), by offset and target kind.
  struct Link {
    int offset;
    orv::RecordKind target;
  };
  static const std::vector<Link>& NumberLinksOf(orv::RecordKind kind);

 private:
  // Records that each name one number, as lists by the number named.
  class NamedBy {
   public:
    // numbers: the dense range of numbers named; records: those expected.
    void Reset(std::size_t numbers, std::size_t records);
    // The same a chunk of entries at a time, on lists that are empty or
    // part way: true once they are whole.
    bool LayOut(std::size_t numbers, std::size_t records, std::size_t chunk);
    void Set(std::int32_t record, std::int32_t number);
    std::vector<std::int32_t> Naming(std::int32_t number) const;
    std::int32_t Of(std::int32_t record) const {
      return record >= 0 && static_cast<std::size_t>(record) < of_.size()
                 ? of_[static_cast<std::size_t>(record)]
                 : 0;
    }
    std::size_t Records() const { return of_.size(); }

   private:
    std::int32_t First(std::int32_t number) const;
    void SetFirst(std::int32_t number, std::int32_t record);
    std::vector<std::int32_t> of_;     // by record: the number it names, 0 none
    std::vector<std::int32_t> next_;   // by record: the next naming the same number
    std::vector<std::int32_t> first_;  // by number in the dense range
    std::unordered_map<std::int32_t, std::int32_t> firstElsewhere_;
  };
  using Key = std::pair<int, std::int32_t>;  // kind, number

  struct Watch {
    bool built = false;
    std::int32_t above = 0;                 // every number past it
    std::unordered_set<std::int32_t> also;  // and these
    bool Watches(std::int32_t n) const { return n > above || also.count(n) != 0; }
  };

  // A delete chain walked as PopChainHead takes it, as far as it holds,
  // for a watch: a step at a time.
  struct ChainWalk {
    std::int32_t next = 0;  // the number to read next; 0 once done
    WalkedNumbers walked;
  };
  // A reading ahead: the parts not kept (or whose watch lost its chain's
  // head), read into their own copies kind by kind in file order, and taken
  // over at its end.
  struct Ahead {
    bool begun = false;
    std::size_t watched = 0;  // the watches set up: a place in kEveryRecordKind
    ChainWalk chain;          // the delete chain of that watch, part way
    bool walking = false;     // chain holds a walk begun
    std::size_t kind = 0;    // the pass: its place in Passes()
    std::int32_t next = 1;   // the next record of the pass's kind
    std::array<bool, kNamedLists> lists{};    // the owner lists read in it
    std::array<bool, kNamedLists> laidOut{};  // those laid out
    std::array<NamedBy, kNamedLists> named;
    std::array<bool, std::size(orv::kEveryRecordKind)> rewatch{};  // watches read again
    std::array<Watch, std::size(orv::kEveryRecordKind)> watches{};
    std::map<Key, std::set<Key>> namingOf;
    std::map<Key, std::vector<Key>> targetsOf;
  };
  // The kinds a reading ahead walks: the owners' and every kind with links.
  static const std::vector<orv::RecordKind>& Passes();
  void BeginAhead();
  // Reads one stretch of the reading: a step of a delete chain, a block of
  // the current pass or a chunk of an owner list's room. kSliceOver where
  // the stretch does not fit in what is left of the slice.
  enum class Step { kMore, kDone, kSliceOver };
  Step ReadAheadStep();
  // Whether a stretch of records fits in what is left of the slice under
  // way (always outside one, and for a slice's first); its start is noted.
  bool Fits(std::int64_t records);
  // After a stretch that read records since its start.
  void Took(std::int64_t records);
  double Now() const;
  void EndAhead();
  // Reads the rest of a reading begun, at once (a use came before its end).
  void FinishAhead();
  // The watch of target as a build finds it now, without what names it.
  Watch FreshWatch(orv::RecordKind target, std::int32_t asked) const;
  // Begins the watch of target: its numbers past the highest, and the walk
  // of its delete chain.
  Watch WatchAbove(orv::RecordKind target, std::int32_t asked, ChainWalk& walk) const;
  // Walks on along target's delete chain, at most steps records, adding
  // each number to the watch (walk.next is 0 once the walk is done); the
  // records read.
  int WalkChain(orv::RecordKind target, Watch& watch, ChainWalk& walk, int steps) const;
  // Whether a watch that is built still holds its kind's delete chain head.
  bool HoldsChainHead(orv::RecordKind target) const;
  // What namingOf_ and targetsOf_ hold for numbers of target.
  void ForgetTarget(orv::RecordKind target);
  // Adds what record (kind, n) names that watches hold to the lists.
  static void AddNaming(const std::array<Watch, std::size(orv::kEveryRecordKind)>& watches,
                        orv::RecordKind kind, std::int32_t n, const std::uint8_t* bytes,
                        std::map<Key, std::set<Key>>& namingOf,
                        std::map<Key, std::vector<Key>>& targetsOf);
  // Builds, in one pass over the kind, its owner lists not kept.
  void BuildLists(orv::RecordKind kind);
  void BuildWatch(orv::RecordKind target, std::int32_t asked);
  // The dense range of numbers a list names: up to the highest of the
  // kinds it may name, and the spare past it.
  std::size_t DenseNumbers(Named list) const;
  // The number a record of the list's kind with bytes names in it; 0 none.
  static std::int32_t NumberIn(Named list, const std::uint8_t* bytes);
  // The targets record (kind, r) with bytes names that a watch holds.
  std::vector<Key> WatchedTargets(orv::RecordKind kind, const std::uint8_t* bytes) const;
  void SetNaming(const Key& naming, std::vector<Key> targets);
  // Whether extension rin (its bytes ext) is its individual's: he is live
  // and its stamp says it is his (not left over from an earlier one).
  bool ExtensionOfLiveIndividual(std::int32_t rin, const std::uint8_t* ext) const;
  void CheckStep();

  RecordStore& records_;
  bool heldForBatch_ = false;
  std::array<bool, kNamedLists> built_{};
  std::array<NamedBy, kNamedLists> named_;
  std::array<Watch, std::size(orv::kEveryRecordKind)> watches_{};
  std::map<Key, std::set<Key>> namingOf_;      // target -> the records naming it
  std::map<Key, std::vector<Key>> targetsOf_;  // naming record -> its targets
  Ahead ahead_;
  std::uint64_t readAhead_ = 0;
  // The slice under way: its start and budget, and the start of its stretch.
  struct Slice {
    bool on = false;
    bool first = true;
    double start = 0, budget = 0, stretch = 0;
  };
  Slice slice_;
  // The most microseconds a record took in this slice, and in the last.
  double pace_ = 0, lastPace_ = 0;
  std::function<double()> clock_;
};
