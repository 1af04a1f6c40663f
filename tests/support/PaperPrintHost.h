#pragma once
// The view's side of a report print set-up, for tests: the default
// printer's page is the paper given less the kind's margins, measured on the
// device the test hands over; the print dialog is taken as confirmed, and
// the RTF file is the path the test chose.

#include <string>

#include "ReportPrintSetup.h"

class PaperPrintHost : public PrintSetupHost {
 public:
  rpt::ReportDevice* dc = nullptr;
  int paperWidth = 8500, paperHeight = 11000;  // thousandths of an inch
  std::string rtfPath;

  bool PrintablePage(const rpt::Rect& m, int& w, int& h, rpt::ReportDevice*& d,
                     int& units) override {
    w = paperWidth - m.left - m.right;
    h = paperHeight - m.top - m.bottom;
    d = dc;
    units = 0;
    return true;
  }
  bool RunPrintDialog(CPrintInfo&, bool, bool) override { return true; }
  void SetDocumentTitle(const std::string&) override {}
  void ResetDocumentTitle() override {}
  int CalendarSelectionCount() override { return 1; }
  void EndPrintingFromSetup() override {}
  bool AskRtfPath(std::string& path) override {
    path = rtfPath;
    return !path.empty();
  }
};
