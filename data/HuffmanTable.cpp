#include "data/HuffmanTable.h"

namespace {

constexpr uint8_t ReverseByte(uint32_t b) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1) << (7 - i);
  return static_cast<uint8_t>(r);
}

struct ReversedBytes {
  uint8_t table[256];
  constexpr ReversedBytes() : table() {
    for (uint32_t b = 0; b < 256; ++b) table[b] = ReverseByte(b);
  }
};
constexpr ReversedBytes kReversed;

// A code of up to 16 bits with its bit order reversed.
uint32_t ReverseBits(uint32_t code, uint32_t length) {
  const uint32_t reversed16 = static_cast<uint32_t>(kReversed.table[code & 0xFF]) << 8 | kReversed.table[code >> 8];
  return reversed16 >> (16 - length);
}

uint32_t WithCodeLength(uint32_t entry, uint32_t length) {
  // A literal keeps its literal count where other entries note the length.
  const uint32_t noted = (entry & HUFF_LITERAL) ? 0 : length << HUFF_CODE_SHIFT;
  return (entry + length) | noted;
}

uint32_t ExtraBits(uint32_t entry) { return (entry & HUFF_LITERAL) ? 0 : entry & HUFF_CONSUMED_MASK; }

// Fills the main entries of a code of the given length that starts at
// reversed. For a literal/length table, a code whose extra bits fit the index
// gets one entry per value of them, holding its value plus them and no code
// length.
void FillMain(uint32_t* table, uint32_t tableBits, uint32_t reversed, uint32_t length, uint32_t symbolEntry,
              HuffmanTableKind kind) {
  const uint32_t mainSize = 1u << tableBits;
  const uint32_t extraBits = ExtraBits(symbolEntry);
  const uint32_t entry = WithCodeLength(symbolEntry, length);
  if (kind == HuffmanTableKind::Plain || (symbolEntry & HUFF_LITERAL) || length + extraBits > tableBits) {
    for (uint32_t j = reversed; j < mainSize; j += 1u << length) table[j] = entry;
    return;
  }
  const uint32_t resolved = entry & ~(HUFF_CODE_MASK << HUFF_CODE_SHIFT);
  const uint32_t extraMask = (1u << extraBits) - 1;
  for (uint32_t j = reversed; j < mainSize; j += 1u << length) {
    table[j] = resolved + (((j >> length) & extraMask) << HUFF_VALUE_SHIFT);
  }
}

// Overwrites every main entry whose first code is a literal and whose
// following bits hold a second whole literal code with a pair entry. Each
// such entry is written once: the pairs are enumerated first literal by first
// literal, and only second literals short enough to fit are tried.
void AddLiteralPairs(uint32_t* table, uint32_t tableBits, const uint16_t* sorted, const uint16_t* reversedCode,
                     const uint8_t* lengths, uint32_t fitting) {
  const uint32_t mainSize = 1u << tableBits;
  // Literals among the codes shorter than the index, in canonical order
  // (shortest first).
  uint16_t literal[256];
  uint32_t literals = 0;
  for (uint32_t i = 0; i < fitting && lengths[sorted[i]] < tableBits; ++i) {
    if (sorted[i] < 256) literal[literals++] = static_cast<uint16_t>(i);
  }
  for (uint32_t a = 0; a < literals; ++a) {
    const uint32_t first = sorted[literal[a]];
    const uint32_t firstLength = lengths[first];
    const uint32_t firstCode = reversedCode[literal[a]];
    for (uint32_t b = 0; b < literals; ++b) {
      const uint32_t second = sorted[literal[b]];
      const uint32_t bits = firstLength + lengths[second];
      if (bits > tableBits) break;
      const uint32_t entry = first << HUFF_VALUE_SHIFT | second << 24 | HUFF_LITERAL | 2u << HUFF_CODE_SHIFT | bits;
      for (uint32_t j = firstCode | reversedCode[literal[b]] << firstLength; j < mainSize; j += 1u << bits) {
        table[j] = entry;
      }
    }
  }
}

// Each symbol's code, in canonical order and reversed into input order, for
// the symbols whose code fits its length. Once a length overflows, every
// later code is too long as well. Returns the number of symbols with a code.
uint32_t AssignCodes(const uint32_t* start, uint16_t* reversedCode) {
  uint32_t code = 0;
  for (uint32_t length = 1; length <= HUFF_MAX_CODE_LENGTH; ++length) {
    for (uint32_t i = start[length]; i < start[length + 1]; ++i, ++code) {
      if (code >= (1u << length)) return i;
      reversedCode[i] = static_cast<uint16_t>(ReverseBits(code, length));
    }
    code <<= 1;
  }
  return start[HUFF_MAX_CODE_LENGTH + 1];
}

}  // namespace

