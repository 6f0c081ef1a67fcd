// The GUI's costs: a text label laying out (word-wrapping) 100 KB of text
// against one CFont::MeasureString pass over the same text (the target: the
// layout within 2x of the measuring), and a frame of 50 windows with
// titles, wrapped labels and nine-patch backgrounds drawn through the screen
// on the software device, against bench_frame's device-level reference
// frame (reported, no target).
//
// Steadier figures: --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <d3d8.h>

#include "data/CBuffer.h"
#include "gui/CGUIWindow.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"
#include "gui/NinePatchRect.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"
#include "pzpack/FontWriter.h"
#include "pze_d3d8_config.h"
#include "render/CFont.h"
#include "render/CScreen.h"

#include "RatioReporter.h"
#include "ReferenceFrame.h"

namespace {

using namespace reference_frame;

// 100 KB of words of 1 to 12 letters, a line feed now and then.
const std::string& Text() {
  // The text is built once, on first use, from a fixed seed, so every run and every benchmark sees
  // the same bytes. The loop stops only once the size reaches 102400, and a word plus its
  // separator adds at most 13 bytes, so the final length lies between 102400 and 102412.
  static const std::string text = [] {
    std::string s;
    uint32_t seed = 4242;
    while (s.size() < 100 * 1024) {
      // Lcg(seed) % 12 is 0 to 11, so a word has 1 to 12 letters.
      const int letters = 1 + int(Lcg(seed) % 12);
      for (int i = 0; i < letters; ++i) s.push_back(char('a' + Lcg(seed) % 26));
      // About one separator in 40 is a line feed and the rest are spaces, so wrapping meets both
      // forced and ordinary breaks.
      s.push_back(Lcg(seed) % 40 == 0 ? '\n' : ' ');
    }
    return s;
  }();
  return text;
}

// A font of 256 glyphs of widths 4 to 9 and height 12, without pixels.
CFont* LayoutFont() {
  // The font is allocated once and never freed, so the label benchmark and the MeasureString
  // benchmark measure with the same glyph widths.
  static CFont* font = [] {
    auto* f = new CFont("layout");
    SLoop* loop = f->AddLoop();
    for (int code = 0; code < 256; ++code) {
      SCel* cel = loop->AddCel();
      // Widths cycle with the code: 'a' (97) gives 4 + 97 % 6 = 5, and codes 0 to 5 give 4 to 9.
      cel->width = 4 + code % 6;
      cel->height = 12;
    }
    f->refCount = 1;
    return f;
  }();
  return font;
}

void BM_LabelLayout(benchmark::State& state) {
  CTextLabel label(nullptr);
  label.SetFont(LayoutFont());
  // The width of 400 is what forces wrapping. The height bound of 1 << 30 is far beyond what 100
  // KB of 12-pixel lines needs.
  label.AutoSize(400, 1 << 30);
  for (auto _ : state) {
    // SetText runs inside the timed loop, so each iteration lays out the whole text again. Reading
    // the laid-out text keeps that work from being optimised away.
    label.SetText(Text().c_str());
    benchmark::DoNotOptimize(label.GetLaidOutText());
  }
  // This detaches the static shared font before the label on the stack is destroyed.
  label.SetFont(nullptr);
  // Both benchmarks count the same text bytes per iteration, so their throughputs can be compared
  // directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_LabelLayout)->Unit(benchmark::kMicrosecond);

void BM_MeasureString(benchmark::State& state) {
  for (auto _ : state) {
    int width = 0, height = 0;
    benchmark::DoNotOptimize(LayoutFont()->MeasureString(Text().c_str(), &width, &height));
    benchmark::DoNotOptimize(width);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_MeasureString)->Unit(benchmark::kMicrosecond);

std::unique_ptr<CBuffer> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_unique<CBuffer>();
  // The stream is rewound after writing, so CFont::Read starts at the first byte.
  stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->Seek(0);
  return stream;
}

// 96 glyphs of 7 x 12 with a pattern of coverage, as text has.
std::vector<uint8_t> FontFile() {
  std::vector<pzpack::ViewCel> glyphs;
  // Glyphs 0 to 32 are fully transparent (alpha 0). From 33 on, a pixel is opaque white when (7x +
  // 3y + g) % 5 < 2, about two pixels in five. For example, g = 65 at x = 0, y = 0 gives 65 % 5 =
  // 0, so that pixel is opaque.
  for (int g = 0; g < 128; ++g) {
    pzpack::ViewCel cel;
    cel.width = 7;
    cel.height = 12;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 7; ++x)
        cel.pixels.push_back(g > 32 && (x * 7 + y * 3 + g) % 5 < 2 ? 0xFFFFFFFFu : 0x00FFFFFFu);
    glyphs.push_back(cel);
  }
  return pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 32));
}

