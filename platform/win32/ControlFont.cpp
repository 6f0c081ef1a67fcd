/*
 * Opens the controls' font on first use and keeps it for the life of the process, starting SDL_ttf
 * itself if nothing has yet. The line height falls back to a fixed value when no font exists, so
 * layout still works.
 */
#include "platform/win32/ControlFont.h"

#include <cstdio>

namespace win32impl {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontPixels = 11;
constexpr int kLineHeightWithoutFont = 13;

TTF_Font* LoadFont() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    std::fprintf(stderr, "Dialog controls: SDL_ttf cannot start (%s); texts are not drawn\n", TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(kFontPath, kFontPixels);
  if (!font)
    std::fprintf(stderr, "Dialog controls: cannot load %s (%s; Debian package fonts-dejavu-core); texts are not drawn\n",
                 kFontPath, TTF_GetError());
  return font;
}

}  // namespace

TTF_Font* ControlFont() {
  // A function-local static: LoadFont runs once, and a failure is not retried.
  static TTF_Font* font = LoadFont();
  return font;
}

int ControlLineHeight() {
  TTF_Font* font = ControlFont();
  return font ? TTF_FontLineSkip(font) : kLineHeightWithoutFont;
}

}  // namespace win32impl
