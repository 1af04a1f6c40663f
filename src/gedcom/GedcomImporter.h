#pragma once
// The GEDCOM import: a GEDCOM file's individuals, families, sources,
// repositories, notes, citations, events and ordinances become new, linked
// records of the open family file. Records are made as they are read; the
// links between them (parents, spouses, marriage order, note texts) are
// made in closing passes, also after a cancel. Whatever cannot be stored is
// written to the import log, never dropped silently.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ChainedLists.h"
#include "CitationRecord.h"
#include "EventValue.h"
#include "GedcomHeader.h"
#include "GedcomLineReader.h"
#include "NoteTextStore.h"
#include "RecordRef.h"
#include "XrefTable.h"

class CIndividualRecord;

namespace gedcom {

// The options of the import options dialog.
struct ImportOptions {
  bool reuseDeletedRecords = false;
  bool listingInNotes = false;  // "Include listing file data in notes"
  bool importNotes = true;      // off: note structures are skipped
};

// The progress window as the import sees it; the default does nothing and
// never cancels.
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  virtual void SetStatus(const std::string& text) { (void)text; }
  virtual void SetFile(const std::string& name) { (void)name; }
  // The records made so far of each kind, and the errors.
  virtual void SetCounts(const long (&made)[5], int errors) {
    (void)made;
    (void)errors;
  }
  // The level-0 records of each kind read so far (the window's first count).
  virtual void SetDefined(const long (&defined)[5]) { (void)defined; }
  // Where the import's log goes.
  virtual void SetListingPath(const std::string& path) { (void)path; }
  // Asked after each megabyte of the first pass over the file, then every
  // 32 records (or sooner, after 4,096 lines) while reading: true ends the
  // reading (the records read so far are still linked).
  virtual bool CancelRequested() { return false; }
};

class CGedcomImporter : public GedcomReportSink {
 public:
  // Kind indexes of the counts.
  enum Kind { kIndividuals, kFamilies, kSources, kRepositories, kNotes, kKindCount };

  // logPath: where the log is written (LogPathFor gives the usual place).
  CGedcomImporter(std::string path, std::string logPath, ImportOptions options,
                  ImportProgress* progress = nullptr);
  ~CGedcomImporter() override;
  CGedcomImporter(const CGedcomImporter&) = delete;
  CGedcomImporter& operator=(const CGedcomImporter&) = delete;

  // Runs the whole import into the open family file and writes the log.
  // 1 when it ran to the end; 0 when it could not start (the user is told),
  // the HEAD record was missing, or the user cancelled.
  int Import();

  // Records made of each kind (placeholders of records that were only
  // referred to included).
  long Made(Kind kind) const { return made_[kind]; }
  // Level-0 records of the kind that the file defines.
  long Defined(Kind kind) const { return defined_[kind]; }
  int Errors() const { return errors_; }
  // NOTE records that no record points to (not kept, each named in the log).
  long LooseNotes() const { return looseNotes_; }
  bool Cancelled() const { return cancelled_; }
  const CGedcomHeaderInfo& Header() const { return header_; }
  const std::string& LogPath() const { return logPath_; }
  // The record number an identifier (without "@") got; 0 when none.
  std::int32_t RecordOf(const std::string& xref) const;
  // The record number of the record of type (db::kIndividual ...) an
  // identifier names; a record whose identifier named a record of another
  // kind before is kept under a number of its own, found here. 0 when none.
  std::int32_t RecordOf(const std::string& xref, int type) const;

  // The level-0 records the import reads, by tag: what an identifier of the
  // record names, and how the record is read.
  struct RecordKind {
    TagCode tag;
    int type;         // the record type made (kNoteType a note, db::kMultimedia an OBJE), or 0
    int counted;      // the Kind whose Defined() counts it, or -1
    bool valueRead;   // the record line's own value is read; else it is named when given
    void (CGedcomImporter::*read)(const CGedcomLine& line);
  };
  static const std::vector<RecordKind>& RecordKinds();

