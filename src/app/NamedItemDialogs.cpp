/*
 * Two dialogs let the user pick a stored item by name or settle the name to save one under. Both
 * get their (name, path) pairs from Collect: the Open dialog keeps each path in its list row, the
 * Save dialog keeps the pairs in items_ and looks names up with Find. The result is put in
 * chosenPath and chosenName before the dialog ends with OK, and the caller reads it from there.
 * The Save dialog has to be run through SaveOrPrompt, which fills items_ first; run by exec alone,
 * it would take every name as unused.
 */
#include "NamedItemDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "CodePage.h"
#include "FamilyDatabase.h"
#include "Ports.h"
#include "QtPorts.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// Collects the items an enumerator finds.
class CItemCollector : public CNamedFileEnumerator {
 public:
  using CNamedFileEnumerator::CNamedFileEnumerator;
  int OnNamedFile(const std::string& name, const std::string& path) override {
    items.emplace_back(name, path);
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> items;
};

// Searches with a fresh collector of the same kind, because the names arrive through the virtual
// OnNamedFile, which has to be CItemCollector's. A shared kind is rebuilt from its pattern without
// the first character, so one character followed by ".fld" gives ".fld"; for other kinds the
// pattern's last character is the kind letter. The pattern must not be empty.
std::vector<std::pair<std::string, std::string>> Collect(const CNamedFileEnumerator& kind) {
  CItemCollector collector = kind.Shared() ? CItemCollector(kind.Pattern().substr(1))
                                           : CItemCollector(kind.Pattern().back());
  // The folders are copied over so that folders set through the dialog's Enumerator() are the ones
  // searched.
  collector.SetFolder(kind.Folder());
  collector.SetOldFolder(kind.OldFolder());
  collector.Enumerate();
  // The move is needed: a member of a local object is not moved on return by itself, so the whole
  // list would be copied.
  return std::move(collector.items);
}

}  // namespace

// ---- Open ---------------------------------------------------------------------

COpenNamedFileDialog::COpenNamedFileDialog(const std::string& extension, QWidget* parent)
    : fw::CDialogBase(parent), enumerator_(std::make_unique<CNamedFileEnumerator>(extension)) {
  Build();
}

COpenNamedFileDialog::COpenNamedFileDialog(char kindLetter, QWidget* parent)
    : fw::CDialogBase(parent), enumerator_(std::make_unique<CNamedFileEnumerator>(kindLetter)) {
  Build();
}

COpenNamedFileDialog::~COpenNamedFileDialog() = default;

void COpenNamedFileDialog::Build() {
  setWindowTitle(QStringLiteral("Open"));
  auto* layout = new QVBoxLayout(this);
  auto* label = AddControl(kIdcPrompt, new QLabel(QStringLiteral("Long &Name:")));
  list_ = AddControl(kIdcList, new QListWidget);
  label->setBuddy(list_);
  list_->setMinimumSize(DialogUnitsToPixels(150, 80));
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  auto* buttons = new QVBoxLayout;
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("&Open")));
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  auto* remove = AddControl(kIdcDelete, new QPushButton(QStringLiteral("&Delete")));
  ok->setDefault(true);
  for (QPushButton* b : {ok, cancel, remove}) buttons->addWidget(b);
  buttons->addStretch();
  row->addLayout(buttons);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &COpenNamedFileDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &COpenNamedFileDialog::reject);
  connect(remove, &QPushButton::clicked, this, &COpenNamedFileDialog::OnDelete);
  // A double click takes the same route as the Open button.
  connect(list_, &QListWidget::itemDoubleClicked, this, &COpenNamedFileDialog::accept);
}

// caption and prompt are applied here because the caller sets them after the constructor has run
// Build; empty ones leave the built-in texts.
void COpenNamedFileDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  CenterWindow();
  if (!caption.empty()) setWindowTitle(fw::ToQString(caption));
  if (!prompt.empty()) SetControlText(kIdcPrompt, prompt);
  for (const auto& [name, path] : Collect(*enumerator_)) {
    // Passing the list as parent appends the row and makes the list its owner.
    auto* item = new QListWidgetItem(fw::ToQString(name), list_);
    // The path as the file system spells it: bytes, not code-page text.
    item->setData(Qt::UserRole, QByteArray::fromStdString(path));
  }
  // With nothing listed no row is current, so opening and deleting have nothing to act on and both
  // buttons are disabled.
  const bool any = list_->count() > 0;
  EnableControl(fw::kIdOk, any);
  EnableControl(kIdcDelete, any);
  if (any) list_->setCurrentRow(0);
  // Has to follow the enabling above, which would otherwise turn Delete on again. Without an open
  // database the protection does not apply.
  if (protectReadOnly && CurrentDatabase &&
      CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly)
    EnableControl(kIdcDelete, false);
}

// Asks first, then removes the file and its row, and closes the dialog once the list is empty.
void COpenNamedFileDialog::OnDelete() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  const std::string text =
      fw::FromQString(item->text()) + "\n\n" + res::LoadString(res::kIdsDeleteItem);
  // The second button, No, is the default, so pressing Enter at once keeps the file.
  if (plat::MessageBox(text, "", plat::kMbYesNo | plat::kMbIconExclamation | plat::kMbDefButton2) !=
      plat::kIdYes)
    return;
  std::remove(item->data(Qt::UserRole).toByteArray().constData());
  // The row is read before takeItem, which changes the current row. takeItem also hands over
  // ownership, so the item must be deleted here.
  const int row = list_->currentRow();
  delete list_->takeItem(row);
  if (list_->count() == 0) {
    EndDialog(fw::kIdCancel);
    return;
  }
  // Selects the item that moved up into the gap, or the new last one. Of five items, deleting row
  // 1 selects row 1 again; deleting row 4 leaves four items, and min(4, 3) selects row 3.
  list_->setCurrentRow(std::min(row, list_->count() - 1));
}

