// Check boxes on their own (no game, no script): the box and the caption's
// indent for each style, what goes on to the caption, the mark label of the
// classic style, sizing, the checked state and the release that toggles
// it, the frame and check-mark pictures (loops and cels checked against the
// view, the animation, the caption moved by the frame's width) and the box
// each style draws. The "onChange" event under the game's routing is tested
// in tests/core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIButtonTestSupport.h"
#include "gui/CGUICheckbox.h"
#include "gui/CGUIWindow.h"
#include "gui/CTextLabel.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"

namespace {

// Fixture for the check box tests. It sets up the system colours, owns one test font and every
// view made through View, and releases them all at teardown. By then the boxes declared in the
// test body are already gone.
class GUICheckbox : public GUIButtonScreen {
 protected:
  // The system colours are filled in first, so that Sys() and the system style read settled
  // values.
  GUICheckbox() { GUI_InitSysColours(); }
  ~GUICheckbox() override {
    // Each view still carries only the reference MakeView gave it. Every box that took further
    // references has been destroyed by now and has released them.
    for (CView* view : views) ReleaseView(view);
    ReleaseFont(font);
  }
  // Keeps the new view in views so that the fixture drops its reference at teardown; callers must
  // not release it themselves.
  CView* View(std::initializer_list<std::vector<std::pair<int, int>>> loops) {
    views.push_back(MakeView("pictures", loops));
    return views.back();
  }
  // Spaces 3 pixels wide, every other glyph 5, all 8 high.
  CFont* font = MakeFont(128, 5, 8, [](int code) { return code == ' ' ? 3 : 5; });
  std::vector<CView*> views;
};

// Runs every style from STYLE_NONE up to one value past STYLE_OS, so an unknown style is checked
// too and must behave like the non-classic ones.
TEST_F(GUICheckbox, TheBoxAndTheCaptionIndentOfEachStyle) {
  for (int style = STYLE_NONE; style <= STYLE_OS + 1; ++style) {
    CGUICheckbox box(nullptr);
    box.SetStyle(style);
    box.SetFont(font);
    const bool classic = style == STYLE_CLASSIC;
    // The classic box is "[X]" in the font, and the caption is a space in.
    EXPECT_EQ(box.GetBoxWidth(), classic ? 15 : 8) << style;
    EXPECT_EQ(box.GetBoxHeight(), 8) << style;
    EXPECT_EQ(box.GetCaption()->paddingLeft, classic ? 3 : 4) << style;
    ASSERT_EQ(box.GetMarkLabel() != nullptr, classic) << style;
    if (classic) {
      EXPECT_EQ(box.GetMarkLabel()->GetOuterWidth(), 15);
      EXPECT_EQ(box.GetMarkLabel()->GetOuterHeight(), 8);
    }
    box.SetText("AB");
    box.AutoSize(200, 100);
    EXPECT_EQ(box.GetCaption()->left, box.GetBoxWidth()) << style;
    // For "AB" the caption needs two 5-pixel glyphs. The classic style gives 15 + 3 + 10 = 28 and
    // the others give 8 + 4 + 10 = 22.
    EXPECT_EQ(box.GetClientWidth(), box.GetBoxWidth() + (classic ? 3 : 4) + 10) << style;
    EXPECT_EQ(box.GetClientHeight(), 8) << style;
    // The font is taken off each box before the next iteration builds another.
    box.SetFont(nullptr);
  }
}

// For each of the five raised and inset styles, the background is the grey with zero alpha and the
// border is the same grey, opaque. No border or padding is left on the box itself.
TEST_F(GUICheckbox, StylesKeepBordersAndPaddingAndTheRaisedOnesATransparentGrey) {
  for (int style : {STYLE_3D_SHADOW, STYLE_3D_RAISED, STYLE_3D_INSET, STYLE_RAISED, STYLE_INSET}) {
    CGUICheckbox box(nullptr);
    box.SetStyle(style);
    EXPECT_EQ(box.backgroundColour, 0x009C9C9Cu) << style;
    EXPECT_EQ(box.borderColour, 0xFF9C9C9Cu) << style;
    EXPECT_EQ(box.borderLeft + box.borderTop + box.paddingLeft + box.paddingTop, 0) << style;
  }
  CGUICheckbox classic(nullptr);
  classic.SetStyle(STYLE_CLASSIC);
  EXPECT_EQ(classic.backgroundColour, 0xFFFFFFFFu) << "the element's white, not the classic frame's";
  EXPECT_EQ(classic.borderLeft, 0);
}

// The box is declared after the window, so it is destroyed first. Building it with the classic
// window as parent is enough to give it a mark label.
TEST_F(GUICheckbox, TakesItsParentsStyleWhateverItIs) {
  CGUIWindow window(nullptr);
  window.SetStyle(STYLE_CLASSIC);
  CGUICheckbox box(&window);
  EXPECT_EQ(box.style, STYLE_CLASSIC);
  EXPECT_NE(box.GetMarkLabel(), nullptr);
}

// The mark's colour is read before any text setting, so the later checks can show that the mark
// kept it. The shadow's alpha is forced to 0x80, as for every element.
TEST_F(GUICheckbox, TextSettingsGoToTheCaptionAndLaterOnesNotToTheMark) {
  CGUICheckbox box(nullptr);
  box.SetStyle(STYLE_CLASSIC);
  const uint32_t markColour = box.GetMarkLabel()->textColour;
  box.SetText("Sound");
  EXPECT_STREQ(box.GetText(), "Sound");
  EXPECT_STREQ(box.GetCaption()->GetText(), "Sound");
  box.SetAlignment(2);
  box.SetTextColour(0xFF123456u);
  box.SetTextEffect(EFFECT_SHADOW, 0xFF00FF00u);
  box.SetFont(font);
  CTextLabel* caption = box.GetCaption();
  EXPECT_EQ(caption->alignment, 2);
  EXPECT_EQ(caption->textColour, 0xFF123456u);
  EXPECT_EQ(caption->textEffect, EFFECT_SHADOW);
  EXPECT_EQ(caption->effectColour, 0x8000FF00u);
  EXPECT_EQ(caption->GetFont(), font);
  EXPECT_EQ(box.textColour, 0xFF123456u);
  CTextLabel* mark = box.GetMarkLabel();
  EXPECT_EQ(mark->alignment, 1);
  EXPECT_EQ(mark->textColour, markColour);
  EXPECT_EQ(mark->textEffect, EFFECT_NONE);
  box.SetFont(nullptr);
}

// The state is set before the classic style creates the mark, which shows that a new mark label
// reads the current state. The two children are the caption and the mark, and leaving the classic
// style drops the mark.
TEST_F(GUICheckbox, TheMarkLabelShowsTheStateAndGoesWithTheClassicStyle) {
  CGUICheckbox box(nullptr);
  box.SetChecked(true);
  box.SetStyle(STYLE_CLASSIC);
  EXPECT_STREQ(box.GetMarkLabel()->GetText(), "[X]");
  box.SetChecked(false);
  EXPECT_STREQ(box.GetMarkLabel()->GetText(), "[ ]");
  EXPECT_EQ(box.GetChildCount(), 2u);
  box.SetStyle(STYLE_CLASSIC);
  EXPECT_EQ(box.GetChildCount(), 2u) << "the old mark goes, a new one comes";
  box.SetStyle(STYLE_SOLID);
  EXPECT_EQ(box.GetMarkLabel(), nullptr);
  EXPECT_EQ(box.GetChildCount(), 1u);
}

// With the classic box 15 wide, x = 2 lies on the mark and x = 20 lies on the caption. A hit on
// either child answers with the check box itself.
TEST_F(GUICheckbox, ClicksOnTheCaptionOrTheMarkHitTheCheckBox) {
  CGUICheckbox box(nullptr);
  box.SetFont(font);
  box.SetStyle(STYLE_CLASSIC);
  box.SetText("AB");
  box.AutoSize(200, 100);
  EXPECT_EQ(box.ElementAt(2, 2), &box) << "over the mark";
  EXPECT_EQ(box.ElementAt(20, 2), &box) << "over the caption";
  box.SetFont(nullptr);
}

// Each release toggles the state and reports the event as taken. A disabled box reports it as not
// taken and keeps its state.
TEST_F(GUICheckbox, AReleaseTogglesUnlessDisabled) {
  CGUICheckbox box(nullptr);
  EXPECT_TRUE(box.OnLButtonUp(0, 0));
  EXPECT_TRUE(box.IsChecked());
  EXPECT_TRUE(box.OnLButtonUp(0, 0));
  EXPECT_FALSE(box.IsChecked());
  box.disabled = true;
  EXPECT_FALSE(box.OnLButtonUp(0, 0)) << "left to the parent";
  EXPECT_FALSE(box.IsChecked());
}

TEST_F(GUICheckbox, ResizeGivesTheCaptionAFixedSizeWhereItLies) {
  CGUICheckbox box(nullptr);
  box.SetFont(font);
  box.SetText("AB");
  // Resize sets the outer size. The caption gets the width left after the 8-pixel box, 50 - 8 =
  // 42, and the full 20 of height.
  box.Resize(50, 20);
  EXPECT_EQ(box.GetOuterWidth(), 50);
  EXPECT_EQ(box.GetOuterHeight(), 20);
  CTextLabel* caption = box.GetCaption();
  EXPECT_EQ(caption->left, 0) << "never auto-sized: the caption lies over the box";
  EXPECT_EQ(caption->GetOuterWidth(), 42);
  EXPECT_EQ(caption->GetOuterHeight(), 20);
  box.SetText("ABCDEFGH");
  EXPECT_EQ(box.GetOuterWidth(), 50) << "a fixed caption no longer sizes the check box";
  box.minWidth = 60;
  box.Resize(10, 10);
  EXPECT_EQ(box.GetOuterWidth(), 60) << "at least the minimum size";
  box.SetFont(nullptr);
}

// Without a view, any frame cel falls back to -1, which animates. The view then has three cels in
// loop 0 and one cel in loop 1.
TEST_F(GUICheckbox, FrameAndCheckMarkLoopsAndCelsAreCheckedAgainstTheirViews) {
  CGUICheckbox box(nullptr);
  box.SetFrameCel(2);
  EXPECT_EQ(box.GetFrame().celSetting, -1) << "without a view a cel animates";
  CView* view = View({{{4, 4}, {4, 4}, {4, 4}}, {{4, 4}}});
  box.SetFrameView(view);
  box.SetCheckmarkView(view);
  // One reference is the fixture's, and the frame and the check mark hold one each.
  EXPECT_EQ(view->refCount, 3);
  struct {
    int cel, setting, current;
  } cels[] = {{2, 2, 2}, {3, 0, 0}, {-5, -1, 0}, {2147483647, 0, 0}};
  for (const auto& c : cels) {
    box.SetFrameCel(c.cel);
    box.SetCheckmarkCel(c.cel);
    EXPECT_EQ(box.GetFrame().celSetting, c.setting) << c.cel;
    EXPECT_EQ(box.GetFrame().currentCel, c.current) << c.cel;
    EXPECT_EQ(box.GetCheckmark().celSetting, c.setting) << c.cel;
  }
  // Loop 1 exists. Changing the loop resets the cel setting from the 0 left by the last case to
  // -1.
  box.SetFrameLoop(1);
  EXPECT_EQ(box.GetFrame().loop, 1);
  EXPECT_EQ(box.GetFrame().celSetting, -1);
  box.SetFrameLoop(2);
  EXPECT_EQ(box.GetFrame().loop, 0) << "a loop the view lacks";
  box.SetCheckmarkLoop(-3);
  EXPECT_EQ(box.GetCheckmark().loop, 0);
  box.SetFrameView(view);
  EXPECT_EQ(view->refCount, 3) << "the same view again";
  box.SetCheckmarkView(nullptr);
  EXPECT_EQ(view->refCount, 2);
  EXPECT_EQ(box.GetCheckmarkViewName(), nullptr);
  EXPECT_STREQ(box.GetFrameViewName(), "pictures");
}

// Three frame cels and two check-mark cels wrap at different steps. After one, two and three
// Animate calls the pairs are (1, 1), (2, 0) and (0, 1), though the box is never checked.
TEST_F(GUICheckbox, FrameAndCheckMarkAnimateApartWhateverTheState) {
  CGUICheckbox box(nullptr);
  box.SetFrameView(View({{{4, 4}, {4, 4}, {4, 4}}}));
  box.SetCheckmarkView(View({{{4, 4}, {4, 4}}}));
  std::vector<std::pair<int, int>> cels;
  for (int step = 0; step < 3; ++step) {
    box.Animate();
    cels.push_back({box.GetFrame().currentCel, box.GetCheckmark().currentCel});
  }
  EXPECT_EQ(cels, (std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {0, 1}}));
  box.SetFrameCel(1);
  box.Animate();
  EXPECT_EQ(box.GetFrame().currentCel, 1) << "a fixed cel stays";
}

