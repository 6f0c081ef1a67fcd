// Span loops. The generic loop follows every state at run time and is the
// reference; the specialised loops are instances of one template for the
// combinations frames are made of (opaque or premultiplied or additive
// quads, depth-only mask passes, untextured fills), with all decisions taken
// at compile time so the inner loop has no state switches.
#include <algorithm>
#include <cstring>

#include "platform/d3d8/SoftFormats.h"
#include "platform/d3d8/SoftRaster.h"
#include "platform/d3d8/SoftSpanPixel.h"

namespace pze::d3d8 {

namespace {

// ---- the generic loop ----

inline uint32_t Channel(int64_t v) {
  // The value is 32.32 fixed point: adding 2^31 before the shift rounds to the nearest integer, so
  // 200.6 becomes 201. Interpolation can overshoot past the ends of a span, so the result is
  // clamped to 0..255.
  int64_t c = (v + (int64_t(1) << 31)) >> 32;
  return uint32_t(std::clamp<int64_t>(c, 0, 255));
}

inline uint32_t Select(Source s, uint32_t tex, uint32_t diffuse, uint32_t mask) {
  switch (s) {
    case Source::Texture: return tex & mask;
    case Source::Modulate: return ModulateArgb(tex, diffuse) & mask;
    default: return diffuse & mask;
  }
}

// Only ZERO, SRCALPHA and INVSRCALPHA are told apart. Every other blend factor falls through to
// 255, which makes it act as ONE.
inline uint32_t Factor(D3DBLEND f, uint32_t srcAlpha) {
  switch (f) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    default: return 255;
  }
}

// Each channel is src·fs/255 + dst·fd/255, saturated at 255. Example with SRCALPHA/INVSRCALPHA,
// source channel 200, source alpha 128 and destination 100: roughly 100 + 50 gives 150.
inline uint32_t BlendGeneric(const PipelineState& ps, uint32_t s, uint32_t d) {
  uint32_t sa = s >> 24;
  uint32_t fs = Factor(ps.srcBlend, sa), fd = Factor(ps.destBlend, sa);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t v = Mul255((s >> shift) & 255, fs) + Mul255((d >> shift) & 255, fd);
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

inline uint32_t ChannelMask(uint32_t writeMask) {
  return ((writeMask & D3DCOLORWRITEENABLE_RED) ? 0x00FF0000u : 0) |
         ((writeMask & D3DCOLORWRITEENABLE_GREEN) ? 0x0000FF00u : 0) |
         ((writeMask & D3DCOLORWRITEENABLE_BLUE) ? 0x000000FFu : 0) |
         ((writeMask & D3DCOLORWRITEENABLE_ALPHA) ? 0xFF000000u : 0);
}

// Tests run in the order alpha, stencil, depth, and any failure skips the pixel. The stencil value
// is only compared here, as Compare(func, ref, stored); it is never written.
template <Fetch F>
void GenericSpan(const PipelineState& ps, const PrimitiveInputs& in, const SpanArgs& sa) {
  Fetcher<F> fetch(ps, in, sa);
  uint32_t* dst = ps.colour + size_t(sa.y) * ps.colourPitch + sa.x;
  uint32_t* zb = ps.depth ? ps.depth + size_t(sa.y) * ps.depthPitch + sa.x : nullptr;
  // Stencil rows share the depth pitch, because both buffers of a depth/stencil surface are one
  // entry per pixel with pitch = width.
  uint8_t* sb = ps.stencil ? ps.stencil + size_t(sa.y) * ps.depthPitch + sa.x : nullptr;
  const uint32_t writeBits = ChannelMask(ps.colourMask);
  const bool textured = F != Fetch::None;
  for (int i = 0; i < sa.n; ++i) {
    // Untextured spans see opaque black as the texel, so a source of Texture or Modulate still
    // gets a defined value.
    uint32_t tex = textured ? fetch(i) : kOpaqueBlack;
    uint32_t diffuse = in.colour;
    if (!in.constantColour) {
      diffuse = (Channel(sa.c[0] + sa.dc[0] * i) << 24) | (Channel(sa.c[1] + sa.dc[1] * i) << 16) |
                (Channel(sa.c[2] + sa.dc[2] * i) << 8) | Channel(sa.c[3] + sa.dc[3] * i);
    }
    uint32_t src = Select(ps.colourSource, tex, diffuse, 0x00FFFFFFu) | Select(ps.alphaSource, tex, diffuse, 0xFF000000u);
    if (ps.alphaTest && !Compare(ps.alphaFunc, src >> 24, ps.alphaRef)) continue;
    if (ps.stencilTest && !Compare(ps.stencilFunc, ps.stencilRef, sb[i])) continue;
    if (ps.depthTest) {
      uint32_t zq = in.depth;
      if (!in.constantDepth) {
        // Uses the same round-to-nearest as Channel, clamped to the surface's depthMax.
        int64_t z = (sa.z + sa.dz * i + (int64_t(1) << 31)) >> 32;
        zq = uint32_t(std::clamp<int64_t>(z, 0, ps.depthMax));
      }
      if (!Compare(ps.depthFunc, zq, zb[i])) continue;
      if (ps.depthWrite) zb[i] = zq;
    }
    // This check comes after the depth write, so a pass with every colour channel masked off still
    // updates depth.
    if (writeBits == 0) continue;
    uint32_t out = ps.blend ? BlendGeneric(ps, src, dst[i]) : src;
    out = (out & writeBits) | (dst[i] & ~writeBits);
    // On a 565 target the stored ARGB is quantized, so later reads and blends see what the format
    // can hold.
    if (ps.target565) out = QuantizeForTarget(D3DFMT_R5G6B5, out);
    dst[i] = out;
  }
}

// ---- the specialised loops ----

template <Fetch F, bool White, bool AlphaTest, BlendKind B, DepthKind D>
void FastSpan(const PipelineState& ps, const PrimitiveInputs& in, const SpanArgs& sa) {
  // Per-primitive constants are read once per span. Every state decision inside FastPixel is made
  // at compile time.
  Fetcher<F> fetch(ps, in, sa);
  uint32_t* dst = ps.colour + size_t(sa.y) * ps.colourPitch + sa.x;
  uint32_t* zb = nullptr;
  if constexpr (D != DepthKind::Off) zb = ps.depth + size_t(sa.y) * ps.depthPitch + sa.x;
  const uint32_t zq = in.depth, colour = in.colour, alphaRef = ps.alphaRef;
  const int n = sa.n;
  for (int i = 0; i < n; ++i) FastPixel<F, White, AlphaTest, B, D>(fetch, colour, alphaRef, zq, dst, zb, i);
}

// Untextured spans without depth are plain fills or one blend per pixel.
template <BlendKind B>
void FillSpan(const PipelineState& ps, const PrimitiveInputs& in, const SpanArgs& sa) {
  // For NoColour no branch matches, so the span leaves the target untouched.
  uint32_t* __restrict dst = ps.colour + size_t(sa.y) * ps.colourPitch + sa.x;
  const uint32_t c = in.colour;
  if constexpr (B == BlendKind::Replace) {
    FillPixels(dst, size_t(sa.n), c);
  } else if constexpr (B == BlendKind::Premultiplied) {
    for (int i = 0; i < sa.n; ++i) dst[i] = BlendPremultiplied(c, dst[i]);
  } else if constexpr (B == BlendKind::Add) {
    for (int i = 0; i < sa.n; ++i) dst[i] = AddSaturated(c, dst[i]);
  }
}

// The Pick functions turn runtime state into template instances. Each default case stands for the
// last enumerator.
template <Fetch F, bool W, bool A, BlendKind B>
SpanFunc PickDepth(DepthKind d) {
  switch (d) {
    case DepthKind::Off: return &FastSpan<F, W, A, B, DepthKind::Off>;
    case DepthKind::Test: return &FastSpan<F, W, A, B, DepthKind::Test>;
    default: return &FastSpan<F, W, A, B, DepthKind::TestWrite>;
  }
}

template <Fetch F, bool W, bool A>
SpanFunc PickBlend(BlendKind b, DepthKind d) {
  switch (b) {
    case BlendKind::Replace: return PickDepth<F, W, A, BlendKind::Replace>(d);
    case BlendKind::Premultiplied: return PickDepth<F, W, A, BlendKind::Premultiplied>(d);
    case BlendKind::Add: return PickDepth<F, W, A, BlendKind::Add>(d);
    default: return PickDepth<F, W, A, BlendKind::NoColour>(d);
  }
}

template <Fetch F>
SpanFunc PickTextured(bool white, bool alphaTest, BlendKind b, DepthKind d) {
  if (white) return alphaTest ? PickBlend<F, true, true>(b, d) : PickBlend<F, true, false>(b, d);
  return alphaTest ? PickBlend<F, false, true>(b, d) : PickBlend<F, false, false>(b, d);
}

SpanFunc PickGeneric(Fetch f) {
  switch (f) {
    case Fetch::None: return &GenericSpan<Fetch::None>;
    case Fetch::QuadPoint: return &GenericSpan<Fetch::QuadPoint>;
    case Fetch::QuadLinear: return &GenericSpan<Fetch::QuadLinear>;
    case Fetch::TriPoint: return &GenericSpan<Fetch::TriPoint>;
    default: return &GenericSpan<Fetch::TriLinear>;
  }
}

// The blend of a state as one of the specialised kinds; false when none fits.
bool ClassifyBlend(const PipelineState& ps, BlendKind* out) {
  // A zero colour mask means NoColour whatever the blend is, and any partial mask needs the
  // generic loop. ZERO/ONE keeps the target, so it also counts as NoColour.
  if (ps.colourMask == 0) {
    *out = BlendKind::NoColour;
    return true;
  }
  if (ps.colourMask != 0xF) return false;
  if (!ps.blend) {
    *out = BlendKind::Replace;
    return true;
  }
  auto s = ps.srcBlend, d = ps.destBlend;
  if (s == D3DBLEND_ONE && d == D3DBLEND_ZERO) *out = BlendKind::Replace;
  else if (s == D3DBLEND_ONE && d == D3DBLEND_INVSRCALPHA) *out = BlendKind::Premultiplied;
  else if (s == D3DBLEND_ONE && d == D3DBLEND_ONE) *out = BlendKind::Add;
  else if (s == D3DBLEND_ZERO && d == D3DBLEND_ONE) *out = BlendKind::NoColour;
  else return false;
  return true;
}

}  // namespace

// True when a point-sampled quad with white colour stores exactly its texels. With no alpha-0
// texels, "greater than 0" passes every pixel. A premultiplied blend of texels that all have alpha
// 255 returns the source unchanged.
bool QuadCopiesTexels(const PipelineState& ps, const PrimitiveInputs& in) {
  if (in.fetch != Fetch::QuadPoint || in.colour != 0xFFFFFFFFu || ps.target565 ||
      ps.stencilTest || ps.depthTest || ps.colourSource != Source::Modulate || ps.alphaSource != Source::Modulate)
    return false;
  if (ps.alphaTest && (ps.alphaFunc != D3DCMP_GREATER || ps.alphaRef != 0 || ps.texture->anyZeroAlpha)) return false;
  BlendKind b;
  if (!ClassifyBlend(ps, &b)) return false;
  // Blending keeps the target under every texel below alpha 255.
  if (b == BlendKind::Premultiplied && (ps.texture->anyPartialAlpha || ps.texture->anyZeroAlpha)) return false;
  return b == BlendKind::Replace || b == BlendKind::Premultiplied;
}

SpanFunc SelectSpanFunc(const PipelineState& ps, const PrimitiveInputs& in, SpanPath path, RunsFunc* runs) {
  // Each of these states is handled only by the generic loop.
  if (path == SpanPath::Generic || ps.target565 || ps.stencilTest || !in.constantColour) return PickGeneric(in.fetch);
  BlendKind blend;
  if (!ClassifyBlend(ps, &blend)) return PickGeneric(in.fetch);
  DepthKind depth = DepthKind::Off;
  if (ps.depthTest) {
    // Only LESSEQUAL on a constant depth is specialised. This matches the zq > zb rejection in
    // FastPixel.
    if (ps.depthFunc != D3DCMP_LESSEQUAL || !in.constantDepth) return PickGeneric(in.fetch);
    depth = ps.depthWrite ? DepthKind::TestWrite : DepthKind::Test;
  }
  // The vector loops compare depths as signed 32-bit integers.
  const bool vector = path == SpanPath::Vector && ps.depthMax < 0x80000000u;
  if (in.fetch == Fetch::None) {
    // Untextured: the colour is the diffuse colour; an alpha test on it is
    // decided once per primitive by the caller.
    if (ps.colourSource != Source::Diffuse || ps.alphaSource != Source::Diffuse) return PickGeneric(in.fetch);
    // An opaque replace with no depth is a plain fill, taken before the vector loops.
    if (depth == DepthKind::Off && blend == BlendKind::Replace) return &FillSpan<BlendKind::Replace>;
    if (vector)
      if (SpanFunc f = SelectVectorSpan(Fetch::None, false, false, false, blend, depth, nullptr)) return f;
    if (depth == DepthKind::Off) {
      switch (blend) {
        case BlendKind::Premultiplied: return &FillSpan<BlendKind::Premultiplied>;
        case BlendKind::Add: return &FillSpan<BlendKind::Add>;
        default: return &FillSpan<BlendKind::NoColour>;
      }
    }
    return PickBlend<Fetch::None, false, false>(blend, depth);
  }
  if (ps.colourSource != Source::Modulate || ps.alphaSource != Source::Modulate) return PickGeneric(in.fetch);
  // When the caller draws only the visible runs, texels of alpha 0 are never fetched.
  const bool zeroAlpha = ps.texture->anyZeroAlpha && !in.onlyVisibleTexels;
  bool alphaTest = ps.alphaTest;
  if (alphaTest) {
    if (ps.alphaFunc != D3DCMP_GREATER) return PickGeneric(in.fetch);
    // Without texels of alpha 0, "greater than 0" passes wherever the colour is opaque.
    if (ps.alphaRef == 0 && !zeroAlpha && (in.colour >> 24) == 255) alphaTest = false;
  }
  const bool white = in.colour == 0xFFFFFFFFu;
  // Opaque texels replace the target; texels of alpha 0 would keep it unless
  // the test discards them, and filtering them with opaque ones gives alphas between.
  const bool point = in.fetch == Fetch::QuadPoint || in.fetch == Fetch::TriPoint;
  // With white colour and no partial alpha, texels have alpha 255, which blends to the source
  // itself. Alpha-0 texels are allowed only when point sampling and the alpha test discard them.
  if (blend == BlendKind::Premultiplied && white && !ps.texture->anyPartialAlpha &&
      (!zeroAlpha || (point && alphaTest)))
    blend = BlendKind::Replace;
  // The vector loops return nullptr without SSE2 or for fetches they lack. In that case the scalar
  // specialised loops below are used.
  if (vector)
    if (SpanFunc f = SelectVectorSpan(in.fetch, in.consecutiveColumns, white, alphaTest, blend, depth, runs)) return f;
  switch (in.fetch) {
    case Fetch::QuadPoint: return PickTextured<Fetch::QuadPoint>(white, alphaTest, blend, depth);
    case Fetch::QuadLinear: return PickTextured<Fetch::QuadLinear>(white, alphaTest, blend, depth);
    case Fetch::TriPoint: return PickTextured<Fetch::TriPoint>(white, alphaTest, blend, depth);
    default: return PickTextured<Fetch::TriLinear>(white, alphaTest, blend, depth);
  }
}

}  // namespace pze::d3d8
