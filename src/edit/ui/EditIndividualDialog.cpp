/*
 * Runs the modal editing screen of one individual: a field list over an edit model, with buttons
 * for notes, sources, address and media. The session holds the model and decides what Save and
 * Cancel do, while this class shows the state and passes on the user's actions. A finished cell
 * goes through owner_ into the model, and the callback marks the session changed and queues a new
 * heading. Commands that reload the rows end the open cell edit first. A new individual has no
 * record yet, so several methods branch on IsNew() and use lists held by the session.
 */
#include "EditIndividualDialog.h"
#include "IndividualRecord.h"
#include "NotesDialogs.h"
#include "RecordAccess.h"

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "AppScreens.h"
#include "CharacterMapPopup.h"
#include "DbCodes.h"
#include "EditEnvironment.h"
#include "EventTypeDialogs.h"
#include "FieldListRow.h"
#include "FieldListWidget.h"
#include "IndividualNode.h"
#include "KorApp.h"
#include "MultimediaChain.h"
#include "ParentsOfDialog.h"
#include "QtPorts.h"
#include "RowCitations.h"
#include "SmallRecordDialogs.h"
#include "SourceDialogs.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TimeStamp.h"
#include "UserEventRecord.h"

namespace {

QString Text(const char* text) { return QString::fromLatin1(text); }
// Code page text, private pairs included.
QString Str(const std::string& text) { return fw::ToQString(text); }

// Baptism, endowment and the sealings are shown.
bool ShowZel() {
  // Without an application object they count as hidden.
  CKorApp* app = CKorApp::Instance();
  return app != nullptr && app->m_options.showZel != 0;
}

}  // namespace