// The text "A" at (10, 10) first lays the caption out after the default 8-pixel box.
TEST_F(GUICheckbox, BothPicturesMakeTheBoxAndTheFramesWidthMovesTheCaption) {
  CGUICheckbox box(nullptr);
  box.SetFont(font);
  box.left = 10, box.top = 10;
  box.SetText("A");
  box.AutoSize(200, 100);
  ASSERT_EQ(box.GetCaption()->left, 8);
  box.SetFrameView(View({{{16, 12}}}));
  // With a frame view but no check-mark view, the cels are not used and the style's own box is
  // filled instead.
  box.Draw(&screen);
  EXPECT_FALSE(Fills().empty()) << "a frame alone: the style's box";
  EXPECT_TRUE(ViewCels().empty());

  // Drops the draws recorded so far, so the checks that follow see only the next Draw.
  Forget();
  box.SetCheckmarkView(View({{{10, 10}}}));
  box.Draw(&screen);
  EXPECT_TRUE(Fills().empty());
  // With both views, the 16 x 12 frame cel covers (10, 10) to (10 + 16 - 1, 10 + 12 - 1) = (25,
  // 21), and no fill is drawn.
  EXPECT_EQ(ViewCels(), (std::vector<SDrawnCel>{{10, 10, 25, 21, 0xFFFFFFFFu}}));
  // The caption moves to the frame's width, 16, so its first glyph lands at 10 + 16 + padding 4 =
  // 30.
  EXPECT_EQ(box.GetCaption()->left, 16);
  EXPECT_EQ(box.GetBoxWidth(), 16);
  EXPECT_EQ(box.GetBoxHeight(), 12);
  EXPECT_EQ(Glyphs().at(0).l, 10 + 16 + 4) << "the caption drawn where it moved";

  Forget();
  box.SetChecked(true);
  box.Draw(&screen);
  // When checked, the 10 x 10 check-mark cel follows the frame cel and covers (10, 10) to (19,
  // 19).
  EXPECT_EQ(ViewCels(), (std::vector<SDrawnCel>{{10, 10, 25, 21, 0xFFFFFFFFu}, {10, 10, 19, 19, 0xFFFFFFFFu}}));

  Forget();
  // The box's settings are reset before marksOnly is built; marksOnly takes another reference to
  // the check-mark view made above.
  box.SetFrameLoop(0);
  box.SetFrameCel(0);
  box.SetCheckmarkCel(0);
  box.SetFont(nullptr);
  CGUICheckbox marksOnly(nullptr);
  marksOnly.SetCheckmarkView(views.back());
  marksOnly.SetChecked(true);
  marksOnly.Draw(&screen);
  EXPECT_TRUE(ViewCels().empty()) << "a check mark alone is not used either";
}

