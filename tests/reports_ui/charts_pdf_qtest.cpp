// The Ancestry and Descendants charts printed on a Qt PDF printer: a shaded
// standard Ancestry chart, a standard Descendants chart with generation
// numbers and places, and a wall chart of 3 x 2 tiles. pdftotext finds the
// names and the cross references. With KORVANE_REPORT_KEEP set the PDFs stay
// there, to look at their pages (pdftoppm, and montage for the tiles).
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <fstream>
#include <functional>

#include "ChartPages.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "LibreOffice.h"
#include "LongPlaces.h"
#include "QtReportDevice.h"
#include "RecordAccess.h"
#include "ReportKindPdf.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

// Adds one person and returns the record number that Marry and Child link by. A year of 0 leaves
// that date unset, and an empty town leaves both places blank. A birth place fills levels 0 and 3
// only, which the charts print as "Brenwick, Ardel" with no gap for the empty levels between; a
// death place gets the town alone, and only when there is a death year.
std::int32_t Person(const std::string& given, const std::string& surname, char sex, int born,
                    int died, const std::string& town = "") {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  if (born != 0) person.birth.date.Set(born, 3, 9);
  if (died != 0) person.death.date.Set(died, 10, 2);
  if (!town.empty()) {
    person.birth.place[0] = town;
    person.birth.place[3] = "Ardel";
    if (died != 0) person.death.place[0] = town;
  }
  return static_cast<std::int32_t>(family::Add(person, 0));
}
// Returns the number of the marriage record, which Child takes as its mrin. Husband comes first,
// then wife, so the order of the arguments matters.
std::int32_t Marry(std::int32_t husband, std::int32_t wife) {
  return DbSetRelation(husband, wife, db::kRelHusband, 0);
}
// Links the child to its parents' marriage rather than to each parent, so the marriage must exist
// first. The result goes through Stored, labelled "child link".
void Child(std::int32_t mrin, std::int32_t child) {
  Stored(DbSetRelation(child, 0, db::kRelParents, mrin), "child link");
}

// Draws every page of the chart on dc, with newPage between pages; answers
// the page count. In RTF mode the end writes the document.
int DrawChart(rpt::CChartPagesGenerator& g, fw::CQtReportDevice& dc, std::int32_t root,
              const std::function<void()>& newPage) {
  // Measure comes first because the rows that fit a page, read just below for the pagination, are
  // asked of the generator once it knows the device.
  g.Measure(dc);
  // 99 asks for more generations than any family here has. Pagination gets the address and hands
  // back the number in use, which the tile columns below are worked out from: 7 for the Root Tiles
  // pedigree.
  int gens = 99, repeat = 0;
  const rpt::ChartPageOptions& o = g.Options();
  const int rowPages =
      o.ancestry
          ? rpt::PaginateAncestryChart(&gens, &repeat, root, g.FirstPageRows(), g.OtherPageRows())
          : rpt::PaginateDescendantsChart(&gens, &repeat, root, g.FirstPageRows(),
                                          g.OtherPageRows(), o.wallChart);
  // With nothing to draw the function leaves before BeginChart, so no chart is begun that EndChart
  // would not finish. The callers expect at least one page, so a 0 fails their checks.
  if (rowPages <= 0) return 0;
  g.BeginChart(dc);
  // On a wall chart each page of rows is spread over several tiles side by side. Seven generations
  // at 3 per page need 3 columns, and with 2 pages of rows that makes 6 sheets. A standard chart
  // has one sheet per page of rows.
  const int pages =
      o.wallChart ? rowPages * rpt::WallChartTileColumns(gens, o.gensPerPage) : rowPages;
  for (int page = 1; page <= pages; ++page) {
    // A printer already starts on its first page, so newPage runs only from the second page on;
    // calling it for page 1 as well would put a blank sheet in front.
    if (page > 1) newPage();
    g.DrawChartPage(dc, page, page == pages);
  }
  CPrintInfo info;
  info.maxPage = pages;
  g.EndChart(&dc, &info);
  return pages;
}

