/*
 * Shows two individuals side by side and merges the duplicate into the primary, either pair by
 * pair or in one run over the SBNs, and asks for confirmation in two small dialogs. The session
 * holds the pair and the work file; after the pair changes, ShowPanels reads both records again,
 * marks the suggested boxes and drops the marriage lists. A merge by hand goes through MergePair,
 * which reads the marks back with Choices and passes them to the session. AutoMerge hands the run
 * a PanelConfirm, which displays its pairs in the same panels. Both ways note merged pairs in
 * keptFor_, from which KeptPerson finds who replaced a person.
 */
#include "MergeIndividualsDialog.h"

#include "SortCountersWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "AppOptions.h"
#include "AppScreens.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "FindRecordDialog.h"
#include "FitUnit.h"
#include "IndividualRecord.h"
#include "KinshipWidgets.h"
#include "MarriageRecord.h"
#include "MatchMergeOptionsDialog.h"
#include "Ports.h"
#include "QtPorts.h"
#include "QtTextMeasure.h"
#include "RecordAccess.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TimeStamp.h"

namespace {

// The three ordinance boxes are left out because they depend on the ZEL option; ShowPanels and
// SelectAll treat them separately.
constexpr int kBoxIds[] = {CMergeIndividualsDialog::kIdcName,
                           CMergeIndividualsDialog::kIdcBirthDate,
                           CMergeIndividualsDialog::kIdcBirthPlace,
                           CMergeIndividualsDialog::kIdcChristeningDate,
                           CMergeIndividualsDialog::kIdcChristeningPlace,
                           CMergeIndividualsDialog::kIdcDeathDate,
                           CMergeIndividualsDialog::kIdcDeathPlace,
                           CMergeIndividualsDialog::kIdcBurialDate,
                           CMergeIndividualsDialog::kIdcBurialPlace,
                           CMergeIndividualsDialog::kIdcSbn,
                           CMergeIndividualsDialog::kIdcSex,
                           CMergeIndividualsDialog::kIdcParents};

// A person's name, given names first; "" when it cannot be read.
std::string NameOf(std::int32_t rin) {
  // The number is tested first, so a missing parent or spouse with number 0 gives an empty name
  // without a read.
  CIndividualRecord person;
  return rin > 0 && family::Read(person, rin) == 1 ? person.GetName(0, false, 0, false)
                                                   : std::string();
}

// The place column of a panel, in dialog units: a place is fitted to it, so
// that a long place does not widen the dialog.
constexpr int kPanelPlaceUnits = 90;

// The limit is in pixels, so a caller converts kPanelPlaceUnits before passing it.
std::string PlaceText(const CEventValue& e, const plat::TextMeasure& measure, int pixels) {
  return FitPlaceParts(e.place, 81, ", ", &measure, pixels);
}

// The date of the last change; "" when the record has never been stamped.
std::string LastChanged(const CIndividualRecord& r) {
  const std::int32_t stamp = r.numbers[CIndividualRecord::kUpdatedStamp];
  if (stamp == 0) return {};
  CTimeStamp time;
  time.SetStamp(stamp);
  return time.FormatDate();
}

// The marriage lists' columns: MRIN, spouse, marriage date and place, at
// these stops (dialog units); the place is fitted to kPlacePixels.
constexpr int kMarriageStops[] = {32, 160, 220};
// Already in pixels, unlike the stops, so it is used unconverted both to fit the place and to size
// the lists.
constexpr int kPlacePixels = 200;

// The index must be 0 to 3. Its order (birth, christening, death, burial) is also that of the
// panel rows and the box ids. The result refers into r and is valid only as long as r is.
const CEventValue& EventOf(const CIndividualRecord& r, int i) {
  const CEventValue* events[] = {&r.birth, &r.christening, &r.death, &r.burial};
  return *events[i];
}

// Shows each pair in the dialog, then asks.
class PanelConfirm : public MergeConfirmPort {
 public:
  // Both arguments are kept by reference and must outlive this object; AutoMerge creates it on its
  // own stack for the length of one run.
  PanelConfirm(CMergeIndividualsDialog& dialog,
               const std::function<MergeConfirmPort::Answer()>& ask)
      : dialog_(dialog), ask_(ask) {}
  Answer Ask(std::int32_t primary, std::int32_t duplicate) override {
    Show(primary, duplicate);
    return ask_();
  }
  // The pair is shown with its reason, which is told before the merge goes on.
  void Refused(std::int32_t primary, std::int32_t duplicate, unsigned reason) override {
    Show(primary, duplicate);
    plat::MessageBox(res::LoadString(reason), res::LoadString(res::kIdsAppName),
                     plat::kMbOk | plat::kMbIconExclamation);
  }
  // The run merges without going through MergePair, so its pairs are noted from here for
  // KeptPerson.
  void Merged(std::int32_t primary, std::int32_t duplicate) override {
    dialog_.NoteMerged(primary, duplicate);
  }

 private:
  // The old duplicate is cleared before the new primary is chosen. With 5 and 9 on show and 9 and
  // 12 coming next, choosing 9 as primary first would meet 9 still standing as the duplicate.
  void Show(std::int32_t primary, std::int32_t duplicate) {
    dialog_.session.ChooseDuplicate(0);
    dialog_.session.ChoosePrimary(primary);
    dialog_.session.ChooseDuplicate(duplicate);
    dialog_.ShowPanels();
  }

  CMergeIndividualsDialog& dialog_;
  const std::function<MergeConfirmPort::Answer()>& ask_;
};

}  // namespace

