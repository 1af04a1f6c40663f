// The Individual Summary, Scrapbook and Calendar pages offscreen: their
// tabs, "Use list" and Select against the filter set, the enabling of the
// dependent controls, what leaving a page stores and the calendar's colours.
// With KORVANE_SHOTS=<folder> pictures of the pages are kept there.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "AppOptions.h"
#include "ChartOptionDialogs.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "PersonReportPages.h"
#include "RecordAccess.h"
#include "ReportJob.h"
#include "ReportKinds.h"
#include "ReportSheetTestKit.h"
#include "ReportsPropSheet.h"
#include "ShortcutClaims.h"
#include "TitlesDialogName.h"

namespace {

// Both init and cleanup walk this list, so a class added here is registered before a test and
// unregistered after it. The four entries match the four tabs the sheet shows.
constexpr rpt::GeneratorClass kClasses[] = {
    rpt::GeneratorClass::kBook, rpt::GeneratorClass::kIndividualSummary,
    rpt::GeneratorClass::kScrapbook, rpt::GeneratorClass::kCalendar};

}  // namespace

// Each test opens a real property sheet over a fake profile, message box and view, works its
// controls by id, then reads back control state, stored profile values or recorded calls. One
// family file, opened in initTestCase, serves the tests in turn, while init rebuilds the fakes,
// options and report globals before each. Qt Test runs the slots in declaration order, and the
// last one relies on that because it swaps the open file.
class PersonPagesTest : public QObject {
  Q_OBJECT

 private:
  // openPage counts from 0, while the rpt::kPage constants count from 1, so callers pass the
  // constant minus one. The callbacks hold this, and the environment points at options_ and
  // printer_, so the sheet must not outlive the test object.
  std::unique_ptr<CReportsPropSheet> MakeSheet(int openPage) {
    CReportsPropSheet::Environment env;
    env.options = &options_;
    env.printer = &printer_;
    // Copies filter_ when it is called, not when the sheet is made, so a test can change the
    // filter while the sheet is open.
    env.filterSummary = [this] { return filter_; };
    // Records the RIN each selection starts from and reports success. No list dialog appears, and
    // the length of selectedFrom_ is the number of selections run.
    env.selectIndividuals = [this](std::int32_t start) {
      selectedFrom_.push_back(start);
      return true;
    };
    auto sheet = std::make_unique<CReportsPropSheet>(view_, env, openPage);
    sheet->show();
    return sheet;
  }
  // Looks a control up by id and type. A missing one ends the whole run through qFatal, because
  // QVERIFY returns without a value and so does not fit a function that returns a pointer; callers
  // can use the result unchecked.
  template <class W>
  static W* Ctl(fw::CDialogBase& dialog, int id) {
    W* widget = dialog.Control<W>(id);
    if (widget == nullptr) qFatal("control %d missing", id);
    return widget;
  }
  static QTabWidget* Tabs(CReportsPropSheet& sheet) { return sheet.findChild<QTabWidget*>(); }

  // Holds the family files made by the tests. It is declared first, so it is destroyed last, after
  // the members that follow it.
  QTemporaryDir dir_;
  plat::FakeProfile profile_;
  plat::FakeMessageBox boxes_;
  // The scopes are declared after the fakes they point to, so they are destroyed before them even
  // if cleanup did not run.
  std::unique_ptr<plat::ScopedProfile> profileScope_;
  std::unique_ptr<plat::ScopedMessageBox> boxScope_;
  CAppOptions options_;
  QPrinter printer_;
  FakeView view_;
  rpt::FilterSummary filter_;
  // One entry for each call of selectIndividuals, in order; emptied by init.
  std::vector<std::int32_t> selectedFrom_;
  // RIN of Adam Hart, the one person in pages.orv. init makes him the view's current person.
  std::int32_t adam_ = 0;

