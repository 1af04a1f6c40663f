// Start-up and shut-down of the application object on the offscreen
// platform: the command line, the remembered file, the welcome choices, the
// recent-file items, switching and closing family files, the language
// catalog, the clock test and the hand-over from a second start.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <thread>

#include "AppScreens.h"
#include "Clock.h"
#include "CommandIds.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileLayout.h"
#include "FileSystem.h"
#include "IndividualRecord.h"
#include "KorApp.h"
#include "KorMDIChildWnd.h"
#include "KorView.h"
#include "KorView2.h"
#include "MainFrame.h"
#include "OldFamilyWriter.h"
#include "ScopedTempFolder.h"
#include "StringIds.h"
#include "StringTable.h"

namespace {

// Starts the application object inside the test process with its message boxes, profile, shell and
// file dialogs replaced by fakes, then checks the windows, menus, boxes and stored settings that
// result. init() makes a temporary folder with two empty family files and installs the fakes; a
// test scripts the answers, calls Start() with a command line and triggers menu commands. The fake
// dialogs note each noted question in asked, in order, and take their paths from a queue. The open
// database, language catalog, fixed time and current folder belong to the whole process, so
// cleanup() puts them back after each test.
class FakeDialogs : public shell::FileDialogs {
 public:
  std::string AskOpenPath(const std::string&, const std::string&, const std::string&) override {
    asked << QStringLiteral("open");
    return Next();
  }
  std::string AskSavePath(const std::string&, const std::string&, const std::string&,
                          const std::string&, const std::vector<std::string>&) override {
    asked << QStringLiteral("save");
    return Next();
  }
  // The path is filled in whatever the answer is, so a test sets welcomePath and welcomeAnswer
  // separately. Unless a test changes it, the answer is Cancel.
  int AskWelcome(std::string& path) override {
    asked << QStringLiteral("welcome");
    path = welcomePath;
    return welcomeAnswer;
  }
  void ShowSplash() override { asked << QStringLiteral("splash"); }
  void ShowAbout() override { asked << QStringLiteral("about"); }
  void RunBackup() override {}
  void RunCheckRepair(const std::string&) override {}
  void ShowPreparerPreferences() override { asked << QStringLiteral("preparer"); }
  void ImportGedcom(const std::string& path) override {
    asked << QStringLiteral("gedcom");
    named = path;
  }
  // Returning false declines the conversion once its folder is noted, so a test can check which
  // folder was found without converting anything.
  bool AskConversionOptions(const std::string& folder, const std::string&, long,
                            orv2::ConversionOptions&) override {
    asked << QStringLiteral("convert options");
    named = folder;
    return false;
  }
  int RunConverter(CFamilyDatabase&, const orv2::ConversionOptions&, const std::string&) override {
    asked << QStringLiteral("convert");
    return 0;
  }

  // Open and save questions share one queue, answered in the order the paths were pushed. An empty
  // queue gives an empty path, since front() of an empty deque is undefined.
  std::string Next() {
    if (paths.empty()) return {};
    std::string p = paths.front();
    paths.pop_front();
    return p;
  }

  std::deque<std::string> paths;
  QStringList asked;
  std::string named;  // the file of the GEDCOM import, the folder of a conversion
  std::string welcomePath;
  int welcomeAnswer = shell::kWelcomeCancel;
};

// Only wraps the path in double quotes; a quote inside the path is not escaped.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A message box that, as a real one, runs an event loop of its own while it
// is shown.
class ModalBox : public plat::FakeMessageBox {
 public:
  // The loop runs for 100 ms before the call is recorded, so sockets and timers are served while
  // the box is up, and Calls() shows the box only after it has closed.
  int Show(const std::string& text, const std::string& caption, unsigned flags) override {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    return FakeMessageBox::Show(text, caption, flags);
  }
};

// The maintenance commands' file dialogs, answering one path each.
class FakeMaintenanceScreens : public shell::MaintenanceScreens {
 public:
  std::string AskBackupPath(const std::string&, const std::string&) override { return answer; }
  std::string AskRestorePath(const std::string&) override { return answer; }
  std::string AskDeletePath(const std::string&) override { return answer; }
  void BeginClosedWork() override {}
  void EndClosedWork() override {}
  // One path serves the backup, restore and delete questions alike, so a test sets it anew before
  // each command that needs another file.
  std::string answer;
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  // The scoped objects and the application hold plain pointers to the fakes. Members are destroyed
  // in reverse order, so declaring the users after what they use lets app_ go before dialogs_, and
  // each scoped object before its fake. A new member has to keep to this order.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<plat::FakeMessageBox> boxes_;
  std::unique_ptr<plat::FakeProfile> profile_;
  std::unique_ptr<plat::FakeShell> shell_;
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes_;
  std::unique_ptr<plat::ScopedProfile> scopedProfile_;
  std::unique_ptr<plat::ScopedShell> scopedShell_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<CKorApp> app_;
  std::string a_, b_;
  // Read when the test object is built, before any start can change the current folder; cleanup()
  // returns to it.
  std::string startFolder_ = plat::CurrentDirectory();

  std::string File(const char* name) { return dir_->filePath(QLatin1String(name)).toStdString(); }

  // The dialogs go in before InitInstance, which may already show the splash and ask the welcome
  // question. The assignment builds the new application before it destroys an old one, so a test
  // that starts twice calls app_.reset() first.
  bool Start(const std::string& commandLine) {
    app_ = std::make_unique<CKorApp>();
    app_->SetDialogs(dialogs_.get());
    return app_->InitInstance(commandLine);
  }