CConfirmMergeQuestionDialog::CConfirmMergeQuestionDialog(CAppOptions& options, QWidget* parent)
    : fw::CDialogBase(parent), options_(options) {
  setWindowTitle(QStringLiteral("Confirm Merge"));
  auto* question =
      new QLabel(QStringLiteral("\nAre you sure you want to merge these individuals?"));
  auto* hint = new QLabel(QStringLiteral(
      "To avoid this question in the future, hold down the Shift key when you press the Merge "
      "button, or unmark the checkbox below."));
  hint->setWordWrap(true);
  // The dialog takes the size its layout asks for, and a wrapping label has no width of its own to
  // give it, so a minimum is set.
  hint->setMinimumWidth(DialogUnitsToPixels(200, 0).width());
  auto* ask =
      AddControl(kIdcAskEachTime,
                 new QCheckBox(QStringLiteral("&Ask this question each time Merge is pressed")));
  ask->setChecked(options_.mrgVerify != 0);
  auto* yes = AddControl(kIdYes, new QPushButton(QStringLiteral("&Yes")));
  auto* no = AddControl(kIdNo, new QPushButton(QStringLiteral("&No")));
  // Return keeps the two individuals: the merge deletes the duplicate.
  yes->setAutoDefault(false);
  no->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(yes);
  buttons->addWidget(no);
  auto* top = new QVBoxLayout(this);
  top->addWidget(question);
  top->addWidget(hint);
  top->addWidget(ask);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
  connect(yes, &QPushButton::clicked, this, [this] { Answer(kIdYes); });
  connect(no, &QPushButton::clicked, this, [this] { Answer(kIdNo); });
}

// The checkbox is stored for No as well as Yes, so a user can turn the question off while
// declining this merge. Closing the dialog without either button does not come through here and
// leaves the option alone.
void CConfirmMergeQuestionDialog::Answer(int id) {
  options_.mrgVerify = GetCheck(kIdcAskEachTime) == 1 ? 1 : 0;
  done(id);
}

CConfirmMergeDialog::CConfirmMergeDialog(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("Confirm Merge"));
  auto* text = new QLabel(QStringLiteral("Merge these individuals?"));
  auto* buttons = new QHBoxLayout;
  const auto button = [&](int id, const char* label) {
    auto* b = AddControl(id, new QPushButton(QString::fromLatin1(label)));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    // Each button but Help closes the dialog with its own id as the result, which AnswerOf then
    // translates.
    if (id != fw::kIdHelp) connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
    return b;
  };
  // Return passes the pair over: Yes deletes the duplicate.
  button(kIdYes, "&Yes");
  button(kIdNo, "&No")->setDefault(true);
  button(kIdYesToAll, "Yes to &All");
  button(fw::kIdCancel, "Cancel");
  button(fw::kIdHelp, "&Help");
  auto* top = new QVBoxLayout(this);
  top->addWidget(text);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
}

// A result other than the three known buttons, such as that of a closed window, becomes kCancel
// and so is never taken as consent to a merge.
MergeConfirmPort::Answer CConfirmMergeDialog::AnswerOf(int result) {
  switch (result) {
    case kIdYes:
      return MergeConfirmPort::kYes;
    case kIdNo:
      return MergeConfirmPort::kNo;
    case kIdYesToAll:
      return MergeConfirmPort::kYesToAll;
    default:
      return MergeConfirmPort::kCancel;
  }
}

// The order matters: the progress window is set before the session does any work, the controls
// exist before they are connected, and ShowPanels comes last because it writes to controls on both
// pages.
CMergeIndividualsDialog::CMergeIndividualsDialog(CAppOptions& options, int mode, QWidget* parent)
    : fw::CDialogBase(parent), session(mode), options_(options) {
  // The work file is built under the sort window.
  sortWindow_ = new CSortCountersWindow(this);
  session.Work().progress = sortWindow_;
  setWindowTitle(QString::fromLatin1(session.Title()));
  QWidget* individualPage = BuildIndividualPage();
  QWidget* marriagePage = BuildMarriagePage();
  auto* pages = AddControl(kIdcPages, new QTabWidget);
  pages->addTab(individualPage, QStringLiteral("&Individual Information"));
  pages->addTab(marriagePage, QStringLiteral("&Marriage Information"));
  auto* block = AddControl(kIdcBlock, new QLabel);
  block->setWordWrap(true);
  QHBoxLayout* buttons = BuildButtonRow();
  auto* top = new QVBoxLayout(this);
  top->addWidget(pages);
  top->addWidget(block);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
  // Connected only after both tabs are in place, since adding the first tab already makes it
  // current and would otherwise call ShowMarriagePage.
  ConnectControls();
  ShowPanels();
}

// Both grids share one row plan, so that the two sides line up: 0 heading, 1 to 7 name to sex, 8
// last change, 9 parents, 10 to 12 ordinances, 13 to 17 family, 18 Select All and Clear All, 19
// Find and Edit. Each helper fills its own rows, and a new line means moving the numbers in the
// helpers below it.
QWidget* CMergeIndividualsDialog::BuildIndividualPage() {
  auto* primaryBox = new QGroupBox;
  auto* duplicateBox = new QGroupBox;
  auto* primaryGrid = new QGridLayout(primaryBox);
  auto* duplicateGrid = new QGridLayout(duplicateBox);
  primaryGrid->addWidget(AddControl(kIdcPrimaryHeading, new QLabel), 0, 0, 1, 3);
  duplicateGrid->addWidget(AddControl(kIdcDuplicateHeading, new QLabel), 0, 0, 1, 3);
  BuildPanelRows(primaryGrid, duplicateGrid);
  BuildDuplicateBoxes(duplicateGrid);
  BuildPanelButtons(primaryGrid, duplicateGrid);
  BuildFamilyRows(primaryGrid, duplicateGrid);
  BuildZelRows(primaryGrid, duplicateGrid);
  auto* individualPage = new QWidget;
  auto* panels = new QHBoxLayout(individualPage);
  panels->addWidget(primaryBox);
  panels->addWidget(duplicateBox);
  return individualPage;
}

