// CInflater: the state of one Deflate or Deflate64 decode (see Inflate.h).
//
// The compressed input is read whole into memory, followed by zero padding so
// the bit reader can load 64 bits at a time without bounds checks; reading
// past the real end is detected from the bit count and fails the decode.
// Output collects in a window that holds the last 64 KiB as history plus a
// chunk of new bytes and room for one longest match, so back-references are
// plain forward copies; it is written out chunk by chunk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "data/HuffmanTable.h"
#include "data/Inflate.h"

class CBuffer;
class CDataBin;
struct InflateVariant;

class CInflater {
 public:
  explicit CInflater(bool deflate64);
  ~CInflater();
  CInflater(const CInflater&) = delete;
  CInflater& operator=(const CInflater&) = delete;

  bool Inflate(CDataBin* in, CDataBin* out, uint64_t maxOutput, InflateLimit limit);

  static constexpr uint32_t LITLEN_TABLE_BITS = 11;
  static constexpr uint32_t DIST_TABLE_BITS = 8;
  static constexpr uint32_t CODELEN_TABLE_BITS = 7;

 private:
  bool Run(CDataBin* in, CDataBin* out, uint64_t maxOutput);
  bool DecodeBlocks();
  bool ReadStoredBlock();
  bool ReadDynamicHeader();
  bool DecodeHuffmanBlock(const uint32_t* litlen, const uint32_t* dist);
  template <bool kDeflate64>
  bool DecodeHuffmanBlockOf(const uint32_t* litlen, const uint32_t* dist);
#if defined(__x86_64__)
  // The same loop compiled for processors with BMI2's shifts and bit masks.
  template <bool kDeflate64>
  __attribute__((target("bmi2"))) bool DecodeHuffmanBlockBmi2(const uint32_t* litlen, const uint32_t* dist);
#endif
  // Makes room for more output: writes the new bytes to the output stream
  // and keeps the last 64 KiB, or grows the buffer that the output goes into
  // in place. At a cut limit it keeps what fits and marks the output
  // complete; past a refusing limit it fails.
  bool Flush();
  bool GrowDirect();
  // The last Flush: the output takes exactly the bytes produced.
  bool FinishOutput();
  // The bytes made in place that may stay after a failure: up to the limit.
  uint32_t OutputKept() const { return static_cast<uint32_t>(std::min<uint64_t>(m_outPos, m_limit)); }

  void Refill();
  uint32_t TakeBits(uint32_t n);
  uint64_t ConsumedBits() const;
  bool Overran() const { return ConsumedBits() > m_inputBits; }

  const InflateVariant& m_variant;
  const bool m_deflate64;

  std::unique_ptr<uint8_t[]> m_input;
  uint64_t m_inputBits = 0;
  const uint8_t* m_inNext = nullptr;
  const uint8_t* m_inFastEnd = nullptr;  // beyond it, every step checks for overrun
  uint64_t m_bitBuffer = 0;
  uint32_t m_bitCount = 0;

  // Output goes to m_outBase: the window, or the buffer's bytes from the
  // position the call started at. Offsets below count from there.
  std::unique_ptr<uint8_t[]> m_window;
  CBuffer* m_direct = nullptr;  // the buffer written in place, if any
  uint8_t* m_outBase = nullptr;
  uint32_t m_outStart = 0;     // the output stream's position at the start
  uint32_t m_outPos = 0;       // end of the bytes produced
  uint32_t m_flushAt = 0;      // where the decode loop stops for a flush
  uint32_t m_outCapacity = 0;  // bytes that may be written from m_outBase
  uint64_t m_directEnd = 0;    // the farthest a buffer written in place grows to
  uint32_t m_stepRoom = 0;     // room past m_flushAt that one decode step may need
  uint64_t m_capacityAtStart = 0;
  uint32_t m_outWritten = 0;   // window: end of the bytes already written out
  uint64_t m_flushed = 0;      // window: bytes written to the output stream
  uint64_t m_limit = 0;
  InflateLimit m_limitKind = InflateLimit::Refuse;
  bool m_complete = false;  // the output reached a cut limit: decoding stops
  CDataBin* m_out = nullptr;

  uint32_t m_litlenTable[HuffmanTableCapacity(LITLEN_TABLE_BITS, 288)];
  uint32_t m_distTable[HuffmanTableCapacity(DIST_TABLE_BITS, 32)];
  uint32_t m_codeLengthTable[HuffmanTableCapacity(CODELEN_TABLE_BITS, 19)];
};
