// The structures of the GEDCOM import that every record kind shares: dates,
// notes and NOTE records, temple codes, custom event types and their
// definitions, event details, ordinances, change dates and multimedia links.

#include "GedcomImporter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DbCalls.h"
#include "EventTypeRecord.h"
#include "GedcomImportSupport.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MultimediaChain.h"
#include "TempleTable.h"
#include "TimeStamp.h"

namespace gedcom {

using namespace importing;

namespace {

// The item kind of a linked file: a clip by the file name's extension, or by
// FORM when the name has no clip extension; anything else is a photo.
char KindOfMediaFile(const std::string& file, const std::string& form) {
  char clip = CMultimediaItem::ClipKindOf(file);
  if (clip == 0 && !form.empty()) clip = CMultimediaItem::ClipKindOf("." + form);
  return clip != 0 ? clip : CMultimediaItem::kPhoto;
}

// The extension of a linked file's name without its dot, as the export
// writes it for the format; "" when the name has none.
std::string FileExtension(const std::string& file) {
  const std::string name = file.substr(0, file.find('\n'));
  const std::size_t dot = name.rfind('.');
  const std::size_t folder = name.find_last_of("/\\");
  if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return "";
  return name.substr(dot + 1);
}

}  // namespace

void CGedcomImporter::ReadDate(const CGedcomLine& line, CDateValue& date, int dateKind,
                               Pending& pending, std::vector<PendingCitation>* citations) {
  if (!line.value.empty() && !line.pointer) {
    std::string text = line.value;
    // Counted as a person counts: an accented letter is one character.
    if (CharacterCount(text) >= kMaxDateLength) {
      text = FirstCharacters(text, kMaxDateLength);
      Warning(line.position, "Date too long: Truncating to 50 characters.\n\n\t" +
                                 std::to_string(line.level) + " " + line.tag + " " + text + "...");
    }
    if (dateKind > 0)
      date.ParseForCategory(text, dateKind, false, true);
    else
      date.Parse(text, false, true);
  }
  const int level = line.level;
  while (const CGedcomLine* l = reader_.NextAtLevel(level + 1, true)) {
    const CGedcomLine sub = *l;
    if (sub.tagCode == kTagTime)
      ReadUnder(sub, &pending, citations ? "Event Date Structure" : "Date Structure");
    else if (citations && sub.tagCode == kTagSour)
      ReadCitation(sub, 0, *citations, pending);
    else if (citations && sub.tagCode == kTagNote)
      ReadNoteStructure(sub, pending);
    else
      ReportUnexpected(sub, citations ? "Event Date Structure" : "Date Structure", &pending);
  }
}

void CGedcomImporter::ReadNoteStructure(const CGedcomLine& line, Pending& pending) {
  if (!options_.importNotes) {
    if (!notesSkippedSaid_)
      Warning({}, "Notes are not imported (\"Import notes\" is off); every note is skipped.");
    notesSkippedSaid_ = true;
    SkipDeeper(line.level);
    return;
  }
  if (pending.ownerKind == '2') {
    // The family file keeps no note of a repository.
    NotKept("NOTE of a repository", &line, &pending);
    return;
  }
  if (IsVoidPointer(line)) {
    TellVoidPointer(line, &pending);
    return;
  }
  if (line.pointer) {
    noteLinks_.push_back(
        {pending.ownerKind, pending.owner, pending.xref, line.value, line.position});
    ReadUnder(line, &pending, "Note Structure");
    return;
  }
  AddParagraph(pending.notes, line.value);
  ReadUnder(line, &pending, "Note Structure");
}

void CGedcomImporter::ReadNoteRecord(const CGedcomLine& line) {
  if (!options_.importNotes) {
    Pending none(0, 0, "");
    ReadNoteStructure(line, none);
    return;
  }
  std::string text;
  AddParagraph(text, line.value);
  while (const CGedcomLine* l = reader_.NextAtLevel(1, true)) {
    const CGedcomLine sub = *l;
    Pending none(0, 0, "");
    ReportUnexpected(sub, "Note Structure", &none);
  }
  if (line.xref.empty()) {
    Error(line.position, "A NOTE record without an identifier cannot be referred to.");
    return;
  }
  if (Xref* e = Entry(line.xref)) {
    if (e->type != kNoteType) {
      Error(line.position,
            Format("The XrefId '@%s@' is already in use for something other than a note",
                   {line.xref}));
      return;
    }
  } else {
    Xref& n = xrefs_[line.xref];
    n.type = kNoteType;
    n.defined = true;
    n.position = line.position;
    ++made_[kNotes];
  }
  noteTexts_.AddParagraph(line.xref, text.empty() ? std::string(" ") : text);
}

std::string CGedcomImporter::CheckTempleCode(const CGedcomLine& line, const char* context) {
  std::string code = Trim(line.value);
  const std::size_t cut = code.find_first_of(" \t-/");
  if (cut != std::string::npos) code.resize(cut);
  code = Upper(code);
  if (TempleTable().Lookup(code) || TempleTable().FindShortCode(code)) return code;
  Warning(line.position, Format("Unknown temple code '%s' used in %s.\n\n\t%s",
                                {line.value, context,
                                 std::to_string(line.level) + " " + line.tag + " " + line.value}));
  return line.value;
}

std::int32_t CGedcomImporter::FindOrAddEventType(char kind, const std::string& tag,
                                                 const LinePosition& pos, bool standardTag) {
  (void)pos;
  auto& map = eventTypes_[kind == db::kOwnerMarriage ? 1 : 0];
  const std::string key = Upper(tag);
  if (const auto it = map.find(key); it != map.end()) return it->second;
  CEventTypeRecord type;
  type.SetTitle(tag);
  type.ownerKind = kind;
  type.hasDescription = 1;
  if (standardTag) {
    type.SetTag(key);
    type.hasTag = 1;
  }
  const std::int32_t rin = DbAddRecord(db::kEventType, options_.reuseDeletedRecords, &type);
  if (rin <= 0) {
    Error(pos, Format("Can't add the event type '%s'.", {tag}));
    return 0;
  }
  map[key] = rin;
  addedEventTypes_.insert(rin);
  Warning({}, Format("Custom event '%s' added; edit this event to add missing fields.", {tag}));
  return rin;
}

void CGedcomImporter::ReadEventDefinition(const CGedcomLine& line) {
  // A type is defined once: a further definition is not kept.
  if (!line.value.empty() && !definedTypes_.insert(Upper(line.value)).second) {
    NotKept("_EVENT_DEFN of a type defined before", &line, nullptr);
    return;
  }
  CEventTypeRecord def;
  char kind = db::kOwnerIndividual;
  bool dateKind = false, desc = false;
  std::map<int, std::string> seen;
  while (const CGedcomLine* l = reader_.NextAtLevel(1, true)) {
    const CGedcomLine sub = *l;
    switch (sub.tagCode) {
      case kTagAbbr:
        KeepFirst(def.abbreviation, sub, "abbreviation of an event type");
        ReadUnder(sub, nullptr, "Event Type Record");
        break;
      case kTagTitl:
        KeepFirst(def.title, sub, "title of an event type");
        while (const CGedcomLine* a = reader_.NextAtLevel(2, true)) {
          const CGedcomLine al = *a;
          Pending none(0, 0, "");
          if (al.tagCode == kTagAbbr)
            KeepFirst(def.shortTitle, al, "short title of an event type");
          else
            ReportUnexpected(al, "Event Type Record", &none);
        }
        break;
      case kTagType:
        if (FirstOfItsTag(seen, sub, "kind of an event type") && !sub.value.empty())
          kind = sub.value[0];
        ReadUnder(sub, nullptr, "Event Type Record");
        break;
      case kTagXDateType:
        if (FirstOfItsTag(seen, sub, "date kind of an event type")) {
          def.dateKind = static_cast<std::uint8_t>(std::atoi(sub.value.c_str()));
          dateKind = true;
        }
        ReadUnder(sub, nullptr, "Event Type Record");
        break;
      case kTagXDescFlag:
        if (FirstOfItsTag(seen, sub, "description mark of an event type")) {
          def.hasDescription = static_cast<std::uint8_t>(std::atoi(sub.value.c_str()));
          desc = true;
        }
        ReadUnder(sub, nullptr, "Event Type Record");
        break;
      case kTagXPrep:
        KeepFirst(def.placePreposition, sub, "place preposition of an event type");
        ReadUnder(sub, nullptr, "Event Type Record");
        break;
      case kTagXShortTitle:
        KeepFirst(def.shortTitle, sub, "short title of an event type");
        ReadUnder(sub, nullptr, "Event Type Record");
        break;
      case kTagXVerb:
        KeepFirst(def.verbPhrase, sub, "verb of an event type");
        ReadUnder(sub, nullptr, "Event Type Record");
        break;
      default: {
        Pending none(0, 0, "");
        ReportUnexpected(sub, "Event Type Record", &none);
      }
    }
  }
  if (line.value.empty()) return;
  // A type met in an event earlier in this file is new in this import too.
  const std::int32_t rin = FindOrAddEventType(kind, line.value, line.position);
  if (rin <= 0 || !addedEventTypes_.contains(rin)) return;
  CEventTypeRecord stored;
  if (DbGetRecord(rin, db::kEventType, &stored) != 1) return;
  if (!def.title.empty()) stored.title = def.title;
  stored.abbreviation = def.abbreviation;
  // The export writes the title as the short title of a type that has none.
  stored.shortTitle = def.shortTitle == stored.title ? std::string() : def.shortTitle;
  stored.placePreposition = def.placePreposition;
  stored.verbPhrase = def.verbPhrase;
  // The definition leaves out a number of 0.
  stored.dateKind = dateKind ? def.dateKind : 0;
  stored.hasDescription = desc ? def.hasDescription : 0;
  // A failed write makes the import incomplete (counted by the file).
  if (DbUpdateRecord(rin, db::kEventType, &stored) != 1) return;
  // The short fields hold a few characters: what they cut is told.
  CEventTypeRecord kept;
  if (DbGetRecord(rin, db::kEventType, &kept) != 1) return;
  const struct {
    const char* name;
    const std::string &wanted, &kept;
  } fields[] = {{"short title", stored.shortTitle, kept.shortTitle},
                {"abbreviation", stored.abbreviation, kept.abbreviation}};
  for (const auto& f : fields)
    if (f.kept != f.wanted)
      Warning(line.position, Format("The %s '%s' of the event type '%s' is cut to '%s'.",
                                    {f.name, f.wanted, stored.title, f.kept}));
}

void CGedcomImporter::ReadEventDetail(const CGedcomLine& line, char kind, int dateKind,
                                      EventRead& event, Pending& pending) {
  const int level = line.level;
  std::map<int, std::string> seen;
  while (const CGedcomLine* l = reader_.NextAtLevel(level + 1, true)) {
    const CGedcomLine sub = *l;
    switch (sub.tagCode) {
      case kTagDate:
        if (event.value.date.IsSet()) {
          // An event keeps one date: a further one is read for its citations.
          CDateValue further;
          Warning(sub.position, Format("The family file keeps one date of an event: '%s' is kept, "
                                       "'%s' is not.",
                                       {event.value.date.ToString(), sub.value}));
          ReadDate(sub, further, dateKind, pending, &event.citations);
        } else {
          ReadDate(sub, event.value.date, dateKind, pending, &event.citations);
        }
        break;
      case kTagPlac: {
        std::string place = sub.value;
        if (!CEventValue::IsPlaceEmpty(&event.value)) {
          Warning(sub.position,
                  Format("The family file keeps one place of an event; '%s' is not kept.", {place}));
        } else {
          if (CharacterCount(place) > kMaxPlaceLength) {
            Warning(sub.position, Format("Place too long: '%s'.", {place}));
            place = FirstCharacters(place, kMaxPlaceLength);
          }
          SplitPlaceParts(place, event.value.place);
        }
        while (const CGedcomLine* p = reader_.NextAtLevel(sub.level + 1, true)) {
          const CGedcomLine pl = *p;
          if (pl.tagCode == kTagNote)
            ReadNoteStructure(pl, pending);
          else if (pl.tagCode == kTagSour)
            ReadCitation(pl, 0, event.citations, pending);
          else
            ReportUnexpected(pl, "Event Place Structure", &pending);
        }
        break;
      }
      case kTagCaus:
        KeepFirst(event.cause, sub, "cause of an event");
        ReadUnder(sub, &pending, "Event Detail Structure");
        break;
      case kTagType:
        // Under EVEN the type names the event; under a tag of its own it
        // describes it.
        if (!sub.value.empty() && event.tag == "EVEN" && event.typeGiven) {
          Warning(sub.position, Format("The family file keeps one type of an event; '%s' is not "
                                       "kept.",
                                       {sub.value}));
        } else if (!sub.value.empty()) {
          if (event.tag == "EVEN") {
            event.eventType = FindOrAddEventType(kind, sub.value, sub.position);
            event.typeGiven = true;
          } else {
            event.typeText = sub.value;
            event.typeLine = sub.position;
            if (event.description.empty()) event.description = sub.value;
          }
        }
        ReadUnder(sub, &pending, "Event Detail Structure");
        break;
      case kTagXConfidential:
        if (FirstOfItsTag(seen, sub, "confidential mark of an event") && IsYes(sub.value)) {
          event.confidential = 'Y';
          event.confidentialLine = sub.position;
        }
        ReadUnder(sub, &pending, "Event Detail Structure");
        break;
      case kTagXAltBirth:
        if (kind == db::kOwnerMarriage)  // a family has no birth
          NotKept(sub.tag + " of a family event", nullptr, nullptr, sub.position);
        else if (FirstOfItsTag(seen, sub, "alternate birth mark of an event")) {
          event.alternateBirth = IsYes(sub.value);
          event.alternateLine = sub.position;
        }
        ReadUnder(sub, &pending, "Event Detail Structure");
        break;
      case kTagXDate2:
        if (event.secondDate.IsSet()) {
          CDateValue further;
          Warning(sub.position, Format("The family file keeps one second date of an event: '%s' "
                                       "is kept, '%s' is not.",
                                       {event.secondDate.ToString(), sub.value}));
          ReadDate(sub, further, 0, pending);
        } else {
          ReadDate(sub, event.secondDate, 0, pending);
          event.secondDateLine = sub.position;
        }
        break;
      case kTagSour:
        ReadCitation(sub, 0, event.citations, pending);
        break;
      case kTagNote:
        ReadNoteStructure(sub, pending);
        break;
      case kTagAddr:
        NotKept("ADDR of an event", &sub, &pending);
        break;
      case kTagPhon:
        NotKept("PHON of an event", &sub, &pending);
        break;
      case kTagObje:
        NotKept("OBJE of an event", &sub, &pending);
        break;
      case kTagAge:
      case kTagAgnc:
        // Kept in the notes of the owner: the family file has no field for them.
        AddParagraph(pending.notes, sub.tag + " " + sub.value);
        ReadUnder(sub, &pending, "Event Detail Structure");
        break;
      case kTagHusb:
      case kTagWife:
        if (kind != db::kOwnerMarriage) {
          ReportUnexpected(sub, "Event Detail Structure", &pending);
          break;
        }
        // A spouse's age at a family event, kept in the notes as the age of
        // an individual's event is; the line itself names no one.
        if (!sub.value.empty())
          NotKept("text of a " + sub.tag + " line of a family event", nullptr, nullptr,
                  sub.position);
        while (const CGedcomLine* a = reader_.NextAtLevel(sub.level + 1, true)) {
          const CGedcomLine age = *a;
          if (age.tagCode == kTagAge) {
            AddParagraph(pending.notes, sub.tag + " " + age.tag + " " + age.value);
            ReadUnder(age, &pending, "Event Detail Structure");
          } else {
            ReportUnexpected(age, "Event Detail Structure", &pending);
          }
        }
        break;
      default:
        ReportUnexpected(sub, "Event Detail Structure", &pending);
    }
  }
  // The line states that the event happened, also when nothing under it
  // says when or where ("1 MARR Y", a bare "1 BURI"): the family file keeps
  // the mark with the event.
  if (!event.value.date.IsSet() && CEventValue::IsPlaceEmpty(&event.value))
    event.value.MarkHappened();
}

void CGedcomImporter::CountSlotTexts(const CGedcomLine& line, const EventRead& event,
                                     Pending& pending) {
  const std::string value = Trim(line.pointer ? "@" + line.value + "@" : line.value);
  if (!value.empty() && !IsYes(value))
    NotKept("text of a " + line.tag + " line", nullptr, nullptr, line.position);
  if (!event.typeText.empty())
    NotKept("TYPE of a " + line.tag + " line", nullptr, nullptr, event.typeLine);
  // A slot keeps neither a second date nor a confidential mark.
  if (event.secondDate.IsSet())
    NotKept("_DATE2 of a " + line.tag + " line", nullptr, nullptr, event.secondDateLine);
  if (event.confidential == 'Y')
    NotKept("_CONFIDENTIAL of a " + line.tag + " line", nullptr, nullptr,
            event.confidentialLine);
  // A death keeps its cause in a field of its own; any other event in its
  // slot keeps it in the owner's notes, as a user event does.
  if (!event.cause.empty() && line.tagCode != kTagDeat)
    AddParagraph(pending.notes, line.tag + " cause: " + event.cause);
}

void CGedcomImporter::ReadOrdinance(const CGedcomLine& line, COrdinanceValue& value,
                                    char citationKind, int dateKind, const char* context,
                                    Pending& pending, CIndividualRecord* baptized) {
  // The family file keeps one ordinance of each kind: a further one is
  // named in the log with its lines.
  if (!IsOrdinanceValueEmpty(value)) {
    NotKept(line.tag + " after the first of its kind", &line, &pending);
    ordinanceFamily_ = 0;
    return;
  }
  if ((header_.quirkFlags == 0x4) && !line.value.empty()) {
    value.date.ParseForCategory(CutAtCharacter(line.value, 40) + " ", dateKind, false, true);
    return;
  }
  std::vector<PendingCitation> citations;
  ordinanceFamily_ = 0;
  // The line's own text is no part of an ordinance.
  if (!line.value.empty())
    NotKept("text of a " + line.tag + " line", nullptr, nullptr, line.position);
  // The date is a status, a date, or a status with its date: a STAT line's
  // date may stand under it or beside it. Each is kept once.
  std::string status, dateText;
  bool dated = false;  // a date was read, under STAT or beside it
  bool beside = false;  // it was read from a DATE line beside the STAT line
  CDateValue date;     // the date as its DATE line gives it
  auto further = [&](const CGedcomLine& sub, const char* what, const std::string& kept) {
    Warning(sub.position, Format("The family file keeps one %s of an ordinance: '%s' is kept, "
                                 "'%s' is not.",
                                 {what, kept, sub.value}));
  };
  const int level = line.level;
  while (const CGedcomLine* l = reader_.NextAtLevel(level + 1, true)) {
    const CGedcomLine sub = *l;
    switch (sub.tagCode) {
      case kTagDate:
        if (dated) {
          CDateValue ignored;
          further(sub, "date", dateText);
          ReadDate(sub, ignored, dateKind, pending);
        } else {
          dated = beside = true;
          dateText = sub.value;
          ReadDate(sub, date, dateKind, pending);
        }
        break;
      case kTagStat: {
        std::string text = sub.value;
        const bool live = EqualNoCase(Trim(text), "LIVE");
        std::string under;
        while (const CGedcomLine* d = reader_.NextAtLevel(sub.level + 1, true)) {
          const CGedcomLine dl = *d;
          if (dl.tagCode == kTagDate && !dated) {
            dated = true;
            dateText = dl.value;
            under += " " + dl.value;
            ReadUnder(dl, &pending, context);
          } else if (dl.tagCode == kTagDate) {
            further(dl, "date", dateText);
            ReadUnder(dl, &pending, context);
          } else {
            ReportUnexpected(dl, context, &pending);
          }
        }
        if (live) {
          if (baptized) baptized->flags |= 1;
        } else if (!status.empty()) {
          further(sub, "status", status);
        } else {
          status = text;
          date.Reset();
          date.ParseForCategory(CutAtCharacter(text + under, 40), dateKind, false, true);
        }
        break;
      }
      case kTagTemp:
      case kTagPlac: {
        // A source system with quirk 0x20 writes short temple codes as PLAC.
        const bool templePlace = header_.quirkFlags == 0x20 && sub.value.size() <= 5;
        if (EqualNoCase(Trim(sub.value), "LIVE")) {
          if (baptized) baptized->flags |= 1;
        } else if (sub.tagCode == kTagPlac && baptized && !templePlace) {
          baptized->flags |= 1;
          if (!CEventValue::IsPlaceEmpty(&baptized->fifthEvent))
            Warning(sub.position, Format("The family file keeps one place of a baptism; '%s' is "
                                         "not kept.",
                                         {sub.value}));
          else
            SplitPlaceParts(sub.value, baptized->fifthEvent.place);
        } else if (!value.templeCode.empty()) {
          further(sub, "temple", value.templeCode);
        } else {
          value.templeCode = CheckTempleCode(sub, context);
        }
        ReadUnder(sub, &pending, context);
        break;
      }
      case kTagFamc:
        if (citationKind != db::kOwnerSealingToParents)  // only a sealing to parents has parents
          NotKept("FAMC of a " + line.tag + " line", nullptr, nullptr, sub.position);
        else if (sub.pointer && ordinanceFamily_ > 0)
          further(sub, "family", "@" + FamilyXref(ordinanceFamily_) + "@");
        else if (sub.pointer) {
          ordinanceFamily_ =
              std::max(0, ResolveXref(db::kMarriage, sub.value, sub.position, false));
          ordinanceFamilyLine_ = sub.position;
        }
        ReadUnder(sub, &pending, context);
        break;
      case kTagNote:
        ReadNoteStructure(sub, pending);
        break;
      case kTagSour:
        ReadCitation(sub, citationKind, citations, pending);
        break;
      default:
        ReportUnexpected(sub, context, &pending);
    }
  }
  // A status and a date beside it are kept together, as when the date
  // stands under the STAT line.
  if (!status.empty() && beside) {
    date.Reset();
    date.ParseForCategory(CutAtCharacter(status + " " + dateText, 40), dateKind, false, true);
  }
  if (dated || !status.empty()) value.date = date;
  for (auto& c : citations) {
    if (citationKind == db::kOwnerSealingToParents) {
      // A sealing to parents is cited through its family link, which is made
      // only when the families are linked: the citation goes to the
      // individual itself, with a warning, rather than being lost.
      Warning(c.position,
              "A citation of a sealing to parents is kept as a citation of the individual.");
      c.record.ownerLetter = db::kOwnerIndividual;
    }
    pending.citations.push_back(std::move(c));
  }
}

std::int32_t CGedcomImporter::ReadChangeDate(const CGedcomLine& line, Pending& pending) {
  TellValueNotKept(line);
  std::int32_t stamp = 0;
  bool dated = false;
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    if (sub.tagCode == kTagDate && dated) {
      Warning(sub.position, Format("The family file keeps one change date; '%s' is not kept.",
                                   {sub.value}));
      ReadUnder(sub, &pending, "Change Date Structure");
    } else if (sub.tagCode == kTagDate) {
      dated = true;
      CDateValue date;
      date.Parse(sub.value, false, true);
      int hours = 0, minutes = 0, seconds = 0;
      while (const CGedcomLine* t = reader_.NextAtLevel(sub.level + 1, true)) {
        const CGedcomLine time = *t;
        if (time.tagCode == kTagTime)
          std::sscanf(time.value.c_str(), "%d:%d:%d", &hours, &minutes, &seconds);
        else
          ReportUnexpected(time, "Date Structure", &pending);
        ReadUnder(time, &pending, "Date Structure");
      }
      if (date.year != 0 && date.month >= 1 && date.month <= 12 && date.day != 0 &&
          !date.textOnly && date.qualifier == 0) {
        const std::time_t midnight = date.ToTime();
        const bool timeOk = hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 &&
                            seconds >= 0 && seconds < 60;
        if (midnight > 0)
          stamp = TimeToStamp(midnight + (timeOk ? hours * 3600 + minutes * 60 + seconds : 0));
      }
      if (stamp == 0 && !sub.value.empty())
        Warning(sub.position, Format("The change date '%s' is not kept: the family file keeps a "
                                     "whole date from 1970 on.",
                                     {sub.value}));
    } else if (sub.tagCode == kTagNote) {
      ReadNoteStructure(sub, pending);
    } else {
      ReportUnexpected(sub, "Change Date Structure", &pending);
    }
  }
  return stamp;
}

