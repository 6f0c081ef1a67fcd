#include "script/ScriptHostBytesScan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

static_assert(std::endian::native == std::endian::little, "a form is laid out as a little-endian word");

namespace {

using Byte = unsigned char;

// A block is 16 bytes; classifying one reads 3 bytes past it (the rest of a
// sequence or form that starts at its last byte). A chunk of 4 blocks that
// needs no change is passed over whole; checking one reads a block past it.
constexpr size_t kBlock = 16;
constexpr size_t kWindow = kBlock + 3;
constexpr size_t kChunk = 4 * kBlock;

// A block's bytes as they are written when escapes (bit k for byte k) says
// which take a form: word k, the low or the high half of pairs[k / 2],
// holds byte k's form in its low three bytes, or byte k in its low byte.
struct FormWords {
  uint64_t pairs[kBlock / 2];
};

// A block's bytes with each form's first byte made the outside byte it
// stands for: byte k is byte k % 8 of half[k / 8].
struct BlockBytes {
  uint64_t half[2];
};

// The steps, a mask's bit k standing for byte k of the block at p (which
// reads p[0..18]):
// - EscapesOf: the bytes 0x80 to 0xFF that are not part of a valid UTF-8
//   sequence (shortest form, surrogate halves allowed, up to U+10FFFF),
//   given what the sequences of the block before leave in carry (updated
//   for the next block);
// - LayOutForms: the words written for the block's bytes;
// - FormStarts: the bytes where a form (E0, 82 or 83, a continuation byte)
//   starts. Forms never overlap: neither of a form's last two bytes is E0;
// - BytesOfForms: the block's bytes, each form's first made its byte;
// - NoEscapes: whether the chunk at p (reading p[-3..79]) holds only ASCII
//   and valid sequences, given carry (on true, updated past the chunk);
// - NoFormLead: true only when no form starts in the chunk at p.

#ifdef __SSE2__

[[gnu::always_inline]] inline __m128i Load(const Byte* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline]] inline uint32_t MaskOf(__m128i v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
[[gnu::always_inline]] inline __m128i Splat(int byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
[[gnu::always_inline]] inline uint64_t LowHalf(__m128i v) { return static_cast<uint64_t>(_mm_cvtsi128_si64(v)); }
[[gnu::always_inline]] inline uint64_t HighHalf(__m128i v) { return LowHalf(_mm_unpackhi_epi64(v, v)); }

[[gnu::always_inline]] inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Lanes whose byte, read signed, lies strictly between low and high. Bytes
// 0x80 to 0xFF are -128 to -1, so ranges of them need no unsigned compare.
[[gnu::always_inline]] inline __m128i Between(__m128i v, int low, int high) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, Splat(low)), _mm_cmplt_epi8(v, Splat(high)));
}

// The lanes whose byte is the given one or above.
[[gnu::always_inline]] inline __m128i AtLeast(__m128i v, int byte) {
  return _mm_cmpeq_epi8(_mm_max_epu8(v, Splat(byte)), v);
}

// The lanes of continuation bytes, 0x80 to 0xBF (-128 to -65).
[[gnu::always_inline]] inline __m128i Continuation(__m128i v) { return _mm_cmplt_epi8(v, Splat(-64)); }

// The lanes moved up by n: lane k takes lane k - n, the first n lanes the
// last n of the block before.
template <int n>
[[gnu::always_inline]] inline __m128i Up(__m128i v, __m128i before) {
  return _mm_or_si128(_mm_slli_si128(v, n), _mm_srli_si128(before, 16 - n));
}

// The lanes whose bit is set in a 16-bit mask.
[[gnu::always_inline]] inline __m128i LanesOf(uint32_t mask) {
  const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i spread = _mm_unpacklo_epi64(Splat(mask & 0xFF), Splat(mask >> 8 & 0xFF));
  return _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits);
}

// The lanes of the block before that start sequences of at least 2, at
// least 3, and of 4 bytes; after a chunk, the chunk's last block, whose
// lanes are found when a block needs them.
struct SequenceCarry {
  __m128i two = _mm_setzero_si128(), three = _mm_setzero_si128(), four = _mm_setzero_si128();
  const Byte* validBlock = nullptr;
};

