/*
 * Holds the choices of the family group page: options read from the profile, and the starting
 * couple from which the report begins. The constructor reads the options, LoadStartingCouple then
 * fills the couple from the kept choices or the current view, and clicks adjust it. Before a run,
 * FillRequest copies the result into the request and BeforeRun keeps the couple for the next time.
 * In the couple's family numbers, -1 means not looked up yet and 0 means looked up and none found.
 */
#include "FamilyGroupPageOptions.h"

#include "FamilyDatabase.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {
namespace {

int Get(const char* key, int def) {
  return plat::Profile().GetInt(CFamilyGroupOptions::kSection, key, def);
}
void Put(const char* key, int value) {
  plat::Profile().SetInt(CFamilyGroupOptions::kSection, key, value);
}

}  // namespace

CFamilyGroupOptions::CFamilyGroupOptions(CoupleSource& source, int display)
    : identifierDisplay(display), source_(source) {
  type = Get("Type", 0);
  layout = Get("Layout", 0);
  totGens = Get("TotGens", 999);
  cascType = Get("CascType", 0);
  listOpt = Get("ListOpt", 0);
  // One number holds both note choices: 1 is source notes, 2 is general notes and 3 is both.
  const int notes = Get("SourceNotes", 0);
  sourceNotes = notes % 2 == 1;
  generalNotes = notes > 1;
  titleOnly = Get("TitleOnly", 0);
  actText = Get("ActText", 1);
  comments = Get("Comments", 1);
  markedOnly = Get("MarkedOnly", 0);
  confident = Get("Confident", 0);
  notePar = Get("NotePar", 0);
  start1st = Get("Start1st", 0);
  includeSubmit = Get("IncludeSubmit", 1);
  otherEvents = Get("OtherEvents", 0);
  relInd = Get("RelInd", 0);
  reserveStd = Get("ReserveStd", 1);
  otherMarr = Get("OtherMarr", 0);
  // With no identifier displayed the stored choice is not consulted and suppression is simply on.
  suppressRin = identifierDisplay != 0 ? Get("SuppressRIN", 0) : 1;
  parInd = Get("ParInd", 0);
  markDirect = Get("MarkDirect", 0);
  ReadMarginsAndPhotos(kSection, margins, photos);
}

void CFamilyGroupOptions::SetSpouseOf(std::int32_t mrin, std::int32_t primary) {
  std::int32_t husband = 0, wife = 0;
  std::int32_t spouse = 0;
  // A primary who is not the husband is taken to be the wife, so the husband is the spouse. If the
  // marriage can't be read, spouse stays 0 and the unknown text is shown.
  if (source_.ReadMarriage(mrin, husband, wife)) spouse = primary == husband ? wife : husband;
  const std::string name = spouse != 0 ? source_.SpouseName(spouse) : "";
  couple_.spouseName = name.empty() ? res::LoadString(res::kIdsUnknownSheet) : name;
}

void CFamilyGroupOptions::SetCoupleFromMarriage(std::int32_t mrin, std::int32_t rin) {
  couple_.role = StartingCouple::kParent;
  couple_.blankRole = StartingCouple::kNoBlank;
  // The parents are left unread here, and ClickRole looks them up when the child role is first
  // chosen.
  couple_.parentFamily = -1;
  couple_.mrin = couple_.chosenMarriage = mrin;
  std::int32_t husband = 0, wife = 0;
  source_.ReadMarriage(mrin, husband, wife);
  std::int32_t primary = rin, spouse = 0;
  // Without a person the husband leads, or the wife if there is no husband. With husband 5 and
  // wife 7, rin 0 gives primary 5 and spouse 7, while rin 7 gives primary 7 and spouse 5. With
  // wife 7 alone and rin 0, the spouse stays 0 and gets the unknown text.
  if (primary == 0) primary = husband != 0 ? husband : wife;
  if (primary == husband)
    spouse = wife;
  else if (rin != 0 || husband != 0)
    spouse = husband;
  couple_.primaryRin = primary;
  CoupleSource::Person person;
  const bool read = primary != 0 && source_.ReadPerson(primary, person);
  couple_.primaryName = read ? person.name : res::LoadString(res::kIdsUnknownSheet);
  const std::string spouseName = spouse != 0 ? source_.SpouseName(spouse) : "";
  couple_.spouseName = spouseName.empty() ? res::LoadString(res::kIdsUnknownSheet) : spouseName;
}

// Needs at least one marriage, because front() is used when there is no choice to make or
// PickMarriage returns 0. The user's pick is remembered in chosenMarriage, so ClickRole can return
// to it without asking again.
void CFamilyGroupOptions::ChooseMarriageOf(std::int32_t rin, const CoupleSource::Person& person) {
  std::int32_t chosen = 0;
  if (person.marriages.size() > 1) chosen = source_.PickMarriage(rin, person.marriages);
  if (chosen == 0) chosen = person.marriages.front();
  couple_.role = StartingCouple::kParent;
  couple_.blankRole = StartingCouple::kNoBlank;
  couple_.mrin = couple_.chosenMarriage = chosen;
  SetSpouseOf(chosen, rin);
}

