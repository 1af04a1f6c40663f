#include "EditSessions.h"

#include "DbCalls.h"
#include "DbCodes.h"
#include "DbWholeChange.h"
#include "FamilyDatabase.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "Ports.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventRecord.h"

namespace {

int Ask(int id, unsigned flags) {
  return plat::MessageBox(res::LoadString(id), res::LoadString(res::kIdsAppName), flags);
}

std::int32_t ReserveIndividual() { return DbAddRecord(db::kIndividual, 1, std::monostate{}); }

// Stores the screen's user events in their order; false, after telling the
// user, when they did not reach the file (the engine tells a failed write
// only the first time, so the screen says it every time).
bool StoreUserEvents(CEditModel& model) {
  if (model.StoreUserEvents() >= 0) return true;
  Ask(res::kIdsUserEventsNotStored, plat::kMbOk | plat::kMbIconExclamation);
  return false;
}

// Ends the change a Save writes in: false, after telling the user, when it
// did not reach the file; the user events it added are then in memory only
// again, so that OK stores them again.
bool EndSaveChange(DbWholeChange& change, const std::vector<CUserEventRecord*>& added) {
  if (change.End()) return true;
  CEditModel::ForgetStored(added);
  Ask(res::kIdsUserEventsNotStored, plat::kMbOk | plat::kMbIconExclamation);
  return false;
}

}  // namespace

bool IsFamilyFileReadOnly() {
  return CurrentDatabase != nullptr && CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly;
}

bool ConfirmRemoveEvent(const std::string& label) {
  std::string text = res::LoadString(res::kIdsAskRemoveEvent);
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, label);
  return plat::MessageBox(text, res::LoadString(res::kIdsAppName),
                          plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2) ==
         plat::kIdYes;
}

// ---- individual ----

CIndividualEditSession::CIndividualEditSession(CIndividualNode* node, CIndividualNode* related,
                                               int mode) {
  if (mode == 0 && node != nullptr) {
    node_ = node;
    node_->AddRef();
    model_.LoadFromIndividual(node_);
    hasMarriages_ = DbGetRelationCount(node_->GetRin(), db::kRelSpouses, 1, 1) > 0 ? 1 : 0;
  } else {
    isNew_ = true;
    reserved_ = ReserveIndividual();
    CIndividualRecord blank;
    node_ = CIndividualNode::New(blank, 3, 0, 0, nullptr);
    node_->AddRef();
    node_->SetRin(reserved_);
    model_.LoadFromIndividual(node_);
  }
  model_.SetRelatedIndividual(related);
  const char sex = model_.GetSex();
  sexChoice_ = sex == 'F' ? 1 : sex == 'M' ? 0 : 2;
  noteAtOpen_ = node_->GetNoteLink();
  readOnly_ = IsFamilyFileReadOnly();
  model_.SetHasMarriages(hasMarriages_);
}

CIndividualEditSession::~CIndividualEditSession() {
  DbFreeMultimediaList(pendingMedia_);
  if (node_ != nullptr) node_->Release();
}

std::int32_t CIndividualEditSession::GetRin() const { return node_ ? node_->GetRin() : 0; }

std::string CIndividualEditSession::CaptionName(const std::string& typedName) const {
  if (!typedName.empty()) return typedName;
  return res::LoadString(isNew_ ? res::kIdsNewIndividual : res::kIdsUnknown);
}

