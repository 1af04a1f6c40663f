/*
 * Runs the dialogs that edit repositories, sources and the citations attached to a record. They
 * nest: the citation dialog opens the source list, which opens the source editor, which opens the
 * repository list, which opens the repository editor, and each inner one leaves a record number in
 * a public field for its caller to read after kIdOk. The editors work on their own copy of a
 * record and store it in OnOK. Rows of the source list hold positions in the shared
 * CSourceListCache, so rows and cache must change together. The citation dialog keeps its state in
 * model: ReadFields carries the typing into it and ShowCitation writes it back to the controls.
 */
#include "SourceDialogs.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "DbCalls.h"
#include "DbCodes.h"
#include "ImageForDialog.h"
#include "NotesDialogs.h"
#include "Ports.h"
#include "QtPorts.h"
#include "SmallRecordDialogs.h"
#include "StringIds.h"
#include "StringTable.h"

namespace notesui {

namespace {

// Qt makes the push buttons of a dialog auto-default, so one with the focus would take Enter away
// from the real default button. Buttons made here don't.
QPushButton* Button(const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text));
  b->setAutoDefault(false);
  return b;
}

void Message(unsigned id, unsigned icon) {
  plat::MessageBox(res::LoadString(id), "Korvane", plat::kMbOk | icon);
}

// Each of these questions removes or replaces something on Yes: No is the default.
bool AskYesNo(const std::string& text) {
  // Only Yes counts as consent; any other answer returns false.
  return plat::MessageBox(text, "Korvane",
                          plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2) ==
         plat::kIdYes;
}

// The number kept under Qt::UserRole is a repository's record number in one list and a cache index
// in the other. The item has no owner until a list takes it.
QListWidgetItem* NewItem(const std::string& text, int data) {
  auto* item = new QListWidgetItem(fw::ToQString(text));
  item->setData(Qt::UserRole, data);
  return item;
}

// Index in a list sorted case-insensitively where text belongs.
int SortedPlace(QListWidget* list, const QString& text, int firstSorted) {
  // Rows before firstSorted are skipped and keep their place; the rest must already be in order.
  // Equal texts are passed over, so a new item goes after its equals: with "Adams" and "Clark"
  // from row 0, "baker" gets 1 and another "Clark" gets 2.
  int row = firstSorted;
  while (row < list->count() &&
         QString::compare(list->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
    ++row;
  return row;
}

}  // namespace

// ---- Repository ----

CRepositoryDialog::CRepositoryDialog(std::int32_t number, QWidget* parent)
    : fw::CDialogBase(parent), rin(number), gate(AppGate()) {
  setWindowTitle(QStringLiteral("Repository"));
  auto* name = AddControl(kIdcName, new QLineEdit);
  auto* address = AddControl(kIdcAddress, new QPlainTextEdit);
  auto* phone = AddControl(kIdcPhone, new QLineEdit);
  name->setMinimumWidth(DialogUnitsToPixels(180, 0).width());
  address->setFixedHeight(DialogUnitsToPixels(0, 50).height());
  auto* grid = new QGridLayout;
  int row = 0;
  for (auto [text, w] : {std::pair<const char*, QWidget*>{"&Name:", name},
                         std::pair<const char*, QWidget*>{"&Address:", address},
                         std::pair<const char*, QWidget*>{"&Telephone:", phone}}) {
    auto* label = new QLabel(QString::fromUtf8(text));
    // The buddy makes the label's Alt key move the focus to the field, which a plain label can't
    // do by itself.
    label->setBuddy(w);
    grid->addWidget(label, row, 0, Qt::AlignTop);
    grid->addWidget(w, row++, 1);
  }
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  ok->setDefault(true);
  auto* cancel = AddControl(fw::kIdCancel, Button("Cancel"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addLayout(grid, 1);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CRepositoryDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CRepositoryDialog::reject);

  // Number 0 means a new repository, and nothing is read. If an existing one can't be read, the
  // fields stay empty as well.
  if (rin != 0 && DbGetRecord(rin, db::kRepository, &record) == 1) {
    SetControlText(kIdcName, record.name);
    address->setPlainText(ToEditText(sources::JoinAddress(record.address)));
    SetControlText(kIdcPhone, record.phone);
  }
  // Set after the read, so that record carries 0 for a new repository and the number asked for
  // otherwise when it goes to StoreRepository.
  record.recordNumber = rin;
  if (gate.IsReadOnly()) EnableControl(fw::kIdOk, false);
}

void CRepositoryDialog::OnOK() {
  if (!gate.Allow()) return;
  const std::string name = GetControlText(kIdcName);
  // The name is the one field that must be filled in. The dialog stays open with the focus on it,
  // and nothing has been stored yet.
  if (name.empty()) {
    Message(res::kIdsNameRequired, plat::kMbIconExclamation);
    GetControl(kIdcName)->setFocus();
    return;
  }
  const std::string address = FromEditText(Control<QPlainTextEdit>(kIdcAddress)->toPlainText());
  // record is handed over together with the new texts. AddRepository and EditRepository read
  // record.name afterwards to place the row, so it has to hold the new name by then.
  const std::int32_t stored =
      sources::StoreRepository(record, name, address, GetControlText(kIdcPhone));
  // 0 means that nothing was stored. The dialog then ends as if cancelled, so callers leave their
  // lists alone.
  if (stored == 0) {
    done(fw::kIdCancel);
    return;
  }
  // A new repository gets its number here, and the caller reads it from rin.
  rin = stored;
  done(fw::kIdOk);
}

// ---- Select Repository ----

CSelectRepositoryDialog::CSelectRepositoryDialog(std::int32_t current, bool listMode,
                                                 QWidget* parent)
    : fw::CDialogBase(parent), chosen(current), gate(AppGate()), listMode_(listMode) {
  setWindowTitle(listMode ? fw::ToQString(res::LoadString(res::kIdsEditRepositoryList))
                          : QStringLiteral("Select Repository"));
  list_ = AddControl(kIdcList, new QListWidget);
  list_->setMinimumSize(DialogUnitsToPixels(160, 90));
  auto* address = AddControl(kIdcAddress, new QLabel);
  auto* phone = AddControl(kIdcPhone, new QLabel);
  address->setMinimumHeight(DialogUnitsToPixels(0, 36).height());
  address->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* select = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("Select")));
  select->setDefault(true);
  auto* close = AddControl(fw::kIdCancel, Button("Close"));
  auto* add = AddControl(kIdcAdd, Button("Add..."));
  auto* edit = AddControl(kIdcEdit, Button("Edit"));
  auto* del = AddControl(kIdcDelete, Button("Delete"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));

  auto* left = new QVBoxLayout;
  auto* listLabel = new QLabel(QStringLiteral("&Repositories:"));
  listLabel->setBuddy(list_);
  left->addWidget(listLabel);
  left->addWidget(list_, 1);
  left->addWidget(new QLabel(QStringLiteral("Address:")));
  left->addWidget(address);
  auto* phoneRow = new QHBoxLayout;
  phoneRow->addWidget(new QLabel(QStringLiteral("Telephone:")));
  phoneRow->addWidget(phone, 1);
  left->addLayout(phoneRow);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {select, close, add, edit, del, help}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons);

  // Edit stays available when the file is read-only, so that a repository can still be looked at;
  // CRepositoryDialog disables its own OK in that case.
  if (gate.IsReadOnly()) {
    EnableControl(kIdcAdd, false);
    EnableControl(kIdcDelete, false);
  }
  // In list mode there is nothing to select for a caller. A double click still reaches Select(),
  // which opens the editor instead.
  if (listMode) EnableControl(fw::kIdOk, false);
  connect(select, &QPushButton::clicked, this, &CSelectRepositoryDialog::Select);
  connect(close, &QPushButton::clicked, this, &CSelectRepositoryDialog::reject);
  connect(add, &QPushButton::clicked, this, &CSelectRepositoryDialog::AddRepository);
  connect(edit, &QPushButton::clicked, this, &CSelectRepositoryDialog::EditRepository);
  connect(del, &QPushButton::clicked, this, &CSelectRepositoryDialog::DeleteRepository);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowSelection(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Select(); });
  // Comes last because it uses the list and the labels, and because its row changes already reach
  // ShowSelection through the connection above.
  Fill();
}

