#pragma once
// The two string stores of a family file (StringStore.h): texts kept once
// each and named by their entry's file offset, found through each store's
// search tree by text and kind.
//
// Keeps: a cache of stored (ANSEL) texts by entry offset for the record
// trees' key comparisons, kept equal to what it writes; the entries found
// by text, each checked against what it holds before it is handed out again;
// the texts GetText read, until the file changes.
// Guarantees: an entry never moves and is only rewritten in place with a
// text of its own length; a new entry is written at the store's next
// position (a new block when fewer than an entry's largest size remain) and
// hung into the tree; the store's count, root and position reach the header
// part that holds them (the host's name count follows the name store).
// Where a change is written all or nothing (an edit scope, an undoable
// batch) the tree is kept a treap: each entry has a fixed priority made from
// its offset, and a new entry is rotated up above parents of lower priority,
// so texts added in sorted order leave a tree of logarithmic depth. Rotations
// keep the key order and stop below the root (the store's first entry stays
// it). Walks are bounded by the store's count, so a looping tree ends.
// Needs: BlockStore for the header, new blocks and file access.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "FileLayout.h"
#include "StringStore.h"

struct EngineHost;
class BlockStore;

class StringStores {
 public:
  StringStores(EngineHost* host, BlockStore& blocks);
  ~StringStores();
  StringStores(const StringStores&) = delete;
  StringStores& operator=(const StringStores&) = delete;

  // Reads the entry at offset (up to 269 bytes); with convert its text is
  // turned into the code page. Returns the entry's size (stored text length
  // + 14), or 0 when there is no entry.
  int ReadEntry(std::int32_t offset, orv::StringEntry& entry, bool convert);
  // The text a reference names, in the code page; 0 and "" when none.
  int GetText(std::int32_t reference, std::string& out);
  std::string GetText(std::int32_t reference);
  // Whether reference names a text the file cannot give: it leads into no
  // block of a string store (a damaged field, or a store block whose type
  // byte was damaged) or past the file. Such a text reads empty but is
  // unknown: no change may write the empty text in its place.
  bool TextUnknown(std::int32_t reference);
  // Refuses the change under way because it would write the empty read of
  // an unknown text back: told as a change into the damaged part of the
  // file, which Check/Repair mends. Always false.
  bool RefuseUnknownText();
  // The stored (ANSEL) text a reference names, from the cache when held.
  std::string AnselTextOf(std::int32_t reference);
  // Searches the kind's store: the entry's offset (parent = its parent), 0
  // for an empty store, -1 / -2 when missing and due as the greater / lesser
  // child of parent, -3 on a bad comparison, kTreeDamaged when the tree
  // cannot be trusted on the way (a link outside the store or to an entry
  // that does not name the one above it as its parent, a loop). An entry is
  // found by its stored bytes; without sameBytes any entry that collates
  // equal is found. The tree orders by collation, then kind, then bytes.
  std::int32_t FindString(const std::string& text, int kind, std::int32_t& parent,
                          bool sameBytes = true);
  // The entry of text and kind, added when missing; 0 for an empty text or a
  // failed write. A tree found damaged gets the new entry hung under nothing
  // (Check/Repair rebuilds the tree with it). With replace, an entry that collates equal is found, and
  // when its stored text has the new text's length it is overwritten in
  // place; another length adds a new entry.
  std::int32_t FindOrAddString(const std::string& text, int kind, bool replace = false);
  // Points field at the new text: 0 when it already names an equal text
  // (nothing written), else 1 (the field is 0 for an empty text).
  int SetTextReference(const std::string& text, int kind, std::int32_t& field);
  // Overwrites an entry's text when the new text has exactly its length; 1,
  // or 0 (other length, bad offset, failed read or write).
  int ReplaceEntryText(std::int32_t offset, const std::string& text, bool convert);
  // Writes one int32 of an entry (its tree fields); 0 for offset <= 0.
  int WriteEntryField(std::int32_t offset, int fieldOffset, std::int32_t value);
  // 1 and the stored text when text of the kind is present, else 0.
  int FindText(const std::string& text, int kind, std::string& out);
  // The stores' next-entry position, block end, count and root live in
  // header parts a batch holds back; entries written past the stored
  // position are walked over, so new texts never overwrite them. Returns the
  // number of stores mended.
  int RecoverStringStores();

  // Counts the rewrites of stored texts in place: a key kept for an entry
  // (or for a record naming entries) holds while the count and the active
  // code page are what they were.
  std::uint64_t TextChanges() const { return textChanges_; }
  // Forgets the texts and keys kept from the stores (after an edit was
  // given up, the file holds other texts where they were read).
  void ForgetKept();
  // Hangs the entries that wait for their trees and lets go of what was
  // kept for the descents of an undoable batch (its end).
  void EndOfBatch();
  // Entries whose links and sort keys are held for the descents of the
  // undoable batch under way.
  std::size_t HeldNodes() const { return nodeCount_; }