// The first "B:" is the birth and the second the burial, following the order of EventOf. The
// duplicate gets only its titles here; its values are the texts of the check boxes added by
// BuildDuplicateBoxes.
void CMergeIndividualsDialog::BuildPanelRows(QGridLayout* primaryGrid, QGridLayout* duplicateGrid) {
  // Row r of the primary shows what box kBoxIds[...] of the duplicate takes;
  // the date of the last change (grid row 8) stands between sex and parents.
  const char* titles[] = {"", "B:", "C:", "D:", "B:", "SBN:", "Sex:", "Parents:"};
  for (int row = 0; row < 8; ++row) {
    auto* label = AddControl(kIdcPrimaryRows + row, new QLabel);
    label->setMinimumWidth(DialogUnitsToPixels(150, 0).width());
    // Row 6, the sex, goes to grid row 7 and row 7, the parents, to grid row 9, which leaves 8
    // free for the last change.
    const int gridRow = row < 7 ? row + 1 : row + 2;
    primaryGrid->addWidget(new QLabel(QString::fromLatin1(titles[row])), gridRow, 0);
    primaryGrid->addWidget(label, gridRow, 1);
    duplicateGrid->addWidget(new QLabel(QString::fromLatin1(titles[row])), gridRow, 0);
  }
  primaryGrid->addWidget(new QLabel(QStringLiteral("LMD:")), 8, 0);
  primaryGrid->addWidget(AddControl(kIdcPrimaryLastChanged, new QLabel), 8, 1);
  duplicateGrid->addWidget(new QLabel(QStringLiteral("LMD:")), 8, 0);
  duplicateGrid->addWidget(AddControl(kIdcDuplicateLastChanged, new QLabel), 8, 1, 1, 2);
}

// The row numbers must match those of BuildPanelRows, whose titles stand in column 0. An event has
// its date in column 1 and its place in column 2; the other boxes have no second value and span
// both columns.
void CMergeIndividualsDialog::BuildDuplicateBoxes(QGridLayout* duplicateGrid) {
  const auto box = [&](int id, int row, int column) {
    auto* check = AddControl(id, new QCheckBox);
    check->setMinimumWidth(DialogUnitsToPixels(column == 1 ? 60 : kPanelPlaceUnits, 0).width());
    duplicateGrid->addWidget(check, row, column, 1, row == 1 || row >= 6 ? 2 : 1);
  };
  box(kIdcName, 1, 1);
  // The ids must alternate between date and place without a gap. For i = 3 the ids kIdcBirthDate +
  // 6 and kIdcBirthPlace + 6 are the burial's, placed in grid row 5.
  for (int i = 0; i < 4; ++i) {
    box(kIdcBirthDate + 2 * i, i + 2, 1);
    box(kIdcBirthPlace + 2 * i, i + 2, 2);
  }
  box(kIdcSbn, 6, 1);
  box(kIdcSex, 7, 1);
  box(kIdcParents, 9, 1);
}

void CMergeIndividualsDialog::BuildPanelButtons(QGridLayout* primaryGrid,
                                                QGridLayout* duplicateGrid) {
  const auto sideButtons = [&](QGridLayout* grid, int findId, const char* findText, int editId,
                               const char* editText) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(AddControl(findId, new QPushButton(QString::fromLatin1(findText))));
    row->addWidget(AddControl(editId, new QPushButton(QString::fromLatin1(editText))));
    grid->addLayout(row, 19, 0, 1, 3);
  };
  // The underlined letters differ between the two sides and from those of the other buttons, so
  // each Alt key reaches one control.
  sideButtons(primaryGrid, kIdcPrimaryFind, "&Find", kIdcPrimaryEdit, "&Edit");
  sideButtons(duplicateGrid, kIdcDuplicateFind, "Fin&d", kIdcDuplicateEdit, "Edi&t");
  auto* selectAll = AddControl(kIdcSelectAll, new QPushButton(QStringLiteral("Se&lect All")));
  auto* clearAll = AddControl(kIdcClearAll, new QPushButton(QStringLiteral("&Clear All")));
  auto* selectRow = new QHBoxLayout;
  selectRow->addStretch();
  selectRow->addWidget(selectAll);
  selectRow->addWidget(clearAll);
  duplicateGrid->addLayout(selectRow, 18, 0, 1, 3);
}

// Line i shows entry i of the family list made in ShowPanels: two parents, then three spouses.
// Changing the number of lines means changing both places.
void CMergeIndividualsDialog::BuildFamilyRows(QGridLayout* primaryGrid,
                                              QGridLayout* duplicateGrid) {
  const char* familyTitles[] = {"Father:", "Mother:", "Spouse:", "Spouse:", "Spouse:"};
  for (int i = 0; i < 5; ++i) {
    primaryGrid->addWidget(new QLabel(QString::fromLatin1(familyTitles[i])), 13 + i, 0);
    primaryGrid->addWidget(AddControl(kIdcPrimaryFamilyRows + i, new QLabel), 13 + i, 1);
    duplicateGrid->addWidget(new QLabel(QString::fromLatin1(familyTitles[i])), 13 + i, 0);
    duplicateGrid->addWidget(AddControl(kIdcDuplicateFamilyRows + i, new QLabel), 13 + i, 1, 1, 2);
  }
}