  // The log beside the family file: its folder, the GEDCOM file's name,
  // extension ".lst"; FreeLogPath of that.
  static std::string LogPathFor(const std::string& familyPath, const std::string& gedcomPath);
  // usual when nothing is there or an earlier import log, else the first of
  // "name (2).lst", "name (3).lst" ... that is; never the GEDCOM file being
  // imported nor any other file. "" when none of them is free.
  static std::string FreeLogPath(const std::string& usual, const std::string& gedcomPath);
  // Why the path cannot be imported, as the user is told: it is missing, a
  // folder, no regular file (a device, a named pipe) or empty. "" for a
  // regular file that holds something.
  static std::string RefusalOf(const std::string& path);

  // GedcomReportSink
  void ReportError(const std::string& position, const std::string& message) override;
  void ReportWarning(const std::string& position, const std::string& message) override;
  void PartOpened(const std::string& name) override;

 private:
  // One citation while its owner is being read; stored once the owner is.
  struct PendingCitation {
    CCitationRecord record;
    std::string sourceTitle;  // a SOUR value that is text, not a pointer
    std::vector<std::string> notes;
    LinePosition position;
    LinePosition qualityLine, referenceLine;  // of the QUAY and REFN kept
    std::vector<std::pair<LinePosition, std::string>> laterQualities;  // other QUAY lines
  };
  // An event as read: its value, and for a user event its type and texts.
  struct EventRead {
    CEventValue value;
    std::string tag, description, cause;
    std::string typeText;  // a TYPE line's value under a tag of its own (it describes the event)
    LinePosition position;  // of the event's line
    std::int32_t eventType = 0;
    bool typeGiven = false;
    CDateValue secondDate;
    char confidential = 0;
    bool alternateBirth = false;  // _ALT_BIRTH Y: kept in the christening slot
    // The lines that gave the type, the second date, the confidential and
    // alternate-birth marks: where what a slot does not keep is named.
    LinePosition typeLine, secondDateLine, confidentialLine, alternateLine;
    std::vector<PendingCitation> citations;
  };
  // A multimedia link or a level-0 OBJE record while it is read.
  struct PendingMedia {
    std::string object;  // the OBJE record a pointer names; "" for an inline link
    std::string file, title, note;
    std::string form;  // FORM: the file's format when its name lacks an extension
    LinePosition formLine;  // of the FORM kept
    // The NOTE records it points to, with their lines: their texts join its note.
    std::vector<std::pair<std::string, LinePosition>> noteRefs;
    char kind = 'P';
    bool typed = false;  // kind given by _TYPE
    bool primary = false, scrapbook = true;
    LinePosition position;
    std::vector<LinePosition> lines;  // of the lines under it, each named when it is not kept
  };
  // What a record leaves to be stored after its own fields are written: the
  // citations of the record and of its own events, its user events, notes.
  struct Pending {
    Pending() = default;
    Pending(char kind, std::int32_t ownerRin, std::string ownerXref)
        : ownerKind(kind), owner(ownerRin), xref(std::move(ownerXref)) {}
    char ownerKind = 'I';  // 'I' individual, 'M' marriage, '3' source, '2' repository
    std::int32_t owner = 0;
    std::string xref;
    std::string notes;  // CR LF text
    std::vector<PendingCitation> citations;
    std::vector<EventRead> userEvents;
    std::vector<PendingMedia> media;
  };
  struct MediaOwner {
    int type;
    std::int32_t rin;
    std::string xref;
    std::vector<PendingMedia> media;
  };

