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

      h.app->m_options.password = "Oak";
      h.app->m_editGate = {};
      h.boxes.Clear();
      int passwordAsked = 0;
      QStringList othersShown;
      QTimer driver;
      connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* password = qobject_cast<CPasswordDialog*>(modal)) {
          ++passwordAsked;
          password->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
          othersShown << QString::fromLatin1(dialog->metaObject()->className());
          dialog->reject();
        }
      });
      driver.start(20);
      QAction* action = h.app->GetMainFrame()->CommandAction(c.command);
      QVERIFY2(action->isEnabled(), c.name);
      action->trigger();
      driver.stop();

      QVERIFY2(passwordAsked == 1, c.name);
      QVERIFY2(othersShown.isEmpty(), qPrintable(c.name + (": " + othersShown.join(' '))));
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
};

QTEST_MAIN(EditPasswordCommandsTest)
#include "editpassword_qtest.moc"
