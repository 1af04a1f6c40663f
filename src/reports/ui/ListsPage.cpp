/*
 * Shows the Lists page of the reports sheet, where the user picks one of fifteen lists, sets its
 * options and chooses the starting person. The page holds the widgets, while logic_ holds the
 * chosen list, the ranges and the rules for what is enabled. A click on a list goes to logic_
 * first, and the page and the sheet's buttons are then refreshed from its answer. OnOptions opens
 * the dialog that fits the chosen list and copies ranges back only after OK. The starting person
 * belongs to the sheet's model, from which the page takes its RIN and name.
 */
#include "ListsPage.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "AppOptions.h"
#include "FamilyReunionFile.h"
#include "FileDialogRun.h"
#include "ListOptionDialogs.h"
#include "MatchMergeOptionsDialog.h"
#include "Ports.h"
#include "QtPorts.h"
#include "SheetFamilyReads.h"
#include "SourceDialogs.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// The position is the list's index everywhere on this page: in the control ids, in
// logic_.listIndex and in the cases of OnOptions. The ZEL lists must stay last, at 12 to 14,
// because the constructor hides them by position.
constexpr const char* kListTexts[15] = {"&Unlinked individuals",
                                        "&Duplicate individuals",
                                        "Individuals sorted by &RIN",
                                        "Individuals sorted &alphabetically",
                                        "&Marriages",
                                        "Possible &problems",
                                        "&End-of-line individuals",
                                        "Family reunion &contacts",
                                        "Places sorted alphabetically",
                                        "Individuals with no&tes",
                                        "Sources",
                                        "Citations referencing a source",
                                        "ZEL incomplete &individual ordinances",
                                        "&ZEL incomplete marriage sealings",
                                        "ZEL &family ordinance summary"};

// The flag chooses the kind of number: false fills the RIN range and true the MRIN range.
rpt::LiveNumbers ReadLiveNumbers() {
  rpt::LiveNumbers live;
  rpt::LiveNumberRange(false, live.firstRin, live.lastRin);
  rpt::LiveNumberRange(true, live.firstMrin, live.lastMrin);
  return live;
}

// The ids follow the list order, so an index found among them is a list index. A smaller count
// leaves out lists from the end.
std::vector<int> ListIds(int count) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(CListsPage::kIdcFirstList + i);
  return ids;
}

// Returns the chosen path, or an empty string when the dialog is cancelled, which WriteReunionList
// takes as a sign to write nothing.
std::string ChooseReunionFileDefault(QWidget* parent) {
  std::string folder = plat::Profile().GetPath("Folders", "Report", "");
  if (!folder.empty() && folder.back() != '/') folder += '/';
  QFileDialog dialog(parent, QStringLiteral("Save Family Reunion List File As"),
                     fw::ToQPath(folder),
                     QStringLiteral("Text Files (*.txt);;Listing Files (*.lst);;All Files(*.*)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (fw::RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  std::string chosen = fw::FromQPath(dialog.selectedFiles().front());
  // Only the part after the last slash is searched for a dot, so "/data/v1.2/family" becomes
  // "/data/v1.2/family.txt" while "family.lst" stays as it is. Without a slash, rfind gives npos,
  // and npos + 1 wraps to 0, so the whole string is searched.
  if (chosen.find('.', chosen.rfind('/') + 1) == std::string::npos) chosen += ".txt";
  return chosen;
}

// The Select Source dialog picking the source whose citations are listed; the
// memorized citation has no meaning here.
std::int32_t ChooseSourceDefault(QWidget* parent) {
  notesui::CSelectSourceDialog dialog(false, "", "", parent);
  dialog.ShowControl(notesui::CSelectSourceDialog::kIdcUseMemorized, false);
  // 0 stands for no source chosen.
  if (dialog.exec() != fw::kIdOk) return 0;
  return dialog.chosen;
}

}  // namespace

CListsPage::CListsPage(CReportsPropSheet& sheet)
    : CReportSheetPage(sheet),
      logic_(sheet.Env().options != nullptr && sheet.Env().options->showZel != 0,
             rpt::ReportChoiceSlot().get(), ReadLiveNumbers(),
             rpt::CurrentReportRunState().printState != 0) {
  setWindowTitle(QStringLiteral("Lists"));
  // The two choosers are members holding functions, so the real dialogs set here can be replaced
  // by other functions.
  chooseReunionFile = [this] { return ChooseReunionFileDefault(this); };
  logic_.writeReunionList = [this] { WriteReunionList(); };
  chooseSource = [this] { return ChooseSourceDefault(this); };
  // Looks up chooseSource at the time of the call, so a later replacement takes effect; an empty
  // one counts as no source, 0.
  logic_.chooseSource = [this] { return chooseSource ? chooseSource() : 0; };
  logic_.startingRin = sheet.Model().StartingRin();

  auto* lists = new QGroupBox(QStringLiteral("Lists"));
  auto* listLayout = new QVBoxLayout(lists);
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 15; ++i) {
    auto* radio =
        AddControl(kIdcFirstList + i, new QRadioButton(QString::fromLatin1(kListTexts[i])));
    group->addButton(radio);
    listLayout->addWidget(radio);
    // Captures i by value, because the loop variable is gone by the time a click arrives.
    connect(radio, &QRadioButton::clicked, this, [this, i] { OnList(i); });
  }
  auto* optionsRow = new QHBoxLayout;
  optionsRow->addStretch(1);
  optionsRow->addWidget(AddControl(kIdcOptions, new QPushButton(QStringLiteral("&Options..."))));
  listLayout->addLayout(optionsRow);

  auto* person = BuildPersonGroup(kIdcPersonGroup, kIdcName, kIdcSearch);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lists);
  layout->addWidget(person);
  layout->addStretch(1);

  // The ZEL radios are still created when ZEL is off, and only hidden, so the ids of the other
  // controls don't depend on the setting.
  if (!logic_.showZel)
    for (int i = 12; i < 15; ++i) Control<QRadioButton>(kIdcFirstList + i)->hide();
  connect(Control<QPushButton>(kIdcOptions), &QPushButton::clicked, this, [this] { OnOptions(); });
  connect(Control<QPushButton>(kIdcSearch), &QPushButton::clicked, this, [this] { OnSearch(); });
  ShowStartingPerson();
}

