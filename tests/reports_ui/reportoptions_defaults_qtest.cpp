// Every page of the Reports and Charts sheet, from an empty profile: each
// kind a page offers prints the same pages and writes the same RTF whether
// or not its option dialogs (the page's own and the sheet's Page Setup,
// Titles, Fonts, Photos and Preferences) were opened and closed with OK
// first, and again from a new sheet on the settings the first print stored.
// The pages walked are the sheet's registered pages; a page the table below
// does not describe, or a button on a page it does not name, fails the test.
// And each report whose title names the starting person draws the title the
// Titles dialog shows under "Resulting Title".

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AncDescPages.h"
#include "AppOptions.h"
#include "BookRegistration.h"
#include "ChartKinds.h"
#include "ChartOptionDialogs.h"
#include "CodePage.h"
#include "CustomFieldCatalog.h"
#include "CustomPage.h"
#include "CustomRegistration.h"
#include "CustomReportState.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FamilyGroupRegistration.h"
#include "IndividualRecord.h"
#include "ListPages.h"
#include "ListRegistration.h"
#include "ListsPage.h"
#include "PedigreeRegistration.h"
#include "PersonReportPages.h"
#include "QtPorts.h"
#include "RecordAccess.h"
#include "RecordingPrintHost.h"
#include "ReportKinds.h"
#include "ReportSheetCommands.h"
#include "ReportSheetPages.h"
#include "ReportSheetTestKit.h"
#include "ReportsPropSheet.h"
#include "ScrapbookCalendarReports.h"
#include "SourceRecord.h"
#include "SummaryReports.h"

namespace {

// How the table walks one page: the controls turned on (in order) to choose
// each kind it offers, and the kinds again with a check that enables more
// option dialogs (photos, a box) or adds pages (an index); the page's
// buttons that open option dialogs, and its other buttons (a person, a
// filter set, a layout file, an export), which are not pressed.
struct PageWalk {
  int pageKind = 0;
  std::vector<std::vector<int>> kinds;
  std::vector<int> options;
  std::vector<int> others;
};

std::vector<std::vector<int>> OneEach(int first, int count) {
  std::vector<std::vector<int>> kinds;
  for (int i = 0; i < count; ++i) kinds.push_back({first + i});
  return kinds;
}

// kinds, then each of them with each check turned on after it.
std::vector<std::vector<int>> WithChecks(std::vector<std::vector<int>> kinds,
                                         const std::vector<int>& checks) {
  const std::size_t plain = kinds.size();
  for (int check : checks)
    for (std::size_t k = 0; k < plain; ++k) {
      std::vector<int> clicks = kinds[k];
      clicks.push_back(check);
      kinds.push_back(clicks);
    }
  return kinds;
}

std::vector<PageWalk> Walks() {
  std::vector<std::vector<int>> familyGroupKinds;
  for (int type = 0; type < 3; ++type)
    for (int layout = 0; layout < 3; ++layout)
      familyGroupKinds.push_back(
          {CFamilyGroupPage::kIdcSingleFamily + type, CFamilyGroupPage::kIdcExpanded + layout});
  // The wall chart's photo and box checks.
  const std::vector<std::vector<int>> ancDescKinds{
      {CAncDescPage::kIdcStandard},
      {CAncDescPage::kIdcWall},
      {CAncDescPage::kIdcWall, CAncDescPage::kIdcPhotos},
      {CAncDescPage::kIdcWall, CAncDescPage::kIdcBox}};
  const PageWalk ancDesc{0,
                         ancDescKinds,
                         {CAncDescPage::kIdcBoxStyles, CAncDescPage::kIdcSelectItems},
                         {CAncDescPage::kIdcSearch}};
  PageWalk ancestry = ancDesc, descendants = ancDesc;
  ancestry.pageKind = rpt::kPageAncestry;
  descendants.pageKind = rpt::kPageDescendants;
  const int lists = rpt::CListsPageOptions(true, nullptr, {}, false).ListCount();
  return {
      {rpt::kPagePedigree,
       WithChecks(OneEach(CPedigreePage::kIdcSinglePage, 4),
                  {CPedigreePage::kIdcPhotos, CPedigreePage::kIdcNoIndex + 1,
                   CPedigreePage::kIdcNoIndex + 2}),
       {},
       {CPedigreePage::kIdcSearch}},
      {rpt::kPageFamilyGroup,
       WithChecks(familyGroupKinds, {CFamilyGroupPage::kIdcPhotos}),
       {},
       {CFamilyGroupPage::kIdcSearch}},
      ancestry,
      descendants,
      {rpt::kPageBooks,
       WithChecks(OneEach(CBooksPage::kIdcAhnentafel, 2), {CBooksPage::kIdcPhotos}),
       {},
       {CBooksPage::kIdcSearch}},
      {rpt::kPageIndividualSummary,
       {{}, {CIndividualSummaryPage::kIdcPhoto}},
       {},
       {CIndividualSummaryPage::kIdcSearch}},
      {rpt::kPageScrapbook, {{}}, {CScrapbookPage::kIdcBoxStyles}, {CScrapbookPage::kIdcSearch}},
      {rpt::kPageCustom,
       {{}},
       {rptui::CCustomPage::kIdcFields, rptui::CCustomPage::kIdcSortOrder},
       {rptui::CCustomPage::kIdcSelect, rptui::CCustomPage::kIdcNew, rptui::CCustomPage::kIdcOpen,
        rptui::CCustomPage::kIdcSave, rptui::CCustomPage::kIdcSaveAs,
        rptui::CCustomPage::kIdcExport}},
      {rpt::kPageLists,
       OneEach(CListsPage::kIdcFirstList, lists),
       {CListsPage::kIdcOptions},
       {CListsPage::kIdcSearch}},
      {rpt::kPageCalendar,
       {{}},
       {CCalendarPage::kIdcBorderLines, CCalendarPage::kIdcLines, CCalendarPage::kIdcBackground,
        CCalendarPage::kIdcBorderStyle},
       {CCalendarPage::kIdcSelect}},
  };
}

// The sheet's own buttons that open option dialogs.
constexpr int kSheetOptionButtons[] = {
    CReportsPropSheet::kIdcPageSetup, CReportsPropSheet::kIdcTitles, CReportsPropSheet::kIdcFonts,
    CReportsPropSheet::kIdcPhotos, CReportsPropSheet::kIdcPreferences};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::int32_t AddPerson(const char* given, const char* surname, char sex, int born, int died,
                       const char* place) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  person.birth.date.Set(born, 4, 12);
  person.birth.place[0] = place;
  if (died != 0) {
    person.death.date.Set(died, 10, 3);
    person.death.place[0] = place;
  }
  return static_cast<std::int32_t>(family::Add(person, 0));
}

