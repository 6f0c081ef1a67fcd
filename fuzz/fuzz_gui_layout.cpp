// Lays arbitrary texts out in text labels of arbitrary sizes and insets with
// fonts of arbitrary glyph widths (zero, wider than the box), draws them
// wrapped or not with every alignment over a recording renderer, and builds
// nine-patch meshes of arbitrary margins, modes, image sizes and
// rectangles (drawn small, built large): every layout ends, its copy is the text with line feeds put in
// or turned from spaces and possibly cut, and no mesh outgrows its bound.
//
// Input: glyph count, line height, max width and height (2 bytes each,
// signed), padding, wrap, alignment, effect, then 16 glyph widths (glyph c
// is widths[c % 16]), then six nine-patch values (image width, height, four
// margins, each a signed byte), two modes, a rectangle (four signed 2-byte
// values), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/support/RecordingRenderer.h"
#include "gui/CTextLabel.h"
#include "gui/NinePatchDrawState.h"
#include "gui/NinePatchRect.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"
#include "render/CFont.h"
#include "render/CScreen.h"

namespace {

int16_t Signed16(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }

// The laid-out copy is the text with line feeds put in and spaces or line
// feeds turned into line feeds, possibly cut short.
bool IsLaidOutFrom(const std::string& copy, const std::string& text) {
  size_t t = 0;
  for (size_t c = 0; c < copy.size(); ++c) {
    if (t < text.size() && (copy[c] == text[t] || (copy[c] == '\n' && (text[t] == ' ' || text[t] == '\n')))) {
      ++t;
    } else if (copy[c] != '\n') {
      return false;
    }
  }
  return true;
}

// A screen over a recording renderer, made for each input so that nothing
// allocated by one input outlives it.
struct Screen {
  Screen() {
    screen.SetDisplayModeValues(320, 240, 32);
    screen.AdoptRenderer(new RecordingRenderer);
    screen.SetLogicalSize(320, 240);
  }
  ~Screen() { screen.ShutdownRenderer(); }
  CScreen screen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 12 + 16 + 6 + 2 + 8;
  if (size < kHeader) return 0;
  const int glyphCount = data[0];
  const int lineHeight = data[1] % 40;
  const int maxWidth = Signed16(data + 2), maxHeight = Signed16(data + 4);
  const int padding = int8_t(data[6]);
  const bool wrap = data[7] & 1;
  const int alignment = data[8] % 4, effect = data[9] % 6;
  const uint8_t* widths = data + 12;
  const uint8_t* patch = data + 28;
  std::string text(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  text = text.substr(0, text.find('\0'));

  Screen screen;
  auto* font = new CFont("fuzz");
  SLoop* loop = font->AddLoop();
  for (int code = 0; code < glyphCount; ++code) {
    SCel* cel = loop->AddCel();
    cel->width = widths[code % 16];
    cel->height = lineHeight;
  }
  font->refCount = 1;
  {
    CTextLabel label(nullptr);
    label.SetFont(font);
    label.paddingTop = label.paddingRight = label.paddingBottom = label.paddingLeft = padding;
    label.SetWrap(wrap);
    label.SetAlignment(alignment);
    label.SetTextEffect(effect, 0xFF000000u);
    label.SetText(text.c_str());
    label.AutoSize(maxWidth, maxHeight);
    if (label.GetFont() && label.GetLaidOutText()) {
      const std::string copy = label.GetLaidOutText();
      if (copy.size() > 2 * text.size() || !IsLaidOutFrom(copy, text)) std::abort();
    }
    label.Draw(&screen.screen);
    label.Resize(maxWidth, maxHeight);
    label.Draw(&screen.screen);
    label.SetFont(nullptr);
  }
  if (--font->refCount == 0) delete font;

  const int imageWidth = 1 + patch[0] % 64, imageHeight = 1 + patch[1] % 64;
  auto image = std::make_unique<CBitmapProxy>(new CBitmapBuffer(imageWidth, imageHeight, PF_A8R8G8B8, nullptr));
  NinePatchRect ninePatch;
  ninePatch.SetImage(image.get());
  ninePatch.SetMargins(int8_t(patch[2]), int8_t(patch[3]), int8_t(patch[4]), int8_t(patch[5]));
  ninePatch.SetModes(data[34] % 3, data[35] % 3);
  NinePatchDrawState state(&ninePatch);
  const uint8_t* r = data + 36;
  state.Draw(&screen.screen, r[0], r[2], r[4], r[6], 0xFFFFFFFFu);
  state.Build(Signed16(r) * 1000, Signed16(r + 2) * 1000, Signed16(r + 4) * 1000, Signed16(r + 6) * 1000);
  if (int64_t(state.GetColumns()) * state.GetRows() > NinePatchDrawState::kMaxCells) std::abort();
  return 0;
}
