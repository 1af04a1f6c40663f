/*
 * Turns family-file records into running prose for books and web pages: a person's paragraph, a
 * spouse's paragraph, and the heading and entries of a children list. The paragraph builders read
 * records by number and join sentences worded by string-table templates, picked by sex and by
 * which values are set. Citations are numbered while the sentences are built, through the lists in
 * CitationContext that a paragraph's sentences share, so the order of the calls matters. A
 * sentence helper answers an empty string when it has nothing to tell, and the callers choose
 * punctuation and the next subject by that.
 */
#include "NarrativeBuilder.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "CitationNumbers.h"
#include "CitationRecord.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FamilyLinkRecord.h"
#include "HtmlTags.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempleTable.h"
#include "TextRoutines.h"
#include "UserEventRecord.h"
#include "ZelQualification.h"

namespace {

std::string S(unsigned id) { return res::LoadString(id); }
// The female form of a paired template is the next id.
std::string Sx(unsigned id, bool female) { return res::LoadString(id + (female ? 1 : 0)); }

// Fills the numbered inserts of a template once; inserted texts stay as they are.
std::string Fill(const std::string& format, std::initializer_list<std::string_view> args) {
  return res::FormatInserts(format, args);
}

// Fills the sequential inserts ("%s", "%d", "%ld") of a template once;
// "%%" gives "%", any other '%' is kept.
std::string FillSequential(std::string_view format, std::initializer_list<std::string_view> args) {
  // The template is walked once from left to right and an inserted text goes straight to the
  // output without being scanned, so a name that itself holds "%s" or "%%" comes out as it is and
  // cannot use up the next argument.
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' that ends the template has nothing after it to form an insert, so it is copied like a
    // plain character. The test also keeps the read of the following character inside the string.
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    if (format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // Steps over the length letter, so "%ld" ends at its 'd' just as "%d" does. A template that
    // breaks off after "%l" leaves j at the end of the string, which is why the next test checks j
    // again before reading.
    if (format[j] == 'l') ++j;
    if (j < format.size() && (format[j] == 's' || format[j] == 'd' || format[j] == 'u')) {
      // An insert beyond the given arguments vanishes from the output, and arguments beyond the
      // inserts are left unused. "%s and %s" with the single argument "Ann" gives "Ann and ".
      if (next != args.end()) out += *next++;
      i = j;
      continue;
    }
    // What follows is no known insert, so just the '%' is copied and i stays on it. The loop then
    // copies the rest as plain text: "%5d" comes out unchanged and takes no argument.
    out += format[i];
  }
  return out;
}

std::string Number(long n) { return std::to_string(n); }

// Raises the first byte through the ANSI code page, so a letter with an accent is raised too. The
// cast to unsigned char keeps bytes above 127 from turning negative. An empty text is answered as
// it came.
std::string UpperFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(plat::AnsiToUpper(static_cast<unsigned char>(text[0])));
  return text;
}
std::string Lower(const std::string& text) { return plat::AnsiLower(text); }

// 0 male or unknown, 1 female, for the paired templates.
bool FemaleForm(const CIndividualRecord& p) { return p.sex == 'F'; }
// He / She / He-She by sex.
unsigned PronounId(const CIndividualRecord& p, unsigned male) {
  // Relies on three neighbouring string ids in the order male, female, unknown; the caller passes
  // the first. A person with sex 'F' takes male + 1, and a value other than 'M' or 'F' takes male
  // + 2. Inserting a string between such ids in the table would shift the wording of the callers.
  return male + (p.sex == 'M' ? 0 : p.sex == 'F' ? 1 : 2);
}

const std::string& Nickname(const CIndividualRecord& p) { return p.nameExtensions[0]; }
const std::string& CauseOfDeath(const CIndividualRecord& p) { return p.texts2[0]; }

bool HasPlace(const CEventValue& e) { return !CEventValue::IsPlaceEmpty(&e); }

// The ordinance status of a date: the status code in its month, 29 for a
// date submitted by its qualifier, 0 for a real date or none.
int StatusOf(const CDateValue& d) {
  // The month field carries either a calendar month or a status code, with the codes starting at
  // kFirstStatus. It is tested first, so a status in the month wins over the qualifier. A calendar
  // date with the submitted qualifier answers kStatusSubmitted, and the ordinance sentences then
  // tell the status and leave the date itself out.
  if (d.month >= CDateValue::kFirstStatus) return d.month;
  if (d.qualifier == CDateValue::kQualSub) return CDateValue::kStatusSubmitted;
  return 0;
}

// Both parts must be missing. An ordinance with a temple and no date still counts, since the
// sentences have a form that names the temple alone.
bool OrdinanceEmpty(const COrdinanceValue& o) { return !o.date.IsSet() && o.templeCode.empty(); }

std::vector<std::int32_t> Citations(std::int32_t owner, char letter) {
  std::vector<std::int32_t> list;
  // The letter says which part of the owner the citations belong to, such as birth, burial or a
  // sealing, so it has to match the kind of record whose number is passed. An owner of 0 or below
  // gives an empty list without a database call.
  if (owner > 0) DbGetRinList(list, db::kCitation, owner, letter);
  return list;
}

std::string Phrase(const CDateValue& d) { return d.FormatPhrase(false, 0); }

bool IsHtml(HtmlMode mode) { return mode != HtmlMode::kBookText; }

}  // namespace

// Reads the options that the builder keeps for its whole life. doName lets names of living people
// appear where the text would otherwise say "Living", filePrefix starts the file names in the web
// links, and french picks another table of sealing-to-parents sentences. Without profile entries
// the result is no living names, the prefix "orv" and not French.
NarrativeSettings ReadNarrativeSettings(plat::ProfilePort& profile) {
  NarrativeSettings s;
  s.doName = profile.GetInt("Web", "DoName", 0) != 0;
  s.filePrefix = profile.GetString("Web", "FilePrefix", "orv");
  std::string language = profile.GetString("Options", "LanguageUI", "");
  // toupper is undefined for negative values, which a plain char above 127 can be, hence the cast
  // to unsigned char. The upper case lets "fr" and "Fr" match the comparison with "FR".
  for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  s.french = language == "FR";
  return s;
}

// ---- names and values ----

std::string CNarrativeBuilder::Value(std::string_view text, HtmlMode htmlMode) const {
  // The single point where user text is made fit for a web page; in book text it passes unchanged.
  // It must be applied once per text: "Smith & Son" becomes "Smith &amp; Son", and a second pass
  // would escape the ampersand again. PersonName and ShortName answer text that has been through
  // it.
  return IsHtml(htmlMode) ? HtmlEscape(text) : std::string(text);
}

std::string CNarrativeBuilder::PersonName(const CIndividualRecord& person, int nameOption,
                                          bool capitals, HtmlMode htmlMode) const {
  // The name is escaped here, before the test for emptiness, so callers insert the result
  // directly. In book text an empty name stays empty; the substitute is for the web modes.
  const std::string name = Value(person.GetName(nameOption, capitals, 1, false), htmlMode);
  // On a web page a person without a name still gets a visible (and so
  // clickable) name.
  return IsHtml(htmlMode) && name.empty() ? kUnknownWebName : name;
}

// Answers the name by which a sentence takes up a person again: the nickname when the caller
// allows it and it has two characters or more, then the first given name, then the full name. The
// result has already been through Value.
std::string CNarrativeBuilder::ShortName(const CIndividualRecord& person, bool capitals,
                                         bool nickname, HtmlMode htmlMode) const {
  if (nickname && Nickname(person).size() >= 2) return Value(Nickname(person), htmlMode);
  const std::string& given = person.givenNames[0];
  // A given name of a single letter or an initial such as "J." reads badly as a subject, so the
  // full name is used with name option 0. "Jo" has two characters but no period and is kept. The
  // size test comes before given[1] is read.
  if (given.size() < 2 || (given.size() == 2 && given[1] == '.'))
    return PersonName(person, 0, capitals, htmlMode);
  return Value(given, htmlMode);
}

// With the check off nobody is shown as living. A true answer makes the paragraph builders stop
// after the name, while doName decides separately whether a web paragraph shows the real name or
// the word for living.
bool CNarrativeBuilder::ShownAsLiving(const CIndividualRecord& person, bool livingCheck) const {
  return livingCheck && !IsPresumedDeceased(person);
}

// The anchor is the bare record number, the same form that the lineage links put after '#'. The
// two must stay alike or those links lead nowhere.
std::string CNarrativeBuilder::NameAnchor(std::int32_t rin) const {
  return "<a name=\"" + Number(rin) + "\"></a>";
}

// ---- citation marks ----

void CNarrativeBuilder::FileCitationNumber(int appliesTo, std::int32_t number, bool hasDate,
                                           bool hasPlace, CitationMarkLists& lists) {
  // The codes are 0 for the date, 1 for the place and 2 for both; other values mean the event as a
  // whole. A citation aimed at a part that the sentence does not show moves to the event mark, so
  // its number is not lost: code 1 without a place goes into lists.event.
  switch (appliesTo) {
    case 0:
      InsertSortedNumber(number, hasDate ? lists.date : lists.event);
      break;
    case 1:
      InsertSortedNumber(number, hasPlace ? lists.place : lists.event);
      break;
    case 2:
      // A citation of both parts is listed under each part that is shown, so the same number may
      // stand after the date and again after the place. The event list takes it just when neither
      // is shown.
      if (hasDate) InsertSortedNumber(number, lists.date);
      if (hasPlace) InsertSortedNumber(number, lists.place);
      if (!hasDate && !hasPlace) InsertSortedNumber(number, lists.event);
      break;
    default:
      InsertSortedNumber(number, lists.event);
  }
}

void CNarrativeBuilder::BuildCitationMarks(const std::vector<CitationUse>& citations, bool hasDate,
                                           bool hasPlace, std::string& eventMark,
                                           std::string& dateMark, std::string& placeMark,
                                           const CitationContext& context,
                                           HtmlMode htmlMode) const {
  // The marks are emptied before the early return below, and FormatCitationMarks appends, so the
  // caller gets fresh marks on each path. Without both shared lists there is nothing to number
  // against and the three marks stay empty.
  eventMark.clear();
  dateMark.clear();
  placeMark.clear();
  if (!context.numbers || !context.seenFlags) return;
  CitationMarkLists lists;
  for (const CitationUse& use : citations) {
    // NumberCitation gets the paragraph's shared lists, so this loop affects more than the marks
    // of one sentence. Building a sentence twice, or in another order than it is printed, can
    // change the numbers the reader sees.
    const int n = NumberCitation(use.citation, *context.numbers, *context.seenFlags,
                                 context.boundaries, context.chapter);
    FileCitationNumber(use.appliesTo, n, hasDate, hasPlace, lists);
  }
  // Page -1 and anchor 0 tell the formatter that the place of the citation list is not known yet,
  // so web links are written with the two sentinels in place of a page and an anchor.
  FormatCitationMarks(lists.event, eventMark, htmlMode, -1, 0);
  FormatCitationMarks(lists.date, dateMark, htmlMode, -1, 0);
  FormatCitationMarks(lists.place, placeMark, htmlMode, -1, 0);
}

