// The Ahnentafel and the Modified Register printed on a Qt PDF printer:
// pdftotext finds each person's number and name on the page the book's index
// gives. With KORVANE_REPORT_KEEP set the PDFs are kept there, to look at
// their pages (pdftoppm).
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <vector>

#include "BookKinds.h"
#include "BookPagination.h"
#include "BookReportGenerator.h"
#include "ChartBox.h"
#include "CitationRecord.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "LibreOffice.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "QtReportDevice.h"
#include "RecordAccess.h"
#include "ReportKindPdf.h"
#include "SourceRecord.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "TestPictures.h"

namespace {

std::int32_t Person(const std::string& given, const std::string& surname, char sex, int born) {
  CIndividualRecord p;
  p.givenNames[0] = given;
  p.surname = surname;
  p.sex = sex;
  p.birth.date.Set(born, 4, 2);
  p.birth.place[0] = "Ashbourne";
  return static_cast<std::int32_t>(family::Add(p, 0));
}

// Four generations of ancestors above the start person, each with notes and
// a cited birth; a line of descendants below the oldest couple.
std::int32_t BuildFamily(std::vector<std::int32_t>& everyone) {
  CSourceRecord source;
  source.title = "Parish Register of Saint Oswald";
  const std::int32_t register_ = DbAddRecord(db::kSource, 0, &source);
  const char* surnames[] = {"Harrington", "Whitfield", "Osborne",  "Kendrick", "Pemberton",
                            "Ashcroft",   "Blackwood", "Carrow",   "Dunmore",  "Ellery",
                            "Fairbairn",  "Gresham",   "Holloway", "Ingram",   "Jessop"};
  std::vector<std::int32_t> level{Person("Eleanor", "Harrington", 'F', 1950)};
  everyone = level;
  int next = 1;
  for (int generation = 2; generation <= 4; ++generation) {
    std::vector<std::int32_t> parents;
    for (std::int32_t child : level) {
      const std::int32_t father =
          Person("Thomas", surnames[next++ % 15], 'M', 1950 - 28 * generation);
      const std::int32_t mother =
          Person("Mary", surnames[next++ % 15], 'F', 1952 - 28 * generation);
      const std::int32_t mrin = DbSetRelation(father, mother, db::kRelHusband, 0);
      Stored(DbSetRelation(child, 0, db::kRelParents, mrin), "link");
      parents.push_back(father);
      parents.push_back(mother);
    }
    level = parents;
    everyone.insert(everyone.end(), parents.begin(), parents.end());
  }
  for (std::int32_t rin : everyone) {
    std::string notes;
    for (int p = 0; p < 3; ++p)
      notes +=
          "A paragraph of family notes, told by a cousin and written down in the "
          "parish book, long enough to wrap over several lines.\r\n\r\n";
    Stored(DbSetNotes(rin, notes, 0, 0, db::kIndividual), "notes");
    CCitationRecord c;
    c.sourceRin = register_;
    c.ownerLetter = db::kOwnerBirth;
    c.ownerNumber = rin;
    c.pageText = "folio " + std::to_string(rin);
    Stored(DbAddRecord(db::kCitation, 0, &c), "record");
  }
  return everyone.front();
}

// People with long lives: born, died and buried in named places, with two
// paragraphs of notes each and a cited birth, so that their narratives run
// over many full lines.
class LongLives {
 public:
  std::int32_t Add(const std::string& surname, char sex, int born) {
    const char* towns[] = {"Ashbourne",    "Wirksworth", "Matlock Bath", "Bakewell",
                           "Chesterfield", "Belper",     "Cromford",     "Hartington"};
    const char* given[] = {"William", "Elizabeth", "Jonathan", "Margaret", "Frederick", "Harriet"};
    CIndividualRecord p;
    p.givenNames[0] = given[next_ % 6];
    p.givenNames[1] = given[(next_ + 3) % 6];
    p.surname = surname;
    p.sex = sex;
    p.birth.date.Set(born, 1 + next_ % 12, 1 + next_ % 28);
    p.birth.place[0] = towns[next_ % 8];
    p.birth.place[1] = "High Peak";
    p.birth.place[2] = "Derbyshire";
    p.birth.place[3] = "England";
    p.death.date.Set(born + 61 + next_ % 17, 1 + (next_ + 5) % 12, 1 + (next_ + 9) % 28);
    p.death.place[0] = towns[(next_ + 3) % 8];
    p.death.place[2] = "Derbyshire";
    p.burial.date = p.death.date;
    p.burial.place[0] = towns[(next_ + 3) % 8];
    ++next_;
    const auto rin = static_cast<std::int32_t>(family::Add(p, 0));
    std::string notes;
    for (int paragraph = 0; paragraph < 2; ++paragraph)
      notes +=
          "Remembered by the family as a careful keeper of the accounts of the farm and of the "
          "chapel, who wrote the names of every child into the front of the old bible.\r\n\r\n";
    Stored(DbSetNotes(rin, notes, 0, 0, db::kIndividual), "notes");
    if (source_ == 0) {
      CSourceRecord source;
      source.title = "Parish Registers of the Wirksworth Hundred, Baptisms and Burials";
      source_ = DbAddRecord(db::kSource, 0, &source);
    }
    CCitationRecord c;
    c.sourceRin = source_;
    c.ownerLetter = db::kOwnerBirth;
    c.ownerNumber = rin;
    c.pageText = "volume " + std::to_string(rin % 7 + 1) + ", folio " + std::to_string(rin);
    Stored(DbAddRecord(db::kCitation, 0, &c), "record");
    return rin;
  }

