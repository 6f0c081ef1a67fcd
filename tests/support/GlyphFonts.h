// Small test fonts whose glyphs are drawn as rows of '#' (covered), '+'
// (half covered) and '.' (clear), so pixel tests can predict every pixel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pzpack/FontWriter.h"
#include "render/CFont.h"
#include "render/ViewTestSupport.h"

// A glyph `width` wide and as high as `rows` has rows.
inline pzpack::ViewCel GlyphCel(const std::vector<std::string>& rows, int width = 5) {
  pzpack::ViewCel cel;
  cel.width = width;
  cel.height = static_cast<int>(rows.size());
  for (const std::string& row : rows)
    for (char c : row) cel.pixels.push_back(c == '#' ? 0xFFFFFFFFu : c == '+' ? 0x80FFFFFFu : 0x00FFFFFFu);
  return cel;
}

// `count` empty 5 x 7 glyphs, to fill in the codes a test draws.
inline std::vector<pzpack::ViewCel> BlankGlyphs(size_t count) {
  return std::vector<pzpack::ViewCel>(count, GlyphCel(std::vector<std::string>(7, ".....")));
}

// A font of `glyphs` (indexed by character code), stored with `bitsPerPixel`
// (8 keeps only the coverage, 32 keeps the colour).
inline std::unique_ptr<CFont> FontOfGlyphs(std::vector<pzpack::ViewCel> glyphs, uint32_t bitsPerPixel) {
  auto font = ReadViewBytes<CFont>(pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), bitsPerPixel)));
  font->refCount = 1;
  return font;
}
