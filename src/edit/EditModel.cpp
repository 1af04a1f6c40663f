/*
 * Builds the rows, working events and date rules behind the individual and marriage screens, and
 * writes user events and held citations to the file. Loading copies the events, makes rows that
 * point at the copies, reads the relatives and then builds rules over both. The setters change
 * rows and working copies and mostly warn rather than refuse; GetValues gathers the result for
 * saving. Rows and rules hold plain pointers to events, so replacing events means rebuilding both.
 * Storing adds records first and puts the numbers kept in memory back when a step fails.
 */
#include "EditModel.h"

#include <algorithm>

#include "CitationOwnerLabel.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EditEnvironment.h"
#include "EventKinds.h"
#include "FieldListCtrl.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "LiveBaptismRule.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "NameChecks.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempleTable.h"
#include "UserEventRecord.h"

namespace {

constexpr int kTextLimit = 120;
constexpr int kSbnLimit = 12;
constexpr int kCustomIdLimit = 10;
constexpr int kTempleLimit = 50;
constexpr int kPlaceLimit = 120;

// A length of time, not a date: the year field holds how many years a rule adds.
CDateValue Years(int years) {
  CDateValue span;
  span.Set(years, 0, 0);
  return span;
}

CDateValue Months(int months) {
  CDateValue span;
  span.Set(0, months, 0);
  return span;
}

// The same Set call as in Years, but used as a date with month and day left at 0.
CDateValue Year(int year) {
  CDateValue date;
  date.Set(year, 0, 0);
  return date;
}

CDateValue Today() {
  CDateValue today;
  today.SetToday();
  return today;
}

// The rules a list gets, written the way the tables read.
class RuleAdder {
 public:
  // Keeps a reference to the caller's list, which owns the rules, so an adder is meant to live no
  // longer than the function that builds them.
  explicit RuleAdder(CDateRuleList& rules) : rules_(rules) {}
  // The one id fills both message arguments; callers without a wording of their own leave it 0.
  void Order(const CEventObject* first, const CEventObject* second, int message = 0) {
    rules_.Add(std::make_unique<CDateOrderRule>(first, second, message, message));
  }
  // first + span not after second.
  void SpanAfter(const CEventObject* first, const CDateValue& span, const CEventObject* second,
                 int message) {
    // With a span of 12 years, a first date in 1850 and a second in 1860 break the rule, because
    // 1850 + 12 is 1862.
    rules_.Add(std::make_unique<CDateSpanRule>(first, span, second, message));
  }
  // first not after second + span.
  void NotAfterPlus(const CEventObject* first, const CEventObject* second, const CDateValue& span,
                    int message) {
    // The reverse form puts the span on the second event, which turns the rule into an upper
    // limit: with 8 years, a second date in 1850 allows a first date up to 1858.
    rules_.Add(CDateSpanRule::DateSpanRuleReverse(first, second, span, message));
  }
  void NotAfterToday(const CEventObject* event) {
    // The day is taken when the rule is built, not when it is checked, so it stays the same until
    // the rules are rebuilt.
    rules_.Add(CFixedDateRule::FixedDateRuleFromId(event, Today(), res::kIdsAfterToday));
  }
  void NotBeforeYear(const CEventObject* event, int year) {
    // The fixed date comes first and the event second, the opposite of the today rule above; that
    // order makes it a lower limit.
    rules_.Add(std::make_unique<CFixedDateRule>(Year(year), event));
  }
  void TempleOpen(const CEventObject* ordinance, const CPlaceIfLivingGate* gate) {
    rules_.Add(std::make_unique<CTempleOpenRule>(ordinance, gate));
  }

 private:
  CDateRuleList& rules_;
};

// Accepts null and events that are not place events: the cast then gives null and an empty value
// goes back, so callers need no test of their own.
CEventValue ValueOf(const CEventObject* event) {
  CEventValue value;
  const auto* place = dynamic_cast<const CPlaceEventObject*>(event);
  if (place == nullptr) return value;
  value.date = place->date;
  for (int i = 0; i < 4; ++i) value.place[i] = place->place[i];
  value.firstCitation = place->firstCitation;
  value.secondNumber = place->secondNumber;
  return value;
}

// As with ValueOf, a null event or one that is no ordinance gives the default value.
COrdinanceValue OrdinanceValueOf(const CEventObject* event) {
  COrdinanceValue value;
  if (const auto* ordinance = dynamic_cast<const COrdinanceObject*>(event))
    value.SetFromObject(*ordinance);
  return value;
}

// The marriage of mrin as a new node, or null for 0 or an unreadable one.
CMarriageNode* ReadMarriageNode(std::int32_t mrin) {
  if (mrin == 0) return nullptr;
  CMarriageRecord record;
  if (family::Read(record, mrin) != 1) return nullptr;
  return CMarriageNode::New(record);
}

// Gives the screen an event of its own, so editing leaves the node's event as it was read. A
// missing original yields an empty event rather than null, and the rows can count on a real
// object.
template <class Kind>
std::unique_ptr<Kind> WorkingCopy(const Kind* original) {
  return original != nullptr ? std::make_unique<Kind>(*original, true) : std::make_unique<Kind>();
}

}  // namespace

// ---- base ----

CEditModel::CEditModel() {
  // Filled in the constructor because the yes/no rows made later are handed the address of this
  // list.
  yesNo_.AddTail(res::LoadString(res::kIdsYes));
  yesNo_.AddTail(res::LoadString(res::kIdsNo));
}

CEditModel::~CEditModel() {
  // Rows point at the events; the rules too: both go before the events.
  headings_.clear();
  eventRows_.clear();
  ordinanceRows_.clear();
  otherEventRows_.clear();
  rules_.DeleteAll();
  // Matches the AddRef each of these nodes got when the relatives were loaded.
  for (CIndividualNode* node : related_) node->Release();
  related_.clear();
}

void CEditModel::Warn(const std::string& message) {
  plat::MessageBox(message, res::LoadString(res::kIdsAppName),
                   plat::kMbOk | plat::kMbIconExclamation);
}

// A null event is answered with 1, as in the other event setters, so a missing event counts as
// nothing to do rather than as a refusal.
int CEditModel::SetEventDescription(CEventObject* event, const std::string& text) {
  if (event != nullptr) event->SetDescription(text);
  return 1;
}

// Stores the text whether or not it is valid; the checks decide only which warning appears. With
// check 0 nothing is shown and the rules are not run. A parse error takes precedence over the
// rules, so one call shows at most one warning, and an invalid text that brings no error text
// still goes on to the rules.
int CEditModel::SetEventDate(CEventObject* event, const std::string& text, std::string& message,
                             int check) {
  if (event == nullptr) return 1;
  std::string error;
  const int valid = event->ValidateDate(text, error);
  // A user event passes the date on to the event inside it, which may be null; the category, the
  // validation and the rule check still use the outer event.
  auto* user = dynamic_cast<CUserEventRecord*>(event);
  CEventObject* target = user != nullptr ? static_cast<CEventObject*>(user->GetEvent()) : event;
  if (target != nullptr) target->SetDateText(text, true, event->GetCategory(), true);
  if (!check) return 1;
  if (!valid && !error.empty()) {
    message = error;
    Warn(message);
  } else if (!rules_.CheckAll(event, message)) {
    Warn(message);
  }
  return 1;
}

// The event must have a second date, because the result is written through the pointer
// GetSecondDate gives. As with the first date, a bad text is warned about and then stored.
int CEditModel::SetEventEndDate(CEventObject* event, const std::string& text,
                                std::string& message) {
  if (event == nullptr) return 1;
  std::string error;
  if (!event->ValidateSecondDate(text, error) && !error.empty()) {
    message = error;
    Warn(message);
  }
  // SetDateText fills an event's main date, so a scratch event does the parsing and just its date
  // is copied across; the first date of the real event stays untouched.
  CPlaceEventObject parsed;
  parsed.SetDateText(text, true, event->GetCategory(), true);
  *event->GetSecondDate() = parsed.date;
  return 1;
}

