// The File Properties dialog over a real family file, the volume prompt of
// a backup that fills its medium as the Qt message box shows it, and the
// storage port's reading of file system types.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>

#include "AppDialogs.h"
#include "AppOptions.h"
#include "Backup.h"
#include "CheckRepairCommand.h"
#include "CheckRepairOptionsDialog.h"
#include "ChosenFile.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "FilePropertiesDialog.h"
#include "IndividualRecord.h"
#include "NoFileDialogs.h"
#include "QtPorts.h"
#include "QtStorageMedium.h"
#include "Records.h"
#include "StorageMedium.h"

namespace {

// Browse's file dialog answered with a fixed path; what it was asked is kept.
class BrowseAnswer : public NoFileDialogs {
 public:
  // An empty answer stands for a cancelled file dialog.
  explicit BrowseAnswer(std::string answer) : answer_(std::move(answer)) {}
  std::string AskOpenPath(const std::string& filter, const std::string& title,
                          const std::string& folder) override {
    // The three arguments are joined with bars. A filter that itself ends in two bars therefore
    // shows three before the title in the expected text.
    asked.push_back(filter + "|" + title + "|" + folder);
    return answer_;
  }
  std::vector<std::string> asked;

 private:
  std::string answer_;
};

}  // namespace

// Each test starts with an open family file of 120 individuals, one of them deleted, in a folder
// of its own. Tests that need the file closed, or another one open, close it themselves.
class MaintenanceDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    family = dir->filePath(QStringLiteral("properties-sample.orv")).toStdString();
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    for (int i = 0; i < 120; ++i) {
      CIndividualRecord person;
      // Surnames count from 0 and record numbers from 1, so record 1 is "Marlowe0".
      person.surname = "Marlowe" + std::to_string(i);
      person.sex = i % 2 ? 'F' : 'M';
      QVERIFY(DbAddRecord(db::kIndividual, 0, &person) > 0);
    }
    // This leaves 119 active individuals and one deleted, the counts later tests rely on.
    QCOMPARE(DbDeleteRecord(7, db::kIndividual), 1);
    DbFlush();
  }
  void cleanup() {
    // A test may end with its file closed or with a different one open, so the close depends on
    // the state. It comes before the folder is removed, while the file is still there.
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    dir.reset();
  }

  void propertiesShowTheFileAndItsCounts() {
    // The free space is 10241 KB, one more than 10 MB. The dialog shows whole megabytes, so the
    // extra KB does not appear.
    const shell::FileProperties properties = shell::ReadFileProperties(family, 10241ull * 1024);
    CFilePropertiesDialog dialog(properties, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("File Properties"));
    QCOMPARE(dialog.GetControlText(CFilePropertiesDialog::kIdcFreeSpace), std::string("10 MB"));
    // The total includes the deleted individual: 120 were added, and the one deleted is shown in a
    // count of its own.
    QCOMPARE(dialog.GetControlText(CFilePropertiesDialog::kIdcIndividuals), std::string("120"));
    QCOMPARE(dialog.GetControlText(CFilePropertiesDialog::kIdcDeletedIndividuals),
             std::string("1"));
    QCOMPARE(dialog.GetControlText(CFilePropertiesDialog::kIdcSize),
             std::to_string(properties.size));
    // The folder has a new name on each run, so only the file name is looked for.
    const std::string shown = dialog.GetControlText(CFilePropertiesDialog::kIdcLocation);
    QVERIFY(!shown.empty());
    QVERIFY(shown.find("properties-sample.orv") != std::string::npos);
    // Every text fits its label.
    for (QLabel* label : dialog.findChildren<QLabel*>())
      QVERIFY2(label->sizeHint().width() <= label->width() + 1, qPrintable(label->text()));
    // A picture is saved only when the variable names a folder; the checks do not depend on it.
    if (qEnvironmentVariableIsSet("KORVANE_SHOTS"))
      dialog.grab().save(qEnvironmentVariable("KORVANE_SHOTS") +
                         QStringLiteral("/fileproperties.png"));
  }

  void fullMediumPromptsForTheNextDisk() {
    DbCloseCurrent();
    // The real Qt box is used here, not the fake. It blocks in an event loop of its own, so the
    // answer has to come from a timer running inside that loop.
    fw::QtMessageBox box;
    plat::ScopedMessageBox scopedBox{&box};
    plat::FakeStorageMedium medium;
    // 2000 bytes are too few for the compressed sample, so the backup has to go on to another
    // volume.
    medium.freeBytes = 2000;
    plat::ScopedStorageMedium scopedMedium(&medium);
    QStringList prompts;
    bool saved = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      // The timer also fires when no box is up; the cast then gives null and the tick does
      // nothing.
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!shown) return;
      prompts << shown->text();
      if (!saved && qEnvironmentVariableIsSet("KORVANE_SHOTS")) {
        shown->grab().save(qEnvironmentVariable("KORVANE_SHOTS") +
                           QStringLiteral("/volumeprompt.png"));
        saved = true;
      }
      shown->button(QMessageBox::Ok)->click();
    });
    answer.start(20);
    const std::string bak = dir->filePath(QStringLiteral("sample.bak")).toStdString();
    // This returns only after the last volume is written, with each prompt answered on the way. 0
    // means success.
    QCOMPARE(backup::CompressToBackup(family, bak), 0);
    answer.stop();
    // How many disks are needed depends on how well the file compresses, so only the first prompt
    // is fixed.
    QVERIFY(prompts.size() >= 1);
    QCOMPARE(prompts.front(), QStringLiteral("Backup disk is full.  Remove it and insert disk 2."));
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("sample.b00"))));
  }

  // A fixed disk without room: one box says the disk is full, no disk is
  // asked for, and no backup file is left.
  void fullFixedDiskSaysSoAndAsksForNoOtherDisk() {
    DbCloseCurrent();
    fw::QtMessageBox box;
    plat::ScopedMessageBox scopedBox{&box};
    plat::FakeStorageMedium medium;
    // This is what sets the test apart from the one above: on a medium that cannot be taken out,
    // running out of room ends the backup.
    medium.removable = false;
    plat::ScopedStorageMedium scopedMedium(&medium);
    QStringList shown;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!message) return;
      shown << message->text();
      // OK at a prompt for another disk would ask again: Cancel ends it.
      message->button(shown.size() < 3 ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    answer.start(20);
    const QString bak = dir->filePath(QStringLiteral("sample.bak"));
    // On Linux /dev/full can be opened, but writing to it fails with "no space left". The link
    // gives the backup a full disk at the path it was told to use.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), bak));
    const int result = backup::BackupWithMessage(family, bak.toStdString());
    answer.stop();
    QCOMPARE(result, int(backup::kBackupDiskFull));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().startsWith(QStringLiteral("Backup failed: The disk is full.")),
             qPrintable(shown.front()));
    // Removing the link leaves the device alone. It goes first so that the listing below shows
    // only what the backup left.
    QVERIFY(QFile::remove(bak));
    // QDir::System adds special files and broken links, which QDir::Files alone would pass over.
    QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("sample.*")}, QDir::Files | QDir::System),
             QStringList());
  }

  void checkRepairOffersCheckAndRepairAndCancelEndsIt() {
    QStringList buttons;
    QString shownPath;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* shown = qobject_cast<CCheckRepairOptionsDialog*>(QApplication::activeModalWidget());
      if (!shown) return;
      // The texts are read while the dialog is up, since it is gone once the command returns.
      for (int id :
           {CCheckRepairOptionsDialog::kIdcCheck, CCheckRepairOptionsDialog::kIdcCheckRepair})
        buttons << QString::number(id) + QLatin1Char('=') +
                       fw::ToQString(shown->GetControlText(id));
      shownPath = fw::ToQString(shown->GetControlText(CCheckRepairOptionsDialog::kIdcPath));
      if (qEnvironmentVariableIsSet("KORVANE_SHOTS"))
        shown->grab().save(qEnvironmentVariable("KORVANE_SHOTS") +
                           QStringLiteral("/checkrepairchoice.png"));
      // Rejecting stands for Cancel: the command returns 0 and no report file appears beside the
      // family file.
      shown->reject();
    });
    answer.start(20);
    QCOMPARE(RunCheckRepairCommand(family, nullptr), 0);
    answer.stop();
    // The list holds exactly one pair, so the dialog came up once; a second showing would have
    // added two more entries.
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("1=Chec&k"), QStringLiteral("1480=Check/&Repair")}));
    QCOMPARE(shownPath, fw::ToQString(family));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("checkfix.rpt"))));
  }

  void checkRepairOptionsAnswerTheirButtonsAndBackupStaysOpen() {
    struct Case {
      int button;
      int result;
    };
    // Check closes the dialog with OK, Check/Repair with its own control id, 1480, and Cancel with
    // the cancel id. The caller tells the choices apart by these results.
    const Case cases[] = {{CCheckRepairOptionsDialog::kIdcCheck, fw::kIdOk},
                          {CCheckRepairOptionsDialog::kIdcCheckRepair, 1480},
                          {fw::kIdCancel, fw::kIdCancel}};
    for (const Case& c : cases) {
      CCheckRepairOptionsDialog dialog;
      dialog.path = "/data/family.orv";
      int backups = 0;
      dialog.backup = [&] { ++backups; };
      dialog.show();
      QCoreApplication::processEvents();
      // Backup calls the hook and sets madeBackup but does not end the dialog, so one of the other
      // buttons can still be chosen afterwards.
      dialog.Control<QPushButton>(CCheckRepairOptionsDialog::kIdcBackup)->click();
      QVERIFY(dialog.isVisible());
      QCOMPARE(backups, 1);
      QVERIFY(dialog.madeBackup);
      dialog.Control<QPushButton>(c.button)->click();
      QVERIFY(!dialog.isVisible());
      QCOMPARE(dialog.result(), c.result);
    }
  }

  void browseChoosesTheFileToCheck() {
    const std::string folder = dir->path().toStdString();
    const std::string other = dir->filePath(QStringLiteral("other.orv")).toStdString();
    struct Case {
      const char* what;
      std::string answer;  // "" cancels the file dialog
      std::string path;    // the path after Browse
    };
    const Case cases[] = {{"a file chosen", other, other}, {"cancelled", "", family}};
    for (const Case& c : cases) {
      BrowseAnswer files(c.answer);
      CCheckRepairOptionsDialog dialog;
      dialog.path = family;
      // The dialog is given only a pointer. The answer object is declared before it and so
      // outlives it.
      dialog.files = &files;
      dialog.show();
      QCoreApplication::processEvents();
      auto* browse = dialog.Control<QPushButton>(CCheckRepairOptionsDialog::kIdcBrowse);
      QVERIFY2(browse->isEnabled(), c.what);
      browse->click();
      // Browse starts in the folder of the file now shown and asks once, also when the answer is a
      // cancel.
      QCOMPARE(files.asked,
               std::vector<std::string>{"ORV Files (*.orv)|*.orv|||Open Family File|" + folder});
      // The field and the text on screen must agree. After a cancel both keep the earlier path.
      QCOMPARE(dialog.path, c.path);
      QCOMPARE(dialog.GetControlText(CCheckRepairOptionsDialog::kIdcPath), c.path);
      dialog.reject();
    }
  }

  void anotherFileIsCheckedAndTheOpenFileStaysOpen() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    // Another family file with one fault: an invalid sex letter.
    const std::string other = dir->filePath(QStringLiteral("other.orv")).toStdString();
    const std::string report = dir->filePath(QStringLiteral("other.rpt")).toStdString();
    DbCloseCurrent();
    QCOMPARE(DbCreate(other, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(other, CFamilyDatabase::kCurrentFormat), 1);
    for (int i = 0; i < 5; ++i) {
      CIndividualRecord person;
      person.surname = "Other";
      person.sex = 'M';
      QVERIFY(DbAddRecord(db::kIndividual, 0, &person) > 0);
    }
    std::vector<std::uint8_t> rec(orv::IndividualRec::kSize);
    auto& records = CurrentDatabase->engine->Records();
    // The whole record is read, one byte changed and all of it written back, so the bad letter
    // stays the only fault and the report can be held to one error.
    QVERIFY(records.ReadRaw(orv::RecordKind::Individual, 3, rec.data()));
    rec[0] = 'X';
    QVERIFY(records.WriteRaw(orv::RecordKind::Individual, 3, rec.data()));
    // The records reference belongs to the open database and must not be used after this.
    DbCloseCurrent();
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    // The pointer is kept to show later that the check put the same database object back as the
    // current one.
    CFamilyDatabase* const open = CurrentDatabase;

    BrowseAnswer files(other);
    // The report goes where the save dialog is told.
    ChosenFile saveAs(QString::fromStdString(report));
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      if (auto* options =
              qobject_cast<CCheckRepairOptionsDialog*>(QApplication::activeModalWidget())) {
        // Browse is answered at once by the fixed path, so the dialog already names the other file
        // when Check is clicked on the next line.
        options->Control<QPushButton>(CCheckRepairOptionsDialog::kIdcBrowse)->click();
        options->Control<QPushButton>(CCheckRepairOptionsDialog::kIdcCheck)->click();
      }
    });
    answer.start(20);
    QCOMPARE(RunCheckRepairCommand(family, nullptr, &files), 1);
    answer.stop();
    QCOMPARE(saveAs.asked, 1);

    // The report is the other file's, with its fault.
    QFile written(QString::fromStdString(report));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(written.readAll());
    QVERIFY2(text.contains(QStringLiteral("other.orv")), qPrintable(text));
    // The name of the open file must not turn up, which would mean that the wrong file had been
    // checked.
    QVERIFY2(!text.contains(QStringLiteral("properties-sample")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1 errors were found.")), qPrintable(text));
    // The open file is current and open as before, and reads.
    QCOMPARE(CurrentDatabase, open);
    QCOMPARE(DbGetFilePath(), family);
    CIndividualRecord person;
    // Reading a record shows that the database still works, not just that its pointer and path are
    // unchanged.
    QCOMPARE(DbGetRecord(1, db::kIndividual, &person), 1);
    QCOMPARE(person.surname, std::string("Marlowe0"));
    // The other file was closed: it opens again.
    DbCloseCurrent();
    QCOMPARE(DbOpen(other, CFamilyDatabase::kCurrentFormat), 1);
  }

  // A damaged family the open left closed at the user's Cancel (the
  // question's default): Check/Repair from the open checks it as a file that
  // is not open, and its repair lets it open with no question.
  void aFileTheOpenLeftClosedIsRepairedAsAnotherFile() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    DbCloseCurrent();
    // The header counts more individuals than the blocks hold.
    {
      // Opening for both reading and writing keeps the contents, so only the bytes at the sought
      // position change. With out alone the file would be emptied.
      std::fstream file(family, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(orv::kHeadHighestIndividual);
      const char highest[4] = {0x40, 0x42, 0x0f, 0x00};
      file.write(highest, sizeof highest);
    }
    // No answer is queued, so the question gets its default, Cancel, and the open fails with -1.
    // DbOpenLeftForCheck then tells this from other failures.
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), -1);
    QVERIFY(DbOpenLeftForCheck());
    const std::string report = dir->filePath(QStringLiteral("left.rpt")).toStdString();
    ChosenFile saveAs(QString::fromStdString(report));
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      if (auto* options =
              qobject_cast<CCheckRepairOptionsDialog*>(QApplication::activeModalWidget()))
        options->Control<QPushButton>(CCheckRepairOptionsDialog::kIdcCheckRepair)->click();
    });
    answer.start(20);
    CAppOptions options;
    CAppDialogs(options).RunCheckRepair(family);
    answer.stop();
    QCOMPARE(saveAs.asked, 1);
    QFile written(QString::fromStdString(report));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(written.readAll());
    QVERIFY2(text.contains(QStringLiteral("(FIXED)")), qPrintable(text));
    // The repair does not leave the file open; the caller has to open it again.
    QVERIFY(!CurrentDatabase->IsOpen());
    // The question from the first open is cleared, so any box counted below comes from the second
    // one.
    boxes.Clear();
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    QVERIFY(boxes.Calls().empty());
    // The repair kept the real individuals: 120 added less the one deleted in init.
    QCOMPARE(DbGetActiveRecordCount(db::kIndividual), 119);
  }

  void networkFileSystemsCountAsRemovable() {
    for (const char* type : {"nfs", "nfs4", "cifs", "fuse.sshfs"})
      QVERIFY2(fw::QtStorageMedium::IsNetworkType(type), type);
    // "nfsd" starts like "nfs" but is not a network type, so comparing only the beginning of the
    // name would be wrong.
    for (const char* type : {"ext4", "xfs", "tmpfs", "btrfs", "nfsd"})
      QVERIFY2(!fw::QtStorageMedium::IsNetworkType(type), type);
    fw::QtStorageMedium medium;
    // A file not made yet is measured on its folder.
    QVERIFY(medium.FreeBytes(dir->filePath(QStringLiteral("not-yet/x.bak")).toStdString()) > 0);
  }

 private:
  // The path in family lies inside this folder and is good only while the folder exists. init()
  // makes both anew for each test.
  std::unique_ptr<QTemporaryDir> dir;
  std::string family;
};

// This supplies main with the application object the dialogs need, and runs init and cleanup
// around each test slot.
QTEST_MAIN(MaintenanceDialogsTest)
#include "maintenance_qtest.moc"
