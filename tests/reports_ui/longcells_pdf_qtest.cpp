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
#include "ScrapbookCalendarReports.h"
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
  CBitSet calendarSet_;  // the full-name family
  std::int32_t calendarCouple_ = 0;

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
    for (std::int32_t rin : names_.people) calendarSet_.SetBit(rin, 1);
    rpt::RegisterSummaryReports();
    rpt::RegisterFamilyGroupRecord();
    rpt::RegisterScrapbookAndCalendar();
    rpt::SetScrapbookCalendarSetSource([this] { return &calendarSet_; });
    rpt::RegisterCustomReport();
    rpt::SetSummaryListSetSource([this] { return &set_; });
    rpt::SetCustomReportSelection([this] { return family_.people; });
    SetLongFamilyLayout(rpt::CurrentCustomLayout());
  }
  void cleanupTestCase() {
    rpt::SetScrapbookCalendarSetSource(nullptr);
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

  // The Event Calendar of the month the full-name family was born in (all
  // on one day, more than its box holds, the rest in the list beside the
  // grid), on both papers: each name gives way part by part (its given names
  // to initials) and a part cut short shows its mark. So every word of a
  // name printed is a whole word of it, an initial, or a start with the mark
  // after it, and every word keeps to the paper.
  void calendarNamesShowTheirCuts_data() {
    QTest::addColumn<int>("paper");
    QTest::newRow("letter") << int(QPageSize::Letter);
    QTest::newRow("a4") << int(QPageSize::A4);
  }
  void calendarNamesShowTheirCuts() {
    QFETCH(int, paper);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    profile_ = plat::FakeProfile();
    profile_.SetInt("CalendarRpt", "Year", 1850);
    profile_.SetInt("CalendarRpt", "Month", 2);  // March
    profile_.SetInt("CalendarRpt", "Living", 0);
    if (calendarCouple_ == 0) {
      // A man of a short surname, whose given names alone fill his line, and
      // his marriage, of the same day, to a woman of the family.
      CIndividualRecord man;
      man.surname = "Lee";
      man.givenNames[0] = FullNameFamily::Given();
      man.sex = 'M';
      man.birth.date.Set(1821, 3, 12);
      const auto rin = static_cast<std::int32_t>(family::Add(man, 0));
      QVERIFY(rin > 0);
      calendarCouple_ = DbSetRelation(rin, names_.people.back(), db::kRelHusband, 0);
      QVERIFY(calendarCouple_ > 0);
      CMarriageRecord marriage;
      QCOMPARE(family::Read(marriage, calendarCouple_), 1);
      marriage.marriage.date.Set(1845, 3, 12);
      QCOMPARE(family::Update(marriage, 0), 1);
      calendarSet_.SetBit(rin, 1);
    }
    const std::string pdf = keep_ + "calendar-" + QTest::currentDataTag() + ".pdf";
    QVERIFY(Print(rpt::kEventCalendar, pdf, static_cast<QPageSize::PageSizeId>(paper)) > 0);
    // The words of every name, as pdftotext reads them.
    std::vector<std::string> whole;
    for (std::int32_t rin : names_.people) {
      CIndividualRecord person;
      QCOMPARE(family::Read(person, rin), 1);
      for (const std::string& name : {person.surname, person.givenNames[0]})
        for (const QString& word : QString::fromStdString(plat::AnsiToUtf8(name)).split(' '))
          whole.push_back(word.toStdString());
    }
    const auto isWholeOrInitial = [&](const QString& word) {
      return std::any_of(whole.begin(), whole.end(), [&](const std::string& w) {
        const QString name = QString::fromStdString(w);
        return word == name || (word.size() == 1 && name.startsWith(word));
      });
    };
    const auto isStartOfAName = [&](const QString& word) {
      return std::any_of(whole.begin(), whole.end(), [&](const std::string& w) {
        return QString::fromStdString(w).startsWith(word);
      });
    };
    int names = 0, marked = 0;
    for (const PdfPageWords& page : ReadPdfWords(pdf))
      for (std::size_t i = 0; i < page.words.size(); ++i) {
        const QString word = QString::fromStdString(page.words[i].first);
        QVERIFY2(page.lefts[i] >= 0 && page.rights[i] <= page.width,
                 qPrintable(word + " passes the paper's edge"));
        if (word.endsWith("...")) {
          const QString start = word.chopped(3);
          if (start.isEmpty() || !isStartOfAName(start)) continue;
          ++marked;
          ++names;
          continue;
        }
        if (word.size() < 2 || !isStartOfAName(word)) continue;
        ++names;
        QVERIFY2(isWholeOrInitial(word), qPrintable(word + " is cut short without a mark"));
      }
    QVERIFY(names > 5);
    QVERIFY(marked > 0);
  }
};

QTEST_MAIN(LongCellsPdfTest)
#include "longcells_pdf_qtest.moc"
