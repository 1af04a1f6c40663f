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

// Stores the screen's user events in their order; false when they did not
// reach the file.
bool StoreUserEvents(CEditModel& model) { return model.StoreUserEvents() >= 0; }

// Ends the change a Save writes in: the whole change when every call
// answered (stored), else none of it. False, after telling the user once,
// when it did not reach the file; the user events it added are then in
// memory only again, so that OK stores them again.
bool EndSaveChange(DbWholeChange& change, const DbChangeTelling& telling, bool stored,
                   const std::vector<CUserEventRecord*>& added, bool joinFailed = false) {
  if (stored && change.End()) return true;
  if (!stored) change.GiveUp();
  CEditModel::ForgetStored(added);
  // A link the relative's road refused told why itself.
  telling.TellFailed(joinFailed ? std::string() : res::LoadString(res::kIdsUserEventsNotStored));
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
    unnamedAtOpen_ = model_.GetSurname().empty() && model_.GetGivenName().empty() &&
                     model_.GetTitlePrefix().empty();
  } else {
    // Nothing is written for it yet: a kill, a Cancel or a Save that fails
    // leaves no record behind.
    isNew_ = true;
    CIndividualRecord blank;
    node_ = CIndividualNode::New(blank, 3, 0, 0, nullptr);
    node_->AddRef();
    node_->SetRin(0);
    model_.LoadFromIndividual(node_);
    shownRin_ = DbNextRecordNumber(db::kIndividual, 1);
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

std::int32_t CIndividualEditSession::GetShownRin() const {
  const std::int32_t rin = GetRin();
  return rin > 0 || !isNew_ ? rin : shownRin_;
}

void CIndividualEditSession::TakeRin(std::int32_t rin) {
  node_->SetRin(rin);
  model_.SetRecordNumber(rin);
  if (rin > 0) shownRin_ = rin;
}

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
    // A stored record that reached the screen without a name in a file whose
    // block map the open distrusts may have had its name lost on the way:
    // the change is refused for that damage, not asked for a name the user
    // never saw.
    const int shown = DbFailureBoxesShown();
    if (unnamedAtOpen_ && DbTellDamagedMapRefusal() == 1) {
      (void)DbTellLastFailureAgain(shown);
    } else {
      Ask(res::kIdsNoName, plat::kMbOk | plat::kMbIconExclamation);
      focusRow_ = res::kIdsGivenName;
    }
    return kStayOpen;
  }
  if (isNew_ && model_.GetSex() == 'U' && hooks.askSex) {
    const int choice = hooks.askSex();
    if (choice == 0) model_.SetSex('M');
    if (choice == 1) model_.SetSex('F');
  }
  // A new individual's record with its notes and citations, the user events
  // (with those added on the screen and their citations), the individual
  // and a new individual's items reach the file as one change, or nothing
  // of them does: the screen then stays open, so that OK tries again.
  const std::vector<CUserEventRecord*> added = model_.UnstoredUserEvents();
  const DbChangeTelling telling;
  const bool adding = isNew_ && GetRin() <= 0;
  DbWholeChange change;
  bool joinFailed = false;
  const auto store = [&] {
    if (adding) {
      // The new individual joins the name tree and the name index once,
      // with its names: a blank record would be placed first and then moved.
      if (!model_.StoreNewStrings() || !node_->SetFromScreen(model_.GetValues())) return false;
      ScratchIndividualRecord.SetFromIndividualNode(*node_);
      const std::int32_t rin = DbAddRecord(db::kIndividual, 1, &ScratchIndividualRecord);
      if (rin <= 0) return false;
      TakeRin(rin);
      if (!pendingNotes_.empty()) {
        const std::int32_t block = DbSetNotes(rin, pendingNotes_, 0, 0, db::kIndividual);
        if (block <= 0) return false;
        node_->SetNoteLink(block);
      }
      if (!model_.StoreNewCitations()) return false;
    }
    // The sealing's citations held for want of a parent family link, and
    // the names the user confirmed as new, go to the file with the record.
    if (!StoreUserEvents(model_) || !model_.StoreSealingCitations() ||
        !model_.StoreNewStrings() || !node_->SetFromScreen(model_.GetValues()))
      return false;
    ScratchIndividualRecord.SetFromIndividualNode(*node_);
    if (DbUpdateRecord(node_->GetRin(), db::kIndividual, &ScratchIndividualRecord, 0) != 1)
      return false;
    if (isNew_ && pendingMedia_ &&
        DbSaveMultimediaChain(node_->GetRin(), pendingMedia_.get(), db::kIndividual) != 1)
      return false;
    if (adding && join_ && !join_(node_->GetRin())) {
      joinFailed = true;
      return false;
    }
    return true;
  };
  const bool stored = store();
  const bool ended = EndSaveChange(change, telling, stored, added, joinFailed);
  model_.EndSealingStore(ended);
  if (adding) model_.EndNewCitationsStore(ended);
  if (!ended) {
    // Items, notes and citations that did not reach the file stay pending;
    // a record this Save added is not in the file.
    if (adding) {
      TakeRin(0);
      node_->SetNoteLink(0);
    }
    return kStayOpen;
  }
  if (isNew_ && pendingMedia_) DbFreeMultimediaList(pendingMedia_);
  pendingNotes_.clear();
  isNew_ = false;
  if (hooks.setDittoIndividual) hooks.setDittoIndividual(node_->GetRin());
  return kIdOk;
}