// An ordinance keeps a temple code instead of a place and is handled first. That branch is the one
// that can answer 0. An ordinary place is stored before CheckText runs, so a failed check warns
// without undoing it.
int CEditModel::SetEventPlace(CEventObject* event, const std::string& text, std::string& message) {
  if (event == nullptr) return 1;
  if (auto* ordinance = dynamic_cast<COrdinanceObject*>(event)) {
    // Empty text clears the temple without going through the table, where it would be looked up as
    // a code.
    if (text.empty()) {
      ordinance->templeCode.clear();
      return 1;
    }
    // An invalid code is refused whole: the ordinance keeps its temple.
    const std::string previous = ordinance->templeCode;
    std::string error;
    if (!ordinance->SetTempleCode(text, &TempleTable(), error)) {
      ordinance->templeCode = previous;
      message = error;
      Warn(message);
      return 0;
    }
    return 1;
  }
  std::string error;
  event->SetPlaceText(text, nullptr, error);
  if (!CPlaceRow::CheckText(text, message)) Warn(message);
  return 1;
}

int CEditModel::SetEventFlag(CEventObject* event, int value) {
  if (event != nullptr) event->SetYesNo(value);
  return 1;
}

// Null when no event carries the label, as for the ordinances when the screen was loaded without
// them.
CEventObject* CEditModel::FindEventByLabel(int labelId) const {
  for (const auto& event : events_)
    if (event->labelId == labelId) return event.get();
  return nullptr;
}

// Gives the first match in the order events, ordinances, other events. When several user events
// have rows with the same label, just the first of them can be found this way. Headings are not
// searched.
CFieldListRow* CEditModel::FindRow(int labelId) const {
  for (const auto* rows : {&eventRows_, &ordinanceRows_, &otherEventRows_}) {
    if (CFieldListRow* row = FindRowInList(*rows, labelId)) return row;
  }
  return nullptr;
}

// The row learns its model before it is stored. The pointer returned stays valid while the vector
// grows, because the vector moves the owning pointers and not the rows.
CFieldListRow* CEditModel::Own(std::vector<std::unique_ptr<CFieldListRow>>& rows,
                               std::unique_ptr<CFieldListRow> row) {
  row->SetModel(this);
  rows.push_back(std::move(row));
  return rows.back().get();
}

// Refills the same list object instead of replacing it, since the temple rows were already given
// its address.
void CEditModel::RebuildTempleChoices() {
  templeChoices_.RemoveAll();
  for (const std::string& entry : TempleComboEntries()) templeChoices_.AddTail(entry);
}

void CEditModel::AddEventRows(CPlaceEventObject* event) {
  CEditEnvironment& env = EditEnvironment();
  Own(eventRows_, std::make_unique<CDateRow>(event, &env.dates));
  auto place = std::make_unique<CPlaceRow>(event, &env.places);
  place->SetTextLimit(kPlaceLimit);
  Own(eventRows_, std::move(place));
}

void CEditModel::AddOrdinanceRows(COrdinanceObject* ordinance) {
  Own(ordinanceRows_, std::make_unique<CEventDateRow>(ordinance, &EditEnvironment().dates));
  auto temple = std::make_unique<CTempleOrdinanceRow>(ordinance, &templeChoices_);
  temple->SetTextLimit(kTempleLimit);
  Own(ordinanceRows_, std::move(temple));
}

// Takes the event over and makes its rows, giving back the date row, or null for a null event. The
// date and place rows are made for every event; the end date and description rows depend on the
// event type.
CFieldListRow* CEditModel::AddUserEventRow(std::unique_ptr<CUserEventRecord> event) {
  if (!event) return nullptr;
  CUserEventRecord* e = event.get();
  // From here the model owns the event; e stays valid because a growing vector does not move the
  // event itself.
  userEvents_.push_back(std::move(event));
  CEditEnvironment& env = EditEnvironment();
  const CEventTypeRecord* type = e->GetEventType();
  int dateKind = type != nullptr ? type->dateKind : 1;
  // The kind may be a number or a digit character: '2' has the code 50, and 50 - 48 gives 2. An
  // event without a type counts as kind 1, which gets no end date row.
  if (dateKind >= '0') dateKind -= '0';
  CFieldListRow* first =
      Own(otherEventRows_, std::make_unique<CUserEventDateRow>(e, &env.dates, dateKind == 0));
  if (dateKind == 2) Own(otherEventRows_, std::make_unique<CEndDateRow>(e));
  Own(otherEventRows_, std::make_unique<CUserEventPlaceRow>(e, &env.places));
  if (type != nullptr && type->hasDescription)
    Own(otherEventRows_, std::make_unique<CDescriptionRow>(e));
  Own(otherEventRows_,
      std::make_unique<CYesNoRow>(e, &yesNo_, static_cast<int>(e->GetFirstCitation())));
  return first;
}

// Only marks the event. The record and its rows stay alive, since the rows still point at it;
// StoreUserEvents leaves it out of the stored list, and that is what drops it from the file.
void CEditModel::RemoveUserEvent(CUserEventRecord* event) {
  if (event != nullptr) removed_.insert(event);
}

bool CEditModel::IsEventRemoved(const CEventObject* event) const {
  return removed_.count(event) != 0;
}

// The records are collected first and turned into rows after the sort, because the rows appear in
// the order of the AddUserEventRow calls. Both recordNumber_ and the owner kind must be those of
// the owner being loaded.
void CEditModel::LoadUserEvents(char ownerKind, bool sorted) {
  std::vector<std::int32_t> numbers;
  DbGetRinList(numbers, db::kUserEvent, recordNumber_, ownerKind);
  std::vector<std::unique_ptr<CUserEventRecord>> events;
  for (const std::int32_t number : numbers) {
    auto event = std::make_unique<CUserEventRecord>();
    if (family::Read(*event, number) != 1) continue;
    events.push_back(std::move(event));
  }
  if (sorted) {
    // A stable sort, so events that compare as equal keep the order they have in the file.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a->Compare(b.get()) < 0; });
  }
  for (auto& event : events) AddUserEventRow(std::move(event));
}

// A number of 0 or less marks an event that is not in the file yet. Events removed before they
// were ever stored are left out, as there is nothing to write for them.
std::vector<CUserEventRecord*> CEditModel::UnstoredUserEvents() const {
  std::vector<CUserEventRecord*> unstored;
  for (const auto& event : userEvents_)
    if (event->recordNumber <= 0 && !IsEventRemoved(event.get())) unstored.push_back(event.get());
  return unstored;
}

// With the number back at 0, UnstoredUserEvents lists the event again and a later save can retry
// it. The first citation is cleared too, because it belonged to the attempt that was taken back.
void CEditModel::ForgetStored(const std::vector<CUserEventRecord*>& events) {
  for (CUserEventRecord* event : events) {
    event->recordNumber = 0;
    event->SetFirstCitation(0);
  }
}

