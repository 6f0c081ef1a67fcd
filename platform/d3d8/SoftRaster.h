// The software rasterizer's pipeline: the per-draw state resolved from the
// device's render states (PipelineState), the per-span inputs that triangle
// and quad setup produce (SpanArgs), and the span loops that write pixels.
//
// Arithmetic, exactly:
// - colour products round: mul(a, b) = round(a * b / 255) for 0..255;
// - MODULATE gives mul(texel, diffuse) per channel;
// - blending gives min(255, mul(src, srcFactor) + mul(dst, destFactor));
// - bilinear weights are 8-bit: fx = floor(frac(s - 0.5) * 256), the result
//   (sum of texel * weight + 32768) >> 16 with weights (256 - fx)(256 - fy) ...;
// - depth is round(clamp(z, 0, 1) * (2^bits - 1)) and compared as an integer.
#pragma once

#include <algorithm>
#include <cstdint>

#include <d3d8types.h>

#include "platform/d3d8/SoftResources.h"

namespace pze::d3d8 {

enum class Fetch { None, QuadPoint, QuadLinear, TriPoint, TriLinear };
enum class Source { Diffuse, Texture, Modulate };

// One column of a quad's bilinear table: the two texel columns and the weight.
struct LinearTap {
  int32_t i0, i1;
  uint32_t f;  // 0..255, weight of i1
};

struct PipelineState {
  // Target: ARGB colour rows and depth/stencil rows (pitch in pixels).
  uint32_t* colour = nullptr;
  int colourPitch = 0;
  bool target565 = false;
  uint32_t* depth = nullptr;
  uint8_t* stencil = nullptr;
  int depthPitch = 0;
  uint32_t depthMax = 0;

  // Texture stage 0.
  const TexelImage* texture = nullptr;
  bool linear = false;
  Source colourSource = Source::Diffuse;
  Source alphaSource = Source::Diffuse;

