// Triangle and quad setup of the software device: turns the pre-transformed
// vertices of one draw call into spans for the span loops. Pixel centres lie
// on integer coordinates; coverage follows the top-left rule on positions
// snapped to 1/256 pixel, so triangles that share an edge draw each pixel
// of it once. Two triangles that make an axis-aligned rectangle (a fan of
// four vertices, or a pair in a list) are drawn as one quad with per-column
// texel tables.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include <d3d8types.h>

#include "platform/d3d8/SoftRaster.h"

namespace pze::d3d8 {

// The vertex of the D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 format.
struct SoftVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SoftVertex) == 28, "vertex layout is 28 bytes");

struct ClipRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // right and bottom exclusive
};

// Rows of the target a draw writes: all of them, or one band. A draw cut
// into bands writes, band by band, exactly what it writes whole.
struct RowRange {
  int begin = INT_MIN, end = INT_MAX;  // end exclusive
};

struct RasterOptions {
  D3DCULL cull = D3DCULL_NONE;
  SpanPath spans = SpanPath::Vector;
  bool noQuadPath = false;
};

class Rasterizer {
 public:
  // Draws `count` triangles of a list or fan; vertices are read with `stride`.
  void Draw(const PipelineState& ps, const ClipRect& clip, const RasterOptions& options, D3DPRIMITIVETYPE type,
            UINT count, const uint8_t* vertices, UINT stride, RowRange rows = {});

 private:
  struct Corner;
  void Read(UINT index, SoftVertex* out) const;
  bool TryQuad(const SoftVertex* tri0, const SoftVertex* tri1);
  void DrawQuad(float xL, float xR, float yT, float yB, float uL, float uR, float vT, float vB, float z,
                uint32_t colour);
  // The texel columns of a quad's pixels, two at a time with `vector`.
  void BuildColumns(const PipelineState& ps, PrimitiveInputs& in, int64_t px0, int n, double s0, double sStep,
                    float xL, bool vector);
  void IndexColumns(const PrimitiveInputs& in, int n);
  void DrawTriangle(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
  bool Culled(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c) const;
  // Resolves what is constant for a primitive; false when nothing is drawn.
  bool Prepare(PrimitiveInputs& in, PipelineState& local);

  PipelineState ps_;
  ClipRect clip_;
  ClipRect cover_;  // the clip rectangle within the rows drawn
  RasterOptions options_;
  const uint8_t* vertices_ = nullptr;
  UINT stride_ = 0;
  std::vector<int32_t> columns_;
  std::vector<int32_t> rows_;  // point-sampled quads: texel row per pixel row
  std::vector<LinearTap> taps_;
  // Quads over runs of visible texels whose columns are not consecutive:
  // the index from texel columns to pixels, room for one row's pieces and
  // for its gathered texels.
  ColumnIndex columnIndex_;
  std::vector<int32_t> columnCounts_;
  std::vector<Piece> pieces_;
  std::vector<uint32_t> gathered_;
};

}  // namespace pze::d3d8
