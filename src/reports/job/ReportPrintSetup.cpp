/*
 * Prepares a report run, counts its pages and passes the print calls on to the job that draws
 * them. PreparePrinting creates the job, gets the printable size inside the kind's margins, runs
 * the paginator registered for the kind and then the print dialog; BeginPrinting, PrintPage and
 * EndPrinting forward to that job, and EndPrinting destroys it. The view side starts these runs
 * from the print, preview and RTF commands. Both sides steer by the shared printState, which tells
 * a sheet run, a preview and a print out of the preview apart.
 */
#include "ReportPrintSetup.h"

#include <algorithm>
#include <map>
#include <utility>

#include "AppOptions.h"
#include "Ports.h"
#include "StringIds.h"
#include "StringTable.h"

namespace rpt {

namespace {

struct KindPagination {
  Paginator paginate;
  PageCleanup cleanup;
};
// Keyed by kind and not by generator class, so kinds that share a generator, such as 102 and 106,
// each need their own entry.
std::map<int, KindPagination>& Paginators() {
  static std::map<int, KindPagination> table;
  return table;
}

// For these kinds the paginator returns a number of entries, which Paginate converts to pages.
bool IsEntryCountList(int kind) {
  return kind == kIndividualsByRin || kind == kIndividualsByAlpha || kind == kMarriagesList ||
         kind == kEndOfLine;
}

// The two ranges cover 100 to 111 and 112 to 114 without a gap, so 107 gets the list margins
// although it has no generator class.
bool IsListKind(int kind) {
  return kind == kCustomReport || (kind >= kUnlinkedList && kind <= kCitationsList) ||
         (kind >= kIncompleteOrdinances && kind <= kFamilyOrdinanceSummary);
}

// The ancestry and descendants charts share this one set of margins, and likewise the standard set
// below; the chart type option of each kind decides which set applies.
Rect WallChartMargins() {
  return {CAppOptions::GetDescRptWCPageLM(), CAppOptions::GetDescRptWCPageTM(),
          CAppOptions::GetDescRptWCPageRM(), CAppOptions::GetDescRptWCPageBM()};
}
Rect StandardChartMargins() {
  return {CAppOptions::GetAncRptStdPageLM(), CAppOptions::GetAncRptStdPageTM(),
          CAppOptions::GetAncRptStdPageRM(), CAppOptions::GetAncRptStdPageBM()};
}

int ProfileInt(const char* section, const char* key, int def) {
  return plat::Profile().GetInt(section, key, def);
}

}  // namespace

// Replaces both functions of the kind at once. An entry with only a cleanup stays in the table,
// but Paginate then reports 0 pages.
void RegisterReportPaginator(int kind, Paginator paginate, PageCleanup cleanup) {
  if (!paginate && !cleanup)
    Paginators().erase(kind);
  else
    Paginators()[kind] = {std::move(paginate), std::move(cleanup)};
}

Rect ReportMarginsOf(int kind) {
  switch (kind) {
    case kPedigreeChart:
      return {CAppOptions::GetPedRptPageLM(), CAppOptions::GetPedRptPageTM(),
              CAppOptions::GetPedRptPageRM(), CAppOptions::GetPedRptPageBM()};
    case kFamilyGroupRecord:
      return {CAppOptions::GetFgrRptPageLM(), CAppOptions::GetFgrRptPageTM(),
              CAppOptions::GetFgrRptPageRM(), CAppOptions::GetFgrRptPageBM()};
    case kAncestryChart:
      return CAppOptions::GetAncRptType() != 0 ? WallChartMargins() : StandardChartMargins();
    case kDescendantsChart:
      return CAppOptions::GetDescRptType() != 0 ? WallChartMargins() : StandardChartMargins();
    case kIndividualSummary:
      return {CAppOptions::GetIndRptPageLM(), CAppOptions::GetIndRptPageTM(),
              CAppOptions::GetIndRptPageRM(), CAppOptions::GetIndRptPageBM()};
    case kScrapbook:
      return {CAppOptions::GetScrapRptPageLM(), CAppOptions::GetScrapRptPageTM(),
              CAppOptions::GetScrapRptPageRM(), CAppOptions::GetScrapRptPageBM()};
    case kEventCalendar:
      return {CAppOptions::GetCalendarRptPageLM(), CAppOptions::GetCalendarRptPageTM(),
              CAppOptions::GetCalendarRptPageRM(), CAppOptions::GetCalendarRptPageBM()};
    case kAhnentafel:
    case kModifiedRegister:
      return {CAppOptions::GetBkRptPageLM(), CAppOptions::GetBkRptPageTM(),
              CAppOptions::GetBkRptPageRM(), CAppOptions::GetBkRptPageBM()};
    default:
      if (IsListKind(kind))
        return {CAppOptions::GetLstRptPageLM(), CAppOptions::GetLstRptPageTM(),
                CAppOptions::GetLstRptPageRM(), CAppOptions::GetLstRptPageBM()};
      return {};
  }
}

// Kinds without a case, for example 108 to 111 and 114, give an empty title, and PreparePrinting
// then leaves the document title alone.
std::string ReportTitleOf(int kind) {
  auto s = [](unsigned id) { return res::LoadString(id); };
  auto two = [&](unsigned a, unsigned b) { return s(a) + " " + s(b); };
  switch (kind) {
    case kPedigreeChart:
      return s(7087);
    case kFamilyGroupRecord:
      return s(7088);
    case kAncestryChart:
      return two(7225, 7178);
    case kDescendantsChart:
      return two(7057, 7178);
    case kIndividualSummary:
      return s(3366);
    case kScrapbook:
      return two(3332, 3248);
    case kCustomReport:
      return s(5011);
    case kEventCalendar:
      return s(3545);
    case kUnlinkedList:
      return s(3213);
    case kDuplicatesList:
      return s(7233);
    case kIndividualsByRin:
      return s(3258);
    case kIndividualsByAlpha:
      return s(3259);
    case kMarriagesList:
      return s(3412);
    case kRecordProblems:
      return s(3280);
    case kEndOfLine:
      return s(3467);
    case kIncompleteOrdinances:
      return s(3217);
    case kMissingSealings:
      return s(3214);
    case kAhnentafel:
      return two(3253, 7178);
    case kModifiedRegister:
      return two(3262, 3248);
    default:
      return {};
  }
}

}  // namespace rpt

