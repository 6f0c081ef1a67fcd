// The layer's one clock: CLOCK_MONOTONIC, or the tests' fake clock.
#pragma once

#include <cstdint>

namespace win32impl {

uint64_t MonotonicNanoseconds();
inline uint64_t MonotonicMilliseconds() { return MonotonicNanoseconds() / 1000000u; }

}  // namespace win32impl