// Needs recordNumber_ to be the stored owner's number, since it is written into the event. The
// event goes in without a citation, because its citations need its number first; the first
// citation set at the end reaches the file with the Update in StoreUserEvents.
bool CEditModel::AddToFile(CUserEventRecord& event) {
  event.ownerNumber = recordNumber_;
  event.ownerKind = GetOwnerKind();
  event.SetFirstCitation(0);
  const auto number = static_cast<std::int32_t>(family::Add(event, 1));
  if (number <= 0) return false;
  // Set before the citations are written: if one of them fails, the caller's cleanup recognizes
  // the event by its positive number and deletes it.
  event.recordNumber = number;
  const char letter = GetOwnerKind() == db::kOwnerMarriage ? char{db::kOwnerMarriageUserEvent}
                                                           : char{db::kOwnerIndividualUserEvent};
  std::int32_t first = 0;
  std::int32_t previous = 0;
  // Written one after the other, so each can name the one before. With new numbers 41 and 42, the
  // first gets previous 0, the second gets 41, and 41 becomes the event's first citation. The work
  // is done on copies, which leaves the held citations intact for another attempt.
  for (const CCitationRecord& held : HeldCitations(&event)) {
    CCitationRecord citation(held);
    citation.ownerLetter = letter;
    citation.ownerNumber = number;
    citation.secondOwnerNumber = event.eventTypeNumber;
    citation.previousCitation = previous;
    citation.nextCitation = 0;
    previous = DbAddRecord(db::kCitation, 1, &citation);
    if (previous <= 0) return false;
    if (first == 0) first = previous;
  }
  event.SetFirstCitation(first);
  return true;
}

// Goes on after a failure, so one string that cannot be stored does not hold back the rest; false
// means at least one failed.
bool CEditModel::StoreNewStrings() {
  bool stored = true;
  std::string out;
  for (const auto& [kind, text] : newStrings_)
    if (DbFindOrAddString(text, kind, out) <= 0) stored = false;
  return stored;
}

// Adds the unstored events, updates the kept ones in sorted order and then hands their numbers to
// the file as the owner's list. Answers how many were kept, 0 also when there was nothing to do,
// or -1 after a failure.
int CEditModel::StoreUserEvents() {
  // A screen without a record has no events in the file to order.
  if (recordNumber_ <= 0 && userEvents_.empty()) return 0;
  // Taken before anything is added: an added event has a positive number, so asking again later
  // would miss exactly the events a failure has to take back.
  const std::vector<CUserEventRecord*> unstored = UnstoredUserEvents();
  // A failure takes back the events added here, best effort (a failed write
  // was told), so that they are in memory only, as before.
  const auto fail = [&unstored] {
    for (CUserEventRecord* added : unstored)
      if (added->recordNumber > 0) (void)DbDeleteRecord(added->recordNumber, db::kUserEvent);
    ForgetStored(unstored);
    return -1;
  };
  for (CUserEventRecord* event : unstored)
    if (!AddToFile(*event)) return fail();
  std::vector<CUserEventRecord*> sorted;
  for (const auto& event : userEvents_) sorted.push_back(event.get());
  // Sorts a separate list of pointers, so the order of userEvents_ and of the rows on the screen
  // does not change during a save.
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const CUserEventRecord* a, const CUserEventRecord* b) { return a->Compare(b) < 0; });
  std::vector<std::int32_t> kept;
  for (CUserEventRecord* event : sorted) {
    if (IsEventRemoved(event)) continue;
    // Stopped before the removed events are deleted by the list below.
    if (family::Update(*event, 0) != 1) return fail();
    kept.push_back(event->recordNumber);
  }
  // Anything but 1 is a list that did not reach the file (0 also when the
  // change was given up before it was written).
  if (DbSetRinList(kept, db::kUserEvent, recordNumber_, GetOwnerKind()) != 1) return fail();
  return static_cast<int>(kept.size());
}

// Compares addresses without reading through event. Null comes back for a removed user event and
// for an event that is not a user event of this model.
CUserEventRecord* CEditModel::KeptUserEvent(const CEventObject* event) const {
  if (event == nullptr) return nullptr;
  for (const auto& kept : userEvents_)
    if (kept.get() == event && !IsEventRemoved(kept.get())) return kept.get();
  return nullptr;
}

// Looks at first citation numbers and then at held citations, because an unstored event has the
// number 0 until AddToFile runs, however many citations are held for it.
int CEditModel::HasCitations() const {
  if (firstCitation_ != 0) return 1;
  for (const auto& event : events_)
    if (event->GetFirstCitation() != 0) return 1;
  for (const auto& event : userEvents_)
    if (event->GetFirstCitation() != 0) return 1;
  for (const CUserEventRecord* event : UnstoredUserEvents()) {
    const auto held = heldCitations_.find(event);
    if (held != heldCitations_.end() && !held->second.empty()) return 1;
  }
  return 0;
}

void CEditModel::AddHeadings(const std::vector<int>& ids) {
  headings_.clear();
  for (const int id : ids) Own(headings_, std::make_unique<CSectionHeadingRow>(id));
}

CFieldListRow* CEditModel::Heading(int labelId) const { return FindRowInList(headings_, labelId); }

// Ownership stays with the model; the list is handed plain pointers.
void CEditModel::AddRows(CFieldListCtrl& list,
                         const std::vector<std::unique_ptr<CFieldListRow>>& rows) {
  for (const auto& row : rows) list.AddRow(row.get());
}

// The heading goes in just before the first row whose link is not removed, so it does not appear
// when there are no such rows. Rows with a removed link are still passed to the list.
void CEditModel::AddOtherEventRows(CFieldListCtrl& list) {
  bool headed = false;
  for (const auto& row : otherEventRows_) {
    if (!headed && !row->IsLinkRemoved()) {
      list.AddRow(Heading(res::kIdsOtherEvents));
      headed = true;
    }
    list.AddRow(row.get());
  }
}

// ---- individual ----

CIndividualEditModel::CIndividualEditModel() {
  for (const int id : {res::kIdsSexUnknown, res::kIdsSexMale, res::kIdsSexFemale})
    sexChoices_.AddTail(res::LoadString(id));
}

CIndividualEditModel::~CIndividualEditModel() {
  ReleaseRelatives();
  if (node_ != nullptr) node_->Release();
}

void CIndividualEditModel::ReleaseRelatives() {
  if (parents_ != nullptr) ReleaseMarriageRef(parents_);
  if (marriage_ != nullptr) ReleaseMarriageRef(marriage_);
}

