// Drawing text labels over a recording renderer: where each glyph and each
// effect copy goes (one line when wrapping is off, broken at line feeds and
// at the right edge when it is on, aligned lines), in which colour, under
// which clip rectangle, and what a wrapping draw measures. Glyphs are 5 x 8
// ("W" 9 wide); the line feed is a glyph of its own.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "GUITestSupport.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"

namespace {

class TextLabelDraw : public GUIScreen {
 protected:
  TextLabelDraw() {
    label.SetFont(font);
    // Client area from (10, 20), 30 x 16.
    label.left = 10, label.top = 20, label.right = 39, label.bottom = 35;
  }
  ~TextLabelDraw() override {
    label.SetFont(nullptr);
    ReleaseFont(font);
  }
  std::vector<SPlacedCel> Draw(const char* text) {
    label.SetText(text);
    Forget();
    label.Draw(&screen);
    return Cels();
  }

  CFont* font = MakeFont(128, 5, 8, [](int code) { return code == 'W' ? 9 : 5; });
  CTextLabel label{nullptr};
};

constexpr uint32_t kBlack = 0xFF000000;

TEST_F(TextLabelDraw, WithoutWrappingLineFeedsAreGlyphsOnOneLineClippedToTheClientArea) {
  const std::vector<SPlacedCel> expected = {{10, 20, kBlack}, {15, 20, kBlack}, {20, 20, kBlack},
                                            {25, 20, kBlack}, {30, 20, kBlack}};
  EXPECT_EQ(Draw("ab\ncd"), expected);
  ASSERT_EQ(renderer->clips.size(), 1u);
  EXPECT_EQ(renderer->clips[0], (ClipRecordingRenderer::Clip{10, 20, 40, 36}));
  EXPECT_FALSE(renderer->clipping) << "the clip is reset after the text";
}

TEST_F(TextLabelDraw, WithWrappingLinesBreakAtLineFeedsAndAtTheRightEdge) {
  label.SetWrap(true);
  // "cdefgh" fills the line up to x 40; i starts a new line.
  const std::vector<SPlacedCel> expected = {{10, 20, kBlack}, {15, 20, kBlack}, {10, 28, kBlack},
                                            {15, 28, kBlack}, {20, 28, kBlack}, {25, 28, kBlack},
                                            {30, 28, kBlack}, {35, 28, kBlack}, {10, 36, kBlack}};
  EXPECT_EQ(Draw("ab\ncdefghi"), expected);
  EXPECT_TRUE(renderer->clips.empty()) << "no clip while wrapping";
  EXPECT_EQ(label.GetMeasuredWidth(), 30);
  EXPECT_EQ(label.GetMeasuredHeight(), 24);
}

TEST_F(TextLabelDraw, AGlyphWiderThanTheClientAreaStaysAtTheStartOfItsLine) {
  label.right = 13;  // a client width of 4
  label.SetWrap(true);
  const std::vector<SPlacedCel> expected = {{10, 20, kBlack}, {10, 28, kBlack}};
  EXPECT_EQ(Draw("WW"), expected);
}

struct AlignCase {
  int alignment;
  std::vector<SPlacedCel> cels;
};

TEST_F(TextLabelDraw, AlignmentPlacesEachLineThatALineFeedStarts) {
  label.SetWrap(true);
  label.right = 29;  // a client width of 20
  const AlignCase cases[] = {
      {0, {{10, 20, kBlack}, {10, 28, kBlack}, {15, 28, kBlack}, {20, 28, kBlack}}},
      // Centred: (20 - 5) >> 1 = 7, then (20 - 15) >> 1 = 2.
      {1, {{17, 20, kBlack}, {12, 28, kBlack}, {17, 28, kBlack}, {22, 28, kBlack}}},
      {2, {{25, 20, kBlack}, {15, 28, kBlack}, {20, 28, kBlack}, {25, 28, kBlack}}},
      {3, {{10, 20, kBlack}, {10, 28, kBlack}, {15, 28, kBlack}, {20, 28, kBlack}}},
  };
  for (const AlignCase& c : cases) {
    label.SetAlignment(c.alignment);
    EXPECT_EQ(Draw("a\nabc"), c.cels) << "alignment " << c.alignment;
  }
}

TEST_F(TextLabelDraw, ALineTheDrawBreaksAtTheEdgeStartsAtTheLeft) {
  label.SetWrap(true);
  label.right = 29;  // a client width of 20
  label.SetAlignment(1);
  // "abcde" is 25 wide: centred by (20 - 25) >> 1 = -3; "e" breaks to the left edge.
  const std::vector<SPlacedCel> expected = {
      {7, 20, kBlack}, {12, 20, kBlack}, {17, 20, kBlack}, {22, 20, kBlack}, {10, 28, kBlack}};
  EXPECT_EQ(Draw("abcde"), expected);
}

struct EffectCase {
  int effect;
  uint32_t colour;  // given to SetTextEffect
  std::vector<SPlacedCel> cels;
  ClipRecordingRenderer::Clip clip;
};

TEST_F(TextLabelDraw, EffectCopiesComeFirstInTheEffectColourAndTheClipMakesRoomForThem) {
  constexpr uint32_t kRed = 0xFFFF0000;
  const EffectCase cases[] = {
      {EFFECT_NONE, kRed, {{10, 20, kBlack}}, {10, 20, 40, 36}},
      // The shadow's alpha is 128: red reaches the screen premultiplied.
      {EFFECT_SHADOW, kRed, {{11, 21, 0x807F0000}, {10, 20, kBlack}}, {10, 20, 41, 37}},
      {EFFECT_RAISED, 0x00FF0000, {{10, 21, kRed}, {10, 20, kBlack}}, {10, 20, 40, 37}},
      {EFFECT_OUTLINE,
       kRed,
       {{9, 19, kRed}, {10, 19, kRed}, {11, 19, kRed}, {9, 20, kRed}, {11, 20, kRed}, {9, 21, kRed},
        {10, 21, kRed}, {11, 21, kRed}, {10, 20, kBlack}},
       {9, 19, 41, 37}},
      {EFFECT_RAISED_OUTLINE,
       kRed,
       {{9, 22, kRed}, {10, 22, kRed}, {11, 22, kRed}, {9, 19, kRed}, {10, 19, kRed}, {11, 19, kRed},
        {9, 20, kRed}, {11, 20, kRed}, {9, 21, kRed}, {10, 21, kRed}, {11, 21, kRed}, {10, 20, kBlack}},
       {9, 19, 41, 38}},
  };
  for (const EffectCase& c : cases) {
    label.SetTextEffect(c.effect, c.colour);
    EXPECT_EQ(Draw("a"), c.cels) << "effect " << c.effect;
    ASSERT_EQ(renderer->clips.size(), 1u);
    EXPECT_EQ(renderer->clips[0], c.clip) << "effect " << c.effect;
  }
}

TEST_F(TextLabelDraw, ATranslucentTextColourIsPremultipliedOnlyForAFontThatBlendsSo) {
  struct Case {
    uint32_t fontBlend;
    uint32_t text, effect;  // what 0x80FFFFFF and the shadow's 0x80FF0000 reach the screen as
  };
  const Case cases[] = {
      {BLEND_PREMULTIPLIED, 0x807F7F7F, 0x807F0000},
      {BLEND_OPAQUE, 0x80FFFFFF, 0x80FF0000},  // as given: nothing weighs them by their alpha
      {BLEND_ADDITIVE, 0x80FFFFFF, 0x80FF0000},
  };
  label.textColour = 0x80FFFFFF;
  label.SetTextEffect(EFFECT_SHADOW, 0xFFFF0000);
  for (const Case& c : cases) {
    font->SetBlendMode(c.fontBlend);
    EXPECT_EQ(Draw("a"), (std::vector<SPlacedCel>{{11, 21, c.effect}, {10, 20, c.text}})) << "font blend "
                                                                                          << c.fontBlend;
  }
}

TEST_F(TextLabelDraw, ALabelAtTheEndOfTheIntRangeClipsAtTheEndOfIt) {
  label.left = 2147483600, label.right = INT_MAX;
  EXPECT_TRUE(Draw("a").empty()) << "off the screen";
  ASSERT_EQ(renderer->clips.size(), 1u);
  EXPECT_EQ(renderer->clips[0], (ClipRecordingRenderer::Clip{INT_MAX, 20, INT_MAX, 36}));
}

TEST_F(TextLabelDraw, TheTextOffsetMovesThePen) {
  label.textOffsetY = 1;
  EXPECT_EQ(Draw("a"), (std::vector<SPlacedCel>{{10, 21, kBlack}}));
}

TEST_F(TextLabelDraw, GlyphsOffTheScreenAreSkippedButAdvance) {
  label.left = -20;
  label.right = 100;
  const std::vector<SPlacedCel> expected = {{-5, 20, kBlack}, {0, 20, kBlack}};
  EXPECT_EQ(Draw("abcde"), expected) << "a, b and c end left of -2";
}

TEST_F(TextLabelDraw, TheLaidOutCopyIsDrawnInsteadOfTheText) {
  label.SetWrap(true);
  label.AutoSize(30, 100);
  const std::vector<SPlacedCel> cels = Draw("abc defgh");
  ASSERT_EQ(cels.size(), 8u) << "the space became a line feed";
  EXPECT_EQ(cels[3], (SPlacedCel{10, 28, kBlack}));
}

TEST_F(TextLabelDraw, WithoutAFontOrATextOnlyTheFrameIsDrawn) {
  label.SetStyle(STYLE_FLAT);
  label.SetText(nullptr);
  label.Draw(&screen);
  EXPECT_EQ(Areas().size(), 1u);
  EXPECT_TRUE(Cels().empty());
  label.SetText("abc");
  label.SetFont(nullptr);
  Forget();
  label.Draw(&screen);
  EXPECT_EQ(Areas().size(), 1u);
  EXPECT_TRUE(Cels().empty());
}

TEST_F(TextLabelDraw, AStyleOSLabelDrawsNoFrame) {
  label.CGUIElement::SetStyle(STYLE_OS);
  Draw("a");
  EXPECT_TRUE(Areas().empty());
}

}  // namespace