// The box a style draws at (10, 10) with an 8-pixel font, checked or not.
struct SBoxCase {
  int style;
  bool checked;
};

// Parameterized fixture. Each case draws a box with one style and state, then redraws what that
// style should give with the GUIDraw helpers on the same screen, and compares the two.
class CheckboxBox : public GUICheckbox, public testing::WithParamInterface<SBoxCase> {
 protected:
  // The strokes of the tick in (x1, y1, x2, y2).
  static std::vector<SStroke> Tick(int x1, int x2, int y2) {
    // Two 4-pixel strokes at x1 and x1 + 1, the second one pixel lower, then one stroke per column
    // up to x2 - 1, each one pixel higher. Tick(12, 16, 16) gives {12, 11, 14}, {13, 12, 15}, {14,
    // 13, 16}, {15, 12, 15}. Tick(13, 15, 15) stops after the first two.
    std::vector<SStroke> strokes{{x1, y2 - 5, y2 - 2}, {x1 + 1, y2 - 4, y2 - 1}};
    for (int x = x1 + 2, y = y2; x < x2; ++x, --y) strokes.push_back({x, y - 3, y});
    return strokes;
  }
};

TEST_P(CheckboxBox, IsDrawnByTheStyle) {
  const SBoxCase& c = GetParam();
  CGUICheckbox box(nullptr);
  box.SetStyle(c.style);
  box.SetFont(font);
  box.left = box.top = 10;
  // No text is set, so the caption draws no glyphs, and the 8 x 8 box lies at (10, 10) to (17,
  // 17).
  box.AutoSize(100, 100);
  box.SetChecked(c.checked);
  box.Draw(&screen);
  const std::vector<SFilledArea> fills = Fills();
  const std::vector<SStroke> strokes = Strokes();
  // The colours are read after Draw because the system style assigns its colours when it is drawn.
  const uint32_t border = box.borderColour, fill = box.backgroundColour;

  Forget();
  // The box blends over what lies under it when its background is translucent.
  screen.SetBlendMode((fill >> 24) < 0xFF ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
  std::vector<SStroke> tick;
  // The expected tick is built as a list, not drawn. The strokes are compared with this list,
  // while the fills come from the second drawing.
  switch (c.style) {
    case STYLE_NONE:
    case STYLE_FLAT:
    case STYLE_SOLID:
    case STYLE_SOLID_SHADOW:
      GUIDraw_FramedBox(&screen, 10, 10, 17, 17, border, fill);
      if (c.checked) tick = Tick(12, 16, 16);
      break;
    // The three 3D styles draw an outer button, pressed for the inset one, and an inner button one
    // pixel in that is pressed when checked. They draw no tick.
    case STYLE_3D_SHADOW:
    case STYLE_3D_RAISED:
    case STYLE_3D_INSET:
      (c.style == STYLE_3D_INSET ? GUIDraw_ButtonDown : GUIDraw_ButtonUp)(&screen, 10, 10, 17, 17, border, fill);
      (c.checked ? GUIDraw_ButtonDown : GUIDraw_ButtonUp)(&screen, 11, 11, 16, 16, border, fill);
      break;
    case STYLE_RAISED:
    case STYLE_INSET:
      (c.style == STYLE_INSET ? GUIDraw_ButtonDown : GUIDraw_ButtonUp)(&screen, 10, 10, 17, 17, border, fill);
      if (c.checked) tick = Tick(12, 16, 16);
      break;
    case STYLE_OS:
      GUIDraw_SunkenField(&screen, 10, 10, 17, 17, true, fill);
      if (c.checked) tick = Tick(13, 15, 15);
      break;
    default: break;  // the classic mark label draws glyphs only; unknown styles nothing
  }
  EXPECT_EQ(fills, Fills()) << c.style;
  EXPECT_EQ(strokes, tick) << c.style;
  box.SetFont(nullptr);
}

// Every style from STYLE_NONE to one past STYLE_OS, each first unchecked and then checked.
std::vector<SBoxCase> AllBoxes() {
  std::vector<SBoxCase> cases;
  for (int style = STYLE_NONE; style <= STYLE_OS + 1; ++style)
    for (bool checked : {false, true}) cases.push_back({style, checked});
  return cases;
}

// Each test name is "Style" with the style's number, followed by "Checked" or "Unchecked".
INSTANTIATE_TEST_SUITE_P(Styles, CheckboxBox, testing::ValuesIn(AllBoxes()),
                         [](const testing::TestParamInfo<SBoxCase>& info) {
                           return "Style" + std::to_string(info.param.style) +
                                  (info.param.checked ? "Checked" : "Unchecked");
                         });

// Draw writes the system style's colours onto the box: the border from the button face, the
// background from the window, and the text from the window text. When disabled, the background
// becomes the button face and the caption turns grey text.
TEST_F(GUICheckbox, TheSystemLookTakesItsColoursWhenDrawn) {
  CGUICheckbox box(nullptr);
  box.SetStyle(STYLE_OS);
  box.SetFont(font);
  box.SetText("A");
  box.AutoSize(100, 100);
  box.Draw(&screen);
  EXPECT_EQ(box.borderColour, Sys(GUI_SYSCOL_BTNFACE));
  EXPECT_EQ(box.backgroundColour, Sys(GUI_SYSCOL_WINDOW));
  EXPECT_EQ(box.textColour, Sys(GUI_SYSCOL_WINDOWTEXT));
  EXPECT_EQ(Glyphs().at(0).colour, Sys(GUI_SYSCOL_WINDOWTEXT));
  Forget();
  box.disabled = true;
  box.Draw(&screen);
  EXPECT_EQ(box.backgroundColour, Sys(GUI_SYSCOL_BTNFACE));
  EXPECT_EQ(box.GetCaption()->textColour, Sys(GUI_SYSCOL_GRAYTEXT));
  EXPECT_EQ(Glyphs().at(0).colour, Sys(GUI_SYSCOL_GRAYTEXT));
  box.SetFont(nullptr);
}

}  // namespace