void CNarrativeBuilder::BuildCitationMarks(const std::vector<std::int32_t>& citations, bool hasDate,
                                           bool hasPlace, std::string& eventMark,
                                           std::string& dateMark, std::string& placeMark,
                                           const CitationContext& context,
                                           HtmlMode htmlMode) const {
  std::vector<CitationUse> uses;
  uses.reserve(citations.size());
  // Code 3 lands in the default branch of FileCitationNumber, so citations given as bare numbers
  // gather in the event mark whatever hasDate and hasPlace say. The date and place marks of this
  // form come back empty; the callers still add them to their texts, which then changes nothing.
  for (std::int32_t c : citations) uses.push_back({c, 3});
  BuildCitationMarks(uses, hasDate, hasPlace, eventMark, dateMark, placeMark, context, htmlMode);
}

void CNarrativeBuilder::FormatCitationMarks(const std::vector<std::int32_t>& numbers,
                                            std::string& out, HtmlMode htmlMode, int page,
                                            std::int32_t anchor) const {
  // Nothing is added for an empty list, so no empty pair of tags appears. Otherwise the numbers
  // are appended to what out already holds, in the order they are given and parted by commas: 2, 5
  // and 9 become "<S>2,5,9</S>" in book text.
  if (numbers.empty()) return;
  if (!IsHtml(htmlMode)) {
    out += "<S>";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (i) out += ',';
      out += Number(numbers[i]);
    }
    out += "</S>";
    return;
  }
  out += "<SUP>";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i) out += ',';
    const std::string n = Number(numbers[i]);
    out += "<b><a href=\"" + HtmlEscape(settings_.filePrefix);
    // Both a page and an anchor are needed for a finished link. With the prefix "orv", page 3,
    // anchor 41 and number 7 the target is "orvc03.htm#41C7". If one is missing, the sentinels
    // fill the same two spots, so the parts around them have to keep the same form in both
    // branches.
    if (page != -1 && anchor != 0) {
      char pageText[16];
      // Two digits at least: 3 gives "03" and 12 gives "12", while 123 keeps its three digits. The
      // file names that these links point to must be numbered in the same way.
      std::snprintf(pageText, sizeof pageText, "%2.2d", page);
      out += "c" + std::string(pageText) + ".htm#" + Number(anchor) + "C" + n + "\"> " + n + "</a>";
    } else {
      out += "c" + std::string(kCitationPageSentinel) + ".htm#" + kCitationAnchorSentinel + "C" +
             n + "\"> " + n + "</a>";
    }
    out += "</b>";
  }
  out += "</SUP>";
}

// Collects and numbers the citations of one event and answers the event mark; the other two marks
// come back through the parameters. They are cleared first because BuildCitationMarks does not run
// when source notes are off, and the caller joins them to its texts regardless.
std::string CNarrativeBuilder::EventMarks(std::int32_t owner, char letter, bool sourceNotes,
                                          bool hasDate, bool hasPlace, std::string& dateMark,
                                          std::string& placeMark, const CitationContext& citations,
                                          HtmlMode htmlMode) const {
  std::string eventMark;
  dateMark.clear();
  placeMark.clear();
  if (sourceNotes)
    BuildCitationMarks(Citations(owner, letter), hasDate, hasPlace, eventMark, dateMark, placeMark,
                       citations, htmlMode);
  return eventMark;
}

// ---- vital events ----

namespace {

// The classic sentence of an event by its case: date (1), place (2), both (3).
std::string EventTemplate(unsigned dateId, bool female, int eventCase, const std::string& mark,
                          const std::string& date, const std::string& place) {
  // The string ids lie in pairs from dateId: date at +0, place at +2, both at +4, with the female
  // form one higher. A woman with a date and a place thus gets dateId + 5. Case 0 has no sentence.
  // The insert order of mark, date and place is a contract with the templates.
  switch (eventCase) {
    case 1:
      return Fill(Sx(dateId, female), {mark, date});
    case 2:
      return Fill(Sx(dateId + 2, female), {mark, place});
    case 3:
      return Fill(Sx(dateId + 4, female), {mark, date, place});
    default:
      return {};
  }
}

// The two flags add up to 1, 2 or 3, the case numbers that EventTemplate expects, and to 0 for an
// event with nothing to tell. The death sentence works out its own number because some status
// codes do not count as a date.
int EventCase(const CEventValue& e) { return (e.date.IsSet() ? 1 : 0) + (HasPlace(e) ? 2 : 0); }

}  // namespace

std::string CNarrativeBuilder::BirthSentence(const CIndividualRecord& person, bool sourceNotes,
                                             const CitationContext& citations,
                                             HtmlMode htmlMode) const {
  const bool female = FemaleForm(person);
  const std::int32_t rin = person.GetRecordNumber();
  // Serves birth and christening alike, and it is called just for an event whose case is not 0.
  // The marks are fetched before the texts because the date and place marks are joined to the end
  // of their values.
  auto sentence = [&](const CEventValue& e, unsigned id, char letter, bool ownType) {
    const int c = EventCase(e);
    std::string dateMark, placeMark;
    const std::string mark = EventMarks(rin, letter, sourceNotes, e.date.IsSet(), HasPlace(e),
                                        dateMark, placeMark, citations, htmlMode);
    const std::string date = e.date.IsSet() ? Value(Phrase(e.date), htmlMode) + dateMark : "";
    const std::string place = HasPlace(e) ? Value(e.FormatPlace(", "), htmlMode) + placeMark : "";
    if (ownType) {
      // A christening kept under an event type of its own reads with that
      // type's verb phrase; built by joining, the phrase is user text.
      CEventTypeRecord type;
      // A missing event type or one without a verb phrase falls through to the ordinary
      // christening template, so the christening is still told.
      if (DbGetRecord(person.numbers[CIndividualRecord::kChristeningType], db::kEventType, &type) &&
          !type.verbPhrase.empty()) {
        const std::string verb = " " + Value(type.verbPhrase, htmlMode);
        if (c == 1) return verb + mark + " " + date;
        if (c == 2) return verb + mark + " " + S(res::kIdsIn) + " " + place + " ";
        return verb + mark + " " + date + " " + S(res::kIdsIn) + " " + place;
      }
    }
    return EventTemplate(id, female, c, mark, date, place);
  };
  const bool ownType = person.numbers[CIndividualRecord::kChristeningType] != 0;
  std::string out;
  // The sentence carries no subject, since it continues the name that the caller has just written.
  // A christening follows a birth with the "and" word, or opens the sentence when there is no
  // birth to tell. It is told second, so its citations are also numbered second.
  if (EventCase(person.birth)) {
    out = sentence(person.birth, res::kIdsBornDate, db::kOwnerBirth, false);
    if (EventCase(person.christening))
      out += GetAndWord() +
             sentence(person.christening, res::kIdsChristenedDate, db::kOwnerChristening, ownType);
  } else if (EventCase(person.christening)) {
    out = sentence(person.christening, res::kIdsChristenedDate, db::kOwnerChristening, ownType);
  }
  // The period belongs to the sentence and is added just when something was told. Callers test the
  // result for emptiness to learn whether a birth or christening was written, so a lone period
  // must not come back.
  if (!out.empty()) out += '.';
  return out;
}

std::string CNarrativeBuilder::DeathSentence(const CIndividualRecord& person,
                                             const std::string& subject, bool sourceNotes,
                                             const CitationContext& citations,
                                             HtmlMode htmlMode) const {
  const bool female = FemaleForm(person);
  const std::int32_t rin = person.GetRecordNumber();
  std::string out;
  const CEventValue& death = person.death;
  // The subject is passed in with its leading blank. BuildPersonNarrative leaves it empty when no
  // birth was told, so that "died" runs on from the name, and otherwise gives a pronoun or the
  // short name. The subject is used once, for the death or, failing that, for the burial.
  if (EventCase(death)) {
    out += subject;
    bool hasDate = death.date.IsSet();
    const bool hasPlace = HasPlace(death);
    std::string dateText;
    bool diedAlone = false;
    // Three status codes have words that take the place of the date, so "as a child" goes into the
    // same template as a calendar date would. Month 0 stands here for a date that is no status.
    switch (death.date.IsStatus() ? death.date.month : 0) {
      case 0:
        if (hasDate) dateText = Value(Phrase(death.date), htmlMode);
        break;
      case CDateValue::kStatusChild:
        dateText = S(res::kIdsAsAChild);
        break;
      case CDateValue::kStatusInfant:
        dateText = S(res::kIdsAsAnInfant);
        break;
      case CDateValue::kStatusStillborn:
        dateText = Sx(res::kIdsStillbornWord, female);
        break;
      default:
        // Other status codes say that the person died but give no date to print. With a place the
        // sentence falls back to the place template, case 2; without one diedAlone selects the
        // short form that needs neither value.
        hasDate = false;
        diedAlone = !hasPlace;
    }
    std::string dateMark, placeMark;
    const std::string mark = EventMarks(rin, db::kOwnerDeath, sourceNotes, hasDate, hasPlace,
                                        dateMark, placeMark, citations, htmlMode);
    if (diedAlone) {
      out += Sx(res::kIdsDiedAlone, female) + mark;
    } else {
      const std::string place =
          hasPlace ? Value(death.FormatPlace(", "), htmlMode) + placeMark : "";
      out += EventTemplate(res::kIdsDiedDate, female, (hasDate ? 1 : 0) + (hasPlace ? 2 : 0), mark,
                           dateText + dateMark, place);
    }
    // The cause hangs on the death clause, so it is told just when the death has a date, a status
    // or a place, and it comes before the burial is joined.
    if (!CauseOfDeath(person).empty())
      out += " " + S(res::kIdsFrom) + " " + Value(CauseOfDeath(person), htmlMode);
  }
  const CEventValue& burial = person.burial;
  // A burial after a told death is joined by the "and" word and shares its subject; without a
  // death it takes the subject itself. The single period below closes whichever of the two was
  // written.
  if (const int c = EventCase(burial)) {
    if (out.empty())
      out += subject;
    else
      out += GetAndWord();
    std::string dateMark, placeMark;
    const std::string mark = EventMarks(rin, db::kOwnerBurial, sourceNotes, burial.date.IsSet(),
                                        HasPlace(burial), dateMark, placeMark, citations, htmlMode);
    out += EventTemplate(
        res::kIdsBuriedDate, female, c, mark,
        burial.date.IsSet() ? Value(Phrase(burial.date), htmlMode) + dateMark : "",
        HasPlace(burial) ? Value(burial.FormatPlace(", "), htmlMode) + placeMark : "");
  }
  if (!out.empty()) out += '.';
  return out;
}

