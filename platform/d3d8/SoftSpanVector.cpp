// Vector loops (SSE2, the x86-64 baseline) for the span combinations frames
// are mostly made of: point-sampled quads and untextured spans, four pixels
// at a time, the last one to three with loads and stores of just those.
// Every operation is the scalar arithmetic lane by lane, so both give the
// same bits; the tests compare them on random spans.
#include <algorithm>
#include <cstring>

#include "platform/d3d8/SoftSpanPixel.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pze::d3d8 {

#ifdef __SSE2__

namespace {

[[gnu::always_inline]] inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// round(a * b / 255) on 16-bit lanes of 0..255.
[[gnu::always_inline]] inline __m128i Mul255x8(__m128i a, __m128i b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Texel times colour per channel; colour16 holds the colour's channels twice as 16-bit lanes.
[[gnu::always_inline]] inline __m128i Modulate4(__m128i texels, __m128i colour16) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = Mul255x8(_mm_unpacklo_epi8(texels, zero), colour16);
  __m128i hi = Mul255x8(_mm_unpackhi_epi8(texels, zero), colour16);
  return _mm_packus_epi16(lo, hi);
}

// dst * (255 - src alpha) + src per channel, saturated.
[[gnu::always_inline]] inline __m128i BlendPremultiplied4(__m128i src, __m128i dst) {
  const __m128i zero = _mm_setzero_si128();
  __m128i ia = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
  ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
  __m128i lo = Mul255x8(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(ia, ia));
  __m128i hi = Mul255x8(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(ia, ia));
  return _mm_adds_epu8(_mm_packus_epi16(lo, hi), src);
}

// The first k (1 to 4) pixels of p; lanes past k read as 0 and are never stored.
[[gnu::always_inline]] inline __m128i Load(const uint32_t* p, int k) {
  if (k == 4) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if (k == 1) return _mm_cvtsi32_si128(int(p[0]));
  __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return k == 2 ? two : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(int(p[2])));
}

