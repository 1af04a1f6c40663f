/*
 * Builds the Reports and Charts dialog from the registered page factories and routes tab changes,
 * printing, preview, closing and the side buttons to the page in front. Printing, preview and page
 * setup first bring the page's control values into its logic object, and go on only if the page
 * accepts them. Three pieces of state hold this together: the index of the last accepted tab, a
 * flag for each page that has been shown, and a flag that the dialog has ended. The printer's page
 * layout is shared by page setup and the fit checks, so page setup puts the printer's own margins
 * back after each round.
 */
#include "ReportsPropSheet.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "AppOptions.h"
#include "ChartOptionDialogs.h"
#include "FontListDialog.h"
#include "Ports.h"
#include "QtPorts.h"
#include "QtReportDevice.h"
#include "ReportTitle.h"
#include "SettingsChoosers.h"
#include "SheetDialogRules.h"
#include "SheetFamilyReads.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

std::map<int, ReportSheetPageFactory>& PageRegistry() {
  // Created on the first call, so pages can register during static initialization whatever the
  // order of the source files. The map sorts by page kind, and that order becomes the order of the
  // tabs.
  static std::map<int, ReportSheetPageFactory> registry;
  return registry;
}

QString Text(unsigned id) { return fw::ToQString(res::LoadString(id)); }

// The page's icon: a small drawing of its report (208 a pedigree, 209 a
// family group, any other a plain sheet of paper).
QPixmap PageIcon(int resource) {
  QPixmap pixmap(32, 32);
  // A new pixmap has undefined contents, so it is cleared before drawing; the area around the
  // paper stays transparent.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRect(4, 2, 24, 28);
  painter.setPen(QPen(QColor(20, 60, 140), 1.5));
  if (resource == 208) {
    // One line from the left meets an upright at x 14, which branches to the right at heights 9
    // and 23.
    painter.drawLine(9, 16, 14, 16);
    painter.drawLine(14, 9, 14, 23);
    painter.drawLine(14, 9, 22, 9);
    painter.drawLine(14, 23, 22, 23);
  } else if (resource == 209) {
    painter.drawRect(8, 6, 7, 5);
    painter.drawRect(17, 6, 7, 5);
    painter.drawLine(15, 8, 17, 8);
    painter.drawLine(16, 8, 16, 20);
    painter.drawRect(12, 20, 8, 5);
  } else {
    for (int y = 8; y <= 24; y += 4) painter.drawLine(8, y, 24, y);
  }
  return pixmap;
}

}  // namespace

// ---- pages ----

CReportSheetPage::CReportSheetPage(CReportsPropSheet& sheet)
    : fw::CDialogBase(&sheet), sheet_(sheet) {
  // A dialog is a window of its own by default. Plain widget flags let it be embedded in the tab
  // control.
  setWindowFlags(Qt::Widget);
}

// Writes what the logic already holds and reads no controls. OnClose calls it only after every
// shown page has passed CloseChecked.
void CReportSheetPage::WriteOnClose() { Logic().WriteSettings(); }

// A page is itself a dialog, so its cancel is passed on and closes the whole sheet instead of this
// page alone.
void CReportSheetPage::OnCancel() { sheet_.OnClose(); }

void CReportSheetPage::ShowPrintButtons(bool preview, bool titles, bool fonts, bool photos,
                                        int icon) {
  // SetButtons asks the page in front, not this one, whether its report can run. Call this only
  // while this page is the current tab.
  sheet_.SetButtons(preview, titles, fonts, photos);
  sheet_.SetOkText(res::LoadString(res::kIdsPrint));
  sheet_.SetPageIcon(icon);
}

bool CReportSheetPage::TakeAndWriteSettings(rpt::SheetPageLogic& logic) {
  // When the controls hold something that is refused, the settings stay as they were and the
  // caller gets false.
  if (!UpdateData(true)) return false;
  logic.WriteSettings();
  return true;
}