  CMainFrame* Frame() { return app_->GetMainFrame(); }
  // Family file a gets its one individual.
  void AddTolliver() {
    // Meant to run before Start(): it opens the file, adds the record and closes the file again,
    // so that the start does its own opening.
    QCOMPARE(DbOpen(a_, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord person;
    person.surname = "Tolliver";
    QVERIFY(DbAddRecord(db::kIndividual, 0, &person) > 0);
    DbCloseCurrent();
  }

  QList<QMdiSubWindow*> Windows() { return Frame()->MDIClient()->subWindowList(); }

  QStringList BoxTexts() {
    QStringList texts;
    for (const auto& call : boxes_->Calls()) texts << QString::fromStdString(call.text);
    return texts;
  }

  // The texts of the File menu's recent-file items, in menu order.
  QStringList RecentItems() {
    // Looks for the menu through the first recent-file action, which is there even when the list
    // is empty, and then picks that menu's actions by command id. The result is empty if no menu
    // holds the action.
    QStringList items;
    QAction* first = Frame()->CommandAction(shell::kIdFileRecent1);
    QMenu* menu = nullptr;
    for (QObject* o : first->associatedObjects())
      if ((menu = qobject_cast<QMenu*>(o))) break;
    if (!menu) return items;
    for (QAction* action : menu->actions()) {
      // An action without a commandId property reads as 0 here and is passed over by the range
      // check.
      unsigned id = action->property("commandId").toUInt();
      if (id >= shell::kIdFileRecent1 && id <= shell::kIdFileRecent4) items << action->text();
    }
    return items;
  }

 private slots:
  // Runs before each test and each data row, so no file, setting or recorded box carries over from
  // the one before.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    boxes_ = std::make_unique<plat::FakeMessageBox>();
    profile_ = std::make_unique<plat::FakeProfile>();
    shell_ = std::make_unique<plat::FakeShell>();
    scopedBoxes_ = std::make_unique<plat::ScopedMessageBox>(boxes_.get());
    scopedProfile_ = std::make_unique<plat::ScopedProfile>(profile_.get());
    scopedShell_ = std::make_unique<plat::ScopedShell>(shell_.get());
    dialogs_ = std::make_unique<FakeDialogs>();
    a_ = File("alpha.orv");
    b_ = File("beta.orv");
    // Both files are closed again after creation, so a test begins with no family open and with
    // files that hold no individuals.
    for (const std::string& f : {a_, b_}) {
      QCOMPARE(DbCreate(f, CFamilyDatabase::kCurrentFormat), 1);
      DbClose();
    }
  }

  void cleanup() {
    // The application goes first, while the dialogs, the fakes and the family files it may still
    // use exist.
    app_.reset();
    // The start may have moved the process into a folder below dir_; it is left before that folder
    // is deleted.
    if (!startFolder_.empty()) plat::SetCurrentDirectory(startFolder_);
    // A test that failed midway can leave a file open. It is closed while the folder it lies in
    // still exists.
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    res::UnloadCatalog();
    plat::SetFixedTime(0);
    // Each scoped object is dropped before the next init() replaces the fake it points to.
    scopedShell_.reset();
    scopedProfile_.reset();
    scopedBoxes_.reset();
    dir_.reset();
  }

  void commandLineFileOpensInAWindowWithTheFamilysCaption() {
    QVERIFY(Start("-s " + a_));
    QCOMPARE(Windows().size(), 1);
    QCOMPARE(DbGetFilePath(), a_);
    QCOMPARE(Windows()[0]->windowTitle(), QString::fromStdString(a_));
    // The run's first document window opens maximized; the frame names the
    // family file once.
    QVERIFY(Windows()[0]->isMaximized());
    QVERIFY(Frame()->windowTitle().startsWith(QStringLiteral("Korvane - ")));
    QCOMPARE(Frame()->windowTitle().count(QString::fromStdString(a_)), 1);
    // No splash after "-s", no welcome with a file open.
    QCOMPARE(dialogs_->asked, QStringList());
    // The stored view type is missing: the family view.
    QCOMPARE(app_->m_currentViewType, CKorApp::kViewFamily);
    auto* child = qobject_cast<CKorMDIChildWnd*>(Windows()[0]);
    // CKorView2 is the class behind the family view and CKorView the one behind the pedigree view;
    // the tests tell the views apart by these casts.
    QVERIFY(qobject_cast<CKorView2*>(child->GetActiveView()));
    QVERIFY(Frame()->CommandAction(shell::kIdFileClose)->isEnabled());
    QVERIFY(Frame()->CommandAction(shell::kIdFileSaveAs)->isEnabled());
    QCOMPARE(app_->GetRecentFile(0), a_);
    QVERIFY(BoxTexts().isEmpty());
  }

  // Between the user's steps the program reads ahead what the first add of
  // the open family judges a new number by: once the event loop has waited,
  // the add finds nothing left to read.
  void theFirstAddsReadingIsDoneWhileTheProgramWaits() {
    AddTolliver();
    QVERIFY(Start("-s " + a_));
    // Borrowed from the open database, so the pointer holds only as long as this file stays open.
    ORV3* engine = CurrentDatabase->engine.get();
    QVERIFY(engine);
    // The numbers must still be unread here, or the wait below would prove nothing.
    QVERIFY(!engine->Numbers().ReadWhole());
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (engine->Numbers().ReadWhole()) loop.quit();
    });
    // The poll ends the loop as soon as the reading is done. The 5-second timer only bounds the
    // wait: if it ends the loop, the check after it fails rather than the test hanging.
    poll.start(10);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(engine->Numbers().ReadWhole());
    CIndividualRecord person;
    person.surname = "Ström";
    // Tolliver, added before the start, has number 1, so the next individual gets 2.
    QCOMPARE(DbAddRecord(db::kIndividual, 0, &person), 2);
  }

