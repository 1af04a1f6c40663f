/*
 * Builds the sheet page on which a custom report layout is titled, edited, opened, saved and
 * exported, and connects that page to the running application. The handlers hand their work to
 * logic_ or to a dialog and then refresh the buttons from the resulting state. The people in the
 * report come from rpt::CustomReportSelection, while questions about the open document go through
 * the callbacks in CustomPageEnv. RegisterCustomReportScreens supplies both, so it has to run
 * before the page can select or count anyone. The title field is copied into the layout just
 * before a save, an export or leaving the page.
 */
#include "CustomPage.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppScreens.h"
#include "CustomRegistration.h"
#include "CustomReportCsv.h"
#include "CustomReportDialogs.h"
#include "CustomReportState.h"
#include "FamilyDatabase.h"
#include "FilterSet.h"
#include "KorApp.h"
#include "KorDoc.h"
#include "NamedItemDialogs.h"
#include "Ports.h"
#include "QtPorts.h"
#include "ReportSheetRules.h"
#include "SaveDlg.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rptui {
namespace {

constexpr const char* kLayoutExtension = ".lyt";
constexpr const char* kSelectCaption = "Select Filter/Focus";
constexpr int kIcon = 204;

// The wait cursor for a scope.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy would
  // restore a second time.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// One instance serves the whole program. Its callbacks start empty, which is why the page tests a
// callback before calling it.
CustomPageEnvironment& CustomPageEnv() {
  static CustomPageEnvironment env;
  return env;
}

CCustomPage::CCustomPage(CReportsPropSheet& sheet)
    : CReportSheetPage(sheet), logic_(rpt::CurrentCustomLayout()) {
  setWindowTitle(QStringLiteral("Custom"));
  auto* page = new QVBoxLayout(this);

  auto* titleRow = new QHBoxLayout;
  auto* title = AddControl(kIdcTitle, new QLineEdit);
  auto* titleLabel = new QLabel(QStringLiteral("&Title:"));
  titleLabel->setBuddy(title);
  titleRow->addWidget(titleLabel);
  titleRow->addWidget(title, 1);
  page->addLayout(titleRow);

  auto* filter = AddControl(kIdcFilterGroup, new QGroupBox(QString::fromLatin1(kSelectCaption)));
  auto* filterRow = new QHBoxLayout(filter);
  filterRow->addWidget(new QLabel(QStringLiteral("Individuals:")));
  auto* count = AddControl(kIdcCount, new QLabel(QStringLiteral("0")));
  count->setMinimumWidth(DialogUnitsToPixels(40, 0).width());
  filterRow->addWidget(count);
  filterRow->addStretch();
  filterRow->addWidget(AddControl(kIdcSelect, new QPushButton(QStringLiteral("Se&lect"))));
  page->addWidget(filter);

  auto* layoutGroup = new QGroupBox(QStringLiteral("Report Layout"));
  auto* grid = new QGridLayout(layoutGroup);
  grid->addWidget(AddControl(kIdcFields, new QPushButton(QStringLiteral("&Fields..."))), 0, 0);
  grid->addWidget(AddControl(kIdcSortOrder, new QPushButton(QStringLiteral("So&rt Order..."))), 0,
                  1);
  grid->addWidget(AddControl(kIdcNew, new QPushButton(QStringLiteral("Ne&w"))), 1, 0);
  grid->addWidget(AddControl(kIdcOpen, new QPushButton(QStringLiteral("&Open..."))), 1, 1);
  grid->addWidget(AddControl(kIdcSave, new QPushButton(QStringLiteral("&Save"))), 2, 0);
  grid->addWidget(AddControl(kIdcSaveAs, new QPushButton(QStringLiteral("Save &As..."))), 2, 1);
  page->addWidget(layoutGroup);

  auto* exportRow = new QHBoxLayout;
  exportRow->addWidget(
      AddControl(kIdcExport, new QPushButton(QStringLiteral("Print to &Comma Delimited File"))));
  exportRow->addStretch();
  page->addLayout(exportRow);
  page->addStretch();

  // textEdited reports typing by the user, not text set by the program, so filling the field from
  // the layout does not count as a typed title.
  connect(title, &QLineEdit::textEdited, this, [this] {
    logic_.TitleTyped();
    ShowButtons();
  });
  // The loop looks the buttons up by id, so it must stay below the AddControl calls that create
  // them.
  const std::pair<int, void (CCustomPage::*)()> clicks[] = {
      {kIdcSelect, &CCustomPage::OnSelect},       {kIdcFields, &CCustomPage::OnFields},
      {kIdcSortOrder, &CCustomPage::OnSortOrder}, {kIdcNew, &CCustomPage::OnNew},
      {kIdcOpen, &CCustomPage::OnOpen},           {kIdcSave, &CCustomPage::OnSave},
      {kIdcSaveAs, &CCustomPage::OnSaveAs},       {kIdcExport, &CCustomPage::OnExport}};
  for (const auto& [id, handler] : clicks)
    connect(Control<QPushButton>(id), &QPushButton::clicked, this, handler);
}

// The modified mark is cleared after the title has been filled in, so the page starts out
// unmodified. The second ShowButtons shows the state after that reset.
void CCustomPage::OnInitDialog() {
  CReportSheetPage::OnInitDialog();
  ShowTitle();
  ShowButtons();
  logic_.SetModified(false);
  ShowButtons();
}

// An empty layout title leaves the field as it is. A caller that needs to blank the field must set
// the text itself, as OnNew does.
void CCustomPage::ShowTitle() {
  if (!logic_.Layout().title.empty()) SetControlText(kIdcTitle, logic_.Layout().title);
}

// The count is taken from the selection afresh on each call. A filter set holding persons 2, 5 and
// 9 shows 3.
void CCustomPage::ShowFilter(const std::string& caption) {
  const std::string name = CustomPageEnv().filterName ? CustomPageEnv().filterName() : "";
  SetControlText(kIdcFilterGroup, rpt::CCustomPageLogic::GroupCaption(caption, name));
  SetControlText(kIdcCount, std::to_string(rpt::CustomReportSelection().size()));
}

// Export needs at least one column as well as the logic's consent to the number of selected
// people. Call this after anything that changes the layout, the title or the selection, because
// the buttons do not follow by themselves.
void CCustomPage::ShowButtons() {
  const bool columns = !logic_.Layout().columns.empty();
  EnableControl(kIdcSave, logic_.CanSave());
  EnableControl(kIdcSaveAs, logic_.CanSaveAs());
  EnableControl(
      kIdcExport,
      columns && logic_.CanExport(static_cast<std::int64_t>(rpt::CustomReportSelection().size())));
}

void CCustomPage::OnSetActive() {
  ShowPrintButtons(true, false, true, false, kIcon);
  // groupCaption_ stays empty until a selection has been made with OK, and the default caption
  // stands in until then.
  ShowFilter(groupCaption_.empty() ? kSelectCaption : groupCaption_);
  ShowTitle();
  ShowButtons();
}

// The title is taken first so that WriteSettings sees what was typed last. Returning true in every
// case means that this page does not hold the user back.
bool CCustomPage::OnKillActive() {
  logic_.TakeTitle(GetControlText(kIdcTitle));
  logic_.WriteSettings();
  return true;
}

// The base class does the writing, so the typed title must be in the layout before it is called.
void CCustomPage::WriteOnClose() {
  logic_.TakeTitle(GetControlText(kIdcTitle));
  CReportSheetPage::WriteOnClose();
}

// A focusRin_ of 0 means that no focus person is known yet, and the target's current person is
// used. Cancel returns 0 and leaves caption and count alone, but the starting person is kept for
// the next call. After OK the chosen person becomes the next starting point.
void CCustomPage::OnSelect() {
  if (!CustomPageEnv().select) return;
  if (focusRin_ == 0) focusRin_ = sheet_.Model().Target().CurrentRin();
  const std::int32_t chosen = CustomPageEnv().select(this, focusRin_);
  if (chosen == 0) return;
  focusRin_ = chosen;
  groupCaption_ = res::LoadString(res::kIdsFilter);
  ShowFilter(groupCaption_);
  ShowButtons();
}

// A missing showZel callback counts as false. Closing with OK marks the layout as modified even if
// the user changed nothing, and Cancel leaves the mark as it was.
void CCustomPage::OnFields() {
  CReportFieldsDialog dialog(logic_.Layout(), CustomPageEnv().showZel && CustomPageEnv().showZel(),
                             this);
  if (dialog.exec() == fw::kIdOk) logic_.SetModified(true);
  ShowButtons();
}

void CCustomPage::OnSortOrder() {
  CSortOrderDialog dialog(logic_.Layout(), CustomPageEnv().showZel && CustomPageEnv().showZel(),
                          this);
  if (dialog.exec() == fw::kIdOk) logic_.SetModified(true);
  ShowButtons();
}

void CCustomPage::OnNew() {
  logic_.New();
  // The text is set directly because ShowTitle skips an empty title and would leave the previous
  // layout's title on screen.
  SetControlText(kIdcTitle, logic_.Layout().title);
  ShowButtons();
}

void CCustomPage::OnOpen() {
  COpenNamedFileDialog dialog(kLayoutExtension, this);
  dialog.caption = res::LoadString(res::kIdsOpenLayout);
  dialog.prompt = res::LoadString(res::kIdsLayoutPrompt);
  if (dialog.exec() != fw::kIdOk) return;
  {
    // The inner block ends the wait cursor as soon as loading is over. If Open fails, the title
    // field is left alone.
    WaitCursor wait;
    if (logic_.Open(dialog.chosenPath)) ShowTitle();
  }
  ShowButtons();
}

void CCustomPage::OnSaveAs() {
  // The typed title must reach the layout first, since it becomes the proposed name below.
  logic_.TakeTitle(GetControlText(kIdcTitle));
  CNamedItemSaveDialog dialog(kLayoutExtension, this);
  dialog.caption = res::LoadString(res::kIdsSaveLayout);
  dialog.prompt = res::LoadString(res::kIdsLayoutPrompt);
  dialog.proposedName = logic_.Layout().title;
  if (dialog.SaveOrPrompt(false) != fw::kIdOk) return;
  if (logic_.SaveAs(dialog.chosenPath, dialog.chosenName))
    SetControlText(kIdcTitle, logic_.Layout().title);
  ShowButtons();
}

void CCustomPage::OnSave() {
  logic_.TakeTitle(GetControlText(kIdcTitle));
  // An empty path means that the layout has no file yet, so a name has to be asked for. Otherwise
  // the layout goes back to its own file without a question.
  if (logic_.Path().empty()) {
    // The quick form: a new name is saved at once when layouts exist.
    CNamedItemSaveDialog dialog(kLayoutExtension, this);
    dialog.caption = res::LoadString(res::kIdsSaveLayout);
    dialog.prompt = res::LoadString(res::kIdsLayoutPrompt);
    dialog.proposedName = logic_.Layout().title;
    if (dialog.SaveOrPrompt(true) == fw::kIdOk) logic_.SaveAs(dialog.chosenPath, dialog.chosenName);
  } else {
    logic_.Save();
  }
  ShowButtons();
}

void CCustomPage::OnExport() {
  logic_.TakeTitle(GetControlText(kIdcTitle));
  CSaveDlg dialog(".txt", "*.txt", kOfnPathMustExist | kOfnHideReadOnly,
                  res::LoadString(res::kIdsTextFilter), this);
  // A comma-delimited file is often named .csv for a spreadsheet to open.
  dialog.KeepTypedExtension();
  std::string folder = plat::Profile().GetPath("Folders", "Report", "");
  if (!folder.empty()) {
    // SetFolder is given a path that ends in a slash: "/home/reports" becomes "/home/reports/".
    // Without a stored folder the dialog keeps its own starting place.
    if (folder.back() != '/') folder += '/';
    dialog.SetFolder(folder);
  }
  if (dialog.DoModal() != fw::kIdOk) return;
  const std::string path = dialog.GetPathName();

  const CCustomReportLayout& layout = logic_.Layout();
  CustomPageEnvironment& env = CustomPageEnv();
  // This question can open a dialog, so it comes before the wait cursor and the progress display.
  // Capturing env by reference is sound because it is a static object.
  rpt::AskRelationshipIndicators(layout, env.relationshipsShown, [this, &env] {
    if (env.setRelationshipIndicators) env.setRelationshipIndicators(this);
  });

  WaitCursor wait;
  plat::ProgressPort& progress = plat::Progress();
  progress.Begin(res::LoadString(res::kIdsSaving), 0);
  progress.SetText(res::LoadString(res::kIdsLines) + " 0");
  rpt::ExportCustomReport(
      path, layout, rpt::CustomReportSelection(), [&progress](std::int64_t lines) {
        progress.SetText(res::LoadString(res::kIdsLines) + " " + std::to_string(lines));
        // Waiting messages are pumped before the cancel test so that a click on Cancel is noticed
        // during the export. Returning false asks the export to stop.
        plat::PumpWaitingMessages();
        return !progress.CancelRequested();
      });
  progress.End();
}

void RegisterCustomPage() {
  rpt::RegisterCustomReport();
  RegisterReportSheetPage(rpt::kPageCustom,
                          [](CReportsPropSheet& sheet) { return new CCustomPage(sheet); });
}

// The callbacks keep a pointer to the application, which must therefore outlive them. They look up
// the current document at each call, so they follow the user from one document to another.
void RegisterCustomReportScreens(CKorApp& app) {
  RegisterCustomPage();
  CKorApp* owner = &app;
  // Gives the RINs of set 2 in ascending order, with the highest index included. If that index is
  // 5 and persons 2 and 5 are in the set, the result is 2, 5. Without a document, a filter set or
  // set 2 the list is empty.
  rpt::SetCustomReportSelection([owner]() {
    std::vector<std::int32_t> rins;
    CKorDoc* doc = owner->GetCurrentDocument();
    if (doc == nullptr || !doc->m_filterSet) return rins;
    const CFilterSet& set = *doc->m_filterSet;
    if (!set.HasSet(2)) return rins;
    const int highest = set.GetMaxIndex(2);
    for (std::int32_t rin = 1; rin <= highest; ++rin)
      if (set.IsInSet(2, rin) == 1) rins.push_back(rin);
    return rins;
  });
  CustomPageEnvironment& env = CustomPageEnv();
  env.filterName = [owner]() -> std::string {
    CKorDoc* doc = owner->GetCurrentDocument();
    return doc != nullptr && doc->m_filterSet ? doc->m_filterSet->name : std::string();
  };
  env.select = [](QWidget* parent, std::int32_t focus) -> std::int32_t {
    if (!AppScreens().selectIndividuals) return 0;
    return AppScreens().selectIndividuals(parent, focus, false);
  };
  env.showZel = [owner] { return owner->m_options.showZel != 0; };
  env.setRelationshipIndicators = [](QWidget* parent) {
    if (AppScreens().setRelationshipIndicators) AppScreens().setRelationshipIndicators(parent, 0);
  };
  // With no database open the answer is false, and the null test must come first.
  env.relationshipsShown = [] { return CurrentDatabase && CurrentDatabase->GetFileOption(1) != 0; };
}

}  // namespace rptui