void CGedcomImporter::ReadMultimedia(const CGedcomLine& line, PendingMedia& media,
                                     Pending& pending) {
  media.position = line.position;
  if (line.pointer) {
    media.object = line.value;
    ReadUnder(line, &pending, "Multimedia Object");
    return;
  }
  TellValueNotKept(line);
  auto flag = [](const std::string& v) { return v.empty() || (v[0] != 'N' && v[0] != 'n'); };
  // Each line read, with the CONC and CONT lines of its value.
  auto held = [&media](const CGedcomLine& l) {
    media.lines.push_back(l.position);
    media.lines.insert(media.lines.end(), l.continuations.begin(), l.continuations.end());
  };
  std::map<int, std::string> seen;
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    held(sub);
    const bool mark = sub.tagCode == kTagForm || sub.tagCode == kTagXPrim ||
                      sub.tagCode == kTagXScbk || sub.tagCode == kTagXType;
    if (mark && !FirstOfItsTag(seen, sub, "mark of a multimedia link")) {
      ReadUnder(sub, &pending, "Multimedia Object");
      continue;
    }
    switch (sub.tagCode) {
      case kTagFile:
        KeepFirst(media.file, sub, "file of a multimedia link");
        // The FORM and TITL that newer files put under FILE.
        while (const CGedcomLine* f = reader_.NextAtLevel(sub.level + 1, true)) {
          const CGedcomLine fl = *f;
          held(fl);
          if (fl.tagCode == kTagTitl)
            KeepFirst(media.title, fl, "caption of a multimedia link");
          else if (fl.tagCode == kTagForm)
            SetMediaForm(media, fl);
          else
            ReportUnexpected(fl, "Multimedia Object", &pending);
          ReadUnder(fl, &pending, "Multimedia Object");
        }
        break;
      case kTagTitl:
        KeepFirst(media.title, sub, "caption of a multimedia link");
        ReadUnder(sub, &pending, "Multimedia Object");
        break;
      case kTagNote:
        if (IsVoidPointer(sub)) {
          TellVoidPointer(sub, &pending);
          break;
        }
        if (sub.pointer)
          media.noteRefs.emplace_back(sub.value, sub.position);
        else
          AddParagraph(media.note, sub.value);
        ReadUnder(sub, &pending, "Multimedia Object");
        break;
      case kTagForm:
        SetMediaForm(media, sub);
        ReadUnder(sub, &pending, "Multimedia Object");
        break;
      case kTagXPrim:
        media.primary = flag(sub.value);
        ReadUnder(sub, &pending, "Multimedia Object");
        break;
      case kTagXScbk:
        media.scrapbook = flag(sub.value);
        ReadUnder(sub, &pending, "Multimedia Object");
        break;
      case kTagXType:
        media.typed = true;
        if (EqualNoCase(sub.value, "PHOTO"))
          media.kind = 'P';
        else if (EqualNoCase(sub.value, "SOUND"))
          media.kind = 'S';
        else if (EqualNoCase(sub.value, "VIDEO"))
          media.kind = 'V';
        else {
          media.typed = false;
          ReportUnexpected(sub, "Multimedia Object Type", &pending);
        }
        ReadUnder(sub, &pending, "Multimedia Object");
        break;
      default:
        ReportUnexpected(sub, "Multimedia Object", &pending);
    }
  }
  // Without a stated type the file says what the item is, so that a sound or
  // video clip is played rather than shown as a picture.
  if (!media.typed) media.kind = KindOfMediaFile(media.file, media.form);
  // The family file takes a file's format from its name: a FORM that the
  // name's extension does not give is not kept.
  if (media.formLine.line > 0 && !EqualNoCase(FileExtension(media.file), Trim(media.form)))
    NotKept("FORM of a multimedia link that its file name does not give", nullptr, nullptr,
            media.formLine);
}

