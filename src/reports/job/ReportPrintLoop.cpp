/*
 * Works out which pages a print choice means and drives a print target through them. ParsePageList
 * turns typed text into ranges, PrintPageSequence turns ranges, odd or even, order and copies into
 * one flat page list, and PrintViewPages walks that list. The loop prepares, begins, opens the
 * job, prints page by page and closes in reverse, and each exit after BeginPrinting also calls
 * EndPrinting. A run to file takes the same path without the job and page calls.
 */
#include "ReportPrintLoop.h"

#include <algorithm>

#include "StringIds.h"
#include "StringTable.h"

namespace {
constexpr const char* kCouldNotStart = "Could not start print job.";
}

std::vector<int> PrintPageOrder(int from, int to, int minPage, int maxPage) {
  std::vector<int> pages;
  // Has to come before the clamps, as std::clamp is undefined when the lower bound exceeds the
  // upper.
  if (maxPage < minPage) return pages;
  from = std::clamp(from, minPage, maxPage);
  to = std::clamp(to, minPage, maxPage);
  const int step = to >= from ? 1 : -1;
  for (int page = from; page != to + step; page += step) pages.push_back(page);
  return pages;
}

// The steps build on each other: range 1-5 with odd pages gives 1,3,5, reversed 5,3,1, and two
// copies give 5,3,1,5,3,1 collated or 5,5,3,3,1,1 not collated.
std::vector<int> PrintPageSequence(const PrintChoice& choice, int minPage, int maxPage) {
  std::vector<int> pages;
  if (choice.ranges.empty()) pages = PrintPageOrder(minPage, maxPage, minPage, maxPage);
  for (const auto& [from, to] : choice.ranges) {
    // A range wholly beyond the report prints nothing, not its last page.
    if (std::min(from, to) > maxPage || std::max(from, to) < minPage) continue;
    const std::vector<int> range = PrintPageOrder(from, to, minPage, maxPage);
    pages.insert(pages.end(), range.begin(), range.end());
  }
  if (choice.pageSet != PrintChoice::PageSet::kAll) {
    const int keep = choice.pageSet == PrintChoice::PageSet::kOdd ? 1 : 0;
    std::erase_if(pages, [keep](int page) { return page % 2 != keep; });
  }
  if (choice.reverse) std::reverse(pages.begin(), pages.end());
  const int copies = std::max(1, choice.copies);
  std::vector<int> printed;
  printed.reserve(pages.size() * static_cast<std::size_t>(copies));
  if (choice.collate) {
    for (int copy = 0; copy < copies; ++copy) printed.insert(printed.end(), pages.begin(), pages.end());
  } else {
    for (int page : pages) printed.insert(printed.end(), static_cast<std::size_t>(copies), page);
  }
  return printed;
}

std::optional<std::vector<std::pair<int, int>>> ParsePageList(const std::string& text) {
  std::vector<std::pair<int, int>> ranges;
  std::size_t at = 0;
  const auto blanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  };
  const auto number = [&](int& value) {
    blanks();
    const std::size_t start = at;
    long long n = 0;
    // Nine digits at most keep the value within an int. A tenth digit stays unread and then fails
    // the comma test, so the whole text is refused.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
      n = n * 10 + (text[at++] - '0');
    blanks();
    if (at == start || n < 1) return false;
    value = static_cast<int>(n);
    return true;
  };
  while (true) {
    int from = 0, to = 0;
    if (!number(from)) return std::nullopt;
    to = from;
    if (at < text.size() && text[at] == '-') {
      ++at;
      if (!number(to) || to < from) return std::nullopt;
    }
    ranges.emplace_back(from, to);
    if (at == text.size()) break;
    if (text[at] != ',') return std::nullopt;
    ++at;
  }
  // Once sorted, an overlap shows up between neighbours: "2-3,3" becomes 2-3 and 3-3, and 3 <= 3
  // refuses it. "5,1-2" passes and comes back as 1-2, 5-5.
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i].first <= ranges[i - 1].second) return std::nullopt;
  return ranges;
}

bool PrintViewPages(PrintLoopTarget& target, bool toFile) {
  CPrintInfo info;
  PrintChoice choice;
  int minPage = 1;
  if (!target.Prepare(info, choice, minPage)) return false;
  std::string name = target.DocumentTitle();
  if (name.size() > 31) name.resize(31);

  target.BeginPrinting(info);
  // Pages chosen wholly beyond the report start no print job: a job with
  // no page would come out of the printer as one blank sheet.
  const std::vector<int> pages = PrintPageSequence(choice, minPage, info.maxPage);
  if (pages.empty()) {
    target.EndPrinting(info);
    // Even pages of a one-page report also end up here. A report with no pages has no range to
    // name, so it gets no message.
    if (info.maxPage >= minPage)
      target.ShowMessage(res::FormatString(
          res::kIdsNoChosenPageInReport, {std::to_string(minPage), std::to_string(info.maxPage)}));
    return false;
  }
  // The file is asked for once the pages are known to be there, so no one
  // names a file only to be told nothing will be printed.
  std::string outputFile;
  if (target.PrintToFileChosen() && !target.AskPrintFile(outputFile)) {
    // The prepared report is ended as after any print: its pages are freed
    // and the window gets its title back.
    info.continuePrinting = false;
    target.EndPrinting(info);
    return false;
  }
  target.EnableMainWindow(false);
  if (!toFile && !target.StartDoc(name, outputFile)) {
    target.EnableMainWindow(true);
    target.EndPrinting(info);
    target.ShowMessage(kCouldNotStart);
    return false;
  }

  bool error = false;
  bool cancelled = false;
  CReportProgress* progress = target.CreateProgress();
  if (progress) {
    progress->SetRange(0, static_cast<int>(pages.size()));
    progress->SetStep(1);
    for (int page : pages) {
      info.currentPage = page;
      // Tested before StartPage, so a stop set during BeginPrinting or the previous PrintPage
      // opens no further page.
      if (!info.continuePrinting) break;
      if (!toFile && !target.StartPage()) {
        error = true;
        break;
      }
      target.PrintPage(info);
      if (!toFile && !target.EndPage()) {
        error = true;
        break;
      }
      progress->StepIt();
      // Asked after EndPage, so a cancelled job ends on a whole page and is closed with EndDoc,
      // which keeps the pages already sent; only a failed page call aborts the job.
      if (progress->CheckCancel()) {
        info.continuePrinting = false;
        cancelled = true;
        break;
      }
    }
    target.DestroyProgress();
  }
  if (!toFile) {
    if (error)
      target.AbortDoc();
    else
      target.EndDoc();
  }
  target.EnableMainWindow(true);
  target.EndPrinting(info);
  // Also false when no progress window could be made, because the page loop was then skipped.
  return progress && !error && !cancelled;
}