// Builds and wires the controls only; record texts and rows wait for OnInitDialog, because the
// caller sets the caption and presets after construction. session_ must stay declared before
// owner_, which takes the address of its model.
CEditIndividualDialog::CEditIndividualDialog(QWidget* parent, CIndividualNode* individual,
                                             CIndividualNode* related, int mode)
    : fw::CResizableDialog(parent),
      caption(res::LoadString(res::kIdsAddIndividual)),
      session_(individual, related, mode),
      owner_(&session_.Model(),
             [this] {
               session_.SetChanged();
               // Waits for the event loop, so the heading is redrawn after the handling of the
               // current cell has returned. With this as the context object, Qt drops the call if
               // the dialog is destroyed first.
               QTimer::singleShot(0, this, [this] { UpdateHeading(); });
             }),
      hooks_(editui::ApplicationHooks(this)) {
  auto* heading = AddControl(kIdcHeading, new QLabel);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  heading->setFont(bold);
  // An explicit minimum replaces the label's own size hint, which grows with its text; a long name
  // would otherwise keep the dialog from being narrowed.
  heading->setMinimumWidth(DialogUnitsToPixels(200, 0).width());
  list_ = AddControl(kIdcList, new CFieldListWidget);
  list_->SetupColumns(QString(), editui::kLabelWidth, QString(), editui::kValueWidth,
                      editui::kMarkerWidth);
  list_->List().SetOwner(&owner_);
  owner_.onButton = [this](int row, int count) { return OnRowCitations(row, count); };
  list_->setMinimumSize(editui::kLabelWidth + editui::kValueWidth + editui::kMarkerWidth + 24,
                        DialogUnitsToPixels(0, 180).height());

  auto* buttons = new QVBoxLayout;
  const struct {
    int id;
    const char* text;
  } entries[] = {{fw::kIdOk, "&Save"},
                 {fw::kIdCancel, "Cancel"},
                 {kIdcOptions, "&Options"},
                 {kIdcHelp, "&Help"}};
  for (const auto& s : entries) buttons->addWidget(AddControl(s.id, new QPushButton(Text(s.text))));
  buttons->addSpacing(DialogUnitsToPixels(0, 8).height());
  const struct {
    int id;
    const char* text;
    int tip;
  } pictures[] = {{kIdcNotes, "&Notes", res::kIdsNotesTip},
                  {kIdcSources, "Sou&rces", res::kIdsViewAllSourcesTip},
                  {kIdcAddress, "&Address", res::kIdsAddressTip},
                  {kIdcMedia, "&Media", res::kIdsMultimediaTip}};
  for (const auto& s : pictures) {
    auto* button = AddControl(s.id, new QPushButton(Text(s.text)));
    button->setToolTip(Str(res::LoadString(s.tip)));
    buttons->addWidget(button);
  }
  buttons->addStretch();
  buttons->addWidget(AddControl(kIdcLegend, new QLabel(Text("s = sources"))));
  Control<QPushButton>(fw::kIdOk)->setDefault(true);
  Control<QPushButton>(kIdcHelp)->setEnabled(false);

  auto* statics = new QHBoxLayout;
  statics->addWidget(AddControl(kIdcRin, new QLabel(Text("RIN:"))));
  statics->addWidget(AddControl(kIdcSbn, new QLabel), 1);
  statics->addWidget(AddControl(kIdcLastChanged, new QLabel));

  auto* grid = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(heading);
  left->addWidget(list_, 1);
  left->addLayout(statics);
  grid->addLayout(left, 1);
  grid->addLayout(buttons);
  setLayout(grid);

  connect(Control<QPushButton>(fw::kIdOk), &QPushButton::clicked, this,
          &CEditIndividualDialog::accept);
  connect(Control<QPushButton>(fw::kIdCancel), &QPushButton::clicked, this,
          &CEditIndividualDialog::reject);
  connect(Control<QPushButton>(kIdcOptions), &QPushButton::clicked, this, [this] {
    QPushButton* button = Control<QPushButton>(kIdcOptions);
    button->setFocus();
    OptionsMenu()->exec(button->mapToGlobal(QPoint(0, button->height())));
  });
  connect(Control<QPushButton>(kIdcAddress), &QPushButton::clicked, this,
          &CEditIndividualDialog::OnAddress);
  connect(Control<QPushButton>(kIdcNotes), &QPushButton::clicked, this,
          &CEditIndividualDialog::OnNotes);
  connect(Control<QPushButton>(kIdcSources), &QPushButton::clicked, this,
          &CEditIndividualDialog::OnSources);
  // Alt+N, Alt+R, Alt+A and Alt+M are the picture buttons' mnemonics (a
  // second shortcut on the same key would make both ambiguous). The
  // collection is a screen the program registers; without it Media is off.
  EnableControl(kIdcMedia, AppScreens().multimediaCollection != nullptr);
  connect(Control<QPushButton>(kIdcMedia), &QPushButton::clicked, this,
          &CEditIndividualDialog::OnMultimedia);
  connect(list_, &CFieldListWidget::resized, this, [this] { editui::FitValueColumn(list_); });

  const struct {
    QKeySequence keys;
    int section;
  } sections[] = {{QKeySequence(Text("Alt+P")), res::kIdsPersonal},
                  {QKeySequence(Text("Alt+E")), res::kIdsEvents},
                  {QKeySequence(Text("Alt+L")), res::kIdsOrdinances},
                  {QKeySequence(Text("Alt+T")), res::kIdsOther},
                  {QKeySequence(Text("Alt+V")), res::kIdsOtherEvents}};
  for (const auto& s : sections) {
    // Copied so that the lambda keeps the number by value; the array and s are gone by the time a
    // key is pressed.
    const int section = s.section;
    connect(new QShortcut(s.keys, this), &QShortcut::activated, this,
            [this, section] { GoToSection(section); });
  }
  editui::AddEditingKeys(this, list_);
}

// Members are destroyed before the QWidget base deletes its child widgets, so the list would
// outlive owner_ and the model. ReleaseScreen therefore detaches and empties it here, and
// dropping, set first, makes owner_ ignore a cell that closes on the way.
CEditIndividualDialog::~CEditIndividualDialog() {
  owner_.dropping = true;
  editui::ReleaseScreen(this, list_);
}