int CIndividualEditSession::Save(const EditSessionHooks& hooks) {
  using namespace editsession;
  if (!hooks.CheckPassword()) {
    // Nothing typed here may stay, not even in the recent-entry lists.
    EditEnvironment().PutBackDittoLists(dittoAtOpen_);
    Discard(hooks);
    return kIdCancel;
  }
  if (readOnly_ || IsFamilyFileReadOnly()) {
    Ask(res::kIdsReadOnlyDevice, plat::kMbOk | plat::kMbIconExclamation);
    Discard(hooks);
    return kIdCancel;
  }
  if (model_.GetSurname().empty() && model_.GetGivenName().empty() &&
      model_.GetTitlePrefix().empty()) {
    Ask(res::kIdsNoName, plat::kMbOk | plat::kMbIconExclamation);
    focusRow_ = res::kIdsGivenName;
    return kStayOpen;
  }
  if (isNew_) {
    if (reserved_ <= 0) reserved_ = ReserveIndividual();
    node_->SetRin(reserved_);
    if (model_.GetSex() == 'U' && hooks.askSex) {
      const int choice = hooks.askSex();
      if (choice == 0) model_.SetSex('M');
      if (choice == 1) model_.SetSex('F');
    }
  }
  // The user events (with those added on the screen and their citations),
  // the individual and a new individual's items reach the file as one
  // change. Not stored: the screen stays open, so that OK tries again.
  const std::vector<CUserEventRecord*> added = model_.UnstoredUserEvents();
  DbWholeChange change;
  if (!StoreUserEvents(model_)) return kStayOpen;
  int answer = kIdOk;
  // The sealing's citations held for want of a parent family link, and the
  // names the user confirmed as new, go to the file with the record.
  if (!model_.StoreSealingCitations() || !model_.StoreNewStrings()) {
    answer = kIdCancel;
  } else if (!node_->SetFromScreen(model_.GetValues())) {
    answer = kIdCancel;
  } else {
    ScratchIndividualRecord.SetFromIndividualNode(*node_);
    if (DbUpdateRecord(node_->GetRin(), db::kIndividual, &ScratchIndividualRecord, 0) != 1)
      answer = kIdCancel;
    // Items that did not reach the file stay pending, and the screen open,
    // so that OK stores them again.
    else if (isNew_ && pendingMedia_ &&
             DbSaveMultimediaChain(node_->GetRin(), pendingMedia_.get(), db::kIndividual) != 1)
      answer = kStayOpen;
  }
  const bool ended = EndSaveChange(change, added);
  model_.EndSealingStore(ended && answer == kIdOk);
  if (!ended) return kStayOpen;
  if (answer != kIdOk) return answer;
  if (isNew_ && pendingMedia_) DbFreeMultimediaList(pendingMedia_);
  isNew_ = false;
  reserved_ = -1;
  if (hooks.setDittoIndividual) hooks.setDittoIndividual(node_->GetRin());
  return kIdOk;
}

int CIndividualEditSession::Cancel(const EditSessionHooks& hooks,
                                   const std::function<bool()>& takeOpenEdit) {
  using namespace editsession;
  // Nothing reaches the file unless the user says Yes; then everything the
  // screen shows does, as with Save.
  if (changed_) {
    const int answer = Ask(res::kIdsAskSave, plat::kMbYesNoCancel | plat::kMbIconQuestion);
    if (answer == plat::kIdYes) return takeOpenEdit && !takeOpenEdit() ? kStayOpen : Save(hooks);
    if (answer == plat::kIdCancel) return kStayOpen;
  }
  Discard(hooks);
  return kIdCancel;
}

void CIndividualEditSession::Discard(const EditSessionHooks& hooks) {
  closing_ = true;
  // Giving up an edit takes back what it wrote on the way; a write that
  // fails here was told by the engine, and closing the screen goes on.
  if (isNew_) {
    if (reserved_ > 0) (void)DbDeleteRecord(reserved_, db::kIndividual);
    reserved_ = -1;
    const std::int32_t note = node_->GetNoteLink();
    if (note != 0) (void)DbDeleteRecord(note, db::kNoteBlock);
    return;
  }
  const std::int32_t rin = node_->GetRin();
  if (hooks.setDittoIndividual) hooks.setDittoIndividual(rin);
  const std::int32_t note = node_->GetNoteLink();
  if (note != noteAtOpen_ && note != 0)
    (void)DbUpdateRecord(rin, db::kIndividualNoteBlock, note, 0);
}

CFieldListRow* CIndividualEditSession::AddUserEvent(std::int32_t eventType,
                                                    const EditSessionHooks& hooks) {
  if (!hooks.CheckPassword()) return nullptr;
  auto event = std::make_unique<CUserEventRecord>(model_.GetRecordNumber(), db::kOwnerIndividual,
                                                  eventType, 1);
  changed_ = true;
  return model_.AddUserEventRow(std::move(event));
}

