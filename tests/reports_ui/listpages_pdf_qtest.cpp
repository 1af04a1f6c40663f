// The prepared lists printed on a Qt PDF printer and written as RTF: pdftotext
// finds each list's title and its names in list order; LibreOffice reads the
// RTF back. With KORVANE_REPORT_KEEP set the files are kept there, to look
// at their pages (pdftoppm).
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <fstream>

#include "CustomFieldCatalog.h"
#include "CustomReport.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "EventTypeRecord.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "LibreOffice.h"
#include "ListPages.h"
#include "ListPagination.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "QtReportDevice.h"
#include "RecordAccess.h"
#include "RecordProblems.h"
#include "ReportJob.h"
#include "ReportKindPdf.h"
#include "ReportKinds.h"
#include "ReportPrintSetup.h"
#include "TempDir.h"

namespace {

// Binary mode keeps the bytes as written. A file that can't be opened gives an empty string, which
// callers treat as a failure.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Everyone is born on 2 April of the given year, a date the RTF test later looks for in full. The
// returned record number is what DbSetRelation and the report calls take.
std::int32_t Add(const std::string& given, const std::string& surname, char sex, int born) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  person.birth.date.Set(born, 4, 2);
  return static_cast<std::int32_t>(family::Add(person, 0));
}

// The lines per page of paper inside the list margins.
int PaperLines(int kind, QPageSize::PageSizeId paper = QPageSize::Letter) {
  const rpt::Rect m = rpt::ReportMarginsOf(kind);
  // Inches are scaled to thousandths to match the report margins: Letter is 11 inches high, so
  // 11000 units before the top and bottom margins come off.
  const int height = static_cast<int>(QPageSize(paper).size(QPageSize::Inch).height() * 1000);
  return CListPagesGenerator::LinesPerPage(height - m.top - m.bottom);
}

// Prints pages 1..pages to pdf on paper (Letter unless told): begin(dc,
// info) once, then draw(dc, info) for each page.
template <class Begin, class Draw>
void PrintPagesToPdf(const std::string& pdf, int pages, Begin begin, Draw draw,
                     QPageSize::PageSizeId paper = QPageSize::Letter) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPdfPrinter(printer, pdf, QPageSize(paper));
  fw::CQtReportDevice dc(&printer);
  CPrintInfo info;
  dc.SetMapMode(rpt::MM_HIENGLISH);
  begin(dc, info);
  for (int page = 1; page <= pages; ++page) {
    // The printer already stands on its first page, so a new one is started only from page 2 on.
    // Calling this after each page instead would leave a blank sheet at the end.
    if (page > 1) printer.newPage();
    // Set again for each page so that drawing starts in the same units whatever the previous page
    // did to the device.
    dc.SetMapMode(rpt::MM_HIENGLISH);
    info.currentPage = page;
    draw(dc, info);
  }
}

// Prints pages 1..pages of kind to pdf through a report job.
void PrintPdf(int kind, int pages, const std::string& pdf,
              QPageSize::PageSizeId paper = QPageSize::Letter) {
  // The job is given only the kind, not the rows. The matching Paginate call must therefore have
  // prepared the list beforehand, and the prepared pages must still exist while this runs.
  CReportJob job(kind);
  PrintPagesToPdf(
      pdf, pages, [&](auto& dc, CPrintInfo& info) { job.BeginPrinting(&dc, &info); },
      [&](auto& dc, CPrintInfo& info) { job.PrintPage(&dc, &info); }, paper);
}

// Prints pages 1..pages of the prepared custom report of layout to pdf.
void PrintCustomPdf(const CCustomReportLayout& layout, int pages, const std::string& pdf) {
  CListPagesGenerator g(rpt::kCustomReport, 0);
  g.SetCustomLayout(&layout);
  PrintPagesToPdf(
      pdf, pages, [&](auto& dc, CPrintInfo& info) { g.BeginPrinting(&dc, &info); },
      [&](auto& dc, CPrintInfo& info) { g.DrawPage(&dc, &info, nullptr); });
}

// The text of pdf by pdftotext (kept beside it); "" when it fails.
std::string PdfText(const std::string& pdf) {
  // The -layout option keeps the words of a printed row together on one text line, which the tests
  // that cut out a person's row depend on. A tool that can't be started also gives a nonzero
  // result and so an empty text.
  const std::string txt = pdf + ".txt";
  if (QProcess::execute("pdftotext",
                        {"-layout", QString::fromStdString(pdf), QString::fromStdString(txt)}) != 0)
    return {};
  return ReadAll(txt);
}