void CFamilyGroupOptions::SetCoupleFromPerson(std::int32_t rin) {
  CoupleSource::Person person;
  couple_.primaryRin = rin;
  couple_.primaryName =
      source_.ReadPerson(rin, person) ? person.name : res::LoadString(res::kIdsUnknownSheet);
  couple_.spouseName.clear();
  // Marked as not looked up first, and the branches below then replace what they learn. The order
  // is the person's own marriage, then the parents' family, then a blank form.
  couple_.chosenMarriage = couple_.parentFamily = couple_.mrin = -1;
  if (!person.marriages.empty()) {
    ChooseMarriageOf(rin, person);
    return;
  }
  // The person has no marriages, which is now known, so this is 0 and no longer -1.
  couple_.chosenMarriage = 0;
  if (person.parentFamily != 0) {
    couple_.mrin = couple_.parentFamily = person.parentFamily;
    couple_.blankRole = StartingCouple::kNoBlank;
    couple_.role = StartingCouple::kChild;
    return;
  }
  couple_.mrin = 0;
  // With neither marriage nor parents, the sex picks the blank form: F starts as a wife, M as a
  // husband and anything else as a child.
  if (person.sex == 'F') {
    couple_.blankRole = StartingCouple::kBlankWife;
    couple_.role = StartingCouple::kParent;
  } else if (person.sex == 'M') {
    couple_.blankRole = StartingCouple::kBlankHusband;
    couple_.role = StartingCouple::kParent;
  } else {
    couple_.blankRole = StartingCouple::kBlankChild;
    couple_.role = StartingCouple::kChild;
  }
}

bool CFamilyGroupOptions::LoadStartingCouple(CReportChoiceState& choices, std::int32_t viewMrin,
                                             std::int32_t viewRin) {
  couple_.loaded = true;
  // A couple kept from earlier wins over the view's marriage and person.
  if (choices.coupleSet != 0) {
    couple_.role = choices.role;
    couple_.primaryRin = choices.familyGroupRin;
    couple_.mrin = choices.familyGroupMrin;
    couple_.chosenMarriage = choices.chosenMarriage;
    couple_.parentFamily = choices.parentFamily;
    couple_.blankRole = choices.blankRole;
    couple_.primaryName = choices.primaryName;
    couple_.spouseName = choices.spouseName;
    CoupleSource::Person person;
    // A kept person who can no longer be read makes the load fail, while a primary of 0 names
    // nobody and is accepted.
    if (couple_.primaryRin != 0 && !source_.ReadPerson(couple_.primaryRin, person)) return false;
    return true;
  }
  choices.coupleSet = 1;
  // A marriage in view takes precedence, with the viewed person as its primary. Otherwise the
  // person alone decides the role.
  if (viewMrin > 0)
    SetCoupleFromMarriage(viewMrin, viewRin);
  else
    SetCoupleFromPerson(viewRin);
  return true;
}

// Returns false only when the parent role is refused, and the couple is then unchanged so the page
// can put its button back.
bool CFamilyGroupOptions::ClickRole(int role) {
  if (role == couple_.role) return true;
  CoupleSource::Person person;
  source_.ReadPerson(couple_.primaryRin, person);
  if (role == StartingCouple::kParent) {
    if (!person.marriages.empty()) {
      // Covers both -1 and 0. A marriage already chosen is reused in the other branch without
      // asking again.
      if (couple_.chosenMarriage <= 0) {
        ChooseMarriageOf(couple_.primaryRin, person);
      } else {
        couple_.mrin = couple_.chosenMarriage;
        couple_.role = StartingCouple::kParent;
        couple_.blankRole = StartingCouple::kNoBlank;
        SetSpouseOf(couple_.mrin, couple_.primaryRin);
      }
      return true;
    }
    // A parent without a marriage gets a blank spouse form, which needs to know whether the person
    // is husband or wife.
    if (person.sex != 'M' && person.sex != 'F') {
      source_.Warn(res::LoadString(res::kIdsNoSexNoParent));
      return false;
    }
    couple_.role = StartingCouple::kParent;
    couple_.mrin = 0;
    couple_.blankRole =
        person.sex == 'M' ? StartingCouple::kBlankHusband : StartingCouple::kBlankWife;
    return true;
  }
  // Read once only: after this a value of 0 stands for no parents and is not looked up again.
  if (couple_.parentFamily < 0) couple_.parentFamily = person.parentFamily;
  couple_.role = StartingCouple::kChild;
  couple_.mrin = couple_.parentFamily;
  couple_.blankRole =
      couple_.parentFamily > 0 ? StartingCouple::kNoBlank : StartingCouple::kBlankChild;
  return true;
}