std::string CNarrativeBuilder::ParentLinkSentence(const CIndividualRecord& person, char letter,
                                                  bool spouse, HtmlMode htmlMode) const {
  std::string word;
  // 'a', 'g' and 's' give a word that needs a subject in front. 'c' and 'd' have whole phrases of
  // their own and return at once, but not for a spouse, whose relation is told in brackets after
  // the son or daughter word. Other letters, 'b' for biological among them, tell nothing.
  switch (letter) {
    case 'a':
      word = S(res::kIdsAdoption);
      break;
    case 'g':
      word = S(res::kIdsGuardianship);
      break;
    case 's':
      word = S(res::kIdsSealing);
      break;
    case 'c':
      return spouse ? std::string() : S(res::kIdsChallengedRelationship);
    case 'd':
      return spouse ? std::string() : S(res::kIdsDisprovedRelationship);
    default:
      return {};
  }
  std::string subject;
  if (person.sex == 'M') {
    subject = S(res::kIdsRelatedMale);
  } else if (person.sex == 'F') {
    subject = S(res::kIdsRelatedFemale);
  } else {
    const std::string& nick = Nickname(person);
    // For a person of unknown sex the template is filled with a name. A spouse's nickname must
    // have at least two characters to be used, as in ShortName, while for the main person one
    // character is enough.
    const bool useNick = spouse ? nick.size() >= 2 : !nick.empty();
    subject = FillSequential(S(res::kIdsRelatedUnknown),
                             {Value(useNick ? nick : person.givenNames[0], htmlMode)});
  }
  return subject + " " + word;
}

// ---- ordinances ----

namespace {

bool IsLiveTemple(const std::string& code) { return Lower(code) == "live"; }

// The temple of an ordinance as it is named in a sentence: none when the
// status is Cancelled or Uncleared or the code is empty.
bool TempleUsed(int status, const std::string& code) {
  // A cancelled or uncleared ordinance keeps its temple code in the record, but the sentence must
  // not name it. Callers also check that the table has a template with a temple, because an id of
  // 0 there means the form does not exist.
  return !code.empty() && status != CDateValue::kStatusCancelled &&
         status != CDateValue::kStatusUncleared;
}

// The templates of the Cleared ... Submitted statuses of one ordinance:
// with a temple, with a place (0 when the ordinance has none) and without.
struct StatusTemplates {
  // One table row per status, found by its code and not by its position, so the order of the rows
  // is free. An id of 0 marks a form that the ordinance lacks and must not reach LoadString; the
  // users test it before they choose the form.
  int status;
  unsigned withTemple;
  unsigned withPlace;
  unsigned without;
};

const StatusTemplates* FindStatus(const StatusTemplates* table, std::size_t n, int status) {
  // A status without a row answers null and the caller then writes no sentence. The baptism table
  // has no row for Cancelled, for example, so a cancelled baptism is passed over in silence.
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].status == status) return &table[i];
  return nullptr;
}

constexpr StatusTemplates kSealingParentStatuses[] = {
    {CDateValue::kStatusCancelled, 0, 0, res::kIdsSealingToParentsCancelled},
    {CDateValue::kStatusCleared, res::kIdsSealingToParentsClearedAt, 0,
     res::kIdsSealingToParentsCleared},
    {CDateValue::kStatusCompleted, res::kIdsSealingToParentsCompletedAt, 0,
     res::kIdsSealingToParentsCompleted},
    {CDateValue::kStatusDone, res::kIdsSealingToParentsDoneAt, 0, res::kIdsSealingToParentsDone},
    {CDateValue::kStatusPre1970, res::kIdsSealingToParentsPre1970At, 0,
     res::kIdsSealingToParentsPre1970},
    {CDateValue::kStatusUncleared, 0, 0, res::kIdsSealingToParentsUncleared},
    {CDateValue::kStatusSubmitted, res::kIdsSealingToParentsSubmittedTo, 0,
     res::kIdsSealingToParentsSubmitted}};
// The French sentences of the same statuses.
constexpr StatusTemplates kSealingParentStatusesFrench[] = {
    {CDateValue::kStatusCancelled, 0, 0, res::kIdsFrenchSealingToParentsCancelled},
    {CDateValue::kStatusCleared, res::kIdsFrenchSealingToParentsClearedAt, 0,
     res::kIdsFrenchSealingToParentsCleared},
    {CDateValue::kStatusCompleted, res::kIdsFrenchSealingToParentsCompletedAt, 0,
     res::kIdsFrenchSealingToParentsCompleted},
    {CDateValue::kStatusDone, res::kIdsFrenchSealingToParentsDoneAt, 0,
     res::kIdsFrenchSealingToParentsDone},
    {CDateValue::kStatusPre1970, res::kIdsFrenchSealingToParentsPre1970At, 0,
     res::kIdsFrenchSealingToParentsPre1970},
    {CDateValue::kStatusUncleared, 0, 0, res::kIdsFrenchSealingToParentsUncleared},
    {CDateValue::kStatusSubmitted, res::kIdsFrenchSealingToParentsSubmittedTo, 0,
     res::kIdsFrenchSealingToParentsSubmitted}};
constexpr StatusTemplates kBaptismStatuses[] = {
    {CDateValue::kStatusCleared, res::kIdsBaptismClearedAt, 0, res::kIdsBaptismCleared},
    {CDateValue::kStatusCompleted, res::kIdsBaptismCompletedAt, res::kIdsBaptismCompletedAtPlace,
     res::kIdsBaptismCompleted},
    {CDateValue::kStatusDone, res::kIdsBaptismDoneAt, res::kIdsBaptismDoneAtPlace,
     res::kIdsBaptismDone},
    {CDateValue::kStatusPre1970, res::kIdsBaptismPre1970At, 0, res::kIdsBaptismPre1970},
    {CDateValue::kStatusUncleared, 0, 0, res::kIdsBaptismUncleared},
    {CDateValue::kStatusSubmitted, res::kIdsBaptismSubmittedTo, 0, res::kIdsBaptismSubmitted}};
constexpr StatusTemplates kEndowmentStatuses[] = {
    {CDateValue::kStatusCleared, res::kIdsEndowmentClearedAt, 0, res::kIdsEndowmentCleared},
    {CDateValue::kStatusCompleted, res::kIdsEndowmentCompletedAt, 0, res::kIdsEndowmentCompleted},
    {CDateValue::kStatusDone, res::kIdsEndowmentDoneAt, 0, res::kIdsEndowmentDone},
    {CDateValue::kStatusPre1970, res::kIdsEndowmentPre1970At, 0, res::kIdsEndowmentPre1970},
    {CDateValue::kStatusUncleared, 0, 0, res::kIdsEndowmentUncleared},
    {CDateValue::kStatusSubmitted, res::kIdsEndowmentSubmittedTo, 0, res::kIdsEndowmentSubmitted}};
constexpr StatusTemplates kSealingSpouseStatuses[] = {
    {CDateValue::kStatusCancelled, 0, 0, res::kIdsTheirSealingUncleared},
    {CDateValue::kStatusUncleared, 0, 0, res::kIdsTheirSealingUncleared},
    {CDateValue::kStatusCleared, res::kIdsTheirSealingClearedAt, 0, res::kIdsTheirSealingCleared},
    {CDateValue::kStatusCompleted, res::kIdsTheirSealingCompletedAt, 0,
     res::kIdsTheirSealingCompleted},
    {CDateValue::kStatusDone, res::kIdsTheirSealingDoneAt, 0, res::kIdsTheirSealingDone},
    {CDateValue::kStatusPre1970, res::kIdsTheirSealingPre1970In, 0, res::kIdsTheirSealingPre1970},
    {CDateValue::kStatusSubmitted, res::kIdsTheirSealingSubmittedTo, 0,
     res::kIdsTheirSealingSubmitted},
    {CDateValue::kStatusDNS, 0, 0, res::kIdsTheirSealingNotToBeDone},
    {CDateValue::kStatusDNSCAN, 0, 0, res::kIdsTheirSealingCancelledNotToBeDone}};

bool IsDeathStatus(int status) {
  return status == CDateValue::kStatusChild || status == CDateValue::kStatusInfant ||
         status == CDateValue::kStatusStillborn;
}

// Joins the lists in the order given and keeps repeated numbers. The order counts, because the
// citations are handed on for numbering in just this order.
std::vector<std::int32_t> Merge(std::initializer_list<std::vector<std::int32_t>> lists) {
  std::vector<std::int32_t> out;
  for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

}  // namespace

// What the ordinance sentences of one person share.
struct CNarrativeBuilder::OrdinanceStyle {
  // Holds references to the person and the citation context, not copies. BuildOrdinanceSentences
  // makes it on its stack for one run, and it must not be kept beyond the life of those two
  // objects.
  const CIndividualRecord& person;
  bool capitalSurnames;
  bool sourceNotes;
  const CitationContext& citations;
  HtmlMode htmlMode;
};

namespace {

// "He" or "She"; nothing for a person of unknown sex.
std::string HeShe(const CIndividualRecord& person) {
  if (person.sex == 'M') return S(res::kIdsHe);
  if (person.sex == 'F') return S(res::kIdsShe);
  return {};
}

}  // namespace

std::string CNarrativeBuilder::OrdinanceMarks(const OrdinanceStyle& style,
                                              const std::vector<std::int32_t>& list, bool hasDate,
                                              bool hasPlace, std::string& dateMark,
                                              std::string& placeMark) const {
  // Differs from EventMarks in taking a ready list of citations instead of an owner and a letter,
  // so that one sentence telling several ordinances can pass their merged citations. Without
  // source notes the three marks come back empty.
  std::string eventMark;
  dateMark.clear();
  placeMark.clear();
  if (style.sourceNotes)
    BuildCitationMarks(list, hasDate, hasPlace, eventMark, dateMark, placeMark, style.citations,
                       style.htmlMode);
  return eventMark;
}

