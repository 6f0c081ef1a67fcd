// The reference frame of the software Direct3D 8 device: a 640 x 480
// backdrop in tiles, 15 depth-mask bands, 200 alpha sprites of 32 x 48 and
// 50 text glyphs, drawn at scale 1 (640 x 480), scale 2 (1280 x 960), and
// full screen on 1920 x 1080 and 3840 x 2160 monitors: the game scaled to
// the letterboxed viewport the game window lays out (1440 x 1080 and
// 2880 x 2160), then presented into a window of the monitor's size (SDL's
// offscreen video driver) with black bars beside it.
//
// Our frames are drawn on one thread and on every core. Small targets
// (smaller frames, drawn on every core whatever their size) show where the
// threads start to pay: the device's threshold for them comes from here.
//
// References, in the same run:
// - SDL2's software renderer drawing the same picture with SDL_RenderGeometry
//   per quad (which it turns into its blitters for rectangles), one texture
//   per source. SDL has no depth buffer, so the bands have no counterpart
//   there: they draw nothing visible, and drawing them as blended tiles
//   would make SDL blend 300 tiles our device never colours.
// - A plain memcpy of one 32-bit frame of the size shown (the monitor's for
//   full screen). A presented frame lives in memory, not in cache, so the
//   copy rotates through buffers far larger than the last-level cache; the
//   cache-resident copy is printed for reference.
// Times differ between machines and runs; the ratios printed at the end, all
// from one run, are what counts.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <d3d8.h>
#include <win32/pze_internal.h>

#include "core/CGameWindow.h"
#include "pze_d3d8_config.h"

#include "RatioReporter.h"
#include "ReferenceFrame.h"

namespace {

using namespace reference_frame;

// The screens: what is shown (the window, or the monitor at full screen)
// and the frame drawn for it, the game scaled into its letterboxed viewport.
struct Screen {
  const char* name;
  int width, height;  // shown
  int frameWidth, frameHeight;
  RECT viewport;
};

Screen MakeScreen(const char* name, int width, int height) {
  Screen s{name, width, height, 0, 0, {}};
  ComputeLetterbox(width, height, kWidth, kHeight, s.viewport);
  s.frameWidth = s.viewport.right - s.viewport.left;
  s.frameHeight = s.viewport.bottom - s.viewport.top;
  return s;
}

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {MakeScreen("scale 1", kWidth, kHeight),
                                              MakeScreen("scale 2", 2 * kWidth, 2 * kHeight),
                                              MakeScreen("1920x1080", 1920, 1080),
                                              MakeScreen("3840x2160", 3840, 2160)};
  return screens;
}

const Screen& ScreenOf(const benchmark::State& state) { return Screens()[size_t(state.range(0))]; }

int Cores() { return int(std::max(1u, std::thread::hardware_concurrency())); }

// Frames are drawn headless (presenting costs nothing) except where the
// present itself is measured.
class Windowed {
 public:
  Windowed() { unsetenv("PZE_HEADLESS"); }
  ~Windowed() { setenv("PZE_HEADLESS", "1", 1); }
};

// ---- SDL's software renderer ----

struct SdlFrame {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Texture*> textures;
  float scaleX, scaleY;

