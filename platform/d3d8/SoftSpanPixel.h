// The per-pixel arithmetic of the span loops, shared by the generic loop
// (the reference), the scalar specialised loops and the vector loops: colour
// products, the blends the specialised loops know, texel fetchers, and the
// specialised scalar pixel of each state combination.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/d3d8/SoftRaster.h"

namespace pze::d3d8 {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

enum class BlendKind { Replace, Premultiplied, Add, NoColour };
enum class DepthKind { Off, Test, TestWrite };

[[gnu::always_inline]] inline uint32_t ModulateArgb(uint32_t a, uint32_t b) {
  return (Mul255(a >> 24, b >> 24) << 24) | (Mul255((a >> 16) & 255, (b >> 16) & 255) << 16) |
         (Mul255((a >> 8) & 255, (b >> 8) & 255) << 8) | Mul255(a & 255, b & 255);
}

// dst * (255 - src alpha) + src, per channel, saturated.
[[gnu::always_inline]] inline uint32_t BlendPremultiplied(uint32_t s, uint32_t d) {
  uint32_t ia = 255 - (s >> 24);
  if (ia == 0) return s;
  uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
  ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  rb += s & 0x00FF00FFu;
  ag += (s >> 8) & 0x00FF00FFu;
  uint32_t ovrb = rb & 0x01000100u, ovag = ag & 0x01000100u;
  rb = (rb | (ovrb - (ovrb >> 8))) & 0x00FF00FFu;
  ag = (ag | (ovag - (ovag >> 8))) & 0x00FF00FFu;
  return rb | (ag << 8);
}

[[gnu::always_inline]] inline uint32_t AddSaturated(uint32_t s, uint32_t d) {
  uint32_t rb = (s & 0x00FF00FFu) + (d & 0x00FF00FFu);
  uint32_t ag = ((s >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu);
  uint32_t ovrb = rb & 0x01000100u, ovag = ag & 0x01000100u;
  rb = (rb | (ovrb - (ovrb >> 8))) & 0x00FF00FFu;
  ag = (ag | (ovag - (ovag >> 8))) & 0x00FF00FFu;
  return rb | (ag << 8);
}

inline uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t a = (c00 >> shift) & 255, b = (c10 >> shift) & 255, c = (c01 >> shift) & 255, d = (c11 >> shift) & 255;
    uint32_t top = a * (256 - fx) + b * fx;
    uint32_t bottom = c * (256 - fx) + d * fx;
    out |= ((top * (256 - fy) + bottom * fy + 32768) >> 16) << shift;
  }
  return out;
}

inline int32_t ClampIndex(int64_t i, int32_t size) { return int32_t(std::clamp<int64_t>(i, 0, size - 1)); }

// Texel fetchers: a small object per span that yields the texel of pixel i.
template <Fetch F>
struct Fetcher;

template <>
struct Fetcher<Fetch::None> {
  Fetcher(const PipelineState&, const PrimitiveInputs&, const SpanArgs&) {}
  uint32_t operator()(int) const { return kOpaqueBlack; }
};

template <>
struct Fetcher<Fetch::QuadPoint> {
  const uint32_t* row;
  const int32_t* cols;
  Fetcher(const PipelineState& ps, const PrimitiveInputs& in, const SpanArgs& sa)
      : row(ps.texture->texels + size_t(sa.row0) * ps.texture->width), cols(in.columns + (sa.x - in.quadLeft)) {}
  uint32_t operator()(int i) const { return row[cols[i]]; }
};

template <>
struct Fetcher<Fetch::QuadLinear> {
  const uint32_t* row0;
  const uint32_t* row1;
  const LinearTap* taps;
  uint32_t fy;
  Fetcher(const PipelineState& ps, const PrimitiveInputs& in, const SpanArgs& sa)
      : row0(ps.texture->texels + size_t(sa.row0) * ps.texture->width),
        row1(ps.texture->texels + size_t(sa.row1) * ps.texture->width),
        taps(in.linearColumns + (sa.x - in.quadLeft)),
        fy(sa.rowWeight) {}
  uint32_t operator()(int i) const {
    const LinearTap& t = taps[i];
    return Bilinear(row0[t.i0], row0[t.i1], row1[t.i0], row1[t.i1], t.f, fy);
  }
};