std::string CNarrativeBuilder::SealingToParentsSentence(const OrdinanceStyle& style,
                                                        bool& skipBaptism,
                                                        bool& skipEndowment) const {
  const CIndividualRecord& person = style.person;
  const COrdinanceValue& sealing = person.sealingToParents;
  if (OrdinanceEmpty(sealing)) return {};
  const HtmlMode htmlMode = style.htmlMode;
  const bool female = FemaleForm(person);
  const std::int32_t rin = person.GetRecordNumber();
  const int status = StatusOf(sealing.date);
  const std::vector<std::int32_t> own = Citations(rin, db::kOwnerSealingToParents);
  std::string dateMark, placeMark;
  // Status 0 means a calendar date, a temple or both. The subject is "He" or "She", and the short
  // name for unknown sex. It is joined to the template without a blank, unlike in the
  // born-in-covenant form below. A qualified date, such as an approximate one, selects the
  // templates ending in Qualified.
  if (status == 0) {
    const bool hasDate = sealing.date.IsSet();
    const bool hasTemple = !sealing.templeCode.empty();
    const std::string mark = OrdinanceMarks(style, own, hasDate, hasTemple, dateMark, placeMark);
    std::string subject = HeShe(person);
    if (subject.empty()) subject = ShortName(person, style.capitalSurnames, true, htmlMode);
    const std::string pronoun = Lower(S(PronounId(person, res::kIdsHisSealedToParents)));
    const std::string date = hasDate ? Value(Phrase(sealing.date), htmlMode) + dateMark : "";
    const std::string temple =
        hasTemple ? Value(FormatTempleName(sealing.templeCode, false), htmlMode) + placeMark : "";
    const bool qualified = sealing.date.qualifier != CDateValue::kQualNone;
    if (hasDate && hasTemple)
      return subject + Fill(Sx(qualified ? res::kIdsWasSealedToParentsOnInTempleQualified
                                         : res::kIdsWasSealedToParentsOnInTemple,
                               female),
                            {mark, pronoun, date, temple});
    if (hasDate)
      return subject + Fill(Sx(qualified ? res::kIdsWasSealedToParentsOnQualified
                                         : res::kIdsWasSealedToParentsOn,
                               female),
                            {mark, pronoun, date});
    if (hasTemple)
      return subject + Fill(Sx(res::kIdsWasSealedToParents, female), {mark, pronoun, temple});
    return {};
  }
  // Born in the covenant and the do-not-seal status are told in their own sentences, so they are
  // handled before the table lookup, which has no rows for them. The mark of the date is passed
  // separately, as no date text exists to which it could be joined.
  if (status == CDateValue::kStatusBIC) {
    const std::string mark = OrdinanceMarks(style, own, true, false, dateMark, placeMark);
    std::string subject = HeShe(person);
    if (subject.empty()) subject = ShortName(person, style.capitalSurnames, true, htmlMode);
    return subject + " " + Fill(S(res::kIdsBornInCovenant), {mark, dateMark});
  }
  if (status == CDateValue::kStatusDNS) {
    const std::string mark = OrdinanceMarks(style, own, true, false, dateMark, placeMark);
    return Fill(S(res::kIdsSealingNotToBeDone),
                {mark, Lower(S(PronounId(person, res::kIdsHisSealingNotToBeDone))), dateMark});
  }
  if (status == CDateValue::kStatusStillborn) {
    // A stillborn child's baptism and endowment of the same status are told
    // in this one sentence.
    skipBaptism = StatusOf(person.baptism.date) == CDateValue::kStatusStillborn;
    // The two flags travel back to BuildOrdinanceSentences, which then leaves out the baptism or
    // endowment sentence. They are set just in this branch, so the caller has to start them as
    // false.
    skipEndowment = StatusOf(person.endowment.date) == CDateValue::kStatusStillborn;
    std::vector<std::int32_t> list = own;
    // The citations of an ordinance folded into this sentence must come along, or its sources
    // would go unnamed, since its own sentence is not written. The sealing's citations stay in
    // front, then baptism, then endowment.
    if (skipBaptism) list = Merge({list, Citations(rin, db::kOwnerBaptism)});
    if (skipEndowment) list = Merge({list, Citations(rin, db::kOwnerEndowment)});
    const std::string mark = OrdinanceMarks(style, list, true, false, dateMark, placeMark);
    const unsigned id = skipBaptism && skipEndowment ? res::kIdsStillbornNoOrdinances
                        : skipBaptism                ? res::kIdsStillbornNoSealingToParentsOrBaptism
                        : skipEndowment ? res::kIdsStillbornNoSealingToParentsOrEndowment
                                        : res::kIdsStillbornNoSealingToParents;
    // The inserts come in another order here than in the table sentences: pronoun, date mark,
    // event mark. The numbered inserts of the templates depend on this order, so it cannot be
    // brought into line with the others on this side alone.
    return Fill(S(id), {Lower(S(PronounId(person, res::kIdsHe))), dateMark, mark});
  }
  // The French option swaps the whole table. Both tables hold the same seven statuses, so the
  // choice changes the wording and not which statuses are told.
  const bool french = settings_.french;
  const StatusTemplates* t =
      french ? FindStatus(kSealingParentStatusesFrench, std::size(kSealingParentStatusesFrench),
                          status)
             : FindStatus(kSealingParentStatuses, std::size(kSealingParentStatuses), status);
  if (!t) return {};
  const bool useTemple = TempleUsed(status, sealing.templeCode) && t->withTemple;
  const std::string mark = OrdinanceMarks(style, own, true, useTemple, dateMark, placeMark);
  const std::string temple =
      useTemple ? Value(FormatTempleName(sealing.templeCode, false), htmlMode) : "";
  const std::string sentence =
      Fill(S(useTemple ? t->withTemple : t->without), {mark, dateMark, temple, placeMark});
  // The French templates are used as complete sentences, while the others need the "His sealing"
  // opening by sex put in front.
  return french ? sentence : S(PronounId(person, res::kIdsHisSealingToParents)) + " " + sentence;
}

// The baptism, kept with a temple or, for a baptism of the living, a place.
std::string CNarrativeBuilder::BaptismSentence(const OrdinanceStyle& style,
                                               bool& skipEndowment) const {
  const CIndividualRecord& person = style.person;
  const COrdinanceValue& baptism = person.baptism;
  // The place of a baptism of the living is kept in fifthEvent and not with the ordinance. A place
  // there is enough for a sentence even when the ordinance itself has neither date nor temple.
  // Where both are present, the place wins over the temple.
  const bool withPlace = HasPlace(person.fifthEvent);
  if (OrdinanceEmpty(baptism) && !withPlace) return {};
  const HtmlMode htmlMode = style.htmlMode;
  const bool female = FemaleForm(person);
  const std::int32_t rin = person.GetRecordNumber();
  const int baptismStatus = StatusOf(baptism.date);
  const std::vector<std::int32_t> own = Citations(rin, db::kOwnerBaptism);
  std::string dateMark, placeMark;
  if (baptismStatus == 0) {
    const CDateValue& date = baptism.date;
    const bool hasDate = date.IsSet();
    std::string where;
    if (withPlace) {
      where = Value(person.fifthEvent.FormatPlace(", "), htmlMode);
    } else if (!baptism.templeCode.empty() && !IsLiveTemple(baptism.templeCode)) {
      where = Value(FormatTempleName(baptism.templeCode, false), htmlMode);
    }
    // Fixed before the mark is joined to the text, as the value is needed to fetch that mark. A
    // temple code "live" without a place leaves where empty, so such a baptism is told by its date
    // alone.
    const bool hasWhere = !where.empty();
    const std::string mark = OrdinanceMarks(style, own, hasDate, hasWhere, dateMark, placeMark);
    const std::string dateText = hasDate ? Value(Phrase(date), htmlMode) + dateMark : "";
    if (hasWhere) where += placeMark;
    const std::string subject = ShortName(person, style.capitalSurnames, false, htmlMode);
    if (hasDate && hasWhere)
      return subject +
             Fill(Sx(withPlace ? res::kIdsWasBaptizedOnInPlace : res::kIdsWasBaptizedOnInTemple,
                     female),
                  {mark, dateText, where});
    if (hasDate) return subject + Fill(Sx(res::kIdsWasBaptized, female), {mark, dateText});
    if (hasWhere)
      return subject +
             Fill(
                 Sx(withPlace ? res::kIdsWasBaptizedInPlace : res::kIdsWasBaptizedInTemple, female),
                 {mark, where});
    return {};
  }
  if (IsDeathStatus(baptismStatus)) {
    // An endowment of the same status is told in this sentence.
    const bool fold = StatusOf(person.endowment.date) == baptismStatus;
    // The endowment is folded in only when it has the very same status. Child with Child gives one
    // sentence for both, while Child with Infant leaves the endowment its own. The OR keeps a true
    // value that the sealing sentence may already have set.
    skipEndowment = skipEndowment || fold;
    const std::vector<std::int32_t> list =
        fold ? Merge({own, Citations(rin, db::kOwnerEndowment)}) : own;
    const std::string mark = OrdinanceMarks(style, list, true, false, dateMark, placeMark);
    std::string sentence;
    if (baptismStatus == CDateValue::kStatusChild)
      sentence = Sx(fold ? res::kIdsDiedAsChildNoBaptismOrEndowment : res::kIdsDiedAsChildNoBaptism,
                    female);
    else if (baptismStatus == CDateValue::kStatusInfant)
      sentence =
          Sx(fold ? res::kIdsDiedAsInfantNoBaptismOrEndowment : res::kIdsDiedAsInfantNoBaptism,
             female);
    else
      sentence = S(fold ? res::kIdsStillbornNoBaptismOrEndowment : res::kIdsStillbornNoBaptism);
    return Fill(sentence, {Lower(S(PronounId(person, res::kIdsHe))), dateMark, mark});
  }
  const StatusTemplates* t =
      FindStatus(kBaptismStatuses, std::size(kBaptismStatuses), baptismStatus);
  if (!t) return {};
  std::string where;
  // Starts from the plain form and changes to a fuller one where the table has it. A baptism with
  // a place and status Cleared stays plain: that row has no place template, and the temple is
  // considered just when no place is given.
  unsigned id = t->without;
  if (withPlace && t->withPlace) {
    where = Value(person.fifthEvent.FormatPlace(", "), htmlMode);
    id = t->withPlace;
  } else if (!withPlace && TempleUsed(baptismStatus, baptism.templeCode) &&
             !IsLiveTemple(baptism.templeCode) && t->withTemple) {
    where = Value(FormatTempleName(baptism.templeCode, false), htmlMode);
    id = t->withTemple;
  }
  const std::string mark = OrdinanceMarks(style, own, true, !where.empty(), dateMark, placeMark);
  return S(PronounId(person, res::kIdsHisBaptism)) + " " +
         Fill(S(id), {mark, dateMark, where, placeMark});
}

