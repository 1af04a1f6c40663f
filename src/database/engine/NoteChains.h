#pragma once
// Notes: long texts kept in chains of 256-byte note blocks (next, previous,
// owner and a piece of up to 244 ANSEL characters), with line ends stored as
// a single CR; free blocks form a list of their own.
//
// Keeps: whether the last chain read was cut at its block limit.
// Guarantees: every walk of a chain stops at its first repeated block and
// never follows a block of another owner; a rewrite reuses the chain's own
// blocks, takes new ones as needed and frees the rest; a freed block becomes
// the head of the free list and a taken one leaves it.
// Needs: BlockStore for the header and new blocks, RecordStore for the note
// blocks and the records (individuals, marriages) that own chains.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "FileLayout.h"

class BlockStore;
class NoteLinkJudge;
class NumberIndex;
class RecordStore;

class NoteChains {
 public:
  // The most blocks a read follows, and so the most a chain is written
  // with; the ANSEL bytes they hold.
  static constexpr std::size_t kMaxChainBlocks = 32000;
  static constexpr std::size_t kMaxChainText = kMaxChainBlocks * 244;

  // The note chains a record holds, one link field each: the record a
  // chain's blocks name is a number only, so the field tells whose it is.
  enum class NoteField {
    kAny,  // a chain whoever holds it
    kIndividual,
    kMarriage,
    kSourceComments,
    kSourceText,
    kCitationText,
    kCitationComments,
    kSealingToParents,  // a family link's Sealing to Parent Notes
  };

  NoteChains(BlockStore& blocks, RecordStore& records);
  NoteChains(const NoteChains&) = delete;
  NoteChains& operator=(const NoteChains&) = delete;

  // The number index whose note owners a change's judgement reads in place
  // of a scan (none: the whole-file rules).
  void SetNumbers(NumberIndex* numbers) { numbers_ = numbers; }
  // Whether a change of a record's notes is judged by the note judge of
  // the owner's number (NoteLinkJudge, fed by the number index's note
  // owners): there is an index and the change is no batch's.
  bool JudgesByNumbers() const;
  // The blocks the notes fields of the live records numbered owner name
  // (their events' too), one per field that names one, with also (a field
  // about to be written, or one a delete has cleared) where no field names it.
  std::vector<std::int32_t> HeadsOfNumber(std::int32_t owner, std::int32_t also = 0);
  // The chain from first, held by a record numbered owner, as that judge
  // places its blocks, where the chains of the number are sound and place
  // every block that names it; else none, and unplaced (when given) gets
  // the blocks of the number no chain places. also: as for HeadsOfNumber.
  // Whether that judge places every block of owner's number in the chains
  // of its notes fields (JudgesByNumbers only).
  bool NumberPlaced(std::int32_t owner);
  std::optional<std::vector<std::int32_t>> PlacedChain(std::int32_t owner, std::int32_t first,
                                                       std::vector<std::int32_t>* unplaced = nullptr,
                                                       std::int32_t also = 0);

  // ---- blocks ----
  // A note block of the owner, from the free list first with reuse; 0 on failure.
  std::int32_t NewNoteBlock(bool reuse, std::int32_t owner);
  // Puts every block of the chain from first on the free list, up to a
  // block that names an owner other than owner (0: any); false when a write
  // failed. A chain of field that another record of owner's number holds
  // too (a damaged link) is not freed: it is that record's.
  bool FreeNoteChain(std::int32_t first, std::int32_t owner = 0, NoteField field = NoteField::kAny);
  // Where FreeNoteChain(first, owner, field) would leave blocks of the
  // owner's chain that a delete of the owner must free with it: the block
  // of the chain that names another owner (or none) while its back link
  // names the block before it, its last block where a damaged next link
  // lost the blocks after it (TailLost), or first where another field of a
  // record of the number holds the chain too (nothing tells whose it is); 0
  // when it frees the chain (a damaged next link into another chain, past
  // the last block or back into the chain ends it). Judged by the number
  // (JudgesByNumbers): 0 where the judge places every block of the number
  // and the next links read the chain as it places it, else the first
  // block no chain places, or first.
  std::int32_t FreeStop(std::int32_t first, std::int32_t owner, NoteField field);
  // The free list as the blocks' contents show it: a free block carries no
  // owner and no text. FreeListIsSound: the list from the header's head
  // holds exactly those blocks, once each (back links are the notes
  // pass's own check).
  // RebuildFreeList links them in ascending order (the lowest handed out
  // first) and writes the blocks and header that change; false when a write
  // failed. A process that died in batch mode leaves a stale head, which
  // may name a block taken since.
  bool FreeListIsSound();
  bool RebuildFreeList();