uint32_t BuildHuffmanTable(uint32_t* table, uint32_t tableBits, const uint8_t* lengths,
                           const uint32_t* entries, uint32_t count, HuffmanTableKind kind) {
  // Symbols in canonical order: by length, then by symbol.
  uint32_t perLength[HUFF_MAX_CODE_LENGTH + 1] = {};
  for (uint32_t s = 0; s < count; ++s) ++perLength[lengths[s]];
  uint32_t start[HUFF_MAX_CODE_LENGTH + 2] = {};
  for (uint32_t length = 1; length <= HUFF_MAX_CODE_LENGTH; ++length) {
    start[length + 1] = start[length] + perLength[length];
  }
  uint16_t sorted[HUFF_MAX_SYMBOLS];
  {
    uint32_t next[HUFF_MAX_CODE_LENGTH + 1];
    for (uint32_t length = 1; length <= HUFF_MAX_CODE_LENGTH; ++length) next[length] = start[length];
    for (uint32_t s = 0; s < count; ++s) {
      if (lengths[s] != 0) sorted[next[lengths[s]]++] = static_cast<uint16_t>(s);
    }
  }

  uint16_t reversedCode[HUFF_MAX_SYMBOLS];
  const uint32_t fitting = AssignCodes(start, reversedCode);

  // A complete code reaches every entry; otherwise the entries no code
  // reaches must read as invalid.
  uint32_t space = 0;
  for (uint32_t i = 0; i < fitting; ++i) space += 1u << (HUFF_MAX_CODE_LENGTH - lengths[sorted[i]]);
  const bool complete = space == 1u << HUFF_MAX_CODE_LENGTH;

  const uint32_t mainSize = 1u << tableBits;
  const uint32_t mainMask = mainSize - 1;
  if (!complete) {
    for (uint32_t i = 0; i < mainSize; ++i) table[i] = HUFF_INVALID;
  }

  // Short codes fill every main entry they are a prefix of. For long ones,
  // note the longest code behind each main entry.
  uint8_t longest[1u << HUFF_MAX_TABLE_BITS];
  bool anyLong = false;
  for (uint32_t i = 0; i < fitting; ++i) {
    const uint32_t s = sorted[i];
    const uint32_t length = lengths[s];
    const uint32_t reversed = reversedCode[i];
    if (length <= tableBits) {
      FillMain(table, tableBits, reversed, length, entries[s], kind);
    } else {
      if (!anyLong) {
        for (uint32_t j = 0; j < mainSize; ++j) longest[j] = 0;
        anyLong = true;
      }
      // Sorted by length: the last long code behind an entry is its longest.
      longest[reversed & mainMask] = static_cast<uint8_t>(length);
    }
  }
  if (kind == HuffmanTableKind::LiteralLength) {
    AddLiteralPairs(table, tableBits, sorted, reversedCode, lengths, fitting);
  }
  if (!anyLong) return mainSize;

  // One subtable per main entry with long codes, wide enough for the longest.
  uint32_t used = mainSize;
  for (uint32_t prefix = 0; prefix < mainSize; ++prefix) {
    if (longest[prefix] == 0) continue;
    const uint32_t subBits = longest[prefix] - tableBits;
    table[prefix] = used << HUFF_VALUE_SHIFT | HUFF_EXCEPTIONAL | HUFF_LINK | subBits << HUFF_CODE_SHIFT | tableBits;
    if (!complete) {
      for (uint32_t j = 0; j < (1u << subBits); ++j) table[used + j] = HUFF_INVALID;
    }
    used += 1u << subBits;
  }
  for (uint32_t i = 0; i < fitting; ++i) {
    const uint32_t s = sorted[i];
    const uint32_t length = lengths[s];
    if (length <= tableBits) continue;
    const uint32_t reversed = reversedCode[i];
    const uint32_t link = table[reversed & mainMask];
    const uint32_t offset = link >> HUFF_VALUE_SHIFT;
    const uint32_t subSize = 1u << ((link >> HUFF_CODE_SHIFT) & HUFF_CODE_MASK);
    // The link consumes the main table's bits, its subtable entry the rest.
    const uint32_t entry = WithCodeLength(entries[s], length - tableBits);
    for (uint32_t j = reversed >> tableBits; j < subSize; j += 1u << (length - tableBits)) {
      table[offset + j] = entry;
    }
  }
  return used;
}
