// The Image script class against the work it stands for. "LoadImage" of a
// 1024 x 1024 PNG and QOI file (four channels) through a running game's
// script, against the codec alone reading the same file (the script layer:
// the data source, the Image object, its destroy); "FillRect" (opaque and
// blended), "DrawRect" and "GetPixel"/"SetPixel" over a 640 x 480 image from
// a script, against a plain loop over the same pixels written here. Prints,
// after the usual table, each script figure as a ratio to its plain one.
// Steadier figures: --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "data/CBuffer.h"
#include "data/CFile.h"
#include "image/CBitmapBuffer.h"
#include "image/CCodecPNG.h"
#include "image/CCodecQOI.h"
#include "pzpack/PngFile.h"
#include "script/ScriptHost.h"

#include "RatioReporter.h"

namespace {

namespace fs = std::filesystem;

// Both sides of the LoadImage comparison read 1024 x 1024 files with four channels.
constexpr int kFileSide = 1024;
// The script hardcodes 640 x 480, so these must match it for the plain loops to touch the same
// number of pixels.
constexpr int kCanvasWidth = 640, kCanvasHeight = 480;

// A picture with smooth areas, edges and varying alpha, like a game's sprite sheet.
pzpack::PngImage Picture() {
  // Pixels are packed as 32-bit ARGB, top row first.
  pzpack::PngImage image;
  image.width = image.height = kFileSide;
  for (int y = 0; y < kFileSide; ++y)
    for (int x = 0; x < kFileSide; ++x) {
      const bool band = ((x / 64) + (y / 48)) % 3 == 0;
      // Alpha alternates every 128 columns: x = 50 gives 128 + 50 = 178, and x = 200 (an odd
      // column) gives 255.
      const uint32_t alpha = (x / 128) % 2 ? 255u : 128u + x % 128;
      const uint32_t r = band ? 40 : x * 255 / kFileSide, g = band ? 200 : y * 255 / kFileSide,
                     b = band ? 90 : (x + y) / 8 % 256;
      image.pixels.push_back(alpha << 24 | r << 16 | g << 8 | b);
    }
  return image;
}

// The canvas and both colours are globals, so CallScript can pass them by name. RGBA8(200, 100,
// 50, …) gives the same channels as kOpaque and kHalf below. The outline runs from 0 to 639 and 0
// to 479, the same border pixels BM_Plain_DrawRect paints.
const char* const kScript = R"(
function Init() {}
function Run() {}
function load(name) { DestroyImage(LoadImage(name)); }
var canvas = new Image(640, 480);
var opaque = RGBA8(200, 100, 50, 255), half = RGBA8(200, 100, 50, 128);
function fill(colour) { canvas.FillRect(0, 0, 640, 480, colour); }
function outline(colour) { canvas.DrawRect(0, 0, 639, 479, colour); }
function getAll() {
  var sum = 0;
  for (var y = 0; y < 480; ++y) for (var x = 0; x < 640; ++x) sum += canvas.GetPixel(x, y).a8;
  return sum;
}
function setAll(colour) {
  for (var y = 0; y < 480; ++y) for (var x = 0; x < 640; ++x) canvas.SetPixel(x, y, colour);
}
)";

// The game the script benchmarks run in: a temporary folder whose DATA holds
// the script and the two files, started headless.
struct BenchGame {
  fs::path folder;
  std::unique_ptr<CGame> game;

  BenchGame() {
    std::string pattern = (fs::temp_directory_path() / "pze_bench_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which needs the string's writable buffer. Failure
    // aborts the whole run.
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    fs::create_directories(folder / "DATA");
    std::ofstream(folder / "DATA" / "main.pzs") << kScript;
    const pzpack::PngImage picture = Picture();
    pzpack::WritePngFile((folder / "DATA" / "big.png").string(), picture);
    CBitmapBuffer bitmap(kFileSide, kFileSide, PF_A8R8G8B8, nullptr);
    for (int y = 0; y < kFileSide; ++y)
      std::memcpy(bitmap.Row(y), &picture.pixels[static_cast<size_t>(y) * kFileSide], 4 * kFileSide);
    CFile qoi((folder / "DATA" / "big.qoi").string().c_str(), "wb");
    CCodecQOI().WriteBitmap(&bitmap, &qoi);
    // The game is started with the temporary folder as the working directory, where it finds DATA.
    // If Init or InitGame fails, the run aborts.
    fs::current_path(folder);
    game = std::make_unique<CGame>();
    if (!game->Init() || !game->InitGame("")) std::abort();
  }
  ~BenchGame() {
    // The game is destroyed before the folder is left and removed.
    game.reset();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
  }
};

BenchGame& Game() {
  // The game is created on first use, so benchmarks that need no game never build one.
  static BenchGame game;
  return game;
}

// Calls a script function of the game with one global (or string) argument.
void CallScript(const char* function, const char* argument, bool isString = false) {
  // The function is pushed, then either a literal string or the value of the named global. pcall
  // takes one argument, or none when argument is null.
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, function);
  if (isString)
    duk_push_string(ctx, argument);
  else if (argument)
    duk_get_global_string(ctx, argument);
  if (duk_pcall(ctx, argument ? 1 : 0) != 0) {
    // A script error prints its message and aborts rather than timing a failed call.
    std::fprintf(stderr, "%s: %s\n", function, duk_safe_to_string(ctx, -1));
    std::abort();
  }
  // Popping the result keeps the stack balanced over many calls.
  duk_pop(ctx);
}

