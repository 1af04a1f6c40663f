#pragma once
// A view's print set-up host for tests: the printable page is a recording
// device's (a list page of forty lines by default) and the print dialog is
// always accepted. PrintRecorded runs a report kind from the current request
// the way a view prints it and answers the drawing calls of every page;
// PrintRecordedRtf writes it as the view's "Print to file" does.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RecordingDevice.h"
#include "ReportPrintSetup.h"

class RecordingPrintHost : public PrintSetupHost {
 public:
  int width = 7500;
  int height = 950 + 162 * 40;
  RecordingDevice device;
  std::string rtfPath;  // the RTF file's save dialog answer; empty: Cancel

  bool PrintablePage(const rpt::Rect&, int& w, int& h, rpt::ReportDevice*& dc,
                     int& units) override {
    w = width;
    h = height;
    dc = &device;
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

// Prints kind with the current request: pagination, every page, the end of
// printing. Each page's calls follow a line "page N"; empty when nothing
// was printed. With rtfPath the run goes to that RTF file.
inline std::vector<std::string> PrintRecorded(int kind, const std::string& rtfPath = {}) {
  RecordingPrintHost host;
  host.rtfPath = rtfPath;
  CReportPrintSetup setup(host);
  setup.SetReportKind(kind);
  if (!rtfPath.empty()) {
    setup.AttachRtfOutput(true);
    std::string path;
    if (setup.AskRtfFileName(path) != 1) return {};
  }
  CPrintInfo info;
  std::vector<std::string> out;
  if (setup.PreparePrinting(info, false) == 0) return out;
  host.device.SetMapMode(rpt::MM_HIENGLISH);
  setup.BeginPrinting(&host.device, &info);
  for (int page = 1; page <= info.maxPage; ++page) {
    info.currentPage = page;
    host.device.calls.clear();
    setup.PrintPage(&host.device, &info);
    out.push_back("page " + std::to_string(page));
    out.insert(out.end(), host.device.calls.begin(), host.device.calls.end());
  }
  setup.EndPrinting(&host.device, &info);
  return out;
}

// The RTF file kind writes with the current request; empty when none was
// written.
inline std::string PrintRecordedRtf(int kind, const std::string& path) {
  std::remove(path.c_str());
  PrintRecorded(kind, path);
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