  // Held for each link of a child to parents the file names: kept small.
  struct FamcLink {
    std::int32_t family = 0;
    char father = 'b', mother = 'b', status = 'V';
    bool given = false;         // the relationships were given by PEDI lines, not by default
    bool givenByFamc = false;   // and by the individual's FAMC line, not the family's CHIL line
    bool sealed = false;        // a sealing to these parents was read
    std::int32_t sealing = -1;  // its place in sealings_ (few links have one)
    PackedPosition said;        // the last line that gave a relationship or the status
    PackedPosition named;       // the first FAMC line (plain or under SLGC) that named the family
  };
  // One per identifier: held for the whole import, so kept small. The lists
  // of links lie in spouseLinks_, parentLinks_ and childLinks_.
  struct Xref {
    PackedPosition position;
    int type = 0;  // record type; db::kNoteBlock for a note
    std::int32_t rin = 0;
    bool defined = false;
    char sex = 0;              // 'M', 'F', 'U' when the file says unknown, 0 when it says nothing
    bool sexFromRole = false;  // sex is a HUSB or WIFE line's, read before any SEX line
    // A sealing to parents read without a FAMC line (its place in sealings_):
    // linking gives it to the link to the parent family, or to a link
    // without a family when there is none.
    std::int32_t unplacedSealing = -1;
    std::int32_t husband = 0, wife = 0;
    // The FAMS lines that named a family, in file order: the marriages' order,
    // and each said when its family does not name the individual.
    ChainedList spouseLines;     // SpouseLine
    ChainedList parentFamilies;  // FamcLink, the primary one first
    ChainedList children;        // ChildLine, in CHIL order
  };
  // A FAMS line of an individual that named a family.
  struct SpouseLine {
    XrefTable<Xref>::Entry* family;  // the family's entry: its identifier and number
    PackedPosition line;
  };
  // A CHIL line of a family that named an individual.
  struct ChildLine {
    XrefTable<Xref>::Entry* child;  // the individual's entry
    PackedPosition line;
  };
  struct NoteLink {
    char kind;  // 'I', 'M', '1' citation, '2' repository, '3' source
    std::int32_t rin;
    std::string owner;
    std::string note;
    LinePosition position;
  };

  // Reading the records.
  void ReadRecords();
  void ReadHeaderRecord(const CGedcomLine& line);
  void ReadSubmitterRecord(const CGedcomLine& line);
  void SkipRecord(const CGedcomLine& line);
  // A value on a line whose reader keeps none (a record's own line, CHAN, an
  // inline OBJE): said in the log at its line.
  void TellValueNotKept(const CGedcomLine& line);
  void ReadIndividual(const CGedcomLine& line);
  // The steps of an individual record: a SEX line's letter (0 when it says
  // none), an event, the sealing to parents, and the sex the record keeps
  // against the roles its families gave it.
  char ReadSex(const CGedcomLine& line);
  // The event type of an event line: an EVEN line's TYPE (a missing one is
  // an error and the description or "Event" names it), else its tag's.
  void SetEventType(const CGedcomLine& line, char ownerKind, EventRead& event);
  void ReadIndividualEvent(const CGedcomLine& line, CIndividualRecord& record, Pending& pending);
  void ReadSealingToParents(const CGedcomLine& line, CIndividualRecord& record, Xref& self,
                            Pending& pending);
  // The sealing of a link to parents, made (empty) when it has none.
  COrdinanceValue& SealingOf(FamcLink& link);
  void SettleIndividualSex(Xref& entry, CIndividualRecord& record, char sex,
                           const LinePosition& sexLine, const std::string& key);
  // The text fields of an individual cut to what the family file holds, each
  // cut said in the log.
  void FitIndividualFields(CIndividualRecord& record, const LinePosition& pos);
  // A text cut to a field of the family file (anselBytes long); the cut is
  // said in the log, naming the field.
  void FitField(std::string& text, int anselBytes, const std::string& field,
                const LinePosition& pos);
  void ReadFamily(const CGedcomLine& line);
  // The steps of a family record: a CHIL line with the details of the
  // child's link, and a family event.
  void ReadFamilyChild(const CGedcomLine& line, std::int32_t mrin, Xref& family, Pending& pending);
  bool ReadChildLinkDetails(FamcLink& link, Pending& pending);
  void ReadFamilyEvent(const CGedcomLine& line, CMarriageRecord& record, Pending& pending);
  // The texts of an event kept in a slot of its record, which holds date,
  // place and citations only: a value other than the happened mark "Y", and
  // a TYPE, are counted as not kept; a cause (but a death's) goes to the
  // owner's notes.
  void CountSlotTexts(const CGedcomLine& line, const EventRead& event, Pending& pending);
  void ReadSource(const CGedcomLine& line);
  void ReadRepository(const CGedcomLine& line);
  // The MEDI lines under a source's call number (at level) as notes.
  void ReadCallNumberMedia(int level, Pending& pending);
  void ReadNoteRecord(const CGedcomLine& line);
  void ReadEventDefinition(const CGedcomLine& line);
  // A level-0 OBJE record, or an OBJE link of a record.
  void ReadMultimediaRecord(const CGedcomLine& line);
  void ReadMultimedia(const CGedcomLine& line, PendingMedia& media, Pending& pending);
  // A FORM line of a multimedia link: the first is kept, a later one of
  // another format is said in the log.
  void SetMediaForm(PendingMedia& media, const CGedcomLine& line);