  // New entries of the undoable batch under way not yet hung in their
  // store's tree (see WaitsForTree below).
  std::size_t WaitingEntries() const {
    return batchStores_[0].waiting.size() + batchStores_[1].waiting.size();
  }

  static constexpr std::int32_t kTreeDamaged = -4;

 private:
  // What AddEntry is given for an entry hung under no other.
  static constexpr std::int32_t kUnlinked = -5;
  // What FindStored answers for a new text of a store known whole in the
  // batch, and AddEntry is given for an entry that waits for its tree.
  static constexpr std::int32_t kWaitForTree = -6;
  // The most entries the store's blocks can hold: the bound of a search
  // when the header's count is less than the tree's depth.
  std::int64_t StoreRoom(const orv::StoreFields& store) const;
  // ReadEntry of an entry with a text in a block of a string store, without
  // a word when there is none.
  bool QuietEntry(std::int32_t offset, orv::StringEntry& entry);
  // true when offset holds an entry of store that can be its root: it
  // hangs under nothing, and its children name it as their parent.
  bool IsRoot(const orv::StoreFields& store, std::int32_t offset);
  // true when an entry of kind belongs in store.
  static bool StoreOfKindHolds(const orv::StoreFields& store, int kind);
  // FindString and FindOrAddString of a text whose stored (ANSEL) form,
  // ansel, is known.
  // With forAdd, a new text of a store known whole is answered
  // kWaitForTree without a descent.
  std::int32_t FindStored(const std::string& text, const std::string& ansel, int kind,
                          std::int32_t& parent, bool sameBytes, bool forAdd = false);
  // The descent of FindStored from the store's root for a text of kind with
  // sort key key (head and next its SortKeyHead and SortKeyNext, used when
  // held); tieText gives its stored bytes when keys tie.
  template <class TieText>
  std::int32_t Descend(const orv::StoreFields& store, const std::string& key, std::uint64_t head,
                       std::uint64_t next, int kind, bool sameBytes, bool held,
                       std::uint64_t foundHash, std::int32_t& parent, TieText tieText);
  std::int32_t FindOrAddStored(const std::string& text, const std::string& ansel, int kind,
                               bool replace);
  // StoredSortKey of the entry at offset; kept for the tree descents of
  // FindString.
  const std::string& EntrySortKey(std::int32_t offset);
  // true when an entry's first len bytes at offset lie in a block of a
  // string store; else the damage is reported.
  bool InStoreBlock(std::int32_t offset, int len);
  std::int32_t AddEntry(const std::string& ansel, int kind, std::int32_t parent,
                        std::int32_t found);
  // Whether a new entry is rotated into place: only where the change's
  // writes reach the file all or nothing, so that a kill never leaves a
  // rotation half written.
  bool Rebalances() const;
  // Rotates the new entry x up above each parent of a lower priority, never
  // above the root; false when a write failed.
  bool RaiseEntry(const orv::StoreFields& store, std::int32_t x);
  // The entry FindString found before for the text of hash (FoundHash)
  // when it still holds ansel and kind (parent = its parent), else 0.
  std::int32_t KnownEntry(std::uint64_t hash, const std::string& ansel, int kind,
                          std::int32_t& parent);
  // true when the entry at offset holds ansel and kind (parent = its parent).
  bool EntryHolds(std::int32_t offset, const std::string& ansel, int kind, std::int32_t& parent);
  // A hash of kind and text; never 0.
  static std::uint64_t FoundHash(const std::string& text, int kind);
  // The slot of hash in foundEntries_, or the empty slot where it goes.
  std::size_t FoundSlot(std::uint64_t hash) const;
  // Keeps offset as the entry found for the text of hash.
  void KeepFound(std::uint64_t hash, std::int32_t offset);

  // Within an undoable batch (an import) a descent needs of each entry on
  // its way only its links, kind and sort key: they are held in one flat
  // table by entry offset, so that a descent of texts arriving in any order
  // reads nothing of the file and mostly touches one cache line per entry.
  // Only this class writes entries during such a batch: the table follows
  // each of its writes, and is dropped at a failed write, with the batch,
  // when the code page changes, with ForgetKept and when a text is
  // rewritten in place.
  struct EntryNode {
    std::int32_t offset = 0;  // 0: an empty slot
    std::int32_t lesser = 0, greater = 0, parent = 0;
    std::uint64_t head = 0;      // SortKeyHead of the key
    std::uint64_t next = 0;      // SortKeyNext of the key
    std::uint32_t keyAt = 0;     // the key's bytes in nodeKeys_, then a zero
    std::uint16_t keyLength = 0;
    std::uint8_t kind = 0;
  };
  // Whether the table may be used now; drops one kept from another batch
  // or code page.
  bool NodesHeld();
  // The held node of the entry at offset, or nullptr.
  EntryNode* HeldNode(std::int32_t offset);
  // Holds the entry at offset with its links, kind and sort key; nullptr
  // when the table is full.
  EntryNode* HoldNode(std::int32_t offset, const orv::StringEntry& links, const std::string& key);
  // Follows a write of one link field (kEntryLesser, kEntryGreater or
  // kEntryParent) of the entry at offset, or drops the table when the write
  // failed.
  void LinkWritten(std::int32_t offset, int field, std::int32_t value, bool written);
  // The order of key (with its head and next bytes) against a held node's key.
  int CompareHeld(const std::string& key, std::uint64_t head, std::uint64_t next,
                  const EntryNode& node) const;
  void DropNodes();