// ---- LoadImage against the codec ----

void BM_LoadImage_Script(benchmark::State& state, const char* name) {
  // Calling Game() before the loop keeps game creation out of the first timed iteration.
  Game();
  for (auto _ : state) CallScript("load", name, true);
}

template <class Codec>
void LoadWithCodec(benchmark::State& state, const char* name) {
  const std::string path = (Game().folder / "DATA" / name).string();
  for (auto _ : state) {
    // The file is opened inside the loop, as the script's LoadImage also reads it from the file
    // each time.
    CFile file(path.c_str(), "rb");
    Codec codec;
    std::unique_ptr<CBitmapInterface> bitmap(codec.ReadBitmap(&file));
    if (!bitmap) state.SkipWithError("the codec failed");
    benchmark::DoNotOptimize(bitmap->pixels);
  }
}

void BM_LoadImage_Codec(benchmark::State& state, const char* name) {
  // The codec is chosen by the last letter: "big.png" ends in 'g', and "big.qoi" ends in 'i',
  // which selects QOI.
  if (name[std::strlen(name) - 1] == 'g')
    LoadWithCodec<CCodecPNG>(state, name);
  else
    LoadWithCodec<CCodecQOI>(state, name);
}

// The capture names "BM_LoadImage_Script/png" and similar are the ones main pairs up.
BENCHMARK_CAPTURE(BM_LoadImage_Script, png, "big.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImage_Codec, png, "big.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImage_Script, qoi, "big.qoi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImage_Codec, qoi, "big.qoi")->Unit(benchmark::kMillisecond);

// ---- pixel operations against plain loops ----

void BM_Script(benchmark::State& state, const char* function, const char* argument) {
  Game();
  for (auto _ : state) CallScript(function, argument);
}

BENCHMARK_CAPTURE(BM_Script, FillRect_opaque, "fill", "opaque")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Script, FillRect_blend, "fill", "half")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Script, DrawRect_opaque, "outline", "opaque")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Script, DrawRect_blend, "outline", "half")->Unit(benchmark::kMicrosecond);
// A null argument makes CallScript call getAll with no arguments.
BENCHMARK_CAPTURE(BM_Script, GetPixel, "getAll", nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Script, SetPixel, "setAll", "opaque")->Unit(benchmark::kMicrosecond);

// These are the script's opaque and half colours as 32-bit ARGB: 0xC8, 0x64 and 0x32 are 200, 100
// and 50.
constexpr uint32_t kOpaque = 0xFFC86432u, kHalf = 0x80C86432u;

std::vector<uint32_t>& Canvas() {
  // One canvas is shared by every plain benchmark, and its contents carry over between them.
  // Blending takes the same lookups whatever the pixel values are.
  static std::vector<uint32_t> pixels(static_cast<size_t>(kCanvasWidth) * kCanvasHeight, 0);
  return pixels;
}

// The blend written out with a table of its own: each byte
// floor((255 - a) x pixel / 255) + floor(a x colour / 255).
struct Products {
  // of[a][c] is floor(a × c / 255). For example, of[128][200] = 25600 / 255 = 100.
  uint8_t of[256][256];
  Products() {
    for (int a = 0; a < 256; ++a)
      for (int c = 0; c < 256; ++c) of[a][c] = static_cast<uint8_t>(a * c / 255);
  }
};
const Products kProducts;

