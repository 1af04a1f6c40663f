// The commands that change the family file, each run with every link of the
// record it aims at set to 0 and to another record of its kind, and on the
// families whose string stores or individual extensions have the type byte
// of their first block set to 0.
#include "CommandWalk.h"

class ShortCommandWalk : public cmdwalk::CommandWalkTest {
  bool Everything() const override { return false; }
};

QTEST_MAIN(ShortCommandWalk)
