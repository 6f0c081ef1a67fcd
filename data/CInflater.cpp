#include "data/CInflater.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "data/CBuffer.h"
#include "data/CDataBin.h"

namespace {

constexpr uint32_t HISTORY = 65536;         // the largest Deflate64 distance
constexpr uint32_t CHUNK = 256 * 1024;      // new bytes collected per write
constexpr uint32_t MAX_MATCH = 65538;       // Deflate64 symbol 285: 3 + 0xFFFF
constexpr uint32_t MAX_MATCH_DEFLATE = 258;
constexpr uint32_t COPY_OVERSHOOT = 32;     // match copies move 16 bytes at a time, the first 32 at once
constexpr uint32_t FLUSH_AT = HISTORY + CHUNK;
// Room every step of the decode loop may need past the point where it stops
// for a flush: one longest match and the overshoot of its copy.
constexpr uint32_t STEP_ROOM = MAX_MATCH + COPY_OVERSHOOT;
constexpr uint32_t STEP_ROOM_DEFLATE = MAX_MATCH_DEFLATE + COPY_OVERSHOOT;
constexpr uint32_t WINDOW_SIZE = FLUSH_AT + STEP_ROOM;

// The most output one input byte can give: Deflate's 258 bytes from a 1-bit
// length and a 1-bit distance code; Deflate64's 65538 bytes from 18 bits.
constexpr uint64_t MAX_EXPANSION = 258 * 8 / 2;
constexpr uint64_t MAX_EXPANSION_64 = MAX_MATCH * 8 / 18 + 1;

// Zero bytes after the input: the bit reader loads 8 bytes at a time and may
// run one decode step (a length, a distance and three refills) past the end
// before the overrun check stops it.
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

// The first byte at p, the second after it, whatever the host's byte order.
inline void Store16(uint8_t* p, uint16_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap16(v);
  std::memcpy(p, &v, 2);
}

inline void Copy8(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, 8); }
inline void Copy16(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, 16); }

// For a distance d below 8: a multiple of d that is at least 8, so that once
// the first 8 bytes of the match are there, every later 8 bytes repeat bytes
// already written that far back.
constexpr uint8_t kPatternStep[8] = {0, 8, 8, 9, 8, 10, 12, 14};

