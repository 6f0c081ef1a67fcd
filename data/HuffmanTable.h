// Canonical Huffman codes as Deflate defines them, and the lookup tables the
// inflater decodes them with.
//
// A table is indexed by the next bits of the input, least-significant first
// (the order Deflate packs Huffman codes in, reversed). Codes no longer than
// the table's index width fill every entry they are a prefix of; longer codes
// live in subtables that the main entry links to. An entry that no code
// reaches is marked invalid: decoding it fails, as the Deflate format wants
// for input that matches no code of an incomplete code set.
#pragma once

#include <cstdint>

// Entry layout: bits 0-4 the bits a decode step consumes (the code length
// plus the extra bits that follow the code; for a link, the main table's
// index width), bits 5-9 the code length alone (for a link, the subtable's
// index width), flags, and in bits 16-31 the value: a literal byte, a length
// or distance base, a plain symbol, or a link's subtable offset. The extra
// bits' value is therefore (bits & mask(total)) >> code length.
enum HuffmanEntryBits : uint32_t {
  HUFF_TOTAL_MASK = 0x1F,
  HUFF_CODE_SHIFT = 5,
  HUFF_CODE_MASK = 0x1F,
  HUFF_LITERAL = 1u << 10,
  HUFF_END_OF_BLOCK = 1u << 11,
  HUFF_LINK = 1u << 12,
  HUFF_INVALID = 1u << 13,
  HUFF_VALUE_SHIFT = 16,
};

// A symbol's entry before its code length is known: value, the number of
// extra bits after its code (at most 16) and flags.
constexpr uint32_t HuffmanEntry(uint32_t value, uint32_t extraBits, uint32_t flags) {
  return value << HUFF_VALUE_SHIFT | flags | extraBits;
}

// Longest code length Deflate can describe, and the widest main table.
constexpr uint32_t HUFF_MAX_CODE_LENGTH = 15;
constexpr uint32_t HUFF_MAX_TABLE_BITS = 11;

// Upper bounds of the table sizes for up to 288 symbols, including codes that
// are incomplete or oversubscribed: at most one subtable per long symbol.
constexpr uint32_t HuffmanTableCapacity(uint32_t tableBits, uint32_t symbols) {
  return (1u << tableBits) +
         (tableBits >= HUFF_MAX_CODE_LENGTH ? 0 : symbols << (HUFF_MAX_CODE_LENGTH - tableBits));
}

// Deflate's canonical codes: for each length from 1 to 16, the symbols of that
// length in ascending order get consecutive codes; the code doubles after each
// length. A code that does not fit its length (an oversubscribed set) is kept
// as computed and matches no input.
void BuildCanonicalCodes(const uint8_t* lengths, uint32_t* codes, uint32_t count);

// Fills table (HuffmanTableCapacity(tableBits, count) entries, tableBits at
// most HUFF_MAX_TABLE_BITS, count at most 288) for the given
// code lengths (0 = unused, at most 15). entries[s] is symbol s's HuffmanEntry
// (HUFF_INVALID for a symbol that has a code but may not occur). Returns the
// number of entries used.
uint32_t BuildHuffmanTable(uint32_t* table, uint32_t tableBits, const uint8_t* lengths,
                           const uint32_t* entries, uint32_t count);
