// The Custom page and the custom report's screens: the page's buttons over
// the layout and the selection, the Report Fields and Sort Order screens
// writing the layout only on OK, the layout files through the named-item
// Open and Save screens. With KORVANE_SHOTS=<folder> pictures of the page
// and of every screen are kept there for looking at.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AppOptions.h"
#include "CodePage.h"
#include "CustomFieldCatalog.h"
#include "CustomLayoutFile.h"
#include "CustomPage.h"
#include "CustomReportDialogs.h"
#include "CustomReportState.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileDialogRun.h"
#include "IndividualRecord.h"
#include "NamedItemDialogs.h"
#include "RecordAccess.h"
#include "ReportsPropSheet.h"

namespace {

// Read from the environment at each call. An unset variable becomes an empty string, since a null
// pointer must not reach std::string.
std::string Shots() {
  const char* folder = std::getenv("KORVANE_SHOTS");
  return folder != nullptr ? folder : "";
}
// Does nothing unless a folder is set. The result of save() is not checked, so a picture that
// cannot be written does not fail a test.
void Shot(QWidget& widget, const char* name) {
  if (Shots().empty()) return;
  widget.grab().save(QString::fromStdString(Shots() + "/" + name + ".png"));
}

// The sheet needs a target to be built; this one gives fixed answers and ignores what is sent to
// it, so the tests look at the page and its dialogs and not at the view.
class FakeView : public rpt::ReportSheetTarget {
 public:
  int ViewKind() const override { return 1; }
  std::int32_t CurrentRin() override { return 1; }
  std::int32_t CurrentMrin() override { return 0; }
  void SetRtfOutput(bool) override {}
  void SetReportKind(int) override {}
  void PostCommand(unsigned) override {}
};

// Appends a column owned by the layout. The width is fixed at 20, which tells these columns from
// ones added through the Report Fields screen, where the catalogue sets the width.
void AddColumn(CCustomReportLayout& layout, int id, const char* heading) {
  auto column = std::make_unique<CCustomReportColumn>();
  column->fieldId = id;
  column->width = 20;
  column->heading = heading;
  layout.columns.push_back(std::move(column));
}

}  // namespace

class CustomPageTest : public QObject {
  Q_OBJECT

 private:
  // Holds the database, the exported files and the layout folders of all tests here. It is
  // declared first, so it is removed after the other members are gone.
  QTemporaryDir dir_;
  // One profile serves all the tests and init() does not empty it: a test that writes settings has
  // to blank them again itself.
  plat::FakeProfile profile_;
  plat::FakeMessageBox boxes_;
  // Both scopes are made in init() and reset in cleanup(), so the fakes are in place only while a
  // test runs.
  std::unique_ptr<plat::ScopedProfile> profileScope_;
  std::unique_ptr<plat::ScopedMessageBox> boxScope_;
  CAppOptions options_;
  QPrinter printer_;
  FakeView view_;
  // The callback set in initTestCase() reads this whenever it is asked, so a test only assigns
  // here. A page already open shows the change after OnSetActive().
  std::vector<std::int32_t> selection_;

  // The sheet keeps working with options_ and printer_ through the pointers in env; both are
  // members and so outlive the sheet, which each test drops when it returns.
  std::unique_ptr<CReportsPropSheet> MakeSheet() {
    CReportsPropSheet::Environment env;
    env.options = &options_;
    env.printer = &printer_;
    // The starting page is given as one less than the page's constant. The callers' dynamic_cast
    // on CurrentPage() confirms that this opens the Custom page.
    auto sheet = std::make_unique<CReportsPropSheet>(view_, env, rpt::kPageCustom - 1);
    sheet->show();
    return sheet;
  }
  std::string Folder() { return dir_.path().toStdString() + "/"; }