  // Within an undoable batch a store is known whole when every entry it
  // holds is known by its stored bytes and kind (batchTexts_): it held
  // nothing when the batch first searched it, or few enough entries to be
  // read then (kWholeLoadLimit), and each entry since was written here. A
  // text that is not known is then new without a descent: its entry is
  // written at once, hung under nothing, and waits for the tree. The
  // waiting entries are hung in the tree's order, so that each descent
  // walks mostly the path of the one before and texts arriving in any order
  // cost what sorted ones do: when kMaxWaiting wait, before a search that
  // weighs the tree, before a text is rewritten and before the batch ends.
  // A treap's shape follows from its entries and their priorities alone:
  // the tree is the one the entries hung one by one leave.
  struct BatchStore {
    int whole = 0;  // 1 known whole, -1 not, 0 not yet decided
    std::vector<std::int32_t> waiting;  // in the order written
  };
  static int StoreIndex(int kind) { return kind >= 4 ? 1 : 0; }
  // Whether the store of kind is known whole in the batch under way (held
  // nodes in use); decided at its first search.
  bool WholeInBatch(int kind);
  // Reads every entry of a store of at most kWholeLoadLimit entries through
  // its tree and knows each; false for a larger store or one whose tree
  // does not reach every entry it counts.
  bool LoadWhole(const orv::StoreFields& store);
  void KnowText(const std::string& ansel, int kind, std::int32_t offset);
  // The entry of ansel and kind in a store known whole (parent = its
  // parent), or 0.
  std::int32_t KnownWholeEntry(const std::string& ansel, int kind, std::int32_t& parent);
  static std::uint64_t TextHash(std::string_view ansel, int kind);
  // Hangs the store's waiting entries in key order; false when a write
  // failed.
  bool HangWaiting(int storeIndex);
  bool HangAllWaiting() { return HangWaiting(0) && HangWaiting(1); }

  EngineHost* host_;
  BlockStore& blocks_;
  orv::FileHead& head_;  // the header BlockStore keeps
  // Stored texts by entry offset, for the tree walks' key comparisons.
  std::unordered_map<std::int32_t, std::string> entryTexts_;
  // Sort keys by entry offset, made under keysCodePage_.
  std::unordered_map<std::int32_t, std::string> entryKeys_;
  int keysCodePage_ = -1;
  // The entries found by their stored bytes, by kind and text in the code
  // page foundCodePage_: a text met again (a surname, a place) is not
  // searched for through the tree again. Held by a hash of kind and text in
  // one flat array (a look-up reads one slot, not a chain of nodes); offset
  // 0 is a slot whose entry no longer held the text. Every entry is checked
  // against the text before it is handed out.
  struct FoundEntry {
    std::uint64_t hash = 0;  // 0: an empty slot
    std::int32_t offset = 0;
  };
  using FoundTable = std::vector<FoundEntry>;
  FoundTable foundEntries_;
  std::size_t foundCount_ = 0;  // slots in use
  int foundCodePage_ = -1;
  // GetText's texts by reference, in the code page readCodePage_, read while
  // the file's change count was readChanges_.
  std::unordered_map<std::int32_t, std::string> textsRead_;
  std::uint64_t readChanges_ = 0;
  int readCodePage_ = -1;
  std::uint64_t textChanges_ = 0;
  using NodeTable = std::vector<EntryNode>;
  NodeTable nodes_;  // open addressing by offset, a power of two
  std::size_t nodeCount_ = 0;
  std::vector<char> nodeKeys_;  // the held nodes' keys, each followed by a zero
  std::uint64_t nodesBatch_ = 0;  // the batch the nodes were held in
  int nodesCodePage_ = -1;
  BatchStore batchStores_[2];  // the name store, the other-name store
  // The entries of the stores known whole by TextHash, open addressing (a
  // power of two in size, at most half full); one text per slot, texts of
  // one hash in slots after one another.
  struct TextSlot {
    std::uint64_t hash = 0;  // 0: an empty slot
    std::int32_t offset = 0;
  };
  std::vector<TextSlot> batchTexts_;
  std::size_t batchTextCount_ = 0;
  // An undoable batch in which a text was rewritten in place knows no store
  // whole.
  bool rewriteInBatch_ = false;
  std::uint64_t rewriteBatch_ = 0;
};