int CIndividualEditSession::Cancel(const EditSessionHooks& hooks,
                                   const std::function<bool()>& takeOpenEdit,
                                   bool openEditChanged) {
  using namespace editsession;
  // Nothing reaches the file unless the user says Yes; then everything the
  // screen shows does, as with Save.
  if (changed_ || openEditChanged) {
    const int answer = Ask(res::kIdsAskSave, plat::kMbYesNoCancel | plat::kMbIconQuestion);
    if (answer == plat::kIdYes) return takeOpenEdit && !takeOpenEdit() ? kStayOpen : Save(hooks);
    if (answer == plat::kIdCancel) return kStayOpen;
  }
  Discard(hooks);
  return kIdCancel;
}

void CIndividualEditSession::Discard(const EditSessionHooks& hooks) {
  closing_ = true;
  // A new individual wrote nothing: its notes, citations and items were
  // held on the screen and go with it.
  if (isNew_) return;
  // Giving up an edit takes back what it wrote on the way; a write that
  // fails here was told by the engine, and closing the screen goes on.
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
  // and the marriage reach the file as one change, or nothing of them does.
  const std::vector<CUserEventRecord*> added = model_.UnstoredUserEvents();
  const DbChangeTelling telling;
  DbWholeChange change;
  bool stored = StoreUserEvents(model_);
  model_.SetDivorced(divorced);
  if (stored && !model_.StoreNewStrings()) stored = false;
  if (stored && node_ != nullptr) {
    node_->SetFromScreen(model_.GetValues());
    ScratchMarriageRecord.SetFromNode(*node_);
    if (DbUpdateRecord(mrin_, db::kMarriage, &ScratchMarriageRecord, 0) != 1) stored = false;
  }
  if (!EndSaveChange(change, telling, stored, added)) return kStayOpen;
  return kIdOk;
}

int CMarriageEditSession::Cancel(bool divorced, const EditSessionHooks& hooks,
                                 const std::function<bool()>& takeOpenEdit,
                                 bool openEditChanged) {
  using namespace editsession;
  // Nothing reaches the file unless the user says Yes; then everything the
  // screen shows does, as with Save.
  int answer = plat::kIdNo;
  if (changed_ || openEditChanged) answer = Ask(res::kIdsAskSave, plat::kMbYesNoCancel | plat::kMbIconQuestion);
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
