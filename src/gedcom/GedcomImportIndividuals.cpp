// The GEDCOM import of INDI records: names, attributes, events, ordinances,
// parent-family links and contact information.

#include "GedcomImporter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "DbCalls.h"
#include "GedcomImportSupport.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "Records.h"
#include "StringStore.h"
#include "TextRoutines.h"

namespace gedcom {

using namespace importing;

namespace {

// The text trimmed, tabs as blanks, runs of blanks as one.
std::string CleanBlanks(std::string_view text) {
  std::string clean;
  for (char c : Trim(text)) {
    if (c == '\t') c = ' ';
    if (c == ' ' && !clean.empty() && clean.back() == ' ') continue;
    clean += c;
  }
  return clean;
}

// Given names: the cleaned text's first word, second word, the rest.
void SetGivenNames(CIndividualRecord& record, std::string_view text) {
  const std::string clean = CleanBlanks(text);
  for (auto& g : record.givenNames) g.clear();
  const std::size_t first = clean.find(' ');
  record.givenNames[0] = clean.substr(0, first);
  if (first == std::string::npos) return;
  const std::size_t second = clean.find(' ', first + 1);
  record.givenNames[1] = clean.substr(first + 1, second - first - 1);
  if (second != std::string::npos) record.givenNames[2] = clean.substr(second + 1);
}

// The given names of a GIVN line: a comma separates two names, with or
// without blanks around it ("Joseph, Patrick", "Anna,Maria").
std::string GivenNamesOfPiece(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), ',', ' ');
  return CleanBlanks(out);
}

// Event tags an individual keeps in its own slots.
CEventValue* OwnEvent(CIndividualRecord& record, TagCode tag, char& letter) {
  switch (tag) {
    case kTagBirt:
      letter = db::kOwnerBirth;
      return &record.birth;
    case kTagChr:
      letter = db::kOwnerChristening;
      return &record.christening;
    case kTagDeat:
      letter = db::kOwnerDeath;
      return &record.death;
    case kTagBuri:
      letter = db::kOwnerBurial;
      return &record.burial;
    default:
      return nullptr;
  }
}

bool IsIndividualEvent(TagCode tag) {
  switch (tag) {
    case kTagBirt:
    case kTagChr:
    case kTagDeat:
    case kTagBuri:
    case kTagAdop:
    case kTagAnul:
    case kTagBapm:
    case kTagBarm:
    case kTagBasm:
    case kTagBles:
    case kTagCens:
    case kTagChra:
    case kTagConf:
    case kTagConl:
    case kTagCrem:
    case kTagDiv:
    case kTagDivf:
    case kTagEduc:
    case kTagEmig:
    case kTagEnga:
    case kTagFcom:
    case kTagGrad:
    case kTagImmi:
    case kTagMarb:
    case kTagMarc:
    case kTagMarl:
    case kTagMarr:
    case kTagMars:
    case kTagNatu:
    case kTagOccu:
    case kTagOrdi:
    case kTagOrdn:
    case kTagProb:
    case kTagReli:
    case kTagResi:
    case kTagReti:
    case kTagSsn:
    case kTagWill:
    case kTagEven:
      return true;
    default:
      return false;
  }
}

// Whether the suffix (one text, or several joined by ", ") holds text, as a
// NAME line writes it after the surname: blanks, case and a closing '.' or
// ',' aside.
bool HoldsSuffix(const std::string& suffix, const std::string& text) {
  auto plain = [](std::string t) {
    t = CleanBlanks(t);
    while (!t.empty() && (t.back() == '.' || t.back() == ',')) t.pop_back();
    while (!t.empty() && (t.front() == ',' || t.front() == ' ')) t.erase(0, 1);
    return t;
  };
  const std::string wanted = plain(text);
  if (wanted.empty()) return true;
  if (EqualNoCase(plain(suffix), wanted)) return true;
  // An NSFX line may list the pieces of one suffix ("de, CLERMONT").
  std::string pieces = suffix;
  for (std::size_t c; (c = pieces.find(", ")) != std::string::npos;) pieces.erase(c, 1);
  if (EqualNoCase(plain(pieces), wanted)) return true;
  std::size_t at = 0;
  while (at <= suffix.size()) {
    std::size_t end = suffix.find(", ", at);
    if (end == std::string::npos) end = suffix.size();
    if (EqualNoCase(plain(suffix.substr(at, end - at)), wanted)) return true;
    at = end + 2;
  }
  // The same pieces in another order ("II III" and "III II"): every word of
  // the text is a word of the suffix.
  auto words = [](const std::string& t) {
    std::vector<std::string> out;
    for (std::size_t from = 0; from < t.size();) {
      const std::size_t end = std::min(t.find_first_of(" ,", from), t.size());
      std::string word = Upper(t.substr(from, end - from));
      while (!word.empty() && word.back() == '.') word.pop_back();
      if (!word.empty()) out.push_back(std::move(word));
      from = end + 1;
    }
    return out;
  };
  const std::vector<std::string> have = words(suffix);
  const std::vector<std::string> want = words(text);
  return !want.empty() && std::all_of(want.begin(), want.end(), [&](const std::string& w) {
    return std::find(have.begin(), have.end(), w) != have.end();
  });
}

// NSFX and TITL both fill the suffix: a second, other text is kept after the
// first.
void AddToSuffix(std::string& suffix, const std::string& text) {
  if (suffix.empty())
    suffix = text;
  else if (!HoldsSuffix(suffix, text))
    suffix += ", " + text;
}