// The menu is built on the first call and kept, with the dialog as its parent. The enabled states
// depend on the current row and are worked out again on each call.
QMenu* CEditIndividualDialog::OptionsMenu() {
  if (menu_ == nullptr) {
    menu_ = new QMenu(this);
    menu_->addAction(Text("New &Event/Attribute..."), this, &CEditIndividualDialog::OnNewEvent);
    removeAction_ = menu_->addAction(Text("Remo&ve Event/Attribute"), this,
                                     &CEditIndividualDialog::OnRemoveEvent);
    parentsAction_ = menu_->addAction(Text("Edit &Parents"), this, [this] {
      CIndividualNode* node = session_.Node();
      if (node == nullptr || node->GetRin() <= 0) return;
      // The rows may be reloaded below, so an open cell is ended while its row still exists.
      list_->List().EndCurrentEdit(1, 1);
      // What the screen holds of the parent families: the first link, the
      // parents in use and the primary sealing.
      auto held = [node] {
        const CIndividualLinks* links = node->GetLinks();
        const CSealingToParentsOrdinance* sealing = node->GetSealingToParents();
        // With parentLink 12, parents' marriage 40 and no sealing the key is "12|40"; without
        // links it is "0|0". A sealing adds its date, temple code and first citation, so a sealing
        // that appears, disappears or changes in one of these gives another key.
        std::string key = std::to_string(links != nullptr ? links->parentLink : 0) + "|" +
                          std::to_string(links != nullptr ? links->ParentsMrin() : 0);
        if (sealing != nullptr)
          key += "|" + sealing->GetDateString() + "|" + sealing->templeCode + "|" +
                 std::to_string(sealing->firstCitation);
        return key;
      };
      const std::string before = held();
      {
        editui::CParentsOfDialog dialog(node->GetRin(), false, this, node);
        dialog.exec();
      }
      // An equal key means that the dialog left these values alone, and the list keeps its rows
      // and position.
      if (held() == before) return;
      // The dialog worked on this screen's own node, so the model has to take over the links
      // before the rows are built from it again.
      session_.Model().TakeParentLinks();
      list_->List().Reload(&session_.Model(), nullptr);
      list_->Refresh();
    });
    menu_->addSeparator();
    menu_->addAction(Text("&Notes\tAlt+N"), this, &CEditIndividualDialog::OnNotes);
    menu_->addAction(Text("Sou&rces\tAlt+R"), this, &CEditIndividualDialog::OnSources);
    menu_->addAction(Text("&Address\tAlt+A"), this, &CEditIndividualDialog::OnAddress);
    menu_->addAction(Text("&Multimedia\tAlt+M"), this, &CEditIndividualDialog::OnMultimedia)
        ->setEnabled(AppScreens().multimediaCollection != nullptr);
    menu_->addSeparator();
    menu_->addAction(Text("&Character Map\tF7"), this,
                     [this] { list_->List().ShowCharacterMapForCell(); });
    menu_->addAction(Text("&Date Calculator\tShift+F7"), this,
                     [this] { editui::RunDateCalculator(this); });
  }
  PrepareMenu();
  return menu_;
}

// Uses both action pointers untested, so it may run only after OptionsMenu has created them.
void CEditIndividualDialog::PrepareMenu() {
  removeAction_->setEnabled(editui::UserEventOfRow(session_.Model(), CurrentRow()) != nullptr);
  // Parent families belong to an individual already in the file.
  parentsAction_->setEnabled(session_.Node() != nullptr && session_.Node()->GetRin() > 0);
}

// Callers hand the result to UserEventOfRow, which accepts null for a line without a row.
CFieldListRow* CEditIndividualDialog::CurrentRow() const {
  return list_->List().GetRowObject(list_->List().GetCurrentLine());
}

