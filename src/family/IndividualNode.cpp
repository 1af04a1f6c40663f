/*
 * Keeps an individual in memory as a reference-counted node, built from a full record or from a
 * name-index entry. Link mode 2 adds the links (birth, death, marriages, parents) and mode 3 also
 * hangs the details from them; what is not loaded reads as null, zero or blank. SetFromScreen
 * copies edited values into the node and stores the sealing to parents in its family link, and
 * SetFromIndividualNode turns a node with details back into a record. Name formatting follows one
 * set of options shared by all nodes.
 */
#include "IndividualNode.h"

#include <algorithm>

#include "AlphaNameRecord.h"
#include "AnselCompare.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EditModels.h"
#include "FamilyLinkRecord.h"
#include "FitUnit.h"
#include "MarriageNode.h"
#include "NameFit.h"
#include "RecordAccess.h"

namespace {

// A static inside the function is constructed at the first call, so the options are ready even if
// they are asked for while other statics are still being set up.
NodeOptions& Options() {
  static NodeOptions options;
  return options;
}

// Takes an unsigned char because code-page letters above 127 could be negative as plain char. A
// zero byte does not count as a break.
bool IsWordBreak(unsigned char c) { return c >= 1 && c <= 32; }

// Letters other than the two pass through unchanged; GetSexLetter turns those into a blank.
char UpperSex(char sex) {
  if (sex == 'm') return 'M';
  if (sex == 'f') return 'F';
  return sex;
}

// An empty value gets no object at all, so a null pointer means that nothing was recorded; the
// GetOrCreate methods make the object when it is needed later.
template <class T, class V>
std::unique_ptr<T> ObjectIfAny(const V& value, bool empty) {
  return empty ? nullptr : std::make_unique<T>(&value);
}

bool IsEmptyEvent(const CEventValue& v) { return IsEventValueEmpty(v); }
bool IsEmptyOrdinance(const COrdinanceValue& v) { return IsOrdinanceValueEmpty(v); }

int StateOf(const COrdinanceValue& v, char kind) {
  return CDateValue::GetOrdinanceState(&v.date, kind);
}

}  // namespace

// One filled part is enough to keep an event: a citation without date or place still counts as
// content.
bool IsEventValueEmpty(const CEventValue& v) {
  return !v.date.IsSet() && CEventValue::IsPlaceEmpty(&v) && v.firstCitation == 0 &&
         v.secondNumber == 0;
}

bool IsOrdinanceValueEmpty(const COrdinanceValue& v) {
  return !v.date.IsSet() && v.templeCode.empty() && v.firstCitation == 0 && v.secondNumber == 0;
}

void SetNodeOptions(const NodeOptions& options) { Options() = options; }
const NodeOptions& GetNodeOptions() { return Options(); }

// ---- detail and link parts ------------------------------------------------

CIndividualDetails::CIndividualDetails(const CIndividualRecord& record)
    : sex(record.sex),
      christening(
          ObjectIfAny<CChristeningEvent>(record.christening, IsEmptyEvent(record.christening))),
      burial(ObjectIfAny<CBurialEvent>(record.burial, IsEmptyEvent(record.burial))),
      baptism(ObjectIfAny<CBaptismOrdinance>(record.baptism, IsEmptyOrdinance(record.baptism))),
      endowment(
          ObjectIfAny<CEndowmentOrdinance>(record.endowment, IsEmptyOrdinance(record.endowment))),
      sealingToParents(ObjectIfAny<CSealingToParentsOrdinance>(
          record.sealingToParents, IsEmptyOrdinance(record.sealingToParents))) {
  // Made apart from the other events because its constructor also takes a letter, which
  // ObjectIfAny does not pass.
  if (!IsEmptyEvent(record.fifthEvent))
    fifthEvent = std::make_unique<CPlaceEventObject>(&record.fifthEvent, 'O');
  for (int i = 0; i < 4; ++i) trailing[i] = record.trailing[i];
  firstNote = record.numbers[CIndividualRecord::kFirstNote];
  // Record numbers 7 to 11 become numbers 0 to 4 here. SetFromIndividualNode applies the same
  // offset in reverse, so the two have to change together.
  for (int i = 0; i < 5; ++i) numbers[i] = record.numbers[7 + i];
  // Gathers two record arrays into one run of five texts. SetFromIndividualNode undoes exactly
  // this order; a change on one side alone would swap texts when the record is saved.
  texts[0] = record.texts1[0];
  texts[1] = record.texts2[0];
  texts[2] = record.texts1[1];
  texts[3] = record.texts2[1];
  texts[4] = record.texts2[2];
  std::copy(std::begin(record.contact), std::end(record.contact), std::begin(contact));
}