// The NAME line's text after the surname, a comma list ("III, PhD") that
// may repeat pieces of the suffix NSFX gave: the pieces it does not hold are
// kept after it.
void AddPiecesToSuffix(std::string& suffix, const std::string& text) {
  if (suffix.empty() || HoldsSuffix(suffix, text)) {
    AddToSuffix(suffix, text);
    return;
  }
  std::string rest;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find(',', at), text.size());
    const std::string piece = Trim(text.substr(at, end - at));
    if (!piece.empty() && !HoldsSuffix(suffix, piece) && !HoldsSuffix(rest, piece))
      rest += (rest.empty() ? "" : ", ") + piece;
    at = end + 1;
  }
  if (!rest.empty()) suffix += ", " + rest;
}

// The text's lines, split at CR LF or a lone LF.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    at = end + 1;
  }
  return out;
}

// The lines [from, to) joined with " / ", as a log line quotes them.
std::string JoinLines(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (i > from ? " / " : "") + Trim(lines[i]);
  return out;
}

}  // namespace

char CGedcomImporter::ReadSex(const CGedcomLine& line) {
  const std::string v = Upper(Trim(line.value));
  char sex = 0;
  if (v.empty()) {
  } else if (v[0] == 'U' || v[0] == '?') {
    // Said to be unknown: a spouse role does not make it male or female.
    sex = 'U';
  } else if (v[0] == 'M' || v[0] == 'F') {
    sex = v[0];
  } else {
    Warning(line.position, Format("Unknown sex '%s'.", {line.value}));
  }
  // The family file keeps the letter: text beyond the word it begins
  // (a CONC or CONT line's, say) is named.
  static const char* const kWords[] = {"M", "F", "U", "?", "MALE", "FEMALE", "UNKNOWN"};
  if (sex != 0 && std::none_of(std::begin(kWords), std::end(kWords),
                               [&](const char* w) { return v == w; }))
    Warning(line.position, Format("The family file keeps the sex '%s'; the text '%s' of the SEX "
                                  "line is not kept.",
                                  {std::string(1, sex), OneLine(line.value)}));
  return sex;
}

void CGedcomImporter::SetEventType(const CGedcomLine& sub, char ownerKind, EventRead& event) {
  const TagCode tag = sub.tagCode;
  if (tag == kTagEven && !event.typeGiven) {
    const std::string name = event.description.empty() ? "Event" : event.description;
    Error(sub.position, Format("'EVEN' tag missing subordinate 'TYPE' tag; using '%s'", {name}));
    event.eventType = FindOrAddEventType(ownerKind, name, sub.position);
  } else if (tag != kTagEven) {
    event.eventType = FindOrAddEventType(ownerKind, sub.tag, sub.position, true);
  }
}

void CGedcomImporter::ReadIndividualEvent(const CGedcomLine& sub, CIndividualRecord& record,
                                          Pending& pending) {
  const TagCode tag = sub.tagCode;
  EventRead event;
  event.tag = tag == kTagEven ? "EVEN" : sub.tag;
  event.description = sub.value;
  event.position = sub.position;
  char letter = 0;
  CEventValue* own = OwnEvent(record, tag, letter);
  if (own && !IsOpenSlot(*own)) own = nullptr;
  ReadEventDetail(sub, db::kOwnerIndividual, tag == kTagDeat || tag == kTagBuri ? 5 : 0, event,
                  pending);
  if (own) {
    CountSlotTexts(sub, event, pending);
    // The event's own slot is no alternate birth.
    if (event.alternateBirth)
      NotKept("_ALT_BIRTH of a " + sub.tag + " line", nullptr, nullptr, event.alternateLine);
    *own = event.value;
    // A death stated without a date is kept as the status Deceased, which
    // the living rules, the reports and the export read as a death.
    if (tag == kTagDeat && !own->date.IsSet()) own->date.Set(0, CDateValue::kStatusDeceased);
    if (tag == kTagDeat && !event.cause.empty()) record.texts2[0] = event.cause;
    for (auto& c : event.citations) {
      c.record.ownerLetter = letter;
      pending.citations.push_back(std::move(c));
    }
    return;
  }
  SetEventType(sub, db::kOwnerIndividual, event);
  if (event.alternateBirth && event.eventType > 0 && IsEmptyEvent(record.christening)) {
    // An alternate birth (a baptism, say) takes the christening slot,
    // labelled with its event type.
    CountSlotTexts(sub, event, pending);
    record.christening = event.value;
    record.numbers[CIndividualRecord::kChristeningType] = event.eventType;
    for (auto& c : event.citations) {
      c.record.ownerLetter = db::kOwnerChristening;
      pending.citations.push_back(std::move(c));
    }
  } else {
    pending.userEvents.push_back(std::move(event));
  }
}

