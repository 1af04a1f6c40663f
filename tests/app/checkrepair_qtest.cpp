// The Check/Repair window over a run: the file, the stages with their
// counts, the error count, and Cancel that asks before it stops the run.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "CheckRepairWindow.h"
#include "DatabaseChecker.h"
#include "DbCalls.h"
#include "FakePorts.h"
#include "FamilyDatabase.h"
#include "IndividualRecord.h"
#include "QtPorts.h"

// Runs the database checker against a real temporary family file while its progress window is
// attached, and checks what the window, the message boxes and the shell saw. Each test starts from
// a newly created file of 80 individuals that is open as the current database, so damage done by
// one test can't reach the next. Fake ports record boxes and opened files instead of showing them.
// In both tests Run does the checking and Finish then closes the run.
class CheckRepairWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    family = dir->filePath(QStringLiteral("family.orv")).toStdString();
    report = dir->filePath(QStringLiteral("checkfix.rpt")).toStdString();
    QCOMPARE(DbCreate(family, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(family, CFamilyDatabase::kCurrentFormat), 1);
    for (int i = 0; i < 80; ++i) {
      CIndividualRecord person;
      person.surname = "Adams";
      person.sex = 'F';
      QVERIFY(DbAddRecord(db::kIndividual, 0, &person) > 0);
    }
  }
  // The database is closed first, because resetting dir deletes the folder that holds its file.
  void cleanup() {
    DbCloseCurrent();
    dir.reset();
  }

  void showsTheRunAndItsErrors() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    // One fault: an invalid sex letter.
    std::vector<std::uint8_t> rec(orv::IndividualRec::kSize);
    // Raw access changes the stored bytes directly: byte 0 of record 3 goes from 'F' to 'X', and
    // the rest is written back as read.
    auto& records = CurrentDatabase->engine->Records();
    QVERIFY(records.ReadRaw(orv::RecordKind::Individual, 3, rec.data()));
    rec[0] = 'X';
    QVERIFY(records.WriteRaw(orv::RecordKind::Individual, 3, rec.data()));

    CCheckRepairDialog window;
    CDatabaseChecker checker(family, report, *CurrentDatabase, 0, &window);
    QCOMPARE(checker.Run(), 1);
    QCOMPARE(window.GetControlText(CCheckRepairDialog::kIdcFile), family);
    QCOMPARE(window.GetControlText(CCheckRepairDialog::kIdcErrors), std::string("1"));
    QCOMPARE(window.Control<QProgressBar>(CCheckRepairDialog::kIdcTotalBar)->value(), 100);
    QVERIFY(window.isVisible());
    if (qEnvironmentVariableIsSet("KORVANE_SHOTS"))
      window.grab().save(qEnvironmentVariable("KORVANE_SHOTS") +
                         QStringLiteral("/checkrepair.png"));
    // The window stays up after Run; Finish hides it and, as an error was found, opens the report.
    checker.Finish();
    QVERIFY(!window.isVisible());
    QCOMPARE(shell.opened.size(), std::size_t{1});
    QCOMPARE(shell.opened[0], report);
  }

  void cancelAnsweredNoGoesOnAndYesStops() {
    plat::FakeMessageBox boxes;
    plat::ScopedMessageBox scopedBoxes{&boxes};
    plat::FakeShell shell;
    plat::ScopedShell scopedShell{&shell};
    fw::QtMessagePump pump;
    plat::ScopedMessagePump scopedPump{&pump};
    // The window and checker are new for each answer, but boxes and shell are shared, so their
    // records add up over both passes. No lets Run complete and return 1; Yes makes it return 0.
    for (const int answer : {plat::kIdNo, plat::kIdYes}) {
      CCheckRepairDialog window;
      CDatabaseChecker checker(family, report, *CurrentDatabase, 0, &window);
      // The click waits in the queue until the run lets events through.
      QTimer::singleShot(0, &window,
                         [&window] { window.Control<QPushButton>(fw::kIdCancel)->click(); });
      // The answer must be queued before Run, since the question comes up inside it.
      boxes.QueueAnswer(answer);
      QCOMPARE(checker.Run(), answer == plat::kIdNo ? 1 : 0);
      checker.Finish();
    }
    // Each run asked once; neither found a problem, but only the whole run
    // says so: the stopped one tells that it was stopped.
    const std::string question = "Check/Repair is not complete.\nAre you sure you want to quit?";
    QCOMPARE(boxes.Calls().size(), std::size_t{4});
    QCOMPARE(boxes.Calls()[0].text, question);
    QCOMPARE(boxes.Calls()[1].text, std::string("No problems were found."));
    QCOMPARE(boxes.Calls()[2].text, question);
    // A position of 0 from rfind means the text starts with this sentence; more may follow it.
    QVERIFY2(boxes.Calls()[3].text.rfind(
                 "Check/Repair did not finish: it was stopped by the user.", 0) == 0,
             boxes.Calls()[3].text.c_str());
    QVERIFY(shell.opened.empty());
  }

 private:
  std::unique_ptr<QTemporaryDir> dir;
  std::string family, report;
};

QTEST_MAIN(CheckRepairWindowTest)
#include "checkrepair_qtest.moc"