void CGedcomImporter::SetMediaForm(PendingMedia& media, const CGedcomLine& line) {
  if (media.formLine.line > 0) {
    // FirstOfItsTag names a second FORM under OBJE; one under FILE beside it
    // is named here.
    if (!EqualNoCase(Trim(media.form), Trim(line.value)))
      Warning(line.position, Format("The family file keeps one format of a multimedia link: "
                                    "'%s' is kept, '%s' is not.",
                                    {media.form, line.value}));
    return;
  }
  media.form = line.value;
  media.formLine = line.position;
}

void CGedcomImporter::ReadMultimediaRecord(const CGedcomLine& line) {
  PendingMedia media;
  Pending none(0, 0, "");
  ReadMultimedia(CGedcomLine{0, "", line.tag, line.tagCode, "", false, line.position, {}}, media,
                 none);
  if (line.xref.empty()) {
    Warning(line.position, "An OBJE record without an identifier cannot be referred to.");
    return;
  }
  const auto [at, added] = mediaObjects_.try_emplace(line.xref, media);
  if (added) return;
  // The first definition is kept; the lines of this one are named.
  Error(line.position, Format("%s is multiply defined at %s and %s; the first is kept.",
                              {line.xref, Position(at->second.position), Position(line.position)}));
  for (const LinePosition& under : media.lines)
    NotKept("line of an OBJE record defined before", nullptr, nullptr, under);
}