void CGedcomImporter::ReadSealingToParents(const CGedcomLine& sub, CIndividualRecord& record,
                                           Xref& self, Pending& pending) {
  COrdinanceValue sealing;
  ReadOrdinance(sub, sealing, db::kOwnerSealingToParents, 2, "ZEL Ordinance", pending, nullptr);
  if (IsOrdinanceValueEmpty(record.sealingToParents)) record.sealingToParents = sealing;
  // Each link to parents keeps one sealing: a further one for the same
  // parents is named in the log.
  auto keep = [&](COrdinanceValue& place) {
    if (IsOrdinanceValueEmpty(place))
      place = sealing;
    else if (!IsOrdinanceValueEmpty(sealing))
      Warning(sub.position, Format("The family file keeps one sealing to the same parents: '%s' "
                                   "is kept, '%s' is not.",
                                   {place.date.ToString() + " " + place.templeCode,
                                    sealing.date.ToString() + " " + sealing.templeCode}));
  };
  // With a FAMC line the sealing belongs to the link to that family; without
  // one, to the link to the parent family the linking finds.
  if (ordinanceFamily_ <= 0) {
    if (IsOrdinanceValueEmpty(sealing)) return;
    if (self.unplacedSealing < 0) {
      self.unplacedSealing = static_cast<std::int32_t>(sealings_.size());
      sealings_.emplace_back();
    }
    keep(sealings_[static_cast<std::size_t>(self.unplacedSealing)]);
    return;
  }
  const auto links = parentLinks_.Items(self.parentFamilies);
  auto it = std::find_if(links.begin(), links.end(),
                         [&](const FamcLink& f) { return f.family == ordinanceFamily_; });
  FamcLink* link = it != links.end() ? &*it : nullptr;
  if (!link) {
    link = &parentLinks_.Append(self.parentFamilies, {});
    link->family = ordinanceFamily_;
  }
  if (link->named.line() == 0) link->named = ordinanceFamilyLine_;
  link->sealed = true;
  keep(SealingOf(*link));
}

COrdinanceValue& CGedcomImporter::SealingOf(FamcLink& link) {
  if (link.sealing < 0) {
    link.sealing = static_cast<std::int32_t>(sealings_.size());
    sealings_.emplace_back();
  }
  return sealings_[static_cast<std::size_t>(link.sealing)];
}

void CGedcomImporter::SettleIndividualSex(Xref& entry, CIndividualRecord& record, char sex,
                                          const LinePosition& sexLine, const std::string& key) {
  if (sex) {
    // A family read before gave the individual a role its SEX line
    // disagrees with: said as when the family comes after.
    if (entry.sexFromRole && sex != entry.sex) RoleSexError(sexLine, sex, key, entry.sex == 'M');
    entry.sex = sex;
    entry.sexFromRole = false;
  } else if (entry.sex && record.sex == 'U') {
    record.sex = entry.sex;
  }
}

void CGedcomImporter::FitField(std::string& text, int anselBytes, const std::string& field,
                               const LinePosition& pos) {
  const std::size_t whole = CharacterCount(text);
  if (!FitToField(text, anselBytes)) return;
  const auto filled = fieldLines_.find(&text);
  Warning(filled != fieldLines_.end() ? filled->second : pos, Format("The %s is longer than the family file holds: %s of its %s characters are "
                      "kept, '%s'.",
                      {field, std::to_string(CharacterCount(text)), std::to_string(whole), text}));
}

void CGedcomImporter::FitIndividualFields(CIndividualRecord& r, const LinePosition& pos) {
  using R = CIndividualRecord;
  // The reference number and the SBN are kept in the record itself, the
  // other texts in the family file's string stores.
  constexpr int kReference = std::tuple_size_v<decltype(orv::IndividualRec::text270)> - 1;
  constexpr int kSbn = std::tuple_size_v<decltype(orv::IndividualRec::sbn)> - 1;
  const struct {
    std::string& text;
    int bytes;
    const char* name;
  } fields[] = {
      {r.surname, orv::kEntryMaxText, "surname"},
      {r.givenNames[0], orv::kEntryMaxText, "first given name"},
      {r.givenNames[1], orv::kEntryMaxText, "second given name"},
      {r.givenNames[2], orv::kEntryMaxText, "third given name"},
      {r.suffix, orv::kEntryMaxText, "suffix"},
      {r.title, orv::kEntryMaxText, "title"},
      {r.nameExtensions[0], orv::kEntryMaxText, "nickname"},
      {r.nameExtensions[1], orv::kEntryMaxText, "also-known-as name"},
      {r.texts2[0], orv::kEntryMaxText, "cause of death"},
      {r.texts2[1], orv::kEntryMaxText, "married name"},
      {r.texts2[2], orv::kEntryMaxText, "physical description"},
      {r.texts1[0], kReference, "reference number"},
      {r.texts1[1], kSbn, "SBN"},
      {r.contact[R::kContactName], orv::kEntryMaxText, "contact name"},
      {r.contact[R::kContactAddress1], orv::kEntryMaxText, "first address line"},
      {r.contact[R::kContactAddress2], orv::kEntryMaxText, "second address line"},
      {r.contact[R::kContactCity], orv::kEntryMaxText, "city"},
      {r.contact[R::kContactState], orv::kEntryMaxText, "state"},
      {r.contact[R::kContactPostalCode], orv::kEntryMaxText, "postal code"},
      {r.contact[R::kContactCountry], orv::kEntryMaxText, "country"},
      {r.contact[R::kContactPhone], orv::kEntryMaxText, "phone"},
      {r.contact[R::kContactEmail], orv::kEntryMaxText, "e-mail address"},
      {r.contact[R::kContactHomePage], orv::kEntryMaxText, "home page"},
      {r.fifthEvent.place[0], orv::kEntryMaxText, "place of the baptism"},
      {r.fifthEvent.place[1], orv::kEntryMaxText, "place of the baptism"},
      {r.fifthEvent.place[2], orv::kEntryMaxText, "place of the baptism"},
      {r.fifthEvent.place[3], orv::kEntryMaxText, "place of the baptism"},
  };
  for (const auto& f : fields) FitField(f.text, f.bytes, f.name, pos);
}

