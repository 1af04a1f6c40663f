#pragma once
// The record trees: individuals by name, sources and event types by title
// and repositories by name, each a binary search tree threaded through its
// records (lesser child, greater child, parent), with walks in key order and
// in number order, the find by name, the alphabetic index of individuals and
// the index files of sources and repositories.
//
// Keeps: the position of each RIN in the alphabetic index of individuals,
// which is rebuilt when the host marks it stale; for each individual met in
// this session, its tree links and the sort keys of its names (NameNode).
// Guarantees: a record out of its tree has both child fields pointing at
// itself; inserts and removes keep the key order (equal keys go lesser-side
// for individuals, greater-side for the others) and keep each tree a treap
// by a fixed priority per record number, so sorted input stays shallow;
// every walk is bounded by the kind's highest number. Changing a tree marks
// its index stale; the individuals' links also go to the host's name-link
// side file while it is open.
// Needs: BlockStore for the roots in the header and file access,
// RecordStore for the records, StringStores for the key texts.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "FileLayout.h"
#include "Records.h"

struct EngineHost;
class AlphaIndexFile;
class BlockStore;
class RecordStore;
class StringStores;

class RecordTrees {
 public:
  // Key order of a walk: ascending (forward) or descending (backward).
  enum Direction { kForward, kBackward };
  struct TreeLinks {
    std::int32_t lesser = 0, greater = 0, parent = 0;
  };

  RecordTrees(EngineHost* host, BlockStore& blocks, RecordStore& records, StringStores& strings);
  RecordTrees(const RecordTrees&) = delete;
  RecordTrees& operator=(const RecordTrees&) = delete;

  // ---- changes ----
  // Where a call takes the record's buffer (its stored bytes, which the
  // caller may write afterwards), the key is taken from it and its tree
  // fields are kept equal to the file's.
  // Puts a record that is not in its tree into it. 1 or 0.
  int InsertInTree(orv::RecordKind kind, std::int32_t r, std::uint8_t* rec = nullptr);
  // Takes a record out of its tree (nothing when it is not in it); its child
  // fields then point at itself. 1 or 0.
  int RemoveFromTree(orv::RecordKind kind, std::int32_t r, std::uint8_t* rec = nullptr);
  // Re-places a record after its key changed.
  int Resort(orv::RecordKind kind, std::int32_t r, std::uint8_t* rec = nullptr);

  // ---- mending ----
  // The kinds that have a record tree.
  static constexpr orv::RecordKind kTreeKinds[] = {
      orv::RecordKind::Individual, orv::RecordKind::Source, orv::RecordKind::Repository,
      orv::RecordKind::EventType};
  // true when the tree reaches every live record of the kind once, through
  // parent links that agree with the child links. The records are read in
  // file order, each handed to visit as well (RecordStore::ForEachStored).
  bool TreeIsWhole(orv::RecordKind kind,
                   const std::function<void(std::int32_t, const std::uint8_t*)>& visit = {});
  // TreeIsWhole made a stretch at a time, for a judgement read between the
  // user's steps: the records read whole blocks at a time in file order,
  // then the walk from the root a stretch of nodes at a time. It judges the
  // records as they stand at its first step: nothing may be written while
  // it is under way.
  class WholeJudgement {
   public:
    WholeJudgement(RecordTrees& trees, orv::RecordKind kind,
                   std::function<void(std::int32_t, const std::uint8_t*)> visit = {});
    // Goes on for about `records` records, read or walked (at least one
    // block's); true once the tree is judged.
    bool Step(std::int64_t records);
    bool Whole() const { return whole_; }
    // Judged from a walk the caller makes of every record of the kind
    // instead of a reading of its own: each record handed to Take as the
    // walk meets it, then Judge; true when the tree is whole.
    void Take(std::int32_t r, const std::uint8_t* rec);
    bool Judge();
    // The file range (offset and length) that `records` records from the
    // next one to read lie in, for a read ahead; length 0 when none is left
    // to read or they lie too far apart to be asked for as one range.
    std::pair<std::int64_t, std::int64_t> RangeAhead(std::int64_t records) const;

   private:
    struct Node {
      TreeLinks links;
      std::int32_t state = 0;  // 1 live, 2 live and reached
    };
    std::int32_t LastOfStep(std::int32_t from, std::int64_t records) const;
    void Read(std::int32_t to);
    // Every record read: the walk from the root begins.
    void EndReading();
    bool Walk(std::int64_t nodes);

