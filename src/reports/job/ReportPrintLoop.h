#pragma once
// The report views' own print loop: the pages of a report printed as the
// print dialog chose them, one progress window in place of the usual printing dialog,
// Cancel honoured between pages. With the to-file flag set no print job,
// page start or page end is issued: the generators then only add RTF
// elements and the end of printing writes the file.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ReportGenerator.h"
#include "ReportProgress.h"

// The pages from..to (both held in min..max), backwards when to < from.
std::vector<int> PrintPageOrder(int from, int to, int minPage, int maxPage);

// What a print dialog chose beside the printer: which pages, which of them
// (odd or even page numbers), in which order, how many times.
struct PrintChoice {
  enum class PageSet { kAll, kOdd, kEven };
  std::vector<std::pair<int, int>> ranges;  // from..to each, in order; empty: every page
  PageSet pageSet = PageSet::kAll;
  bool reverse = false;  // the last page first
  int copies = 1;
  bool collate = true;  // copy after copy, not each page so many times
};

// The pages printed for a choice, in the order printed, every copy counted.
std::vector<int> PrintPageSequence(const PrintChoice& choice, int minPage, int maxPage);

// The pages typed in a print dialog: page numbers and ranges ("2-3")
// separated by commas, blanks allowed around them, each range ascending
// and no page named twice ("1", "2-3", "2,5", "1-2, 4"). The ranges in
// ascending order; nothing when the text does not follow that.
std::optional<std::vector<std::pair<int, int>>> ParsePageList(const std::string& text);

class PrintLoopTarget {
 public:
  virtual ~PrintLoopTarget() = default;
  // The view's print preparation (dialog or printer defaults); false stops.
  // Sets what the dialog chose.
  virtual bool Prepare(CPrintInfo& info, PrintChoice& choice, int& minPage) = 0;
  virtual bool PrintToFileChosen() { return false; }
  // "Print to File" save dialog proposing "Output.prn"; false cancelled.
  virtual bool AskPrintFile(std::string& path) = 0;
  virtual std::string DocumentTitle() = 0;
  virtual void BeginPrinting(CPrintInfo& info) = 0;
  virtual void EnableMainWindow(bool enable) = 0;
  virtual bool StartDoc(const std::string& documentName, const std::string& outputFile) = 0;
  virtual bool StartPage() = 0;
  virtual void PrintPage(CPrintInfo& info) = 0;
  virtual bool EndPage() = 0;
  virtual void EndDoc() = 0;
  virtual void AbortDoc() = 0;
  virtual void EndPrinting(CPrintInfo& info) = 0;
  // The "Printing report" progress window; null when it cannot be made.
  virtual CReportProgress* CreateProgress() = 0;
  virtual void DestroyProgress() = 0;
  virtual void ShowMessage(const std::string& text) = 0;
};

// Runs the loop; true when every page was printed.
bool PrintViewPages(PrintLoopTarget& target, bool toFile);
