#pragma once
// Check/Repair of an open family file: every block and record is examined,
// every fault is written as one line of the report, and in repair mode what
// can be mended is mended in the file (bad pointers cleared, header counts
// corrected, delete chains rebuilt, loops cut) without touching sound data.
// What the user stated that a role would not lead one to expect (a spouse
// whose sex is not the role's) is a note line: no fault, never changed.
//
// The run goes stage by stage: the header, the alphabetic index files, the
// type maps of the groups against the header's block counts, then one pass
// per record type. Header corrections are kept in the engine's header image
// and written at the end of a completed run; records are mended as soon as
// their fault is found, through the engine's record writes. In repair mode
// those writes are kept by the engine's edit journal and reach the file as
// one change when the run ends (or is stopped): a kill or a failed write
// leaves the file as it was or wholly repaired, and when the change cannot
// be written the report says that nothing was mended.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "BlockStore.h"
#include "CheckRepairLog.h"
#include "FileLayout.h"
#include "FamilyLinkJudge.h"
#include "SpouseChainJudge.h"
#include "OwnedChainJudge.h"
#include "StringStore.h"

class ContactLinkJudge;
class PictureLinkJudge;

class CFamilyDatabase;
class ORV3;

class CDatabaseChecker {
 public:
  static constexpr int kBlockSize = orv::kBlockSize;
  // The bytes of the family file's pages the run's read view holds mapped
  // at most (plat::SetReadViewBudget).
  static constexpr std::uint64_t kReadViewBudget = std::uint64_t{256} << 20;

  // Checks the open current-format database; repair nonzero mends. Without
  // a report path nothing is written and Finish answers 0.
  CDatabaseChecker(const std::string& filePath, const std::string& reportPath,
                   CFamilyDatabase& database, int repair, CheckRepairDisplay* display = nullptr);
  ~CDatabaseChecker();
  CDatabaseChecker(const CDatabaseChecker&) = delete;
  CDatabaseChecker& operator=(const CDatabaseChecker&) = delete;

  // The whole run; 1 when every stage completed, 0 when it was stopped.
  int Run();
  // Closes the report (opened in the text editor when problems were found).
  // After a whole run with none found shows "No problems were found."; a
  // run that stopped is told as not finished: why, the stage it reached,
  // what it found and mended. 0 without a report path, else 1.
  int Finish();

  // Rewrites every text of the names store in its kind's capitalisation
  // (names::ToMixedCase), in place, then rebuilds the store's tree when a
  // text changed; Cancel stops the rewriting but not the rebuild. Shows how
  // many names were checked and changed; 0 when an entry or block could not
  // be read. changedOut, when given, receives the number changed.
  int ChangeNamesToMixedCase(unsigned long* changedOut = nullptr);

  // Counts a problem and writes its line; 0 when the run must stop.
  int LogProblem(const std::string& text, bool fixed);
  // Writes a line about what the file states that is not damage (not
  // counted, never mended); 0 when the run must stop.
  int LogNote(const std::string& text);
  // File offset of the n-th block (from 0) of a block type, or -1.
  std::int64_t FindBlock(int n, int type);
  // Above 0 when value is a usable pointer to a record or text of the type
  // (0, and below it but for a citation, mean no pointer and are valid).
  int IsValidPointer(std::int32_t value, int type, std::int32_t owner = 0);
  // What Repair sets an invalid pointer to: 0, or for a citation number
  // whose high byte alone was set, the live citation its other bytes name.
  std::int32_t MendedPointer(std::int32_t value, int type);

  unsigned long ProblemCount() const { return problems_; }
  // Problems whose line says "(FIXED)".
  unsigned long FixedCount() const { return fixed_; }
  // The run went through every stage (its mends, in repair mode, written).
  bool Completed() const { return completed_; }
  bool Repairing() const { return repair_ != 0; }
  CCheckRepairLog* Log() { return log_.get(); }

 private:
  // A record of one type being walked: its number and stored bytes.
  struct Rec {
    orv::RecordKind kind;
    std::int32_t number;
    std::vector<std::uint8_t> bytes;
  };

  // An entry of a string store as the name-tree check reads it.
  struct NameEntry {
    std::int32_t offset = 0;
    std::int32_t lesser = 0, greater = 0, parent = 0;
    int kind = 0;
    int length = 0;     // stored characters up to the zero
    std::string text;   // in the code page, as the store compares
    std::string ansel;  // as stored, which orders texts that collate equal
  };
  // The links, kind and stored length of the string-store entry read into buf
  // at pos; its text is left to the caller.
  static NameEntry DecodeNameEntry(const std::uint8_t* buf, std::int64_t pos);

  int Stage(const std::string& title, long range = -1);
  // The stages from the file map to the last pass; 0 when one stopped.
  int RunPasses();
  // Ends the repair's one change; false when its writes did not reach the
  // file (nothing of it is then mended).
  bool WriteRepairs(std::optional<BlockStore::EditScope>& whole);
  // The box that tells a run that stopped, or one whose report is missing.
  void TellStopped();
  void TellReportMissing();
  int Step(long position, long range);
  int Line(const std::string& text);