  // A file named relative to the folder the program starts in is found there,
  // although start-up then moves to the data folder; the frame and the
  // recent-file list name it by its absolute path.
  void aRelativeNameIsFoundFromTheStartFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("found");  // below the start folder
    QTest::newRow("family file") << "orv" << QStringLiteral("-s \"Släkt Åsa/s1.orv\"")
                                 << QStringLiteral("Släkt Åsa/s1.orv");
    // The dots have to be resolved as well: "./work/../work/s1.orv" is to appear as "work/s1.orv"
    // below the start folder, in the title and in the recent-file list.
    QTest::newRow("unquoted dot") << "orv" << QStringLiteral("-s ./work/../work/s1.orv")
                                  << QStringLiteral("work/s1.orv");
    QTest::newRow("gedcom") << "ged" << QStringLiteral("-s \"Släkt Åsa/people.ged\"")
                            << QStringLiteral("Släkt Åsa/people.ged");
    // The line names a data file inside the old family's folder, but what the conversion is given
    // is the folder: "Släkt Åsa/old", without "indiv2.dat".
    QTest::newRow("old-format family") << "old" << QStringLiteral("-s \"Släkt Åsa/old/indiv2.dat\"")
                                       << QStringLiteral("Släkt Åsa/old");
  }
  void aRelativeNameIsFoundFromTheStartFolder() {
    QFETCH(QString, kind);
    QFETCH(QString, line);
    QFETCH(QString, found);
    const QString absolute = dir_->filePath(found);
    const std::string path = absolute.toStdString();
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("Släkt Åsa"))));
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("work"))));
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("Data"))));
    if (kind == QLatin1String("orv")) {
      QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
      DbClose();
    } else if (kind == QLatin1String("ged")) {
      // About the smallest useful GEDCOM file: a header with its character set, one individual and
      // the trailer. The fake import only notes its path.
      std::ofstream(path) << "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ann /Lund/\n0 TRLR\n";
    } else {
      oldfamily::Writer old;
      oldfamily::Individual person;
      person.surname = "Lund";
      old.Add(person);
      // The old family is a folder of files, so the folder is made first, and Write() is given it
      // with a closing slash.
      QVERIFY(QDir().mkpath(absolute));
      old.Write(path + "/");
    }
    // Started in the test's folder, with the data folder elsewhere.
    profile_->SetPath("Folders", "Data", dir_->filePath(QStringLiteral("Data")).toStdString());
    // Must come before Start(), which looks the relative name up from here. The data folder is a
    // different, empty one, so a name resolved only after the move there would not be found.
    QVERIFY(plat::SetCurrentDirectory(dir_->path().toStdString()));
    QVERIFY(Start(line.toStdString()));
    QVERIFY2(BoxTexts().isEmpty(), qPrintable(BoxTexts().join(QLatin1Char('\n'))));
    if (kind == QLatin1String("orv")) {
      QCOMPARE(DbGetFilePath(), path);
      QCOMPARE(Windows().size(), 1);
      QCOMPARE(Windows()[0]->windowTitle(), absolute);
      QCOMPARE(Frame()->windowTitle().count(absolute), 1);
      QCOMPARE(app_->GetRecentFile(0), path);
      QCOMPARE(RecentItems().value(0), QStringLiteral("&1 ") + absolute);
    } else {
      // value(0) gives an empty string if nothing was asked, so a missing dialog fails the compare
      // instead of stopping the test on a bad index.
      QCOMPARE(dialogs_->asked.value(0), kind == QLatin1String("ged")
                                             ? QStringLiteral("gedcom")
                                             : QStringLiteral("convert options"));
      QCOMPARE(dialogs_->named, path);
    }
  }

  void splashFollowsTheCommandLine_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("splash");
    // Of the three forms only the bare, unquoted path brings the splash; a quoted path suppresses
    // it just as "-s" does. The file opens in all three cases.
    QTest::newRow("unquoted") << "plain" << true;
    QTest::newRow("quoted") << "quoted" << false;
    QTest::newRow("-s") << "option" << false;
  }
  void splashFollowsTheCommandLine() {
    QFETCH(QString, kind);
    QFETCH(bool, splash);
    std::string line = kind == QLatin1String("plain")    ? a_
                       : kind == QLatin1String("quoted") ? Quoted(a_)
                                                         : "-s " + a_;
    QVERIFY(Start(line));
    QCOMPARE(dialogs_->asked.contains(QStringLiteral("splash")), splash);
    QCOMPARE(DbGetFilePath(), a_);
  }

  void theLastFileNameCounts() {
    // Two names on one line open one window: b comes first and is passed over for a.
    QVERIFY(Start("-s " + b_ + " " + a_));
    QCOMPARE(DbGetFilePath(), a_);
    QCOMPARE(Windows().size(), 1);
  }

  void aLineEndingInABlankOpensNoFileNotEvenTheRemembered() {
    // A remembered file that exists is stored on purpose: that it stays closed shows that the
    // blank after "-s" counts as a file name, though an empty one.
    profile_->SetString("Start Up", "FamilyFile", a_);
    QVERIFY(Start("-s "));
    QCOMPARE(app_->Files().fileOpen, 0);
    QCOMPARE(Windows().size(), 0);
    // With no file open the welcome question follows, and the fake's default answer, Cancel,
    // leaves the frame empty.
    QCOMPARE(dialogs_->asked, QStringList{QStringLiteral("welcome")});
  }

  void theRememberedFileOpensInTheStoredViewType() {
    // The settings are stored before Start(), which reads them once the command line has named no
    // file.
    profile_->SetString("Start Up", "FamilyFile", b_);
    profile_->SetInt("Start Up", "ViewType", CKorApp::kViewPedigree);
    QVERIFY(Start(""));
    QCOMPARE(DbGetFilePath(), b_);
    auto* child = qobject_cast<CKorMDIChildWnd*>(Windows().value(0));
    QVERIFY(child);
    QVERIFY(qobject_cast<CKorView*>(child->GetActiveView()));
    // With the pedigree view showing, Ctrl+S is listed at the family item, the view it would
    // switch to; the part after the tab is the shortcut.
    QCOMPARE(Frame()->CommandAction(shell::kIdViewPedigree)->text(), QStringLiteral("&Pedigree"));
    QCOMPARE(Frame()->CommandAction(shell::kIdViewFamily)->text(),
             QStringLiteral("&Family\tCtrl+S"));
  }

  // The view switched to brings the commands up to date once it shows its
  // individual, without waiting for a menu to open.
  void switchingViewsKeepsTheCommandsUpToDate() {
    // The individual is needed because Delete Individual has something to act on only when the
    // view shows one.
    QCOMPARE(DbOpen(a_, CFamilyDatabase::kCurrentFormat), 1);
    CIndividualRecord person;
    person.surname = "Lind";
    person.givenNames[0] = "Ada";
    person.sex = 'F';
    QVERIFY(DbAddRecord(db::kIndividual, 0, &person) > 0);
    DbClose();
    QVERIFY(Start("-s " + a_));
    QAction* edit = Frame()->CommandAction(shell::kIdEditDeleteIndividual);
    // The view gets its individual from the event loop, so its number and the command's state are
    // waited for, not read at once.
    QTRY_VERIFY(app_->ActiveViewRin() > 0);
    QTRY_VERIFY(edit->isEnabled());
    Frame()->CommandAction(shell::kIdViewPedigree)->trigger();
    auto* child = qobject_cast<CKorMDIChildWnd*>(Windows().value(0));
    QVERIFY(child);
    // The child window stays the same through the switch and only its active view is replaced, so
    // child remains valid while GetActiveView() must be asked again.
    QTRY_VERIFY(qobject_cast<CKorView*>(child->GetActiveView()));
    QTRY_VERIFY(edit->isEnabled());
    Frame()->CommandAction(shell::kIdViewFamily)->trigger();
    QTRY_VERIFY(qobject_cast<CKorView2*>(child->GetActiveView()));
    QTRY_VERIFY(edit->isEnabled());
  }

  void anUnknownViewTypeOpensThePedigreeView() {
    // Type 2 is a stored but unknown type: it brings a box and the pedigree view. A type that is
    // missing altogether gives the family view without a box, as the first test shows.
    profile_->SetInt("Start Up", "ViewType", 2);
    QVERIFY(Start("-s " + a_));
    QCOMPARE(boxes_->Calls().size(), std::size_t{1});
    QCOMPARE(boxes_->Calls()[0].text, std::string("Unknown View Type"));
    QCOMPARE(boxes_->Calls()[0].caption, std::string("Yo"));
    auto* child = qobject_cast<CKorMDIChildWnd*>(Windows().value(0));
    QVERIFY(qobject_cast<CKorView*>(child->GetActiveView()));
  }

  void maintenanceCommandsFollowTheOpenFile() {
    // No file: only the commands that pick their own file.
    QVERIFY(Start("-s  "));
    // Asks Frame() afresh on every call, so the same lambda serves the second application started
    // further down.
    const auto enabled = [this](unsigned id) { return Frame()->CommandAction(id)->isEnabled(); };
    for (unsigned id : {shell::kIdFileRestore, shell::kIdFileDelete, shell::kIdFileCheckRepair})
      QVERIFY2(enabled(id), qPrintable(QString::number(id)));
    for (unsigned id : {shell::kIdFileBackup, shell::kIdFileProperties, shell::kIdToolsMixedCase,
                        shell::kIdFileImport, shell::kIdFileExport})
      QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
    // An empty family file: no backup until it holds individuals; GEDCOM
    // import and export wait for their dialogs.
    app_.reset();
    QVERIFY(Start("-s " + a_));
    QVERIFY(enabled(shell::kIdFileProperties));
    QVERIFY(enabled(shell::kIdToolsMixedCase));
    QVERIFY(!enabled(shell::kIdFileBackup));
    QVERIFY(!enabled(shell::kIdFileImport));
    QVERIFY(!enabled(shell::kIdFileExport));
  }
  void backupDeleteAndRestoreThroughTheMenu() {
    // Backup is enabled only for a file that holds individuals, so one is added before the start.
    AddTolliver();
    profile_->SetString("Folders", "Data", dir_->path().toStdString());
    QVERIFY(Start("-s " + a_));
    FakeMaintenanceScreens screens;
    app_->SetMaintenanceScreens(&screens);
    QVERIFY(Frame()->CommandAction(shell::kIdFileBackup)->isEnabled());

    screens.answer = File("alpha.bak");
    // trigger() runs the whole command before it returns, so its boxes and windows can be checked
    // on the next line.
    Frame()->CommandAction(shell::kIdFileBackup)->trigger();
    QCOMPARE(BoxTexts().last(), QStringLiteral("Backup complete."));
    QVERIFY(CurrentDatabase->IsOpen());
    QCOMPARE(Windows().size(), 1);

    // Delete: the window goes first, the file to the trash, the list forgets it.
    screens.answer = a_;
    Frame()->CommandAction(shell::kIdFileDelete)->trigger();
    QCOMPARE(Windows().size(), 0);
    QVERIFY(!CurrentDatabase->IsOpen());
    QCOMPARE(shell_->trashed.back(), a_);
    QVERIFY(app_->GetRecentFile(0) != a_);

    // The fake trash left the file: Restore asks before replacing it (No is
    // the box's default: the user answers Yes) and opens the restored file in
    // a window.
    screens.answer = File("alpha.bak");
    // Queued before the trigger, because the question is asked and answered while the command
    // runs.
    boxes_->QueueAnswer(plat::kIdYes);
    Frame()->CommandAction(shell::kIdFileRestore)->trigger();
    QCOMPARE(BoxTexts().last(), QStringLiteral("Restore complete."));
    QCOMPARE(Windows().size(), 1);
    QCOMPARE(DbGetFilePath(), a_);
    // The one individual is the one AddTolliver() stored, so the restored file has brought its
    // records along.
    QCOMPARE(DbGetActiveRecordCount(db::kIndividual), 1);
    // Deleting took the file off the recent list; opening the restored one puts it back at the
    // top.
    QCOMPARE(app_->GetRecentFile(0), a_);
  }
  // Restore over the open file: the file's window closes, and the one that
  // shows the restored file comes back maximized, as the windows were.
  void restoreOverTheOpenFileKeepsTheWindowMaximized() {
    AddTolliver();
    profile_->SetString("Folders", "Data", dir_->path().toStdString());
    QVERIFY(Start("-s " + a_));
    FakeMaintenanceScreens screens;
    app_->SetMaintenanceScreens(&screens);
    screens.answer = File("alpha.bak");
    Frame()->CommandAction(shell::kIdFileBackup)->trigger();
    QCOMPARE(BoxTexts().last(), QStringLiteral("Backup complete."));
    QCOMPARE(Windows().size(), 1);
    // The maximized state is confirmed before the restore, so that the same check after it
    // compares like with like.
    QTRY_VERIFY(Windows().front()->isMaximized());
    boxes_->QueueAnswer(plat::kIdYes);  // the open file is replaced
    Frame()->CommandAction(shell::kIdFileRestore)->trigger();
    QCOMPARE(BoxTexts().last(), QStringLiteral("Restore complete."));
    QCOMPARE(Windows().size(), 1);
    QCOMPARE(DbGetFilePath(), a_);
    QTRY_VERIFY(Windows().front()->isMaximized());
  }
  // File > Backup of a damaged family file, answered Cancel at the reopen's
  // damage question: no file is open, and no window shows its family.
  void backupOfADamagedFileCancelledAtTheReopenLeavesNoWindow() {
    AddTolliver();
    // One changed value: the header counts more individuals than the
    // file's blocks hold.
    std::fstream file(a_, std::ios::in | std::ios::out | std::ios::binary);
    // Opened for reading and writing, the stream leaves the rest of the file as it was; only the
    // four bytes at this header offset are replaced.
    file.seekp(orv::kHeadHighestIndividual);
    // Stored lowest byte first, these bytes are 0x000F4240, which is 1,000,000 individuals in a
    // file that holds one.
    const char highest[4] = {0x40, 0x42, 0x0f, 0x00};
    file.write(highest, sizeof highest);
    file.close();
    // The damage question comes up during Start() already, so its answer has to be waiting; OK
    // opens the file in spite of the damage.
    boxes_->QueueAnswer(plat::kIdOk);  // the damage question: go on
    QVERIFY(Start("-s " + a_));
    QVERIFY(CurrentDatabase->IsOpen());
    QCOMPARE(Windows().size(), 1);
    FakeMaintenanceScreens screens;
    app_->SetMaintenanceScreens(&screens);
    screens.answer = File("alpha.bak");
    // Forgets the boxes of the start, so that the check for "Backup complete." sees only those of
    // the backup.
    boxes_->Clear();
    // Answers are used in the order queued: the first goes to the completion box, the second to
    // the question at the reopen. Swapped, they would cancel the wrong box.
    boxes_->QueueAnswer(plat::kIdOk);      // "Backup complete."
    boxes_->QueueAnswer(plat::kIdCancel);  // the damage question at the reopen
    Frame()->CommandAction(shell::kIdFileBackup)->trigger();
    QVERIFY(BoxTexts().contains(QStringLiteral("Backup complete.")));
    QVERIFY(!CurrentDatabase->IsOpen());
    QCOMPARE(app_->Files().fileOpen, 0);
    QCOMPARE(Windows().size(), 0);
    // The command's state has to follow the failed reopen too, or the menu would offer a backup of
    // a family that is no longer open.
    QVERIFY(!Frame()->CommandAction(shell::kIdFileBackup)->isEnabled());
    // screens ends with this function, while the application lives on until cleanup(), so the
    // pointer is taken back first.
    app_->SetMaintenanceScreens(nullptr);
  }
  void gedcomImportAndExportThroughTheirScreens() {
    std::vector<std::string> imported;
    int exports = 0;
    AppScreens().importGedcom = [&](QWidget*, const std::string& path) {
      imported.push_back(path);
      CIndividualRecord person;
      person.surname = "Imported";
      return DbAddRecord(db::kIndividual, 0, &person) > 0;
    };
    // Counts the call and reports success, since the count is above zero after the increment.
    AppScreens().exportGedcom = [&](QWidget*) { return ++exports > 0; };
    QVERIFY(Start("-s " + a_));
    // An empty file imports but has nothing to export.
    QVERIFY(Frame()->CommandAction(shell::kIdFileImport)->isEnabled());
    QVERIFY(!Frame()->CommandAction(shell::kIdFileExport)->isEnabled());
    // The GEDCOM road of File > Open: the empty file shows what came in.
    app_->ImportGedcomFile(File("people.ged"));
    QCOMPARE(imported, (std::vector<std::string>{File("people.ged")}));
    QVERIFY(app_->ActiveViewRin() > 0);
    QVERIFY(Frame()->CommandAction(shell::kIdFileExport)->isEnabled());
    Frame()->CommandAction(shell::kIdFileExport)->trigger();
    QCOMPARE(exports, 1);
    // Both functions capture locals of this test by reference and must be gone before those locals
    // are.
    AppScreens().importGedcom = nullptr;
    AppScreens().exportGedcom = nullptr;
  }
  void aRememberedFileThatIsGoneIsForgottenWithoutABox() {
    // Nothing creates gone.orv, so the start finds a setting that points to no file.
    profile_->SetString("Start Up", "FamilyFile", File("gone.orv"));
    QVERIFY(Start(""));
    QVERIFY(BoxTexts().isEmpty());
    QVERIFY(!profile_->Has("Start Up", "FamilyFile"));
    // Without "-s" the splash comes first. The welcome question follows because the remembered
    // file could not be opened.
    QCOMPARE(dialogs_->asked, (QStringList{QStringLiteral("splash"), QStringLiteral("welcome")}));
    QCOMPARE(Windows().size(), 0);
    QVERIFY(!Frame()->CommandAction(shell::kIdFileClose)->isEnabled());
    QVERIFY(Frame()->CommandAction(shell::kIdFileOpen)->isEnabled());
    QVERIFY(Frame()->CommandAction(shell::kIdFileNew)->isEnabled());
  }

  void welcomeChoices_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expectedDialog");
    QTest::addColumn<bool>("opens");
    // "searched" takes the file from the welcome window itself, so no further dialog follows;
    // "open" and "new" ask for the path in a dialog of their own.
    QTest::newRow("searched") << shell::kWelcomeSearched << QString() << true;
    QTest::newRow("open") << shell::kWelcomeOpen << QStringLiteral("open") << true;
    QTest::newRow("new") << shell::kWelcomeNew << QStringLiteral("save") << true;
    QTest::newRow("cancel") << shell::kWelcomeCancel << QString() << false;
  }
  void welcomeChoices() {
    QFETCH(int, answer);
    QFETCH(QString, expectedDialog);
    QFETCH(bool, opens);
    const std::string fresh = File("fresh.orv");
    dialogs_->welcomeAnswer = answer;
    dialogs_->welcomePath = b_;
    // A path is queued for every row, but only "open" and "new" use it. For "searched" b comes
    // from welcomePath, and after "cancel" the queued path must stay unused.
    dialogs_->paths.push_back(answer == shell::kWelcomeNew ? fresh : b_);
    QVERIFY(Start("-s"));
    QStringList expected{QStringLiteral("welcome")};
    if (!expectedDialog.isEmpty()) expected << expectedDialog;
    // A new family file also brings up the preparer's details, after the save dialog.
    if (answer == shell::kWelcomeNew) expected << QStringLiteral("preparer");
    QCOMPARE(dialogs_->asked, expected);
    QCOMPARE(Windows().size(), opens ? 1 : 0);
    if (opens) {
      const std::string wanted = answer == shell::kWelcomeNew ? fresh : b_;
      QCOMPARE(DbGetFilePath(), wanted);
      QCOMPARE(RecentItems().value(0), QStringLiteral("&1 ") + QString::fromStdString(wanted));
    }
  }

  void recentFileItemsFollowTheList() {
    QVERIFY(Start("-s"));
    // An empty list still keeps one item in the menu, the disabled "Recent File". RecentItems()
    // relies on that item to find the menu.
    QCOMPARE(RecentItems(), QStringList{QStringLiteral("Recent File")});
    QVERIFY(!Frame()->CommandAction(shell::kIdFileRecent1)->isEnabled());

    // The newest file comes first, so one, two, three are listed as three, two, one. The paths do
    // not exist; adding them to the list does not need them to.
    app_->AddRecentFile("/x/one.orv");
    app_->AddRecentFile("/x/two.orv");
    app_->AddRecentFile("/x/three.orv");
    QCOMPARE(RecentItems(),
             (QStringList{QStringLiteral("&1 /x/three.orv"), QStringLiteral("&2 /x/two.orv"),
                          QStringLiteral("&3 /x/one.orv")}));
    QVERIFY(Frame()->CommandAction(shell::kIdFileRecent1)->isEnabled());
    // The numbers close up after a removal: one.orv moves from &3 to &2.
    app_->RemoveRecentFile("/x/two.orv");
    QCOMPARE(RecentItems(),
             (QStringList{QStringLiteral("&1 /x/three.orv"), QStringLiteral("&2 /x/one.orv")}));

    // An "&" of a path is shown as it is, not taken for a mnemonic.
    app_->AddRecentFile("/x/B&B/four.orv");
    // "B&B" becomes "B&&B" in the item's text, as Qt shows a doubled ampersand as a single one.
    // The "&" before the number stays single and marks the mnemonic.
    QCOMPARE(RecentItems().value(0), QStringLiteral("&1 /x/B&&B/four.orv"));
    QCOMPARE(RecentItems().value(1), QStringLiteral("&2 /x/three.orv"));

    // An item opens its file.
    app_->AddRecentFile(a_);
    Frame()->CommandAction(shell::kIdFileRecent1)->trigger();
    QCOMPARE(DbGetFilePath(), a_);
    QCOMPARE(Windows().size(), 1);
  }

  void aSecondFileClosesTheFirstAndActivationSwitchesBack() {
    QVERIFY(Start("-s " + a_));
    dialogs_->paths.push_back(b_);
    Frame()->CommandAction(shell::kIdFileOpen)->trigger();
    // Both windows stay, although only one family file is open at a time: the database now belongs
    // to b, the active window.
    QCOMPARE(Windows().size(), 2);
    QCOMPARE(DbGetFilePath(), b_);
    QCOMPARE(app_->m_openFilePath, b_);
    QCOMPARE(RecentItems().value(0), QStringLiteral("&1 ") + QString::fromStdString(b_));

    QMdiSubWindow* first = nullptr;
    // Window titles are the files' full paths, which tells the two windows apart whatever order
    // the list gives them in.
    for (QMdiSubWindow* w : Windows())
      if (w->windowTitle() == QString::fromStdString(a_)) first = w;
    QVERIFY(first);
    // Activating the window switches the open file before the call returns, so the checks need no
    // waiting.
    Frame()->MDIClient()->setActiveSubWindow(first);
    QCOMPARE(DbGetFilePath(), a_);
    QCOMPARE(app_->GetCurrentDocument()->m_familyFilePath, a_);

    // Close: the window goes and the other one's file comes back.
    Frame()->CommandAction(shell::kIdFileClose)->trigger();
    QCOMPARE(Windows().size(), 1);
    QCOMPARE(DbGetFilePath(), b_);
    QVERIFY(CurrentDatabase->IsOpen());
  }

  void closingTheFrameClosesTheFileAndWritesStartUp() {
    QVERIFY(Start("-s " + a_));
    Frame()->close();
    // The default is an empty string, so the compare also fails if nothing was stored.
    QCOMPARE(profile_->GetString("Start Up", "FamilyFile", ""), a_);
    QCOMPARE(profile_->GetInt("Start Up", "ViewType", 0), CKorApp::kViewFamily);
    QVERIFY(!CurrentDatabase->IsOpen());
    // Closing the frame does not destroy app_, so its state can still be read here.
    QCOMPARE(app_->Files().fileOpen, 0);
  }

  void languageOption_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("title");
    QTest::newRow("catalog") << "-lDE"
                             << "DE"
                             << "Korvane auf Deutsch";
    // No catalog exists for XX, so the stored FR stays and the built-in name is used. With "-l" at
    // the end of the line there is no code at all, and the stored language becomes empty.
    QTest::newRow("missing catalog") << "-lXX"
                                     << "FR"
                                     << "Korvane";
    QTest::newRow("at the end") << "-s -l"
                                << ""
                                << "Korvane";
  }
  void languageOption() {
    QFETCH(QString, option);
    QFETCH(QString, stored);
    QFETCH(QString, title);
    // The catalog's place is derived from the program's own path, not from the temporary folder,
    // so this test has to remove it itself.
    const std::string catalog = res::CatalogPath(plat::ProgramPath(), "DE");
    {
      // The inner block closes the stream, so the whole catalog is on disk before the start reads
      // it.
      std::ofstream out(catalog, std::ios::binary);
      // One line of a catalog is a string id, a tab and the text. 101 is the id of the
      // application's name, which the last compare loads.
      out << "101\tKorvane auf Deutsch\n";
    }
    profile_->SetString("Options", "LanguageUI", "FR");
    QVERIFY(Start(option.toStdString()));
    // Removed before the compares, so that a failing one does not leave the catalog for later
    // runs. The loaded text outlives the file.
    std::remove(catalog.c_str());
    // The "?" default tells a missing setting from one stored as an empty string, which the last
    // row expects.
    QCOMPARE(QString::fromStdString(profile_->GetString("Options", "LanguageUI", "?")), stored);
    QCOMPARE(QString::fromStdString(res::LoadString(res::kIdsAppName)), title);
  }

  void theClockTest() {
    auto built = plat::GetFileTimes(plat::ProgramPath());
    QVERIFY(built);
    // 86400 seconds put the clock one day before the program file's own time. That brings a single
    // warning, and the start still succeeds.
    plat::SetFixedTime(built->modified - 86400);
    QVERIFY(Start("-s"));
    QCOMPARE(BoxTexts().size(), 1);
    QVERIFY(BoxTexts()[0].startsWith(QStringLiteral("Your computer's system date may be")));
    app_.reset();

    boxes_->Clear();
    // From this date on the start is refused, not just warned about: InitInstance returns false,
    // the exit code is -1 and the box carries the stop icon.
    QDateTime late(QDate(2106, 1, 10), QTime(12, 0), Qt::UTC);
    plat::SetFixedTime(late.toSecsSinceEpoch());
    QVERIFY(!Start("-s"));
    QCOMPARE(app_->ExitCode(), -1);
    QCOMPARE(BoxTexts().size(), 1);
    QVERIFY(BoxTexts()[0].startsWith(QStringLiteral("This software cannot run after the year")));
    // The flags also hold the box's buttons, so the mask leaves only the icon to compare.
    QCOMPARE(boxes_->Calls()[0].flags & plat::kMbIconMask, unsigned{plat::kMbIconStop});
  }

  // What a killed Backup, Restore or conversion left goes at the start: in
  // the temporary folder, the data folder and the folder of the family file
  // the start opens; files of other names stay.
  void theDeadWorkFilesOfAKilledRunGoAtTheStart() {
    QTemporaryDir temp, data;
    // Sends the program's temporary files to a folder of this test's own, so the clean-up at the
    // start does not touch the system's.
    ScopedTempFolder scopedTemp(temp.path().toStdString());
    profile_->SetPath("Folders", "Data", data.path().toStdString());
    const std::string work = temp.filePath(QStringLiteral("orv0A1B2.TMP")).toStdString();
    const std::string converted = data.filePath(QStringLiteral("~conv-Smith.orv")).toStdString();
    // File() puts this one beside a_, a folder that is cleaned because the command line opens a_
    // from it.
    const std::string restored = File("orvFFFFF.TMP");
    const std::string volume = File("bak00010.TMP");
    // Same folder and same extension as the files that go; only its name differs, so this catches
    // a clean-up that deletes every .TMP file.
    const std::string other = File("notes.TMP");
    for (const std::string& path : {work, converted, restored, volume, other})
      std::ofstream(path, std::ios::binary) << "left by a killed run";
    QVERIFY(Start("-s " + a_));
    QVERIFY(CurrentDatabase->IsOpen());
    for (const std::string& path : {work, converted, restored, volume})
      QVERIFY2(!plat::FileExists(path), path.c_str());
    QVERIFY(plat::FileExists(other));
  }

  // The instant after the program was killed its socket still takes a
  // connection, and nobody answers; it closes once the system has ended
  // that program. A start then is the program, and opens its file.
  void aStartTheInstantAfterAKillIsTheProgram() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Has to arrive at the same socket path as the program: the instance name inside
    // XDG_RUNTIME_DIR if that is a folder, otherwise in the temporary folder with the user id
    // appended.
    const std::string path =
        !runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir()
            ? runtime.toStdString() + "/" + CKorApp::kInstanceName
            : QDir::tempPath().toStdString() + "/" + CKorApp::kInstanceName + "-" +
                  std::to_string(::getuid());
    ::unlink(path.c_str());
    // The path was unlinked just before, because bind() fails on a path that already exists.
    const int killed = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(killed >= 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the structure was zeroed, so the name
    // always ends in a zero.
    std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
    QVERIFY(::bind(killed, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0);
    // Listening without ever accepting imitates the killed program: the system completes a
    // connection from the queue, but no answer comes.
    QVERIFY(::listen(killed, 4) == 0);
    // Closing needs a thread of its own, as Start() keeps this one busy. The 300 ms make sure the
    // start meets the silent socket first.
    std::thread ending([killed] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ::close(killed);
    });
    const bool started = Start("-s " + a_);
    // Joined before the result is checked: a failing QVERIFY returns at once, and destroying a
    // thread that was not joined ends the whole process.
    ending.join();
    QVERIFY(started);
    QCOMPARE(DbGetFilePath(), a_);
    QVERIFY(boxes_->Calls().empty());
  }

  void aSecondStartHandsOverItsFile() {
    QVERIFY(Start("-s " + a_));
    // A second start finds this one, hands its file over and ends.
    CKorApp& first = *app_;
    // The running application plays the second start as well. True means that another instance was
    // found and given the file, so a real second start would end here.
    QVERIFY(first.IsSingleInstance(b_));
    // The first instance takes the path from its socket in the event loop, so the switch to b is
    // waited for.
    QTRY_COMPARE(DbGetFilePath(), b_);
    QCOMPARE(Windows().size(), 2);
  }

  void aHandedOverFileThatIsNoFamilyFileIsRefusedWithoutHarm() {
    QVERIFY(Start("-s " + a_));
    const std::string text = File("notes.orv");
    {
      std::ofstream out(text, std::ios::binary);
      // 200 lines of 26 bytes make 5,200 bytes, so the file is refused for its content and not for
      // being empty.
      for (int i = 0; i < 200; ++i) out << "Not a family file at all.\n";
    }
    ModalBox modal;
    // Takes the place of the box installed by init() for the rest of this test only.
    plat::ScopedMessageBox scoped(&modal);
    // The boxes run their event loops while the second start hangs up.
    QVERIFY(app_->IsSingleInstance(text));
    // The box is recorded when its 100 ms loop has ended, so by now the refusal has been shown and
    // closed.
    QTRY_VERIFY(!modal.Calls().empty());
    // Leaves time for anything the hang-up or the closed box set going later. After that the frame
    // must still exist, with its one window.
    QTest::qWait(400);
    QVERIFY(app_->GetMainFrame());
    QCOMPARE(Windows().size(), 1);
  }
};

QTEST_MAIN(StartupTest)
#include "startup_qtest.moc"
