/*
 * Draws the triangles of one list or fan call into the band of rows given to Draw. Draw stores the
 * pipeline state and clip, then reads triangles one at a time. When two triangles form an
 * axis-aligned rectangle with one depth, one colour and matching corner texture coordinates,
 * TryQuad draws them through DrawQuad. DrawQuad computes texel columns and rows once, then copies
 * texel rows, draws spans over visible runs, or calls the span function on each row. Other
 * triangles are culled, then DrawTriangle builds attribute planes, finds each covered row with
 * fixed-point edge functions, and passes each span to the selected span function.
 */
#include "platform/d3d8/SoftRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pze::d3d8 {

namespace {

// ToFixed multiplies by this, so span start values and steps carry 32 fractional bits.
constexpr double kFixedOne = 4294967296.0;  // 32.32 fixed point
// A triangle with any vertex beyond this magnitude on either axis is clipped by ClipPolygon before
// coverage.
constexpr double kGuardBand = 262144.0;     // beyond this, triangles are clipped first
// A row whose interpolant reaches this magnitude at either end is drawn pixel by pixel with
// clamped values instead of being stepped.
constexpr double kWild = 536870912.0;       // interpolants beyond this are evaluated per pixel
// Snap clamps positions to plus or minus this before scaling by 256.
constexpr double kCoordLimit = 1073741824.0;

// An attribute as a plane over screen positions.
struct Plane {
  // a0 is the value at the reference point (x0, y0), and dx, dy are its change per pixel in x and
  // y.
  double a0 = 0, dx = 0, dy = 0, x0 = 0, y0 = 0;
  double At(double x, double y) const { return a0 + dx * (x - x0) + dy * (y - y0); }
};

// det is twice the signed screen area of the three vertices; callers drop zero-area triangles, so
// Make never divides by zero.
struct TriangleSetup {
  const SoftVertex* v[3];
  double det;
  // Solves for the gradient from the attribute's differences along the two edges from v[0]: for
  // vertices (0,0), (2,0), (0,2) with det 4 and values 0, 2, 4, dx = (2*2 - 4*0)/4 = 1 and dy =
  // (4*2 - 2*0)/4 = 2, so At(2,0) = 2 and At(0,2) = 4.
  Plane Make(double a0, double a1, double a2) const {
    double ex1 = double(v[1]->x) - v[0]->x, ey1 = double(v[1]->y) - v[0]->y;
    double ex2 = double(v[2]->x) - v[0]->x, ey2 = double(v[2]->y) - v[0]->y;
    Plane p;
    p.a0 = a0;
    p.x0 = v[0]->x;
    p.y0 = v[0]->y;
    p.dx = ((a1 - a0) * ey2 - (a2 - a0) * ey1) / det;
    p.dy = ((a2 - a0) * ex1 - (a1 - a0) * ex2) / det;
    return p;
  }
};

// Positions become integers in 1/256 pixel, rounded to nearest: 10.3 gives 2636.8, which rounds to
// 2637.
int64_t Snap(double v) { return int64_t(std::nearbyint(std::clamp(v, -kCoordLimit, kCoordLimit) * 256.0)); }

// C++ division truncates toward zero, so a negative quotient with a remainder is lowered by one:
// -5 / 256 gives 0, corrected to -1.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
// ceil(a/b) = -floor(-a/b): 300 / 256 gives -floor(-1.17) = 2.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// floor(v) for v well inside the 32-bit integer range, without a library call.
double FloorSmall(double v) {
  // Truncation toward zero, lowered by one for negative non-integers: -1.5 truncates to -1, which
  // is above -1.5, so the result is -2.
  const double t = double(int32_t(v));
  return t > v ? t - 1 : t;
}

// Start values are floored and steps are rounded to nearest.
int64_t ToFixed(double v) { return int64_t(std::floor(v * kFixedOne)); }
int64_t StepToFixed(double v) { return int64_t(std::nearbyint(v * kFixedOne)); }

// Depth is clamped to [0, 1] and then scaled: z 0.5 with depthMax 65535 gives 32767.5, which
// rounds to 32768.
uint32_t QuantizeDepth(float z, uint32_t depthMax) {
  return uint32_t(std::nearbyint(std::clamp(double(z), 0.0, 1.0) * depthMax));
}

// Only position, depth and texture coordinates are checked; rhw is not examined.
bool Finite(const SoftVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.u) && std::isfinite(v.v);
}

