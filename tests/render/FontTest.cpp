// Fonts: glyph look-ups and MeasureString, and fonts rasterised from a
// TrueType file by the FONT writer read back through the view reader.
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <string>

#include "ViewTestSupport.h"
#include "pzpack/FontWriter.h"
#include "render/CFont.h"

namespace {

using pzpack::WriteView;

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Glyph c is c % 100 + 1 pixels wide and 9 tall, for codes 0 .. count - 1.
std::unique_ptr<CFont> SteppedFont(int count) {
  std::vector<pzpack::ViewCel> glyphs;
  for (int c = 0; c < count; ++c) glyphs.push_back(PatternCel(c % 100 + 1, 9, static_cast<uint8_t>(c)));
  return ReadViewBytes<CFont>(WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 8)));
}

using FontGlyphs = ScreenFixture;

TEST_F(FontGlyphs, MeasureStringSumsTheGlyphsTheFontHas) {
  auto font = SteppedFont(100);
  ASSERT_EQ(font->GetGlyphCount(), 100);
  int width = -1, height = -1;
  EXPECT_EQ(font->MeasureString("AB", &width, &height), 2);
  EXPECT_EQ(width, ('A' + 1) + ('B' + 1));
  EXPECT_EQ(height, 9);
  // Codes at or beyond the glyph count count as characters but add no width.
  EXPECT_EQ(font->MeasureString("A\x7F\xE9", &width, nullptr), 3);
  EXPECT_EQ(width, 'A' + 1);
  EXPECT_EQ(font->MeasureString("", &width, &height), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 9);
  EXPECT_EQ(font->MeasureString("xyz", nullptr, nullptr), 3);
}

TEST_F(FontGlyphs, LookUpsBeyondTheGlyphsAnswerNothing) {
  auto font = SteppedFont(40);
  EXPECT_EQ(font->GetGlyph(40), nullptr);
  EXPECT_EQ(font->GetGlyph(-1), nullptr);
  EXPECT_EQ(font->GetGlyphWidth(200), 0);
  EXPECT_EQ(font->GetGlyphHeight(200), 0);
  EXPECT_EQ(font->GetGlyphTexture(200), nullptr);
  EXPECT_EQ(font->GetGlyphWidth(39), 40);
  EXPECT_EQ(font->GetGlyphTexture(39), font->GetGlyph(39)->texture);
  EXPECT_NE(font->GetGlyphTexture(39), nullptr);

  CFont empty("empty");
  int width = -1, height = -1;
  EXPECT_EQ(empty.GetGlyphCount(), 0);
  EXPECT_EQ(empty.MeasureString("abc", &width, &height), 3);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(FontGlyphs, AFullFontSharesItsPages) {
  std::vector<pzpack::ViewCel> glyphs;
  for (int c = 0; c < 256; ++c) glyphs.push_back(PatternCel(c % 20 + 1, 9, static_cast<uint8_t>(c), 0x80));
  auto font = ReadViewBytes<CFont>(WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 8)));
  EXPECT_EQ(font->GetGlyphCount(), 256);
  EXPECT_EQ(font->GetPages().size(), 1u);
  EXPECT_EQ(renderer->textures.size(), 1u);
  EXPECT_EQ(font->GetPixel(0, 'S', 3, 4), 0x80FFFFFFu);
}

class TrueTypeFont : public ScreenFixture {
 protected:
  static pzpack::FontOptions Options(uint32_t bits) {
    pzpack::FontOptions options;
    options.ttfPath = kDejaVuSans;
    options.pointSize = 14;
    options.bitsPerPixel = bits;
    options.colour = 0x336699;
    return options;
  }
};

TEST_F(TrueTypeFont, GlyphsAreTheFontsLineHighAndItsAdvanceWide) {
  auto font = ReadViewBytes<CFont>(WriteView(pzpack::RasterizeFont(Options(8))));
  ASSERT_EQ(font->GetGlyphCount(), 256);

  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* ttf = TTF_OpenFont(kDejaVuSans, 14);
  ASSERT_NE(ttf, nullptr);
  const int lineHeight = TTF_FontHeight(ttf);
  int minX, maxX, minY, maxY, advance;
  ASSERT_EQ(TTF_GlyphMetrics32(ttf, 'W', &minX, &maxX, &minY, &maxY, &advance), 0);
  const int wAdvance = advance;
  ASSERT_EQ(TTF_GlyphMetrics32(ttf, 0x20AC, &minX, &maxX, &minY, &maxY, &advance), 0);  // the euro sign, 0x80
  const int euroAdvance = advance;
  TTF_CloseFont(ttf);
  TTF_Quit();

  EXPECT_EQ(font->GetGlyphHeight(0), lineHeight);
  EXPECT_EQ(font->GetGlyphHeight('W'), lineHeight);
  EXPECT_EQ(font->GetGlyphWidth('W'), wAdvance);
  EXPECT_EQ(font->GetGlyphWidth(0x80), euroAdvance);
  EXPECT_GT(font->GetGlyphWidth('W'), font->GetGlyphWidth('i'));
  // Control codes and the undefined 0x81 have no width.
  EXPECT_EQ(font->GetGlyphWidth(1), 0);
  EXPECT_EQ(font->GetGlyphWidth(0x81), 0);
  int width = 0, height = 0;
  font->MeasureString("Wi", &width, &height);
  EXPECT_EQ(width, font->GetGlyphWidth('W') + font->GetGlyphWidth('i'));
  EXPECT_EQ(height, lineHeight);

  // Ink: the space has none, 'W' has opaque white coverage.
  auto maxAlpha = [&](int code) {
    uint32_t most = 0;
    for (int y = 0; y < font->GetGlyphHeight(code); ++y)
      for (int x = 0; x < font->GetGlyphWidth(code); ++x) {
        const uint32_t p = font->GetPixel(0, code, x, y);
        EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu);
        most = std::max(most, p >> 24);
      }
    return most;
  };
  EXPECT_GT(font->GetGlyphWidth(' '), 0);
  EXPECT_EQ(maxAlpha(' '), 0u);
  EXPECT_EQ(maxAlpha('W'), 255u);
}