QGroupBox* CReportSheetPage::BuildPersonGroup(int groupId, int nameId, int searchId) {
  auto* person = AddControl(groupId, new QGroupBox(QStringLiteral("Starting Person")));
  auto* personRow = new QHBoxLayout(person);
  auto* name = AddControl(nameId, new QLabel);
  name->setMinimumWidth(DialogUnitsToPixels(120, 0).width());
  // The stretch gives spare width to the name, so the Search button keeps its natural size. The
  // caller places the returned group in its own layout.
  personRow->addWidget(name, 1);
  personRow->addWidget(AddControl(searchId, new QPushButton(QStringLiteral("&Search"))));
  return person;
}

std::string CReportSheetPage::TitleName() {
  // The name as the report's title prints it, not fitted to this screen.
  return rpt::TitlePersonName(sheet_.Model().StartingRin(),
                              rpt::TitleSuffixKind(sheet_.IdentifierDisplay(), SuppressRinChecked()));
}

void RegisterReportSheetPage(int pageKind, ReportSheetPageFactory factory) {
  // An empty factory removes the page kind, and a second factory for the same kind replaces the
  // first. Sheets that are already built keep their pages.
  if (factory)
    PageRegistry()[pageKind] = std::move(factory);
  else
    PageRegistry().erase(pageKind);
}

std::vector<int> RegisteredReportSheetPages() {
  std::vector<int> kinds;
  for (const auto& [kind, factory] : PageRegistry()) kinds.push_back(kind);
  return kinds;
}

// ---- the sheet ----

