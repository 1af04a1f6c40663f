/*
 * Opens the reports sheet from its menu command and connects it to the application. Registration
 * adds the pages, gives two reports their source of chosen individuals, and installs the command.
 * The command runs ShowSheet, which hands the sheet a target (the active view) and an environment
 * of callbacks for searches, lists and options, then shows it modally and repeats while the run
 * state asks for another round. Changes made through the target go to the view's own print set-up.
 */
#include "ReportSheetCommands.h"

#include <QAction>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>

#include "AncDescPages.h"
#include "CommandIds.h"
#include "CustomPage.h"
#include "FamilyGroupPageOptions.h"
#include "FilterSet.h"
#include "FindRecordDialog.h"
#include "IndividualListDialog.h"
#include "KorApp.h"
#include "KorDoc.h"
#include "ListCommands.h"
#include "ListsPage.h"
#include "MainFrame.h"
#include "PersonReportPages.h"
#include "Ports.h"
#include "ReportCommands.h"
#include "ReportPrinting.h"
#include "ReportSheetPages.h"
#include "ReportsPropSheet.h"
#include "ScrapbookCalendarReports.h"
#include "SmallRecordDialogs.h"
#include "StartupLogic.h"
#include "StringIds.h"
#include "StringTable.h"
#include "SummaryReports.h"

namespace {

// The active main view as the sheet's target: its current person and
// marriage, and the report set-up of the views' printing.
class AppSheetTarget : public rpt::ReportSheetTarget {
 public:
  explicit AppSheetTarget(CKorApp& app) : app_(app) {}
  int ViewKind() const override { return app_.m_currentViewType; }
  std::int32_t CurrentRin() override { return app_.ActiveViewRin(); }
  std::int32_t CurrentMrin() override { return app_.ActiveViewMrin(); }
  void SetRtfOutput(bool toFile) override {
    // With no report printing to be had the setting is dropped silently, here and in
    // SetReportKind.
    if (CReportPrinting* printing = ReportPrintingOf(app_))
      printing->View().Setup().AttachRtfOutput(toFile);
  }
  void SetReportKind(int kind) override {
    if (CReportPrinting* printing = ReportPrintingOf(app_))
      printing->View().Setup().SetReportKind(kind);
  }
  void PostCommand(unsigned id) override {
    CMainFrame* frame = app_.GetMainFrame();
    if (frame == nullptr) return;
    // The zero timer runs the command from the event loop, after the caller has returned. The
    // frame is the timer's context, so the call is dropped if the frame is destroyed first, and
    // the action is looked up when the timer fires.
    QTimer::singleShot(0, frame, [frame, id] {
      if (QAction* action = frame->CommandAction(id)) action->trigger();
    });
  }