  // The alphabetic index stage: in repair mode the index files are dropped.
  int CheckAlphaIndex();
  // The lines of what the current alphabetic index file (".ora") lists
  // wrongly: an individual twice, a record that is not a live individual,
  // a live individual not at all.
  void NameIndexFileLines(std::vector<std::string>& lines);
  // What the block map stage reads from the groups' type maps, kept up to
  // date by what it mends.
  struct BlockMapCounts {
    long long size = 0;  // of the file, after a cut block is padded
    long groups = 0;
    long blocks = 0;
    std::vector<long> perType;
    // Blocks per group and type as the type maps show them (first blocks
    // aside), for the DBMap.
    std::vector<std::vector<int>> perGroup;
    std::vector<std::vector<std::uint8_t>> maps;
    bool padded = false;
    // A string-store block cut short: its type and where its entries end.
    std::pair<int, std::int64_t> cutStore{0, -1};
  };
  // The type maps against the DBMap and the header's counts: the number of
  // differences, or -1 to stop.
  int CheckFileMap();
  // Reads every group's type map into counts; -1 to stop.
  int ReadGroupMaps(BlockMapCounts& counts);
  // The block of group g that the end of the file cuts short, padded to
  // its end in repair mode; -1 to stop.
  int MendCutBlock(int g, const std::vector<std::uint8_t>& map, BlockMapCounts& counts);
  // Counts the blocks group g's map shows; a block beyond the end of the
  // file is freed in repair mode. -1 to stop.
  int CountGroupBlocks(int g, const std::vector<std::uint8_t>& map, BlockMapCounts& counts);
  // New entries of a cut string store go on where its whole ones end.
  void PlaceCutStoreEnd(const std::pair<int, std::int64_t>& cutStore);
  // The DBMap's counts, the header's group and block counts, and the
  // header's block count of each kind, against the type maps: the number
  // of differences, or -1 to stop.
  int CheckDBMapCounts(const BlockMapCounts& counts);
  int CheckHeaderBlockCounts(const BlockMapCounts& counts);
  int CheckHeaderKindCounts(const BlockMapCounts& counts);
  // Gives back their type to blocks whose type byte was damaged, where the
  // DBMap misses a block of a type and the block's contents show it (or
  // leave it the one choice); maps are the groups' type maps as read, and
  // the counts are kept up to date with what is retyped. The number
  // retyped (in repair mode), or -1 to stop.
  int RetypeBlocks(const std::vector<std::vector<std::uint8_t>>& maps,
                   std::vector<std::vector<int>>& perGroup, std::vector<long>& perType,
                   long& blocksCounted, const orv::FileHead& headerBefore);
  // Clears, in a string-store block that the end of the file cut at cutAt
  // (from the block's start), the entry the cut goes through; the file
  // offset where the whole entries end, or -1.
  std::int64_t CutStringEntry(std::int64_t block, std::int64_t cutAt);
  // The type byte of the DBMap block; false to stop.
  bool CheckDBMapType(const std::vector<std::vector<std::uint8_t>>& maps,
                      std::vector<std::vector<int>>& perGroup, std::vector<long>& perType,
                      long& blocksCounted);
  // Sets the highest numbers and string-store places back to the file's
  // header (before), as far as the blocks of each kind now hold and their
  // records are written, after blocks were given back or the end of the
  // file was lost.
  void RestoreHeaderNumbers(const orv::FileHead& before);
  int CheckNames(int type);
  // The kind byte of every entry of a string store (type) against the kinds
  // the records' fields ask of it; in repair mode a wrong one is set (and
  // entries follow). 0 to stop.
  int CheckEntryKinds(int type, std::vector<NameEntry>& entries);
  // Collects the kinds that the live records' text fields ask of the
  // entries they name (kindsAsked_), once per run, after the block map.
  void ReadKindsAsked();
  // The kinds whose live records' fields ask kinds of the entries (the
  // sources' texts are in their extensions).
  static constexpr orv::RecordKind kKindsAsking[] = {
      orv::RecordKind::Individual, orv::RecordKind::Marriage,  orv::RecordKind::FamilyLink,
      orv::RecordKind::UserEvent,  orv::RecordKind::EventType, orv::RecordKind::Contact,
      orv::RecordKind::Multimedia};
  static bool AsksKinds(orv::RecordKind kind);
  // Gives kindsAsked_ its rows, one for each block of the stores.
  void PrepareKindsAsked();
  // Asks the kinds the fields of live record r (its bytes buf) ask.
  void AskKindsOf(orv::RecordKind kind, std::int32_t r, const std::uint8_t* buf);
  // The file as a reading found it: the writes made so far and every
  // highest number. What a reading kept holds while the stamp is the same.
  struct FileStamp {
    std::uint64_t changes = 0;
    std::array<std::int32_t, std::size(orv::kEveryRecordKind)> highest{};
    bool operator==(const FileStamp&) const = default;
  };
  FileStamp StampNow() const;
  // What the first reading of the records (RestoreDeadMarks' walk of each
  // kind it reads) kept of the live records for the stages after it: the
  // kinds their fields ask of the entries (kindsAsked_) and the first note
  // blocks their note fields name (CheckNoteOwners), so that those stages
  // read no kind again while the file is as it was read.
  struct FirstReading {
    FileStamp stamp;
    std::vector<orv::RecordKind> kinds;  // the kinds read whole
    bool kindsAsked = false;
    // By note field (CheckNoteOwners' list): each live record's number and
    // the first block the field names, in file order.
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> noteHeads;
    bool Read(orv::RecordKind kind) const {
      return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
  };
  std::optional<FirstReading> firstReading_;
  bool FirstReadingHolds() const { return firstReading_ && firstReading_->stamp == StampNow(); }
  // Keeps the first note blocks the note fields of live record r (bytes
  // rec) name, for the fields whose record is of the kind.
  void KeepNoteHeads(orv::RecordKind kind, std::int32_t r, const std::uint8_t* rec);
  // True when a live record's text field of the store (type) names the
  // entry at offset, which proves an entry starts there.
  bool NamedByField(std::int32_t offset, int type);
  // True when the entry at offset is reached through the store's tree from
  // its root (links into the store only), which proves it starts there too.
  bool InStoreTree(std::int32_t offset, int type);
  // The first place after pos and before the end of the block where an
  // entry is proved to start (named by a field, or byTree in the tree), or
  // -1.
  std::int64_t NextProvedEntry(int type, std::int64_t pos, std::int64_t blockEnd, bool byTree);
  // Where the entry read at e.offset, proved by nothing, covers or meets a
  // proved entry (meets: with a kind of the other store), that entry's
  // offset: the bytes before it are the rest of a text cut short. Else -1.
  std::int64_t CutTextRest(int type, const NameEntry& e, std::int64_t blockEnd);
  // Whether the entry at offset is named by its parent's lesser or greater
  // link (the entry's own parent link names that parent).
  bool LinkedByParent(std::int64_t offset);
  // Reports bytes from..to that are not all zero; in repair mode clears
  // them. 0 to stop.
  int ClearCutTextRest(int type, std::int64_t from, std::int64_t to);
  // Rebuilds a store's tree in file order; false when an entry is bad (the
  // tree is then left alone) or a write failed.
  bool RebuildNameTree(const orv::StoreFields& store, std::vector<NameEntry>& entries);
  int CheckNotes();
  int CheckNoteText(Rec& rec);
  // The notes of individuals, marriages, sources and citations: chains of
  // two records that run into the same block are parted (each block stays
  // in the one chain its owner and back link show, the others end before
  // it), then every block of a chain must name the chain's record as its
  // owner; 0 to stop.
  int CheckNoteOwners();
  // The first blocks of note chains that no record's chain keeps: given
  // back to their one possible owner, else freed. emptyChains: by record
  // number, the note fields (of CheckNoteOwners' list) whose chain keeps no
  // block, each with the first block it named. 0 to stop.
  int CheckLostNoteHeads(
      const std::map<std::int32_t, std::vector<std::pair<std::size_t, std::int32_t>>>& emptyChains);
  int CheckIndividuals();
  // The steps of one live individual; 0 to stop. other is room for a
  // marriage or family link record.
  int CheckIndividual(Rec& rec, std::vector<std::uint8_t>& other);
  int CheckIndividualSex(Rec& rec);
  // Writes value over the kind's mark (RecordDescriptions.h) in repair mode
  // and tells line, the repair's words after it. 0 to stop.
  int MendMark(Rec& rec, char value, const std::string& line, const std::string& repair);
  // A user event's or an event type's owner letter that the description of
  // its kind does not name, mended from what tells it (OwnerLetterOf). 0 to
  // stop.
  int CheckOwnerLetter(Rec& rec, const char* kindName);
  // What tells the owner letter of a user event: the owner whose first event
  // heads its chain, a neighbour's letter, its type's; of an event type: the
  // letter of its events, the built-in kind of its tag (of its title where it
  // has none). Else the mark's mend.
  // known, when given, is set false where nothing told it (a choice).
  char OwnerLetterOf(const Rec& rec, bool* known = nullptr);
  // An event type's legal owner letter that the rest of the file speaks
  // against: the letter its user events all hold (two or more of them; one
  // event's type link is as likely damaged as the letter, so one event
  // speaks only with its texts); its texts, which are the
  // program's event table's for the other kind of its tag only; or, where
  // the table pairs an individual's and a marriage's kind of its tag and
  // every type of the tag holds one letter, the one type of them that could
  // be the other kind (several: one chosen, by the order in which the table
  // makes them, and told as a choice). Read before the event types' pass.
  struct LetterVerdict {
    char letter = 0;
    std::string why;     // what speaks against the letter held
    std::string choice;  // where it was a choice, the words that say so
  };
  void WeighEventTypeLetters();
  std::unordered_map<std::int32_t, LetterVerdict> eventTypeLetters_;
  // The owner letters of the live user events of each event type, by its
  // number (1: an individual's, 2: a marriage's), and how many there are, as
  // the user events' pass leaves them.
  struct TypeEvents {
    std::uint8_t letters = 0;
    std::uint32_t count = 0;
    std::uint32_t individuals = 0;  // of them, an individual's
  };
  std::vector<TypeEvents> eventLettersOfType_;
  // A record that names an event type of the other kind than its own (an
  // individual's user event naming a marriage's type, a christening titled
  // by a marriage's type): nothing the program writes. Found by the passes
  // before the event types', told once the types' letters are weighed
  // (TellEventTypesOfTheOtherKind); kept, since nothing tells whether the
  // link or the type's letter was damaged, nor which type the link held.
  struct OtherKindType {
    std::int32_t number;  // the user event, or the individual of the christening
    std::int32_t type;
    char letter;  // the letter its owner asks of the type
    bool christening;
  };
  std::vector<OtherKindType> otherKindTypes_;
  // Each event type's letter as held, read once (0: not read yet, 1: no
  // live type of a legal letter).
  std::vector<char> heldTypeLetters_;
  char HeldTypeLetter(std::int32_t type);
  int TellEventTypesOfTheOtherKind();
  int CheckParentChain(Rec& rec, std::vector<std::uint8_t>& other);
  // A text-only date (of an event at offset) whose text is no entry of the
  // name store: the repair reads the date from its bytes, or clears it when
  // the entry that held its text lost its letters. 0 to stop.
  int CheckDateText(Rec& rec, int offset, std::string_view kindName, std::string_view label);
  int CheckMarriageChain(Rec& rec, std::vector<std::uint8_t>& other);
  // An individual's first-marriage link that names no live marriage (past
  // the last, below 0, a deleted one) says nothing of his chain: it is
  // given the first of the marriages that name him and that none of them
  // leads to, so that his later marriages stay linked. 0 to stop.
  int CheckFirstMarriageLink(Rec& rec);
  // person: the individual's record as the walk read it.
  int CheckIndividualExtension(const Rec& person);
  // Gives the individual's extension its stamp back when it is the
  // individual's own (person: his record's bytes). 0 to stop.
  int CheckExtensionStamp(Rec& ext, const std::uint8_t* person);
  bool RebuildIndividualTree(const std::vector<std::int32_t>& live);
  int CheckContacts();
  int CheckMarriages();
  int CheckFamilyLinks();
  // A family link met in the child ring of marriage m whose marriage field
  // names no live marriage, or one whose own child ring does not hold the
  // link, is given m back (repair mode); true when written.
  bool GiveLinkItsMarriage(std::int32_t link, std::int32_t m, std::uint8_t* linkBytes);
  // The child ring of marriage (rec) from its first link; where it runs
  // into another marriage's links, loops or leaves out links that name the
  // marriage, the repair links again the marriage's own links: those the
  // ring reached in their order, then the others as their own next links
  // lead. 0 to stop.
  int CheckChildRing(Rec& rec);
  // Links only one side knows (DatabaseCheckerLinks.cpp): a child's parent
  // link that its marriage's children lack, a marriage's child link that
  // the child's parent links lack; in repair mode the other side takes the
  // link. 0 to stop.
  int CheckOneSidedLinks();
  // Individuals who are their own ancestors (DatabaseCheckerAncestors.cpp):
  // each circle of parents is reported; nothing is mended. 0 to stop.
  int CheckOwnAncestors();
  // The husbands and wives of the marriages an individual's parent links name.
  std::vector<std::int32_t> ParentsOf(std::int32_t person);
  // The field (husband 5, wife 9) of marriage m in which individual p, whose
  // marriage chain reaches m, is its spouse again: a side whose number was
  // damaged (it names no live individual, one whose own chain does not
  // reach m, or the spouse of the other side as well), or with free, a side
  // that names nobody. By sex when both would do; 0 when neither. Where one
  // spouse is named on both sides, chosen (if given) is set when nothing in
  // the file, or no agreeing witnesses, tell which of the two sides is p's.
  int SpouseSideFor(std::int32_t p, const std::uint8_t* person, std::int32_t m,
                    const std::uint8_t* marriage, bool free, bool* chosen = nullptr);
  // Whether live individual p's marriage chain reaches marriage m (bounded
  // by the marriages met).
  bool SpouseChainHolds(std::int32_t p, std::int32_t m);
  // Whether marriage m is live and names individual p as husband or wife.
  bool NamesSpouse(std::int32_t m, std::int32_t p);
  // Whether individual p is a child in marriage m's children ring.
  bool ChildOfMarriage(std::int32_t p, std::int32_t m);
  // A live marriage that names individual n as a spouse and is not among
  // the marriages its chain reached (the first of a run of them), or 0.
  std::int32_t LostMarriageOf(std::int32_t n, const std::unordered_set<std::int32_t>& reached);
  // The spouse-chain judge of the file as it stands: read again where the
  // run wrote since it was read. Asked where damage was met only (each
  // reading reads every marriage and individual).
  const SpouseChainJudge& SpouseJudge();
  // The family-link judge of the file as it stands, kept as SpouseJudge's.
  const FamilyLinkJudge& LinkJudge();
  // In repair mode, puts a marriage that names individual p (person: p's
  // bytes) in spouseField back in p's marriage chain where the judge's
  // verdict puts it: after the chain's marriage its own next link leads on
  // from (kBackInPlace), else at the end; true when written.
  bool AppendToSpouseChain(std::int32_t p, std::uint8_t* person, Rec& marriage, int spouseField,
                           const SpouseChainJudge::Verdict& verdict);
  // What a repair that sets a sex by a role says of it (the role as the
  // judge gives it): always a choice.
  static std::string RoleChoiceText(const SpouseChainJudge::Role& role);
  // Whether the children ring of a marriage (ownerKind Marriage) or the
  // parents ring of an individual holds the link.
  bool RingHolds(orv::RecordKind ownerKind, std::int32_t owner, std::int32_t link);
  // In repair mode, puts the link at the end of that ring; true when written.
  // Each link without parents that names individual rec as its child and
  // that no individual's parents ring holds (cut off where a link number was
  // damaged) is told and, in repair mode, put at the end of rec's ring
  // (rec's bytes then hold its first link as written); 0 to stop.
  int RejoinLinksWithoutParents(Rec& rec);
  bool JoinRing(orv::RecordKind ownerKind, std::int32_t owner, std::int32_t link);
  int CheckRepositories();
  int CheckSources();
  int CheckCitations();
  int CheckUserEvents();
  int CheckEventTypes();
  int CheckMultimedia();