void CSelectRepositoryDialog::Fill() {
  list_->clear();
  // When choosing for a source, row 0 is the fixed "no repository" entry with number 0.
  // InsertSorted begins at row 1 in this mode to keep it on top.
  if (!listMode_) list_->addItem(NewItem(res::LoadString(res::kIdsNoRepository), 0));
  std::vector<CRepositoryRecord> all;
  // A failed read is reported and the filling goes on with no repositories, so Add can still be
  // used.
  if (DbGetRecord(1, db::kRepositoryList, &all) != 1)
    Message(res::kIdsNoRepositoryList, plat::kMbIconExclamation);
  for (const CRepositoryRecord& r : all) InsertSorted(r.name, r.recordNumber);
  // Looks for the row whose number is chosen and falls back to the first row when there is none. A
  // chosen of 0 finds the "no repository" entry.
  int row = 0;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->data(Qt::UserRole).toInt() == chosen) row = i;
  list_->setCurrentRow(list_->count() > 0 ? row : -1);
  // The signal fires only when the current row changes, so an empty list would not refresh the
  // buttons and labels without this call.
  ShowSelection();
}

// Returns the row, so that the callers can select the entry they have just added or renamed.
int CSelectRepositoryDialog::InsertSorted(const std::string& name, std::int32_t rin) {
  const int row = SortedPlace(list_, fw::ToQString(name), listMode_ ? 0 : 1);
  list_->insertItem(row, NewItem(name, rin));
  return row;
}

