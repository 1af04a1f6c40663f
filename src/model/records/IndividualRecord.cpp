/*
 * Copies and empties the buffer for one individual and builds the name texts shown for it. Clear
 * empties texts, events and ordinances and ends in Reset, which handles the numbers, the sex
 * letter and the extension chain. The chain has one owner: copying a record never carries it over,
 * and assignment, Reset and the destructor free it. The name builders share AppendPart, so empty
 * pieces leave no double blanks.
 */
#include "IndividualRecord.h"

#include <algorithm>

#include "CodePage.h"

// One buffer for the whole process: values in it last only until its next user fills it.
CIndividualRecord ScratchIndividualRecord;

namespace {

// Frees a chain node by node, so a long chain cannot exhaust the stack.
void FreeExtensionChain(std::unique_ptr<CIndividualExtensionNode>& head) {
  while (head) head = std::move(head->next);
}

void ResetOrdinance(COrdinanceValue& value) {
  // Assigning a default value would lose the letter set by the constructor, so it is saved across
  // the reset.
  const char kind = value.kind;
  value = COrdinanceValue{};
  value.kind = kind;
}

// Appends part after a blank when out is not empty; an empty part adds nothing.
void AppendPart(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty()) out += ' ';
  out += part;
}

}  // namespace

// The members' first values are those of a cleared record: nothing more to
// clear (a record is made for nearly every read).
CIndividualRecord::CIndividualRecord() {
  baptism.kind = 'B';
  endowment.kind = 'E';
  sealingToParents.kind = 'P';
}

// Starts from the members' default values, with no extension chain, and leaves the field copying
// to operator=; a new field has to be added there.
CIndividualRecord::CIndividualRecord(const CIndividualRecord& other) : CRecordObject(other) {
  *this = other;
}

CIndividualRecord& CIndividualRecord::operator=(const CIndividualRecord& other) {
  // Without this test, assigning a record to itself would free its own extension chain below.
  if (this == &other) return *this;
  std::copy(std::begin(other.numbers), std::end(other.numbers), std::begin(numbers));
  marriageCount = other.marriageCount;
  parentFamilyCount = other.parentFamilyCount;
  surname = other.surname;
  std::copy(std::begin(other.givenNames), std::end(other.givenNames), std::begin(givenNames));
  suffix = other.suffix;
  std::copy(std::begin(other.nameExtensions), std::end(other.nameExtensions),
            std::begin(nameExtensions));
  std::copy(std::begin(other.texts1), std::end(other.texts1), std::begin(texts1));
  title = other.title;
  std::copy(std::begin(other.texts2), std::end(other.texts2), std::begin(texts2));
  std::copy(std::begin(other.contact), std::end(other.contact), std::begin(contact));
  linkText = other.linkText;
  sex = other.sex;
  flags = other.flags;
  birth = other.birth;
  christening = other.christening;
  death = other.death;
  burial = other.burial;
  fifthEvent = other.fifthEvent;
  baptism = other.baptism;
  endowment = other.endowment;
  sealingToParents = other.sealingToParents;
  // The extension chain belongs to the record the engine filled; it is not
  // shared with a copy.
  FreeExtensionChain(extension);
  std::copy(std::begin(other.trailing), std::end(other.trailing), std::begin(trailing));
  return *this;
}

CIndividualRecord::~CIndividualRecord() { FreeExtensionChain(extension); }

// Leaves names, events and ordinances as they are; Clear is the full reset.
void CIndividualRecord::Reset() {
  std::fill(std::begin(numbers), std::end(numbers), 0);
  marriageCount = -1;
  parentFamilyCount = -1;
  sex = 'U';
  flags = 0;
  FreeExtensionChain(extension);
  std::fill(std::begin(trailing), std::end(trailing), 0);
}

void CIndividualRecord::Clear() {
  surname.clear();
  for (auto& s : givenNames) s.clear();
  suffix.clear();
  for (auto& s : nameExtensions) s.clear();
  for (auto& s : texts1) s.clear();
  title.clear();
  for (auto& s : texts2) s.clear();
  for (auto& s : contact) s.clear();
  linkText.clear();
  for (CEventValue* e : {&birth, &christening, &death, &burial, &fifthEvent}) e->Clear();
  ResetOrdinance(baptism);
  ResetOrdinance(endowment);
  ResetOrdinance(sealingToParents);
  Reset();
}

const std::string& CIndividualRecord::BuildName(std::string& out, int suffixKind, bool upperSurname,
                                                long number, bool surnameFirst) const {
  // Works on a copy, so the stored surname keeps its case.
  const std::string shownSurname = upperSurname ? plat::AnsiUpper(surname) : surname;
  out.clear();
  if (surnameFirst) {
    AppendPart(out, shownSurname);
    AppendPart(out, title);
    for (const auto& given : givenNames) AppendPart(out, given);
  } else {
    // Title "Dr.", given names "Ann", "" and "Lee" and surname "Hill" give "Dr. Ann Lee Hill".
    AppendPart(out, title);
    for (const auto& given : givenNames) AppendPart(out, given);
    AppendPart(out, shownSurname);
  }
  AppendPart(out, suffix);
  if (suffixKind == 1) {
    out += '-';
    // RIN 120 with number 1 gives "-120", with number 3 "-122"; the sum is made in long long,
    // wider than the 32-bit RIN.
    out += std::to_string(static_cast<long long>(numbers[kRin]) + number - 1);
  } else if (suffixKind != 0) {
    out += '-';
    out += suffixKind == 3 ? Sbn() : CustomId();
  }
  return out;
}

std::string CIndividualRecord::GetName(int suffixKind, bool upperSurname, long number,
                                       bool surnameFirst) const {
  std::string out;
  BuildName(out, suffixKind, upperSurname, number, surnameFirst);
  return out;
}

std::string CIndividualRecord::GetGivenNames() const {
  std::string out;
  for (const auto& given : givenNames) AppendPart(out, given);
  return out;
}

std::string CIndividualRecord::GetNameSurnameFirst() const {
  const std::string given = GetGivenNames();
  // Title, suffix and upper-casing play no part in this form.
  std::string out = surname + ",";
  if (!given.empty()) out += " " + given;
  return out;
}

bool CIndividualRecord::HasContactInfo() const {
  return std::any_of(std::begin(contact), std::end(contact),
                     [](const std::string& s) { return !s.empty(); });
}