// Does nothing when no row is current, which leaves the dialog open.
void COpenNamedFileDialog::OnOK() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  chosenPath = item->data(Qt::UserRole).toByteArray().toStdString();
  chosenName = fw::FromQString(item->text());
  // Keeps the part before the first tab. Without a tab, find gives npos and the whole name stays.
  chosenName = chosenName.substr(0, chosenName.find('\t'));
  EndDialog(fw::kIdOk);
}

// ---- Save ---------------------------------------------------------------------

CNamedItemSaveDialog::CNamedItemSaveDialog(const std::string& extension, QWidget* parent)
    : fw::CDialogBase(parent), enumerator_(std::make_unique<CNamedFileEnumerator>(extension)) {
  Build();
}

CNamedItemSaveDialog::CNamedItemSaveDialog(char kindLetter, QWidget* parent)
    : fw::CDialogBase(parent), enumerator_(std::make_unique<CNamedFileEnumerator>(kindLetter)) {
  Build();
}

CNamedItemSaveDialog::~CNamedItemSaveDialog() = default;

void CNamedItemSaveDialog::Build() {
  setWindowTitle(QStringLiteral("Save"));
  auto* layout = new QVBoxLayout(this);
  auto* label = AddControl(kIdcPrompt, new QLabel(QStringLiteral("Long &Name:")));
  auto* name = AddControl(kIdcName, new QLineEdit);
  name->setMaxLength(kMaxName);
  name->setMinimumWidth(DialogUnitsToPixels(180, 0).width());
  label->setBuddy(name);
  layout->addWidget(label);
  layout->addWidget(name);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("&Save")));
  auto* overwrite = AddControl(kIdcOverwrite, new QPushButton(QStringLiteral("&Overwrite")));
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  ok->setDefault(true);
  // An auto-default button would take over the Enter key when focused next to the others;
  // switching it off keeps Save as the default, so Enter in the name field does not overwrite.
  overwrite->setAutoDefault(false);
  for (QPushButton* b : {ok, overwrite, cancel}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &CNamedItemSaveDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CNamedItemSaveDialog::reject);
  connect(overwrite, &QPushButton::clicked, this, &CNamedItemSaveDialog::OnOverwrite);
  connect(name, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
}

// Takes a snapshot: files created later are unknown to Find until this runs again.
void CNamedItemSaveDialog::List() { items_ = Collect(*enumerator_); }

// Gives the first match. The pointer leads into items_ and is valid until List refills it.
const std::pair<std::string, std::string>* CNamedItemSaveDialog::Find(
    const std::string& name) const {
  for (const auto& item : items_)
    if (plat::CompareAnsi(item.first, name, true) == 0) return &item;
  return nullptr;
}

int CNamedItemSaveDialog::SaveOrPrompt(bool quick) {
  List();
  // The quick way also needs at least one listed item; with an empty list the screen is shown even
  // if a name is proposed. A failed creation answers Cancel without a message.
  if (quick && !items_.empty() && !proposedName.empty() && !Find(proposedName)) {
    if (enumerator_->CreateNamedFile(proposedName) != 1) return fw::kIdCancel;
    chosenPath = enumerator_->CreatedPath();
    chosenName = proposedName;
    isNew = true;
    return fw::kIdOk;
  }
  return exec();
}

void CNamedItemSaveDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  CenterWindow();
  if (!caption.empty()) setWindowTitle(fw::ToQString(caption));
  if (!prompt.empty()) SetControlText(kIdcPrompt, prompt);
  // Setting text from code is not held to the field's maximum length in the same way as typing, so
  // the name is cut here: of 50 characters the first 46 stay.
  SetControlText(kIdcName, proposedName.substr(0, kMaxName));
  // Called directly because textChanged is not sent when the text stays the same, as with an empty
  // proposed name, and the buttons would keep their initial state.
  OnNameChanged();
}

// At most one of the two buttons is enabled: none for an empty name, Save for an unused one,
// Overwrite for one that Find knows.
void CNamedItemSaveDialog::OnNameChanged() {
  const std::string name = GetControlText(kIdcName);
  const bool fresh = !name.empty() && !Find(name);
  EnableControl(fw::kIdOk, fresh);
  EnableControl(kIdcOverwrite, !fresh && !name.empty());
}

void CNamedItemSaveDialog::OnOK() {
  const std::string name = GetControlText(kIdcName);
  // An empty or used name leaves the dialog open; replacing an existing item has to go through
  // OnOverwrite.
  if (name.empty() || Find(name)) return;
  // The file is created before the dialog ends, so a failure can be reported here and turned into
  // Cancel.
  if (enumerator_->CreateNamedFile(name) != 1) {
    plat::MessageBox(res::LoadString(res::kIdsCouldNotSaveLayout), "", plat::kMbOk);
    EndDialog(fw::kIdCancel);
    return;
  }
  chosenPath = enumerator_->CreatedPath();
  chosenName = name;
  isNew = true;
  EndDialog(fw::kIdOk);
}

// Writes nothing itself and just hands back the stored item's path. chosenName keeps the typed
// spelling: "smith" typed for a stored "Smith" returns "smith" with the old path.
void CNamedItemSaveDialog::OnOverwrite() {
  const std::string name = GetControlText(kIdcName);
  const auto* item = Find(name);
  if (!item) {
    plat::MessageBox(res::LoadString(res::kIdsCouldNotSaveLayout), "", plat::kMbOk);
    return;
  }
  chosenPath = item->second;
  chosenName = name;
  isNew = false;
  EndDialog(fw::kIdOk);
}