// A 24 x 24 frame image: dark corners and edges, a lighter translucent centre.
std::unique_ptr<CBitmapProxy> FrameImage() {
  // The 6-pixel border drawn here matches the 6-pixel margins set on the nine-patch, so the edges
  // tile and the centre stretches.
  auto* bitmap = new CBitmapBuffer(24, 24, PF_A8R8G8B8, nullptr);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool edge = x < 6 || x >= 18 || y < 6 || y >= 18;
      // Row(y) is read as 32-bit pixels in A8R8G8B8 format. The edge colour gets (x + y) % 4 * 16
      // ORed into its red byte: x = 1, y = 2 gives 48 (0x30), so the pixel becomes 0xFF303040. The
      // centre has alpha 0xC0, so it blends.
      reinterpret_cast<uint32_t*>(bitmap->Row(y))[x] =
          edge ? 0xFF203040u | uint32_t((x + y) % 4 * 16) << 16 : 0xC0A0B0C0u;
    }
  return std::make_unique<CBitmapProxy>(bitmap);
}

// The whole scene is built once and then only rendered. The destructor must take the scene apart
// before the members are destroyed. The image member outlives the destructor body, which clears
// the nine-patch's use of it first.
struct GUIFrame {
  CScreen screen;
  CFont* font = nullptr;
  std::unique_ptr<CBitmapProxy> image;
  NinePatchRect ninePatch;
  std::vector<CGUIWindow*> windows;

  GUIFrame() {
    PzeD3D8_ResetProfile();
    screen.SetDisplayModeValues(kWidth, kHeight, 32);
    if (!screen.CreateRenderer()) std::abort();
    screen.SetLogicalSize(kWidth, kHeight);
    screen.SetBackgroundColour(0xFF304050);
    font = new CFont("font");
    font->Read(StreamOf(FontFile()).get());
    font->refCount = 1;
    image = FrameImage();
    ninePatch.SetImage(image.get());
    ninePatch.SetMargins(6, 6, 6, 6);
    ninePatch.SetModes(SM_TILE, SM_STRETCH);
    // 10 x 5 windows of 80 x 120, overlapping by 16 pixels each way.
    for (int i = 0; i < 50; ++i) {
      auto* window = new CGUIWindow(nullptr);
      window->SetFont(font);
      // Windows sit on a 64 x 96 grid, and the first row and column start 8 pixels off the
      // top-left. For i = 13 (column 3, row 1), left = 184 and top = 88. Right and bottom are
      // inclusive, so right = 263 and bottom = 207 give an 80 x 120 window.
      window->left = (i % 10) * 64 - 8;
      window->top = (i / 10) * 96 - 8;
      window->right = window->left + 79;
      window->bottom = window->top + 119;
      window->SetStyle(STYLE_SOLID);
      window->SetText("Window");
      window->SetBackground(&ninePatch);
      auto* label = new CTextLabel(window);
      label->SetWrap(true);
      label->textColour = 0xFFFFFFE0u;
      label->SetTextEffect(EFFECT_SHADOW, 0xFF000000u);
      // The label is sized only after the window's bounds and style are set, so it takes the
      // client area those give.
      label->Resize(window->GetClientWidth(), window->GetClientHeight());
      label->SetText("The quick brown fox jumps over the lazy dog.");
      screen.AddGUIElement(window);
      windows.push_back(window);
    }
  }
  // Each window is taken off the screen before it is deleted. The font's textures are released
  // before the font is deleted, and the renderer is shut down last.
  ~GUIFrame() {
    for (CGUIWindow* window : windows) {
      screen.RemoveGUIElement(window);
      delete window;
    }
    ninePatch.ClearImage();
    font->ReleaseTextures();
    delete font;
    screen.ShutdownRenderer();
  }
};

void BM_GUIFrame(benchmark::State& state) {
  // Building the 50 windows happens outside the timed loop, so only Render is measured.
  GUIFrame frame;
  for (auto _ : state) {
    frame.screen.Render();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GUIFrame)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFrame(benchmark::State& state) {
  OurFrame frame(1);
  for (auto _ : state) {
    frame.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // This is set before any benchmark runs, so the renderers built later see it.
  setenv("PZE_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A time that is missing or zero gives a ratio of 0.00 rather than a division by zero.
  auto ratio = [&](const char* a, const char* b) {
    const double x = reporter.times[a], y = reporter.times[b];
    return x > 0 && y > 0 ? x / y : 0.0;
  };
  std::printf("\nRatios (one run):\n");
  std::printf("  label layout of 100 KB / one MeasureString pass: %.2f (target: at most 2)\n",
              ratio("BM_LabelLayout", "BM_MeasureString"));
  std::printf("  50 windows with titles, labels and nine-patches / bench_frame's reference frame: %.2f\n",
              ratio("BM_GUIFrame", "BM_ReferenceFrame"));
  benchmark::Shutdown();
  return 0;
}