// The layout takes ownership of the column. Columns keep the order in which they are added.
void AddCustomColumn(CCustomReportLayout& layout, int id, int width, const char* heading) {
  auto c = std::make_unique<CCustomReportColumn>();
  c->fieldId = id;
  c->width = width;
  c->heading = heading;
  layout.columns.push_back(std::move(c));
}

// Rows in name order: the husbands, then the wives.
std::string CoupleRow(int k) {
  // Husbands take k from 0 to 79, giving Name100 to Name179. Wives follow from k = 80, where 20 +
  // 80 gives Wife100, up to k = 159 and Wife179. Each number has three digits, so text order and
  // number order agree.
  return k < 80 ? "Name" + std::to_string(100 + k) + ", Hugo"
                : "Wife" + std::to_string(20 + k) + ", Hilda";
}

// LibreOffice's pages of a list written as one flowing RTF text against the
// pages laid out: as many pages, each with the title and its page number
// in the footer, and the rows in order, the last one on the last page.
// Answers what differs, "" when nothing does.
std::string FlowingPagesDiffer(const std::string& pdf, const std::string& title, int rows,
                               int pages) {
  const std::vector<std::string> read = TextPages(PdfToText(pdf));
  std::string out;
  if (static_cast<int>(read.size()) != pages)
    out += std::to_string(read.size()) + " pages, " + std::to_string(pages) + " laid out; ";
  // Together these form a cursor that only moves forward: the page reached and the offset on it of
  // the last row found.
  std::size_t page = 0, at = 0;
  for (int k = 0; k < rows && page < read.size(); ++k) {
    // The search for a row begins where the row before it was found. A row printed too early is
    // therefore not seen, the cursor runs off the last page, and the row is reported as missing or
    // out of order, which also ends the outer loop.
    while (page < read.size() && read[page].find(CoupleRow(k), at) == std::string::npos) {
      ++page;
      at = 0;
    }
    if (page == read.size())
      out += CoupleRow(k) + " missing or out of order; ";
    else
      at = read[page].find(CoupleRow(k), at);
  }
  // The cursor rests on the page of the last row found, so a trailing page without rows is
  // reported here. After a missing row it stands past the end and this message is added as well.
  if (page + 1 != read.size()) out += "the last row is not on the last page; ";
  for (std::size_t p = 0; p < read.size(); ++p) {
    if (read[p].find(title) == std::string::npos)
      out += "no title on page " + std::to_string(p + 1) + "; ";
    // Page indexes start at 0 and printed page numbers at 1, so the first page must show "Page 1".
    if (read[p].find("Page " + std::to_string(p + 1)) == std::string::npos)
      out += "no footer on page " + std::to_string(p + 1) + "; ";
  }
  return out;
}

}  // namespace