// Fills the whole model from node; null changes nothing. The order matters: the numbers come first
// because the rows and file reads below use them, and the rules come last because they point at
// the events and relatives loaded before.
void CIndividualEditModel::LoadFromIndividual(CIndividualNode* node) {
  if (node == nullptr) return;
  // The new reference is taken before the old one is dropped, so loading the same node again
  // cannot free it in between.
  node->AddRef();
  if (node_ != nullptr) node_->Release();
  node_ = node;
  CEditEnvironment& env = EditEnvironment();
  const CIndividualLinks* links = node->GetLinks();

  // 1. numbers
  recordNumber_ = node->GetRin();
  noteNumber_ = node->GetNoteLink();
  parentMrin_ = links != nullptr ? links->ParentsMrin() : 0;
  firstCitation_ = links != nullptr ? links->recordNumber4 : 0;
  sealingFamilyLink_ = links != nullptr ? links->parentLink : 0;
  std::vector<std::int32_t> marriages;
  firstMarriageMrin_ = 0;
  // The count is needed as the size of the read that follows. Without a record number, a marriage
  // or a successful read, the first marriage stays 0 and none is loaded.
  const int marriageCount =
      recordNumber_ != 0 ? DbGetRelationCount(recordNumber_, db::kRelMarriages, 0, 1) : 0;
  if (marriageCount > 0 &&
      DbGetRelation(recordNumber_, db::kRelMarriages, marriageCount, marriages) > 0 &&
      !marriages.empty())
    firstMarriageMrin_ = marriages.front();

  // 3. PERSONAL
  personalRows_.clear();
  Own(personalRows_, std::make_unique<CFullNameRow>(node->GetGivenNames(), &env.givenNames));
  Own(personalRows_, std::make_unique<CSurnameRow>(node->GetSurname(), &env.surnames));
  Own(personalRows_, std::make_unique<CTitlePrefixRow>(node->GetTitle()));
  Own(personalRows_, std::make_unique<CTitleSuffixRow>(node->GetSuffix(), firstCitation_));
  // personalRows_ was just cleared, so this call creates the row; later calls change the existing
  // one.
  SetSex(node->GetSexLetter());

  // 4. EVENTS
  events_.clear();
  eventRows_.clear();
  auto birth = WorkingCopy(node->GetBirth());
  auto christening = WorkingCopy(node->GetChristening());
  auto death = WorkingCopy(node->GetDeath());
  auto burial = WorkingCopy(node->GetBurial());
  for (CPlaceEventObject* event : std::initializer_list<CPlaceEventObject*>{
           birth.get(), christening.get(), death.get(), burial.get()})
    AddEventRows(event);
  // Moving the owners into events_ does not move the events, so the pointers the rows received
  // above stay good.
  events_.push_back(std::move(birth));
  events_.push_back(std::move(christening));
  events_.push_back(std::move(death));
  events_.push_back(std::move(burial));

  // 5. ZEL ORDINANCES
  ordinanceRows_.clear();
  // Remembered because the option can change while the screen is open: GetValues has to know
  // whether the ordinance rows were loaded, not what the option says at that time.
  showZelAtLoad_ = env.options.showZel;
  if (showZelAtLoad_) {
    // Kept in livePlace_ rather than events_, so FindEventByLabel and the citation test do not see
    // it. A person without one gets an empty event, so the row has something to edit.
    const CPlaceEventObject* live = node->GetOtherEvent();
    livePlace_ = live != nullptr ? std::make_unique<CPlaceEventObject>(*live, true)
                                 : std::make_unique<CPlaceEventObject>(nullptr, 'O');
    auto baptism = WorkingCopy(node->GetBaptism());
    auto endowment = WorkingCopy(node->GetEndowment());
    auto sealing = WorkingCopy(node->GetSealingToParents());
    const bool templeButtonReadOnly =
        links != nullptr && (links->ordinanceFlags & CIndividualLinks::kRecordFlagBit) != 0;
    // Remembers a flag that was set although no place is given. The empty row alone would later
    // look like a cleared flag, and GetValues would lose it.
    liveWithoutPlace_ = templeButtonReadOnly && livePlace_->IsPlaceEmpty();
    AddBaptismRows(baptism.get(), templeButtonReadOnly);
    AddOrdinanceRows(endowment.get());
    AddOrdinanceRows(sealing.get());
    events_.push_back(std::move(baptism));
    events_.push_back(std::move(endowment));
    events_.push_back(std::move(sealing));
  }

  // 6. OTHER
  otherRows_.clear();
  // The index decides the meaning: 0 custom id, 1 cause of death, 2 Stirpbank number, 3 married
  // name, 4 physical description. GetValues writes the texts back under the same indexes, so both
  // places must change together.
  std::string texts[5];
  for (int i = 0; i < 5; ++i) node->GetDetailText(i, texts[i]);
  const auto addText = [&](int id, const std::string& text, int limit, bool namePart) {
    std::unique_ptr<CFieldListRow> row;
    if (namePart)
      row = std::make_unique<CNamePartRow>(id, text, 0, 0, nullptr);
    else
      row = std::make_unique<CTextRow>(id, text, 0, 0, nullptr);
    row->SetTextLimit(limit);
    // A label that already has a row gets its text replaced and the new row is dropped, so each
    // label appears once.
    if (CFieldListRow* existing = FindRowInList(otherRows_, id))
      existing->SetText(text);
    else
      Own(otherRows_, std::move(row));
  };
  addText(res::kIdsMarriedName, texts[3], kTextLimit, false);
  addText(res::kIdsAlsoKnownAs, node->GetNameExtension(1), kTextLimit, false);
  addText(res::kIdsNickname, node->GetNameExtension(0), kTextLimit, true);
  addText(res::kIdsCauseOfDeath, texts[1], kTextLimit, false);
  addText(res::kIdsPhysicalDescription, texts[4], kTextLimit, false);
  // Kept even when the row is not shown, so that GetSBN can give the stored number back and a save
  // does not blank it.
  sbn_ = texts[2];
  if (env.options.allowSbnEdit) addText(res::kIdsStirpbankNumber, texts[2], kSbnLimit, false);
  addText(res::kIdsCustomId, texts[0], kCustomIdLimit, false);

  // 8. headings
  AddHeadings({res::kIdsPersonal, res::kIdsEvents, res::kIdsOrdinances, res::kIdsOtherEvents,
               res::kIdsOther});

  // 9. OTHER EVENTS
  otherEventRows_.clear();
  userEvents_.clear();
  // The marks are addresses. They go together with the events, or a new event placed at an old
  // address would count as removed.
  removed_.clear();
  if (recordNumber_ != 0) LoadUserEvents(db::kOwnerIndividual, false);

  // 10. temples
  RebuildTempleChoices();

  // 11. relatives
  if (marriage_ != nullptr) ReleaseMarriageRef(marriage_);
  if (CMarriageNode* own = ReadMarriageNode(firstMarriageMrin_)) SetMarriageRef(marriage_, own);
  LoadParentFamily();

  // 12.
  BuildDateRules();
}

// Replaces the parents and siblings by those of parentMrin_, or by none when it is 0. The rule
// list is left empty, so the caller has to run BuildDateRules afterwards.
void CIndividualEditModel::LoadParentFamily() {
  // The rules hold the parents' and the siblings' events: they go first.
  rules_.DeleteAll();
  if (parents_ != nullptr) ReleaseMarriageRef(parents_);
  for (CIndividualNode* sibling : related_) sibling->Release();
  related_.clear();
  if (CMarriageNode* parents = ReadMarriageNode(parentMrin_)) SetMarriageRef(parents_, parents);
  if (parentMrin_ == 0) return;
  std::vector<std::int32_t> children;
  // The list is expected to contain the person as well: BuildDateRules finds the person by number
  // and takes the neighbours in this order as older and younger sibling. A child that cannot be
  // read is left out, and its neighbours then stand next to each other.
  DbGetRelationList(children, db::kRelChildren, 0, parentMrin_, 0);
  for (const std::int32_t rin : children) {
    CIndividualRecord record;
    if (family::Read(record, rin) != 1) continue;
    CIndividualNode* sibling = CIndividualNode::New(record, 3, 0, 0, nullptr);
    sibling->AddRef();
    related_.push_back(sibling);
  }
}

void CIndividualEditModel::AddBaptismRows(COrdinanceObject* baptism, bool templeButtonReadOnly) {
  CEditEnvironment& env = EditEnvironment();
  const int count = static_cast<int>(baptism->GetFirstCitation());
  Own(ordinanceRows_, std::make_unique<CEventDateRow>(baptism, &env.dates));
  auto temple = std::make_unique<CTempleRow>(baptism, &templeChoices_, templeButtonReadOnly);
  temple->SetTextLimit(kTempleLimit);
  Own(ordinanceRows_, std::move(temple));
  // The last argument is the inverse of the flag given to the temple row, so the two rows receive
  // opposite settings.
  auto live = std::make_unique<CPlaceIfLivingRow>(livePlace_.get(), &env.places, count,
                                                  templeButtonReadOnly ? 0 : 1);
  live->SetTextLimit(kPlaceLimit);
  Own(ordinanceRows_, std::move(live));
}

