#include "pzpack/FontWriter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

namespace pzpack {
namespace {

// Windows-1252 0x80..0x9F; 0 marks the five undefined codes.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// TTF_Init and TTF_Quit around one rasterisation.
class TtfLibrary {
 public:
  TtfLibrary() {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL2_ttf: ") + TTF_GetError());
  }
  ~TtfLibrary() { TTF_Quit(); }
};

ViewCel RenderGlyph(TTF_Font* font, uint32_t character, int lineHeight, const FontOptions& options) {
  ViewCel cel;
  cel.height = lineHeight;
  int minX, maxX, minY, maxY, advance;
  if (character < 32 || !TTF_GlyphIsProvided32(font, character) ||
      TTF_GlyphMetrics32(font, character, &minX, &maxX, &minY, &maxY, &advance) != 0 || advance <= 0) {
    return cel;  // no width, but the line's height: glyph 0 gives the font its height
  }
  cel.width = advance;
  cel.pixels.assign(size_t(cel.width) * size_t(cel.height), 0);
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, character, SDL_Color{255, 255, 255, 255});
  if (!rendered) return cel;  // blank glyphs such as the space render nothing
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
  SDL_LockSurface(surface);
  const int w = std::min(surface->w, cel.width), h = std::min(surface->h, cel.height);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                        ptrdiff_t(y) * surface->pitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t alpha = row[x] >> 24;
      cel.pixels[size_t(y) * size_t(cel.width) + size_t(x)] =
          alpha << 24 | (options.bitsPerPixel == 8 ? 0xFFFFFFu : options.colour & 0xFFFFFFu);
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return cel;
}

}  // namespace

uint32_t Cp1252ToUnicode(uint8_t code) {
  if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80];
  return code;
}

ViewFile RasterizeFont(const FontOptions& options) {
  if (options.glyphCount < 1 || options.glyphCount > 256)
    throw std::invalid_argument("a font has 1 to 256 glyphs");
  if (options.bitsPerPixel != 8 && options.bitsPerPixel != 32)
    throw std::invalid_argument("fonts are written with 8 or 32 bits per pixel");
  TtfLibrary library;
  TTF_Font* font = TTF_OpenFont(options.ttfPath.c_str(), options.pointSize);
  if (!font) throw std::runtime_error(options.ttfPath + ": " + TTF_GetError());
  const int lineHeight = TTF_FontHeight(font);
  std::vector<ViewCel> glyphs;
  try {
    for (int code = 0; code < options.glyphCount; ++code) {
      const uint32_t character = Cp1252ToUnicode(static_cast<uint8_t>(code));
      glyphs.push_back(RenderGlyph(font, character, lineHeight, options));
    }
  } catch (...) {
    TTF_CloseFont(font);
    throw;
  }
  TTF_CloseFont(font);
  ViewFile file = FontFromGlyphs(std::move(glyphs), options.bitsPerPixel);
  file.filter = options.filter ? 1 : 0;
  return file;
}

ViewFile FontFromGlyphs(std::vector<ViewCel> glyphs, uint32_t bitsPerPixel) {
  ViewFile file;
  file.tag = "FONT";
  file.bitsPerPixel = bitsPerPixel;
  file.loops.push_back(MakeLoop(std::move(glyphs)));
  return file;
}

}  // namespace pzpack