std::string CNarrativeBuilder::EndowmentSentence(const OrdinanceStyle& style) const {
  const CIndividualRecord& person = style.person;
  const COrdinanceValue& endowment = person.endowment;
  if (OrdinanceEmpty(endowment)) return {};
  const HtmlMode htmlMode = style.htmlMode;
  const bool female = FemaleForm(person);
  const int endowmentStatus = StatusOf(endowment.date);
  const std::vector<std::int32_t> own = Citations(person.GetRecordNumber(), db::kOwnerEndowment);
  std::string dateMark, placeMark;
  // The same pattern as the sealing to parents, with two differences: the nickname is not used for
  // a person of unknown sex, and a blank is added between subject and template. A missing date and
  // temple cannot both occur here, as OrdinanceEmpty has returned by then.
  if (endowmentStatus == 0) {
    const bool hasDate = endowment.date.IsSet();
    const bool hasTemple = !endowment.templeCode.empty();
    const std::string mark = OrdinanceMarks(style, own, hasDate, hasTemple, dateMark, placeMark);
    std::string subject = HeShe(person);
    if (subject.empty()) subject = ShortName(person, style.capitalSurnames, false, htmlMode);
    const std::string date = hasDate ? Value(Phrase(endowment.date), htmlMode) + dateMark : "";
    const std::string temple =
        hasTemple ? Value(FormatTempleName(endowment.templeCode, false), htmlMode) + placeMark : "";
    if (hasDate && hasTemple)
      return subject + " " + Fill(Sx(res::kIdsWasEndowedOnInTemple, female), {mark, date, temple});
    if (hasDate) return subject + " " + Fill(Sx(res::kIdsWasEndowedOn, female), {mark, date});
    if (hasTemple)
      return subject + " " + Fill(Sx(res::kIdsWasEndowedInTemple, female), {mark, temple});
    return {};
  }
  // Reached when the endowment's status was not already told with the baptism or the sealing. For
  // example, a baptism with a calendar date and an endowment marked Infant gives the baptism
  // sentence followed by this one.
  if (IsDeathStatus(endowmentStatus)) {
    const std::string mark = OrdinanceMarks(style, own, true, false, dateMark, placeMark);
    const std::string sentence = endowmentStatus == CDateValue::kStatusChild
                                     ? Sx(res::kIdsDiedAsChildNoEndowment, female)
                                 : endowmentStatus == CDateValue::kStatusInfant
                                     ? Sx(res::kIdsDiedAsInfantNoEndowment, female)
                                     : S(res::kIdsStillbornNoEndowment);
    return Fill(sentence, {Lower(S(PronounId(person, res::kIdsHe))), dateMark, mark});
  }
  const StatusTemplates* t =
      FindStatus(kEndowmentStatuses, std::size(kEndowmentStatuses), endowmentStatus);
  if (!t) return {};
  const bool useTemple = TempleUsed(endowmentStatus, endowment.templeCode) && t->withTemple;
  const std::string mark = OrdinanceMarks(style, own, true, useTemple, dateMark, placeMark);
  const std::string temple =
      useTemple ? Value(FormatTempleName(endowment.templeCode, false), htmlMode) : "";
  return S(PronounId(person, res::kIdsHisEndowment)) + " " +
         Fill(S(useTemple ? t->withTemple : t->without), {mark, dateMark, temple, placeMark});
}

void CNarrativeBuilder::BuildOrdinanceSentences(const CIndividualRecord& person, std::string& out,
                                                bool capitalSurnames, bool sourceNotes,
                                                const CitationContext& citations,
                                                HtmlMode htmlMode) const {
  out.clear();
  const OrdinanceStyle style{person, capitalSurnames, sourceNotes, citations, htmlMode};
  // Drops empty sentences and puts one blank between the others, so the result has no blank at
  // either end on its account. BuildPersonNarrative relies on an empty result when no ordinance is
  // told.
  auto block = [&](const std::string& text) {
    if (text.empty()) return;
    if (!out.empty()) out += ' ';
    out += text;
  };
  bool skipBaptism = false;
  bool skipEndowment = false;
  // The order is binding: the sealing may set both skip flags and the baptism the second one, and
  // each flag has to be known before the sentence it suppresses is built. A stillborn child with
  // all three ordinances of that status gets a single sentence.
  block(SealingToParentsSentence(style, skipBaptism, skipEndowment));
  if (!skipBaptism) block(BaptismSentence(style, skipEndowment));
  if (!skipEndowment) block(EndowmentSentence(style));
}

void CNarrativeBuilder::BuildSealingToSpouse(const CMarriageRecord& marriage, std::string& out,
                                             bool sourceNotes, const CitationContext& citations,
                                             HtmlMode htmlMode) const {
  // The output is cleared before the first return, so callers can test it for emptiness to learn
  // whether there is a sealing to tell. The sentence speaks of "they" and needs no person record.
  out.clear();
  const COrdinanceValue& sealing = marriage.sealingToSpouse;
  if (OrdinanceEmpty(sealing)) return;
  const int status = StatusOf(sealing.date);
  const std::vector<std::int32_t> own =
      Citations(marriage.GetRecordNumber(), db::kOwnerSealingToSpouse);
  std::string eventMark, dateMark, placeMark;
  // Run just before the texts are formed, once it is known whether a temple will be named. Without
  // source notes the marks remain as the empty strings they were declared as.
  auto marks = [&](bool hasDate, bool hasPlace) {
    if (sourceNotes)
      BuildCitationMarks(own, hasDate, hasPlace, eventMark, dateMark, placeMark, citations,
                         htmlMode);
  };
  if (status == 0) {
    const bool hasDate = sealing.date.IsSet();
    const bool hasTemple = !sealing.templeCode.empty();
    marks(hasDate, hasTemple);
    const std::string date = hasDate ? Value(Phrase(sealing.date), htmlMode) + dateMark : "";
    const std::string temple =
        hasTemple ? Value(FormatTempleName(sealing.templeCode, false), htmlMode) + placeMark : "";
    if (hasDate && hasTemple)
      out = Fill(S(res::kIdsTheyWereSealedOnIn), {eventMark, date, temple});
    else if (hasDate)
      out = Fill(S(res::kIdsTheyWereSealedOn), {eventMark, date});
    else if (hasTemple)
      out = Fill(S(res::kIdsTheyWereSealedIn), {eventMark, temple});
    return;
  }
  const StatusTemplates* t =
      FindStatus(kSealingSpouseStatuses, std::size(kSealingSpouseStatuses), status);
  if (!t) return;
  const bool useTemple = TempleUsed(status, sealing.templeCode) && t->withTemple;
  marks(true, useTemple);
  const std::string temple =
      useTemple ? Value(FormatTempleName(sealing.templeCode, false), htmlMode) : "";
  out = Fill(S(useTemple ? t->withTemple : t->without), {eventMark, dateMark, temple, placeMark});
}

// ---- the person's paragraph ----

namespace {

std::int32_t SpouseOf(const CMarriageRecord& m, std::int32_t rin) {
  // Expects rin to be one of the two partners. When it is the husband the wife is answered, and
  // otherwise the husband; 0 means that the marriage has no second partner on record.
  return m.husband == rin ? m.wife : m.husband;
}

// The child's relationship letter to the parents: the first parent's, or
// the second's when the first is biological.
char ParentRelationLetter(const CFamilyLinkRecord& link) {
  // One letter has to speak for both parents. 'b' and 'a' give 'a', 'a' and 'g' give 'a', and 'b'
  // and 'b' give 'b', for which no sentence is written.
  return link.firstParentRelation == 'b' ? link.secondParentRelation : link.firstParentRelation;
}

bool HasOtherParents(std::int32_t rin) {
  std::vector<std::int32_t> links;
  return DbGetRelationList(links, db::kRelFamilyLinks, db::kRelParents, rin, 0) > 1;
}

std::string PageNumber(int page) {
  char text[16];
  std::snprintf(text, sizeof text, "%2.2d", page);
  return text;
}

}  // namespace

// The name in bold; in web text with its anchor, its links and what follows
// the name. A web paragraph starts its citation numbers afresh.
void CNarrativeBuilder::WritePersonName(const PersonNarrativeArgs& args,
                                        const CIndividualRecord& person, bool living,
                                        std::string& s) const {
  const HtmlMode html = args.htmlMode;
  const std::string name = PersonName(person, args.nameOption, args.capitalSurnames, html);
  // Book text returns here with the citation lists untouched, so numbering runs on from one
  // paragraph to the next. The web modes go on to empty the lists, because there the numbers start
  // again with each paragraph.
  if (!IsHtml(html)) {
    s += "<B>" + name + "</B>";
    return;
  }
  if (args.citations.numbers) args.citations.numbers->clear();
  if (args.citations.seenFlags) args.citations.seenFlags->clear();
  DiscardCitationNumberLists();
  const std::string prefix = HtmlEscape(settings_.filePrefix);
  s += "<b>" + NameAnchor(args.rin);
  // The link around the name and the link to the parents belong to different modes, kDescendants
  // and kFamilyPages, so one is not nested in the other. The bold tag encloses both and is closed
  // after them.
  const bool linked = html == HtmlMode::kDescendants && args.webItem;
  if (linked)
    s += "<a href=\"" + prefix + "g" + PageNumber(args.webItem->page) + ".htm#" + Number(args.rin) +
         "C\">";
  s += living && !settings_.doName ? S(res::kIdsLiving) : name;
  if (html == HtmlMode::kFamilyPages && args.parentsPage && !args.parentsAnchor.empty())
    s += "&nbsp;[<a href=\"" + prefix + "g" + PageNumber(args.parentsPage) + ".htm#" +
         args.parentsAnchor + "\">" + S(res::kIdsParents) + "</a>]";
  if (linked) s += "</a>";
  s += "</b>" + args.afterName;
}

// The web lineage: the person and the ancestors through the first parents.
void CNarrativeBuilder::WriteWebLineage(const PersonNarrativeArgs& args, std::string& s) const {
  struct Entry {
    const WebLineageItem* item;
    CIndividualRecord record;
  };
  std::vector<Entry> entries;
  // Follows firstParent until it runs out, starting with the person. A living ancestor is left out
  // unless doName is set, but the walk goes on to the ones behind. This is judged by
  // IsPresumedDeceased alone, without args.livingCheck. The entries point to the caller's items,
  // which must stay alive meanwhile.
  for (const WebLineageItem* item = args.webItem; item; item = item->firstParent) {
    Entry e{item, {}};
    if (!DbGetRecord(item->rin, db::kIndividual, &e.record)) e.record.Clear();
    const bool ancestorLiving = !IsPresumedDeceased(e.record);
    if (ancestorLiving && !settings_.doName) continue;
    entries.push_back(std::move(e));
  }
  if (entries.empty()) return;
  s += " (";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CIndividualRecord& r = entries[i].record;
    if (i) s += ", ";
    s += "<a href=\"" + HtmlEscape(settings_.filePrefix) + "g" + PageNumber(entries[i].item->page) +
         ".htm#" + Number(entries[i].item->rin) + "\">";
    // The second and third given names only of those no longer living.
    s += Value(IsPresumedDeceased(r) ? r.GetGivenNames() : r.givenNames[0], args.htmlMode);
    // The surname closes each run of equal surnames.
    if (i + 1 == entries.size() || entries[i + 1].record.surname != r.surname) {
      // A surname is written when the next entry has another one or there is no next. John Smith,
      // William Smith and Adam Jones read "John, William Smith, Adam Jones". The records are
      // compared as stored, so capitals do not affect the grouping.
      const std::string surname = args.capitalSurnames ? plat::AnsiUpper(r.surname) : r.surname;
      if (!surname.empty()) s += " " + Value(surname, args.htmlMode);
    }
    s += "</a>\n";
  }
  s += ")";
}

