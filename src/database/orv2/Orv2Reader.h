#pragma once
// The reader of old-format (ORV 2.x) families: the open with its cached live
// counts and recount schedule, and the read routines the database calls
// dispatch to for database type 100. Every routine works on the database
// object it is handed (normally *CurrentDatabase) and never writes the old
// family's data files; the open only updates the recount values of
// family.ini.
//
// Every walk over an old chain (deleted records, spouse chains, child chains,
// note blocks, multimedia entries) is bounded: a number met twice ends the
// walk, with the "Endless loop error" box where the walk is interactive.
// Header counts are limited to the records the file actually holds.

#include <cstdint>
#include <string>
#include <vector>

#include "MultimediaItem.h"
#include "RecordRef.h"

class CFamilyDatabase;
class CIndividualRecord;
class CMarriageRecord;
class CFamilyLinkRecord;
class CPreparerRecord;

namespace orv2 {

// ---- open and the recount schedule ----

// The recount schedule kept in family.ini [StartUp]: OpenCnt opens are left
// until the next recount, OpenCntSet is the interval.
struct RecountSchedule {
  int opensLeft = 0;
  int interval = 0;
  bool firstSetting = false;  // the interval had never been set (11)
  bool recount = false;       // this open discards the saved counts
};
// The schedule of an open from the stored values.
RecountSchedule PlanRecount(int openCnt, int openCntSet);
// After a recount: matching counts double the interval (at most 10), others
// halve it (at least 1, opens left limited to it) unless it was a first
// setting.
void AfterRecount(RecountSchedule& s, bool countsMatched);

// The last-write time of a file as 24 characters "Www Mmm dd hh:mm:ss yyyy"
// (local time); "" when the file is missing.
std::string FileTimeText(const std::string& path);
// What the time text cannot tell of a file's last write, saved beside it: the
// nanoseconds past its second and the file's size, as "nanoseconds size";
// "" when the file is missing. A file rewritten within the second of the
// saved time shows a different stamp.
std::string FileStampText(const std::string& path);

// Opens the old family in folder (or the path of its indiv2.dat) into db:
// 1 opened, 0 a data file missing, -2 the live records could not be
// counted (a looping delete chain, or Cancel in the progress window shown
// while the delete chains are walked).
int Open(CFamilyDatabase& db, const std::string& path);

// Live records of type (100 or 102): the header count minus the deleted
// chain; -1 when the chain leaves the file or loops.
std::int32_t CountLive(CFamilyDatabase& db, int type);
// After an open that ended with -2: true when a delete chain left the file,
// looped or could not be read (not a Cancel).
bool DeleteChainDamaged(const CFamilyDatabase& db);

// ---- the read calls ----
std::int32_t GetRIN(CFamilyDatabase& db, std::int32_t number, int kind, int mode);
// Types 100, 102, 125, 142; others show "Bad Type". 1 read, 0 not.
int GetRecord(CFamilyDatabase& db, std::int32_t number, int type, RecordRef record, int detail,
              int mode);
int ReadIndividual(CFamilyDatabase& db, std::int32_t rin, CIndividualRecord& out, int detail);
int ReadMarriage(CFamilyDatabase& db, std::int32_t mrin, CMarriageRecord& out);
int ReadPreparer(CFamilyDatabase& db, CPreparerRecord& out);
// The family link of child rin (the link's number is the child's).
int ReadFamilyLink(CFamilyDatabase& db, std::int32_t rin, CFamilyLinkRecord& out);

int RelationCount(CFamilyDatabase& db, std::int32_t number, int relation, int isIndividual);
int Relation(CFamilyDatabase& db, std::int32_t number, int relation, int count,
             std::vector<std::int32_t>& out);
// Over the marriages (preferred first), oldest child first: the first child
// with children of his own, else the last child looked at; 0 without any.
std::int32_t FindChildWithChildren(CFamilyDatabase& db, std::int32_t rin, std::int32_t preferred);
int HasParents(CFamilyDatabase& db, std::int32_t rin);
int HasChildren(CFamilyDatabase& db, std::int32_t number, int type);
// The status byte ('M', 'F', 'D', other); 'E' when it cannot be read.
int Sex(CFamilyDatabase& db, std::int32_t rin);
// The text of name entry n; "" for 0 or an entry out of range.
std::string NameEntry(CFamilyDatabase& db, std::int32_t n);
int SealingStatus(CFamilyDatabase& db, std::int32_t number, int type);
int ChildrenOrdinanceStatus(CFamilyDatabase& db, std::int32_t number, int type);
std::int32_t RecordCount(CFamilyDatabase& db, int type);
// The number of individuals or marriages (type) the data file's header
// states, before it is held to the records the file holds.
std::int32_t StatedCount(CFamilyDatabase& db, int type);
// The count the header of a data file states ('i' indiv2, 'm' marr2, 'n'
// name2, 'o' notes2, as in PointerField), and the highest number the reader
// takes for it after the open.
std::int32_t StatedCountOf(CFamilyDatabase& db, char file);
std::int32_t HighestNumberOf(const CFamilyDatabase& db, char file);
// The records of individuals or marriages (type) that the data file holds
// past the highest number the reader reaches (a header garbled or stating
// too few) and that are not marked deleted: records no call can read.
std::int32_t RecordsPastHighest(CFamilyDatabase& db, int type);
int IsDeleted(CFamilyDatabase& db, int type, std::int32_t number);
// The stored bytes of individual or marriage (type) n, whatever its mark;
// false when the file does not hold it.
bool RawRecord(CFamilyDatabase& db, int type, std::int32_t n, std::vector<std::uint8_t>& out);
// The status byte's place in a record of type, and the records on the chain
// of deleted records of type, in chain order (a chain that leaves the file
// or comes back ends there).
std::size_t StatusAt(int type);
std::vector<std::int32_t> DeletedChain(CFamilyDatabase& db, int type);

// A pointer field of a stored record: its place and the file it leads
// into ('n' name2, 'm' marr2, 'i' indiv2, 'o' notes2).
struct PointerField {
  std::size_t at;
  char target;
};
// The pointer fields the reader checks in a record of type (individual or
// marriage).
std::vector<PointerField> PointerFields(int type);

// One stored field of the open old family that links, counts, heads a
// chain or marks: its file, place and size, what it is ("indiv2 parents",
// "notes2 header free chain head", ...), and the record it belongs to
// ('i' an individual, 'm' a marriage, 0 a header, a note block or an
// entry, with 0).
struct LinkField {
  const char* file;
  std::uint64_t at;
  std::size_t size;
  std::string what;
  char owner = 0;
  std::int32_t record = 0;
  bool nameEntry = false;  // a pointer into name2.dat
  bool letter = false;     // a sex or status letter
};
// Every such field of the open family, as the old format lays them out:
// the headers of its data files (count, deleted or free chain head, third
// count), each record's pointer fields and mark (a deleted record's link
// to the next deleted one in place of its first field), each note block's
// next pointer, each indivex2 offset and each multimedia entry's in-use
// word, next offset and kind letter along the individuals' entry chains.
std::vector<LinkField> LinkFields(CFamilyDatabase& db);

// ---- notes and multimedia ----
std::int32_t FirstNoteBlock(CFamilyDatabase& db, std::int32_t rin);
// The blocks of the note chain that begins at block, in order; the chain
// ends quietly at a block out of range or met before.
std::vector<std::int32_t> NoteBlockChain(CFamilyDatabase& db, std::int32_t block);
// The next pointer stored in note block block; 0 when it cannot be read.
std::int32_t NextNoteBlock(CFamilyDatabase& db, std::int32_t block);
// The notes field of record rin as stored, whether or not the record is live.
std::int32_t RawNoteBlock(CFamilyDatabase& db, std::int32_t rin);
// The first block of the notes file's chain of free blocks; 0 for none.
std::int32_t FreeNoteBlocks(CFamilyDatabase& db);
// The stored text of the notes file's header field that names that block.
std::string FreeNoteBlocksField(CFamilyDatabase& db);
// The notes from individual rin (or from block n with isBlock) as CR LF text;
// db.oldNotesWrap joins the stored lines of a paragraph.
std::string NotesText(CFamilyDatabase& db, std::int32_t rinOrBlock, bool isBlock);
// The notes text of the given blocks, in their order.
std::string NotesOfBlocks(CFamilyDatabase& db, const std::vector<std::int32_t>& blocks);
// Whether a note block's text ends in padding (its last two bytes 0): the
// text stops inside it.
bool NoteBlockPadded(CFamilyDatabase& db, std::int32_t block);
// The stored text bytes of a note block (all that follows its next
// pointer); empty when the file does not hold the block.
std::string NoteBlockBytes(CFamilyDatabase& db, std::int32_t block);
// Joins stored lines as the wrap option does; lines without their ends.
std::string JoinStoredLines(const std::vector<std::string>& lines, bool wrap);
// Type 100: rin when indivex2.dat names an entry for it, else 0.
std::int32_t MultimediaHead(CFamilyDatabase& db, std::int32_t rin, int type);
// The individual's items in chain order.
CMultimediaList MultimediaList(CFamilyDatabase& db, std::int32_t rin);
// The offset in multim2.dat that indivex2.dat names for individual rin; 0
// for none.
std::uint32_t MultimediaOffsetOf(CFamilyDatabase& db, std::int32_t rin);
// One entry of multim2.dat: its item (owner not set), the offset of the next
// entry, where it ends, and its two deleted marks: whether its in-use word is
// set and its stored kind letter ('D' deleted); live when in use and not
// deleted.
struct MultimediaEntry {
  CMultimediaList item;
  std::uint32_t next = 0;
  std::uint64_t end = 0;
  bool live = false;
  bool inUse = false;
  char storedKind = 0;
};
// false when the file does not hold a whole entry at offset. With kind, the
// entry is read as an item of that kind whatever its stored letter.
bool ReadMultimediaEntry(CFamilyDatabase& db, std::uint32_t offset, MultimediaEntry& out,
                         char kind = 0);

}  // namespace orv2
