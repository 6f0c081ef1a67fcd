// CInflater: the state of one Deflate or Deflate64 decode (see Inflate.h).
//
// The compressed input is read whole into memory, followed by zero padding so
// the bit reader can load 64 bits at a time without bounds checks; reading
// past the real end is detected from the bit count and fails the decode.
// Output collects in a window that holds the last 64 KiB as history plus a
// chunk of new bytes and room for one longest match, so back-references are
// plain forward copies; it is written out chunk by chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/HuffmanTable.h"

class CDataBin;
struct InflateVariant;

class CInflater {
 public:
  explicit CInflater(bool deflate64);
  ~CInflater();
  CInflater(const CInflater&) = delete;
  CInflater& operator=(const CInflater&) = delete;

  bool Inflate(CDataBin* in, CDataBin* out, uint64_t maxOutput);

  static constexpr uint32_t LITLEN_TABLE_BITS = 11;
  static constexpr uint32_t DIST_TABLE_BITS = 8;
  static constexpr uint32_t CODELEN_TABLE_BITS = 7;

 private:
  bool Run(CDataBin* in, CDataBin* out, uint64_t maxOutput);
  bool DecodeBlocks();
  bool ReadStoredBlock();
  bool ReadDynamicHeader();
  bool DecodeHuffmanBlock(const uint32_t* litlen, const uint32_t* dist);
  // Writes the new bytes to the output stream and keeps the last 64 KiB.
  bool Flush();

  void Refill();
  uint32_t TakeBits(uint32_t n);
  uint64_t ConsumedBits() const;
  bool Overran() const { return ConsumedBits() > m_inputBits; }

  const InflateVariant& m_variant;

  std::vector<uint8_t> m_input;
  uint64_t m_inputBits = 0;
  const uint8_t* m_inNext = nullptr;
  const uint8_t* m_inFastEnd = nullptr;  // beyond it, every step checks for overrun
  uint64_t m_bitBuffer = 0;
  uint32_t m_bitCount = 0;

  std::unique_ptr<uint8_t[]> m_window;
  uint32_t m_outPos = 0;      // end of the bytes produced in the window
  uint32_t m_outWritten = 0;  // end of the bytes already written out
  uint64_t m_flushed = 0;     // bytes written to the output stream
  uint64_t m_limit = 0;
  CDataBin* m_out = nullptr;

  uint32_t m_litlenTable[HuffmanTableCapacity(LITLEN_TABLE_BITS, 288)];
  uint32_t m_distTable[HuffmanTableCapacity(DIST_TABLE_BITS, 32)];
  uint32_t m_codeLengthTable[HuffmanTableCapacity(CODELEN_TABLE_BITS, 19)];
};
