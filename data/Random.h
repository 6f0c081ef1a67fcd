// The process's one pseudo-random generator, the C runtime's rand of the
// Windows builds (a linear congruential generator, 214013 and 2531011, giving
// 0..32767), so that a seed gives the same sequence there and here. "RandomInt",
// random cels and the archive cipher's header all draw from it.
#pragma once

#include <cstdint>

constexpr int PZE_RAND_MAX = 32767;

// Starts the sequence again from a seed (the game seeds it with the tick
// count at start-up; the sequence before any seed is that of seed 1).
void PzeSrand(uint32_t seed);

// The next value, 0..PZE_RAND_MAX.
int PzeRand();
