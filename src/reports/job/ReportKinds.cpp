/*
 * Turns a report kind number into a page generator and holds the state that one print run shares
 * between screens, set-up and drawing. A kind is first mapped to a generator class, and the class
 * picks a factory from a table filled by registration. Factories must be registered before a kind
 * is asked for, since an empty slot makes the kind unavailable and creation returns null. The
 * request and the run state are single objects handed out by reference, so a change is seen by
 * each later reader.
 */
#include "ReportKinds.h"

#include "ReportJob.h"

namespace rpt {

namespace {
// Built on first use, so registering from another file's static initialiser does not depend on
// initialisation order.
std::array<GeneratorFactory, static_cast<int>(GeneratorClass::kCount)>& Factories() {
  static std::array<GeneratorFactory, static_cast<int>(GeneratorClass::kCount)> factories;
  return factories;
}
}  // namespace

GeneratorClass GeneratorClassOf(int kind) {
  switch (kind) {
    case kPedigreeChart:
      return GeneratorClass::kPedigree;
    case kFamilyGroupRecord:
      return GeneratorClass::kFamilyGroup;
    case kAncestryChart:
      return GeneratorClass::kAncestry;
    case kDescendantsChart:
      return GeneratorClass::kDescendants;
    case kIndividualSummary:
      return GeneratorClass::kIndividualSummary;
    case kScrapbook:
      return GeneratorClass::kScrapbook;
    case kCustomReport:
      return GeneratorClass::kCustom;
    case kEventCalendar:
      return GeneratorClass::kCalendar;
    case kUnlinkedList:
      return GeneratorClass::kUnlinked;
    case kDuplicatesList:
      return GeneratorClass::kDuplicates;
    case kIndividualsByRin:
    case kIndividualsByAlpha:
    case kEndOfLine:
      return GeneratorClass::kSortedIndividuals;
    case kMarriagesList:
      return GeneratorClass::kMarriages;
    case kRecordProblems:
      return GeneratorClass::kRecordProblems;
    case kIncompleteOrdinances:
      return GeneratorClass::kIncompleteOrdinances;
    case kMissingSealings:
      return GeneratorClass::kMissingSealings;
    case kFamilyOrdinanceSummary:
      return GeneratorClass::kFamilyOrdinanceSummary;
    case kAhnentafel:
    case kModifiedRegister:
      return GeneratorClass::kBook;
    case kPlacesList:
    case kNotesList:
    case kSourcesList:
    case kCitationsList:
      return GeneratorClass::kLists;
    default:
      return GeneratorClass::kNone;
  }
}

void RegisterReportGenerator(GeneratorClass cls, GeneratorFactory factory) {
  // kCount would index one past the end of the table, and the kNone slot has to stay empty for
  // AnyReportKindAvailable to be right.
  if (cls == GeneratorClass::kNone || cls == GeneratorClass::kCount) return;
  Factories()[static_cast<int>(cls)] = std::move(factory);
}

bool IsReportKindAvailable(int kind) {
  const GeneratorClass cls = GeneratorClassOf(kind);
  return cls != GeneratorClass::kNone && static_cast<bool>(Factories()[static_cast<int>(cls)]);
}

bool AnyReportKindAvailable() {
  for (const auto& f : Factories())
    if (f) return true;
  return false;
}

std::unique_ptr<CReportPageGenerator> CreateReportGenerator(int kind, std::int32_t startRin) {
  const GeneratorClass cls = GeneratorClassOf(kind);
  if (cls == GeneratorClass::kNone) return nullptr;
  const GeneratorFactory& factory = Factories()[static_cast<int>(cls)];
  if (!factory) return nullptr;
  GeneratorArgs args;
  args.kind = kind;
  // Kind 106 with startRin 42 passes both numbers on; kind 102 passes listKind 102 and leaves
  // startRin at 0.
  if (cls == GeneratorClass::kSortedIndividuals) {
    args.listKind = kind;
    if (kind == kEndOfLine) args.startRin = startRin;
  }
  args.modifiedRegister = kind == kModifiedRegister;
  return factory(args);
}

ReportRequest& CurrentReportRequest() {
  static ReportRequest request;
  return request;
}

ReportRunState& CurrentReportRunState() {
  static ReportRunState state;
  return state;
}

bool ReportPreviewShown() {
  const int state = CurrentReportRunState().printState;
  return state == 2 || state == 3;
}

// States 4 to 6 are kept: PrintFromPreview still has to find its 4 after a cancelled print.
void EndSheetRun() {
  int& state = CurrentReportRunState().printState;
  if (state >= 1 && state <= 3) state = 0;
}

}  // namespace rpt