  // Per-fragment operations.
  bool alphaTest = false;
  D3DCMPFUNC alphaFunc = D3DCMP_ALWAYS;
  uint32_t alphaRef = 0;
  bool stencilTest = false;
  D3DCMPFUNC stencilFunc = D3DCMP_ALWAYS;
  uint32_t stencilRef = 0;
  bool depthTest = false;
  D3DCMPFUNC depthFunc = D3DCMP_LESSEQUAL;
  bool depthWrite = false;
  bool blend = false;
  D3DBLEND srcBlend = D3DBLEND_ONE;
  D3DBLEND destBlend = D3DBLEND_ZERO;
  uint32_t colourMask = 0xF;  // D3DCOLORWRITEENABLE bits
};

// Constant inputs of one primitive plus the quad tables.
struct PrimitiveInputs {
  Fetch fetch = Fetch::None;
  bool constantColour = true;
  uint32_t colour = 0;  // when constant
  bool constantDepth = true;
  uint32_t depth = 0;  // quantized, when constant
  const int32_t* columns = nullptr;      // QuadPoint: texel column per pixel, from the span's x
  const LinearTap* linearColumns = nullptr;  // QuadLinear
  int quadLeft = 0;                      // pixel x of columns[0]
  bool consecutiveColumns = false;       // QuadPoint: columns[i] == columns[0] + i
  bool onlyVisibleTexels = false;        // spans are drawn only over texels of alpha above 0
};

// One span: n pixels from (x, y). Interpolants are 32.32 fixed point at the
// first pixel plus their step per pixel: texel coordinates (already less 0.5
// for bilinear), depth in depth units, colour channels 0..255 (A, R, G, B).
struct SpanArgs {
  int x = 0, y = 0, n = 0;
  // Quads: texel row (point) or rows and weight (bilinear).
  int32_t row0 = 0, row1 = 0;
  uint32_t rowWeight = 0;
  int64_t s = 0, t = 0, ds = 0, dt = 0;
  int64_t z = 0, dz = 0;
  int64_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
};

using SpanFunc = void (*)(const PipelineState&, const PrimitiveInputs&, const SpanArgs&);

// A run of visible texels as pixels of a quad: offset from the quad's left, count.
struct Piece {
  int offset, count;
};

// Which pixels of a point-sampled quad show which texel columns, when the
// columns are not consecutive (magnified or mirrored quads): the columns'
// range, and per texel column c from lo to hi + 1 the number of pixels
// before it (columns increasing) or from it on (decreasing).
struct ColumnIndex {
  int32_t lo = 0, hi = -1;
  bool increasing = true;
  const int32_t* counts = nullptr;  // counts[c - lo]
};

// The first of the [begin, end) column pairs from run to end whose end lies
// beyond column lo.
inline const int32_t* FirstRunEndingAfter(const int32_t* run, const int32_t* end, int32_t lo) {
  if (run == end || run[1] > lo) return run;  // mostly: quads start at their cel's left edge
  size_t count = size_t(end - run) / 2;
  while (count > 0) {
    const size_t half = count / 2;
    if (run[2 * half + 1] <= lo) {
      run += 2 * (half + 1);
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return run;
}

// Calls visit(a, b) for the [a, b) parts of a texel row's visible runs
// that lie within columns lo..hi, left to right.
template <class Visit>
[[gnu::always_inline]] inline void ForEachVisibleRun(const TexelImage& tex, int32_t row, int32_t lo, int32_t hi,
                                                     Visit&& visit) {
  const int32_t* end = tex.runs + 2 * size_t(tex.runStart[row + 1]);
  for (const int32_t* run = FirstRunEndingAfter(tex.runs + 2 * size_t(tex.runStart[row]), end, lo);
       run < end && run[0] <= hi; run += 2)
    visit(std::max(run[0], lo), std::min(run[1], hi + 1));
}

// The visible runs of a texel row as pieces of the quad's pixels; returns
// how many were written to out (room for (hi - lo) / 2 + 2 of them).
inline int RowPieces(const TexelImage& tex, int32_t row, const ColumnIndex& index, Piece* out) {
  const int32_t* counts = index.counts - index.lo;
  int n = 0;
  ForEachVisibleRun(tex, row, index.lo, index.hi, [&](int32_t a, int32_t b) {
    const int i0 = index.increasing ? counts[a] : counts[b];
    const int i1 = index.increasing ? counts[b] : counts[a];
    if (i0 != i1) out[n++] = {i0, i1 - i0};
  });
  return n;
}

// The rows of a point-sampled quad drawn only over runs of visible texels:
// pixel (x + i, y + r) shows texel row rows[r]. Over consecutive columns
// pixel x shows column `first` and the quad spans columns first..last;
// otherwise `columns` holds the n pixels' columns, `index` maps runs to
// pixels, and pieces and texels are room for one row's pieces and texels.
struct QuadRows {
  int x = 0, y = 0, count = 0;
  const int32_t* rows = nullptr;
  int32_t first = 0, last = 0;
  const int32_t* columns = nullptr;
  const ColumnIndex* index = nullptr;
  Piece* pieces = nullptr;
  uint32_t* texels = nullptr;
};

using RunsFunc = void (*)(const PipelineState&, const PrimitiveInputs&, const QuadRows&);

// Which loops may draw: only the generic one (the reference, which handles
// every state), also the scalar loops specialised per state, or also the
// vector (SSE2) loops where the state has one.
enum class SpanPath { Generic, Scalar, Vector };

// Picks the loop for a primitive: a specialised one when the state is one
// of the common combinations and the path allows it, else the generic one.
// With `runs`, a quad loop over visible runs is handed out there too when
// the vector loops have one for point-sampled quads (else it is left alone).
SpanFunc SelectSpanFunc(const PipelineState& ps, const PrimitiveInputs& in, SpanPath path, RunsFunc* runs = nullptr);

// Whether every pixel of a point-sampled quad takes its texel unchanged:
// opaque, unmodulated, without tests. Such rows are copies of texels, and
// rows of the same texel row are copies of each other.
bool QuadCopiesTexels(const PipelineState& ps, const PrimitiveInputs& in);

// Sets n pixels (or depths) to one value.
void FillPixels(uint32_t* p, size_t n, uint32_t value);

inline uint32_t Mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline bool Compare(D3DCMPFUNC f, uint32_t a, uint32_t b) {
  switch (f) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return a < b;
    case D3DCMP_EQUAL: return a == b;
    case D3DCMP_LESSEQUAL: return a <= b;
    case D3DCMP_GREATER: return a > b;
    case D3DCMP_NOTEQUAL: return a != b;
    case D3DCMP_GREATEREQUAL: return a >= b;
    default: return true;
  }
}

}  // namespace pze::d3d8