  // ---- chains ----
  // First note block of a live individual (db::kIndividual) or marriage
  // (db::kMarriage), else 0.
  std::int32_t GetFirstNoteBlock(std::int32_t r, int apiType);
  // Takes a note block for a live individual or marriage, stores it as the
  // record's first note block and returns it; 0 otherwise.
  std::int32_t CreateFirstNoteBlock(std::int32_t r, int apiType);
  // The text of a chain, CR LF line ends, in the code page; 0 when the first
  // block is 0 or unreadable. At most 32000 blocks are read (NotesCut()).
  int ReadNoteChain(std::int32_t first, std::string& out);
  // A source's or a citation's text chain (owner: its number, field: which
  // text): 1 and the text; 0 without one, or when the link is damaged into
  // another record's chain (told once, with what to do; nothing shown).
  int ReadOwnedText(std::int32_t first, std::int32_t owner, NoteField field, std::string& out);
  bool NotesCut() const { return notesCut_; }
  // Whether text is held whole by a chain (kMaxChainText ANSEL bytes, line
  // feeds not counted).
  static bool Fits(const std::string& text);
  // Chain writes that cut their text to what a read gives back, and the
  // text (code page, CR LF) the last of them left out.
  long CutCount() const { return cutCount_; }
  const std::string& LastCut() const { return lastCut_; }
  // Stores text in the chain from first, reusing its blocks, taking new ones
  // and freeing the rest; a text longer than kMaxChainText is cut there (a
  // cut counted in CutCount()). Returns first (0 when it cannot be read, a
  // block cannot be had or a write failed).
  std::int32_t WriteNoteChain(std::int32_t first, const std::string& text,
                              std::int32_t previous = 0);
  // A non-empty text goes into the chain of field (a block is taken when
  // field <= 0); an empty text frees the owner's blocks of the chain and
  // sets field to 0. 1 or 0. A chain that reaches a block of another owner,
  // that another field (which: the field's own) of a record of the same
  // number holds, or whose tail a damaged next link lost (TailLost), is not
  // written: the change is refused as one into damage
  // (under an edit scope, given up at its end, 1; else 0).
  // held: as for EmptyNoteHeadWitnessed.
  int SetNoteText(std::int32_t& field, const std::string& text, std::int32_t owner,
                  NoteField which = NoteField::kAny, std::int32_t held = 0);
  // Adds text at the end of the chain from first, as far as the chain then
  // stays within kMaxChainBlocks (a cut counted); returns first. chain,
  // when given, is the chain's blocks as the judge places them, whose last
  // takes the text (else the next links lead to it).
  std::int32_t AppendNotes(std::int32_t first, const std::string& text,
                           std::span<const std::int32_t> chain = {});

  // Whether a change may rely on an empty notes field of the record
  // numbered owner (kind: its kind, noted with the rest): no note block
  // that heads a chain (no block before it) names owner while no notes
  // field of a live record of that number names the block. A block does not
  // say its owner's kind, so such a block refuses the first notes of every
  // record of the number. Where one is left so, it and the record are noted
  // as damaged and the change under way is refused (told), so that
  // Check/Repair, which gives the chain back, loses nothing. The note blocks
  // are scanned once, in file order; never in a batch.
  // held: a block the owner holds that its record does not show yet (a
  // change that writes two of its texts before the record). candidates:
  // the only blocks that may head a chain naming owner (NumberIndex), read
  // in place of the scan.
  bool EmptyNoteHeadWitnessed(std::int32_t owner, orv::RecordKind kind, std::int32_t held = 0,
                              const std::vector<std::int32_t>* candidates = nullptr);
  // Whether a notes field of the record numbered owner (ownerKind: the
  // record's kind) that names first names the middle of the owner's own
  // chain: the back links from first, each named by the next link of the
  // block it names and each block naming owner, lead to a block that heads a
  // chain. A write from first would make it a head of its own and leave the
  // blocks before it, which Check/Repair links to the field again, headless
  // (and a delete would free half of the notes). Where it does, the record
  // and the block are noted as damaged, so that no change writes into them
  // before Check/Repair.
  bool NamesOwnChainMiddle(orv::RecordKind ownerKind, std::int32_t owner, std::int32_t first);
  // Whether records of the kind hold notes fields (their own or their
  // events'), whose chains name the record's number.
  static bool HoldsNotes(orv::RecordKind kind);