CReportsPropSheet::CReportsPropSheet(rpt::ReportSheetTarget& target, Environment environment,
                                     int openPage, QWidget* parent)
    : fw::CDialogBase(parent),
      target_(target),
      env_(std::move(environment)),
      model_(target,
             [display = env_.options ? env_.options->appendVal : 0](std::int32_t rin,
                                                                    std::string& name) {
               // The identifier display is captured by value when the sheet is built, whereas
               // IdentifierDisplay() reads the option anew at each call.
               return rpt::ReadIndividualName(rin, display, name);
             }),
      openPage_(openPage) {
  setWindowTitle(Text(res::kIdsReportsAndChartsCaption));
  // The model knows no printer, so the two checks that need one come back to the sheet. Capturing
  // this is sound because model_ is a member and does not outlive it.
  model_.checks.printableArea = [this](const rpt::SheetPageLogic& page) {
    return CheckPrintableAreaOnPrinter(page);
  };
  model_.checks.wallChartFit = [this](const rpt::SheetPageLogic& page) {
    return CheckWallChartFitOnPrinter(page);
  };
  model_.checks.saveOptions = env_.saveOptions;

  tabs_ = new QTabWidget;
  for (const auto& [kind, factory] : PageRegistry()) {
    CReportSheetPage* page = factory(*this);
    // A factory may return null to leave its page out. Skipping it before anything is added keeps
    // pages_, visited_ and the tab positions in step, and one index is used for all three.
    if (page == nullptr) continue;
    pages_.push_back(page);
    visited_.push_back(false);
    tabs_->addTab(page, page->windowTitle());
  }

  auto* column = new QVBoxLayout;
  icon_ = AddControl(kIdcIcon, new QLabel);
  icon_->setAlignment(Qt::AlignCenter);
  // This text is replaced with Print once a page calls ShowPrintButtons.
  ok_ = AddControl(fw::kIdOk, new QPushButton(QStringLiteral("OK")));
  ok_->setDefault(true);
  auto* close = AddControl(fw::kIdCancel, new QPushButton(Text(res::kIdsClose)));
  preview_ = AddControl(kIdcPreview, new QPushButton(Text(res::kIdsPreviewSheet)));
  auto* pageSetup = AddControl(kIdcPageSetup, new QPushButton(Text(res::kIdsPageSetup)));
  auto* titles = AddControl(kIdcTitles, new QPushButton(Text(res::kIdsTitles)));
  auto* fonts = AddControl(kIdcFonts, new QPushButton(Text(res::kIdsFonts)));
  auto* photos = AddControl(kIdcPhotos, new QPushButton(Text(res::kIdsPhotos)));
  auto* prefs = AddControl(kIdcPreferences, new QPushButton(Text(res::kIdsPreferencesSheet)));
  auto* help = AddControl(fw::kIdHelp, new QPushButton(Text(res::kIdsHelp)));
  printToFile_ = AddControl(kIdcPrintToFile, new QCheckBox(Text(res::kIdsPrintToFile)));
  const int gap = DialogUnitsToPixels(0, 15).height();
  const int spacing = DialogUnitsToPixels(0, 4).height();
  column->setSpacing(spacing);
  column->addWidget(icon_);
  column->addWidget(ok_);
  column->addWidget(close);
  column->addWidget(preview_);
  column->addSpacing(gap);
  for (QWidget* w : {static_cast<QWidget*>(pageSetup), static_cast<QWidget*>(titles),
                     static_cast<QWidget*>(fonts), static_cast<QWidget*>(photos),
                     static_cast<QWidget*>(prefs), static_cast<QWidget*>(help)})
    column->addWidget(w);
  column->addSpacing(gap);
  column->addWidget(printToFile_);
  column->addStretch(1);

  // Every button as wide as Help, which is 20 units wider in another
  // language than English.
  int width = help->sizeHint().width();
  if (env_.languageUi != "EN") width += DialogUnitsToPixels(20, 0).width();
  // Two passes, since the widest label is known only after all have been measured. With Help at 60
  // pixels and the widest other button at 90, all of them become 90.
  for (QPushButton* b : {ok_, close, preview_, pageSetup, titles, fonts, photos, prefs, help})
    width = std::max(width, b->sizeHint().width());
  // The check box counts toward the common width but is not itself fixed to it.
  width = std::max(width, printToFile_->sizeHint().width());
  for (QPushButton* b : {ok_, close, preview_, pageSetup, titles, fonts, photos, prefs, help})
    b->setFixedWidth(width);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(column);

  connect(ok_, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
  connect(preview_, &QPushButton::clicked, this, [this] { OnPreview(); });
  connect(pageSetup, &QPushButton::clicked, this, [this] { OnPageSetup(); });
  connect(titles, &QPushButton::clicked, this, [this] { OnTitles(); });
  connect(fonts, &QPushButton::clicked, this, [this] { OnFonts(); });
  connect(photos, &QPushButton::clicked, this, [this] { OnPhotos(); });
  connect(prefs, &QPushButton::clicked, this, [this] { OnReportPreferences(); });
  // The clicked signal comes only from the user, so the setChecked in OnInitDialog does not write
  // the value back to the model.
  connect(printToFile_, &QCheckBox::clicked, this, [this] { OnPrintToFile(); });
  // Connected after the tabs are added: the first tab added becomes current and emits this signal,
  // and OnTabChanged must not run before OnInitDialog has chosen the page.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

CReportsPropSheet::~CReportsPropSheet() {
  // Remembers the page in front as its kind less one, the form that OnInitDialog compares: kind 2
  // is stored as 1, and an openPage_ of 1 selects kind 2 again. The tabs still exist here, as Qt
  // deletes child widgets after this body has run.
  if (CReportSheetPage* page = CurrentPage())
    rpt::NextReportSheetPage() = page->Logic().PageKind() - 1;
}

int CReportsPropSheet::IdentifierDisplay() const {
  return env_.options != nullptr ? env_.options->appendVal : 0;
}

void CReportsPropSheet::OnInitDialog() {
  printToFile_->setChecked(model_.PrintToFile());
  // The first page is opened when no page has the wanted kind.
  int index = 0;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->Logic().PageKind() == openPage_ + 1) index = static_cast<int>(i);
  if (!pages_.empty()) {
    // With the signal blocked, OnTabChanged does not run and the steps it would take are done by
    // hand below. That also covers index 0, which is already current and would give no signal.
    tabs_->blockSignals(true);
    tabs_->setCurrentIndex(index);
    tabs_->blockSignals(false);
    activeIndex_ = index;
    visited_[static_cast<std::size_t>(index)] = true;
    // Comes after the tab is set, because a page that sets the buttons from here makes SetButtons
    // look up the current page.
    pages_[static_cast<std::size_t>(index)]->OnSetActive();
  }
}

CReportSheetPage* CReportsPropSheet::CurrentPage() const {
  const int index = tabs_->currentIndex();
  // The index is -1 when there are no tabs, and callers then get null.
  return index >= 0 && index < static_cast<int>(pages_.size())
             ? pages_[static_cast<std::size_t>(index)]
             : nullptr;
}

CReportSheetPage* CReportsPropSheet::PageOfKind(int pageKind) const {
  for (CReportSheetPage* page : pages_)
    if (page->Logic().PageKind() == pageKind) return page;
  return nullptr;
}

int CReportsPropSheet::PageCount() const { return static_cast<int>(pages_.size()); }

void CReportsPropSheet::ShowPageOfKind(int pageKind) {
  // The change goes through the tab signal, so OnTabChanged runs and the page in front can still
  // refuse. A kind without a page leaves the tab as it is.
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->Logic().PageKind() == pageKind) tabs_->setCurrentIndex(static_cast<int>(i));
}

