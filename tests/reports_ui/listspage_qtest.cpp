// The Lists page and its option dialogs offscreen: the lists shown with and
// without ZEL data, the sheet's OK text and Preview per list, Preview of a
// list reaching the view, the citations list's source picked in the Select
// Source dialog, and the dialogs' OK checks and stored keys.
// With KORVANE_SHOTS=<folder> pictures of the page and dialogs are kept.

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "AppOptions.h"
#include "ChosenFile.h"
#include "CitationEditing.h"
#include "CommandIds.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "ListOptionDialogs.h"
#include "ListPages.h"
#include "ListRegistration.h"
#include "ListsPage.h"
#include "QtPorts.h"
#include "RecordAccess.h"
#include "RecordingPrintHost.h"
#include "ReportKinds.h"
#include "ReportSheetTestKit.h"
#include "ReportsPropSheet.h"
#include "SourceDialogs.h"
#include "SourceRecord.h"
#include "SummaryReports.h"

namespace {

// Callers use the result without a null check, so a missing control ends the whole run through
// qFatal, which names the id, instead of failing a single test.
template <class W>
W* Ctl(fw::CDialogBase& dialog, int id) {
  W* widget = dialog.Control<W>(id);
  if (widget == nullptr) qFatal("control %d missing", id);
  return widget;
}

// setText replaces whatever the edit held, so an empty text clears it. The texts typed by these
// tests are plain ASCII, which Latin-1 carries unchanged.
void Type(fw::CDialogBase& dialog, int id, const char* text) {
  Ctl<QLineEdit>(dialog, id)->setText(QString::fromLatin1(text));
}

// A file that can't be opened reads as an empty string, with no error. Binary mode keeps line ends
// as they were written, so two runs can be compared byte for byte.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Answers the new person's RIN, which the caller needs to link relatives. A born of 0 leaves the
// birth date unset.
std::int32_t AddPerson(const char* given, const char* surname, char sex, int born) {
  CIndividualRecord person;
  person.surname = surname;
  person.givenNames[0] = given;
  person.sex = sex;
  if (born != 0) person.birth.date.Set(born, 3, 9);
  return static_cast<std::int32_t>(family::Add(person, 0));
}

}  // namespace

// One database, filled by initTestCase, serves the whole run, while init puts the profile, message
// box, options and view back to a known state before each test. Qt Test runs the slots in the
// order they are declared, so records a test adds stay for the later ones: the two sources added
// for the Select Source test are still there when the printing tests run. RINs and source numbers
// are therefore kept in fields or locals and not written as constants.
class ListsPageTest : public QObject {
  Q_OBJECT

 private:
  // The sheet is given the addresses of options_ and printer_, so it works on the fixture's own
  // objects and has to be gone before Reset replaces their values. It is shown at once because a
  // Qt child widget reports isVisible only when its parents are shown too.
  std::unique_ptr<CReportsPropSheet> MakeSheet() {
    CReportsPropSheet::Environment env;
    env.options = &options_;
    env.printer = &printer_;
    // The constructor takes the page's position counted from 0, while PageOfKind takes the kind
    // itself, hence the minus one.
    auto sheet = std::make_unique<CReportsPropSheet>(view_, env, rpt::kPageLists - 1);
    sheet->show();
    return sheet;
  }
  // Gives null when the sheet has no such page or it is of another class, so each caller checks
  // the result before using it.
  CListsPage* PageOf(CReportsPropSheet& sheet) {
    return qobject_cast<CListsPage*>(sheet.PageOfKind(rpt::kPageLists));
  }

