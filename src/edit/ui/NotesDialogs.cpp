/*
 * Runs the screens that edit and show a record's notes and citations. RunNotesDialog opens either
 * the selector, which starts a Notes dialog for the chosen tag, or the Notes dialog directly. The
 * dialogs hold the widgets; the session, tag list and ditto objects make the decisions, and a
 * result of 0 from a session's Save or Delete leaves the dialog open. Notes come from the family
 * file, or from a caller's string when held is given, which must then outlive the dialog. The held
 * citations, primary and shownParents are set after construction and before the dialog runs.
 */
#include "NotesDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "CharacterMapPopup.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "IndividualRecord.h"
#include "KorApp.h"
#include "MainFrame.h"
#include "MarriageRecord.h"
#include "Ports.h"
#include "QtPorts.h"
#include "SettingsChoosers.h"
#include "StringIds.h"
#include "StringTable.h"

namespace notesui {

namespace {

// The button has no parent yet; the dialog's layout gives it one. A button left out of the layout
// needs its parent set by hand.
QPushButton* Button(const char* text) { return new QPushButton(QString::fromUtf8(text)); }

// Only the first "%s" is replaced, and the inserted text is not searched again, so a name that
// itself contains "%s" comes through unchanged. Without a placeholder the text is returned as it
// is.
std::string FormatS(std::string text, const std::string& arg) {
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

// Without an application object the option counts as off.
bool ShowZel() {
  CKorApp* app = CKorApp::Instance();
  return app != nullptr && app->m_options.showZel != 0;
}

// The remembered note block of Ditto Last Record, kept by the current document.
constexpr int kDittoNotesBlock = 2;

// Null when there is no application, so callers must test the result before using it.
CMainFrame* Frame() {
  CKorApp* app = CKorApp::Instance();
  return app != nullptr ? app->GetMainFrame() : nullptr;
}

}  // namespace

// The password check runs each time the gate calls the function, not when the gate is built.
// Without an application object the function allows the edit.
notes::EditGate AppGate() {
  return {nullptr, [] {
            CKorApp* app = CKorApp::Instance();
            return app == nullptr || app->CheckEditPassword() != 0;
          }};
}

// Only CR LF pairs are changed: "a\r\nb" becomes "a\nb", while a lone CR stays in the text.
QString ToEditText(const std::string& crlf) {
  QString text = fw::ToQString(crlf);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// Expects bare LF line ends, as an edit control returns them. Text that already holds CR LF would
// get a second CR: "a\r\nb" would turn into "a\r\r\nb".
std::string FromEditText(const QString& text) {
  QString crlf = text;
  crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return fw::FromQString(crlf);
}

// Any kind other than a marriage is looked up as an individual, and a record that cannot be read
// gives an empty name.
std::string RecordName(char kind, std::int32_t rin) {
  std::string name;
  if (kind == notes::kMarriage) {
    CMarriageRecord marriage;
    if (DbGetRecord(rin, db::kMarriage, &marriage) != 1) return name;
    // A spouse that is 0 or cannot be read is skipped, and the separator goes in only after a name
    // is there. Husband 12 with wife 0 therefore gives the husband's name alone, without a stray "
    // / ".
    for (std::int32_t spouse : {marriage.husband, marriage.wife}) {
      CIndividualRecord person;
      if (spouse == 0 || DbGetRecord(spouse, db::kIndividual, &person) != 1) continue;
      if (!name.empty()) name += " / ";
      name += person.GetName(0, false, 0, false);
    }
  } else {
    CIndividualRecord person;
    if (DbGetRecord(rin, db::kIndividual, &person) == 1) name = person.GetName(0, false, 0, false);
  }
  // The limit covers the whole string, separator included: two names of 40 with " / " make 83, and
  // the last 23 are cut off the second name.
  if (name.size() > 60) name.resize(60);
  return name;
}

// ---- Notes ----

CNotesDialog::CNotesDialog(char kind, std::int32_t rin, const std::string& tag,
                           const std::string& shownName, QWidget* parent, std::string* held)
    : fw::CDialogBase(parent), session(kind, rin, tag, held), name(shownName) {
  // The member name is filled before the caption is built, since both the caption and the held
  // sources window use it.
  if (name.empty()) name = RecordName(kind, rin);
  setWindowTitle(fw::ToQString(session.Caption(name)));
  edit_ = AddControl(kIdcText, new QPlainTextEdit);
  if (CKorApp* app = CKorApp::Instance())
    edit_->setFont(prefs::FontFromDescription(app->m_options.fonts[kFontNotesEdit]));
  // Both functions look up the main frame when called, so a frame that is gone by then gives block
  // 0, which stands for none, or remembers nothing. They are public members and can be replaced
  // after construction.
  lastNotesBlock = [] {
    CMainFrame* frame = Frame();
    return frame != nullptr ? static_cast<std::int32_t>(frame->OnGetDittoRin(kDittoNotesBlock)) : 0;
  };
  rememberNotesBlock = [](std::int32_t block) {
    if (CMainFrame* frame = Frame()) frame->OnSetDittoRin(kDittoNotesBlock, block);
  };
  auto* save = AddControl(fw::kIdOk, Button("&Save"));
  auto* del = AddControl(kIdcDelete, Button("&Delete"));
  auto* cancel = AddControl(fw::kIdCancel, Button("Cancel"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));
  auto* sources = AddControl(kIdcSources, Button("Sou&rces"));
  // Push buttons in a Qt dialog are auto-default, so whichever has the focus would take Enter.
  // With that off for these four, Save remains the only candidate for the default button.
  for (QPushButton* b : {del, cancel, help, sources}) b->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  // Left-aligned, so the Help button's right edge bounds the least width.
  for (QPushButton* b : {save, del, cancel, sources, help}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QVBoxLayout(this);
  auto* bar = new QMenuBar;
  editMenu_ = bar->addMenu(QStringLiteral("&Edit"));
  top->setMenuBar(bar);
  top->addWidget(edit_, 1);
  top->addLayout(buttons);
  resize(DialogUnitsToPixels(276, 170));
  // The menu is filled each time it opens, because its entries depend on the selection, the
  // clipboard and fields that are set after the constructor.
  connect(editMenu_, &QMenu::aboutToShow, this, &CNotesDialog::UpdateEditMenu);

  edit_->setPlainText(ToEditText(session.Load()));
  // This marks the button from the citations in the family file. A screen with held citations
  // replaces the mark by calling ShowHeldCitations afterwards.
  MarkSources(!sources::CollectCitations(rin, kind, ShowZel()).empty());
  // The gate still has its initial value here. Assigning another one after construction does not
  // change these buttons, although Save and Delete then use the new gate.
  if (gate.IsReadOnly()) {
    EnableControl(fw::kIdOk, false);
    EnableControl(kIdcDelete, false);
  }
  // Notes longer than the reader reads show their beginning only; a Save
  // would cut the rest from the family file.
  if (session.TooLong()) EnableControl(fw::kIdOk, false);
  auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
  connect(f7, &QShortcut::activated, this, &CNotesDialog::ShowCharacterMap);
  connect(save, &QPushButton::clicked, this, &CNotesDialog::Save);
  connect(del, &QPushButton::clicked, this, &CNotesDialog::Delete);
  connect(cancel, &QPushButton::clicked, this, &CNotesDialog::reject);
  connect(sources, &QPushButton::clicked, this, [this] {
    // The held citations are fetched again on each click, so the window shows them as they are at
    // that moment, not as they were when the button was marked.
    if (heldCitations_)
      RunViewHeldSources(this, heldCitations_(), name);
    else
      RunViewSources(this, session.Kind(), session.Rin());
  });
}

void CNotesDialog::MarkSources(bool hasCitations) {
  EnableControl(kIdcSources, hasCitations);
  Control<QPushButton>(kIdcSources)
      ->setText(hasCitations ? QStringLiteral("Sou&rces*") : QStringLiteral("Sou&rces"));
}

// Replaces the file's citations for the rest of the dialog's life. The function is called at once
// to set the button, so whatever it reads must already be valid; an empty function switches the
// button off and the source back to the file.
void CNotesDialog::ShowHeldCitations(HeldCitations held) {
  heldCitations_ = std::move(held);
  MarkSources(heldCitations_ && !heldCitations_().empty());
}

namespace {

// The bottom of the caret's line one line lower, in the dialog's client area.
int CaretLineBottom(QPlainTextEdit* edit, QWidget* dialog) {
  // cursorRect is relative to the viewport, so it is mapped to the dialog first. With the caret's
  // bottom at 40, the viewport 22 below the dialog's top and a line height of 15, the result is 40
  // + 22 + 15 = 77.
  const QRect caret = edit->cursorRect();
  return edit->viewport()->mapTo(dialog, caret.bottomLeft()).y() + edit->fontMetrics().height();
}

}  // namespace

// The map is created on the first F7 and reused later. Its position is worked out anew on each
// call from the dialog's height, the map's height and the caret's line.
void CNotesDialog::ShowCharacterMap() {
  if (!map_)
    map_ = new CCharacterMapPopup(this, [this](unsigned char c) {
      // The picked character is a single byte and goes through the same conversion as loaded
      // notes. Scrolling to the caret comes before the overlap test, because scrolling changes
      // where the caret is on the screen.
      edit_->insertPlainText(fw::ToQString(std::string(1, static_cast<char>(c))));
      edit_->ensureCursorVisible();
      KeepCaretClearOfMap();
    });
  const int y =
      notes::CharacterMapTop(height(), map_->sizeHint().height(), CaretLineBottom(edit_, this));
  map_->OpenAt(this, QPoint(0, y));
}

// Tests a point one text line below the caret in screen coordinates, as frameGeometry of a window
// uses them. If the map covers that point it jumps to the top of the dialog; this method never
// moves it back down, only the next F7 places it again.
void CNotesDialog::KeepCaretClearOfMap() {
  if (map_ == nullptr || !map_->isVisible()) return;
  const QRect caret = edit_->cursorRect();
  const QPoint below = edit_->viewport()->mapToGlobal(
      QPoint(caret.left(), caret.bottom() + edit_->fontMetrics().height()));
  if (map_->frameGeometry().contains(below)) map_->move(mapToGlobal(QPoint(0, 1)));
}

void CNotesDialog::showEvent(QShowEvent* event) {
  fw::CDialogBase::showEvent(event);
  // The least size is taken once, at the first show; later shows must not raise it to the size the
  // user has given the dialog.
  if (minimumSet_) return;
  minimumSet_ = true;
  // The layout has to be activated first, or the geometries read below may not be the final ones.
  if (QLayout* top = layout()) top->activate();
  const QRect text = edit_->geometry();
  const QWidget* help = GetControl(fw::kIdHelp);
  // The arguments are the space above the text, the space below it and the right edge of Help.
  // QRect's bottom and right are the last pixels inside, hence the corrections by 1: with a height
  // of 300 and a text bottom of 259, 300 - 259 - 1 = 40 pixels lie below.
  const notes::ClientSize least = notes::NotesMinimumSize(text.top(), height() - text.bottom() - 1,
                                                          help->geometry().right() + 1);
  edit_->setMinimumSize(0, 0);
  setMinimumSize(least.width, least.height);
}

// Built anew for each menu opening and each command, so it sees the current last block, primary
// and shown parents. Only a positive shownParents overrides the parents from the family file.
notes::CNotesDitto CNotesDialog::MakeDitto() const {
  notes::CNotesDitto ditto(session.Kind(), session.Rin(), lastNotesBlock ? lastNotesBlock() : 0,
                           primary);
  if (shownParents > 0) ditto.UseParents(session.Rin(), shownParents);
  return ditto;
}

void CNotesDialog::UpdateEditMenu() {
  editMenu_->clear();
  const bool selection = edit_->textCursor().hasSelection();
  // The key names after the tab are only displayed. The edit control handles its own keys, and F7
  // comes from the shortcut made in the constructor.
  auto add = [this](const char* text, auto slot, bool enabled) {
    QAction* action = editMenu_->addAction(QString::fromUtf8(text), this, slot);
    action->setEnabled(enabled);
    return action;
  };
  add(
      "&Undo\tCtrl+Z", [this] { edit_->undo(); }, edit_->document()->isUndoAvailable());
  editMenu_->addSeparator();
  add(
      "Cu&t\tCtrl+X", [this] { edit_->cut(); }, selection && !edit_->isReadOnly());
  add(
      "&Copy\tCtrl+C", [this] { edit_->copy(); }, selection);
  add(
      "&Paste\tCtrl+V", [this] { edit_->paste(); }, !QApplication::clipboard()->text().isEmpty());
  add(
      "&Delete\tDel", [this] { edit_->textCursor().removeSelectedText(); }, selection);
  editMenu_->addSeparator();
  add(
      "C&haracter Map\tF7", [this] { ShowCharacterMap(); }, true);
  editMenu_->addSeparator();
  const notes::CNotesDitto ditto = MakeDitto();
  struct Entry {
    const char* text;
    notes::DittoSource source;
  };
  for (const Entry& e : {Entry{"Ditto &Last Record", notes::DittoSource::kLastRecord},
                         Entry{"Ditto &Father", notes::DittoSource::kFather},
                         Entry{"Ditto &Mother", notes::DittoSource::kMother},
                         Entry{"Ditto &Older Sibling", notes::DittoSource::kOlderSibling},
                         Entry{"Ditto P&rimary", notes::DittoSource::kPrimary}}) {
    // A source that is not listed gets no entry at all, while one that is listed but cannot be
    // used appears greyed.
    if (!ditto.Listed(e.source)) continue;
    // The source is captured by value because the loop's entries are gone when the command is
    // chosen.
    add(
        e.text, [this, source = e.source] { Ditto(source); }, ditto.Enabled(e.source));
  }
}

// Inserting replaces a selection, as typing would. The text only reaches the editor here; storing
// it is left to Save. An empty ditto text leaves editor and selection untouched.
void CNotesDialog::Ditto(notes::DittoSource source) {
  const std::string text = MakeDitto().Text(source, session.Tag());
  if (text.empty()) return;
  edit_->insertPlainText(ToEditText(text));
  edit_->setFocus();
}

// Runs on each way out that ends in done. The first note block is remembered only for a nonzero
// result and a nonzero block, so closing a record without notes keeps the earlier one available to
// Ditto Last Record.
void CNotesDialog::done(int result) {
  if (result != 0 && rememberNotesBlock)
    if (const std::int32_t block = session.FirstNoteBlock(); block != 0) rememberNotesBlock(block);
  fw::CDialogBase::done(result);
}

void CNotesDialog::Save() {
  const QString text = edit_->toPlainText();
  // The session also gets the number of characters that the active code page cannot hold, counted
  // on the text as typed. A result of 0 keeps the dialog open with the text intact.
  const int result = session.Save(FromEditText(text), gate,
                                  plat::Utf8LossCount(text.toStdString(), plat::ActiveCodePage()));
  if (result != 0) done(result);
}

// With an empty editor there is nothing to confirm, so it returns before the gate or the question
// is reached.
void CNotesDialog::Delete() {
  if (edit_->toPlainText().isEmpty()) return;
  auto ask = confirm ? confirm : [](unsigned id) {
    // Enter keeps the notes.
    return plat::MessageBox(res::LoadString(id), "Korvane",
                            plat::kMbOkCancel | plat::kMbIconQuestion | plat::kMbDefButton2) ==
           plat::kIdOk;
  };
  // The session is handed both the gate and the question. On 0 the text stays in the editor and
  // the dialog stays open.
  const int result = session.Delete(gate, ask);
  if (result != 0) {
    edit_->clear();
    done(result);
  }
}

// The session supplies the result instead of a fixed cancel code, and done treats a nonzero one
// like any other: the note block is remembered.
void CNotesDialog::OnCancel() { done(session.CancelResult()); }

// ---- tag entry ----

CNoteTagDialog::CNoteTagDialog(const std::string& initial, bool modify, QWidget* parent)
    : fw::CDialogBase(parent), tag(initial) {
  setWindowTitle(modify ? fw::ToQString(res::LoadString(res::kIdsModifyCaption))
                        : QStringLiteral("Add Note Tag"));
  auto* label = new QLabel(modify ? fw::ToQString(res::LoadString(res::kIdsModifyLabel))
                                  : QStringLiteral("New &Tag:"));
  auto* edit = AddControl(kIdcTag, new QLineEdit(fw::ToQString(initial)));
  // Qt also cuts text already in the field, so an initial tag longer than 78 characters is shown
  // shortened.
  edit->setMaxLength(78);
  edit->setMinimumWidth(DialogUnitsToPixels(140, 0).width());
  label->setBuddy(edit);
  auto* ok = AddControl(fw::kIdOk, Button("OK"));
  auto* cancel = AddControl(fw::kIdCancel, Button("Cancel"));
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(row);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CNoteTagDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CNoteTagDialog::reject);
}

void CNoteTagDialog::OnOK() {
  const std::string typed = GetControlText(kIdcTag);
  const notes::TagEntry entry = notes::NormalizeTag(typed);
  // The warning shows the tag as typed, not the normalized form. Refusing it leaves the dialog
  // open with the entry in place and the member tag unchanged.
  if (entry.warn) {
    const bool goOn =
        warn ? warn(typed)
             : plat::MessageBox(notes::TagWarningText(typed),
                                res::LoadString(res::kIdsInvalidTagCaption),
                                plat::kMbOkCancel | plat::kMbIconExclamation) == plat::kIdOk;
    if (!goOn) return;
  }
  tag = entry.tag;
  done(fw::kIdOk);
}

// ---- Notes Selector ----

CNotesSelectorDialog::CNotesSelectorDialog(std::int32_t rin, QWidget* parent,
                                           const std::string& name, std::string* held)
    : fw::CDialogBase(parent), rin_(rin), name_(name), held_(held) {
  // A held individual is not in the family file yet, so its name cannot be looked up and an empty
  // one stays empty.
  if (name_.empty() && held_ == nullptr) name_ = RecordName(notes::kIndividual, rin);
  setWindowTitle(fw::ToQString(FormatS(res::LoadString(res::kIdsSelectorCaption), name_)));
  list_ = AddControl(kIdcList, new QListWidget);
  list_->setMinimumSize(DialogUnitsToPixels(150, 110));
  auto* open = AddControl(fw::kIdOk, Button("&Open"));
  auto* close = AddControl(fw::kIdCancel, Button("&Close"));
  auto* add = AddControl(kIdcAdd, Button("&Add..."));
  auto* modify = AddControl(kIdcModify, Button("&Modify..."));
  auto* remove = AddControl(kIdcRemove, Button("&Remove"));
  auto* defaults = AddControl(kIdcDefaults, Button("De&faults"));
  auto* expand = AddControl(kIdcExpand, Button("&Expand List"));
  auto* up = new QToolButton;
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton;
  down->setArrowType(Qt::DownArrow);
  // Both arrows sit in one widget under one control id, so enabling or disabling that id acts on
  // the pair.
  auto* order = new QWidget;
  auto* orderLayout = new QHBoxLayout(order);
  orderLayout->setContentsMargins(0, 0, 0, 0);
  orderLayout->addWidget(new QLabel(QStringLiteral("Order:")));
  orderLayout->addWidget(up);
  orderLayout->addWidget(down);
  AddControl(kIdcUpDown, order);
  open->setDefault(true);
  // Never laid out: the dialog owns it, so it goes with the dialog.
  expand->setParent(this);
  expand->hide();
  expand->setEnabled(false);

  auto* buttons = new QVBoxLayout;
  for (QWidget* b :
       std::initializer_list<QWidget*>{open, close, add, modify, remove, order, defaults})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addWidget(list_, 1);
  top->addLayout(buttons);

  connect(open, &QPushButton::clicked, this, &CNotesSelectorDialog::Open);
  connect(close, &QPushButton::clicked, this, &CNotesSelectorDialog::reject);
  connect(add, &QPushButton::clicked, this, &CNotesSelectorDialog::AddTag);
  connect(modify, &QPushButton::clicked, this, &CNotesSelectorDialog::ModifyTag);
  connect(remove, &QPushButton::clicked, this, &CNotesSelectorDialog::RemoveTag);
  connect(defaults, &QPushButton::clicked, this, &CNotesSelectorDialog::RestoreDefaults);
  connect(up, &QToolButton::clicked, this, [this] { MoveTag(-1); });
  connect(down, &QToolButton::clicked, this, [this] { MoveTag(1); });
  // The list reports its selection to tags, which the commands read instead of the widget. This
  // works because list rows and tag entries have the same order and numbering.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    tags.Select(row);
    UpdateButtons();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Open(); });
  // Must come last: it fills the list and sets the state of buttons that have to exist by then.
  Refill();
}

// Rebuilds the tags from the held string or from the family file, never from both. An empty held
// string counts as having no notes.
void CNotesSelectorDialog::Refill() {
  if (held_ != nullptr) {
    tags.Fill(!held_->empty(), NoteTagsOf(*held_));
    ShowList();
    return;
  }
  const bool hasNotes = DbGetNoteBlock(rin_, db::kIndividual) != 0;
  tags.Fill(hasNotes, DbGetNoteTagList(rin_, 0, db::kIndividual));
  ShowList();
}

void CNotesSelectorDialog::ShowList() {
  const int selected = tags.Selected();
  // Clearing and refilling the list changes its current row, and each change would overwrite the
  // selection in tags. Signals are therefore blocked, which is also why UpdateButtons is called by
  // hand at the end.
  list_->blockSignals(true);
  list_->clear();
  for (const notes::NoteTagEntry& e : tags.Entries()) {
    QString text = fw::ToQString(e.Text());
    text.replace(QLatin1Char('\t'), QStringLiteral("   "));
    auto* item = new QListWidgetItem(text, list_);
    // Entries that are not permanent are drawn in grey.
    if (!e.permanent) item->setForeground(QColor(128, 128, 128));
  }
  list_->setCurrentRow(selected);
  list_->blockSignals(false);
  UpdateButtons();
}

// Remove, Modify and the arrows need a changeable entry selected; Add, Defaults and Open stay as
// they are.
void CNotesSelectorDialog::UpdateButtons() {
  const bool changeable = tags.CanChangeSelected();
  for (int id : {kIdcRemove, kIdcModify, kIdcUpDown}) EnableControl(id, changeable);
}

void CNotesSelectorDialog::Open() {
  const int row = tags.Selected();
  if (row < 0) {
    plat::MessageBox(res::LoadString(res::kIdsSelectItem), res::LoadString(res::kIdsErrorCaption),
                     plat::kMbOk | plat::kMbIconExclamation);
    return;
  }
  // Row 0 stands for all notes, which the Notes dialog takes as an empty tag; row 2 opens the tag
  // of entry 2.
  const std::string tag = row == 0 ? "" : tags.Entries()[row].tag;
  CNotesDialog dialog(notes::kIndividual, rin_, tag, name_, this, held_);
  if (heldCitations) dialog.ShowHeldCitations(heldCitations);
  dialog.primary = primary;
  dialog.shownParents = shownParents;
  const int result = runNested(dialog);
  // Saving or deleting can change which tags the notes contain, so the list is read again. That
  // rebuilds the entries, so the row that was opened is selected again and the list redrawn.
  if (result == notes::kSaved || result == notes::kDeleted) {
    notesChanged = true;
    Refill();
    tags.Select(row);
    ShowList();
  }
}

void CNotesSelectorDialog::AddTag() {
  // The gate is asked first, so nobody types a tag only to be refused afterwards. An empty tag is
  // dropped, and the list is redrawn only if tags took the new one.
  if (!gate.Allow()) return;
  CNoteTagDialog dialog("", false, this);
  if (runNested(dialog) != fw::kIdOk || dialog.tag.empty()) return;
  if (tags.Add(dialog.tag)) ShowList();
}

void CNotesSelectorDialog::ModifyTag() {
  // The selection is tested before the gate, so no password is requested when the entry cannot be
  // changed anyway.
  if (!tags.CanChangeSelected() || !gate.Allow()) return;
  CNoteTagDialog dialog(tags.Entries()[tags.Selected()].tag, true, this);
  if (runNested(dialog) != fw::kIdOk) return;
  if (tags.Modify(dialog.tag)) ShowList();
}

void CNotesSelectorDialog::RemoveTag() {
  if (!tags.CanChangeSelected()) return;
  const std::string text =
      tags.Entries()[tags.Selected()].tag + "\r\n\r\n" + res::LoadString(res::kIdsRemoveTag);
  if (plat::MessageBox(text, "Korvane",
                       plat::kMbOkCancel | plat::kMbIconQuestion | plat::kMbDefButton2) !=
      plat::kIdOk)
    return;
  if (tags.Remove()) ShowList();
}

// delta is -1 for up and 1 for down. The list is redrawn only when tags reports a move.
void CNotesSelectorDialog::MoveTag(int delta) {
  if (!tags.CanChangeSelected() || !gate.Allow()) return;
  if (tags.Move(delta)) ShowList();
}

void CNotesSelectorDialog::RestoreDefaults() {
  if (!gate.Allow()) return;
  // The second button, Cancel, is the default, so Enter alone does not discard the user's tag
  // list.
  if (plat::MessageBox(res::LoadString(res::kIdsRevertTags), "Korvane",
                       plat::kMbOkCancel | plat::kMbIconQuestion | plat::kMbDefButton2) !=
      plat::kIdOk)
    return;
  // Uses the same two sources as Refill, so tags found in the notes are passed along with the
  // request for the defaults.
  if (held_ != nullptr)
    tags.Defaults(!held_->empty(), NoteTagsOf(*held_));
  else
    tags.Defaults(DbGetNoteBlock(rin_, db::kIndividual) != 0,
                  DbGetNoteTagList(rin_, 0, db::kIndividual));
  ShowList();
}

// ---- View Sources ----

CViewSourcesDialog::CViewSourcesDialog(std::int32_t rin, char kind, const std::string& name,
                                       bool showZel, QWidget* parent)
    : fw::CDialogBase(parent) {
  // The citations are read once, here; later changes do not appear in an open window.
  Build(name, sources::ViewSourcesText(sources::CollectCitations(rin, kind, showZel)));
}

CViewSourcesDialog::CViewSourcesDialog(const std::vector<sources::HeldCitedItem>& held,
                                       const std::string& name, QWidget* parent)
    : fw::CDialogBase(parent) {
  Build(name, sources::ViewSourcesText(held));
}

void CViewSourcesDialog::Build(const std::string& name, const std::string& shown) {
  setWindowTitle(QStringLiteral("View Sources for ") + fw::ToQString(name));
  auto* text = AddControl(kIdcText, new QPlainTextEdit);
  text->setReadOnly(true);
  text->setMinimumSize(DialogUnitsToPixels(280, 160));
  auto* previous = AddControl(kIdcPrevious, Button("<< &Previous"));
  auto* next = AddControl(kIdcNext, Button("&Next >>"));
  auto* close = AddControl(fw::kIdOk, Button("&Close"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));
  // Both buttons exist under their control ids but stay disabled and hidden, and a Qt layout
  // reserves no room for hidden widgets.
  for (QPushButton* b : {previous, next}) {
    b->setEnabled(false);
    b->hide();
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {previous, next, close, help}) buttons->addWidget(b);
  auto* top = new QVBoxLayout(this);
  top->addWidget(text, 1);
  top->addLayout(buttons);
  text->setPlainText(ToEditText(shown));
  connect(close, &QPushButton::clicked, this, &CViewSourcesDialog::accept);
}

// ---- entry points ----

int RunNotesDialog(QWidget* parent, char kind, std::int32_t rin, bool selectorFirst,
                   std::int32_t primary, std::int32_t shownParents, const std::string& name,
                   std::string* held, const CNotesDialog::HeldCitations& heldCitations) {
  // A record number of 0 is valid only together with held notes; without them nothing opens and
  // the result is 0.
  if (rin <= 0 && held == nullptr) return 0;
  // selectorFirst has no effect for a marriage, which goes straight to the Notes dialog. The
  // selector's own result is dropped, so a caller cannot tell from the 0 whether notes were
  // changed there.
  if (selectorFirst && kind == notes::kIndividual) {
    CNotesSelectorDialog selector(rin, parent, name, held);
    selector.heldCitations = heldCitations;
    selector.primary = primary;
    selector.shownParents = shownParents;
    selector.exec();
    return 0;
  }
  CNotesDialog dialog(kind, rin, "", name, parent, held);
  if (heldCitations) dialog.ShowHeldCitations(heldCitations);
  dialog.primary = primary;
  dialog.shownParents = shownParents;
  return dialog.exec();
}

// An empty name is replaced by the stored one, so a caller that passes none still gets a full
// caption.
void RunViewSources(QWidget* parent, char kind, std::int32_t rin, const std::string& name) {
  CViewSourcesDialog dialog(rin, kind, name.empty() ? RecordName(kind, rin) : name, ShowZel(),
                            parent);
  dialog.exec();
}

// The name is used as given, even when empty, since the record is not in the file to be looked up.
void RunViewHeldSources(QWidget* parent, const std::vector<sources::HeldCitedItem>& held,
                        const std::string& name) {
  CViewSourcesDialog dialog(held, name, parent);
  dialog.exec();
}

}  // namespace notesui
