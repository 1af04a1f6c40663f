// The commands that change the family file, each run with every link of the
// record it aims at given each of the walks' values, and on the families
// whose first block of a kind has its type byte given each of four values.
#include "CommandWalk.h"

class WholeCommandWalk : public cmdwalk::CommandWalkTest {
  bool Everything() const override { return true; }
};

QTEST_MAIN(WholeCommandWalk)
