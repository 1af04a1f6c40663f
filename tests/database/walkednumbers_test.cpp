// The numbers a chain walk met: a repeat is told at any length of chain,
// across the change from the numbers looked through to the hashed ones.
#include <gtest/gtest.h>

#include <cstdint>

#include "WalkedNumbers.h"

TEST(WalkedNumbers, ARepeatIsToldAtEveryLengthOfChain) {
  for (const int length : {1, 2, 15, 16, 17, 40}) {
    for (const int back : {1, length / 2 + 1, length}) {  // the step the chain loops back to
      WalkedNumbers met;
      for (int i = 1; i <= length; ++i) EXPECT_TRUE(met.Insert(i * 7)) << length << " " << i;
      EXPECT_EQ(met.Size(), static_cast<std::size_t>(length));
      EXPECT_FALSE(met.Insert(back * 7)) << length << " back to " << back;
      EXPECT_EQ(met.Size(), static_cast<std::size_t>(length));
      EXPECT_TRUE(met.Insert(-1)) << length;
      EXPECT_FALSE(met.Insert(-1)) << length;
    }
  }
}