void CReportsPropSheet::OnTabChanged(int index) {
  if (index == activeIndex_) return;
  // The tab control has already switched when this runs, so CurrentPage() returns the new page
  // while the old one is asked to leave. On refusal the tab is moved back with signals blocked,
  // which keeps this method from being entered again. For example, if page 0 refuses a click on
  // tab 2, the tab returns to 0, activeIndex_ stays 0 and page 2 is not marked as visited.
  if (ended_ || (activeIndex_ >= 0 && activeIndex_ < static_cast<int>(pages_.size()) &&
                 !pages_[static_cast<std::size_t>(activeIndex_)]->OnKillActive())) {
    tabs_->blockSignals(true);
    tabs_->setCurrentIndex(activeIndex_);
    tabs_->blockSignals(false);
    return;
  }
  activeIndex_ = index;
  if (index >= 0 && index < static_cast<int>(visited_.size()))
    visited_[static_cast<std::size_t>(index)] = true;
  if (CReportSheetPage* page = CurrentPage()) page->OnSetActive();
}

void CReportsPropSheet::SetButtons(bool preview, bool titles, bool fonts, bool photos) {
  CReportSheetPage* page = CurrentPage();
  // A report kind without its generator cannot be printed or previewed.
  const bool runs = page != nullptr && rpt::IsReportKindAvailable(page->Logic().ReportKind());
  // Keeps what the page asked for, even when the button stays off because the report cannot run.
  previewEnabled_ = preview;
  EnableControl(fw::kIdOk, runs);
  EnableControl(kIdcPreview, runs && preview);
  EnableControl(kIdcTitles, titles);
  EnableControl(kIdcFonts, fonts);
  EnableControl(kIdcPhotos, photos);
}

void CReportsPropSheet::EnablePhotos(bool on) { EnableControl(kIdcPhotos, on); }

void CReportsPropSheet::SetOkText(const std::string& text) { ok_->setText(fw::ToQString(text)); }

void CReportsPropSheet::SetPageIcon(int resource) { icon_->setPixmap(PageIcon(resource)); }

void CReportsPropSheet::StartingPersonChanged() {
  // Hidden pages are told too, so they do not show the former person when their tab is opened
  // later.
  for (CReportSheetPage* page : pages_) page->ShowStartingPerson();
}

void CReportsPropSheet::CloseSoon() {
  // Queued, so the dialog ends from the event loop after the calling handler has returned. This
  // way out skips the checks and writes of OnClose, and the call is dropped if the sheet is
  // destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { EndDialog(fw::kIdCancel); }, Qt::QueuedConnection);
}

void CReportsPropSheet::done(int result) {
  // Set before the base class ends the dialog, so a handler that runs on the way out already finds
  // the sheet ended and does nothing.
  ended_ = true;
  fw::CDialogBase::done(result);
}

void CReportsPropSheet::OnPrint() {
  CReportSheetPage* page = CurrentPage();
  // The button's state is tested as well, so a direct call cannot run a report that SetButtons has
  // switched off.
  if (ended_ || page == nullptr || !ok_->isEnabled()) return;
  if (!page->OnKillActive()) return;
  // The dialog ends before the report runs, so the sheet object and its page must outlive this
  // call. When PrintOnOk() is false, the sheet just ends with kIdOk.
  EndDialog(fw::kIdOk);
  if (model_.PrintOnOk()) model_.RunReport(page->Logic(), false);
}