void PaintPlain(uint32_t* p, int n, uint32_t colour) {
  // An opaque colour is a plain store, as no pixel value survives.
  if (colour >> 24 == 255) {
    for (int i = 0; i < n; ++i) p[i] = colour;
    return;
  }
  const uint32_t a = colour >> 24;
  const uint8_t* keep = kProducts.of[255 - a];
  // The colour's share is computed once per call. The alpha byte adds a itself, so a transparent
  // pixel under the half colour ends with alpha 0 + 128 = 128.
  const uint32_t add = uint32_t(kProducts.of[a][colour >> 16 & 255]) << 16 |
                       uint32_t(kProducts.of[a][colour >> 8 & 255]) << 8 | kProducts.of[a][colour & 255] | a << 24;
  for (int i = 0; i < n; ++i) {
    const uint32_t v = p[i];
    // No byte can carry into the next: floor((255 - a) × p / 255) ≤ 255 - a and floor(a × c / 255)
    // ≤ a, so each sum stays at or below 255. With a = 128, a red byte of 0 becomes 0 + 100 = 100.
    p[i] = (uint32_t(keep[v >> 24]) << 24 | uint32_t(keep[v >> 16 & 255]) << 16 | uint32_t(keep[v >> 8 & 255]) << 8 |
            keep[v & 255]) + add;
  }
}

void BM_Plain_FillRect(benchmark::State& state, uint32_t colour) {
  uint32_t* p = Canvas().data();
  for (auto _ : state) {
    // A fill covers every pixel, 640 × 480 = 307200.
    PaintPlain(p, kCanvasWidth * kCanvasHeight, colour);
    benchmark::ClobberMemory();
  }
}

void BM_Plain_DrawRect(benchmark::State& state, uint32_t colour) {
  uint32_t* p = Canvas().data();
  for (auto _ : state) {
    // The top row, the bottom row, then the two end pixels of rows 1 to 478. Each corner is
    // painted once, for 2 × 640 + 2 × 478 = 2236 pixels.
    PaintPlain(p, kCanvasWidth, colour);
    PaintPlain(p + (kCanvasHeight - 1) * kCanvasWidth, kCanvasWidth, colour);
    for (int y = 1; y < kCanvasHeight - 1; ++y) {
      PaintPlain(p + y * kCanvasWidth, 1, colour);
      PaintPlain(p + y * kCanvasWidth + kCanvasWidth - 1, 1, colour);
    }
    benchmark::ClobberMemory();
  }
}

void BM_Plain_GetPixel(benchmark::State& state) {
  const uint32_t* p = Canvas().data();
  for (auto _ : state) {
    uint64_t sum = 0;
    // This sums the alpha byte, as getAll sums .a8. It uses 64 bits, although 307200 × 255 also
    // fits in 32.
    for (int i = 0; i < kCanvasWidth * kCanvasHeight; ++i) sum += p[i] >> 24;
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Plain_SetPixel(benchmark::State& state) {
  uint32_t* p = Canvas().data();
  for (auto _ : state) {
    for (int i = 0; i < kCanvasWidth * kCanvasHeight; ++i) p[i] = kOpaque;
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_Plain_FillRect, FillRect_opaque, kOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Plain_FillRect, FillRect_blend, kHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Plain_DrawRect, DrawRect_opaque, kOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Plain_DrawRect, DrawRect_blend, kHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_GetPixel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_SetPixel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // These are set before any benchmark first calls Game(), so the game starts headless with
  // offscreen video and dummy audio.
  setenv("PZE_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const std::string& a, const std::string& b) {
    auto x = reporter.times.find(a), y = reporter.times.find(b);
    // A missing or zero time gives 0 rather than a division by zero.
    return x != reporter.times.end() && y != reporter.times.end() && y->second > 0 ? x->second / y->second : 0.0;
  };
  std::printf("\nScript / alone (1.00 is no overhead):\n");
  for (const char* format : {"png", "qoi"})
    std::printf("  LoadImage %s: %.3f\n", format,
                ratio(std::string("BM_LoadImage_Script/") + format, std::string("BM_LoadImage_Codec/") + format));
  for (const char* op : {"FillRect_opaque", "FillRect_blend", "DrawRect_opaque", "DrawRect_blend"})
    std::printf("  %-16s %.3f\n", op,
                ratio(std::string("BM_Script/") + op,
                      std::string(op[0] == 'F' ? "BM_Plain_FillRect/" : "BM_Plain_DrawRect/") + op));
  std::printf("  %-16s %.1f (a script loop of one call a pixel)\n", "GetPixel",
              ratio("BM_Script/GetPixel", "BM_Plain_GetPixel"));
  std::printf("  %-16s %.1f (a script loop of one call a pixel)\n", "SetPixel",
              ratio("BM_Script/SetPixel", "BM_Plain_SetPixel"));
  // The game is destroyed here, before Shutdown. The static BenchGame's destructor at exit then
  // only leaves and removes the folder.
  Game().game.reset();
  benchmark::Shutdown();
  return 0;
}
