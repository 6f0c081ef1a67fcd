// The table of the standard CRC-32 (IEEE 802.3, reflected, polynomial
// 0x04C11DB7) that the archive cipher's key arithmetic uses.
#pragma once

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