 private slots:
  // Runs once before the other slots. If a check fails here, Qt Test skips the tests, so none of
  // them runs without an open file or a valid adam_.
  void initTestCase() {
    const std::string path = dir_.filePath("pages.orv").toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord person;
    person.surname = "Hart";
    person.givenNames[0] = "Adam";
    person.sex = 'M';
    adam_ = static_cast<std::int32_t>(family::Add(person, 0));
    QVERIFY(adam_ > 0);
    // PDF output lets the pages work with a QPrinter where no printer is installed, and the fixed
    // Letter size keeps the machine's default paper out of the results.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    RegisterPersonReportPages();
  }
  // Closes whichever family file is current, which after a full run is empty.orv and not
  // pages.orv, then replaces the four page factories with null.
  void cleanupTestCase() {
    DbCloseCurrent();
    for (int kind :
         {rpt::kPageBooks, rpt::kPageIndividualSummary, rpt::kPageScrapbook, rpt::kPageCalendar})
      RegisterReportSheetPage(kind, nullptr);
  }
  void init() {
    profileScope_ = std::make_unique<plat::ScopedProfile>(&profile_);
    boxScope_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    // Assigning a new value empties the fake in place. Its address stays the same, so the pointer
    // already given to the scope remains valid.
    profile_ = plat::FakeProfile();
    boxes_.Clear();
    options_ = CAppOptions();
    // The baseline for the tests. summaryNotesAndRinsFollowTheChecks sets it to 0 to get the
    // locked Suppress RINs check.
    options_.appendVal = 1;
    view_ = FakeView();
    // Must follow the reset of view_, which would otherwise wipe the starting person again.
    view_.rin = adam_;
    filter_ = {};
    selectedFrom_.clear();
    // The run state, the request and the report choice live outside this object, so without these
    // resets one test's report would carry over into the next.
    rpt::CurrentReportRunState() = {};
    rpt::CurrentReportRequest() = {};
    rpt::ReportChoiceSlot().reset();
    for (auto cls : kClasses) RegisterGenerator(cls, true);
  }
  // Runs after a failed test too. The sheets are locals of the slots, so they are already gone
  // when the scopes are released here.
  void cleanup() {
    for (auto cls : kClasses) RegisterGenerator(cls, false);
    boxScope_.reset();
    profileScope_.reset();
  }