  // Calls visit(r, bytes) for the live records of a kind (as IsLive with a
  // buffer judges them) in number order, read in long runs of the file.
  void ForEachLive(orv::RecordKind kind,
                   const std::function<void(std::int32_t, const std::uint8_t*)>& visit);
  // The same with a record the run cannot read whole read on its own, as
  // IsLive reads it (into room, record size bytes), so that a failed read
  // is told as there.
  void ForEachLiveRead(orv::RecordKind kind, std::vector<std::uint8_t>& room,
                       const std::function<void(std::int32_t, const std::uint8_t*)>& visit);
  // Walks records 1 to highest of a kind under a stage title; live records go
  // to check (which answers 0 to stop); deleted ones are listed and, with a
  // chainLine, the delete chain is checked against them.
  template <class Fn>
  int WalkRecords(orv::RecordKind kind, const std::string& title, const std::string& kindName,
                  bool resetWithLine, std::vector<std::int32_t>& deleted, Fn&& check,
                  const char* chainLine = nullptr);
  // The slots of a kind after its highest number must hold only zeros; in
  // repair mode they are cleared. 0 to stop.
  int CheckUnusedSlots(orv::RecordKind kind, const std::string& kindName);
  // Slots of zeros that the file's header counts after the last record of a
  // kind whose older files may hold records of zeros: the open held the
  // number below them; a repair writes it. 0 to stop.
  int CheckBlankTail(orv::RecordKind kind, const std::string& kindName);
  // A deleted slot must hold only its kind's deleted record with its chain
  // link; in repair mode it is written so. 0 to stop.
  int CheckDeletedSlot(orv::RecordKind kind, const std::string& kindName, std::int32_t n,
                       const std::uint8_t* bytes);
  // The delete chains: a slot on one that is a deleted record but for its
  // damaged mark is read as deleted by every stage (found before the first),
  // told and, in repair mode, marked deleted again. 0 to stop.
  // The free note blocks: one that no chain keeps and that is free but for
  // one stray byte is told, read as free and, in repair mode, cleared. 0 to
  // stop.
  int CheckFreeNoteBlocks();
  void FindDamagedMarks();
  // The unused space of a string-store block, from after its last entry to
  // blockEnd, must hold only zeros; in repair mode it is cleared. 0 to stop.
  int CheckUnusedStoreSpace(int type, std::int64_t from, std::int64_t blockEnd);
  int CheckDeletedMarks();
  // Records off their kind's delete chain whose mark alone reads deleted
  // while they hold a live record's fields get a live mark back: the one
  // their fields tell, else the record table's, told as a choice. Before the
  // passes, which would clear them as deleted. 0 to stop.
  int RestoreDeadMarks();
  // Whether RestoreDeadMarks told the record (a check leaves it deleted).
  bool DeadMarkTold(orv::RecordKind kind, std::int32_t r) const;
  struct LiveMark {
    std::uint8_t value;
    bool known;       // told by the file, not chosen
    std::string why;  // what tells it
  };
  // The live mark of record r of the kind whose mark reads deleted.
  LiveMark LiveMarkOf(orv::RecordKind kind, std::int32_t r);
  // The title of event type r, whose title reference reads 0, that the file
  // still holds: an entry of the title's kind that no live record names and
  // that fits the type's place in the tree of event types, the one the
  // event type table gives its tag (or short title and abbreviation) where
  // it is among them, else the only one, else the one at its number's place
  // among the texts of the deleted types beside it (see the store order in
  // LostEventTypeTitle). offset 0 when none is told.
  struct LostTitle {
    enum class By { kOnlyText, kTable, kStoreOrder };
    std::int32_t offset = 0;
    std::string text;
    By by = By::kOnlyText;
  };
  LostTitle LostEventTypeTitle(std::int32_t r, const std::uint8_t* bytes);
  // The numbers on the kind's delete chain.
  std::unordered_set<std::int32_t> DeleteChainOf(orv::RecordKind kind);
  // User events whose owner number alone was lost get it back from their
  // chain, before the owners' passes would drop the chain that holds them.
  int RestoreLostEventOwners();
  // Multimedia items whose kind letter alone was lost, while a chain still
  // holds them, get a kind again before the owners' passes drop the chain.
  int RestoreLostMultimediaKinds();
  // The kind an item's file name tells: a sound, a video, else a photo.
  char MultimediaKindByFile(const std::uint8_t* item);
  // Multimedia items whose owner number alone was damaged get back the
  // owner their chain, or their owner's head, tells. Where two owners are
  // told as often, the chain stays whole with one of them (one with no
  // other chain of his own, then the one its first item names), and the
  // choice is told with every candidate.
  int RestoreMultimediaOwners();
  // Multimedia items whose owner kind is none the record table names get
  // back the kind of the owner whose chain holds them, before any pass
  // judges an owner's picture link by it.
  int RestoreMultimediaOwnerKinds();
  // Whether the picture chain of owner (of kind and owner type), as the
  // picture judge places it from the owner's head, holds item x.
  bool MultimediaChainHolds(orv::RecordKind kind, int type, std::int32_t owner, std::int32_t x);
  // An item x (bytes item) whose owner kind is legal but names an owner
  // whose chain does not hold it, while the chain of the owner of another
  // kind and the same number does: the item is kept where the chain says,
  // and the choice told. False to stop.
  bool SettleLegalMultimediaOwnerKind(std::int32_t x, std::uint8_t* item);
  int CheckDeleteChain(orv::RecordKind kind, const std::vector<std::int32_t>& deleted,
                       const std::string& lineFormat);
  // A pointer field of a live record; in repair mode cleared in the record
  // and the record rewritten. 1 to go on, 0 to stop.
  int CheckInPlace(Rec& rec, int fieldOffset, int targetType, std::string_view kindName,
                   std::string_view pointerName, std::int32_t owner = 0);
  // CheckInPlace over every notes link the record table gives rec's kind,
  // each named in the report by its field (one named "notes" by notesName
  // where given). 1 to go on, 0 to stop.
  int CheckNoteLinks(Rec& rec, std::string_view kindName, const char* notesName = nullptr);
  // Sets the invalid pointer field of rec to `to` in repair mode (a failed
  // write leaves it as the file holds it) and reports it, a choice's words
  // after it. 1 to go on.
  int SetInvalidPointer(Rec& rec, int fieldOffset, std::int32_t to, const std::string& kindName,
                        const std::string& pointerName, const std::string& choice = {});
  // For a damaged (negative) note field of rec: the first block of rec's own
  // note chain that its low bytes still name; 0 when they name none.
  std::int32_t NoteHeadBelowDamage(const Rec& rec, std::int32_t value, int targetType);
  // The text and citation pointers of an event (or ordinance) sub-block at
  // offset, named by its label in the lines; its notes field is checked
  // with the record's (CheckNoteLinks).
  int CheckEventFields(Rec& rec, int offset, bool ordinance, std::string_view kindName,
                       std::string_view label);
  // The user events of an owner by their next pointers, ended by a visited
  // set; a loop is cut after the last event met once.
  int CheckUserEventChain(std::int32_t first, Rec& ownerRec, int ownerField,
                          const std::string& ownerKind);
  // The three tree links of a record (lesser, greater, parent at
  // linkOffset) must be 0 or live records of its kind; otherwise the line
  // (with the record's number) and, in repair mode, the record is re-placed.
  int CheckTreeOrder(Rec& rec, int linkOffset, const std::string& text);
  // The key-order lines of a record tree ("is not less", "is not greater",
  // "is out of order"), added to lines; 0 when the run was stopped. Each
  // record of the kind read is handed to visit as well.
  int KeyOrderLines(orv::RecordKind kind, const std::string& kindName,
                    std::vector<std::string>& lines,
                    const std::function<void(std::int32_t, const std::uint8_t*)>& visit);
  // What is wrong with a record tree, added to lines: its key order and
  // reach (below), and the open's own rule for a whole tree. 0 to stop.
  int TreeLines(orv::RecordKind kind, int rootField, int lesserOffset, const std::string& kindName,
                const std::string& treeName, std::vector<std::string>& lines);
  // The key order and reach of a record tree (TreeLines); in repair mode a
  // tree with a fault is rebuilt from the live records. 0 to stop.
  int CheckWholeTree(orv::RecordKind kind, int rootField, int lesserOffset,
                     const std::string& kindName, const std::string& treeName);
  // The key order (KeyOrderLines) and the reach of a record tree from its
  // root (links lesser and greater at lesserOffset): every live record
  // once, no record twice, none that is not live; the lines of what is not
  // so, added to lines. whole is set to the open's own judgement of the
  // tree (RecordTrees::TreeIsWhole); one reading of the records serves all
  // three. 0 when stopped.
  int TreeReachLines(orv::RecordKind kind, int rootField, int lesserOffset,
                     const std::string& kindName, const std::string& treeName,
                     std::vector<std::string>& lines, bool& whole);
  // The chain of citations of an owner, ended by a visited set.
  int CheckCitationChain(std::int32_t first, std::int32_t owner, Rec& ownerRec,
                         int ownerFieldOffset, const std::string& ownerKind);
  // Both ends of every citation chain (CitationHeadsOf): a record's link to
  // another owner's citation that the owner still holds is cut; a chain no
  // record's link reaches any longer goes back to the record its citations
  // name, never to a record they do not name. 0 to stop.
  int CheckCitationOwners();
  // Whether record r (a user event or a family link), whose citation link
  // is free, is one of an individual's records of its kind that his
  // extension's count of those with citations says more of than hold a
  // chain: one of them, and r can be the one, lost its citations.
  bool CountTellsLostCitations(orv::RecordKind kind, std::int32_t r);
  // An individual's records of a kind his extension counts those of with
  // citations (user events, parent links), by his chain of them from the
  // first (his extension's bytes ext): the live members met, how many hold
  // a chain of citations, and whether the chain is witnessed whole (every
  // member live and his, each back link naming the member before, no loop).
  struct CitedChain {
    std::vector<std::int32_t> members;
    int holding = 0;
    bool whole = true;
  };
  CitedChain CitedChainOf(orv::RecordKind kind, std::int32_t person, const std::uint8_t* ext);
  // Each live individual's counts of his user events and parent links with
  // citations against his chains: a count that differs from a chain
  // witnessed whole is set from it; one whose chain is damaged is told and
  // left. Run after the chain passes. 0 to stop.
  int CheckCitedCounts();
  // Whether a citation link of a record numbered owner names c, as the
  // records were before the citation pass (read when first asked).
  bool CitationClaimedBy(std::int32_t c, std::int32_t owner);
  // A head field of a record numbered owner that names c, a citation of
  // that owner in the middle of a chain: its back links, each confirmed by
  // the next link of the citation before, lead to the chain's first, and
  // those intact links outvote the one head field. What the field should
  // name: that first where no head field names it, else the one first of
  // the number no head field names (the lowest, the line naming the rest
  // as a choice, where several could be it); 0 where none is left for it;
  // -1 where the witnesses do not say the field moved. line gets what the
  // report tells of it (what: the field, as "Individual 3 first citation").
  std::int32_t MovedCitationHead(std::int32_t c, std::int32_t owner, const std::string& what,
                                 std::string& line);
  // The citation judge of the file as it stands (read again after a write).
  std::unique_ptr<OwnedChainJudge> currentCitationJudge_;
  std::uint64_t currentCitationJudgeAt_ = 0;
  // A citation (rec) that its owner links as the first of a chain and whose
  // back link names a citation that does not lead to it: the owner's link
  // and the other citation's next link outvote the back link, which is set
  // to 0. 0 to stop.
  int CheckHeadBackLink(Rec& rec);
  // The judge of the citation chains' links and heads, read when first
  // asked and again as the citation pass begins (the passes before it mend
  // back links and cut heads).
  std::unique_ptr<OwnedChainJudge> citationJudge_;
  const OwnedChainJudge& CitationJudge();
  // The back pointer of a doubly linked chain: the next record's previous
  // field must name this one.
  int CheckBackPointer(orv::RecordKind kind, std::int32_t self, std::int32_t next,
                       int previousOffset);
  bool WriteRecord(Rec& rec);
  // In repair mode, sets each field (offset, value) of rec and writes the
  // record; true when it was written. A check, or a failed write, leaves
  // the fields as the file holds them.
  bool MendFields(Rec& rec, std::initializer_list<std::pair<int, std::int32_t>> fields);
  bool SetHighest(orv::RecordKind kind, std::int32_t value);
  void MarkHeaderDirty(int field);
  std::int32_t Highest(orv::RecordKind kind) const;

