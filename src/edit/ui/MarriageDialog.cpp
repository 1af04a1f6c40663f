/*
 * Runs the screen on which one marriage is edited: its events and ordinances in a field list, the
 * divorced mark, and the ways to its notes and citations. The list edits the rows of the session's
 * model, and the session carries out Save, Cancel and Delete; its result either keeps the screen
 * open or becomes the dialog's result. A cell may still hold typed text, so its edit is ended
 * before the model is saved or its rows are reloaded. After events are added or removed, the list
 * is reloaded first and then refreshed, so that scrolling fits the new lines.
 */
#include "MarriageDialog.h"
#include "NotesDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "CharacterMapPopup.h"
#include "DbCodes.h"
#include "EventTypeDialogs.h"
#include "FieldListRow.h"
#include "FieldListWidget.h"
#include "IndividualNode.h"
#include "KorApp.h"
#include "MarriageNode.h"
#include "QtPorts.h"
#include "RowCitations.h"
#include "SourceDialogs.h"
#include "StringIds.h"
#include "StringTable.h"
#include "UserEventRecord.h"

namespace {

QString Text(const char* text) { return QString::fromLatin1(text); }
// Code page text, private pairs included.
QString Str(const std::string& text) { return fw::ToQString(text); }

}  // namespace

// Builds the controls and wires them; the rows themselves are loaded only in OnInitDialog. The
// owner reports changes through the callback given here, which marks the session as changed.
CMarriageDialog::CMarriageDialog(QWidget* parent, CMarriageNode* marriage)
    : fw::CResizableDialog(parent),
      session_(marriage),
      owner_(&session_.Model(), [this] { session_.SetChanged(); }),
      hooks_(editui::ApplicationHooks(this)) {
  setWindowTitle(Text("Marriage"));
  list_ = AddControl(kIdcList, new CFieldListWidget);
  list_->SetupColumns(QString(), editui::kLabelWidth, QString(), editui::kValueWidth,
                      editui::kMarkerWidth);
  list_->List().SetOwner(&owner_);
  owner_.onButton = [this](int row, int count) { return OnRowCitations(row, count); };
  list_->setMinimumSize(editui::kLabelWidth + editui::kValueWidth + editui::kMarkerWidth + 24,
                        DialogUnitsToPixels(0, 150).height());

  auto* names = new QGridLayout;
  auto* husband = AddControl(kIdcHusband, new QLabel);
  auto* wife = AddControl(kIdcWife, new QLabel);
  QFont bold = husband->font();
  bold.setBold(true);
  husband->setFont(bold);
  wife->setFont(bold);
  names->addWidget(new QLabel(Text("Husband:")), 0, 0);
  names->addWidget(husband, 0, 1);
  names->addWidget(new QLabel(Text("Wife:")), 1, 0);
  names->addWidget(wife, 1, 1);
  names->setColumnStretch(1, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(AddControl(kIdcMrin, new QLabel(Text("MRIN:"))));
  bottom->addWidget(AddControl(kIdcDivorced, new QCheckBox(Text("&Divorced"))));
  bottom->addStretch();

  auto* buttons = new QVBoxLayout;
  // The table's order is the order on screen. Later code finds the buttons by id through Control,
  // so this loop has to run before the connections below.
  const struct {
    int id;
    const char* text;
  } entries[] = {{fw::kIdOk, "&Save"},    {fw::kIdCancel, "Cancel"}, {kIdcOptions, "&Options"},
                 {kIdcSource, "So&urce"}, {kIdcDelete, "Delete"},    {kIdcHelp, "&Help"},
                 {kIdcNotes, "&Notes"},   {kIdcSources, "Sou&rces"}};
  for (const auto& s : entries) buttons->addWidget(AddControl(s.id, new QPushButton(Text(s.text))));
  buttons->addStretch();
  buttons->addWidget(AddControl(kIdcLegend, new QLabel(Text("s = sources"))));
  Control<QPushButton>(fw::kIdOk)->setDefault(true);
  EnableControl(kIdcHelp, false);
  connect(Control<QPushButton>(kIdcSource), &QPushButton::clicked, this,
          &CMarriageDialog::OnSource);
  Control<QPushButton>(kIdcNotes)->setIcon(editui::ButtonPicture(2, false));
  // Alt+N and Alt+R are the Notes and Sources buttons' mnemonics.
  connect(Control<QPushButton>(kIdcNotes), &QPushButton::clicked, this, &CMarriageDialog::OnNotes);
  connect(Control<QPushButton>(kIdcSources), &QPushButton::clicked, this,
          &CMarriageDialog::OnSources);
  Control<QPushButton>(kIdcNotes)->setToolTip(Str(res::LoadString(res::kIdsNotesTip)));
  Control<QPushButton>(kIdcSources)->setToolTip(Str(res::LoadString(res::kIdsViewAllSourcesTip)));

  auto* left = new QVBoxLayout;
  left->addLayout(names);
  left->addWidget(list_, 1);
  left->addLayout(bottom);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(buttons);
  setLayout(top);

  connect(Control<QPushButton>(fw::kIdOk), &QPushButton::clicked, this, &CMarriageDialog::accept);
  connect(Control<QPushButton>(fw::kIdCancel), &QPushButton::clicked, this,
          &CMarriageDialog::reject);
  connect(Control<QPushButton>(kIdcDelete), &QPushButton::clicked, this,
          &CMarriageDialog::OnDelete);
  connect(Control<QPushButton>(kIdcOptions), &QPushButton::clicked, this, [this] {
    QPushButton* button = Control<QPushButton>(kIdcOptions);
    button->setFocus();
    // The menu opens at the button's lower left corner. OptionsMenu is called on each click
    // because the state of its Remove entry depends on the current row.
    OptionsMenu()->exec(button->mapToGlobal(QPoint(0, button->height())));
  });
  connect(list_, &CFieldListWidget::resized, this, [this] { editui::FitValueColumn(list_); });
  const struct {
    QKeySequence keys;
    int section;
  } sections[] = {{QKeySequence(Text("Alt+E")), res::kIdsEvents},
                  {QKeySequence(Text("Alt+L")), res::kIdsOrdinances},
                  {QKeySequence(Text("Alt+V")), res::kIdsOtherEvents}};
  for (const auto& s : sections) {
    // The shortcut fires long after the local table is gone, so the lambda holds its own copy of
    // the label id and no reference to the entry.
    const int section = s.section;
    connect(new QShortcut(s.keys, this), &QShortcut::activated, this,
            [this, section] { GoToSection(section); });
  }
  editui::AddEditingKeys(this, list_);
}

CMarriageDialog::~CMarriageDialog() {
  // Set first, so that the flag is already up while ReleaseScreen deals with the list.
  owner_.dropping = true;
  editui::ReleaseScreen(this, list_);
}

// Empty when there is no marriage node or no such spouse. Callers choose what to show then:
// BuildMarriageTitle puts in the unknown text, while the citation titles leave the place blank.
std::string CMarriageDialog::SpouseName(bool husband) const {
  CMarriageNode* node = session_.Node();
  CIndividualNode* spouse = node == nullptr ? nullptr
                            : husband       ? node->GetHusband()
                                            : node->GetWife();
  return spouse ? spouse->FormatName(0, CIndividualNode::kMaxNameChars, 0, nullptr) : std::string();
}

std::string CMarriageDialog::BuildMarriageTitle() const {
  std::string husband = SpouseName(true), wife = SpouseName(false);
  if (husband.empty()) husband = res::LoadString(res::kIdsUnknown);
  if (wife.empty()) wife = res::LoadString(res::kIdsUnknown);
  return res::LoadString(res::kIdsMarriageOf) + " " + husband + " " +
         res::LoadString(res::kIdsAnd) + " " + wife;
}

// Builds the menu on the first call and keeps it as a child of the dialog. Each later call only
// sets the state of the Remove entry, which is on when the current row belongs to a user event.
QMenu* CMarriageDialog::OptionsMenu() {
  if (menu_ == nullptr) {
    menu_ = new QMenu(this);
    menu_->addAction(Text("New &Event/Attribute..."), this, &CMarriageDialog::OnNewEvent);
    removeAction_ =
        menu_->addAction(Text("Remo&ve Event/Attribute"), this, &CMarriageDialog::OnRemoveEvent);
    menu_->addSeparator();
    // Text after the tab is only shown in the menu's key column; it does not bind the key.
    menu_->addAction(Text("&Notes\tAlt+N"), this, &CMarriageDialog::OnNotes);
    menu_->addAction(Text("Sou&rces\tAlt+R"), this, &CMarriageDialog::OnSources);
    menu_->addSeparator();
    menu_->addAction(Text("&Character Map\tF7"), this,
                     [this] { list_->List().ShowCharacterMapForCell(); });
    menu_->addAction(Text("&Date Calculator\tShift+F7"), this,
                     [this] { editui::RunDateCalculator(this); });
  }
  removeAction_->setEnabled(editui::UserEventOfRow(session_.Model(), CurrentRow()) != nullptr);
  return menu_;
}

// Notes are written by their own dialog at once; the stored marriage keeps
// its note link whatever this screen saves.
void CMarriageDialog::OnNotes() {
  // Notes are stored under the marriage's number, so without a positive one there is nothing to
  // open.
  if (session_.GetMrin() <= 0) return;
  notesui::CNotesDialog dialog('M', session_.GetMrin(), "", BuildMarriageTitle(), this);
  dialog.exec();
}

void CMarriageDialog::OnSources() {
  if (session_.GetMrin() <= 0) return;
  notesui::RunViewSources(this, 'M', session_.GetMrin(), BuildMarriageTitle());
  UpdateSourceButtons();
}

// The marriage record's own citations, titled with both names around a "/"
// (a missing spouse leaves the "/" alone at that end).
void CMarriageDialog::OnSource() {
  const std::int32_t mrin = session_.GetMrin();
  if (mrin <= 0) return;
  RowCitationOwner target;
  target.owner = mrin;
  target.letter = db::kOwnerMarriage;
  target.first = session_.Model().GetOwnFirstCitation();
  editui::RunRowSourcesFor(this, target, SpouseName(true) + "/" + SpouseName(false), "");
  // The dialog may have changed which citation comes first, so it is asked for afresh and put in
  // both the model and the node. UpdateSourceButtons reads the model for its "*", so it has to
  // come last.
  const std::int32_t first = FirstCitationOf(mrin, db::kOwnerMarriage);
  session_.Model().SetOwnFirstCitation(first);
  if (CMarriageNode* node = session_.Node()) node->numbers[3] = first;
  UpdateSourceButtons();
}

void CMarriageDialog::UpdateSourceButtons() {
  Control<QPushButton>(kIdcSources)
      ->setIcon(editui::ButtonPicture(3, session_.Model().HasCitations() != 0));
  // A "*" tells that the marriage record itself has citations.
  const QString source =
      (session_.Model().GetOwnFirstCitation() > 0 ? Text("*") : QString()) + Text("So&urce");
  auto* button = Control<QPushButton>(kIdcSource);
  if (button->text() != source) button->setText(source);
}

// Opens the citations of one row. A row that MarriageRowCitations turns down gets its count back
// as it came; otherwise the answer is the first citation as it stands after the dialog has closed.
int CMarriageDialog::OnRowCitations(int line, int count) {
  RowCitationOwner target;
  if (!MarriageRowCitations(session_.Model(), session_.GetMrin(), list_->List().GetRowObject(line),
                            target))
    return count;
  editui::RunRowSourcesFor(this, target, SpouseName(true), SpouseName(false));
  const std::int32_t first = TakeRowCitations(target);
  UpdateSourceButtons();
  return first;
}

CFieldListRow* CMarriageDialog::CurrentRow() const {
  return list_->List().GetRowObject(list_->List().GetCurrentLine());
}

void CMarriageDialog::OnInitDialog() {
  fw::CResizableDialog::OnInitDialog();
  CKorApp* app = CKorApp::Instance();
  // The dialog registers itself here and done takes the entry back, so the application is not left
  // with a closed window.
  if (app != nullptr) app->SetAcceleratorWindow(this);
  SetControlText(kIdcMrin, "MRIN: " + std::to_string(session_.GetMrin()));
  SetControlText(kIdcHusband, SpouseName(true));
  SetControlText(kIdcWife, SpouseName(false));
  SetCheck(kIdcDivorced, session_.Model().IsDivorced() ? 1 : 0);
  UpdateSourceButtons();
  list_->List().Reload(&session_.Model(), nullptr);
  list_->Refresh();
}

void CMarriageDialog::resizeEvent(QResizeEvent* event) {
  // The open cell's edit ends before the new size is handled, since a resized list gets its value
  // column fitted again. The null test covers a resize that comes before the list exists.
  if (list_ != nullptr) list_->List().EndCurrentEdit(1, 1);
  fw::CResizableDialog::resizeEvent(event);
}

void CMarriageDialog::showEvent(QShowEvent* event) {
  fw::CResizableDialog::showEvent(event);
  // The name must match the one done saves under, or the stored place is not found.
  editui::PlaceOnFirstShow(this, "Marriage", placed_);
}

void CMarriageDialog::OnNewEvent() {
  if (!hooks_.CheckPassword()) return;
  // Bare names are used here: a missing spouse leaves its side empty, without the unknown text of
  // BuildMarriageTitle.
  const std::string insert =
      SpouseName(true) + " " + res::LoadString(res::kIdsAnd) + " " + SpouseName(false);
  CSelectEventDialog select(insert, 'M', this, -1);
  if (select.exec() != fw::kIdOk) return;
  // The edit ends only once an event type is chosen, so cancelling the selection leaves the cell
  // open.
  list_->List().EndCurrentEdit(1, 1);
  CFieldListRow* row = session_.AddUserEvent(select.chosen, hooks_);
  if (row == nullptr) return;
  list_->List().Reload(&session_.Model(), row);
  list_->Refresh();
}

void CMarriageDialog::OnRemoveEvent() {
  // A cell that cannot be ended stops the removal before any question is asked. The event is
  // looked up only after this, from the row that is then current.
  if (!list_->List().EndCurrentEdit(1, 1)) return;
  if (!hooks_.CheckPassword()) return;
  CUserEventRecord* event = editui::UserEventOfRow(session_.Model(), CurrentRow());
  if (event == nullptr) return;
  if (!ConfirmRemoveEvent(event->GetLabel())) return;
  session_.Model().RemoveUserEvent(event);
  session_.SetChanged();  // removed from the file only by Save
  // The list still shows the row of the removed event until this reload.
  list_->List().Reload(&session_.Model(), nullptr);
  list_->Refresh();
}

// The open cell is not ended here, as its text goes with the marriage. The flag is raised only
// when the session lets the screen close; after kStayOpen editing goes on as before.
void CMarriageDialog::OnDelete() {
  const int result = session_.Delete(hooks_);
  if (result != editsession::kStayOpen) {
    owner_.dropping = true;
    EndDialog(result);
  }
}

void CMarriageDialog::GoToSection(int labelId) { editui::GoToSection(list_, labelId); }

void CMarriageDialog::OnOK() {
  // Zero means the cell could not be ended, and the screen then stays open with nothing saved.
  if (!list_->List().EndCurrentEdit(1, 1)) return;
  // The Divorced box has no handler of its own; its state reaches the session only here and in
  // OnCancel.
  const int result = session_.Save(GetCheck(kIdcDivorced) == 1, hooks_);
  if (result != editsession::kStayOpen) EndDialog(result);
}

void CMarriageDialog::OnCancel() {
  // True means that closing is put off while an editor is busy; the lambda then runs OnCancel
  // again from the start.
  if (editui::CloseAfterBusyEditor(this, list_, [this] { OnCancel(); })) return;
  // A cell still being edited is taken only when the question is answered
  // Yes; else it goes with the screen. What was typed there asks as any
  // change does.
  const int result = session_.Cancel(
      GetCheck(kIdcDivorced) == 1, hooks_,
      [this] { return list_->List().EndCurrentEdit(1, 1) != 0; },
      list_->List().CurrentEditChanged());
  if (result == editsession::kStayOpen) return;
  // Raised only now, because the session may have ended the cell through the callback above, and a
  // refused close must leave the list working.
  owner_.dropping = true;
  EndDialog(result);
}

void CMarriageDialog::done(int result) {
  // The last argument tells that the rectangle is that of a minimized or maximized window, not its
  // normal size.
  SavePlacement("Marriage", editui::RectOf(this), isMinimized() || isMaximized());
  CKorApp* app = CKorApp::Instance();
  // Cleared only while it is still this dialog, so that a window registered since then keeps its
  // place.
  if (app != nullptr && app->GetAcceleratorWindow() == this) app->SetAcceleratorWindow(nullptr);
  fw::CResizableDialog::done(result);
}
