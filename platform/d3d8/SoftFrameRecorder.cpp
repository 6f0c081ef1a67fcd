#include "platform/d3d8/SoftFrameRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace pze::d3d8 {

namespace {

constexpr int kMaxThreads = 64;
// A draw with more vertex bytes than this is not copied: it is replayed at
// once from the caller's vertices. A frame holding more is replayed early.
constexpr size_t kMaxCopiedVertexBytes = size_t(16) << 20;
constexpr size_t kMaxFrameVertexBytes = size_t(64) << 20;
// Each band sets up again every primitive that reaches into it, so bands
// are as tall as they can be while each thread still gets a few of them:
// then threads that start late, or are slowed by other work, still finish
// together (bench_frame's band sweep measures it).
constexpr int kBandsPerThread = 3;
constexpr int kMinBandRows = 16;

}  // namespace

int RenderThreadCount(int configured) {
  if (configured > 0) return std::min(configured, kMaxThreads);
  if (const char* text = std::getenv("PZE_RENDER_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && n >= 1) return int(std::min<long>(n, kMaxThreads));
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : int(std::min<unsigned>(cores, kMaxThreads));
}

void FrameRecorder::Configure(int threads, uint64_t threadedPixels, int bandRows) {
  Finish();
  if (threads != threads_) {
    pool_.reset();
    rasterizers_.clear();
  }
  threads_ = std::max(1, threads);
  threadedPixels_ = threadedPixels;
  bandRows_ = bandRows;
}

void FrameRecorder::Use(Deferrable* resource) {
  if (!resource || resource->pendingWork() == this) return;
  // Another device's commands come first.
  resource->FinishPendingWork();
  resource->SetPendingWork(this);
  used_.push_back(resource);
}

void FrameRecorder::AddClear(const ClearCommand& clear, const std::vector<ClipRect>& rects, SoftSurface* target,
                             SoftSurface* depth) {
  Use(target);
  Use(depth);
  targetWidth_ = target->width();
  targetHeight_ = target->height();
  commands_.AddClear(clear, rects);
}

void FrameRecorder::AddDraw(const PipelineState& ps, const ClipRect& clip, const RasterOptions& options,
                            D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertices, UINT stride,
                            SoftSurface* target, SoftSurface* depth, SoftTexture* texture) {
  const size_t vertexCount = type == D3DPT_TRIANGLEFAN ? size_t(count) + 2 : size_t(count) * 3;
  const bool borrowed = vertexCount * sizeof(SoftVertex) > kMaxCopiedVertexBytes;
  if (borrowed) Finish();
  Use(target);
  Use(depth);
  Use(texture);
  targetWidth_ = target->width();
  targetHeight_ = target->height();
  commands_.AddDraw(ps, clip, options, type, count, vertices, stride, borrowed);
  if (borrowed || commands_.vertexBytes() > kMaxFrameVertexBytes) Finish();
}

void FrameRecorder::Finish() {
  if (!commands_.empty()) {
    if (!pool_) {
      pool_ = std::make_unique<WorkerPool>(threads_);
      rasterizers_.resize(size_t(threads_));
    }
    int rows = bandRows_;
    if (rows <= 0) rows = std::max(kMinBandRows, (targetHeight_ + threads_ * kBandsPerThread - 1) / (threads_ * kBandsPerThread));
    const int bands = (targetHeight_ + rows - 1) / rows;
    pool_->Run(bands, [&](int band, int worker) {
      commands_.Replay(rasterizers_[size_t(worker)], RowRange{band * rows, std::min(targetHeight_, (band + 1) * rows)});
    });
    commands_.Clear();
  }
  for (Deferrable* resource : used_) resource->SetPendingWork(nullptr);
  used_.clear();
}

}  // namespace pze::d3d8
