/*
 * Small dialogs that ask for a sex, for the kind of relative to add or find, or for a new or
 * existing individual, and two functions that pick an existing relative. The radio dialogs leave
 * their answer in a member, while the add-or-select dialog returns it as the dialog result. For an
 * existing relative, SelectExistingRelative builds a search text from the individual's name and
 * passes it to PickRelativeByFind, which runs the find dialog and checks whether the chosen person
 * may be linked. The caller gets the number and the message id separately and needs both.
 */
#include "PickerDialogs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FindRecordDialog.h"
#include "IndividualNode.h"
#include "Ports.h"
#include "QtPorts.h"
#include "RelativeLink.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// Reads the bytes as Latin-1, so a literal passed here must not hold UTF-8 sequences.
QString Text(const char* text) { return QString::fromLatin1(text); }

}  // namespace

// ---- Sex ----

CSexDialog::CSexDialog(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(Text("Sex"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("Please select the sex:")));
  auto* group = new QButtonGroup(this);
  const struct {
    int id;
    const char* text;
  } radios[] = {{kIdcMale, "&Male"}, {kIdcFemale, "&Female"}, {kIdcUnknown, "&Unknown"}};
  for (const auto& r : radios) {
    auto* radio = AddControl(r.id, new QRadioButton(Text(r.text)));
    group->addButton(radio);
    layout->addWidget(radio);
  }
  auto* ok = AddControl(fw::kIdOk, new QPushButton(Text("OK")));
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok, &QPushButton::clicked, this, &CSexDialog::accept);
}

bool CSexDialog::DoDataExchange(bool save) {
  // The position in this list is what ties a button to the value of choice, so changing the order
  // changes what callers read.
  ExchangeRadio(save, {kIdcMale, kIdcFemale, kIdcUnknown}, choice);
  return true;
}

// ---- Add or Find ----

CAddOrFindIndividualDialog::CAddOrFindIndividualDialog(bool fatherAllowed, bool motherAllowed,
                                                       QWidget* parent)
    : fw::CDialogBase(parent), fatherAllowed_(fatherAllowed), motherAllowed_(motherAllowed) {
  setWindowTitle(Text("Add or Find an Individual"));
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(Text("\nAdd a new or find an existing")));
  const struct {
    int id;
    const char* text;
  } radios[] = {{kIdcFather, "&Father"},
                {kIdcMother, "&Mother"},
                {kIdcSpouse, "&Spouse"},
                {kIdcChild, "&Child"},
                {kIdcUnlinked, "New &unlinked individual"}};
  auto* group = new QButtonGroup(this);
  int index = 0;
  for (const auto& r : radios) {
    auto* radio = AddControl(r.id, new QRadioButton(Text(r.text)));
    group->addButton(radio);
    left->addWidget(radio);
    // index is captured by value, so each button keeps its own number, from 0 for Father to 4 for
    // the unlinked individual. The ids in DoDataExchange must stay in the same order, since both
    // set selection.
    connect(radio, &QRadioButton::clicked, this, [this, index] { OnRadio(index); });
    ++index;
  }
  left->addStretch();
  auto* buttons = new QVBoxLayout;
  auto* add = AddControl(fw::kIdOk, new QPushButton(Text("&Add New")));
  auto* find = AddControl(kIdcFindExisting, new QPushButton(Text("Find &Existing")));
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(Text("Cancel")));
  add->setDefault(true);
  buttons->addWidget(add);
  buttons->addWidget(find);
  buttons->addWidget(cancel);
  buttons->addStretch();
  top->addLayout(left, 1);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
  connect(add, &QPushButton::clicked, this, &CAddOrFindIndividualDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CAddOrFindIndividualDialog::reject);
  connect(find, &QPushButton::clicked, this, [this] {
    // The exchange has to come before the addition, because reading the radios again would
    // overwrite the sum. Adding 5 marks the answer as find instead of add: Mother is 1, so Add New
    // returns 1 and Find Existing returns 6, both with kIdOk.
    UpdateData(true);
    selection += 5;
    done(fw::kIdOk);
  });
}

void CAddOrFindIndividualDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  CenterWindow();
  EnableControl(kIdcFather, fatherAllowed_);
  EnableControl(kIdcMother, motherAllowed_);
  // An empty caption keeps the title set in the constructor.
  if (!caption.empty()) setWindowTitle(fw::ToQString(caption));
  // OnRadio runs only on a click, so the state for the initial selection has to be set here. An
  // unlinked individual can only be added, not found.
  EnableControl(kIdcFindExisting, selection != kNewUnlinked);
}

bool CAddOrFindIndividualDialog::DoDataExchange(bool save) {
  ExchangeRadio(save, {kIdcFather, kIdcMother, kIdcSpouse, kIdcChild, kIdcUnlinked}, selection);
  return true;
}

void CAddOrFindIndividualDialog::OnRadio(int index) {
  selection = index;
  EnableControl(kIdcFindExisting, index != kNewUnlinked);
}