  std::string filePath_;
  std::string reportPath_;
  CFamilyDatabase& database_;
  ORV3& engine_;
  int repair_;
  orv::FileHead& head_;
  // The header as the file held it when the run began (head_ holds what the
  // open made of it).
  orv::FileHead fileHead_;
  int progressBase_ = 0;
  bool headerDirty_ = false;
  bool extensionHeaderDirty_ = false;
  unsigned long problems_ = 0;
  unsigned long fixed_ = 0;
  std::unique_ptr<CCheckRepairLog> log_;
  // A judge of the file kept while the run writes nothing: the file's change
  // count it was read at.
  template <class Judge>
  struct KeptJudge {
    std::unique_ptr<Judge> judge;
    std::uint64_t readAt = 0;
    // The highest individual, marriage and family link numbers it was read
    // with (a header count set back by the run changes what is a record).
    std::array<std::int32_t, 3> highest{};
    // Read alongside the other judge, not yet asked for.
    bool unasked = false;
  };
  template <class Judge>
  const Judge& Current(KeptJudge<Judge>& kept);
  // The judge for the clean path: read at its first use, then only while
  // the file and its highest numbers are as it read them; else null, and
  // the caller reads the records themselves.
  template <class Judge>
  const Judge* Fresh(KeptJudge<Judge>& kept);
  std::array<std::int32_t, 3> LinkedHighest() const;
  // The first reading of either judge reads both, from one walk of the
  // marriages and one of the individuals: the individuals' stage asks for
  // both from its first record on. One read alongside and gone stale before
  // its first use is read anew at that use, as if it had not been read.
  void ReadLinkJudges();
  KeptJudge<SpouseChainJudge> spouseJudge_;
  KeptJudge<FamilyLinkJudge> linkJudge_;
  bool linkJudgesReadTogether_ = false;
  bool stopped_ = false;
  // The run stopped at damage it cannot read past (the file map): nothing
  // of it is written, and the user is told the file was not changed.
  bool damageStop_ = false;
  bool completed_ = false;
  // The last stage begun, and what became of a stopped repair's mends.
  std::string stage_;
  bool repairsLost_ = false;
  bool headerLeft_ = false;
  // File offsets of the blocks of each type in file order, from the type maps.
  std::vector<std::vector<std::int64_t>> blocks_ =
      std::vector<std::vector<std::int64_t>>(orv::kMapTypes + 1);
  bool mapRead_ = false;
  // One byte per byte of the string stores' blocks, a bit for each kind the
  // naming fields ask of the entry that starts there; kindsAskedRow_ gives a
  // block number its row of 8192 bytes (from 1; 0 for a block of no store).
  std::vector<std::int32_t> kindsAskedRow_;
  std::vector<std::uint8_t> kindsAsked_;
  bool kindsAskedRead_ = false;
  // The entries reached through each store's tree (names, other names),
  // read when first asked.
  std::unordered_set<std::int32_t> treeEntries_[2];
  bool treeEntriesRead_[2] = {false, false};
  // Proved entries whose text was lost: what names them cannot be read back.
  std::unordered_set<std::int32_t> textlessEntries_;
  // The entries each store's check walked (names, other names), their
  // offsets in ascending order: a field naming any other place of the store
  // names no text.
  std::vector<std::int32_t> storeEntries_[2];
  // The same offsets as bits, for the many fields of the record passes: a
  // row of one bit per byte for each file block that holds an entry, found
  // by the block's number. Made from storeEntries_ when first asked.
  struct EntryBits {
    bool made = false;
    std::vector<std::int32_t> rowOf;  // by block number; -1 for none
    std::vector<std::uint64_t> bits;
  };
  mutable EntryBits entryBits_[2];
  bool StoreEntry(int which, std::int32_t offset) const;
  void AddStoreEntry(int which, std::int32_t offset) {
    auto& set = storeEntries_[which];
    const auto at = std::lower_bound(set.begin(), set.end(), offset);
    if (at == set.end() || *at != offset) set.insert(at, offset);
    entryBits_[which].made = false;
  }
  bool storeEntriesWalked_[2] = {false, false};
  // The contact links and owners, read when first asked.
  std::unique_ptr<ContactLinkJudge> contacts_;
  const ContactLinkJudge& Contacts();
  // The contact field of individual rin's extension, when its contact link
  // is damaged: the contact that names rin as owner and that no extension
  // names; -1 when the field is the individual's own or cannot be judged.
  // Where the witnesses tie (his link and the contact it names name each
  // other, another's link names it too, and a contact no link names names
  // him), choice tells the choice made.
  std::int32_t ContactOfOwnBackLink(std::int32_t rin, std::int32_t value, std::string& choice);
  // The picture judge of the file as the run last wrote it (read anew after
  // any write), and the chains it places, by owner type and owner, for the
  // passes that ask which owner's chain holds an item.
  const PictureLinkJudge& PictureJudge();
  bool JudgedChainHolds(int type, std::int32_t owner, std::int32_t x);
  std::unique_ptr<PictureLinkJudge> pictureJudge_;
  std::uint64_t pictureJudgeReadAt_ = 0;
  std::map<std::pair<int, std::int32_t>, std::vector<std::int32_t>> judgedChains_;
  // The first items of the owners' picture chains by the items' own back
  // links (live items with no item before them), by owner type and owner,
  // read when first asked.
  std::map<std::pair<int, std::int32_t>, std::vector<std::int32_t>> mediaHeadsOf_;
  bool mediaHeadsRead_ = false;
  // The multimedia field of owner rin of the type (an individual's or a
  // source's extension, a marriage, a citation) as the items tell it: its
  // one first item, 0 when it has none and value names another's item, and
  // -1 when value stands or the items cannot tell.
  std::int32_t MultimediaOfOwnBackLink(std::int32_t rin, std::int32_t value, int type);
  // An item of the owner that the mutual link before -> after skips: its
  // own links name before and after, and no other item's link names it (0
  // when there is not exactly one such).
  static std::int32_t SkippedItem(const PictureLinkJudge& judge, std::int32_t before,
                                  std::int32_t after);
  // The picture link of rec (owner rin of the type; where its kind keeps it
  // says the record table), set to the items' back links where they tell
  // otherwise, and cleared where it names no item.
  int CheckPictureLink(Rec& rec, std::int32_t rin, int type, const char* kindName);
  // Slots of the delete chains whose deleted mark alone is damaged.
  std::vector<std::pair<orv::RecordKind, std::int32_t>> damagedMarks_;
  // Records RestoreDeadMarks found, by kind (high half) and number.
  std::unordered_set<std::int64_t> deadMarks_;
  // The judge of the user event chains' links and heads, read when first
  // asked.
  std::unique_ptr<OwnedChainJudge> eventJudge_;
  // The links a repair set to 0 as invalid, by record kind, number and field:
  // their old values still tell which lost chain they named (one byte off).
  std::map<std::tuple<int, std::int32_t, int>, std::int32_t> zeroedLinks_;
  // The next link citation n (its bytes rec) should hold when its own is
  // damaged: the citation whose back link and owner name it, or 0 when the
  // link leads into its own chain again or into another's; -1 when it holds
  // or cannot be judged.
  std::int32_t CitationNextByBackLinks(std::int32_t n, const std::uint8_t* rec);
  // The first user event of owner's chain when the owner's link to it,
  // first, was damaged (no link while an event of its own heads a chain, or
  // a link to the first event of another owner that links it too): the
  // event its own events' back links make first, or 0; -1 when first holds.
  std::int32_t OwnFirstUserEvent(std::int32_t first, std::int32_t owner, std::uint8_t letter);
  // The live family links by the marriage they name, read when first asked.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> linksByMarriage_;
  bool linksByMarriageRead_ = false;
  void ReadLinksByMarriage();
  // The live family links without parents by the child they name, read
  // when first asked.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> linksWithoutParents_;
  bool linksWithoutParentsRead_ = false;
  // The note blocks whose next link leads back into their own chain (a
  // loop, told and ended by the chains' pass; no back link follows it).
  std::unordered_set<std::int32_t> loopingNoteBlocks_;
  // The note blocks the owners' chains keep, marked by block number.
  std::vector<std::uint8_t> keptNoteBlocks_;
  bool KeptNoteBlock(std::int32_t b) const {
    return b > 0 && static_cast<std::size_t>(b) < keptNoteBlocks_.size() &&
           keptNoteBlocks_[static_cast<std::size_t>(b)] != 0;
  }
  void KeepNoteBlock(std::int32_t b) {
    if (b <= 0) return;
    if (static_cast<std::size_t>(b) >= keptNoteBlocks_.size())
      keptNoteBlocks_.resize(static_cast<std::size_t>(b) + 1, 0);
    keptNoteBlocks_[static_cast<std::size_t>(b)] = 1;
  }
};