    RecordTrees& trees_;
    orv::RecordKind kind_;
    std::function<void(std::int32_t, const std::uint8_t*)> visit_;
    std::int32_t highest_ = -1;
    std::vector<Node> nodes_;
    std::int64_t live_ = 0;
    std::int32_t next_ = 1;  // the next record to read
    std::vector<std::pair<std::int32_t, std::int32_t>> queue_;  // node and its parent
    std::size_t walked_ = 0;
    bool read_ = false, done_ = false, whole_ = false;
  };
  // Puts every live record of the kind into a new tree. 1, or 0 when a
  // record could not be placed.
  int RebuildTree(orv::RecordKind kind);
  // Forgets the nodes, keys and indexes kept from the trees (after an edit
  // was given up, the file holds other links than were kept).
  void ForgetKept();
  // Begins noting the records of the tree kinds written from now on, each
  // with its links and liveness as they stood before its first write; whole
  // tells whether every tree reaches every live record and every individual
  // is stamped at this point (the open judged or the clean close noted so).
  void NoteWritesFrom(bool whole);
  // Whether every tree is whole and every individual stamped, judged from
  // the records written since NoteWritesFrom and the tree paths above them
  // alone: as the records nobody wrote are as they were, a tree whole then
  // is whole now when each record written stands right in it, and each
  // record it held that no write moved is still held where it was. nullopt
  // when it cannot be told so (not whole then, a batch, many records
  // written, a check that takes records as deleted, a highest number
  // lowered): the whole walk (TreeIsWhole) must judge.
  std::optional<bool> WrittenTreesWhole();
  // A process that died while a tree was being changed left the header's
  // tree-change mark: every tree that is not whole is rebuilt and the mark
  // cleared. 1 when the mark was found (and the file may be written), else 0.
  int RecoverTreeChange();

  // A record whose key stands on the wrong side of its tree: a lesser child
  // sorting after its parent node, a greater child sorting before it, or
  // (child 0) a record that the key-order walk meets after one sorting
  // after it.
  struct OrderFault {
    std::int32_t node = 0, child = 0;
    bool greater = false;
  };
  // The key-order faults of a tree, in record-number order of the nodes;
  // the walk faults only when no child faults. Keys are read once each.
  // Every record of the kind is read once, in file order, each handed to
  // visit as well (RecordStore::ForEachStored).
  std::vector<OrderFault> KeyOrderFaults(
      orv::RecordKind kind, const std::function<void(std::int32_t, const std::uint8_t*)>& visit = {});

  // ---- walks ----
  bool InTree(orv::RecordKind kind, std::int32_t r);
  std::int32_t TreeRoot(orv::RecordKind kind) const;
  // The first record in the direction's key order; 0 for an empty tree.
  std::int32_t TreeEnd(orv::RecordKind kind, Direction dir);
  // The record after r in the direction's key order; 0 at the end.
  std::int32_t TreeNext(orv::RecordKind kind, std::int32_t r, Direction dir);
  // Every record of the tree in key order. After JudgeTreesAtWalk, the
  // first walk of each kind also judges its tree as the open does
  // (TreeIsWhole) and tells a tree that does not reach every live record,
  // so that no list shown from it leaves records out without a word.
  std::vector<std::int32_t> TreeInOrder(orv::RecordKind kind);
  // An open that spared the walk of the trees (a file closed clean) leaves
  // the judgement to each tree's first walk (on); one that walked them
  // does not (off).
  void JudgeTreesAtWalk(bool on) {
    judgeAtWalk_ = on;
    judgedAtWalk_.clear();
  }
  // Record-number walk over live records (mode: db::WalkMode).
  std::int32_t WalkByNumber(orv::RecordKind kind, std::int32_t n, int mode);
  // The same walk over 1 to highest with a caller's live test.
  static std::int32_t NumberWalk(std::int32_t n, int mode, std::int32_t highest,
                                 const std::function<bool(std::int32_t)>& live);
  // Finds by key text (individuals "surname, given names" or with '|') and
  // picks by mode (db::WalkMode); 0 when none.
  std::int32_t FindByName(orv::RecordKind kind, const std::string& text, int mode);
  // Name-tree children of a live individual (0, 0 otherwise); 1 when live.
  int GetTreeChildren(std::int32_t rin, std::int32_t& lesser, std::int32_t& greater);

  // ---- keys ----
  // The key text of a record by block type (2, 7, 8, 13), in the code page.
  std::string GelAlphaName(std::int32_t r, int blockType);
  // API record type of a block type; 0 (and "Yo") for another.
  static int LoCodeToHiCode(int blockType);

