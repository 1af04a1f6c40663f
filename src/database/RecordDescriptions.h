#pragma once
// One description of each kind of fixed-size record, written once: its
// marks with every value a live record may hold, the links it holds with the
// kind each names, its text references, and what a live record whose marks
// may all be zero still holds. Whatever judges a record reads it from here:
// the open's rule for a slot that holds a record (RecordStore::HoldsRecord,
// and which kinds are never blank when the open holds a raised count), and
// Check/Repair's field checks and its rule for what fits a block of a kind.
// A state legal here is legal to all of them.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "FileLayout.h"

namespace orv {

// A byte whose value says what the record is.
struct MarkField {
  const char* name;
  int offset;
  // Every value a live record holds here, both cases where files hold both
  // (a zero byte among them stands for "not stated").
  std::string_view live;
  // The value Check/Repair writes over one that is none of them where
  // nothing else tells the record's own (the check of a kind may know
  // better: a spouse's role, a picture's file).
  char mend;
  // Whether the byte tells what the record is, for the open's rule for a
  // slot and the rule for a block's kind. A byte that says whose a record
  // is (a picture's owner kind) does not: Check mends it from the chain
  // that holds the record.
  bool tellsRecord = true;
  bool Holds(std::uint8_t value) const {
    return live.find(static_cast<char>(value)) != std::string_view::npos;
  }
};

// A field that names a record: 0 is none, and no link is ever negative.
struct LinkField {
  const char* name;
  int offset;
  RecordKind target;
  // A live record always names one (a family link its child).
  bool required = false;
  // Names a record of any kind the record's owner may be (a note's or a
  // citation's owner): only its sign is known from the record alone.
  bool anyKind = false;
  // The event or ordinance (its offset) whose notes the link names, -1 for
  // a link of the record itself. The program writes no text there; files
  // from elsewhere may hold one.
  int event = -1;
  bool ordinance = false;
};

// Consecutive text references into a string store (0: no text).
struct TextFields {
  int offset;
  int count;
  int blockType;  // kBlockNames or kBlockOtherNames
};

// A byte that a live record which would otherwise hold only zeros is
// written with, so that no record written now is a slot of zeros (offset
// -1: the kind needs none). The byte lies where the kind's layout keeps
// nothing, so that readers of the file pass it by.
struct BlankMark {
  int offset = -1;
  std::uint8_t value = 0;
  bool Kept() const { return offset >= 0; }
};

// A byte that counts the records of a chain of the record's owner that hold
// something: an individual's extension counts his user events and his
// parent links that have citations. No link names anything by it; it
// witnesses how many of those records head a chain of citations.
struct CountField {
  const char* name;
  int offset;
  RecordKind counted;  // the kind of the records counted
};

struct RecordDescription {
  RecordKind kind;
  std::vector<MarkField> marks;
  std::vector<LinkField> links;
  std::vector<TextFields> texts;
  // Links that tell the kind as a mark does where a mark reads "not
  // stated" (a family of no stated status: its spouses and first child).
  std::vector<int> telling;
  // Whether every record of the kind, live or deleted, holds a non-zero
  // byte (a mark, or a live contact its individual): slots of zeros up to a
  // highest number are then no records.
  bool neverBlank = false;
  // A kind whose live records may hold only zeros in files written before
  // they kept the blank mark: such a slot below the last slot that holds a
  // byte is a record, and slots of zeros above it are none (a raised
  // highest number made them up, or they held nothing), which the open
  // holds the number below without a question and Check/Repair names.
  BlankMark blankMark;
  std::vector<CountField> counts;
};

// The count field of the kind that counts records of the kind counted with
// citations; null where it keeps none.
const CountField* CitedCountOf(RecordKind kind, RecordKind counted);

// Every kind's description, in the order of kEveryRecordKind.
const std::vector<RecordDescription>& EveryDescription();
const RecordDescription& DescriptionOf(RecordKind kind);
// The mark that tells a record of the kind, for a kind that has one (each
// has at most one; a picture's owner kind is a second mark that does not).
const MarkField& MarkOf(RecordKind kind);
// The mark that says whose a record is and not what it is (a picture's
// owner kind); null for a kind without one.
const MarkField* OwnerMarkOf(RecordKind kind);

// The link of an owner's record that names its first picture (a marriage's,
// a citation's, an individual's or a source's extension's); null for a kind
// that owns none.
const LinkField* PictureLinkOf(RecordKind kind);

// Where a chain of citations hangs in a record: the record's own first
// citation, or the first citation of one of its events or ordinances.
struct CitationHead {
  const char* name;
  int offset;
  // The owner letter of the chain (db::OwnerKind).
  char letter;
  // The event (or ordinance) the chain belongs to, -1 for the record's own.
  int event = -1;
  bool ordinance = false;
};
// Every citation chain a record of the kind heads (its citations name the
// record as their owner; a family link's and a user event's by its own
// number). Empty for a kind that owns none.
const std::vector<CitationHead>& CitationHeadsOf(RecordKind kind);
// Whether the event or ordinance a head belongs to holds anything (a date,
// a place or temple); a record's own chain always does.
bool HeadEventHolds(const CitationHead& head, const std::uint8_t* bytes);
// The same for the event or ordinance at offset event (-1: the record's own).
bool EventHolds(int event, bool ordinance, const std::uint8_t* bytes);

// Whether every mark of a live record of the kind that tells the record
// (MarkField::tellsRecord) holds a legal value.
bool LiveMarksHold(RecordKind kind, const std::uint8_t* bytes);
// Whether a record that is not deleted is a live record of its kind as the
// description has it: its marks legal, its required links named, and not
// all zeros when the kind is never blank.
bool IsLiveShape(RecordKind kind, const std::uint8_t* bytes);
// Whether the bytes are those of an empty record of a kind with a blank
// mark: nothing but the mark.
bool OnlyBlankMark(RecordKind kind, const std::uint8_t* bytes);
// Sets the blank mark of a record of the kind that holds only zeros; false
// when it holds a byte already or the kind keeps no mark.
bool PutBlankMark(RecordKind kind, std::uint8_t* bytes);
// Whether a live record says what it is: a mark other than "not stated", a
// telling link named, its blank mark, or for a kind without marks its
// required link; a block of such records reads as its kind.
bool CarriesMark(RecordKind kind, const std::uint8_t* bytes);

}  // namespace orv