// The marriage sentence of the person's paragraph, after the vital
// sentences already written; false when the marriage tells nothing.
bool CNarrativeBuilder::WriteMarriageSentence(const PersonNarrativeArgs& args,
                                              const CIndividualRecord& person, int vitalWritten,
                                              std::string& s) const {
  const HtmlMode html = args.htmlMode;
  CMarriageRecord marriage;
  if (!DbGetRecord(args.marriage, db::kMarriage, &marriage)) marriage.Clear();
  const std::int32_t spouseRin = SpouseOf(marriage, args.rin);
  const CEventValue& event = marriage.marriage;
  const bool hasDate = event.date.IsSet();
  const bool hasPlace = HasPlace(event);
  // Returns before anything is written, so the caller can still close the bare name with its own
  // period. It also rules out case 0 in the switch below.
  if (!spouseRin && !hasDate && !hasPlace) return false;
  const bool female = FemaleForm(person);
  // vitalWritten counts the birth and death sentences. With 0 the marriage runs on from the name
  // without a subject, with 1 a pronoun is enough, and with 2 the short name is repeated. A person
  // of unknown sex gets the short name from 1 on.
  if (vitalWritten == 1 && person.sex == 'M')
    s += " " + S(res::kIdsHe);
  else if (vitalWritten == 1 && person.sex == 'F')
    s += " " + S(res::kIdsShe);
  else if (vitalWritten)
    s += " " + ShortName(person, args.capitalSurnames, true, html);
  std::string spouseName;
  if (spouseRin) {
    CIndividualRecord spouse;
    if (!DbGetRecord(spouseRin, db::kIndividual, &spouse)) spouse.Clear();
    spouseName = ShownAsLiving(spouse, args.livingCheck) && !settings_.doName
                     ? S(res::kIdsLiving)
                     : PersonName(spouse, args.nameOption, args.capitalSurnames, html);
  }
  // "Not married" is kept as a status code in the month of the marriage date. It therefore counts
  // as a date in the case number below, but its text and its mark are held back and other
  // templates are chosen.
  const bool notMarried = event.date.month == CDateValue::kStatusNotMarried;
  std::string eventMark, dateMark, placeMark;
  if (args.sourceNotes)
    BuildCitationMarks(Merge({Citations(args.marriage, db::kOwnerMarriageEvent),
                              Citations(args.marriage, db::kOwnerMarriage)}),
                       hasDate && !notMarried, hasPlace, eventMark, dateMark, placeMark,
                       args.citations, html);
  const std::string date = hasDate && !notMarried ? Value(Phrase(event.date), html) + dateMark : "";
  const std::string place = hasPlace ? Value(event.FormatPlace(", "), html) + placeMark : "";
  const bool qualified = event.date.qualifier != CDateValue::kQualNone;
  // The number adds 1 for a spouse, 2 for a date and 4 for a place. A spouse and a place without a
  // date give 5, and all three give 7. Just the cases holding 2 ask about notMarried, because that
  // status sits in the date.
  switch ((spouseRin ? 1 : 0) + (hasDate ? 2 : 0) + (hasPlace ? 4 : 0)) {
    case 1:
      s += Fill(Sx(res::kIdsMarriedTo, female), {eventMark, spouseName});
      break;
    case 2:
      s += notMarried ? Fill(Sx(res::kIdsWasNotMarried, female), {eventMark})
                      : Fill(Sx(res::kIdsWasMarriedOn, female), {eventMark, date});
      break;
    case 3:
      s += notMarried
               ? Fill(Sx(res::kIdsNotMarriedTo, female), {eventMark, spouseName})
               : Fill(Sx(qualified ? res::kIdsMarriedToOnQualified : res::kIdsMarriedToOn, female),
                      {eventMark, spouseName, date});
      break;
    case 4:
      s += Fill(Sx(res::kIdsWasMarriedIn, female), {eventMark, place});
      break;
    case 5:
      s += Fill(Sx(res::kIdsMarriedToIn, female), {eventMark, spouseName, place});
      break;
    case 6:
      s += notMarried ? Fill(Sx(res::kIdsNotMarriedAt, female), {eventMark, place})
                      : Fill(Sx(res::kIdsWasMarriedOnIn, female), {eventMark, date, place});
      break;
    case 7:
      s += notMarried
               ? Fill(Sx(res::kIdsNotMarriedToAt, female), {eventMark, spouseName, place})
               : Fill(Sx(qualified ? res::kIdsMarriedToOnInQualified : res::kIdsMarriedToOnIn,
                         female),
                      {eventMark, spouseName, date, place});
      break;
  }
  // The record number comes inside the sentence, ahead of its period. The sealing and the divorce
  // note follow as sentences of their own, and a couple marked as not married gets no divorce
  // note.
  if (!args.suppressMrin) s += " (MRIN:" + Number(args.marriage) + ")";
  s += '.';
  if (args.zel) {
    std::string sealing;
    BuildSealingToSpouse(marriage, sealing, args.sourceNotes, args.citations, html);
    if (!sealing.empty()) s += " " + sealing;
  }
  if (marriage.status == 'D' && !notMarried) s += S(res::kIdsDivorce);
  return true;
}

// The relationship to the parents and the note of other parents, led by two
// blanks; nothing when neither is told.
std::string CNarrativeBuilder::ParentsSentences(const CIndividualRecord& person, std::int32_t rin,
                                                bool parentLinks, bool multipleParents, bool spouse,
                                                HtmlMode htmlMode) const {
  // The two blanks are written first and taken into account at the end: a length of 2 means that
  // nothing was told, and an empty string is answered instead of stray blanks.
  std::string parents = "  ";
  bool relationWritten = false;
  if (parentLinks && person.numbers[CIndividualRecord::kParentLink]) {
    CFamilyLinkRecord link;
    if (DbGetRecord(person.numbers[CIndividualRecord::kParentLink], db::kFamilyLink, &link)) {
      const std::string sentence =
          ParentLinkSentence(person, ParentRelationLetter(link), spouse, htmlMode);
      parents += sentence;
      relationWritten = !sentence.empty();
    }
  }
  bool otherParents = false;
  if (multipleParents && HasOtherParents(rin)) {
    const std::string sentence = S(PronounId(person, res::kIdsOtherParentsMale));
    // After a relation the note continues the same sentence behind "; " in lower case, as loaded.
    // Standing alone it opens a sentence, so its first letter is raised.
    parents += relationWritten ? "; " + sentence : UpperFirst(sentence);
    otherParents = true;
  }
  // The period is added for a relation that stands alone. When the note of other parents follows,
  // the text ends as that template ends.
  if (relationWritten && !otherParents) parents += '.';
  return parents.size() > 2 ? parents : std::string();
}

void CNarrativeBuilder::BuildPersonNarrative(const PersonNarrativeArgs& args) const {
  // The text is rebuilt from nothing, so what the caller had in it is lost. A person who cannot be
  // read is treated as an empty record, and the paragraph is still written.
  if (!args.text) return;
  std::string& s = *args.text;
  s.clear();
  const HtmlMode html = args.htmlMode;
  CIndividualRecord person;
  if (!DbGetRecord(args.rin, db::kIndividual, &person)) person.Clear();
  const bool living = ShownAsLiving(person, args.livingCheck);
  WritePersonName(args, person, living, s);
  // A living person's paragraph ends with the name. The return comes before nickname, citations,
  // dates and relatives are looked at, and doName does not change that.
  if (living) return;

  if (!Nickname(person).empty()) s += " \"" + Value(Nickname(person), html) + "\"";
  if (args.sourceNotes) {
    std::string eventMark, dateMark, placeMark;
    BuildCitationMarks(Citations(args.rin, db::kOwnerIndividual), false, false, eventMark, dateMark,
                       placeMark, args.citations, html);
    s += eventMark;
  }
  if (html == HtmlMode::kDescendants && args.webItem) WriteWebLineage(args, s);

  const std::string birth = BirthSentence(person, args.sourceNotes, args.citations, html);
  s += birth;
  const bool birthWritten = !birth.empty();
  // Stays empty when no birth was told, so that the death runs on from the name. After a birth,
  // which ended in a period, the death needs a subject of its own with a blank in front.
  std::string subject;
  if (birthWritten) {
    if (person.sex == 'M')
      subject = " " + S(res::kIdsHe);
    else if (person.sex == 'F')
      subject = " " + S(res::kIdsShe);
    else
      subject = " " + ShortName(person, args.capitalSurnames, true, html);
  }
  const std::string death = DeathSentence(person, subject, args.sourceNotes, args.citations, html);
  s += death;
  const bool deathWritten = !death.empty();
  bool anySentence = birthWritten || deathWritten;

  if (args.zel) {
    std::string ordinances;
    BuildOrdinanceSentences(person, ordinances, args.capitalSurnames, args.sourceNotes,
                            args.citations, html);
    if (!ordinances.empty()) {
      // Ordinance sentences stand on their own, so a name with no vital sentence behind it is
      // closed with a period first. If birth or death was told, their period is already there.
      if (!anySentence) s += ". ";
      s += " " + ordinances;
      anySentence = true;
    }
  }
  if (args.marriage &&
      WriteMarriageSentence(args, person, (birthWritten ? 1 : 0) + (deathWritten ? 1 : 0), s))
    anySentence = true;
  // Reached with nothing but the name written, when vital events, ordinances and marriage were all
  // silent. The parents and the other events are added after it and so find a closed sentence.
  if (!anySentence) s += '.';

  s += ParentsSentences(person, args.rin, args.parentLinks, args.multipleParents, false, html);
  if (args.otherEvents)
    BuildOtherEvents(args.rin, person, s, args.capitalSurnames, args.sourceNotes,
                     args.confidential, args.citations, html);
}

// ---- other events ----