[[gnu::always_inline]] inline uint32_t EscapesOf(const Byte* p, SequenceCarry& carry) {
  if (carry.validBlock) {
    const __m128i before = Load(carry.validBlock);
    carry = {AtLeast(before, 0xC0), AtLeast(before, 0xE0), AtLeast(before, 0xF0)};
  }
  const __m128i x = Load(p);
  if (!MaskOf(x)) {  // no sequence reaches into ASCII
    carry = SequenceCarry();
    return 0;
  }
  const __m128i x1 = Load(p + 1);
  const __m128i c1 = Continuation(x1), c2 = Continuation(Load(p + 2)), c3 = Continuation(Load(p + 3));
  // C2-DF; E0-EF, E0 only with A0 or more next (no overlong form); F0-F4,
  // F0 with 90 or more next, F4 with 8F or less (nothing past U+10FFFF).
  const __m128i two = _mm_and_si128(Between(x, -63, -32), c1);
  const __m128i overlong3 = _mm_and_si128(_mm_cmpeq_epi8(x, Splat(0xE0)), _mm_cmplt_epi8(x1, Splat(-96)));
  const __m128i three = _mm_andnot_si128(overlong3, _mm_and_si128(Between(x, -33, -16), _mm_and_si128(c1, c2)));
  const __m128i outside4 =
      _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(x, Splat(0xF0)), _mm_cmplt_epi8(x1, Splat(-112))),
                   _mm_and_si128(_mm_cmpeq_epi8(x, Splat(0xF4)), _mm_cmpgt_epi8(x1, Splat(-113))));
  const __m128i four =
      _mm_andnot_si128(outside4, _mm_and_si128(Between(x, -17, -11), _mm_and_si128(_mm_and_si128(c1, c2), c3)));
  const SequenceCarry starts = {_mm_or_si128(two, _mm_or_si128(three, four)), _mm_or_si128(three, four), four};
  const __m128i covered = _mm_or_si128(_mm_or_si128(starts.two, Up<1>(starts.two, carry.two)),
                                       _mm_or_si128(Up<2>(starts.three, carry.three), Up<3>(starts.four, carry.four)));
  carry = starts;
  return MaskOf(_mm_andnot_si128(covered, x));  // the sign bits of the bytes not covered
}

// A form's word: E0, 0x80 | the top two bits, 0x80 | the low six bits.
[[gnu::always_inline]] inline FormWords LayOutForms(const Byte* p, uint32_t escapes) {
  const __m128i x = Load(p);
  const __m128i first = Select(LanesOf(escapes), Splat(0xE0), x);
  const __m128i second = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(x, 6), Splat(0x03)), Splat(0x80));
  const __m128i third = _mm_or_si128(_mm_and_si128(x, Splat(0x3F)), Splat(0x80));
  const __m128i low = _mm_unpacklo_epi8(first, second), high = _mm_unpackhi_epi8(first, second);
  const __m128i thirdLow = _mm_unpacklo_epi8(third, _mm_setzero_si128());
  const __m128i thirdHigh = _mm_unpackhi_epi8(third, _mm_setzero_si128());
  const __m128i words[4] = {_mm_unpacklo_epi16(low, thirdLow), _mm_unpackhi_epi16(low, thirdLow),
                            _mm_unpacklo_epi16(high, thirdHigh), _mm_unpackhi_epi16(high, thirdHigh)};
  FormWords out;
  for (size_t i = 0; i < 4; ++i) out.pairs[2 * i] = LowHalf(words[i]), out.pairs[2 * i + 1] = HighHalf(words[i]);
  return out;
}

// The lanes where E0 is followed by 82 or 83.
[[gnu::always_inline]] inline __m128i FormLeads(__m128i x, const Byte* p) {
  const __m128i second = _mm_cmpeq_epi8(_mm_and_si128(Load(p + 1), Splat(0xFE)), Splat(0x82));
  return _mm_and_si128(_mm_cmpeq_epi8(x, Splat(0xE0)), second);
}

[[gnu::always_inline]] inline __m128i FormLanes(__m128i x, const Byte* p) {
  return _mm_and_si128(FormLeads(x, p), Continuation(Load(p + 2)));
}

[[gnu::always_inline]] inline uint32_t FormStarts(const Byte* p) { return MaskOf(FormLanes(Load(p), p)); }

[[gnu::always_inline]] inline BlockBytes BytesOfForms(const Byte* p) {
  const __m128i x = Load(p);
  const __m128i top = _mm_slli_epi16(_mm_and_si128(Load(p + 1), Splat(0x01)), 6);
  const __m128i byte = _mm_or_si128(_mm_or_si128(top, _mm_and_si128(Load(p + 2), Splat(0x3F))), Splat(0x80));
  const __m128i bytes = Select(FormLanes(x, p), byte, x);
  return {{LowHalf(bytes), HighHalf(bytes)}};
}