// ---- marriage ----

CMarriageEditSession::CMarriageEditSession(CMarriageNode* marriage) : node_(marriage) {
  model_.LoadFromMarriage(marriage);
  mrin_ = marriage != nullptr ? marriage->GetMrin() : 0;
}

int CMarriageEditSession::Save(bool divorced, const EditSessionHooks& hooks) {
  using namespace editsession;
  if (!hooks.CheckPassword()) {
    saveRefused_ = true;
    return kStayOpen;
  }
  if (IsFamilyFileReadOnly()) {
    Ask(res::kIdsReadOnlyDevice, plat::kMbOk | plat::kMbIconExclamation);
    return kStayOpen;
  }
  // The user events (with those added on the screen and their citations)
  // and the marriage reach the file as one change.
  const std::vector<CUserEventRecord*> added = model_.UnstoredUserEvents();
  DbWholeChange change;
  if (!StoreUserEvents(model_)) return kStayOpen;
  model_.SetDivorced(divorced);
  int answer = kIdOk;
  if (!model_.StoreNewStrings()) answer = kIdCancel;
  if (answer == kIdOk && node_ != nullptr) {
    node_->SetFromScreen(model_.GetValues());
    ScratchMarriageRecord.SetFromNode(*node_);
    if (DbUpdateRecord(mrin_, db::kMarriage, &ScratchMarriageRecord, 0) != 1) answer = kIdCancel;
  }
  if (!EndSaveChange(change, added)) return kStayOpen;
  return answer;
}

int CMarriageEditSession::Cancel(bool divorced, const EditSessionHooks& hooks,
                                 const std::function<bool()>& takeOpenEdit) {
  using namespace editsession;
  // Nothing reaches the file unless the user says Yes; then everything the
  // screen shows does, as with Save.
  int answer = plat::kIdNo;
  if (changed_) answer = Ask(res::kIdsAskSave, plat::kMbYesNoCancel | plat::kMbIconQuestion);
  if (answer == plat::kIdYes)
    return takeOpenEdit && !takeOpenEdit() ? kStayOpen : Save(divorced, hooks);
  if (answer == plat::kIdNo) {
    cancelled_ = true;
    // After a Save refused for the edit password, nothing typed here stays.
    if (saveRefused_) EditEnvironment().PutBackDittoLists(dittoAtOpen_);
    return kIdCancel;
  }
  return kStayOpen;
}

int CMarriageEditSession::Delete(const EditSessionHooks& hooks) {
  using namespace editsession;
  if (!hooks.CheckPassword()) return kStayOpen;
  if (IsFamilyFileReadOnly()) {
    Ask(res::kIdsReadOnlyDevice, plat::kMbOk | plat::kMbIconExclamation);
    return kStayOpen;
  }
  if (Ask(res::kIdsAskDeleteMarriage,
          plat::kMbOkCancel | plat::kMbIconExclamation | plat::kMbDefButton2) != plat::kIdOk)
    return kStayOpen;
  // Unlinked and deleted as one change; a failed write (told by the engine)
  // leaves the marriage on the screen, and in the file as it was.
  DbWholeChange change;
  const bool deleted =
      DbUnlinkRIN(mrin_, db::kMarriage) != 0 && DbDeleteRecord(mrin_, db::kMarriage) == 1;
  if (!change.End() || !deleted) return kStayOpen;
  node_ = nullptr;
  deleted_ = true;
  return kIdCancel;
}

CFieldListRow* CMarriageEditSession::AddUserEvent(std::int32_t eventType,
                                                  const EditSessionHooks& hooks) {
  if (!hooks.CheckPassword()) return nullptr;
  auto event = std::make_unique<CUserEventRecord>(mrin_, db::kOwnerMarriage, eventType, 1);
  changed_ = true;
  return model_.AddUserEventRow(std::move(event));
}
