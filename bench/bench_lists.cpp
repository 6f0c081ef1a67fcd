// Drawing list boxes and text inputs: a frame with a list box of 100,000
// items against one with 10 (the same rows show: the target is a ratio near
// 1, as only the visible rows are visited), and a frame with a text input
// holding 65,535 characters with the caret at the end against one holding
// 20 (reported: measuring the caret's position walks the text).
//
// Steadier figures: --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "gui/CListBox.h"
#include "gui/CTextInput.h"
#include "gui/GUIStyle.h"
#include "pzpack/FontWriter.h"
#include "render/CFont.h"
#include "render/CScreen.h"

#include "RatioReporter.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

std::unique_ptr<CBuffer> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_unique<CBuffer>();
  stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->Seek(0);
  return stream;
}

// 128 glyphs of 6 x 10 with some coverage.
std::vector<uint8_t> FontFile() {
  std::vector<pzpack::ViewCel> glyphs;
  for (int g = 0; g < 128; ++g) {
    pzpack::ViewCel cel;
    cel.width = 6;
    cel.height = 10;
    for (int i = 0; i < 60; ++i) cel.pixels.push_back(g > 32 && (i + g) % 4 == 0 ? 0xFFFFFFFFu : 0x00FFFFFFu);
    glyphs.push_back(cel);
  }
  return pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 32));
}

// A screen on the software device showing one element.
struct OneElementFrame {
  CScreen screen;
  CFont* font = nullptr;
  CGUIElement* element = nullptr;

  explicit OneElementFrame(CGUIElement* e) : element(e) {
    screen.SetDisplayModeValues(kWidth, kHeight, 32);
    if (!screen.CreateRenderer()) std::abort();
    screen.SetLogicalSize(kWidth, kHeight);
    font = new CFont("font");
    font->Read(StreamOf(FontFile()).get());
    font->refCount = 1;
    element->SetFont(font);
    element->left = 10, element->top = 10, element->right = 309, element->bottom = 229;
    element->SetStyle(STYLE_SOLID);
    screen.AddGUIElement(element);
  }
  ~OneElementFrame() {
    screen.RemoveGUIElement(element);
    delete element;
    font->ReleaseTextures();
    delete font;
    screen.ShutdownRenderer();
  }
  void Run(benchmark::State& state) {
    for (auto _ : state) {
      screen.Render();
      benchmark::ClobberMemory();
    }
  }
};

void ListFrame(benchmark::State& state, int items) {
  auto* list = new CListBox(nullptr);
  for (int i = 0; i < items; ++i) list->AddItem(-1, 0, "An item of the list");
  OneElementFrame frame(list);
  list->SetSelection(items / 2);
  list->ScrollToIndex(items / 2);
  frame.Run(state);
}

void BM_ListOf100000(benchmark::State& state) { ListFrame(state, 100000); }
BENCHMARK(BM_ListOf100000)->Unit(benchmark::kMicrosecond);
void BM_ListOf10(benchmark::State& state) { ListFrame(state, 10); }
BENCHMARK(BM_ListOf10)->Unit(benchmark::kMicrosecond);

void InputFrame(benchmark::State& state, int length) {
  auto* input = new CTextInput(nullptr);
  input->SetText(std::string(static_cast<size_t>(length), 'x').c_str());
  OneElementFrame frame(input);
  frame.Run(state);
}

void BM_InputOf65535(benchmark::State& state) { InputFrame(state, CTextInput::kMaxLength); }
BENCHMARK(BM_InputOf65535)->Unit(benchmark::kMicrosecond);
void BM_InputOf20(benchmark::State& state) { InputFrame(state, 20); }
BENCHMARK(BM_InputOf20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("PZE_HEADLESS", "1", 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) {
    const double x = reporter.times[a], y = reporter.times[b];
    return x > 0 && y > 0 ? x / y : 0.0;
  };
  std::printf("\nRatios (one run):\n");
  std::printf("  a list box of 100,000 items / one of 10: %.2f (target: near 1)\n",
              ratio("BM_ListOf100000", "BM_ListOf10"));
  std::printf("  a text input of 65,535 characters / one of 20: %.2f\n", ratio("BM_InputOf65535", "BM_InputOf20"));
  benchmark::Shutdown();
  return 0;
}
