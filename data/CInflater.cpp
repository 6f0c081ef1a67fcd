#include "data/CInflater.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "data/CDataBin.h"

namespace {

constexpr uint32_t HISTORY = 65536;         // the largest Deflate64 distance
constexpr uint32_t CHUNK = 256 * 1024;      // new bytes collected per write
constexpr uint32_t MAX_MATCH = 65538;       // Deflate64 symbol 285: 3 + 0xFFFF
constexpr uint32_t COPY_OVERSHOOT = 8;      // match copies move 8 bytes at a time
constexpr uint32_t FLUSH_AT = HISTORY + CHUNK;
constexpr uint32_t WINDOW_SIZE = FLUSH_AT + MAX_MATCH + COPY_OVERSHOOT;

// Zero bytes after the input: the bit reader loads 8 bytes at a time and may
// run up to two steps past the end before the overrun check stops it.
constexpr uint32_t INPUT_PADDING = 64;
// Below this many bytes before the end, every step checks for overrun.
constexpr uint32_t FAST_INPUT_MARGIN = 32;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint32_t kDistanceBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                        49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                        2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

uint64_t LoadLE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Copies a back-reference forwards; overlapping copies repeat the pattern.
// May write up to COPY_OVERSHOOT - 1 bytes past the end of the match.
inline void CopyMatch(uint8_t* dst, uint32_t distance, uint32_t length) {
  const uint8_t* src = dst - distance;
  uint8_t* const end = dst + length;
  if (distance >= 8) {
    do {
      std::memcpy(dst, src, 8);
      dst += 8;
      src += 8;
    } while (dst < end);
  } else if (distance == 1) {
    std::memset(dst, *src, length);
  } else {
    for (uint32_t i = 0; i < length; ++i) dst[i] = src[i];
  }
}

}  // namespace

// The symbol entries and fixed-code tables of one variant, built once per
// process on first use.
struct InflateVariant {
  uint32_t litlenEntries[288];
  uint32_t distEntries[32];
  uint32_t fixedLitlen[HuffmanTableCapacity(CInflater::LITLEN_TABLE_BITS, 288)];
  uint32_t fixedDist[HuffmanTableCapacity(CInflater::DIST_TABLE_BITS, 32)];

  explicit InflateVariant(bool deflate64) {
    for (uint32_t s = 0; s < 256; ++s) litlenEntries[s] = HuffmanEntry(s, 0, HUFF_LITERAL);
    litlenEntries[256] = HUFF_END_OF_BLOCK;
    for (uint32_t s = 257; s < 286; ++s) {
      litlenEntries[s] = HuffmanEntry(kLengthBase[s - 257], kLengthExtra[s - 257], 0);
    }
    if (deflate64) litlenEntries[285] = HuffmanEntry(3, 16, 0);
    litlenEntries[286] = litlenEntries[287] = HUFF_INVALID;

    const uint32_t distanceCodes = deflate64 ? 32 : 30;
    for (uint32_t s = 0; s < 32; ++s) {
      distEntries[s] = s < distanceCodes ? HuffmanEntry(kDistanceBase[s], kDistanceExtra[s], 0) : HUFF_INVALID;
    }

    uint8_t lengths[288];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + 288, 8);
    BuildHuffmanTable(fixedLitlen, CInflater::LITLEN_TABLE_BITS, lengths, litlenEntries, 288);
    std::fill(lengths, lengths + 32, 5);
    BuildHuffmanTable(fixedDist, CInflater::DIST_TABLE_BITS, lengths, distEntries, 32);
  }
};

namespace {

const InflateVariant& GetVariant(bool deflate64) {
  if (deflate64) {
    static const InflateVariant variant(true);
    return variant;
  }
  static const InflateVariant variant(false);
  return variant;
}

}  // namespace

CInflater::CInflater(bool deflate64) : m_variant(GetVariant(deflate64)) {}

CInflater::~CInflater() = default;

bool CInflater::Inflate(CDataBin* in, CDataBin* out, uint64_t maxOutput) {
  if (in == nullptr || !in->CanRead() || out == nullptr || !out->CanWrite()) return false;
  // Memory for the input, the window or the output can run out: that is a
  // failed inflation, not a failure of the program.
  try {
    return Run(in, out, maxOutput);
  } catch (const std::bad_alloc&) {
    m_window.reset();
    m_input = std::vector<uint8_t>();
    return false;
  }
}