template <>
struct Fetcher<Fetch::TriPoint> {
  const TexelImage* tex;
  int64_t s, t, ds, dt;
  Fetcher(const PipelineState& ps, const PrimitiveInputs&, const SpanArgs& sa)
      : tex(ps.texture), s(sa.s), t(sa.t), ds(sa.ds), dt(sa.dt) {}
  uint32_t operator()(int i) const {
    int32_t x = ClampIndex((s + ds * i) >> 32, tex->width);
    int32_t y = ClampIndex((t + dt * i) >> 32, tex->height);
    return tex->texels[size_t(y) * tex->width + x];
  }
};

template <>
struct Fetcher<Fetch::TriLinear> {
  const TexelImage* tex;
  int64_t s, t, ds, dt;
  Fetcher(const PipelineState& ps, const PrimitiveInputs&, const SpanArgs& sa)
      : tex(ps.texture), s(sa.s), t(sa.t), ds(sa.ds), dt(sa.dt) {}
  uint32_t operator()(int i) const {
    int64_t si = s + ds * i, ti = t + dt * i;
    int64_t x = si >> 32, y = ti >> 32;
    uint32_t fx = uint32_t(si >> 24) & 255, fy = uint32_t(ti >> 24) & 255;
    int32_t x0 = ClampIndex(x, tex->width), x1 = ClampIndex(x + 1, tex->width);
    int32_t y0 = ClampIndex(y, tex->height), y1 = ClampIndex(y + 1, tex->height);
    const uint32_t* r0 = tex->texels + size_t(y0) * tex->width;
    const uint32_t* r1 = tex->texels + size_t(y1) * tex->width;
    return Bilinear(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
  }
};

// One pixel of a specialised state combination: texel (modulated unless
// the colour is white), alpha test "greater than the reference", LESSEQUAL
// depth on a constant depth, and one of the known blends.
template <Fetch F, bool White, bool AlphaTest, BlendKind B, DepthKind D>
[[gnu::always_inline]] inline void FastPixel(const Fetcher<F>& fetch, uint32_t colour, uint32_t alphaRef,
                                             uint32_t zq, uint32_t* __restrict dst, uint32_t* __restrict zb,
                                             int i) {
  uint32_t src;
  if constexpr (F == Fetch::None) {
    src = colour;
  } else {
    src = fetch(i);
    if constexpr (!White) src = ModulateArgb(src, colour);
    if constexpr (AlphaTest) {
      if ((src >> 24) <= alphaRef) return;
    }
  }
  if constexpr (D == DepthKind::TestWrite && B == BlendKind::NoColour && (F == Fetch::None || !AlphaTest)) {
    // A depth-only pass: less-or-equal with writing is a minimum.
    zb[i] = std::min(zb[i], zq);
    return;
  }
  if constexpr (D != DepthKind::Off) {
    if (zq > zb[i]) return;
    if constexpr (D == DepthKind::TestWrite) zb[i] = zq;
  }
  if constexpr (B == BlendKind::Replace) dst[i] = src;
  else if constexpr (B == BlendKind::Premultiplied) dst[i] = BlendPremultiplied(src, dst[i]);
  else if constexpr (B == BlendKind::Add) dst[i] = AddSaturated(src, dst[i]);
}

// The vector loop of a specialised combination (point-sampled quads or
// untextured spans), or nullptr when there is none or no SSE2. For
// point-sampled quads, *runs (when given) receives the loop over visible runs.
SpanFunc SelectVectorSpan(Fetch fetch, bool consecutiveColumns, bool white, bool alphaTest, BlendKind blend,
                          DepthKind depth, RunsFunc* runs);

}  // namespace pze::d3d8
