// The commands that change the family file, each run with every link of the
// record it aims at given each of the walks' values.
#include "CommandWalk.h"

class WholeCommandWalk : public cmdwalk::CommandWalkTest {
  bool Everything() const override { return true; }
};

QTEST_MAIN(WholeCommandWalk)
