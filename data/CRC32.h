// The table of the standard CRC-32 (IEEE 802.3, reflected, polynomial
// 0x04C11DB7) that the archive cipher's key arithmetic uses, and the CRC of
// whole buffers that PNG chunks are checked with.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Fills the 256 entries for a polynomial given in its normal (unreflected)
// form: entry i is the reflected remainder of the reflected byte i.
constexpr void MakeCRCTable(uint32_t* table, uint32_t polynomial) {
  uint32_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if (polynomial & (uint32_t{1} << bit)) reflected |= uint32_t{1} << (31 - bit);
  }
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ reflected : c >> 1;
    table[i] = c;
  }
}

// Built at compile time, so it is filled before any code can use it.
extern const uint32_t* const CRC32Table;

// Folds n bytes into a CRC register (no inversion before or after: the
// standard CRC of a message is ~UpdateCRC32Register(0xFFFFFFFF, ...)).
uint32_t UpdateCRC32Register(uint32_t crc, const uint8_t* data, size_t n);