  SdlFrame(int width, int height) : scaleX(float(width) / kWidth), scaleY(float(height) / kHeight) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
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
      float x0 = it.x0 * scaleX, x1 = it.x1 * scaleX, y0 = it.y0 * scaleY, y1 = it.y1 * scaleY;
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

// The processor time of every thread of the process, in microseconds.
double ProcessCpuMicroseconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e6 + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

// Draws frames, counting the processor time of all threads per frame
// ("all_cpu_us"): what the threads cost besides what they save.
void DrawFrames(benchmark::State& state, OurFrame& frame) {
  const double start = ProcessCpuMicroseconds();
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
  state.counters["all_cpu_us"] = (ProcessCpuMicroseconds() - start) / double(std::max<int64_t>(state.iterations(), 1));
}

// Our frame on one thread (threads 1) or every core (0).
void BM_OurFrame(benchmark::State& state) {
  const Screen& s = ScreenOf(state);
  OurFrame frame(s.frameWidth, s.frameHeight, int(state.range(1)));
  DrawFrames(state, frame);
}
BENCHMARK(BM_OurFrame)->ArgsProduct({{0, 1, 2, 3}, {1, 0}})->Unit(benchmark::kMicrosecond);

// Frames on every core in bands of so many rows (0: the device's choice),
// for the choice of band.
void BM_BandRows(benchmark::State& state) {
  const Screen& s = ScreenOf(state);
  OurFrame frame(s.frameWidth, s.frameHeight, 0, 0, nullptr, int(state.range(1)));
  DrawFrames(state, frame);
}
BENCHMARK(BM_BandRows)->ArgsProduct({{0, 1, 2, 3}, {0, 20, 30, 60, 120, 240}})->Unit(benchmark::kMicrosecond);

void BM_SdlFrame(benchmark::State& state) {
  const Screen& s = ScreenOf(state);
  SdlFrame frame(s.frameWidth, s.frameHeight);
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SdlFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Small targets of width x height on one thread (1) or on every core
// however small (0): where the second starts to win.
constexpr int kSmallSizes[][2] = {{160, 120}, {256, 192}, {320, 240}, {400, 300}};

void BM_SmallFrame(benchmark::State& state) {
  const int* size = kSmallSizes[state.range(0)];
  OurFrame frame(size[0], size[1], int(state.range(1)), 1);
  DrawFrames(state, frame);
}
BENCHMARK(BM_SmallFrame)->ArgsProduct({{0, 1, 2, 3}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The present of a drawn frame into a window of the screen's size, the
// frame in the letterboxed viewport.
class PresentWindow {
 public:
  explicit PresentWindow(const Screen& s) {
    if (!PzeWin32_EnsureSdl()) return;
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "PZE_BENCH_FRAME";
      registered = RegisterClassA(&wc) != 0;
    }
    frame = CreateWindowExA(0, "PZE_BENCH_FRAME", "", WS_POPUP, 0, 0, s.width, s.height, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    viewport = CreateWindowExA(0, "PZE_BENCH_FRAME", "", WS_CHILD | WS_VISIBLE, s.viewport.left, s.viewport.top,
                               s.frameWidth, s.frameHeight, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(frame, SW_SHOW);
  }
  ~PresentWindow() {
    if (frame) DestroyWindow(frame);
  }
  HWND frame = nullptr;
  HWND viewport = nullptr;
};

void BM_Present(benchmark::State& state) {
  const Screen& s = ScreenOf(state);
  PresentWindow window(s);
  if (!window.viewport) {
    state.SkipWithError("no window");
    return;
  }
  OurFrame frame(s.frameWidth, s.frameHeight, 0, 0, window.viewport);
  Windowed windowed;
  frame.Draw();  // and its present, which makes the window's framebuffer
  for (auto _ : state) {
    if (FAILED(frame.device->Present(nullptr, nullptr, nullptr, nullptr))) {
      state.SkipWithError("present failed");
      break;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Present)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Copies of one frame, cold: source and destination rotate through buffers
// of kColdBytes in all, so each copy reads and writes memory.
constexpr size_t kColdBytes = size_t(512) << 20;

size_t ShownBytes(const Screen& s) { return size_t(s.width) * size_t(s.height) * 4; }

void BM_FrameCopy(benchmark::State& state) {
  const size_t bytes = ShownBytes(ScreenOf(state));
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
BENCHMARK(BM_FrameCopy)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same copy between two buffers that stay in cache (the small sizes only).
void BM_FrameCopyCached(benchmark::State& state) {
  const size_t bytes = ShownBytes(ScreenOf(state));
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FrameCopyCached)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("PZE_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const std::string& name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  auto ratio = [&](const std::string& a, const std::string& b) {
    const double x = t(a), y = t(b);
    return x > 0 && y > 0 ? x / y : 0.0;
  };
  const int cores = Cores();
  std::printf("\nFrame copy (memcpy of one 32-bit frame of the size shown, from memory; in cache for reference):\n");
  for (size_t i = 0; i < Screens().size(); ++i) {
    const Screen& s = Screens()[i];
    const double copy = t("BM_FrameCopy/" + std::to_string(i));
    const double cached = t("BM_FrameCopyCached/" + std::to_string(i));
    if (copy <= 0) continue;
    std::printf("  %dx%d: %.1f us, %.1f GB/s", s.width, s.height, copy, double(ShownBytes(s)) / (copy * 1e3));
    if (cached > 0) std::printf(" (in cache %.1f us)", cached);
    std::printf("\n");
  }
  std::printf("Ratios (one run; 'ours' on 1 thread and on %d; SDL draws no bands, having no depth buffer):\n", cores);
  for (size_t i = 0; i < Screens().size(); ++i) {
    const Screen& s = Screens()[i];
    const std::string n = std::to_string(i);
    const std::string one = "BM_OurFrame/" + n + "/1", all = "BM_OurFrame/" + n + "/0";
    std::printf("  %s: frame %dx%d shown in %dx%d\n", s.name, s.frameWidth, s.frameHeight, s.width, s.height);
    std::printf("    ours %.0f us on 1 thread, %.0f us on %d (%.2fx faster); SDL %.0f us\n", t(one), t(all), cores,
                ratio(one, all), t("BM_SdlFrame/" + n));
    std::printf("    SDL / ours: %.2f on 1 thread, %.2f on %d\n", ratio("BM_SdlFrame/" + n, one),
                ratio("BM_SdlFrame/" + n, all), cores);
    std::printf("    ours / one %dx%d frame copy: %.2f on 1 thread, %.2f on %d; present %.0f us = %.2f copies\n",
                s.width, s.height, ratio(one, "BM_FrameCopy/" + n), ratio(all, "BM_FrameCopy/" + n), cores,
                t("BM_Present/" + n), ratio("BM_Present/" + n, "BM_FrameCopy/" + n));
  }
  std::printf("Small targets (each drawn on %d threads however small; the device draws a target on\n"
              "several threads from %llu pixels on):\n",
              cores, static_cast<unsigned long long>(PzeD3D8Profile::kThreadedPixels));
  for (size_t i = 0; i < std::size(kSmallSizes); ++i) {
    const std::string n = std::to_string(i);
    std::printf("  %dx%d (%d pixels): %.0f us on 1 thread, %.0f us on %d\n", kSmallSizes[i][0], kSmallSizes[i][1],
                kSmallSizes[i][0] * kSmallSizes[i][1], t("BM_SmallFrame/" + n + "/1"), t("BM_SmallFrame/" + n + "/0"),
                cores);
  }
  std::printf("Targets: on %d threads, SDL / ours at least 2 at scale 1 and 4 at scale 2; ours at most 3 copies at\n"
              "1920x1080 and 4 at 3840x2160; on 1 thread no slower than before.\n",
              cores);
  benchmark::Shutdown();
  return 0;
}