bool CIndividualDetails::IsContactEmpty() const {
  return std::all_of(std::begin(contact), std::end(contact),
                     [](const std::string& s) { return s.empty(); });
}

CIndividualLinks::CIndividualLinks(const CIndividualRecord& record, int linkMode)
    : birth(ObjectIfAny<CBirthEvent>(record.birth, IsEmptyEvent(record.birth))),
      death(ObjectIfAny<CDeathEvent>(record.death, IsEmptyEvent(record.death))),
      recordNumber5(record.numbers[4]),
      recordNumber4(record.numbers[3]),
      marriageCount(record.marriageCount),
      parentFamilyCount(record.parentFamilyCount),
      parentLink(record.numbers[CIndividualRecord::kParentLink]),
      parentsMrin(record.numbers[CIndividualRecord::kParentsMrin]),
      linkText(record.linkText) {
  // Packs the three states two bits apart: baptism from bit 0, endowment from bit 2, sealing from
  // bit 4. States 1, 2 and 1 give 1 + 8 + 16 = 25.
  ordinanceFlags = static_cast<std::uint16_t>(StateOf(record.baptism, 'B') |
                                              StateOf(record.endowment, 'E') << 2 |
                                              StateOf(record.sealingToParents, 'P') << 4);
  // Kept as a bit beside the links so that HasNotes can answer in link mode 2, where the note
  // number itself is not loaded.
  if (record.numbers[CIndividualRecord::kFirstNote] != 0) flags |= kHasNotesBit;
  if (record.trailing[CIndividualRecord::kTrailingCount - 1] & 1) flags |= kTrailingBit;
  if (linkMode == 3) {
    details = std::make_unique<CIndividualDetails>(record);
    // Any value but zero becomes this one bit. It shares the word with the ordinance states, so it
    // must be added after they are assigned.
    if (record.flags != 0) ordinanceFlags |= kRecordFlagBit;
  }
}

CIndividualLinks::~CIndividualLinks() {
  // The list is swapped out before anything is released, so whatever a release sets off finds
  // these links without marriages instead of half-released ones.
  std::vector<CMarriageNode*> loaded;
  loaded.swap(marriages);
  for (CMarriageNode*& m : loaded) ReleaseMarriageRef(m);
  // The parents' marriage goes as ReleaseParents gives it up, so that the
  // parents' hold on it as their current marriage does not keep it alive.
  if (parents != nullptr) CMarriageNode::GiveUpAsParents(parents);
  ReleaseMarriageRef(currentMarriage);
}

// Answers from the count kept in links unless that is negative or recount is set. Otherwise it
// reads the family links and counts those that can be read and name a marriage: three links, one
// with mrin 0, give 2. The result is kept for the next call when links is given; without links it
// is counted each time.
int CIndividualLinks::GetParentFamilyCount(CIndividualLinks* links, std::int32_t rin,
                                           bool recount) {
  if (links != nullptr && links->parentFamilyCount >= 0 && !recount)
    return links->parentFamilyCount;
  if (rin == 0) return 0;
  std::vector<std::int32_t> list;
  DbGetRelationList(list, db::kRelFamilyLinks, db::kRelParents, rin, 0);
  int count = 0;
  for (std::int32_t l : list) {
    CFamilyLinkRecord link;
    if (DbGetRecord(l, CFamilyLinkRecord::kRecordType, &link) == 1 && link.mrin != 0) ++count;
  }
  if (links != nullptr) links->parentFamilyCount = static_cast<std::int16_t>(count);
  return count;
}

// ---- construction and counting ------------------------------------------

CIndividualNode* CIndividualNode::New() { return std::make_unique<CIndividualNode>().release(); }

// The node leaves its unique_ptr here, so from now on only its reference count, through Release or
// LetGo, deletes it.
CIndividualNode* CIndividualNode::New(const CIndividualRecord& record, int linkMode, int suffixKind,
                                      int pixelWidth, const plat::TextMeasure* dc) {
  return std::make_unique<CIndividualNode>(record, linkMode, suffixKind, pixelWidth, dc).release();
}