// Fills in what the constructor could not know. The presets and the marriage flag go into the
// model before Reload, because the rows are built from the model; set later, they would not show
// until the next reload.
void CEditIndividualDialog::OnInitDialog() {
  fw::CResizableDialog::OnInitDialog();
  CKorApp* app = CKorApp::Instance();
  // done() and ReleaseScreen give this up again; a pointer left behind would refer to a closed
  // screen.
  if (app != nullptr) app->SetAcceleratorWindow(this);
  CIndividualNode* node = session_.Node();
  const std::int32_t stamp = node ? node->GetRecordNumber(0) : 0;
  // A stamp of 0, as for a missing node, leaves the label blank instead of showing a meaningless
  // date.
  if (stamp != 0) {
    CTimeStamp time;
    time.SetStamp(stamp);
    SetControlText(kIdcLastChanged,
                   res::LoadString(res::kIdsLastChanged) + ": " + time.FormatDate());
  }
  // Shown as fixed text only while its editing is switched off, and only when there is a number to
  // show.
  if (!EditEnvironment().options.allowSbnEdit) {
    const std::string sbn = session_.Model().GetSBN();
    if (!sbn.empty())
      SetControlText(kIdcSbn, res::LoadString(res::kIdsStirpbankNumber) + ": " + sbn);
  }
  SetControlText(kIdcRin, "RIN: " + std::to_string(session_.GetShownRin()));
  if (!presetSurname.empty()) session_.Model().SetSurname(presetSurname, 0);
  // Any other value, the default 0 included, leaves the model's sex as it is.
  if (presetSex == 'M' || presetSex == 'F') session_.Model().SetSex(presetSex);
  setWindowTitle(Str(caption));
  session_.Model().SetHasMarriages(session_.HasMarriages());
  list_->List().Reload(&session_.Model(), nullptr);
  list_->Refresh();
  UpdatePictures();
  UpdateHeading();
}

void CEditIndividualDialog::resizeEvent(QResizeEvent* event) {
  // An open edit is ended before the new size is laid out, since the value column changes width
  // with the list. list_ is null until the constructor has created it.
  if (list_ != nullptr) list_->List().EndCurrentEdit(1, 1);
  fw::CResizableDialog::resizeEvent(event);
}

void CEditIndividualDialog::showEvent(QShowEvent* event) {
  fw::CResizableDialog::showEvent(event);
  // placed_ limits this to the first show, so hiding and showing the dialog again does not undo a
  // move by the user.
  editui::PlaceOnFirstShow(this, "Individual", placed_);
}

// Fills a scratch node from the model and lets it format the name. Names typed but not saved are
// thus included, and the session's own node stays untouched.
std::string CEditIndividualDialog::ShownName() {
  CIndividualEditModel& model = session_.Model();
  CIndividualNode name;
  name.SetSurname(model.GetSurname());
  name.SetGivenNames(model.GetGivenName());
  name.SetTitle(model.GetTitlePrefix());
  name.SetSuffix(model.GetTitleSuffix());
  return name.FormatName(0, CIndividualNode::kMaxNameChars, 0, nullptr);
}

void CEditIndividualDialog::UpdateHeading() {
  auto* heading = Control<QLabel>(kIdcHeading);
  // The text is cut to the label's present width, and a longer name ends in an ellipsis. Setting
  // the text only when it differs avoids needless layout work, as this runs after each reported
  // change.
  const QString text =
      heading->fontMetrics().elidedText(Str(ShownName()), Qt::ElideRight, heading->width());
  if (heading->text() != text) heading->setText(text);
}

// Redraws the four buttons to show which kinds of data exist. For a new individual, media and
// notes are judged by what the session holds pending, for a stored one by the database and the
// node; sources follow the model in both cases. Call it after anything that may have changed one
// of these.
void CEditIndividualDialog::UpdatePictures() {
  CIndividualNode* node = session_.Node();
  Control<QPushButton>(kIdcAddress)
      ->setIcon(editui::ButtonPicture(0, node != nullptr && !node->IsContactEmpty()));
  const bool media = session_.IsNew() ? session_.PendingMedia() != nullptr
                                      : DbGetMultimediaHead(session_.GetRin(), db::kIndividual) > 0;
  Control<QPushButton>(kIdcMedia)->setIcon(editui::ButtonPicture(1, media));
  const bool notes = session_.IsNew() ? !session_.PendingNotes().empty()
                                      : node != nullptr && node->HasNotes();
  Control<QPushButton>(kIdcNotes)->setIcon(editui::ButtonPicture(2, notes));
  Control<QPushButton>(kIdcSources)
      ->setIcon(editui::ButtonPicture(3, session_.Model().HasCitations() != 0));
}

