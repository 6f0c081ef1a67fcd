/*
 * Records a frame's clears and draws into three flat arrays so they can be replayed band by band.
 * commands_ keeps submission order, rects_ holds the clear rectangles, and vertices_ holds copied
 * vertex bytes, each command keeping an offset into one of them. Each command also stores the rows
 * it may write, so Replay skips commands outside a band and hands the band's rows to RunClear or
 * the rasterizer. Clear empties all three arrays for the next frame.
 */
#include "platform/d3d8/SoftFrameCommands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace pze::d3d8 {

namespace {

// Fills rectangle r of rows pitch elements apart; one-byte types go through memset, wider ones
// through FillPixels.
template <class T>
void Fill(T* pixels, int pitch, const ClipRect& r, T value) {
  const size_t width = size_t(r.x1 - r.x0);
  // Rows that span the whole surface are one block.
  if (r.x0 == 0 && r.x1 == pitch) {
    T* p = pixels + size_t(r.y0) * pitch;
    // With x0 at 0 and x1 at the pitch, the rows leave no gap between them. With pitch 640 and
    // rows 10..20, 6400 values are filled from offset 6400.
    const size_t n = width * size_t(r.y1 - r.y0);
    if constexpr (sizeof(T) == 1) std::memset(p, value, n);
    else FillPixels(p, n, value);
    return;
  }
  for (int y = r.y0; y < r.y1; ++y) {
    T* p = pixels + size_t(y) * pitch + r.x0;
    if constexpr (sizeof(T) == 1) std::memset(p, value, width);
    else FillPixels(p, width, value);
  }
}

// The rows a draw may touch: those of its vertices' extent and a row either
// side, within the clip; all of the clip when a position is not finite.
void DrawRows(const ClipRect& clip, D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertices, UINT stride,
              int* top, int* bottom) {
  // Vertex count for the two types handled: count triangles of a list read 3·count vertices, a fan
  // reads count + 2.
  const size_t n = type == D3DPT_TRIANGLEFAN ? size_t(count) + 2 : size_t(count) * 3;
  double lo = INFINITY, hi = -INFINITY;
  for (size_t i = 0; i < n; ++i) {
    float y;
    // y is read by memcpy at its offset because vertices may lie at any stride and alignment.
    std::memcpy(&y, vertices + i * stride + offsetof(SoftVertex, y), sizeof y);
    // A NaN or infinite y makes the extent unknown, so the whole clip is taken.
    if (!std::isfinite(y)) {
      *top = clip.y0;
      *bottom = clip.y1;
      return;
    }
    // The extent is tracked in double so floor and ceil below cannot overflow int. With y spanning
    // 10.2..20.7, the rows become 9 to 23 (exclusive), before clamping to the clip.
    lo = std::min(lo, double(y));
    hi = std::max(hi, double(y));
  }
  *top = int(std::clamp(std::floor(lo) - 1, double(clip.y0), double(clip.y1)));
  *bottom = int(std::clamp(std::ceil(hi) + 2, double(clip.y0), double(clip.y1)));
}

}  // namespace

void RunClear(const ClearCommand& clear, const ClipRect* rects, size_t count, RowRange rows) {
  for (size_t i = 0; i < count; ++i) {
    ClipRect r = rects[i];
    // Each rectangle is cut to the band, and one left empty by the cut is skipped.
    r.y0 = std::max(r.y0, rows.begin);
    r.y1 = std::min(r.y1, rows.end);
    if (r.y0 >= r.y1) continue;
    if (clear.colour) Fill(clear.colourPixels, clear.colourPitch, r, clear.colourValue);
    if (clear.depth) Fill(clear.depthPixels, clear.depthPitch, r, clear.depthValue);
    // Stencil rows use depthPitch, the one pitch ClearCommand keeps for depth and stencil.
    if (clear.stencil) Fill(clear.stencilPixels, clear.depthPitch, r, clear.stencilValue);
  }
}

void FrameCommands::AddClear(const ClearCommand& clear, const std::vector<ClipRect>& rects) {
  // A clear with no rectangles records nothing.
  if (rects.empty()) return;
  Command c{};
  c.kind = Kind::Clear;
  c.clear = clear;
  c.first = rects_.size();
  c.rectCount = rects.size();
  // top and bottom become the union of the rectangles' rows, so Replay can skip this clear for
  // bands outside it.
  c.top = rects[0].y0;
  c.bottom = rects[0].y1;
  for (const ClipRect& r : rects) {
    c.top = std::min(c.top, r.y0);
    c.bottom = std::max(c.bottom, r.y1);
  }
  // The rectangles are copied, so the caller's vector need not outlive the call.
  rects_.insert(rects_.end(), rects.begin(), rects.end());
  commands_.push_back(c);
}

void FrameCommands::AddDraw(const PipelineState& ps, const ClipRect& clip, const RasterOptions& options,
                            D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertices, UINT stride, bool borrowed) {
  Command c{};
  c.kind = Kind::Draw;
  c.ps = ps;
  c.clip = clip;
  c.options = options;
  c.type = type;
  c.count = count;
  // The extent is taken from the caller's vertices, before any copy.
  DrawRows(clip, type, count, vertices, stride, &c.top, &c.bottom);
  // A draw whose rows are empty within the clip is dropped.
  if (c.top >= c.bottom) return;
  if (borrowed) {
    // Borrowed vertices are read at their own stride during replay, so they must still be in place
    // then.
    c.borrowed = vertices;
    c.stride = stride;
  } else {
    // Packed at the vertex size: the rasterizer reads nothing beyond it.
    const size_t n = type == D3DPT_TRIANGLEFAN ? size_t(count) + 2 : size_t(count) * 3;
    c.first = vertices_.size();
    c.stride = sizeof(SoftVertex);
    // The resize may move the buffer; commands keep offsets, not addresses, so earlier ones still
    // find their vertices.
    vertices_.resize(c.first + n * sizeof(SoftVertex));
    uint8_t* out = vertices_.data() + c.first;
    // Only the first sizeof(SoftVertex) bytes of each vertex are kept, so a larger stride loses
    // nothing the rasterizer reads.
    for (size_t i = 0; i < n; ++i) std::memcpy(out + i * sizeof(SoftVertex), vertices + i * stride, sizeof(SoftVertex));
  }
  commands_.push_back(c);
}

void FrameCommands::Replay(Rasterizer& rasterizer, RowRange rows) const {
  for (const Command& c : commands_) {
    // Commands whose rows miss the band are skipped. The rest run in recorded order, so within a
    // band later commands overwrite earlier ones just as they would over the whole target.
    if (c.bottom <= rows.begin || c.top >= rows.end) continue;
    if (c.kind == Kind::Clear) {
      RunClear(c.clear, rects_.data() + c.first, c.rectCount, rows);
      continue;
    }
    const uint8_t* vertices = c.borrowed ? c.borrowed : vertices_.data() + c.first;
    rasterizer.Draw(c.ps, c.clip, c.options, c.type, c.count, vertices, c.stride, rows);
  }
}

void FrameCommands::Clear() {
  // Borrowed vertices are not owned, so only the recorded arrays are emptied; clear keeps their
  // capacity for the next frame.
  commands_.clear();
  vertices_.clear();
  rects_.clear();
}

}  // namespace pze::d3d8