// The controls are created even when the option is off and are merely hidden, so ShowPanels and
// Choices can use their ids without a test. Visibility is settled once, when the dialog is built.
void CMergeIndividualsDialog::BuildZelRows(QGridLayout* primaryGrid, QGridLayout* duplicateGrid) {
  // The ordinances, with ZEL data only.
  const char* zelTitles[] = {"Baptism:", "Endowed:", "SealPar:"};
  const bool zel = options_.showZel != 0;
  for (int i = 0; i < 3; ++i) {
    auto* ours = AddControl(kIdcPrimaryZelRows + i, new QLabel);
    auto* title = new QLabel(QString::fromLatin1(zelTitles[i]));
    auto* theirTitle = new QLabel(QString::fromLatin1(zelTitles[i]));
    primaryGrid->addWidget(title, 10 + i, 0);
    primaryGrid->addWidget(ours, 10 + i, 1);
    duplicateGrid->addWidget(theirTitle, 10 + i, 0);
    // The ids of baptism, endowment and sealing to parents must follow each other in this order,
    // as ShowPanels fills them by the same offset.
    auto* check = AddControl(kIdcBaptism + i, new QCheckBox);
    duplicateGrid->addWidget(check, 10 + i, 1, 1, 2);
    // This has to come after the widgets were added to the grids, which gives them a parent; a
    // widget without one would open as a window of its own when made visible.
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(ours),
                       static_cast<QWidget*>(theirTitle), static_cast<QWidget*>(check)})
      w->setVisible(zel);
  }
}

