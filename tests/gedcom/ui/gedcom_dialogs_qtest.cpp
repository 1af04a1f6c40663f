// The GEDCOM Export and Import dialogs and their progress windows: what the
// user sees for each export type, the steps behind Export (preparer check,
// submission dialogs, file name, job), the Import dialog's texts, and both
// transfers run end to end on a family file.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AlphaIndexFile.h"
#include "Clock.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FilterSet.h"
#include "GedcomCommands.h"
#include "GedcomDialogs.h"
#include "GedcomProgressWindows.h"
#include "IndividualRecord.h"
#include "PreparerRecord.h"
#include "StringIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

using gedcom::ExportOptions;

// The ids of the check boxes run on from kIdcNotes in the order of the kBox constants, so the
// constant is the offset: box 0 is kIdcNotes itself, box 1 the next id. A box put between the
// others in one list and not in the other would make the tests click its neighbour.
QCheckBox* Box(CGedcomExportDialog& d, int box) {
  return d.Control<QCheckBox>(CGedcomExportDialog::kIdcNotes + box);
}
// The type buttons follow the same scheme, counted from kIdcStandard55 by the kType constants.
QRadioButton* TypeRadio(CGedcomExportDialog& d, int type) {
  return d.Control<QRadioButton>(CGedcomExportDialog::kIdcStandard55 + type);
}
// The click runs the dialog's Export steps before it returns. Qt ignores click() on a disabled
// button, so a test that depends on Export being enabled checks that beforehand.
void ClickExport(CGedcomExportDialog& d) {
  d.Control<QPushButton>(CGedcomExportDialog::kIdcExport)->click();
}

// Records are numbered in the order they are added to the fresh family, and tests rely on it: with
// Ola added first and Kari second, Kari is RIN 2. A failed QVERIFY here returns from this helper
// alone; the calling test is marked failed but runs on.
void AddPerson(const char* given, const char* surname, char sex) {
  CIndividualRecord p;
  p.givenNames[0] = given;
  p.surname = surname;
  p.sex = sex;
  QVERIFY(DbAddRecord(db::kIndividual, 0, &p) > 0);
}

// Writes over the one preparer record, so a later call replaces the earlier address and a test can
// make the same preparer complete or incomplete. The name stays the same; the three address lines
// are what the tests vary.
void SetPreparer(const char* a1, const char* a2, const char* a3) {
  CPreparerRecord p;
  p.givenNames = "Siri";
  p.surname = "Moe";
  p.address1 = a1;
  p.address2 = a2;
  p.address3 = a3;
  QCOMPARE(DbUpdateRecord(CPreparerRecord::kRecordNumber, db::kPreparer, &p), 1);
}

// Pictures are taken just when KORVANE_SHOTS names a folder; without it the widget is not even
// shown here, so a test must not count on this call to show its window. The events are processed
// first so that the widget is laid out and painted when it is grabbed.
void Shoot(QWidget* w, const char* name) {
  if (!qEnvironmentVariableIsSet("KORVANE_SHOTS")) return;
  w->show();
  QCoreApplication::processEvents();
  w->grab().save(qEnvironmentVariable("KORVANE_SHOTS") + QLatin1Char('/') +
                 QString::fromLatin1(name));
}

// Every live individual, as the Export dialog's All.
// A box that notes, at each question, whether the import's window is on
// the screen.
class WindowNotingBox : public plat::FakeMessageBox {
 public:
  // The windows are looked at before the base class answers, since the answer may let the import
  // go on or end and so change what is on the screen.
  int Show(const std::string& text, const std::string& caption, unsigned flags) override {
    bool up = false;
    // The flag is kept once set, so one visible progress window is enough wherever it stands in
    // the list. A window that exists but is hidden does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
      up = up || (qobject_cast<CGedcomImportProgress*>(w) != nullptr && w->isVisible());
    windowUp.push_back(up);
    return FakeMessageBox::Show(text, caption, flags);
  }
  // One entry for each question in the order asked, so comparing the whole vector checks the
  // number of questions too.
  std::vector<bool> windowUp;
};

// Stands in for the dialog's own choice of everybody where a test needs a filter object: for the
// exporter run without a dialog, and as the selection that makes the Rosterly type available.
class All : public gedcom::ExportFilterSet {
 public:
  // Asks the open database at each call, so the object needs no list of its own but must not be
  // used once the family is closed.
  bool Contains(std::int32_t rin) const override {
    return DbGetRIN(rin, db::kQueryIndividuals, 'o') != 0;
  }
};

}  // namespace

// Each test gets a new, empty family file and a message box that answers from a queue. RunExport
// and RunImport reach the outside through the callbacks of a host, so a test replaces the file
// dialog, the password question or the job with a lambda that counts its calls, and clicks the
// real dialog in driveDialog or showDialog instead of waiting for a user. A callback left unset
// leaves that step to the code under test.
class GedcomDialogsTest : public QObject {
  Q_OBJECT

