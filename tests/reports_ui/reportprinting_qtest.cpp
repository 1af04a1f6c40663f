// Running a report on Qt: the progress window and its owner, a test report
// printed through the print loop to PDF (pages in the chosen order, read
// back with pdftotext), and the preview window with its toolbar. With
// KORVANE_SHOTS=<folder> the PDF, its page pictures and pictures of the
// windows are kept there for looking at.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "ChosenFile.h"
#include "CodePage.h"
#include "FakePorts.h"
#include "PreviewViewKor.h"
#include "ReportJob.h"
#include "ReportPrintDialog.h"
#include "ReportPrintSetup.h"
#include "ReportPrinting.h"
#include "ReportProgressDialog.h"
#include "TempDir.h"

namespace {

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}
int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}
std::string Shots() {
  const char* folder = std::getenv("KORVANE_SHOTS");
  return folder != nullptr ? folder : "";
}
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr int kTestKind = rpt::kUnlinkedList;
constexpr int kTestPages = 3;

// A report of numbered pages: a framed title, a rule and the printed-by line.
class TestPagesGenerator : public CReportPageGenerator {
 public:
  void BeginPrinting(rpt::ReportDevice*, CPrintInfo*) override { ++begins; }
  int PrintPage(CReportJob& job, CPrintInfo* info) override {
    rpt::ReportDevice* dc = job.DC();
    dc->SelectFont({-300, 700, false, false, "Times New Roman"});
    const std::string title = "Korvane test report page " + std::to_string(info->currentPage) +
                              " of " + std::to_string(info->maxPage);
    dc->SelectPen({rpt::PS_SOLID, 20, 0});
    RectangleXY(dc, 400, -400, 7600, -900);  // filled: drawn before its text
    TextOutString(dc, 500, -500, title);
    MoveTo(dc, 400, -1200);
    LineTo(dc, 7600, -1200);
    dc->SelectFont({-140, 400, false, false, "Arial"});
    for (int line = 0; line < 10; ++line)
      TextOutString(
          dc, 600, -1400 - line * 200,
          "Line " + std::to_string(line + 1) + " of page " + std::to_string(info->currentPage));
    job.DrawPrintedByLine(dc, 500, -9800);
    if (!watched.empty()) seenWhilePrinting.push_back(ReadAll(watched));
    return 1;
  }
  void EndPrinting(rpt::ReportDevice*, CPrintInfo*) override { ++ends; }
  static inline int begins = 0;
  static inline int ends = 0;
  // A file read as each page is printed, and what it held then.
  static inline std::string watched;
  static inline std::vector<std::string> seenWhilePrinting;
};

// What a user chooses in the print dialog itself, as its widgets take it.
struct DialogChoice {
  const char* name;
  int pages;                 // of the report
  int from = 0, to = 0;      // "Pages from"; 0: all
  const char* typed = "";    // "Pages" typed
  int pageSet = 0;           // 0 All, 1 Odd, 2 Even Pages
  bool reverse = false;
  int copies = 1;
  std::optional<bool> collate = true;  // nothing: left as the dialog opens
  std::vector<int> printed;  // the pages printed in order; empty: refused
};

}  // namespace

class ReportPrintingTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    rpt::CurrentReportRequest() = {};
    rpt::CurrentReportRunState() = {};
    rpt::RegisterReportGenerator(rpt::GeneratorClass::kUnlinked, [](const rpt::GeneratorArgs&) {
      return std::unique_ptr<CReportPageGenerator>(new TestPagesGenerator);
    });
    rpt::RegisterReportPaginator(
        kTestKind, [](const rpt::PaginateArgs&) { return kTestPages; }, [] {});
  }
  void cleanup() {
    rpt::RegisterReportGenerator(rpt::GeneratorClass::kUnlinked, nullptr);
    rpt::RegisterReportPaginator(kTestKind, nullptr, nullptr);
  }

  void progressDisablesItsOwnerWhileOpen() {
    QWidget owner;
    owner.show();
    {
      CReportProgressDialog progress("Printing report");
      QVERIFY(progress.Create(&owner));
      QVERIFY(!owner.isEnabled());
      progress.SetRange(0, 4);
      progress.SetStep(1);
      progress.StepIt();
      auto* percent = qobject_cast<QLabel*>(progress.GetControl(CReportProgressDialog::kIdPercent));
      auto* bar =
          qobject_cast<QProgressBar*>(progress.GetControl(CReportProgressDialog::kIdProgress));
      QVERIFY(percent && bar);
      QCOMPARE(percent->text(), QString("25%"));
      QCOMPARE(bar->value(), 1);
      QCOMPARE(progress.windowTitle(), QString("Printing report"));
      auto* cancel =
          qobject_cast<QPushButton*>(progress.GetControl(CReportProgressDialog::kIdCancel));
      QVERIFY(cancel);
      cancel->click();
      cancel->click();
      QVERIFY(progress.CheckCancel());
      QVERIFY(!progress.CheckCancel());
      if (!Shots().empty()) progress.grab().save(QString::fromStdString(Shots() + "/progress.png"));
    }
    QVERIFY(owner.isEnabled());
  }

  // The caption is code-page text and shows as typed.
  void progressCaptionShowsANameWhole() {
    for (const char* utf8 : {"Łukasiewicz", "Müller"}) {
      CReportProgressDialog progress(plat::Utf8ToAnsi(utf8));
      QVERIFY(progress.Create(nullptr));
      QCOMPARE(progress.windowTitle(), QString::fromUtf8(utf8));
    }
  }

  void ownerEnabledAgainWhenCreateFails() {
    struct Failing : CReportProgressDialog {
      Failing() : CReportProgressDialog("Saving report") {}
      bool CreateWindow() override { return false; }
    };
    QWidget owner;
    owner.show();
    Failing progress;
    QVERIFY(!progress.Create(&owner));
    QVERIFY(owner.isEnabled());

    QWidget disabled;
    disabled.setEnabled(false);
    {
      CReportProgressDialog other("Saving report");
      QVERIFY(other.Create(&disabled));
    }
    QVERIFY(!disabled.isEnabled());  // not ours to enable
  }

  void preparingPagesWindowMovesForwardOnly() {
    CPreparingPagesDialog dialog(nullptr);
    dialog.SetCaption(7088);
    dialog.SetRange(0, 100);
    dialog.AdvanceProgress(40);
    dialog.AdvanceProgress(10);
    dialog.SetPageCount(12);
    auto* bar = qobject_cast<QProgressBar*>(dialog.GetControl(CPreparingPagesDialog::kIdProgress));
    auto* status = qobject_cast<QLabel*>(dialog.GetControl(CPreparingPagesDialog::kIdStatus));
    QVERIFY(bar && status);
    QCOMPARE(bar->value(), 40);
    QCOMPARE(status->text(), QString("# Pages 12"));
    QCOMPARE(dialog.windowTitle(), QString("Family Group Record"));
    QVERIFY(!dialog.Cancelled());
    qobject_cast<QPushButton*>(dialog.GetControl(CPreparingPagesDialog::kIdCancel))->click();
    QVERIFY(dialog.Cancelled());
    dialog.show();
    if (!Shots().empty()) dialog.grab().save(QString::fromStdString(Shots() + "/preparing.png"));
  }

  void printDialogKeepsTheRunsPrinter() {
    for (bool hide : {true, false}) {
      QPrinter printer(QPrinter::HighResolution);
      CReportPrintDialog dialog(&printer, 7, hide);
      QVERIFY(!dialog.testOption(QAbstractPrintDialog::PrintSelection));
      QCOMPARE(dialog.testOption(QAbstractPrintDialog::PrintToFile), !hide);
      QCOMPARE(dialog.maxPage(), 7);
      QCOMPARE(dialog.minPage(), 1);
      dialog.open();
      QApplication::processEvents();
      auto* printers = dialog.findChild<QComboBox*>("printers");
      QVERIFY(printers);
      QVERIFY(!printers->isEnabled());
      auto* properties = dialog.findChild<QPushButton*>("properties");
      QVERIFY(!properties || !properties->isVisible());
      if (!Shots().empty() && hide)
        dialog.grab().save(QString::fromStdString(Shots() + "/printdialog.png"));
      dialog.reject();
    }
  }

  void testReportPrintsToPdfInTheChosenOrder() {
    TempDir dir;
    const std::string keep = Shots().empty() ? dir.Path() : Shots();
    const std::string pdf = keep + "/testreport.pdf";
    std::filesystem::remove(pdf);
    QWidget window;
    window.setWindowTitle("family");
    CReportPrinting printing(&window);
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    printing.Printer().setOutputFileName(QString::fromStdString(pdf));
    printing.onTitle = [&](const QString& t) {
      window.setWindowTitle(t);
    };
    printing.familyTitle = [] { return std::string("family"); };
    int dialogs = 0;
    printing.printDialog = [&](QPrinter&, CPrintInfo& info, int&, int&) {
      ++dialogs;
      return info.maxPage == kTestPages;
    };
    TestPagesGenerator::begins = TestPagesGenerator::ends = 0;
    printing.View().Setup().SetReportKind(kTestKind);
    QCOMPARE(printing.Print(), 0);
    QCOMPARE(dialogs, 1);
    QCOMPARE(TestPagesGenerator::begins, 1);
    QCOMPARE(TestPagesGenerator::ends, 1);
    QCOMPARE(window.windowTitle(), QString("family"));
    QVERIFY(window.isEnabled());
    QVERIFY(std::filesystem::exists(pdf));
    QVERIFY(printing.View().Setup().Job() == nullptr);

    if (!OnPath("pdftotext")) QSKIP("pdftotext is not installed");
    QCOMPARE(Shell("pdftotext -layout '" + pdf + "' '" + keep + "/testreport.txt'"), 0);
    const std::string text = ReadAll(keep + "/testreport.txt");
    const auto p1 = text.find("Korvane test report page 1 of 3");
    const auto p2 = text.find("Korvane test report page 2 of 3");
    const auto p3 = text.find("Korvane test report page 3 of 3");
    QVERIFY(p1 != std::string::npos && p2 != std::string::npos && p3 != std::string::npos);
    QVERIFY(p1 < p2 && p2 < p3);
    QVERIFY(text.find("Printed by Korvane") != std::string::npos);
    QVERIFY(text.find("Line 10 of page 3") != std::string::npos);
    QCOMPARE(std::count(text.begin(), text.end(), '\f'), 3L);
    if (!Shots().empty()) Shell("pdftoppm -r 40 -png '" + pdf + "' '" + keep + "/testreport'");
  }

  // Prints reports of the given page counts one after the other, each
  // through a print dialog answered with its range (from, to; 0 0: as the
  // dialog opens). The dialog stands in for Qt's, which opens on the range
  // its printer holds and leaves the range it shows in the printer when
  // accepted. Answers the pages each print printed, and for each dialog
  // whether it opened on all pages.
  static std::vector<int> PrintInTurn(const std::vector<std::array<int, 3>>& prints,
                                      std::vector<bool>& openedOnAll) {
    TempDir dir;
    QWidget window;
    CReportPrinting printing(&window);
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    int pages = 0;
    rpt::RegisterReportPaginator(
        kTestKind, [&pages](const rpt::PaginateArgs&) { return pages; }, [] {});
    printing.View().Setup().SetReportKind(kTestKind);
    std::vector<int> printed;
    for (std::size_t n = 0; n < prints.size(); ++n) {
      const auto [count, from, to] = prints[n];
      pages = count;
      const std::string pdf = dir.Path() + "/print" + std::to_string(n) + ".pdf";
      printing.Printer().setOutputFileName(QString::fromStdString(pdf));
      printing.printDialog = [&openedOnAll, from = from, to = to](QPrinter& printer, CPrintInfo&,
                                                                  int&, int&) {
        openedOnAll.push_back(printer.printRange() == QPrinter::AllPages &&
                              printer.fromPage() == 0 && printer.toPage() == 0);
        if (from > 0) {
          printer.setPrintRange(QPrinter::PageRange);
          printer.setFromTo(from, to);
        }
        return true;
      };
      if (printing.Print() != 0) qWarning("print %d was not printed", int(n));
      int shown = 0;
      const std::string text = ReadPdfText(pdf, dir.Path());
      for (std::size_t at = text.find("Korvane test report page"); at != std::string::npos;
           at = text.find("Korvane test report page", at + 1))
        ++shown;
      printed.push_back(shown);
    }
    return printed;
  }
  static std::string ReadPdfText(const std::string& pdf, const std::string& folder) {
    if (Shell("pdftotext '" + pdf + "' '" + folder + "/read.txt'") != 0) {
      qWarning("%s cannot be read", pdf.c_str());
      return {};
    }
    return ReadAll(folder + "/read.txt");
  }

  // A page range chosen in one print's dialog belongs to that print: the
  // next print's dialog opens on all pages and prints them all, also after a
  // range that a report of fewer pages would have clamped.
  void aPageRangeBelongsToItsOwnPrint() {
    if (!OnPath("pdftotext")) QSKIP("pdftotext is not installed");
    {
      std::vector<bool> openedOnAll;
      // Pages 2 to 3 of a three-page report, then a report of five pages.
      QCOMPARE(PrintInTurn({{3, 2, 3}, {5, 0, 0}, {5, 0, 0}}, openedOnAll),
               (std::vector<int>{2, 5, 5}));
      QCOMPARE(openedOnAll, (std::vector<bool>{true, true, true}));
    }
    {
      std::vector<bool> openedOnAll;
      // Page 2 alone, a one-page report, then five pages.
      QCOMPARE(PrintInTurn({{3, 2, 2}, {1, 0, 0}, {5, 0, 0}}, openedOnAll),
               (std::vector<int>{1, 1, 5}));
      QCOMPARE(openedOnAll, (std::vector<bool>{true, true, true}));
    }
  }


  // Prints a report of choice.pages through the real print dialog, the
  // choice made in it and Print pressed; answers the pages of the PDF in
  // order, and whether the dialog refused the choice (it then stays open
  // with its message and is cancelled).
  static std::vector<int> PrintThroughTheDialog(const DialogChoice& choice, bool& refused,
                                                QString& refusal, bool& choicesKept) {
    QWidget window;
    CReportPrinting printing(&window);
    return PrintThroughTheDialog(printing, choice, refused, refusal, choicesKept);
  }
  // The same through the program's one printing, as one print of several.
  static std::vector<int> PrintThroughTheDialog(CReportPrinting& printing,
                                                const DialogChoice& choice, bool& refused,
                                                QString& refusal, bool& choicesKept) {
    TempDir dir;
    const std::string pdf = dir.File("Släkt Åsa.pdf");
    ChosenFile chosen(QString::fromStdString(pdf));
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    printing.Printer().setOutputFileName(QString::fromStdString(pdf));
    const int pages = choice.pages;
    rpt::RegisterReportPaginator(
        kTestKind, [pages](const rpt::PaginateArgs&) { return pages; }, [] {});
    printing.View().Setup().SetReportKind(kTestKind);
    refused = false;
    int step = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The file dialog's question whether to replace the file: Yes.
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
          yes->click();
          return;
        }
        refused = true;
        refusal = box->windowTitle();
        box->accept();
        return;
      }
      auto* dialog = qobject_cast<CReportPrintDialog*>(modal);
      if (dialog == nullptr || !dialog->isVisible()) return;
      if (step++ > 0) {  // still open after Print: refused
        dialog->reject();
        return;
      }
      if (choice.from > 0) {
        dialog->findChild<QRadioButton*>("printRange")->click();
        dialog->findChild<QSpinBox*>("from")->setValue(choice.from);
        dialog->findChild<QSpinBox*>("to")->setValue(choice.to);
      }
      if (*choice.typed != '\0') {
        auto* pagesButton = dialog->findChild<QRadioButton*>("pagesRadioButton");
        QVERIFY(pagesButton != nullptr && pagesButton->isEnabled());
        pagesButton->click();
        auto* text = dialog->findChild<QLineEdit*>("pagesLineEdit");
        QVERIFY(text->isEnabled());
        text->setText(QString::fromLatin1(choice.typed));
      }
      auto* set = dialog->findChild<QComboBox*>("pageSetCombo");
      QVERIFY(set != nullptr && set->isEnabled() && set->count() == 3);
      set->setCurrentIndex(choice.pageSet);
      dialog->findChild<QCheckBox*>("reverse")->setChecked(choice.reverse);
      dialog->findChild<QSpinBox*>("copies")->setValue(choice.copies);
      if (choice.collate) dialog->findChild<QCheckBox*>("collate")->setChecked(*choice.collate);
      // Pressed once this look has returned: a box the dialog then shows
      // runs its own loop, in which this timer looks again.
      QTimer::singleShot(0, dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                         &QAbstractButton::click);
    });
    timer.start();
    printing.Print();
    timer.stop();
    // The next print's dialog opens on one collated copy of all pages in order.
    const QPrinter& printer = printing.Printer();
    choicesKept = printer.copyCount() != 1 || printer.pageOrder() != QPrinter::FirstPageFirst ||
                  printer.printRange() != QPrinter::AllPages || !printer.collateCopies();
    std::vector<int> printed;
    if (!std::filesystem::exists(pdf)) return printed;
    const QString text = QString::fromStdString(ReadPdfText(pdf, dir.Path()));
    const QRegularExpression page("Korvane test report page (\\d+) of (\\d+)");
    for (auto it = page.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      // A page of another report counts as no page of this one.
      printed.push_back(m.captured(2).toInt() == pages ? m.captured(1).toInt() : -1);
    }
    return printed;
  }

  // Every choice the print dialog offers is the print's: the range or the
  // pages typed ("1", "2-3", "2,5"), the page set, reverse, and the copies
  // collated or not. Pages typed that do not follow the syntax are refused
  // with the dialog's message, and nothing is printed.
  void thePrintDialogsChoicesArePrinted() {
    if (!OnPath("pdftotext")) QSKIP("pdftotext is not installed");
    const DialogChoice choices[] = {
        {"all", 3, 0, 0, "", 0, false, 1, true, {1, 2, 3}},
        {"odd pages of eleven", 11, 0, 0, "", 1, false, 1, true, {1, 3, 5, 7, 9, 11}},
        {"even pages of two", 2, 0, 0, "", 2, false, 1, true, {2}},
        {"reverse", 2, 0, 0, "", 0, true, 1, true, {2, 1}},
        {"range 2 to 3, two copies", 5, 2, 3, "", 0, false, 2, true, {2, 3, 2, 3}},
        {"range, even pages", 9, 3, 8, "", 2, false, 1, true, {4, 6, 8}},
        {"range 4 to 2", 5, 4, 2, "", 0, false, 1, true, {4, 3, 2}},
        {"range 5 to 2", 6, 5, 2, "", 0, false, 1, true, {5, 4, 3, 2}},
        {"range 5 to 2, odd, two copies", 6, 5, 2, "", 1, false, 2, true, {5, 3, 5, 3}},
        {"range 5 to 2, reversed", 6, 5, 2, "", 0, true, 1, true, {2, 3, 4, 5}},
        {"typed 1", 3, 0, 0, "1", 0, false, 1, true, {1}},
        {"typed 2-3", 3, 0, 0, "2-3", 0, false, 1, true, {2, 3}},
        {"typed 2,5", 6, 0, 0, "2,5", 0, false, 1, true, {2, 5}},
        {"typed, odd, reversed", 9, 0, 0, "1-3, 6-9", 1, true, 1, true, {9, 7, 3, 1}},
        {"even reversed, copies not collated", 5, 0, 0, "", 2, true, 2, false, {4, 4, 2, 2}},
        {"typed backwards", 3, 0, 0, "3-2", 0, false, 1, true, {}},
        {"typed overlapping", 5, 0, 0, "1-3,2", 0, false, 1, true, {}},
    };
    for (const DialogChoice& choice : choices) {
      bool refused = false, choicesKept = false;
      QString refusal;
      const std::vector<int> printed = PrintThroughTheDialog(choice, refused, refusal, choicesKept);
      QVERIFY2(printed == choice.printed, choice.name);
      QVERIFY2(!choicesKept, choice.name);
      QCOMPARE(refused, choice.printed.empty());
      if (refused) QCOMPARE(refusal, QStringLiteral("Invalid Pages Definition"));
    }
  }

  // Collate is a choice of one print: after copies printed uncollated, the
  // next print's dialog opens with it ticked, and two copies are collated.
  void collateOpensTickedAfterAnUncollatedPrint() {
    if (!OnPath("pdftotext")) QSKIP("pdftotext is not installed");
    QWidget window;
    CReportPrinting printing(&window);
    const DialogChoice prints[] = {
        {"uncollated", 3, 2, 3, "", 0, false, 2, false, {2, 2, 3, 3}},
        {"collate as the dialog opens", 3, 2, 3, "", 0, false, 2, std::nullopt, {2, 3, 2, 3}},
    };
    for (const DialogChoice& choice : prints) {
      bool refused = false, choicesKept = false;
      QString refusal;
      QCOMPARE(PrintThroughTheDialog(printing, choice, refused, refusal, choicesKept),
               choice.printed);
      QVERIFY2(!refused && !choicesKept, choice.name);
    }
  }

  // Cancel in the print dialog leaves the window's title naming the family.
  void aCancelledPrintDialogGivesTheTitleBack() {
    QWidget window;
    window.setWindowTitle("family");
    CReportPrinting printing(&window);
    printing.onTitle = [&](const QString& t) { window.setWindowTitle(t); };
    printing.familyTitle = [] { return std::string("family"); };
    QString shown;
    printing.printDialog = [&](QPrinter&, CPrintInfo&, int&, int&) {
      shown = window.windowTitle();
      return false;
    };
    printing.View().Setup().SetReportKind(kTestKind);
    QCOMPARE(printing.Print(), 0);
    QCOMPARE(shown, QString("Unlinked Individuals"));
    QCOMPARE(window.windowTitle(), QString("family"));
    QVERIFY(printing.View().Setup().Job() == nullptr);
  }

  void backwardRangePrintsPagesDescending() {
    TempDir dir;
    const std::string pdf = dir.Path() + "/backwards.pdf";
    QWidget window;
    CReportPrinting printing(&window);
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    printing.Printer().setOutputFileName(QString::fromStdString(pdf));
    // The dialog's range entered backwards: from 3 to 2.
    printing.printDialog = [](QPrinter&, CPrintInfo&, int& from, int& to) {
      from = 3;
      to = 2;
      return true;
    };
    printing.View().Setup().SetReportKind(kTestKind);
    QCOMPARE(printing.Print(), 0);
    if (!OnPath("pdftotext")) QSKIP("pdftotext is not installed");
    QCOMPARE(Shell("pdftotext '" + pdf + "' '" + dir.Path() + "/b.txt'"), 0);
    const std::string text = ReadAll(dir.Path() + "/b.txt");
    const auto p3 = text.find("page 3 of 3");
    const auto p2 = text.find("page 2 of 3");
    QVERIFY(p3 != std::string::npos && p2 != std::string::npos);
    QVERIFY(p3 < p2);
    QVERIFY(text.find("page 1 of 3") == std::string::npos);
  }

  // Printing to a PDF over an older file of that name: the older file
  // stays until the new one is whole, and nothing else is left beside it.
  void aPdfTakesItsNameOnlyWhenWhole() {
    TempDir dir;
    const std::string pdf = dir.Path() + "/Släkt Åsa.pdf";
    { std::ofstream(pdf) << "older"; }
    QWidget window;
    CReportPrinting printing(&window);
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    printing.Printer().setOutputFileName(QString::fromStdString(pdf));
    printing.printDialog = [](QPrinter&, CPrintInfo&, int&, int&) { return true; };
    printing.View().Setup().SetReportKind(kTestKind);
    TestPagesGenerator::watched = pdf;
    TestPagesGenerator::seenWhilePrinting.clear();
    const int printed = printing.Print();
    TestPagesGenerator::watched.clear();
    QCOMPARE(printed, 0);
    QCOMPARE(TestPagesGenerator::seenWhilePrinting.size(), std::size_t(kTestPages));
    for (const std::string& seen : TestPagesGenerator::seenWhilePrinting) QCOMPARE(seen, "older");
    const std::string written = ReadAll(pdf);
    QVERIFY2(written.rfind("%PDF", 0) == 0, written.substr(0, 40).c_str());
    QVERIFY(written.find("%%EOF") != std::string::npos);
    QCOMPARE(printing.Printer().outputFileName(), QString::fromStdString(pdf));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      ++files;
    QCOMPARE(files, 1);
  }

  void previewShowsThePagesAndItsToolbar() {
    QWidget window;
    window.setWindowTitle("family");
    CReportPrinting printing(&window);
    printing.modal = false;
    printing.onTitle = [&](const QString& t) {
      window.setWindowTitle(t);
    };
    printing.familyTitle = [] { return std::string("family"); };
    int sheetReopened = 0;
    printing.reopenSheet = [&] { ++sheetReopened; };
    rpt::CurrentReportRunState().printState = 2;  // started from the report sheet
    printing.View().Setup().SetReportKind(kTestKind);
    printing.View().Setup().AttachRtfOutput(true);  // a preview never writes RTF
    QVERIFY(printing.Preview());
    CPreviewViewKor* preview = printing.PreviewWindow();
    QVERIFY(preview);
    QCOMPARE(window.windowTitle(), QString("Unlinked Individuals"));
    QVERIFY(!printing.View().Setup().Job()->RTFOutput());
    for (const char* name : {"print", "next", "previous", "twoPage", "zoomIn", "zoomOut", "close"})
      QVERIFY2(preview->Action(name) != nullptr, name);
    QTRY_COMPARE(preview->Preview()->pageCount(), kTestPages);
    QVERIFY(preview->Action("next")->isEnabled());
    QVERIFY(!preview->Action("previous")->isEnabled());
    const QPixmap one = preview->grab();
    preview->SetTwoPages(true);
    QCOMPARE(preview->Preview()->viewMode(), QPrintPreviewWidget::FacingPagesView);
    QApplication::processEvents();
    const QPixmap two = preview->grab();
    if (!Shots().empty()) {
      one.save(QString::fromStdString(Shots() + "/preview.png"));
      two.save(QString::fromStdString(Shots() + "/preview-two.png"));
    }
    preview->Action("close")->trigger();
    QApplication::processEvents();
    QCOMPARE(rpt::CurrentReportRunState().printState, 6);
    QCOMPARE(sheetReopened, 1);
    QVERIFY(printing.View().Setup().Job() == nullptr);
    QCOMPARE(window.windowTitle(), QString("family"));
  }

  // Two Page and back to One Page keeps the page the user went to.
  void previewKeepsItsPageAcrossTwoPage() {
    QWidget window;
    CReportPrinting printing(&window);
    printing.modal = false;
    rpt::RegisterReportPaginator(
        kTestKind, [](const rpt::PaginateArgs&) { return 8; }, [] {});
    printing.View().Setup().SetReportKind(kTestKind);
    QVERIFY(printing.Preview());
    CPreviewViewKor* preview = printing.PreviewWindow();
    QVERIFY(preview);
    preview->resize(900, 700);
    preview->show();
    QTRY_COMPARE(preview->Preview()->pageCount(), 8);
    for (int n = 0; n < 5; ++n) preview->Action("next")->trigger();
    QCOMPARE(preview->Preview()->currentPage(), 6);
    preview->Action("twoPage")->trigger();
    QApplication::processEvents();
    preview->Action("twoPage")->trigger();
    QApplication::processEvents();
    QCOMPARE(preview->Preview()->viewMode(), QPrintPreviewWidget::SinglePageView);
    QCOMPARE(preview->Preview()->currentPage(), 6);
    preview->Action("close")->trigger();
    QApplication::processEvents();
  }

  void printFromPreviewReusesThePages() {
    TempDir dir;
    const std::string pdf = dir.Path() + "/frompreview.pdf";
    QWidget window;
    CReportPrinting printing(&window);
    printing.modal = false;
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    printing.Printer().setOutputFileName(QString::fromStdString(pdf));
    int paginations = 0;
    rpt::RegisterReportPaginator(
        kTestKind, [&](const rpt::PaginateArgs&) { return ++paginations, kTestPages; }, [] {});
    int dialogs = 0;
    printing.printDialog = [&](QPrinter&, CPrintInfo& info, int&, int&) {
      ++dialogs;
      return info.maxPage == kTestPages;
    };
    printing.View().Setup().SetReportKind(kTestKind);
    QVERIFY(printing.Preview());
    QCOMPARE(paginations, 1);
    printing.PreviewWindow()->Action("print")->trigger();
    QApplication::processEvents();
    QCOMPARE(paginations, 1);
    QCOMPARE(dialogs, 1);  // the preview itself asks nothing
    // Printed from the preview, which closed: nothing is left pending.
    QCOMPARE(rpt::CurrentReportRunState().printState, 0);
    QVERIFY(std::filesystem::exists(pdf));
  }
};

QTEST_MAIN(ReportPrintingTest)
#include "reportprinting_qtest.moc"
