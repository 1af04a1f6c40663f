// The long-text family's Individual Summary, Family Group Record and custom
// report printed to PDF on letter and A4 paper: the PDF's text holds what
// the page shows, so a value cut to its cell is cut in the text too, and
// the values a long neighbour used to hide are there. With
// KORVANE_REPORT_KEEP set the PDFs are kept there, to look at their pages
// (pdftoppm).
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "BitSet.h"
#include "CustomRegistration.h"
#include "CustomReportState.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyGroupRegistration.h"
#include "FullNameFamily.h"
#include "LibreOffice.h"
#include "LongTextFamily.h"
#include "PaperPrintHost.h"
#include "QtReportDevice.h"
#include "ReportKindPdf.h"
#include "ReportPrintSetup.h"
#include "SummaryReports.h"
#include "TempDir.h"
#include "TestHelpers.h"

class LongCellsPdfTest : public QObject {
  Q_OBJECT

 private:
  plat::FakeProfile profile_;
  plat::FakeProgress progress_;
  plat::FakeShell shell_;
  TempDir dir_;
  std::string keep_;
  LongTextFamily family_;
  FullNameFamily names_;
  CBitSet set_;

  // A word of a name of the full-name family (as pdftotext reads it), or a
  // cut with its mark.
  static bool IsNameWord(const std::string& word) {
    for (const char* part : {"ukasiewicz", "Wolfeschl", "Bartholomew", "Maximili", "Őrs", "Žofie",
                             "Ładys", "..."})
      if (word.find(part) != std::string::npos) return true;
    return false;
  }