// Lanes that are not zero where the byte is above the given one.
[[gnu::always_inline]] inline __m128i Above(__m128i v, int byte) { return _mm_subs_epu8(v, Splat(byte)); }

// A chunk is checked the other way round, in fewer steps: the bytes after
// each lead byte are exactly the continuation bytes, and no lead is one
// that starts nothing valid. A chunk always has a block before it (see
// ForEachBlock), so the 3 bytes before it can be read. Faults gather as
// lanes that are not zero.
[[gnu::always_inline]] inline bool NoEscapes(const Byte* p, SequenceCarry& carry) {
  const __m128i last = Load(p + 48);
  const __m128i top = _mm_max_epu8(_mm_max_epu8(Load(p), Load(p + 16)), _mm_max_epu8(Load(p + 32), last));
  if (!MaskOf(top)) {
    carry = SequenceCarry();
    return true;
  }
  const bool fourBytes = MaskOf(AtLeast(top, 0xF0));  // and so F4 or F5-FF
  __m128i faults = _mm_setzero_si128();
  for (size_t block = 0; block <= kChunk; block += kBlock) {
    const Byte* q = p + block;
    const __m128i x = Load(q);
    // A continuation byte is needed after C0-FF, two after E0-FF, three
    // after F0-FF (values of at most 64, positive).
    const __m128i leads = _mm_or_si128(Above(Load(q - 1), 0xBF), _mm_or_si128(Above(Load(q - 2), 0xDF), Above(Load(q - 3), 0xEF)));
    const __m128i needed = _mm_cmpgt_epi8(leads, _mm_setzero_si128());
    if (block == kChunk) {
      // Of the block after, only the bytes that sequences of the chunk need.
      const __m128i first3 = _mm_setr_epi8(-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      faults = _mm_or_si128(faults, _mm_andnot_si128(Continuation(x), _mm_and_si128(needed, first3)));
      break;
    }
    faults = _mm_or_si128(faults, _mm_xor_si128(Continuation(x), needed));
    // C0, C1; E0 with less than A0 next; F5-FF; F0 with less than 90, F4
    // with more than 8F.
    const __m128i x1 = Load(q + 1);
    __m128i invalid = _mm_cmpeq_epi8(_mm_and_si128(x, Splat(0xFE)), Splat(0xC0));
    invalid = _mm_or_si128(invalid, _mm_and_si128(_mm_cmpeq_epi8(x, Splat(0xE0)), _mm_subs_epu8(Splat(0xA0), x1)));
    if (fourBytes) {
      invalid = _mm_or_si128(invalid, Above(x, 0xF4));
      invalid = _mm_or_si128(invalid, _mm_and_si128(_mm_cmpeq_epi8(x, Splat(0xF0)), _mm_subs_epu8(Splat(0x90), x1)));
      invalid = _mm_or_si128(invalid, _mm_and_si128(_mm_cmpeq_epi8(x, Splat(0xF4)), Above(x1, 0x8F)));
    }
    faults = _mm_or_si128(faults, invalid);
  }
  if (MaskOf(_mm_cmpeq_epi8(faults, _mm_setzero_si128())) != 0xFFFF) return false;
  carry.validBlock = p + kChunk - kBlock;  // all its leads start valid sequences
  return true;
}

// A form's E0 is followed by less than A0, as no valid sequence's is: lanes
// not zero there.
[[gnu::always_inline]] inline __m128i E0BelowA0(const Byte* p) {
  return _mm_and_si128(_mm_cmpeq_epi8(Load(p), Splat(0xE0)), _mm_subs_epu8(Splat(0xA0), Load(p + 1)));
}

[[gnu::always_inline]] inline bool NoFormLead(const Byte* p) {
  const __m128i leads = _mm_or_si128(_mm_or_si128(E0BelowA0(p), E0BelowA0(p + 16)),
                                     _mm_or_si128(E0BelowA0(p + 32), E0BelowA0(p + 48)));
  return MaskOf(_mm_cmpeq_epi8(leads, _mm_setzero_si128())) == 0xFFFF;
}

#else

bool IsContinuation(Byte b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at p, 0 when none starts there.
size_t SequenceLength(const Byte* p) {
  const Byte lead = p[0];
  size_t length;
  Byte low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(p[i])) return 0;
  }
  return length;
}

// The bytes of this block that sequences of the block before cover.
struct SequenceCarry {
  uint32_t covered = 0;
};

uint32_t EscapesOf(const Byte* p, SequenceCarry& carry) {
  uint32_t high = 0, covered = carry.covered;
  for (size_t k = 0; k < kBlock; ++k) {
    if (p[k] < 0x80) continue;
    high |= 1u << k;
    covered |= ((1u << SequenceLength(p + k)) - 1) << k;
  }
  carry.covered = covered >> kBlock;
  return high & ~covered & 0xFFFFu;
}