// Copies a back-reference forwards; overlapping copies repeat the pattern.
// May write up to COPY_OVERSHOOT - 1 bytes past the end of the match.
inline void CopyMatch(uint8_t* dst, const uint8_t* src, uint32_t distance, uint32_t length) {
  uint8_t* const end = dst + length;
  if (distance >= 16) {
    // Most matches are short: two copies cover them without a loop.
    Copy16(dst, src);
    Copy16(dst + 16, src + 16);
    if (length <= 32) return;
    dst += 32;
    src += 32;
    do {
      Copy16(dst, src);
      dst += 16;
      src += 16;
    } while (dst < end);
  } else if (distance >= 8) {
    do {
      Copy8(dst, src);
      dst += 8;
      src += 8;
    } while (dst < end);
  } else if (distance == 1) {
    const uint64_t run = 0x0101010101010101ull * *src;
    do {
      std::memcpy(dst, &run, 8);
      dst += 8;
    } while (dst < end);
  } else {
    for (uint32_t i = 0; i < 8; ++i) dst[i] = src[i];
    const uint32_t step = kPatternStep[distance];
    for (dst += 8; dst < end; dst += 8) Copy8(dst, dst - step);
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
    for (uint32_t s = 0; s < 256; ++s) litlenEntries[s] = HuffmanLiteral(s);
    litlenEntries[256] = HUFF_END_OF_BLOCK_ENTRY;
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
    BuildHuffmanTable(fixedLitlen, CInflater::LITLEN_TABLE_BITS, lengths, litlenEntries, 288,
                      HuffmanTableKind::LiteralLength);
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

CInflater::CInflater(bool deflate64) : m_variant(GetVariant(deflate64)), m_deflate64(deflate64) {}

CInflater::~CInflater() = default;

bool CInflater::Inflate(CDataBin* in, CDataBin* out, uint64_t maxOutput, InflateLimit limit) {
  if (in == nullptr || !in->CanRead() || out == nullptr || !out->CanWrite()) return false;
  m_limitKind = limit;
  // Memory for the input, the window or the output can run out: that is a
  // failed inflation, not a failure of the program.
  try {
    return Run(in, out, maxOutput);
  } catch (const std::bad_alloc&) {
    m_window.reset();
    m_input.reset();
    if (m_direct) m_direct->SetSize(m_outStart + OutputKept());
    return false;
  }
}

bool CInflater::Run(CDataBin* in, CDataBin* out, uint64_t maxOutput) {
  const uint32_t inStart = in->Tell();
  const uint32_t inSize = in->GetSize();
  const uint32_t available = inSize > inStart ? inSize - inStart : 0;
  m_input.reset(new uint8_t[static_cast<size_t>(available) + INPUT_PADDING]);
  const uint32_t got = in->Read(m_input.get(), available);
  std::memset(m_input.get() + got, 0, available - got + INPUT_PADDING);
  m_inputBits = static_cast<uint64_t>(got) * 8;
  m_inNext = m_input.get();
  m_inFastEnd = m_input.get() + (got > FAST_INPUT_MARGIN ? got - FAST_INPUT_MARGIN : 0);
  m_bitBuffer = 0;
  m_bitCount = 0;

  m_out = out;
  const uint32_t outStart = out->Tell();
  m_outStart = outStart;
  m_limit = std::min<uint64_t>(maxOutput, UINT32_MAX - outStart);
  m_outPos = m_outWritten = 0;
  m_flushed = 0;
  m_complete = false;

  // Appended to a memory buffer, the output is produced in place: the buffer
  // grows as it fills and its bytes are the history. That needs room for one
  // step past the end, so the most this input can give must leave it within
  // 32 bits. Any other stream takes the output through the window.
  auto* buffer = dynamic_cast<CBuffer*>(out);
  m_stepRoom = m_deflate64 ? STEP_ROOM : STEP_ROOM_DEFLATE;
  const uint64_t mostPossible = got * (m_deflate64 ? MAX_EXPANSION_64 : MAX_EXPANSION) + m_stepRoom;
  m_direct = nullptr;
  m_directEnd = std::min(m_limit, mostPossible) + 1;
  if (buffer && outStart == buffer->GetSize() && outStart + m_directEnd + m_stepRoom <= UINT32_MAX) {
    m_direct = buffer;
    m_capacityAtStart = buffer->GetCapacity();
    // A limit below what the input could give is the size the caller
    // expects (an archive member's declared size): room for it at once.
    if (m_limit < mostPossible) buffer->Reserve(static_cast<uint32_t>(m_directEnd + m_stepRoom));
    m_flushAt = 0;
    if (!GrowDirect()) return false;
  } else {
    m_window.reset(new uint8_t[WINDOW_SIZE]);
    m_outBase = m_window.get();
    m_flushAt = FLUSH_AT;
    m_outCapacity = WINDOW_SIZE;
  }

  const bool ok = DecodeBlocks() && FinishOutput();
  // A failed inflation leaves what it made, never more than the limit: a
  // step may have run past it.
  if (m_direct && !ok) m_direct->SetSize(outStart + OutputKept());
  m_window.reset();
  const uint64_t consumed = ConsumedBits();
  m_input.reset();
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
  return static_cast<uint64_t>(m_inNext - m_input.get()) * 8 - m_bitCount;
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
    if (isFinal || m_complete) return true;
  }
}

bool CInflater::ReadStoredBlock() {
  // Go to the next byte boundary and hand the whole bytes still held in the
  // bit buffer back to the input.
  TakeBits(m_bitCount & 7);
  m_inNext -= m_bitCount >> 3;
  m_bitBuffer = 0;
  m_bitCount = 0;

  const uint8_t* const end = m_input.get() + m_inputBits / 8;
  if (end - m_inNext < 4) return false;
  uint32_t length = m_inNext[0] | m_inNext[1] << 8;  // NLEN is not checked
  m_inNext += 4;
  if (end - m_inNext < length) return false;

  while (length > 0) {
    if (m_outPos >= m_flushAt) {
      if (!Flush()) return false;
      if (m_complete) return true;
    }
    const uint32_t n = std::min(length, m_outCapacity - m_outPos);
    std::memcpy(m_outBase + m_outPos, m_inNext, n);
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
    TakeBits(entry & HUFF_CONSUMED_MASK);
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
  BuildHuffmanTable(m_litlenTable, LITLEN_TABLE_BITS, litlenLengths, m_variant.litlenEntries, 288,
                    HuffmanTableKind::LiteralLength);
  BuildHuffmanTable(m_distTable, DIST_TABLE_BITS, distLengths, m_variant.distEntries, 32);
  return true;
}

bool CInflater::Flush() {
  if (m_direct) return GrowDirect();
  uint32_t pending = m_outPos - m_outWritten;
  if (m_flushed + pending > m_limit) {
    if (m_limitKind == InflateLimit::Refuse) return false;
    pending = static_cast<uint32_t>(m_limit - m_flushed);
    m_complete = true;
  }
  if (pending > 0 && m_out->Write(m_window.get() + m_outWritten, pending) != pending) return false;
  m_flushed += pending;
  const uint32_t keep = std::min(m_outPos, HISTORY);
  std::memmove(m_window.get(), m_window.get() + m_outPos - keep, keep);
  m_outPos = m_outWritten = keep;
  return true;
}

bool CInflater::GrowDirect() {
  if (m_outPos > m_limit) {
    if (m_limitKind == InflateLimit::Refuse) return false;
    m_outPos = static_cast<uint32_t>(m_limit);
    m_complete = true;
    return true;
  }
  // Stop next after as much again as there is (at least a chunk, and at
  // least what the buffer has room for), and at the first byte past the
  // limit at the latest.
  const uint64_t spare = m_direct->GetCapacity() - uint64_t{m_outStart};
  const uint64_t room = spare > m_stepRoom ? spare - m_stepRoom : 0;
  const uint64_t stop = std::min<uint64_t>(std::max<uint64_t>(m_outPos + std::max(m_outPos, CHUNK), room), m_directEnd);
  // The bound on what the input can give keeps the output within it.
  if (stop <= m_outPos) return false;
  if (!m_direct->SetSize(static_cast<uint32_t>(m_outStart + stop + m_stepRoom))) return false;
  m_outBase = m_direct->GetData() + m_outStart;
  m_flushAt = static_cast<uint32_t>(stop);
  m_outCapacity = static_cast<uint32_t>(stop + m_stepRoom);
  return true;
}

bool CInflater::FinishOutput() {
  if (!m_direct) return Flush();
  if (m_outPos > m_limit) {
    if (m_limitKind == InflateLimit::Refuse) return false;
    m_outPos = static_cast<uint32_t>(m_limit);
  }
  m_direct->SetSize(m_outStart + m_outPos);
  // Room this call grew for far more than came is given back.
  const uint64_t capacity = m_direct->GetCapacity();
  if (capacity > m_capacityAtStart && capacity - m_direct->GetSize() > std::max<uint32_t>(m_direct->GetSize() / 4, 4096)) {
    m_direct->ReleaseSpare();
  }
  return true;
}

// The decode loop. Bit budget: a refill leaves at least 56 bits. A literal
// step from the main table takes at most its index bits, so one refill
// serves three of them and still leaves enough for the next look-up; a
// literal from a subtable takes at most 15. A length takes at most 20 bits
// and a distance 28, together within one refill; Deflate64's length 285
// takes 31, so that variant refills before the distance. Every path refills
// at its end, so the loop starts each step with a full buffer.
//
// Each entry is consumed as soon as it is loaded, before its kind is known;
// the extra bits of a length or distance come from the bits saved before.
// The bit count is kept with garbage above its low byte: each step subtracts
// its whole entry, whose low byte is the number of bits it consumed.
template <bool kDeflate64>
[[gnu::always_inline]] inline bool CInflater::DecodeHuffmanBlockOf(const uint32_t* litlen, const uint32_t* dist) {
  constexpr uint32_t litlenMask = (1u << LITLEN_TABLE_BITS) - 1;
  constexpr uint32_t distMask = (1u << DIST_TABLE_BITS) - 1;

  // The hot state lives in locals for the loop and goes back at the end.
  uint64_t bits = m_bitBuffer;
  uint64_t saved;
  uint32_t count = m_bitCount;
  const uint8_t* in = m_inNext;
  const uint8_t* const inFastEnd = m_inFastEnd;
  uint8_t* window = m_outBase;
  uint8_t* flushAt = window + m_flushAt;
  uint8_t* out = window + m_outPos;
  bool ok = false;

  auto refill = [&] {
    bits |= LoadLE64(in) << (count & 63);
    in += (63 - (count & 63)) >> 3;
    count |= 56;
  };
  auto consume = [&](uint32_t entry) {
    saved = bits;
    bits >>= entry & 63;
    count -= entry;
  };
  // The value of a consumed length or distance entry plus its extra bits.
  auto value = [&](uint32_t entry) {
    const uint64_t taken = saved & ((uint64_t{1} << (entry & 63)) - 1);
    return (entry >> HUFF_VALUE_SHIFT) + static_cast<uint32_t>(taken >> ((entry >> HUFF_CODE_SHIFT) & HUFF_CODE_MASK));
  };
  // The subtable entry behind a consumed link.
  auto subentry = [&](const uint32_t* table, uint32_t link) {
    const uint32_t subMask = (1u << ((link >> HUFF_CODE_SHIFT) & HUFF_CODE_MASK)) - 1;
    return table[(link >> HUFF_VALUE_SHIFT) + (bits & subMask)];
  };
  // One or two literals; the second byte written is garbage for a single
  // one and is overwritten next.
  auto store = [&](uint32_t entry) {
    Store16(out, static_cast<uint16_t>(entry >> HUFF_VALUE_SHIFT));
    out += (entry >> HUFF_CODE_SHIFT) & HUFF_CODE_MASK;
  };
  auto overran = [&] {
    return static_cast<uint64_t>(in - m_input.get()) * 8 - (count & 0xFF) > m_inputBits;
  };

  // At the top of the loop the bit buffer holds at least 56 bits and entry
  // is the look-up of the next literal/length code.
  refill();
  uint32_t entry = litlen[bits & litlenMask];
  for (;;) {
    if (in > inFastEnd && overran()) break;
    if (out >= flushAt) {
      m_outPos = static_cast<uint32_t>(out - window);
      if (!Flush()) break;
      window = m_outBase;
      flushAt = window + m_flushAt;
      out = window + m_outPos;
      if (m_complete) {
        ok = true;
        break;
      }
    }
    consume(entry);
    if (entry & HUFF_LITERAL) {
      store(entry);
      entry = litlen[bits & litlenMask];
      if (entry & HUFF_LITERAL) {
        consume(entry);
        store(entry);
        entry = litlen[bits & litlenMask];
        if (entry & HUFF_LITERAL) {
          consume(entry);
          store(entry);
          entry = litlen[bits & litlenMask];
        }
      }
      // The look-up above had its bits; the refill only adds more.
      refill();
      continue;
    }
    if (entry & HUFF_EXCEPTIONAL) {
      if (!(entry & HUFF_LINK)) {
        ok = (entry & HUFF_END_OF_BLOCK) != 0;
        break;
      }
      entry = subentry(litlen, entry);
      consume(entry);
      if (entry & HUFF_LITERAL) {
        store(entry);
        refill();
        entry = litlen[bits & litlenMask];
        continue;
      }
      if (entry & HUFF_EXCEPTIONAL) {
        ok = (entry & HUFF_END_OF_BLOCK) != 0;
        break;
      }
    }
    // Most lengths come resolved from the table, extra bits included.
    uint32_t length = entry >> HUFF_VALUE_SHIFT;
    if (entry & HUFF_CODE_MASK << HUFF_CODE_SHIFT) length = value(entry);

    if constexpr (kDeflate64) refill();
    uint32_t distEntry = dist[bits & distMask];
    if (distEntry & HUFF_EXCEPTIONAL) {
      if (!(distEntry & HUFF_LINK)) break;
      consume(distEntry);
      distEntry = subentry(dist, distEntry);
      if (distEntry & HUFF_EXCEPTIONAL) break;
    }
    consume(distEntry);
    const uint32_t distance = value(distEntry);
    // Usually the bits left hold the next code: the look-up need not wait
    // for the refill.
    if ((count & 0xFF) >= LITLEN_TABLE_BITS) {
      entry = litlen[bits & litlenMask];
      refill();
    } else {
      refill();
      entry = litlen[bits & litlenMask];
    }
    // Before the first flush the window holds every byte produced; after it
    // a full history, farther back than any distance. Output made in place
    // keeps every byte.
    if (distance > static_cast<size_t>(out - window)) break;
    CopyMatch(out, out - distance, distance, length);
    out += length;
  }

  m_bitBuffer = bits;
  m_bitCount = count & 0xFF;
  m_inNext = in;
  m_outPos = static_cast<uint32_t>(out - window);
  return ok;
}

bool CInflater::DecodeHuffmanBlock(const uint32_t* litlen, const uint32_t* dist) {
#if defined(__x86_64__)
  static const bool bmi2 = __builtin_cpu_supports("bmi2");
  if (bmi2) {
    return m_deflate64 ? DecodeHuffmanBlockBmi2<true>(litlen, dist) : DecodeHuffmanBlockBmi2<false>(litlen, dist);
  }
#endif
  return m_deflate64 ? DecodeHuffmanBlockOf<true>(litlen, dist) : DecodeHuffmanBlockOf<false>(litlen, dist);
}

#if defined(__x86_64__)
template <bool kDeflate64>
__attribute__((target("bmi2"))) bool CInflater::DecodeHuffmanBlockBmi2(const uint32_t* litlen,
                                                                      const uint32_t* dist) {
  return DecodeHuffmanBlockOf<kDeflate64>(litlen, dist);
}
#endif
