// The program started as a user starts it: from a folder of the user's, with
// a family file named relative to it, and ended by a termination request,
// also while a start-up box waits for an answer.
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "QtPorts.h"
#include "RecentFileList.h"

class ProgramStartTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> root_;
  std::unique_ptr<QProcess> program_;
  QString runtime_;
  QString said_;

  QString Folder(const QString& name) {
    const QString path = root_->filePath(name);
    QDir().mkpath(path);
    return path;
  }

  // Starts the program in the folder start, with its own settings, data and
  // runtime folders (no other running copy takes the command line over).
  void Start(const QString& start, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), Folder(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Folder(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Folder(QStringLiteral("data")));
    const QString runtime = Folder(QStringLiteral("runtime"));
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    runtime_ = runtime;
    program_ = std::make_unique<QProcess>();
    program_->setProcessEnvironment(env);
    program_->setWorkingDirectory(start);
    program_->start(QStringLiteral(KORVANE_PROGRAM), arguments);
    QVERIFY(program_->waitForStarted(10000));
  }

  // Waits until the program answers termination requests: it listens for a
  // second start in its runtime folder only after its handler is in place.
  // A request before that ends it by the signal's default action, as a
  // crash; a start slowed by load or the sanitizers takes seconds to get
  // there.
  void WaitUntilListening() {
    const QString socket = runtime_ + QStringLiteral("/OrvMainWndXQW");
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(socket) && program_->state() == QProcess::Running &&
           clock.elapsed() < 60000)
      QTest::qWait(50);
    QVERIFY2(QFileInfo::exists(socket), qPrintable("the program never listened" + Said()));
  }

  // What the program wrote on its error output (a sanitizer's report among
  // it), for the test's own output.
  QString Said() {
    said_ += QString::fromLocal8Bit(program_->readAllStandardError());
    return said_.isEmpty() ? QString() : QStringLiteral("; the program said:\n") + said_;
  }

  // The program's own settings as the next start reads them: the file it
  // opens at start-up and the first entry of the recent-file list.
  QString Remembered(bool recent) {
    qputenv("XDG_CONFIG_HOME", Folder(QStringLiteral("config")).toLocal8Bit());
    fw::QtProfile profile;
    return QString::fromStdString(recent ? shell::RecentFileList(profile).Get(0)
                                         : profile.GetPath("Start Up", "FamilyFile", ""));
  }

  // A termination request ends the program cleanly within a few seconds.
  void Terminate() {
    ::kill(static_cast<pid_t>(program_->processId()), SIGTERM);
    const bool ended = program_->waitForFinished(30000);
    if (!ended) program_->kill();
    QVERIFY2(ended, qPrintable("the program did not end on SIGTERM" + Said()));
    QVERIFY2(program_->exitStatus() == QProcess::NormalExit,
             qPrintable("the program crashed" + Said()));
    QVERIFY2(program_->exitCode() == 0,
             qPrintable(QStringLiteral("exit code %1").arg(program_->exitCode()) + Said()));
    if (!Said().isEmpty()) qInfo("%s", qPrintable(Said()));
  }

 private slots:
  void init() { root_ = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    if (program_ && program_->state() != QProcess::NotRunning) {
      program_->kill();
      program_->waitForFinished();
    }
    if (program_ && QTest::currentTestFailed()) qInfo("%s", qPrintable(Said()));
    program_.reset();
    said_.clear();
    root_.reset();
  }

  // The family file opens from the folder the program was started in; it is
  // remembered by its absolute path, and closed the normal way on SIGTERM.
  void aRelativeFamilyFileOpensAndTheRequestClosesIt() {
    const QString family = Folder(QStringLiteral("Släkt Åsa")) + QStringLiteral("/s1.orv");
    QCOMPARE(DbCreate(family.toStdString(), CFamilyDatabase::kCurrentFormat), 1);
    DbClose();
    Start(root_->path(), {QStringLiteral("-s"), QStringLiteral("Släkt Åsa/s1.orv")});
    // Opened: the recent-file list names it.
    QElapsedTimer clock;
    clock.start();
    while (Remembered(true).isEmpty() && clock.elapsed() < 20000) QTest::qWait(100);
    QCOMPARE(Remembered(true), family);
    Terminate();
    QCOMPARE(Remembered(false), family);
  }

  // A file that is not there is said in a box; a request while the box
  // waits, or before it shows, ends the program with no window left.
  void aRequestWhileTheStartUpBoxWaitsEndsTheProgram() {
    Start(root_->path(), {QStringLiteral("-s"), QStringLiteral("Släkt Åsa/gone.orv")});
    WaitUntilListening();
    QTest::qWait(500);
    QVERIFY2(program_->state() == QProcess::Running, qPrintable("the program ended" + Said()));
    Terminate();
  }
};

QTEST_MAIN(ProgramStartTest)
#include "programstart_qtest.moc"
