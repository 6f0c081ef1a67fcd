// Feeds arbitrary bytes to the PNG reader (the engine does not write PNG).
// The reader refuses critical chunks with a wrong CRC, so the input's chunk
// CRCs are made right first (most of the time) to let mutations reach the
// decoding behind them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CodecRoundTrip.h"
#include "data/CRC32.h"
#include "image/CCodecPNG.h"

namespace {

uint32_t BE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void FixChunkCrcs(std::vector<uint8_t>& file) {
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const uint64_t length = BE32(&file[at]);
    if (at + 12 + length > file.size()) return;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = at + 4; i < at + 8 + length; ++i) crc = CRC32Table[(crc ^ file[i]) & 0xFF] ^ (crc >> 8);
    crc = ~crc;
    uint8_t* stored = &file[at + 8 + length];
    stored[0] = static_cast<uint8_t>(crc >> 24), stored[1] = static_cast<uint8_t>(crc >> 16);
    stored[2] = static_cast<uint8_t>(crc >> 8), stored[3] = static_cast<uint8_t>(crc);
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  // An input whose last byte is odd keeps its CRCs, so the check itself is fuzzed too.
  if (!file.empty() && !(file.back() & 1)) FixChunkCrcs(file);
  return FuzzCodecRoundTrip<CCodecPNG>(file.data(), file.size(), false);
}
