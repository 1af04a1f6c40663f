#pragma once
// The Family Group Record of one family in its print preview window, opened
// without waiting for it to close (tests).

#include <QPrinter>
#include <cstdint>

#include "PreviewViewKor.h"
#include "ReportKinds.h"
#include "ReportPrinting.h"

// Prepares the report of the husband's family mrin on printing and opens its
// preview: the window, or null when nothing could be shown.
inline CPreviewViewKor* OpenFamilyGroupPreview(CReportPrinting& printing, std::int32_t husband,
                                               std::int32_t mrin) {
  rpt::CurrentReportRunState() = {};
  rpt::ReportRequest& request = rpt::CurrentReportRequest();
  request = {};
  request.startRin = husband;
  request.familyMrin = mrin;
  printing.modal = false;
  printing.Printer().setOutputFormat(QPrinter::PdfFormat);
  printing.View().Setup().SetReportKind(rpt::kFamilyGroupRecord);
  return printing.Preview() ? printing.PreviewWindow() : nullptr;
}