void CGedcomImporter::ReadIndividual(const CGedcomLine& line) {
  // An individual met here for the first time is added once, whole, after
  // its lines are read: a placeholder first would cost a second write and a
  // second name-index update.
  // Entries stay where they are while others are added: one look-up will do.
  Xref* known = nullptr;
  bool first = false;
  if (!line.xref.empty()) {
    const auto [at, added] = xrefs_.try_emplace(line.xref);
    // An identifier of another kind of record: this one is kept apart.
    if (added || at->second.type == db::kIndividual) {
      known = &at->second;
      first = added;
    }
  }
  std::int32_t rin = 0;
  std::string key = line.xref;
  if (first) {
    known->type = db::kIndividual;
    known->defined = true;
    known->position = line.position;
  } else {
    rin = DefineRecord(db::kIndividual, line, key);
    if (rin < 0) return;
  }
  Xref& self = known ? *known : xrefs_[key];
  fieldLines_.clear();
  const std::size_t firstNoteLink = noteLinks_.size();
  CIndividualRecord record;
  if (!first && !ReadBack(rin, db::kIndividual, &record, line, "individual")) return;
  Pending pending(db::kOwnerIndividual, rin, line.xref);
  // A record defined again adds its notes to those it has: they are stored
  // whole at its end.
  if (!first) pending.notes = DbGetNotes(rin, 0, db::kIndividual, 0, 1, 0);
  std::int32_t changeStamp = 0;
  // A record defined twice keeps what its first definition gave.
  bool named = !record.surname.empty() || !record.givenNames[0].empty();
  char sex = self.defined && !self.sexFromRole ? self.sex : 0;
  LinePosition sexLine;
  NameRead name;
  // Our own 5.5 export writes the SBN under its own tag, so its REFN is
  // always the reference number, however it looks.
  const bool sbnHasItsOwnTag = header_.sourceSystem == "ORV" && header_.gedcomVersion == "5.5";
  while (const CGedcomLine* l = reader_.NextAtLevel(1, true)) {
    const CGedcomLine sub = *l;
    const TagCode tag = sub.tagCode;
    if (IsVoidPointer(sub)) {
      TellVoidPointer(sub, &pending);
    } else if (tag == kTagName) {
      if (!named) {
        named = true;
        ReadPersonalName(sub, record, name, pending);
      } else {
        Error(sub.position, "ORV cannot store more than one name per individual.");
        DumpLines(sub, &pending);
      }
    } else if (tag == kTagSex) {
      const char stated = ReadSex(sub);
      ReadUnder(sub, &pending, "Individual Record");
      if (stated && sex && stated != sex) {
        Warning(sub.position, Format("The family file keeps one sex: '%s' is kept, '%s' is not.",
                                     {std::string(1, sex), sub.value}));
      } else if (stated) {
        sexLine = sub.position;
        record.sex = sex = stated;
      }
    } else if (tag == kTagSbn || (tag == kTagRefn && !sbnHasItsOwnTag && IsSbnShaped(sub.value))) {
      KeepFirst(record.texts1[1], sub, "SBN");
      ReadAttributeDetails(sub, pending);
    } else if (tag == kTagRefn || tag == kTagIdno) {
      KeepFirst(record.texts1[0], sub, "reference number");
      ReadAttributeDetails(sub, pending);
    } else if (tag == kTagPhon) {
      KeepFirst(record.contact[CIndividualRecord::kContactPhone], sub, "phone");
      ReadUnder(sub, &pending, "Individual Record");
    } else if (tag == kTagXEmail) {
      KeepFirst(record.contact[CIndividualRecord::kContactEmail], sub, "e-mail address");
      ReadUnder(sub, &pending, "Individual Record");
    } else if (tag == kTagXUrl) {
      KeepFirst(record.contact[CIndividualRecord::kContactHomePage], sub, "home page");
      ReadUnder(sub, &pending, "Individual Record");
    } else if (tag == kTagAddr) {
      if (header_.quirkFlags == 0x20)
        ReadContactLines(sub, record, pending);
      else
        ReadContact(sub, record, pending);
    } else if (tag == kTagEven && header_.quirkFlags == 0x100 && FirstSubIsAddressType(sub)) {
      ReadAddressEvent(sub, record, pending);
    } else if (tag == kTagChan) {
      changeStamp = ReadChangeDate(sub, pending);
    } else if (tag == kTagAlia || tag == kTagDscr || tag == kTagTitl) {
      std::string& field = tag == kTagAlia   ? record.nameExtensions[1]
                           : tag == kTagDscr ? record.texts2[2]
                                             : record.suffix;
      if (!sub.pointer && tag == kTagTitl)
        AddToSuffix(field, sub.value);
      else if (!sub.pointer)
        KeepFirst(field, sub, tag == kTagAlia ? "also-known-as name" : "physical description");
      else  // an alias that names another individual's record
        NotKept(sub.tag + " pointing to a record", nullptr, nullptr, sub.position);
      ReadAttributeDetails(sub, pending);
    } else if (IsIndividualEvent(tag)) {
      ReadIndividualEvent(sub, record, pending);
    } else if (tag == kTagBapl) {
      record.flags &= static_cast<std::uint8_t>(~1u);
      ReadOrdinance(sub, record.baptism, db::kOwnerBaptism, 1, "ZEL Ordinance", pending, &record);
    } else if (tag == kTagEndl) {
      ReadOrdinance(sub, record.endowment, db::kOwnerEndowment, 1, "ZEL Ordinance", pending,
                    nullptr);
    } else if (tag == kTagSlgc) {
      ReadSealingToParents(sub, record, self, pending);
    } else if (tag == kTagFamc) {
      ReadChildToFamilyLink(sub, self, pending);
    } else if (tag == kTagFams) {
      std::int32_t family = 0;
      if (sub.pointer) {
        family = ResolveXref(db::kMarriage, sub.value, sub.position, false);
        if (family > 0)
          spouseLinks_.Append(self.spouseLines, {xrefs_.find(sub.value), sub.position});
      }
      ReadSpouseLinkDetails(sub, family, key, pending);
    } else if (tag == kTagNote) {
      ReadNoteStructure(sub, pending);
    } else if (tag == kTagSour) {
      ReadCitation(sub, db::kOwnerIndividual, pending.citations, pending);
    } else if (tag == kTagObje) {
      pending.media.emplace_back();
      ReadMultimedia(sub, pending.media.back(), pending);
    } else if (tag == kTagAnci || tag == kTagDesi || tag == kTagResn) {
      // A privacy restriction, and the submitters interested in the
      // individual's ancestors or descendants: the family file has no place
      // for them.
      NotKept(sub.tag + " of an individual", &sub, &pending);
    } else if (tag == kTagCast || tag == kTagNati || tag == kTagNchi || tag == kTagNmr ||
               tag == kTagProp) {
      ReportUnexpected(sub, "Individual Attribute", &pending);
    } else {
      ReportUnexpected(sub, "Individual Record", &pending);
    }
  }
  // The given names once the record's prefix and suffix are known: a TITL
  // line may follow the NAME line.
  if (name.position.line != 0) SettleGivenNames(record, name);
  if (record.surname.empty() && record.givenNames[0].empty() && record.givenNames[1].empty() &&
      record.givenNames[2].empty())
    record.surname = "<Living>";
  SettleIndividualSex(self, record, sex, sexLine, Shown(key));
  FitIndividualFields(record, line.position);
  fieldLines_.clear();
  Xref& entry = self;
  if (first) {
    rin = DbAddRecord(db::kIndividual, options_.reuseDeletedRecords ? 1 : 0, &record);
    if (rin <= 0) {
      Error(line.position, CannotAdd("individual"));
      return;
    }
    entry.rin = pending.owner = rin;
    ++made_[kIndividuals];
    for (std::size_t i = firstNoteLink; i < noteLinks_.size(); ++i)
      if (noteLinks_[i].kind == db::kOwnerIndividual && noteLinks_[i].rin == 0)
        noteLinks_[i].rin = rin;
  } else {
    UpdateRecord(rin, db::kIndividual, &record, line, "individual");
  }
  if (changeStamp != 0) changeStamps_.emplace_back(rin, changeStamp);
  StorePending(pending);
}

