// The GEDCOM import of sources, repositories and citations.

#include "GedcomImporter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CitationRecord.h"
#include "DbCalls.h"
#include "GedcomImportSupport.h"
#include "Records.h"
#include "RepositoryRecord.h"
#include "SourceRecord.h"
#include "StringStore.h"

namespace gedcom {

using namespace importing;

// Collects one citation structure into a PendingCitation and appends it to out. The citation
// record itself is not written here: StoreCitation does that later from what is gathered. A void
// pointer or an unresolved source ends the method early, and then out gains nothing.
void CGedcomImporter::ReadCitation(const CGedcomLine& line, char ownerKind,
                                   std::vector<PendingCitation>& out, Pending& pending) {
  PendingCitation c;
  c.position = line.position;
  c.record.ownerLetter = ownerKind;
  if (IsVoidPointer(line)) {
    TellVoidPointer(line, &pending);
    return;
  }
  if (line.pointer) {
    // A result of zero or less means there is no source to cite. The lines below are still handed
    // to ReadUnder before the citation is dropped.
    const std::int32_t source = ResolveXref(db::kSource, line.value, line.position, false);
    if (source <= 0) {
      ReadUnder(line, &pending, "Citation Structure");
      return;
    }
    c.record.sourceRin = source;
  } else {
    // A citation without a pointer carries the source as plain text. The source number is left as
    // it is, and StoreCitation takes a 0 there as the sign to make a source from this title.
    c.sourceTitle = line.value;
  }
  const int level = line.level;
  // Levels are counted from the citation's own line, so the same loop serves citations at
  // different depths. For a citation at level 2, PAGE is expected at 3 and the DATE of a DATA
  // block at 4.
  while (const CGedcomLine* l = reader_.NextAtLevel(level + 1, true)) {
    // The line is copied because the nested loop and the ReadUnder calls move the reader on while
    // sub is still in use.
    const CGedcomLine sub = *l;
    switch (sub.tagCode) {
      case kTagData:
        // A DATA line holds its lines; a text of its own is no part of them.
        if (!sub.value.empty())
          NotKept("text of a DATA line of a citation", nullptr, nullptr, sub.position);
        // This loop must use up the lines under DATA before the outer loop asks for its next line.
        // Dates and texts go straight into the citation, so several DATA blocks add to the same
        // record.
        while (const CGedcomLine* d = reader_.NextAtLevel(level + 2, true)) {
          const CGedcomLine data = *d;
          if (data.tagCode == kTagDate && c.record.entryDate.IsSet()) {
            // A citation keeps one date, in its first DATA block or in a later one.
            CDateValue further;
            Warning(data.position, Format("The family file keeps one date of a citation: '%s' is "
                                          "kept, '%s' is not.",
                                          {c.record.entryDate.ToString(), data.value}));
            // The further date is still parsed, but into a local that is then dropped, so the kept
            // date stays untouched. The test is on the date being set, not on a count of DATE
            // lines: one that left the date unset does not block a later one.
            ReadDate(data, further, 0, pending);
          } else if (data.tagCode == kTagDate) {
            ReadDate(data, c.record.entryDate, 0, pending);
          } else if (data.tagCode == kTagText) {
            // Texts are not held to one: TEXT lines from all DATA blocks of the citation are
            // joined in their order in the file.
            AddParagraph(c.record.actualText, data.value);
            ReadUnder(data, &pending, "Citation Data Structure");
          } else {
            ReportUnexpected(data, "Citation Data Structure", &pending);
          }
        }
        break;
      case kTagNote:
        if (!options_.importNotes) {
          ReadNoteStructure(sub, pending);
        } else if (sub.pointer) {
          // A note pointer can be linked only once the citation has a record number, so its
          // reference waits in notes until StoreCitation. Note text needs no number and goes
          // directly into the comments below.
          c.notes.push_back(sub.value);
          ReadUnder(sub, &pending, "Citation Structure");
        } else {
          AddParagraph(c.record.comments, sub.value);
          ReadUnder(sub, &pending, "Citation Structure");
        }
        break;
      case kTagPage: {
        // The page is kept in the citation record itself.
        constexpr int kPageWidth = std::tuple_size_v<decltype(orv::CitationRec::detail)> - 1;
        // An empty field is the sign that no page was given yet, so an empty PAGE line leaves room
        // for a later one.
        if (!c.record.pageText.empty()) {
          KeepFirst(c.record.pageText, sub, "page of a citation");
        } else {
          c.record.pageText = sub.value;
          FitField(c.record.pageText, kPageWidth, "page of the citation", sub.position);
        }
        ReadUnder(sub, &pending, "Citation Structure");
        break;
      }
      case kTagRefn:
        // This must come before KeepFirst, which may fill the field that is tested here.
        // Afterwards the first reference could not be told from a later one, and StoreCitation
        // would report the wrong line.
        if (c.record.detailText.empty()) c.referenceLine = sub.position;
        KeepFirst(c.record.detailText, sub, "reference of a citation");
        ReadUnder(sub, &pending, "Citation Structure");
        break;
      case kTagQuay:
        // Stored when the family file keeps it (read back when the citation
        // is stored); a later other one is said then, when it is known
        // whether the first is kept.
        if (sub.value.size() == 1 && sub.value[0] >= '0' && sub.value[0] <= '3') {
          const auto quality = static_cast<std::uint8_t>(sub.value[0] - '0');
          if (c.record.quality == CCitationRecord::kNoQuality) {
            c.record.quality = quality;
            c.qualityLine = sub.position;
          } else if (c.record.quality != quality) {
            c.laterQualities.emplace_back(sub.position, sub.value);
          }
        } else {
          Warning(sub.position, Format("Invalid QUAY '%s' of a citation; use 0, 1, 2 or 3. It is "
                                       "not kept.",
                                       {sub.value}));
        }
        ReadUnder(sub, &pending, "Citation Structure");
        break;
      case kTagXAppliesTo:
        // The family file keeps no applies-to mark on a citation; a value
        // outside the three words is still told to the user.
        if (sub.value != "DATE" && sub.value != "PLACE" && sub.value != "DATE_AND_PLACE") {
          Error(sub.position,
                Format("Invalid value '%s'.  Use DATE, PLACE, or DATE_AND_PLACE.", {sub.value}));
          ReadUnder(sub, &pending, "Citation Structure");
        } else {
          NotKept("_APPLIES_TO of a citation", &sub, &pending);
        }
        break;
      case kTagXRin:
        // A citation identifier: a family file of the current format makes
        // a new citation for each structure, so it needs none.
        ReadUnder(sub, &pending, "Citation Structure");
        break;
      default:
        ReportUnexpected(sub, "Citation Structure", &pending);
    }
  }
  // The citation is moved out only after its lower lines are read, so out never holds a
  // half-filled one from this method.
  out.push_back(std::move(c));
}

// Writes a gathered citation and returns its record number, or 0 when it or its source could not
// be added. The order is fixed by the numbers: the source's is needed in the citation, and the
// citation's is needed for the note links and for reading it back.
std::int32_t CGedcomImporter::StoreCitation(PendingCitation& c) {
  // A source is made for the text given in place of a pointer, and the text serves as both its
  // long and short title. No equal title is looked for here, so two citations with the same text
  // each ask for a source of their own.
  if (c.record.sourceRin == 0) {
    CSourceRecord source;
    source.title = source.abbreviatedTitle = c.sourceTitle;
    c.record.sourceRin = DbAddRecord(db::kSource, options_.reuseDeletedRecords, &source);
    if (c.record.sourceRin <= 0) {
      Error(c.position, CannotAdd("the source of a citation"));
      return 0;
    }
    // Counted after the failure check, so the total covers sources that were really added.
    ++made_[kSources];
  }
  const std::int32_t rin = DbAddRecord(db::kCitation, options_.reuseDeletedRecords, &c.record);
  if (rin <= 0) {
    Error(c.position, CannotAdd("a citation"));
    return 0;
  }
  // The notes are queued by their reference from the file, not yet resolved here, together with
  // the number the citation has just received.
  for (const auto& note : c.notes) noteLinks_.push_back({'1', rin, "CIT", note, c.position});
  // A quality and a reference that the family file does not keep are counted.
  if (c.record.quality != CCitationRecord::kNoQuality || !c.record.detailText.empty()) {
    // The stored record is read back and compared, since writing alone does not show which fields
    // survived. This is done just for citations that gave a quality or a reference. If the read
    // fails, nothing is said of either.
    CCitationRecord kept;
    if (DbGetRecord(rin, db::kCitation, &kept) == 1) {
      // Take QUAY 2 followed by QUAY 3. If the stored quality differs from 2, both lines are
      // counted as not kept. If it is 2, the first line stands and the second gets a warning that
      // names both values.
      if (kept.quality != c.record.quality) {
        NotKept("QUAY of a citation", nullptr, nullptr, c.qualityLine);
        for (const auto& [at, value] : c.laterQualities)
          NotKept("QUAY of a citation", nullptr, nullptr, at);
      } else {
        for (const auto& [at, value] : c.laterQualities)
          Warning(at, Format("The family file keeps one QUAY of a citation: '%s' is kept, '%s' "
                             "is not.",
                             {std::to_string(c.record.quality), value}));
      }
      if (kept.detailText != c.record.detailText)
        NotKept("REFN of a citation", nullptr, nullptr, c.referenceLine);
    }
  }
  return rin;
}

// Reads the lines below a call number. The level is that of the lines to read, not of the CALN: 2
// for a CALN directly in the source, 3 for one under REPO. The media type goes into pending.notes,
// which ReadSource adds to the source's comments at the end.
void CGedcomImporter::ReadCallNumberMedia(int level, Pending& pending) {
  while (const CGedcomLine* l = reader_.NextAtLevel(level, true)) {
    const CGedcomLine sub = *l;
    if (sub.tagCode == kTagMedi) {
      AddParagraph(pending.notes, "Source Media Type: " + sub.value);
      ReadUnder(sub, &pending, "Source Call Number Structure");
    } else {
      ReportUnexpected(sub, "Source Call Number Structure", &pending);
    }
  }
}

namespace {

// True for "#" followed by digits alone: "#12" passes, "#12a" and "" do not. The length test also
// rules out a bare "#", for which the digit test would hold because there is nothing left to
// check.
bool IsUntitledMark(const std::string& title) {
  return title.size() > 1 && title[0] == '#' &&
         std::all_of(title.begin() + 1, title.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Builds a source from its level 1 lines on top of the record read back, fits the texts to their
// limits, and then updates the record. A negative number from DefineRecord ends the method before
// any of the lower lines are read.
void CGedcomImporter::ReadSource(const CGedcomLine& line) {
  std::string key;
  bool again = false;  // a definition came before: what it gave stands
  const std::int32_t rin = DefineRecord(db::kSource, line, key, &again);
  if (rin < 0) return;
  CSourceRecord record;
  DbGetRecord(rin, db::kSource, &record);
  // Gathers what belongs to the source but is not one of its plain fields. The owner letter here
  // is '3', while ReadRepository uses '2'. StorePending takes it at the end.
  Pending pending('3', rin, line.xref);
  bool abbreviated = false;
  bool repositoryTaken = false;
  // The map is a member shared between records and is keyed by the addresses of fields in a local
  // record. An entry left from an earlier record could match a field of this one that lies at the
  // same address.
  fieldLines_.clear();
  // A source keeps one of each: a further line's other value is said. The
  // record read back may hold what a reference made of it before.
  std::set<int> given;
  std::map<int, std::string> marks;
  // The first line of a tag empties the field, so a value made by an earlier reference does not
  // count as the first one given. When the record was defined before, nothing is emptied and the
  // earlier value competes as the first. ABBR at level 1 and ABBR under AUTH have opposite signs
  // in the set, so each empties its own field.
  auto once = [&](std::string& field, const CGedcomLine& sub, const char* what) {
    // A tag under AUTH counts apart from the same tag at level 1.
    if (given.insert(sub.level == 1 ? sub.tagCode : -sub.tagCode).second && !again) field.clear();
    KeepFirst(field, sub, what);
  };
  while (const CGedcomLine* l = reader_.NextAtLevel(1, true)) {
    const CGedcomLine sub = *l;
    switch (sub.tagCode) {
      case kTagAbbr:
        once(record.abbreviatedTitle, sub, "short title of a source");
        // From here on, TITL no longer sets the short title. If TITL came first, the call above
        // has replaced the short title derived from it, so in a first definition ABBR wins in
        // either order.
        abbreviated = true;
        ReadUnder(sub, &pending, "Source Record");
        break;
      case kTagTitl:
        once(record.title, sub, "title of a source");
        // "#<number>" is what the family file shows for a source without a
        // title, and what its export writes: no short title comes of it.
        if (!abbreviated && !IsUntitledMark(record.title))
          record.abbreviatedTitle = record.title;
        ReadUnder(sub, &pending, "Source Record");
        break;
      case kTagAuth:
        once(record.author, sub, "author of a source");
        // AUTH reads its own lower lines instead of calling ReadUnder, because an ABBR there is
        // the author's short form and not the source's.
        while (const CGedcomLine* a = reader_.NextAtLevel(2, true)) {
          const CGedcomLine al = *a;
          if (al.tagCode == kTagAbbr) {
            once(record.abbreviatedAuthor, al, "short author of a source");
            ReadUnder(al, &pending, "Source Author Structure");
          } else {
            ReportUnexpected(al, "Source Author Structure", &pending);
          }
        }
        break;
      case kTagCaln:
        once(record.callNumber, sub, "call number of a source");
        ReadCallNumberMedia(2, pending);
        break;
      case kTagPubl:
        once(record.publication, sub, "publication facts of a source");
        ReadUnder(sub, &pending, "Source Record");
        break;
      case kTagText:
        once(record.actualText, sub, "text of a source");
        ReadUnder(sub, &pending, "Source Record");
        break;
      case kTagRepo: {
        if (sub.pointer) {
          // A source keeps one repository with one call number: a further
          // repository, with its call number, is not kept.
          if (repositoryTaken) {
            // The break leaves the switch, so the loop below, which would take this repository's
            // CALN for the source, is not reached.
            NotKept("REPO of a source after its first", &sub, &pending);
            break;
          }
          const std::int32_t repo = ResolveXref(db::kRepository, sub.value, sub.position, false);
          if (repo > 0) record.repositoryRin = repo;
          // Set even when the pointer did not resolve: the first REPO pointer uses up the one
          // place, and a later one is not tried instead.
          repositoryTaken = true;
        } else if (!sub.value.empty()) {
          // A repository given as text makes no repository record; its name is kept among the
          // source's notes. It also leaves repositoryTaken unset, so a pointer after it can still
          // be linked.
          AddParagraph(pending.notes, "Repository: " + sub.value);
        }
        while (const CGedcomLine* a = reader_.NextAtLevel(2, true)) {
          const CGedcomLine al = *a;
          if (al.tagCode == kTagCaln) {
            // The call number may already come from a CALN at level 1. An equal value here passes
            // in silence, and a different one is reported without replacing it.
            if (record.callNumber.empty())
              KeepFirst(record.callNumber, al, "call number of a source");
            else if (record.callNumber != al.value)
              NotKept("CALN of a source's repository beside the source's own", nullptr, nullptr,
                      al.position);
            ReadCallNumberMedia(3, pending);
          } else if (al.tagCode == kTagNote) {
            if (options_.importNotes)
              AddParagraph(pending.notes, al.value);
            else
              ReadNoteStructure(al, pending);
            ReadUnder(al, &pending, "Source Repository Citation");
          } else {
            ReportUnexpected(al, "Source Repository Citation", &pending);
          }
        }
        break;
      }
      case kTagXItalic:
        if (FirstOfItsTag(marks, sub, "italic mark of a source"))
          record.italicTitle = IsYes(sub.value);
        ReadUnder(sub, &pending, "Source Record");
        break;
      case kTagXParen:
        if (FirstOfItsTag(marks, sub, "parentheses mark of a source"))
          record.parenthesizeFacts = IsYes(sub.value);
        ReadUnder(sub, &pending, "Source Record");
        break;
      case kTagXOther:
        once(record.titleSupplement, sub, "further text of a source");
        ReadUnder(sub, &pending, "Source Record");
        break;
      case kTagNote:
        ReadNoteStructure(sub, pending);
        break;
      case kTagQuay:
        NotKept("QUAY of a source", &sub, &pending);
        break;
      default:
        ReportUnexpected(sub, "Source Record", &pending);
    }
  }
  // By now the notes hold the media types, the repositories given as text and the notes under
  // REPO. They are added to the comments, then emptied so that StorePending does not get the same
  // text a second time.
  if (!pending.notes.empty()) AddParagraph(record.comments, pending.notes);
  pending.notes.clear();
  // A source with just a short title uses it as its title too. This comes before the cuts below,
  // so that each copy is cut to its own limit.
  if (record.title.empty()) record.title = record.abbreviatedTitle;
  // Author, title, publication facts and call number are kept in the source
  // record itself, the short texts in the string store.
  constexpr int kLong = std::tuple_size_v<decltype(orv::SourceRec::title)> - 1;
  constexpr int kCall = std::tuple_size_v<decltype(orv::SourceRec::callNumber)> - 1;
  // The table holds references, so FitField shortens the strings in the record itself. It must
  // therefore run before UpdateRecord.
  const struct {
    std::string& text;
    int bytes;
    const char* name;
  } fields[] = {{record.title, kLong, "title of the source"},
                {record.author, kLong, "author of the source"},
                {record.publication, kLong, "publication facts of the source"},
                {record.callNumber, kCall, "call number of the source"},
                {record.abbreviatedTitle, orv::kEntryMaxText, "short title of the source"},
                {record.abbreviatedAuthor, orv::kEntryMaxText, "short author of the source"},
                {record.titleSupplement, orv::kEntryMaxText, "further text of the source"}};
  for (const auto& f : fields) FitField(f.text, f.bytes, f.name, line.position);
  // Emptied before the record goes out of scope, since the keys are addresses of its fields.
  fieldLines_.clear();
  UpdateRecord(rin, db::kSource, &record, line, "source");
  StorePending(pending);
}

// Names go into the record as they are read, but address and phones are gathered in locals first.
// A phone can stand at level 1 or under ADDR, and whether an earlier definition's values stand is
// decided after the last line.
void CGedcomImporter::ReadRepository(const CGedcomLine& line) {
  std::string key;
  bool again = false;  // a definition came before: what it gave stands
  const std::int32_t rin = DefineRecord(db::kRepository, line, key, &again);
  if (rin < 0) return;
  CRepositoryRecord record;
  DbGetRecord(rin, db::kRepository, &record);
  Pending pending('2', rin, line.xref);
  fieldLines_.clear();
  bool named = false;  // the record read back may hold what a reference made of it
  // The line each address line of the record comes from (of a line joined
  // from several, the last): where a cut of it is said.
  std::vector<LinePosition> addressFrom;
  LinePosition placeFrom;
  std::vector<LinePosition> placeParts;  // each line of the joined place
  std::string lines, place, phones[3];
  LinePosition phoneLines[3];
  int phoneCount = 0;
  bool haveAddress = false;
  // Takes phones from both places. Empty values and pointers are passed over, and a fourth phone
  // is refused because the arrays hold three. Just the first is stored; the others are kept so
  // that they can be named in a warning.
  auto addPhone = [&](const CGedcomLine& p) {
    if (p.value.empty() || p.pointer) return;
    if (phoneCount == 3) {
      Warning(p.position, "Too many phones defined.");
      return;
    }
    phoneLines[phoneCount] = p.position;
    phones[phoneCount++] = p.value;
  };
  while (const CGedcomLine* l = reader_.NextAtLevel(1, true)) {
    const CGedcomLine sub = *l;
    switch (sub.tagCode) {
      case kTagName:
        // The first NAME removes a name that a reference may have made, unless an earlier
        // definition gave it. Without this, KeepFirst would hold on to the made name.
        if (!named && !again) record.name.clear();
        named = true;
        KeepFirst(record.name, sub, "name of a repository");
        ReadUnder(sub, &pending, "Repository Record");
        break;
      case kTagNote:
        ReadNoteStructure(sub, pending);
        break;
      case kTagPhon:
        addPhone(sub);
        ReadUnder(sub, &pending, "Repository Record");
        break;
      case kTagXEmail:
      case kTagXUrl:
        Warning(sub.position, Format("A repository has no field for '%s'; '%s' is not kept.",
                                     {sub.tag, sub.value}));
        ReadUnder(sub, &pending, "Repository Record");
        break;
      case kTagAddr: {
        if (haveAddress) {
          Warning(sub.position, "A repository keeps one address; this further ADDR is not kept.");
          ReadUnder(sub, &pending, "Repository Record");
          break;
        }
        haveAddress = true;
        std::string parts[8];  // ADDR, ADR1, ADR2, CITY, STAE, POST, CTRY
        LinePosition from[8];
        bool seen[8] = {};
        // An ADDR that is a pointer gives no text of its own, but its lower lines are still read
        // as address parts.
        if (!sub.pointer) parts[0] = sub.value;
        from[0] = sub.position;
        while (const CGedcomLine* a = reader_.NextAtLevel(2, true)) {
          const CGedcomLine al = *a;
          // Stays -1 for tags that are not address parts. Phones and the e-mail and web tags are
          // tested before the check for a negative index, so they do not end up as invalid tags.
          int index = -1;
          switch (al.tagCode) {
            case kTagAdr1:
              index = 1;
              break;
            case kTagAdr2:
              index = 2;
              break;
            case kTagCity:
              index = 3;
              break;
            case kTagStae:
              index = 4;
              break;
            case kTagPost:
              index = 5;
              break;
            case kTagCtry:
              index = 6;
              break;
            default:
              break;
          }
          if (al.tagCode == kTagPhon) {
            addPhone(al);
          } else if (al.tagCode == kTagXEmail || al.tagCode == kTagXUrl) {
            Warning(al.position, Format("A repository has no field for '%s'; '%s' is not kept.",
                                        {al.tag, al.value}));
          } else if (index < 0) {
            Error(al.position, Format("Ignoring invalid tag '%s'.", {al.tag}));
          } else if (seen[index]) {
            Error(al.position, Format("'%s' is already defined.", {al.tag}));
          } else if (al.value.empty() || al.pointer) {
            Error(al.position, Format("'%s' line is missing its value.", {al.tag}));
          } else {
            // Marked after the value is accepted, so an empty CITY line does not block a later
            // CITY that has a value.
            seen[index] = true;
            parts[index] = al.value;
            from[index] = al.position;
          }
          ReadUnder(al, &pending, "Repository Record");
        }
        for (int i = 0; i < 3; ++i) {
          if (parts[i].empty()) continue;
          lines += (lines.empty() ? "" : "\r\n") + parts[i];
          // Adds one entry per text line of the part, so that addressFrom keeps step with the
          // split further down. A value with one line break inside, such as "Mill House\r\nFlat
          // 3", gives two entries with the same position.
          for (std::size_t at = 0; at != std::string::npos; at = parts[i].find('\n', at + 1))
            addressFrom.push_back(from[i]);
        }
        // City, state, postal code and country form one address line. CITY Leeds and CTRY England
        // give "Leeds, England", with both lines in placeParts and the CTRY line left in
        // placeFrom.
        for (int i = 3; i < 7; ++i) {
          if (parts[i].empty()) continue;
          place += (place.empty() ? "" : ", ") + parts[i];
          placeFrom = from[i];
          placeParts.push_back(from[i]);
        }
        break;
      }
      default:
        ReportUnexpected(sub, "Repository Record", &pending);
    }
  }
  std::string text = lines;
  if (!place.empty()) text += (text.empty() ? "" : "\r\n") + place;
  // The joined place is one more address line, so it gets a single entry, that of its last part.
  if (!place.empty()) addressFrom.push_back(placeFrom);
  // A repository defined again keeps the first definition's address and
  // phone; the lines of this one's are named.
  const bool addressHeld =
      again && std::any_of(std::begin(record.address), std::end(record.address),
                           [](const std::string& a) { return !a.empty(); });
  if (addressHeld && !text.empty()) {
    for (const LinePosition& at : addressFrom)
      Warning(at, "The repository keeps the address of its first definition; this line is not "
                  "kept.");
    // With the text emptied, the loop that fills the address below has nothing to write.
    text.clear();
  } else {
    for (auto& a : record.address) a.clear();
  }
  if (again && !record.phone.empty()) {
    for (int i = 0; i < phoneCount; ++i)
      Warning(phoneLines[i], Format("A repository keeps one phone: '%s' is kept, '%s' is not.",
                                    {record.phone, phones[i]}));
    // Setting the count to 0 skips both the storing of a phone and the second warning loop, so the
    // phones named here are not named twice.
    phoneCount = 0;
  }
  // The first three pieces are split off at line breaks, and the fourth slot takes all that is
  // left. Five lines A to E give A, B, C and "D\r\nE", so nothing is dropped before FitField sees
  // it.
  for (int i = 0; !text.empty(); ++i) {
    const std::size_t end = text.find("\r\n");
    if (i == 3 || end == std::string::npos) {
      record.address[i] = text;
      break;
    }
    record.address[i] = text.substr(0, end);
    text.erase(0, end + 2);
  }
  if (phoneCount > 0) {
    record.phone = phones[0];
    fieldLines_[&record.phone] = phoneLines[0];
  }
  // Ties each address slot to the line it came from. The last slot holds the remainder, so it
  // takes the last entry; the others take the entry of their own index, held to the last one that
  // exists. With four slots and five entries, the slots get entries 0, 1, 2 and 4.
  for (std::size_t i = 0; i < std::size(record.address) && !addressFrom.empty(); ++i)
    fieldLines_[&record.address[i]] =
        addressFrom[std::min(i == std::size(record.address) - 1 ? addressFrom.size() - 1 : i,
                             addressFrom.size() - 1)];
  // Starts at 1 because the first phone was stored above.
  for (int i = 1; i < phoneCount; ++i)
    Warning(phoneLines[i], Format("A repository keeps one phone: '%s' is kept, '%s' is not.",
                                  {phones[0], phones[i]}));
  constexpr int kName = std::tuple_size_v<decltype(orv::RepositoryRec::name)> - 1;
  constexpr int kLine = std::tuple_size_v<decltype(orv::RepositoryRec::address)::value_type> - 1;
  constexpr int kPhone = std::tuple_size_v<decltype(orv::RepositoryRec::phone)> - 1;
  FitField(record.name, kName, "name of the repository", line.position);
  for (std::string& a : record.address) {
    // The text before the cut is needed twice: to see whether FitField changed it, and to see
    // whether it ended with the joined place. The last part is left out of the warnings below
    // because fieldLines_ already ties the slot to that line.
    const std::string whole = a;
    FitField(a, kLine, "address line of the repository", line.position);
    // A cut of the joined place is said at each of its lines.
    if (a != whole && !place.empty() && whole.ends_with(place))
      for (std::size_t i = 0; i + 1 < placeParts.size(); ++i)
        Warning(placeParts[i], "The place line of the repository's address that this line "
                               "joins is cut to what the family file holds.");
  }
  FitField(record.phone, kPhone, "phone of the repository", line.position);
  // This waits until the last FitField call, as the positions entered above serve the reports of
  // cuts.
  fieldLines_.clear();
  if (!pending.notes.empty()) AddParagraph(record.note, pending.notes);
  pending.notes.clear();
  UpdateRecord(rin, db::kRepository, &record, line, "repository");
  StorePending(pending);
}

}  // namespace gedcom
