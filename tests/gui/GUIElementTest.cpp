// The GUI element base on its own (no game): sizes and insets, the screen
// rectangle, the hit test through hidden and noncorporeal parents, the
// priorities, text effects and styles, text measurement, the counted font,
// and the subtree going with its parent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/GUIStyle.h"
#include "render/CFont.h"
#include "support/TestGUIElements.h"

namespace {

// A font whose glyphs are 5 wide and 8 high, but "W", which is 9 wide; it
// has `glyphs` glyphs. The test keeps one reference.
CFont* MakeFont(int glyphs = 128) {
  // Each code gets one cel, without a texture, in the font's single loop. The reference count
  // starts at 1, held by the test.
  auto* font = new CFont("test");
  SLoop* loop = font->AddLoop();
  for (int code = 0; code < glyphs; ++code) {
    SCel* cel = loop->AddCel();
    cel->width = code == 'W' ? 9 : 5;
    cel->height = 8;
  }
  font->refCount = 1;
  return font;
}

// Drops one reference and deletes the font once no reference is left.
void Release(CFont* font) {
  if (--font->refCount == 0) delete font;
}

// Equal insets on all four sides make the client size the outer size less 2 * (border + padding).
void SetInsets(CGUIElement& e, int border, int padding) {
  e.borderTop = e.borderRight = e.borderBottom = e.borderLeft = border;
  e.paddingTop = e.paddingRight = e.paddingBottom = e.paddingLeft = padding;
}

TEST(GUIElement, ANewElementIsOnePixelWithTheDefaults) {
  TestElement e;
  EXPECT_EQ(e.GetOuterWidth(), 1);
  EXPECT_EQ(e.GetOuterHeight(), 1);
  EXPECT_EQ(e.GetClientWidth(), 1);
  EXPECT_EQ(e.GetClientHeight(), 1);
  EXPECT_EQ(e.GetDepth(), 0.0f);
  EXPECT_EQ(e.GetPriority(), 15);
  EXPECT_EQ(e.GetText(), nullptr);
  EXPECT_EQ(e.GetFont(), nullptr) << "no game: no default font";
  EXPECT_EQ(e.textColour, 0xFF000000u);
  EXPECT_EQ(e.backgroundColour, 0xFFFFFFFFu);
  EXPECT_EQ(e.shadowColour, 0x80000000u);
  EXPECT_TRUE(e.visible && e.changed);
  EXPECT_EQ(e.GetTopWindow(), nullptr);
  EXPECT_FALSE(e.IsModal());
}

struct SizeCase {
  const char* name;
  int border, padding, minWidth, minHeight, width, height;
  int outerWidth, outerHeight;
};

// The outer size is the client size plus both insets, raised to the minimum: 10 + 2 * (1 + 2) = 16
// wide and 5 + 6 = 11 high. A minimum width of 20 beats 16. Negative sizes give an empty element
// unless a minimum lifts them.
const SizeCase kSizeCases[] = {
    {"BordersAndPadding", 1, 2, 0, 0, 10, 5, 16, 11},
    {"MinimumWidthWins", 1, 2, 20, 0, 10, 5, 20, 11},
    {"MinimumHeightWins", 1, 2, 0, 30, 10, 5, 16, 30},
    {"NoInsets", 0, 0, 0, 0, 10, 5, 10, 5},
    {"NegativeSizesGiveAnEmptyElement", 0, 0, 0, 0, -4, -1, 0, 0},
    {"NegativeSizeUpToTheMinimum", 0, 0, 3, 2, -4, -1, 3, 2},
};

class GUIElementSize : public testing::TestWithParam<SizeCase> {};

TEST_P(GUIElementSize, SetClientSizeKeepsTheCornerAndHonoursTheMinimum) {
  const SizeCase& c = GetParam();
  TestElement e;
  // A one-pixel element at (7, 3). SetClientSize must keep that corner and move only the right and
  // bottom edges, so right is left + outer width - 1, which is 6 for an empty element.
  e.At(7, 3, 7, 3);
  SetInsets(e, c.border, c.padding);
  e.minWidth = c.minWidth;
  e.minHeight = c.minHeight;
  e.SetClientSize(c.width, c.height);
  EXPECT_EQ(e.left, 7);
  EXPECT_EQ(e.top, 3);
  EXPECT_EQ(e.GetOuterWidth(), c.outerWidth);
  EXPECT_EQ(e.GetOuterHeight(), c.outerHeight);
  EXPECT_EQ(e.right, 7 + c.outerWidth - 1);
  // In the MinimumWidthWins case the client width is 20 - 2 * 3 = 14.
  EXPECT_EQ(e.GetClientWidth(), c.outerWidth - 2 * (c.border + c.padding));
}

// Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(Cases, GUIElementSize, testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The element is 50 x 5. A 20 x 20 minimum grows only the height and keeps the top, so bottom
// becomes 10 + 20 - 1 = 29.
TEST(GUIElement, SetMinSizeOnlyGrows) {
  TestElement e;
  e.At(10, 10, 59, 14);  // 50 x 5
  e.SetMinSize(20, 20);
  EXPECT_EQ(e.GetOuterWidth(), 50);
  EXPECT_EQ(e.GetOuterHeight(), 20);
  EXPECT_EQ(e.minWidth, 20);
  EXPECT_EQ(e.bottom, 29);
}

// The child's screen left sums 2000000000 + 2000000000 + 1000000000, which is past INT32_MAX, so
// it is held at INT32_MAX. The same clamp applies to a width of 4000000001 and to a right edge of
// 10 + INT32_MAX - 1. The parent owns the child and destroys it with its subtree.
TEST(GUIElement, ExtremeCoordinatesSaturateInsteadOfWrapping) {
  TestElement parent;
  parent.At(2000000000, 0, 2100000000, 10);
  parent.paddingLeft = 2000000000;
  TestElement* child = new TestElement(&parent);
  child->At(1000000000, 0, 1000000001, 1);
  EXPECT_EQ(child->GetScreenLeft(), INT32_MAX);
  TestElement e;
  e.At(-2000000000, 0, 2000000000, 0);
  EXPECT_EQ(e.GetOuterWidth(), INT32_MAX);
  e.At(10, 0, 10, 0);
  e.SetClientSize(INT32_MAX, 1);
  EXPECT_EQ(e.right, INT32_MAX);
}

// The window's insets of 1 + 4 put its client origin at (105, 55). The panel at (10, 20) lands at
// (115, 75), and the button at (3, 4) then spans (120, 81) to (129, 86), inclusive at both ends.
TEST(GUIElement, AChildsScreenRectangleIsShiftedByItsAncestorsClientOrigins) {
  TestWindow window;
  window.At(100, 50, 299, 249);
  SetInsets(window, 1, 4);  // client origin (105, 55)
  TestElement* panel = new TestElement(&window);
  panel->At(10, 20, 109, 119);
  panel->borderLeft = panel->borderTop = 2;  // client origin (117, 77)
  TestElement* button = new TestElement(panel);
  button->At(3, 4, 12, 9);
  EXPECT_EQ(window.GetScreenLeft(), 100) << "a top-level element's rectangle is its own";
  EXPECT_EQ(panel->GetScreenLeft(), 115);
  EXPECT_EQ(panel->GetScreenTop(), 75);
  EXPECT_EQ(button->GetClientOriginX(), 120);
  EXPECT_EQ(button->GetScreenLeft(), 120);
  EXPECT_EQ(button->GetScreenTop(), 81);
  EXPECT_EQ(button->GetScreenRight(), 129);
  EXPECT_EQ(button->GetScreenBottom(), 86);
  EXPECT_TRUE(button->HitTestRect(120, 81));
  EXPECT_TRUE(button->HitTestRect(129, 86));
  EXPECT_FALSE(button->HitTestRect(130, 86));
  EXPECT_EQ(button->GetTopWindow(), &window);
}

// A window at (10, 10)-(109, 109) with a border of 2 (client origin
// (12, 12)) holding a panel at client (0, 0)-(49, 49) with a button at
// panel (5, 5)-(14, 14), and a second child overlapping the panel.
class GUIElementHitTest : public testing::Test {
 protected:
  // The window owns the children made with new. On screen the panel covers (12, 12)-(61, 61), the
  // button (17, 17)-(26, 26) and the overlap child (52, 52)-(71, 71).
  GUIElementHitTest() {
    window.At(10, 10, 109, 109);
    window.borderTop = window.borderRight = window.borderBottom = window.borderLeft = 2;
    panel = new TestElement(&window);
    panel->At(0, 0, 49, 49);
    button = new TestElement(panel);
    button->At(5, 5, 14, 14);
    overlap = new TestElement(&window);
    overlap->At(40, 40, 59, 59);
  }
  TestWindow window;
  TestElement* panel;
  TestElement* button;
  TestElement* overlap;
};

// (27, 27) lies in the panel past the button. (109, 109) is the window's last pixel. (55, 55) is
// inside both the panel and the overlap child.
TEST_F(GUIElementHitTest, TheDeepestElementUnderThePointAnswers) {
  EXPECT_EQ(window.ElementAt(17, 17), button);  // screen (17, 17) = panel (5, 5)
  EXPECT_EQ(window.ElementAt(26, 26), button);  // its last pixel, inclusive
  EXPECT_EQ(window.ElementAt(27, 27), panel);
  EXPECT_EQ(window.ElementAt(11, 11), &window) << "the border lies outside every child";
  EXPECT_EQ(window.ElementAt(109, 109), &window);
  EXPECT_EQ(window.ElementAt(110, 50), nullptr);
  EXPECT_EQ(window.ElementAt(55, 55), overlap) << "the later of two overlapping children";
}

// Each flag is cleared again before the next one is tried, so each check tests one cause alone.
TEST_F(GUIElementHitTest, HiddenAndNoncorporealElementsAreNotHit) {
  button->noncorporeal = true;
  EXPECT_EQ(window.ElementAt(17, 17), panel) << "a noncorporeal child is skipped";
  button->noncorporeal = false;
  panel->noncorporeal = true;
  EXPECT_EQ(window.ElementAt(17, 17), &window) << "a noncorporeal parent blocks its whole subtree";
  panel->noncorporeal = false;
  panel->visible = false;
  EXPECT_EQ(window.ElementAt(17, 17), &window) << "a hidden parent hides its child from the hit test";
  EXPECT_TRUE(button->visible);
  EXPECT_FALSE(button->IsVisible()) << "visible flag set, parent hidden";
  // With the window hidden, nothing answers, not even the window.
  window.visible = false;
  EXPECT_EQ(window.ElementAt(17, 17), nullptr);
}

// Each reference goes null when its element is destroyed. Deleting the panel takes the button with
// it and leaves the window with no children.
TEST_F(GUIElementHitTest, DestroyingAParentDestroysItsSubtree) {
  CGUIElementRef buttonRef(button), overlapRef(overlap);
  EXPECT_EQ(window.GetChildren(), (std::vector<CGUIElement*>{panel, overlap}));
  delete overlap;
  EXPECT_EQ(overlapRef.Get(), nullptr);
  EXPECT_EQ(window.GetChildren(), std::vector<CGUIElement*>{panel}) << "a child leaves its parent's list";
  delete panel;
  EXPECT_EQ(buttonRef.Get(), nullptr);
  EXPECT_EQ(window.GetChildCount(), 0u);
}

struct PriorityCase {
  int priority;
  bool topmost;
  int reads;
};

// Of the values tried, only -2 makes the element topmost and reads as 16. The values -1, 0, 5 and
// 16 all read 15, and a later non-topmost priority clears the topmost state set before it.
TEST(GUIElement, PrioritiesAreFifteenOrSixteen) {
  const PriorityCase cases[] = {{-2, true, 16}, {5, false, 15}, {-2, true, 16},
                                {0, false, 15}, {-1, false, 15}, {16, false, 15}};
  TestElement e;
  for (const PriorityCase& c : cases) {
    e.SetPriority(c.priority);
    EXPECT_EQ(e.IsTopmost(), c.topmost) << c.priority;
    EXPECT_EQ(e.GetPriority(), c.reads) << c.priority;
  }
}

// The effect colour keeps its RGB and gets a new alpha: 0x80 for the shadow and 0xFF for the
// outline.
TEST(GUIElement, TextEffectsForceTheEffectColoursAlpha) {
  TestElement e;
  e.SetTextEffect(EFFECT_SHADOW, 0xFF123456u);
  EXPECT_EQ(e.effectColour, 0x80123456u);
  e.SetTextEffect(EFFECT_OUTLINE, 0x00ABCDEFu);
  EXPECT_EQ(e.effectColour, 0xFFABCDEFu);
  EXPECT_EQ(e.textEffect, EFFECT_OUTLINE);
}

// Changing the source string after SetText leaves the element's text alone. An empty string stays
// a non-null pointer, while null clears the text.
TEST(GUIElement, TextIsACopyAndNoneDiffersFromEmpty) {
  TestElement e;
  std::string source = "Hello";
  e.SetText(source.c_str());
  source[0] = 'J';
  EXPECT_STREQ(e.GetText(), "Hello");
  e.SetText("");
  ASSERT_NE(e.GetText(), nullptr);
  EXPECT_STREQ(e.GetText(), "");
  e.SetText(nullptr);
  EXPECT_EQ(e.GetText(), nullptr);
}

// The styles are applied in turn to one element, so each check shows what a style keeps from the
// one before. The raised style changes only the border colour, STYLE_NONE leaves the borders
// alone, the flat style clears the borders but keeps the padding, and an unknown style is still
// stored.
TEST(GUIElement, StylesSetTheirColoursAndBorders) {
  TestElement e;
  e.paddingTop = 6;
  e.SetStyle(STYLE_3D_INSET);
  EXPECT_EQ(e.backgroundColour, 0xFF000000u);
  EXPECT_EQ(e.borderLeft, 3);
  e.SetStyle(STYLE_RAISED);
  EXPECT_EQ(e.backgroundColour, 0xFF000000u) << "only the border colour changes";
  EXPECT_EQ(e.borderColour, 0xFF9C9C9Cu);
  EXPECT_EQ(e.borderTop, 1);
  e.SetStyle(STYLE_NONE);
  EXPECT_EQ(e.borderTop, 1) << "STYLE_NONE keeps the borders";
  e.textColour = 0xFF00FF00u;
  e.SetStyle(STYLE_CLASSIC);
  EXPECT_EQ(e.textColour, 0xFF000000u);
  EXPECT_EQ(e.borderLeft, 10);
  EXPECT_EQ(e.borderTop, 5);
  e.SetStyle(STYLE_FLAT);
  EXPECT_EQ(e.GetLeftInset(), 0);
  EXPECT_EQ(e.GetTopInset(), 6) << "the padding stays";
  e.SetStyle(42);
  EXPECT_EQ(e.style, 42);
}

// Blending is needed when the background is below full alpha, here 0xFE. A translucent shadow
// counts only under the shadowed style.
TEST(GUIElement, BlendingFollowsTheBackgroundAndTheShadowOfShadowedStyles) {
  TestElement e;
  EXPECT_FALSE(e.NeedsBlending());
  e.shadowColour = 0x40000000u;
  EXPECT_FALSE(e.NeedsBlending()) << "the shadow counts only for the shadowed styles";
  e.style = STYLE_3D_SHADOW;
  EXPECT_TRUE(e.NeedsBlending());
  e.style = STYLE_SOLID;
  e.backgroundColour = 0xFEFFFFFFu;
  EXPECT_TRUE(e.NeedsBlending());
}

struct MeasureCase {
  const char* text;
  int width, height, lines;
};

// The width is that of the widest line and the height is lines × 8. For example, "ab\ncde"
// measures max(10, 15) = 15 by 2 × 8 = 16. A byte with no glyph in the font adds no width.
TEST(GUIElement, MeasureTextCountsLinesAndTheWidestLine) {
  CFont* font = MakeFont();
  TestElement e;
  e.SetFont(font);
  const MeasureCase cases[] = {
      {"ab\ncde", 15, 16, 2},
      {"ab\n", 10, 16, 2},  // a text ending in a line feed has one more, empty, line
      {"", 0, 8, 1},
      {"WW\nab", 18, 16, 2},
      {"a\xC8" "b", 10, 8, 1},  // byte 200 lies beyond the 128 glyphs
      {"\n\n", 0, 24, 3},
  };
  for (const MeasureCase& c : cases) {
    // The outputs start at -1 so that an output left unwritten shows up as a mismatch.
    int width = -1, height = -1, lines = -1;
    e.MeasureText(c.text, &width, &height, &lines);
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, c.height) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  // Another font given, unsigned bytes: 0xC8 has a glyph in a font of 256.
  CFont* wide = MakeFont(256);
  int width = 0;
  // Output pointers may be null. The font passed in is used instead of the element's own, and the
  // byte is read as unsigned, so 0xC8 is glyph 200.
  e.MeasureText("a\xC8", &width, nullptr, nullptr, wide);
  EXPECT_EQ(width, 10);
  // Without a font, the width and height are 0, but the lines are still counted.
  TestElement none;
  int height = -1, lines = -1;
  none.MeasureText("ab\nc", &width, &height, &lines);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(lines, 2);
  e.SetFont(nullptr);
  Release(font);
  Release(wide);
}

// The count is 1 for the test, 2 once the window takes the font, and 3 once the child inherits it.
// Setting the same font again adds nothing.
TEST(GUIElement, TheFontIsACountedReference) {
  CFont* font = MakeFont();
  {
    TestWindow window;
    window.SetFont(font);
    EXPECT_EQ(font->refCount, 2);
    TestElement* child = new TestElement(&window);
    EXPECT_EQ(child->GetFont(), font) << "a child takes its parent's font";
    EXPECT_EQ(font->refCount, 3);
    window.SetFont(font);
    EXPECT_EQ(font->refCount, 3) << "the same font again keeps one reference";

    // The font named empty lives on the stack and is never released. The window neither takes it
    // nor keeps the old font, so the count falls to 2, for the test and the child.
    CFont empty("empty");  // no loops
    empty.refCount = 1;
    window.SetFont(&empty);
    EXPECT_EQ(window.GetFont(), nullptr) << "a font without loops leaves the element without one";
    EXPECT_EQ(empty.refCount, 1);
    EXPECT_EQ(font->refCount, 2);
  }
  EXPECT_EQ(font->refCount, 1) << "destroyed elements release their references";
  Release(font);
}

// Without a script object, every default handler declines its event and the element cannot take
// focus.
TEST(GUIElement, WithoutAScriptObjectNoDefaultHandlerTakesAnEvent) {
  TestElement e;
  EXPECT_FALSE(e.OnMouseMove(1, 1));
  EXPECT_FALSE(e.OnLButtonDown(1, 1));
  EXPECT_FALSE(e.OnLButtonUp(1, 1));
  EXPECT_FALSE(e.OnMButtonDown(1, 1));
  EXPECT_FALSE(e.OnMButtonUp(1, 1));
  EXPECT_FALSE(e.OnRButtonDown(1, 1));
  EXPECT_FALSE(e.OnRButtonUp(1, 1));
  EXPECT_FALSE(e.OnMouseWheel(1));
  EXPECT_FALSE(e.OnKey('a'));
  EXPECT_FALSE(e.OnFocus());
  EXPECT_FALSE(e.OnBlur());
  EXPECT_FALSE(e.CanTakeFocus());
  EXPECT_FALSE(e.HasFocus());
}

}  // namespace
