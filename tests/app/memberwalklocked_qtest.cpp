// Every member of every window the commands open (MemberWalk.h), with an
// edit password that is set and never given: whatever is used and however
// each window is left, its OK included, the family file keeps every byte.
#include "MemberWalk.h"

using namespace memberwalk;

class LockedRows : public MemberWalkTest {
  bool Locked() const override { return true; }
  void AddRows() override {
    // The password refused: every way out, OK included, with a cell still
    // being typed in and the save question answered Yes.
    QTest::newRow("ok") << Closing::kOkButton << 0;
    QTest::newRow("escape, cell open, Yes") << Closing::kEscape << (kCellOpen | kSaveYes);
    QTest::newRow("window close, cell open, Yes")
        << Closing::kWindowClose << (kCellOpen | kSaveYes);
    QTest::newRow("cancel, cell open, Yes") << Closing::kCancelButton << (kCellOpen | kSaveYes);
    QTest::newRow("ok, Yes") << Closing::kOkButton << int{kConfirm};
    QTest::newRow("ok, missing picture, Yes") << Closing::kOkButton << (kMissingPicture | kConfirm);
    QTest::newRow("ok, verify new names, ZEL")
        << Closing::kOkButton << (kVerifyNames | kShowZel | kCellOpen);
  }
};

QTEST_MAIN(LockedRows)