 private:
  int next_ = 0;
  std::int32_t source_ = 0;
};

// Four generations of descendants of one couple, each child with a spouse
// and three children of his own. Answers the couple's husband.
std::int32_t BuildDescendants(LongLives& lives) {
  const std::int32_t root = lives.Add("Harrington", 'M', 1800);
  std::vector<std::int32_t> level{root};
  for (int generation = 1; generation <= 3; ++generation) {
    std::vector<std::int32_t> children;
    for (std::int32_t parent : level) {
      const bool male = DbGetSex(parent) == 'M';
      const std::int32_t spouse =
          lives.Add(male ? "Whitfield" : "Osborne", male ? 'F' : 'M', 1800 + 28 * (generation - 1));
      const std::int32_t mrin = male ? DbSetRelation(parent, spouse, db::kRelHusband, 0)
                                     : DbSetRelation(spouse, parent, db::kRelHusband, 0);
      for (int c = 0; c < 3; ++c) {
        const std::int32_t child =
            lives.Add(male ? "Harrington" : "Osborne", c % 2 == 0 ? 'M' : 'F',
                      1800 + 28 * generation + 2 * c);
        Stored(DbSetRelation(child, 0, db::kRelParents, mrin), "link");
        children.push_back(child);
      }
    }
    level = children;
  }
  return root;
}

// Five generations of ancestors: both parents of everyone above the start.
// Answers the start person.
std::int32_t BuildAncestors(LongLives& lives) {
  const std::int32_t start = lives.Add("Kendrick", 'M', 1950);
  std::vector<std::int32_t> level{start};
  for (int generation = 1; generation <= 4; ++generation) {
    std::vector<std::int32_t> parents;
    for (std::int32_t child : level) {
      const std::int32_t father = lives.Add("Kendrick", 'M', 1950 - 28 * generation);
      const std::int32_t mother = lives.Add("Pemberton", 'F', 1952 - 28 * generation);
      Stored(DbSetRelation(child, 0, db::kRelParents,
                           DbSetRelation(father, mother, db::kRelHusband, 0)),
             "link");
      parents.push_back(father);
      parents.push_back(mother);
    }
    level = parents;
  }
  return start;
}

// A line of fathers over the given number of generations above the start:
// the book numbers them 1, 2, 4, ... 2^(generations - 1). Answers the start.
std::int32_t BuildLine(LongLives& lives, int generations) {
  const std::int32_t start = lives.Add("Kendrick", 'M', 1950);
  std::int32_t child = start;
  for (int generation = 1; generation < generations; ++generation) {
    const std::int32_t father = lives.Add("Kendrick", 'M', 1950 - 28 * generation);
    Stored(DbSetRelation(child, 0, db::kRelParents, DbSetRelation(father, 0, db::kRelHusband, 0)),
           "link");
    child = father;
  }
  return start;
}

// Pages of a PDF as pdftotext counts them.
int PdfPages(const std::string& pdf) { return static_cast<int>(ReadPdfWords(pdf).size()); }

}  // namespace

