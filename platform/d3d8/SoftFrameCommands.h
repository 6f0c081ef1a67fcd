// The clears and draws of a frame, recorded with everything they need (the
// resolved pipeline, the clip, copies of the vertices) so that they can be
// replayed later, band by band: each band of rows runs every command in
// order, clipped to its rows, which writes exactly what running the commands
// over the whole target writes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d8/SoftRasterizer.h"

namespace pze::d3d8 {

// One clear, resolved: the values as the target keeps them, the buffers and
// the rectangles, each already within the viewport and the target.
struct ClearCommand {
  bool colour = false, depth = false, stencil = false;
  uint32_t colourValue = 0;
  uint32_t depthValue = 0;
  uint8_t stencilValue = 0;
  uint32_t* colourPixels = nullptr;
  int colourPitch = 0;
  uint32_t* depthPixels = nullptr;
  uint8_t* stencilPixels = nullptr;
  int depthPitch = 0;
};

// Fills the clear's rectangles within rows [rows.begin, rows.end).
void RunClear(const ClearCommand& clear, const ClipRect* rects, size_t count, RowRange rows);

class FrameCommands {
 public:
  bool empty() const { return commands_.empty(); }
  // Bytes of vertices held: a frame that grows too large is replayed early.
  size_t vertexBytes() const { return vertices_.size(); }

  void AddClear(const ClearCommand& clear, const std::vector<ClipRect>& rects);
  // Copies the vertices, unless `borrowed`: then they are read where they
  // lie, and the caller replays the commands before they go.
  void AddDraw(const PipelineState& ps, const ClipRect& clip, const RasterOptions& options, D3DPRIMITIVETYPE type,
               UINT count, const uint8_t* vertices, UINT stride, bool borrowed);

  // Runs every command within the band's rows, with the given rasterizer.
  void Replay(Rasterizer& rasterizer, RowRange rows) const;
  void Clear();

 private:
  enum class Kind { Clear, Draw };
  struct Command {
    Kind kind;
    int top, bottom;  // the rows it may write, bottom exclusive
    // Draws:
    PipelineState ps;
    ClipRect clip;
    RasterOptions options;
    D3DPRIMITIVETYPE type;
    UINT count;
    UINT stride;
    const uint8_t* borrowed;  // null: the vertices are at `first` in vertices_
    // Clears: the rectangles at `first` in rects_.
    ClearCommand clear;
    size_t first, rectCount;
  };

  std::vector<Command> commands_;
  std::vector<uint8_t> vertices_;
  std::vector<ClipRect> rects_;
};

}  // namespace pze::d3d8
