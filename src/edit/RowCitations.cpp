#include "RowCitations.h"

#include <vector>

#include "DbCalls.h"
#include "DbCodes.h"
#include "EditModel.h"
#include "FieldListRow.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventRecord.h"

namespace {

bool UserEventTarget(CEditModel& model, const CFieldListRow* row, char letter,
                     RowCitationOwner& out) {
  CUserEventRecord* event = model.KeptUserEvent(row->GetLinked());
  if (event == nullptr) return false;
  out.letter = letter;
  out.second = event->eventTypeNumber;
  out.event = event;
  if (event->recordNumber <= 0) {
    // Added on the screen: its citations wait with it for Save.
    out.held = &model.HeldCitations(event);
    return true;
  }
  out.owner = event->recordNumber;
  out.first = static_cast<std::int32_t>(event->GetFirstCitation());
  return true;
}

// The event's own label ("Birth"), not that of its place or temple row.
std::string EventLabel(const CFieldListRow* row) {
  const CEventObject* event = row->GetLinked();
  if (event != nullptr && event->labelId > 0) return res::LoadString(event->labelId);
  return row->GetLabel();
}

}  // namespace

bool IndividualRowCitations(CIndividualEditModel& model, std::int32_t rin, const CFieldListRow* row,
                            RowCitationOwner& out, const std::function<bool()>& mayMakeLink) {
  out = RowCitationOwner{};
  if (row == nullptr) return false;
  // An individual not in the file yet: its citations wait on the screen for
  // the Save that adds it.
  const bool unsaved = rin <= 0;
  CEventObject* event = row->GetLinked();
  if (event == nullptr) {
    if (row->GetLabelId() != res::kIdsTitleSuffix) return false;
    out.letter = db::kOwnerIndividual;
    if (unsaved) {
      out.held = &model.HeldNewCitations(nullptr);
      return true;
    }
    out.owner = rin;
    out.first = model.GetOwnFirstCitation();
    return true;
  }
  out.label = EventLabel(row);
  const char letter = event->GetKindLetter();
  if (letter == db::kOwnerIndividualUserEvent)
    return UserEventTarget(model, row, db::kOwnerIndividualUserEvent, out);
  if (letter == 0) return false;
  if (letter == db::kOwnerSealingToParents && (unsaved || model.GetSealingFamilyLink() <= 0)) {
    // The sealing's citations hang on a parent family link; one without a
    // marriage is made for them when the screen saves, and until then the
    // screen holds them. Citing is a change: the edit password is asked
    // first.
    if (mayMakeLink && !mayMakeLink()) return false;
    out.owner = unsaved ? 0 : rin;
    out.letter = letter;
    out.event = event;
    out.held = &model.HeldSealingCitations();
    return true;
  }
  if (unsaved) {
    out.letter = letter;
    out.event = event;
    out.held = &model.HeldNewCitations(event);
    return true;
  }
  out.owner = rin;
  out.letter = letter;
  out.first = static_cast<std::int32_t>(event->GetFirstCitation());
  out.event = event;
  return true;
}

bool MarriageRowCitations(CMarriageEditModel& model, std::int32_t mrin, const CFieldListRow* row,
                          RowCitationOwner& out) {
  out = RowCitationOwner{};
  if (row == nullptr || mrin <= 0 || row->GetLinked() == nullptr) return false;
  CEventObject* event = row->GetLinked();
  out.label = EventLabel(row);
  const char letter = event->GetKindLetter();
  if (letter == db::kOwnerIndividualUserEvent)
    return UserEventTarget(model, row, db::kOwnerMarriageUserEvent, out);
  if (letter != db::kOwnerMarriageEvent && letter != db::kOwnerSealingToSpouse) return false;
  out.owner = mrin;
  out.letter = letter;
  out.first = static_cast<std::int32_t>(event->GetFirstCitation());
  out.event = event;
  return true;
}

std::int32_t FirstCitationOf(std::int32_t owner, char letter) {
  std::vector<std::int32_t> chain;
  DbGetRinList(chain, db::kCitation, owner, letter);
  return chain.empty() ? 0 : chain.front();
}

std::int32_t TakeRowCitations(const RowCitationOwner& target, CIndividualEditModel* model) {
  if (target.held != nullptr) return static_cast<std::int32_t>(target.held->size());
  const std::int32_t first = FirstCitationOf(target.owner, target.letter);
  if (target.event != nullptr)
    target.event->SetFirstCitation(first);
  else if (model != nullptr)
    model->SetOwnFirstCitation(first);
  return first;
}