std::int32_t CSelectRepositoryDialog::SelectedNumber() const {
  QListWidgetItem* item = list_->currentItem();
  // Three kinds of answer: -1 when no row is current, 0 for "no repository", and a positive number
  // for a stored repository.
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void CSelectRepositoryDialog::ShowSelection() {
  const std::int32_t rin = SelectedNumber();
  const bool real = rin > 0;
  // Edit and Delete need a stored repository: they go off for -1 and also for the "no repository"
  // entry, which exists only outside list mode.
  EnableControl(kIdcEdit, rin >= 0 && (real || listMode_));
  EnableControl(kIdcDelete, !gate.IsReadOnly() && rin >= 0 && (real || listMode_));
  CRepositoryRecord r;
  if (real && DbGetRecord(rin, db::kRepository, &r) == 1) {
    std::string address;
    // Joins the address lines with a line feed between them and none in front. Empty lines at the
    // start vanish, because address is still empty when the next line is added.
    for (const std::string& line : r.address) address += (address.empty() ? "" : "\n") + line;
    SetControlText(kIdcAddress, address);
    SetControlText(kIdcPhone, r.phone);
  } else {
    SetControlText(kIdcAddress, "");
    SetControlText(kIdcPhone, "");
  }
}

void CSelectRepositoryDialog::Select() {
  if (listMode_) {
    EditRepository();
    return;
  }
  const std::int32_t rin = SelectedNumber();
  // 0 passes this test on purpose: "no repository" is a valid choice, by which the caller clears
  // the link. Only a missing selection is refused.
  if (rin < 0) {
    Message(res::kIdsSelectRepository, plat::kMbIconExclamation);
    return;
  }
  chosen = rin;
  done(fw::kIdOk);
}

void CSelectRepositoryDialog::AddRepository() {
  if (!gate.Allow()) return;
  CRepositoryDialog dialog(0, this);
  // Both tests must pass before a row is added, since the row needs the number of a stored
  // repository.
  if (runNested(dialog) != fw::kIdOk || dialog.rin == 0) return;
  list_->setCurrentRow(InsertSorted(dialog.record.name, dialog.rin));
}

void CSelectRepositoryDialog::EditRepository() {
  const std::int32_t rin = SelectedNumber();
  if (rin <= 0) {
    Message(res::kIdsSelectRepositoryToEdit, plat::kMbIconExclamation);
    return;
  }
  // The old name is taken from the row before the editor runs, to find out afterwards whether the
  // row still stands in its sorted place.
  const std::string before = fw::FromQString(list_->currentItem()->text());
  CRepositoryDialog dialog(rin, this);
  if (runNested(dialog) != fw::kIdOk) return;
  if (dialog.record.name != before) {
    // takeItem hands the item over to the caller, so it has to be deleted here. Inserting it again
    // under the new name keeps the order that SortedPlace depends on.
    delete list_->takeItem(list_->currentRow());
    list_->setCurrentRow(InsertSorted(dialog.record.name, rin));
  }
  // If only the address or telephone changed, the row stays current and no signal comes, so the
  // labels are refreshed by hand.
  ShowSelection();
}

// Nothing is removed until a repository is selected, the gate allows it and the user says Yes. The
// record goes first and the row after it, so a failed deletion leaves the list matching the file.
void CSelectRepositoryDialog::DeleteRepository() {
  const std::int32_t rin = SelectedNumber();
  if (rin <= 0) {
    Message(res::kIdsSelectRepositoryToDelete, plat::kMbIconExclamation);
    return;
  }
  if (!gate.Allow()) return;
  const std::string name = fw::FromQString(list_->currentItem()->text());
  if (!AskYesNo(res::FormatString(res::kIdsAskRemoveRepository, {name}))) return;
  if (DbDeleteRecord(rin, db::kRepository) != 1) return;  // told by the engine; stays listed
  const int row = list_->currentRow();
  delete list_->takeItem(row);
  // Selects the row that moved up, or the new last one: deleting row 2 of three gives min(2, 1) =
  // 1. An emptied list gives -1, which is no selection.
  list_->setCurrentRow(std::min(row, list_->count() - 1));
  ShowSelection();
}

// ---- Edit Source ----

CEditSourceDialog::CEditSourceDialog(std::int32_t number, QWidget* parent)
    : fw::CDialogBase(parent), rin(number), gate(AppGate()) {
  setWindowTitle(QStringLiteral("Edit Source"));
  auto line = [this](int id, int limit) {
    auto* e = AddControl(id, new QLineEdit);
    e->setMaxLength(limit);
    return e;
  };
  auto* title = line(kIdcTitle, 121);
  auto* author = line(kIdcAuthor, 121);
  auto* publication = line(kIdcPublication, 121);
  auto* call = line(kIdcCallNumber, 91);
  auto* actual = AddControl(kIdcActualText, new QPlainTextEdit);
  auto* comments = AddControl(kIdcComments, new QPlainTextEdit);
  for (QPlainTextEdit* e : {actual, comments})
    e->setFixedHeight(DialogUnitsToPixels(0, 34).height());
  auto* repository = AddControl(kIdcRepository, Button("&Repository..."));
  auto* repositoryName = AddControl(kIdcRepositoryName, new QLabel);
  auto* sample = AddControl(kIdcSample, new QPlainTextEdit);
  sample->setReadOnly(true);
  sample->setFixedHeight(DialogUnitsToPixels(0, 34).height());
  auto* italics = AddControl(kIdcItalics, new QCheckBox(QStringLiteral("Print title in &italics")));
  auto* parens =
      AddControl(kIdcParentheses, new QCheckBox(QStringLiteral("Print in (&parentheses)")));
  auto* image = AddControl(kIdcImage, Button("I&mage..."));
  title->setMinimumWidth(DialogUnitsToPixels(220, 0).width());

  auto* grid = new QGridLayout;
  int row = 0;
  // Adds one labelled line to the grid. row is captured by reference and moves on with each call,
  // so the order of the calls is the order on the screen.
  auto add = [&](const char* label, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(label));
    l->setBuddy(w);
    grid->addWidget(l, row, 0, Qt::AlignTop);
    grid->addWidget(w, row++, 1);
  };
  add("Source &Title:", title);
  add("&Author:", author);
  add("Pu&blication Information:", publication);
  add("Ca&ll Number:", call);
  add("Actual Te&xt:", actual);
  add("&Comments:", comments);
  // The button stands where the other lines have their label, with the chosen repository's name
  // beside it.
  grid->addWidget(repository, row, 0);
  grid->addWidget(repositoryName, row++, 1);
  add("Sample &Footnote:", sample);
  auto* checks = new QHBoxLayout;
  checks->addWidget(italics);
  checks->addWidget(parens);
  checks->addStretch();
  grid->addLayout(checks, row++, 1);

  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  ok->setDefault(true);
  auto* cancel = AddControl(fw::kIdCancel, Button("Cancel"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {ok, cancel, help, image}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addLayout(grid, 1);
  top->addLayout(buttons);

  // Remembers that the link to the repository was dropped; the message waits until the fields are
  // filled in.
  bool lost = false;
  if (rin != 0 && DbGetRecord(rin, db::kSource, &record) == 1)
    lost = sources::DropLostRepository(record);
  record.recordNumber = rin;
  const sources::SourceFields f = sources::FieldsOf(record);
  SetControlText(kIdcTitle, f.title);
  SetControlText(kIdcAuthor, f.author);
  SetControlText(kIdcPublication, f.publication);
  SetControlText(kIdcCallNumber, f.callNumber);
  actual->setPlainText(ToEditText(f.actualText));
  comments->setPlainText(ToEditText(f.comments));
  italics->setChecked(f.italics);
  parens->setChecked(f.parentheses);
  if (record.image) image->setText(image->text() + QStringLiteral("*"));
  ShowRepository();
  UpdateSample();
  if (lost) Message(res::kIdsRepositoryNotFound, plat::kMbIconExclamation);
  if (gate.IsReadOnly()) EnableControl(fw::kIdOk, false);

  // Connected after the fields are filled, so loading doesn't rebuild the sample once per field;
  // the one call above does it. The sample edit itself is left out, since UpdateSample writes to
  // it and would set itself off again.
  for (QLineEdit* e : {title, author, publication, call})
    connect(e, &QLineEdit::textChanged, this, &CEditSourceDialog::UpdateSample);
  for (QPlainTextEdit* e : {actual, comments})
    connect(e, &QPlainTextEdit::textChanged, this, &CEditSourceDialog::UpdateSample);
  for (QCheckBox* c : {italics, parens})
    connect(c, &QCheckBox::toggled, this, &CEditSourceDialog::UpdateSample);
  connect(repository, &QPushButton::clicked, this, &CEditSourceDialog::ChooseRepository);
  // The image goes straight into record, not through ReadFields, but reaches the file only when
  // OnOK stores the record. False from RunImageFor leaves the caption alone; the star marks a
  // source that has an image.
  connect(image, &QPushButton::clicked, this, [this, image] {
    if (!RunImageFor(this, GetControlText(kIdcTitle), record.image)) return;
    image->setText(record.image ? QStringLiteral("I&mage...*") : QStringLiteral("I&mage..."));
  });
  connect(ok, &QPushButton::clicked, this, &CEditSourceDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CEditSourceDialog::reject);
}

sources::SourceFields CEditSourceDialog::ReadFields() const {
  sources::SourceFields f;
  f.title = GetControlText(kIdcTitle);
  f.author = GetControlText(kIdcAuthor);
  f.publication = GetControlText(kIdcPublication);
  f.callNumber = GetControlText(kIdcCallNumber);
  f.actualText = FromEditText(Control<QPlainTextEdit>(kIdcActualText)->toPlainText());
  f.comments = FromEditText(Control<QPlainTextEdit>(kIdcComments)->toPlainText());
  // The label shows only a name, so the repository's number is carried over from record, where
  // ChooseRepository keeps it.
  f.repositoryRin = record.repositoryRin;
  f.italics = GetCheck(kIdcItalics) == 1;
  f.parentheses = GetCheck(kIdcParentheses) == 1;
  return f;
}

// Works on a copy of record, so typing changes the sample without touching the record that OnOK
// will store. The copy also brings along what the controls don't show.
void CEditSourceDialog::UpdateSample() {
  CSourceRecord shown(record);
  sources::ApplyFields(ReadFields(), shown);
  Control<QPlainTextEdit>(kIdcSample)->setPlainText(ToEditText(sources::SampleFootnote(shown)));
}

void CEditSourceDialog::ShowRepository() {
  CRepositoryRecord r;
  // Without a link, or when the repository can't be read, the label is emptied so that no earlier
  // name stays behind.
  const bool named =
      record.repositoryRin != 0 && DbGetRecord(record.repositoryRin, db::kRepository, &r) == 1;
  SetControlText(kIdcRepositoryName, named ? r.name : "");
}

void CEditSourceDialog::ChooseRepository() {
  CSelectRepositoryDialog dialog(record.repositoryRin, false, this);
  if (runNested(dialog) != fw::kIdOk) return;
  // May be 0 when "no repository" was chosen, which removes the link. The sample needs its own
  // update here because no connected control has changed.
  record.repositoryRin = dialog.chosen;
  ShowRepository();
  UpdateSample();
}

// The title is checked before the gate, so a source without one is turned back before the gate is
// asked.
void CEditSourceDialog::OnOK() {
  const sources::SourceFields f = ReadFields();
  if (f.title.empty()) {
    Message(res::kIdsSourceNeedsTitle, plat::kMbIconInformation);
    GetControl(kIdcTitle)->setFocus();
    return;
  }
  if (!gate.Allow()) return;
  sources::ApplyFields(f, record);
  const std::int32_t stored = sources::StoreSource(record);
  // 0 means the source wasn't stored. The dialog stays open with everything typed still there,
  // unlike the repository editor, which closes in that case.
  if (stored == 0) return;
  rin = stored;
  done(fw::kIdOk);
}

// ---- Select Source ----

CSelectSourceDialog::CSelectSourceDialog(bool listMode, const std::string& hint,
                                         const std::string& captionSuffix, QWidget* parent)
    : fw::CDialogBase(parent), gate(AppGate()), listMode_(listMode) {
  setWindowTitle(listMode ? fw::ToQString(res::LoadString(res::kIdsEditSourceList))
                          : QStringLiteral("Select Source") + fw::ToQString(captionSuffix));
  auto* label = AddControl(kIdcLabel, new QLabel(QStringLiteral("&Title")));
  label->setWordWrap(true);
  list_ = AddControl(kIdcList, new QListWidget);
  list_->setMinimumSize(DialogUnitsToPixels(170, 110));
  label->setBuddy(list_);
  // A hint takes the place of the "Title" label above the list; an empty one leaves that label as
  // it is.
  if (!hint.empty()) SetControlText(kIdcLabel, hint);
  auto* fields = new QVBoxLayout;
  for (auto [id, caption] : {std::pair{kIdcTitle, "Title"}, std::pair{kIdcAuthor, "Author"},
                             std::pair{kIdcPublication, "Publication Information"},
                             std::pair{kIdcComments, "Comments"}}) {
    auto* box = new QGroupBox(QString::fromUtf8(caption));
    auto* text = AddControl(id, new QLabel);
    text->setWordWrap(true);
    text->setMinimumWidth(DialogUnitsToPixels(150, 0).width());
    (new QVBoxLayout(box))->addWidget(text);
    fields->addWidget(box);
  }
  fields->addStretch();
  auto* select = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("&Select")));
  select->setDefault(true);
  auto* memorized = AddControl(kIdcUseMemorized, Button("&Use Memorized Citation"));
  auto* close = AddControl(fw::kIdCancel, Button("Close"));
  auto* neu = AddControl(kIdcNew, Button("&New..."));
  auto* copy = AddControl(kIdcCopy, Button("C&opy"));
  auto* edit = AddControl(kIdcEdit, Button("&Edit..."));
  auto* del = AddControl(kIdcDelete, Button("&Delete"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {select, memorized, neu, copy, edit, del, close, help})
    buttons->addWidget(b);
  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(list_, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(fields, 1);
  auto* top = new QVBoxLayout(this);
  top->addLayout(body, 1);
  top->addLayout(buttons);

  // The memorized citation is offered only while choosing a source, and only if there is one. It
  // is tested once, when the dialog is built.
  if (listMode || !sources::HasMemorizedCitation()) {
    memorized->setEnabled(false);
    memorized->hide();
  }
  if (listMode) {
    select->setEnabled(false);
    select->hide();
  }
  // Edit is left out of this list, so a source can still be opened and read; the source editor
  // turns off its own OK.
  if (gate.IsReadOnly())
    for (int id : {kIdcNew, kIdcCopy, kIdcDelete}) EnableControl(id, false);
  connect(select, &QPushButton::clicked, this, &CSelectSourceDialog::Select);
  // The flag is set before Select(), because Select() ends the dialog and the caller reads
  // useMemorized together with chosen.
  connect(memorized, &QPushButton::clicked, this, [this] {
    useMemorized = true;
    Select();
  });
  connect(close, &QPushButton::clicked, this, &CSelectSourceDialog::reject);
  connect(neu, &QPushButton::clicked, this, &CSelectSourceDialog::NewSource);
  connect(copy, &QPushButton::clicked, this, &CSelectSourceDialog::CopySource);
  connect(edit, &QPushButton::clicked, this, &CSelectSourceDialog::EditSource);
  connect(del, &QPushButton::clicked, this, &CSelectSourceDialog::DeleteSource);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowSelection(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Select(); });
  Fill();
}

// index is the entry's position in the cache, not its record number. The rows are sorted by title
// and the cache isn't, so the row number can't stand in for it.
void CSelectSourceDialog::AddRow(const std::string& title, int index, bool select) {
  const int row = SortedPlace(list_, fw::ToQString(title), 0);
  list_->insertItem(row, NewItem(title, index));
  if (select) list_->setCurrentRow(row);
}

void CSelectSourceDialog::Fill() {
  list_->clear();
  auto& cache = sources::CSourceListCache::Instance();
  cache.Fill();
  // Entries with number 0 and sources that can't be read get no row, yet the index goes on
  // counting: entries 12, 0 and 15 give rows that hold 0 and 2.
  for (std::size_t i = 0; i < cache.Entries().size(); ++i) {
    CSourceRecord s;
    if (cache.Entries()[i].rin != 0 && DbGetRecord(cache.Entries()[i].rin, db::kSource, &s) == 1)
      AddRow(s.title, static_cast<int>(i), false);
  }
  list_->setCurrentRow(list_->count() > 0 ? 0 : -1);
  ShowSelection();
}

int CSelectSourceDialog::SelectedIndex() const {
  QListWidgetItem* item = list_->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void CSelectSourceDialog::ShowSelection() {
  CSourceRecord s;
  const int index = SelectedIndex();
  auto& entries = sources::CSourceListCache::Instance().Entries();
  // The index is checked against the cache before it is used, and a source that can't be read
  // counts as not shown, so the four panels are blanked together.
  const bool shown = index >= 0 && index < static_cast<int>(entries.size()) &&
                     DbGetRecord(entries[index].rin, db::kSource, &s) == 1;
  SetControlText(kIdcTitle, shown ? s.title : "");
  SetControlText(kIdcAuthor, shown ? s.author : "");
  SetControlText(kIdcPublication, shown ? s.publication : "");
  SetControlText(kIdcComments, shown ? s.comments : "");
}

// Also the target of a double click, which in list mode means editing, as there is no caller
// waiting for a choice.
void CSelectSourceDialog::Select() {
  if (listMode_) {
    EditSource();
    return;
  }
  const int index = SelectedIndex();
  if (index < 0) {
    Message(res::kIdsSelectSource, plat::kMbIconExclamation);
    return;
  }
  // The row's cache index becomes a record number here, so callers never handle cache positions.
  chosen = sources::CSourceListCache::Instance().Entries()[index].rin;
  done(fw::kIdOk);
}

void CSelectSourceDialog::NewSource() {
  if (!gate.Allow()) return;
  CEditSourceDialog dialog(0, this);
  if (runNested(dialog) != fw::kIdOk || dialog.rin == 0) return;
  auto& cache = sources::CSourceListCache::Instance();
  cache.Append(dialog.rin);
  // The new entry is the last one in the cache, so its index is the size less one: with seven
  // entries before, Append makes eight and the row holds 7.
  AddRow(dialog.record.title, static_cast<int>(cache.Entries().size()) - 1, true);
}

// The copy is made in the file at once and then opened for editing. Cancelling that editor doesn't
// take the copy away again.
void CSelectSourceDialog::CopySource() {
  const int index = SelectedIndex();
  if (index < 0) {
    Message(res::kIdsSelectSourceToDuplicate, plat::kMbIconInformation);
    return;
  }
  if (!gate.Allow()) return;
  auto& cache = sources::CSourceListCache::Instance();
  const std::int32_t copy = sources::CopySource(cache.Entries()[index].rin);
  if (copy == 0) return;
  CSourceRecord s;
  DbGetRecord(copy, db::kSource, &s);
  cache.Append(copy, sources::CacheFlags(s));
  // The new row must be selected, because EditSource, called next, works on whatever row is
  // current.
  AddRow(s.title, static_cast<int>(cache.Entries().size()) - 1, true);
  EditSource();
}

void CSelectSourceDialog::EditSource() {
  const int index = SelectedIndex();
  if (index < 0) {
    Message(res::kIdsSelectSourceToEdit, plat::kMbIconInformation);
    return;
  }
  auto& cache = sources::CSourceListCache::Instance();
  // The number is read before the cache is changed further down, since Append needs it after the
  // old entry has been retired.
  const std::int32_t rin = cache.Entries()[index].rin;
  const std::string before = fw::FromQString(list_->currentItem()->text());
  CEditSourceDialog dialog(rin, this);
  if (runNested(dialog) != fw::kIdOk) return;
  cache.Entries()[index].flags = {1, 0, 0};
  if (dialog.record.title != before) {
    const int row = list_->currentRow();
    delete list_->takeItem(row);
    const bool wasLast = index + 1 == static_cast<int>(cache.Entries().size());
    // The source moves to a new entry at the end, and its row gets that index. The other rows
    // aren't renumbered here, so Retire has to leave the later entries where they are;
    // DeleteSource uses Erase and does renumber.
    cache.Retire(static_cast<std::size_t>(index));
    cache.Append(rin);
    (void)wasLast;
    AddRow(dialog.record.title, static_cast<int>(cache.Entries().size()) - 1, true);
  }
  // Needed when the title stayed the same: the row doesn't change then, but author, publication or
  // comments may have.
  ShowSelection();
}

void CSelectSourceDialog::DeleteSource() {
  const int index = SelectedIndex();
  if (index < 0) {
    Message(res::kIdsSelectSourceToRemove, plat::kMbIconInformation);
    return;
  }
  if (!gate.Allow()) return;
  const std::string title = fw::FromQString(list_->currentItem()->text());
  if (plat::MessageBox(res::FormatString(res::kIdsAskRemoveSource, {title}), "Korvane",
                       plat::kMbYesNo | plat::kMbIconQuestion | plat::kMbDefButton2) == plat::kIdNo)
    return;
  auto& cache = sources::CSourceListCache::Instance();
  // The record is deleted before the row and the cache entry, so a failure leaves all three in
  // agreement.
  if (DbDeleteRecord(cache.Entries()[index].rin, db::kSource) != 1) return;  // as for a repository
  const int row = list_->currentRow();
  // Done before Erase: taking the row out can move the selection and run ShowSelection, which
  // needs the old indexes to match the cache still.
  delete list_->takeItem(row);
  cache.Erase(static_cast<std::size_t>(index));
  // Erase moves the later entries down by one, and the rows must follow. After erasing entry 2,
  // rows holding 3 and 5 become 2 and 4, while 0 and 1 stay. The rows are in title order, so all
  // of them have to be visited.
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    const int data = item->data(Qt::UserRole).toInt();
    if (data > index) item->setData(Qt::UserRole, data - 1);
  }
  list_->setCurrentRow(std::min(row, list_->count() - 1));
  // Refreshes the panels now that the rows and the cache agree again; a selection signal during
  // the removal came too early for that.
  ShowSelection();
}

// ---- Sources for ----

CSourcesForDialog::CSourcesForDialog(std::int32_t citation, std::int32_t owner, char letter,
                                     std::int32_t secondOwner, const std::string& suffix,
                                     QWidget* parent)
    : fw::CDialogBase(parent),
      model(citation, owner, letter, secondOwner),
      gate(AppGate()),
      suffix_(suffix) {
  setWindowTitle(QStringLiteral("Sources for ") + fw::ToQString(suffix));
  tabs_ = AddControl(kIdcTabs, new QTabBar);
  tabs_->setExpanding(false);
  auto* position = AddControl(kIdcPosition, new QLabel);
  auto* previous = AddControl(kIdcPrevious, Button("&<"));
  auto* next = AddControl(kIdcNext, Button("&>"));
  previous->setMaximumWidth(DialogUnitsToPixels(16, 0).width());
  next->setMaximumWidth(DialogUnitsToPixels(16, 0).width());

  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  auto* detailHeading = new QLabel(QStringLiteral("Citation Detail"));
  auto* sourceHeading = new QLabel(QStringLiteral("Source"));
  detailHeading->setFont(bold);
  sourceHeading->setFont(bold);

  auto* page = AddControl(kIdcPage, new QLineEdit);
  auto* date = AddControl(kIdcDate, new QLineEdit);
  auto* comments = AddControl(kIdcComments, new QPlainTextEdit);
  comments->setFixedHeight(DialogUnitsToPixels(0, 34).height());
  auto* actual = AddControl(kIdcActualText, Button("Actual &Text..."));
  auto* image = AddControl(kIdcImage, Button("I&mage..."));
  auto* memorize = AddControl(kIdcMemorize, new QToolButton);
  auto* paste = AddControl(kIdcPaste, new QToolButton);
  memorize->setText(QStringLiteral("M"));
  paste->setText(QStringLiteral("P"));
  memorize->setToolTip(fw::ToQString(res::LoadString(res::kIdsMemorizeCitation)));
  paste->setToolTip(fw::ToQString(res::LoadString(res::kIdsPasteMemorizedCitation)));

  auto buddy = [](const char* text, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setBuddy(w);
    return l;
  };
  auto* detail = new QGridLayout;
  detail->addWidget(buddy("&Film/Volume/Page:", page), 0, 0);
  detail->addWidget(page, 0, 1, 1, 3);
  detail->addWidget(buddy("&Date of Entry:", date), 1, 0);
  detail->addWidget(date, 1, 1);
  detail->addWidget(actual, 1, 2);
  detail->addWidget(image, 1, 3);
  detail->addWidget(buddy("C&omments:", comments), 2, 0, Qt::AlignTop);
  detail->addWidget(comments, 2, 1, 1, 3);

  auto* sourceGrid = new QGridLayout;
  int row = 0;
  for (auto [id, caption] :
       {std::pair{kIdcTitle, "Title:"}, std::pair{kIdcAuthor, "Author:"},
        std::pair{kIdcPublication, "Publication:"}, std::pair{kIdcRepositoryName, "Repository:"},
        std::pair{kIdcCallNumber, "Call Number:"}}) {
    auto* value = AddControl(id, new QLabel);
    value->setWordWrap(true);
    value->setMinimumWidth(DialogUnitsToPixels(200, 0).width());
    sourceGrid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0, Qt::AlignTop);
    sourceGrid->addWidget(value, row++, 1);
  }
  auto* select = AddControl(kIdcSelect, Button("&Select..."));
  auto* editSource = AddControl(kIdcEditSource, Button("&Create..."));
  auto* sourceButtons = new QHBoxLayout;
  sourceButtons->addWidget(select);
  sourceButtons->addWidget(editSource);
  sourceButtons->addStretch();

  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  ok->setDefault(true);
  auto* cancel = AddControl(fw::kIdCancel, Button("Cancel"));
  auto* neu = AddControl(kIdcNew, Button("&New"));
  auto* del = AddControl(kIdcDelete, Button("De&lete"));
  auto* help = AddControl(fw::kIdHelp, Button("&Help"));
  auto* buttons = new QHBoxLayout;
  // The list mixes QPushButton and QToolButton, so the common base type has to be named for the
  // loop.
  for (QWidget* b : std::initializer_list<QWidget*>{ok, cancel, neu, del, memorize, paste, help})
    buttons->addWidget(b);
  buttons->addStretch();

  auto* nav = new QHBoxLayout;
  nav->addWidget(tabs_, 1);
  nav->addWidget(previous);
  nav->addWidget(position);
  nav->addWidget(next);
  auto* top = new QVBoxLayout(this);
  top->addLayout(nav);
  top->addWidget(detailHeading);
  top->addLayout(detail);
  top->addWidget(sourceHeading);
  top->addLayout(sourceGrid);
  top->addLayout(sourceButtons);
  top->addLayout(buttons);

  // Tabs count from 0 and positions from 1, so tab 2 is position 3. The test skips -1, which means
  // no tab, and a tab that already matches the model.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0 && index + 1 != model.Position()) MoveTo(index + 1);
  });
  connect(previous, &QPushButton::clicked, this, [this] { MoveTo(model.Position() - 1); });
  connect(next, &QPushButton::clicked, this, [this] { MoveTo(model.Position() + 1); });
  connect(neu, &QPushButton::clicked, this, &CSourcesForDialog::NewCitation);
  connect(image, &QPushButton::clicked, this, [this] {
    ReadFields();
    std::unique_ptr<CMultimediaItem> item;
    // The image dialog gets a copy, so the citation keeps its own image unless RunImageFor reports
    // a change; then the copy is moved into the model.
    if (model.Shown().image) item = std::make_unique<CMultimediaItem>(*model.Shown().image);
    if (RunImageFor(this, suffix_, item)) model.SetImage(std::move(item));
    UpdateButtons();
  });
  connect(actual, &QPushButton::clicked, this, [this] {
    ReadFields();
    editui::CCitationTextDialog dialog(this);
    dialog.text = model.Shown().actualText;
    dialog.captionInsert = suffix_;
    // The shown citation takes the text only after OK. UpdateButtons then sets or clears the star
    // on the button.
    if (dialog.exec() == fw::kIdOk) model.Shown().actualText = dialog.text;
    UpdateButtons();
  });
  connect(del, &QPushButton::clicked, this, &CSourcesForDialog::DeleteCitation);
  connect(memorize, &QToolButton::clicked, this, &CSourcesForDialog::Memorize);
  connect(paste, &QToolButton::clicked, this, &CSourcesForDialog::Paste);
  connect(select, &QPushButton::clicked, this, [this] {
    // ShowCitation below rewrites the controls from the model, so typing not read in here would be
    // lost. The question comes only if there is a source to replace.
    ReadFields();
    if (model.HasSource() && !AskYesNo(res::LoadString(res::kIdsReplaceCitationSource))) return;
    RunSourceChoice();
    ShowCitation();
  });
  connect(editSource, &QPushButton::clicked, this, [this] {
    ReadFields();
    // One button does two jobs. With a source it opens that source, and the editor's own OK asks
    // the gate; without one it makes a new source, so the gate is asked before the empty editor
    // opens.
    if (model.HasSource()) {
      CEditSourceDialog dialog(model.Shown().sourceRin, this);
      if (dialog.exec() == fw::kIdOk) model.ChooseSource(dialog.rin, false);
    } else {
      if (!gate.Allow()) return;
      CEditSourceDialog dialog(0, this);
      if (dialog.exec() != fw::kIdOk || dialog.rin == 0) return;
      model.TakeNewSource(dialog.rin);
    }
    ShowCitation();
  });
  connect(ok, &QPushButton::clicked, this, &CSourcesForDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CSourcesForDialog::reject);
}