CIndividualNode* CIndividualNode::New(const CAlphaNameRecord& entry, int suffixKind, int pixelWidth,
                                      const plat::TextMeasure* dc) {
  return std::make_unique<CIndividualNode>(entry, suffixKind, pixelWidth, dc).release();
}

// Slot 0 of the names holds the surname and slots 1 to 3 the given names. The display name is made
// after suffix, title and the two ids are set, since FormatName reads them all.
CIndividualNode::CIndividualNode(const CIndividualRecord& record, int linkMode, int suffixKind,
                                 int pixelWidth, const plat::TextMeasure* dc)
    : rin_(record.numbers[CIndividualRecord::kRin]) {
  if (!record.surname.empty()) names_[0].SetText(record.surname);
  for (int i = 0; i < 3; ++i)
    if (!record.givenNames[i].empty()) names_[1 + i].SetText(record.givenNames[i]);
  if (!record.suffix.empty()) suffix_ = record.suffix;
  title_ = record.title;
  nameExtensions_[0] = record.nameExtensions[0];
  nameExtensions_[1] = record.nameExtensions[1];
  customId_ = record.CustomId();
  sbn_ = record.Sbn();
  displayName_ = FormatName(suffixKind, 100, pixelWidth, dc);
  // Any other mode leaves the node without links, and so without details, which is enough for a
  // list that shows names.
  if (linkMode == 2 || linkMode == 3) links_ = std::make_unique<CIndividualLinks>(record, linkMode);
}

// The entry brings number, names and suffix only; no title is set, so the display name has none.
CIndividualNode::CIndividualNode(const CAlphaNameRecord& entry, int suffixKind, int pixelWidth,
                                 const plat::TextMeasure* dc)
    : rin_(entry.rin) {
  names_[0].SetText(entry.surname);
  for (int i = 0; i < 3; ++i) names_[1 + i].SetText(entry.givenNames[i]);
  suffix_ = entry.suffix;
  // Kinds above 1 end the name with an id that is taken from the individual's record, so only they
  // pay for a read. If it fails, the ids stay empty and FormatName leaves the ending off.
  if (suffixKind > 1) {
    CIndividualRecord record;
    if (DbGetRecord(rin_, CIndividualRecord::kRecordType, &record, 0) == 1) {
      nameExtensions_[0] = record.nameExtensions[0];
      nameExtensions_[1] = record.nameExtensions[1];
      customId_ = record.CustomId();
      sbn_ = record.Sbn();
    }
  }
  displayName_ = FormatName(suffixKind, 100, pixelWidth, dc);
}

CIndividualNode::~CIndividualNode() = default;

// Deletes only when the count goes from 1 to 0. The node may be gone on return, so the caller must
// not use it again.
void CIndividualNode::Release() {
  const int was = refCount_--;
  if (was == 1) std::unique_ptr<CIndividualNode> owner(this);
}

void CIndividualNode::LetGo(CIndividualNode* node) {
  if (node == nullptr) return;
  // Unlike Release, this also deletes when the count was already 0 and drops to -1, so a node that
  // nobody ever held is freed too.
  if (--node->refCount_ <= 0) std::unique_ptr<CIndividualNode> owner(node);
}

// Moves a counted pointer from one node to another. The new node is held before the old one is let
// go, in case the old one was all that kept it alive, and the slot is changed first so that it
// never points at a deleted node. Setting the same node again leaves its count alone.
void SetIndividualRef(CIndividualNode*& slot, CIndividualNode* node) {
  if (slot == node) return;
  CIndividualNode* old = slot;
  if (node != nullptr) node->AddRef();
  slot = node;
  CIndividualNode::LetGo(old);
}

void ReleaseIndividualRef(CIndividualNode*& slot) { SetIndividualRef(slot, nullptr); }

// Only adds what is missing: links and details already there are kept as they are, with any edits,
// and are not refreshed from the record.
void CIndividualNode::LoadLinks(const CIndividualRecord& record, int linkMode) {
  if (linkMode != 2 && linkMode != 3) return;
  // Made with mode 2 even when 3 is asked for, so that the step below is the one place that adds
  // details and sets or clears the record flag.
  if (!links_) links_ = std::make_unique<CIndividualLinks>(record, 2);
  if (linkMode == 3 && !links_->details) {
    links_->details = std::make_unique<CIndividualDetails>(record);
    if (record.flags != 0)
      links_->ordinanceFlags |= CIndividualLinks::kRecordFlagBit;
    else
      links_->ordinanceFlags &= ~CIndividualLinks::kRecordFlagBit;
  }
}