bool CInflater::Run(CDataBin* in, CDataBin* out, uint64_t maxOutput) {
  const uint32_t inStart = in->Tell();
  const uint32_t inSize = in->GetSize();
  const uint32_t available = inSize > inStart ? inSize - inStart : 0;
  m_input.assign(static_cast<size_t>(available) + INPUT_PADDING, 0);
  const uint32_t got = in->Read(m_input.data(), available);
  m_inputBits = static_cast<uint64_t>(got) * 8;
  m_inNext = m_input.data();
  m_inFastEnd = m_input.data() + (got > FAST_INPUT_MARGIN ? got - FAST_INPUT_MARGIN : 0);
  m_bitBuffer = 0;
  m_bitCount = 0;

  m_out = out;
  const uint32_t outStart = out->Tell();
  m_limit = std::min<uint64_t>(maxOutput, UINT32_MAX - outStart);
  m_window.reset(new uint8_t[WINDOW_SIZE]);
  m_outPos = m_outWritten = 0;
  m_flushed = 0;

  const bool ok = DecodeBlocks() && Flush();
  m_window.reset();
  const uint64_t consumed = ConsumedBits();
  m_input = std::vector<uint8_t>();
  if (!ok) return false;

  in->Seek(static_cast<uint32_t>(inStart + (consumed + 7) / 8));
  out->Seek(outStart);
  return true;
}

void CInflater::Refill() {
  m_bitBuffer |= LoadLE64(m_inNext) << m_bitCount;
  m_inNext += (63 - m_bitCount) >> 3;
  m_bitCount |= 56;
}

uint32_t CInflater::TakeBits(uint32_t n) {
  const uint32_t value = static_cast<uint32_t>(m_bitBuffer & ((uint64_t{1} << n) - 1));
  m_bitBuffer >>= n;
  m_bitCount -= n;
  return value;
}

uint64_t CInflater::ConsumedBits() const {
  return static_cast<uint64_t>(m_inNext - m_input.data()) * 8 - m_bitCount;
}

bool CInflater::DecodeBlocks() {
  for (;;) {
    Refill();
    const uint32_t isFinal = TakeBits(1);
    const uint32_t type = TakeBits(2);
    if (Overran()) return false;
    bool ok = false;
    switch (type) {
      case 0:
        ok = ReadStoredBlock();
        break;
      case 1:
        ok = DecodeHuffmanBlock(m_variant.fixedLitlen, m_variant.fixedDist);
        break;
      case 2:
        ok = ReadDynamicHeader() && DecodeHuffmanBlock(m_litlenTable, m_distTable);
        break;
      default:
        return false;
    }
    if (!ok || Overran()) return false;
    if (isFinal) return true;
  }
}

bool CInflater::ReadStoredBlock() {
  // Go to the next byte boundary and hand the whole bytes still held in the
  // bit buffer back to the input.
  TakeBits(m_bitCount & 7);
  m_inNext -= m_bitCount >> 3;
  m_bitBuffer = 0;
  m_bitCount = 0;

  const uint8_t* const end = m_input.data() + m_inputBits / 8;
  if (end - m_inNext < 4) return false;
  uint32_t length = m_inNext[0] | m_inNext[1] << 8;  // NLEN is not checked
  m_inNext += 4;
  if (end - m_inNext < length) return false;

  while (length > 0) {
    if (m_outPos >= FLUSH_AT && !Flush()) return false;
    const uint32_t n = std::min(length, WINDOW_SIZE - m_outPos);
    std::memcpy(m_window.get() + m_outPos, m_inNext, n);
    m_outPos += n;
    m_inNext += n;
    length -= n;
  }
  return true;
}

bool CInflater::ReadDynamicHeader() {
  Refill();
  const uint32_t litlenCount = TakeBits(5) + 257;
  const uint32_t distCount = TakeBits(5) + 1;
  const uint32_t codeLengthCount = TakeBits(4) + 4;

  uint8_t codeLengthLengths[19] = {};
  for (uint32_t i = 0; i < codeLengthCount; ++i) {
    Refill();
    codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(TakeBits(3));
  }
  if (Overran()) return false;
  uint32_t codeLengthEntries[19];
  for (uint32_t s = 0; s < 19; ++s) codeLengthEntries[s] = HuffmanEntry(s, 0, 0);
  BuildHuffmanTable(m_codeLengthTable, CODELEN_TABLE_BITS, codeLengthLengths, codeLengthEntries, 19);

  // The literal/length lengths and then the distance lengths, as one sequence:
  // repeats and zero runs may cross from one into the other.
  uint8_t lengths[288 + 32] = {};
  const uint32_t total = litlenCount + distCount;
  uint32_t i = 0;
  while (i < total) {
    if (Overran()) return false;
    Refill();
    const uint32_t entry = m_codeLengthTable[m_bitBuffer & ((1u << CODELEN_TABLE_BITS) - 1)];
    if (entry & HUFF_INVALID) return false;
    TakeBits(entry & HUFF_TOTAL_MASK);
    const uint32_t symbol = entry >> HUFF_VALUE_SHIFT;
    uint32_t run;
    uint8_t value = 0;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    } else if (symbol == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      run = 3 + TakeBits(2);
    } else if (symbol == 17) {
      run = 3 + TakeBits(3);
    } else {
      run = 11 + TakeBits(7);
    }
    run = std::min(run, total - i);
    std::memset(lengths + i, value, run);
    i += run;
  }
  if (Overran()) return false;

  uint8_t litlenLengths[288] = {};
  uint8_t distLengths[32] = {};
  std::memcpy(litlenLengths, lengths, litlenCount);
  std::memcpy(distLengths, lengths + litlenCount, distCount);
  BuildHuffmanTable(m_litlenTable, LITLEN_TABLE_BITS, litlenLengths, m_variant.litlenEntries, 288);
  BuildHuffmanTable(m_distTable, DIST_TABLE_BITS, distLengths, m_variant.distEntries, 32);
  return true;
}