bool CGedcomImporter::FirstOfItsTag(std::map<int, std::string>& seen, const CGedcomLine& line,
                                   const char* what) {
  const auto [at, first] = seen.try_emplace(line.tagCode, line.value);
  if (first) return true;
  if (!EqualNoCase(Trim(at->second), Trim(line.value)))
    Warning(line.position, Format("The family file keeps one %s: '%s' is kept, '%s' is not.",
                                  {what, at->second, line.value}));
  return false;
}

void CGedcomImporter::KeepFirst(std::string& field, const CGedcomLine& line, const char* what) {
  KeepFirst(field, line.value, line.position, what);
}

void CGedcomImporter::KeepFirst(std::string& field, const std::string& value,
                                const LinePosition& pos, const char* what) {
  if (field.empty()) {
    field = value;
    fieldLines_[&field] = pos;
  } else if (field != value)
    Warning(pos, Format("The family file keeps one %s: '%s' is kept, '%s' is not.",
                        {what, field, value}));
}

void CGedcomImporter::ReadAttributeDetails(const CGedcomLine& line, Pending& pending) {
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    if (sub.tagCode == kTagSour) {
      // The family file keeps the text of an attribute alone: its citations
      // become the individual's.
      Warning(sub.position,
              Format("A citation of %s is kept as a citation of the individual.", {line.tag}));
      ReadCitation(sub, db::kOwnerIndividual, pending.citations, pending);
    } else if (sub.tagCode == kTagNote) {
      ReadNoteStructure(sub, pending);
    } else {
      ReportUnexpected(sub, "Individual Attribute", &pending);
    }
  }
}

