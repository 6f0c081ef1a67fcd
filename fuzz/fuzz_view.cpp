// Feeds arbitrary bytes to the VIEW/FONT reader with a screen on the software
// device, so the page textures are made and released as in a game, in the
// device's formats and within its limits; then asks every cel for pixels,
// quads and hit tests, draws the first cel of each loop and measures text
// with the bytes read as a font.
#include <cstddef>
#include <cstdint>

#include "SoftwareScreen.h"
#include "data/CBuffer.h"
#include "render/CFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CScreen& screen = FuzzScreen();
  CBuffer stream;
  if (size) stream.Write(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  CFont view("fuzz");
  view.Read(&stream);
  view.GetReadFailure();
  screen.GetRenderer()->BeginScene();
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
      if (c == 0 && l < 16) {
        screen.SetTexture(cel->texture);
        screen.DrawCel(cel, 1, 2, 32, 24, 0.5f, 0xFFFFFFFFu);
      }
    }
  }
  screen.GetRenderer()->EndScene();
  int width = 0, height = 0;
  const char text[] = {'A', ' ', 'z', '\x80', '\xFF', 0};
  view.MeasureString(text, &width, &height);
  return 0;
}