QWidget* CMergeIndividualsDialog::BuildMarriagePage() {
  // The primary's marriages above, the duplicate's to choose from (several
  // may be chosen) below, each line in columns.
  auto* marriagePage = new QWidget;
  auto* marriageColumn = new QVBoxLayout(marriagePage);
  std::vector<int> stops;
  // The delegate gets its stops in pixels. Three stops make four columns, so FillMarriageLists
  // joins four parts with tabs.
  for (int du : kMarriageStops) stops.push_back(DialogUnitsToPixels(du, 0).width());
  const auto marriageList = [&](int id, const char* title, bool choose) {
    marriageColumn->addWidget(new QLabel(QString::fromLatin1(title)));
    auto* list = AddControl(id, new QListWidget);
    list->setItemDelegate(new kinui::TabStopDelegate(stops, list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The last column begins at the last stop, so the width of a fitted place is added to it.
    // There is no horizontal scroll bar to reach text beyond the edge.
    list->setMinimumWidth(stops.back() + kPlacePixels + 24);
    // In multi-selection a plain click toggles one line and leaves the others as they are. The
    // primary's list is for reading only.
    list->setSelectionMode(choose ? QAbstractItemView::MultiSelection
                                  : QAbstractItemView::NoSelection);
    marriageColumn->addWidget(list);
  };
  marriageList(kIdcPrimaryMarriages, "Primary Marriages", false);
  marriageList(kIdcDuplicateMarriages, "Duplicate Marriages", true);
  return marriagePage;
}

QHBoxLayout* CMergeIndividualsDialog::BuildButtonRow() {
  auto* merge = AddControl(kIdcMerge, new QPushButton(QStringLiteral("Mer&ge")));
  auto* swap = AddControl(kIdcSwitch, new QPushButton(QStringLiteral("« &Switch »")));
  auto* next = AddControl(kIdcNextMatch, new QPushButton(QStringLiteral("&Next Match")));
  auto* previous = AddControl(kIdcPrevious, new QPushButton(QStringLiteral("&Previous")));
  auto* optionsButton = AddControl(kIdcOptions, new QPushButton(QStringLiteral("&Options")));
  auto* close = AddControl(fw::kIdCancel, new QPushButton(QStringLiteral("Close")));
  auto* help = AddControl(fw::kIdHelp, new QPushButton(QStringLiteral("&Help")));
  auto* buttons = new QHBoxLayout;
  // No button may become the default by taking the focus. Next Match is then made the default, so
  // Return moves on and does not merge.
  for (QPushButton* b : {merge, swap, next, previous, optionsButton, close, help}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  next->setDefault(true);
  return buttons;
}

// Looks the controls up by id, so the pages and the button row must have been built.
void CMergeIndividualsDialog::ConnectControls() {
  const auto clicked = [this](int id, auto&& handler) {
    connect(Control<QPushButton>(id), &QPushButton::clicked, this, handler);
  };
  clicked(kIdcMerge, [this] { MergePair(); });
  clicked(kIdcSwitch, [this] { SwitchSides(); });
  clicked(kIdcNextMatch, [this] { NextMatch(1); });
  clicked(kIdcPrevious, [this] { NextMatch(-1); });
  clicked(kIdcSelectAll, [this] { SelectAll(true); });
  clicked(kIdcClearAll, [this] { SelectAll(false); });
  // Callers learn whether anything was merged from the merged flag, not from the dialog's result.
  clicked(fw::kIdCancel, [this] { reject(); });
  clicked(kIdcPrimaryFind, [this] { FindSide(true); });
  clicked(kIdcDuplicateFind, [this] { FindSide(false); });
  clicked(kIdcPrimaryEdit, [this] { EditSide(true); });
  clicked(kIdcDuplicateEdit, [this] { EditSide(false); });
  // The options dialog stores its changes in options_ itself. The pair on show stays as it is, and
  // the next step or merge reads the new values.
  clicked(kIdcOptions, [this] {
    CMatchMergeOptionsDialog dialog(options_, false, this);
    dialog.exec();
  });
  // Index 1 is the marriage page because it is added second in the constructor.
  connect(Control<QTabWidget>(kIdcPages), &QTabWidget::currentChanged, this,
          [this](int index) { ShowMarriagePage(index == 1); });
}

// Reads both persons from the database again and rebuilds every control that depends on the pair.
// Marks the user has set on the boxes are lost, so it is called when the pair or its data may have
// changed, not merely to repaint.
void CMergeIndividualsDialog::ShowPanels() {
  CIndividualRecord primary, duplicate;
  // A record that cannot be read is treated like an empty side: its texts stay blank and no boxes
  // are suggested, although the session still holds its number.
  const bool havePrimary =
      session.Primary() > 0 && DbGetIndividualRecord(session.Primary(), primary, 9) == 1;
  const bool haveDuplicate =
      session.Duplicate() > 0 && DbGetIndividualRecord(session.Duplicate(), duplicate, 9) == 1;
  const auto heading = [](const char* title, bool have, const CIndividualRecord& r) {
    return have ? std::string(title) + " - " + std::to_string(r.numbers[CIndividualRecord::kRin])
                : std::string(title);
  };
  SetControlText(kIdcPrimaryHeading, heading("Primary Individual", havePrimary, primary));
  SetControlText(kIdcDuplicateHeading, heading("Duplicate Individual", haveDuplicate, duplicate));
  const fw::QtTextMeasure measure(font());
  const int placePixels = DialogUnitsToPixels(kPanelPlaceUnits, 0).width();
  // Gives eight texts in panel order, all empty when there is no record, so the loops below can
  // index them freely. For a record, texts 1 to 4 hold date and place with a tab between, even if
  // one or both are empty.
  const auto rows = [&measure, placePixels](bool have, const CIndividualRecord& r) {
    std::vector<std::string> out(8);
    if (!have) return out;
    out[0] = r.GetName(0, false, 0, false);
    for (int i = 0; i < 4; ++i) {
      const CEventValue& e = EventOf(r, i);
      out[1 + i] = e.date.IsSet() ? e.date.Format() : std::string();
      out[1 + i] += "\t" + PlaceText(e, measure, placePixels);
    }
    out[5] = r.texts1[1];
    // Another value in the sex field is shown as blank and is treated as unknown by the
    // suggestions below.
    out[6] = r.sex == 'M' || r.sex == 'F' ? std::string(1, r.sex) : std::string();
    out[7] = r.numbers[CIndividualRecord::kParentsMrin] > 0
                 ? std::to_string(r.numbers[CIndividualRecord::kParentsMrin])
                 : std::string();
    return out;
  };
  const std::vector<std::string> ours = rows(havePrimary, primary);
  const std::vector<std::string> theirs = rows(haveDuplicate, duplicate);
  // The primary has one label per row, so the tab gives way to two spaces, but only between two
  // parts that are both present. A date "1850" and place "Boston" become "1850  Boston"; without
  // the date only "Boston" remains.
  for (int row = 0; row < 8; ++row) {
    std::string text = ours[row];
    const std::size_t tab = text.find('\t');
    if (tab != std::string::npos) {
      const std::string date = text.substr(0, tab), place = text.substr(tab + 1);
      text = date + (date.empty() || place.empty() ? "" : "  ") + place;
    }
    SetControlText(kIdcPrimaryRows + row, text);
  }
  // The duplicate has a box each for date and place, so the joined text is taken apart again at
  // the tab.
  const auto split = [](const std::string& t, bool place) {
    const std::size_t tab = t.find('\t');
    if (tab == std::string::npos) return place ? std::string() : t;
    return place ? t.substr(tab + 1) : t.substr(0, tab);
  };
  SetControlText(kIdcName, theirs[0]);
  for (int i = 0; i < 4; ++i) {
    SetControlText(kIdcBirthDate + 2 * i, split(theirs[1 + i], false));
    SetControlText(kIdcBirthPlace + 2 * i, split(theirs[1 + i], true));
  }
  SetControlText(kIdcPrimaryLastChanged, havePrimary ? LastChanged(primary) : std::string());
  SetControlText(kIdcDuplicateLastChanged, haveDuplicate ? LastChanged(duplicate) : std::string());
  SetControlText(kIdcSbn, theirs[5]);
  SetControlText(kIdcSex, theirs[6]);
  SetControlText(kIdcParents, theirs[7]);
  // Father, mother and the first three spouses.
  const auto family = [](bool have, const CIndividualRecord& r) {
    std::vector<std::string> out(5);
    if (!have) return out;
    CMarriageRecord parents;
    const std::int32_t parentsMrin = r.numbers[CIndividualRecord::kParentsMrin];
    if (parentsMrin > 0 && family::Read(parents, parentsMrin) == 1) {
      out[0] = NameOf(parents.husband);
      out[1] = NameOf(parents.wife);
    }
    std::vector<std::int32_t> marriages;
    const std::int32_t rin = r.numbers[CIndividualRecord::kRin];
    DbGetRelationList(marriages, db::kRelSpouses, 0, rin, 0);
    // Entries 0 and 1 belong to the parents, so spouses fill 2 to 4.
    int line = 2;
    for (std::int32_t mrin : marriages) {
      CMarriageRecord m;
      // A marriage that cannot be read uses up no line, so a later one can take its place. Once
      // line reaches 5, the remaining marriages are passed over unread.
      if (line >= 5 || mrin <= 0 || family::Read(m, mrin) != 1) continue;
      // The spouse is whichever partner is not this person. A spouse without a readable name still
      // takes a line, which then stays blank.
      out[line++] = NameOf(m.husband == rin ? m.wife : m.husband);
    }
    return out;
  };
  const std::vector<std::string> ourFamily = family(havePrimary, primary);
  const std::vector<std::string> theirFamily = family(haveDuplicate, duplicate);
  for (int i = 0; i < 5; ++i) {
    SetControlText(kIdcPrimaryFamilyRows + i, ourFamily[i]);
    SetControlText(kIdcDuplicateFamilyRows + i, theirFamily[i]);
  }
  // Date and temple code are joined by two spaces when both are set; either may stand alone.
  const auto ordinance = [](bool have, const COrdinanceValue& o) {
    if (!have) return std::string();
    std::string text = o.date.IsSet() ? o.date.Format() : std::string();
    if (!o.templeCode.empty()) text += (text.empty() ? "" : "  ") + o.templeCode;
    return text;
  };
  const COrdinanceValue* ourOrdinances[] = {&primary.baptism, &primary.endowment,
                                            &primary.sealingToParents};
  const COrdinanceValue* theirOrdinances[] = {&duplicate.baptism, &duplicate.endowment,
                                              &duplicate.sealingToParents};
  for (int i = 0; i < 3; ++i) {
    SetControlText(kIdcPrimaryZelRows + i, ordinance(havePrimary, *ourOrdinances[i]));
    SetControlText(kIdcBaptism + i, ordinance(haveDuplicate, *theirOrdinances[i]));
    SetCheck(kIdcBaptism + i, 0);
  }

  // Boxes start checked where the primary lacks what the duplicate has.
  for (int id : kBoxIds) SetCheck(id, 0);
  // A suggestion needs both records to compare, so with one side empty all boxes stay clear.
  if (havePrimary && haveDuplicate) {
    // The dates, places and ordinances are decided by PrecheckedChoices; name, sex, SBN and
    // parents are decided here.
    const MergeChoices pre = PrecheckedChoices(primary, duplicate);
    SetCheck(kIdcBaptism, pre.baptism ? 1 : 0);
    SetCheck(kIdcEndowment, pre.endowment ? 1 : 0);
    SetCheck(kIdcSealingToParents, pre.sealingToParents ? 1 : 0);
    // The order must be that of the ids, which run from kIdcBirthDate to kIdcBurialPlace with date
    // and place in turn.
    const bool flags[] = {pre.birthDate, pre.birthPlace, pre.christeningDate, pre.christeningPlace,
                          pre.deathDate, pre.deathPlace, pre.burialDate,      pre.burialPlace};
    for (int i = 0; i < 8; ++i) SetCheck(kIdcBirthDate + i, flags[i] ? 1 : 0);
    // A single filled part, be it the surname or one given name, is enough for the primary to keep
    // its own name.
    const bool noName = primary.surname.empty() && primary.givenNames[0].empty() &&
                        primary.givenNames[1].empty() && primary.givenNames[2].empty();
    SetCheck(kIdcName, noName ? 1 : 0);
    const bool knownSex = primary.sex == 'M' || primary.sex == 'F';
    // The duplicate's sex is suggested only if it is M or F itself; one unknown value does not
    // replace another.
    SetCheck(kIdcSex, !knownSex && (duplicate.sex == 'M' || duplicate.sex == 'F') ? 1 : 0);
    SetCheck(kIdcSbn, primary.texts1[1].empty() && !duplicate.texts1[1].empty() ? 1 : 0);
    SetCheck(kIdcParents, primary.numbers[CIndividualRecord::kParentsMrin] <= 0 &&
                                  duplicate.numbers[CIndividualRecord::kParentsMrin] > 0
                              ? 1
                              : 0);
  }
  // Zero allows the merge. A positive value is the id of the text that tells why not, and any
  // other value blocks it without a text.
  const int blockReason = session.MergeBlock();
  SetControlText(kIdcBlock, blockReason > 0 ? res::LoadString(static_cast<unsigned>(blockReason))
                                            : std::string());
  // A new pair: its marriages are listed again when the marriage page shows.
  marriagesListed_ = false;
  Control<QListWidget>(kIdcPrimaryMarriages)->clear();
  Control<QListWidget>(kIdcDuplicateMarriages)->clear();
  // The pair can change while the marriage page is open, for instance during a run, so the lists
  // are then filled at once. The buttons follow the same rule as in ShowMarriagePage, and the two
  // places must agree.
  const bool onMarriages = Control<QTabWidget>(kIdcPages)->currentIndex() == 1;
  if (onMarriages) FillMarriageLists();
  EnableControl(kIdcMerge, blockReason == 0 && !onMarriages);
  EnableControl(kIdcSwitch, havePrimary && haveDuplicate && !onMarriages);
  // The edit screen is optional; without it both Edit buttons stay disabled.
  const bool editing = static_cast<bool>(AppScreens().editIndividual);
  EnableControl(kIdcPrimaryEdit, editing && havePrimary);
  EnableControl(kIdcDuplicateEdit, editing && haveDuplicate);
}

void CMergeIndividualsDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  // The caller must set backup before the dialog opens. In SBN mode the question belongs to the
  // command that starts the run.
  if (session.Mode() == CMergeWorkFile::kSbnMode || !backup) return;
  // Asked once the dialog is on the screen, before anything is merged.
  QTimer::singleShot(0, this, [this] {
    if (plat::MessageBox(res::LoadString(res::kIdsBackupFirst), res::LoadString(res::kIdsWarning),
                         plat::kMbYesNo) == plat::kIdYes)
      backup();
  });
}

// Find opens on the person already on that side. An empty primary side starts from
// suggestedPrimary, while an empty duplicate side starts with nothing.
void CMergeIndividualsDialog::FindSide(bool primary) {
  std::int32_t rin = primary ? session.Primary() : session.Duplicate();
  if (primary && rin <= 0) rin = suggestedPrimary;
  CFindRecordDialog find(this);
  find.find.marriageAllowed = false;
  find.find.marriageMode = false;
  find.find.firstListOption = 0;  // a person is chosen here, not edited or deleted
  if (rin > 0) {
    find.find.number = rin;
    CIndividualRecord person;
    // Surname first, as in "Smith, John". If the record cannot be read, the search starts from the
    // number alone.
    if (family::Read(person, rin) == 1)
      find.find.searchText = person.surname + ", " + person.GetGivenNames();
  }
  if (find.exec() != fw::kIdOk || find.find.number <= 0) return;
  // The panels are rebuilt only when the session takes the choice, so a refused one leaves the
  // pair and its marks untouched.
  if (primary ? session.ChoosePrimary(find.find.number) : session.ChooseDuplicate(find.find.number))
    ShowPanels();
}

// Only a true answer from the edit screen reloads the panels, since reloading would reset the
// boxes the user has marked.
void CMergeIndividualsDialog::EditSide(bool primary) {
  const std::int32_t rin = primary ? session.Primary() : session.Duplicate();
  if (rin <= 0 || !AppScreens().editIndividual) return;
  if (AppScreens().editIndividual(this, rin)) ShowPanels();
}

// Lists the marriages of both sides and sets marriagesListed_, from which point Choices goes by
// the selected lines.
void CMergeIndividualsDialog::FillMarriageLists() {
  const auto fill = [](QListWidget* list, std::int32_t rin, bool selectAll) {
    list->clear();
    if (rin <= 0) return;
    const fw::QtTextMeasure measure(list->font());
    std::vector<std::int32_t> marriages;
    DbGetRelationList(marriages, db::kRelSpouses, 0, rin, 0);
    for (std::int32_t mrin : marriages) {
      CMarriageRecord m;
      // A marriage that cannot be read gets no line and so cannot be chosen.
      if (mrin <= 0 || family::Read(m, mrin) != 1) continue;
      const std::int32_t other = m.husband == rin ? m.wife : m.husband;
      const std::string name = NameOf(other);
      const std::string date = m.marriage.date.IsSet() ? m.marriage.date.Format() : "";
      const std::string place = FitPlaceParts(m.marriage.place, 81, ", ", &measure, kPlacePixels);
      // Creating the item with the list as its parent adds it at once and makes the list its
      // owner. The four parts match the columns set up in BuildMarriagePage.
      auto* item = new QListWidgetItem(
          fw::ToQString(std::to_string(mrin) + "\t" + name + "\t" + date + "\t" + place), list);
      // The marriage's number is kept beside the text, so Choices need not parse the line.
      item->setData(Qt::UserRole, mrin);
      // An item can be selected only once it belongs to a list, so this comes after its creation.
      item->setSelected(selectAll);
    }
  };
  fill(Control<QListWidget>(kIdcPrimaryMarriages), session.Primary(), false);
  // Every marriage of the duplicate starts chosen.
  fill(Control<QListWidget>(kIdcDuplicateMarriages), session.Duplicate(), true);
  marriagesListed_ = true;
}

// The lists are filled on the first visit for a pair, and a later visit finds the user's selection
// unchanged. While this page is open, merging, stepping, switching and closing by button are
// disabled, so the user goes back to the individual page for them.
void CMergeIndividualsDialog::ShowMarriagePage(bool on) {
  if (on && !marriagesListed_) FillMarriageLists();
  const bool block = session.MergeBlock() != 0;
  EnableControl(kIdcMerge, !on && !block);
  EnableControl(fw::kIdCancel, !on);
  EnableControl(kIdcNextMatch, !on);
  EnableControl(kIdcPrevious, !on);
  EnableControl(kIdcSwitch, !on && session.Primary() > 0 && session.Duplicate() > 0);
  // The focus may rest on a button that has just been disabled. Options stays enabled on both
  // pages and Next Match is enabled again on the first.
  if (QWidget* focus = GetControl(on ? kIdcOptions : kIdcNextMatch)) focus->setFocus();
}

// Turns the marks on both pages into the choices for session.Merge. It changes nothing, and the
// marks it reads are those set by ShowPanels, SelectAll or the user.
MergeChoices CMergeIndividualsDialog::Choices() const {
  MergeChoices c;
  c.name = GetCheck(kIdcName) == 1;
  c.birthDate = GetCheck(kIdcBirthDate) == 1;
  c.birthPlace = GetCheck(kIdcBirthPlace) == 1;
  c.christeningDate = GetCheck(kIdcChristeningDate) == 1;
  c.christeningPlace = GetCheck(kIdcChristeningPlace) == 1;
  c.deathDate = GetCheck(kIdcDeathDate) == 1;
  c.deathPlace = GetCheck(kIdcDeathPlace) == 1;
  c.burialDate = GetCheck(kIdcBurialDate) == 1;
  c.burialPlace = GetCheck(kIdcBurialPlace) == 1;
  c.sbn = GetCheck(kIdcSbn) == 1;
  c.sex = GetCheck(kIdcSex) == 1;
  c.parents = GetCheck(kIdcParents) == 1;
  // The ordinance boxes can be marked by ShowPanels even while hidden, so the merge is also told
  // whether the user could see them.
  c.zelShown = options_.showZel != 0;
  c.baptism = GetCheck(kIdcBaptism) == 1;
  c.endowment = GetCheck(kIdcEndowment) == 1;
  c.sealingToParents = GetCheck(kIdcSealingToParents) == 1;
  // Until the marriage page has been opened for this pair there is no selection to read, and the
  // marriage fields keep their defaults. Afterwards the selection counts exactly: with 12 and 15
  // listed and 15 deselected, marriages holds only 12, and with nothing selected it is empty.
  if (marriagesListed_) {
    c.allMarriages = false;
    const QListWidget* list = Control<QListWidget>(kIdcDuplicateMarriages);
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected())
        c.marriages.push_back(list->item(i)->data(Qt::UserRole).toInt());
  }
  return c;
}

void CMergeIndividualsDialog::SelectAll(bool on) {
  for (int id : kBoxIds) SetCheck(id, on ? 1 : 0);
  // Hidden ordinance boxes are not touched, since the user would not see them change.
  if (options_.showZel != 0)
    for (int id : {kIdcBaptism, kIdcEndowment, kIdcSealingToParents}) SetCheck(id, on ? 1 : 0);
  QListWidget* list = Control<QListWidget>(kIdcDuplicateMarriages);
  for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(on);
}

// The direction is 1 for the next match and -1 for the previous one. The panels are rebuilt from
// whatever pair the session holds after the step, whether or not it found another.
void CMergeIndividualsDialog::NextMatch(int direction) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session.Step(direction, MatchOptionsOf(options_));
  QApplication::restoreOverrideCursor();
  ShowPanels();
}

