/*
 * Checks that PzeSrand and PzeRand give fixed sequences for seeds 1 and 0, stay within 0 to
 * PZE_RAND_MAX, and repeat the same values after the same seed is set again.
 */
#include <gtest/gtest.h>

#include "data/Random.h"

// The sequences of the Windows C runtime's rand for these seeds.
TEST(Random, RepeatsTheWindowsRuntimeSequence) {
  PzeSrand(1);
  EXPECT_EQ(PzeRand(), 41);
  EXPECT_EQ(PzeRand(), 18467);
  EXPECT_EQ(PzeRand(), 6334);
  EXPECT_EQ(PzeRand(), 26500);
  PzeSrand(0);
  EXPECT_EQ(PzeRand(), 38);
  EXPECT_EQ(PzeRand(), 7719);
}

TEST(Random, StaysWithinItsRangeAndReseedsExactly) {
  PzeSrand(0xDEADBEEF);
  int first[8];
  for (int& value : first) {
    value = PzeRand();
    EXPECT_GE(value, 0);
    EXPECT_LE(value, PZE_RAND_MAX);
  }
  PzeSrand(0xDEADBEEF);
  for (int value : first) EXPECT_EQ(PzeRand(), value);
}