void CGedcomImporter::ReadPersonalName(const CGedcomLine& line, CIndividualRecord& record,
                                       NameRead& name, Pending& pending) {
  // The NAME line's parts: given names before the first "/", the surname
  // between the slashes, and text after the second "/" (a suffix such as
  // "Jr", or a title such as "de Clermont").
  name.position = line.position;
  if (!line.value.empty() && !line.pointer) {
    std::string value = line.value;
    std::replace(value.begin(), value.end(), '_', ' ');
    const std::size_t s1 = value.find('/');
    name.lineGiven = CleanBlanks(value.substr(0, s1));
    if (s1 != std::string::npos) {
      const std::size_t s2 = value.find('/', s1 + 1);
      name.lineSurname =
          CleanBlanks(value.substr(s1 + 1, s2 == std::string::npos ? s2 : s2 - s1 - 1));
      if (s2 != std::string::npos) name.lineAfter = CleanBlanks(value.substr(s2 + 1));
    }
  }
  std::string prefix, surname;
  LinePosition prefixLine, surnameLine;
  const int level = line.level;
  while (const CGedcomLine* l = reader_.NextAtLevel(level + 1, true)) {
    const CGedcomLine sub = *l;
    const bool has = !sub.value.empty() && !sub.pointer;
    switch (sub.tagCode) {
      case kTagGivn:
        if (has) KeepFirst(name.pieceGiven, CleanBlanks(sub.value), sub.position, "GIVN");
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagSpfx:
        if (has && prefix.empty()) prefixLine = sub.position;
        if (has) KeepFirst(prefix, CleanBlanks(sub.value), sub.position, "SPFX");
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagSurn:
        if (has && surname.empty()) surnameLine = sub.position;
        if (has) KeepFirst(surname, CleanBlanks(sub.value), sub.position, "SURN");
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagNpfx:
        if (has) KeepFirst(record.title, sub, "name prefix");
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagNsfx:
        if (has) AddToSuffix(record.suffix, sub.value);
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagNick:
        if (has) KeepFirst(record.nameExtensions[0], sub, "nickname");
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagXAka:
        if (has) KeepFirst(record.nameExtensions[1], sub, "also-known-as name");
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagXMarnm:
        if (has) KeepFirst(record.texts2[1], sub, "married name");
        ReadUnder(sub, &pending, "Personal Name Structure");
        break;
      case kTagNote:
        ReadNoteStructure(sub, pending);
        break;
      case kTagSour:
        ReadCitation(sub, db::kOwnerIndividual, pending.citations, pending);
        break;
      default:
        ReportUnexpected(sub, "Personal Name Structure", &pending);
    }
  }
  const std::string pieceSurname = CleanBlanks(prefix + " " + surname);
  // A '/' inside a surname is written on the NAME line as a backslash (our
  // own export does so), and its SURN line holds the part as it is: that
  // part is taken.
  std::string written = pieceSurname;
  std::replace(written.begin(), written.end(), '/', '\\');
  if (pieceSurname.find('/') != std::string::npos && written == name.lineSurname)
    name.lineSurname = pieceSurname;
  // Said at each piece the NAME line leaves out: the prefix, the surname.
  const bool prefixLeftOut =
      !prefix.empty() && Upper(name.lineSurname).find(Upper(prefix)) == std::string::npos;
  const bool surnameLeftOut =
      !surname.empty() && Upper(name.lineSurname).find(Upper(surname)) == std::string::npos;
  if (!name.lineSurname.empty() && !pieceSurname.empty() &&
      !EqualNoCase(name.lineSurname, pieceSurname) && prefixLeftOut && surnameLeftOut &&
      surnameLine.line)
    Warning(surnameLine, Format("The NAME line gives the surname '%s'; '%s' is not kept.",
                                {name.lineSurname, pieceSurname}));
  if (!name.lineSurname.empty() && !pieceSurname.empty() &&
      !EqualNoCase(name.lineSurname, pieceSurname))
    Warning(prefixLeftOut ? prefixLine : surnameLine.line ? surnameLine : line.position, Format("The NAME line gives the surname '%s'; '%s' is not kept.",
                                  {name.lineSurname, pieceSurname}));
  record.surname = name.lineSurname.empty() ? pieceSurname : name.lineSurname;
}

void CGedcomImporter::SettleGivenNames(CIndividualRecord& record, const NameRead& name) {
  // A GIVN line gives the given names. Of the NAME line's text, what the
  // record's prefix or suffix holds is no given name: "Dr. John /Smith/ Jr"
  // with NPFX Dr. and NSFX Jr is John. Other text after the surname ("de
  // Clermont") follows the given names when no GIVN line gives them, and
  // goes to the suffix (after an NSFX's) when one does; either is said in the
  // log.
  std::string before = name.lineGiven, after = name.lineAfter;
  const std::string title = CleanBlanks(record.title);
  if (!title.empty() && before.size() > title.size() && before[title.size()] == ' ' &&
      EqualNoCase(before.substr(0, title.size()), title))
    before = before.substr(title.size() + 1);
  else if (!title.empty() && EqualNoCase(before, title))
    before.clear();
  if (!after.empty() && HoldsSuffix(record.suffix, after)) after.clear();
  if (!name.pieceGiven.empty()) {
    const std::string given = GivenNamesOfPiece(name.pieceGiven);
    // A '/' of a given name is written on the NAME line as a backslash.
    std::string written = given;
    std::replace(written.begin(), written.end(), '/', '\\');
    if (!before.empty() && !EqualNoCase(before, given) && !EqualNoCase(before, written))
      Warning(name.position, Format("The NAME line gives the given names '%s'; GIVN '%s' is kept.",
                                    {before, given}));
    if (!after.empty()) {
      AddPiecesToSuffix(record.suffix, after);
      Warning(name.position, Format("The NAME line's text '%s' after the surname is kept in the "
                                    "suffix: GIVN gives the given names '%s'.",
                                    {after, given}));
    }
    SetGivenNames(record, given);
    return;
  }
  if (!after.empty())
    Warning(name.position,
            Format("The NAME line's text '%s' after the surname is kept in the given names.",
                   {after}));
  SetGivenNames(record, before + " " + after);
}

