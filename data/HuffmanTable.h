// Canonical Huffman codes as Deflate defines them, and the lookup tables the
// inflater decodes them with.
//
// A table is indexed by the next bits of the input, least-significant first
// (the order Deflate packs Huffman codes in, reversed). Codes no longer than
// the table's index width fill every entry they are a prefix of; longer codes
// live in subtables that the main entry links to. An entry that no code
// reaches is invalid: decoding it fails, as the Deflate format wants for
// input that matches no code of an incomplete code set. In an oversubscribed
// set the codes that no longer fit their length match nothing.
#pragma once

#include <cstdint>

// Entry layout:
// - bits 0-7: the bits one decode step consumes (the code length plus the
//   extra bits that follow the code; for a link the main table's index
//   width, and for a subtable entry what is left of the code after it);
// - bits 8-11: the code length consumed, so the extra bits' value is
//   (bits & mask(consumed)) >> code length; for a literal entry the number of
//   literals it holds (1 or 2); for a link the subtable's index width;
// - bits 12-15: flags;
// - bits 16-31: the value: one literal byte (two for a pair: the first in
//   bits 16-23), a length or distance base, a plain symbol, or a link's
//   subtable offset.
enum HuffmanEntryBits : uint32_t {
  HUFF_CONSUMED_MASK = 0xFF,
  HUFF_CODE_SHIFT = 8,
  HUFF_CODE_MASK = 0xF,
  HUFF_LITERAL = 1u << 12,
  HUFF_EXCEPTIONAL = 1u << 13,  // a link, the end of the block, or a symbol that may not occur
  HUFF_LINK = 1u << 14,
  HUFF_END_OF_BLOCK = 1u << 15,
  HUFF_INVALID = HUFF_EXCEPTIONAL,
  HUFF_VALUE_SHIFT = 16,
};

// A symbol's entry before its code length is known: value, the number of
// extra bits after its code (at most 16) and flags.
constexpr uint32_t HuffmanEntry(uint32_t value, uint32_t extraBits, uint32_t flags) {
  return value << HUFF_VALUE_SHIFT | flags | extraBits;
}
constexpr uint32_t HuffmanLiteral(uint32_t byte) { return HuffmanEntry(byte, 0, HUFF_LITERAL | 1u << HUFF_CODE_SHIFT); }
constexpr uint32_t HUFF_END_OF_BLOCK_ENTRY = HUFF_EXCEPTIONAL | HUFF_END_OF_BLOCK;

// Longest code length Deflate can describe, and the widest main table.
constexpr uint32_t HUFF_MAX_CODE_LENGTH = 15;
constexpr uint32_t HUFF_MAX_TABLE_BITS = 12;
constexpr uint32_t HUFF_MAX_SYMBOLS = 288;

// Upper bounds of the table sizes, including codes that are incomplete or
// oversubscribed: at most one subtable per long symbol.
constexpr uint32_t HuffmanTableCapacity(uint32_t tableBits, uint32_t symbols) {
  return (1u << tableBits) +
         (tableBits >= HUFF_MAX_CODE_LENGTH ? 0 : symbols << (HUFF_MAX_CODE_LENGTH - tableBits));
}

// What a table is for.
enum class HuffmanTableKind {
  // Every entry notes its code length; the decoder takes the extra bits.
  Plain,
  // Literals and lengths: where a length code and its extra bits fit the main
  // table's index, one entry per value of them holds the length with them
  // added, and only entries whose extra bits are still to be taken note a
  // code length (never 0 for them). Where a literal code leaves room in the
  // index for a second whole literal code, the main entry holds both.
  LiteralLength,
};

// Fills table (HuffmanTableCapacity(tableBits, count) entries, tableBits at
// most HUFF_MAX_TABLE_BITS, count at most HUFF_MAX_SYMBOLS) for the given
// code lengths (0 = unused, at most 15) with Deflate's canonical codes: for
// each length from 1 up, the symbols of that length in ascending order get
// consecutive codes, and the code doubles after each length. entries[s] is
// symbol s's HuffmanEntry (HUFF_INVALID for a symbol that has a code but may
// not occur). Returns the number of entries used.
uint32_t BuildHuffmanTable(uint32_t* table, uint32_t tableBits, const uint8_t* lengths,
                           const uint32_t* entries, uint32_t count,
                           HuffmanTableKind kind = HuffmanTableKind::Plain);