void CNarrativeBuilder::BuildOtherEvents(std::int32_t rin, const CIndividualRecord& person,
                                         std::string& text, bool capitalSurnames, bool sourceNotes,
                                         bool confidential, const CitationContext& citations,
                                         HtmlMode htmlMode) const {
  // The callers read the individual already: a record read for rin carries it.
  if (rin <= 0 || person.numbers[CIndividualRecord::kRin] != rin) return;
  // The events are told in the order of the list from the database, with no sorting here. A record
  // that cannot be read or carries no event is passed over.
  std::vector<std::int32_t> events;
  DbGetRinList(events, db::kUserEvent, rin, db::kOwnerIndividual);
  bool first = true;
  bool previousHadDateOrPlace = false;
  for (std::int32_t number : events) {
    CUserEventRecord event;
    if (!DbGetRecord(number, db::kUserEvent, &event) || !event.GetEvent()) continue;
    // 'Y' marks an event as confidential; it is told just when the caller asks for such events.
    if (event.yesNo == 'Y' && !confidential) continue;
    CEventTypeRecord type;
    if (!DbGetRecord(event.eventTypeNumber, db::kEventType, &type)) type.Clear();
    const CPlaceEventObject& value = *event.GetEvent();
    std::string date;
    // The event type decides how the date is told: kind 1 as a phrase, kind 2 as a plain date or a
    // range such as "1901 - 1905". With another kind a stored date is ignored, so an event with
    // neither place nor description is then skipped.
    if (type.dateKind == 1 && value.date.IsSet()) {
      date = Value(Phrase(value.date), htmlMode);
    } else if (type.dateKind == 2 && value.date.IsSet()) {
      date = Value(value.date.Format(), htmlMode);
      if (event.secondDate.IsSet()) date += " - " + Value(event.secondDate.Format(), htmlMode);
    }
    std::string place =
        JoinPlaceParts(value.place[0], value.place[1], value.place[2], value.place[3], ", ");
    // The place is cut to 60 bytes before Value escapes it. The other way round, the cut could
    // fall inside an entity such as "&amp;" and spoil the page.
    if (place.size() > 60) place.resize(60);
    const bool hasDate = !date.empty();
    const bool hasPlace = !place.empty();
    if (!hasDate && !hasPlace && event.description.empty()) continue;

    if (first) {
      // The blank line and the name are written with the first event that is really told, so a
      // person whose events are all skipped gets neither. Later events take a pronoun, but just
      // after one that had a date or a place; after a bare event the next sentence goes without a
      // subject.
      text += "\r\n\r\n" + ShortName(person, capitalSurnames, true, htmlMode);
      first = false;
    } else if (previousHadDateOrPlace) {
      if (person.sex == 'M')
        text += " " + S(res::kIdsHe);
      else if (person.sex == 'F')
        text += " " + S(res::kIdsShe);
      else
        text += " " + ShortName(person, capitalSurnames, true, htmlMode);
    }
    std::string mark, dateMark, placeMark;
    if (sourceNotes)
      BuildCitationMarks(Citations(number, db::kOwnerIndividualUserEvent), false, false, mark,
                         dateMark, placeMark, citations, htmlMode);
    // Joined piece by piece: the verb phrase, description and preposition
    // are the user's text and never a template.
    std::string sentence = " " + Value(type.verbPhrase, htmlMode);
    if (type.hasDescription && !event.description.empty())
      sentence += " " + Value(event.description, htmlMode);
    const std::string preposition = Value(type.placePreposition, htmlMode);
    const std::string placeText = Value(place, htmlMode);
    if (hasDate && hasPlace)
      sentence += mark + " " + date + " " + preposition + " " + placeText;
    else if (hasDate)
      sentence += mark + " " + date;
    else if (hasPlace)
      sentence += " " + mark + " " + preposition + " " + placeText;
    else
      sentence += mark;
    text += sentence + ".";
    // Reached just by events that were written, since the skipped ones continue the loop earlier.
    // The subject of the next sentence thus depends on the last event the reader saw.
    previousHadDateOrPlace = hasDate || hasPlace;
  }
}

// ---- the spouse's paragraph ----

namespace {

// The word of the spouse's note of a relationship to the parents other
// than birth; 0 for none.
unsigned RelationNoteId(char letter) {
  switch (letter) {
    case 'a':
      return res::kIdsAdopted;
    case 'c':
      return res::kIdsChallenged;
    case 'd':
      return res::kIdsDisproved;
    case 'g':
      return res::kIdsGuardian;
    case 's':
      return res::kIdsSealing;
    default:
      return 0;
  }
}

}  // namespace

// The spouse in bold after the main person, with the marriage's label and
// marks; true when the spouse is shown as living, of whom nothing more is
// told.
bool CNarrativeBuilder::WriteSpouseName(const SpouseNarrativeArgs& args, std::int32_t spouseRin,
                                        const CIndividualRecord& spouse, bool mainFemale,
                                        bool notMarried, std::string& s) const {
  const HtmlMode html = args.htmlMode;
  const bool spouseLiving = ShownAsLiving(spouse, args.livingCheck);
  // The label tells marriages apart. With ordinal 2 and marriage 15 it is "(2-MRIN:15)", with
  // ordinal 0 "(MRIN:15)", and with the number suppressed "(2)". It stays empty when both are
  // missing, and shortForm then picks a template without a label.
  std::string label;
  if (args.suppressMrin) {
    if (args.ordinal) label = "(" + Number(args.ordinal) + ")";
  } else if (args.ordinal) {
    label = "(" + Number(args.ordinal) + "-MRIN:" + Number(args.marriage) + ")";
  } else {
    label = "(MRIN:" + Number(args.marriage) + ")";
  }
  const std::string shown = spouseLiving && !settings_.doName
                                ? S(res::kIdsLiving)
                                : PersonName(spouse, args.nameOption, args.capitalSurnames, html);
  std::string spouseText = IsHtml(html)
                               ? "<b>" + NameAnchor(spouseRin) + shown + "</b>" + args.afterName
                               : "<B>" + shown + "</B>";
  // Nickname and citations would give away more about a living spouse than the text may tell, so
  // they are left out. The marriage sentence around the name is still completed.
  if (!spouseLiving) {
    if (!Nickname(spouse).empty()) spouseText += " \"" + Value(Nickname(spouse), html) + "\"";
    if (args.sourceNotes) {
      std::string nameMark, d, p;
      BuildCitationMarks(Citations(spouseRin, db::kOwnerIndividual), false, false, nameMark, d, p,
                         args.citations, html);
      spouseText += nameMark;
    }
  }
  std::string eventMark, dateMark, placeMark;
  if (args.sourceNotes)
    BuildCitationMarks(Merge({Citations(args.marriage, db::kOwnerMarriageEvent),
                              Citations(args.marriage, db::kOwnerMarriage)}),
                       false, false, eventMark, dateMark, placeMark, args.citations, html);
  const bool shortForm = args.suppressMrin && args.ordinal == 0;
  // Ordinals 0 and 1 take the first-marriage wording; from 2 on the "also" templates are used.
  // Those have no short form, and none is needed, because an ordinal of 2 or more gives a label.
  if (args.ordinal < 2) {
    if (notMarried)
      s += shortForm
               ? Fill(Sx(res::kIdsNotMarriedToShort, mainFemale), {eventMark, spouseText})
               : Fill(Sx(res::kIdsNotMarriedWithLabel, mainFemale), {eventMark, label, spouseText});
    else
      s += shortForm
               ? Fill(Sx(res::kIdsMarriedToShort, mainFemale), {eventMark, spouseText})
               : Fill(Sx(res::kIdsMarriedWithLabel, mainFemale), {eventMark, label, spouseText});
  } else {
    s += Fill(Sx(notMarried ? res::kIdsAlsoNotMarriedWithLabel : res::kIdsAlsoMarriedWithLabel,
                 mainFemale),
              {eventMark, label, spouseText});
  }
  return spouseLiving;
}

// "son of X and Y" and its forms for the spouse's parents; false when the
// spouse has none.
bool CNarrativeBuilder::WriteSpouseParents(const SpouseNarrativeArgs& args,
                                           const CIndividualRecord& spouse, std::string& s) const {
  // False means that nothing was added to s, whether for lack of a parents' marriage, for a failed
  // read or for a marriage without partners. The caller uses the answer to set the comma before
  // the date and to decide whether the relation still has to be told.
  if (!spouse.numbers[CIndividualRecord::kParentsMrin]) return false;
  CMarriageRecord parents;
  if (!DbGetRecord(spouse.numbers[CIndividualRecord::kParentsMrin], db::kMarriage, &parents) ||
      !(parents.husband || parents.wife))
    return false;
  std::string word = S(res::kIdsSonWord + (spouse.sex == 'M' ? 0 : spouse.sex == 'F' ? 1 : 2));
  if (args.parentLinks && spouse.numbers[CIndividualRecord::kParentLink]) {
    CFamilyLinkRecord link;
    // When both parents are biological there is no note. Otherwise the word of the relation goes
    // in brackets behind the child word, in the manner of "son (adopted)".
    if (DbGetRecord(spouse.numbers[CIndividualRecord::kParentLink], db::kFamilyLink, &link) &&
        !(link.firstParentRelation == 'b' && link.secondParentRelation == 'b')) {
      const unsigned note = RelationNoteId(ParentRelationLetter(link));
      if (note) word += " (" + Lower(S(note)) + ")";
    }
  }
  auto parentName = [&](std::int32_t rin) {
    CIndividualRecord p;
    if (!DbGetRecord(rin, db::kIndividual, &p)) p.Clear();
    return PersonName(p, args.nameOption, args.capitalSurnames, args.htmlMode);
  };
  const std::string mrin = Number(parents.GetRecordNumber());
  if (parents.husband && parents.wife) {
    const std::string father = parentName(parents.husband);
    const std::string mother = parentName(parents.wife);
    s += args.suppressMrin
             ? FillSequential(S(res::kIdsChildOfParents), {word, father, mother})
             : FillSequential(S(res::kIdsChildOfParentsMrin), {word, father, mother, mrin});
  } else {
    // With one parent known, the template for a single parent is filled by whichever of the two is
    // present, and the marriage number is added unless it is suppressed.
    const std::string parent = parentName(parents.husband ? parents.husband : parents.wife);
    s += args.suppressMrin ? FillSequential(S(res::kIdsChildOfParent), {word, parent})
                           : FillSequential(S(res::kIdsChildOfParentMrin), {word, parent, mrin});
  }
  return true;
}