// Lets the user pick a source and hands it to the model. If chooseSource is set it answers in
// place of the dialog. False means nothing was picked and the model is unchanged, which Start and
// NewCitation treat as a cancel.
bool CSourcesForDialog::RunSourceChoice() {
  std::int32_t source = 0;
  bool memorized = false;
  bool chosen = false;
  if (chooseSource) {
    chosen = chooseSource(source, memorized);
  } else {
    std::string suffix;
    if (!suffix_.empty()) suffix = " " + res::LoadString(res::kIdsFor) + " " + suffix_;
    // During Start this dialog isn't on the screen yet, so the list is opened over its parent
    // instead.
    CSelectSourceDialog dialog(false, res::LoadString(res::kIdsSelectSourcePrompt), suffix,
                               isVisible() ? this : parentWidget());
    chosen = dialog.exec() == fw::kIdOk;
    source = dialog.chosen;
    memorized = dialog.useMemorized;
  }
  if (chosen) model.ChooseSource(source, memorized);
  return chosen;
}

// Has to succeed before exec. When Open returns false a source must be picked first, and if the
// user cancels that, the caller shouldn't show the dialog at all.
bool CSourcesForDialog::Start() {
  if (!model.Open() && !RunSourceChoice()) return false;
  ShowCitation();
  return true;
}

