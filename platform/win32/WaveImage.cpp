/*
 * Rewrites a RIFF image's size fields in place so that none claims more bytes than the buffer
 * holds: the RIFF size first, then each chunk's size as the chunks are walked. It also tells
 * whether a sample rate lies in the playable range, 100 to 768000 Hz.
 */
#include "win32/pze_waveimage.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void ClampAt(uint8_t* sizeField, uint64_t available) {
  if (ReadU32(sizeField) > available) WriteU32(sizeField, static_cast<uint32_t>(available));
}

}  // namespace

void PzeWaveImage_ClampSizes(uint8_t* image, size_t size) {
  if (size < 12 || std::memcmp(image, "RIFF", 4) != 0) return;
  // The end is capped at 0xFFFFFFFF + 8, so every remaining length written back fits the 32-bit
  // field.
  const uint64_t end = std::min<uint64_t>(size, 0xFFFFFFFFull + 8);
  ClampAt(image + 4, end - 8);
  for (uint64_t at = 12; at + 8 <= end;) {
    ClampAt(image + at + 4, end - at - 8);
    const uint64_t chunkSize = ReadU32(image + at + 4);
    // Odd chunk sizes are followed by one pad byte, so a 5-byte chunk at offset 12 puts the next
    // header at 12 + 8 + 5 + 1 = 26; clamping first keeps the step inside the buffer.
    at += 8 + chunkSize + (chunkSize & 1);
  }
}

bool PzeWaveImage_RateIsPlayable(int rate) { return rate >= 100 && rate <= 768000; }