// Returns 0 when the run is not an RTF run, 1 with a chosen path and 2 when the question was
// cancelled; a cancel keeps the earlier rtfPath_.
int CReportPrintSetup::AskRtfFileName(std::string& path) {
  if (!rtfAttached_) return 0;
  if (!host_.AskRtfPath(path)) return 2;
  rtfPath_ = path;
  return 1;
}

// Returns 1 to go on and 0 to stop. Each stop drops job_ and calls EndSheetRun, so the forwarding
// calls do nothing afterwards. The job is created first because the paginator receives it.
int CReportPrintSetup::PreparePrinting(CPrintInfo& info, bool preview) {
  using namespace rpt;
  job_ = std::make_unique<CReportJob>(kind_);
  ReportRunState& run = CurrentReportRunState();
  int pages = 0;
  // A print out of the preview takes over the preview's page count; the calendar question, the
  // margins and the paginator are not run again.
  if (run.printState == 4) {
    pages = run.pageCount;
  } else {
    const Rect margins = ReportMarginsOf(kind_);
    if (kind_ == kEventCalendar && host_.CalendarSelectionCount() == 0 &&
        plat::MessageBox(res::LoadString(res::kIdsBlankCalendar), "",
                         plat::kMbYesNo | plat::kMbIconQuestion) == plat::kIdNo) {
      host_.EndPrintingFromSetup();
      job_.reset();
      EndSheetRun();
      return 0;
    }
    int width = 0, height = 0, unitsFlag = 0;
    ReportDevice* dc = nullptr;
    if (!host_.PrintablePage(margins, width, height, dc, unitsFlag)) {
      plat::MessageBox(res::LoadString(res::kIdsUnableToConnect), "", plat::kMbOk);
      job_.reset();
      EndSheetRun();
      return 0;
    }
    pages = Paginate(info, width, height, dc, unitsFlag);
    run.pageCount = pages;
    // Needs no CleanupKind: Paginate has already called the kind's cleanup when its paginator
    // found nothing.
    if (pages == 0) {
      plat::MessageBox(res::LoadString(res::kIdsNothingToReport), "", plat::kMbOk);
      host_.EndPrintingFromSetup();
      job_.reset();
      EndSheetRun();
      return 0;
    }
  }
  const std::string title = ReportTitleOf(kind_);
  if (!title.empty()) host_.SetDocumentTitle(title);
  info.maxPage = pages;

  const bool rtfRun = rtfAttached_ && !preview;
  const bool hideToFile = !rtfRun && CAppOptions::GetReportsAllowRawPrintToFile() == 0;
  // A preview, like an RTF run, takes the printer defaults without a dialog.
  if (!host_.RunPrintDialog(info, rtfRun || preview, hideToFile)) {
    // Nothing is printed: the window's title names the family again.
    host_.ResetDocumentTitle();
    CleanupKind();
    job_.reset();
    EndSheetRun();
    return 0;
  }
  // A preview has to draw on its device, so its job stays in drawing mode even when RTF output is
  // attached.
  if (!preview) {
    job_->SetRTFDocument(rtfAttached_);
    if (rtfAttached_) job_->SetOutputFileName(rtfPath_);
  }
  return 1;
}

