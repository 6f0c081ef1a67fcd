/*
 * Builds, at compile time, a standard CRC-32 table and eight slice tables from the same
 * polynomial, and folds buffers into a register with them. Whole eight-byte groups go through the
 * slices in one step each, and the remaining bytes go one at a time through slice 0. Both tables
 * are constinit, so they are filled before any dynamic initialisation can read them.
 */
#include "data/CRC32.h"

#include <cstring>

namespace {

struct CRCTable {
  uint32_t entries[256];
};

constexpr CRCTable BuildStandardTable() {
  CRCTable t{};
  MakeCRCTable(t.entries, 0x04C11DB7);
  return t;
}

constinit const CRCTable kStandardTable = BuildStandardTable();

// Slicing by eight: slice[k][b] is the register after byte b followed by k
// zero bytes, so eight bytes fold in with eight independent look-ups.
struct CRCSlices {
  uint32_t slice[8][256];
};

constexpr CRCSlices BuildSlices() {
  CRCSlices s{};
  MakeCRCTable(s.slice[0], 0x04C11DB7);
  // Each slice entry is the one below it advanced by one more zero byte: shift the register right
  // by 8 and fold its low byte through slice 0.
  for (uint32_t k = 1; k < 8; ++k) {
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t prior = s.slice[k - 1][b];
      s.slice[k][b] = s.slice[0][prior & 0xFF] ^ (prior >> 8);
    }
  }
  return s;
}

constinit const CRCSlices kSlices = BuildSlices();

}  // namespace

constinit const uint32_t* const CRC32Table = kStandardTable.entries;

uint32_t UpdateCRC32Register(uint32_t crc, const uint8_t* data, size_t n) {
  const auto& t = kSlices.slice;
  for (; n >= 8; n -= 8, data += 8) {
    uint32_t low, high;
    std::memcpy(&low, data, 4);
    std::memcpy(&high, data + 4, 4);
    // The reflected CRC takes the byte first in memory as least significant, so big-endian hosts
    // swap the words to put that byte in the low bits.
    if constexpr (std::endian::native == std::endian::big) {
      low = __builtin_bswap32(low);
      high = __builtin_bswap32(high);
    }
    low ^= crc;
    // The first byte in memory has seven bytes after it, so it uses t[7]; the last byte uses t[0].
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  // Handles the tail of fewer than eight bytes. For example, n = 11 gives one sliced step and
  // three single steps.
  for (; n > 0; --n, ++data) crc = t[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
  return crc;
}