  TempDir dir;
  // The same path in every test, as the folder lives as long as the test object; init removes what
  // the test before left there.
  std::string family;
  plat::FakeMessageBox boxes;
  // Holds a pointer to boxes, which is declared first and therefore destroyed last. It is a
  // unique_ptr so that each test can install the fake in init and take it away in cleanup.
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes;

  // An import of the family whose dialog is answered with OK.
  gedcomui::ImportHost HostAnsweringOk() const {
    // The click is handled before it returns, so the dialog's result is already set when the
    // lambda reads it. An OK that the dialog refused would give false and the import would count
    // as cancelled.
    gedcomui::ImportHost host;
    host.familyPath = family;
    host.showDialog = [](CGedcomImportDialog& d) {
      d.show();
      d.Control<QPushButton>(fw::kIdOk)->click();
      return d.result() == QDialog::Accepted;
    };
    return host;
  }

 private slots:
  void init() {
    // With the clock standing still, two exports made in one test cannot differ by the time they
    // were written.
    plat::SetFixedTime(LocalTimeOf(2001, 7, 3, 9, 5));
    scopedBoxes = std::make_unique<plat::ScopedMessageBox>(&boxes);
    boxes.Clear();
    family = dir.File("family.orv");
    // No result is checked because in the first test there is nothing to remove.
    std::remove(family.c_str());
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
  }
  void cleanup() {
    // Qt Test calls cleanup after a failed test too, so the family is closed before init removes
    // and recreates its file. It is closed while the fake box is still installed, so a message on
    // closing could not stop the run waiting for a user.
    DbCloseCurrent();
    scopedBoxes.reset();
    plat::SetFixedTime(0);
  }

  // One dialog is taken from type to type, so the checks also cover what a change of type does to
  // boxes set under the type before.
  void exportDialogShowsEachType() {
    CGedcomExportDialog d(true, nullptr);
    d.show();
    QVERIFY(TypeRadio(d, gedcom::kTypeStandard55)->isChecked());
    QCOMPARE(d.Control<QComboBox>(CGedcomExportDialog::kIdcCharset)->currentText(),
             QStringLiteral("ANSEL"));
    QCOMPARE(d.GetControlText(CGedcomExportDialog::kIdcCount), std::string("All"));
    // Full information on the living checks and locks Names on living.
    QVERIFY(Box(d, gedcom::kBoxNamesOnLiving)->isChecked());
    QVERIFY(!Box(d, gedcom::kBoxNamesOnLiving)->isEnabled());
    // A click toggles: Full information was on, so this turns it off, and Names on living becomes
    // a choice of the user's.
    Box(d, gedcom::kBoxFullLiving)->click();
    QVERIFY(Box(d, gedcom::kBoxNamesOnLiving)->isEnabled());
    Shoot(&d, "gedcom-export-55.png");

    // Full information was switched off just above and is found checked below, so choosing a type
    // sets the boxes anew instead of carrying the user's clicks over.
    TypeRadio(d, gedcom::kTypeGedcom40)->click();
    QVERIFY(!Box(d, gedcom::kBoxMultimedia)->isChecked());
    QVERIFY(!Box(d, gedcom::kBoxMultimedia)->isEnabled());
    QVERIFY(!d.IsControlEnabled(CGedcomExportDialog::kIdcCharset));
    QVERIFY(Box(d, gedcom::kBoxFullLiving)->isChecked());
    Shoot(&d, "gedcom-export-40.png");

    // Here Submitter is checked and locked, and full information on the living is off, the reverse
    // of the two types before.
    TypeRadio(d, gedcom::kTypeStirpbank)->click();
    QVERIFY(Box(d, gedcom::kBoxSubmitter)->isChecked());
    QVERIFY(!Box(d, gedcom::kBoxSubmitter)->isEnabled());
    QVERIFY(!Box(d, gedcom::kBoxFullLiving)->isChecked());
    QVERIFY(!Box(d, gedcom::kBoxZel)->isEnabled());
    Shoot(&d, "gedcom-export-stirpbank.png");

    // Going back shows that the locks belong to the type: Multimedia is checked again and the
    // character set can be chosen.
    TypeRadio(d, gedcom::kTypeStandard55)->click();
    QVERIFY(Box(d, gedcom::kBoxMultimedia)->isChecked());
    QVERIFY(d.IsControlEnabled(CGedcomExportDialog::kIdcCharset));
    // A Rosterly submission is of a selection: without one and without
    // Select it is not offered.
    QVERIFY(!TypeRadio(d, gedcom::kTypeRosterly)->isEnabled());
    QVERIFY(!d.IsControlEnabled(CGedcomExportDialog::kIdcSelect));

    // Built with false, the dialog hides the box and also leaves it unchecked, so a choice the
    // user cannot see does not get into the export.
    CGedcomExportDialog hidden(false, nullptr);
    hidden.show();
    QVERIFY(Box(hidden, gedcom::kBoxZel)->isHidden());
    QVERIFY(!Box(hidden, gedcom::kBoxZel)->isChecked());
  }