// ShowPanels works the suggestions out anew, because what the primary lacks depends on which
// person is the primary.
void CMergeIndividualsDialog::SwitchSides() {
  session.Switch();
  ShowPanels();
}

// When readOnly is set, its answer replaces the test of the open database; with no database open
// nothing is refused. The user is told here, so callers just return.
bool CMergeIndividualsDialog::RefuseReadOnly() const {
  const bool refused = readOnly ? readOnly()
                                : CurrentDatabase != nullptr &&
                                      CurrentDatabase->ReadOnly() == CFamilyDatabase::kReadOnly;
  if (refused)
    plat::MessageBox(res::LoadString(res::kIdsReadOnlyDevice), res::LoadString(res::kIdsAppName),
                     plat::kMbOk | plat::kMbIconExclamation);
  return refused;
}

// The checks run from the pair itself to the right to edit, the read-only state and finally the
// question, so the user is not asked about a merge that could not go on. The functions shiftHeld
// and askMerge, when set, stand in for the keyboard and the question dialog.
void CMergeIndividualsDialog::MergePair() {
  if (session.MergeBlock() != 0) return;
  if (editAllowed && !editAllowed()) return;
  if (RefuseReadOnly()) return;
  const bool shift =
      shiftHeld ? shiftHeld() : (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
  // The question depends on both the Shift key and the stored option, which the question dialog
  // itself can change for the next merge.
  if (AskBeforeMerge(shift, options_.mrgVerify)) {
    bool yes = false;
    if (askMerge) {
      yes = askMerge();
    } else {
      QApplication::beep();
      CConfirmMergeQuestionDialog question(options_, this);
      // Only an explicit Yes merges; every other way out of the question leaves both individuals
      // alone.
      yes = question.exec() == CConfirmMergeQuestionDialog::kIdYes;
    }
    if (!yes) return;
  }
  // Both numbers are taken before the merge, since the session need not hold the same pair
  // afterwards and NoteMerged needs them.
  const std::int32_t primary = session.Primary();
  const std::int32_t duplicate = session.Duplicate();
  // Only a result of 1 counts as merged. With another result the merged flag and keptFor_ stay as
  // they are, and the panels are still refreshed below.
  if (session.Merge(Choices(), MatchOptionsOf(options_)) == 1) {
    merged = true;
    NoteMerged(primary, duplicate);
  }
  ShowPanels();
  if (QWidget* next = GetControl(kIdcNextMatch)) next->setFocus();
}

// A person is never noted as kept for itself, which would make KeptPerson go round in place.
void CMergeIndividualsDialog::NoteMerged(std::int32_t primary, std::int32_t duplicate) {
  if (primary > 0 && duplicate > 0 && primary != duplicate) keptFor_[duplicate] = primary;
}

// Follows merges of merges. After 9 went into 5 and 5 into 3, keptFor_ leads from 9 to 5 and on to
// 3, which has no entry and is returned. A number that was never merged away, 0 included, comes
// back unchanged, and the step limit ends the search even if the entries form a ring.
std::int32_t CMergeIndividualsDialog::KeptPerson(std::int32_t rin) const {
  // A chain is at most as long as the merges made.
  for (std::size_t steps = 0; steps <= keptFor_.size(); ++steps) {
    const auto it = keptFor_.find(rin);
    if (it == keptFor_.end()) break;
    rin = it->second;
  }
  return rin;
}

// Merges on SBNs in one run and answers the number of merges, or 0 when editing is refused. The
// dialog should already be visible, because the pairs are displayed in its panels while ask waits
// for the user.
int CMergeIndividualsDialog::AutoMerge(const std::function<MergeConfirmPort::Answer()>& ask) {
  if (editAllowed && !editAllowed()) return 0;
  if (RefuseReadOnly()) return 0;
  PanelConfirm confirm(*this, ask);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int count = AutoMergeOnSbn(session.Work(), confirm, MatchOptionsOf(options_));
  QApplication::restoreOverrideCursor();
  // PanelConfirm only notes the pairs, so the flag that callers test is set here from the count.
  if (count > 0) merged = true;
  // The session is marked for a rebuild and both sides are emptied, so that the panels do not keep
  // showing the last pair of the run.
  session.SetRebuild();
  session.ChooseDuplicate(0);
  session.ChoosePrimary(0);
  ShowPanels();
  char text[128];
  // The text must contain a single integer conversion for the count. A longer result is cut to fit
  // the buffer and still ends properly.
  std::snprintf(text, sizeof text, res::LoadString(res::kIdsMergedCount).c_str(), count);
  plat::MessageBox(text, res::LoadString(res::kIdsAutoMergeComplete),
                   plat::kMbOk | plat::kMbIconInformation);
  return count;
}