  // Shared structures.
  // The lines under an attribute whose value is a field of the individual
  // (DSCR, TITL, REFN ...): citations and notes go to the individual, the
  // rest, which the family file cannot keep, to the log.
  void ReadAttributeDetails(const CGedcomLine& line, Pending& pending);
  // A field that holds one value: the first line's value is kept, a later
  // other one is said in the log (what names the field).
  void KeepFirst(std::string& field, const CGedcomLine& line, const char* what);
  void KeepFirst(std::string& field, const std::string& value, const LinePosition& pos,
                 const char* what);
  // A mark or word of a structure that holds one (seen: the values of the
  // tags read so far in it): true for the first line of its tag; a later
  // line of another value is said in the log, and false.
  bool FirstOfItsTag(std::map<int, std::string>& seen, const CGedcomLine& line, const char* what);
  // A NAME line as read: its parts and its GIVN line; the given names are
  // settled when the individual's prefix and suffix are known.
  struct NameRead {
    std::string lineGiven, lineSurname, lineAfter, pieceGiven;
    LinePosition position;
  };
  void ReadPersonalName(const CGedcomLine& line, CIndividualRecord& record, NameRead& name,
                        Pending& pending);
  void SettleGivenNames(CIndividualRecord& record, const NameRead& name);
  // The value of an SLGC line under CHIL, or of its DATE or STAT line, as
  // the sealing date; a warning when it is not a complete date.
  void ParseSealingDate(const CGedcomLine& line, COrdinanceValue& sealing);
  void ReadChildToFamilyLink(const CGedcomLine& line, Xref& entry, Pending& pending);
  // The notes and citations under a FAMS line go to that family (family 0:
  // the line names none); the rest is logged as not kept.
  void ReadSpouseLinkDetails(const CGedcomLine& line, std::int32_t family, const std::string& spouse,
                             Pending& pending);
  void ReadContact(const CGedcomLine& line, CIndividualRecord& record, Pending& pending);
  // Quirk forms of a contact: an ADDR whose lines are the six address
  // fields, and an EVEN of type "Address".
  void ReadContactLines(const CGedcomLine& line, CIndividualRecord& record, Pending& pending);
  void ReadAddressEvent(const CGedcomLine& line, CIndividualRecord& record, Pending& pending);
  // Whether the line's first deeper line is "TYPE Address".
  bool FirstSubIsAddressType(const CGedcomLine& line);
  // CHAN: the change date and time as a stored stamp, 0 when none was read.
  std::int32_t ReadChangeDate(const CGedcomLine& line, Pending& pending);
  // BAPL, ENDL, SLGC, SLGS: date or status and temple into value.
  void ReadOrdinance(const CGedcomLine& line, COrdinanceValue& value, char citationKind,
                     int dateKind, const char* context, Pending& pending,
                     CIndividualRecord* baptized);
  // The lines under an event; kind 'I' or 'M' for the event types it names.
  void ReadEventDetail(const CGedcomLine& line, char kind, int dateKind, EventRead& event,
                       Pending& pending);
  void ReadCitation(const CGedcomLine& line, char ownerKind, std::vector<PendingCitation>& out,
                    Pending& pending);
  void ReadNoteStructure(const CGedcomLine& line, Pending& pending);
  // A DATE line into date; with citations, its SOUR and NOTE lines are read
  // too (the date of an event).
  void ReadDate(const CGedcomLine& line, CDateValue& date, int dateKind, Pending& pending,
                std::vector<PendingCitation>* citations = nullptr);
  std::string CheckTempleCode(const CGedcomLine& line, const char* context);
  // The event type named tag (a type's GEDCOM tag, or its title when it has
  // none), added when the file has none. A type added for an event's own
  // standard tag keeps that tag, so the export writes the event under it.
  std::int32_t FindOrAddEventType(char kind, const std::string& tag, const LinePosition& pos,
                                  bool standardTag = false);
  // Copies the line and every deeper line to the log after "Unexpected tag".
  void ReportUnexpected(const CGedcomLine& line, const std::string& context, Pending* pending);
  // The lines under a line that has been read for its value: a note goes to
  // the record's notes, a citation becomes one of the individual or family
  // (said in the log), and any other is reported as unexpected in context,
  // each at its own line.
  void ReadUnder(const CGedcomLine& line, Pending* pending, const std::string& context);
  // Writes the line and its deeper lines to the log (and, with the listing
  // option, to the notes of the record being read).
  void DumpLines(const CGedcomLine& line, Pending* pending, bool toLog = true);
  // A standard structure that the family file has no place for: counted by
  // kind for one line each at the end of the log, rather than a log entry
  // each. line (when given) and its deeper lines are read and, with the
  // listing option, added to the notes of the record being read. The log
  // names where each is: line's position, else where (one without a place
  // is counted as one more).
  void NotKept(const std::string& kind, const CGedcomLine* line = nullptr,
               Pending* pending = nullptr, const LinePosition& where = {});
  // Skips the lines deeper than level.
  void SkipDeeper(int level);