// Calls emit(py, xl, xr) for every covered row of the triangle (inclusive
// pixel range), inside the clip rectangle.
template <class Emit>
void CoverTriangle(const double* xs, const double* ys, const ClipRect& clip, Emit&& emit) {
  // Snapping makes the area and edge tests exact integers. A zero area covers nothing. A negative
  // area has two vertices swapped, so every edge function is non-negative inside whatever the
  // winding.
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = Snap(xs[i]);
    Y[i] = Snap(ys[i]);
  }
  int64_t det = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (det == 0) return;
  if (det < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  struct Edge {
    int64_t a, b, c;
  } e[3];
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    int64_t a = Y[i] - Y[j], b = X[j] - X[i];
    bool topLeft = a > 0 || (a == 0 && b > 0);
    // Each edge function a*X + b*Y + c is non-negative inside. Edges with a > 0, or horizontal
    // with b > 0, count as top-left and keep pixels lying exactly on them. Other edges have c
    // lowered by one, so a pixel centre exactly on an edge shared by two triangles goes to one of
    // them only.
    e[i] = {a, b, -(a * X[i] + b * Y[i]) - (topLeft ? 0 : 1)};
  }
  int64_t yMin = std::min({Y[0], Y[1], Y[2]}), yMax = std::max({Y[0], Y[1], Y[2]});
  // Pixel centres are integer rows: a snapped top of 2637 (10.3) gives first row 11, and a bottom
  // of 5120 (20.0) includes row 20.
  int64_t py0 = std::max<int64_t>(CeilDiv(yMin, 256), clip.y0);
  int64_t py1 = std::min<int64_t>(FloorDiv(yMax, 256), clip.y1 - 1);
  for (int64_t py = py0; py <= py1; ++py) {
    int64_t lo = clip.x0, hi = clip.x1 - 1;
    for (const Edge& ed : e) {
      int64_t k = ed.b * (py * 256) + ed.c;  // the edge holds where a * X + k >= 0
      // With X = px * 256, the edge bounds px: a positive a gives px >= ceil(-k / (a*256)), a
      // negative a gives px <= floor(k / (-a*256)). With a zero, k < 0 puts the whole row outside,
      // so the range is emptied.
      if (ed.a > 0) lo = std::max(lo, CeilDiv(-k, ed.a * 256));
      else if (ed.a < 0) hi = std::min(hi, FloorDiv(k, -ed.a * 256));
      else if (k < 0) hi = lo - 1;
    }
    // Rows where the edges leave no pixel inside the clip emit nothing.
    if (lo <= hi) emit(int(py), int(lo), int(hi));
  }
}

// Clips a polygon to a rectangle (for triangles reaching far outside).
int ClipPolygon(double* xs, double* ys, int n, double x0, double y0, double x1, double y1) {
  // Each of the four passes keeps the inside vertices and adds a crossing point where an edge
  // changes sides. A triangle grows by at most one vertex per side, to seven, which fits these
  // buffers and the eight-entry arrays of DrawTriangle.
  double bx[16], by[16];
  for (int side = 0; side < 4; ++side) {
    int m = 0;
    auto inside = [&](double x, double y) {
      switch (side) {
        case 0: return x >= x0;
        case 1: return x <= x1;
        case 2: return y >= y0;
        default: return y <= y1;
      }
    };
    auto cross = [&](double ax, double ay, double bx_, double by_, double* ox, double* oy) {
      double t;
      switch (side) {
        case 0: t = (x0 - ax) / (bx_ - ax); break;
        case 1: t = (x1 - ax) / (bx_ - ax); break;
        case 2: t = (y0 - ay) / (by_ - ay); break;
        default: t = (y1 - ay) / (by_ - ay); break;
      }
      *ox = ax + (bx_ - ax) * t;
      *oy = ay + (by_ - ay) * t;
    };
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      bool in0 = inside(xs[i], ys[i]), in1 = inside(xs[j], ys[j]);
      if (in0) {
        bx[m] = xs[i];
        by[m] = ys[i];
        ++m;
      }
      // Crossing points are computed only when the endpoints lie on opposite sides, so the
      // coordinate difference that cross divides by is never zero.
      if (in0 != in1) {
        cross(xs[i], ys[i], xs[j], ys[j], &bx[m], &by[m]);
        ++m;
      }
    }
    n = m;
    std::copy(bx, bx + n, xs);
    std::copy(by, by + n, ys);
    // Fewer than three vertices left means the polygon lies outside, so 0 is returned.
    if (n < 3) return 0;
  }
  return n;
}

