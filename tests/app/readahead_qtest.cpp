// The engine's reading ahead while the program waits for the user: the busy
// cursor shows from the first slice that leaves more to read until the
// reading's end, so that a step taken before it (which waits for what it
// needs of the reading) is seen to be working.
#include <QtTest>
#include <memory>

#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "KorApp.h"
#include "NumberIndex.h"
#include "ORV3.h"

class ReadAheadTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;

  // The number index read again from its start, each look at its clock
  // taking a slice's whole budget: one step a slice, so that the reading
  // takes many slices.
  static NumberIndex& ReadAgainAStepASlice() {
    NumberIndex& numbers = CurrentDatabase->engine->Numbers();
    numbers.SetClock([now = 0.0]() mutable { return now += 1e6; });
    numbers.Drop();
    return numbers;
  }
  static Qt::CursorShape Shown() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    const std::string path = dir_->filePath(QStringLiteral("family.orv")).toStdString();
    QCOMPARE(DbCreate(path, CFamilyDatabase::kCurrentFormat), 1);
    QCOMPARE(DbOpen(path, CFamilyDatabase::kCurrentFormat), 1);
  }
  void cleanup() {
    DbCloseCurrent();
    dir_.reset();
  }

  void theBusyCursorShowsWhileTheReadingAheadRuns() {
    CKorApp app;
    NumberIndex& numbers = ReadAgainAStepASlice();
    QCOMPARE(Shown(), Qt::ArrowCursor);
    int slices = 0;
    for (; slices < 100000 && !numbers.ReadWhole(); ++slices) {
      app.ReadAheadWhenIdle();
      if (!numbers.ReadWhole()) QCOMPARE(Shown(), Qt::BusyCursor);
    }
    QVERIFY(slices > 1);
    QVERIFY(numbers.ReadWhole());
    // The slice that ended the reading took the cursor back, and a slice
    // with nothing left to read shows none.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    app.ReadAheadWhenIdle();
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void aFamilyClosedBeforeTheReadingsEndTakesTheCursorBack() {
    CKorApp app;
    (void)ReadAgainAStepASlice();
    app.ReadAheadWhenIdle();
    QCOMPARE(Shown(), Qt::BusyCursor);
    DbCloseCurrent();
    app.ReadAheadWhenIdle();
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }
};

QTEST_MAIN(ReadAheadTest)
#include "readahead_qtest.moc"