  // ---- indexes ----
  // The index file of sources or repositories, rebuilt when stale; nullptr
  // for another kind or when it cannot be built.
  AlphaIndexFile* AlphaIndex(orv::RecordKind kind);
  int BuildAlphaIndex(orv::RecordKind kind);
  // The alphabetic index of individuals (name-tree order): the host's ".ora"
  // file, rebuilt through CAlphaIndexBuilder when the host marks it stale
  // (kept in memory only when no file can be written beside the family
  // file). Positions count from 1; 0 when outside or not listed, and
  // everything 0 after a cancelled rebuild. The order is held in memory
  // once read; a single insert or removal outside a batch moves its entry
  // there and in the file instead of leaving the whole index to be rebuilt.
  std::int32_t NameIndexEntries();
  std::int32_t NameIndexAt(std::int32_t position);
  std::int32_t NameIndexPositionOf(std::int32_t rin);
  // Writes to the ".ora" file the moves made in memory since it was last
  // written (they clear its closing slot at once and are written here, at
  // the close or before the file is read); a failed write leaves the index
  // stale, to be built again.
  void WriteNameIndexBack();
  // Lets go of what was kept for the descents of an undoable batch (its
  // end).
  void EndOfBatch() { DropTitleNodes(); }
  // The links kept of event type r for the batch under way; false when none
  // are kept.
  bool KeptTitleLinks(std::int32_t r, TreeLinks& links);