  // Cross-references: the record number of the identifier for a record of
  // type, made when new; -1 when it cannot be made or the identifier names
  // a record of another kind (both reported).
  std::int32_t ResolveXref(int type, const std::string& xref, const LinePosition& pos,
                           bool defining);
  // A pointer to @VOID@, which names no record (unless the file defines one
  // of that identifier): it links nothing.
  bool IsVoidPointer(const CGedcomLine& line) const {
    return line.pointer && line.value == kVoidXref && !voidDefined_;
  }
  // Says so at the line, and names each line under it as not kept.
  void TellVoidPointer(const CGedcomLine& line, Pending* pending);
  static constexpr const char* kVoidXref = "VOID";
  Xref* Entry(const std::string& xref);

  // The record number a level-0 record line defines, and in key the key of
  // its entry; -1, with its lines skipped, when it cannot be had.
  // definedBefore (when given) tells whether a definition came before.
  std::int32_t DefineRecord(int type, const CGedcomLine& line, std::string& key,
                            bool* definedBefore = nullptr);
  // The key of a record defined by an identifier that names a record of
  // another kind: the one it got before, else a new key that no identifier
  // can have (said in the log).
  std::string KeptApartKey(int type, const std::string& xref, const LinePosition& pos);
  // The identifier a key stands for in the log: a record kept apart by its
  // file's identifier, any other key as it is.
  const std::string& Shown(const std::string& key) const;
  // The stored record of a record line into record; false, with the error
  // logged and the record's lines skipped, when it cannot be read.
  bool ReadBack(std::int32_t rin, int type, RecordRef record, const CGedcomLine& line,
                const char* what);
  // Writes a record's own fields back; an error naming what when it fails.
  void UpdateRecord(std::int32_t rin, int type, RecordRef record, const CGedcomLine& line,
                    const char* what);
  // After a record's own fields are written: its citations, user events and
  // note links.
  void StorePending(Pending& pending);
  std::int32_t StoreCitation(PendingCitation& citation);