// The tests share one family file, made in initTestCase, and run in the order they are declared.
// That order matters: the earlier tests count on exactly 80 couples, while the later ones add
// people and marriages. Each test first paginates, which leaves the prepared rows in state shared
// by the report code, then prints or writes them, and finally reads the result back through
// pdftotext, for RTF after LibreOffice has turned it into a PDF.
class ListPagesPdfTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    keepEnv_ = qEnvironmentVariable("KORVANE_REPORT_KEEP");
    // The output folder is either the temporary one or the one named by the environment. The
    // family file always goes to the temporary folder, so a kept folder collects reports only.
    keep_ = keepEnv_.isEmpty() ? dir_.Path() : keepEnv_.toStdString() + "/";
    const std::string family = dir_.Path() + "lists.orv";
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    rpt::RegisterMoreListReports();
    // 80 couples with scrambled surnames: two pages of each list.
    for (int i = 0; i < 80; ++i) {
      // Since 37 and 80 have no common factor, the 80 husbands get each number from 100 to 179
      // once, but scrambled: i = 0, 1, 2, 3 give 100, 137, 174, 111. Record order and name order
      // therefore differ, and a list sorted the wrong way is noticed.
      const std::string surname = "Name" + std::to_string(100 + (i * 37) % 80);
      const std::int32_t him = Add("Hugo", surname, 'M', 1850 + i);
      // Each wife is born 50 years after her husband, which is what makes every couple show up in
      // the record problems list.
      const std::int32_t her = Add("Hilda", "Wife" + std::to_string(100 + i), 'F', 1900 + i);
      QVERIFY(DbSetRelation(him, her, db::kRelHusband, 0) > 0);
    }
  }
  // The database is closed here, before the dir_ member and its folder go away with the test
  // object.
  void cleanupTestCase() { DbCloseCurrent(); }

  void listsHoldTheirTitlesAndNamesInOrder_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("later");
    // Lists in record order must show Name137, the second husband added, after Name100. Lists in
    // name order must show Name101 there instead.
    QTest::newRow("by RIN") << int(rpt::kIndividualsByRin) << "Sorted Individuals List"
                            << "Hugo Name100"
                            << "Hugo Name137";
    QTest::newRow("alphabetical") << int(rpt::kIndividualsByAlpha) << "Sorted Individuals List"
                                  << "Name100, Hugo"
                                  << "Name101, Hugo";
    QTest::newRow("marriages") << int(rpt::kMarriagesList) << "Sorted Marriages List"
                               << "Wife100, Hilda"
                               << "Wife101, Hilda";
    QTest::newRow("problems") << int(rpt::kRecordProblems) << "Possible Record Problems"
                              << "Name100, Hugo"
                              << "Name137, Hugo";
  }
  void listsHoldTheirTitlesAndNamesInOrder() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(QString, later);
    const int lines = PaperLines(kind);
    int pages = 0;
    switch (kind) {
      case rpt::kIndividualsByRin:
        // The call gives a number of rows, and the expression rounds up to whole pages: 160 rows
        // at 60 lines make 159 / 60 + 1 = 3. For no rows, -1 / 60 is cut to 0 and the result is 1,
        // which the check for at least two pages then rejects.
        pages = (rpt::PaginateSortedRINList(1, 1000, lines) - 1) / lines + 1;
        break;
      case rpt::kIndividualsByAlpha:
        pages = (rpt::PaginateAlphaList("", "", lines) - 1) / lines + 1;
        break;
      case rpt::kMarriagesList:
        pages = (rpt::PaginateMarriageList(0, 1, 1000, "", "", lines) - 1) / lines + 1;
        break;
      default: {
        rpt::RecordProblemOptions options;
        options.span = 10;  // every couple is 50 years apart
        plat::FakeProfile profile;
        // Pagination receives the span as an argument, but PrintPdf has no parameter for it, so
        // the same 10 is also put in the profile. Printing happens inside this case because the
        // scoped profile ends with it.
        profile.SetInt("PrRpt", "HWSpan", 10);
        plat::ScopedProfile scoped(&profile);
        // Unlike the other calls, this one already answers in pages, so its result isn't divided
        // by the lines.
        pages = rpt::PaginateRecordProblems(1, 1000, options, lines);
        QVERIFY(pages >= 2);
        const std::string pdf = keep_ + "list" + std::to_string(kind) + ".pdf";
        PrintPdf(kind, pages, pdf);
        Check(pdf, title, first, later, pages);
        return;
      }
    }
    QVERIFY(pages >= 2);
    const std::string pdf = keep_ + "list" + std::to_string(kind) + ".pdf";
    PrintPdf(kind, pages, pdf);
    Check(pdf, title, first, later, pages);
  }

  void customReportWrapsAWideColumn() {
    CCustomReportLayout layout;
    layout.title = "Couples by Name";
    const std::pair<int, const char*> columns[] = {{rpt::kFieldSurnameGiven, "Name"},
                                                   {rpt::kFieldRin, "RIN"},
                                                   {rpt::kFieldBirthDate, "Born"},
                                                   {rpt::kFieldSpouse, "Spouse"},
                                                   {rpt::kFieldBirthPlace, "Birth Place"}};
    for (const auto& [id, heading] : columns)
      AddCustomColumn(layout, id, id == rpt::kFieldBirthPlace ? 60 : 24, heading);
    auto key = std::make_unique<CCustomReportSortKey>();
    key->fieldId = rpt::kFieldSurnameGiven;
    key->kind = CCustomReportSortKey::kText;
    layout.sortKeys.push_back(std::move(key));
    std::vector<std::int32_t> rins;
    // Husbands and wives were added in turn, so these are the first 20 couples. They include both
    // names compared below: Name100 is record 1, and Name101 belongs to i = 13 (13 * 37 = 481,
    // which leaves 1), record 27.
    for (std::int32_t rin = 1; rin <= 40; ++rin) rins.push_back(rin);
    // With 12 lines a page, 40 people can't fit on one, so the printing has to go through a page
    // change.
    const int pages = rpt::PaginateCustomReport(rins, layout, 12);
    QVERIFY(pages >= 2);
    const std::string pdf = keep_ + "custom.pdf";
    PrintCustomPdf(layout, pages, pdf);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    QVERIFY(!text.empty());
    QVERIFY(text.find("Couples by Name") != std::string::npos);
    QVERIFY(text.find("Birth Place") != std::string::npos);
    const std::size_t a = text.find("Name100, Hugo");
    const std::size_t b = text.find("Name101, Hugo");
    QVERIFY(a != std::string::npos);
    QVERIFY(b != std::string::npos);
    // Record 27 must not stay behind the records numbered between it and record 1, so this order
    // comes from the sort key and not from the order of rins.
    QVERIFY(a < b);
    rpt::CleanupCustomReportPages();
  }

  // The alphabetical list as RTF on letter and on A4 with the default
  // margins, one flowing text: LibreOffice shows as many pages as were laid
  // out, each with the header and the footer's page number, and every row
  // in order, the last one on the last page.
  void rtfReadsBackInLibreOffice_data() { AddPaperRows(); }
  void rtfReadsBackInLibreOffice() {
    QFETCH(int, paper);
    if (!LibreOfficeInstalled()) QSKIP("LibreOffice or pdftotext is not installed");
    const auto size = static_cast<QPageSize::PageSizeId>(paper);
    const int lines = PaperLines(rpt::kIndividualsByAlpha, size);
    const int count = rpt::PaginateAlphaList("", "", lines);
    // Both partners of the 80 couples are listed. The number holds only while no earlier test has
    // added people.
    QCOMPARE(count, 160);
    const int pages = (count - 1) / lines + 1;
    // The data row's tag goes into the file name, so the Letter and A4 results don't overwrite
    // each other.
    const std::string name = "alpha-" + std::string(QTest::currentDataTag());
    const std::string rtf = keep_ + name + ".rtf";
    {
      // The fake shell is in place before the job exists and stays until the job is gone, so it
      // also covers EndPrinting.
      plat::FakeShell shell;
      plat::ScopedShell scoped{&shell};
      // This device is made from a resolution and a page layout with no printer behind it, since
      // the job writes to an RTF file. Page margins are zero here; the report's own margins are
      // already counted in PaperLines.
      fw::CQtReportDevice dc(600, QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF()));
      CReportJob job(rpt::kIndividualsByAlpha);
      job.SetRTFDocument(true);
      job.SetOutputFileName(rtf);
      CPrintInfo info;
      // The page count is set before BeginPrinting, and currentPage before each PrintPage.
      info.maxPage = pages;
      dc.SetMapMode(rpt::MM_HIENGLISH);
      job.BeginPrinting(&dc, &info);
      for (int page = 1; page <= pages; ++page) {
        info.currentPage = page;
        job.PrintPage(&dc, &info);
      }
      // The flush comes after the last page is drawn and before EndPrinting closes the sequence.
      job.Generator()->FlushPage(false);
      job.EndPrinting(&dc, &info);
    }
    // Checked after the block, when the job has been destroyed. A report that was never written
    // fails here instead of showing up as a conversion error.
    QVERIFY(!ReadAll(rtf).empty());
    QCOMPARE(ConvertWithLibreOffice({rtf}, "pdf", keep_), 0);
    const std::string differs =
        FlowingPagesDiffer(keep_ + name + ".pdf", "Sorted Individuals List", count, pages);
    QVERIFY2(differs.empty(), differs.c_str());
  }

  // The custom report as RTF on letter and on A4: as many pages as laid out
  // in LibreOffice, and its dates whole.
  void customReportRtf_data() { AddPaperRows(); }
  void customReportRtf() {
    QFETCH(int, paper);
    if (!LibreOfficeInstalled()) QSKIP("LibreOffice or pdftotext is not installed");
    const auto size = static_cast<QPageSize::PageSizeId>(paper);
    CCustomReportLayout layout;
    layout.title = "Couples by Name";
    AddCustomColumn(layout, rpt::kFieldSurnameGiven, 25, "Name");
    AddCustomColumn(layout, rpt::kFieldBirthDate, 15, "Birth Date");
    AddCustomColumn(layout, rpt::kFieldRin, 8, "RIN");
    auto key = std::make_unique<CCustomReportSortKey>();
    key->fieldId = rpt::kFieldSurnameGiven;
    key->kind = CCustomReportSortKey::kText;
    layout.sortKeys.push_back(std::move(key));
    std::vector<std::int32_t> rins;
    for (std::int32_t rin = 1; rin <= 160; ++rin) rins.push_back(rin);
    const std::string name = "custom-" + std::string(QTest::currentDataTag());
    const std::string rtf = keep_ + name + ".rtf";
    int pages = 0;
    {
      plat::FakeShell shell;
      plat::ScopedShell scoped{&shell};
      fw::CQtReportDevice dc(600, QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF()));
      // The line count of a custom report depends on the device and the columns, not on the paper
      // alone as in PaperLines. Pagination therefore has to wait until the device exists.
      const int lines = CListPagesGenerator::CustomLinesPerPage(&dc, layout);
      pages = rpt::PaginateCustomReport(rins, layout, lines);
      QVERIFY(pages >= 2);
      CListPagesGenerator g(rpt::kCustomReport, 0);
      g.SetCustomLayout(&layout);
      g.SetRTFOutput(true);
      g.SetOutputFileName(rtf);
      CPrintInfo info;
      info.maxPage = pages;
      dc.SetMapMode(rpt::MM_HIENGLISH);
      g.BeginPrinting(&dc, &info);
      for (int page = 1; page <= pages; ++page) {
        info.currentPage = page;
        dc.SetMapMode(rpt::MM_HIENGLISH);
        g.DrawPage(&dc, &info, nullptr);
      }
      g.EndPrinting(&dc, &info);
    }
    QCOMPARE(ConvertWithLibreOffice({rtf}, "pdf", keep_), 0);
    // Sorting all 160 people by name gives the same sequence as the alphabetical list, so
    // CoupleRow serves as the expected order here too.
    const std::string differs =
        FlowingPagesDiffer(keep_ + name + ".pdf", "Couples by Name", 160, pages);
    QVERIFY2(differs.empty(), differs.c_str());
    // This is the birth date of record 1. Finding day, month and year in one piece shows that the
    // column of 15 neither cut nor wrapped it.
    QVERIFY(PdfToText(keep_ + name + ".pdf").find("2 Apr 1850") != std::string::npos);
  }

  // Runs last: it adds people to the family file.
  void customReportShowsLinksChainsAndTheLiveBaptism() {
    const std::int32_t father = Add("Otto", "Quist", 'M', 1900);
    const std::int32_t mother = Add("Olga", "Quist", 'F', 1902);
    const std::int32_t mrin = DbSetRelation(father, mother, db::kRelHusband, 0);
    QVERIFY(mrin > 0);
    const std::int32_t child = Add("Pia", "Quist", 'F', 1930);
    // The child is tied to the parents' marriage through its number, not to either parent
    // directly.
    QVERIFY(DbSetRelation(child, 0, db::kRelParents, mrin) > 0);
    CEventTypeRecord infant;
    infant.title = "Infant Baptism";
    infant.shortTitle = "Inf Bap";
    const std::int32_t type = DbAddRecord(db::kEventType, 0, &infant);
    QVERIFY(type > 0);
    CIndividualRecord pia;
    QCOMPARE(family::Read(pia, child), 1);
    // The christening points to the new event type, so Pia's row must carry that type's title. Her
    // parents have no such link, and the father's row is checked below for the plain word.
    pia.numbers[CIndividualRecord::kChristeningType] = type;
    pia.christening.date.Set(1930, 5, 1);
    pia.fifthEvent.place[0] = "Provo";
    pia.fifthEvent.place[1] = "Utah";
    QCOMPARE(family::Update(pia, 0), 1);
    auto picture = std::make_unique<CMultimediaItem>();
    picture->fileName = "pia.jpg";
    picture->kind = 'P';
    QCOMPARE(DbSaveMultimediaChain(child, picture.get(), db::kIndividual), 1);

    CCustomReportLayout layout;
    layout.title = "Quist Family Fields";
    AddCustomColumn(layout, rpt::kFieldSurnameGiven, 20, "Name");
    AddCustomColumn(layout, rpt::kFieldChristening, 16, "Christening");
    AddCustomColumn(layout, rpt::kFieldHasMultimedia, 4, "MM");
    AddCustomColumn(layout, rpt::kFieldZelLiveBaptism, 8, "Live Bap");
    AddCustomColumn(layout, rpt::kFieldBaptismTemple, 18, "Bap Temple/*Place");
    AddCustomColumn(layout, rpt::kFieldFatherRelationshipType, 6, "Fa Rel");
    AddCustomColumn(layout, rpt::kFieldHasCitations, 7, "Has Cit");
    const int pages = rpt::PaginateCustomReport({father, mother, child}, layout, 40);
    QCOMPARE(pages, 1);
    const std::string pdf = keep_ + "customfields.pdf";
    PrintCustomPdf(layout, pages, pdf);
    rpt::CleanupCustomReportPages();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    QVERIFY(!text.empty());
    QVERIFY(text.find("Quist Family Fields") != std::string::npos);
    // Pia's line: her christening's own title, a picture, a live baptism
    // with its place marked, a born child of her father, no citations.
    const std::size_t line = text.find("Quist, Pia");
    QVERIFY(line != std::string::npos);
    // The row is cut from the name to the end of its line, so that marks in other people's rows
    // can't satisfy the checks. If no line break follows, the length is simply larger than the
    // rest and the cut goes to the end of the text.
    const std::string pias = text.substr(line, text.find('\n', line) - line);
    QVERIFY2(pias.find("Infant Baptism") != std::string::npos, pias.c_str());
    QVERIFY2(pias.find("Provo, Utah*") != std::string::npos, pias.c_str());
    // The spaces around the letter keep it from matching inside a word; the same goes for the lone
    // b below.
    QVERIFY2(pias.find(" Y ") != std::string::npos, pias.c_str());
    QVERIFY2(pias.find(" b ") != std::string::npos, pias.c_str());
    const std::size_t otto = text.find("Quist, Otto");
    QVERIFY(otto != std::string::npos);
    const std::string ottos = text.substr(otto, text.find('\n', otto) - otto);
    QVERIFY2(ottos.find("Christening") != std::string::npos, ottos.c_str());
    // The father has neither a picture nor a baptism place, so his row must hold no Y at all. This
    // shows that the Y in Pia's row depends on her data.
    QVERIFY2(ottos.find(" Y") == std::string::npos, ottos.c_str());
  }

  // A couple whose dates are long texts, in the alphabetical and marriage
  // lists written as RTF on letter and on A4: in LibreOffice's pages no word
  // overlaps another on its line, and every row's related-person letter (or
  // marriage status) stands in one column, not pushed right by a long date.
  // Runs after the tests that count the family's people.
  void longTextsStayInTheirColumnsInLibreOffice_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("paper");
    // Two lists on two papers make four rows. The tag names the files as well, for example
    // long-marriages-a4.rtf.
    for (const auto& [tag, kind] : {std::pair{"alphabetical", int(rpt::kIndividualsByAlpha)},
                                    std::pair{"marriages", int(rpt::kMarriagesList)}}) {
      QTest::addRow("%s-letter", tag) << kind << int(QPageSize::Letter);
      QTest::addRow("%s-a4", tag) << kind << int(QPageSize::A4);
    }
  }
  void longTextsStayInTheirColumnsInLibreOffice() {
    QFETCH(int, kind);
    QFETCH(int, paper);
    if (!LibreOfficeInstalled()) QSKIP("LibreOffice or pdftotext is not installed");
    // The four data rows share one family file, so the couple is added only by the first row that
    // gets this far. Adding it again would put further long rows in the lists.
    if (longCouple_ == 0) {
      const std::int32_t him = Add("Frederick", "Aaberg", 'M', 1600);
      const std::int32_t her = Add("Henrietta", "Aaberg", 'F', 1601);
      for (std::int32_t rin : {him, her}) {
        CIndividualRecord person;
        // The stored record is read first so that the update changes the dates and keeps the name,
        // sex and links.
        QCOMPARE(family::Read(person, rin), 1);
        person.birth.date.SetText("(in the year of the great fire, 1637)");
        person.death.date.SetText("(after the long winter of the plague, 1665)");
        QCOMPARE(family::Update(person, 0), 1);
      }
      longCouple_ = DbSetRelation(him, her, db::kRelHusband, 0);
      QVERIFY(longCouple_ > 0);
      CMarriageRecord marriage;
      QCOMPARE(family::Read(marriage, longCouple_), 1);
      marriage.marriage.date.SetText("(in the year of the great fire, 1637)");
      marriage.marriage.place[0] = "Saint Mary Magdalene in the Fields";
      marriage.marriage.place[1] = "Westminster";
      marriage.status = 'D';
      QCOMPARE(family::Update(marriage, 0), 1);
      // A divorced marriage beside it, with a short date.
      QCOMPARE(family::Read(marriage, longCouple_ - 1), 1);
      marriage.marriage.date.Set(1700, 1, 2);
      // Two divorced marriages give two "(Div)" marks in the marriage list, one beside a long date
      // and one beside a short one. The column check below needs both to compare.
      marriage.status = 'D';
      QCOMPARE(family::Update(marriage, 0), 1);
    }
    const auto size = static_cast<QPageSize::PageSizeId>(paper);
    const int lines = PaperLines(kind, size);
    // The long couple sorts first in the alphabetical list and last of the
    // marriages asked for: one page is enough.
    if (kind == rpt::kIndividualsByAlpha)
      QVERIFY(rpt::PaginateAlphaList("", "", lines) > 0);
    else
      QVERIFY(rpt::PaginateMarriageList(0, longCouple_ - 20, longCouple_, "", "", lines) > 0);
    const std::string name = std::string("long-") + QTest::currentDataTag();
    const std::string rtf = keep_ + name + ".rtf";
    {
      plat::FakeShell shell;
      plat::ScopedShell scoped{&shell};
      fw::CQtReportDevice dc(600, QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF()));
      CReportJob job(kind);
      job.SetRTFDocument(true);
      job.SetOutputFileName(rtf);
      CPrintInfo info;
      info.maxPage = 1;
      info.currentPage = 1;
      dc.SetMapMode(rpt::MM_HIENGLISH);
      job.BeginPrinting(&dc, &info);
      job.PrintPage(&dc, &info);
      job.Generator()->FlushPage(false);
      job.EndPrinting(&dc, &info);
    }
    QCOMPARE(ConvertWithLibreOffice({rtf}, "pdf", keep_), 0);
    const std::vector<PdfPageWords> pages = ReadPdfWords(keep_ + name + ".pdf");
    QVERIFY(!pages.empty());
    const PdfPageWords& page = pages.front();
    QString overlaps;
    bool dated = false;
    std::vector<double> marks;  // left edges of the letter or status column
    for (std::size_t i = 0; i < page.words.size(); ++i) {
      const std::string& word = page.words[i].first;
      // "(in" is the first word of the long date. Without this flag the overlap check would also
      // pass on a page where the date was never printed.
      dated |= word == "(in";
      if (word == "S" || word == "P" || word == "C" || word == "(Div)")
        marks.push_back(page.lefts[i]);
      // Two words share a line when their vertical positions differ by less than 1 point. They
      // overlap when the one further right starts more than half a point before the other ends:
      // for a word reaching from 100 to 150, a neighbour at 149 is reported and one at 149.6 is
      // not.
      for (std::size_t j = 0; j < page.words.size(); ++j)
        if (j != i && std::abs(page.words[j].second - page.words[i].second) < 1 &&
            page.lefts[j] > page.lefts[i] && page.lefts[j] < page.rights[i] - 0.5)
          overlaps += QString::fromStdString(word + " over " + page.words[j].first + "; ");
    }
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps));
    QVERIFY2(dated, "the long date is shown");
    // With a single mark there would be nothing to compare, and the loop below would pass without
    // proving anything.
    QVERIFY(marks.size() > 1);
    // The first mark found sets the column, and each mark must stand within 2 points of it. A long
    // date that pushed its row to the right would move that row's mark out of this band.
    for (double left : marks)
      QVERIFY2(std::abs(left - marks.front()) < 2,
               qPrintable(QStringLiteral("a mark at %1 points, another at %2")
                              .arg(left)
                              .arg(marks.front())));
    rpt::CloseListWorkFile();
  }

  // A person whose birth and death are standard date ranges, first in the
  // alphabetical list on Letter and on A4: each range is printed whole or in
  // a shorter form that keeps its kind ("BET 1888...1890", "BET 1888..."),
  // never as the bare years, which read as another kind of date. Runs last:
  // it adds to the family.
  void dateRangesKeepTheirKindOnPaper_data() { AddPaperRows(); }
  void dateRangesKeepTheirKindOnPaper() {
    QFETCH(int, paper);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    // The person is added once and then used for both papers. "Aaaberg" sorts before the "Aaberg"
    // couple of the test above, so the row is on page 1 and printing that page is enough.
    if (rangedPerson_ == 0) {
      rangedPerson_ = Add("Bartholomew", "Aaaberg", 'M', 1888);
      CIndividualRecord person;
      QCOMPARE(family::Read(person, rangedPerson_), 1);
      person.birth.date.SetText("BET 1888 AND 1890");
      person.death.date.SetText("FROM 1950 TO 1961");
      QCOMPARE(family::Update(person, 0), 1);
    }
    const auto size = static_cast<QPageSize::PageSizeId>(paper);
    QVERIFY(rpt::PaginateAlphaList("", "", PaperLines(rpt::kIndividualsByAlpha, size)) > 0);
    const std::string pdf = keep_ + "ranges-" + QTest::currentDataTag() + ".pdf";
    PrintPdf(rpt::kIndividualsByAlpha, 1, pdf, size);
    rpt::CloseListWorkFile();
    const QString text = QString::fromStdString(PdfText(pdf));
    const QStringList lines = text.split('\n');
    // This takes the first text line with the surname. Both ranges are then matched against that
    // line alone, so other people's dates play no part.
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const QString& line) { return line.contains("Aaaberg"); });
    QVERIFY(row != lines.end());
    // Three endings are accepted: "BET 1888 AND 1890", "BET 1888...1890" and "BET 1888...". The
    // white space or line end required after them rejects a range cut in the middle, such as "BET
    // 1888 AND 18".
    const QRegularExpression born(R"(BET 1888( AND 1890|\.\.\.1890|\.\.\.)(\s|$))");
    const QRegularExpression died(R"(FROM 1950( TO 1961|\.\.\.1961|\.\.\.)(\s|$))");
    QVERIFY2(born.match(*row).hasMatch(), qPrintable(*row));
    QVERIFY2(died.match(*row).hasMatch(), qPrintable(*row));
    // The patterns above already require the opening word; this also rules out the bare years
    // appearing anywhere in the row.
    QVERIFY2(!row->contains("1888-1890"), qPrintable(*row));
  }

 private:
  // The checks inside are macros that return from this method only, not from its caller. The
  // callers therefore make it their last step, and nothing after it relies on its success.
  void Check(const std::string& pdf, const QString& title, const QString& first,
             const QString& later, int pages) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    QVERIFY(!text.empty());
    QVERIFY2(text.find(title.toStdString()) != std::string::npos, qPrintable(title));
    // Both searches start at the top of the text, so the comparison is between first appearances,
    // across page breaks if need be.
    const std::size_t a = text.find(first.toStdString());
    const std::size_t b = text.find(later.toStdString());
    QVERIFY2(a != std::string::npos, qPrintable(first));
    QVERIFY2(b != std::string::npos, qPrintable(later));
    QVERIFY(a < b);
    const std::string last = std::to_string(pages);
    // The number of the last page laid out must be printed somewhere, which shows that printing
    // reached it. One or two spaces are accepted after "Page".
    QVERIFY2(text.find("Page  " + last) != std::string::npos ||
                 text.find("Page " + last) != std::string::npos,
             last.c_str());
    rpt::CleanupListPages();
  }

  TempDir dir_;
  // Zero means that the couple has not been added yet; afterwards this holds their marriage
  // number. rangedPerson_ works the same way with a person's number.
  std::int32_t longCouple_ = 0;
  std::int32_t rangedPerson_ = 0;
  QString keepEnv_;
  // This always ends with a separator, so the tests append file names to it directly.
  std::string keep_;
};

QTEST_MAIN(ListPagesPdfTest)
#include "listpages_pdf_qtest.moc"