// ---- Add or Select ----

CAddOrSelectIndividualDialog::CAddOrSelectIndividualDialog(const CIndividualNode* individual,
                                                           unsigned promptId, bool showUnknown,
                                                           QWidget* parent)
    : fw::CDialogBase(parent) {
  // prompt_ must be filled before Build, which reads it once. Without an individual or a prompt id
  // it stays empty and the label keeps its general text.
  if (individual != nullptr && promptId != 0)
    prompt_ = res::FormatString(
        promptId, {individual->FormatName(0, CIndividualNode::kMaxNameChars, 0, nullptr)});
  Build(showUnknown);
}

CAddOrSelectIndividualDialog::CAddOrSelectIndividualDialog(const std::string& text,
                                                           unsigned promptId, bool showUnknown,
                                                           QWidget* parent)
    : fw::CDialogBase(parent) {
  if (!text.empty() && promptId != 0) prompt_ = res::FormatString(promptId, {text});
  Build(showUnknown);
}

void CAddOrSelectIndividualDialog::Build(bool showUnknown) {
  setWindowTitle(Text("Add or Select Individual"));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = AddControl(kIdcPrompt, new QLabel(Text("Add or Select Individual")));
  prompt->setWordWrap(true);
  if (!prompt_.empty()) prompt->setText(fw::ToQString(prompt_));
  layout->addWidget(prompt);
  const struct {
    int id;
    const char* text;
  } choices[] = {{kIdcAddNew, "&Add New Individual"},
                 {kIdcSelectExisting, "&Select Existing Individual"},
                 {kIdcUnknown, "&Unknown"}};
  for (const auto& c : choices) {
    auto* button = AddControl(c.id, new QPushButton(Text(c.text)));
    layout->addWidget(button);
    // The results are distances from kIdcAddNew, so renumbering the control ids changes what
    // callers receive. Add New gives 0, the same number as QDialog::Rejected, so a caller must
    // compare with kCancelled and not take zero for a cancel.
    const int result = c.id - kIdcAddNew;
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  }
  // Without Unknown the button is gone and the window shorter.
  if (!showUnknown) {
    EnableControl(kIdcUnknown, false);
    ShowControl(kIdcUnknown, false);
  }
  auto* row = new QHBoxLayout;
  auto* cancel = AddControl(fw::kIdCancel, new QPushButton(Text("Cancel")));
  auto* help = AddControl(kIdcHelp, new QPushButton(Text("Help")));
  help->setEnabled(false);
  row->addWidget(cancel);
  row->addWidget(help);
  layout->addLayout(row);
  // With a fixed size the window follows the layout's size hint. A hidden Unknown button is left
  // out of that hint, which is what makes the window shorter.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(cancel, &QPushButton::clicked, this, [this] { done(kCancelled); });
}

// ---- relative picker ----

std::int32_t PickRelativeByFind(std::int32_t rin, const std::string& seed,
                                const std::string& listTitle, char requiredSex, int& messageId,
                                bool showMessage, int listMode, QWidget* parent, LinkAs as) {
  CFindRecordDialog find(parent);
  find.find.marriageAllowed = false;
  find.find.marriageMode = false;
  find.find.kindLabel = listTitle;
  find.find.searchText = seed;
  find.find.listState = listMode;
  find.find.firstListOption = 0;  // a person is chosen here, not edited or deleted
  // On cancel messageId keeps the value the caller passed in, so the returned 0 has to be tested
  // first.
  if (find.exec() != fw::kIdOk) return 0;
  const std::int32_t chosen = find.find.number;
  bool answered = false;
  // answered tells whether the check has already settled the matter with the user; in that case no
  // second message is shown, though messageId is still handed back.
  messageId = CheckRelativeLink(rin, chosen, requiredSex, answered, as);
  if (showMessage && messageId != 0 && !answered)
    plat::MessageBox(res::LoadString(static_cast<unsigned>(messageId)),
                     res::LoadString(res::kIdsAppName), plat::kMbOk | plat::kMbIconExclamation);
  // The number is returned even when the check found an objection. A caller may link the person
  // only after looking at messageId as well, above all when showMessage is false and the user has
  // seen nothing.
  return chosen;
}

std::int32_t SelectExistingRelative(const CIndividualNode* individual, const std::string& listTitle,
                                    char requiredSex, int& messageId, bool showMessage,
                                    int listMode, QWidget* parent, LinkAs as) {
  // Without an individual the result is 0, as for a cancelled search, and messageId is not
  // touched.
  if (individual == nullptr) return 0;
  // The search starts from the individual's own name with the surname first, for example "Hill,
  // Ann". The comma and space are there even when one of the names is empty.
  const std::string seed = individual->GetSurname() + ", " + individual->GetGivenNames();
  return PickRelativeByFind(individual->GetRin(), seed, listTitle, requiredSex, messageId,
                            showMessage, listMode, parent, as);
}