void CFamilyGroupOptions::SetUseList(bool on) {
  listOpt = on ? 1 : 0;
  if (on) {
    // Cascading starts from one couple, so it can't be combined with a list. EnabledStates turns
    // its radio button off for the same reason.
    if (type == kCascading) type = kSingleFamily;
    // The names are blanked while the list is in use. These copies let the couple come back when
    // it is turned off, and KeepCouple stores them in the meantime.
    savedPrimary_ = couple_.primaryName;
    savedSpouse_ = couple_.spouseName;
    savedRole_ = couple_.role;
    couple_.primaryName.clear();
    couple_.spouseName.clear();
  } else if (couple_.loaded) {
    couple_.primaryName = savedPrimary_;
    couple_.spouseName = savedSpouse_;
    couple_.role = savedRole_;
  }
}

std::string CFamilyGroupOptions::MrinText() const {
  if (listOpt != 0) return res::LoadString(res::kIdsSeeList);
  return std::to_string(static_cast<std::uint32_t>(couple_.mrin));
}

void CFamilyGroupOptions::KeepCouple(CReportChoiceState& choices) const {
  choices.familyGroupRin = couple_.primaryRin;
  choices.familyGroupMrin = couple_.mrin;
  choices.chosenMarriage = couple_.chosenMarriage;
  choices.parentFamily = couple_.parentFamily;
  choices.role = couple_.role;
  choices.blankRole = couple_.blankRole;
  // With the list in use the couple's own names are blank, so the saved ones are kept instead.
  choices.primaryName = listOpt != 0 ? savedPrimary_ : couple_.primaryName;
  choices.spouseName = listOpt != 0 ? savedSpouse_ : couple_.spouseName;
  choices.coupleSet = 1;
}

void CFamilyGroupOptions::SetChartType(int chartType) {
  type = chartType;
  // A blank form is tied to layout 0, and switching to another type afterwards does not bring the
  // earlier layout back.
  if (type == kBlankForm) layout = 0;
}

CFamilyGroupOptions::Enabled CFamilyGroupOptions::EnabledStates() const {
  Enabled on;
  on.cascadingRadio = on.blankRadio = listOpt == 0;
  // A blank form has no couple or notes to choose for, so the remaining states keep their
  // defaults.
  if (type == kBlankForm) {
    on.couple = false;
    on.suppressRin = false;
    return on;
  }
  on.cascadingOnly = type == kCascading;
  on.suppressRin = identifierDisplay != 0;
  on.markedOnly = generalNotes;
  on.titlesOnly = sourceNotes;
  // Actual text and comments need source notes to be on and titles only to be off. With source
  // notes on and titleOnly 1, just the titles choice stays available.
  on.actualText = on.comments = sourceNotes && titleOnly == 0;
  return on;
}

void CFamilyGroupOptions::WriteSettings() {
  Put("SourceNotes", SourceNotesValue());
  Put("Type", type);
  WriteMarginsAndPhotos(kSection, margins, photos);
  Put("ListOpt", listOpt);
  // Written only for a cascading chart, so running another type leaves the stored generation
  // settings as they were.
  if (type == kCascading) {
    Put("TotGens", totGens);
    Put("CascType", cascType);
  }
  Put("OtherMarr", otherMarr);
  Put("Layout", layout);
  Put("NotePar", notePar);
  Put("Start1st", start1st);
  Put("IncludeSubmit", includeSubmit);
  Put("MarkDirect", markDirect);
  Put("OtherEvents", otherEvents);
  Put("ReserveStd", reserveStd);
  Put("SuppressRIN", suppressRin);
  Put("RelInd", relInd);
  Put("ParInd", parInd);
  Put("TitleOnly", titleOnly);
  Put("ActText", actText);
  Put("Comments", comments);
  Put("MarkedOnly", markedOnly);
  Put("Confident", confident);
}

bool CFamilyGroupOptions::FillRequest(ReportRequest& request) {
  request.mode = type;
  // Other types leave the caller's count untouched.
  if (type == kCascading) request.count = totGens;
  request.nameStart.clear();
  if (listOpt != 0) {
    request.startRin = 0;
    request.familyMrin = 0;
    if (listText != nullptr) request.nameStart = *listText;
  } else {
    // The -1 and 0 markers are internal, so the request gets 0 for both.
    request.startRin = couple_.primaryRin > 0 ? couple_.primaryRin : 0;
    request.familyMrin = couple_.mrin > 0 ? couple_.mrin : 0;
  }
  request.options[kFgrSlotRole] = couple_.role;
  request.options[kFgrSlotSourceNotes] = SourceNotesValue();
  request.options[kFgrSlotOtherMarriages] = otherMarr;
  return true;
}

void CFamilyGroupOptions::BeforeRun(CReportChoiceState& choices, bool preview) {
  // A preview without a primary person must not replace the couple kept earlier, but a print
  // stores whatever is set.
  if (preview && couple_.primaryRin == 0) return;
  KeepCouple(choices);
}

// The list text belongs to one opening of a family file. It is cleared on the first call after the
// open serial changes, and the same string object is returned each time, so a held reference stays
// valid but may find its text emptied.
std::string& FamilyGroupMarriagesList() {
  static std::string text;
  static std::uint64_t file = 0;
  if (file != DbOpenSerial()) {
    text.clear();
    file = DbOpenSerial();
  }
  return text;
}

}  // namespace rpt