// The date and place of the marriage in the spouse's paragraph.
std::string CNarrativeBuilder::MarriageDatePlace(const CEventValue& event, bool notMarried,
                                                 bool mainFemale, HtmlMode html) const {
  const bool hasDate = event.date.IsSet();
  const bool hasPlace = HasPlace(event);
  const std::string date = hasDate && !notMarried ? Value(Phrase(event.date), html) : "";
  const std::string place = hasPlace ? Value(event.FormatPlace(", "), html) : "";
  const int c = (hasDate ? 1 : 0) + (hasPlace ? 2 : 0);
  // A not-married status without a place makes case 1 with an empty date text. It fits none of the
  // tests and gives an empty result, so the caller writes neither a comma nor a gap.
  if (c == 1 && !date.empty()) return " " + date;
  if (c == 2) return FillSequential(S(res::kIdsInPlace), {place});
  // The marriage's citations were marked at the spouse's name, so the mark insert of this template
  // gets an empty string. It must still be passed to keep the place as the second insert.
  if (c == 3 && notMarried) return Fill(Sx(res::kIdsNotMarriedAt, mainFemale), {"", place});
  if (c == 3)
    return FillSequential(
        S(event.date.qualifier ? res::kIdsDateInPlaceQualified : res::kIdsDateInPlace),
        {date, place});
  return {};
}

// The spouse's own sentences, kept only when a vital event is told.
void CNarrativeBuilder::WriteSpouseOwnSentences(const SpouseNarrativeArgs& args,
                                                std::int32_t spouseRin,
                                                const CIndividualRecord& spouse,
                                                bool parentsWritten, std::string& s) const {
  const HtmlMode html = args.htmlMode;
  // Remembers the length so that everything added below can be dropped again. The sentences are
  // built in full first, because whether a vital event is told is known just from their results.
  const std::size_t keep = s.size();
  const std::string shortName = ShortName(spouse, args.capitalSurnames, true, html);
  const std::string birth = BirthSentence(spouse, args.sourceNotes, args.citations, html);
  std::string subject;
  if (!birth.empty()) {
    if (spouse.sex == 'M')
      subject = " " + S(res::kIdsHe);
    else if (spouse.sex == 'F')
      subject = " " + S(res::kIdsShe);
    else
      subject = " " + shortName;
  }
  const std::string death = DeathSentence(spouse, subject, args.sourceNotes, args.citations, html);
  const bool vital = !birth.empty() || !death.empty();
  s += " " + shortName + birth + death;
  if (args.zel) {
    std::string ordinances;
    BuildOrdinanceSentences(spouse, ordinances, args.capitalSurnames, args.sourceNotes,
                            args.citations, html);
    if (!ordinances.empty()) s += " " + ordinances;
  }
  // If WriteSpouseParents wrote the parents, it has already dealt with the relation, so it is not
  // told again here. The note of other parents does not depend on that.
  s += ParentsSentences(spouse, spouseRin, args.parentLinks && !parentsWritten,
                        args.multipleParents, true, html);
  if (args.otherEvents)
    BuildOtherEvents(spouseRin, spouse, s, args.capitalSurnames, args.sourceNotes,
                     args.confidential, args.citations, html);
  // Without a birth or death sentence the short name would stand with nothing to say, so the text
  // goes back to its old length. Ordinances, relation and other events of the spouse go with it.
  if (!vital) s.resize(keep);
}

int CNarrativeBuilder::BuildSpouseNarrative(const SpouseNarrativeArgs& args) const {
  if (!args.text) return 0;
  std::string& s = *args.text;
  s.clear();
  const HtmlMode html = args.htmlMode;
  if (IsHtml(html)) {
    if (args.citations.numbers) args.citations.numbers->clear();
    if (args.citations.seenFlags) args.citations.seenFlags->clear();
    DiscardCitationNumberLists();
  }
  // The text is already empty at this point. The answers are -1 without a marriage number, 0
  // without a text to fill or without a spouse on record, and the spouse's number otherwise.
  if (!args.marriage) return -1;
  CMarriageRecord marriage;
  if (!DbGetRecord(args.marriage, db::kMarriage, &marriage)) marriage.Clear();
  CIndividualRecord main;
  if (!DbGetRecord(args.rin, db::kIndividual, &main)) main.Clear();
  const bool mainFemale = FemaleForm(main);
  const std::int32_t spouseRin = SpouseOf(marriage, args.rin);
  const CEventValue& event = marriage.marriage;
  // Two sources count: the status 'N' of the marriage and the status code in its date.
  // WriteMarriageSentence looks at the date alone, so a marriage with status 'N' and a calendar
  // date is worded differently in the two paragraphs.
  const bool notMarried =
      marriage.status == 'N' || event.date.month == CDateValue::kStatusNotMarried;
  if (!spouseRin && !event.date.IsSet() && !HasPlace(event)) {
    s += '.';
    return 0;
  }

  // The main person as the subject.
  s += ShownAsLiving(main, args.livingCheck) && !settings_.doName
           ? S(res::kIdsLiving)
           : ShortName(main, args.capitalSurnames, true, html);
  CIndividualRecord spouse;
  if (spouseRin) {
    if (!DbGetRecord(spouseRin, db::kIndividual, &spouse)) spouse.Clear();
    // A living spouse ends the paragraph here, ahead of parents, date, place and sealing. The
    // spouse's number is still answered, so the caller knows whom the text named.
    if (WriteSpouseName(args, spouseRin, spouse, mainFemale, notMarried, s)) return spouseRin;
  }
  const bool parentsWritten = spouseRin && WriteSpouseParents(args, spouse, s);
  const std::string when = MarriageDatePlace(event, notMarried, mainFemale, html);
  if (!when.empty()) {
    // The comma sets the date off from the parents' names. Without a spouse no "married to" was
    // written, so the verb is put in here between the main person and the date.
    if (parentsWritten) s += ',';
    if (!spouseRin) s += Sx(res::kIdsWasMarried, mainFemale);
  }
  s += when + '.';
  if (args.zel) {
    std::string sealing;
    BuildSealingToSpouse(marriage, sealing, args.sourceNotes, args.citations, html);
    if (!sealing.empty()) s += " " + sealing;
  }
  if (marriage.status == 'D' && !notMarried) s += S(res::kIdsDivorce);
  if (!spouseRin) return 0;
  WriteSpouseOwnSentences(args, spouseRin, spouse, parentsWritten, s);
  return spouseRin;
}

// ---- children lists ----

void CNarrativeBuilder::BuildChildrenHeading(std::int32_t mrin, bool useNames, std::string& out,
                                             int nameOption, bool lineBreaks,
                                             bool livingCheck) const {
  // Builds plain text without HTML escapes, and replaces what out held. With lineBreaks set, a
  // line break closes the heading in both forms, but one in front is added just to the form with
  // names.
  out.clear();
  CMarriageRecord marriage;
  if (!DbGetRecord(mrin, db::kMarriage, &marriage)) marriage.Clear();
  auto partner = [&](std::int32_t rin) {
    CIndividualRecord p;
    if (!DbGetRecord(rin, db::kIndividual, &p)) p.Clear();
    if (ShownAsLiving(p, livingCheck) && !settings_.doName) return S(res::kIdsLiving);
    return p.GetName(nameOption, false, 1, false);
  };
  if (useNames) {
    if (lineBreaks) out += "\r\n";
    if (marriage.husband && marriage.wife)
      out += FillSequential(S(res::kIdsCoupleHadChildren),
                            {partner(marriage.husband), partner(marriage.wife)});
    else if (marriage.husband)
      out += FillSequential(S(res::kIdsPersonAndSpouseHadChildren),
                            {partner(marriage.husband), Lower(S(res::kIdsHisWord))});
    else if (marriage.wife)
      out += FillSequential(S(res::kIdsPersonAndSpouseHadChildren),
                            {partner(marriage.wife), Lower(S(res::kIdsHerWord))});
    else
      out += S(res::kIdsTheyHadChildren);
  } else {
    if (marriage.husband && marriage.wife)
      out += S(res::kIdsTheyHadChildren);
    else if (!marriage.husband && !marriage.wife)
      out += S(res::kIdsTheyHadChildren);
    else
      out += FillSequential(S(res::kIdsPersonHadChildren),
                            {S(marriage.husband ? res::kIdsHe : res::kIdsShe)});
  }
  if (lineBreaks) out += "\r\n";
}

void CNarrativeBuilder::BuildChildEntry(const ChildEntryArgs& args) const {
  if (!args.text) return;
  // Unlike the paragraph builders this one appends and does not clear, since the caller may have
  // begun the entry. For the web the caller must have opened the link and the bold tag, in that
  // order, because the end tags are written here.
  std::string& s = *args.text;
  CIndividualRecord child;
  if (!DbGetRecord(args.rin, db::kIndividual, &child)) child.Clear();
  const HtmlMode html = args.web ? HtmlMode::kDescendants : HtmlMode::kBookText;
  const std::string name = ShownAsLiving(child, args.livingCheck) && !settings_.doName
                               ? S(res::kIdsLiving)
                               : PersonName(child, args.nameOption, args.capitalSurnames, html);
  if (args.web)
    s += name + "</b></a>";
  else
    s += "<B>" + name + "</B>";
  // With livingCheck set the entry stops at the name for a deceased child too, and no period is
  // added.
  if (args.livingCheck) return;
  const bool female = FemaleForm(child);
  bool written = false;
  // A list entry is kept short: dates without places or citations, and the christening just when
  // there is no birth date. The empty first insert stands where the paragraph sentences put the
  // event mark.
  if (child.birth.date.IsSet()) {
    s += Fill(Sx(res::kIdsBornDate, female), {"", Value(Phrase(child.birth.date), html)});
    written = true;
  } else if (child.christening.date.IsSet()) {
    s += Fill(Sx(res::kIdsChristenedDate, female),
              {"", Value(Phrase(child.christening.date), html)});
    written = true;
  }
  const CDateValue& death = child.death.date;
  if (death.IsSet()) {
    if (written) s += GetAndWord();
    // Follows the death sentence: three status codes have words that fill the date insert, and
    // others give the short "died" form. A stillborn entry therefore uses the date template with
    // the stillborn word in it.
    switch (death.IsStatus() ? death.month : 0) {
      case 0:
        s += Fill(Sx(res::kIdsDiedDate, female), {"", Value(Phrase(death), html)});
        break;
      case CDateValue::kStatusChild:
        s += Fill(Sx(res::kIdsDiedDate, female), {"", S(res::kIdsAsAChild)});
        break;
      case CDateValue::kStatusInfant:
        s += Fill(Sx(res::kIdsDiedDate, female), {"", S(res::kIdsAsAnInfant)});
        break;
      case CDateValue::kStatusStillborn:
        s += Fill(Sx(res::kIdsDiedDate, female), {"", Sx(res::kIdsStillbornWord, female)});
        break;
      default:
        s += Sx(res::kIdsDiedAlone, female);
    }
  } else if (child.burial.date.IsSet()) {
    // The burial stands in for a missing death date and is not told beside one. The "and" word
    // joins it just when a birth or christening came before.
    if (written) s += GetAndWord();
    s += Fill(Sx(res::kIdsBuriedDate, female), {"", Value(Phrase(child.burial.date), html)});
  }
  s += '.';
}
