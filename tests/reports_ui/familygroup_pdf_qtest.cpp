// The Family Group Record printed on a Qt PDF printer in each layout, and
// written as RTF and printed by LibreOffice: pdftotext finds the names,
// "Page 2 of n" and "Prepared by" in both, page for page.
// With KORVANE_REPORT_KEEP set the PDFs and RTF are kept there, to look at
// their pages (pdftoppm).
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <fstream>

#include "ChartBox.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyGroupFamily.h"
#include "FamilyGroupGenerator.h"
#include "FamilyGroupKind.h"
#include "FamilyGroupRun.h"
#include "LibreOffice.h"
#include "QtReportDevice.h"
#include "ReportKindPdf.h"
#include "TempDir.h"

namespace {

// Searches on from one character after each hit, so overlapping hits count: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Paginates on dc and draws every page: newPage between pages (printer
// runs) or an RTF page end. Answers the page count.
int PrintRecord(rpt::ReportDevice& dc, const rpt::FamilyGroupOptions& o,
                const rpt::ReportRequest& request, rpt::CFamilyGroupGenerator& generator,
                const std::function<void()>& betweenPages) {
  // The mode is set before the margins are measured, so that the printable area comes out in the
  // units the pages are drawn in.
  dc.SetMapMode(rpt::MM_HIENGLISH);
  // The blank form, type 2, skips the paginator and has a fixed three pages; for the other types
  // this value is replaced.
  int pages = 3;
  if (o.type != 2) {
    rpt::PrintableArea area;
    rpt::GetPrintableMargins(dc, o.pageLM, o.pageTM, o.pageRM, o.pageBM, area, false);
    rpt::HeadlessPaginatorWindow window;
    pages = rpt::PaginateFamilyGroupRecord(
        rpt::FamilyGroupRunArgsFrom(request, o, dc, area.width, area.height), o, window);
  }
  generator.SetUp(dc);
  for (int page = 1; page <= pages; ++page) {
    // Runs between pages only: three pages make two calls, and ending the last page is left to the
    // caller.
    if (page > 1) betweenPages();
    dc.SetMapMode(rpt::MM_HIENGLISH);
    generator.DrawPage(dc, page);
  }
  return pages;
}

}  // namespace

class FamilyGroupPdfTest : public QObject {
  Q_OBJECT
 private:
  plat::FakeProfile profile_;
  TempDir dir_;
  // File names are appended directly, so the folder has to end in a slash.
  std::string keep_;
  FamilyGroupFamily family_;
  std::int32_t cited_ = 0, citedFamily_ = 0;  // a husband whose birth has 12 citations

  rpt::ReportRequest Request() const { return Request(family_.husband, family_.family); }
  static rpt::ReportRequest Request(std::int32_t husband, std::int32_t family) {
    rpt::ReportRequest request;
    request.startRin = husband;
    request.familyMrin = family;
    return request;
  }

