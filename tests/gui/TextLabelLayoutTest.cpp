// Text label layout: the copy that is drawn and the size a label takes while
// it sizes itself (breaks at spaces and inside long words, lines cut at the
// box's height, glyphs wider than the box), and the label's other sizing
// operations. Glyphs are 5 x 8 ("W" 9 wide, the line feed 0) unless a case
// says otherwise.
#include <gtest/gtest.h>

#include <string>

#include "GUITestSupport.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"

namespace {

// A line feed measures 0, so it adds nothing to a line's width. "W" measures 9, which tests glyphs
// wider than a small box.
int Width(int code) { return code == 'W' ? 9 : code == '\n' ? 0 : 5; }

class TextLabelLayout : public testing::Test {
 protected:
  // Each test's labels are locals of its body, so they are destroyed before this destructor
  // releases the shared font.
  ~TextLabelLayout() override { ReleaseFont(font); }
  CFont* font = MakeFont(128, 5, 8, Width);
};

struct LayoutCase {
  const char* name;
  const char* text;
  // Padding is set on all four sides, so it comes off the box width twice.
  int maxWidth, maxHeight, padding;
  const char* laidOut;
  int width, height;  // the client size taken
};

TEST_F(TextLabelLayout, AutoSizeWrapsCutsAndMeasures) {
  // Worked cases: at width 12, "ab" is 10 and c would reach 15, so the line breaks, and the 15 is
  // still counted. A space that would overflow becomes the line feed. Width 0 puts each glyph on
  // its own line, and the next glyph still counts toward the width of 10. Three lines of 8 take
  // 24.
  const LayoutCase cases[] = {
      {"fits", "abc def", 100, 100, 0, "abc def", 35, 8},
      {"own line feeds kept", "ab\ncde", 100, 100, 0, "ab\ncde", 15, 16},
      {"at the space", "abc defgh", 30, 100, 0, "abc\ndefgh", 25, 16},
      {"at the last space", "ab cd efghi", 40, 100, 0, "ab cd\nefghi", 25, 16},
      // The broken line's width counts the glyph that moved on (15 > 12).
      {"inside a long word", "abcdefg", 12, 100, 0, "ab\ncd\nef\ng", 15, 32},
      {"space then long word", "ab cdefghij", 20, 100, 0, "ab\ncdef\nghij", 25, 24},
      {"cut at the height", "a\nb\nc\nd", 100, 24, 0, "a\nb\nc", 5, 24},
      {"first line always shown", "a\nb", 100, 3, 0, "a", 5, 8},
      // Lines after a cut add no height but their widths still count.
      {"widths after the cut", "a\nbbbbbb", 100, 8, 0, "a", 30, 8},
      {"trailing line feed adds no line", "ab\n", 100, 100, 0, "ab\n", 10, 8},
      {"empty text", "", 100, 100, 0, "", 0, 8},
      // The insets come off the box: 40 - 2 x 5 leaves 30.
      {"insets", "abc defgh", 40, 100, 5, "abc\ndefgh", 25, 16},
      // A glyph wider than the box stays alone on its line.
      {"glyph wider than the box", "WW", 6, 100, 0, "W\nW", 18, 16},
      {"width zero", "abc", 0, 100, 0, "a\nb\nc", 10, 24},
      {"negative width", "ab", 4, 100, 5, "a\nb", 10, 16},
      {"leading space in width zero", " a", 0, 100, 0, " \na", 10, 16},
      {"overflowing space", "abc d", 15, 100, 0, "abc\nd", 15, 16},
  };
  for (const LayoutCase& c : cases) {
    // A fresh label for each case means no laid-out copy or measured size carries over.
    CTextLabel label(nullptr);
    label.SetFont(font);
    label.paddingTop = label.paddingRight = label.paddingBottom = label.paddingLeft = c.padding;
    label.SetText(c.text);
    label.AutoSize(c.maxWidth, c.maxHeight);
    // The null check comes before the std::string is built, because building a std::string from a
    // null pointer is undefined.
    ASSERT_NE(label.GetLaidOutText(), nullptr) << c.name;
    EXPECT_EQ(std::string(label.GetLaidOutText()), c.laidOut) << c.name;
    EXPECT_EQ(label.GetClientWidth(), c.width) << c.name;
    EXPECT_EQ(label.GetClientHeight(), c.height) << c.name;
    EXPECT_EQ(label.GetMeasuredWidth(), c.width) << c.name;
    EXPECT_EQ(label.GetMeasuredHeight(), c.height) << c.name;
  }
}

TEST_F(TextLabelLayout, ThreeOfFourLinesFitThirtyPixelsOfTenPixelLines) {
  CFont* tall = MakeFont(128, 5, 10);
  CTextLabel label(nullptr);
  label.SetFont(tall);
  label.SetText("one\ntwo\nsix\nten");
  // 30 / 10 leaves room for three whole lines, so "ten" is cut.
  label.AutoSize(100, 30);
  EXPECT_EQ(std::string(label.GetLaidOutText()), "one\ntwo\nsix");
  EXPECT_EQ(label.GetClientHeight(), 30);
  label.SetFont(nullptr);
  ReleaseFont(tall);
}

TEST_F(TextLabelLayout, BytesWithoutAGlyphArePassedOver) {
  CFont* small = MakeFont(100);
  CTextLabel label(nullptr);
  label.SetFont(small);
  // The byte 0xC8 adds no width, so the label's client width comes only from a and b: 5 + 5 = 10.
  label.SetText("a\xC8" "b");
  label.AutoSize(100, 100);
  EXPECT_EQ(label.GetClientWidth(), 10);
  EXPECT_EQ(std::string(label.GetLaidOutText()), "a\xC8" "b") << "kept in the copy";
  label.SetFont(nullptr);
  ReleaseFont(small);
}

TEST_F(TextLabelLayout, AHundredKilobytesOfOneWordEnd) {
  CTextLabel label(nullptr);
  label.SetFont(font);
  label.SetText(std::string(100000, 'x').c_str());
  // A width of 52 holds ten 5-pixel glyphs, because the eleventh would reach 55. That gives 10000
  // lines joined by 9999 added line feeds. The height bound of 1 << 30 keeps all the lines from
  // being cut.
  label.AutoSize(52, 1 << 30);
  const std::string laidOut = label.GetLaidOutText();
  EXPECT_EQ(laidOut.size(), 100000u + 9999u) << "ten glyphs a line";
  EXPECT_EQ(laidOut.substr(0, 12), "xxxxxxxxxx\nx");
  EXPECT_EQ(label.GetClientHeight(), 10000 * 8);
}

TEST_F(TextLabelLayout, WithoutAutomaticSizingTheLabelKeepsItsSize) {
  CTextLabel label(nullptr);
  label.SetFont(font);
  label.SetText("a long text that would wrap");
  EXPECT_FALSE(label.IsAutoSizing());
  // Without AutoSize, the label keeps its outer size of 1 x 1, and the copy is the text as given.
  EXPECT_EQ(label.GetOuterWidth(), 1);
  EXPECT_EQ(label.GetOuterHeight(), 1);
  EXPECT_EQ(std::string(label.GetLaidOutText()), "a long text that would wrap");
}

TEST_F(TextLabelLayout, ANullTextWhileSizingGivesAnEmptyClientArea) {
  CTextLabel label(nullptr);
  label.SetFont(font);
  label.paddingLeft = 3;
  label.SetText("abc");
  label.AutoSize(100, 100);
  label.SetText(nullptr);
  EXPECT_EQ(label.GetLaidOutText(), nullptr);
  EXPECT_EQ(label.GetClientWidth(), 0);
  EXPECT_EQ(label.GetClientHeight(), 0);
  // A null text clears the copy and the client area, leaving only the left padding of 3 as the
  // outer width.
  EXPECT_EQ(label.GetOuterWidth(), 3);
}

TEST_F(TextLabelLayout, WithoutAFontNothingIsLaidOut) {
  CTextLabel label(nullptr);
  label.SetText("abc");
  label.AutoSize(100, 100);
  EXPECT_EQ(label.GetLaidOutText(), nullptr);
  EXPECT_EQ(label.GetOuterWidth(), 1);
}

TEST_F(TextLabelLayout, AFontWithAnEmptyFirstLoopIsRefused) {
  // MakeFont(0) gives a font that SetFont refuses, so the label has no font.
  CFont* empty = MakeFont(0);
  CTextLabel label(nullptr);
  label.SetFont(empty);
  EXPECT_EQ(label.GetFont(), nullptr);
  ReleaseFont(empty);
}

TEST_F(TextLabelLayout, ResizeTurnsAutomaticSizingOffAndKeepsTheCopy) {
  CTextLabel label(nullptr);
  label.SetFont(font);
  label.AutoSize(30, 100);
  label.SetText("abc defgh");
  label.minWidth = 40;
  // Resize stops automatic sizing and raises the width to minWidth. The copy laid out at width 30
  // stays until the next SetText, which stores the text as given.
  label.Resize(20, 7);
  EXPECT_FALSE(label.IsAutoSizing());
  EXPECT_EQ(label.GetOuterWidth(), 40) << "at least the minimum width";
  EXPECT_EQ(label.GetOuterHeight(), 7);
  EXPECT_EQ(std::string(label.GetLaidOutText()), "abc\ndefgh");
  label.SetText("abc defgh ijk");
  EXPECT_EQ(label.GetOuterWidth(), 40) << "later texts no longer resize it";
  EXPECT_EQ(std::string(label.GetLaidOutText()), "abc defgh ijk");
}

TEST_F(TextLabelLayout, ChangingTheWrapFlagDropsTheLaidOutCopy) {
  CTextLabel label(nullptr);
  label.SetFont(font);
  label.SetText("abc defgh");
  label.AutoSize(30, 100);
  // Setting the same wrap flag changes nothing. A real change drops the copy and sets the measured
  // width to -1, and the next SetText lays the text out again within the AutoSize bounds of 30 x
  // 100.
  label.SetWrap(false);
  EXPECT_NE(label.GetLaidOutText(), nullptr) << "no change, nothing dropped";
  label.SetWrap(true);
  EXPECT_EQ(label.GetLaidOutText(), nullptr);
  EXPECT_EQ(label.GetMeasuredWidth(), -1);
  EXPECT_TRUE(label.GetWrap());
  label.SetText("abc defgh");
  EXPECT_EQ(std::string(label.GetLaidOutText()), "abc\ndefgh");
}

TEST_F(TextLabelLayout, AChildLabelTakesItsParentsTextSettings) {
  CTextLabel parent(nullptr);
  parent.textColour = 0xFF112233;
  parent.SetTextEffect(EFFECT_SHADOW, 0xFF445566);
  parent.CGUIElement::SetStyle(STYLE_OS);
  parent.SetFont(font);
  // The child copies the parent's text settings when it is constructed. The shadow colour comes
  // out with an alpha of 0x80, and the style value is copied without its borders being applied.
  auto* child = new CTextLabel(&parent);
  EXPECT_EQ(child->textColour, 0xFF112233u);
  EXPECT_EQ(child->textEffect, EFFECT_SHADOW);
  EXPECT_EQ(child->effectColour, 0x80445566u);
  EXPECT_EQ(child->style, STYLE_OS);
  EXPECT_EQ(child->borderTop, 0) << "the style is only stored";
  EXPECT_EQ(child->GetFont(), font);
}

TEST_F(TextLabelLayout, PlacingTheSameTextAgainKeepsTheLabelsSize) {
  CTextLabel label(nullptr);
  // PlaceText puts the right edge at x plus the measured width, 10 + 15 = 25. The edges are
  // inclusive, so the outer width is 16.
  label.PlaceText(10, 20, "abc", font);
  EXPECT_EQ(label.left, 10);
  EXPECT_EQ(label.right, 25) << "measured 15 wide, placed x .. x + 15";
  EXPECT_EQ(label.bottom, 28);
  // Placing the same text again keeps the size at 16 x 9. Only the position moves, ending at left
  // 30 + 99 = 129.
  for (int frame = 0; frame < 100; ++frame) label.PlaceText(30 + frame, 40, "abc", font);
  EXPECT_EQ(label.GetOuterWidth(), 16) << "no pixel gained per frame";
  EXPECT_EQ(label.GetOuterHeight(), 9);
  EXPECT_EQ(label.left, 129);
  label.PlaceText(0, 0, "abcd", font);
  EXPECT_EQ(label.right, 20) << "a new text is measured";
  CFont* wide = MakeFont(128, 7, 8);
  // A font with 7-pixel glyphs makes "abcd" 28 wide, so the right edge is placed at 28.
  label.PlaceText(0, 0, "abcd", wide);
  EXPECT_EQ(label.right, 28) << "a new font is measured";
  EXPECT_EQ(label.GetFont(), wide);
  label.SetFont(nullptr);
  ReleaseFont(wide);
}

}  // namespace