void CGedcomImporter::ReadChildToFamilyLink(const CGedcomLine& line, Xref& entry,
                                            Pending& pending) {
  FamcLink link;
  bool primary = false;
  auto setBoth = [&](char letter) {
    link.father = link.mother = letter;
    if (letter == 'c' || letter == 'd') link.status = letter;
    link.given = true;
  };
  const int level = line.level;
  std::map<int, std::string> seen;
  while (const CGedcomLine* l = reader_.NextAtLevel(level + 1, true)) {
    const CGedcomLine sub = *l;
    if (sub.tagCode == kTagPedi && !FirstOfItsTag(seen, sub, "pedigree of a parent link")) {
      ReadUnder(sub, &pending, "Child-to-Family Link");
      continue;
    }
    switch (sub.tagCode) {
      case kTagPedi: {
        if (const char letter = PedigreeLetter(sub.value)) {
          setBoth(letter);
          link.said = sub.position;
        }
        else if (!sub.value.empty())
          Error(sub.position, Format("Unknown pedigree '%s'.", {sub.value}));
        while (const CGedcomLine* p = reader_.NextAtLevel(sub.level + 1, false)) {
          const CGedcomLine pl = *p;
          const char letter = PedigreeLetter(pl.value);
          if ((pl.tagCode == kTagXHusb || pl.tagCode == kTagXWife || pl.tagCode == kTagStat) &&
              !FirstOfItsTag(seen, pl, "relationship of a parent link")) {
            ReadUnder(pl, &pending, "Child-to-Family Link");
            continue;
          }
          if (pl.tagCode == kTagType && EqualNoCase(Trim(pl.value), "step")) {
            // The step relationship that our own export writes under PEDI:
            // the family file keeps it as a foster link.
            setBoth('g');
          } else if (pl.tagCode == kTagStat && letter) {
            link.status = letter;
          } else if (pl.tagCode == kTagXHusb && letter) {
            link.father = letter;
            link.given = true;
          } else if (pl.tagCode == kTagXWife && letter) {
            link.mother = letter;
            link.given = true;
          } else {
            NotKept(pl.tag + " of a PEDI line", &pl, &pending);
            continue;
          }
          link.said = pl.position;
          ReadUnder(pl, &pending, "Child-to-Family Link");
        }
        break;
      }
      case kTagXPrim:
        primary = true;
        ReadUnder(sub, &pending, "Child-to-Family Link");
        break;
      case kTagNote:
        ReadNoteStructure(sub, pending);
        break;
      default:
        // A citation, a status, custom tags: the family file's link to the
        // parents keeps none of them.
        NotKept(sub.tag + " of a FAMC line", &sub, &pending);
    }
  }
  if (!line.pointer) {
    // A text, or a pointer that CONC or CONT lines made text, names no family.
    Error(line.position, line.value.empty()
                             ? Format("'%s' line is missing its pointer.", {line.tag})
                             : Format("'%s' line is missing its pointer; its text '%s' is not kept.",
                                      {line.tag, OneLine(line.value)}));
    return;
  }
  const std::int32_t family = ResolveXref(db::kMarriage, line.value, line.position, false);
  if (family <= 0) return;
  link.family = family;
  link.givenByFamc = link.given;
  link.named = line.position;
  const auto families = parentLinks_.Items(entry.parentFamilies);
  // The family's CHIL line or a sealing may have named this family first:
  // its relationships stand unless this FAMC gives its own.
  auto same = std::find_if(families.begin(), families.end(),
                           [&](const FamcLink& f) { return f.family == family; });
  if (same != families.end()) {
    if (same->named.line() == 0) same->named = line.position;
    const bool differs = link.given && same->given &&
                         (same->father != link.father || same->mother != link.mother ||
                          same->status != link.status);
    if (differs && same->givenByFamc) {
      // Of two FAMC lines to one family the first stands.
      TellRelationshipNotKept(*same, link, "FAMC", "FAMC");
    } else if (link.given) {
      if (differs) TellRelationshipNotKept(link, *same, "FAMC", "CHIL");
      same->father = link.father;
      same->mother = link.mother;
      same->status = link.status;
      same->given = same->givenByFamc = true;
      same->said = link.said;
    }
    // The primary parents come first: they are the family the individual is
    // shown as a child of.
    if (primary) parentLinks_.MoveToFront(entry.parentFamilies, same);
    return;
  }
  if (primary)
    parentLinks_.Prepend(entry.parentFamilies, link);
  else
    parentLinks_.Append(entry.parentFamilies, link);
}

void CGedcomImporter::ReadSpouseLinkDetails(const CGedcomLine& line, std::int32_t family,
                                            const std::string& spouse, Pending& pending) {
  SpouseLinkDetails kept{Pending(db::kOwnerMarriage, family, line.value), spouse, {}};
  Pending& details = kept.details;
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    if (family > 0 && (sub.tagCode == kTagNote || sub.tagCode == kTagSour)) {
      const LinePosition first = sub.position;
      if (sub.tagCode == kTagNote)
        ReadNoteStructure(sub, details);
      else
        ReadCitation(sub, db::kOwnerMarriage, details.citations, details);
      // Every line of the structure, up to the line after it, should the
      // FAMS line prove not to be kept.
      long end = first.line + 1;
      if (const CGedcomLine* next = reader_.Next()) {
        if (next->position.part == first.part) end = next->position.line;
        reader_.PushBack();
      }
      for (long at = first.line; at < end; ++at) kept.lines.push_back({first.part, at});
    } else {
      NotKept(sub.tag + " of a FAMS line", &sub, &pending);
    }
  }
  if (!details.notes.empty() || !details.citations.empty())
    spouseLinkDetails_.push_back(std::move(kept));
}