void CListsPage::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  // Needs the base class's initialisation first, and then greys whatever the loaded list doesn't
  // use.
  ShowEnabled();
}

bool CListsPage::DoDataExchange(bool save) {
  // Only the lists that logic_ counts take part, in both directions.
  const std::vector<int> ids = ListIds(logic_.ListCount());
  if (save) {
    const int checked = GetCheckedRadio(ids);
    // With no radio checked the index is negative, and the first list is taken instead.
    logic_.SelectList(checked < 0 ? 0 : checked);
  } else {
    CheckRadio(ids, logic_.listIndex);
  }
  return true;
}

// Copies the RIN to logic_ and the name to the screen together, so that the person shown is the
// one the logic works with.
void CListsPage::ShowStartingPerson() {
  logic_.startingRin = sheet_.Model().StartingRin();
  SetControlText(kIdcName, sheet_.Model().StartingName());
}

void CListsPage::ShowEnabled() {
  const rpt::CListsPageOptions::Enabled e = logic_.EnabledStates();
  EnableControl(kIdcOptions, e.options);
  for (int id : {kIdcPersonGroup, kIdcName, kIdcSearch}) EnableControl(id, e.startingPerson);
}

// Also called by OnList, since the buttons and the OK caption depend on the list and not only on
// the page being shown.
void CListsPage::OnSetActive() {
  const rpt::CListsPageOptions::Enabled e = logic_.EnabledStates();
  sheet_.SetButtons(e.preview, false, false, false);
  // The reunion list writes a file instead of running a report kind.
  if (e.okReadsOk) sheet_.EnableControl(fw::kIdOk, true);
  sheet_.SetOkText(res::LoadString(e.okReadsOk ? res::kIdsOk : res::kIdsPrint));
  sheet_.SetPageIcon(204);
}

bool CListsPage::OnKillActive() { return TakeAndWriteSettings(logic_); }

// The selection must come first: both calls after it ask logic_ for the states of the list now
// chosen.
void CListsPage::OnList(int index) {
  logic_.SelectList(index);
  ShowEnabled();
  OnSetActive();
}