[[gnu::always_inline]] inline void Store(uint32_t* p, __m128i v, int k) {
  if (k == 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    return;
  }
  if (k == 1) {
    p[0] = uint32_t(_mm_cvtsi128_si32(v));
    return;
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  if (k == 3) p[2] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

// The texels of the first k (1 to 4) columns; lanes past k read as 0.
[[gnu::always_inline]] inline __m128i Gather(const uint32_t* texels, const int32_t* c, int k) {
  if (k == 4) return _mm_setr_epi32(int(texels[c[0]]), int(texels[c[1]]), int(texels[c[2]]), int(texels[c[3]]));
  return _mm_setr_epi32(int(texels[c[0]]), k > 1 ? int(texels[c[1]]) : 0, k > 2 ? int(texels[c[2]]) : 0, 0);
}

// The loop of one state combination: its constants, and n pixels of a row
// whose k texels from pixel i come from fetch(i, k).
template <bool Textured, bool White, bool AlphaTest, BlendKind B, DepthKind D>
struct Kernel {
  static constexpr bool tested = Textured && AlphaTest;
  static constexpr bool depthMinimum = D == DepthKind::TestWrite && B == BlendKind::NoColour && !tested;
  static constexpr bool partial = tested || D != DepthKind::Off;  // some pixels may keep the target

  __m128i zqv, colourv, colour16, refv;

  Kernel(const PipelineState& ps, const PrimitiveInputs& in)
      : zqv(_mm_set1_epi32(int(in.depth))),
        colourv(_mm_set1_epi32(int(in.colour))),
        colour16(_mm_unpacklo_epi8(colourv, _mm_setzero_si128())),
        refv(_mm_set1_epi32(int(ps.alphaRef))) {}

  template <class FetchTexels>
  [[gnu::always_inline]] void Step(FetchTexels& fetch, uint32_t* dst, uint32_t* zb, int i, int k) const {
    if constexpr (depthMinimum) {
      __m128i z = Load(zb + i, k);
      Store(zb + i, Select(_mm_cmpgt_epi32(z, zqv), zqv, z), k);
      return;
    }
    __m128i src = colourv;
    __m128i keep = _mm_set1_epi32(-1);
    if constexpr (Textured && (B != BlendKind::NoColour || tested)) {
      src = fetch(i, k);
      if constexpr (!White) src = Modulate4(src, colour16);
      if constexpr (tested) keep = _mm_cmpgt_epi32(_mm_srli_epi32(src, 24), refv);
    }
    if constexpr (D != DepthKind::Off) {
      __m128i z = Load(zb + i, k);
      keep = _mm_andnot_si128(_mm_cmpgt_epi32(zqv, z), keep);
      if constexpr (D == DepthKind::TestWrite) Store(zb + i, Select(keep, zqv, z), k);
    }
    if constexpr (B == BlendKind::NoColour) return;
    if constexpr (partial) {
      if (_mm_movemask_epi8(keep) == 0) return;
    }
    __m128i out = src;
    __m128i d = _mm_setzero_si128();
    if constexpr (B != BlendKind::Replace || partial) d = Load(dst + i, k);
    if constexpr (B == BlendKind::Premultiplied) {
      // Opaque texels (the inside of most sprites) are their own blend.
      const __m128i opaque = _mm_cmpeq_epi32(_mm_or_si128(src, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1));
      if (_mm_movemask_epi8(opaque) != 0xFFFF) out = BlendPremultiplied4(src, d);
    } else if constexpr (B == BlendKind::Add) {
      out = _mm_adds_epu8(src, d);
    }
    if constexpr (partial) out = Select(keep, out, d);
    Store(dst + i, out, k);
  }

  template <class FetchTexels>
  [[gnu::always_inline]] void Draw(FetchTexels&& fetch, uint32_t* dst, uint32_t* zb, int n) const {
    int i = 0;
    for (; i + 4 <= n; i += 4) Step(fetch, dst, zb, i, 4);
    if (i < n) Step(fetch, dst, zb, i, n - i);
  }
};

template <Fetch F, bool Consecutive, bool White, bool AlphaTest, BlendKind B, DepthKind D>
void VectorSpan(const PipelineState& ps, const PrimitiveInputs& in, const SpanArgs& sa) {
  static_assert(F == Fetch::None || F == Fetch::QuadPoint);
  const Kernel<F != Fetch::None, White, AlphaTest, B, D> kernel(ps, in);
  uint32_t* dst = ps.colour + size_t(sa.y) * ps.colourPitch + sa.x;
  uint32_t* zb = nullptr;
  if constexpr (D != DepthKind::Off) zb = ps.depth + size_t(sa.y) * ps.depthPitch + sa.x;
  if constexpr (F == Fetch::None) {
    kernel.Draw([](int, int) { return _mm_setzero_si128(); }, dst, zb, sa.n);
  } else {
    const Fetcher<Fetch::QuadPoint> f(ps, in, sa);
    kernel.Draw(
        [&](int i, int k) __attribute__((always_inline)) {
          if constexpr (Consecutive) {
            return Load(f.row + f.cols[0] + i, k);
          } else {
            return Gather(f.row, f.cols + i, k);
          }
        },
        dst, zb, sa.n);
  }
}

// A quad drawn only over its runs of visible texels: every row and run in
// one call. Over columns that are not consecutive, each texel row's pieces
// and texels are gathered once for the rows that repeat it.
template <bool Consecutive, bool White, bool AlphaTest, BlendKind B, DepthKind D>
void VectorRuns(const PipelineState& ps, const PrimitiveInputs& in, const QuadRows& q) {
  const Kernel<true, White, AlphaTest, B, D> kernel(ps, in);
  const TexelImage& tex = *ps.texture;
  int pieces = 0;
  int32_t piecesRow = -1;
  for (int r = 0; r < q.count; ++r) {
    const int32_t row = q.rows[r];
    if (tex.runStart[row] == tex.runStart[row + 1]) continue;
    const size_t y = size_t(q.y + r);
    uint32_t* dst = ps.colour + y * ps.colourPitch + q.x;
    uint32_t* zb = D != DepthKind::Off ? ps.depth + y * ps.depthPitch + q.x : nullptr;
    const uint32_t* texels = tex.texels + size_t(row) * tex.width;
    if constexpr (Consecutive) {
      ForEachVisibleRun(tex, row, q.first, q.last, [&](int32_t a, int32_t b) __attribute__((always_inline)) {
        const int32_t offset = a - q.first;
        kernel.Draw([&](int i, int k) __attribute__((always_inline)) { return Load(texels + a + i, k); }, dst + offset,
                    D != DepthKind::Off ? zb + offset : nullptr, b - a);
      });
    } else {
      // The first row of a texel row gathers its texels, keeping them for the rows after.
      const bool gather = row != piecesRow;
      if (gather) {
        piecesRow = row;
        pieces = RowPieces(tex, row, *q.index, q.pieces);
      }
      for (int p = 0; p < pieces; ++p) {
        const int offset = q.pieces[p].offset;
        uint32_t* kept = q.texels + offset;
        const int32_t* c = q.columns + offset;
        auto fetch = [&](int i, int k) __attribute__((always_inline)) {
          if (!gather) return Load(kept + i, k);
          const __m128i v = Gather(texels, c + i, k);
          Store(kept + i, v, k);
          return v;
        };
        kernel.Draw(fetch, dst + offset, D != DepthKind::Off ? zb + offset : nullptr, q.pieces[p].count);
      }
    }
  }
}

template <Fetch F, bool C, bool W, bool A, BlendKind B>
SpanFunc PickDepth(DepthKind d, RunsFunc* runs) {
  if constexpr (F == Fetch::QuadPoint) {
    if (runs) {
      switch (d) {
        case DepthKind::Off: *runs = &VectorRuns<C, W, A, B, DepthKind::Off>; break;
        case DepthKind::Test: *runs = &VectorRuns<C, W, A, B, DepthKind::Test>; break;
        default: *runs = &VectorRuns<C, W, A, B, DepthKind::TestWrite>; break;
      }
    }
  }
  switch (d) {
    case DepthKind::Off: return &VectorSpan<F, C, W, A, B, DepthKind::Off>;
    case DepthKind::Test: return &VectorSpan<F, C, W, A, B, DepthKind::Test>;
    default: return &VectorSpan<F, C, W, A, B, DepthKind::TestWrite>;
  }
}

template <Fetch F, bool C, bool W, bool A>
SpanFunc PickBlend(BlendKind b, DepthKind d, RunsFunc* runs) {
  switch (b) {
    case BlendKind::Replace: return PickDepth<F, C, W, A, BlendKind::Replace>(d, runs);
    case BlendKind::Premultiplied: return PickDepth<F, C, W, A, BlendKind::Premultiplied>(d, runs);
    case BlendKind::Add: return PickDepth<F, C, W, A, BlendKind::Add>(d, runs);
    default: return PickDepth<F, C, W, A, BlendKind::NoColour>(d, runs);
  }
}

template <bool C>
SpanFunc PickPoint(bool white, bool alphaTest, BlendKind b, DepthKind d, RunsFunc* runs) {
  if (white) return alphaTest ? PickBlend<Fetch::QuadPoint, C, true, true>(b, d, runs)
                              : PickBlend<Fetch::QuadPoint, C, true, false>(b, d, runs);
  return alphaTest ? PickBlend<Fetch::QuadPoint, C, false, true>(b, d, runs)
                   : PickBlend<Fetch::QuadPoint, C, false, false>(b, d, runs);
}

}  // namespace

SpanFunc SelectVectorSpan(Fetch fetch, bool consecutiveColumns, bool white, bool alphaTest, BlendKind blend,
                          DepthKind depth, RunsFunc* runs) {
  switch (fetch) {
    case Fetch::None: return PickBlend<Fetch::None, false, false, false>(blend, depth, nullptr);
    case Fetch::QuadPoint:
      return consecutiveColumns ? PickPoint<true>(white, alphaTest, blend, depth, runs)
                                : PickPoint<false>(white, alphaTest, blend, depth, runs);
    default: return nullptr;
  }
}

void FillPixels(uint32_t* p, size_t n, uint32_t value) {
  if ((value & 0xFF) * 0x01010101u == value) {
    std::memset(p, int(value & 0xFF), n * 4);
    return;
  }
  size_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 15) != 0; ++i) p[i] = value;
  const __m128i v = _mm_set1_epi32(int(value));
  for (; i + 16 <= n; i += 16) {
    auto* q = reinterpret_cast<__m128i*>(p + i);
    _mm_store_si128(q, v);
    _mm_store_si128(q + 1, v);
    _mm_store_si128(q + 2, v);
    _mm_store_si128(q + 3, v);
  }
  for (; i + 4 <= n; i += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p + i), v);
  for (; i < n; ++i) p[i] = value;
}

#else  // no SSE2: the scalar loops draw everything

SpanFunc SelectVectorSpan(Fetch, bool, bool, bool, BlendKind, DepthKind, RunsFunc*) { return nullptr; }

void FillPixels(uint32_t* p, size_t n, uint32_t value) {
  for (size_t i = 0; i < n; ++i) p[i] = value;
}

#endif

}  // namespace pze::d3d8
