// The reference frame of the software Direct3D 8 device: a 640 x 480
// backdrop in tiles, 15 depth-mask bands, 200 alpha sprites of 32 x 48 and
// 50 text glyphs, drawn at scale 1 (640 x 480) and scale 2 (1280 x 960).
//
// References, in the same run:
// - SDL2's software renderer drawing the same picture with SDL_RenderGeometry
//   per quad (which it turns into its blitters for rectangles), one texture
//   per source. SDL has no depth buffer, so the bands have no counterpart
//   there: they draw nothing visible, and drawing them as blended tiles
//   would make SDL blend 300 tiles our device never colours.
// - A plain memcpy of one 32-bit frame. A presented frame lives in memory,
//   not in cache, so the copy rotates through buffers far larger than the
//   last-level cache; the cache-resident copy is printed for reference.
// Times differ between machines and runs; the ratios printed at the end, all
// from one run, are what counts.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <d3d8.h>

#include "pze_d3d8_config.h"

#include "RatioReporter.h"
#include "ReferenceFrame.h"

namespace {

using namespace reference_frame;

// ---- SDL's software renderer ----

struct SdlFrame {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Texture*> textures;
  float scale;

  explicit SdlFrame(int scaleFactor) : scale(float(scaleFactor)) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth * scaleFactor, kHeight * scaleFactor, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    for (const TextureData& t : TheScene().textures) {
      SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
      SDL_UpdateTexture(tex, nullptr, t.argb.data(), t.w * 4);
      textures.push_back(tex);
    }
  }
  ~SdlFrame() {
    for (auto* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const Item& it : TheScene().items) {
      if (it.kind == Kind::Band) continue;
      SDL_Texture* tex = textures[size_t(it.texture)];
      SDL_SetTextureBlendMode(tex, it.kind == Kind::Backdrop ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_Color c{Uint8(it.colour >> 16), Uint8(it.colour >> 8), Uint8(it.colour), Uint8(it.colour >> 24)};
      float x0 = it.x0 * scale, x1 = it.x1 * scale, y0 = it.y0 * scale, y1 = it.y1 * scale;
      // SDL blits a rectangle plainly only when its texture rectangle is whole
      // texels (else it stretches): the cel's texel edges, where our device is
      // given coordinates just inside them for its floor(u * width).
      const TextureData& t = TheScene().textures[size_t(it.texture)];
      auto edge = [](float u, int size) { return std::round(u * float(size)) / float(size); };
      float u0 = edge(it.u0, t.w), u1 = edge(it.u1, t.w), v0 = edge(it.v0, t.h), v1 = edge(it.v1, t.h);
      SDL_Vertex q[4] = {{{x0, y0}, c, {u0, v0}}, {{x1, y0}, c, {u1, v0}}, {{x1, y1}, c, {u1, v1}}, {{x0, y1}, c, {u0, v1}}};
      SDL_RenderGeometry(renderer, tex, q, 4, indices, 6);
    }
    SDL_RenderFlush(renderer);
  }
};

void BM_OurFrame(benchmark::State& state) {
  OurFrame frame(int(state.range(0)));
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OurFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SdlFrame(benchmark::State& state) {
  SdlFrame frame(int(state.range(0)));
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SdlFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Copies of one frame, cold: source and destination rotate through buffers
// of kColdBytes in all, so each copy reads and writes memory.
constexpr size_t kColdBytes = size_t(512) << 20;

size_t FrameBytes(int64_t scale) { return size_t(kWidth) * kHeight * 4 * size_t(scale * scale); }

void BM_FrameCopy(benchmark::State& state) {
  const size_t bytes = FrameBytes(state.range(0));
  const size_t pairs = std::max<size_t>(2, kColdBytes / (2 * bytes));
  std::vector<std::vector<uint8_t>> from(pairs, std::vector<uint8_t>(bytes, 1)), to(pairs, std::vector<uint8_t>(bytes, 2));
  size_t i = 0;
  for (auto _ : state) {
    std::memcpy(to[i].data(), from[i].data(), bytes);
    benchmark::DoNotOptimize(to[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % pairs;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FrameCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same copy between two buffers that stay in cache.
void BM_FrameCopyCached(benchmark::State& state) {
  const size_t bytes = FrameBytes(state.range(0));
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FrameCopyCached)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  double copy1 = t("BM_FrameCopy/1"), copy2 = t("BM_FrameCopy/2");
  double cached1 = t("BM_FrameCopyCached/1"), cached2 = t("BM_FrameCopyCached/2");
  double our1 = t("BM_OurFrame/1"), our2 = t("BM_OurFrame/2");
  double sdl1 = t("BM_SdlFrame/1"), sdl2 = t("BM_SdlFrame/2");
  if (copy1 > 0 && copy2 > 0 && cached1 > 0 && cached2 > 0 && our1 > 0 && our2 > 0 && sdl1 > 0 && sdl2 > 0) {
    auto gbps = [](double us, int scale) { return double(FrameBytes(scale)) / (us * 1e3); };
    std::printf("\nFrame copy (memcpy of one 32-bit frame from memory; in cache for reference):\n");
    std::printf("  640x480:  %.1f us, %.1f GB/s (in cache %.1f us, %.1f GB/s)\n", copy1, gbps(copy1, 1), cached1,
                gbps(cached1, 1));
    std::printf("  1280x960: %.1f us, %.1f GB/s (in cache %.1f us, %.1f GB/s)\n", copy2, gbps(copy2, 2), cached2,
                gbps(cached2, 2));
    std::printf("Ratios (one run; SDL draws no bands, having no depth buffer):\n");
    std::printf("  scale 1: ours %.1fx and SDL %.1fx one 640x480 frame copy (%.1fx and %.1fx in cache); SDL / ours %.2f\n",
                our1 / copy1, sdl1 / copy1, our1 / cached1, sdl1 / cached1, sdl1 / our1);
    std::printf("  scale 2: ours %.1fx and SDL %.1fx one 1280x960 frame copy (%.1fx and %.1fx in cache); SDL / ours %.2f\n",
                our2 / copy2, sdl2 / copy2, our2 / cached2, sdl2 / cached2, sdl2 / our2);
    std::printf("Targets: SDL / ours at least 1 at scale 1 and 2 at scale 2; ours at most 20x the copy at scale 2.\n");
  }
  benchmark::Shutdown();
  return 0;
}