FormWords LayOutForms(const Byte* p, uint32_t escapes) {
  FormWords out = {};
  for (size_t k = 0; k < kBlock; ++k) {
    const Byte b = p[k];
    const uint64_t word = escapes >> k & 1 ? 0xE0u | (0x80u | b >> 6) << 8 | (0x80u | (b & 0x3Fu)) << 16 : b;
    out.pairs[k / 2] |= word << (32 * (k % 2));
  }
  return out;
}

bool IsFormLead(const Byte* p) { return p[0] == 0xE0 && (p[1] & 0xFE) == 0x82; }
bool IsForm(const Byte* p) { return IsFormLead(p) && IsContinuation(p[2]); }

uint32_t FormStarts(const Byte* p) {
  uint32_t starts = 0;
  for (size_t k = 0; k < kBlock; ++k) starts |= uint32_t(IsForm(p + k)) << k;
  return starts;
}

BlockBytes BytesOfForms(const Byte* p) {
  BlockBytes out = {};
  for (size_t k = 0; k < kBlock; ++k) {
    const Byte byte = IsForm(p + k) ? static_cast<Byte>(0x80 | (p[k + 1] & 0x01) << 6 | (p[k + 2] & 0x3F)) : p[k];
    out.half[k / 8] |= uint64_t(byte) << (8 * (k % 8));
  }
  return out;
}

bool NoEscapes(const Byte* p, SequenceCarry& carry) {
  SequenceCarry after = carry;
  for (size_t block = 0; block < kChunk; block += kBlock) {
    if (EscapesOf(p + block, after)) return false;
  }
  carry = after;
  return true;
}

bool NoFormLead(const Byte* p) {
  for (size_t k = 0; k < kChunk; ++k) {
    if (IsFormLead(p + k)) return false;
  }
  return true;
}

#endif

// The set bits of a 16-bit mask (without the popcount instruction, which
// the x86-64 baseline lacks).
uint32_t CountBits(uint32_t v) {
  v -= v >> 1 & 0x5555u;
  v = (v & 0x3333u) + (v >> 2 & 0x3333u);
  v = (v + (v >> 4)) & 0x0F0Fu;
  return (v + (v >> 8)) & 0x1Fu;
}

// Runs a pass over the bytes block by block: in place where a block's window
// lies inside them, then the last 0 to 18 bytes as blocks of a copy padded
// with zero bytes (ASCII, which start and continue nothing, so a sequence or
// form cut by the end stays cut). block (window, at, count) gets the block
// of the count bytes from at (the window is p + at unless padded) and
// returns whether the block needed no change; after such a block, a chunk
// for which plain (chunk) is true is passed over whole (so the first block
// goes alone, and a chunk has a block before it).
template <class Plain, class Block>
[[gnu::always_inline]] inline void ForEachBlock(const Byte* p, size_t size, Plain&& plain, Block&& block) {
  size_t at = 0;
  bool unchanged = false;
  while (at + kWindow <= size) {
    if (unchanged && at + kChunk + kBlock <= size && plain(p + at)) {
      at += kChunk;
    } else {
      unchanged = block(p + at, at, kBlock);
      at += kBlock;
    }
  }
  if (at == size) return;
  Byte padded[2 * kBlock + kWindow] = {};
  std::memcpy(padded, p + at, size - at);
  for (size_t j = 0; at + j < size; j += kBlock) block(padded + j, at + j, std::min(kBlock, size - at - j));
}

// The form of a block's first count bytes at dst; returns its end. A block
// in place is written whole, a word store per byte, which may reach 3 bytes
// past the byte's form: such a block has 3 bytes or more after it, whose
// forms come later, so those stores stay inside the output.
char* WriteForms(const Byte* window, size_t count, uint32_t escapes, char* dst, bool inPlace) {
  const FormWords words = LayOutForms(window, escapes);
  if (inPlace) {
#pragma GCC unroll 8
    for (uint64_t pair : words.pairs) {
#pragma GCC unroll 2
      for (int half = 0; half < 2; ++half, pair >>= 32, escapes >>= 1) {
        const auto word = static_cast<uint32_t>(pair);
        std::memcpy(dst, &word, 4);
        dst += 1 + 2 * (escapes & 1);
      }
    }
    return dst;
  }
  for (size_t k = 0; k < count; ++k) {
    const auto word = static_cast<uint32_t>(words.pairs[k / 2] >> (32 * (k % 2)));
    const uint32_t length = 1 + 2 * (escapes >> k & 1);
    std::memcpy(dst, &word, length);
    dst += length;
  }
  return dst;
}