 private slots:
  // Runs once, before the first test. The page has to be registered before MakeSheet() builds a
  // sheet that opens on it.
  void initTestCase() {
    const std::string path = dir_.filePath("custom.orv").toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
    // PDF output keeps the tests independent of any printer installed on the machine.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    rptui::RegisterCustomPage();
    rpt::SetCustomReportSelection([this] { return selection_; });
  }
  // The selection callback captures this object, so it is taken out before the object goes. The
  // database is closed here too, before dir_ deletes its file.
  void cleanupTestCase() {
    rpt::SetCustomReportSelection(nullptr);
    RegisterReportSheetPage(rpt::kPageCustom, nullptr);
    DbCloseCurrent();
  }
  // Runs before every test and every data row. The current layout is shared by the whole program,
  // so without the reset one test's columns would show up in the next.
  void init() {
    profileScope_ = std::make_unique<plat::ScopedProfile>(&profile_);
    boxScope_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    boxes_.Clear();
    selection_.clear();
    rpt::ResetCurrentCustomLayout();
  }
  // Qt Test calls this after a failed check as well, so the fakes are taken out in any case, in
  // the reverse of the order they went in.
  void cleanup() {
    boxScope_.reset();
    profileScope_.reset();
  }

  void pageButtonsFollowTheLayoutAndSelection() {
    auto sheet = MakeSheet();
    auto* page = dynamic_cast<rptui::CCustomPage*>(sheet->CurrentPage());
    QVERIFY(page != nullptr);
    QCOMPARE(page->GetControlText(rptui::CCustomPage::kIdcTitle), std::string("Custom Report"));
    // A new layout has no columns and no changes, so there is nothing to save or export yet.
    QVERIFY(!page->IsControlEnabled(rptui::CCustomPage::kIdcSave));
    QVERIFY(!page->IsControlEnabled(rptui::CCustomPage::kIdcSaveAs));
    QVERIFY(!page->IsControlEnabled(rptui::CCustomPage::kIdcExport));
    Shot(*sheet, "custom_page_new");

    AddColumn(rpt::CurrentCustomLayout(), rpt::kFieldSurnameGiven, "Surname, Given");
    selection_ = {1, 2, 3};
    // The layout and the selection were changed behind the page, so it is activated again to read
    // both. The count "3" comes from the three numbers in selection_.
    page->OnSetActive();
    QCOMPARE(page->GetControlText(rptui::CCustomPage::kIdcCount), std::string("3"));
    QVERIFY(!page->IsControlEnabled(rptui::CCustomPage::kIdcSave));  // not modified
    QVERIFY(page->IsControlEnabled(rptui::CCustomPage::kIdcSaveAs));
    QVERIFY(page->IsControlEnabled(rptui::CCustomPage::kIdcExport));
    auto* title = page->Control<QLineEdit>(rptui::CCustomPage::kIdcTitle);
    title->setFocus();
    // Keys are sent instead of calling setText() so that the change arrives as a user's edit; that
    // is what turns Save on. They land behind the existing title, which gives "Custom Report by
    // name".
    QTest::keyClicks(title, " by name");
    QVERIFY(page->IsControlEnabled(rptui::CCustomPage::kIdcSave));
    Shot(*sheet, "custom_page_columns");
    QVERIFY(page->OnKillActive());
    QCOMPARE(rpt::CurrentCustomLayout().title, std::string("Custom Report by name"));

    page->OnNew();
    // Three records are still selected at this point, so it is the lack of columns alone that
    // turns Export off.
    QVERIFY(rpt::CurrentCustomLayout().columns.empty());
    QVERIFY(!page->IsControlEnabled(rptui::CCustomPage::kIdcExport));
  }