// A stored individual's notes are written by their own dialog at once; the
// stored record keeps its note link whatever this screen saves, so only the
// picture follows. A new individual's wait on the screen for its Save.
void CEditIndividualDialog::OnNotes() {
  CIndividualNode* node = session_.Node();
  if (node == nullptr) return;
  CKorApp* app = CKorApp::Instance();
  const bool selectorFirst = app && app->m_options.editNote != 0;
  if (session_.IsNew()) {
    std::string& held = session_.PendingNotes();
    // The dialog edits the held text in place through the pointer, so only a copy taken beforehand
    // can tell whether it changed. Closing it without a change does not mark the session.
    const std::string before = held;
    // The name as typed so far: a new individual has none stored yet.
    notesui::RunNotesDialog(this, 'I', 0, selectorFirst, 0, 0, ShownName(), &held,
                            [this] { return session_.Model().HeldCitedItems(ShowZel()); });
    if (held != before) session_.SetChanged();
    UpdatePictures();
    return;
  }
  if (node->GetRin() <= 0) return;
  notesui::RunNotesDialog(this, 'I', node->GetRin(), selectorFirst, 0, 0, ShownName());
  CIndividualRecord stored;
  // The node was loaded before the dialog ran, so its note link is read back from the file;
  // HasNotes would otherwise answer from the old state. If the read fails, the old link stays.
  if (family::Read(stored, node->GetRin()) == 1)
    node->SetNoteLink(stored.numbers[CIndividualRecord::kFirstNote]);
  UpdatePictures();
}

// An individual not stored yet collects its items in the pending list, which
// Save writes with it.
void CEditIndividualDialog::OnMultimedia() {
  if (!AppScreens().multimediaCollection) return;
  // 0 stands for an individual without a record. One that is not new must have a positive number,
  // or there is nothing to attach items to.
  const std::int32_t rin = session_.IsNew() ? 0 : session_.GetRin();
  if (!session_.IsNew() && rin <= 0) return;
  AppScreens().multimediaCollection(this, rin, session_.PendingMedia());
  UpdatePictures();
}

void CEditIndividualDialog::OnSources() {
  CIndividualNode* node = session_.Node();
  if (node == nullptr) return;
  // Stored citations are looked up by record number, which a new individual lacks; its list is
  // gathered from the model instead.
  if (session_.IsNew()) {
    // The citations of a new individual are those the screen holds.
    notesui::RunViewHeldSources(this, session_.Model().HeldCitedItems(ShowZel()), ShownName());
  } else if (node->GetRin() > 0) {
    notesui::RunViewSources(this, 'I', node->GetRin(), ShownName());
  }
  UpdatePictures();
}

// Works out who owns the citations of the row, runs the sources screen on that owner and takes the
// outcome back into the model. If no owner is found, count goes back unchanged and no screen
// opens.
int CEditIndividualDialog::OnRowCitations(int line, int count) {
  RowCitationOwner target;
  const auto find = [&](std::int32_t rin) {
    // The password check is passed as a function, so the user is asked only if the lookup calls
    // it.
    return IndividualRowCitations(session_.Model(), rin, list_->List().GetRowObject(line), target,
                                  [this] { return hooks_.CheckPassword() != 0; });
  };
  // A new individual's citations are held on the screen until its Save.
  if (!find(session_.IsNew() ? 0 : session_.GetRin())) return count;
  std::string name = session_.Model().GetGivenName();
  const std::string surname = session_.Model().GetSurname();
  // The space goes in only between two parts that both exist: "Ann" without a surname stays "Ann",
  // with no blank at its end.
  if (!name.empty() && !surname.empty()) name += ' ';
  name += surname;
  editui::RunRowSourcesFor(this, target, name, "");
  // Citations the screen holds reach the file only with Save.
  if (target.held != nullptr && !target.held->empty()) session_.SetChanged();
  const std::int32_t first = TakeRowCitations(target, &session_.Model());
  UpdatePictures();
  return first;
}

