// The edit password gate before the menu commands that change records
// wholesale: with a password set and not entered, each asks for it, and
// when it is not given refuses with the gate's message and changes nothing.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <iterator>

#include "AppCommandTest.h"
#include "Backup.h"
#include "ChosenFile.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "MaintenanceCommands.h"
#include "PasswordDialog.h"
#include "ProgramCommands.h"
#include "RecordAccess.h"
#include "SourceRecord.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The maintenance commands' file dialogs: every one answers the backup.
class BackupScreens : public shell::MaintenanceScreens {
 public:
  std::string AskBackupPath(const std::string&, const std::string&) override { return Asked(); }
  std::string AskRestorePath(const std::string&) override { return Asked(); }
  std::string AskDeletePath(const std::string&) override { return Asked(); }
  void BeginClosedWork() override {}
  void EndClosedWork() override {}
  std::string answer;
  int asked = 0;

 private:
  std::string Asked() {
    ++asked;
    return answer;
  }
};

// An edit password set and not yet given in this run.
void Lock(CKorApp& app) {
  app.m_options.password = "Oak";
  app.m_editGate = {};
}

// While it lives, cancels the password dialog each time it asks, and
// rejects (and names) every other modal dialog.
class RefusingDriver {
 public:
  RefusingDriver() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* password = qobject_cast<CPasswordDialog*>(modal)) {
        ++passwordAsked;
        password->reject();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        othersShown << QString::fromLatin1(dialog->metaObject()->className());
        dialog->reject();
      }
    });
    timer_.start(20);
  }
  int passwordAsked = 0;
  QStringList othersShown;

 private:
  QTimer timer_;
};

}  // namespace

class EditPasswordCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void changingCommandsAskTheGateAndAreRefusedWithoutThePassword() {
    struct Case {
      const char* name;
      unsigned command;
    };
    const Case cases[] = {
        {"Tools > Global Search and Replace", shell::kIdToolsSearchReplace},
        {"Tools > Merge Duplicate Sources and Citations", shell::kIdToolsMergeSources},
        {"File > Restore", shell::kIdFileRestore},
        {"File > Delete", shell::kIdFileDelete},
    };
    for (const Case& c : cases) {
      AppCommandHarness h;
      BackupScreens screens;
      screens.answer = h.dir.filePath(QStringLiteral("family.bak")).toStdString();
      QVERIFY(h.Start(
          [&] {
            AddLind("Ada", 'F');
            // Two sources alike in every field: the merge would make them one.
            for (int i = 0; i < 2; ++i) {
              CSourceRecord source;
              source.title = "Parish register of Ulm";
              QVERIFY(DbAddRecord(db::kSource, 0, &source) > 0);
            }
            // A backup of the file as it is now, then one more person: a
            // restore would take that person away again.
            DbCloseCurrent();
            QCOMPARE(backup::CompressToBackup(h.path, screens.answer), int(backup::kBackupOk));
            QCOMPARE(DbOpen(h.path, CFamilyDatabase::kCurrentFormat), 1);
            AddLind("Bo", 'M');
          },
          [](CKorApp& app) { RegisterProgramCommands(app); }));
      h.app->SetMaintenanceScreens(&screens);
      const std::string before = ReadAll(h.path);

      Lock(*h.app);
      h.boxes.Clear();
      RefusingDriver driver;
      QAction* action = h.app->GetMainFrame()->CommandAction(c.command);
      QVERIFY2(action->isEnabled(), c.name);
      action->trigger();

      QVERIFY2(driver.passwordAsked == 1, c.name);
      QVERIFY2(driver.othersShown.isEmpty(),
               qPrintable(c.name + (": " + driver.othersShown.join(' '))));
      QVERIFY2(screens.asked == 0, c.name);
      QVERIFY2(h.boxes.Calls().size() == 1, c.name);
      QCOMPARE(h.boxes.Calls()[0].text, res::LoadString(res::kIdsNotAuthorized));
      QVERIFY2(CurrentDatabase->IsOpen(), c.name);
      DbFlush();
      QVERIFY2(ReadAll(h.path) == before, c.name);
      h.app->SetMaintenanceScreens(nullptr);
      h.Stop();
    }
  }

  // Roads into the file that no menu command starts: a GEDCOM file opened
  // with File > Open, or handed over by a second start of the program, is
  // imported into the open family file; each asks the password first, like
  // File > Import, and refused, imports nothing.
  // A backup handed over is no file the program opens: it is refused
  // without a question and writes nothing either.
  void filesOpenedOrHandedOverAskTheGateFirst() {
    enum Road { kMenuImport, kMenuOpen, kHandedOver };
    struct Case {
      const char* name;
      Road road;
      const char* file;
      bool writes;
    };
    const Case cases[] = {
        {"File > Import", kMenuImport, "people.ged", true},
        {"File > Open of a GEDCOM file", kMenuOpen, "people.ged", true},
        {"a GEDCOM file handed over by a second start", kHandedOver, "people.ged", true},
        {"a backup handed over by a second start", kHandedOver, "family.bak", false},
    };
    for (const Case& c : cases) {
      AppCommandHarness h;
      const std::string gedcom = h.dir.filePath(QLatin1String(c.file)).toStdString();
      QVERIFY(h.Start(
          [&] {
            AddLind("Ada", 'F');
            if (c.writes) return;
            DbCloseCurrent();
            QCOMPARE(backup::CompressToBackup(h.path, gedcom), int(backup::kBackupOk));
            QCOMPARE(DbOpen(h.path, CFamilyDatabase::kCurrentFormat), 1);
          },
          [](CKorApp& app) { RegisterProgramCommands(app); }));
      // The program's own file dialogs, answered with the file.
      h.app->SetDialogs(nullptr);
      if (c.writes) {
        std::ofstream out(gedcom, std::ios::binary);
        out << "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Per /Holm/\r\n1 SEX M\r\n"
               "0 @I2@ INDI\r\n1 NAME Eva /Holm/\r\n1 SEX F\r\n0 TRLR\r\n";
      }
      ChosenFile chosen(QString::fromStdString(gedcom));
      DbFlush();
      const std::string before = ReadAll(h.path);

      Lock(*h.app);
      h.boxes.Clear();
      RefusingDriver driver;
      if (c.road == kHandedOver) {
        QVERIFY2(h.app->IsSingleInstance(gedcom), c.name);
        QTRY_VERIFY2(!h.boxes.Calls().empty(), c.name);
      } else {
        h.app->GetMainFrame()
            ->CommandAction(c.road == kMenuOpen ? shell::kIdFileOpen : shell::kIdFileImport)
            ->trigger();
      }

      QVERIFY2(driver.passwordAsked == (c.writes ? 1 : 0), c.name);
      QVERIFY2(driver.othersShown.isEmpty(),
               qPrintable(c.name + (": " + driver.othersShown.join(' '))));
      QVERIFY2(h.boxes.Calls().size() == 1, c.name);
      QVERIFY2((h.boxes.Calls()[0].text == res::LoadString(res::kIdsNotAuthorized)) == c.writes,
               c.name);
      QVERIFY2(CurrentDatabase->IsOpen(), c.name);
      QVERIFY2(DbGetActiveRecordCount(db::kIndividual) == 1, c.name);
      DbFlush();
      QVERIFY2(ReadAll(h.path) == before, c.name);
      h.Stop();
    }
  }
};

QTEST_MAIN(EditPasswordCommandsTest)
#include "editpassword_qtest.moc"