void CGedcomImporter::ReadContact(const CGedcomLine& line, CIndividualRecord& record,
                                  Pending& pending) {
  using R = CIndividualRecord;
  // The contact field each tag fills.
  static const struct {
    TagCode tag;
    int field;
    const char* name;
  } kFields[] = {{kTagAdr1, R::kContactAddress1, "first address line"},
                 {kTagAdr2, R::kContactAddress2, "second address line"},
                 {kTagCity, R::kContactCity, "city"},
                 {kTagStae, R::kContactState, "state"},
                 {kTagPost, R::kContactPostalCode, "postal code"},
                 {kTagCtry, R::kContactCountry, "country"},
                 {kTagPhon, R::kContactPhone, "phone"},
                 {kTagXEmail, R::kContactEmail, "e-mail address"},
                 {kTagXUrl, R::kContactHomePage, "home page"},
                 {kTagName, R::kContactName, "contact name"},
                 {kTagXName, R::kContactName, "contact name"}};
  if (!line.pointer && !line.value.empty())
    KeepFirst(record.contact[R::kContactAddress1], line, "first address line");
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    const auto f = std::find_if(std::begin(kFields), std::end(kFields),
                                [&](const auto& k) { return k.tag == sub.tagCode; });
    if (f == std::end(kFields)) {
      ReportUnexpected(sub, "Contact Structure", &pending);
      continue;
    }
    if (!sub.value.empty()) KeepFirst(record.contact[f->field], sub, f->name);
    ReadUnder(sub, &pending, "Contact Structure");
  }
}

void CGedcomImporter::ReadContactLines(const CGedcomLine& line, CIndividualRecord& record,
                                       Pending& pending) {
  using R = CIndividualRecord;
  static const int kOrder[] = {R::kContactAddress1, R::kContactAddress2,   R::kContactCity,
                               R::kContactState,    R::kContactPostalCode, R::kContactCountry};
  if (!line.pointer) {
    const std::vector<std::string> parts = SplitLines(line.value);
    static const char* const kNames[] = {"first address line", "second address line", "city",
                                         "state", "postal code", "country"};
    for (std::size_t i = 0; i < parts.size() && i < std::size(kOrder); ++i)
      KeepFirst(record.contact[kOrder[i]], Trim(parts[i]), line.position, kNames[i]);
    if (parts.size() > std::size(kOrder))
      Warning(line.position,
              Format("The address has more lines than the six the contact holds; not kept: '%s'.",
                     {JoinLines(parts, std::size(kOrder), parts.size())}));
  }
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    if (sub.tagCode == kTagPhon) {
      KeepFirst(record.contact[R::kContactPhone], sub, "phone");
      ReadUnder(sub, &pending, "Contact Structure");
    } else {
      ReportUnexpected(sub, "Contact Structure", &pending);
    }
  }
}

void CGedcomImporter::ReadAddressEvent(const CGedcomLine& line, CIndividualRecord& record,
                                       Pending& pending) {
  using R = CIndividualRecord;
  const std::string own = Trim(line.pointer ? "@" + line.value + "@" : line.value);
  if (!own.empty() && !IsYes(own))
    Warning(line.position,
            Format("The text of an Address event is not kept: '%s'.", {line.value}));
  // An address read before keeps its fields: each value of the event that
  // differs is named in the log.
  while (const CGedcomLine* l = reader_.NextAtLevel(line.level + 1, true)) {
    const CGedcomLine sub = *l;
    if (sub.tagCode == kTagType) {
      ReadUnder(sub, &pending, "Contact Information");
    } else if (sub.tagCode == kTagPhon) {
      KeepFirst(record.contact[R::kContactPhone], sub.value, sub.position, "phone");
      ReadUnder(sub, &pending, "Contact Information");
    } else if (sub.tagCode == kTagAddr && !sub.pointer) {
      // Name, street, and "City, State Postal" on the last line.
      const std::vector<std::string> parts = SplitLines(sub.value);
      if (!parts.empty()) KeepFirst(record.contact[R::kContactName], Trim(parts[0]), sub.position, "contact name");
      if (parts.size() > 2)
        KeepFirst(record.contact[R::kContactAddress1], Trim(parts[1]), sub.position, "first address line");
      // The lines between the street and the last one: the second address
      // line, and what the contact has no more lines for, told.
      if (parts.size() > 3)
        KeepFirst(record.contact[R::kContactAddress2], Trim(parts[2]), sub.position, "second address line");
      if (parts.size() > 4)
        Warning(sub.position,
                Format("The address has more lines than the contact holds; not kept: '%s'.",
                       {JoinLines(parts, 3, parts.size() - 1)}));
      if (parts.size() > 1) {
        const std::string last = parts.back();
        const std::size_t comma = last.find(',');
        KeepFirst(record.contact[R::kContactCity], Trim(last.substr(0, comma)), sub.position, "city");
        if (comma != std::string::npos) {
          const std::string rest = Trim(last.substr(comma + 1));
          const std::size_t blank = rest.rfind(' ');
          if (blank == std::string::npos) {
            KeepFirst(record.contact[R::kContactState], rest, sub.position, "state");
          } else {
            KeepFirst(record.contact[R::kContactState], Trim(rest.substr(0, blank)), sub.position, "state");
            KeepFirst(record.contact[R::kContactPostalCode], Trim(rest.substr(blank + 1)), sub.position,
                      "postal code");
          }
        }
      }
      ReadUnder(sub, &pending, "Contact Information");
    } else {
      ReportUnexpected(sub, "Contact Information", &pending);
    }
  }
}

bool CGedcomImporter::FirstSubIsAddressType(const CGedcomLine& line) {
  const CGedcomLine* next = reader_.Next();
  if (!next) return false;
  const bool yes = next->level == line.level + 1 && next->tagCode == kTagType &&
                   EqualNoCase(Trim(next->value), "Address");
  reader_.PushBack();
  return yes;
}

}  // namespace gedcom