void CSourcesForDialog::ReadFields() {
  CCitationRecord& c = model.Shown();
  c.pageText = GetControlText(kIdcPage);
  const std::string date = GetControlText(kIdcDate);
  // The date is parsed again only if its text was changed, so moving between citations leaves an
  // untouched date exactly as stored. An emptied field leaves the date reset.
  if (date != c.entryDate.ToString()) {
    c.entryDate.Reset();
    if (!date.empty()) c.entryDate.Parse(date);
  }
  c.comments = FromEditText(Control<QPlainTextEdit>(kIdcComments)->toPlainText());
}

void CSourcesForDialog::SyncTabs() {
  // Adding, removing and selecting tabs emit currentChanged, which would call MoveTo in the middle
  // of the update, so the signals are held back until the end.
  tabs_->blockSignals(true);
  while (tabs_->count() > model.TabCount()) tabs_->removeTab(tabs_->count() - 1);
  // Tabs differ only in their number, so it is enough to add or remove them at the end. With two
  // tabs present the next is numbered 3.
  while (tabs_->count() < model.TabCount()) {
    std::string text = res::LoadString(res::kIdsCitationNumber);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(tabs_->count() + 1));
    tabs_->addTab(fw::ToQString(text));
  }
  // Taken from the model, so a tab the user clicked jumps back if the model didn't move there.
  tabs_->setCurrentIndex(model.Position() - 1);
  tabs_->blockSignals(false);
}

