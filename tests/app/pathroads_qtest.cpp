// Paths as the system gives them, through every road that carries one into
// the program or out of it: the command line, the hand-over of a second start
// (the program itself started again beside the running one), File > Open and
// the add-on launcher. The names hold quotes and blanks, a leading "-",
// letters of two cases (two files whose names differ only so), national
// letters, characters a shell would read and backslashes. Each is a family
// file of its own with one individual whose surname tells which file is open.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "AddOnCommands.h"
#include "CommandIds.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "FileSystem.h"
#include "IndividualRecord.h"
#include "KorApp.h"
#include "MainFrame.h"
#include "NoFileDialogs.h"
#include "RecordAccess.h"
#include "TestHelpers.h"

namespace {

struct PathRow {
  const char* tag;      // the row's name and its family's surname
  const char* name;     // below the test's folder, as typed there
  const char* partner;  // the file open before the path comes (hand-over, Open)
};

// "Östergård BERG" beside "Östergård Berg": two files, whose names differ
// only in the case of their letters.
const PathRow kRows[] = {
    {"Quotes", "Släkt Åsa/Anna \"Lill\" Berg.orv", "base.orv"},
    {"Dash", "-dash.orv", "base.orv"},
    {"Upper", "Släkt Åsa/Östergård BERG.orv", "Släkt Åsa/Östergård Berg.orv"},
    {"Lower", "Släkt Åsa/Östergård Berg.orv", "Släkt Åsa/Östergård BERG.orv"},
    {"Shell", "it's $HOME; a*b & c.orv", "base.orv"},
    {"Blanks", "  two  blanks .orv", "base.orv"},
    {"Backslash", "a\\b/Släkt\\Åsa.orv", "base.orv"},
};

}  // namespace

class PathRoadsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::string startFolder_ = plat::CurrentDirectory();
  plat::FakeMessageBox boxes_;
  plat::FakeProfile profile_;
  plat::FakeShell shell_;
  std::unique_ptr<plat::ScopedMessageBox> scopedBoxes_;
  std::unique_ptr<plat::ScopedProfile> scopedProfile_;
  std::unique_ptr<plat::ScopedShell> scopedShell_;
  QueuedOpenDialogs dialogs_;
  std::unique_ptr<CKorApp> app_;

  std::string Absolute(const char* name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  // Started in the test's folder, with the arguments as the system gives them.
  bool Start(const std::vector<std::string>& arguments) {
    if (!plat::SetCurrentDirectory(dir_.path().toStdString())) return false;
    app_ = std::make_unique<CKorApp>();
    app_->SetDialogs(&dialogs_);
    return app_->InitInstance(arguments);
  }
  int Windows() const { return app_->GetMainFrame()->MDIClient()->subWindowList().size(); }
  // The surname of the open family's one individual.
  static std::string OpenFamily() {
    CIndividualRecord person;
    return family::Read(person, 1) == 1 ? person.surname : std::string("<none>");
  }
  QString Boxes() const {
    QStringList texts;
    for (const auto& call : boxes_.Calls()) texts << QString::fromStdString(call.text);
    return texts.join(QLatin1Char('\n'));
  }

  static void AddRows() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("partner");
    for (const PathRow& row : kRows)
      QTest::newRow(row.tag) << QString::fromUtf8(row.tag) << QString::fromUtf8(row.name)
                             << QString::fromUtf8(row.partner);
  }

 private slots:
  void initTestCase() {
    scopedBoxes_ = std::make_unique<plat::ScopedMessageBox>(&boxes_);
    scopedProfile_ = std::make_unique<plat::ScopedProfile>(&profile_);
    scopedShell_ = std::make_unique<plat::ScopedShell>(&shell_);
    QVERIFY(dir_.isValid());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("Släkt Åsa")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("a\\b")));
    std::vector<std::pair<std::string, std::string>> families = {{"base.orv", "Base"}};
    for (const PathRow& row : kRows) families.emplace_back(row.name, row.tag);
    for (const auto& [name, surname] : families) {
      const std::string path = Absolute(name.c_str());
      QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
      QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
      CIndividualRecord person;
      person.surname = surname;
      QVERIFY2(family::Add(person, 0) > 0, path.c_str());
      DbCloseCurrent();
    }
  }
  void cleanupTestCase() {
    scopedShell_.reset();
    scopedProfile_.reset();
    scopedBoxes_.reset();
  }

  void init() {
    boxes_.Clear();
    profile_ = plat::FakeProfile();
  }

  void cleanup() {
    if (app_) app_->ExitInstance();
    app_.reset();
    if (CurrentDatabase->IsOpen()) DbCloseCurrent();
    plat::SetCurrentDirectory(startFolder_);
  }

  // Named on the command line, relative to the folder the program starts in.
  void theCommandLine_data() { AddRows(); }
  void theCommandLine() {
    QFETCH(QString, tag);
    QFETCH(QString, name);
    QVERIFY(Start({"-s", name.toStdString()}));
    QVERIFY2(boxes_.Calls().empty(), qPrintable(Boxes()));
    QCOMPARE(DbGetFilePath(), Absolute(name.toUtf8().constData()));
    QCOMPARE(OpenFamily(), tag.toStdString());
    QCOMPARE(Windows(), 1);
  }

  // A second start of the program, in the same folder, hands the path over:
  // the running program opens it beside the file it had open.
  void theHandOverOfASecondStart_data() { AddRows(); }
  void theHandOverOfASecondStart() {
    QFETCH(QString, tag);
    QFETCH(QString, name);
    QFETCH(QString, partner);
    QVERIFY(Start({"-s", partner.toStdString()}));
    QCOMPARE(DbGetFilePath(), Absolute(partner.toUtf8().constData()));
    QProcess second;
    second.setWorkingDirectory(dir_.path());
    second.start(QStringLiteral(KORVANE_PROGRAM), {name});
    QVERIFY(second.waitForFinished(60000));
    QVERIFY2(second.exitStatus() == QProcess::NormalExit,
             second.readAllStandardError().constData());
    QTRY_COMPARE(DbGetFilePath(), Absolute(name.toUtf8().constData()));
    QVERIFY2(boxes_.Calls().empty(), qPrintable(Boxes()));
    QCOMPARE(OpenFamily(), tag.toStdString());
    QCOMPARE(Windows(), 2);
  }

  // File > Open of the path while another file is open, the partner of the
  // other case among them.
  void fileOpen_data() { AddRows(); }
  void fileOpen() {
    QFETCH(QString, tag);
    QFETCH(QString, name);
    QFETCH(QString, partner);
    QVERIFY(Start({"-s", partner.toStdString()}));
    const std::string path = Absolute(name.toUtf8().constData());
    dialogs_.paths = {path, path};
    app_->GetMainFrame()->CommandAction(shell::kIdFileOpen)->trigger();
    QVERIFY2(boxes_.Calls().empty(), qPrintable(Boxes()));
    QCOMPARE(DbGetFilePath(), path);
    QCOMPARE(OpenFamily(), tag.toStdString());
    QCOMPARE(Windows(), 2);
    // Opened again it only comes to the front.
    app_->GetMainFrame()->CommandAction(shell::kIdFileOpen)->trigger();
    QCOMPARE(Windows(), 2);
    QCOMPARE(DbGetFilePath(), path);
  }

  // An add-on program gets the family file's path as one argument, byte for
  // byte, in either pass mode; its own path holds blanks and national letters.
  void theAddOnLauncher_data() { AddRows(); }
  void theAddOnLauncher() {
    QFETCH(QString, name);
    const QString folder = dir_.filePath(QStringLiteral("my tools Åä"));
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/record it.sh");
    if (!QFile::exists(program)) {
      QFile script(program);
      QVERIFY(script.open(QIODevice::WriteOnly));
      script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > launched.tmp && mv launched.tmp launched\n");
      script.close();
      QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    const std::string path = Absolute(name.toUtf8().constData());
    const QString out = folder + QStringLiteral("/launched");
    for (int pass : {shell::kPassQuoted, shell::kPassPlain}) {
      QFile::remove(out);
      const shell::CAddOnEntry entry{"Record", "\"" + program.toStdString() + "\"",
                                     folder.toStdString(), pass};
      RunAddOn(entry, path, 1, 0);
      QTRY_VERIFY(QFile::exists(out));
      QCOMPARE(ReadAll(out.toStdString()), path + '\0');
    }
  }
};

QTEST_MAIN(PathRoadsTest)
#include "pathroads_qtest.moc"