TEST_F(TrueTypeFont, ThirtyTwoBitGlyphsCarryTheirColour) {
  auto font = ReadViewBytes<CFont>(WriteView(pzpack::RasterizeFont(Options(32))));
  bool inked = false;
  for (int y = 0; y < font->GetGlyphHeight('M'); ++y)
    for (int x = 0; x < font->GetGlyphWidth('M'); ++x) {
      const uint32_t p = font->GetPixel(0, 'M', x, y);
      EXPECT_EQ(p & 0xFFFFFFu, 0x336699u);
      inked |= (p >> 24) == 255;
    }
  EXPECT_TRUE(inked);
}

// The rows of a glyph that hold ink: the first, the last (-1 for none) and how many.
struct Ink {
  int first = -1, last = -1, rows = 0;
};

Ink InkRows(const CFont& font, int code) {
  Ink ink;
  for (int y = 0; y < font.GetGlyphHeight(code); ++y)
    for (int x = 0; x < font.GetGlyphWidth(code); ++x)
      if (font.GetPixel(0, code, x, y) >> 24) {
        if (ink.first < 0) ink.first = y;
        ink.last = y;
        ++ink.rows;
        break;
      }
  return ink;
}

// Rows of SDL2_ttf's own rendering of the glyph that hold ink.
int RenderedInkRows(TTF_Font* ttf, uint32_t character) {
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(ttf, character, SDL_Color{255, 255, 255, 255});
  if (!rendered) return 0;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  int rows = 0;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                        ptrdiff_t(y) * surface->pitch);
    rows += std::any_of(row, row + surface->w, [](uint32_t p) { return p >> 24 != 0; });
  }
  SDL_FreeSurface(surface);
  return rows;
}

// At the sizes games use, no glyph loses a row to its cell and all stand on
// one baseline: the underscore (the text input's caret) and the descenders
// reach as deep as their boxes, below the baseline that 'H' stands on, and
// the accented capitals keep their accents.
TEST_F(TrueTypeFont, EveryGlyphKeepsItsRowsOnOneBaseline) {
  ASSERT_EQ(TTF_Init(), 0);
  for (int size = 10; size <= 16; ++size) {
    pzpack::FontOptions options = Options(8);
    options.pointSize = size;
    auto font = ReadViewBytes<CFont>(WriteView(pzpack::RasterizeFont(options)));
    TTF_Font* ttf = TTF_OpenFont(kDejaVuSans, size);
    ASSERT_NE(ttf, nullptr);
    const int baseline = InkRows(*font, 'H').last + 1;
    for (int code = 32; code < 256; ++code) {
      const uint32_t character = pzpack::Cp1252ToUnicode(static_cast<uint8_t>(code));
      int minX, maxX, minY, maxY, advance;
      if (!character || !TTF_GlyphIsProvided32(ttf, character) ||
          TTF_GlyphMetrics32(ttf, character, &minX, &maxX, &minY, &maxY, &advance) != 0)
        continue;
      const Ink ink = InkRows(*font, code);
      const std::string what = std::to_string(size) + " pt, code " + std::to_string(code);
      EXPECT_EQ(ink.rows, RenderedInkRows(ttf, character)) << what << ": rows cut";
      if (ink.rows == 0) continue;
      // Within its box, on the common baseline.
      EXPECT_GE(ink.first, baseline - maxY) << what;
      EXPECT_LE(ink.last, baseline - minY - 1) << what;
      if (std::string("_gjpqy,;").find(static_cast<char>(code)) != std::string::npos) {
        EXPECT_GE(ink.last, baseline) << what << " reaches below the baseline";
        EXPECT_EQ(ink.last, baseline - minY - 1) << what << " reaches as deep as its box";
      }
    }
    TTF_CloseFont(ttf);
  }
  TTF_Quit();
}

TEST(FontWriter, AMissingFontFileIsReported) {
  pzpack::FontOptions options;
  options.ttfPath = "/nonexistent/font.ttf";
  EXPECT_THROW(pzpack::RasterizeFont(options), std::runtime_error);
}

TEST(FontWriter, Cp1252) {
  EXPECT_EQ(pzpack::Cp1252ToUnicode('A'), uint32_t('A'));
  EXPECT_EQ(pzpack::Cp1252ToUnicode(0x80), 0x20ACu);
  EXPECT_EQ(pzpack::Cp1252ToUnicode(0x9F), 0x0178u);
  EXPECT_EQ(pzpack::Cp1252ToUnicode(0x8D), 0u);
  EXPECT_EQ(pzpack::Cp1252ToUnicode(0xE9), 0xE9u);
}

}  // namespace