void CReportsPropSheet::OnPreview() {
  CReportSheetPage* page = CurrentPage();
  if (ended_ || page == nullptr || !preview_->isEnabled()) return;
  // Only the values are taken and the page is not asked to leave, since it stays in front if the
  // preview does not run.
  if (!page->UpdateData(true)) return;
  // The reverse of OnPrint: the report comes first, and the sheet stays open when it returns
  // false.
  if (model_.RunReport(page->Logic(), true)) EndDialog(fw::kIdOk);
}

void CReportsPropSheet::OnClose() {
  // Only a page that was shown has its values in its controls. The pages
  // keep pointers into the kept choices and write through them, so the
  // choices go only after the last page has written; a sheet that has
  // ended has done so already.
  if (ended_) return;
  CReportSheetPage* current = CurrentPage();
  std::vector<CReportSheetPage*> shown;
  // The page in front is checked before the others. With pages 0 and 2 visited and 2 in front, the
  // order is 2, 0, and page 1 is left out.
  if (current != nullptr) shown.push_back(current);
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (visited_[i] && pages_[i] != current) shown.push_back(pages_[i]);
  // All checks come before the first WriteOnClose, so a page that refuses keeps the sheet open
  // before that round of writing has begun.
  for (CReportSheetPage* page : shown)
    if (!page->CloseChecked()) return;
  for (CReportSheetPage* page : shown) page->WriteOnClose();
  model_.DropReportChoiceState();
  EndDialog(fw::kIdCancel);
}

bool CReportsPropSheet::TakePageSetup(int paperWidth, int paperHeight,
                                      const rpt::PageMargins& margins) {
  CReportSheetPage* page = CurrentPage();
  if (page == nullptr) return false;
  rpt::SheetPageLogic& logic = page->Logic();
  // Paper and margins are in thousandths of an inch. The logic's margins change only when they
  // fit, so after a refusal it still has its former ones.
  if (!rpt::PageSetupMarginsFit(logic.PageKind(), logic.WallChart(), paperWidth, paperHeight,
                                margins)) {
    plat::MessageBox(rpt::PageSetupRefusal(logic.PageKind(), logic.WallChart()),
                     rpt::PageSetupCaption(logic.PageKind(), logic.WallChart()),
                     plat::kMbOk | plat::kMbIconExclamation);
    return false;
  }
  logic.SetMargins(margins);
  return true;
}

void CReportsPropSheet::OnPageSetup() {
  CReportSheetPage* page = CurrentPage();
  if (ended_ || page == nullptr || !page->UpdateData(true)) return;
  if (env_.printer == nullptr) {
    plat::MessageBox(res::LoadString(res::kIdsUnableToConnect), "",
                     plat::kMbOk | plat::kMbIconExclamation);
    return;
  }
  const rpt::SheetPageLogic& logic = page->Logic();
  // The dialog edits the report's margins on the printer's layout. Afterwards
  // the printer gets its own margins back (where it cannot print): the
  // devices take those as the printable area's offset, and a report that
  // lays out its own margins would otherwise have them twice.
  const QPageLayout own = env_.printer->pageLayout();
  auto restoreOwnMargins = [this, &own] {
    QPageLayout kept = env_.printer->pageLayout();  // the paper and orientation chosen
    // The units come first because the margin numbers copied below are in own's units. The
    // minimums go before the margins, as the layout checks margins against them.
    kept.setUnits(own.units());
    kept.setMinimumMargins(own.minimumMargins());
    kept.setMargins(own.margins());
    env_.printer->setPageLayout(kept);
  };
  // Refused margins open the dialog again, starting from the margins still stored in the logic.
  // The paper and orientation chosen in the round before are kept by the printer.
  for (;;) {
    const rpt::PageMargins m = logic.Margins();
    QPageLayout layout = env_.printer->pageLayout();
    layout.setUnits(QPageLayout::Inch);
    // With the minimums at zero, the layout accepts report margins smaller than the printer's own.
    // A stored margin of 250 is then set as 0.25 inch.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(
        QMarginsF(m.left / 1000.0, m.top / 1000.0, m.right / 1000.0, m.bottom / 1000.0));
    env_.printer->setPageLayout(layout);
    QPageSetupDialog dialog(env_.printer, this);
    dialog.setWindowTitle(
        fw::ToQString(rpt::PageSetupCaption(logic.PageKind(), logic.WallChart())));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Read before the restore below, which overwrites the margins the user has just chosen. The
    // restore runs after a cancel too.
    const QPageLayout chosen = env_.printer->pageLayout();
    restoreOwnMargins();
    if (!accepted) return;
    const QRectF paper = chosen.fullRect(QPageLayout::Inch);
    const QMarginsF margins = chosen.margins(QPageLayout::Inch);
    // Adding a half makes the cast round to the nearest value: 8.2677 inches gives 8268.2 and so
    // 8268, where the cast alone would give 8267. This holds for values that are not negative.
    auto thousandths = [](double inches) { return static_cast<int>(inches * 1000 + 0.5); };
    if (TakePageSetup(thousandths(paper.width()), thousandths(paper.height()),
                      {thousandths(margins.left()), thousandths(margins.top()),
                       thousandths(margins.right()), thousandths(margins.bottom())}))
      return;
  }
}

