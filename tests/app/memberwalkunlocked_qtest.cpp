// Every member of every window the commands open (MemberWalk.h), with no
// edit password or one given: each window left a way that does not save, every question
// answered so that nothing is confirmed, the family file keeps every byte
// but for the writes that are the design of what made them.
#include "MemberWalk.h"

using namespace memberwalk;

class UnlockedRows : public MemberWalkTest {
  bool Locked() const override { return false; }
  void AddRows() override {
    // No password, or one given: the ways out that do not save, every
    // question answered so that nothing is confirmed.
    QTest::newRow("escape") << Closing::kEscape << int{kCellOpen};
    QTest::newRow("window close") << Closing::kWindowClose << int{kCellOpen};
    QTest::newRow("cancel, No") << Closing::kCancelButton << int{kCellOpen};
    QTest::newRow("password given, cancel, No")
        << Closing::kCancelButton << (kPasswordGiven | kCellOpen | kShowZel);
    QTest::newRow("cancel, missing picture") << Closing::kCancelButton << int{kMissingPicture};
    QTest::newRow("cancel, verify new names, ZEL")
        << Closing::kCancelButton << (kVerifyNames | kShowZel | kCellOpen);
    // Every question answered as Return answers it: what its default does
    // keeps the family file and the settings.
    QTest::newRow("cancel, Return to every question")
        << Closing::kCancelButton << int{kReturnAnswers};
  }
};

QTEST_MAIN(UnlockedRows)
