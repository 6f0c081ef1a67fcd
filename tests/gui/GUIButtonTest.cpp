// Push buttons and graphic buttons on their own (no game, no script): the
// pointer states and what a disabled button answers, the system look and
// its centred caption, the pictures of the four states (views handed on,
// loops and cels checked against the view, counted references), the
// animation, the opacity, the fit box, the alignment and the sizing. The
// script events they fire under the game's routing are tested in tests/core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIButtonTestSupport.h"
#include "gui/CGUIButton.h"
#include "gui/CGUIWindow.h"
#include "gui/CGraphicButton.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"

namespace {

// Fixture for the push-button tests; the system colours are set up in the constructor so that the
// expected colours from Sys and the STYLE_OS defaults have defined values before any test body
// runs.
class GUIButton : public GUIButtonScreen {
 protected:
  GUIButton() { GUI_InitSysColours(); }
  ~GUIButton() override { ReleaseFont(font); }

  // The glyphs this font gives are 5 wide and 8 high, which the caption positions below depend on:
  // "AB" measures 10 x 8.
  CFont* font = MakeFont(128, 5, 8);
};

// Pointer steps: e enter, l leave, d press, u release; the handled answers
// of the presses and releases in order.
struct SStateCase {
  // Letters other than e, l, d and u are skipped by the switch below.
  const char* steps;
  // Set before any step runs, so the first enter already sees a disabled button.
  bool disabled;
  // Expected final state; the cases show 0 normal, 1 disabled, 2 hover and 3 pressed.
  int state;
  // One T or F per press or release, in the order taken.
  const char* answers;
};

// No screen or font is needed, because only the state machine is exercised.
class ButtonStates : public testing::TestWithParam<SStateCase> {};

TEST_P(ButtonStates, FollowThePointer) {
  const SStateCase& c = GetParam();
  CGUIButton button(nullptr);
  button.disabled = c.disabled;
  std::string answers;
  for (const char* p = c.steps; *p; ++p) {
    switch (*p) {
      case 'e': button.OnMouseEnter(); break;
      case 'l': button.OnMouseLeave(); break;
      case 'd': answers += button.OnLButtonDown(1, 1) ? 'T' : 'F'; break;
      case 'u': answers += button.OnLButtonUp(1, 1) ? 'T' : 'F'; break;
    }
  }
  EXPECT_EQ(button.state, c.state) << c.steps;
  EXPECT_EQ(answers, c.answers) << c.steps;
  // Only the pressed state counts as down.
  EXPECT_EQ(button.IsDown(), c.state == CGUIButton::STATE_PRESSED);
  // With the numbering seen in the cases, states 2 and 3 count as hovered, while the disabled
  // state 1 does not.
  EXPECT_EQ(button.IsHovered(), c.state >= CGUIButton::STATE_HOVER);
}

// Traces: "edl" ends in 0 because leaving drops the press, and "edleu" comes back to 2 with the
// release still handled. "eu" handles a release that had no press. A disabled button answers F to
// both and stays in 1.
INSTANTIATE_TEST_SUITE_P(Sequences, ButtonStates,
                         testing::Values(SStateCase{"", false, 0, ""},  //
                                         SStateCase{"e", false, 2, ""}, SStateCase{"ed", false, 3, "T"},
                                         SStateCase{"edu", false, 2, "TT"}, SStateCase{"edl", false, 0, "T"},
                                         SStateCase{"edlu", false, 0, "TT"}, SStateCase{"edle", false, 2, "T"},
                                         SStateCase{"edleu", false, 2, "TT"}, SStateCase{"eu", false, 2, "T"},
                                         // Disabled: no press or release is taken; enter and leave show 1.
                                         SStateCase{"", true, 0, ""}, SStateCase{"e", true, 1, ""},
                                         SStateCase{"edu", true, 1, "FF"}, SStateCase{"el", true, 1, ""}),
                         [](const testing::TestParamInfo<SStateCase>& info) {
                           // A test name cannot be empty, so the empty sequence is called "none".
                           // The suffix keeps "e" and its disabled twin apart.
                           return std::string(*info.param.steps ? info.param.steps : "none") +
                                  (info.param.disabled ? "Disabled" : "");
                         });

// A disabled button that the pointer enters shows STATE_DISABLED; clearing the flag alone does not
// recompute the state.
TEST_F(GUIButton, EnablingAgainLeavesTheStateUntilThePointerMoves) {
  CGUIButton button(nullptr);
  button.disabled = true;
  button.OnMouseEnter();
  button.disabled = false;
  EXPECT_EQ(button.state, CGUIButton::STATE_DISABLED);
  EXPECT_TRUE(button.OnLButtonDown(0, 0)) << "an enabled button takes the press whatever its state";
  EXPECT_TRUE(button.IsDown());
}

// A button made as a child of a STYLE_OS window takes that style and the system colours, borders
// and padding at construction.
TEST_F(GUIButton, CentresItsTextAndTakesTheSystemLookFromItsParent) {
  CGUIWindow window(nullptr);
  window.SetStyle(STYLE_OS);
  CGUIButton button(&window);
  EXPECT_EQ(button.alignment, 1);
  EXPECT_EQ(button.style, STYLE_OS);
  EXPECT_EQ(button.backgroundColour, Sys(GUI_SYSCOL_BTNFACE));
  EXPECT_EQ(button.borderColour, Sys(GUI_SYSCOL_BTNFACE));
  EXPECT_EQ(button.textColour, Sys(GUI_SYSCOL_BTNTEXT));
  EXPECT_EQ((std::vector<int>{button.borderTop, button.borderRight, button.borderBottom, button.borderLeft}),
            (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ((std::vector<int>{button.paddingTop, button.paddingRight, button.paddingBottom, button.paddingLeft}),
            (std::vector<int>{1, 4, 2, 4}));
  // Leaving the system look resets the border colour to the element's own black.
  button.SetStyle(STYLE_SOLID);
  EXPECT_EQ(button.style, STYLE_SOLID);
  EXPECT_EQ(button.borderColour, 0xFF000000u) << "other styles are the element's";
}

TEST_F(GUIButton, TheSystemLookDrawsTheDesktopButtonAndCentresTheCaptionBothWays) {
  CGUIButton button(nullptr);
  button.SetFont(font);
  button.SetStyle(STYLE_OS);
  // Outer size 40 x 20. Border 1 and padding 1, 4, 2, 4 leave a client area 40 - 2 - 8 = 30 wide
  // and 20 - 2 - 3 = 15 high, starting at (10 + 1 + 4, 10 + 1 + 1).
  button.left = 10, button.top = 10, button.right = 49, button.bottom = 29;
  button.SetText("AB");  // never laid out: the caption is measured to centre it
  button.Draw(&screen);
  const uint32_t dark = Sys(GUI_SYSCOL_3DDKSHADOW), light = Sys(GUI_SYSCOL_BTNHIGHLIGHT),
                 shadow = Sys(GUI_SYSCOL_BTNSHADOW), face = Sys(GUI_SYSCOL_BTNFACE);
  // Each fill covers part of the one before it. Dark is left only on the right and bottom edges,
  // light on the top-left edge, and shadow on the inner right and bottom, around the face.
  EXPECT_EQ(Fills(), (std::vector<SFilledArea>{{10, 10, 49, 29, dark},
                                               {10, 10, 48, 28, light},
                                               {11, 11, 48, 28, shadow},
                                               {11, 11, 47, 27, face}}));
  // Client area 30 x 15 at (15, 12): the 10 x 8 caption at (15 + 10, 12 + 3).
  EXPECT_EQ(Glyphs().at(0), (SDrawnCel{25, 15, 29, 22, Sys(GUI_SYSCOL_BTNTEXT)}));
  // Drawing the system look must leave the style as the caller set it.
  EXPECT_EQ(button.style, STYLE_OS) << "the style is back after drawing";

  // Cleared so that the next comparisons see only the pressed draw.
  Forget();
  button.OnMouseEnter();
  button.OnLButtonDown(20, 20);
  button.Draw(&screen);
  // Pressed, there is no highlight: the shadow ring sits inside the dark edge, and the face moves
  // one pixel down and right.
  EXPECT_EQ(Fills(), (std::vector<SFilledArea>{{10, 10, 49, 29, dark}, {11, 11, 48, 28, shadow}, {12, 12, 47, 27, face}}))
      << "pressed";

  Forget();
  button.disabled = true;
  // For a disabled button, leaving still yields state 1 (see the disabled "el" case), so the grey
  // look applies.
  button.OnMouseLeave();
  button.Draw(&screen);
  EXPECT_EQ(Glyphs().at(0).colour, Sys(GUI_SYSCOL_GRAYTEXT));
  EXPECT_EQ(button.textColour, Sys(GUI_SYSCOL_GRAYTEXT)) << "the colour stays set";
  button.SetFont(nullptr);
}

TEST_F(GUIButton, OtherStylesDrawAsALabel) {
  CGUIButton button(nullptr);
  button.SetFont(font);
  button.SetStyle(STYLE_SOLID);
  // Outer 30 x 10 with a one-pixel solid border, so the client area is 28 wide and starts at x 1.
  button.left = 0, button.top = 0, button.right = 29, button.bottom = 9;
  button.SetText("A");
  button.OnMouseEnter();
  button.OnLButtonDown(1, 1);
  button.Draw(&screen);
  // Pressed and hovered, a framed style still draws the plain frame; the first fill is its top
  // row.
  EXPECT_EQ(Fills().at(0), (SFilledArea{0, 0, 29, 0, 0xFF000000u})) << "the framed box";
  // Client width 28 from x 1: the 5-pixel glyph centred at 1 + 11.
  EXPECT_EQ(Glyphs().at(0).l, 12);
  button.SetFont(nullptr);
}

// --- Graphic buttons ------------------------------------------------------------

class GraphicButton : public GUIButtonScreen {
 protected:
  // This runs after the test body's buttons are destroyed, so each view loses only the fixture's
  // own reference here.
  ~GraphicButton() override {
    for (CView* view : views) ReleaseView(view);
  }
  // Each loop is a list of cel sizes as (width, height); the fixture keeps one reference to every
  // view it makes.
  CView* View(const char* name, std::initializer_list<std::vector<std::pair<int, int>>> loops) {
    views.push_back(MakeView(name, loops));
    return views.back();
  }
  std::vector<std::string> Names(const CGraphicButton& button) {
    std::vector<std::string> names;
    // "-" stands for a state without a view, so that whole vectors can be compared.
    for (int s = 0; s < 4; ++s) names.push_back(button.GetViewName(s) ? button.GetViewName(s) : "-");
    return names;
  }

  std::vector<CView*> views;
};

// Unlike a push button, a graphic button ignores the parent's system look.
TEST_F(GraphicButton, StartsWithoutFrameOrBackgroundWhateverTheParent) {
  CGUIWindow window(nullptr);
  window.SetStyle(STYLE_OS);
  CGraphicButton button(&window);
  EXPECT_EQ(button.style, STYLE_NONE);
  EXPECT_EQ(button.backgroundColour, 0u);
  EXPECT_EQ(button.GetOpacity(), 255);
  EXPECT_EQ(button.GetDrawColour(), 0xFFFFFFFFu);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(button.GetSource(s).view, nullptr);
    EXPECT_EQ(button.GetSource(s).celSetting, 0) << "no state animates before it has a view";
  }
}

// State indices: 0 normal, 1 disabled, 2 over, 3 down.
TEST_F(GraphicButton, TheNormalViewGoesToEveryStateAndTheOverViewToTheDownState) {
  CView* normal = View("normal", {{{4, 4}}});
  CView* over = View("over", {{{4, 4}}});
  CView* disabled = View("disabled", {{{4, 4}}});
  CView* down = View("down", {{{4, 4}}});
  CGraphicButton button(nullptr);
  button.SetView(0, normal);
  EXPECT_EQ(Names(button), (std::vector<std::string>{"normal", "normal", "normal", "normal"}));
  // The fixture's reference plus one for each of the four states gives 5.
  EXPECT_EQ(normal->refCount, 5) << "one reference for each state that holds it";
  // Setting the over view also fills the down state, which keeps it until a view is set for 3
  // alone.
  button.SetView(2, over);
  EXPECT_EQ(Names(button), (std::vector<std::string>{"normal", "normal", "over", "over"}));
  button.SetView(1, disabled);
  button.SetView(3, down);
  EXPECT_EQ(Names(button), (std::vector<std::string>{"normal", "disabled", "over", "down"}));
  EXPECT_EQ(normal->refCount, 2);
  EXPECT_EQ(over->refCount, 2);
  // Setting the normal view again overwrites all four states, which releases the over and down
  // views.
  button.SetView(0, normal);
  EXPECT_EQ(Names(button), (std::vector<std::string>{"normal", "normal", "normal", "normal"}));
  EXPECT_EQ(over->refCount, 1);
  EXPECT_EQ(down->refCount, 1);
  // Indices outside 0 to 3 are ignored, with no reference taken.
  button.SetView(7, over);
  button.SetView(-1, over);
  EXPECT_EQ(over->refCount, 1) << "no such state";
  EXPECT_EQ(button.GetViewName(9), nullptr);
}

TEST_F(GraphicButton, TheViewItHoldsAloneCanBeSetAgainAndGoesWithTheButton) {
  // Made directly, not through View, so the fixture will not release it; only the button's
  // references remain.
  CView* only = MakeView("only", {{{4, 4}, {4, 4}}});
  {
    CGraphicButton button(nullptr);
    button.SetView(0, only);
    ReleaseView(only);  // the button's four references are all that is left
    ASSERT_EQ(only->refCount, 4);
    // Setting a view a state already holds must not drop its count to zero first; the count stays
    // 4.
    button.SetView(0, only);
    button.SetView(3, only);
    EXPECT_EQ(only->refCount, 4);
    EXPECT_STREQ(button.GetViewName(3), "only");
    // Setting a null view releases that state's reference and leaves it without a name.
    button.SetView(1, nullptr);
    EXPECT_EQ(only->refCount, 3);
    EXPECT_EQ(button.GetViewName(1), nullptr);
  }
  // The button's destructor released the last references (a sanitizer build
  // sees a leak or a double delete otherwise).
}

TEST_F(GraphicButton, LoopsTheViewLacksSelectLoopZeroAndRestartTheAnimation) {
  // Loop 0 has two cels and loop 1 has three; only loops 0 and 1 exist.
  CView* view = View("v", {{{4, 4}, {4, 4}}, {{6, 6}, {6, 6}, {6, 6}}});
  CGraphicButton button(nullptr);
  button.SetView(0, view);
  button.SetCel(0, 1);
  struct {
    int loop, stored;
  } cases[] = {{1, 1}, {2, 0}, {-1, 0}, {1000000, 0}, {1, 1}};
  for (const auto& c : cases) {
    // Fixing the cel before each SetLoop shows that every SetLoop, valid or not, restarts the
    // animation at cel 0.
    button.SetCel(0, 1);
    button.SetLoop(0, c.loop);
    EXPECT_EQ(button.GetSource(0).loop, c.stored) << c.loop;
    EXPECT_EQ(button.GetSource(0).celSetting, -1) << c.loop;
    EXPECT_EQ(button.GetSource(0).currentCel, 0) << c.loop;
  }
}

TEST_F(GraphicButton, CelsBeyondTheLoopBecomeZeroAndNegativeOnesAnimate) {
  CView* view = View("v", {{{4, 4}, {4, 4}, {4, 4}}});
  CGraphicButton button(nullptr);
  struct {
    int cel, setting, current;
  } withView[] = {{2, 2, 2}, {3, 0, 0}, {1000, 0, 0}, {-1, -1, 0}, {-7, -7, 0}};
  button.SetView(0, view);
  for (const auto& c : withView) {
    button.SetCel(0, c.cel);
    EXPECT_EQ(button.GetSource(0).celSetting, c.setting) << c.cel;
    EXPECT_EQ(button.GetSource(0).currentCel, c.current) << c.cel;
  }
  // Without a view the value is kept as it is, and nothing is drawn from it.
  button.SetView(1, nullptr);
  // With no view there is no loop to check against, so 1000 stays.
  button.SetCel(1, 1000);
  EXPECT_EQ(button.GetSource(1).celSetting, 1000);
  EXPECT_EQ(button.GetSource(1).currentCel, 1000);
  button.disabled = true;
  // Disabled and entered, the button is in state 1, whose source has no view, so nothing is drawn.
  button.OnMouseEnter();
  button.right = button.bottom = 20;
  button.Draw(&screen);
  EXPECT_TRUE(ViewCels().empty());
}

TEST_F(GraphicButton, AViewWithoutLoopsOrACelOutsideItsLoopDrawsAndAnimatesNothing) {
  CView* empty = View("empty", {});
  CGraphicButton button(nullptr);
  button.SetView(0, empty);
  EXPECT_EQ(button.GetSource(0).loop, 0);
  button.SetCel(0, 5);
  // The view has no loops, so 5 is kept unchecked.
  EXPECT_EQ(button.GetSource(0).currentCel, 5) << "no loop to check it against";
  button.SetCel(0, -1);
  // Animating a loopless view brings the current cel back to 0.
  button.Animate();
  EXPECT_EQ(button.GetSource(0).currentCel, 0);
  button.right = button.bottom = 20;
  button.Draw(&screen);
  EXPECT_TRUE(ViewCels().empty());
}

TEST_F(GraphicButton, EveryStateAnimatesUntilItsCelIsFixed) {
  CView* view = View("v", {{{4, 4}, {4, 4}, {4, 4}}});
  CView* two = View("two", {{{4, 4}, {4, 4}}});
  CGraphicButton button(nullptr);
  button.SetView(0, view);
  // SetView(0) gave every state the three-cel view and an animating cel setting; state 3 then
  // takes a two-cel view.
  button.SetView(3, two);
  button.SetCel(1, 2);
  std::vector<std::vector<int>> cels;
  for (int step = 0; step < 3; ++step) {
    button.Animate();
    cels.push_back({button.GetSource(0).currentCel, button.GetSource(1).currentCel, button.GetSource(2).currentCel,
                    button.GetSource(3).currentCel});
  }
  // States 0 and 2 step through 1, 2, then wrap to 0. State 1 stays fixed at 2. State 3 wraps
  // after its two cels: 1, 0, 1.
  EXPECT_EQ(cels, (std::vector<std::vector<int>>{{1, 2, 1, 1}, {2, 2, 2, 0}, {0, 2, 0, 1}}));
}

TEST_F(GraphicButton, OpacitySetsTheTintsAlphaAndScalesTheDrawColour) {
  CView* view = View("v", {{{10, 10}}});
  struct {
    int opacity;
    uint32_t colour;
  } cases[] = {{255, 0xFFFEFEFEu}, {128, 0x807F7F7Fu}, {1, 0x01000000u}, {0x1C0, 0xC0BFBFBFu}};
  for (const auto& c : cases) {
    CGraphicButton button(nullptr);
    button.SetView(0, view);
    button.right = button.bottom = 19;
    button.SetOpacity(c.opacity);
    EXPECT_EQ(button.GetOpacity(), c.opacity & 0xFF);
    Forget();
    button.Draw(&screen);
    ASSERT_EQ(ViewCels().size(), 1u) << c.opacity;
    EXPECT_EQ(ViewCels()[0].colour, c.colour) << c.opacity;
  }
  CGraphicButton fresh(nullptr);
  fresh.SetView(0, view);
  fresh.right = fresh.bottom = 19;
  fresh.backgroundColour = 0xFF102030u;
  Forget();
  fresh.Draw(&screen);
  EXPECT_EQ(ViewCels().at(0).colour, 0xFFFFFFFFu) << "a new button draws untinted";
  // Opacity 0 skips the picture, but the background is still filled.
  fresh.SetOpacity(0);
  Forget();
  fresh.Draw(&screen);
  EXPECT_TRUE(ViewCels().empty());
  EXPECT_EQ(Fills(), (std::vector<SFilledArea>{{0, 0, 19, 19, 0xFF102030u}})) << "only the background";
}

struct SFitCase {
  // A side of -1 or 0 sets no limit on that axis.
  int fitWidth, fitHeight, celWidth, celHeight;
  int width, height;  // -1: nothing drawn
};

// The fit-box cases run on the graphic-button fixture with one parameter each.
class GraphicButtonFit : public GraphicButton, public testing::WithParamInterface<SFitCase> {};

TEST_P(GraphicButtonFit, ScalesTheCelIntoTheFitBox) {
  const SFitCase& c = GetParam();
  CView* view = View("v", {{{c.celWidth, c.celHeight}}});
  CGraphicButton button(nullptr);
  button.SetView(0, view);
  // Area 200 x 200 at (10, 20); alignment 0 puts the cel at the top-left, so only its size varies.
  button.left = 10, button.top = 20, button.right = 209, button.bottom = 219;
  button.SetAlignment(0);
  button.SetMaxSize(c.fitWidth, c.fitHeight);
  button.Draw(&screen);
  if (c.width < 0) {
    EXPECT_TRUE(ViewCels().empty());
    return;
  }
  EXPECT_EQ(ViewCels(), (std::vector<SDrawnCel>{{10, 20, 10 + c.width - 1, 20 + c.height - 1, 0xFFFFFFFFu}}));
}

// The cel is scaled by the tighter limit. 100 x 50 over 40 x 40 gives 50 x 50. 40 x 10 gives 100 x
// 25. With width 7 alone, 3 x 2 becomes 7 x 2 * 7 / 3, which truncates to 4. A side of zero draws
// nothing.
INSTANTIATE_TEST_SUITE_P(Boxes, GraphicButtonFit,
                         testing::Values(SFitCase{100, 50, 40, 40, 50, 50},   // the height limits
                                         SFitCase{100, 50, 40, 10, 100, 25},  // the width limits
                                         SFitCase{30, -1, 40, 20, 30, 15},    // width alone
                                         SFitCase{-1, 30, 40, 20, 60, 30},    // height alone
                                         SFitCase{-1, -1, 40, 20, 40, 20},    // no box: own size
                                         SFitCase{0, 0, 40, 20, 40, 20},      // sides of 0 are no limit
                                         SFitCase{7, -1, 3, 2, 7, 4},         // truncated quotient
                                         SFitCase{30, 30, 0, 20, -1, -1},     // an empty cel has no aspect
                                         SFitCase{30, -1, 40, 0, -1, -1}),
                         [](const testing::TestParamInfo<SFitCase>& info) {
                           // A '-' is not allowed in a test name, so -1 is named "none".
                           auto side = [](int v) { return v < 0 ? std::string("none") : std::to_string(v); };
                           const SFitCase& c = info.param;
                           return "Fit" + side(c.fitWidth) + "x" + side(c.fitHeight) + "Cel" + std::to_string(c.celWidth) +
                                  "x" + std::to_string(c.celHeight);
                         });

// Area 100 x 50 at (10, 10) with a 40 x 20 cel. Alignment 1 centres it at (10 + 30, 10 + 15).
// Alignment 2 puts it at the right edge, x 10 + 100 - 40. Alignment 3 stretches it to fill the
// area, as -1 also does.
TEST_F(GraphicButton, TheAlignmentPlacesTheImageInTheArea) {
  CView* view = View("v", {{{40, 20}}});
  struct {
    int alignment;
    SDrawnCel cel;
  } cases[] = {{0, {10, 10, 49, 29, 0xFFFFFFFFu}},
               {1, {40, 25, 79, 44, 0xFFFFFFFFu}},
               {2, {70, 10, 109, 29, 0xFFFFFFFFu}},
               {3, {10, 10, 109, 59, 0xFFFFFFFFu}},
               {-1, {10, 10, 109, 59, 0xFFFFFFFFu}}};
  for (const auto& c : cases) {
    CGraphicButton button(nullptr);
    button.SetView(0, view);
    button.left = 10, button.top = 10, button.right = 109, button.bottom = 59;
    button.SetAlignment(c.alignment);
    Forget();
    button.Draw(&screen);
    EXPECT_EQ(ViewCels(), (std::vector<SDrawnCel>{c.cel})) << c.alignment;
  }
}

TEST_F(GraphicButton, AFramedStyleDrawsTheFrameAndPlacesTheImageInTheClientArea) {
  CView* view = View("v", {{{8, 8}}});
  CGraphicButton button(nullptr);
  button.SetView(0, view);
  button.left = 10, button.top = 10, button.right = 39, button.bottom = 29;
  button.SetStyle(STYLE_SOLID);
  button.SetAlignment(0);
  button.Draw(&screen);
  // The one-pixel solid frame; its top row is the first fill, and the image starts inside it at
  // (11, 11).
  EXPECT_EQ(Fills().at(0), (SFilledArea{10, 10, 39, 10, 0xFF000000u}));
  EXPECT_EQ(ViewCels(), (std::vector<SDrawnCel>{{11, 11, 18, 18, 0xFFFFFFFFu}}));

  // The system look: its colours, no frame, the client area inside the
  // desktop button's border and padding.
  Forget();
  // Switching to the system look takes the face colour as the background.
  button.SetStyle(STYLE_OS);
  EXPECT_EQ(button.backgroundColour, Sys(GUI_SYSCOL_BTNFACE));
  button.Draw(&screen);
  EXPECT_TRUE(Fills().empty());
  // No fills are recorded for the frame. The client area starts past border 1 and padding 4 on the
  // left and 1 on the top, at (15, 12).
  EXPECT_EQ(ViewCels(), (std::vector<SDrawnCel>{{15, 12, 22, 19, 0xFFFFFFFFu}}));
}

TEST_F(GraphicButton, ShowsThePictureOfItsState) {
  // Each state's picture has its own width (4, 6, 8, 10), so the drawn right edge tells which
  // state shows.
  CView* normal = View("n", {{{4, 4}}});
  CView* over = View("o", {{{6, 6}}});
  CView* down = View("d", {{{8, 8}}});
  CView* disabled = View("x", {{{10, 10}}});
  CGraphicButton button(nullptr);
  button.SetView(0, normal);
  button.SetView(1, disabled);
  button.SetView(2, over);
  button.SetView(3, down);
  button.right = button.bottom = 49;
  button.SetAlignment(0);
  auto shown = [&] {
    Forget();
    button.Draw(&screen);
    return ViewCels().at(0).r + 1;
  };
  EXPECT_EQ(shown(), 4);
  button.OnMouseEnter();
  EXPECT_EQ(shown(), 6);
  button.OnLButtonDown(1, 1);
  EXPECT_EQ(shown(), 8);
  // Leaving while pressed returns to normal, not to the over picture.
  button.OnMouseLeave();
  EXPECT_EQ(shown(), 4);
  button.disabled = true;
  EXPECT_EQ(shown(), 4) << "disabling alone keeps the state";
  button.OnMouseEnter();
  EXPECT_EQ(shown(), 10);
}

TEST_F(GraphicButton, AutoSizeTakesTheCelOnlyWithoutAFitBox) {
  CView* view = View("v", {{{24, 12}}});
  CGraphicButton button(nullptr);
  button.SetView(0, view);
  // A 1 x 1 button, so any change by AutoSize would show in the outer width.
  button.left = button.top = button.right = button.bottom = 5;
  button.SetMaxSize(100, 50);
  button.AutoSize();
  EXPECT_EQ(button.GetOuterWidth(), 1) << "a fit box keeps the size";
  button.SetMaxSize(-1, 50);
  button.AutoSize();
  EXPECT_EQ(button.GetOuterWidth(), 1) << "one side of a box is still a box";
  button.SetMaxSize(-1, -1);
  button.AutoSize();
  // Without a fit box, the client area takes the cel's 24 x 12.
  EXPECT_EQ(button.GetClientWidth(), 24);
  EXPECT_EQ(button.GetClientHeight(), 12);
  CGraphicButton bare(nullptr);
  bare.right = bare.bottom = 0;
  bare.SetMaxSize(-1, -1);
  bare.AutoSize();
  EXPECT_EQ(bare.GetOuterWidth(), 1) << "no view, no size";
}

}  // namespace