void CReportsPropSheet::OnTitles() {
  CReportSheetPage* page = CurrentPage();
  if (ended_ || page == nullptr) return;
  const rpt::TitleSettings settings =
      rpt::TitleSettingsOf(page->Logic().PageKind(), page->Logic().ReportKind() == 201);
  CReportTitleDialog dialog(this);
  dialog.reportName = settings.reportName;
  dialog.personName = page->TitleName();
  plat::ProfilePort& profile = plat::Profile();
  // Without a profile section the dialog still opens, but nothing is loaded into it and nothing is
  // stored afterwards.
  if (!settings.section.empty()) {
    dialog.prefix = profile.GetString(settings.section, "TitlePrefix", settings.prefix);
    dialog.suffix = profile.GetString(settings.section, "TitleSuffix", settings.suffix);
    dialog.useName = profile.GetInt(settings.section, "UseName", 1);
  }
  if (dialog.exec() != fw::kIdOk || settings.section.empty()) return;
  // Stored straight in the profile and not in the page's logic, so the titles remain even if the
  // sheet is then closed without printing.
  profile.SetString(settings.section, "TitlePrefix", dialog.prefix);
  profile.SetString(settings.section, "TitleSuffix", dialog.suffix);
  profile.SetInt(settings.section, "UseName", dialog.useName);
}

void CReportsPropSheet::OnFonts() {
  CReportSheetPage* page = CurrentPage();
  if (ended_ || page == nullptr || env_.options == nullptr) return;
  const rpt::SheetPageLogic& logic = page->Logic();
  CFontsDialog dialog(this);
  dialog.fonts = rpt::ReportFontChoices(logic.PageKind(), logic.WallChart(), *env_.options);
  // No dialog is opened for a report that has no fonts to choose.
  if (dialog.fonts.Empty()) return;
  if (dialog.exec() != fw::kIdOk) return;
  // Page kind and wall chart must be the same pair as in the call that loaded the choices. A
  // cancelled dialog leaves the options untouched.
  rpt::StoreReportFontChoices(logic.PageKind(), logic.WallChart(), dialog.fonts, *env_.options);
}

void CReportsPropSheet::OnPhotos() {
  CReportSheetPage* page = CurrentPage();
  // Null when the sheet has ended, no page is in front or the page has no photo choices. An opt of
  // 0 also opens no dialog.
  rpt::PagePhotos* photos = !ended_ && page != nullptr ? page->Logic().Photos() : nullptr;
  if (photos == nullptr || photos->opt == 0) return;
  CPhotoOptionsDialog dialog(this);
  dialog.state.reportIndex = page->Logic().PhotoReportIndex();
  dialog.state.width = photos->width;
  dialog.state.height = photos->height;
  dialog.state.placement = photos->place;
  dialog.state.reserve = photos->reserve;
  if (dialog.exec() != fw::kIdOk) return;
  // The dialog edits copies, so the page's values change only here, after OK.
  photos->width = dialog.state.width;
  photos->height = dialog.state.height;
  photos->place = dialog.state.placement;
  photos->reserve = dialog.state.reserve;
}