  // The comma-delimited file is written under the name typed: a typed
  // extension stays, a name without one gets the selected entry's.
  void exportKeepsATypedExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("csv") << "out.csv" << "out.csv";
    QTest::newRow("lst") << "list.lst" << "list.lst";
    QTest::newRow("none") << "plain" << "plain.txt";
  }
  // Adds one person, exports just that person through the real page handler and reads the file
  // back. The database is shared by the rows, so the number answered by Add() is used and not a
  // fixed one.
  void exportKeepsATypedExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    CIndividualRecord person;
    person.surname = "Berg";
    person.givenNames[0] = "Anna";
    person.sex = 'F';
    const long rin = family::Add(person, 0);
    QVERIFY(rin > 0);
    AddColumn(rpt::CurrentCustomLayout(), rpt::kFieldSurnameGiven, "Surname, Given");
    selection_ = {static_cast<std::int32_t>(rin)};
    auto sheet = MakeSheet();
    auto* page = dynamic_cast<rptui::CCustomPage*>(sheet->CurrentPage());
    QVERIFY(page != nullptr);
    page->OnSetActive();
    const QString path = dir_.filePath(typed);
    {
      // OnExport() blocks in its file dialog, so the answer must be set up beforehand. It types
      // the row's name and accepts.
      fw::ScopedFileDialogAnswerer answer([&](QFileDialog& dialog) {
        dialog.selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
      });
      page->OnExport();
    }
    const QString file = dir_.filePath(written);
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    // Applies to the "plain" row only: the text goes to plain.txt and no file called plain may be
    // left beside it.
    if (written != typed) QVERIFY(!QFileInfo::exists(path));
    // Catches an extension added on top of another, such as out.csv.txt.
    QVERIFY(!QFileInfo::exists(file + ".txt"));
    QFile text(file);
    QVERIFY(text.open(QIODevice::ReadOnly));
    // The quotes are part of what is expected: the name itself holds a comma, which would
    // otherwise split it into two fields.
    QVERIFY(text.readAll().contains("\"Berg, Anna\""));
  }

  // Runs the same addition twice, first rejected and then accepted. The layout stays at one column
  // after the first and has two after the second, so the dialog must work on its own list until
  // OK.
  void reportFieldsWritesOnlyOnOk() {
    CCustomReportLayout layout;
    AddColumn(layout, rpt::kFieldRin, "RIN");
    {
      rptui::CReportFieldsDialog dialog(layout, false);
      dialog.show();
      auto* possible = dialog.Control<QListWidget>(rptui::CReportFieldsDialog::kIdcPossible);
      // Cleared first so that OnAdd() takes this one field, whatever the dialog had selected on
      // opening.
      possible->clearSelection();
      possible->item(0)->setSelected(true);  // "Surname, Given"
      QVERIFY(dialog.IsControlEnabled(rptui::CReportFieldsDialog::kIdcAdd));
      dialog.OnAdd();
      auto* selected = dialog.Control<QListWidget>(rptui::CReportFieldsDialog::kIdcSelected);
      // Two columns give three rows: RIN, the added name, and a last row that is not a column. The
      // accepted run below stores only two columns.
      QCOMPARE(selected->count(), 3);
      QCOMPARE(selected->item(1)->text(), QStringLiteral("Surname, Given"));
      QVERIFY(possible->item(2)->isSelected());  // the other name form skipped
      Shot(dialog, "custom_report_fields");
      dialog.reject();
    }
    QCOMPARE(layout.columns.size(), std::size_t{1});
    {
      rptui::CReportFieldsDialog dialog(layout, false);
      dialog.show();
      auto* possible = dialog.Control<QListWidget>(rptui::CReportFieldsDialog::kIdcPossible);
      possible->clearSelection();
      possible->item(0)->setSelected(true);
      dialog.OnAdd();
      dialog.accept();
    }
    QCOMPARE(layout.columns.size(), std::size_t{2});
    QCOMPARE(layout.columns[1]->fieldId, rpt::kFieldSurnameGiven);

    rptui::CColumnOptionsDialog options(*layout.columns[1]);
    options.show();
    QCOMPARE(options.windowTitle(), QStringLiteral("Column Options: Surname, Given"));
    // 300 is out of range, so accept() shows one message box and leaves the column alone. The
    // width is still 25 and not AddColumn()'s 20, because this column came from the dialog.
    options.Control<QLineEdit>(rptui::CColumnOptionsDialog::kIdcWidth)->setText("300");
    options.accept();                        // refused: 1 to 200
    QCOMPARE(layout.columns[1]->width, 25);  // the catalogue's width
    QCOMPARE(boxes_.Calls().size(), std::size_t{1});
    Shot(options, "custom_column_options");
    options.Control<QLineEdit>(rptui::CColumnOptionsDialog::kIdcWidth)->setText("30");
    // A refused dialog can be corrected and accepted again; this time 30 reaches the column.
    options.accept();
    QCOMPARE(layout.columns[1]->width, 30);
  }

  // Adding the Notes field asks for its tag: with no note tag of the user's
  // the built-in ones are offered; with some, those.
  void notesColumnOffersTheNoteTags() {
    // The pass without tags has to come first, as the tags set in the second pass stay in profile_
    // for the rest of the test.
    for (const bool ownTags : {false, true}) {
      if (ownTags) {
        profile_.SetString("Note Tags", "Tag1", "Research");
        profile_.SetString("Note Tags", "Tag2", "Sources");
      }
      CCustomReportLayout layout;
      rptui::CReportFieldsDialog dialog(layout, false);
      dialog.show();
      auto* possible = dialog.Control<QListWidget>(rptui::CReportFieldsDialog::kIdcPossible);
      const auto notes = possible->findItems(QStringLiteral("Notes"), Qt::MatchExactly);
      QCOMPARE(notes.size(), 1);
      possible->clearSelection();
      notes[0]->setSelected(true);
      QStringList offered;
      bool asked = false;
      // Queued before OnAdd(), which blocks in the question; the timer fires in the question's own
      // event loop. Results are only collected here, because a failing QCOMPARE inside the lambda
      // would leave the lambda and not the test.
      QTimer::singleShot(0, [&] {
        auto* question =
            qobject_cast<rptui::CCustomChoiceDialog*>(QApplication::activeModalWidget());
        if (!question) return;
        asked = true;
        auto* combo = question->Control<QComboBox>(rptui::CCustomChoiceDialog::kIdcChoice);
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        question->reject();
      });
      dialog.OnAdd();
      QVERIFY(asked);
      if (ownTags) {
        QCOMPARE(offered, (QStringList{"Research", "Sources"}));
      } else {
        // The built-in list is checked by its first three entries only, so entries further down
        // may change without breaking the test.
        QVERIFY(offered.size() > 2);
        QCOMPARE(offered.mid(0, 3), (QStringList{"All", "BIOGRAPHY:", "BIRTH:"}));
      }
      dialog.reject();
    }
    // Blanked because profile_ lives on into the tests that follow.
    profile_.SetString("Note Tags", "Tag1", "");
    profile_.SetString("Note Tags", "Tag2", "");
  }

  // Adds three sort keys without picking any field by hand: each OnAdd() takes the selected field
  // and moves the selection on. The list then has four rows for three keys, the last row not being
  // a key, and Add is turned off.
  void sortOrderAndQuestions() {
    CCustomReportLayout layout;
    rptui::CSortOrderDialog dialog(layout, false);
    dialog.show();
    for (int i = 0; i < 3; ++i) dialog.OnAdd();
    auto* order = dialog.Control<QListWidget>(rptui::CSortOrderDialog::kIdcOrder);
    QCOMPARE(order->count(), 4);
    QVERIFY(!dialog.IsControlEnabled(rptui::CSortOrderDialog::kIdcAdd));
    Shot(dialog, "custom_sort_order");
    dialog.accept();
    QCOMPARE(layout.sortKeys.size(), std::size_t{3});
    QCOMPARE(layout.sortKeys[0]->fieldId, rpt::kFieldSurnameGiven);
    QCOMPARE(layout.sortKeys[1]->fieldId, rpt::kFieldTitlePrefix);  // the other name form skipped

    rptui::CCustomChoiceDialog notes("Report Column: Notes", "&Tag:", {"!", "Research"}, true);
    notes.show();
    Shot(notes, "custom_notes_tag");
    // Index 1 of the two entries passed in is "Research", which accept() leaves in chosen.
    notes.Control<QComboBox>(rptui::CCustomChoiceDialog::kIdcChoice)->setCurrentIndex(1);
    notes.accept();
    QCOMPARE(notes.chosen, std::string("Research"));
    rptui::CCustomChoiceDialog events("Report Column: User Events",
                                      "&Event:", {"Graduation", "Military"}, false);
    events.show();
    Shot(events, "custom_user_events");
  }

  // The steps build on each other in one folder: "Names" and then "Dates" are stored, "Names" is
  // overwritten, read back and removed, and "Dates" is deleted through the Open screen. The folder
  // is this test's own, so the final emptiness check holds.
  void layoutsAsNamedItems() {
    const std::string folder = Folder() + "layouts/";
    std::filesystem::create_directories(folder);
    CCustomReportLayout layout;
    layout.title = "Names";
    AddColumn(layout, rpt::kFieldSurnameGiven, "Surname, Given");

    // No layout yet: the quick form shows the screen; OK with a new name.
    {
      CNamedItemSaveDialog save(".lyt", nullptr);
      save.Enumerator().SetFolder(folder);
      save.caption = "Save Report Layout";
      save.prompt = "Custom Report &Name:";
      save.proposedName = layout.title;
      QTimer::singleShot(0, [&save] {
        Shot(save, "custom_save_layout");
        save.accept();
      });
      QCOMPARE(save.SaveOrPrompt(true), int(fw::kIdOk));
      QVERIFY(save.isNew);
      // The dialog only settles the path; the caller writes the file. The next step relies on this
      // file being there.
      QCOMPARE(rpt::SaveCustomLayout(save.chosenPath, layout), 0);
    }
    // One stored: a new name is saved at once without the screen.
    std::string firstPath;
    {
      CNamedItemSaveDialog save(".lyt", nullptr);
      save.Enumerator().SetFolder(folder);
      save.proposedName = "Dates";
      // No timer is queued to answer a screen, because none may open here.
      QCOMPARE(save.SaveOrPrompt(true), int(fw::kIdOk));
      QVERIFY(!save.isVisible());
      QVERIFY(save.isNew);
      CCustomReportLayout dates;
      dates.title = "Dates";
      AddColumn(dates, rpt::kFieldBirthDate, "Birth Date");
      QCOMPARE(rpt::SaveCustomLayout(save.chosenPath, dates), 0);
    }
    // Overwrite keeps the stored file's name.
    {
      CNamedItemSaveDialog save(".lyt", nullptr);
      save.Enumerator().SetFolder(folder);
      // Differs from the stored "Names" only in case. The path must be the stored file's own and
      // not one built from the typed spelling.
      save.proposedName = "names";
      QTimer::singleShot(0, [&save] { save.OnOverwrite(); });
      QCOMPARE(save.SaveOrPrompt(false), int(fw::kIdOk));
      const auto* stored = save.Find("Names");
      QVERIFY(stored != nullptr);
      QCOMPARE(save.chosenPath, stored->second);
      firstPath = save.chosenPath;
    }
    CCustomReportLayout back;
    QVERIFY(rpt::LoadCustomLayout(firstPath, back));
    QCOMPARE(back.columns.size(), std::size_t{1});

    // Deleting down to no layout ends Open as cancelled.
    std::filesystem::remove(firstPath);
    COpenNamedFileDialog open(".lyt", nullptr);
    open.Enumerator().SetFolder(folder);
    open.caption = "Open Report Layout";
    open.prompt = "Custom Report &Name:";
    // Answers the question that OnDelete() asks. "Dates" is the one layout left, so deleting it
    // empties the list and the dialog closes by itself.
    boxes_.QueueAnswer(plat::kIdYes);
    QTimer::singleShot(0, [&open] {
      Shot(open, "custom_open_layout");
      open.OnDelete();
    });
    QCOMPARE(open.exec(), int(fw::kIdCancel));
    QVERIFY(std::filesystem::is_empty(folder));
  }

  // Open answers with the file's path as the file system spells it, even in
  // a folder whose UTF-8 bytes read as code-page text would change.
  void openAnswersThePathByteForByte() {
    std::string folder;
    // Takes the first name whose path does not survive being read as code-page text and turned
    // back. Only such a folder shows whether a conversion crept in, and which name qualifies
    // depends on the code page in use.
    for (const char* name : {"Łódź ၠ", "Łódź \u2060x"}) {
      const std::string candidate = Folder() + name + "/";
      if (plat::Utf8ToAnsi(plat::AnsiToUtf8(candidate)) != candidate) {
        folder = candidate;
        break;
      }
    }
    QVERIFY(!folder.empty());
    std::filesystem::create_directories(folder);
    CCustomReportLayout layout;
    layout.title = "Places";
    AddColumn(layout, rpt::kFieldSurnameGiven, "Surname, Given");
    std::string stored;
    {
      CNamedItemSaveDialog save(".lyt", nullptr);
      save.Enumerator().SetFolder(folder);
      save.proposedName = layout.title;
      QTimer::singleShot(0, [&save] { save.accept(); });
      QCOMPARE(save.SaveOrPrompt(true), int(fw::kIdOk));
      stored = save.chosenPath;
      QCOMPARE(rpt::SaveCustomLayout(stored, layout), 0);
    }
    COpenNamedFileDialog open(".lyt", nullptr);
    open.Enumerator().SetFolder(folder);
    // Nothing is picked by hand: the folder's single layout is what accept() answers with.
    QTimer::singleShot(0, [&open] { open.accept(); });
    QCOMPARE(open.exec(), int(fw::kIdOk));
    QCOMPARE(open.chosenPath, stored);
  }
};

QTEST_MAIN(CustomPageTest)
#include "custompage_qtest.moc"
