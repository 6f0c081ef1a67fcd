// The largest picture, in pixels, that the fuzz targets work on once a reader
// has read it (converting, uploading, drawing, writing back, expanding
// masks): a few bytes can declare the largest picture a reader takes, and
// working on that only costs time, past the fuzzer's time-out. The reader is
// what is fuzzed. A picture of this many pixels can still be wider or taller
// than the software device's largest texture, so cutting into tiles is
// fuzzed too.
#pragma once

#include <cstdint>

constexpr int64_t kFuzzMaxPixels = int64_t{1} << 22;
