// A full-screen tile layer of 16 x 16 cells (40 x 30 of them, cels of one
// texture page) drawn through the screen, against the same 640 x 480 area
// drawn as one backdrop quad: the cost of cutting the screen into tiles
// (the visible range, a quad per cell, batching by page and the triangle
// setup of 2400 triangles) over the same pixels. Target: tiles within 1.5x.
//
// Both frames are the screen's whole frame on the software device (clear
// included), at scale 1 and 2, with opaque cels (as the backdrop is drawn)
// and with the usual alpha-blended ones.
//
// Steadier figures: --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "pze_d3d8_config.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/ViewWriter.h"
#include "render/CPicture.h"
#include "render/CScreen.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "render/CView.h"

#include "RatioReporter.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kCel = 16;

std::unique_ptr<CBuffer> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_unique<CBuffer>();
  stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->Seek(0);
  return stream;
}

uint32_t Pixel(int x, int y) { return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40; }

// `count` cels of size x size with distinct pixels.
std::vector<uint8_t> TileViewFile(uint32_t blendMode, int count, int width, int height) {
  pzpack::ViewLoop loop;
  for (int i = 0; i < count; ++i) {
    pzpack::ViewCel cel;
    cel.width = width;
    cel.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) cel.pixels.push_back(Pixel(x + 16 * i, y + 16 * i));
    loop.cels.push_back(cel);
  }
  pzpack::ViewFile file;
  file.blendMode = blendMode;
  file.loops.push_back(loop);
  return pzpack::WriteView(file);
}

std::vector<uint8_t> PictureFile() {
  pzpack::PictureSource source;
  source.width = kWidth;
  source.height = kHeight;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) source.pixels.push_back(Pixel(x, y));
  return pzpack::WritePicture(source);
}

struct Frame {
  CScreen screen;
  CPicture picture;
  CView* view = nullptr;
  CTileLayers layers{nullptr};

  explicit Frame(int scaleFactor) {
    PzeD3D8_ResetProfile();
    screen.SetDisplayModeValues(kWidth * scaleFactor, kHeight * scaleFactor, 32);
    if (!screen.CreateRenderer()) std::abort();
    screen.SetLogicalSize(kWidth, kHeight);
  }
  ~Frame() {
    layers.DestroyLayers();
    if (view && --view->refCount == 0) delete view;
    screen.ShutdownRenderer();
  }
  void UseBackdrop() {
    if (!picture.Load(StreamOf(PictureFile()).get())) std::abort();
    screen.SetBackdropPicture(&picture);
  }
  // A layer of 16 x 16 cells of 16 cels (one page); `whole` makes it one
  // cell of a cel of the screen's size instead.
  void UseTiles(uint32_t blendMode, bool whole = false) {
    const int cel = whole ? 0 : kCel;
    view = new CView("tiles");
    view->Read(StreamOf(whole ? TileViewFile(blendMode, 1, kWidth, kHeight) : TileViewFile(blendMode, 16, cel, cel))
                   .get());
    view->refCount = 1;
    CTileLayer* layer = whole ? layers.AddLayer("whole", 1, 1) : layers.AddLayer("ground", kWidth / kCel, kHeight / kCel);
    layer->SetView(view);
    for (int r = 0; r < layer->GetRows(); ++r)
      for (int c = 0; c < layer->GetColumns(); ++c) layer->SetTile(c, r, 0, (c + 3 * r) % (whole ? 1 : 16), 0, false);
    screen.SetTileLayers(&layers);
  }
};

void BM_Backdrop(benchmark::State& state) {
  Frame frame(int(state.range(0)));
  frame.UseBackdrop();
  for (auto _ : state) {
    frame.screen.Render();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Backdrop)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// range(1): the view's blend mode, 0 opaque or 1 alpha.
void BM_TileLayer(benchmark::State& state) {
  Frame frame(int(state.range(0)));
  frame.UseTiles(uint32_t(state.range(1)));
  for (auto _ : state) {
    frame.screen.Render();
    benchmark::ClobberMemory();
  }
  frame.screen.SetTileLayers(nullptr);
}
BENCHMARK(BM_TileLayer)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMicrosecond);

// The same pixels as one cell of a cel of the screen's size: one quad under
// the tile layer's states.
void BM_OneCellLayer(benchmark::State& state) {
  Frame frame(int(state.range(0)));
  frame.UseTiles(uint32_t(state.range(1)), true);
  for (auto _ : state) {
    frame.screen.Render();
    benchmark::ClobberMemory();
  }
  frame.screen.SetTileLayers(nullptr);
}
BENCHMARK(BM_OneCellLayer)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Frames are not shown anywhere: presenting costs nothing.
  setenv("PZE_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const std::string& a, const std::string& b) {
    const double x = reporter.times[a], y = reporter.times[b];
    return x > 0 && y > 0 ? x / y : 0.0;
  };
  std::printf("\nRatios (one run; target 1.5 or less):\n");
  for (const char* scale : {"1", "2"})
    for (const char* blend : {"0", "1"}) {
      const std::string tiles = std::string("BM_TileLayer/") + scale + "/" + blend;
      std::printf("  scale %s, %s cels: tile layer / backdrop quad %.2f; tile layer / one quad of the layer's "
                  "states %.2f\n",
                  scale, *blend == '0' ? "opaque" : "blended", ratio(tiles, std::string("BM_Backdrop/") + scale),
                  ratio(tiles, std::string("BM_OneCellLayer/") + scale + "/" + blend));
    }
  benchmark::Shutdown();
  return 0;
}