// Letters other than M and F show as unknown. An existing row is changed in place rather than
// replaced, because a list already filled may still be showing it.
void CIndividualEditModel::SetSex(char letter) {
  const int id = letter == 'M'   ? res::kIdsSexMale
                 : letter == 'F' ? res::kIdsSexFemale
                                 : res::kIdsSexUnknown;
  const std::string text = res::LoadString(id);
  if (CFieldListRow* row = FindRowInList(personalRows_, res::kIdsSex)) {
    row->SetText(text);
    // A screen already showing the row shows the new value too.
    if (CFieldCell* cell = row->GetValueCell()) cell->SetText(text);
    row->SetReadOnly(hasMarriages_);
    return;
  }
  Own(personalRows_, std::make_unique<CSexRow>(text, &sexChoices_, hasMarriages_));
}

// Setting the same sex again looks idle, but SetSex is where the read-only state of the row is
// applied.
void CIndividualEditModel::SetHasMarriages(int flag) {
  hasMarriages_ = flag;
  SetSex(GetSex());
}

// Looks through the rows known to this class first and then through those of the base class, whose
// FindRow does not cover personal and other rows.
CFieldListRow* CIndividualEditModel::FindOwnRow(int labelId) const {
  for (const auto* rows : {&personalRows_, &otherRows_}) {
    if (CFieldListRow* row = FindRowInList(*rows, labelId)) return row;
  }
  return FindRow(labelId);
}

// A row that does not exist reads as empty text, so callers cannot tell a missing row from an
// empty one.
std::string CIndividualEditModel::RowText(int labelId) const {
  const CFieldListRow* row = FindOwnRow(labelId);
  return row != nullptr ? row->GetText() : std::string();
}

// make runs just when the row is missing, so a plain change of text builds no row. A created row
// goes to the end of its group.
template <class Make>
void CIndividualEditModel::SetOrCreate(std::vector<std::unique_ptr<CFieldListRow>>& rows,
                                       int labelId, const std::string& text, Make make) {
  if (CFieldListRow* row = FindRowInList(rows, labelId)) {
    row->SetText(text);
    return;
  }
  Own(rows, make());
}

// A name that fails the check is warned about and stored all the same; check 0 stores it silently.
int CIndividualEditModel::SetGivenName(const std::string& text, int check) {
  std::string message;
  if (check && !CheckNameText(CCheckedText(text), message)) Warn(message);
  SetOrCreate(personalRows_, res::kIdsGivenName, text,
              [&] { return std::make_unique<CFullNameRow>(text, &EditEnvironment().givenNames); });
  return 1;
}

// relatedIndividual_ wins when it is set. Otherwise the sex now on the screen picks the side of
// the marriage: M gives the wife, while F and unknown both give the husband. The result can be
// null.
CIndividualNode* CIndividualEditModel::Spouse() const {
  if (relatedIndividual_ != nullptr) return relatedIndividual_;
  if (marriage_ == nullptr) return nullptr;
  return GetSex() == 'M' ? marriage_->GetWife() : marriage_->GetHusband();
}

int CIndividualEditModel::SetSurname(const std::string& text, int check) {
  if (check) {
    std::string message;
    if (!CheckNameText(CCheckedText(text), message)) Warn(message);
    const CIndividualNode* spouse = Spouse();
    // A notice only; the surname is stored either way. Empty text is left out so that two people
    // without a surname are not reported as sharing one.
    if (spouse != nullptr && !text.empty() && spouse->GetSurname() == text)
      plat::MessageBox(res::LoadString(res::kIdsSurnamesSame), res::LoadString(res::kIdsAppName),
                       plat::kMbOk);
  }
  SetOrCreate(personalRows_, res::kIdsSurname, text,
              [&] { return std::make_unique<CSurnameRow>(text, &EditEnvironment().surnames); });
  return 1;
}

int CIndividualEditModel::SetTitlePrefix(const std::string& text) {
  SetOrCreate(personalRows_, res::kIdsTitlePrefix, text,
              [&] { return std::make_unique<CTitlePrefixRow>(text); });
  return 1;
}

int CIndividualEditModel::SetTitleSuffix(const std::string& text) {
  SetOrCreate(personalRows_, res::kIdsTitleSuffix, text,
              [&] { return std::make_unique<CTitleSuffixRow>(text, firstCitation_); });
  return 1;
}

// While the "Place if living" row is empty or absent, the text is a temple for the ordinance; once
// the row has text, it goes to the live place. The row is made only after livePlace_, so the
// pointer is set in the second case.
int CIndividualEditModel::SetOrdinancePlace(CEventObject* event, const std::string& text) {
  std::string message;
  if (IsPlaceIfLivingEmpty()) return SetEventPlace(event, text, message);
  return SetEventPlace(livePlace_.get(), text, message);
}

// An exact comparison with what the row holds now, case included; a missing row counts as empty
// text. The next three work the same way.
int CIndividualEditModel::GivenNameDiffers(const std::string& text) const {
  return text != RowText(res::kIdsGivenName) ? 1 : 0;
}
int CIndividualEditModel::SurnameDiffers(const std::string& text) const {
  return text != RowText(res::kIdsSurname) ? 1 : 0;
}
int CIndividualEditModel::TitlePrefixDiffers(const std::string& text) const {
  return text != RowText(res::kIdsTitlePrefix) ? 1 : 0;
}
int CIndividualEditModel::TitleSuffixDiffers(const std::string& text) const {
  return text != RowText(res::kIdsTitleSuffix) ? 1 : 0;
}

// Makes the same choice as SetOrdinancePlace, so the text is compared with the place that would be
// changed. Without a live place or an event there is nothing to differ from, and the answer is 0.
int CIndividualEditModel::PlaceDiffers(CEventObject* event, const std::string& text) const {
  if (!IsPlaceIfLivingEmpty() && livePlace_) return livePlace_->GetPlace() != text ? 1 : 0;
  if (event == nullptr) return 0;
  return event->GetPlace() != text ? 1 : 0;
}

// Works back from the displayed word to the letter, using the same string resources as SetSex and
// ignoring case. Other text, or no row at all, gives U.
char CIndividualEditModel::GetSex() const {
  const std::string text = plat::AnsiLower(RowText(res::kIdsSex));
  if (text == plat::AnsiLower(res::LoadString(res::kIdsSexMale))) return 'M';
  if (text == plat::AnsiLower(res::LoadString(res::kIdsSexFemale))) return 'F';
  return 'U';
}

// The row is read only while editing the number is allowed; otherwise the value remembered from
// loading goes back unchanged.
std::string CIndividualEditModel::GetSBN() {
  if (EditEnvironment().options.allowSbnEdit) {
    if (const CFieldListRow* row = FindOwnRow(res::kIdsStirpbankNumber)) sbn_ = row->GetText();
  }
  return sbn_;
}

// Answers 1 also when the row does not exist, as after loading without the ordinance rows.
int CIndividualEditModel::IsPlaceIfLivingEmpty() const {
  const CFieldListRow* row = FindRow(res::kIdsPlaceIfLiving);
  return row == nullptr || row->GetText().empty() ? 1 : 0;
}

void CIndividualEditModel::FillList(CFieldListCtrl& list) {
  list.AddRow(Heading(res::kIdsPersonal));
  AddRows(list, personalRows_);
  list.AddRow(Heading(res::kIdsEvents));
  AddRows(list, eventRows_);
  if (EditEnvironment().options.showZel) {
    list.AddRow(Heading(res::kIdsOrdinances));
    AddRows(list, ordinanceRows_);
  }
  AddOtherEventRows(list);
  list.AddRow(Heading(res::kIdsOther));
  AddRows(list, otherRows_);
}

// Keeps the model and the node's links in step, because a later load takes the number from the
// links.
void CIndividualEditModel::SetOwnFirstCitation(std::int32_t citation) {
  firstCitation_ = citation;
  if (node_ != nullptr)
    if (CIndividualLinks* links = node_->GetLinks()) links->recordNumber4 = citation;
}