  // Closing passes.
  void LinkRecords();
  // The links of children to families (ChildPair keys) that lie on a circle
  // of the links the file gives, husbands and wives included: only such a
  // link can make anyone his own ancestor.
  std::unordered_set<std::int64_t> ChildLinksOnCircles() const;
  // Puts the individual's marriages in order: the families of the kept FAMS
  // lines as given, then the others the chain holds. A refusal is an error.
  void OrderMarriages(const std::string& key, const Xref& person, std::vector<std::int32_t>& order);
  // A sealing to parents read without a FAMC line, given to the link to the
  // individual's parent family (made without a family when it has none).
  void PlaceSealing(const std::string& key, const Xref& person);
  // The identifier of a family made by this import (for log lines).
  std::string FamilyXref(std::int32_t mrin) const;
  void LinkNotes();
  // Logs a note text cut to what a note holds by the writes since the
  // file's cut count was cutsBefore (the owner's identifier, where).
  void TellNoteCut(long cutsBefore, const LinePosition& pos, const std::string& owner);
  // The multimedia chains of the owners, pointer links filled from the
  // level-0 OBJE records.
  void LinkMultimedia();
  // The log; failure, when not empty, is said after the counts. Written
  // whole in the place of an older one; false (told) when it could not be.
  bool WriteLog(const std::string& failure);
  // The error of an add of what ("individual", "family") that failed: the
  // change was refused for the family file's damage, the family file could
  // not be written, or it is full.
  std::string CannotAdd(const std::string& what) const;
  void Refresh();
  // Called at each entry of the passes after the reading: every few
  // hundred entries the window is let paint and asked for Cancel. True from
  // a Yes there on, and nothing more is linked or stored. After a Yes while
  // reading, what was read is linked whole without asking again.
  bool LinkingStopped();
  // A write of the family file failed during this import: it stops there.
  bool WriteFailed() const;
  // A change of this import was refused for the family file's damage.
  bool RefusedForDamage() const;
  // The refusal's first paragraph: why the family file took nothing.
  static std::string RefusalReason();
  // Whether the run stopped at a refusal for the family file's damage; the
  // first call that finds one stops the reading and logs one error at
  // position that gives the refusal's reason (message, when it names it).
  bool StoppedByRefusal(const std::string& position, const std::string* message);
  void AddError(const std::string& position, const std::string& message);
  // After a stop at a refusal: the level-0 records of the rest of the file
  // are counted as defined, passed over without being read.
  void CountDefinedRest();
  // The family file filled while the record of line was stored (before[k]
  // the highest number of kTakenOut kind k before it): what that record
  // stored is taken out, and so are the records made for identifiers whose
  // definitions are not read now; the records of the file not stored are
  // counted (notStored_), and the import reads no further.
  void StopAtFullFile(const CGedcomLine& line, const std::int32_t* before);
  // Takes out the records (type, number) of an import the family file
  // filled in, and forgets them as stored: the identifiers that named them
  // name nothing, and the counts of records made leave them out. Its
  // progress is shown and Cancel asked as it goes: a Yes stops the import
  // there, and the records left are counted (leftByCancel_).
  void TakeOutAtFullFile(const std::set<std::pair<int, std::int32_t>>& out);
  // After the family file filled: whether the record a link would join is
  // stored (the stop took out records others name).
  bool Stored(int type, std::int32_t rin) const;
  // After a failed write without an undo: deletes every record the import
  // stored (families, individuals, sources, repositories, and the
  // citations, user events, family links and multimedia items their
  // deletes left); how many individuals and families could not be deleted.
  std::pair<long, long> TakeOutStored();
  // Families, individuals, sources, repositories, citations, user events,
  // family links, multimedia items.
  static constexpr int kTakenOutKinds = 8;
  std::int32_t highestAtStart_[kTakenOutKinds] = {};
  // The numbers up to the highest that held no record at the start: an add
  // may reuse them.
  std::vector<std::int32_t> freeAtStart_[kTakenOutKinds];

  std::string Position(const LinePosition& pos) const;
  // A second line of the file gives the link of a child to a family other
  // relationships than one read before; the family file keeps one link.
  // The line whose relationships are not kept is named.
  void TellRelationshipNotKept(const FamcLink& kept, const FamcLink& dropped, const char* keptTag,
                               const char* droppedTag);
  std::string PositionOf(const CGedcomLine& line) const { return Position(line.position); }
  void Error(const LinePosition& pos, const std::string& message);
  void Warning(const LinePosition& pos, const std::string& message);
  // An individual of sex (as its SEX line or an earlier role gave it) named
  // as the husband or wife of a family of the other role: kept as the file
  // says, and said in the log.
  void RoleSexError(const LinePosition& pos, char sex, const std::string& xref, bool husband);

  std::string path_, logPath_;
  ImportOptions options_;
  ImportProgress defaultProgress_;
  ImportProgress* progress_;
  CGedcomLineReader reader_;
  CGedcomHeaderInfo header_;

