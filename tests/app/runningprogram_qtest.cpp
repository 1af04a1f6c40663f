// The tests leave a running program alone: with the program open in a
// user's session, test programs that start the application, run with that
// user's runtime and settings folders, still start their own (never hand
// their start-up over through the program's single-instance socket), pass,
// and the program runs on and ends cleanly.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <vector>

#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "KorApp.h"

class RunningProgramTest : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  QProcessEnvironment user_;  // the session of the user who has the program open

  QString Folder(const QString& name) {
    const QString path = root_.filePath(name);
    QDir().mkpath(path);
    return path;
  }

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    user_ = QProcessEnvironment::systemEnvironment();
    user_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    user_.insert(QStringLiteral("HOME"), Folder(QStringLiteral("home")));
    user_.insert(QStringLiteral("XDG_CONFIG_HOME"), Folder(QStringLiteral("config")));
    user_.insert(QStringLiteral("XDG_DATA_HOME"), Folder(QStringLiteral("data")));
    const QString runtime = Folder(QStringLiteral("runtime"));
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    user_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  }

  void testsStartTheirOwnApplicationBesideTheUsersProgram() {
    const QString family = Folder(QStringLiteral("Släkt Åsa")) + QStringLiteral("/family.orv");
    QCOMPARE(DbCreate(family.toStdString(), CFamilyDatabase::kCurrentFormat), 1);
    DbClose();

    QProcess program;
    program.setProcessEnvironment(user_);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(KORVANE_PROGRAM), {QStringLiteral("-s"), family});
    QVERIFY(program.waitForStarted(10000));
    // The program answers for the session once its socket is there.
    const QString socket = QDir(user_.value(QStringLiteral("XDG_RUNTIME_DIR")))
                               .filePath(QLatin1String(CKorApp::kInstanceName));
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(socket) && clock.elapsed() < 60000 &&
           program.state() == QProcess::Running)
      QTest::qWait(100);
    QVERIFY2(QFileInfo::exists(socket), "the program never listened for a second start");

    // All at once, as a loaded ctest run has them.
    std::vector<std::unique_ptr<QProcess>> tests;
    for (const char* path : {KORVANE_APP_TESTS}) {
      auto& test = tests.emplace_back(std::make_unique<QProcess>());
      test->setProcessEnvironment(user_);
      test->setProcessChannelMode(QProcess::ForwardedChannels);
      test->start(QString::fromLocal8Bit(path), {});
      QVERIFY2(test->waitForStarted(10000), path);
    }
    for (auto& test : tests) {
      const QByteArray name = test->program().toLocal8Bit();
      const bool ended = test->waitForFinished(1200000);
      if (!ended) test->kill();
      QVERIFY2(ended, name.constData());
      QVERIFY2(test->exitStatus() == QProcess::NormalExit && test->exitCode() == 0,
               name.constData());
    }

    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(QFileInfo::exists(socket));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(30000);
    if (!ended) program.kill();
    QVERIFY2(ended, "the program did not end on SIGTERM");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }
};

QTEST_MAIN(RunningProgramTest)
#include "runningprogram_qtest.moc"