// The bytes of a block's first count bytes with each form made its byte
// again, at dst; returns their end. interior: the last two bytes of forms,
// left out. A block in place stores every byte and moves past the kept
// ones: the bytes after such a block give at least one more byte, so the
// store of a byte left out stays inside the output.
char* WriteBytes(const Byte* window, size_t count, uint32_t interior, char* dst, bool inPlace) {
  const BlockBytes bytes = BytesOfForms(window);
  if (inPlace) {
    uint32_t kept = ~interior;
#pragma GCC unroll 2
    for (uint64_t half : bytes.half) {
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k, half >>= 8, kept >>= 1) {
        *dst = static_cast<char>(half);
        dst += kept & 1;
      }
    }
    return dst;
  }
  for (size_t k = 0; k < count; ++k) {
    if (!(interior >> k & 1)) *dst++ = static_cast<char>(bytes.half[k / 8] >> (8 * (k % 8)));
  }
  return dst;
}

}  // namespace

uint64_t ScriptHostBytes_CountEscapes(const char* bytes, size_t size) {
  uint64_t count = 0;
  SequenceCarry carry;
  ForEachBlock(
      reinterpret_cast<const Byte*>(bytes), size, [&](const Byte* chunk) { return NoEscapes(chunk, carry); },
      [&](const Byte* window, size_t, size_t) {
        const uint32_t escapes = EscapesOf(window, carry);
        count += CountBits(escapes);
        return !escapes;
      });
  return count;
}

void ScriptHostBytes_WriteForm(const char* bytes, size_t size, char* out) {
  const auto* p = reinterpret_cast<const Byte*>(bytes);
  size_t copied = 0;  // the bytes before are written
  SequenceCarry carry;
  ForEachBlock(
      p, size, [&](const Byte* chunk) { return NoEscapes(chunk, carry); },
      [&](const Byte* window, size_t at, size_t count) {
        const uint32_t escapes = EscapesOf(window, carry);
        if (!escapes) return true;
        if (at > copied) std::memcpy(out, p + copied, at - copied);  // bytes that are their own form, in one copy
        out = WriteForms(window, count, escapes, out + (at - copied), window == p + at);
        copied = at + count;
        return false;
      });
  if (size > copied) std::memcpy(out, p + copied, size - copied);
}

size_t ScriptHostBytes_CountForms(const char* text, size_t size) {
  // Most strings hold no E0 at all, which the C library finds fastest; no
  // form starts before the first.
  const auto* lead = static_cast<const char*>(std::memchr(text, 0xE0, size));
  if (!lead) return 0;
  size_t count = 0;
  ForEachBlock(
      reinterpret_cast<const Byte*>(lead), size - (lead - text), [](const Byte* chunk) { return NoFormLead(chunk); },
      [&](const Byte* window, size_t, size_t) {
        const uint32_t starts = FormStarts(window);
        count += CountBits(starts);
        return !starts;
      });
  return count;
}

size_t ScriptHostBytes_WriteBytes(const char* text, size_t size, char* out) {
  char* const start = out;
  const auto* p = reinterpret_cast<const Byte*>(text);
  size_t copied = 0;
  uint32_t carry = 0;  // the last bytes of a form of the block before
  ForEachBlock(
      p, size, [&](const Byte* chunk) { return !carry && NoFormLead(chunk); },
      [&](const Byte* window, size_t at, size_t count) {
        const uint32_t starts = FormStarts(window);
        const uint32_t interior = starts << 1 | starts << 2 | carry;
        carry = interior >> kBlock;
        if (!interior) return true;
        if (at > copied) std::memcpy(out, p + copied, at - copied);
        out = WriteBytes(window, count, interior, out + (at - copied), window == p + at);
        copied = at + count;
        return false;
      });
  if (size > copied) std::memcpy(out, p + copied, size - copied);
  return static_cast<size_t>(out - start) + (size - copied);
}

size_t ScriptHostBytes_PieceEnd(const char* text, size_t size, size_t end) {
  const auto* p = reinterpret_cast<const Byte*>(text);
  const auto formAt = [&](size_t at) {
    return at + 3 <= size && p[at] == 0xE0 && (p[at + 1] & 0xFE) == 0x82 && (p[at + 2] & 0xC0) == 0x80;
  };
  if (end >= 2 && formAt(end - 2)) return end + 1;
  if (end >= 1 && formAt(end - 1)) return end + 2;
  return end;
}