  // ---- notes of a record ----
  // Notes of an individual (db::kIndividual) or marriage (db::kMarriage),
  // or of a note block (isBlock). Get: 1 and the text, 0 without notes. Set: mode 0 the whole
  // notes (empty text frees them), 1 appends, 2 appends an empty line and
  // the text; 1 or 0. Delete: 1 or 0. Set and Delete reach the file whole or
  // not at all (BlockStore::EditScope).
  int GetNotesText(std::int32_t recordOrBlock, bool isBlock, int type, std::string& out);
  int SetNotes(std::int32_t recordOrBlock, const std::string& text, int mode, bool isBlock,
               int type);
  int DeleteNotes(std::int32_t record, int type);

 private:
  // Whether a change may write the notes of an owner of the record type
  // (0: a note chain alone): refused, told, where the open distrusts the
  // blocks of the notes or of the owner.
  bool MayWriteNotesOf(int type);
  // Whether the first note block an owner's notes link names (first) is
  // one the file holds, or none; a link that leads outside the note blocks
  // is told once as damage, with what to do.
  bool FirstLinkSound(std::int32_t owner, int type, std::int32_t first);
  // Whether every block of the chain from first names owner (a link into
  // another record's chain, or into a free block, does not); a block that
  // does not is told once as damage, with what to do. A chain whose tail a
  // damaged next link lost (TailLost) is not the owner's whole chain either.
  bool ChainIsOwners(std::int32_t owner, int type, std::int32_t first);
  // Whether the chain from first ends in a full block that a block of owner
  // outside the chain still names as its previous one: a next link lost to
  // damage (0, past the last block or back into the chain), whose blocks a
  // rewrite of the chain would leave behind.
  bool TailLost(std::int32_t first, std::int32_t owner);
  // The chain's last block when TailLost, else 0.
  std::int32_t TailLostAfter(std::int32_t first, std::int32_t owner);
  // Where a read of the chain from first, owned by owner, breaks off: the
  // block ReadChain named as brokenAt (walkStop), or else the last block
  // when the note judge finds the tail lost after it; 0 when whole.
  std::int32_t BrokenOffAt(std::int32_t first, std::int32_t owner, std::int32_t walkStop);
  // Whether the chain from first, held by owner in field, shares a block
  // with a chain that another field of a live record numbered owner holds:
  // a link damaged into the chain of a record of another kind (the blocks
  // name the same number).
  bool SharedWithOtherField(std::int32_t first, std::int32_t owner, NoteField field);
  // Of the chain from first, the first block such a chain holds; 0 for none.
  std::int32_t FirstSharedWithOtherField(std::int32_t first, std::int32_t owner, NoteField field);
  // The blocks of the chain from first, up to its first repeated block.
  std::vector<std::int32_t> ChainBlocks(std::int32_t first);
  // Tells once that the owner's notes lead to block, which the file does
  // not hold or (stray) which is not the owner's; nothing through a block
  // map the open distrusts (its open told). placed: the read shows them as
  // the judge places them, and the box says so.
  void TellDamagedNotes(std::int32_t owner, int type, std::int32_t block, bool stray,
                        bool placed = false);
  // Tells once a source's or citation's text link damaged into block.
  void TellDamagedText(std::int32_t owner, NoteField field, std::int32_t block, bool placed);
  // Whether a chain read from first, with the back link its first block
  // holds (before), is a link into another field's chain of the record
  // numbered owner: only a head with a block before it can be.
  bool HeadInOthersChain(std::int32_t first, std::int32_t before, std::int32_t owner,
                         NoteField field);
  // Where a read of the owner's chain from first (ReadChain's before and
  // backLinksDisagree) left it for another field's chain of the number: the
  // block where it did (first for a head in such a chain), read and told as
  // a block not the owner's; 0 where it did not.
  std::int32_t IntoOthersChain(std::int32_t first, std::int32_t before, bool disagree,
                               std::int32_t owner, NoteField field);
  // Of blocks, those a notes field of a live record names (of any number
  // and kind). Each record that holds notes is read once, in file order.
  std::unordered_set<std::int32_t> NamedByAnyNotesField(const std::vector<std::int32_t>& blocks);
  // A change of the owner's notes over such a link or chain: refused, told.
  // Judged by the number (JudgesByNumbers), placed gets the chain as the
  // judge places it.
  bool RefusedForDamagedLink(std::int32_t owner, int type, std::int32_t first,
                             std::vector<std::int32_t>* placed = nullptr);
  // Whether a text written over the chain from first writes over what a
  // read of it shows: its next links lead through the blocks as the judge
  // places them (placed). A text read short of a block a damaged link hid
  // would be written over that block's text.
  bool ReadAsPlaced(std::int32_t first, const std::vector<std::int32_t>& placed);
  // Where a read of the owner's chain from first broke off or ran astray:
  // out gets the text of its blocks as the judge of the number places them
  // (true), where it places every block and the next links read otherwise.
  bool ReadPlacedInstead(std::int32_t owner, std::int32_t first, std::string& out);
  // Links the blocks of placed (a chain as the judge places it) in that
  // order; the first keeps its back link. False when a write failed.
  bool RelinkAsPlaced(const std::vector<std::int32_t>& placed);
  // The text stored ANSEL pieces show: CR LF line ends, in the code page.
  static std::string ShownText(const std::string& ansel);
  // Refuses the change under way as one into damage: the owner and the
  // blocks no chain places are noted (false).
  bool RefuseUnplaced(orv::RecordKind ownerKind, std::int32_t owner,
                      const std::vector<std::int32_t>& unplaced);
  // Puts block b at the head of the free list; false when a
  // write failed.
  bool FreeBlock(std::int32_t b);
  // ReadNoteChain of the chain of owner (0: whoever it is); stray gets the
  // first block that names another owner, and then out stays empty and 0
  // is returned.
  // Without out only the owners are judged. firstPrevious, when given, gets
  // the first block's back link (0 for the head of a chain); brokenAt, the
  // block whose next link leads back into the chain, below 0 or past the
  // last block (0 when the chain ends on a next link of 0); backLinksDisagree,
  // whether a block past the first names another before it than the block
  // the walk came from.
  int ReadChain(std::int32_t first, std::int32_t owner, std::string* out, std::int32_t& stray,
                std::int32_t* firstPrevious = nullptr, std::int32_t* brokenAt = nullptr,
                bool* backLinksDisagree = nullptr);
  // Tells once that the owner's notes or text (field) break off at block
  // (BrokenOffAt): what is shown is cut short, or (placed) the blocks as
  // the judge places them.
  void TellBrokenOff(std::int32_t owner, NoteField field, std::int32_t block, bool placed);
  // SetNotes and DeleteNotes without their edit scope.
  int SetNotesNow(std::int32_t recordOrBlock, const std::string& text, int mode, bool isBlock,
                  int type);
  int DeleteNotesNow(std::int32_t record, int type);
  std::int32_t WriteNoteChainAnsel(std::int32_t first, const std::string& ansel,
                                   std::int32_t previous);
  // The length of ANSEL text that room bytes hold without parting an accent
  // from its letter.
  static std::size_t FittingLength(const std::string& ansel, std::size_t room);
  // Counts a cut of ansel after kept bytes and keeps what it left out.
  void NoteCut(const std::string& ansel, std::size_t kept);

  BlockStore& blocks_;
  RecordStore& records_;
  NumberIndex* numbers_ = nullptr;
  orv::FileHead& head_;  // the header BlockStore keeps
  bool notesCut_ = false;
  long cutCount_ = 0;
  std::string lastCut_;
};
