/*
 * Connects the editing screens to the application in two ways: as functions stored in
 * AppScreens(), called with a parent widget and a record number, and as tool commands bound to the
 * application object. The command functions take a record number from the active view, stop
 * quietly when it is not positive, run a modal screen and then have the view show its person
 * again. For individuals and marriages both ways share one routine, which reads the record afresh
 * and wraps it in a node for the length of the dialog.
 */
#include "EditCommands.h"

#include <algorithm>

#include "AddRelatives.h"
#include "AppScreens.h"
#include "CommandIds.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EditIndividualDialog.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "KorApp.h"
#include "KorView2.h"
#include "MainFrame.h"
#include "MarriageDialog.h"
#include "MarriageNode.h"
#include "MarriageRecord.h"
#include "OrderDialogs.h"
#include "ParentsOfDialog.h"
#include "RecordAccess.h"
#include "SmallRecordDialogs.h"
#include "SourceDialogs.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// Edit Individual on rin; true after Save.
bool EditIndividualRin(QWidget* parent, std::int32_t rin) {
  if (rin <= 0) return false;
  CIndividualRecord record;
  if (family::Read(record, rin) != 1) return false;
  CIndividualNode* node = CIndividualNode::New(record, 3, 0, 0, nullptr);
  // The dialog gets a raw pointer, so a reference is held for its whole life. The inner block
  // destroys the dialog, session included, before Release can let the node go.
  node->AddRef();
  bool saved = false;
  {
    CEditIndividualDialog dialog(parent, node, nullptr, 0);
    dialog.caption = res::LoadString(res::kIdsEditIndividual);
    saved = dialog.exec() == QDialog::Accepted;
  }
  node->Release();
  return saved;
}

void EditIndividual(CKorApp* app) {
  const std::int32_t rin = app->ActiveViewRin();
  if (rin <= 0) return;
  EditIndividualRin(app->GetMainFrame(), rin);
  // Shown again after Cancel too: notes, for one, are stored by their own dialog without waiting
  // for Save.
  app->ShowInActiveView(rin);
}

// The Marriage screen on mrin; false when the marriage cannot be read.
bool EditMarriageMrin(QWidget* parent, std::int32_t mrin) {
  CMarriageRecord record;
  if (mrin <= 0 || family::Read(record, mrin) != 1) return false;
  CMarriageNode* node = nullptr;
  // ReleaseMarriageRef gives this reference back only after the inner block has destroyed the
  // dialog that uses the node.
  SetMarriageRef(node, CMarriageNode::New(record));
  {
    CMarriageDialog dialog(parent, node);
    dialog.exec();
  }
  ReleaseMarriageRef(node);
  return true;
}

void EditMarriage(CKorApp* app) {
  const std::int32_t mrin = app->ActiveEditMarriageMrin();
  if (mrin <= 0) return;
  // True means that the screen ran, not that something was saved, so a cancelled edit refreshes
  // the view as well.
  if (EditMarriageMrin(app->GetMainFrame(), mrin)) app->ShowInActiveView(app->ActiveViewRin());
}

// Edit > Parents: the parent families of the active view's person.
void EditParents(CKorApp* app) {
  const std::int32_t rin = app->ActiveViewRin();
  if (rin <= 0) return;
  {
    editui::CParentsOfDialog dialog(rin, false, app->GetMainFrame());
    dialog.exec();
  }
  app->ShowInActiveView(rin);
}

// Edit > Parents' Marriage (family view): the Marriage screen on the
// parents' marriage of the focus individual: the one the view shows for
// the primary individual, else the first of the selected individual's.
void EditParentsMarriage(CKorApp* app) {
  shell::famview::CommandFocus focus;
  if (!app->ActiveFamilyFocus(focus) || focus.individual <= 0) return;
  std::int32_t mrin = 0;
  if (focus.individual == focus.primary) {
    if (CKorView2* view = app->ActiveFamilyView())
      if (CMarriageNode* parents = view->Model()->ParentsMarriage()) mrin = parents->GetMrin();
  }
  // Also reached when the family view holds no parents' marriage for the primary individual. A
  // result of 0 is turned away by EditMarriageMrin, so nothing opens then.
  if (mrin <= 0) mrin = addrelative::ParentMarriageOf(focus.individual, 0);
  if (EditMarriageMrin(app->GetMainFrame(), mrin)) app->ShowInActiveView(focus.primary);
}