// Overwrites the controls with the model's current citation, so whatever was typed must have gone
// through ReadFields before. Without a source the source labels are blanked.
void CSourcesForDialog::ShowCitation() {
  const CCitationRecord& c = model.Shown();
  SetControlText(kIdcPage, c.pageText);
  SetControlText(kIdcDate, c.entryDate.IsSet() ? c.entryDate.ToString() : "");
  Control<QPlainTextEdit>(kIdcComments)->setPlainText(ToEditText(c.comments));
  const CSourceRecord* s = model.Source();
  SetControlText(kIdcTitle, s ? s->title : "");
  SetControlText(kIdcAuthor, s ? s->author : "");
  SetControlText(kIdcPublication, s ? s->publication : "");
  SetControlText(kIdcCallNumber, s ? s->callNumber : "");
  SetControlText(kIdcRepositoryName, model.RepositoryName());
  SetControlText(kIdcPosition, model.PositionText());
  SyncTabs();
  UpdateButtons();
  GetControl(kIdcPage)->setFocus();
}

void CSourcesForDialog::UpdateButtons() {
  const bool readOnly = gate.IsReadOnly();
  const bool hasSource = model.HasSource();
  EnableControl(kIdcPaste, sources::HasMemorizedCitation());
  // The two captions follow the citation's state, since the buttons replace and edit a source when
  // there is one and pick or create one when there isn't.
  SetControlText(kIdcSelect, res::LoadString(hasSource ? 3490 : 3492));
  SetControlText(kIdcEditSource, res::LoadString(hasSource ? 3491 : 3493));
  // With a source both buttons stay enabled even in a read-only file; without one they would have
  // to add something, so they go off.
  EnableControl(kIdcSelect, hasSource || !readOnly);
  EnableControl(kIdcEditSource, hasSource || !readOnly);
  for (int id : {kIdcPage, kIdcDate, kIdcComments}) EnableControl(id, hasSource);
  // A citation without a source can't be confirmed, added to or deleted from here, and in a
  // read-only file these three stay off in any case.
  for (int id : {fw::kIdOk, kIdcNew, kIdcDelete}) EnableControl(id, hasSource && !readOnly);
  EnableControl(kIdcPrevious, model.HasPrevious());
  // While a new citation is pending, Next is off even if the model reports a following one.
  EnableControl(kIdcNext, model.HasNext() && !model.IsNew());
  SetControlText(kIdcActualText,
                 std::string("Actual &Text...") + (model.Shown().actualText.empty() ? "" : "*"));
  SetControlText(kIdcImage, std::string("I&mage...") + (model.Shown().image ? "*" : ""));
}