void CEditIndividualDialog::OnAddress() {
  CIndividualNode* node = session_.Node();
  if (node == nullptr) return;
  // Ended before the caption is made, so that a name still being typed reaches it through
  // ShownName.
  list_->List().EndCurrentEdit(1, 1);
  editui::CContactInfoDialog dialog(this, *node);
  dialog.captionInsert = session_.CaptionName(ShownName());
  if (dialog.exec() == fw::kIdOk) UpdatePictures();
}

void CEditIndividualDialog::OnNewEvent() {
  // Asked before the selection, so a user who is refused does not first pick an event type in
  // vain.
  if (!hooks_.CheckPassword()) return;
  CSelectEventDialog select(session_.CaptionName(ShownName()), 'I', this, -1);
  if (select.exec() != fw::kIdOk) return;
  // Ended only once a type has been chosen; cancelling the selection leaves the open cell as it
  // was.
  list_->List().EndCurrentEdit(1, 1);
  CFieldListRow* row = session_.AddUserEvent(select.chosen, hooks_);
  if (row == nullptr) return;
  // The new row is handed to Reload, unlike the other reloads here, which pass null.
  list_->List().Reload(&session_.Model(), row);
  list_->Refresh();
}

void CEditIndividualDialog::OnRemoveEvent() {
  // Ending the edit comes before the lookup, because a commit may change the model; the event
  // pointer is then fetched from its final state.
  list_->List().EndCurrentEdit(1, 1);
  CUserEventRecord* event = editui::UserEventOfRow(session_.Model(), CurrentRow());
  if (event == nullptr) return;
  if (!hooks_.CheckPassword()) return;
  if (!ConfirmRemoveEvent(event->GetLabel())) return;
  // The label for the question was read earlier; event must not be used after this call.
  session_.Model().RemoveUserEvent(event);
  session_.SetChanged();  // removed from the file only by Save
  list_->List().Reload(&session_.Model(), nullptr);
  list_->Refresh();
}

void CEditIndividualDialog::GoToSection(int labelId) { editui::GoToSection(list_, labelId); }

void CEditIndividualDialog::OnOK() {
  // If the open cell cannot be ended, the screen stays open and nothing is saved.
  if (!list_->List().EndCurrentEdit(1, 1)) return;
  const int result = session_.Save(hooks_);
  if (result == editsession::kStayOpen) {
    // The Save may have set rows (the sex asked for) before the change was
    // refused; the screen shows what the next Save will store.
    list_->Refresh();
    // The focus row is a label id that names the row needing attention; 0 means that there is
    // none.
    if (session_.GetFocusRow() != 0) GoToSection(session_.GetFocusRow());
    return;
  }
  EndDialog(result);
}

void CEditIndividualDialog::OnCancel() {
  // While the list is busy with an editor, closing is put off and OnCancel runs again once it is
  // idle. True means that this call must do nothing more.
  if (editui::CloseAfterBusyEditor(this, list_, [this] { OnCancel(); })) return;
  // A cell still being edited is taken only when the question is answered
  // Yes; else it goes with the screen. What was typed there asks as any
  // change does.
  const int result =
      session_.Cancel(hooks_, [this] { return list_->List().EndCurrentEdit(1, 1) != 0; },
                      list_->List().CurrentEditChanged());
  if (result == editsession::kStayOpen) {
    if (session_.GetFocusRow() != 0) GoToSection(session_.GetFocusRow());
    return;
  }
  // Set only when closing is certain: an earlier flag would make OnCellDone ignore a cell that the
  // user had just agreed to keep. From here on, text left in an editor no longer reaches the
  // model.
  owner_.dropping = true;
  EndDialog(result);
}

void CEditIndividualDialog::done(int result) {
  // The placement is saved before the base class closes the window, and the last argument tells
  // whether the rectangle comes from a minimized or maximized state.
  SavePlacement("Individual", editui::RectOf(this), isMinimized() || isMaximized());
  CKorApp* app = CKorApp::Instance();
  // Cleared only if it is still this dialog, so another screen that has taken over keeps its keys.
  if (app != nullptr && app->GetAcceleratorWindow() == this) app->SetAcceleratorWindow(nullptr);
  fw::CResizableDialog::done(result);
}
