#include "pzpack/FontWriter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

// A cell taller than this is no font a game draws text with.
constexpr int kMaxLineRows = 4096;

struct GlyphBox {
  int advance;
  int top;     // rows above the baseline
  int bottom;  // rows below it (FreeType rounds the box outward)
};

// The box of the character's glyph; none for codes below 32 and for
// characters the font lacks or gives no advance.
bool FindGlyph(TTF_Font* font, uint32_t character, GlyphBox& box) {
  int minX, maxX, minY, maxY, advance;
  if (character < 32 || !TTF_GlyphIsProvided32(font, character) ||
      TTF_GlyphMetrics32(font, character, &minX, &maxX, &minY, &maxY, &advance) != 0 || advance <= 0)
    return false;
  box = {advance, maxY, -minY};
  return true;
}

struct Line {
  int baseline;  // rows from a cell's top to the baseline
  int height;    // rows of every cell
};

// The font's full line: from the highest glyph top (the ascent at least) to
// the deepest glyph bottom, and never less than the font's height. SDL2_ttf
// rounds the descent toward the baseline, so its height alone cut the
// underscore's and the descenders' last row at some sizes.
Line MeasureLine(TTF_Font* font, const std::vector<uint32_t>& characters) {
  int top = std::max(TTF_FontAscent(font), 0), bottom = 0;
  for (uint32_t character : characters) {
    GlyphBox box;
    if (!FindGlyph(font, character, box)) continue;
    top = std::max(top, box.top);
    bottom = std::max(bottom, box.bottom);
  }
  const int64_t rows = std::max<int64_t>(int64_t{top} + bottom, TTF_FontHeight(font));
  return {top, static_cast<int>(std::min<int64_t>(rows, INT32_MAX))};
}

ViewCel RenderGlyph(TTF_Font* font, uint32_t character, const Line& line, const FontOptions& options) {
  ViewCel cel;
  cel.height = line.height;
  GlyphBox box;
  if (!FindGlyph(font, character, box)) {
    return cel;  // no width, but the line's height: glyph 0 gives the font its height
  }
  cel.width = box.advance;
  const uint32_t colour = options.bitsPerPixel == 8 ? 0xFFFFFFu : options.colour & 0xFFFFFFu;
  cel.pixels.assign(size_t(cel.width) * size_t(cel.height), colour);  // all of the colour, alpha 0 where no ink
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, character, SDL_Color{255, 255, 255, 255});
  if (!rendered) return cel;  // blank glyphs such as the space render nothing
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
  // SDL2_ttf puts the baseline `ascent` rows down the glyph's surface, or
  // lower for a glyph that rises above the ascent; every cell has it at
  // the line's baseline.
  const int shift = line.baseline - std::max(TTF_FontAscent(font), box.top);
  SDL_LockSurface(surface);
  const int w = std::min(surface->w, cel.width);
  const int firstRow = std::max(0, -shift), endRow = std::min(surface->h, cel.height - shift);
  for (int y = firstRow; y < endRow; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                        ptrdiff_t(y) * surface->pitch);
    uint32_t* out = &cel.pixels[size_t(y + shift) * size_t(cel.width)];
    for (int x = 0; x < w; ++x) {
      out[x] = (row[x] >> 24) << 24 | colour;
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
  std::vector<uint32_t> characters;
  for (int code = 0; code < options.glyphCount; ++code)
    characters.push_back(Cp1252ToUnicode(static_cast<uint8_t>(code)));
  std::vector<ViewCel> glyphs;
  try {
    const Line line = MeasureLine(font, characters);
    if (line.height > kMaxLineRows)
      throw std::runtime_error(options.ttfPath + ": its glyphs reach over more than " + std::to_string(kMaxLineRows) +
                               " rows");
    for (uint32_t character : characters) glyphs.push_back(RenderGlyph(font, character, line, options));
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