// Lists 0, 8 to 11 and 14 have no dialog here and fall to default. Where a dialog works on copies,
// its members are filled before exec(), and any result but OK returns before they are copied back.
void CListsPage::OnOptions() {
  switch (logic_.listIndex) {
    case 1: {
      // Without application options there is nothing to edit, so no dialog opens. Otherwise the
      // dialog gets the options object itself, which is why nothing is copied back here; case 7
      // works the same way.
      if (sheet_.Env().options == nullptr) return;
      CMatchMergeOptionsDialog dialog(*sheet_.Env().options, true, this);
      dialog.exec();
      break;
    }
    case 2: {
      CRinRangeDialog dialog(this);
      dialog.startRin = logic_.RinStart();
      dialog.endRin = logic_.RinEnd();
      if (dialog.exec() != fw::kIdOk) return;
      logic_.RinStart() = dialog.startRin;
      logic_.RinEnd() = dialog.endRin;
      break;
    }
    case 3: {
      CNameRangeDialog dialog(this);
      dialog.startName = logic_.NameStart();
      dialog.endName = logic_.NameEnd();
      if (dialog.exec() != fw::kIdOk) return;
      logic_.NameStart() = dialog.startName;
      logic_.NameEnd() = dialog.endName;
      break;
    }
    case 4: {
      CMarriageListOptionsDialog dialog(this);
      dialog.startName = logic_.MarriageNameStart();
      dialog.endName = logic_.MarriageNameEnd();
      dialog.startMrin = logic_.MrinStart();
      dialog.endMrin = logic_.MrinEnd();
      // The dialog holds typed MRINs to these bounds, so they have to be set before exec().
      dialog.firstMrin = logic_.live.firstMrin;
      dialog.lastMrin = logic_.live.lastMrin;
      if (dialog.exec() != fw::kIdOk) return;
      logic_.MarriageNameStart() = dialog.startName;
      logic_.MarriageNameEnd() = dialog.endName;
      logic_.MrinStart() = dialog.startMrin;
      logic_.MrinEnd() = dialog.endMrin;
      // The sort travels one way: the dialog reads the stored one itself, and logic_ takes over
      // the choice after OK.
      logic_.marriageSort = dialog.sort;
      break;
    }
    case 5: {
      // This dialog takes its settings and ranges from logic_ in its constructor, so there are no
      // members to fill here.
      CPossibleProblemsDialog dialog(logic_, this);
      if (dialog.exec() != fw::kIdOk) return;
      dialog.GiveBack(logic_);
      break;
    }
    case 6: {
      CEndOfLineOptionsDialog dialog(sheet_.Model().StartingName(), this);
      if (dialog.exec() != fw::kIdOk) return;
      logic_.endOfLineType = dialog.type;
      break;
    }
    case 7: {
      if (sheet_.Env().options == nullptr) return;
      CFamilyReunionOptionsDialog dialog(*sheet_.Env().options, this);
      dialog.exec();
      break;
    }
    case 12:
    case 13: {
      // Both ZEL lists share one dialog class but keep separate years and ranges in logic_: MRINs
      // for sealings, names for ordinances. These replace what the dialog's constructor loaded.
      // The check boxes and the temple status are not passed here, as the dialog reads and writes
      // those itself.
      const bool sealings = logic_.listIndex == 13;
      CZelListDialog dialog(sealings, this);
      dialog.firstMrin = logic_.live.firstMrin;
      dialog.lastMrin = logic_.live.lastMrin;
      if (sealings) {
        dialog.values.startYear = logic_.sealStartYear;
        dialog.values.endYear = logic_.sealEndYear;
        dialog.values.startMrin = logic_.sealMrinStart;
        dialog.values.endMrin = logic_.sealMrinEnd;
      } else {
        dialog.values.startYear = logic_.zelStartYear;
        dialog.values.endYear = logic_.zelEndYear;
        dialog.values.startName = logic_.zelNameStart;
        dialog.values.endName = logic_.zelNameEnd;
      }
      if (dialog.exec() != fw::kIdOk) return;
      if (sealings) {
        logic_.sealStartYear = dialog.values.startYear;
        logic_.sealEndYear = dialog.values.endYear;
        logic_.sealMrinStart = dialog.values.startMrin;
        logic_.sealMrinEnd = dialog.values.endMrin;
      } else {
        logic_.zelStartYear = dialog.values.startYear;
        logic_.zelEndYear = dialog.values.endYear;
        logic_.zelNameStart = dialog.values.startName;
        logic_.zelNameEnd = dialog.values.endName;
      }
      break;
    }
    default:
      break;
  }
}

void CListsPage::OnSearch() {
  const CReportsPropSheet::Environment& env = sheet_.Env();
  // The search is supplied by the sheet's environment and may be absent, in which case the button
  // does nothing.
  if (!env.findPerson) return;
  const std::int32_t rin =
      env.findPerson(sheet_.Model().StartingRin(), sheet_.Model().StartingName());
  // A RIN of 0 or less means nobody was found. The sheet is told of a change only if the model
  // accepts the new person.
  if (rin > 0 && sheet_.Model().SetStartingPerson(rin)) sheet_.StartingPersonChanged();
}

void CListsPage::WriteReunionList() {
  // The path is asked for first, so an empty answer ends the call before anything is written.
  const std::string path = chooseReunionFile ? chooseReunionFile() : std::string();
  if (path.empty()) return;
  rpt::FamilyReunionFileOptions options;
  // When there are no application options, the defaults of FamilyReunionFileOptions stand.
  if (const CAppOptions* app = sheet_.Env().options) {
    options.listType = app->famReunType;
    options.includeNoContact = app->famReunAll != 0;
    options.bornBefore = app->famReunYr;
  }
  rpt::WriteFamilyReunionFile(path, sheet_.Model().StartingRin(), options);
}

void RegisterListsPage() {
  // Registers a function that makes the page and not a page itself, because the constructor needs
  // the sheet it will belong to.
  RegisterReportSheetPage(rpt::kPageLists,
                          [](CReportsPropSheet& sheet) { return new CListsPage(sheet); });
}