// Prints every page of the chart to pdf; answers the pages printed.
int PrintChart(rpt::CChartPagesGenerator& g, const std::string& pdf, std::int32_t root,
               const QPageLayout& layout) {
  // The resolution, output file and layout are all set before the report device is built on the
  // printer, since the chart is measured through that device. The 600 dpi match the device used
  // for the RTF runs, so both are laid out on the same grid.
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(600);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageLayout(layout);
  fw::CQtReportDevice dc(&printer);
  return DrawChart(g, dc, root, [&] { printer.newPage(); });
}

// Writes the text beside the PDF, with the four characters of ".pdf" replaced by ".txt". If
// pdftotext fails or can't start the result is empty, so the searches for names in it fail too.
std::string PdfText(const std::string& pdf) {
  const std::string txt = pdf.substr(0, pdf.size() - 4) + ".txt";
  if (QProcess::execute("pdftotext",
                        {"-layout", QString::fromStdString(pdf), QString::fromStdString(txt)}) != 0)
    return {};
  return ReadAll(txt);
}

// Counts the places where part starts, moving on by one character after each hit, so overlapping
// matches count separately: "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// The tests share one family database that initTestCase fills once, and they draw from it by
// record number. The long places test adds a family of its own, unlinked to the others, so the
// charts of the shared families stay as they were.
class ChartsPdfTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    const QString keepEnv = qEnvironmentVariable("KORVANE_REPORT_KEEP");
    // keep_ is used as a plain prefix for file names, so the folder from the environment gets a
    // slash here. The database itself stays in the temporary folder in either case.
    keep_ = keepEnv.isEmpty() ? dir_.Path() : keepEnv.toStdString() + "/";
    const std::string family = dir_.Path() + "charts.fam";
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    // Kevin's parents Frank and Helen are first cousins.
    zed_ = Person("Zebulon", "Ashdown", 'M', 1820, 1890, "Brenwick");
    // The order of these calls fixes the record numbers, and descendantsWallChart looks for them:
    // Zebulon is 1, Yvette 2, Charles 5 and Helen 10. A person added before Helen would shift the
    // numbers that test expects.
    const std::int32_t yve = Person("Yvette", "Young", 'F', 1822, 1899, "Olvan");
    arthur_ = Person("Arthur", "Ashdown", 'M', 1850, 1920, "Brenwick");
    Child(Marry(zed_, yve), arthur_);
    const std::int32_t beatrice = Person("Beatrice", "Bell", 'F', 1853, 1931, "Olvan");
    const std::int32_t grand = Marry(arthur_, beatrice);
    const std::int32_t charles = Person("Charles", "Ashdown", 'M', 1875, 1940, "Brenwick");
    const std::int32_t diana = Person("Diana", "Ashdown", 'F', 1878, 1950, "Brenwick");
    // Charles and Diana are the brother and sister whose children Frank and Helen marry. Arthur
    // and Beatrice are thus reached twice going up from Kevin, and Kevin twice going down from
    // Zebulon, which gives the charts their cross references.
    Child(grand, charles);
    Child(grand, diana);
    const std::int32_t edith = Person("Edith", "Evans", 'F', 1877, 1944, "Wynd");
    const std::int32_t george = Person("George", "Grant", 'M', 1874, 1939, "Wynd");
    const std::int32_t frank = Person("Frank", "Ashdown", 'M', 1902, 1975, "Brenwick");
    const std::int32_t helen = Person("Helen", "Grant", 'F', 1905, 1988, "Wynd");
    Child(Marry(charles, edith), frank);
    Child(Marry(george, diana), helen);
    kevin_ = Person("Kevin", "Ashdown", 'M', 1930, 0, "Brenwick");
    Child(Marry(frank, helen), kevin_);
    // A line of fathers back to the seventh generation, with a full
    // pedigree behind the first four: 3 tile columns, 2 tile rows on A4.
    tilesRoot_ = Person("Root", "Tiles", 'M', 1990, 0);
    std::vector<std::int32_t> level{tilesRoot_};
    // Each pass gives everyone in level a father and a mother, so the level doubles from 1 person
    // to 2, 4, 8 and 16. The number after the x is the child's position in the level below: F5x0
    // and M5x0 are the parents of F4x0. Birth years go back 25 a generation, from 1950 to 1875.
    for (int g = 2; g <= 5; ++g) {
      std::vector<std::int32_t> next;
      for (std::size_t i = 0; i < level.size(); ++i) {
        const std::int32_t f = Person("F" + std::to_string(g) + "x" + std::to_string(i), "Tiles",
                                      'M', 2000 - 25 * g, 0);
        const std::int32_t m = Person("M" + std::to_string(g) + "x" + std::to_string(i), "Tiles",
                                      'F', 2000 - 25 * g, 0);
        Child(Marry(f, m), level[i]);
        next.push_back(f);
        next.push_back(m);
      }
      level = next;
    }
    // Fathers are pushed before mothers, so the front of the last level is F5x0, the end of the
    // unbroken male line. Only this line goes on, to Far6 and then Far7, born in 1850 and 1825.
    std::int32_t line = level.front();
    for (int g = 6; g <= 7; ++g) {
      const std::int32_t f = Person("Far" + std::to_string(g), "Tiles", 'M', 2000 - 25 * g, 0);
      Child(Marry(f, Person("Mor" + std::to_string(g), "Tiles", 'F', 2000 - 25 * g, 0)), line);
      line = f;
    }
  }
  // The database is closed while its temporary folder still exists, as dir_ is destroyed only with
  // the test object.
  void cleanupTestCase() { DbCloseCurrent(); }

  void shadedStandardAncestryChart() {
    plat::FakeProfile profile;
    plat::ScopedProfile scoped(&profile);
    // The options are read while the fake profile is in place, so the test does not depend on
    // settings stored on the machine. The same order holds in the other tests.
    rpt::ChartPageOptions o = rpt::ReadChartPageOptions(true);
    o.shading = true;
    o.printGens = true;
    rpt::CChartPagesGenerator g(true, o);
    const std::string pdf = keep_ + "ancestry-standard.pdf";
    QCOMPARE(PrintChart(g, pdf, kevin_, PortraitLetter()), 1);
    // The skip comes after the page count, so drawing and paginating are still tested where
    // pdftotext is absent.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    QVERIFY(text.find("Ancestors of Kevin Ashdown") != std::string::npos);
    for (const char* name : {"Zebulon Ashdown", "Kevin Ashdown", "Helen Grant", "Edith Evans"})
      QVERIFY2(text.find(name) != std::string::npos, name);
    // Arthur appears once as Charles's father and once as Diana's. The second time he and Beatrice
    // carry the cross reference instead of their own ancestors; were the branch repeated in full,
    // Zebulon's line would be printed twice.
    QCOMPARE(Count(text, "Arthur Ashdown"), 2);
    QCOMPARE(Count(text, "** Printed on Page 1 **"), 2);  // Arthur and Beatrice again
  }

  void standardDescendantsChartWithGenerationsAndPlaces() {
    plat::FakeProfile profile;
    plat::ScopedProfile scoped(&profile);
    rpt::ChartPageOptions o = rpt::ReadChartPageOptions(false);
    o.birthPlace = o.deathPlace = true;
    // Generation numbers are expected to be on by default here, and the "1." and "5." searched for
    // below depend on them.
    QVERIFY(o.printGens);
    rpt::CChartPagesGenerator g(false, o);
    const std::string pdf = keep_ + "descendants-standard.pdf";
    QCOMPARE(PrintChart(g, pdf, zed_, PortraitLetter()), 1);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    QVERIFY(text.find("Descendants of Zebulon Ashdown") != std::string::npos);
    QVERIFY(text.find("1. Zebulon Ashdown") != std::string::npos);
    // Kevin is in the fifth generation: Zebulon, Arthur, Charles or Diana, Frank or Helen, Kevin.
    QVERIFY(text.find("5. Kevin Ashdown") != std::string::npos);
    QVERIFY(text.find("b.1850 Brenwick, Ardel") != std::string::npos);
    QVERIFY(text.find("sp: Beatrice Bell") != std::string::npos);
    // Kevin is listed under Frank and again under Helen, and only the second entry points back to
    // the first.
    QCOMPARE(Count(text, "Kevin Ashdown"), 2);
    QCOMPARE(Count(text, "** Printed on Page 1 **"), 1);
  }

  // The standard charts in portrait and the wall charts in landscape, as RTF
  // on A4 and on letter, with places (the standard ones over more than one
  // page): LibreOffice lays out each page as it was printed on that paper.
  void chartsAsRtf_data() {
    QTest::addColumn<bool>("ancestry");
    QTest::addColumn<bool>("wall");
    QTest::addColumn<int>("paper");
    for (const bool wall : {false, true})
      for (const bool ancestry : {true, false})
        for (const auto& [tag, paper] :
             {std::pair{"letter", QPageSize::Letter}, std::pair{"a4", QPageSize::A4}}) {
          const std::string name =
              std::string(ancestry ? "ancestry-" : "descendants-") + (wall ? "wall-" : "") + tag;
          // The paper goes in as an int to match the column type, and the test casts it back to a
          // page size. The tag, such as "ancestry-wall-a4", also names the output files, so it
          // must differ for each of the eight rows.
          QTest::newRow(name.c_str()) << ancestry << wall << int(paper);
        }
  }
  void chartsAsRtf() {
    QFETCH(bool, ancestry);
    QFETCH(bool, wall);
    QFETCH(int, paper);
    if (!LibreOfficeInstalled()) QSKIP("LibreOffice or pdftotext is not installed");
    // The layout has zero page margins, so the white space around the chart is left to the chart's
    // own margin options.
    const QPageLayout layout(QPageSize(static_cast<QPageSize::PageSizeId>(paper)),
                             wall ? QPageLayout::Landscape : QPageLayout::Portrait, {});
    plat::FakeProfile profile;
    plat::ScopedProfile scoped(&profile);
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    rpt::ChartPageOptions o = rpt::ReadChartPageOptions(ancestry);
    std::int32_t root = ancestry ? kevin_ : zed_;
    if (wall) {
      o.wallChart = true;
      o.wall.box = true;
      o.wall.birth = o.wall.dateAndPlace = true;
      if (ancestry) {
        // The tiled pedigree: more than one tile across and down.
        o.gensPerPage = o.wall.gensPerPage = 3;
        root = tilesRoot_;
      } else {
        // Zebulon's descendants span five generations, so 5 per page keeps them in a single column
        // of tiles.
        o.gensPerPage = o.wall.gensPerPage = 5;
      }
    } else {
      o.birthPlace = o.deathPlace = true;
    }
    const std::string name = QTest::currentDataTag();
    rpt::CChartPagesGenerator printing(ancestry, o);
    const int pages = PrintChart(printing, keep_ + name + "-printed.pdf", root, layout);
    QVERIFY(pages >= 1);
    // A second generator with the same options draws the RTF, so nothing left over from the
    // printed run can affect it.
    rpt::CChartPagesGenerator g(ancestry, o);
    g.SetRTFOutput(true);
    g.SetOutputFileName(keep_ + name + ".rtf");
    // This device has no printer behind it, only the same 600 dpi and paper. Page breaks need no
    // action from the caller, hence the empty newPage, and the page count must still equal the
    // printed one.
    fw::CQtReportDevice dc(600, layout);
    QCOMPARE(DrawChart(g, dc, root, [] {}), pages);
    QCOMPARE(ConvertWithLibreOffice({keep_ + name + ".rtf"}, "pdf", keep_ + "lo"), 0);
    // An empty answer means that the pages agree; otherwise the text tells the difference and goes
    // into the failure message.
    const std::string differs =
        RtfPagesDifferFromPrinted(keep_ + name + "-printed.pdf", keep_ + "lo/" + name + ".pdf");
    QVERIFY2(differs.empty(), (name + ": " + differs).c_str());
  }

  // Rows whose places are longer than the page is wide end at the right
  // margin, printed and in LibreOffice, on A4 and on letter.
  void longPlacesStayInsideTheMargin() {
    if (!LibreOfficeInstalled()) QSKIP("LibreOffice or pdftotext is not installed");
    const std::int32_t root = Person("Wilhelmina", "Longplace", 'F', 1800, 1870);
    std::int32_t parent = root;
    // Builds a single line of mothers and daughters, from Wilhelmina to Child3, who is born in
    // 1905. Each daughter becomes the parent of the next pass, so afterwards parent holds the
    // youngest.
    for (int g = 0; g < 4; ++g) {
      const std::int32_t spouse = Person("Spouse" + std::to_string(g), "Farfield", 'M', 1798, 1880);
      const std::int32_t child =
          Person("Child" + std::to_string(g), "Longplace", 'F', 1830 + 25 * g, 1900 + 25 * g);
      Child(Marry(spouse, parent), child);
      parent = child;
    }
    // The places must be in the records before the first chart is drawn. The two numbers are those
    // of the first and the last person added above.
    QCOMPARE(GiveLongPlaces(root, parent), 0);
    plat::FakeProfile profile;
    plat::ScopedProfile scoped(&profile);
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    for (const bool ancestry : {true, false})
      for (const auto& [tag, paper] :
           {std::pair{"letter", QPageSize::Letter}, std::pair{"a4", QPageSize::A4}}) {
        const std::string name =
            std::string(ancestry ? "long-ancestry-" : "long-descendants-") + tag;
        const QPageLayout layout(QPageSize(paper), QPageLayout::Portrait, {});
        rpt::ChartPageOptions o = rpt::ReadChartPageOptions(ancestry);
        o.birthPlace = o.deathPlace = true;
        o.dateType = 2;
        // The same line is drawn from either end: ancestors upward from Child3, descendants
        // downward from Wilhelmina.
        const std::int32_t start = ancestry ? parent : root;
        rpt::CChartPagesGenerator printing(ancestry, o);
        QVERIFY(PrintChart(printing, keep_ + name + "-printed.pdf", start, layout) >= 1);
        rpt::CChartPagesGenerator g(ancestry, o);
        g.SetRTFOutput(true);
        g.SetOutputFileName(keep_ + name + ".rtf");
        fw::CQtReportDevice dc(600, layout);
        QVERIFY(DrawChart(g, dc, start, [] {}) >= 1);
        QCOMPARE(ConvertWithLibreOffice({keep_ + name + ".rtf"}, "pdf", keep_ + "lo"), 0);
        for (const std::string& pdf :
             {keep_ + name + "-printed.pdf", keep_ + "lo/" + name + ".pdf"}) {
          bool placed = false;
          for (const PdfPageWords& page : ReadPdfWords(pdf)) {
            // Chart margins are in thousandths of an inch and PDF widths in points, 72 to the
            // inch. A margin of 500, for example, is 36 points, so on letter paper, 612 points
            // wide, text should end at 576.
            const double margin = page.width - o.standardMargins.right * 72.0 / 1000;
            for (std::size_t i = 0; i < page.words.size(); ++i) {
              // Within a twenty-fourth of an inch: the two measure a little
              // differently; a row that runs on ends far past.
              QVERIFY2(page.rights[i] <= margin + 3,
                       (pdf + ": " + page.words[i].first + " ends at " +
                        std::to_string(page.rights[i]) + " of " + std::to_string(margin))
                           .c_str());
              for (const char* part : {"Middlewick", "Worcestershire", "Kingdom"})
                placed = placed || page.words[i].first.find(part) != std::string::npos;
            }
          }
          // Without this the margin check would pass on a PDF with no words or no places at all.
          // One word holding part of a long place is enough.
          QVERIFY2(placed, pdf.c_str());
        }
      }
  }

  void wallChartOfThreeByTwoTiles() {
    plat::FakeProfile profile;
    plat::ScopedProfile scoped(&profile);
    rpt::ChartPageOptions o = rpt::ReadChartPageOptions(true);
    o.wallChart = true;
    o.gensPerPage = o.wall.gensPerPage = 3;
    o.wall.box = true;
    o.wall.boxCorner = 1;
    o.wall.boxShadow = true;
    o.boxShade = true;
    o.wall.birth = o.wall.dateAndPlace = true;
    rpt::CChartPagesGenerator g(true, o);
    const std::string pdf = keep_ + "ancestry-wall.pdf";
    const int pages = PrintChart(g, pdf, tilesRoot_,
                                 QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, {}));
    // Three columns for seven generations at 3 per page, times two pages of rows. In the tile
    // labels below the column comes first, so they run to (3, 2).
    QCOMPARE(pages, 6);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    for (const char* label :
         {"Tile (1, 1)", "Tile (2, 1)", "Tile (3, 1)", "Tile (1, 2)", "Tile (2, 2)", "Tile (3, 2)"})
      QVERIFY2(text.find(label) != std::string::npos, label);
    // These names sit at the edges of the pedigree: the root, the first and last of the full fifth
    // generation, and the oldest couple. A lost tile or a branch cut short would drop some of
    // them.
    for (const char* name : {"Root Tiles", "F5x0 Tiles", "M5x7 Tiles", "Far7 Tiles", "Mor7 Tiles"})
      QVERIFY2(text.find(name) != std::string::npos, name);
    QVERIFY(text.find("7th") != std::string::npos);
  }

  void descendantsWallChart() {
    plat::FakeProfile profile;
    plat::ScopedProfile scoped(&profile);
    rpt::ChartPageOptions o = rpt::ReadChartPageOptions(false);
    o.wallChart = true;
    o.gensPerPage = o.wall.gensPerPage = 5;
    o.wall.box = true;
    o.wall.birth = o.wall.death = o.wall.date = true;
    rpt::CChartPagesGenerator g(false, o);
    const std::string pdf = keep_ + "descendants-wall.pdf";
    QCOMPARE(PrintChart(g, pdf, zed_,
                        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, {})),
             1);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    const std::string text = PdfText(pdf);
    // A box too narrow for a whole name with its number and years shows the
    // given names as initials; the surname, number and years stay whole.
    for (const char* name : {"Ashdown-1 (b.1820;d.1890)", "Young-2 (b.1822;d.1899)",
                             "Ashdown-5 (b.1875;d.1940)", "Grant-10 (b.1905;d.1988)"})
      QVERIFY2(text.find(name) != std::string::npos, name);
    QCOMPARE(Count(text, "(*Already Printed*)"), 1);  // Kevin under Helen
  }

 private:
  // Zero page margins, as in the other layouts here.
  static QPageLayout PortraitLetter() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, {});
  }
  TempDir dir_;
  std::string keep_;
  // Record numbers filled in by initTestCase. Descendants charts start from zed_, ancestry charts
  // from kevin_ or, for the tiled ones, tilesRoot_.
  std::int32_t zed_ = 0, arthur_ = 0, kevin_ = 0, tilesRoot_ = 0;
};

// QTEST_MAIN creates the Qt application object, which QPrinter needs before it can be used. The
// moc file is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(ChartsPdfTest)
#include "charts_pdf_qtest.moc"