class BooksPdfTest : public QObject {
  Q_OBJECT
 private:
  // Prints the book; fills page -> text and checks every index entry.
  void PrintAndCheck(bool modifiedRegister, std::int32_t start, const std::string& pdf,
                     std::size_t persons) {
    int pages = 0;
    std::vector<IndexExpectation> expected;
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setResolution(600);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      printer.setPageSize(QPageSize(QPageSize::Letter));
      fw::CQtReportDevice dc(&printer);
      dc.SetMapMode(rpt::MM_HIENGLISH);
      rpt::PrintableArea area;
      rpt::GetPrintableMargins(dc, 1000, 1000, 1000, 1000, area, false);
      pages = rpt::PaginateBookKind(modifiedRegister, &dc, area.width, area.height, start);
      QVERIFY(pages > 2);
      CBookReportGenerator g(modifiedRegister);
      g.BeginPrinting(&dc, nullptr);
      CPrintInfo info;
      for (int page = 1; page <= pages; ++page) {
        if (page > 1) printer.newPage();
        dc.SetMapMode(rpt::MM_HIENGLISH);
        info.currentPage = page;
        QCOMPARE(g.DrawPage(&dc, &info), 1);
      }
      // What the index says: every listed person's number and page.
      expected = IndexOfTheBook(modifiedRegister);
      rpt::CleanupBookPages();
    }
    QCOMPARE(expected.size(), persons);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    CheckIndexPages(pdf, expected);
  }

 private slots:
  void indexPagesMatchThePrintedPages() {
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile(&profile);
    profile.SetInt("BkRpt", "OtherNotes", 1);
    profile.SetInt("BkRpt", "EmbedNotes", 0);
    profile.SetInt("BkRpt", "SourceNotes", 1);
    profile.SetInt("BkRpt", "EndChap", 0);
    profile.SetInt("BkRpt", "Index", 1);
    profile.SetInt("BkRpt", "PhotoOpt", 1);
    profile.SetInt("BkRpt", "PhotoRsrv", 1);
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes(&boxes);
    TempDir dir;
    const QString keepEnv = qEnvironmentVariable("KORVANE_REPORT_KEEP");
    const std::string keep = keepEnv.isEmpty() ? dir.Path() : keepEnv.toStdString() + "/";
    const std::string family = dir.Path() + "books.fam";
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    std::vector<std::int32_t> everyone;
    const std::int32_t start = BuildFamily(everyone);
    PrintAndCheck(false, start, keep + "ahnentafel.pdf", 15);
    profile.SetInt("BkRpt", "PhotoPlace", 1);
    profile.SetInt("BkRpt", "EndChap", 1);
    // The oldest father: his line of four generations down to the start. A
    // carried child is listed under its parents and again with its own
    // paragraph: 1 + 2 x 2 + 1 listings.
    PrintAndCheck(true, everyone.back() - 1, keep + "register.pdf", 6);
    DbCloseCurrent();
    QVERIFY(boxes.Calls().empty());
  }

  // Each book printed and saved as RTF on the same paper: LibreOffice lays
  // the RTF out on exactly the pages of the print, so that every entry of
  // the book's index points where it points in the print: a start person
  // whose name is wider than the title line (the name is fitted to the width
  // the title leaves) and a photo beside every person (embedded in the RTF
  // at the printed size) keep the pages too.
  void rtfTakesThePagesOfThePrint_data() {
    QTest::addColumn<bool>("modifiedRegister");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("appendix");  // notes and sources in appendices
    QTest::addColumn<bool>("longName");  // the start person's name wider than the page
    QTest::addColumn<bool>("photos");    // a photo of every person
    QTest::addColumn<bool>("line31");    // a line of 31 generations: numbers of ten digits
    for (const bool modifiedRegister : {true, false})
      for (const auto& [tag, paper] :
           {std::pair{"letter", QPageSize::Letter}, std::pair{"a4", QPageSize::A4}}) {
        const std::string name = std::string(modifiedRegister ? "register-" : "ahnentafel-") + tag;
        QTest::newRow(name.c_str()) << modifiedRegister << int(paper) << false << false << false << false;
        // The appendices once for each book, on the other paper for each;
        // the long name and the photos likewise.
        if (modifiedRegister == (paper == QPageSize::A4)) {
          QTest::newRow((name + "-appendix").c_str())
              << modifiedRegister << int(paper) << true << false << false << false;
          QTest::newRow((name + "-photos").c_str())
              << modifiedRegister << int(paper) << false << false << true << false;
        } else {
          QTest::newRow((name + "-longname").c_str())
              << modifiedRegister << int(paper) << false << true << false << false;
        }
      }
    // Entry numbers of five to ten digits, every chapter on the same pages;
    // with the appendix the notes' headings number them too.
    QTest::newRow("ahnentafel-a4-line31")
        << false << int(QPageSize::A4) << false << false << false << true;
    QTest::newRow("ahnentafel-letter-line31")
        << false << int(QPageSize::Letter) << false << false << false << true;
    QTest::newRow("ahnentafel-letter-line31-appendix")
        << false << int(QPageSize::Letter) << true << false << false << true;
  }
  void rtfTakesThePagesOfThePrint() {
    QFETCH(bool, modifiedRegister);
    QFETCH(int, paper);
    QFETCH(bool, appendix);
    QFETCH(bool, longName);
    QFETCH(bool, photos);
    QFETCH(bool, line31);
    if (!LibreOfficeInstalled()) QSKIP("LibreOffice or pdftotext is not installed");
    plat::FakeProfile profile;
    plat::ScopedProfile scopedProfile(&profile);
    profile.SetInt("BkRpt", "OtherNotes", 1);
    profile.SetInt("BkRpt", "EmbedNotes", appendix ? 0 : 1);
    profile.SetInt("BkRpt", "SourceNotes", appendix ? 1 : 0);
    profile.SetInt("BkRpt", "Index", 1);
    profile.SetInt("BkRpt", "PhotoOpt", photos ? 1 : 0);
    if (line31) {
      profile.SetInt("BkRpt", "EndChap", 0);
      profile.SetInt("BkRpt", "NewPg", 0);
      profile.SetInt("BkRpt", "Gens", 32);
    }
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes(&boxes);
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    TempDir dir;
    const QString keepEnv = qEnvironmentVariable("KORVANE_REPORT_KEEP");
    const std::string keep = keepEnv.isEmpty() ? dir.Path() : keepEnv.toStdString() + "/";
    const std::string family = dir.Path() + "descendants.fam";
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    LongLives lives;
    const std::int32_t start = line31             ? BuildLine(lives, 31)
                               : modifiedRegister ? BuildDescendants(lives)
                                                  : BuildAncestors(lives);
    if (longName) {
      CIndividualRecord person;
      QCOMPARE(family::Read(person, start), 1);
      person.title = "Sir";
      person.givenNames[0] = "Bartholomew";
      person.givenNames[1] = "Maximilian";
      person.givenNames[2] = "Aloysius Fortescue";
      person.surname = "Featherstonehaugh-Cholmondeley-Montmorency";
      QCOMPARE(family::Update(person, 0), 1);
    }
    if (photos) {
      const int count = DbGetRecordCount(db::kIndividual);
      for (std::int32_t rin = 1; rin <= count; ++rin) {
        const std::string path = dir.Path() + "photo" + std::to_string(rin) + ".png";
        QVERIFY(testpic::Quadrants(60 + rin % 3 * 20, 80).save(QString::fromStdString(path)));
        auto item = std::make_unique<CMultimediaItem>();
        item->fileName = path;
        item->kind = CMultimediaItem::kPhoto;
        item->flags |= CMultimediaItem::kFlagDefault;
        QCOMPARE(DbSaveMultimediaChain(rin, item.get(), db::kIndividual), 1);
      }
    }
    const QPageLayout layout(QPageSize(static_cast<QPageSize::PageSizeId>(paper)),
                             QPageLayout::Portrait, {});
    const std::string name = QTest::currentDataTag();
    const std::string printed = keep + name + "-printed.pdf";
    int pages = 0;
    std::vector<IndexExpectation> index;
    {
      QPrinter printer(QPrinter::HighResolution);
      SetUpPdfPrinter(printer, printed, layout.pageSize());
      fw::CQtReportDevice dc(&printer);
      pages = PrintBook(
          modifiedRegister, dc, start, [&] { printer.newPage(); }, "", &index);
    }
    QVERIFY2(pages > 4, std::to_string(pages).c_str());
    QVERIFY(index.size() > 10);
    {
      fw::CQtReportDevice dc(600, layout);
      QCOMPARE(PrintBook(
                   modifiedRegister, dc, start, [] {}, keep + name + ".rtf"),
               pages);
    }
    DbCloseCurrent();
    const std::string rtfText = ReadAll(keep + name + ".rtf");
    // Every number's line starts far enough left of the number's tab stop
    // for the widest number of the book, as the RTF's own font and size set
    // it: no number passes its stop, whatever its digits.
    const std::vector<RtfLabelLine> labelled = RtfLabelLines(rtfText);
    QVERIFY(labelled.size() > 10);
    double widest = 0;
    std::string widestLabel;
    for (const RtfLabelLine& line : labelled)
      if (const double w = TwipsWide(line); w > widest) {
        widest = w;
        widestLabel = line.label;
      }
    if (line31) QVERIFY2(widestLabel.rfind("1073741824.", 0) == 0, widestLabel.c_str());
    for (const RtfLabelLine& line : labelled)
      QVERIFY2(line.stop - line.start >= widest,
               ("\"" + line.label + "\" ends at " + std::to_string(line.stop) + " from " +
                std::to_string(line.start) + "; \"" + widestLabel + "\" takes " +
                std::to_string(widest))
                   .c_str());
    // Photos are embedded, none linked.
    QCOMPARE(rtfText.find("IMPORT"), std::string::npos);
    if (photos) QVERIFY(rtfText.find("\\pngblip") != std::string::npos);
    QCOMPARE(ConvertWithLibreOffice({keep + name + ".rtf"}, "pdf", keep + "lo"), 0);
    QCOMPARE(PdfPages(printed), pages);
    const std::string read = keep + "lo/" + name + ".pdf";
    QCOMPARE(PdfPages(read), pages);
    // Every index entry: its number and surname on its page, printed and in
    // LibreOffice.
    CheckIndexPages(printed, index);
    CheckIndexPages(read, index);
    if (photos) {
      // LibreOffice shows every photo the print shows.
      const int printedPhotos = PdfImageCount(printed);
      QVERIFY(printedPhotos > 10);
      QCOMPARE(PdfImageCount(read), printedPhotos);
    }
  }

 private:
  struct IndexExpectation {
    std::string number, surname;
    int page;
  };

  // Every listed person's number, surname and page as the book's index gives
  // them (a Modified Register spouse is shown by name only and left out).
  static std::vector<IndexExpectation> IndexOfTheBook(bool modifiedRegister) {
    std::vector<IndexExpectation> expected;
    const rpt::BookRun& run = rpt::CurrentBook();
    rpt::BookIndexEntry e;
    for (std::uint32_t n = 0; rpt::GetBookIndexEntry(n, e); ++n) {
      CIndividualRecord person;
      if (DbGetRecord(e.payload1, db::kIndividual, &person) != 1) continue;
      std::uint32_t number = 0;
      int page = 0;
      if (modifiedRegister) {
        const auto& listing = run.listings.at({e.payload3, e.payload2});
        if (listing.spouse) continue;
        number = listing.number;
        page = run.blockPage[listing.block];
      } else {
        const rpt::BookPerson* p = rpt::GetBookPerson(e.payload3);
        number = p->number;
        page = p->page;
      }
      expected.push_back({std::to_string(number), person.surname, page});
    }
    return expected;
  }

  // A line of an RTF book that opens with a right-aligned label: the
  // label's tab stop and where the line starts (left plus first-line
  // indent), in twips; the label and the face and half-points it is set in.
  struct RtfLabelLine {
    int stop = 0, start = 0;
    std::string label, face;
    int halfPoints = 0;
  };

  static std::vector<RtfLabelLine> RtfLabelLines(const std::string& rtf) {
    std::map<std::string, std::string> faces;
    const std::regex entry(R"(\{\\f(\d+)\\f[a-z]+\\fcharset\d+ ([^;}]*);\})");
    const std::size_t tableEnd = rtf.find("{\\colortbl");
    for (std::sregex_iterator it(rtf.begin(), rtf.begin() + static_cast<long>(tableEnd), entry), end;
         it != end; ++it)
      faces[(*it)[1].str()] = (*it)[2].str();
    std::vector<RtfLabelLine> lines;
    const std::string open = "\\pard\\tqr \\tx";
    const std::regex head(R"(^(\d+)(?:\\tq[lr] \\tx\d+)*\\li(-?\d+)\\fi(-?\d+) )");
    const std::regex font(R"(\\f(\d+)\\fs(\d+))");
    for (std::size_t at = rtf.find(open); at != std::string::npos; at = rtf.find(open, at + 1)) {
      const std::size_t from = at + open.size();
      const std::size_t tab = rtf.find("\\tab ", from);
      if (tab == std::string::npos) break;
      const std::string before = rtf.substr(from, tab - from);
      std::smatch m;
      if (!std::regex_search(before, m, head)) continue;
      RtfLabelLine line;
      line.stop = std::stoi(m[1].str());
      line.start = std::stoi(m[2].str()) + std::stoi(m[3].str());
      std::string fontIndex;
      for (std::sregex_iterator it(before.begin(), before.end(), font), end; it != end; ++it) {
        fontIndex = (*it)[1].str();
        line.halfPoints = std::stoi((*it)[2].str());
      }
      line.face = faces[fontIndex];
      line.label = rtf.substr(tab + 5, rtf.find('\\', tab + 5) - tab - 5);
      lines.push_back(std::move(line));
    }
    return lines;
  }

  // How wide the label is set in its face and size, in twips.
  static double TwipsWide(const RtfLabelLine& line) {
    QImage twips(1, 1, QImage::Format_RGB32);
    twips.setDotsPerMeterX(qRound(1440 / 0.0254));
    twips.setDotsPerMeterY(qRound(1440 / 0.0254));
    QFont font(QString::fromStdString(line.face));
    font.setPointSizeF(line.halfPoints / 2.0);
    return QFontMetricsF(font, &twips).horizontalAdvance(QString::fromStdString(line.label));
  }

  // How many pictures the PDF's pages show, as pdfimages lists them.
  static int PdfImageCount(const std::string& pdf) {
    QProcess list;
    list.start("pdfimages", {"-list", QString::fromStdString(pdf)});
    if (!list.waitForFinished(60000) || list.exitCode() != 0) return -1;
    const QList<QByteArray> lines = list.readAllStandardOutput().split('\n');
    int count = 0;
    // Two heading lines; then one line per picture, its kind "image" (a
    // soft mask is listed as "smask").
    for (const QByteArray& line : lines)
      if (line.simplified().split(' ').value(2) == "image") ++count;
    return count;
  }

  // Each expected number and surname on its page of the PDF.
  static void CheckIndexPages(const std::string& pdf, const std::vector<IndexExpectation>& index) {
    const std::vector<std::string> pages = TextPages(PdfToText(pdf, false));
    for (const IndexExpectation& x : index) {
      QVERIFY2(x.page >= 1 && x.page <= static_cast<int>(pages.size()),
               (pdf + ": page " + std::to_string(x.page)).c_str());
      const std::string& text = pages[static_cast<std::size_t>(x.page - 1)];
      const std::regex number("(^|[^0-9])" + x.number + "([^0-9]|$)");
      QVERIFY2(std::regex_search(text, number),
               (pdf + ": " + x.number + " on page " + std::to_string(x.page)).c_str());
      // The start person's long surname may be broken at its hyphens.
      const std::string first = x.surname.substr(0, x.surname.find('-'));
      QVERIFY2(text.find(first) != std::string::npos,
               (pdf + ": " + x.surname + " on page " + std::to_string(x.page)).c_str());
    }
  }

  // Lays the book out on dc and draws every page, newPage between pages; with
  // an rtf path the drawing is the RTF document, written there at the end.
  // index, when given, receives what the book's index says. Answers the page
  // count.
  static int PrintBook(bool modifiedRegister, fw::CQtReportDevice& dc, std::int32_t start,
                       const std::function<void()>& newPage, const std::string& rtf,
                       std::vector<IndexExpectation>* index = nullptr) {
    dc.SetMapMode(rpt::MM_HIENGLISH);
    rpt::PrintableArea area;
    rpt::GetPrintableMargins(dc, 1000, 1000, 1000, 1000, area, false);
    const int pages = rpt::PaginateBookKind(modifiedRegister, &dc, area.width, area.height, start);
    if (pages <= 0) return 0;
    CBookReportGenerator g(modifiedRegister);
    if (!rtf.empty()) {
      g.SetRTFOutput(true);
      g.SetOutputFileName(rtf);
    }
    g.BeginPrinting(&dc, nullptr);
    CPrintInfo info;
    info.maxPage = pages;
    for (int page = 1; page <= pages; ++page) {
      if (page > 1) newPage();
      dc.SetMapMode(rpt::MM_HIENGLISH);
      info.currentPage = page;
      if (g.DrawPage(&dc, &info) != 1) return 0;
    }
    if (index != nullptr) *index = IndexOfTheBook(modifiedRegister);
    g.EndPrinting(&dc, &info);
    return pages;
  }
};

QTEST_MAIN(BooksPdfTest)
#include "books_pdf_qtest.moc"
