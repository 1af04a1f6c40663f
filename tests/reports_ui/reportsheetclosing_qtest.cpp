// Closing the Reports and Charts sheet, every page registered: whichever
// pages were visited, and whichever way the sheet closes (Close, Esc on the
// sheet or inside a page, the window's close button, Print, Preview), the
// sheet ends, every visited page writes its settings, and the choices kept
// between openings are dropped after a close and kept for a report that
// runs; once ended, the sheet is driven no more. Each case opens the sheet
// twice in a row; in the sanitizer build a write through choices already
// dropped fails it.

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "AncDescPages.h"
#include "AppOptions.h"
#include "CustomPage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "ListsPage.h"
#include "PersonReportPages.h"
#include "RecordAccess.h"
#include "ReportKinds.h"
#include "ReportSheetPages.h"
#include "ReportSheetTestKit.h"
#include "ReportsPropSheet.h"

namespace {

// RunsReport splits these into the two that run a report and the four that cancel. A new value
// needs a case in ClosingName and CloseSheet and a place in the list of the data function, which
// is written out by hand.
enum class Closing { kClose, kEscape, kEscapeInPage, kWindowClose, kPrint, kPreview };

// The name becomes the second half of a data row's tag, as in "lists_close". The switch has no
// default, and the empty string after it is reached just by a value outside the enumeration.
const char* ClosingName(Closing way) {
  switch (way) {
    case Closing::kClose: return "close";
    case Closing::kEscape: return "escape";
    case Closing::kEscapeInPage: return "escapeInPage";
    case Closing::kWindowClose: return "windowClose";
    case Closing::kPrint: return "print";
    case Closing::kPreview: return "preview";
  }
  return "";
}

// Three expectations of the test hang on this answer: the sheet's result code, whether the choices
// stay in their slot, and whether the view was called.
bool RunsReport(Closing way) { return way == Closing::kPrint || way == Closing::kPreview; }

std::int32_t AddPerson(const char* given, char sex) {
  CIndividualRecord person;
  person.surname = "Hart";
  person.givenNames[0] = given;
  person.sex = sex;
  return static_cast<std::int32_t>(family::Add(person, 0));
}

// A key the page writes with its settings (the pages checked).
struct WrittenKey {
  // Null marks a page whose settings are not checked, so callers test section before they go to
  // the profile.
  const char* section = nullptr;
  const char* key = nullptr;
};
// Five kinds have a key here; the others get an empty WrittenKey and drop out of the checks of the
// settings, though the sheet still shows them.
WrittenKey WrittenKeyOf(int kind) {
  switch (kind) {
    case rpt::kPagePedigree: return {"PedRpt", "PageLM"};
    case rpt::kPageFamilyGroup: return {"FgrRpt", "PageLM"};
    case rpt::kPageAncestry: return {"AncRpt", "Gens"};
    case rpt::kPageDescendants: return {"DescRpt", "Gens"};
    case rpt::kPageLists: return {"LstRpt", "PageLM"};
    default: return {};
  }
}

}  // namespace

// Lets a QVariant, and so a column of the test table, hold a Closing. The macro has to stand
// outside any namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Closing)

class ReportSheetClosingTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // The two scopes below hold the addresses of these fakes. Members are destroyed in reverse
  // order, so the scopes must stay declared after the fakes.
  plat::FakeProfile profile_;
  plat::FakeMessageBox boxes_;
  std::unique_ptr<plat::ScopedProfile> profileScope_;
  std::unique_ptr<plat::ScopedMessageBox> boxScope_;
  CAppOptions options_;
  QPrinter printer_;
  std::string list_;
  FakeView view_;

  // visited must not be empty, since front() gives the start page. The constructor takes that kind
  // less one, so kind 1 is passed as 0.
  std::unique_ptr<CReportsPropSheet> OpenSheet(const std::vector<int>& visited) {
    CReportsPropSheet::Environment env;
    env.options = &options_;
    env.printer = &printer_;
    env.marriagesList = &list_;
    auto sheet = std::make_unique<CReportsPropSheet>(view_, env, visited.front() - 1);
    sheet->show();
    // The first kind is shown once more here, and the last one stays current, which the test
    // checks before it closes the sheet.
    for (int kind : visited) sheet->ShowPageOfKind(kind);
    return sheet;
  }

  static void CloseSheet(CReportsPropSheet& sheet, Closing way) {
    auto button = [&sheet](int id) {
      QPushButton* b = sheet.Control<QPushButton>(id);
      // A QVERIFY returns without a value and cannot stand in a lambda that answers a pointer, so
      // a missing button ends the run here instead of being clicked through null.
      if (b == nullptr) qFatal("button %d missing", id);
      return b;
    };
    switch (way) {
      case Closing::kClose: button(fw::kIdCancel)->click(); break;
      case Closing::kEscape: QTest::keyClick(&sheet, Qt::Key_Escape); break;
      // The key goes to the page widget and not to the sheet, so the case holds just when Escape
      // pressed in a child still ends the sheet.
      case Closing::kEscapeInPage: QTest::keyClick(sheet.CurrentPage(), Qt::Key_Escape); break;
      case Closing::kWindowClose: sheet.close(); break;
      case Closing::kPrint: button(fw::kIdOk)->click(); break;
      case Closing::kPreview: button(CReportsPropSheet::kIdcPreview)->click(); break;
    }
  }

 private slots:
  void initTestCase() {
    const std::string path = dir_.filePath("closing.orv").toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    const std::int32_t adam = AddPerson("Adam", 'M');
    const std::int32_t beth = AddPerson("Beth", 'F');
    // With kRelHusband the call joins two persons and answers the marriage's number. With
    // kRelParents, below, the second person is 0 and that number goes in as the last argument.
    const std::int32_t mrin = DbSetRelation(adam, beth, db::kRelHusband, 0);
    QVERIFY(mrin > 0);
    QVERIFY(DbSetRelation(AddPerson("Cole", 'M'), 0, db::kRelParents, mrin) > 0);
    view_.rin = adam;
    view_.mrin = mrin;
    // Writing PDF needs no installed printer, and the fixed paper keeps the pages independent of
    // the machine's default.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    RegisterPedigreeAndFamilyGroupPages();
    RegisterAncestryAndDescendantsPages();
    RegisterPersonReportPages();
    RegisterListsPage();
    rptui::RegisterCustomPage();
    // Value 0 is left out, and cleanupTestCase takes back the same range, 1 to kCount - 1.
    for (int c = 1; c < static_cast<int>(rpt::GeneratorClass::kCount); ++c)
      RegisterGenerator(static_cast<rpt::GeneratorClass>(c), true);
  }
  void cleanupTestCase() {
    for (int kind : RegisteredReportSheetPages()) RegisterReportSheetPage(kind, nullptr);
    for (int c = 1; c < static_cast<int>(rpt::GeneratorClass::kCount); ++c)
      RegisterGenerator(static_cast<rpt::GeneratorClass>(c), false);
    DbCloseCurrent();
  }
  // Runs before each data row. The fakes are emptied by assignment in place, so the addresses
  // given to the scopes stay good.
  void init() {
    profileScope_ = std::make_unique<plat::ScopedProfile>(&profile_);
    boxScope_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    profile_ = plat::FakeProfile();
    boxes_.Clear();
    options_ = CAppOptions();
    view_.calls.clear();
    // These three outlive a sheet. Without the reset, the choices kept by a Print row would greet
    // the first sheet of the next row.
    rpt::CurrentReportRunState() = {};
    rpt::CurrentReportRequest() = {};
    rpt::ReportChoiceSlot().reset();
  }
  void cleanup() {
    boxScope_.reset();
    profileScope_.reset();
  }

  // Five sets of pages by six ways give thirty rows. The last set asks the registry, so
  // initTestCase must have registered the pages by then, as Qt Test's order ensures.
  void everyWayOfClosingAfterAnyPagesEndsTheSheetOnce_data() {
    QTest::addColumn<std::vector<int>>("visited");
    QTest::addColumn<Closing>("way");
    const std::vector<std::pair<const char*, std::vector<int>>> sets = {
        {"lists", {rpt::kPageLists}},
        {"listsThenPedigree", {rpt::kPageLists, rpt::kPagePedigree}},
        {"pedigreeThenLists", {rpt::kPagePedigree, rpt::kPageLists}},
        {"familyGroupListsDescendants",
         {rpt::kPageFamilyGroup, rpt::kPageLists, rpt::kPageDescendants}},
        {"everyPage", RegisteredReportSheetPages()},
    };
    for (const auto& [name, visited] : sets)
      for (Closing way : {Closing::kClose, Closing::kEscape, Closing::kEscapeInPage,
                          Closing::kWindowClose, Closing::kPrint, Closing::kPreview})
        QTest::newRow((std::string(name) + "_" + ClosingName(way)).c_str()) << visited << way;
  }
  void everyWayOfClosingAfterAnyPagesEndsTheSheetOnce() {
    QFETCH(std::vector<int>, visited);
    QFETCH(Closing, way);
    // Pins the number of pages, so that one more or one fewer registered page fails here and does
    // not quietly change what "everyPage" covers.
    QCOMPARE(RegisteredReportSheetPages().size(), std::size_t{10});
    for (int round = 0; round < 2; ++round) {
      // The run state and the recorded calls start afresh in each round, but the choice slot does
      // not: after Print or Preview the second sheet opens on what the first one kept.
      rpt::CurrentReportRunState() = {};
      view_.calls.clear();
      auto sheet = OpenSheet(visited);
      QCOMPARE(sheet->CurrentPage()->Logic().PageKind(), visited.back());
      CloseSheet(*sheet, way);
      QApplication::processEvents();
      QVERIFY2(!sheet->isVisible(), "the sheet stays open");
      // Print and Preview both end with the OK code, and the four other ways with Cancel.
      QCOMPARE(sheet->result(), RunsReport(way) ? fw::kIdOk : fw::kIdCancel);
      // A report that runs keeps the choices for the sheet that opens after
      // it; a close drops them.
      QCOMPARE(rpt::ReportChoiceSlot() != nullptr, RunsReport(way));
      QCOMPARE(view_.calls.empty(), !RunsReport(way));
      for (int kind : visited)
        if (const WrittenKey written = WrittenKeyOf(kind); written.section != nullptr)
          QVERIFY2(profile_.GetInt(written.section, written.key, -1) != -1, written.section);
      // Driven after it ended (as a second close under way would), the sheet
      // shows no other page, writes no settings, keeps or drops nothing more
      // and runs no report.
      std::vector<int> values;
      // values is filled in registry order under the same filter as the loop that puts them back
      // through next, so the two loops must stay alike.
      for (int kind : RegisteredReportSheetPages())
        if (const WrittenKey written = WrittenKeyOf(kind); written.section != nullptr) {
          values.push_back(profile_.GetInt(written.section, written.key, -1));
          // The value -7 is a marker: a settings write after the end would replace it, and the
          // comparison below would fail.
          profile_.SetInt(written.section, written.key, -7);
        }
      const bool kept = rpt::ReportChoiceSlot() != nullptr;
      const std::size_t calls = view_.calls.size();
      for (int kind : RegisteredReportSheetPages()) sheet->ShowPageOfKind(kind);
      // int{} gives the braced list one element type, without which the loop over it would not
      // compile.
      for (int id : {int{fw::kIdCancel}, int{fw::kIdOk}, int{CReportsPropSheet::kIdcPreview}})
        sheet->Control<QPushButton>(id)->click();
      sheet->reject();
      QApplication::processEvents();
      QCOMPARE(sheet->CurrentPage()->Logic().PageKind(), visited.back());
      std::size_t next = 0;
      for (int kind : RegisteredReportSheetPages())
        if (const WrittenKey written = WrittenKeyOf(kind); written.section != nullptr) {
          QCOMPARE(profile_.GetInt(written.section, written.key, -1), -7);
          // The next round opens on the values the sheet wrote.
          profile_.SetInt(written.section, written.key, values[next++]);
        }
      QCOMPARE(rpt::ReportChoiceSlot() != nullptr, kept);
      QCOMPARE(view_.calls.size(), calls);
    }
  }
};

QTEST_MAIN(ReportSheetClosingTest)
#include "reportsheetclosing_qtest.moc"