  // Prints kind to path on paper for the long-text family's husband (or
  // rin and mrin); answers the page count.
  int Print(int kind, const std::string& path, QPageSize::PageSizeId paper, std::int32_t rin = 0,
            std::int32_t mrin = 0) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, path, QPageSize(paper));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    fw::CQtReportDevice dc(&printer);
    dc.SetMapMode(rpt::MM_HIENGLISH);
    const QSizeF inches = QPageSize(paper).size(QPageSize::Inch);
    PaperPrintHost host;
    host.dc = &dc;
    host.paperWidth = static_cast<int>(inches.width() * 1000);
    host.paperHeight = static_cast<int>(inches.height() * 1000);
    CReportPrintSetup setup(host);
    rpt::ReportRequest& r = rpt::CurrentReportRequest();
    r = {};
    r.startRin = rin > 0 ? rin : family_.husband;
    r.familyMrin = mrin > 0 ? mrin : family_.marriage;
    setup.SetReportKind(kind);
    CPrintInfo info;
    if (setup.PreparePrinting(info, false) != 1) return 0;
    setup.BeginPrinting(&dc, &info);
    for (int page = 1; page <= info.maxPage; ++page) {
      if (page > 1) printer.newPage();
      info.currentPage = page;
      setup.PrintPage(&dc, &info);
    }
    setup.EndPrinting(&dc, &info);
    return info.maxPage;
  }

 private slots:
  void initTestCase() {
    plat::SetProfilePort(&profile_);
    plat::SetProgressPort(&progress_);
    plat::SetShellPort(&shell_);
    const QString keepEnv = qEnvironmentVariable("KORVANE_REPORT_KEEP");
    keep_ = keepEnv.isEmpty() ? dir_.Path() : keepEnv.toStdString() + "/";
    const std::string file = dir_.Path() + "long.orv";
    QCOMPARE(DbCreate(file, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(file, CFamilyDatabase::kCurrentFormat), 1);
    family_ = LongTextFamily::Build();
    QVERIFY(family_.whole);
    names_ = FullNameFamily::Build();
    QVERIFY(names_.whole);
    for (std::int32_t rin : family_.people) set_.SetBit(rin, 1);
    rpt::RegisterSummaryReports();
    rpt::RegisterFamilyGroupRecord();
    rpt::RegisterCustomReport();
    rpt::SetSummaryListSetSource([this] { return &set_; });
    rpt::SetCustomReportSelection([this] { return family_.people; });
    SetLongFamilyLayout(rpt::CurrentCustomLayout());
  }
  void cleanupTestCase() {
    rpt::SetSummaryListSetSource(nullptr);
    rpt::SetCustomReportSelection(nullptr);
    rpt::ResetCurrentCustomLayout();
    DbCloseCurrent();
    plat::SetProfilePort(nullptr);
    plat::SetProgressPort(nullptr);
    plat::SetShellPort(nullptr);
  }

  void pdfTextHoldsWhatThePageShows_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("shown");    // each of these, "|" between
    QTest::addColumn<QString>("options");  // "section/key=value", "|" between
    const struct {
      const char* name;
      int kind;
      const char* shown;
      const char* options;
    } kinds[] = {
        {"summary", rpt::kIndividualSummary,
         "12 May 1880|1 Jun 1850|Lund|Malmo|(in the year|(in the spring|with his", ""},
        {"summary-contact", rpt::kIndividualSummary, "17 Kungsgatan|22350 Lund",
         "IndRpt/Contact=1"},
        {"family-group", rpt::kFamilyGroupRecord, "12 Mar 1850|27 Sep 1879|(in the year", ""},
        {"family-group-other-events", rpt::kFamilyGroupRecord, "12 May 1880|Emigration|with his",
         "FgrRpt/OtherEvents=1"},
        {"family-group-other-events-layout-1", rpt::kFamilyGroupRecord,
         "12 May 1880|Emigration|with his", "FgrRpt/OtherEvents=1|FgrRpt/Layout=1"},
        {"family-group-other-events-layout-2", rpt::kFamilyGroupRecord,
         "12 May 1880|Emigration|with his", "FgrRpt/OtherEvents=1|FgrRpt/Layout=2"},
        {"family-group-other-events-zel", rpt::kFamilyGroupRecord,
         "12 May 1880|Emigration|with his", "FgrRpt/OtherEvents=1|Options/ShowZelRpt=1"},
        {"family-group-other-marriages", rpt::kFamilyGroupRecord, "Uppsala",
         "FgrRpt/OtherMarr=1"},
        {"custom", rpt::kCustomReport, "12 Mar 1850|9 Aug 1935|(in the", ""},
    };
    for (const auto& k : kinds) {
      QTest::newRow((std::string(k.name) + "-letter").c_str())
          << k.kind << int(QPageSize::Letter) << QString(k.shown) << QString(k.options);
      QTest::newRow((std::string(k.name) + "-a4").c_str())
          << k.kind << int(QPageSize::A4) << QString(k.shown) << QString(k.options);
    }
  }
  void pdfTextHoldsWhatThePageShows() {
    QFETCH(int, kind);
    QFETCH(int, paper);
    QFETCH(QString, shown);
    QFETCH(QString, options);
    profile_ = plat::FakeProfile();
    for (const QString& option : options.split('|', Qt::SkipEmptyParts)) {
      const QStringList parts = option.split(QRegularExpression("[/=]"));
      QCOMPARE(parts.size(), 3);
      profile_.SetInt(parts[0].toStdString(), parts[1].toStdString(), parts[2].toInt());
    }
    const std::string pdf = keep_ + "long-" + QTest::currentDataTag() + ".pdf";
    QVERIFY(Print(kind, pdf, static_cast<QPageSize::PageSizeId>(paper)) > 0);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string txt = pdf + ".txt";
    QCOMPARE(QProcess::execute("pdftotext", {QString::fromStdString(pdf), QString::fromStdString(txt)}),
             0);
    const QString text = QString::fromStdString(ReadAll(txt)).simplified();
    for (const QString& value : shown.split('|'))
      QVERIFY2(text.contains(value), qPrintable(value + " is not in: " + text));
    // The long text date is cut in the text as on the page.
    QVERIFY2(!text.contains("river bend)"), qPrintable(text));
  }

  // The Family Group Record of a family whose every name fills its cell,
  // under every option that narrows the form (the photo column, the MRIN
  // beside a parent's or a spouse's name) in every layout on both papers:
  // no word passes the form's right edge (the paper less the right margin)
  // and no word of a name lies over another word.
  void familyGroupNamesKeepToTheirCells_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("photos");
    for (int layout = 0; layout <= 2; ++layout)
      for (const auto& [tag, paper] :
           {std::pair{"letter", QPageSize::Letter}, std::pair{"a4", QPageSize::A4}})
        for (const bool photos : {false, true}) {
          const std::string name = "layout-" + std::to_string(layout) + "-" + tag +
                                   (photos ? "-photos" : "");
          QTest::newRow(name.c_str()) << layout << int(paper) << photos;
        }
  }
  void familyGroupNamesKeepToTheirCells() {
    QFETCH(int, layout);
    QFETCH(int, paper);
    QFETCH(bool, photos);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    profile_ = plat::FakeProfile();
    profile_.SetInt("FgrRpt", "Layout", layout);
    profile_.SetInt("FgrRpt", "PhotoOpt", photos ? 1 : 0);
    profile_.SetInt("FgrRpt", "OtherMarr", 1);
    profile_.SetInt("Options", "AppendVal", 1);
    const std::string pdf = keep_ + "names-" + QTest::currentDataTag() + ".pdf";
    QVERIFY(Print(rpt::kFamilyGroupRecord, pdf, static_cast<QPageSize::PageSizeId>(paper),
                  names_.husband, names_.marriage) > 0);
    const std::vector<PdfPageWords> pages = ReadPdfWords(pdf);
    QVERIFY(!pages.empty());
    const double formRight = pages[0].width - 300 * 72.0 / 1000;
    int mrins = 0, cut = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const PdfPageWords& page = pages[p];
      for (std::size_t i = 0; i < page.words.size(); ++i) {
        const std::string& word = page.words[i].first;
        if (word == "MRIN:") ++mrins;
        if (word.find("...") != std::string::npos) ++cut;
        QVERIFY2(page.rights[i] <= formRight + 0.5,
                 qPrintable(QString::fromStdString(word) + " ends at " +
                            QString::number(page.rights[i]) + " on page " +
                            QString::number(p + 1) + ", the form at " +
                            QString::number(formRight)));
        for (std::size_t j = i + 1; j < page.words.size(); ++j) {
          if (!IsNameWord(word) && !IsNameWord(page.words[j].first)) continue;
          const double across = std::min(page.rights[i], page.rights[j]) -
                                std::max(page.lefts[i], page.lefts[j]);
          const double down = std::min(page.words[i].second, page.words[j].second) -
                              std::max(page.tops[i], page.tops[j]);
          QVERIFY2(across <= 0.5 || down <= 1.0,
                   qPrintable(QString::fromStdString(word + " lies over " + page.words[j].first) +
                              " on page " + QString::number(p + 1)));
        }
      }
    }
    // The MRINs are there, and the names that do not fit are cut with a mark.
    QVERIFY(mrins > 0);
    QVERIFY(cut > 0);
  }
};

QTEST_MAIN(LongCellsPdfTest)
#include "longcells_pdf_qtest.moc"