  void linerollShowsItsDialogsBeforeTheFile() {
    AddPerson("Ola", "Lund", 'M');
    SetPreparer("Kaien 2", "5003 Bergen", "");
    // The value is the id of the text dialog that is cancelled. No dialog has the id 0, so the
    // first round goes through to the file; the other two stop at the first and the second dialog.
    for (const int cancelAt : {0, 439, 441}) {
      boxes.Clear();
      std::vector<int> shown;
      int asked = 0;
      std::vector<ExportOptions> jobs;
      gedcomui::ExportHost host;
      host.familyPath = family;
      host.textDialog = [&](int id) {
        shown.push_back(id);
        // False is the answer for Cancel. The id is noted before, so the cancelled dialog is the
        // last one in the list.
        return id != cancelAt;
      };
      host.askPath = [&](bool submission) {
        ++asked;
        // The name is given for a submission alone. Were the flag wrong, the path would be empty,
        // runJob would return false and the first round would fail at written.
        return submission ? dir.File("lineroll.ged") : std::string();
      };
      host.runJob = [&](const ExportOptions& o, const std::string& path) {
        jobs.push_back(o);
        return path == dir.File("lineroll.ged");
      };
      host.driveDialog = [](CGedcomExportDialog& d) {
        d.show();
        TypeRadio(d, gedcom::kTypeLineroll)->click();
        ClickExport(d);
      };
      const bool written = gedcomui::RunExport(host);
      if (cancelAt == 0) {
        QVERIFY(written);
        // Both the dialogs and their order are checked, with one message box in the whole run. The
        // casts to int further down are there because QCOMPARE wants both sides of one type.
        QCOMPARE(shown, (std::vector<int>{439, 441}));
        QCOMPARE(boxes.Calls().size(), size_t(1));
        QCOMPARE(boxes.Calls()[0].text, res::LoadString(res::kIdsSubmissionNextWindow));
        QCOMPARE(asked, 1);
        QCOMPARE(jobs.size(), size_t(1));
        QCOMPARE(jobs[0].mode, int(gedcom::kExportLineroll));
        QVERIFY(jobs[0].form55 && jobs[0].ansel && jobs[0].submitter);
        QVERIFY(!jobs[0].multimedia);
      } else {
        // Cancel at any step writes nothing.
        QVERIFY(!written);
        // Cancel at 439 leaves {439} and Cancel at 441 leaves {439, 441}: nothing may be shown
        // after the refusal, and the file name is not asked for.
        QCOMPARE(shown.back(), cancelAt);
        QCOMPARE(asked, 0);
        QVERIFY(jobs.empty());
      }
    }
  }

