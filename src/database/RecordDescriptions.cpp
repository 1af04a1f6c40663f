#include "RecordDescriptions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Records.h"

namespace orv {

using K = RecordKind;
using namespace std::string_view_literals;

// Every kind, written once. Offsets are the records' own (Records.h).
const std::vector<RecordDescription>& EveryDescription() {
  static const std::vector<RecordDescription> kAll = {
      {K::Individual,
       // Lower-case letters, which files from elsewhere hold, count as their
       // capitals; a byte that is none reads as unknown.
       {{"sex", 0, "MFUmfu"sv, 'U'}},
       {{"first marriage", 218, K::Marriage},
        {"first parent link", 222, K::FamilyLink},
        {"notes", 226, K::NoteBlock},
        {"first citation", 234, K::Citation},
        {"lesser", 242, K::Individual},
        {"greater", 246, K::Individual},
        {"parent", 250, K::Individual},
        // The notes of the events (38 bytes, notes at +30) and ordinances
        // (18 bytes, notes at +14).
        {"Birth Notes", 22 + 30, K::NoteBlock, false, false, 22},
        {"Christening Notes", 60 + 30, K::NoteBlock, false, false, 60},
        {"Death Notes", 98 + 30, K::NoteBlock, false, false, 98},
        {"Burial Notes", 136 + 30, K::NoteBlock, false, false, 136},
        {"ZEL Baptism Notes", 174 + 14, K::NoteBlock, false, false, 174, true},
        {"Endowment Notes", 196 + 14, K::NoteBlock, false, false, 196, true}},
       {{1, 5, kBlockNames}},
       {},
       true,
       {}, {}},
      {K::IndividualExt,
       {},
       {{"first user event", 4, K::UserEvent},
        {"christening type", 8, K::EventType},
        {"first multimedia link", 12, K::Multimedia},
        {"contact", 16, K::Contact}},
       {{20, 6, kBlockOtherNames}, {52, 5, kBlockOtherNames}},
       {},
       false,
       {},
       {{"user events with citations", 73, K::UserEvent},
        {"parent links with citations", 74, K::FamilyLink}}},
      {K::Marriage,
       // Married, divorced, or not stated (0): what an import writes for a
       // family that states neither, a sibling group's (children and no
       // spouse) and an empty family's among them.
       {{"status", 0, "NY\0"sv, 0}},
       {{"husband", 5, K::Individual},
        {"wife", 9, K::Individual},
        {"first child link", 13, K::FamilyLink},
        {"husband's next marriage", 77, K::Marriage},
        {"wife's next marriage", 81, K::Marriage},
        {"first user event", 85, K::UserEvent},
        {"notes", 89, K::NoteBlock},
        {"first citation", 93, K::Citation},
        {"first multimedia", 106, K::Multimedia},
        {"Marriage Notes", 17 + 30, K::NoteBlock, false, false, 17},
        {"Sealing to Spouse Notes", 55 + 14, K::NoteBlock, false, false, 55, true}},
       {},
       {5, 9, 13},
       false,
       // An empty family, as the import keeps one and the record calls add
       // one, holds this byte (in room the layout leaves unused); an older
       // file's is a slot of zeros.
       {97, 'E'}, {}},
      {K::NoteBlock,
       {},
       {{"next", 0, K::NoteBlock}, {"previous", 4, K::NoteBlock}, {"owner", 8, K::NoteBlock, false, true}},
       {},
       {},
       false,
       {}, {}},
      {K::FamilyLink,
       {{"relationship", 0, "abcdgs"sv, 'b'}},
       {{"marriage", 1, K::Marriage},
        {"next child link", 5, K::FamilyLink},
        {"next parent link", 9, K::FamilyLink},
        {"child", 13, K::Individual, true},
        {"Sealing to Parent Notes", 17 + 14, K::NoteBlock, false, false, 17, true}},
       {},
       {},
       true,
       {}, {}},
      {K::Citation,
       {{"mark", 0, "N"sv, 'N'}},
       {{"actual text", 1, K::NoteBlock},
        {"comments", 103, K::NoteBlock},
        {"multimedia", 107, K::Multimedia},
        {"source", 111, K::Source},
        {"next", 115, K::Citation},
        {"previous", 119, K::Citation},
        {"owner", 123, K::Citation, false, true}},
       {},
       {},
       true,
       {}, {}},
      {K::Source,
       {{"mark", 0, "N"sv, 'N'}},
       {{"comments", 459, K::NoteBlock},
        {"lesser", 463, K::Source},
        {"greater", 467, K::Source},
        {"parent", 471, K::Source},
        {"repository", 475, K::Repository}},
       {},
       {},
       true,
       {}, {}},
      // Numbered like its source; the supplement text lies in bytes the
      // layout kept unused, so older files read it as none.
      {K::SourceExt,
       {},
       {{"first multimedia", 0, K::Multimedia}, {"notes", 8, K::NoteBlock}},
       {{12, 2, kBlockOtherNames}, {26, 1, kBlockOtherNames}},
       {},
       false,
       {}, {}},
      {K::Repository,
       {{"mark", 0, "N"sv, 'N'}},
       {{"lesser", 287, K::Repository},
        {"greater", 291, K::Repository},
        {"parent", 295, K::Repository}},
       {},
       {},
       true,
       {}, {}},
      {K::UserEvent,
       // An individual's or a marriage's; where nothing tells which (see
       // Check's OwnerLetterOf), an individual's, as a type is by default.
       {{"owner kind", 12, "IM"sv, 'I'}},
       // Its owner number (0 or less: a deleted event) names an individual
       // or a marriage, as the owner kind says.
       {{"next", 0, K::UserEvent},
        {"previous", 4, K::UserEvent},
        {"owner", 8, K::UserEvent, false, true},
        {"event type", 17, K::EventType},
        {"User event Notes", 21 + 30, K::NoteBlock, false, false, 21}},
       {{13, 1, kBlockOtherNames}},
       {},
       false,
       {}, {}},
      {K::EventType,
       // The owner letter of the kind: a type the user makes is an
       // individual's unless said otherwise.
       {{"owner kind", 46, "IM"sv, 'I'}},
       {{"lesser", 12, K::EventType}, {"greater", 16, K::EventType}, {"parent", 20, K::EventType}},
       {{0, 3, kBlockOtherNames}},
       {},
       false,
       {}, {}},
      {K::Contact,
       {},
       {{"individual", 0, K::Individual, true}},
       {{4, 10, kBlockOtherNames}},
       {},
       true,
       {}, {}},
      // A photo, a sound or a video; 0 is a deleted item. Its owner's kind
      // is that of an individual, a marriage, a source or a citation.
      {K::Multimedia,
       {{"kind", 29, "PSV"sv, 0}, {"owner kind", 28, "\x64\x66\x82\x84"sv, 0, false}},
       {{"owner", 0, K::Multimedia, false, true},
        {"next", 4, K::Multimedia},
        {"previous", 8, K::Multimedia}},
       {{12, 4, kBlockOtherNames}},
       {},
       false,
       {}, {}},
  };
  return kAll;
}

const RecordDescription& DescriptionOf(RecordKind kind) {
  const auto& all = EveryDescription();
  const auto found =
      std::find_if(all.begin(), all.end(), [&](const RecordDescription& d) { return d.kind == kind; });
  return found != all.end() ? *found : all.front();
}

const MarkField& MarkOf(RecordKind kind) {
  static const MarkField kNone{"none", 0, {}, 0};
  const auto& marks = DescriptionOf(kind).marks;
  return marks.empty() ? kNone : marks.front();
}

const MarkField* OwnerMarkOf(RecordKind kind) {
  const auto& marks = DescriptionOf(kind).marks;
  const auto found =
      std::find_if(marks.begin(), marks.end(), [](const MarkField& m) { return !m.tellsRecord; });
  return found != marks.end() ? &*found : nullptr;
}

const CountField* CitedCountOf(RecordKind kind, RecordKind counted) {
  const auto& counts = DescriptionOf(kind).counts;
  const auto found = std::find_if(counts.begin(), counts.end(),
                                  [&](const CountField& c) { return c.counted == counted; });
  return found != counts.end() ? &*found : nullptr;
}

char SexLetterOf(int stored) {
  // One look-up per byte: individuals are read in bulk.
  static const std::array<char, 256> kLetters = [] {
    std::array<char, 256> letters{};
    const MarkField& sex = MarkOf(K::Individual);
    for (int b = 0; b < 256; ++b) {
      const char upper = static_cast<char>(std::toupper(b));
      letters[b] = b != 0 && sex.Holds(static_cast<std::uint8_t>(b)) && (upper == 'M' || upper == 'F')
                       ? upper
                       : 'U';
    }
    return letters;
  }();
  return stored >= 0 && stored < 256 ? kLetters[stored] : 'U';
}

const LinkField* PictureLinkOf(RecordKind kind) {
  if (kind == K::Multimedia) return nullptr;
  const auto& links = DescriptionOf(kind).links;
  const auto found = std::find_if(links.begin(), links.end(), [](const LinkField& link) {
    return link.target == K::Multimedia && !link.anyKind;
  });
  return found != links.end() ? &*found : nullptr;
}

const std::vector<CitationHead>& CitationHeadsOf(RecordKind kind) {
  // Events are 38 bytes with their first citation at +26, ordinances 18
  // with it at +10 (Records.h).
  static const std::vector<CitationHead> kIndividual = {
      {"first citation", 234, 'I'},
      {"Birth citation", 22 + 26, 'B', 22},
      {"Christening citation", 60 + 26, 'C', 60},
      {"Death citation", 98 + 26, 'D', 98},
      {"Burial citation", 136 + 26, 'R', 136},
      {"Baptism citation", 174 + 10, 'A', 174, true},
      {"Endowment citation", 196 + 10, 'E', 196, true}};
  static const std::vector<CitationHead> kMarriage = {
      {"first citation", 93, 'M'},
      {"Marriage citation", 17 + 26, 'G', 17},
      {"Sealing to Spouse citation", 55 + 10, 'S', 55, true}};
  static const std::vector<CitationHead> kFamilyLink = {
      {"Sealing to Parent citation", 17 + 10, 'p', 17, true}};
  // A user event's citations are those of its event (at 21).
  static const std::vector<CitationHead> kUserEvent = {{"citation", 21 + 26, 'U', 21}};
  static const std::vector<CitationHead> kNone;
  switch (kind) {
    case K::Individual:
      return kIndividual;
    case K::Marriage:
      return kMarriage;
    case K::FamilyLink:
      return kFamilyLink;
    case K::UserEvent:
      return kUserEvent;
    default:
      return kNone;
  }
}

bool HeadEventHolds(const CitationHead& head, const std::uint8_t* bytes) {
  return EventHolds(head.event, head.ordinance, bytes);
}

bool EventHolds(int event, bool ordinance, const std::uint8_t* bytes) {
  if (event < 0) return true;
  // A date (6 bytes), then four places of an event or the temple of an
  // ordinance.
  const std::uint8_t* e = bytes + event;
  const int end = ordinance ? 10 : 22;
  return std::any_of(e, e + end, [](std::uint8_t b) { return b != 0; });
}

bool LiveMarksHold(RecordKind kind, const std::uint8_t* bytes) {
  const auto& marks = DescriptionOf(kind).marks;
  return std::all_of(marks.begin(), marks.end(), [&](const MarkField& m) {
    return !m.tellsRecord || m.Holds(bytes[m.offset]);
  });
}

bool IsLiveShape(RecordKind kind, const std::uint8_t* bytes) {
  const RecordDescription& d = DescriptionOf(kind);
  if (!LiveMarksHold(kind, bytes)) return false;
  for (const LinkField& link : d.links)
    if (link.required && GetI32(bytes + link.offset) <= 0) return false;
  if (!d.neverBlank) return true;
  const int size = LayoutOf(kind).size;
  return std::any_of(bytes, bytes + size, [](std::uint8_t b) { return b != 0; });
}

bool OnlyBlankMark(RecordKind kind, const std::uint8_t* bytes) {
  const BlankMark& mark = DescriptionOf(kind).blankMark;
  if (!mark.Kept() || bytes[mark.offset] != mark.value) return false;
  const int size = LayoutOf(kind).size;
  return std::count_if(bytes, bytes + size, [](std::uint8_t b) { return b != 0; }) == 1;
}

bool PutBlankMark(RecordKind kind, std::uint8_t* bytes) {
  const BlankMark& mark = DescriptionOf(kind).blankMark;
  const int size = LayoutOf(kind).size;
  if (!mark.Kept() || std::any_of(bytes, bytes + size, [](std::uint8_t b) { return b != 0; }))
    return false;
  bytes[mark.offset] = mark.value;
  return true;
}

bool CarriesMark(RecordKind kind, const std::uint8_t* bytes) {
  const RecordDescription& d = DescriptionOf(kind);
  if (d.blankMark.Kept() && bytes[d.blankMark.offset] == d.blankMark.value) return true;
  for (const MarkField& m : d.marks)
    if (m.tellsRecord && bytes[m.offset] != 0 && m.Holds(bytes[m.offset])) return true;
  // A kind without marks is told by the record its required link names (a
  // contact by its individual).
  for (const LinkField& link : d.links)
    if (d.marks.empty() && link.required && GetI32(bytes + link.offset) > 0) return true;
  return std::any_of(d.telling.begin(), d.telling.end(),
                     [&](int offset) { return GetI32(bytes + offset) > 0; });
}

}  // namespace orv
