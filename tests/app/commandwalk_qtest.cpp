// The commands that change the family file, each run with every link of the
// record it aims at set to 0 and to another record of its kind.
#include "CommandWalk.h"

class ShortCommandWalk : public cmdwalk::CommandWalkTest {
  bool Everything() const override { return false; }
};

QTEST_MAIN(ShortCommandWalk)