  int PrintPdf(const rpt::FamilyGroupOptions& o, const std::string& pdf,
               QPageSize::PageSizeId paper = QPageSize::Letter) {
    return PrintPdf(o, pdf, Request(), paper);
  }
  // Prints one record from start to end. The pages the paginator set up are given up only after
  // the last one is drawn. On return the device and the printer are gone, so the PDF is complete
  // and can be read.
  static int PrintPdf(const rpt::FamilyGroupOptions& o, const std::string& pdf,
                      const rpt::ReportRequest& request, QPageSize::PageSizeId paper) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, pdf, QPageSize(paper));
    fw::CQtReportDevice dc(&printer);
    rpt::CFamilyGroupGenerator generator(o, {request.startRin, 1});
    const int pages = PrintRecord(dc, o, request, generator, [&] { printer.newPage(); });
    rpt::CleanupFamilyGroupPages();
    return pages;
  }

  // Writes the text next to the PDF and answers it. If pdftotext fails the answer is empty, so the
  // callers' searches fail instead of passing unnoticed.
  std::string PdfText(const std::string& pdf) {
    const std::string txt = pdf + ".txt";
    if (QProcess::execute("pdftotext", {"-layout", QString::fromStdString(pdf),
                                        QString::fromStdString(txt)}) != 0)
      return {};
    return ReadAll(txt);
  }

 private slots:
  void initTestCase() {
    plat::SetProfilePort(&profile_);
    const QString keepEnv = qEnvironmentVariable("KORVANE_REPORT_KEEP");
    // Without the variable the output goes to the temporary folder. A folder given by the user
    // gets its closing slash here.
    keep_ = keepEnv.isEmpty() ? dir_.Path() : keepEnv.toStdString() + "/";
    const std::string file = dir_.Path() + "fgr.fam";
    QCOMPARE(DbCreate(file, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    family_ = BuildFamilyGroupFamily();
    QVERIFY(family_.family > 0 && family_.children.size() == 9);
    cited_ = fgfamily::Person("Hugh", "Hale", 'M', 1850);
    citedFamily_ = fgfamily::Marry(cited_, fgfamily::Person("Ann", "Hale", 'F', 1852));
    QVERIFY(citedFamily_ > 0);
    // All twelve citations go to the birth of one husband and name the same source, differing only
    // in the entry text.
    for (int i = 1; i <= 12; ++i)
      QVERIFY(fgfamily::Cite(family_.source1, db::kOwnerBirth, cited_,
                             "entry " + std::to_string(i)) > 0);
  }
  void cleanupTestCase() {
    DbCloseCurrent();
    plat::SetProfilePort(nullptr);
  }

  void eachLayoutPrintsNamesPagesAndPreparer_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("zel");
    QTest::addColumn<bool>("photos");
    // Each layout is printed once, with the zel and photo options spread over the rows instead of
    // trying every combination.
    QTest::newRow("expanded") << 0 << false << false;
    QTest::newRow("medium zel") << 1 << true << false;
    QTest::newRow("condensed photos") << 2 << false << true;
  }
  void eachLayoutPrintsNamesPagesAndPreparer() {
    QFETCH(int, layout);
    QFETCH(bool, zel);
    QFETCH(bool, photos);
    rpt::FamilyGroupOptions o;
    o.layout = layout;
    o.showZel = zel;
    o.photoOpt = photos;
    o.sourceNotes = 3;
    o.otherMarr = true;
    o.otherEvents = true;
    const std::string pdf = keep_ + "fgr-layout" + std::to_string(layout) + ".pdf";
    const int pages = PrintPdf(o, pdf);
    // Checked before the skip below, so the page count is tested even where pdftotext is missing.
    QVERIFY(pages >= 3);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    // pdftotext ends each page with a form feed, so counting them counts the pages really in the
    // file.
    QCOMPARE(Count(text, "\f"), pages);
    for (const char* part :
         {"Family Group Record", "Harold Hart", "Wendy Wood", "Child9 Hart", "Prepared by",
          "Children", "Sources", "Notes", "Page 1 of ", "Page 2 of ", "Olive Oak", "Frank Hart"})
      QVERIFY2(text.find(part) != std::string::npos, part);
    // The total in the footer must agree with the paginator: a record of four pages has to end in
    // "Page 4 of 4".
    const std::string last = "Page " + std::to_string(pages) + " of " + std::to_string(pages);
    QVERIFY2(text.find(last) != std::string::npos, last.c_str());
  }

  void blankFormHasThreePages() {
    rpt::FamilyGroupOptions o;
    o.type = 2;
    const std::string pdf = keep_ + "fgr-blank.pdf";
    // This 3 is PrintRecord()'s own fixed number; the form feeds counted below show that the file
    // really has three pages.
    QCOMPARE(PrintPdf(o, pdf), 3);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    QCOMPARE(Count(text, "\f"), 3);
    for (const char* part :
         {"Prepared by", "Given name(s)", "Other marriages", "Notes and sources of information"})
      QVERIFY2(text.find(part) != std::string::npos, part);
  }

  // A birth with a dozen citations printed on A4 and on letter in every
  // layout: "Born" and the whole date stay, the numbers after the caption
  // give way to a mark.
  void manyCitationsKeepTheCaptionAndTheDate_data() { AddPaperRows(); }
  void manyCitationsKeepTheCaptionAndTheDate() {
    QFETCH(int, paper);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    for (int layout = 0; layout <= 2; ++layout) {
      rpt::FamilyGroupOptions o;
      o.layout = layout;
      o.sourceNotes = 1;
      // The row's tag and the layout are both in the name, so that kept files do not overwrite
      // each other.
      const std::string pdf = keep_ + "fgr-citations-" + QTest::currentDataTag() + "-layout" +
                              std::to_string(layout) + ".pdf";
      QVERIFY(PrintPdf(o, pdf, Request(cited_, citedFamily_),
                       static_cast<QPageSize::PageSizeId>(paper)) >= 1);
      const std::string text = PdfText(pdf);
      // The first numbers follow the caption directly, and ",..." stands for those that did not
      // fit. The date is searched for whole, so a shortened one fails.
      for (const char* part : {"Hugh Hale", "Born-1,2,", ",...", "14 May 1850"})
        QVERIFY2(text.find(part) != std::string::npos, (pdf + ": " + part).c_str());
    }
  }

  // Written as RTF on A4 and on letter, LibreOffice lays out the pages as
  // they were printed on that paper: each page's words, the footer's
  // "Page n of m" at its bottom included, on the same page.
  void rtfReadsLikeThePrintedPages_data() { AddPaperRows(); }
  // Prints the record to PDF, writes the same record as RTF, has LibreOffice turn that into a
  // second PDF and compares the two page by page. Options and paper must be the same in both runs,
  // or the page breaks would differ for other reasons.
  void rtfReadsLikeThePrintedPages() {
    QFETCH(int, paper);
    if (!LibreOfficeInstalled()) QSKIP("LibreOffice or pdftotext is not installed");
    const auto size = static_cast<QPageSize::PageSizeId>(paper);
    const std::string name = "fgr-" + std::string(QTest::currentDataTag());
    rpt::FamilyGroupOptions o;
    o.sourceNotes = 3;
    const int printed = PrintPdf(o, keep_ + name + "-printed.pdf", size);
    const std::string rtf = keep_ + name + ".rtf";
    plat::FakeShell shell;
    // For the rest of the test, shell requests go to the fake and not to the desktop.
    plat::ScopedPortT<plat::ShellPort, plat::SetShellPort> scopedShell(&shell);
    // There is no printer in this run: the device gets the paper straight from a page layout with
    // zero margins.
    fw::CQtReportDevice dc(600, QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF()));
    rpt::CFamilyGroupGenerator generator(o, {family_.husband, 1});
    // RTF output and the file name are set before PrintRecord() calls SetUp() and draws.
    generator.SetRTFOutput(true);
    generator.SetOutputFileName(rtf);
    const int pages = PrintRecord(dc, o, Request(), generator, [&] { generator.EndRTFPage(); });
    QVERIFY(pages >= 3);
    QCOMPARE(pages, printed);
    CPrintInfo info;
    info.maxPage = pages;
    // Completes the RTF file after the last page, so it has to come before the conversion reads
    // it.
    generator.FinishRTFDocument(&dc, &info);
    rpt::CleanupFamilyGroupPages();
    const std::string out = keep_ + name + "-rtf";
    QCOMPARE(ConvertWithLibreOffice({rtf}, "pdf", out), 0);
    const std::string text = PdfText(out + "/" + name + ".pdf");
    for (const char* part : {"Family Group Record", "Harold Hart", "Wendy Wood", "Child9 Hart",
                             "Prepared by", "Harold paragraph 1 sentence 1", "Page 2 of "})
      QVERIFY2(text.find(part) != std::string::npos, part);
    QCOMPARE(Count(text, "\f"), pages);
    // The answer describes the differences and is empty when there are none, so it serves as the
    // failure message as well.
    const std::string differs =
        RtfPagesDifferFromPrinted(keep_ + name + "-printed.pdf", out + "/" + name + ".pdf");
    QVERIFY2(differs.empty(), differs.c_str());
  }
};

QTEST_MAIN(FamilyGroupPdfTest)
#include "familygroup_pdf_qtest.moc"