 private:
  CKorApp& app_;
};

// The document's filter set: the chosen individuals of the reports that
// print a set.
const CFilterSet* DocumentFilter(CKorApp& app) {
  const CKorDoc* document = app.GetCurrentDocument();
  return document != nullptr ? document->m_filterSet.get() : nullptr;
}

const CBitSet* DocumentChosenSet(CKorApp& app) {
  const CFilterSet* filter = DocumentFilter(app);
  // Null stands for no document or no filter set, so users of the set must allow for it.
  return filter != nullptr ? filter->GetBitSet(CFilterSet::kCombinedSet) : nullptr;
}

void ShowSheet(CKorApp& app, QPrinter& fallbackPrinter) {
  for (;;) {
    // Target and environment are made anew in each round, because the environment is moved into
    // the sheet.
    AppSheetTarget target(app);
    QWidget* frame = app.GetMainFrame();
    CReportsPropSheet::Environment env;
    env.options = &app.m_options;
    env.extendedCharts = app.m_extendedCharts;
    env.languageUi = shell::GetLanguageUI(plat::Profile());
    CReportPrinting* printing = ReportPrintingOf(app);
    env.printer = printing != nullptr ? &printing->Printer() : &fallbackPrinter;
    env.saveOptions = [&app] { app.m_options.Save(); };
    env.findPerson = [frame](std::int32_t current, const std::string& hint) -> std::int32_t {
      CFindRecordDialog find(frame);
      find.find.marriageAllowed = false;
      find.find.firstListOption = 0;  // a person is chosen here, not edited or deleted
      // A search needs a positive start: current 0 begins at number 1, current 57 at 57. A result
      // of 0 means nothing was chosen.
      find.find.number = current > 0 ? current : 1;
      find.find.searchText = hint;
      return find.exec() == fw::kIdOk ? find.find.number : 0;
    };
    env.findMarriage = [frame](std::int32_t current, const std::string& hint) -> std::int32_t {
      CFindRecordDialog find(frame);
      find.find.marriageMode = true;
      find.find.number = current > 0 ? current : 1;
      find.find.searchText = hint;
      // The mode is checked again after the dialog closes, since a number accepted outside
      // marriage mode would not be an MRIN.
      if (find.exec() != fw::kIdOk || !find.find.marriageMode) return 0;
      return find.find.number;
    };
    env.chooseMarriage = [frame](std::int32_t rin) -> std::int32_t {
      editui::CMarriagesForDialog dialog(frame, rin);
      dialog.selectionOnly = true;
      return dialog.exec() == fw::kIdOk ? dialog.result : 0;
    };
    env.filterSummary = [&app] {
      rpt::FilterSummary summary;
      if (const CFilterSet* filter = DocumentFilter(app)) {
        summary.present = true;
        summary.name = filter->name;
        // A negative count is shown as 0.
        summary.count = std::max(0, filter->GetCount(CFilterSet::kCombinedSet));
      }
      return summary;
    };
    env.selectIndividuals = [&app, frame](std::int32_t startRin) {
      SelectIndividuals(app, frame, startRin, false);
      return true;
    };
    // The list text lives outside the sheet, so edits to it are still there when the sheet opens
    // again.
    env.marriagesList = &rpt::FamilyGroupMarriagesList();
    env.browseMarriage = [frame](std::int32_t low, std::int32_t high) -> std::int32_t {
      CMarriageSearchListDialog dialog(frame);
      dialog.lowestMrin = low;
      dialog.highestMrin = high;
      dialog.startMrin = low;
      dialog.titleWord = res::LoadString(res::kIdsMarriage);
      return dialog.exec() == fw::kIdOk ? dialog.chosenMrin : 0;
    };
    {
      // The inner block destroys the sheet before the run state is tested and another sheet is
      // made.
      CReportsPropSheet sheet(target, std::move(env), rpt::NextReportSheetPage(), frame);
      sheet.exec();
    }
    // The value 6 alone starts another round; NextReportSheetPage() is then asked again for the
    // page to open on.
    if (rpt::CurrentReportRunState().printState != 6) return;
  }
}

}  // namespace

void RegisterReportSheetPages() {
  RegisterPedigreeAndFamilyGroupPages();
  RegisterAncestryAndDescendantsPages();
  RegisterPersonReportPages();
  RegisterListsPage();
  rptui::RegisterCustomPage();
}

void RegisterReportSheetCommands(CKorApp& app) {
  RegisterReportSheetPages();
  CKorApp* owner = &app;
  // Both sources look the set up when called, so they follow a change of document or filter set.
  rpt::SetSummaryListSetSource([owner] { return DocumentChosenSet(*owner); });
  rpt::SetScrapbookCalendarSetSource([owner] { return DocumentChosenSet(*owner); });
  auto printer = std::make_shared<std::unique_ptr<QPrinter>>();
  app.SetToolCommand(
      shell::kIdFilePrintReports,
      [owner, printer] {
        // The fallback printer is made at the first use of the command and kept for later ones;
        // copies of the command share it through the shared_ptr.
        if (!*printer) *printer = std::make_unique<QPrinter>();
        ShowSheet(*owner, **printer);
      },
      true);
}