  void anIncompletePreparerIsAskedFor() {
    AddPerson("Ola", "Lund", 'M');
    SetPreparer("Kaien 2", "NO", "");  // two characters and no third line
    // Cancel: nothing is written.
    boxes.QueueAnswer(plat::kIdCancel);
    int opened = 0, jobs = 0;
    gedcomui::ExportHost host;
    host.familyPath = family;
    // Plays the user who fills in the missing lines and closes Preferences with OK. The record
    // must really be complete afterwards, because the export checks it again.
    host.openPreparedBy = [&] {
      ++opened;
      SetPreparer("Kaien 2", "5003 Bergen", "");
      return true;
    };
    host.askPath = [&](bool) { return dir.File("out.ged"); };
    // Counts the call and reports success in one expression; the count is at least 1 by then, so
    // the result is true.
    host.runJob = [&](const ExportOptions&, const std::string&) { return ++jobs > 0; };
    host.driveDialog = [](CGedcomExportDialog& d) {
      d.show();
      ClickExport(d);
    };
    QVERIFY(!gedcomui::RunExport(host));
    QCOMPARE(boxes.Calls().size(), size_t(1));
    QCOMPARE(boxes.Calls()[0].text, std::string(gedcom::kSubmitterQuestion));
    QCOMPARE(opened, 0);
    QCOMPARE(jobs, 0);
    // OK opens "Prepared by"; once complete the export goes on.
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdOk);
    // The same host serves again, and driveDialog clicks through a new dialog. The preparer is
    // still incomplete here, since the cancelled run did not reach openPreparedBy.
    QVERIFY(gedcomui::RunExport(host));
    QCOMPARE(opened, 1);
    QCOMPARE(jobs, 1);
    // Without Submitter no question is asked.
    SetPreparer("", "", "");
    boxes.Clear();
    host.driveDialog = [](CGedcomExportDialog& d) {
      d.show();
      // Submitter is on when the dialog opens, so one click takes it off.
      Box(d, gedcom::kBoxSubmitter)->click();
      ClickExport(d);
    };
    QVERIFY(gedcomui::RunExport(host));
    QVERIFY(boxes.Calls().empty());
  }

  void exportWritesWhatTheExporterWrites() {
    AddPerson("Ola", "Lund", 'M');
    AddPerson("Kari", "Berg", 'F');
    AddPerson("Per", "Lund", 'M');
    const std::string path = dir.File("dialog.ged");
    gedcomui::ExportHost host;
    host.familyPath = family;
    host.askPath = [&](bool) { return path; };
    host.driveDialog = [](CGedcomExportDialog& d) {
      d.show();
      d.Control<QComboBox>(CGedcomExportDialog::kIdcCharset)->setCurrentIndex(0);  // ANSI
      // No preparer was entered in this test, so with Submitter left on the export would stop at
      // the question.
      Box(d, gedcom::kBoxSubmitter)->click();
      ClickExport(d);
    };
    QVERIFY(gedcomui::RunExport(host));
    // The summary closes the progress window.
    QVERIFY(!boxes.Calls().empty());
    // The summary is the last message, hence back(); the three are the individuals added above.
    QVERIFY(boxes.Calls().back().text.find("3 individuals exported") != std::string::npos);

    const std::string headless = dir.File("headless.ged");
    gedcom::SystemDrive drive;
    gedcom::CGedcomExporter exporter(drive);
    // The second file is written without a dialog but with the same choices, ANSI and no
    // submitter. Any option the dialog passed on differently would show as a difference between
    // the files.
    gedcom::CExportChoices choices(false);
    choices.SetAnsel(false);
    choices.SetChecked(gedcom::kBoxSubmitter, false);
    exporter.options = choices.Options();
    QVERIFY(exporter.Open(headless));
    // The header holds the file's name, and this file is headless.ged on the disk. Without the
    // dialog's name here the two could not be equal byte for byte.
    exporter.SetFileName("dialog.ged");
    const All all;
    QVERIFY(exporter.Export(nullptr, &all));
    // Closed before the comparison, so that the whole file is on the disk when it is read.
    QVERIFY(exporter.Close());
    QCOMPARE(ReadAll(path), ReadAll(headless));
    QVERIFY(ReadAll(path).find("1 CHAR ANSI") != std::string::npos);
    // The header names the file alone, not the folder it was written in.
    QVERIFY(ReadAll(path).find("\r\n1 FILE dialog.ged\r\n") != std::string::npos);
  }

  void partialExportsTheChosenIndividuals() {
    AddPerson("Ola", "Lund", 'M');
    AddPerson("Kari", "Berg", 'F');
    // Without chosen individuals Partial and Rosterly stay off.
    {
      // The first dialog is given no selection and no way to make one, which is what keeps Partial
      // off.
      CGedcomExportDialog d(true, nullptr);
      d.show();
      QVERIFY(!d.IsControlEnabled(CGedcomExportDialog::kIdcPartial));
      QVERIFY(!TypeRadio(d, gedcom::kTypeRosterly)->isEnabled());
    }
    // Kari was added second and so has RIN 2. The host holds just a pointer to this object, so it
    // must live until RunExport has returned.
    class OnlyKari : public gedcom::ExportFilterSet {
     public:
      bool Contains(std::int32_t rin) const override { return rin == 2; }
    } onlyKari;
    const std::string path = dir.File("partial.ged");
    gedcomui::ExportHost host;
    host.familyPath = family;
    host.selection = &onlyKari;
    // The count is handed over beside the set, and the dialog shows this number when Partial is
    // chosen; it has to agree with what Contains accepts.
    host.selectionCount = 1;
    host.askPath = [&](bool) { return path; };
    host.driveDialog = [](CGedcomExportDialog& d) {
      d.show();
      QVERIFY(TypeRadio(d, gedcom::kTypeRosterly)->isEnabled());
      d.Control<QRadioButton>(CGedcomExportDialog::kIdcPartial)->click();
      QCOMPARE(d.GetControlText(CGedcomExportDialog::kIdcCount), std::string("1"));
      QVERIFY(d.IsControlEnabled(CGedcomExportDialog::kIdcExport));
      Box(d, gedcom::kBoxSubmitter)->click();
      ClickExport(d);
    };
    QVERIFY(gedcomui::RunExport(host));
    const std::string text = ReadAll(path);
    QVERIFY(text.find("Kari") != std::string::npos);
    QVERIFY(text.find("Ola") == std::string::npos);
  }

  void selectChoosesTheSetThenPartialExportsIt() {
    AddPerson("Ola", "Lund", 'M');
    AddPerson("Kari", "Berg", 'F');
    // The set stands for a filter the user made, with RIN 2 as its one member. It is not given to
    // the host at once: documentSet stays null until select is called.
    CFilterSet chosen;
    chosen.name = "Bergs";
    chosen.CreateSet(CFilterSet::kRelationSet, 2);
    chosen.relationFilterPresent = 1;
    chosen.SetInSet(CFilterSet::kRelationSet, 2, 1);
    const CFilterSet* documentSet = nullptr;
    std::vector<std::pair<std::int32_t, bool>> selectCalls;
    std::int32_t shown = 0;
    const std::string path = dir.File("selected.ged");
    gedcomui::ExportHost host;
    host.familyPath = family;
    host.startRin = 1;
    host.askPath = [&](bool) { return path; };
    // The selection answers Kari the first time, nobody the second.
    host.select = [&](std::int32_t start, bool templeNames) {
      selectCalls.emplace_back(start, templeNames);
      documentSet = &chosen;
      // The call is recorded first, so size() is 1 in the first call, which gives Kari, and 2 in
      // the second, which gives 0 for nobody.
      return selectCalls.size() == 1 ? std::int32_t{2} : std::int32_t{0};
    };
    host.documentFilter = [&] { return documentSet; };
    host.showStart = [&](std::int32_t rin) { shown = rin; };
    host.driveDialog = [](CGedcomExportDialog& d) {
      d.show();
      // With Select offered, Partial is there before any set exists.
      QVERIFY(!d.IsControlEnabled(CGedcomExportDialog::kIdcSelect));
      // Select becomes available through Partial. With no set yet the count is 0 and Export is
      // off, so an empty selection cannot be exported.
      d.Control<QRadioButton>(CGedcomExportDialog::kIdcPartial)->click();
      QCOMPARE(d.GetControlText(CGedcomExportDialog::kIdcCount), std::string("0"));
      QVERIFY(!d.IsControlEnabled(CGedcomExportDialog::kIdcExport));
      QVERIFY(d.IsControlEnabled(CGedcomExportDialog::kIdcSelect));
      d.Control<QPushButton>(CGedcomExportDialog::kIdcSelect)->click();
      QCOMPARE(d.Control<QGroupBox>(CGedcomExportDialog::kIdcSelectedGroup)->title(),
               QStringLiteral("Filter - Bergs"));
      QCOMPARE(d.GetControlText(CGedcomExportDialog::kIdcCount), std::string("1"));
      QVERIFY(d.IsControlEnabled(CGedcomExportDialog::kIdcExport));
      Shoot(&d, "gedcom-export-selected.png");
      // This second Select chooses nobody. The export below still holds Kari, so that answer
      // leaves the earlier set and start person as they were.
      d.Control<QPushButton>(CGedcomExportDialog::kIdcSelect)->click();
      Box(d, gedcom::kBoxSubmitter)->click();
      ClickExport(d);
    };
    QVERIFY(gedcomui::RunExport(host));
    // The second Select starts on the person the first one chose.
    QCOMPARE(selectCalls.size(), std::size_t{2});
    // The first call starts at the host's startRin, 1. The second starts at 2, the answer to the
    // first.
    QCOMPARE(selectCalls[0], std::make_pair(std::int32_t{1}, false));
    QCOMPARE(selectCalls[1], std::make_pair(std::int32_t{2}, false));
    // A call of showStart with the second answer would have left 0 here.
    QCOMPARE(shown, std::int32_t{2});
    const std::string text = ReadAll(path);
    QVERIFY(text.find("Kari") != std::string::npos);
    QVERIFY(text.find("Ola") == std::string::npos);
  }

  // A submission that writes into the records (the submit times of
  // Stirpbank and Lineroll, "Submitted" in the ordinances of a Rosterly one)
  // asks the edit password before anything else; refused, nothing is asked
  // further, no job runs and the family file keeps every byte. Exports that
  // write nothing into the records never ask.
  void submissionsThatChangeRecordsAskTheEditPassword() {
    AddPerson("Ola", "Lund", 'M');
    AddPerson("Kari", "Berg", 'F');
    SetPreparer("Kaien 2", "5003 Bergen", "");
    // Each row names a type, whether the temple options mark the ordinances, and whether the
    // password must be asked. The two Rosterly rows differ in the mark alone, so it is the mark
    // and not the type that brings the question.
    struct Case {
      const char* name;
      int type;
      bool markSubmitted;
      bool gateAsked;
    } const cases[] = {
        {"Stirpbank", gedcom::kTypeStirpbank, false, true},
        {"Lineroll", gedcom::kTypeLineroll, false, true},
        {"Rosterly marking Submitted", gedcom::kTypeRosterly, true, true},
        {"Rosterly", gedcom::kTypeRosterly, false, false},
        {"GEDCOM 5.5", gedcom::kTypeStandard55, false, false},
    };
    for (const Case& c : cases) {
      boxes.Clear();
      // Changes may still be held in memory. Written out here, they belong to the bytes before the
      // export and cannot be taken for a change it made.
      DbFlush();
      const std::string before = ReadAll(family);
      int gateAsked = 0, pathAsked = 0, jobs = 0;
      // Rosterly can be chosen just with a selection present; the other types get the same one, so
      // the rows differ in nothing else.
      const All selection;
      gedcomui::ExportHost host;
      host.familyPath = family;
      host.selection = &selection;
      host.selectionCount = 2;
      // Refuses each time, and the count tells a refusal from a question that was not asked.
      host.checkEditPassword = [&] {
        ++gateAsked;
        return false;
      };
      host.textDialog = [](int) { return true; };
      host.templeOptions = [&c](ExportOptions& o) {
        o.markSubmitted = c.markSubmitted;
        return true;
      };
      host.askPath = [&](bool) {
        ++pathAsked;
        return dir.File("submission.ged");
      };
      host.runJob = [&](const ExportOptions&, const std::string&) { return ++jobs > 0; };
      host.driveDialog = [&c](CGedcomExportDialog& d) {
        d.show();
        TypeRadio(d, c.type)->click();
        ClickExport(d);
      };
      const bool written = gedcomui::RunExport(host);
      // For Stirpbank this means asked once, nothing written, no path and no job; for GEDCOM 5.5
      // not asked, written, one path and one job. QVERIFY2 prints the row's name, which the loop
      // would otherwise hide.
      QVERIFY2(gateAsked == (c.gateAsked ? 1 : 0), c.name);
      QVERIFY2(written != c.gateAsked, c.name);
      QVERIFY2(pathAsked == jobs && jobs == (c.gateAsked ? 0 : 1), c.name);
      // A stamp put into a record but still in memory would be missed without this flush.
      DbFlush();
      QVERIFY2(ReadAll(family) == before, c.name);
    }
    // Granted, the Stirpbank submission stamps its records: the family file
    // changes, which is what the refusal above kept from it.
    DbFlush();
    const std::string before = ReadAll(family);
    // This host has no runJob, so the real export runs and can change the records; the counting
    // lambda used above would leave the file as it was.
    gedcomui::ExportHost host;
    host.familyPath = family;
    int gateAsked = 0;
    host.checkEditPassword = [&] { return ++gateAsked > 0; };
    host.askPath = [&](bool) { return dir.File("stirpbank.ged"); };
    host.driveDialog = [](CGedcomExportDialog& d) {
      d.show();
      TypeRadio(d, gedcom::kTypeStirpbank)->click();
      ClickExport(d);
    };
    QVERIFY(gedcomui::RunExport(host));
    QCOMPARE(gateAsked, 1);
    DbFlush();
    QVERIFY(ReadAll(family) != before);
  }

  // A filter named with letters beyond the code page (a private pair) and
  // within it shows them as typed.
  void selectedGroupShowsTheFilterNameWhole() {
    for (const char* utf8 : {"Łukasiewicz", "Müller"}) {
      CGedcomExportDialog d(true, nullptr);
      d.show();
      // Called directly with a count and a name, as after a selection, so that no filter has to be
      // built. The name is passed in the program's code page form and must come back from it
      // letter for letter.
      d.SelectionChosen(3, plat::Utf8ToAnsi(utf8));
      QCOMPARE(d.Control<QGroupBox>(CGedcomExportDialog::kIdcSelectedGroup)->title(),
               QStringLiteral("Filter - ") + QString::fromUtf8(utf8));
    }
  }

  void importDialogTexts() {
    {
      // The family has no individuals yet, so there is no last RIN to show. With the two added
      // below the text gives 2.
      CGedcomImportDialog d(nullptr);
      QCOMPARE(d.endingRin, std::string());
    }
    AddPerson("Ola", "Lund", 'M');
    AddPerson("Kari", "Berg", 'F');
    CGedcomImportDialog d(nullptr);
    d.sourcePath = "/home/anna/Genealogy/research/exports/a-very-long-folder-name/family.ged";
    d.destination = family;
    d.show();
    QCOMPARE(d.GetControlText(CGedcomImportDialog::kIdcEndingRin), std::string("(Ending RIN#: 2)"));
    QCOMPARE(d.GetCheck(CGedcomImportDialog::kIdcImportNotes), 1);
    QCOMPARE(d.GetCheck(CGedcomImportDialog::kIdcListing), 0);
    QCOMPARE(d.GetCheck(CGedcomImportDialog::kIdcReuse), 1);
    const std::string shown = d.GetControlText(CGedcomImportDialog::kIdcSource);
    // The long path is shortened to fit, but the file name at its end must remain readable.
    QVERIFY(shown.size() < d.sourcePath.size());
    QVERIFY(shown.find("family.ged") != std::string::npos);
    Shoot(&d, "gedcom-import.png");
    // The box is cleared in the window alone; the member takes over the boxes' state with OK, so
    // after Cancel it still holds 1.
    d.SetCheck(CGedcomImportDialog::kIdcImportNotes, 0);
    d.Control<QPushButton>(fw::kIdCancel)->click();
    QCOMPARE(d.importNotes, 1);  // Cancel keeps the answers as they were
  }

  void importRunsWithItsProgressWindow() {
    // The samples' folder comes from the build as a macro, so the test does not depend on the
    // folder it is started in.
    const std::string sample = std::string(KORVANE_GEDCOM_SAMPLES) + "/gedcom555-555SAMPLE.GED";
    int shown = 0;
    gedcomui::ImportHost host;
    host.familyPath = family;
    host.showDialog = [&](CGedcomImportDialog& d) {
      ++shown;
      d.show();
      d.Control<QPushButton>(fw::kIdOk)->click();
      return d.result() == QDialog::Accepted;
    };
    QCOMPARE(gedcomui::RunImport(sample, host), 1);
    QCOMPARE(shown, 1);
    // The sample's three individuals went into an empty family, so the number is the import's own.
    // It must still be 3 after the cancelled run.
    QCOMPARE(DbGetActiveRecordCount(db::kIndividual), 3);
    // Cancel in the dialog imports nothing.
    host.showDialog = [](CGedcomImportDialog&) { return false; };
    QCOMPARE(gedcomui::RunImport(sample, host), 0);
    QCOMPARE(DbGetActiveRecordCount(db::kIndividual), 3);
  }

  // Where the import's undo file cannot be written (a folder in its way),
  // the user is asked before the import starts: No imports nothing and
  // leaves the file out of batch mode, Yes imports without the undo. With
  // room for the undo file nothing is asked.
  void importWithoutItsUndoAsksFirst() {
    const std::string sample = std::string(KORVANE_GEDCOM_SAMPLES) + "/gedcom555-555SAMPLE.GED";
    const std::string undo = AlphaIndexFile::PathFor(family, 'u');
    // A folder at the undo file's path stops it from being written whatever rights the user
    // running the tests has, which a write protection would not.
    QVERIFY(std::filesystem::create_directory(undo));
    const gedcomui::ImportHost host = HostAnsweringOk();
    const std::string asked = res::LoadString(res::kIdsImportCannotUndo);
    // Counted by text, so other messages of the import do not disturb the number. It covers the
    // calls since the last Clear.
    const auto timesAsked = [&] {
      return std::count_if(boxes.Calls().begin(), boxes.Calls().end(),
                           [&](const auto& call) { return call.text == asked; });
    };
    boxes.QueueAnswer(plat::kIdNo);
    QCOMPARE(gedcomui::RunImport(sample, host), 0);
    QCOMPARE(timesAsked(), 1);
    QCOMPARE(DbGetActiveRecordCount(db::kIndividual), 0);
    // The refusal has to leave batch mode behind it, as the family stays open and is used again
    // for the next import.
    QVERIFY(!CurrentDatabase->engine->Blocks().InBatch());
    boxes.Clear();
    boxes.QueueAnswer(plat::kIdYes);
    QCOMPARE(gedcomui::RunImport(sample, host), 1);
    QCOMPARE(timesAsked(), 1);
    const std::int32_t imported = DbGetActiveRecordCount(db::kIndividual);
    QVERIFY(imported > 0);
    // The empty folder is taken away, so the undo file can be written and the same import runs
    // without the question.
    std::filesystem::remove(undo);
    boxes.Clear();
    QCOMPARE(gedcomui::RunImport(sample, host), 1);
    QCOMPARE(timesAsked(), 0);
    // The same sample read a second time adds its individuals again instead of joining them to
    // those present, so the count doubles, from 3 to 6.
    QCOMPARE(DbGetActiveRecordCount(db::kIndividual), 2 * imported);
  }

  // The import's window takes the dialog's place before anything of the
  // import runs: the question whether to go on without the undo comes over it.
  void importWindowIsUpBeforeTheImportBegins() {
    const std::string sample = std::string(KORVANE_GEDCOM_SAMPLES) + "/gedcom555-555SAMPLE.GED";
    const std::string undo = AlphaIndexFile::PathFor(family, 'u');
    QVERIFY(std::filesystem::create_directory(undo));
    const gedcomui::ImportHost host = HostAnsweringOk();
    WindowNotingBox noting;
    // Takes the place of the fixture's box for this test. Being local, it is gone again before
    // cleanup removes the fixture's own.
    const plat::ScopedMessageBox scoped{&noting};
    noting.QueueAnswer(plat::kIdNo);
    QCOMPARE(gedcomui::RunImport(sample, host), 0);
    // A single true says two things: one question was asked, and the progress window was visible
    // at that moment.
    QCOMPARE(noting.windowUp, std::vector<bool>{true});
    // The folder is shared by the tests, and the next family has the same name, so the obstacle
    // must not stay behind.
    std::filesystem::remove(undo);
  }

  void progressWindowsCountAndAskBeforeStopping() {
    CGedcomImportProgress in(nullptr);
    in.SetFile("family.ged");
    // Both arrays hold one number for each kind of record, individuals first and marriages second.
    // While the import runs a field shows defined / made, here 10 / 7.
    const long defined[5] = {10, 4, 2, 1, 0};
    const long made[5] = {7, 3, 2, 1, 0};
    in.SetDefined(defined);
    in.SetCounts(made, 2);
    QCOMPARE(in.GetControlText(CGedcomImportProgress::kIdcIndividuals), std::string("10 / 7"));
    QCOMPARE(in.GetControlText(CGedcomImportProgress::kIdcErrors), std::string("2"));
    // At the end a field shows one number instead of the pair: the marriages come from the second
    // element, 4.
    in.ShowFinal(defined);
    QCOMPARE(in.GetControlText(CGedcomImportProgress::kIdcMarriages), std::string("4"));
    in.SetListingPath("/home/anna/Genealogy/research/imports/a-very-long-folder/family.lst");
    Shoot(&in, "gedcom-import-progress.png");
    QVERIFY(!in.CancelRequested());
    // Cancel asks; No goes on, Yes stops.
    boxes.QueueAnswer(plat::kIdNo);
    in.Control<QPushButton>(fw::kIdCancel)->click();
    QVERIFY(!in.CancelRequested());
    QCOMPARE(boxes.Calls().back().caption, std::string("GEDCOM family.ged"));
    boxes.QueueAnswer(plat::kIdYes);
    in.Control<QPushButton>(fw::kIdCancel)->click();
    QVERIFY(in.CancelRequested());

    CGedcomExportProgress out(nullptr);
    out.Begin("Type: Standard GEDCOM 5.5");
    out.SetCounts(12, 5);
    QCOMPARE(out.GetControlText(CGedcomExportProgress::kIdcIndividuals), std::string("12"));
    QCOMPARE(out.GetControlText(CGedcomExportProgress::kIdcMarriages), std::string("5"));
    Shoot(&out, "gedcom-export-progress.png");
    QVERIFY(!out.CancelRequested());
    // Unlike the import above, one click is enough here, with no answer queued.
    out.Control<QPushButton>(fw::kIdCancel)->click();
    QVERIFY(out.CancelRequested());
    out.End();
    QVERIFY(!out.isVisible());
  }

  void submissionDialogs() {
    for (int id : {329, 439, 441, 389, 440}) {
      std::unique_ptr<CSubmissionTextDialog> d(MakeSubmissionTextDialog(id, nullptr));
      QVERIFY(d);
      QVERIFY(!d->GetControlText(CSubmissionTextDialog::kIdcText).empty());
      // The two texts 389 and 440 can just be acknowledged. The other three can be cancelled,
      // which in an export stops it before the file is asked for.
      QCOMPARE(d->GetControl(fw::kIdCancel) != nullptr, id != 389 && id != 440);
      Shoot(d.get(), ("gedcom-text-" + std::to_string(id) + ".png").c_str());
    }
    CTempleNamesOptionsDialog options(nullptr);
    options.show();
    // The result is the position in the list given, so 0 means that the qualifying names alone are
    // chosen at first.
    QCOMPARE(options.GetCheckedRadio({CTempleNamesOptionsDialog::kIdcOnlyQualifying,
                                      CTempleNamesOptionsDialog::kIdcAllSelected}),
             0);
    QCOMPARE(options.GetCheck(CTempleNamesOptionsDialog::kIdcReport), 1);
    // Off at first, so a Rosterly export leaves the ordinances as they are unless the user asks
    // for the mark.
    QCOMPARE(options.GetCheck(CTempleNamesOptionsDialog::kIdcMarkSubmitted), 0);
    Shoot(&options, "gedcom-363.png");
  }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(GedcomDialogsTest)
#include "gedcom_dialogs_qtest.moc"