// The lines of a run that differ first, for the failure message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return "line " + std::to_string(i) + ": \"" + a[i] + "\" / \"" + b[i] + "\"";
  return std::to_string(a.size()) + " / " + std::to_string(b.size()) + " lines";
}

const PageWalk& WalkOf(const std::vector<PageWalk>& walks, int page) {
  return *std::find_if(walks.begin(), walks.end(),
                       [page](const PageWalk& w) { return w.pageKind == page; });
}

// A titled report: its page and the controls that choose it there.
struct Titled {
  const char* name;
  int page;
  std::vector<int> choose;
  int suppressRin;  // the page's check box
};

const std::vector<Titled>& TitledReports() {
  static const std::vector<Titled> reports{
      {"ancestry chart", rpt::kPageAncestry, {CAncDescPage::kIdcStandard},
       CAncDescPage::kIdcSuppressRin},
      {"ancestry wall chart", rpt::kPageAncestry, {CAncDescPage::kIdcWall},
       CAncDescPage::kIdcSuppressRin},
      {"descendants chart", rpt::kPageDescendants, {CAncDescPage::kIdcStandard},
       CAncDescPage::kIdcSuppressRin},
      {"descendants wall chart", rpt::kPageDescendants, {CAncDescPage::kIdcWall},
       CAncDescPage::kIdcSuppressRin},
      {"ahnentafel", rpt::kPageBooks, {CBooksPage::kIdcAhnentafel}, CBooksPage::kIdcSuppressRin},
      {"modified register", rpt::kPageBooks, {CBooksPage::kIdcAhnentafel + 1},
       CBooksPage::kIdcSuppressRin},
      {"individual summary", rpt::kPageIndividualSummary, {},
       CIndividualSummaryPage::kIdcSuppressRin},
      {"scrapbook", rpt::kPageScrapbook, {}, CScrapbookPage::kIdcSuppressRin},
  };
  return reports;
}

