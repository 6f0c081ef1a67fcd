// Styles and frames: the colour blend, the bevel shades, the areas each frame
// primitive paints (in order, over a recording renderer), the frame each
// style draws, and the colours, borders and padding each style gives a
// window.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "GUITestSupport.h"
#include "gui/CGUIWindow.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"

namespace {

// Unwraps the out-parameter of GUI_GetSysColour so that expected areas can name a desktop colour
// inline.
uint32_t Sys(int index) {
  uint32_t colour = 0;
  GUI_GetSysColour(colour, index);
  return colour;
}

// One blend: the colour `a` moved towards `b` by `t` out of 255, and the exact result the blend
// must give.
struct BlendCase {
  uint32_t a, b;
  int t;
  uint32_t expected;
};

// The expected values show that a fractional channel is cut off rather than rounded: 104.6 gives
// 0x68. The alpha always comes from `a`, so at t = 255 only the RGB of `b` comes through.
TEST(GUIDrawBlend, MovesEachChannelTowardsTheOtherColourAndKeepsTheFirstAlpha) {
  const BlendCase cases[] = {
      {0xFF9C9C9C, 0x00FFFFFF, 165, 0xFFDCDCDC},  // (156 x 90 + 255 x 165) / 255 = 220
      {0xFF9C9C9C, 0x00000000, 52, 0xFF7C7C7C},   // 156 x 203 / 255 = 124.18
      {0xFF9C9C9C, 0x00000000, 104, 0xFF5C5C5C},  // 156 x 151 / 255 = 92.4
      {0xFF9C9C9C, 0x00FFFFFF, 83, 0xFFBCBCBC},   // (156 x 172 + 255 x 83) / 255 = 188.2
      {0x809C9C9C, 0x00FFFFFF, 165, 0x80DCDCDC},  // the base's alpha is kept
      {0xFF102030, 0x00FFFFFF, 83, 0xFF5D6873},   // channels apart: 93.8, 104.6, 115.4
      {0x12345678, 0xFFFFFFFF, 0, 0x12345678},
      {0x12345678, 0xFFABCDEF, 255, 0x12ABCDEF},
  };
  for (const BlendCase& c : cases) {
    uint32_t out = 0;
    GUIDraw_Blend(out, c.a, c.b, c.t);
    EXPECT_EQ(out, c.expected) << std::hex << c.a << " towards " << c.b << " by " << std::dec << c.t;
  }
}

// kGrey is the bevel base that every shade below is blended from, and kFill is the face.
constexpr uint32_t kGrey = 0xFF9C9C9C, kFill = 0xFF123456;
// These are the first four blend cases: kGrey towards white by 165 and by 83, and towards black by
// 104 and by 52.
constexpr uint32_t W165 = 0xFFDCDCDC, W83 = 0xFFBCBCBC, K104 = 0xFF5C5C5C, K52 = 0xFF7C7C7C;

// Areas() is compared as an ordered list, so paint order is part of what each of these tests pins
// down. Forget() empties that list between draws.
class GUIDrawPrimitives : public GUIScreen {};

// The bevel is 3 pixels wide on a 20 x 20 rectangle. The top and bottom bands stop one column
// short at each end. Each side is then painted as three columns that each shrink by a row at both
// ends, so the sides paint over the band ends and form a diagonal mitre. The face, 13..26 by
// 23..36, is painted last.
TEST_F(GUIDrawPrimitives, TheRaisedBevelPaintsBandsThenMitredSidesThenTheFace) {
  GUIDraw_BevelRaised(&screen, 10, 20, 29, 39, kGrey, kFill);
  const std::vector<SFilledArea> expected = {
      {11, 20, 28, 22, W165}, {11, 37, 28, 39, K104}, {10, 20, 10, 39, W83}, {11, 21, 11, 38, W83},
      {12, 22, 12, 37, W83},  {29, 20, 29, 39, K52},  {28, 21, 28, 38, K52}, {27, 22, 27, 37, K52},
      {13, 23, 26, 36, kFill}};
  EXPECT_EQ(Areas(), expected);
}

// The geometry is unchanged. The top and bottom swap shades (K104 and W165), and so do the left
// and right sides (K52 and W83).
TEST_F(GUIDrawPrimitives, TheSunkenBevelExchangesTheShades) {
  GUIDraw_BevelSunken(&screen, 10, 20, 29, 39, kGrey, kFill);
  const std::vector<SFilledArea> expected = {
      {11, 20, 28, 22, K104}, {11, 37, 28, 39, W165}, {10, 20, 10, 39, K52}, {11, 21, 11, 38, K52},
      {12, 22, 12, 37, K52},  {29, 20, 29, 39, W83},  {28, 21, 28, 38, W83}, {27, 22, 27, 37, W83},
      {13, 23, 26, 36, kFill}};
  EXPECT_EQ(Areas(), expected);
}

// The ring is one pixel wide. The top and bottom rows span the full width, and the side columns
// cover only rows 1..4, so no pixel is painted twice.
TEST_F(GUIDrawPrimitives, ButtonsAreOnePixelBevels) {
  GUIDraw_ButtonUp(&screen, 0, 0, 9, 5, kGrey, kFill);
  GUIDraw_ButtonDown(&screen, 20, 0, 29, 5, kGrey, kFill);
  const std::vector<SFilledArea> expected = {
      {0, 0, 9, 0, W165},  {0, 1, 0, 4, W83},  {9, 1, 9, 4, K52},  {0, 5, 9, 5, K104},  {1, 1, 8, 4, kFill},
      {20, 0, 29, 0, K104}, {20, 1, 20, 4, K52}, {29, 1, 29, 4, W83}, {20, 5, 29, 5, W165}, {21, 1, 28, 4, kFill}};
  EXPECT_EQ(Areas(), expected);
}

// The shadow strips start 3 pixels in from the top and left, the bevel's width. The right strip, x
// 30..31, takes the corner rows 40..41, so the bottom strip stops at x 29 and the two strips never
// overlap.
TEST_F(GUIDrawPrimitives, TheShadowedBevelPaintsTwoPixelsRightOfAndBelowItsRectangle) {
  GUIDraw_BevelShadow(&screen, 10, 20, 29, 39, kGrey, kFill, 0xFF000000);
  std::vector<SFilledArea> areas = Areas();
  ASSERT_EQ(areas.size(), 11u);
  EXPECT_EQ(areas[8], (SFilledArea{13, 23, 26, 36, kFill}));
  EXPECT_EQ(areas[9], (SFilledArea{30, 23, 31, 41, 0xFF000000}));
  EXPECT_EQ(areas[10], (SFilledArea{13, 40, 29, 41, 0xFF000000}));
}

// The geometry is the same as ButtonUp, with a single border colour in place of the four shades.
TEST_F(GUIDrawPrimitives, TheFramedBoxIsABorderAroundTheFill) {
  GUIDraw_FramedBox(&screen, 0, 0, 9, 5, 0xFF000000, kFill);
  const std::vector<SFilledArea> expected = {{0, 0, 9, 0, 0xFF000000}, {0, 1, 0, 4, 0xFF000000},
                                             {9, 1, 9, 4, 0xFF000000}, {0, 5, 9, 5, 0xFF000000},
                                             {1, 1, 8, 4, kFill}};
  EXPECT_EQ(Areas(), expected);
}

// With a white fill, the right and bottom shadow lines sit one pixel outside the box and start one
// pixel in, at y 1 and x 2. The border's right and bottom edges come after the shadow. When the
// fill equals the shadow colour, each shadow line instead merges with its edge into a 2-pixel
// border-coloured strip.
TEST_F(GUIDrawPrimitives, TheShadowBoxHasAOnePixelShadowUnlessItsFillIsTheShadowColour) {
  constexpr uint32_t kBorder = 0xFF000000, kShadow = 0xFF000000;
  GUIDraw_ShadowBox(&screen, 0, 0, 9, 5, kBorder, 0xFFFFFFFF, kShadow);
  const std::vector<SFilledArea> shadowed = {{0, 0, 9, 0, kBorder},  {0, 1, 0, 5, kBorder},
                                             {10, 1, 10, 6, kShadow}, {2, 6, 9, 6, kShadow},
                                             {9, 0, 9, 5, kBorder},  {1, 5, 8, 5, kBorder},
                                             {1, 1, 8, 4, 0xFFFFFFFF}};
  EXPECT_EQ(Areas(), shadowed);
  Forget();
  GUIDraw_ShadowBox(&screen, 0, 0, 9, 5, kBorder, kShadow, kShadow);
  const std::vector<SFilledArea> edged = {{0, 0, 9, 0, kBorder}, {0, 1, 0, 5, kBorder},
                                          {9, 1, 10, 6, kBorder}, {1, 5, 8, 6, kBorder},
                                          {1, 1, 8, 4, kShadow}};
  EXPECT_EQ(Areas(), edged);
}

// The whole rectangle is painted with the second colour first. The ring is inset by 2 across and 1
// down, and the face by 4 and 2, so the ring is 2 pixels wide at the sides and 1 pixel tall at the
// top and bottom.
TEST_F(GUIDrawPrimitives, TheClassicFrameIsARingInsideAMargin) {
  GUIDraw_ClassicFrame(&screen, 0, 0, 19, 9, 0xFFC00000, 0xFFFFFFFF);
  const std::vector<SFilledArea> expected = {
      {0, 0, 19, 9, 0xFFFFFFFF}, {2, 1, 17, 8, 0xFFC00000}, {4, 2, 15, 7, 0xFFFFFFFF}};
  EXPECT_EQ(Areas(), expected);
}

// The colour table is filled first so that Sys() and the drawing read the same entries. The raised
// button paints successively smaller rectangles, so the dark outline stays only on the right and
// bottom. It is followed by the highlight on the top and left and the shadow inside it.
TEST_F(GUIDrawPrimitives, TheSystemButtonAndFieldTakeTheDesktopColours) {
  GUI_InitSysColours();
  GUIDraw_OSButton(&screen, 0, 0, 9, 5, false);
  const std::vector<SFilledArea> up = {{0, 0, 9, 5, Sys(GUI_SYSCOL_3DDKSHADOW)},
                                       {0, 0, 8, 4, Sys(GUI_SYSCOL_BTNHIGHLIGHT)},
                                       {1, 1, 8, 4, Sys(GUI_SYSCOL_BTNSHADOW)},
                                       {1, 1, 7, 3, Sys(GUI_SYSCOL_BTNFACE)}};
  EXPECT_EQ(Areas(), up);
  Forget();
  // Pressed, the three rectangles are each inset by one pixel on every side.
  GUIDraw_OSButton(&screen, 0, 0, 9, 5, true);
  const std::vector<SFilledArea> pressed = {{0, 0, 9, 5, Sys(GUI_SYSCOL_3DDKSHADOW)},
                                            {1, 1, 8, 4, Sys(GUI_SYSCOL_BTNSHADOW)},
                                            {2, 2, 7, 3, Sys(GUI_SYSCOL_BTNFACE)}};
  EXPECT_EQ(Areas(), pressed);
  Forget();
  // The outer edges are the shadow on the top and left and the highlight on the right and bottom.
  // Inside them, the dark shadow on the top and left and the face on the right and bottom form the
  // second ring. The fill, 2..7 by 2..5, is painted last.
  GUIDraw_SunkenField(&screen, 0, 0, 9, 7, true, kFill);
  const std::vector<SFilledArea> field = {
      {0, 0, 9, 0, Sys(GUI_SYSCOL_BTNSHADOW)},    {0, 1, 0, 6, Sys(GUI_SYSCOL_BTNSHADOW)},
      {1, 1, 8, 1, Sys(GUI_SYSCOL_3DDKSHADOW)},   {1, 2, 1, 5, Sys(GUI_SYSCOL_3DDKSHADOW)},
      {8, 2, 8, 5, Sys(GUI_SYSCOL_BTNFACE)},      {1, 6, 8, 6, Sys(GUI_SYSCOL_BTNFACE)},
      {9, 1, 9, 6, Sys(GUI_SYSCOL_BTNHIGHLIGHT)}, {0, 7, 9, 7, Sys(GUI_SYSCOL_BTNHIGHLIGHT)},
      {2, 2, 7, 5, kFill}};
  EXPECT_EQ(Areas(), field);
  Forget();
  GUIDraw_SunkenField(&screen, 0, 0, 9, 7, false, kFill);
  EXPECT_EQ(Areas().size(), 5u) << "without inner edges the ring inside the outer edges is left alone";
}

// The expected value traces as 0xFF × 0x80 / 256 = 0x7F, 0x80 → 0x40 and 0x40 → 0x20. An alpha of
// 0xFF must pass through untouched, since scaling by 0xFF/256 would turn 0xFF into 0xFE.
TEST_F(GUIDrawPrimitives, ATranslucentColourIsPremultipliedOnlyUnderThePremultipliedBlend) {
  struct Case {
    int blendMode;
    uint32_t translucent;  // what 0x80FF8040 reaches the screen as
  };
  const Case cases[] = {
      {BLEND_PREMULTIPLIED, 0x807F4020},
      {BLEND_OPAQUE, 0x80FF8040},  // written as given: no blend to weigh it by its alpha
      {BLEND_ADDITIVE, 0x80FF8040},
  };
  for (const Case& c : cases) {
    // The blend mode is set before Forget(), so each mode's list holds only its own two fills.
    screen.SetBlendMode(c.blendMode);
    Forget();
    GUIDraw_Fill(&screen, 0, 0, 3, 3, 0x80FF8040);
    GUIDraw_Fill(&screen, 0, 0, 3, 3, 0xFFFF8040);
    ASSERT_EQ(Areas().size(), 2u);
    EXPECT_EQ(Areas()[0].colour, c.translucent) << "blend mode " << c.blendMode;
    EXPECT_EQ(Areas()[1].colour, 0xFFFF8040u) << "an opaque colour is drawn exactly, blend mode " << c.blendMode;
  }
}

// The right edge is INT_MAX, and the shadow reaches two pixels beyond it. Each recorded area must
// either span forwards or be empty, with l one past r.
TEST_F(GUIDrawPrimitives, EdgesAtTheEndOfTheIntRangeDoNotWrap) {
  GUIDraw_BevelShadow(&screen, INT_MAX - 10, 0, INT_MAX, 9, kGrey, kFill, 0xFF000000);
  for (const SFilledArea& a : Areas()) EXPECT_LE(a.l, a.r + 1) << a;
}

// An element of any style drawn as a frame alone.
class FrameElement : public CGUIElement {
 public:
  explicit FrameElement(CGUIElement* parent = nullptr) : CGUIElement(parent) {}
  // Only the frame is drawn, and the element's own style chooses it.
  void Draw(CScreen* screen) override { DrawFrame(screen, style); }
};

struct FrameCase {
  int style;
  uint32_t background;
  std::vector<SFilledArea> areas;  // of an element at (0, 0)-(9, 5) with its style's colours
  // This is the renderer's blend mode after the draw. In these cases it is 1 only where a
  // translucent colour was drawn.
  int blendMode;
};

class GUIFrames : public GUIScreen {};

// STYLE_NONE, STYLE_OS and an unknown number draw nothing here. The last case has a black
// background equal to its black shadow, so it takes the merged-edge branch of the shadow box.
TEST_F(GUIFrames, EachStyleDrawsItsPrimitiveWithItsColours) {
  GUI_InitSysColours();
  const FrameCase cases[] = {
      {STYLE_NONE, 0xFFFFFFFF, {}, 0},
      {STYLE_OS, 0xFFFFFFFF, {}, 0},
      {42, 0xFFFFFFFF, {}, 0},
      {STYLE_FLAT, 0xFF00FF00, {{0, 0, 9, 5, 0xFF00FF00}}, 0},
      {STYLE_FLAT, 0x8000FF00, {{0, 0, 9, 5, 0x80007F00}}, 1},
      {STYLE_RAISED, 0xFF123456,
       {{0, 0, 9, 0, W165}, {0, 1, 0, 4, W83}, {9, 1, 9, 4, K52}, {0, 5, 9, 5, K104}, {1, 1, 8, 4, 0xFF123456}},
       0},
      {STYLE_SOLID, 0xFF123456,
       {{0, 0, 9, 0, 0xFF000000}, {0, 1, 0, 4, 0xFF000000}, {9, 1, 9, 4, 0xFF000000}, {0, 5, 9, 5, 0xFF000000},
        {1, 1, 8, 4, 0xFF123456}},
       0},
      // The classic frame's margin and face are white, not the background.
      {STYLE_CLASSIC, 0xFF123456, {{0, 0, 9, 5, 0xFFFFFFFF}, {2, 1, 7, 4, 0xFFC00000}, {4, 2, 5, 3, 0xFFFFFFFF}}, 0},
      // The default shadow of the solid shadowed style is opaque black.
      {STYLE_SOLID_SHADOW, 0xFF000000,
       {{0, 0, 9, 0, 0xFF000000}, {0, 1, 0, 5, 0xFF000000}, {9, 1, 10, 6, 0xFF000000}, {1, 5, 8, 6, 0xFF000000},
        {1, 1, 8, 4, 0xFF000000}},
       0},
  };
  for (const FrameCase& c : cases) {
    FrameElement e;
    e.right = 9, e.bottom = 5;
    // The style is set before the background because some styles assign a background themselves,
    // and the case's own colour must win.
    e.SetStyle(c.style);
    e.backgroundColour = c.background;
    Forget();
    e.Draw(&screen);
    EXPECT_EQ(Areas(), c.areas) << "style " << c.style;
    EXPECT_EQ(renderer->state.blendMode, c.blendMode) << "style " << c.style;
  }
}

// STYLE_3D_SHADOW sets the shadow to 0x80000000. The bevel ends at 29, so the shadow reaches 31.
TEST_F(GUIFrames, TheShadowedStylesBlendForATranslucentShadowAndPaintOutsideTheRectangle) {
  FrameElement e;
  e.left = 10, e.top = 10, e.right = 29, e.bottom = 29;
  e.SetStyle(STYLE_3D_SHADOW);
  e.Draw(&screen);
  EXPECT_EQ(renderer->state.blendMode, 1) << "the default shadow 0x80000000 is translucent";
  int right = 0, bottom = 0;
  // These are the largest right and bottom edges over every area painted.
  for (const SFilledArea& a : Areas()) right = std::max(right, a.r), bottom = std::max(bottom, a.b);
  EXPECT_EQ(right, 31);
  EXPECT_EQ(bottom, 31);
  EXPECT_EQ(Areas().back().colour, 0x80000000u) << "black premultiplied stays black";
  // With an opaque shadow nothing in this frame is translucent, so the blend mode stays 0.
  e.shadowColour = 0xFF000000;
  Forget();
  e.Draw(&screen);
  EXPECT_EQ(renderer->state.blendMode, 0);
}

// Traced: the left is 20 + border 2 + padding 3 + 1 = 26, and the right is 25 + 4 = 29. The top is
// 30 + 1 + 1 + 2 = 34, and the bottom is 32 + 6 = 38. The white is the default background.
TEST_F(GUIFrames, AChildFrameLiesAtItsScreenRectangle) {
  FrameElement parent;
  parent.left = 20, parent.top = 30, parent.right = 99, parent.bottom = 99;
  parent.borderLeft = 2, parent.paddingLeft = 3, parent.borderTop = 1, parent.paddingTop = 1;
  auto* inner = new FrameElement(&parent);  // the parent's child: destroyed with it
  inner->left = 1, inner->top = 2, inner->right = 4, inner->bottom = 6;
  inner->SetStyle(STYLE_FLAT);
  inner->Draw(&screen);
  ASSERT_EQ(Areas().size(), 1u);
  EXPECT_EQ(Areas()[0], (SFilledArea{26, 34, 29, 38, 0xFFFFFFFF}));
}

struct StyleCase {
  int style;
  // Four entries, in the order given, so that the classic style's unequal sides show.
  int borders[4];  // top, right, bottom, left
  // One value, expected on all four sides.
  int padding;
  uint32_t background, border, shadow, text;
};

// Every field is preset to a marker value, so a field a style leaves alone keeps its marker. For
// example, STYLE_NONE keeps the 7-pixel borders but sets the padding to 0, and the unknown style
// 77 changes nothing.
TEST(GUIWindowStyles, EachStyleSetsItsColoursBordersAndPadding) {
  GUI_InitSysColours();
  constexpr uint32_t B0 = 0xFF010203, R0 = 0xFF040506, S0 = 0x11070809, T0 = 0xFF0A0B0C;
  const StyleCase cases[] = {
      {STYLE_NONE, {7, 7, 7, 7}, 0, B0, R0, S0, T0},
      {STYLE_3D_SHADOW, {3, 3, 3, 3}, 4, 0xFF9C9C9C, 0xFF9C9C9C, 0x80000000, T0},
      {STYLE_3D_RAISED, {3, 3, 3, 3}, 4, 0xFF9C9C9C, 0xFF9C9C9C, 0x80000000, T0},
      {STYLE_3D_INSET, {3, 3, 3, 3}, 4, 0xFF000000, 0xFF9C9C9C, S0, T0},
      {STYLE_RAISED, {1, 1, 1, 1}, 1, B0, 0xFF9C9C9C, S0, T0},
      {STYLE_INSET, {1, 1, 1, 1}, 1, B0, 0xFF9C9C9C, S0, T0},
      {STYLE_CLASSIC, {5, 10, 5, 10}, 0, 0xFFFFFFFF, 0xFFC00000, S0, 0xFF000000},
      {STYLE_FLAT, {0, 0, 0, 0}, 0, B0, R0, S0, T0},
      {STYLE_SOLID, {1, 1, 1, 1}, 4, B0, 0xFF000000, S0, T0},
      {STYLE_SOLID_SHADOW, {1, 1, 1, 1}, 4, B0, 0xFF000000, 0xFF000000, T0},
      {STYLE_OS, {1, 1, 1, 1}, 4, Sys(GUI_SYSCOL_BTNFACE), Sys(GUI_SYSCOL_BTNFACE), S0, Sys(GUI_SYSCOL_BTNTEXT)},
      {77, {7, 7, 7, 7}, 9, B0, R0, S0, T0},
  };
  for (const StyleCase& c : cases) {
    CGUIWindow w(nullptr);
    w.borderTop = w.borderRight = w.borderBottom = w.borderLeft = 7;
    w.paddingTop = w.paddingRight = w.paddingBottom = w.paddingLeft = 9;
    w.backgroundColour = B0, w.borderColour = R0, w.shadowColour = S0, w.textColour = T0;
    w.SetStyle(c.style);
    EXPECT_EQ(w.style, c.style);
    EXPECT_EQ(w.borderTop, c.borders[0]) << "style " << c.style;
    EXPECT_EQ(w.borderRight, c.borders[1]) << "style " << c.style;
    EXPECT_EQ(w.borderBottom, c.borders[2]) << "style " << c.style;
    EXPECT_EQ(w.borderLeft, c.borders[3]) << "style " << c.style;
    for (int padding : {w.paddingTop, w.paddingRight, w.paddingBottom, w.paddingLeft})
      EXPECT_EQ(padding, c.padding) << "style " << c.style;
    EXPECT_EQ(w.backgroundColour, c.background) << "style " << c.style;
    EXPECT_EQ(w.borderColour, c.border) << "style " << c.style;
    EXPECT_EQ(w.shadowColour, c.shadow) << "style " << c.style;
    EXPECT_EQ(w.textColour, c.text) << "style " << c.style;
    // A fresh window is movable only after STYLE_OS.
    EXPECT_EQ(w.movable, c.style == STYLE_OS) << "style " << c.style;
  }
}

// Each SetStyle writes only its own fields. A value set by an earlier style survives the next one
// unless that style writes the same field, as the padding shows.
TEST(GUIWindowStyles, StylesOnlyChangeWhatTheyList) {
  CGUIWindow w(nullptr);
  w.SetStyle(STYLE_3D_INSET);
  w.SetStyle(STYLE_RAISED);
  EXPECT_EQ(w.backgroundColour, 0xFF000000u) << "the raised style sets only the border colour";
  w.SetStyle(STYLE_OS);
  w.SetStyle(STYLE_SOLID);
  EXPECT_TRUE(w.movable) << "another style leaves a window movable";
  w.paddingTop = 12;
  w.SetStyle(STYLE_SOLID);
  EXPECT_EQ(w.paddingTop, 4) << "a style change sets the padding again";
}

}  // namespace
