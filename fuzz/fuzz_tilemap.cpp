// Feeds arbitrary bytes to the tile-map reader and then to the "PROP"
// trailer reader. What was read must write and read back to the same bytes;
// then every layer is given a view and asked for cells at its edges,
// filled, animated, drawn on a screen over a recording renderer, resized and
// copied, as a game and its scripts do.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/CBuffer.h"
#include "pzpack/ViewWriter.h"
#include "render/CScreen.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "render/CView.h"
#include "tests/support/RecordingRenderer.h"

namespace {

// Drawing is what is exercised, not the recording of it.
class DiscardingRenderer : public RecordingRenderer {
 public:
  void DrawTriangleList(int, const SVertex*) override {}
};

CScreen& Screen() {
  static CScreen* screen = [] {
    auto* s = new CScreen;
    s->SetDisplayModeValues(64, 48, 32);
    s->AdoptRenderer(new DiscardingRenderer);
    return s;
  }();
  return *screen;
}

// A view of a loop of 3 cels, one without cels and one of 2, all 4 x 4.
CView* TileView() {
  static CView* view = [] {
    pzpack::ViewCel cel;
    cel.width = cel.height = 4;
    cel.pixels.assign(16, 0xFF00FF00u);
    pzpack::ViewFile file;
    file.loops = {pzpack::MakeLoop({cel, cel, cel}), pzpack::MakeLoop({}), pzpack::MakeLoop({cel, cel})};
    const std::vector<uint8_t> bytes = pzpack::WriteView(file);
    CBuffer stream;
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0);
    auto* v = new CView("fuzz");
    v->Read(&stream);
    v->refCount = 1;  // kept for the whole run
    return v;
  }();
  return view;
}

std::string Written(const CTileLayers& set) {
  CBuffer out;
  set.Write(out);
  return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
}

void Exercise(CTileLayer& layer, const uint8_t* data, size_t size) {
  layer.SetView(TileView());
  const int columns = layer.GetColumns(), rows = layer.GetRows();
  for (int r = -1; r <= rows; ++r)
    for (int c = -1; c <= columns; ++c) layer.GetCell(c, r);
  for (int i = 0; i < columns * rows; ++i) {
    const uint8_t b = data[static_cast<size_t>(i) % size];
    layer.SetTile(i % columns, i / columns, b & 3, b >> 2 & 3, b >> 4 & 3, (b & 0x40) != 0);
  }
  layer.ReadWorldPixel(5, 5);
  layer.ReadWorldPixel(-5, -5);
  for (int i = 0; i < 4; ++i) layer.Animate();
  // Scales far from 1 only make the screen's tiles many: the reader is what is fuzzed.
  const float scale = layer.GetScale();
  if (!(scale >= 0.25f && scale <= 8.0f)) layer.SetScale(1.0f);
  layer.SetShiftX(nullptr, layer.GetShiftX() - 3);
  layer.Render(&Screen());
  layer.Resize(columns + 1, rows + 2);
  CTileLayer copy(nullptr, 1, 1);
  copy.CopyFrom(layer);
  copy.Render(&Screen());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Screen();
  CBuffer stream;
  if (size) stream.Write(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  CTileLayers set(nullptr);
  const bool complete = set.Read(&stream);
  std::string properties;
  if (complete) CTileLayers::ReadProperties(&stream, properties);

  // Without a game there are no views and so no tiles: what the set holds
  // writes the same bytes after a second read.
  if (complete) {
    const std::string first = Written(set);
    CBuffer again;
    again.Write(first.data(), static_cast<uint32_t>(first.size()));
    again.Seek(0);
    CTileLayers reread(nullptr);
    if (!reread.Read(&again) || Written(reread) != first || again.Tell() != again.GetSize()) __builtin_trap();
  }
  if (size) {
    for (CTileLayer* layer : set.GetLayers()) Exercise(*layer, data, size);
    set.Animate();
    for (int band = -1; band <= 17; ++band) set.RenderPriority(&Screen(), band);
  }
  set.DestroyLayers();
  return 0;
}
