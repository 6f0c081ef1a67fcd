// Fonts for the engine: a FONT file is a view whose loop 0 holds one cel per
// character code (the code page's byte values). Glyphs are rasterised from a
// TrueType font through SDL2_ttf, or given as pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pzpack/ViewWriter.h"

namespace pzpack {

struct FontOptions {
  std::string ttfPath;
  int pointSize = 12;
  int glyphCount = 256;        // codes 0 .. glyphCount - 1
  uint32_t bitsPerPixel = 8;   // 8: coverage as the alpha of white; 32: coloured pixels with alpha
  uint32_t colour = 0xFFFFFF;  // 0xRRGGBB of 32-bit glyphs
  bool filter = false;
};

// The Unicode character of a Windows-1252 byte; 0 for the bytes it leaves undefined.
uint32_t Cp1252ToUnicode(uint8_t code);

// Every glyph is as tall as the font's line and as wide as its advance; the
// line reaches from the highest glyph top to the deepest glyph bottom (never
// less than the font's height), and every glyph sits on one baseline in it.
// Codes below 32, undefined codes and characters the font lacks get cels of
// width 0 (still of the line's height: glyph 0 gives a font its height).
// Throws std::runtime_error when the font cannot be opened or its glyphs
// reach over more than 4096 rows.
ViewFile RasterizeFont(const FontOptions& options);

// A FONT file of the given glyphs (cel c is the glyph of code c).
ViewFile FontFromGlyphs(std::vector<ViewCel> glyphs, uint32_t bitsPerPixel = 32);

}  // namespace pzpack