  XrefTable<Xref> xrefs_;  // in the order the identifiers were met
  // The key of each family's entry by its record number, for the log.
  std::unordered_map<std::int32_t, const std::string*> familyKeys_;
  ChainedLists<SpouseLine> spouseLinks_;
  ChainedLists<FamcLink> parentLinks_;
  ChainedLists<ChildLine> childLinks_;
  // The kind (record type) of the first level-0 line that defines each
  // identifier of the chosen file, read before the records: a pointer of
  // another kind reaches nothing, wherever it comes.
  std::unordered_map<std::string, int> firstKinds_;
  NoteTextStore noteTexts_;
  std::vector<NoteLink> noteLinks_;
  std::unordered_map<std::string, PendingMedia> mediaObjects_;
  std::set<std::string> notesOfMedia_;  // NOTE records a multimedia item's note holds
  std::vector<MediaOwner> mediaOwners_;
  // Notes and citations read under FAMS lines, stored with their families
  // once every record is read (a family's own notes come first), when the
  // family names the individual as a spouse; else each of their lines is
  // named as not kept.
  struct SpouseLinkDetails {
    Pending details;
    std::string spouse;  // the individual's key
    std::vector<LinePosition> lines;
  };
  std::vector<SpouseLinkDetails> spouseLinkDetails_;
  std::unordered_map<std::string, std::int32_t> eventTypes_[2];  // 'I' and 'M', by upper-case tag
  std::unordered_set<std::int32_t> addedEventTypes_;   // the types this import made
  std::set<std::string> definedTypes_;                 // _EVENT_DEFN names read, upper case
  std::vector<std::pair<std::int32_t, std::int32_t>> changeStamps_;  // RIN, CHAN stamp
  std::vector<std::string> temples_;       // known codes, upper case, sorted
  std::vector<COrdinanceValue> sealings_;  // of the links to parents that have one

  long made_[kKindCount] = {};
  long defined_[kKindCount] = {};
  std::int32_t ordinanceFamily_ = 0;  // the family of the FAMC line of the last ordinance read
  PackedPosition ordinanceFamilyLine_;  // that FAMC line
  int errors_ = 0;
  long looseNotes_ = 0;  // NOTE records that no record points to
  long recordsRead_ = 0;
  LinePosition askedAt_;  // the first line of the record read before the last question
  bool voidDefined_ = false;  // a level-0 record of the file is @VOID@
  bool headFound_ = false;
  bool cancelled_ = false;
  bool linkingStopped_ = false;  // Yes during the passes after the reading
  long linkEntries_ = 0;         // entries met by those passes
  int refusedAtStart_ = 0;   // changes refused for the family file's damage before it
  int failuresAtStart_ = 0;  // failed writes of the family file before the import
  int fullAtStart_ = 0;      // changes refused for a full family file before it
  bool fileFull_ = false;    // the family file filled: the import stopped reading
  bool stoppedByRefusal_ = false;  // a change was refused for the damage: nothing more read
  long notStored_ = 0;       // records of the GEDCOM file not stored then
  long leftByCancel_ = 0;    // records a Yes left that the stop would have taken out
  bool notesSkippedSaid_ = false;
  long noteCutsAtStart_ = 0, noteCutsTold_ = 0;  // the family file's note cuts
  std::string errorText_;
  struct NotKeptKind {
    std::string kind;
    long count;
    std::vector<LinePosition> where;
  };
  std::vector<NotKeptKind> notKept_;  // in the order first met
  NotKeptKind& NotKeptEntry(const std::string& kind);  // made when new
  std::unordered_map<std::string, std::size_t> notKeptIndex_;  // kind -> place in notKept_
  // The records kept under a number of their own because their identifier
  // named a record of another kind: (type, identifier) -> entry key.
  std::map<std::pair<int, std::string>, std::string> keptApart_;
  std::unordered_map<std::string, std::string> apartXrefs_;  // key -> identifier
  // The place in mediaOwners_ of each owner (type, record number): a record
  // defined twice adds its links to those of the first definition.
  std::map<std::pair<int, std::int32_t>, std::size_t> mediaOwnerIndex_;
  std::string lastPart_;
  // The line that filled each field of the record being read, where a cut
  // of the field is said (KeepFirst notes it).
  std::map<const std::string*, LinePosition> fieldLines_;
};

}  // namespace gedcom