// The typing is stored in the citation being left before the model moves on. ShowCitation runs
// whether or not the move took place, which brings tabs and fields back in line with the model.
void CSourcesForDialog::MoveTo(int position) {
  ReadFields();
  model.MoveTo(position, gate);
  ShowCitation();
}

void CSourcesForDialog::NewCitation() {
  ReadFields();
  if (!model.BeginNew(gate)) return;
  // Shows the new position while the source list is open, as the full refresh comes only after it
  // closes.
  SetControlText(kIdcPosition, model.PositionText());
  // Without a source the new citation is given up, and ShowCitation then shows what the model
  // holds after that.
  if (!RunSourceChoice()) model.CancelNew();
  ShowCitation();
}

void CSourcesForDialog::DeleteCitation() {
  // The model asks its questions through the callback, by string id, so it needs no window of its
  // own. True ends the dialog with kIdCancel; false keeps it open and shows the model's present
  // citation.
  if (model.Delete(gate, [](unsigned id) { return AskYesNo(res::LoadString(id)); })) {
    done(fw::kIdCancel);
    return;
  }
  ShowCitation();
}

void CSourcesForDialog::Memorize() {
  // Read first, so that the memorized citation includes what was just typed. UpdateButtons
  // afterwards enables Paste.
  ReadFields();
  model.Memorize();
  UpdateButtons();
}