// The point-sampled texel index of count pixels from `first` on:
// floor(start + (pixel - origin) * step) clamped to [0, last]; whether they
// are consecutive. `vector` clamps first, then truncates, which is the same,
// two at a time; else the defining floor is taken.
bool TexelIndices(int32_t* out, int count, int first, double start, double step, double origin, double last,
                  bool vector) {
  auto one = [&](int i) {
    const double v = start + (double(first + i) - origin) * step;
    // For start 0.5, step 2 and origin equal to first, pixels give 0.5, 2.5, 4.5, so indices 0, 2,
    // 4, and these are not consecutive. The vector form clamps to [0, last] before truncating; the
    // value is then never negative, so truncation equals floor.
    return vector ? int32_t(std::min(std::max(v, 0.0), last)) : int32_t(std::clamp(std::floor(v), 0.0, last));
  };
  const int32_t base = one(0);
  bool consecutive = true;
  int i = 0;
#ifdef __SSE2__
  if (vector) {
    // Four pixels per iteration: each half of the four lanes is converted as two doubles, and the
    // two results are packed back into four int32. differs collects the XOR against base + i +
    // lane, so any set bit means the indices are not consecutive. The scalar loop below finishes
    // the remainder.
    const __m128d startv = _mm_set1_pd(start), stepv = _mm_set1_pd(step), originv = _mm_set1_pd(origin);
    const __m128d zero = _mm_setzero_pd(), lastv = _mm_set1_pd(last);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    auto two = [&](__m128i x) {
      __m128d v = _mm_add_pd(startv, _mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(x), originv), stepv));
      return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(v, zero), lastv));
    };
    __m128i differs = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
      const __m128i x = _mm_add_epi32(_mm_set1_epi32(first + i), lanes);
      const __m128i c = _mm_unpacklo_epi64(two(x), two(_mm_srli_si128(x, 8)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), c);
      differs = _mm_or_si128(differs, _mm_xor_si128(c, _mm_add_epi32(_mm_set1_epi32(base + i), lanes)));
    }
    // The byte mask is 0xFFFF only when all sixteen bytes of differs are zero.
    consecutive = _mm_movemask_epi8(_mm_cmpeq_epi32(differs, _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  for (; i < count; ++i) {
    out[i] = one(i);
    consecutive &= out[i] == base + i;
  }
  return consecutive;
}

// The first value in [lo, hi) for which the predicate, true for a prefix of
// the range, fails; hi when it holds throughout.
template <class Predicate>
int64_t FirstFailing(int64_t lo, int64_t hi, Predicate&& holds) {
  // Binary search over a range where holds is true for a prefix: on [0, 8) with holds(x) = x < 5,
  // mid 4 holds, then 6 fails, then 5 fails, giving 5.
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (holds(mid)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace

void Rasterizer::Read(UINT index, SoftVertex* out) const {
  // Straight into place: a copy through a temporary would be read back
  // across its two halves, which the store buffer cannot forward.
  std::memcpy(out, vertices_ + size_t(index) * stride_, sizeof *out);
}

// Texture fetch is dropped when there is no texture or neither colour nor alpha comes from it.
bool Rasterizer::Prepare(PrimitiveInputs& in, PipelineState& local) {
  bool usesTexture = ps_.colourSource != Source::Diffuse || ps_.alphaSource != Source::Diffuse;
  if (!ps_.texture || !usesTexture) in.fetch = Fetch::None;
  // When every pixel has the same diffuse alpha (the top byte of the colour), the alpha test gives
  // the same result everywhere. A failing test draws nothing, and a passing test is turned off in
  // the local state.
  if (in.fetch == Fetch::None && in.constantColour && ps_.alphaTest && ps_.colourSource == Source::Diffuse &&
      ps_.alphaSource == Source::Diffuse) {
    if (!Compare(ps_.alphaFunc, in.colour >> 24, ps_.alphaRef)) return false;
    local.alphaTest = false;
  }
  return true;
}

bool Rasterizer::Culled(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c) const {
  if (options_.cull == D3DCULL_NONE) return false;
  // Zero-area triangles are never culled here; DrawTriangle drops them.
  double det = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
  // With y pointing down, a positive area is clockwise on the screen.
  return options_.cull == D3DCULL_CW ? det > 0 : det < 0;
}

void Rasterizer::Draw(const PipelineState& ps, const ClipRect& clip, const RasterOptions& options,
                      D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertices, UINT stride, RowRange rows) {
  // The clip rectangle cut to the band's rows bounds all pixel output; an empty cut returns before
  // any state is stored.
  cover_ = clip;
  cover_.y0 = std::max(clip.y0, rows.begin);
  cover_.y1 = std::min(clip.y1, rows.end);
  if (cover_.x0 >= cover_.x1 || cover_.y0 >= cover_.y1) return;
  ps_ = ps;
  clip_ = clip;
  options_ = options;
  vertices_ = vertices;
  stride_ = stride;
  // Fan triangle i uses vertices 0, i+1 and i+2; list triangle i uses 3i to 3i+2. A fan of four
  // vertices with count 2 gives (0,1,2) and (0,2,3).
  auto triangle = [&](UINT i, SoftVertex* out) {
    if (type == D3DPT_TRIANGLEFAN) {
      Read(0, &out[0]);
      Read(i + 1, &out[1]);
      Read(i + 2, &out[2]);
    } else {
      Read(3 * i, &out[0]);
      Read(3 * i + 1, &out[1]);
      Read(3 * i + 2, &out[2]);
    }
  };
  SoftVertex t0[3], t1[3];
  for (UINT i = 0; i < count;) {
    triangle(i, t0);
    // A successful quad uses both triangles; otherwise only triangle i is drawn, and triangle i+1
    // is read again on the next pass.
    if (i + 1 < count && !options_.noQuadPath) {
      triangle(i + 1, t1);
      if (TryQuad(t0, t1)) {
        i += 2;
        continue;
      }
    }
    if (!Culled(t0[0], t0[1], t0[2])) DrawTriangle(t0[0], t0[1], t0[2]);
    ++i;
  }
}

bool Rasterizer::TryQuad(const SoftVertex* tri0, const SoftVertex* tri1) {
  const SoftVertex* all[6] = {&tri0[0], &tri0[1], &tri0[2], &tri1[0], &tri1[1], &tri1[2]};
  const SoftVertex& f = *all[0];
  if (!Finite(f)) return false;
  // Every vertex must share the first vertex's depth and colour and use at most two x values and
  // two y values. The second value is taken from the first vertex that differs, and a third value
  // rejects the pair.
  float xa = f.x, xb = f.x, ya = f.y, yb = f.y;
  for (const SoftVertex* v : all) {
    if (v->z != f.z || v->colour != f.colour || !Finite(*v)) return false;
    if (v->x != xa && v->x != xb) {
      if (xa != xb) return false;
      xb = v->x;
    }
    if (v->y != ya && v->y != yb) {
      if (ya != yb) return false;
      yb = v->y;
    }
  }
  if (xa == xb || ya == yb) return false;
  float xL = std::min(xa, xb), xR = std::max(xa, xb), yT = std::min(ya, yb), yB = std::max(ya, yb);
  // Corners: bit 0 right, bit 1 bottom. Each corner keeps one (u, v).
  bool seen[4] = {false, false, false, false};
  float cu[4] = {0, 0, 0, 0}, cv[4] = {0, 0, 0, 0};
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int mask = 0;
    for (int k = 0; k < 3; ++k) {
      const SoftVertex* v = all[3 * t + k];
      // Each vertex is classed by corner. A triangle that uses one corner twice is rejected, and
      // vertices at the same corner must carry the same (u, v).
      int c = (v->x == xR ? 1 : 0) | (v->y == yB ? 2 : 0);
      if (mask & (1 << c)) return false;
      mask |= 1 << c;
      if (seen[c] && (cu[c] != v->u || cv[c] != v->v)) return false;
      seen[c] = true;
      cu[c] = v->u;
      cv[c] = v->v;
    }
    // Three bits of mask are set, so one corner of the four is missing and ctz finds it.
    missing[t] = __builtin_ctz(~mask & 15);
  }
  // The two triangles must be the halves on either side of one diagonal.
  if ((missing[0] ^ missing[1]) != 3) return false;
  // Texture coordinates must be axis-aligned: u equal on the left corners (0, 2) and on the right
  // (1, 3), v equal on the top (0, 1) and on the bottom (2, 3).
  if (cu[0] != cu[2] || cu[1] != cu[3] || cv[0] != cv[1] || cv[2] != cv[3]) return false;
  if (options_.cull != D3DCULL_NONE) {
    bool c0 = Culled(tri0[0], tri0[1], tri0[2]), c1 = Culled(tri1[0], tri1[1], tri1[2]);
    if (c0 != c1) return false;
    // Both halves culled: the pair counts as drawn and nothing is output.
    if (c0) return true;
  }
  DrawQuad(xL, xR, yT, yB, cu[0], cu[1], cv[0], cv[2], f.z, f.colour);
  return true;
}

void Rasterizer::DrawQuad(float xL, float xR, float yT, float yB, float uL, float uR, float vT, float vB, float z,
                          uint32_t colour) {
  // Columns and rows are half-open on the right and bottom: xL 0 and xR 4 cover pixels 0 to 3, so
  // adjacent quads share no pixel.
  int64_t px0 = std::max<int64_t>(CeilDiv(Snap(xL), 256), cover_.x0);
  int64_t px1 = std::min<int64_t>(CeilDiv(Snap(xR), 256) - 1, cover_.x1 - 1);
  int64_t py0 = std::max<int64_t>(CeilDiv(Snap(yT), 256), cover_.y0);
  int64_t py1 = std::min<int64_t>(CeilDiv(Snap(yB), 256) - 1, cover_.y1 - 1);
  if (px0 > px1 || py0 > py1) return;

  PrimitiveInputs in;
  in.fetch = ps_.linear ? Fetch::QuadLinear : Fetch::QuadPoint;
  in.colour = colour;
  in.depth = QuantizeDepth(z, ps_.depthMax);
  PipelineState local = ps_;
  // Prepare may turn the fetch to None or remove the alpha test from local.
  if (!Prepare(in, local)) return;
  const int n = int(px1 - px0 + 1);
  in.quadLeft = int(px0);

  const TexelImage* tex = ps_.texture;
  // With "alpha greater than a reference", texels of alpha 0 draw nothing:
  // only the pixels over runs of visible texels need to be visited.
  // The generic loops are the reference: they visit every pixel.
  const bool reference = options_.spans == SpanPath::Generic;
  const bool byRuns = !reference && in.fetch == Fetch::QuadPoint && local.alphaTest &&
                      local.alphaFunc == D3DCMP_GREATER && local.alphaSource != Source::Diffuse && tex->anyZeroAlpha;
  if (byRuns && tex->visibleTop == tex->visibleBottom) return;
  double t0 = 0, tStep = 0;
  if (in.fetch != Fetch::None) {
    const double w = tex->width, h = tex->height;
    // Linear sampling shifts by half a texel so texel centres fall on integers. sStep is texels
    // per pixel: u from 0 to 1 on a 256-wide texture over 512 pixels gives 0.5.
    const double half = ps_.linear ? 0.5 : 0.0;
    const double s0 = double(uL) * w - half, sStep = (double(uR) - uL) * w / (double(xR) - xL);
    t0 = double(vT) * h - half;
    tStep = (double(vB) - vT) * h / (double(yB) - yT);
    BuildColumns(ps_, in, px0, n, s0, sStep, xL, !reference);
  }

  const bool copies = !reference && in.fetch == Fetch::QuadPoint && QuadCopiesTexels(local, in);
  in.onlyVisibleTexels = byRuns;
  RunsFunc runs = nullptr;
  // SelectSpanFunc is given somewhere to store a row-runs function only in the by-runs case; when
  // it sets one, that function draws every row in one call.
  SpanFunc span = SelectSpanFunc(local, in, options_.spans, byRuns ? &runs : nullptr);
  // RowPieces and the runs function both need the column index, which depends on the columns that
  // BuildColumns has just computed.
  if (byRuns && !in.consecutiveColumns) IndexColumns(in, n);
  const int64_t rowsTop = py0;
  if (in.fetch == Fetch::QuadPoint) {
    rows_.resize(size_t(py1 - py0 + 1));
    // rows_ holds the texel row for each pixel row, measured from yT.
    TexelIndices(rows_.data(), int(py1 - py0 + 1), int(py0), t0, tStep, yT, tex->height - 1, !reference);
  }
  if (byRuns) {
    // The rows are monotonic in y: keep those whose texel rows have runs.
    const bool down = tStep >= 0;
    auto row = [&](int64_t py) { return rows_[size_t(py - rowsTop)]; };
    auto before = [&](int64_t py) { return down ? row(py) < tex->visibleTop : row(py) >= tex->visibleBottom; };
    auto notAfter = [&](int64_t py) { return down ? row(py) < tex->visibleBottom : row(py) >= tex->visibleTop; };
    const int64_t first = FirstFailing(py0, py1 + 1, before);
    py1 = FirstFailing(first, py1 + 1, notAfter) - 1;
    py0 = first;
  }
  if (runs) {
    QuadRows q;
    q.x = int(px0);
    q.y = int(py0);
    q.count = int(py1 - py0 + 1);
    // Offset into rows_ for the trimmed first row, since rows_ still starts at rowsTop.
    q.rows = rows_.data() + (py0 - rowsTop);
    q.first = in.columns[0];
    q.last = in.columns[0] + n - 1;
    if (!in.consecutiveColumns) {
      q.columns = in.columns;
      q.index = &columnIndex_;
      q.pieces = pieces_.data();
      gathered_.resize(size_t(n));
      q.texels = gathered_.data();
    }
    if (q.count > 0) runs(local, in, q);
    return;
  }
  SpanArgs sa;
  sa.x = int(px0);
  sa.n = n;
  int32_t lastRow = -1, piecesRow = -1;
  int pieceCount = 0;
  for (int64_t py = py0; py <= py1; ++py) {
    sa.y = int(py);
    if (in.fetch == Fetch::QuadPoint) {
      sa.row0 = rows_[size_t(py - rowsTop)];
      if (byRuns) {
        // Equal run starts for this row and the next mean the row has no visible texel.
        if (tex->runStart[sa.row0] == tex->runStart[sa.row0 + 1]) continue;
        if (in.consecutiveColumns) {
          // Pixels are texels moved: each visible run is one span.
          const int32_t lo = in.columns[0];
          ForEachVisibleRun(*tex, sa.row0, lo, lo + n - 1, [&](int32_t a, int32_t b) {
            // A pixel's offset equals its texel column minus lo: with lo 10, run [12, 15) is drawn
            // at px0 + 2 for 3 pixels.
            sa.x = int(px0) + (a - lo);
            sa.n = b - a;
            span(local, in, sa);
          });
          continue;
        }
        // Rows of a magnified quad repeat their texel row: its pieces are kept.
        if (sa.row0 != piecesRow) {
          piecesRow = sa.row0;
          pieceCount = RowPieces(*tex, sa.row0, columnIndex_, pieces_.data());
        }
        for (int p = 0; p < pieceCount; ++p) {
          sa.x = int(px0) + pieces_[size_t(p)].offset;
          sa.n = pieces_[size_t(p)].count;
          span(local, in, sa);
        }
        continue;
      }
      if (copies) {
        // out is pixel px0 of row py in the target, four bytes per pixel.
        uint32_t* out = local.colour + size_t(py) * local.colourPitch + px0;
        if (in.consecutiveColumns) {
          std::memcpy(out, tex->texels + size_t(sa.row0) * tex->width + in.columns[0], size_t(n) * 4);
          continue;
        }
        // Rows of a magnified quad repeat their texel row.
        if (sa.row0 == lastRow) {
          std::memcpy(out, out - local.colourPitch, size_t(n) * 4);
          continue;
        }
        lastRow = sa.row0;
      }
    } else if (in.fetch == Fetch::QuadLinear) {
      const double h = tex->height;
      // Clamping t keeps FloorSmall's int32 conversion in range. The two rows are clamped to the
      // texture, and the weight is the fraction in 1/256: t 3.25 gives rows 3 and 4 with weight
      // 64.
      const double t = std::clamp(t0 + (double(py) - yT) * tStep, -8.0, h + 8.0);
      const double fl = FloorSmall(t);
      sa.row0 = int32_t(std::clamp(fl, 0.0, h - 1));
      sa.row1 = int32_t(std::clamp(fl + 1, 0.0, h - 1));
      sa.rowWeight = uint32_t((t - fl) * 256.0);
    }
    span(local, in, sa);
  }
}

void Rasterizer::BuildColumns(const PipelineState& ps, PrimitiveInputs& in, int64_t px0, int n, double s0,
                              double sStep, float xL, bool vector) {
  const double w = ps.texture->width, xl = xL;
  if (in.fetch == Fetch::QuadPoint) {
    columns_.resize(size_t(n));
    int32_t* cols = columns_.data();
    const bool consecutive = TexelIndices(cols, n, int(px0), s0, sStep, xl, w - 1, vector);
    in.columns = cols;
    in.consecutiveColumns = consecutive;
    return;
  }
  taps_.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    // For s = -0.5, fl is -1, both taps clamp to column 0, and f is 128.
    const double s = std::clamp(s0 + (double(px0 + i) - xl) * sStep, -8.0, w + 8.0);
    const double fl = FloorSmall(s);
    LinearTap& tap = taps_[size_t(i)];
    tap.i0 = int32_t(std::clamp(fl, 0.0, w - 1));
    tap.i1 = int32_t(std::clamp(fl + 1, 0.0, w - 1));
    tap.f = uint32_t((s - fl) * 256.0);
  }
  in.linearColumns = taps_.data();
}

void Rasterizer::IndexColumns(const PrimitiveInputs& in, int n) {
  const int32_t* cols = in.columns;
  ColumnIndex& index = columnIndex_;
  // Columns are monotonic in x, so the first and last decide the direction and the bounds; n must
  // be at least 1.
  index.increasing = cols[n - 1] >= cols[0];
  index.lo = std::min(cols[0], cols[n - 1]);
  index.hi = std::max(cols[0], cols[n - 1]);
  columnCounts_.resize(size_t(index.hi - index.lo) + 2);
  index.counts = columnCounts_.data();
  pieces_.resize(size_t(index.hi - index.lo) / 2 + 2);
  int j = 0;
  // counts[c - lo] is how many pixels come before column c in pixel order. For columns 3, 3, 4, 6
  // it holds 0, 2, 3, 3, 4 for c = 3 to 7, so column c covers pixels counts[c - lo] to counts[c +
  // 1 - lo]. Decreasing columns count pixels with column >= c.
  if (index.increasing) {
    for (int32_t c = index.lo; c <= index.hi + 1; ++c) {
      while (j < n && cols[j] < c) ++j;
      columnCounts_[size_t(c - index.lo)] = j;
    }
  } else {
    for (int32_t c = index.hi + 1; c >= index.lo; --c) {
      while (j < n && cols[j] >= c) ++j;
      columnCounts_[size_t(c - index.lo)] = j;
    }
  }
}

void Rasterizer::DrawTriangle(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c) {
  if (!Finite(a) || !Finite(b) || !Finite(c)) return;
  TriangleSetup setup{{&a, &b, &c}, 0};
  setup.det = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
  if (setup.det == 0) return;

  PrimitiveInputs in;
  in.fetch = ps_.linear ? Fetch::TriLinear : Fetch::TriPoint;
  // Constant colour or depth skips that attribute's plane and interpolation.
  in.constantColour = a.colour == b.colour && a.colour == c.colour;
  in.colour = a.colour;
  in.constantDepth = a.z == b.z && a.z == c.z;
  in.depth = QuantizeDepth(a.z, ps_.depthMax);
  PipelineState local = ps_;
  if (!Prepare(in, local)) return;

  const bool textured = in.fetch != Fetch::None;
  const double half = ps_.linear ? 0.5 : 0.0;
  const double tw = textured ? ps_.texture->width : 0, th = textured ? ps_.texture->height : 0;
  Plane ps, pt, pz, pc[4];
  if (textured) {
    // Texture planes are in texel units, shifted by half a texel for linear sampling.
    ps = setup.Make(a.u * tw - half, b.u * tw - half, c.u * tw - half);
    pt = setup.Make(a.v * th - half, b.v * th - half, c.v * th - half);
  }
  const double dm = ps_.depthMax;
  if (!in.constantDepth) pz = setup.Make(a.z * dm, b.z * dm, c.z * dm);
  if (!in.constantColour) {
    for (int k = 0; k < 4; ++k) {
      // k = 0 takes the top byte of the colour and k = 3 the lowest.
      int shift = 24 - 8 * k;
      pc[k] = setup.Make((a.colour >> shift) & 255, (b.colour >> shift) & 255, (c.colour >> shift) & 255);
    }
  }
  SpanFunc span = SelectSpanFunc(local, in, options_.spans);

  auto emit = [&](int py, int xl, int xr) {
    SpanArgs sa;
    sa.x = xl;
    sa.y = py;
    sa.n = xr - xl + 1;
    double v0[7], v1[7], step[7];
    const Plane* planes[7] = {&ps, &pt, &pz, &pc[0], &pc[1], &pc[2], &pc[3]};
    bool used[7] = {textured, textured, !in.constantDepth, !in.constantColour, !in.constantColour,
                    !in.constantColour, !in.constantColour};
    bool wild = false;
    for (int k = 0; k < 7; ++k) {
      if (!used[k]) continue;
      v0[k] = planes[k]->At(xl, py);
      v1[k] = planes[k]->At(xr, py);
      step[k] = planes[k]->dx;
      // The negated comparison also marks NaN values as wild.
      wild |= !(std::fabs(v0[k]) < kWild && std::fabs(v1[k]) < kWild);
    }
    auto fill = [&](SpanArgs& out, const double* start, bool stepping) {
      int64_t* starts[7] = {&out.s, &out.t, &out.z, &out.c[0], &out.c[1], &out.c[2], &out.c[3]};
      int64_t* steps[7] = {&out.ds, &out.dt, &out.dz, &out.dc[0], &out.dc[1], &out.dc[2], &out.dc[3]};
      for (int k = 0; k < 7; ++k) {
        if (!used[k]) continue;
        *starts[k] = ToFixed(start[k]);
        *steps[k] = stepping ? StepToFixed(step[k]) : 0;
      }
    };
    if (!wild) {
      // A one-pixel span needs no step, so its steps are left zero.
      fill(sa, v0, sa.n > 1);
      span(local, in, sa);
      return;
    }
    // Extreme interpolants: each pixel on its own, with values clamped to a
    // range that samples, compares and clamps exactly as the true value would.
    const double limits[7][2] = {{-8, tw + 8}, {-8, th + 8}, {-1, dm + 1}, {-1, 256},
                                 {-1, 256},    {-1, 256},    {-1, 256}};
    for (int px = xl; px <= xr; ++px) {
      SpanArgs one = sa;
      one.x = px;
      one.n = 1;
      double at[7];
      for (int k = 0; k < 7; ++k)
        if (used[k]) at[k] = std::clamp(planes[k]->At(px, py), limits[k][0], limits[k][1]);
      fill(one, at, false);
      span(local, in, one);
    }
  };

  // Eight entries give room for the up to seven vertices that ClipPolygon can produce.
  double xs[8] = {a.x, b.x, c.x}, ys[8] = {a.y, b.y, c.y};
  bool far = false;
  for (int i = 0; i < 3; ++i) far |= std::fabs(xs[i]) > kGuardBand || std::fabs(ys[i]) > kGuardBand;
  if (!far) {
    CoverTriangle(xs, ys, cover_, emit);
    return;
  }
  // Clipped to the whole clip rectangle, not the band: every band then
  // covers the same polygon, with the same rounding.
  int n = ClipPolygon(xs, ys, 3, clip_.x0 - 2.0, clip_.y0 - 2.0, clip_.x1 + 2.0, clip_.y1 + 2.0);
  // The clipped polygon is drawn as a fan from vertex 0, giving n - 2 triangles and none when n is
  // 0. The attribute planes still come from the unclipped vertices, so values match the whole
  // triangle.
  for (int i = 1; i + 1 < n; ++i) {
    double tx[3] = {xs[0], xs[i], xs[i + 1]}, ty[3] = {ys[0], ys[i], ys[i + 1]};
    CoverTriangle(tx, ty, cover_, emit);
  }
}

}  // namespace pze::d3d8