// ---- names ----------------------------------------------------------------

void CIndividualNode::SetGivenNames(const std::string& text) {
  // The first two words fill two slots and everything after them the third: "Anna Rose May Jane"
  // gives "Anna", "Rose" and "May Jane". Breaks inside the rest are kept, those at its ends
  // dropped. Words that are missing empty their slots, so no old name stays behind.
  std::size_t pos = 0;
  auto skipBreaks = [&] {
    while (pos < text.size() && IsWordBreak(static_cast<unsigned char>(text[pos]))) ++pos;
  };
  auto word = [&] {
    const std::size_t start = pos;
    while (pos < text.size() && !IsWordBreak(static_cast<unsigned char>(text[pos]))) ++pos;
    return text.substr(start, pos - start);
  };
  skipBreaks();
  std::string first = word();
  skipBreaks();
  std::string second = word();
  skipBreaks();
  // Trimming from the end stops at pos, so the length taken below is zero at the least, as for a
  // text of blanks.
  std::size_t end = text.size();
  while (end > pos && IsWordBreak(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string rest = text.substr(pos, end - pos);
  names_[1].SetText(std::move(first));
  names_[2].SetText(std::move(second));
  names_[3].SetText(std::move(rest));
}

void CIndividualNode::UpdateDisplayName(int suffixKind, int pixelWidth,
                                        const plat::TextMeasure* dc) {
  displayName_ = FormatName(suffixKind, 100, pixelWidth, dc);
}

std::string CIndividualNode::FormatName(int suffixKind, int maxChars, int pixelWidth,
                                        const plat::TextMeasure* dc) const {
  // Kind 1 always ends the name with the record number, so rin 12 gives "-12". Kinds 2 and 3 add
  // their id only when there is one, so that no lone hyphen appears.
  std::string tail;
  if (suffixKind == 1)
    tail = "-" + std::to_string(rin_);
  else if (suffixKind == 2 && !customId_.empty())
    tail = "-" + customId_;
  else if (suffixKind == 3 && !sbn_.empty())
    tail = "-" + sbn_;
  // Capitals are for display only; the stored surname keeps the case it was entered in.
  const std::string surname = Options().capSurname ? plat::AnsiUpper(GetSurname()) : GetSurname();
  NameFitInput in;
  in.surname = surname;
  in.parts = {title_, GetGivenName(0), GetGivenName(1), GetGivenName(2)};
  in.suffix = suffix_;
  in.tail = tail;
  // The caller's limit can only narrow the name; anything above kMaxNameChars is cut back to that.
  in.maxChars = std::min(maxChars, kMaxNameChars);
  in.pixelWidth = pixelWidth;
  in.dc = dc;
  in.trim = GetPlaceFitOptions().clipping != 0;
  return FitNameGivenFirst(in);
}

// Leaves out title and id ending, unlike FormatName, and allows at most 90 characters: a request
// for 100 is fitted to 90, one for 40 to 40.
std::string CIndividualNode::FormatNameSurnameFirst(int maxChars, int pixelWidth,
                                                    const plat::TextMeasure* dc) const {
  NameFitInput in;
  in.surname = Options().capSurname ? plat::AnsiUpper(GetSurname()) : GetSurname();
  in.parts = {GetGivenName(0), GetGivenName(1), GetGivenName(2)};
  in.suffix = suffix_;
  in.maxChars = std::min(maxChars, 90);
  in.pixelWidth = pixelWidth;
  in.dc = dc;
  in.trim = GetPlaceFitOptions().clipping != 0;
  return FitNameSurnameFirst(in);
}

// Only the start of the second given name is used: "Hill" with "Anna" and "Rose" gives "Hill, Anna
// Ro". Comma and spaces are put in even when a part is empty.
std::string CIndividualNode::GetIndexName() const {
  std::string out = GetSurname() + ", " + GetGivenName(0) + " ";
  out += plat::FirstCharacters(GetGivenName(1), 2);
  return out;
}

std::string CIndividualNode::GetGivenNames() const {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    // Empty slots are skipped together with their space, so "Anna", "" and "May" join as "Anna
    // May".
    if (GetGivenName(i).empty()) continue;
    if (!out.empty()) out += ' ';
    out += GetGivenName(i);
  }
  return out;
}

void CIndividualNode::GetGivenNamesText(const CIndividualNode& node, std::string& out) {
  out = node.GetGivenNames();
}

void CIndividualNode::GetNameParts(const CIndividualNode& node, std::string& surnameOut,
                                   std::string& givenOut) {
  surnameOut = node.GetSurname();
  GetGivenNamesText(node, givenOut);
}

namespace {

// The name order with letter case ignored, as a sign: what is typed in a
// list finds a name whatever its case.
int CompareNameText(const std::string& typed, const std::string& name) {
  // Every result other than before and after counts as equal.
  switch (DbCompareNames(typed, name, 1)) {
    case kAlphaAfter:
      return 1;
    case kAlphaBefore:
      return -1;
    default:
      return 0;
  }
}

}  // namespace

// Gives 1 when the typed name sorts after the node's, -1 when before and 0 when equal. Given names
// decide only between equal surnames. A node without a surname sorts before any typed one, and if
// neither has a surname the given names are compared.
int CIndividualNode::CompareName(const std::string& surname, const std::string& given,
                                 const CIndividualNode& node) {
  if (!node.GetSurname().empty()) {
    const int r = CompareNameText(surname, node.GetSurname());
    if (r != 0) return r;
  } else if (!surname.empty()) {
    return 1;
  }
  // Compared as one joined text, so it does not matter how the words are spread over the three
  // slots.
  const std::string nodeGiven = node.GetGivenNames();
  if (nodeGiven.empty()) return given.empty() ? 0 : 1;
  return CompareNameText(given, nodeGiven);
}

// ---- details --------------------------------------------------------------

char CIndividualNode::GetSexLetter() const {
  const CIndividualDetails* d = Details();
  if (d == nullptr) return ' ';
  // The letter is stored just as it was set, so case is settled on reading: 'f' gives 'F', and
  // anything but the two letters gives a blank.
  const char sex = UpperSex(d->sex);
  return sex == 'M' || sex == 'F' ? sex : ' ';
}

void CIndividualNode::SetSexLetter(char sex) {
  if (CIndividualDetails* d = Details()) d->sex = sex;
}

// Texts 0 and 2 are also kept on the node itself, where FormatName finds them without details.
// They are copied before the text is moved into the details. The display name keeps the old id
// until UpdateDisplayName is called.
void CIndividualNode::SetDetailText(int index, std::string text) {
  if (index == 0) customId_ = text;
  if (index == 2) sbn_ = text;
  if (CIndividualDetails* d = Details(); d != nullptr && index >= 0 && index < 5)
    d->texts[index] = std::move(text);
}

void CIndividualNode::GetDetailText(int index, std::string& out) const {
  const CIndividualDetails* d = Details();
  out = d != nullptr && index >= 0 && index < 5 ? d->texts[index] : std::string();
}

// Number and notes bit change together, because HasNotes looks only at the bit and GetNoteLink
// only at the number.
void CIndividualNode::SetNoteLink(std::int32_t firstNoteBlock) {
  CIndividualDetails* d = Details();
  if (d == nullptr) return;
  d->firstNote = firstNoteBlock;
  if (firstNoteBlock != 0)
    links_->flags |= CIndividualLinks::kHasNotesBit;
  else
    links_->flags &= ~CIndividualLinks::kHasNotesBit;
}

std::int32_t CIndividualNode::GetNoteLink() const {
  // Without details this is 0 even when HasNotes is true, so 0 alone does not prove that there are
  // no notes.
  const CIndividualDetails* d = Details();
  return d != nullptr ? d->firstNote : 0;
}

bool CIndividualNode::HasNotes() const {
  return links_ && (links_->flags & CIndividualLinks::kHasNotesBit) != 0;
}

std::int32_t CIndividualNode::GetTrailing(int index) const {
  const CIndividualDetails* d = Details();
  return d != nullptr && index >= 0 && index < 4 ? d->trailing[index] : 0;
}

std::int32_t CIndividualNode::GetRecordNumber(int index) const {
  const CIndividualDetails* d = Details();
  return d != nullptr && index >= 0 && index < 5 ? d->numbers[index] : 0;
}

bool CIndividualNode::GetRecordFlag() const {
  // In link mode 2 the record's flag is never copied into the bit, so the bit counts only once
  // details are loaded.
  return Details() != nullptr && (links_->ordinanceFlags & CIndividualLinks::kRecordFlagBit) != 0;
}

void CIndividualNode::SetContact(int field, std::string text) {
  if (CIndividualDetails* d = Details();
      d != nullptr && field >= 0 && field < CIndividualRecord::kContactFieldCount)
    d->contact[field] = std::move(text);
}

void CIndividualNode::GetContact(int field, std::string& out) const {
  const CIndividualDetails* d = Details();
  out = d != nullptr && field >= 0 && field < CIndividualRecord::kContactFieldCount
            ? d->contact[field]
            : std::string();
}

bool CIndividualNode::IsContactEmpty() const {
  const CIndividualDetails* d = Details();
  // Details that are not loaded count as an empty contact.
  return d == nullptr || d->IsContactEmpty();
}

// ---- events ---------------------------------------------------------------

CChristeningEvent* CIndividualNode::GetChristening() const {
  // The node keeps ownership of the events it returns. Null means either that nothing was recorded
  // or that the details are not loaded.
  const CIndividualDetails* d = Details();
  return d ? d->christening.get() : nullptr;
}
CBurialEvent* CIndividualNode::GetBurial() const {
  const CIndividualDetails* d = Details();
  return d ? d->burial.get() : nullptr;
}
CPlaceEventObject* CIndividualNode::GetOtherEvent() const {
  const CIndividualDetails* d = Details();
  return d ? d->fifthEvent.get() : nullptr;
}
CBaptismOrdinance* CIndividualNode::GetBaptism() const {
  const CIndividualDetails* d = Details();
  return d ? d->baptism.get() : nullptr;
}
CEndowmentOrdinance* CIndividualNode::GetEndowment() const {
  const CIndividualDetails* d = Details();
  return d ? d->endowment.get() : nullptr;
}
CSealingToParentsOrdinance* CIndividualNode::GetSealingToParents() const {
  const CIndividualDetails* d = Details();
  return d ? d->sealingToParents.get() : nullptr;
}

namespace {
// The arguments matter only when the slot is empty; an object already there is returned untouched.
// The slot stays the owner.
template <class T, class... A>
T* GetOrCreate(std::unique_ptr<T>& slot, A&&... args) {
  if (!slot) slot = std::make_unique<T>(std::forward<A>(args)...);
  return slot.get();
}
}  // namespace

CBirthEvent* CIndividualNode::GetOrCreateBirth() {
  // Birth and death belong to the links and can be made from link mode 2 on; the christening,
  // burial and ordinances below need the details of mode 3.
  return links_ ? GetOrCreate(links_->birth) : nullptr;
}
CDeathEvent* CIndividualNode::GetOrCreateDeath() {
  return links_ ? GetOrCreate(links_->death) : nullptr;
}
CChristeningEvent* CIndividualNode::GetOrCreateChristening() {
  CIndividualDetails* d = Details();
  return d ? GetOrCreate(d->christening) : nullptr;
}
CBurialEvent* CIndividualNode::GetOrCreateBurial() {
  CIndividualDetails* d = Details();
  return d ? GetOrCreate(d->burial) : nullptr;
}
COrdinanceObject* CIndividualNode::GetOrCreateBaptism() {
  CIndividualDetails* d = Details();
  return d ? GetOrCreate(d->baptism) : nullptr;
}
COrdinanceObject* CIndividualNode::GetOrCreateEndowment() {
  CIndividualDetails* d = Details();
  return d ? GetOrCreate(d->endowment) : nullptr;
}
COrdinanceObject* CIndividualNode::GetOrCreateSealingToParents() {
  CIndividualDetails* d = Details();
  return d ? GetOrCreate(d->sealingToParents) : nullptr;
}
CPlaceEventObject* CIndividualNode::GetOrCreateOtherEvent() {
  CIndividualDetails* d = Details();
  return d ? GetOrCreate(d->fifthEvent, nullptr, '\0') : nullptr;
}

std::string CIndividualNode::FormatBirth(int maxChars, const plat::TextMeasure* dc,
                                         int pixelWidth) const {
  const CBirthEvent* e = GetBirth();
  return e ? e->FormatDatePlace(maxChars, dc, pixelWidth, 0) : std::string();
}

std::string CIndividualNode::FormatDeath(int maxChars, const plat::TextMeasure* dc,
                                         int pixelWidth) const {
  const CDeathEvent* e = GetDeath();
  return e ? e->FormatDatePlace(maxChars, dc, pixelWidth, 0) : std::string();
}

// ---- marriages ------------------------------------------------------------

CMarriageNode* CIndividualNode::GetMarriage(int index) const {
  // Any index outside the loaded marriages gives null, so callers can count up until null comes
  // back.
  if (!links_ || index < 0 || index >= static_cast<int>(links_->marriages.size())) return nullptr;
  return links_->marriages[index];
}

int CIndividualNode::GetLoadedMarriageCount() const {
  return links_ ? static_cast<int>(links_->marriages.size()) : 0;
}

// The list holds a reference of its own for each entry, given back when the links are destroyed.
// Adding the same marriage twice lists it twice with two references. Without links nothing is
// added and no reference is taken.
void CIndividualNode::AddMarriage(CMarriageNode* marriage) {
  if (!links_ || marriage == nullptr) return;
  links_->marriages.push_back(marriage);
  marriage->AddRef();
}

// ---- the screen -----------------------------------------------------------

bool CIndividualNode::SetFromScreen(const CIndividualEditValues& model) {
  // Parts that belong to links or details are passed over without notice when those are not
  // loaded. A false result comes only from the database write at the end; the node has its new
  // values by then.
  SetSurname(model.surname);
  SetGivenNames(model.givenNames);
  SetTitle(model.title);
  SetSuffix(model.suffix);
  rin_ = model.rin;
  if (CIndividualDetails* d = Details()) {
    // Slot 1 is record number 8 and slot 0 record number 7, by the offset of 7 used when the
    // details are read.
    d->numbers[1] = model.recordNumber8;
    d->numbers[0] = model.recordNumber7;
  }
  if (links_) links_->parentLink = model.parentLink;
  SetNoteLink(model.firstNote);
  for (int i = 0; i < 5; ++i) SetDetailText(i, model.detailTexts[i]);
  SetNameExtension1(model.nameExtensions[0]);
  SetNameExtension2(model.nameExtensions[1]);
  SetSexLetter(model.sex);
  if (CIndividualDetails* d = Details()) d->numbers[3] = model.contactNumber;
  if (links_) {
    if (model.editFlag)
      links_->flags |= CIndividualLinks::kEditedBit;
    else
      links_->flags &= ~CIndividualLinks::kEditedBit;
    // The screen's flag has the opposite sense: true clears the bit.
    if (model.flagByteClear)
      links_->ordinanceFlags &= ~CIndividualLinks::kRecordFlagBit;
    else
      links_->ordinanceFlags |= CIndividualLinks::kRecordFlagBit;
  }
  // Copies every part, empty ones included, so a field cleared on the screen is cleared on the
  // node as well.
  auto copyEvent = [](CPlaceEventObject* target, const CEventValue& value) {
    if (target == nullptr) return;
    target->date = value.date;
    for (int i = 0; i < 4; ++i) target->place[i] = value.place[i];
    target->firstCitation = value.firstCitation;
    target->secondNumber = value.secondNumber;
  };
  auto copyOrdinance = [](COrdinanceObject* target, const COrdinanceValue& value) {
    if (target == nullptr) return;
    target->date = value.date;
    target->templeCode = value.templeCode;
    target->firstCitation = value.firstCitation;
    target->secondNumber = value.secondNumber;
  };
  // The event objects are made even for empty values, so after this a non-null event may still
  // hold nothing.
  copyEvent(GetOrCreateBirth(), model.birth);
  copyEvent(GetOrCreateChristening(), model.christening);
  copyEvent(GetOrCreateDeath(), model.death);
  copyEvent(GetOrCreateBurial(), model.burial);
  // Without this option the ordinances and the fifth event keep their old values, and the database
  // is not written.
  if (!Options().showZel) return true;
  copyOrdinance(GetOrCreateBaptism(), model.baptism);
  copyEvent(GetOrCreateOtherEvent(), model.fifthEvent);
  copyOrdinance(GetOrCreateEndowment(), model.endowment);
  copyOrdinance(GetOrCreateSealingToParents(), model.sealingToParents);

  CSealingToParentsOrdinance* sealing = GetSealingToParents();
  // The sealing is stored in the family link, which needs the individual's number; without one the
  // new value stays on the node and counts as done.
  if (sealing == nullptr || !links_ || rin_ == 0) return true;
  if (links_->parentLink == 0) {
    // A sealing that holds nothing needs no link to carry it: none is made,
    // so that a person whose parent link read as none (damaged, while his
    // family still lists him) does not get a second, parentless one.
    if (!sealing->date.IsSet() && sealing->templeCode.empty() && sealing->firstCitation == 0 &&
        sealing->secondNumber == 0)
      return true;
    // No link is made for an individual that cannot have one; that is not
    // a failure, a failed write is.
    const int failures = DbWriteFailures();
    const std::int32_t link = DbSetRelation(rin_, 0, db::kRelParents, -1);
    // No link came back, so the failure count tells why: gone from 3 to 4, say, it was a failed
    // write and the result is false; unchanged, no link could be made and the result is true.
    if (link <= 0) return DbWriteFailures() == failures;
    // Remembered so that the next save updates this link and does not make another.
    links_->parentLink = link;
  }
  CFamilyLinkRecord link;
  if (family::Read(link, links_->parentLink) != 1) return true;
  // The link record carries the sealing only for the update; its own object
  // comes back afterwards.
  std::unique_ptr<COrdinanceObject> own(
      link.GetSealingEvent() ? std::make_unique<COrdinanceObject>(*link.GetSealingEvent())
                             : nullptr);
  // The link gets a copy because it takes ownership of what it is given, while the node goes on
  // owning its sealing.
  link.SetSealingEvent(std::make_unique<COrdinanceObject>(*sealing));
  // The outcome is kept in a variable so that the link's own object is put back whether or not the
  // write succeeded.
  const bool written = family::Update(link, 0) == 1;
  link.SetSealingEvent(std::move(own));
  return written;
}

// ---- the record from a node -----------------------------------------------

void CIndividualRecord::SetFromIndividualNode(const CIndividualNode& node) {
  const CIndividualLinks* links = node.GetLinks();
  const CIndividualDetails* d = node.GetDetails();
  // Leaves the record as it was when the node has no details, since clearing it would lose fields
  // the node cannot supply. Details hang from the links, so past this point links is not null
  // either.
  if (d == nullptr) return;
  // Cleared first because events the node does not hold are skipped below, and their old values
  // would otherwise stay in the record.
  Clear();
  numbers[kRin] = node.GetRin();
  surname = node.GetSurname();
  for (int i = 0; i < 3; ++i) givenNames[i] = node.GetGivenName(i);
  suffix = node.GetSuffix();
  title = node.GetTitle();
  numbers[kParentsMrin] = links->parentsMrin;
  // The links' names count from one and the record's array from zero, so recordNumber4 goes to
  // slot 3 and recordNumber5 to slot 4.
  numbers[3] = links->recordNumber4;
  numbers[4] = links->recordNumber5;
  numbers[kParentLink] = links->parentLink;
  marriageCount = links->marriageCount;
  parentFamilyCount = links->parentFamilyCount;
  numbers[kFirstNote] = d->firstNote;
  // Puts the five numbers back in slots 7 to 11, the reverse of the copy in the details'
  // constructor.
  for (int i = 0; i < 5; ++i) numbers[7 + i] = d->numbers[i];
  nameExtensions[0] = node.GetNameExtension(0);
  nameExtensions[1] = node.GetNameExtension(1);
  sex = d->sex;
  if (links->birth) birth.SetFromObject(*links->birth);
  if (d->christening) christening.SetFromObject(*d->christening);
  if (links->death) death.SetFromObject(*links->death);
  if (d->burial) burial.SetFromObject(*d->burial);
  if (d->fifthEvent) fifthEvent.SetFromObject(*d->fifthEvent);
  if (d->baptism) baptism.SetFromObject(*d->baptism);
  if (d->endowment) endowment.SetFromObject(*d->endowment);
  if (d->sealingToParents) sealingToParents.SetFromObject(*d->sealingToParents);
  // Must come after Clear; the node carries this flag as a single bit, so the record gets 1 or 0.
  flags = (links->ordinanceFlags & CIndividualLinks::kRecordFlagBit) != 0 ? 1 : 0;
  for (int i = 0; i < 4; ++i) trailing[i] = d->trailing[i];
  // Done after the loop, which would otherwise overwrite the bit. It can only be added here: a
  // clear flag leaves the copied value as it is.
  if (links->flags & CIndividualLinks::kTrailingBit) trailing[kTrailingCount - 1] |= 1;
  // The reverse of the order in which the details gathered the texts: 0 and 2 go to the first
  // array, 1, 3 and 4 to the second.
  texts1[0] = d->texts[0];
  texts2[0] = d->texts[1];
  texts1[1] = d->texts[2];
  texts2[1] = d->texts[3];
  texts2[2] = d->texts[4];
  std::copy(std::begin(d->contact), std::end(d->contact), std::begin(contact));
  linkText = links->linkText;
}