bool CInflater::Flush() {
  const uint32_t pending = m_outPos - m_outWritten;
  if (m_flushed + pending > m_limit) return false;
  if (pending > 0 && m_out->Write(m_window.get() + m_outWritten, pending) != pending) return false;
  m_flushed += pending;
  const uint32_t keep = std::min(m_outPos, HISTORY);
  std::memmove(m_window.get(), m_window.get() + m_outPos - keep, keep);
  m_outPos = m_outWritten = keep;
  return true;
}

bool CInflater::DecodeHuffmanBlock(const uint32_t* litlen, const uint32_t* dist) {
  constexpr uint32_t litlenMask = (1u << LITLEN_TABLE_BITS) - 1;
  constexpr uint32_t distMask = (1u << DIST_TABLE_BITS) - 1;

  // The hot state lives in locals for the loop and goes back at the end.
  uint64_t bits = m_bitBuffer;
  uint32_t count = m_bitCount;
  const uint8_t* in = m_inNext;
  const uint8_t* const inBegin = m_input.data();
  const uint8_t* const inFastEnd = m_inFastEnd;
  const uint64_t inputBits = m_inputBits;
  uint8_t* const window = m_window.get();
  uint32_t pos = m_outPos;
  bool ok = false;

  auto refill = [&] {
    bits |= LoadLE64(in) << count;
    in += (63 - count) >> 3;
    count |= 56;
  };
  auto lookup = [&](const uint32_t* table, uint32_t mask, uint32_t tableBits) {
    uint32_t entry = table[bits & mask];
    if (entry & HUFF_LINK) {
      const uint32_t subMask = (1u << ((entry >> HUFF_CODE_SHIFT) & HUFF_CODE_MASK)) - 1;
      entry = table[(entry >> HUFF_VALUE_SHIFT) + ((bits >> tableBits) & subMask)];
    }
    return entry;
  };
  // Consumes the entry's code and extra bits; returns the value plus the
  // extra bits.
  auto take = [&](uint32_t entry) {
    const uint32_t total = entry & HUFF_TOTAL_MASK;
    const uint64_t taken = bits & ((uint64_t{1} << total) - 1);
    bits >>= total;
    count -= total;
    return (entry >> HUFF_VALUE_SHIFT) + static_cast<uint32_t>(taken >> ((entry >> HUFF_CODE_SHIFT) & HUFF_CODE_MASK));
  };

  for (;;) {
    if (in > inFastEnd && static_cast<uint64_t>(in - inBegin) * 8 - count > inputBits) break;
    if (pos >= FLUSH_AT) {
      m_outPos = pos;
      if (!Flush()) break;
      pos = m_outPos;
    }
    refill();
    uint32_t entry = lookup(litlen, litlenMask, LITLEN_TABLE_BITS);
    if (entry & HUFF_LITERAL) {
      // A refill leaves at least 56 bits: room for three literal codes.
      window[pos++] = static_cast<uint8_t>(take(entry));
      entry = lookup(litlen, litlenMask, LITLEN_TABLE_BITS);
      if (!(entry & HUFF_LITERAL)) continue;
      window[pos++] = static_cast<uint8_t>(take(entry));
      entry = lookup(litlen, litlenMask, LITLEN_TABLE_BITS);
      if (!(entry & HUFF_LITERAL)) continue;
      window[pos++] = static_cast<uint8_t>(take(entry));
      continue;
    }
    if (entry & (HUFF_END_OF_BLOCK | HUFF_INVALID)) {
      take(entry);
      ok = !(entry & HUFF_INVALID);
      break;
    }
    const uint32_t length = take(entry);

    refill();
    const uint32_t distEntry = lookup(dist, distMask, DIST_TABLE_BITS);
    if (distEntry & HUFF_INVALID) break;
    const uint32_t distance = take(distEntry);
    // Before the first flush pos counts every byte produced; after it the
    // window holds a full history, farther back than any distance.
    if (distance > pos) break;
    CopyMatch(window + pos, distance, length);
    pos += length;
  }

  m_bitBuffer = bits;
  m_bitCount = count;
  m_inNext = in;
  m_outPos = pos;
  return ok;
}