// A person of the table: given names and surname in UTF-8.
struct Name {
  const char* given[3];
  const char* surname;
};

constexpr Name kNames[] = {
    {{"Maximilian Alexander", "Bartholomew Konstantin", "Friedrich"}, "Featherstonehaugh"},
    // Longer than a title's name takes.
    {{"Maximilian Alexander Bartholomew", "Konstantin Friedrich Wilhelm", "Augustus Ferdinand"},
     "Featherstonehaugh-Cholmondeley"},
    {{"\xC5\x90rs", "\xC3\x96""d\xC3\xB6n", ""}, "Sz\xC5\x91ll\xC5\x91si"},  // Őrs Ödön Szőllősi
    {{"W\xC5\x82""adys\xC5\x82""aw", "\xC5\x81ukasz", ""},
     "\xC5\x81\xC4\x99""czycki"},  // Władysław Łukasz Łęczycki
    {{"\xC3\x85ke", "\xC3\x96rjan", ""}, "\xC3\x85ngstr\xC3\xB6m"},  // Åke Örjan Ångström
    // Under 80 letters, but more bytes where the letters are held as pairs:
    // Őrs Előd Ödön, Kőrösi Győző Csőke, Bőszörményi, Szőllősi-Hőgyes.
    {{"\xC5\x90rs El\xC5\x91""d \xC3\x96""d\xC3\xB6n",
      "K\xC5\x91r\xC3\xB6si Gy\xC5\x91z\xC5\x91 Cs\xC5\x91ke", "B\xC5\x91sz\xC3\xB6rm\xC3\xA9nyi"},
     "Sz\xC5\x91ll\xC5\x91si-H\xC5\x91gyes"},
};

// Prefix and suffix typed into the dialog; null leaves the stored one.
struct Words {
  const char* prefix;
  const char* suffix;
};
constexpr Words kWords[] = {
    {nullptr, nullptr},
    {"Family chronicle of the house of", "at Lund"},
};

}  // namespace

class ReportOptionsDefaultsTest : public QObject {
  Q_OBJECT

 private:
  // What one run printed: the recorded pages, the RTF file, for the reunion
  // list the file it wrote, and the messages shown.
  struct Run {
    int kind = 0;
    std::vector<std::string> pages;
    std::string rtf, file;
    std::vector<std::string> messages;
    std::vector<std::string> dialogs;  // the option dialogs answered with OK
    std::string fault;                 // why the run printed nothing
    bool unoffered = false;            // a control of the kind is disabled

    bool operator==(const Run& o) const {
      return kind == o.kind && pages == o.pages && rtf == o.rtf && file == o.file &&
             messages == o.messages;
    }
    // How o differs from this run ("" when it does not).
    std::string Difference(const Run& o) const {
      if (kind != o.kind) return "the kinds differ";
      if (pages != o.pages) return "printed pages differ: " + FirstDifference(pages, o.pages);
      if (rtf != o.rtf) return "the RTF differs";
      if (file != o.file) return "the written file differs";
      if (messages != o.messages)
        return "the messages differ: " + FirstDifference(messages, o.messages);
      return {};
    }
  };

  std::unique_ptr<CReportsPropSheet> MakeSheet(int pageKind) {
    CReportsPropSheet::Environment env;
    env.options = &options_;
    env.printer = &printer_;
    env.extendedCharts = true;
    env.marriagesList = &marriagesList_;
    env.filterSummary = [] { return rpt::FilterSummary{}; };
    env.saveOptions = [this] { options_.Save(); };
    auto sheet = std::make_unique<CReportsPropSheet>(view_, env, pageKind - 1);
    sheet->show();
    return sheet;
  }

  // An empty profile (unless kept), the options it gives, Daniel the
  // view's person and his marriage its family.
  void Reset(bool keepProfile = false) {
    if (!keepProfile) profile_ = plat::FakeProfile();
    boxes_.Clear();
    options_ = CAppOptions();
    options_.Load();
    options_.showZel = 1;
    view_ = FakeView();
    view_.rin = father_;
    view_.mrin = parents_;
    marriagesList_.clear();
    rpt::CurrentReportRunState() = {};
    rpt::CurrentReportRequest() = {};
    rpt::ReportChoiceSlot().reset();
    rpt::ChosenListIndex() = 0;
    rpt::NextReportSheetPage() = 0;
    // The document's custom layout: three columns as the Fields dialog
    // adds them.
    rpt::ResetCurrentCustomLayout();
    CCustomReportLayout& layout = rpt::CurrentCustomLayout();
    layout.title = "Stone family";
    for (std::int32_t field :
         {rpt::kFieldSurnameGiven, rpt::kFieldBirthDate, rpt::kFieldBirthPlace}) {
      auto column = std::make_unique<CCustomReportColumn>();
      column->fieldId = field;
      column->width = rpt::CustomFieldWidth(field);
      column->heading = rpt::CustomFieldHeading(field);
      layout.columns.push_back(std::move(column));
    }
  }