 private:
  struct TreeKey {
    std::string surname, given;  // given: only for individuals
  };
  bool ReadLinks(orv::RecordKind kind, std::int32_t r, TreeLinks& links,
                 const std::uint8_t* stored = nullptr);
  // The lesser, greater and parent fields stored at b.
  static TreeLinks LinksAt(const std::uint8_t* b);
  // Inside a change (ChangeMark) link writes are held in heldLinks_, read
  // back from there, and written when the outermost change ends.
  bool WriteLinks(orv::RecordKind kind, std::int32_t r, const TreeLinks& links);
  bool WriteLinksNow(orv::RecordKind kind, std::int32_t r, const TreeLinks& links);
  bool HeldLinks(orv::RecordKind kind, std::int32_t r, TreeLinks& links) const;
  // The links a change holds, by kind and record (HeldKey).
  struct HeldLink {
    std::uint64_t key;
    TreeLinks links;
  };
  static std::uint64_t HeldKey(orv::RecordKind kind, std::int32_t r);
  bool WriteHeldLinks();
  void SetTreeRoot(orv::RecordKind kind, std::int32_t r);
  TreeKey KeyOfRecord(orv::RecordKind kind, std::int32_t r, const std::uint8_t* rec);
  // Key and links of a node from one read of its record.
  bool NodeKey(orv::RecordKind kind, std::int32_t r, TreeKey& key, TreeLinks& links);
  static int CompareKeys(orv::RecordKind kind, const TreeKey& key, const TreeKey& node);
  // What a descent needs of an individual's node, half a cache line each:
  // its tree links as last written, its record's write count when its names
  // were read (plus one; 0 while nothing is kept), and the heads of the sort
  // keys of its surname and given names (kKeyHeadFlag: the name is empty).
  // A descent then reads nothing of a node whose record was not written
  // since, and mostly touches nothing else of it.
  struct alignas(32) NameNode {
    TreeLinks links;
    std::uint32_t writesPlusOne = 0;
    std::uint64_t surnameHead = 0, givenHead = 0;
  };
  // The whole sort keys of a kept node, for keys whose heads tie.
  struct NameSortKeys {
    std::string surname, given;
  };
  // Nodes by chunk of RINs. A descent of a large tree meets nodes far apart
  // in number, each in a chunk of its own: a small chunk keeps the first
  // descents after an open from making megabytes of nodes.
  static constexpr std::size_t kNodeChunk = 128;
  // The kept node of individual r while it holds, else nullptr.
  const NameNode* KeptNode(std::int32_t r) const;
  NameNode* NameNodeIfAny(std::int32_t r);
  // The whole keys of the node kept at RIN at.
  const NameSortKeys& KeptKeys(std::size_t at) const {
    return nameKeys_[at / kNodeChunk][at % kNodeChunk];
  }
  // The sort keys of an individual's surname and given names (TreeSortKey
  // of each as the code page reads it) and whether each is empty.
  struct NameKeys {
    std::string surname, given;
    bool surnameEmpty = true, givenEmpty = true;
  };
  // The keys of the names an individual's record refers to (its four
  // references, from offset 1): made once for each surname and each set of
  // given names, and kept by their references while the kept nodes hold.
  void NameKeysOf(const std::uint8_t* names, NameKeys& keys);
  struct EntryKey {
    std::string key;
    bool empty = true;
  };
  using GivenRefs = std::array<std::int32_t, 3>;
  // The text of a name entry in the code page; the given names of a record,
  // one space between each two.
  std::string NameText(std::int32_t ref);
  std::string GivenNamesText(const GivenRefs& refs);
  struct GivenRefsHash {
    std::size_t operator()(const GivenRefs& g) const {
      return std::hash<std::uint64_t>{}(
          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(g[0])) << 32 |
           static_cast<std::uint32_t>(g[1])) ^
          static_cast<std::uint64_t>(static_cast<std::uint32_t>(g[2])) * 0x9E3779B97F4A7C15ULL);
    }
  };
  // Keys kept at most: a file of many names makes them again now and then
  // rather than keep them all.
  static constexpr std::size_t kMaxEntryKeys = 1 << 16;
  // The sort key of event type r's title and its links, from one read of
  // its record; nullptr when the record cannot be read. The key is kept by
  // the title's reference while the kept keys hold (KeepNameKeysCurrent), so
  // that a descent through many event types makes none again.
  const std::string* EventTypeKey(std::int32_t r, TreeLinks& links);
  struct TitleKey {
    std::int32_t ref = 0;  // 0: nothing kept
    std::string key;
  };
  std::vector<TitleKey> eventTypeKeys_;  // by RIN
  // During an undoable batch (an import) a descent of the event-type tree
  // reads nothing of the records it passes: what it needs of each node is
  // kept by RIN, its links as last written and the start of its title's
  // sort key (SortKeyHead, SortKeyNext; the whole key in eventTypeKeys_).
  // A node follows every link write of the trees and is dropped at a write
  // of its whole record or a failed link write; all go with the kept keys
  // and at the batch's end.
  struct alignas(32) TitleNode {
    TreeLinks links;
    std::uint32_t held = 0;  // 0: nothing kept
    std::uint64_t keyHead = 0, keyNext = 0;
  };
  std::vector<TitleNode> titleNodes_;  // by RIN
  std::uint64_t titleNodesBatch_ = 0;  // the batch they were kept in
  // The kept node of event type r on a descent, kept now when it was not;
  // nullptr outside an undoable batch or when its record cannot be read.
  const TitleNode* EventTypeNode(std::int32_t r);
  // Whether title nodes may be used now; drops those of another batch.
  bool TitleNodesHeld();
  // The kept node of event type r, or nullptr.
  TitleNode* TitleNodeIfAny(std::int32_t r);
  void DropTitleNodes() { std::vector<TitleNode>().swap(titleNodes_); }
  // Keeps the node of individual r from its names' sort keys and its links.
  void KeepNode(std::int32_t r, const NameKeys& keys, const TreeLinks& links);
  // The node of an individual on a descent, read again when its record was
  // written since; nullptr when its record cannot be read.
  const NameNode* IndividualNode(std::int32_t r);
  // Drops the kept nodes when the code page or a stored text changed.
  void KeepNameKeysCurrent();
  void RotateUp(orv::RecordKind kind, std::int32_t x);
  // Notes record r before a write of it or of its links (NoteWritesFrom).
  void NoteWrite(orv::RecordKind kind, std::int32_t r);
  // A record written since NoteWritesFrom: its links and whether it was
  // live before its first write.
  struct Written {
    TreeLinks before;
    bool wasLive = false;
  };
  // More written records than this are judged by the whole walk.
  static constexpr std::size_t kMaxWritten = 1 << 14;
  std::unordered_map<std::uint64_t, Written> written_;  // by HeldKey
  bool writtenKept_ = false;  // written_ holds every write since a whole state
  std::array<std::int32_t, 4> rootFrom_{}, highestFrom_{};  // by kTreeKinds
  // While one lives (outermost), the header carries the tree-change mark:
  // the links of one change are several writes.
  class ChangeMark {
   public:
    explicit ChangeMark(RecordTrees& t);
    ~ChangeMark();
    ChangeMark(const ChangeMark&) = delete;
    ChangeMark& operator=(const ChangeMark&) = delete;

   private:
    RecordTrees& t_;
  };
  void MarkTreeChanged(orv::RecordKind kind);
  // Makes the index of individuals current; false when its rebuild was
  // cancelled.
  bool EnsureNameIndex();
  // Fills nameIndex_ and namePosition_ from the open ".ora" file; false on a
  // read error.
  bool LoadNamePositions();
  // Whether the next change of the name tree may move its one entry in the
  // index in place: in memory when the index was read, else noted as a
  // deferred move (deferredNameMoves_) for when it is.
  bool NameIndexKeptInPlace();
  // After an individual r went into the name tree / out of it (from
  // position at): its entry moved in the index, which is current again with
  // host stale flag wasStale; false (the index stays stale) when the tree
  // and the index do not agree.
  bool PlaceInNameIndex(std::int32_t r, std::int32_t wasStale, bool deferred);
  bool TakeFromNameIndex(std::int32_t r, std::int32_t at, std::int32_t wasStale, bool deferred);
  // A move of the index not read yet: an individual placed after another
  // (0: first) or taken out (kTakenOut). A change need not read the whole
  // index; its first read, or the close, applies the moves.
  struct NameMove {
    std::int32_t rin = 0, after = 0;
  };
  static constexpr std::int32_t kTakenOut = -1;
  // Notes a move of an index not read yet (its closing slot cleared).
  bool DeferNameMove(const NameMove& move, std::int32_t wasStale);
  // Applies the deferred moves to the index just read; false (the index
  // is then to be built again) when one does not fit it.
  bool ApplyDeferredNameMoves();
  // Writes the deferred moves into the ".ora" file without reading the
  // index into memory; false when one does not fit or a write failed.
  bool WriteDeferredNameMoves();
  // Ends a move: the index is current again (host stale flag wasStale) and
  // its file is to be written from position on (WriteNameIndexBack); a
  // failed write leaves the order in memory only, the file dropped at close.
  void WriteNameIndexFrom(std::int32_t position, std::int32_t wasStale, bool deferred);
  // Puts individual r at position (from 1) of the index in memory / takes
  // it from there.
  bool InsertNameEntry(std::int32_t r, std::int32_t position);
  void EraseNameEntry(std::int32_t r, std::int32_t at);

  EngineHost* host_;
  BlockStore& blocks_;
  RecordStore& records_;
  StringStores& strings_;
  orv::FileHead& head_;                     // the header BlockStore keeps
  std::vector<std::int32_t> nameIndex_;     // RINs in name order
  std::vector<std::int32_t> namePosition_;  // position by RIN
  bool nameIndexReady_ = false;             // false after a change of the name tree
  // The first position whose entry the ".ora" file does not hold as memory
  // does (its closing slot then cleared); 0 when it holds them all.
  std::int32_t nameIndexUnwrittenFrom_ = 0;
  // Changes still moved in place before the index is left to a rebuild;
  // refilled whenever the index is read. Each costs a pass over the index,
  // so a long run of them with no read between (a whole-file rename) costs
  // about one rebuild at most.
  int nameIndexMovesLeft_ = 0;
  // Moves of a current index not read yet, in the order made (NameMove).
  std::vector<NameMove> deferredNameMoves_;
  // Applies moves to an order through the caller's position lookup (from
  // 1; 0 when not listed), insert and erase: the first position changed, 0
  // for none, -1 when a move does not fit the order.
  static std::int32_t ApplyNameMoves(const std::vector<NameMove>& moves,
                                     const std::vector<std::int32_t>& order,
                                     const std::function<std::int32_t(std::int32_t)>& positionOf,
                                     const std::function<bool(std::int32_t, std::int32_t)>& insert,
                                     const std::function<void(std::int32_t, std::int32_t)>& erase);
  int changing_ = 0;                        // ChangeMark depth
  // Kept nodes by RIN, in chunks that stay where they are as more are added.
  std::vector<std::unique_ptr<NameNode[]>> nameNodes_;       // a chunk made when first used
  std::vector<std::unique_ptr<NameSortKeys[]>> nameKeys_;   // by RIN, beside the kept nodes
  std::unordered_map<std::int32_t, EntryKey> surnameKeys_;  // by name reference
  // By the three given-name references of a record.
  std::unordered_map<GivenRefs, EntryKey, GivenRefsHash> givenKeys_;
  int keysCodePage_ = -1;  // what the kept keys were made under
  std::uint64_t keysTextChanges_ = 0;
  std::vector<HeldLink> heldLinks_;  // in key order
  // Whether the trees are judged at their first walk, and the kinds whose
  // tree was.
  bool judgeAtWalk_ = false;
  std::vector<orv::RecordKind> judgedAtWalk_;
};