// Held citations count too, although they have not yet reached the file; the base class then looks
// at the stored ones and at the user events.
int CIndividualEditModel::HasCitations() const {
  for (const auto& [event, held] : heldNew_)
    if (!held.empty()) return 1;
  return heldSealing_.empty() ? CEditModel::HasCitations() : 1;
}

namespace {

// Adds held citations, in their order, to the chain of owner by letter with
// the second owner number given; the chain's first citation then, or -1
// when one did not reach the file.
std::int32_t AddHeldChain(const std::vector<CCitationRecord>& held, char letter,
                          std::int32_t owner, std::int32_t second) {
  for (const CCitationRecord& one : held) {
    CCitationRecord citation(one);
    citation.ownerLetter = letter;
    citation.ownerNumber = owner;
    citation.secondOwnerNumber = second;
    // Both links are written as 0 here, unlike in AddToFile, which fills in the previous one
    // itself.
    citation.previousCitation = 0;
    citation.nextCitation = 0;
    if (DbAddRecord(db::kCitation, 1, &citation) <= 0) return -1;
  }
  // Read back from the file instead of taken from the first add, since the owner may have had
  // citations before and the chain then starts with one of those.
  std::vector<std::int32_t> chain;
  DbGetRinList(chain, db::kCitation, owner, letter);
  return chain.empty() ? 0 : chain.front();
}

}  // namespace

// The held citations are keyed by event, with null standing for the individual. recordNumber_ must
// already be the stored person's number. The caller reports the outcome of the save to
// EndNewCitationsStore, which either drops the held citations or restores the first numbers; after
// false, the owners handled so far still carry their new ones.
bool CIndividualEditModel::StoreNewCitations() {
  newFirstBefore_.clear();
  for (auto& [event, held] : heldNew_) {
    if (held.empty()) continue;
    const char letter = event != nullptr ? event->GetKindLetter() : char{db::kOwnerIndividual};
    // Noted before the write, so the owner whose citations fail is put back as well.
    newFirstBefore_[event] =
        event != nullptr ? static_cast<std::int32_t>(event->GetFirstCitation()) : firstCitation_;
    const std::int32_t first = AddHeldChain(held, letter, recordNumber_, 0);
    if (first < 0) return false;
    if (event != nullptr)
      event->SetFirstCitation(first);
    else
      SetOwnFirstCitation(first);
  }
  return true;
}

// Lists the held citations under the labels of their owners, in the fixed order below. The entries
// point at the held records themselves, so the list is good only until those are changed or
// cleared. The owner pointer is the event, null for the individual, and the address of
// heldSealing_ for the sealing to parents.
std::vector<sources::HeldCitedItem> CIndividualEditModel::HeldCitedItems(bool showZel) {
  std::vector<sources::HeldCitedItem> out;
  const auto add = [&out](const std::vector<CCitationRecord>& held, const std::string& label,
                          const void* owner) {
    for (const CCitationRecord& citation : held) out.push_back({label, &citation, owner});
  };
  const auto letterLabel = [](char letter) {
    std::string label;
    GetCitationOwnerLabel(letter, label, 0);
    return label;
  };
  const auto event = [&](CEventObject* e) {
    if (e == nullptr) return;
    const auto held = heldNew_.find(e);
    if (held == heldNew_.end()) return;
    // The christening's label is the individual's own choice of word.
    const char letter = e->GetKindLetter();
    add(held->second, letter == db::kOwnerChristening ? e->GetLabel() : letterLabel(letter), e);
  };
  if (const auto own = heldNew_.find(nullptr); own != heldNew_.end())
    add(own->second, letterLabel(db::kOwnerIndividual), nullptr);
  event(GetBirthEvent());
  event(GetChristeningEvent());
  for (CUserEventRecord* user : UnstoredUserEvents())
    add(HeldCitations(user), user->GetLabel(), user);
  event(GetDeathEvent());
  event(GetBurialEvent());
  if (showZel) {
    event(GetBaptismOrdinance());
    event(GetEndowmentOrdinance());
    add(heldSealing_, letterLabel(db::kOwnerFamilyLink), &heldSealing_);
  }
  return out;
}

// After success the held citations are dropped, or the next save would add them a second time.
// After a failure they stay for another attempt, and the owners get back the first numbers they
// had before.
void CIndividualEditModel::EndNewCitationsStore(bool stored) {
  if (stored) {
    heldNew_.clear();
  } else {
    for (const auto& [event, first] : newFirstBefore_) {
      if (event != nullptr)
        event->SetFirstCitation(first);
      else
        SetOwnFirstCitation(first);
    }
  }
  newFirstBefore_.clear();
}

// The value -1 in sealingLinkBefore_ says there is nothing to finish or take back. It stays that
// way when no citations are held or there is no sealing, and the answer is then true.
bool CIndividualEditModel::StoreSealingCitations() {
  sealingLinkBefore_ = -1;
  auto* sealing = GetSealingToParentsOrdinance();
  if (heldSealing_.empty() || sealing == nullptr) return true;
  sealingLinkBefore_ = sealingFamilyLink_;
  sealingFirstBefore_ = static_cast<std::int32_t>(sealing->GetFirstCitation());
  // These citations belong to the person's family link, with the person as second owner, so a link
  // has to exist first. Its number is kept as the new sealingFamilyLink_.
  if (sealingFamilyLink_ <= 0) {
    const std::int32_t link = DbSetRelation(recordNumber_, 0, db::kRelParents, -1);
    if (link <= 0) return false;
    sealingFamilyLink_ = link;
  }
  const std::int32_t first =
      AddHeldChain(heldSealing_, db::kOwnerFamilyLink, sealingFamilyLink_, recordNumber_);
  if (first < 0) return false;
  sealing->SetFirstCitation(first);
  return true;
}

void CIndividualEditModel::EndSealingStore(bool stored) {
  // An earlier link of 0 is a real state to go back to, so only a negative value means that no
  // store was begun.
  if (sealingLinkBefore_ < 0) return;
  if (stored) {
    heldSealing_.clear();
  } else {
    sealingFamilyLink_ = sealingLinkBefore_;
    if (auto* sealing = GetSealingToParentsOrdinance())
      sealing->SetFirstCitation(sealingFirstBefore_);
  }
  sealingLinkBefore_ = -1;
}

// Takes over from the node what depends on the parent family: the link, the sealing and the
// relatives. The node's links must already be the new ones. A sealing date or temple entered on
// the screen is overwritten, while the other working events keep their edits.
void CIndividualEditModel::TakeParentLinks() {
  if (node_ == nullptr) return;
  const CIndividualLinks* links = node_->GetLinks();
  sealingFamilyLink_ = links != nullptr ? links->parentLink : 0;
  if (auto* sealing = dynamic_cast<COrdinanceObject*>(GetSealingToParentsOrdinance())) {
    const CSealingToParentsOrdinance* stored = node_->GetSealingToParents();
    // Copied field by field into the existing object, because the rows point at it; a new object
    // would leave them with a dead pointer.
    sealing->date = stored != nullptr ? stored->date : CDateValue();
    sealing->templeCode = stored != nullptr ? stored->templeCode : std::string();
    sealing->firstCitation = stored != nullptr ? stored->firstCitation : 0;
    sealing->secondNumber = stored != nullptr ? stored->secondNumber : 0;
  }
  // The parents, their marriage and the siblings the rules check against
  // are those of the parent family now in use.
  parentMrin_ = links != nullptr ? links->ParentsMrin() : 0;
  LoadParentFamily();
  BuildDateRules();
}