  void tabsAndButtons() {
    auto sheet = MakeSheet(rpt::kPageIndividualSummary - 1);
    QTabWidget* tabs = Tabs(*sheet);
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QString("Books"));
    QCOMPARE(tabs->tabText(1), QString("Individual Summary"));
    QCOMPARE(tabs->tabText(2), QString("Scrapbook"));
    QCOMPARE(tabs->tabText(3), QString("Calendar"));
    // Photos is enabled in the Scrapbook row alone; Titles is enabled in all four.
    const struct {
      int tab;
      bool titles, photos;
    } cases[] = {{0, true, false}, {1, true, false}, {2, true, true}, {3, true, false}};
    // The buttons belong to the sheet and are shared by its pages, so their state is read again
    // after each change of tab.
    for (const auto& c : cases) {
      tabs->setCurrentIndex(c.tab);
      QCOMPARE(Ctl<QPushButton>(*sheet, fw::kIdOk)->text(), QString("Pri&nt"));
      QVERIFY(sheet->IsControlEnabled(CReportsPropSheet::kIdcPreview));
      QCOMPARE(sheet->IsControlEnabled(CReportsPropSheet::kIdcTitles), c.titles);
      QCOMPARE(sheet->IsControlEnabled(CReportsPropSheet::kIdcPhotos), c.photos);
    }
    // No key is claimed twice on any page (the Calendar page's "&Year:"
    // and "Border S&tyle" among them).
    ShortcutClaims claims;
    claims.CollectPages(sheet.get());
    QVERIFY2(claims.Clashes().isEmpty(), qPrintable(claims.Clashes().join("\n")));
  }

  void useListShowsTheFilterAndSelects() {
    // An active filter named "Hart line" with 3 people; the group title and the count label below
    // are built from these values.
    filter_ = {true, "Hart line", 3};
    auto sheet = MakeSheet(rpt::kPageIndividualSummary - 1);
    auto* page = qobject_cast<CIndividualSummaryPage*>(sheet->CurrentPage());
    QVERIFY(page);
    using P = CIndividualSummaryPage;
    QCOMPARE(Ctl<QGroupBox>(*page, P::kIdcPersonGroup)->title(), QString("Starting Person"));
    QCOMPARE(Ctl<QLabel>(*page, P::kIdcName)->text(),
             QString::fromStdString(sheet->Model().StartingName()));
    Shot(*sheet, "summary_person");
    // click() acts as the user would and emits clicked as well as toggled, where setChecked would
    // emit toggled alone.
    Ctl<QCheckBox>(*page, P::kIdcUseList)->click();
    // Turning the list on runs exactly one selection, starting from the current person.
    QCOMPARE(selectedFrom_, std::vector<std::int32_t>{adam_});
    QCOMPARE(Ctl<QGroupBox>(*page, P::kIdcPersonGroup)->title(), QString("Filter - Hart line"));
    QCOMPARE(Ctl<QLabel>(*page, P::kIdcName)->text(), QString("Individuals: 3"));
    QCOMPARE(Ctl<QPushButton>(*page, P::kIdcSearch)->text(), QString("&Select"));
    Shot(*sheet, "summary_list");
    // Select runs the list again; the file still has individuals, so the
    // sheet stays.
    filter_.count = 5;
    Ctl<QPushButton>(*page, P::kIdcSearch)->click();
    QCOMPARE(selectedFrom_.size(), std::size_t{2});
    QCOMPARE(Ctl<QLabel>(*page, P::kIdcName)->text(), QString("Individuals: 5"));
    QVERIFY(sheet->isVisible());
    // Going back to a single person restores the Search caption and runs no selection, so the
    // count stays at 2.
    Ctl<QCheckBox>(*page, P::kIdcUseList)->click();
    QCOMPARE(Ctl<QPushButton>(*page, P::kIdcSearch)->text(), QString("&Search"));
    QCOMPARE(selectedFrom_.size(), std::size_t{2});
  }

  void summaryNotesAndRinsFollowTheChecks() {
    // With appendVal at 0 the Suppress RINs check is shown ticked and disabled, and the 1 it shows
    // is still stored on leaving the page.
    options_.appendVal = 0;
    auto sheet = MakeSheet(rpt::kPageIndividualSummary - 1);
    auto* page = qobject_cast<CIndividualSummaryPage*>(sheet->CurrentPage());
    QVERIFY(page);
    using P = CIndividualSummaryPage;
    QVERIFY(!page->IsControlEnabled(P::kIdcSuppressRin));
    QVERIFY(Ctl<QCheckBox>(*page, P::kIdcSuppressRin)->isChecked());
    QVERIFY(page->IsControlEnabled(P::kIdcActualText));
    // Source notes start out on, so one click turns them off and the three controls that depend on
    // them go grey together.
    Ctl<QCheckBox>(*page, P::kIdcSourceNotes)->click();
    QVERIFY(!page->IsControlEnabled(P::kIdcTitlesOnly));
    QVERIFY(!page->IsControlEnabled(P::kIdcActualText));
    QVERIFY(!page->IsControlEnabled(P::kIdcComments));
    Ctl<QCheckBox>(*page, P::kIdcGeneralNotes)->click();
    QVERIFY(!page->IsControlEnabled(P::kIdcMarkedOnly));
    Tabs(*sheet)->setCurrentIndex(2);  // leaving stores the section
    // The default of -1 tells a stored 0 from a key that was never written.
    QCOMPARE(profile_.GetInt("IndRpt", "Source", -1), 0);
    QCOMPARE(profile_.GetInt("IndRpt", "Notes", -1), 0);
    QCOMPARE(profile_.GetInt("IndRpt", "SuppressRIN", -1), 1);
  }

  void scrapbookKeepsTheLoadedCaptionPosition() {
    // Captions off with position 0 stored: the position buttons start disabled, and the 0 must
    // survive whatever they show later.
    profile_.SetInt("ScrapRpt", "Caption", 0);
    profile_.SetInt("ScrapRpt", "CapPos", 0);
    auto sheet = MakeSheet(rpt::kPageScrapbook - 1);
    auto* page = qobject_cast<CScrapbookPage*>(sheet->CurrentPage());
    QVERIFY(page);
    using P = CScrapbookPage;
    QVERIFY(!page->IsControlEnabled(P::kIdcAbove));
    // setChecked works on a disabled button, where click() would do nothing. The page now shows
    // position 1 while captions are still off.
    Ctl<QRadioButton>(*page, P::kIdcAbove + 1)->setChecked(true);
    QCOMPARE(Ctl<QLabel>(*page, P::kIdcPhotoSize)->text(),
             QString("Use Photo Size ( 1.000\" x 1.000\") As"));
    Ctl<QSpinBox>(*page, P::kIdcAcross)->setValue(150);  // the spin stops at 99
    Ctl<QCheckBox>(*page, P::kIdcBoxes)->click();
    QVERIFY(!page->IsControlEnabled(P::kIdcBoxStyles));
    Shot(*sheet, "scrapbook");
    Tabs(*sheet)->setCurrentIndex(3);
    // The loaded 0 is kept although the second button is checked, because captions are off.
    QCOMPARE(profile_.GetInt("ScrapRpt", "CapPos", -1), 0);
    QCOMPARE(profile_.GetInt("ScrapRpt", "Across", -1), 99);
    QCOMPARE(profile_.GetInt("ScrapRpt", "Box", -1), 0);
    // With captions on, the shown position is the one stored.
    Tabs(*sheet)->setCurrentIndex(2);
    Ctl<QCheckBox>(*page, P::kIdcCaption)->click();
    QVERIFY(page->IsControlEnabled(P::kIdcAbove));
    // Captions are on by now, so the button is enabled and a real click takes effect.
    Ctl<QRadioButton>(*page, P::kIdcAbove + 1)->click();
    Tabs(*sheet)->setCurrentIndex(0);
    QCOMPARE(profile_.GetInt("ScrapRpt", "CapPos", -1), 1);
  }

  void calendarColoursStoredAtOnceAndAgeChecked() {
    profile_.SetInt("CalendarRpt", "Year", 1930);
    // Months are stored from 0, so 5 is June; likewise 11 further down is December.
    profile_.SetInt("CalendarRpt", "Month", 5);
    filter_ = {true, "Hart line", 4};
    auto sheet = MakeSheet(rpt::kPageCalendar - 1);
    auto* page = qobject_cast<CCalendarPage*>(sheet->CurrentPage());
    QVERIFY(page);
    using P = CCalendarPage;
    QCOMPARE(Ctl<QSpinBox>(*page, P::kIdcYear)->value(), 1930);
    QCOMPARE(Ctl<QComboBox>(*page, P::kIdcMonth)->currentText(), QString("June"));
    QCOMPARE(Ctl<QComboBox>(*page, P::kIdcWeekStart)->count(), 7);
    QCOMPARE(Ctl<QComboBox>(*page, P::kIdcWeekStart)->itemText(6), QString("Saturday"));
    QCOMPARE(Ctl<QGroupBox>(*page, P::kIdcFilterGroup)->title(), QString("Filter - Hart line"));
    QCOMPARE(Ctl<QLabel>(*page, P::kIdcCount)->text(), QString("4"));
    Shot(*sheet, "calendar");
    // Stands in for the colour dialog, which would otherwise wait for a user. It ignores the
    // colour passed in.
    page->chooseColour = [](std::uint32_t) { return 0x0000FFu; };
    Ctl<QPushButton>(*page, P::kIdcLines)->click();
    // Read before any change of tab, so the value was written by the click itself. 0x0000FF is
    // stored as upper-case hexadecimal without padding, "0XFF".
    QCOMPARE(profile_.GetString("CalendarRpt", "LineClr", ""), std::string("0XFF"));
    // An age limit below 0 keeps the page (the edit takes three characters,
    // so no more than 999 can be typed).
    Ctl<QLineEdit>(*page, P::kIdcAgeUnder)->setText("-1");
    Tabs(*sheet)->setCurrentIndex(0);
    // The refused change puts the sheet back on the Calendar tab, with one message shown.
    QCOMPARE(Tabs(*sheet)->currentIndex(), 3);
    QCOMPARE(boxes_.Calls().size(), std::size_t{1});
    QCOMPARE(profile_.GetInt("CalendarRpt", "AgeUnder", -1), -1);
    Ctl<QLineEdit>(*page, P::kIdcAgeUnder)->setText("18");
    Ctl<QComboBox>(*page, P::kIdcMonth)->setCurrentIndex(11);
    Tabs(*sheet)->setCurrentIndex(0);
    QCOMPARE(profile_.GetInt("CalendarRpt", "AgeUnder", -1), 18);
    QCOMPARE(profile_.GetInt("CalendarRpt", "Month", -1), 11);
    QCOMPARE(profile_.GetInt("CalendarRpt", "Year", -1), 1930);
  }

  void calendarYearHeldTo100Through2100() {
    using P = CCalendarPage;
    // The arrows stop at the limits.
    const struct {
      // For example, 2099 plus 3 steps would be 2102 but stops at 2100, and 100 minus 1 stays at
      // 100; 1930 minus 2 is inside the range and gives 1928.
      int stored, steps, shown;
    } arrows[] = {{2100, 1, 2100}, {2099, 3, 2100}, {100, -1, 100}, {1930, -2, 1928}};
    for (const auto& a : arrows) {
      profile_.SetInt("CalendarRpt", "Year", a.stored);
      auto sheet = MakeSheet(rpt::kPageCalendar - 1);
      auto* page = qobject_cast<CCalendarPage*>(sheet->CurrentPage());
      QVERIFY(page);
      auto* year = Ctl<QSpinBox>(*page, P::kIdcYear);
      year->stepBy(a.steps);
      QCOMPARE(year->value(), a.shown);
    }
    // A typed or stored year outside the range is refused on Close with the
    // range message and the sheet stays open; a good one closes it.
    const struct {
      // The limits themselves, 100 and 2100, are accepted, while 99 and 2101 just beyond them are
      // refused. The 3000 row types nothing, so a bad stored year is refused as well. A row that
      // closes must have typed text, since it is passed to atoi below.
      int stored;
      const char* typed;  // null: as stored
      bool closes;
    } closes[] = {{1930, "99", false},
                  {3000, nullptr, false},
                  {1930, "2101", false},
                  {1930, "2100", true},
                  {1930, "100", true}};
    for (const auto& c : closes) {
      boxes_.Clear();
      // A new profile for each row, so that a value stored by an earlier row cannot answer the
      // checks of this one.
      profile_ = plat::FakeProfile();
      profile_.SetInt("CalendarRpt", "Year", c.stored);
      auto sheet = MakeSheet(rpt::kPageCalendar - 1);
      auto* page = qobject_cast<CCalendarPage*>(sheet->CurrentPage());
      QVERIFY(page);
      auto* year = Ctl<QSpinBox>(*page, P::kIdcYear);
      if (c.typed != nullptr) {
        // Emptied and then typed key by key, so the text goes through the field's own input
        // handling and not through setValue.
        year->clear();
        QTest::keyClicks(year, c.typed);
      }
      sheet->OnClose();
      QCOMPARE(sheet->isVisible(), !c.closes);
      if (c.closes) {
        QVERIFY(boxes_.Calls().empty());
        QCOMPARE(profile_.GetInt("CalendarRpt", "Year", -1), std::atoi(c.typed));
      } else {
        QCOMPARE(boxes_.Calls().size(), std::size_t{1});
        QCOMPARE(boxes_.Calls()[0].text,
                 std::string("Please enter an integer between 100 and 2100."));
        // Year was preset above and so proves nothing; a Living key that is still absent shows
        // that the refused page stored nothing there.
        QCOMPARE(profile_.GetInt("CalendarRpt", "Living", -1), -1);
        Shot(*sheet, "calendar-year-refused");
      }
    }
  }

  // Leaving the Year field checks it: a year outside 100 to 2100 draws the
  // range message and the keyboard stays in the field; a good one is taken.
  void calendarYearCheckedOnLeavingTheField() {
    using P = CCalendarPage;
    const struct {
      const char* typed;
      bool refused;
    } cases[] = {{"99", true}, {"2101", true}, {"1850", false}};
    for (const auto& c : cases) {
      boxes_.Clear();
      profile_.SetInt("CalendarRpt", "Year", 1930);
      auto sheet = MakeSheet(rpt::kPageCalendar - 1);
      sheet->activateWindow();
      // Widgets get the keyboard focus only in an active window, so the focus steps below would be
      // unreliable without this wait.
      QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
      auto* page = qobject_cast<CCalendarPage*>(sheet->CurrentPage());
      QVERIFY(page);
      auto* year = Ctl<QSpinBox>(*page, P::kIdcYear);
      auto* month = Ctl<QComboBox>(*page, P::kIdcMonth);
      year->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(year->hasFocus());
      year->clear();
      QTest::keyClicks(year, c.typed);
      // Moving the focus to Month is what makes the Year field check itself.
      month->setFocus(Qt::TabFocusReason);
      // Either field may hold the focus here, since a refusal hands it back to Year. The short
      // wait that follows lets pending events settle before the outcome is read.
      QTRY_VERIFY(year->hasFocus() || month->hasFocus());
      QTest::qWait(50);
      if (c.refused) {
        // Exactly one message: handing the focus back must not start the check a second time.
        QCOMPARE(boxes_.Calls().size(), std::size_t{1});
        QCOMPARE(boxes_.Calls()[0].text,
                 std::string("Please enter an integer between 100 and 2100."));
        QVERIFY(year->hasFocus());
      } else {
        QVERIFY(boxes_.Calls().empty());
        QVERIFY(month->hasFocus());
        QCOMPARE(year->value(), std::atoi(c.typed));
      }
    }
  }

  void titlesNameTheMonthOrThePerson() {
    // The calendar's title names its month and year; the other pages the
    // starting person, with the RIN only while Suppress RINs is clear.
    profile_.SetInt("CalendarRpt", "Year", 2030);
    // Counted from 0, so 2 gives "March 2030" in the first case.
    profile_.SetInt("CalendarRpt", "Month", 2);
    // The expected suffix: with an RIN of 1 the name would read "Adam Hart-1".
    const std::string rin = "-" + std::to_string(adam_);
    const struct {
      int page;
      int suppressId;  // 0: none
      bool suppress;
      std::string name;
    } cases[] = {
        {rpt::kPageCalendar, 0, false, "March 2030"},
        {rpt::kPageIndividualSummary, CIndividualSummaryPage::kIdcSuppressRin, false,
         "Adam Hart" + rin},
        {rpt::kPageIndividualSummary, CIndividualSummaryPage::kIdcSuppressRin, true, "Adam Hart"},
        {rpt::kPageScrapbook, CScrapbookPage::kIdcSuppressRin, true, "Adam Hart"},
        {rpt::kPageBooks, CBooksPage::kIdcSuppressRin, false, "Adam Hart" + rin},
        {rpt::kPageBooks, CBooksPage::kIdcSuppressRin, true, "Adam Hart"},
    };
    for (const auto& c : cases) {
      // Starts the Scrapbook with Suppress RINs stored as clear, so the tick set below is what
      // removes the RIN.
      profile_.SetInt("ScrapRpt", "SuppressRIN", 0);
      auto sheet = MakeSheet(c.page - 1);
      CReportSheetPage* page = sheet->CurrentPage();
      QVERIFY(page);
      // setChecked gives the wanted state whatever the page loaded; click() would only flip it.
      if (c.suppressId != 0) Ctl<QCheckBox>(*page, c.suppressId)->setChecked(c.suppress);
      QCOMPARE(TitlesDialogName(*sheet), c.name);
    }
  }

  void scrapbookPhotosCaptionNamesTheScrapbook() {
    auto sheet = MakeSheet(rpt::kPageScrapbook - 1);
    QString caption;
    // Must be armed before the click, which does not return while the modal dialog is open. The
    // timer fires inside the dialog's event loop, takes the title and rejects the dialog so that
    // the test can go on. If no dialog is up, caption stays empty and the comparison fails.
    QTimer::singleShot(0, [&caption] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        caption = modal->windowTitle();
        Shot(*modal, "scrapbook-photos");
        QMetaObject::invokeMethod(modal, "reject");
      }
    });
    Ctl<QPushButton>(*sheet, CReportsPropSheet::kIdcPhotos)->click();
    QCOMPARE(caption, QString("Photo Options for Scrapbook"));
  }

  void calendarWithoutFilterKeepsTheTemplateTitle() {
    auto sheet = MakeSheet(rpt::kPageCalendar - 1);
    auto* page = qobject_cast<CCalendarPage*>(sheet->CurrentPage());
    QVERIFY(page);
    // init left filter_ at its defaults, so the group keeps its own title and the count is blank,
    // not "0".
    QCOMPARE(Ctl<QGroupBox>(*page, CCalendarPage::kIdcFilterGroup)->title(),
             QString("Select Filter/Focus"));
    QCOMPARE(Ctl<QLabel>(*page, CCalendarPage::kIdcCount)->text(), QString());
  }

  void booksGenerationsFollowTheBook() {
    options_.showZel = 0;
    auto sheet = MakeSheet(rpt::kPageBooks - 1);
    auto* page = qobject_cast<CBooksPage*>(sheet->CurrentPage());
    QVERIFY(page);
    using P = CBooksPage;
    // isHidden tells whether the control itself was hidden; isVisible would also be false merely
    // because a parent is not shown.
    QVERIFY(page->GetControl(P::kIdcZel)->isHidden());
    Shot(*sheet, "books");
    // 33 generations: refused for the Ahnentafel, taken for the register.
    Ctl<QLineEdit>(*page, P::kIdcGenerations)->setText("33");
    // The change is refused with one message and the sheet stays on Books. After the switch to the
    // next book type the same 33 passes and is stored with Type 1.
    Tabs(*sheet)->setCurrentIndex(1);
    QCOMPARE(Tabs(*sheet)->currentIndex(), 0);
    QCOMPARE(boxes_.Calls().size(), std::size_t{1});
    Ctl<QRadioButton>(*page, P::kIdcAhnentafel + 1)->click();
    Tabs(*sheet)->setCurrentIndex(1);
    QCOMPARE(Tabs(*sheet)->currentIndex(), 1);
    QCOMPARE(profile_.GetInt("BkRpt", "Gens", -1), 33);
    QCOMPARE(profile_.GetInt("BkRpt", "Type", -1), 1);
    // Clearing the new-page check clears the chapter notes.
    Tabs(*sheet)->setCurrentIndex(0);
    QVERIFY(Ctl<QCheckBox>(*page, P::kIdcEndOfChapter)->isChecked());
    Ctl<QCheckBox>(*page, P::kIdcNewPage)->click();
    QVERIFY(!Ctl<QCheckBox>(*page, P::kIdcEndOfChapter)->isChecked());
    // Source notes were on, so this click turns them off and disables the controls that depend on
    // them.
    Ctl<QCheckBox>(*page, P::kIdcSourceNotes)->click();
    QVERIFY(!page->IsControlEnabled(P::kIdcEndOfChapter));
    QVERIFY(!page->IsControlEnabled(P::kIdcText));
  }

  void booksShowZelWhenTheOptionIsOn() {
    // The option decides whether the check is shown, and the stored ZEL value whether it is
    // ticked, so both are set before the sheet is made.
    options_.showZel = 1;
    profile_.SetInt("BkRpt", "ZEL", 1);
    auto sheet = MakeSheet(rpt::kPageBooks - 1);
    auto* page = qobject_cast<CBooksPage*>(sheet->CurrentPage());
    QVERIFY(page);
    QVERIFY(!page->GetControl(CBooksPage::kIdcZel)->isHidden());
    QVERIFY(Ctl<QCheckBox>(*page, CBooksPage::kIdcZel)->isChecked());
    Shot(*sheet, "books_zel");
  }

  void printPutsTheStartingPersonInTheRequest() {
    auto sheet = MakeSheet(rpt::kPageScrapbook - 1);
    sheet->OnPreview();
    // init emptied the request, so the RIN found here was put there by this preview.
    QCOMPARE(rpt::CurrentReportRequest().startRin, adam_);
    QVERIFY(!view_.calls.empty());
    QCOMPARE(view_.calls.front(), std::string("kind 7"));
  }

  // Runs last: it leaves an empty family file open.
  void useListInAFileWithoutIndividualsClosesTheSheet() {
    const std::string path = dir_.filePath("empty.orv").toStdString();
    // The shared file is closed before another is created and opened.
    DbCloseCurrent();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    // A new sheet for each page, because the click closes the one it is made on.
    for (int kind : {rpt::kPageScrapbook, rpt::kPageIndividualSummary}) {
      auto sheet = MakeSheet(kind - 1);
      auto* page = qobject_cast<CPersonOrListPage*>(sheet->CurrentPage());
      QVERIFY(page);
      // The two pages share a base class but have their own id for this check.
      const int useList = kind == rpt::kPageScrapbook ? CScrapbookPage::kIdcUseList
                                                      : CIndividualSummaryPage::kIdcUseList;
      Ctl<QCheckBox>(*page, useList)->click();
      // Polled, because the sheet may close only after the click has returned to the event loop.
      QTRY_VERIFY(!sheet->isVisible());
    }
    // The selection ran once on each page and reported success, as it does in the earlier test
    // where the sheet stays open, so it is the lack of individuals that closes the sheet.
    QCOMPARE(selectedFrom_.size(), std::size_t{2});
  }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PersonPagesTest)
#include "personpages_qtest.moc"
