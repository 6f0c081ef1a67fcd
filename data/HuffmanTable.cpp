#include "data/HuffmanTable.h"

namespace {

uint32_t ReverseBits(uint32_t code, uint32_t length) {
  uint32_t reversed = 0;
  for (uint32_t i = 0; i < length; ++i) {
    reversed = reversed << 1 | (code & 1);
    code >>= 1;
  }
  return reversed;
}

bool CodeFits(uint32_t code, uint32_t length) { return length != 0 && code < (1u << length); }

uint32_t WithCodeLength(uint32_t entry, uint32_t length) {
  return (entry + length) | length << HUFF_CODE_SHIFT;
}

}  // namespace

void BuildCanonicalCodes(const uint8_t* lengths, uint32_t* codes, uint32_t count) {
  uint32_t code = 0;
  for (uint32_t length = 1; length <= 16; ++length) {
    for (uint32_t s = 0; s < count; ++s) {
      if (lengths[s] == length) codes[s] = code++;
    }
    code <<= 1;
  }
  for (uint32_t s = 0; s < count; ++s) {
    if (lengths[s] == 0) codes[s] = 0;
  }
}

uint32_t BuildHuffmanTable(uint32_t* table, uint32_t tableBits, const uint8_t* lengths,
                           const uint32_t* entries, uint32_t count) {
  uint32_t codes[288];
  BuildCanonicalCodes(lengths, codes, count);

  const uint32_t mainSize = 1u << tableBits;
  const uint32_t mainMask = mainSize - 1;
  for (uint32_t i = 0; i < mainSize; ++i) table[i] = HUFF_INVALID;

  // Codes of at most tableBits bits fill every entry they are a prefix of.
  // For longer ones, note the longest code behind each main entry.
  uint8_t longest[1u << HUFF_MAX_TABLE_BITS] = {};
  bool anyLong = false;
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t length = lengths[s];
    if (!CodeFits(codes[s], length)) continue;
    const uint32_t reversed = ReverseBits(codes[s], length);
    if (length <= tableBits) {
      const uint32_t entry = WithCodeLength(entries[s], length);
      for (uint32_t i = reversed; i < mainSize; i += 1u << length) table[i] = entry;
    } else {
      uint8_t& l = longest[reversed & mainMask];
      if (length > l) l = static_cast<uint8_t>(length);
      anyLong = true;
    }
  }
  if (!anyLong) return mainSize;

  // One subtable per main entry with long codes, wide enough for the longest.
  uint32_t used = mainSize;
  for (uint32_t prefix = 0; prefix < mainSize; ++prefix) {
    if (longest[prefix] == 0) continue;
    const uint32_t subBits = longest[prefix] - tableBits;
    table[prefix] = used << HUFF_VALUE_SHIFT | HUFF_LINK | subBits << HUFF_CODE_SHIFT | tableBits;
    for (uint32_t i = 0; i < (1u << subBits); ++i) table[used + i] = HUFF_INVALID;
    used += 1u << subBits;
  }
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t length = lengths[s];
    if (length <= tableBits || !CodeFits(codes[s], length)) continue;
    const uint32_t reversed = ReverseBits(codes[s], length);
    const uint32_t link = table[reversed & mainMask];
    const uint32_t offset = link >> HUFF_VALUE_SHIFT;
    const uint32_t subSize = 1u << ((link >> HUFF_CODE_SHIFT) & HUFF_CODE_MASK);
    // Subtable entries hold the full code length, so one step consumes it.
    const uint32_t entry = WithCodeLength(entries[s], length);
    for (uint32_t i = reversed >> tableBits; i < subSize; i += 1u << (length - tableBits)) {
      table[offset + i] = entry;
    }
  }
  return used;
}