// Gathers the values from the rows and working events. The node supplies only numbers and flags
// that the screen does not edit, and without a node these keep their defaults.
CIndividualEditValues CIndividualEditModel::GetValues() {
  CIndividualEditValues values;
  values.surname = GetSurname();
  values.givenNames = GetGivenName();
  values.title = GetTitlePrefix();
  values.suffix = GetTitleSuffix();
  values.rin = recordNumber_;
  values.parentLink = sealingFamilyLink_;
  values.firstNote = noteNumber_;
  values.sex = GetSex();
  values.detailTexts[0] = GetCustomId();
  values.detailTexts[1] = GetCauseOfDeath();
  values.detailTexts[2] = GetSBN();
  values.detailTexts[3] = GetMarriedName();
  values.detailTexts[4] = GetPhysicalDescription();
  values.nameExtensions[0] = GetNickname();
  values.nameExtensions[1] = GetAlsoKnownAs();
  if (node_ != nullptr) {
    if (const CIndividualDetails* details = node_->GetDetails()) {
      values.recordNumber7 = details->numbers[0];
      values.recordNumber8 = details->numbers[1];
      values.contactNumber = details->numbers[3];
    }
    if (const CIndividualLinks* links = node_->GetLinks()) {
      values.editFlag = (links->flags & CIndividualLinks::kEditedBit) != 0;
      values.flagByteClear = (links->ordinanceFlags & CIndividualLinks::kRecordFlagBit) == 0;
    }
  }
  // Without the ordinance rows, the flag read from the links above stands.
  if (showZelAtLoad_) {
    // The flag says the baptism is recorded with a place: it follows the
    // "Place if living" row.
    const CEventObject* baptism = GetBaptismOrdinance();  // its place is the temple code
    // With the flag set at load, no place and still no temple, keepLive is true and flagByteClear
    // becomes false, so the flag survives. Once a temple is entered, keepLive is false and an
    // empty row clears the flag.
    const bool keepLive = liveWithoutPlace_ && (baptism == nullptr || baptism->GetPlace().empty());
    values.flagByteClear = IsPlaceIfLivingEmpty() != 0 && !keepLive;
  }
  values.birth = ValueOf(GetBirthEvent());
  values.christening = ValueOf(GetChristeningEvent());
  values.death = ValueOf(GetDeathEvent());
  values.burial = ValueOf(GetBurialEvent());
  values.fifthEvent = ValueOf(livePlace_.get());
  values.baptism = OrdinanceValueOf(GetBaptismOrdinance());
  values.endowment = OrdinanceValueOf(GetEndowmentOrdinance());
  values.sealingToParents = OrdinanceValueOf(GetSealingToParentsOrdinance());
  return values;
}

// Discards the old rules and builds the list again from the events and relatives now loaded. It
// has to run whenever one of these is replaced, because the rules keep pointers to them.
void CIndividualEditModel::BuildDateRules() {
  rules_.DeleteAll();
  RuleAdder add(rules_);
  const CEventObject* birth = GetBirthEvent();
  const CEventObject* christening = GetChristeningEvent();
  const CEventObject* death = GetDeathEvent();
  const CEventObject* burial = GetBurialEvent();
  // These three can be null, which is why the groups that belong to one ordinance are added under
  // a test further down.
  const CEventObject* baptism = GetBaptismOrdinance();
  const CEventObject* endowment = GetEndowmentOrdinance();
  const CEventObject* sealing = GetSealingToParentsOrdinance();

  // 1.
  rules_.Add(std::make_unique<CDualDateRule>());
  // 2.
  if (parents_ != nullptr) {
    const CEventObject* married = parents_->GetMarriageEventIfAny();
    add.Order(married, birth, res::kIdsParentsMarriedAfter);
    add.Order(married, christening, res::kIdsParentsMarriedAfter);
  }
  // 3-7.
  const auto parentRules = [&](CIndividualNode* parent, int years, int tooOld, bool father) {
    if (parent == nullptr) return;
    const CEventObject* pBirth = parent->GetBirth();
    const CEventObject* pChristening = parent->GetChristening();
    for (const CEventObject* p : {pBirth, pChristening})
      for (const CEventObject* own : {birth, christening})
        add.Order(p, own, res::kIdsParentBornAfter);
    // Tested against the child's birth only: a parent born in 1840 with a child born in 1850 is
    // too young, as 1840 + 12 is 1852.
    add.SpanAfter(pBirth, Years(12), birth, res::kIdsParentTooYoung);
    add.SpanAfter(pChristening, Years(12), birth, res::kIdsParentTooYoung);
    if (father) {
      for (const CEventObject* own : {birth, christening})
        for (const CEventObject* p : {pBirth, pChristening})
          add.NotAfterPlus(own, p, Years(years), tooOld);
      // Leaves room for a child born after the father's death: a death in January 1850 allows a
      // birth up to October 1850.
      add.NotAfterPlus(birth, parent->GetDeath(), Months(9), res::kIdsAfterFatherDeath);
    } else {
      for (const CEventObject* own : {birth, christening})
        for (const CEventObject* p : {pBirth, pChristening})
          add.NotAfterPlus(own, p, Years(years), tooOld);
    }
  };
  if (parents_ != nullptr) {
    // Both parents share the rules above and differ in the age limit, 70 years for the father and
    // 52 for the mother. The limit after a parent's death applies to the father alone.
    parentRules(parents_->GetHusband(), 70, res::kIdsFatherTooOld, true);
    parentRules(parents_->GetWife(), 52, res::kIdsMotherTooOld, false);
  }
  const CEventObject* married = marriage_ != nullptr ? marriage_->GetMarriageEventIfAny() : nullptr;
  // 8.
  add.NotAfterToday(birth);
  for (const CEventObject* later : {christening, death, burial, baptism, endowment, sealing})
    add.Order(birth, later);
  add.Order(birth, sealing);
  if (married != nullptr) add.Order(birth, married);
  // 9.
  add.NotAfterToday(christening);
  // A birth in 1850 allows a christening up to 1858; a later one brings the message.
  add.NotAfterPlus(christening, birth, Years(8), res::kIdsChristeningLate);
  for (const CEventObject* later : {death, burial, baptism, endowment, sealing})
    add.Order(christening, later);
  if (married != nullptr) add.Order(christening, married);
  // 10.
  add.NotAfterToday(death);
  // Measured from birth and from christening alike: a birth in 1800 allows a death up to 1910.
  add.NotAfterPlus(death, birth, Years(110), res::kIdsDeathAge);
  add.NotAfterPlus(death, christening, Years(110), res::kIdsDeathAge);
  add.Order(death, burial);
  // 11.
  add.NotAfterToday(burial);
  add.NotAfterPlus(burial, birth, Years(110), res::kIdsBurialAge);
  add.NotAfterPlus(burial, christening, Years(110), res::kIdsBurialAge);
  add.NotAfterPlus(burial, death, Years(1), res::kIdsBurialAfterDeath);
  // 12-14.
  if (baptism != nullptr) {
    add.NotAfterToday(baptism);
    // The model serves as the gate itself, which ties the temple check to the current state of the
    // "Place if living" row.
    add.TempleOpen(baptism, this);
    // A birth in 1850 makes 1858 the earliest year for the baptism.
    add.SpanAfter(birth, Years(8), baptism, res::kIdsBaptismTooEarly);
    add.Order(baptism, endowment);
    add.NotBeforeYear(baptism, 1829);
    // A live baptism beside a child's or infant's status, paired with the
    // death and the burial.
    rules_.Add(std::make_unique<CLiveBaptismRule>(this, baptism, death, 0));
    rules_.Add(std::make_unique<CLiveBaptismRule>(this, baptism, burial, 0));
  }
  if (endowment != nullptr) {
    add.NotAfterToday(endowment);
    add.TempleOpen(endowment, this);
    add.NotBeforeYear(endowment, 1845);
  }
  if (sealing != nullptr) {
    add.NotAfterToday(sealing);
    add.TempleOpen(sealing, this);
    add.NotBeforeYear(sealing, 1846);
  }
  // 15. the next older and the next younger sibling
  const auto self = std::find_if(related_.begin(), related_.end(), [&](CIndividualNode* node) {
    return node->GetRin() == recordNumber_;
  });
  // Only the direct neighbours are compared. With the person at index 1 of four children, index 0
  // is the older sibling and index 2 the younger. The first and last child have one neighbour
  // less, and a person not found in the list gets no sibling rules.
  if (self != related_.end()) {
    if (self != related_.begin()) {
      const CEventObject* older = (*(self - 1))->GetBirth();
      add.Order(older, birth, res::kIdsOlderSiblingAfter);
      // An older sibling born in January 1850 puts the earliest expected birth in October 1850.
      add.SpanAfter(older, Months(9), birth, res::kIdsOlderSiblingClose);
    }
    if (self + 1 != related_.end()) {
      const CEventObject* younger = (*(self + 1))->GetBirth();
      add.Order(birth, younger, res::kIdsYoungerSiblingBefore);
      add.SpanAfter(birth, Months(9), younger, res::kIdsYoungerSiblingClose);
    }
  }
}