void CReportsPropSheet::OnReportPreferences() {
  CReportSheetPage* page = CurrentPage();
  if (ended_ || page == nullptr || env_.options == nullptr) return;
  CReportPreferencesDialog dialog(*env_.options, this);
  // What is disabled depends on the page in front and has to be set before the dialog runs.
  dialog.SetDisabled(rpt::ReportPreferencesDisabled(page->Logic().PageKind()));
  dialog.exec();
}

void CReportsPropSheet::OnPrintToFile() {
  if (!ended_) model_.SetPrintToFile(printToFile_->isChecked());
}

bool CReportsPropSheet::CheckPrintableAreaOnPrinter(const rpt::SheetPageLogic& page) {
  if (env_.printer == nullptr)
    return rpt::CheckPrintableArea(nullptr, page.PageKind(), page.WallChart(), page.Margins());
  // Made anew for each check, so it measures with the resolution, paper and orientation the
  // printer has now, including a change just made in page setup.
  fw::CQtReportDevice device(env_.printer->resolution(), env_.printer->pageLayout());
  return rpt::CheckPrintableArea(&device, page.PageKind(), page.WallChart(), page.Margins());
}

bool CReportsPropSheet::CheckWallChartFitOnPrinter(const rpt::SheetPageLogic& page) {
  // Only the Ancestry and Descendants pages draw wall charts; they measure
  // their own sample box.
  CReportSheetPage* owner = PageOfKind(page.PageKind());
  // A kind that has no page in this sheet counts as fitting.
  return owner == nullptr || owner->WallChartFits();
}

bool CReportsPropSheet::CheckWallChartFit(const rpt::WallChartSample& sample, int gensPerPage,
                                          const std::string& nameFont,
                                          const std::string& eventFont) {
  // Without a printer there is no area to measure against, so the check fails with a message.
  if (env_.printer == nullptr) {
    plat::MessageBox(res::LoadString(res::kIdsUnableToConnect), "",
                     plat::kMbOk | plat::kMbIconExclamation);
    return false;
  }
  fw::CQtReportDevice device(env_.printer->resolution(), env_.printer->pageLayout());
  plat::ProfilePort& profile = plat::Profile();
  rpt::PrintableArea area;
  const bool over32 =
      rpt::GetPrintableMargins(device, profile.GetInt("DescRpt", "WCPageLM", 250),
                               profile.GetInt("DescRpt", "WCPageTM", 250),
                               profile.GetInt("DescRpt", "WCPageRM", 250),
                               profile.GetInt("DescRpt", "WCPageBM", 250), area, true) != 0;
  // Text measured at 1000 dots per inch: widths in thousandths of an inch.
  QImage paper(1, 1, QImage::Format_RGB32);
  // 39370 dots per metre times 0.0254 metres per inch is 1000 dots per inch, so text 1.5 inches
  // wide measures 1500. The image serves only as the measuring device and nothing is drawn on it.
  paper.setDotsPerMeterX(39370);
  paper.setDotsPerMeterY(39370);
  const QFont name = prefs::FontFromDescription(nameFont);
  const QFont event = prefs::FontFromDescription(eventFont);
  const int width =
      rpt::MeasureWallChartSampleBox(sample, [&](const std::string& text, bool useName) {
        // The sample says for each text whether it is set in the name font or the event font. The
        // cast drops any fraction of a unit.
        return static_cast<int>(
            QFontMetricsF(useName ? name : event, &paper).horizontalAdvance(fw::ToQString(text)));
      });
  if (rpt::WallChartColumnFits(area.width, gensPerPage, width, over32)) return true;
  // A chart that is too wide is not refused outright: OK accepts it and returns true, and Cancel
  // returns false.
  return plat::MessageBox(rpt::WallChartWarningText(), rpt::WallChartWarningCaption(),
                          plat::kMbOkCancel | plat::kMbIconInformation) == plat::kIdOk;
}