void CSourcesForDialog::Paste() {
  ReadFields();
  // Only a successful paste rewrites the fields; otherwise they keep what the user typed.
  if (model.PasteMemorized(gate)) ShowCitation();
  GetControl(kIdcSelect)->setFocus();
}

void CSourcesForDialog::OnOK() {
  ReadFields();
  // When the model returns false the dialog stays open, with the typing already taken over into
  // the model.
  if (model.Ok(gate)) done(fw::kIdOk);
}

// ---- entry points ----

int RunSourcesFor(QWidget* parent, std::int32_t owner, char letter, std::int32_t secondOwner,
                  const std::string& label, const std::string& name1, const std::string& name2,
                  std::int32_t citation, std::vector<CCitationRecord>* held) {
  CSourcesForDialog dialog(citation, owner, letter, secondOwner,
                           sources::SourcesForSuffix(label, name1, name2), parent);
  // Must come before Start, which opens the model: the held citations have to be in place by then.
  // Null leaves the model with what the constructor was given.
  if (held != nullptr) dialog.model.Hold(held);
  // The user cancelled the choice of a first source, so the caller gets the same code as for a
  // cancelled dialog, though this one was never shown.
  if (!dialog.Start()) return fw::kIdCancel;
  return dialog.exec();
}

void RunSourceList(QWidget* parent) {
  // List mode: sources are maintained here and none is handed back, so the result of exec is
  // ignored.
  CSelectSourceDialog dialog(true, "", "", parent);
  dialog.exec();
}

void RunRepositoryList(QWidget* parent) {
  // A current number of 0 matches no row in list mode, where there is no "no repository" entry, so
  // the first repository is selected.
  CSelectRepositoryDialog dialog(0, true, parent);
  dialog.exec();
}

void RunMergeDuplicateSources() { sources::MergeDuplicateSources(); }

}  // namespace notesui