// ---- marriage ----

CMarriageEditModel::CMarriageEditModel() = default;

// The children in related_ are released by the base class destructor.
CMarriageEditModel::~CMarriageEditModel() {
  if (husband_ != nullptr) husband_->Release();
  if (wife_ != nullptr) wife_->Release();
}

// Copies what the screen needs and keeps no reference to marriage, unlike the load of an
// individual. Null changes nothing. As there, the events come before their rows, and the relatives
// before the rules.
void CMarriageEditModel::LoadFromMarriage(CMarriageNode* marriage) {
  if (marriage == nullptr) return;
  CEditEnvironment& env = EditEnvironment();
  recordNumber_ = marriage->GetMrin();
  husbandRin_ = marriage->GetHusbandRin();
  wifeRin_ = marriage->GetWifeRin();
  firstUserEvent_ = marriage->numbers[1];
  firstNote_ = marriage->numbers[2];
  firstCitation_ = marriage->numbers[3];
  divorced_ = marriage->status == 'D';

  events_.clear();
  eventRows_.clear();
  auto event = WorkingCopy(marriage->GetMarriageEventIfAny());
  AddEventRows(event.get());
  events_.push_back(std::move(event));

  ordinanceRows_.clear();
  if (env.options.showZel) {
    auto sealing = WorkingCopy(marriage->GetSealingEventIfAny());
    AddOrdinanceRows(sealing.get());
    events_.push_back(std::move(sealing));
  }

  otherEventRows_.clear();
  userEvents_.clear();
  removed_.clear();
  // A marriage's events are sorted by their own comparison, while an individual's are shown in
  // file order.
  if (recordNumber_ != 0) LoadUserEvents(db::kOwnerMarriage, true);
  AddHeadings({res::kIdsEvents, res::kIdsOrdinances, res::kIdsOtherEvents});
  RebuildTempleChoices();

  // Also used for the children below, despite its name. The node comes back with a reference
  // already taken for the model; 0 or an unreadable record gives null, and such a child is left
  // out.
  const auto readSpouse = [](std::int32_t rin) -> CIndividualNode* {
    if (rin == 0) return nullptr;
    CIndividualRecord record;
    if (family::Read(record, rin) != 1) return nullptr;
    CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
    node->AddRef();
    return node;
  };
  husband_ = readSpouse(husbandRin_);
  wife_ = readSpouse(wifeRin_);
  for (CIndividualNode* child : related_) child->Release();
  related_.clear();
  std::vector<std::int32_t> children;
  if (recordNumber_ != 0) DbGetRelationList(children, db::kRelChildren, 0, recordNumber_, 0);
  for (const std::int32_t rin : children) {
    if (CIndividualNode* child = readSpouse(rin)) related_.push_back(child);
  }
  BuildDateRules();
}

void CMarriageEditModel::FillList(CFieldListCtrl& list) {
  list.AddRow(Heading(res::kIdsEvents));
  AddRows(list, eventRows_);
  if (EditEnvironment().options.showZel) {
    list.AddRow(Heading(res::kIdsOrdinances));
    AddRows(list, ordinanceRows_);
  }
  AddOtherEventRows(list);
}

CMarriageEditValues CMarriageEditModel::GetValues() const {
  CMarriageEditValues values;
  values.divorced = divorced_;
  values.marriage = ValueOf(GetMarriageEvent());
  values.sealingToSpouse = OrdinanceValueOf(GetSealingToSpouseOrdinance());
  values.firstUserEvent = firstUserEvent_;
  values.firstNote = firstNote_;
  return values;
}

// Builds the marriage's rules from its working events and from the spouses and children read at
// load, so it must run again when one of these is replaced.
void CMarriageEditModel::BuildDateRules() {
  rules_.DeleteAll();
  RuleAdder add(rules_);
  const CEventObject* married = GetMarriageEvent();
  const CEventObject* sealing = GetSealingToSpouseOrdinance();
  const CEventObject* hBirth = husband_ != nullptr ? husband_->GetBirth() : nullptr;
  const CEventObject* hChristening = husband_ != nullptr ? husband_->GetChristening() : nullptr;
  const CEventObject* hDeath = husband_ != nullptr ? husband_->GetDeath() : nullptr;
  const CEventObject* wBirth = wife_ != nullptr ? wife_->GetBirth() : nullptr;
  const CEventObject* wChristening = wife_ != nullptr ? wife_->GetChristening() : nullptr;
  const CEventObject* wDeath = wife_ != nullptr ? wife_->GetDeath() : nullptr;
  // The four dates are treated alike, so the limits in the loops below hold for husband and wife
  // and count from birth as well as christening.
  const std::initializer_list<const CEventObject*> spouseDates = {hBirth, hChristening, wBirth,
                                                                  wChristening};

  rules_.Add(std::make_unique<CDualDateRule>());
  add.NotAfterToday(married);
  add.Order(married, sealing);
  for (const CEventObject* d : spouseDates) add.Order(d, married, res::kIdsSpouseBornAfterMarriage);
  add.Order(married, hDeath, res::kIdsMarriageAfterDeath);
  add.Order(married, wDeath, res::kIdsMarriageAfterDeath);
  // A spouse born in 1850 may marry from 1862 by this limit, and up to 1910 by the 60 years of the
  // next loop.
  for (const CEventObject* d : spouseDates)
    add.SpanAfter(d, Years(12), married, res::kIdsSpouseTooYoung);
  for (const CEventObject* d : spouseDates)
    add.NotAfterPlus(married, d, Years(60), res::kIdsSpouseTooOld);
  if (sealing != nullptr) {
    add.NotAfterToday(sealing);
    for (const CEventObject* d : spouseDates)
      add.Order(d, sealing, res::kIdsSpouseBornAfterSealing);
    add.NotBeforeYear(sealing, 1845);
    // No gate is given, as this screen has no "Place if living" row.
    add.TempleOpen(sealing, nullptr);
    // Unlike the marriage limit, this one counts from the births only and not from the
    // christenings.
    add.SpanAfter(hBirth, Years(12), sealing, res::kIdsSealingTooYoung);
    add.SpanAfter(wBirth, Years(12), sealing, res::kIdsSealingTooYoung);
  }
  // The same check the individual's screen makes against the parents' marriage, seen from the
  // parents' side and with the same message.
  for (CIndividualNode* child : related_) {
    add.Order(married, child->GetBirth(), res::kIdsParentsMarriedAfter);
    add.Order(married, child->GetChristening(), res::kIdsParentsMarriedAfter);
  }
}