// Edit > Order Spouses / Order Children: the active person's marriages (in
// the family view the primary individual's) or the active marriage's
// children.
void EditOrder(CKorApp* app, COrderList::Mode mode) {
  shell::famview::CommandFocus focus;
  const std::int32_t rin = app->ActiveFamilyFocus(focus) ? focus.primary : app->ActiveViewRin();
  // The kind of number follows the mode: a person's for spouses, a marriage's for children. Load
  // and the dialog get the mode along with it.
  const std::int32_t owner = mode == COrderList::kSpouses ? rin : app->ActiveViewMrin();
  if (owner <= 0) return;
  // The current marriage, or the family view's current child, is the entry
  // selected at first.
  std::int32_t current = app->ActiveViewMrin();
  if (mode == COrderList::kChildren) {
    const CKorView2* view = app->ActiveFamilyView();
    const CIndividualNode* child =
        view && view->Model() ? view->Model()->GetPaneContent(shell::famview::kPaneChildren)
                              : nullptr;
    current = child ? child->GetRin() : 0;
  }
  // This list serves only to turn the current record number into a position for the dialog.
  COrderList entries;
  entries.Load(owner, mode, 0);
  {
    // A negative index, for an entry that is not found, becomes 0 and so selects the first line.
    editui::CSpouseChildOrderDialog dialog(app->GetMainFrame(), owner, mode,
                                           std::max(0, entries.IndexOf(current)));
    dialog.exec();
  }
  app->ShowInActiveView(rin);
}

}  // namespace

void RegisterEditCommands(CKorApp& app) {
  // The command lambdas outlive this call, so they copy this pointer; the application object must
  // live as long as its commands.
  CKorApp* owner = &app;
  AppScreens().editIndividual = EditIndividualRin;
  AppScreens().editMarriage = EditMarriageMrin;
  AppScreens().otherMarriages = [](QWidget* parent, std::int32_t rin, int index) {
    editui::COtherMarriagesDialog dialog(parent, rin, index);
    const int result = dialog.exec();
    // Results from 5 up carry a list position: 5 gives index 0 and 7 gives index 2. Lower results
    // give -1, because 0 is a valid index.
    return result >= 5 ? result - 5 : -1;
  };
  AppScreens().spouseOrder = [](QWidget* parent, std::int32_t rin, int index) {
    editui::CSpouseChildOrderDialog dialog(parent, rin, COrderList::kSpouses, index);
    // Only an answer of exactly 1 from CheckEditPassword opens the gate.
    if (CKorApp* app = CKorApp::Instance())
      dialog.gate.checkPassword = [app] { return app->CheckEditPassword() == 1; };
    const int result = dialog.exec();
    const std::vector<std::int32_t>& numbers = dialog.Order().Numbers();
    // A result below 5 wraps to a huge index here, which is harmless as the next line tests the
    // result before using it. With result 6 and three entries numbers[1] is returned; a position
    // past the end gives 0.
    const std::size_t chosen = static_cast<std::size_t>(result - 5);
    return result >= 5 && chosen < numbers.size() ? numbers[chosen] : 0;
  };
  AppScreens().marriagesFor = [](QWidget* parent, std::int32_t rin) {
    editui::CMarriagesForDialog dialog(parent, rin);
    dialog.selectionOnly = true;
    return dialog.exec() == fw::kIdOk ? dialog.result : 0;
  };
  AppScreens().familiesFor = [](QWidget* parent, std::int32_t rin, std::int32_t& value) {
    editui::CFamiliesForDialog dialog(parent, rin);
    if (dialog.exec() != fw::kIdOk) return false;
    // Written on OK only, so after a cancel the caller's variable keeps what it held.
    value = dialog.value;
    return true;
  };
  AppScreens().selectRepository = [](QWidget* parent) {
    notesui::CSelectRepositoryDialog dialog(0, false, parent);
    return dialog.exec() == fw::kIdOk ? dialog.chosen : 0;
  };
  app.SetToolCommand(
      shell::kIdEditIndividual, [owner] { EditIndividual(owner); }, true);
  app.SetToolCommand(
      shell::kIdEditMarriage, [owner] { EditMarriage(owner); }, true);
  app.SetToolCommand(
      shell::kIdEditParents, [owner] { EditParents(owner); }, true);
  // Add > Parents: the same screen, behind the edit password.
  app.SetToolCommand(
      shell::kIdAddParents,
      [owner] {
        if (owner->CheckEditPassword() == 1) EditParents(owner);
      },
      true);
  app.SetToolCommand(
      shell::kIdEditParentsMarriage, [owner] { EditParentsMarriage(owner); }, true);
  app.SetToolCommand(
      shell::kIdEditOrderSpouses, [owner] { EditOrder(owner, COrderList::kSpouses); }, true);
  app.SetToolCommand(
      shell::kIdEditOrderChildren, [owner] { EditOrder(owner, COrderList::kChildren); }, true);
}
