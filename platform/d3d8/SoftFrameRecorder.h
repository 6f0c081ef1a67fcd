// Drawing on every core: the device's clears and draws into a large target
// are recorded, and replayed when something is about to read the target
// (or a texture or surface they use) by the worker threads, each taking
// bands of the target's rows in turn. Every pixel still sees its commands in
// their order, so the result is bit for bit the single-threaded one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d8/SoftFrameCommands.h"
#include "platform/d3d8/SoftResources.h"
#include "platform/d3d8/SoftWorkerPool.h"

namespace pze::d3d8 {

// How many threads draw: `configured` when above 0, else PZE_RENDER_THREADS
// when it holds a number from 1 on, else the number of cores; at most 64.
int RenderThreadCount(int configured);

class FrameRecorder final : public PendingWork {
 public:
  FrameRecorder() = default;
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;
  ~FrameRecorder() { Finish(); }

  // Threads, the smallest target (in pixels) worth them, and the rows of a
  // band (0: chosen from the target's width).
  void Configure(int threads, uint64_t threadedPixels, int bandRows);
  // Whether commands into this target are recorded rather than run now.
  bool Records(const SoftSurface* target) const {
    return threads_ > 1 && uint64_t(target->width()) * uint64_t(target->height()) >= threadedPixels_;
  }

  // Record into `target` (and `depth`, which may be null), which must be
  // recorded targets; `texture` is what the draw samples, if anything.
  void AddClear(const ClearCommand& clear, const std::vector<ClipRect>& rects, SoftSurface* target,
                SoftSurface* depth);
  void AddDraw(const PipelineState& ps, const ClipRect& clip, const RasterOptions& options, D3DPRIMITIVETYPE type,
               UINT count, const uint8_t* vertices, UINT stride, SoftSurface* target, SoftSurface* depth,
               SoftTexture* texture);

  // Replays what was recorded and forgets it; nothing is pending afterwards.
  void Finish() override;

 private:
  void Use(Deferrable* resource);

  int threads_ = 1;
  uint64_t threadedPixels_ = 0;
  int bandRows_ = 0;
  FrameCommands commands_;
  int targetWidth_ = 0, targetHeight_ = 0;
  std::vector<Deferrable*> used_;
  std::unique_ptr<WorkerPool> pool_;
  std::vector<Rasterizer> rasterizers_;  // one per worker
};

}  // namespace pze::d3d8