void CGedcomImporter::LinkMultimedia() {
  std::set<std::string> linkedObjects;
  std::set<std::string> toldWithoutFile;  // OBJE records whose lines are named
  for (MediaOwner& owner : mediaOwners_) {
    if (LinkingStopped()) return;
    if (!Stored(owner.type, owner.rin)) continue;
    std::unique_ptr<CMultimediaItem> head;
    CMultimediaItem* tail = nullptr;
    for (PendingMedia& m : owner.media) {
      PendingMedia media = m;
      if (!m.object.empty()) {
        const auto it = mediaObjects_.find(m.object);
        if (it != mediaObjects_.end()) linkedObjects.insert(m.object);
        if (it == mediaObjects_.end()) {
          Error(m.position, Format("The multimedia object '%s' was not defined.", {m.object}));
          continue;
        }
        media = it->second;
        media.position = m.position;
      }
      if (media.file.empty()) {
        Warning(media.position,
                Format("A multimedia link of '%s' has no FILE and is skipped.", {owner.xref}));
        // What stands under it (a title, a note) goes with it: each line is
        // named, those of an OBJE record once.
        if (m.object.empty() || toldWithoutFile.insert(m.object).second) {
          if (!m.object.empty())
            NotKept("OBJE record without FILE", nullptr, nullptr, mediaObjects_[m.object].position);
          for (const LinePosition& at : media.lines)
            NotKept("line of a multimedia link without FILE", nullptr, nullptr, at);
        }
        continue;
      }
      auto item = std::make_unique<CMultimediaItem>();
      item->fileName = media.file;
      item->caption = media.title;
      item->description = media.note;
      for (const auto& [note, at] : media.noteRefs) {
        const Xref* e = Entry(note);
        if (!e || e->type != kNoteType) {
          Error(at, Format("A multimedia link of '%s' names '%s', which is no note.",
                           {owner.xref, note}));
          continue;
        }
        notesOfMedia_.insert(note);
        std::string text;
        if (!noteTexts_.Text(note, text)) {
          Error(at, Format("The text of the note '%s' cannot be read back; it is not kept.",
                           {note}));
          continue;
        }
        AddParagraph(item->description, text);
      }
      item->kind = media.kind;
      if (media.scrapbook) item->flags |= CMultimediaItem::kFlagScrapbook;
      if (media.primary) item->flags |= CMultimediaItem::kFlagDefault;
      CMultimediaItem* raw = item.get();
      if (tail)
        tail->next = std::move(item);
      else
        head = std::move(item);
      tail = raw;
    }
    if (!head) continue;
    const int fullBefore = DbFileFullRefusals();
    if (DbSaveMultimediaChain(owner.rin, head.get(), owner.type) != 1)
      Error({}, Format("Can't store the multimedia links of '%s'.", {owner.xref}));
    // A link whose texts the family file has no room for would be kept
    // without them: its owner is not stored whole, and is taken out with
    // its links and counted with the records not stored.
    if (DbFileFullRefusals() > fullBefore) {
      fileFull_ = true;
      ++notStored_;
      TakeOutAtFullFile({{owner.type, owner.rin}});
    }
  }
  // A multimedia record no record links is kept nowhere.
  for (const auto& [xref, media] : mediaObjects_) {
    if (linkedObjects.contains(xref)) continue;
    NotKept("OBJE record that no record links", nullptr, nullptr, media.position);
    for (const LinePosition& at : media.lines)
      NotKept("line of an OBJE record that no record links", nullptr, nullptr, at);
  }
}

}  // namespace gedcom