  // Gives every option dialog shows another value: each check turned over,
  // another choice of each set of radio buttons, the next entry of each
  // list, and each text that is not a number (a name range's bound, a
  // title's prefix) "D".
  // The system's page set-up dialog is left as it is: its paper and
  // orientation are the printer's, not stored with the report's options.
  static void ChangeEveryOption(QDialog& dialog) {
    if (dialog.inherits("QPageSetupDialog")) return;
    for (QCheckBox* check : dialog.findChildren<QCheckBox*>())
      if (check->isEnabled() && check->isVisible()) check->click();
    std::set<QWidget*> radioSets;
    for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
      radioSets.insert(radio->parentWidget());
    for (QWidget* set : radioSets)
      for (QRadioButton* radio : set->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (radio->isEnabled() && radio->isVisible() && !radio->isChecked()) {
          radio->click();
          break;
        }
    for (QComboBox* list : dialog.findChildren<QComboBox*>())
      if (list->isEnabled() && list->count() > 1)
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
      bool number = false;
      edit->text().trimmed().toDouble(&number);
      if (edit->isEnabled() && edit->isVisible() && !edit->isReadOnly() && !number &&
          !edit->text().isEmpty())
        edit->setText(QStringLiteral("D"));
    }
  }

  // Clicks button and answers each modal dialog it opens with OK (a dialog
  // that stays open after OK is cancelled and noted as refused); answers
  // the dialogs' titles. change: every option the dialog shows is changed
  // before OK.
  static std::vector<std::string> ClickAndAccept(QAbstractButton& button, bool change = false) {
    std::vector<std::string> seen;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      if (seen.size() >= 4) {  // a dialog that keeps coming back
        dialog->reject();
        return;
      }
      seen.push_back(dialog->windowTitle().toStdString());
      if (change) ChangeEveryOption(*dialog);
      dialog->accept();
      if (dialog->isVisible()) {
        seen.back() += " (refused its own values)";
        dialog->reject();
      }
    });
    timer.start();
    button.click();
    timer.stop();
    return seen;
  }

  // A run of one kind of a page from an empty profile: a new sheet on the
  // page, the kind chosen, the option dialogs asked for (all: -1, one: its
  // index in the page's then the sheet's option buttons, none: -2) opened
  // and closed with OK, then Print; the printed kind printed to the
  // recording device and written as RTF. An unoffered kind answers
  // unoffered. keepProfile: from the profile the last run left.
  Run PrintKind(const PageWalk& walk, const std::vector<int>& kind, int open,
                bool keepProfile = false) {
    Reset(keepProfile);
    Run run;
    auto sheet = MakeSheet(walk.pageKind);
    CReportSheetPage* page = sheet->PageOfKind(walk.pageKind);
    if (page == nullptr) {
      run.fault = "no page";
      return run;
    }
    const std::string reunion = dir_.filePath("reunion.txt").toStdString();
    std::remove(reunion.c_str());
    if (auto* lists = qobject_cast<CListsPage*>(page)) {
      lists->chooseReunionFile = [reunion] { return reunion; };
      lists->chooseSource = [this] { return source_; };
    }
    for (int id : kind) {
      auto* choice = page->Control<QAbstractButton>(id);
      if (choice == nullptr) {
        run.fault = "kind control " + std::to_string(id) + " missing";
        return run;
      }
      if (!choice->isEnabled()) {
        run.unoffered = true;
        return run;
      }
      if (!choice->isChecked()) choice->click();
    }
    std::vector<QPushButton*> buttons;
    for (int id : walk.options) buttons.push_back(page->Control<QPushButton>(id));
    for (int id : kSheetOptionButtons) buttons.push_back(sheet->Control<QPushButton>(id));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      QPushButton* button = buttons[i];
      if (open != -1 && open != static_cast<int>(i)) continue;
      if (button == nullptr || !button->isEnabled() || !button->isVisible()) continue;
      const std::vector<std::string> seen = ClickAndAccept(*button);
      if (seen.empty()) run.dialogs.push_back(button->text().toStdString() + ": none opened");
      run.dialogs.insert(run.dialogs.end(), seen.begin(), seen.end());
    }
    view_.calls.clear();
    auto* print = sheet->Control<QPushButton>(fw::kIdOk);
    if (!print->isEnabled()) {
      run.fault = "Print disabled";
      return run;
    }
    print->click();
    run.file = ReadAll(reunion);
    if (!view_.calls.empty() && view_.calls.front().rfind("kind ", 0) == 0) {
      run.kind = std::stoi(view_.calls.front().substr(5));
      run.pages = PrintRecorded(run.kind);
      run.rtf = PrintRecordedRtf(run.kind, dir_.filePath("run.rtf").toStdString());
    }
    for (const auto& call : boxes_.Calls()) run.messages.push_back(call.text);
    if (run.pages.empty() && run.file.empty() && run.messages.empty())
      run.fault = "nothing printed";
    return run;
  }

  // From an empty profile, a new sheet on the page with the kind chosen,
  // and every option dialog of the page and the sheet opened, each of its
  // options changed and closed with OK; answers the dialogs' titles. The
  // sheet is closed without printing.
  std::vector<std::string> StoreChangedOptions(const PageWalk& walk, const std::vector<int>& kind) {
    Reset();
    std::vector<std::string> dialogs;
    auto sheet = MakeSheet(walk.pageKind);
    CReportSheetPage* page = sheet->PageOfKind(walk.pageKind);
    if (page == nullptr) return {"no page"};
    for (int id : kind) {
      auto* choice = page->Control<QAbstractButton>(id);
      if (choice == nullptr || !choice->isEnabled()) return {"kind not offered"};
      if (!choice->isChecked()) choice->click();
    }
    std::vector<QPushButton*> buttons;
    for (int id : walk.options) buttons.push_back(page->Control<QPushButton>(id));
    for (int id : kSheetOptionButtons) buttons.push_back(sheet->Control<QPushButton>(id));
    for (QPushButton* button : buttons) {
      if (button == nullptr || !button->isEnabled() || !button->isVisible()) continue;
      const std::vector<std::string> seen = ClickAndAccept(*button, true);
      dialogs.insert(dialogs.end(), seen.begin(), seen.end());
    }
    return dialogs;
  }

  // Opens the Titles dialog, types words into it, and closes it with OK;
  // answers its resulting title as shown before OK.
  static std::string TitleByDialog(CReportsPropSheet& sheet, const Words& words) {
    std::string shown = "(no dialog)";
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CReportTitleDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      const std::pair<int, const char*> edits[] = {{CReportTitleDialog::kIdcPrefix, words.prefix},
                                                   {CReportTitleDialog::kIdcSuffix, words.suffix}};
      for (const auto& [id, text] : edits) {
        if (text == nullptr) continue;
        auto* edit = dialog->Control<QLineEdit>(id);
        edit->setText(QString::fromUtf8(text));
        QMetaObject::invokeMethod(edit, "editingFinished");
      }
      shown = dialog->TitleText();
      dialog->accept();
    });
    sheet.Control<QPushButton>(CReportsPropSheet::kIdcTitles)->click();
    return shown;
  }

  QTemporaryDir dir_;
  plat::FakeProfile profile_;
  plat::FakeMessageBox boxes_;
  std::unique_ptr<plat::ScopedProfile> profileScope_;
  std::unique_ptr<plat::ScopedMessageBox> boxScope_;
  CAppOptions options_;
  QPrinter printer_;
  FakeView view_;
  std::string marriagesList_;
  std::int32_t father_ = 0, parents_ = 0, source_ = 0;
  std::vector<std::int32_t> titleNames_;  // the people of kNames

 private slots:
  void initTestCase() {
    const std::string path = dir_.filePath("defaults.orv").toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    // Five generations around Daniel: his parents, his wife and their
    // children, a grandson, his wife and their daughter.
    const std::int32_t albert = AddPerson("Albert", "Stone", 'M', 1820, 1890, "Leeds");
    const std::int32_t clara = AddPerson("Clara", "Field", 'F', 1824, 1901, "York");
    father_ = AddPerson("Daniel", "Stone", 'M', 1850, 1921, "Leeds");
    const std::int32_t fanny = AddPerson("Fanny", "Wood", 'F', 1853, 1930, "Hull");
    const std::int32_t george = AddPerson("George", "Stone", 'M', 1879, 1950, "Hull");
    const std::int32_t hilda = AddPerson("Hilda", "Stone", 'F', 1882, 0, "Hull");
    const std::int32_t irene = AddPerson("Irene", "Moss", 'F', 1884, 1960, "Selby");
    const std::int32_t james = AddPerson("James", "Stone", 'M', 1910, 1985, "Selby");
    const std::int32_t lucy = AddPerson("Lucy", "Hart", 'F', 1915, 1990, "Selby");
    const std::int32_t kate = AddPerson("Kate", "Stone", 'F', 1948, 0, "Selby");
    for (std::int32_t rin :
         {albert, clara, father_, fanny, george, hilda, irene, james, lucy, kate})
      QVERIFY(rin > 0);
    const std::int32_t grandparents = DbSetRelation(albert, clara, db::kRelHusband, 0);
    parents_ = DbSetRelation(father_, fanny, db::kRelHusband, 0);
    const std::int32_t children = DbSetRelation(george, irene, db::kRelHusband, 0);
    QVERIFY(grandparents > 0 && parents_ > 0 && children > 0);
    QVERIFY(DbSetRelation(father_, 0, db::kRelParents, grandparents) > 0);
    for (std::int32_t child : {george, hilda})
      QVERIFY(DbSetRelation(child, 0, db::kRelParents, parents_) > 0);
    QVERIFY(DbSetRelation(james, 0, db::kRelParents, children) > 0);
    const std::int32_t grandchildren = DbSetRelation(james, lucy, db::kRelHusband, 0);
    QVERIFY(grandchildren > 0);
    QVERIFY(DbSetRelation(kate, 0, db::kRelParents, grandchildren) > 0);
    // Daniel's notes, his daughter and a living great-granddaughter to
    // contact, and an unlinked duplicate of his daughter who died before
    // her birth.
    QVERIFY(DbSetNotes(father_,
                       "Plain paragraph of notes.\r\n\r\n!Marked paragraph for the reports."
                       "\r\n\r\n~Confidential paragraph kept private.",
                       0, 0, db::kIndividual) > 0);
    CIndividualRecord contact;
    QCOMPARE(family::Read(contact, hilda), 1);
    contact.contact[CIndividualRecord::ContactField::kContactAddress1] = "1 Mill Lane";
    contact.contact[CIndividualRecord::ContactField::kContactPhone] = "555 0101";
    QCOMPARE(family::Update(contact, 0), 1);
    QCOMPARE(family::Read(contact, kate), 1);
    contact.contact[CIndividualRecord::ContactField::kContactPhone] = "555 0202";
    QCOMPARE(family::Update(contact, 0), 1);
    QVERIFY(AddPerson("Hilda", "Stone", 'F', 1882, 1870, "Hull") > 0);
    CSourceRecord source;
    source.title = "Parish Register";
    source_ = DbAddRecord(db::kSource, 0, &source);
    QVERIFY(source_ > 0);
    // The people of the titles' names, each with a father, so that every
    // chart has a generation to draw.
    for (const Name& n : kNames) {
      CIndividualRecord person;
      person.surname = plat::Utf8ToAnsi(n.surname);
      for (int i = 0; i < 3; ++i) person.givenNames[i] = plat::Utf8ToAnsi(n.given[i]);
      person.sex = 'M';
      person.birth.date.Set(1880, 5, 2);
      const auto rin = static_cast<std::int32_t>(family::Add(person, 0));
      const std::int32_t father = AddPerson("Johan", person.surname.c_str(), 'M', 1850, 0, "Lund");
      QVERIFY(rin > 0 && father > 0);
      const std::int32_t family = DbSetRelation(father, 0, db::kRelHusband, 0);
      QVERIFY(family > 0);
      QVERIFY(DbSetRelation(rin, 0, db::kRelParents, family) > 0);
      titleNames_.push_back(rin);
    }
    rpt::SetCustomReportSelection([] {
      std::vector<std::int32_t> everyone;
      for (std::int32_t rin = 1; rin <= 11; ++rin) everyone.push_back(rin);
      return everyone;
    });

    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(dir_.filePath("unused.pdf"));
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    // The report kinds the application registers, and every page of the
    // sheet.
    rpt::RegisterListReports();
    rpt::RegisterScrapbookAndCalendar();
    rpt::RegisterBookReports();
    rpt::RegisterSummaryReports();
    rpt::RegisterAncestryDescendantsCharts();
    rpt::RegisterFamilyGroupRecord();
    rpt::RegisterPedigreeChart();
    rpt::RegisterMoreListReports();
    rpt::RegisterCustomReport();
    RegisterReportSheetPages();
  }
  void cleanupTestCase() {
    for (int kind : RegisteredReportSheetPages()) RegisterReportSheetPage(kind, nullptr);
    rpt::SetCustomReportSelection(nullptr);
    DbCloseCurrent();
  }
  void init() {
    profileScope_ = std::make_unique<plat::ScopedProfile>(&profile_);
    boxScope_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
  }
  void cleanup() {
    boxScope_.reset();
    profileScope_.reset();
  }

  // The table describes each registered page, and names each of its
  // buttons as an option dialog or as none.
  void theTableNamesEveryPageAndButton() {
    Reset();
    const std::vector<PageWalk> walks = Walks();
    for (int kind : RegisteredReportSheetPages()) {
      const auto walk = std::find_if(walks.begin(), walks.end(),
                                     [kind](const PageWalk& w) { return w.pageKind == kind; });
      QVERIFY2(walk != walks.end(),
               ("page " + std::to_string(kind) + " is not in the table").c_str());
      auto sheet = MakeSheet(kind);
      CReportSheetPage* page = sheet->PageOfKind(kind);
      QVERIFY(page);
      std::set<QWidget*> named;
      for (const auto* ids : {&walk->options, &walk->others})
        for (int id : *ids) named.insert(page->GetControl(id));
      for (QPushButton* button : page->findChildren<QPushButton*>())
        QVERIFY2(named.count(button) == 1, ("page " + std::to_string(kind) + ": the button \"" +
                                            button->text().toStdString() + "\" is not in the table")
                                               .c_str());
    }
  }

  void everyKindPrintsWhatItsOptionsShow_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("kind");
    for (const PageWalk& walk : Walks()) {
      const std::vector<int> registered = RegisteredReportSheetPages();
      if (std::find(registered.begin(), registered.end(), walk.pageKind) == registered.end())
        continue;
      for (std::size_t k = 0; k < walk.kinds.size(); ++k)
        QTest::addRow("page %d kind %d", walk.pageKind, static_cast<int>(k))
            << walk.pageKind << static_cast<int>(k);
    }
  }
  // From an empty profile, a kind printed without opening any option
  // dialog, printed again after each was opened and closed with OK, and
  // printed from a new sheet on the settings the first print stored prints
  // the same pages and writes the same RTF, file and messages: each dialog
  // shows the values the report prints with and takes them as they are, and
  // the page reads back what it stored.
  void everyKindPrintsWhatItsOptionsShow() {
    QFETCH(int, page);
    QFETCH(int, kind);
    plat::FakeShell shell;
    plat::ScopedShell scopedShell(&shell);
    const std::vector<PageWalk> walks = Walks();
    const PageWalk& walk = WalkOf(walks, page);
    const std::vector<int>& choice = walk.kinds[static_cast<std::size_t>(kind)];
    const Run plain = PrintKind(walk, choice, -2);
    if (plain.unoffered) QSKIP("the page does not offer this combination");
    QVERIFY2(plain.fault.empty(), ("without Options: " + plain.fault).c_str());
    const Run again = PrintKind(walk, choice, -2, true);
    QVERIFY2(again == plain, ("printed again from the stored settings: " +
                              FirstDifference(plain.pages, again.pages))
                                 .c_str());
    const Run afterOptions = PrintKind(walk, choice, -1);
    QVERIFY2(afterOptions.fault.empty(), ("after Options: " + afterOptions.fault).c_str());
    std::string dialogs;
    for (const std::string& d : afterOptions.dialogs) dialogs += " [" + d + "]";
    for (const std::string& d : afterOptions.dialogs)
      QVERIFY2(d.find("refused") == std::string::npos && d.find("none opened") == std::string::npos,
               dialogs.c_str());
    if (plain == afterOptions) return;
    // The dialogs that change the print on their own.
    std::string culprits;
    const int buttons = static_cast<int>(walk.options.size() + std::size(kSheetOptionButtons));
    for (int i = 0; i < buttons; ++i) {
      const Run one = PrintKind(walk, choice, i);
      if (!(one == plain))
        for (const std::string& d : one.dialogs) culprits += " [" + d + "]";
    }
    QFAIL((plain.Difference(afterOptions) + " after" + dialogs + " (alone:" + culprits + ")")
              .c_str());
  }

  void everyChangedOptionPrintsAsStoredAfterANewSheet_data() {
    everyKindPrintsWhatItsOptionsShow_data();
  }
  // Every option each dialog shows changed and stored with OK; then from a
  // new sheet on the stored settings (as after a restart), the kind printed
  // without opening a dialog prints the same pages, RTF, file and messages
  // as printed after each dialog was opened and closed with OK unchanged:
  // the dialogs show the stored values the report prints with.
  void everyChangedOptionPrintsAsStoredAfterANewSheet() {
    QFETCH(int, page);
    QFETCH(int, kind);
    plat::FakeShell shell;
    plat::ScopedShell scopedShell(&shell);
    const std::vector<PageWalk> walks = Walks();
    const PageWalk& walk = WalkOf(walks, page);
    const std::vector<int>& choice = walk.kinds[static_cast<std::size_t>(kind)];
    const std::vector<std::string> changed = StoreChangedOptions(walk, choice);
    std::string dialogs;
    for (const std::string& d : changed) dialogs += " [" + d + "]";
    if (dialogs == " [kind not offered]") QSKIP("the page does not offer this combination");
    const Run stored = PrintKind(walk, choice, -2, true);
    const Run afterOk = PrintKind(walk, choice, -1, true);
    QVERIFY2(stored.fault.empty(), ("from the stored settings: " + stored.fault + dialogs).c_str());
    QVERIFY2(afterOk.fault.empty(), ("after Options: " + afterOk.fault + dialogs).c_str());
    const std::string difference = stored.Difference(afterOk);
    QVERIFY2(difference.empty(), (difference + " after changing" + dialogs).c_str());
  }

  void dialogShowsTheTitleTheReportDraws_data() {
    QTest::addColumn<int>("report");
    for (std::size_t r = 0; r < TitledReports().size(); ++r)
      QTest::newRow(TitledReports()[r].name) << static_cast<int>(r);
  }
  // With the identifier shown after names and with RINs suppressed.
  void dialogShowsTheTitleTheReportDraws() {
    QFETCH(int, report);
    const Titled& t = TitledReports()[static_cast<std::size_t>(report)];
    std::string faults;
    for (std::size_t n = 0; n < titleNames_.size(); ++n)
      for (const Words& words : kWords)
        for (bool suppress : {false, true}) {
          Reset();
          options_.appendVal = 1;
          view_.rin = titleNames_[n];
          const std::string label = std::string(kNames[n].surname) +
                                    (words.prefix != nullptr ? " with words" : "") +
                                    (suppress ? ", RINs suppressed" : "");
          auto sheet = MakeSheet(t.page);
          CReportSheetPage* page = sheet->PageOfKind(t.page);
          QVERIFY(page);
          for (int id : t.choose) page->Control<QAbstractButton>(id)->click();
          page->Control<QCheckBox>(t.suppressRin)->setChecked(suppress);
          const std::string title = TitleByDialog(*sheet, words);
          view_.calls.clear();
          sheet->Control<QPushButton>(fw::kIdOk)->click();
          QVERIFY2(!view_.calls.empty() && view_.calls.front().rfind("kind ", 0) == 0,
                   label.c_str());
          const int kind = std::stoi(view_.calls.front().substr(5));
          const std::vector<std::string> drawn = PrintRecorded(kind);
          bool found = false;
          std::string titles;
          for (const std::string& call : drawn) {
            if (call.size() > title.size() && call.ends_with(" " + title)) found = true;
            if (call.find("Johan") == std::string::npos &&
                call.find(plat::Utf8ToAnsi(kNames[n].surname)) != std::string::npos)
              titles += "\n  " + call;
          }
          if (!found)
            faults += "\n" + label + ": the dialog shows \"" + plat::AnsiToUtf8(title) +
                      "\"; drawn with the name:" + plat::AnsiToUtf8(titles);
        }
    QVERIFY2(faults.empty(), faults.c_str());
  }
};

QTEST_MAIN(ReportOptionsDefaultsTest)
#include "reportoptions_defaults_qtest.moc"