// What the paginator's result means depends on the kind: entries, charts or pages. The raw number
// is kept in the request where others need it, and the return value is in pages, with 0 for
// nothing to print.
int CReportPrintSetup::Paginate(CPrintInfo& info, int width, int height, rpt::ReportDevice* dc,
                                int unitsFlag) {
  using namespace rpt;
  ReportRequest& request = CurrentReportRequest();
  // These runs have a fixed page count and no paginator is called for them.
  if (kind_ == kPedigreeChart && (request.mode == 0 || ProfileInt("PedRpt", "VIP", 0) != 0))
    return 1;
  if (kind_ == kFamilyGroupRecord && request.mode == 2) return 3;

  const auto it = Paginators().find(kind_);
  if (it == Paginators().end() || !it->second.paginate) return 0;
  PaginateArgs args;
  args.kind = kind_;
  args.width = width;
  args.height = height;
  args.dc = dc;
  args.unitsFlag = unitsFlag;
  // A height of 8000 gives 7050 / 162 = 43 lines. A very small height gives 0 or less, which the
  // page formula below checks for before dividing.
  args.lines = (height - 950) / 162;
  args.request = &request;
  args.job = job_.get();
  args.info = &info;
  const int result = it->second.paginate(args);
  int pages = result;
  if (IsEntryCountList(kind_)) {
    request.entryCount = result;
    // Division rounded up: with 43 lines, 86 entries take 85 / 43 + 1 = 2 pages and 100 entries
    // take 99 / 43 + 1 = 3.
    pages = result > 0 && args.lines > 0 ? (result - 1) / args.lines + 1 : 0;
  } else if ((kind_ == kAncestryChart && CAppOptions::GetAncRptType() != 0) ||
             (kind_ == kDescendantsChart && CAppOptions::GetDescRptType() != 0)) {
    request.chartCount = result;
    // A stored 0 would divide by zero: at least one generation a tile.
    const int perPage =
        std::max(1, ProfileInt(kind_ == kAncestryChart ? "AncRpt" : "DescRpt", "GensPg", 3));
    // Each chart is tiled by generations: 4 charts of 7 generations at 3 a page take 4 * (6 / 3 +
    // 1) = 12 pages. A count of 0 is treated as one generation.
    pages = result * ((std::max(1, request.count) - 1) / perPage + 1);
  } else if (kind_ == kFamilyOrdinanceSummary) {
    request.entryCount = result;
  }
  // The caller sees only the 0, so whatever the paginator built is released here.
  if (pages <= 0) {
    if (it->second.cleanup) it->second.cleanup();
    return 0;
  }
  return pages;
}