  // One run of a list: a new sheet on the list, its Options dialog opened
  // and closed with OK when asked, then Print; answers the printed pages
  // (the reunion list: its file). refused: OK left the dialog open.
  std::vector<std::string> PrintList(int list, bool openOptions, bool& refused) {
    // Two runs in one test share view_, so the old calls go first; otherwise the check of the
    // first call below would read the previous run's.
    view_.calls.clear();
    auto sheet = MakeSheet();
    CListsPage* page = PageOf(*sheet);
    if (page == nullptr) qFatal("no Lists page");
    const std::string reunion = dir_.filePath("printed-reunion.txt").toStdString();
    // Without this, a run that wrote no file would read back the previous run's list and look the
    // same as it. The result is ignored because there may be no file yet.
    std::remove(reunion.c_str());
    // These two hooks answer in place of the save dialog and the Select Source dialog, which would
    // otherwise wait for a user. The dialogs themselves have their own tests below.
    page->chooseReunionFile = [reunion] { return reunion; };
    page->chooseSource = [this] { return ledger_; };
    Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList + list)->click();
    // Some lists have no options, such as 0 and 9, and their Options button is disabled. For those
    // both kinds of run do the same thing.
    if (openOptions && page->IsControlEnabled(CListsPage::kIdcOptions)) {
      bool shown = false;
      // The click on Options does not return until the modal dialog closes, so the answer has to
      // be queued before it. The zero timer then fires inside the dialog's own event loop.
      QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* base = dynamic_cast<fw::CDialogBase*>(dialog);
        if (base == nullptr) return;
        shown = true;
        base->accept();  // OK, with the dialog's checks
        // accept leaves the dialog open when a check fails. It is then rejected so that the click
        // can return, and the refusal is passed to the caller. The flag is only ever set here, so
        // the caller starts it as false.
        if (dialog->isVisible()) {
          refused = true;
          base->reject();
        }
      });
      Ctl<QPushButton>(*page, CListsPage::kIdcOptions)->click();
      if (!shown) qFatal("list %d: no Options dialog", list);
    }
    Ctl<QPushButton>(*sheet, fw::kIdOk)->click();
    // The reunion list goes to a file and not through the view, so its whole text comes back as
    // one element. The other lists are judged by the calls recorded in view_.
    if (list == rpt::CListsPageOptions::kReunionList) return {ReadAll(reunion)};
    // A list's report kind is 100 plus its index: list 2 must show up as "kind 102". The marker
    // text keeps a print that never started apart from an empty result, which means the report ran
    // and had nothing to print.
    if (view_.calls.empty() || view_.calls.front() != "kind " + std::to_string(100 + list))
      return {"no print started"};
    return PrintRecorded(100 + list);
  }

  QTemporaryDir dir_;
  plat::FakeProfile profile_;
  plat::FakeMessageBox boxes_;
  // The scopes are held by pointer so that init can install the fakes and cleanup can remove them
  // around each test. They are declared after the fakes, so they are also destroyed before them.
  std::unique_ptr<plat::ScopedProfile> profileScope_;
  std::unique_ptr<plat::ScopedMessageBox> boxScope_;
  CAppOptions options_;
  QPrinter printer_;
  FakeView view_;
  // Set once by initTestCase and left alone by Reset. adam_ is the RIN of the first person added,
  // and ledger_ is the source that PrintList gives to the citations list.
  std::int32_t adam_ = 0, ledger_ = 0;

 private slots:
  void initTestCase() {
    const std::string path = dir_.filePath("lists.orv").toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    for (const char* given : {"Adam", "Beth", "Carl"}) {
      CIndividualRecord person;
      person.surname = "Hart";
      person.givenNames[0] = given;
      person.sex = 'M';
      const auto rin = static_cast<std::int32_t>(family::Add(person, 0));
      QVERIFY(rin > 0);
      // Only the first of the three is kept: 0 means no RIN has been stored yet.
      if (adam_ == 0) adam_ = rin;
    }
    // Adam's wife and children: dead and living people, an end-of-line wife
    // without ordinances, a couple without a sealing, a child born too late
    // for the mother, a duplicate of the wife, and a living daughter to
    // contact.
    const std::int32_t wife = AddPerson("Beth", "Lowe", 'F', 1802);
    const std::int32_t son = AddPerson("Eli", "Hart", 'M', 1831);
    // Born in 1990 to a mother born in 1802, which makes the mother 188 at the birth. Her brother,
    // born in 1831, gives a plausible 29.
    const std::int32_t daughter = AddPerson("Dora", "Hart", 'F', 1990);
    QVERIFY(AddPerson("Beth", "Lowe", 'F', 1802) > 0);
    // The marriage has to exist before the children are linked, because its MRIN is what ties each
    // child to the parents.
    const std::int32_t mrin = DbSetRelation(adam_, wife, db::kRelHusband, 0);
    QVERIFY(mrin > 0);
    for (std::int32_t child : {son, daughter})
      QVERIFY(DbSetRelation(child, 0, db::kRelParents, mrin) > 0);
    CIndividualRecord contact;
    // The record is read after the parent links are made, so the update starts from what is now
    // stored and adds only the contact fields.
    QCOMPARE(family::Read(contact, daughter), 1);
    contact.contact[CIndividualRecord::ContactField::kContactAddress1] = "1 Mill Lane";
    contact.contact[CIndividualRecord::ContactField::kContactPhone] = "555 0101";
    QCOMPARE(family::Update(contact, 0), 1);
    CSourceRecord source;
    source.title = "Parish Register";
    ledger_ = DbAddRecord(db::kSource, 0, &source);
    QVERIFY(ledger_ > 0);
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::Letter));
    // The page and the reports are registered once, before any test builds a sheet or prints a
    // list.
    RegisterListsPage();
    rpt::RegisterListReports();
    rpt::RegisterMoreListReports();
    rpt::RegisterSummaryReports();
  }
  void cleanupTestCase() {
    DbCloseCurrent();
    RegisterReportSheetPage(rpt::kPageLists, nullptr);
  }
  void init() {
    profileScope_ = std::make_unique<plat::ScopedProfile>(&profile_);
    boxScope_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    Reset();
  }
  // An empty profile, the options' defaults, Adam the view's person and no
  // report run, request, kept ranges or chosen list.
  void Reset() {
    // New values are assigned into the same fake objects, so the scopes installed by init keep
    // pointing at them. That also lets a test call Reset halfway through.
    profile_ = plat::FakeProfile();
    boxes_.Clear();
    options_ = CAppOptions();
    // Shows all the lists, the ZEL ones at 12 to 14 included. The test of the hidden lists turns
    // this off before it builds its sheet.
    options_.showZel = 1;
    view_ = FakeView();
    // Assigning a new FakeView drops the view's person too, so the RIN is set again each time.
    view_.rin = adam_;
    // These calls give references to state kept outside the fixture, which outlives a sheet.
    // Unless it is cleared, one test's request, ranges or chosen list would reach the next.
    rpt::CurrentReportRunState() = {};
    rpt::CurrentReportRequest() = {};
    rpt::ReportChoiceSlot().reset();
    rpt::ChosenListIndex() = 0;
  }
  void cleanup() {
    // The scopes come off in the reverse of the order in which init put them on.
    boxScope_.reset();
    profileScope_.reset();
  }

  void zelListsHiddenAndStoredIndexFallsBack() {
    options_.showZel = 0;
    // Index 13 belongs to one of the lists hidden here (12 to 14), so the page must open on list 0
    // and not on a choice that can't be seen. List 11, the last before them, must stay visible.
    rpt::ChosenListIndex() = 13;
    auto sheet = MakeSheet();
    CListsPage* page = PageOf(*sheet);
    QVERIFY(page);
    QVERIFY(Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList)->isChecked());
    for (int i = 12; i < 15; ++i)
      QVERIFY(!Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList + i)->isVisible());
    QVERIFY(Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList + 11)->isVisible());
    Shot(*sheet, "lists_nozel");
  }

  void okTextPreviewAndEnablingFollowTheList() {
    auto sheet = MakeSheet();
    CListsPage* page = PageOf(*sheet);
    QVERIFY(page);
    Shot(*sheet, "lists_page");
    auto* ok = Ctl<QPushButton>(*sheet, fw::kIdOk);
    // List 7, the reunion list, writes a file, so its button reads "OK" and there is no Preview.
    // It comes first so that the next case, list 2, shows the button text and Preview changing
    // back. The ampersand is part of the text because Qt keeps the shortcut mark in it.
    const struct {
      int list;
      const char* okText;
      bool preview, options, search;
    } cases[] = {{7, "OK", false, true, true},      {2, "Pri&nt", true, true, false},
                 {0, "Pri&nt", true, false, false}, {6, "Pri&nt", true, true, true},
                 {14, "Pri&nt", true, false, true}, {9, "Pri&nt", true, false, false}};
    for (const auto& c : cases) {
      Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList + c.list)->click();
      QCOMPARE(ok->text(), QString(c.okText));
      QVERIFY2(ok->isEnabled(), std::to_string(c.list).c_str());
      QCOMPARE(sheet->IsControlEnabled(CReportsPropSheet::kIdcPreview), c.preview);
      QCOMPARE(page->IsControlEnabled(CListsPage::kIdcOptions), c.options);
      QCOMPARE(page->IsControlEnabled(CListsPage::kIdcSearch), c.search);
      // The chosen index follows the click at once, without waiting for OK.
      QCOMPARE(rpt::ChosenListIndex(), c.list);
    }
    // Checked once, while list 9, the last one clicked, is chosen.
    QVERIFY(!sheet->IsControlEnabled(CReportsPropSheet::kIdcTitles));
    QVERIFY(!sheet->IsControlEnabled(CReportsPropSheet::kIdcFonts));
  }

  void previewOfAListReachesTheView() {
    auto sheet = MakeSheet();
    CListsPage* page = PageOf(*sheet);
    QVERIFY(page);
    Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList + 2)->click();
    // The range end is set directly on the page's options, without the range dialog, and must
    // arrive in the request as endRin.
    page->Options().RinEnd() = 2;
    Ctl<QPushButton>(*sheet, CReportsPropSheet::kIdcPreview)->click();
    // The whole vector is compared, so the order counts: the view gets the report kind before the
    // preview command is posted, and nothing else is called.
    QCOMPARE(view_.calls, (std::vector<std::string>{
                              "kind 102", "post " + std::to_string(shell::kIdFilePrintPreview)}));
    QCOMPARE(rpt::CurrentReportRequest().startRin, adam_);
    QCOMPARE(rpt::CurrentReportRequest().endRin, 2);
    // The profile started empty, so 400 can only have been stored during this test; the fallback
    // of 0 would show a missing key.
    QCOMPARE(profile_.GetInt("LstRpt", "PageLM", 0), 400);
  }

  void citationsListRunsForTheSourcePickedInSelectSource() {
    CSourceRecord ledger;
    ledger.title = "Town Ledger";
    const std::int32_t ledgerRin = DbAddRecord(db::kSource, 0, &ledger);
    CSourceRecord bible;
    bible.title = "Family Bible";
    QVERIFY(DbAddRecord(db::kSource, 0, &bible) > 0);
    QVERIFY(ledgerRin > 0);
    // With a memorized citation the dialog would offer it; here it has no use.
    sources::MemorizedCitation().sourceRin = ledgerRin;
    // Each round clears the view and the request by hand, so the closed dialog and the picked
    // source are judged separately.
    for (bool pick : {false, true}) {
      view_ = FakeView();
      view_.rin = adam_;
      rpt::CurrentReportRequest() = {};
      auto sheet = MakeSheet();
      CListsPage* page = PageOf(*sheet);
      QVERIFY(page);
      Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList + 11)->click();
      // Both flags start at the failing value: if the dialog never opens, asked stays false and
      // memorizedShown stays true.
      bool asked = false, memorizedShown = true;
      // Preview blocks while Select Source is open, so the answer is queued first. Visibility has
      // to be read in here, as it means nothing once the dialog has closed.
      QTimer::singleShot(0, [&] {
        auto* dialog =
            qobject_cast<notesui::CSelectSourceDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        asked = true;
        memorizedShown =
            dialog->GetControl(notesui::CSelectSourceDialog::kIdcUseMemorized)->isVisible();
        Shot(*dialog, "lists_select_source");
        if (!pick) {
          dialog->reject();
          return;
        }
        auto* list = dialog->Control<QListWidget>(notesui::CSelectSourceDialog::kIdcList);
        const auto found = list->findItems(QStringLiteral("Town Ledger"), Qt::MatchExactly);
        // The row is chosen only when exactly one has the full title.
        if (found.size() == 1) list->setCurrentItem(found.front());
        dialog->Control<QPushButton>(fw::kIdOk)->click();
      });
      Ctl<QPushButton>(*sheet, CReportsPropSheet::kIdcPreview)->click();
      QVERIFY(asked);
      QVERIFY(!memorizedShown);
      if (pick) {
        QCOMPARE(view_.calls,
                 (std::vector<std::string>{"kind 111",
                                           "post " + std::to_string(shell::kIdFilePrintPreview)}));
        QCOMPARE(rpt::CurrentReportRequest().sourceRin, ledgerRin);
        // The starting person is not taken for the source.
        QVERIFY(rpt::CurrentReportRequest().startRin != ledgerRin);
      } else {
        // Closing the choice starts nothing.
        QVERIFY(view_.calls.empty());
        QCOMPARE(rpt::CurrentReportRequest().sourceRin, 0);
      }
    }
    // Reset does not touch the memorized citation, so it is put back here for the tests that
    // follow.
    sources::MemorizedCitation().sourceRin = 0;
  }

  // OK on the family reunion list asks in a save dialog that opens in the
  // report folder; the list goes to the file named there, ".txt" added to a
  // bare name, and Cancel writes nothing.
  void reunionListGoesToTheFileNamedInTheSaveDialog() {
    // The folder name has a space and letters outside ASCII, so the test also shows that the path
    // survives the trip through the profile and back to the dialog.
    const QString reports = dir_.filePath(QStringLiteral("Släkt Åsa"));
    QVERIFY(QDir().mkpath(reports));
    profile_.SetPath("Folders", "Report", fw::FromQPath(reports));
    // Cancel comes first: after a saving run reunion.txt would already be there, and the check
    // that Cancel writes nothing would fail.
    for (bool cancel : {true, false}) {
      auto sheet = MakeSheet();
      CListsPage* page = PageOf(*sheet);
      QVERIFY(page);
      Ctl<QRadioButton>(*page, CListsPage::kIdcFirstList + 7)->click();
      QString title, opened;
      bool saving = false;
      int asked = 0;
      // Runs while the file dialog is open and copies what is checked later, since the dialog is
      // gone after the click. asked counts the calls, so a second dialog would also be noticed.
      const auto look = [&](QFileDialog& dialog) {
        ++asked;
        title = dialog.windowTitle();
        opened = dialog.directory().absolutePath();
        saving = dialog.acceptMode() == QFileDialog::AcceptSave;
      };
      if (cancel) {
        // The answerer has to be in place before the click and live until it returns. This one
        // only looks and so cancels, while ChosenFile answers with the bare name "reunion".
        fw::ScopedFileDialogAnswerer cancelled(look);
        Ctl<QPushButton>(*sheet, fw::kIdOk)->click();
      } else {
        ChosenFile chosen(QStringLiteral("reunion"), look);
        Ctl<QPushButton>(*sheet, fw::kIdOk)->click();
      }
      QCOMPARE(asked, 1);
      QCOMPARE(title, QStringLiteral("Save Family Reunion List File As"));
      QCOMPARE(opened, reports);
      QVERIFY(saving);
      QCOMPARE(QFileInfo::exists(reports + QStringLiteral("/reunion.txt")), !cancel);
    }
  }

  void rinRangeChecks() {
    // The dialog holds 1 to 10; a start beyond the end held before is
    // taken with a larger end, and a range the wrong way round is refused
    // by the order check, never as "between 9 and 3".
    const struct {
      // Equal numbers count as in order, so 5 to 5 passes. For 12 to 20 the start is past the held
      // end of 10, yet it passes because it is compared with the new end, 20. The 1 and 10 held
      // before are no limits either: 0 and 30 are both taken.
      const char *start, *end;
      bool accepted;
      const char* message;  // empty: none
    } cases[] = {
        {"5", "5", true, ""},
        {"2", "9", true, ""},
        {"0", "4", true, ""},
        {"10", "30", true, ""},
        {"12", "20", true, ""},
        {"9", "3", false, "The ending RIN must be larger than starting RIN."},
        {"12", "11", false, "The ending RIN must be larger than starting RIN."},
        {"x", "3", false, "Please enter an integer."},
        {"4", "", false, "Please enter an integer."},
    };
    for (const auto& c : cases) {
      boxes_.Clear();
      CRinRangeDialog dialog;
      dialog.startRin = 1;
      dialog.endRin = 10;
      dialog.show();
      Type(dialog, CRinRangeDialog::kIdcStart, c.start);
      Type(dialog, CRinRangeDialog::kIdcEnd, c.end);
      dialog.accept();
      QCOMPARE(dialog.result() == fw::kIdOk, c.accepted);
      if (c.accepted) {
        QVERIFY(boxes_.Calls().empty());
        QCOMPARE(dialog.startRin, std::atoi(c.start));
        QCOMPARE(dialog.endRin, std::atoi(c.end));
      } else {
        // Exactly one box: an entry that is not a number must not bring up the order message as
        // well.
        QCOMPARE(boxes_.Calls().size(), std::size_t{1});
        QCOMPARE(boxes_.Calls()[0].text, std::string(c.message));
      }
      Shot(dialog, "lists_rin");
    }
  }

  void nameRangeIgnoresCase() {
    // "hart" and "HART" compare as equal and pass, "Smith" to "Hart" runs backwards and is
    // refused, and an empty start comes before any name.
    const struct {
      const char *start, *end;
      bool accepted;
    } cases[] = {{"hart", "HART", true}, {"Smith", "Hart", false}, {"", "Z", true}};
    for (const auto& c : cases) {
      boxes_.Clear();
      CNameRangeDialog dialog;
      dialog.show();
      Type(dialog, CNameRangeDialog::kIdcStart, c.start);
      Type(dialog, CNameRangeDialog::kIdcEnd, c.end);
      dialog.accept();
      QCOMPARE(dialog.result() == fw::kIdOk, c.accepted);
      if (!c.accepted) {
        QCOMPARE(boxes_.Calls().size(), std::size_t{1});
        QCOMPARE(boxes_.Calls()[0].text,
                 std::string("The ending name must be larger than the starting name."));
      }
      Shot(dialog, "lists_names");
    }
  }

  void marriageSortKeepsMrinWhenOutOfRange() {
    // The stored sort is set to 0 so that the 2 read at the end must have been written by OK.
    profile_.SetInt("MarLst", "Sort", 0);
    CMarriageListOptionsDialog dialog;
    dialog.firstMrin = 1;
    dialog.lastMrin = 4;
    dialog.startMrin = 1;
    dialog.endMrin = 4;
    dialog.show();
    QCOMPARE(Ctl<QLabel>(dialog, CMarriageListOptionsDialog::kIdcStartLabel)->text(),
             QString("&Start MRIN:"));
    Shot(dialog, "lists_marriages");
    // 9 lies outside the marriages 1 to 4, so the click on another sort must be undone: the MRIN
    // button is checked again and sort stays 0.
    Type(dialog, CMarriageListOptionsDialog::kIdcEnd, "9");
    Ctl<QRadioButton>(dialog, CMarriageListOptionsDialog::kIdcMrin + 1)->click();
    QVERIFY(Ctl<QRadioButton>(dialog, CMarriageListOptionsDialog::kIdcMrin)->isChecked());
    QCOMPARE(dialog.sort, 0);
    // A good MRIN lets the sort change; the edits show the names.
    dialog.startName = "Adams";
    Type(dialog, CMarriageListOptionsDialog::kIdcEnd, "3");
    // With 3 in range the change goes through. The typed MRIN is saved to endMrin before the same
    // edits are refilled with names, otherwise it would be lost.
    Ctl<QRadioButton>(dialog, CMarriageListOptionsDialog::kIdcMrin + 2)->click();
    QCOMPARE(dialog.sort, 2);
    QCOMPARE(dialog.endMrin, 3);
    QCOMPARE(Ctl<QLineEdit>(dialog, CMarriageListOptionsDialog::kIdcStart)->text(),
             QString("Adams"));
    QCOMPARE(Ctl<QLabel>(dialog, CMarriageListOptionsDialog::kIdcEndLabel)->text(),
             QString("&End name:"));
    dialog.accept();
    QCOMPARE(dialog.result(), fw::kIdOk);
    QCOMPARE(profile_.GetInt("MarLst", "Sort", -1), 2);
  }

  void endOfLineTypeStoredEvenOnCancel() {
    CEndOfLineOptionsDialog dialog("Adam Hart");
    dialog.show();
    QVERIFY(dialog.IsControlEnabled(CEndOfLineOptionsDialog::kIdcSelection));
    Shot(dialog, "lists_eol");
    Ctl<QRadioButton>(dialog, CEndOfLineOptionsDialog::kIdcAll)->click();
    QVERIFY(!dialog.IsControlEnabled(CEndOfLineOptionsDialog::kIdcSelection));
    dialog.reject();
    // The value stored for all is 0, so the fallback is -1 to tell it from a key that was never
    // written.
    QCOMPARE(profile_.GetInt("EOLRpt", "Type", -1), 0);
  }

  void reunionYearFollowsInclude() {
    options_.famReunAll = 0;
    options_.famReunYr = 2000;
    CFamilyReunionOptionsDialog dialog(options_);
    dialog.show();
    // The year has a use only when everyone is included, so its edit stays disabled until the box
    // is ticked. OK then writes the type, the box and the year back into options_.
    QVERIFY(!dialog.IsControlEnabled(CFamilyReunionOptionsDialog::kIdcYear));
    Ctl<QCheckBox>(dialog, CFamilyReunionOptionsDialog::kIdcIncludeAll)->click();
    QVERIFY(dialog.IsControlEnabled(CFamilyReunionOptionsDialog::kIdcYear));
    Shot(dialog, "lists_reunion");
    Ctl<QRadioButton>(dialog, CFamilyReunionOptionsDialog::kIdcPhone + 2)->click();
    Type(dialog, CFamilyReunionOptionsDialog::kIdcYear, "1990");
    dialog.accept();
    QCOMPARE(dialog.result(), fw::kIdOk);
    QCOMPARE(options_.famReunType, 2);
    QCOMPARE(options_.famReunAll, 1);
    QCOMPARE(options_.famReunYr, 1990);
  }

  void possibleProblemsRangesSwapAndCheck() {
    // The RIN range offered is 1 to 3. The dialog has one pair of edits for both ranges, so
    // changing the sort must swap RINs for names and back without losing either.
    rpt::CListsPageOptions page(true, nullptr, {1, 3, 0, 0}, false);
    page.NameStart() = "hart";
    page.NameEnd() = "HART";
    CPossibleProblemsDialog dialog(page);
    dialog.show();
    QCOMPARE(Ctl<QLineEdit>(dialog, CPossibleProblemsDialog::kIdcStart)->text(), QString("1"));
    Ctl<QRadioButton>(dialog, CPossibleProblemsDialog::kIdcRin + 1)->click();
    QCOMPARE(Ctl<QLineEdit>(dialog, CPossibleProblemsDialog::kIdcStart)->text(), QString("hart"));
    Shot(dialog, "lists_problems");
    Ctl<QRadioButton>(dialog, CPossibleProblemsDialog::kIdcRin)->click();
    // 7 is past the last RIN, 3, so OK is refused with the limits in the message.
    Type(dialog, CPossibleProblemsDialog::kIdcEnd, "7");
    dialog.accept();
    QVERIFY(dialog.result() != fw::kIdOk);
    QCOMPARE(boxes_.Calls().back().text, std::string("Please type a number between 1 and 3."));
    // The RIN end still holds the bad 7, but OK now passes: only the range of the chosen sort is
    // checked, and "hart" to "HART" is in order when case is ignored.
    Ctl<QRadioButton>(dialog, CPossibleProblemsDialog::kIdcRin + 1)->click();
    dialog.accept();
    QCOMPARE(dialog.result(), fw::kIdOk);
    // The dialog's choices reach the page's options through this call, so it comes before they are
    // checked.
    dialog.GiveBack(page);
    QCOMPARE(page.problems.sort, 1);
    QCOMPARE(page.NameEnd(), std::string("HART"));
  }

  // From an empty profile, each list printed without opening Options and
  // printed again from a new sheet after its Options dialog was opened and
  // closed with OK draws the same pages (the reunion list writes the same
  // file): the dialogs show the values the lists print with, and take them
  // as they are.
  void everyListPrintsWhatItsOptionsShow() {
    plat::FakeShell shell;
    plat::ScopedShell scopedShell(&shell);
    const int lists = rpt::CListsPageOptions(true, nullptr, {}, false).ListCount();
    for (int list = 0; list < lists; ++list) {
      // Reset runs once per list and not between its two runs, so the second starts from whatever
      // the first left in the profile and the kept choices.
      Reset();
      bool refused = false;
      const std::vector<std::string> plain = PrintList(list, false, refused);
      const std::vector<std::string> afterOptions = PrintList(list, true, refused);
      const std::string name = "list " + std::to_string(list);
      QVERIFY2(!refused, (name + ": the Options dialog refused what it showed: " +
                          (boxes_.Calls().empty() ? std::string() : boxes_.Calls().back().text))
                             .c_str());
      // Two runs that both failed to start would compare as equal, so each is checked for the
      // marker first.
      for (const auto* run : {&plain, &afterOptions})
        QVERIFY2(*run != std::vector<std::string>{"no print started"}, name.c_str());
      QVERIFY2(plain == afterOptions,
               (name + ": " + std::to_string(plain.size()) + " lines printed without Options, " +
                std::to_string(afterOptions.size()) + " after OK")
                   .c_str());
    }
  }

  // A list printed after another run (one that printed, one that ended in
  // "Nothing to report!") prints what it prints right after a fresh start,
  // where the ZEL lists take "" to "Z" whatever range the profile kept.
  void aListAfterAnotherRunPrintsAsAfterAFreshStart() {
    plat::FakeShell shell;
    plat::ScopedShell scopedShell(&shell);
    const auto freshStart = [this] {
      Reset();
      // Neither Hart nor Lowe falls between "C" and "C", so a ZEL list that wrongly took this kept
      // range would print something different.
      profile_.SetString("ZELRpt", "StartNm", "C");
      profile_.SetString("ZELRpt", "EndNm", "C");
    };
    const int lists = rpt::CListsPageOptions(true, nullptr, {}, false).ListCount();
    const struct {
      const char* name;
      int list;
      bool printsNothing;
    } befores[] = {{"a printed list", 2, false}, {"a list with nothing to report", 9, true}};
    for (int list = 0; list < lists; ++list) {
      // The reunion list goes to a file and draws no pages through the view, so it is left out.
      if (list == rpt::CListsPageOptions::kReunionList) continue;
      bool refused = false;
      freshStart();
      const std::vector<std::string> fresh = PrintList(list, false, refused);
      for (const auto& before : befores) {
        const std::string name = "list " + std::to_string(list) + " after " + before.name;
        freshStart();
        const std::vector<std::string> first = PrintList(before.list, false, refused);
        // Makes sure the earlier run was of the kind meant, one that printed or one that found
        // nothing; otherwise the comparison below would prove little. No reset comes between the
        // two runs, as what the first leaves behind is the point.
        QVERIFY2(first.empty() == before.printsNothing, name.c_str());
        if (before.printsNothing) {
          QVERIFY2(!boxes_.Calls().empty() && boxes_.Calls().back().text == "Nothing to report!",
                   name.c_str());
        }
        QVERIFY2(PrintList(list, false, refused) == fresh, name.c_str());
      }
    }
  }

  void zelDialogsWriteTheirKeys() {
    // Both rounds share one profile, so the order matters. The ordinances dialog runs first and
    // must leave EndId unwritten, which reads as -1; the sealings dialog then stores its end MRIN,
    // 5. The other way round, the 5 would still be there.
    for (bool sealings : {false, true}) {
      CZelListDialog dialog(sealings);
      dialog.firstMrin = 1;
      dialog.lastMrin = 5;
      dialog.values.startMrin = 1;
      dialog.values.endMrin = 5;
      dialog.show();
      Shot(dialog, sealings ? "lists_zel_sealings" : "lists_zel_ordinances");
      Type(dialog, CZelListDialog::kIdcStartYear, "1850");
      dialog.accept();
      QCOMPARE(dialog.result(), fw::kIdOk);
      QCOMPARE(profile_.GetInt("ZELRpt", "StartYr", 0), 1850);
      QCOMPARE(profile_.GetInt("ZELRpt", "EndId", -1), sealings ? 5 : -1);
    }
  }
};

QTEST_MAIN(ListsPageTest)
#include "listspage_qtest.moc"
