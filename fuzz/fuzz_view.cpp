// Feeds arbitrary bytes to the VIEW/FONT reader with a screen over a
// recording renderer, so the page textures are made and released as in a
// game; then asks every cel for pixels, quads and hit tests, and measures
// text with the bytes read as a font.
#include <cstddef>
#include <cstdint>

#include "data/CBuffer.h"
#include "render/CFont.h"
#include "render/CScreen.h"
#include "tests/support/RecordingRenderer.h"

namespace {

RecordingRenderer* g_Renderer = nullptr;

CScreen& Screen() {
  static CScreen* screen = [] {
    auto* s = new CScreen;
    g_Renderer = new RecordingRenderer;
    s->AdoptRenderer(g_Renderer);
    return s;
  }();
  return *screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Screen();
  CBuffer stream;
  if (size) stream.Write(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  {
    CFont view("fuzz");
    view.Read(&stream);
    for (int l = 0; l < view.GetLoopCount(); ++l) {
      const SLoop* loop = view.GetLoop(l);
      for (int c = 0; c < loop->GetCelCount(); ++c) {
        const SCel* cel = loop->GetCel(c);
        view.GetPixel(l, c, 0, 0);
        view.GetPixel(l, c, cel->width - 1, cel->height - 1);
        view.GetPixel(l, c, cel->width, 0);
        SVertex quad[4];
        cel->BuildQuad(quad, 1, 2, cel->width, cel->height);
        cel->HitTest(0, 0, 1, 2);
      }
    }
    int width = 0, height = 0;
    const char text[] = {'A', ' ', 'z', '\x80', '\xFF', 0};
    view.MeasureString(text, &width, &height);
  }
  // The view released its pages; forget them so the recorder does not grow.
  g_Renderer->textures.clear();
  g_Renderer->releasedTextures.clear();
  return 0;
}