// Releases what a paginator built when the run stops at the dialog. Pedigree mode 0 and family
// group mode 2 got a fixed page count without a paginator, so they are left out. A pedigree run
// with "VIP" set in another mode does reach its cleanup, which must therefore accept that nothing
// was built.
void CReportPrintSetup::CleanupKind() {
  using namespace rpt;
  const int mode = CurrentReportRequest().mode;
  if (kind_ == kPedigreeChart && mode == 0) return;
  if (kind_ == kFamilyGroupRecord && mode >= 2) return;
  const auto it = Paginators().find(kind_);
  if (it != Paginators().end() && it->second.cleanup) it->second.cleanup();
}

void CReportPrintSetup::BeginPrinting(rpt::ReportDevice* dc, CPrintInfo* info) {
  if (job_) job_->BeginPrinting(dc, info);
}

int CReportPrintSetup::PrintPage(rpt::ReportDevice* dc, CPrintInfo* info) {
  if (!job_) return 0;
  // One unit is a thousandth of an inch in this mode, with y growing upwards; it is set again for
  // each page.
  if (dc) dc->SetMapMode(rpt::MM_HIENGLISH);
  return job_->PrintPage(dc, info);
}

void CReportPrintSetup::EndPrinting(rpt::ReportDevice* dc, CPrintInfo* info) {
  if (job_) {
    job_->EndPrinting(dc, info);
    job_.reset();
    rpt::ReportRunState& run = rpt::CurrentReportRunState();
    // Tells PrintFromPreview that the print really ran. Without a job the 4 stays, and the
    // preview's state is restored there.
    if (run.printState == 4) run.printState = 5;
  }
  // A print started from the sheet is over; a preview's state lasts until
  // its window closes.
  if (rpt::CurrentReportRunState().printState == 1) rpt::CurrentReportRunState().printState = 0;
  host_.ResetDocumentTitle();
}

int CViewReportPrinting::OnPreparePrinting(CPrintInfo& info, bool preview) {
  printFlag_ = 0;
  return setup_.PreparePrinting(info, preview);
}

void CViewReportPrinting::OnEndPrinting(rpt::ReportDevice* dc, CPrintInfo* info) {
  setup_.EndPrinting(dc, info);
}

// Closing a preview opened from the sheet brings the sheet back: state 6 is set before the command
// is posted, so it is in place when the command is handled.
void CViewReportPrinting::OnEndPrintPreview() {
  host_.ResetDocumentTitle();
  rpt::ReportRunState& run = rpt::CurrentReportRunState();
  if (run.printState == 2 || run.printState == 3) {
    run.printState = 6;
    host_.PostReportsCommand();
  } else if (run.printState == 5) {
    run.printState = 0;  // printed from the preview: nothing is left pending
  }
}

// State 4 must be set before the print starts, as PreparePrinting and EndPrinting test for it. A
// completed print goes 2, 4, 5 and a cancelled one 2, 4, 2. This relies on RunFilePrint returning
// only when the print is over.
void CViewReportPrinting::PrintFromPreview() {
  rpt::ReportRunState& run = rpt::CurrentReportRunState();
  const int shown = run.printState;
  run.printState = 4;
  host_.RunFilePrint();
  // A print stopped before its pages (a cancel) leaves the preview as it was,
  // so that its close ends the run as the preview's own.
  if (run.printState == 4) run.printState = shown;
}

// Returns the answer of AskRtfFileName. With 1 the loop runs in its to-file form; with 0 no RTF
// output is attached and an ordinary print runs.
int CViewReportPrinting::SaveReportAsRtf() {
  // Cleared by OnPreparePrinting: still set afterwards means no preparation
  // ran this time, and the report state is tidied here.
  printFlag_ = 1;
  std::string path;
  const int answer = setup_.AskRtfFileName(path);
  // No run was started, so only the sheet's state has to be cleared.
  if (answer == 2) {
    rpt::EndSheetRun();
    return 2;
  }
  if (answer == 1) {
    setup_.SetRtfPath(path);
    host_.RunPrintLoop(true);
  } else {
    host_.RunFilePrint();
  }
  // With no job left, this only resets print state 1 and the document title.
  if (printFlag_ == 1) OnEndPrinting(nullptr, nullptr);
  return answer;
}
