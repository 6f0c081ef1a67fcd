// GUI windows on their own (no game): the title bar's height in the top
// inset, the top window, automatic sizing, the title bar's drawing, dragging
// by the title bar, and the events a modal window takes. Routing through the
// game (focus, Tab, the modal window on top) is tested with the game in
// tests/core.
#include <gtest/gtest.h>

#include <vector>

#include "GUITestSupport.h"
#include "gui/CGUIWindow.h"
#include "gui/GUIStyle.h"

namespace {

class GUIWindow : public GUIScreen {
 protected:
  ~GUIWindow() override {
    window.SetFont(nullptr);
    window.SetTitleFont(nullptr);
    ReleaseFont(font);
  }

  CFont* font = MakeFont(128, 5, 12);
  CGUIWindow window{nullptr};
};

// The title bar's height is the title font's glyph height plus 3: the 12-pixel font gives 15 and
// the 6-pixel one gives 9. With STYLE_SOLID the top inset is 5 without a title, and a title adds
// its bar, so 5 + 15 = 20.
TEST_F(GUIWindow, TheTitleBarLiesInTheTopInset) {
  window.SetFont(font);
  window.SetStyle(STYLE_SOLID);
  EXPECT_EQ(window.GetTopInset(), 5) << "no title";
  window.SetText("Title");
  EXPECT_EQ(window.GetTitleHeight(), 15);
  EXPECT_EQ(window.GetTopInset(), 1 + 4 + 15);
  window.SetText("");
  EXPECT_EQ(window.GetTitleHeight(), 15) << "an empty title still has a bar";
  // A title font set on its own wins over the element's font for the bar's height.
  CFont* small = MakeFont(128, 5, 6);
  window.SetTitleFont(small);
  EXPECT_EQ(window.GetTitleHeight(), 9) << "the title font's height";
  window.SetTitleFont(nullptr);
  ReleaseFont(small);
  // With the title font cleared and no element font either, there is no bar at all, so the height
  // falls to 0.
  window.SetFont(nullptr);
  EXPECT_EQ(window.GetTitleHeight(), 0) << "no font, no title bar";
}

// Setting a title font adds one reference, so 1 becomes 2. Setting the same font again changes
// nothing. A font with no glyphs is refused: the title font becomes null, the old one drops back
// to 1, and the refused font is not kept.
TEST_F(GUIWindow, TheTitleFontIsACountedReferenceAndAFontWithoutGlyphsIsRefused) {
  CFont* title = MakeFont(128, 5, 6);
  window.SetTitleFont(title);
  EXPECT_EQ(title->refCount, 2);
  window.SetTitleFont(title);
  EXPECT_EQ(title->refCount, 2) << "the same font again neither gains nor loses";
  // MakeFont(0) gives a font whose one loop has no cels.
  CFont* empty = MakeFont(0);
  window.SetTitleFont(empty);
  EXPECT_EQ(window.GetTitleFont(), nullptr);
  EXPECT_EQ(title->refCount, 1);
  EXPECT_EQ(empty->refCount, 1);
  ReleaseFont(empty);
  ReleaseFont(title);
}

// The fixture's window has no parent, so both it and the grandchild two levels below report that
// window as the top one.
TEST_F(GUIWindow, AWindowWithoutAParentIsItsOwnTopWindow) {
  auto* child = new CGUIWindow(&window);
  auto* grandchild = new CGUIWindow(child);
  EXPECT_EQ(window.GetTopWindow(), &window);
  EXPECT_EQ(grandchild->GetTopWindow(), &window);
}

// With no children AutoSize leaves a 1 x 1 client area. With children, the client width is the
// largest inclusive right plus 1 (49 + 1 = 50), and the height is 59 + 1 = 60. The solid style's
// borders add 10 to the outer width.
TEST_F(GUIWindow, AutoSizeReachesTheChildrensLargestRightAndBottom) {
  window.SetStyle(STYLE_SOLID);
  window.AutoSize();
  EXPECT_EQ(window.GetClientWidth(), 1);
  EXPECT_EQ(window.GetClientHeight(), 1);
  auto* a = new CGUIWindow(&window);
  a->left = 10, a->top = 10, a->right = 49, a->bottom = 29;
  auto* b = new CGUIWindow(&window);
  b->left = 0, b->top = 40, b->right = 19, b->bottom = 59;
  window.AutoSize();
  EXPECT_EQ(window.GetClientWidth(), 50);
  EXPECT_EQ(window.GetClientHeight(), 60);
  EXPECT_EQ(window.GetOuterWidth(), 50 + 10);
}

// Forget drops what setup recorded, so only Draw's output is compared. No background or frame area
// appears: only the 14-row bar and the one-row line in the caption text colour, 15 rows in all.
// The glyphs start at (0 + 59 - 10) >> 1 = 24 and 24 + 5 = 29, one row below the bar's top.
TEST_F(GUIWindow, ANewWindowDrawsOnlyItsTitleBarAndItsChildren) {
  window.SetFont(font);
  window.right = 59, window.bottom = 39;
  window.SetText("ab");
  window.captionColour = 0xFF102030;
  window.captionTextColour = 0xFFF0E0D0;
  Forget();
  window.Draw(&screen);
  // Bar rows 0 .. 13, the line at row 14; the 10 pixels of "ab" centred in 0 .. 59.
  const std::vector<SFilledArea> areas = {{0, 0, 59, 13, 0xFF102030}, {0, 14, 59, 14, 0xFFF0E0D0}};
  EXPECT_EQ(Areas(), areas);
  const std::vector<SPlacedCel> cels = {{24, 1, 0xFFF0E0D0}, {29, 1, 0xFFF0E0D0}};
  EXPECT_EQ(Cels(), cels);
}

// The 3D raised style puts the bar 3 pixels in on each side: 10 + 3 = 13, 5 + 3 = 8 and 69 - 3 =
// 66. The one 5-pixel glyph is centred to (13 + 66 - 5) >> 1 = 37, one row below the bar's top.
// The bar's colour here is the default caption colour.
TEST_F(GUIWindow, TheTitleBarSitsInsideTheBorders) {
  window.SetFont(font);
  window.left = 10, window.top = 5, window.right = 69, window.bottom = 44;
  window.SetStyle(STYLE_3D_RAISED);
  window.SetText("a");
  Forget();
  window.DrawTitleBar(&screen);
  ASSERT_EQ(Areas().size(), 2u);
  EXPECT_EQ(Areas()[0], (SFilledArea{13, 8, 66, 21, 0xFF000000}));
  EXPECT_EQ(Cels()[0].x, (13 + 66 - 5) >> 1);
  EXPECT_EQ(Cels()[0].y, 9);
}

// The bar starts below the solid border, so (30, 12) hits it while (20, 12) on the left edge does
// not. The move from (30, 12) to (40, 20) shifts the window by (10, 8) and keeps its 80 x 60 size.
// After the button is released, moves are no longer taken and the window stays put.
TEST_F(GUIWindow, AMovableWindowIsDraggedByItsTitleBar) {
  window.SetFont(font);
  window.left = 20, window.top = 10, window.right = 99, window.bottom = 69;
  window.SetStyle(STYLE_SOLID);
  window.movable = true;
  window.SetText("Drag");
  EXPECT_FALSE(window.OnLButtonDown(50, 40)) << "the client area fires the script method (none here)";
  EXPECT_FALSE(window.IsDragging());
  EXPECT_FALSE(window.OnLButtonDown(20, 12)) << "the border is not part of the bar";
  EXPECT_TRUE(window.OnLButtonDown(30, 12));
  EXPECT_TRUE(window.IsDragging());
  EXPECT_TRUE(window.OnMouseMove(40, 20));
  EXPECT_EQ(window.left, 30);
  EXPECT_EQ(window.top, 18);
  EXPECT_EQ(window.GetOuterWidth(), 80);
  EXPECT_EQ(window.GetOuterHeight(), 60);
  EXPECT_TRUE(window.OnLButtonUp(40, 20));
  EXPECT_FALSE(window.IsDragging());
  EXPECT_FALSE(window.OnMouseMove(50, 50));
  EXPECT_EQ(window.left, 30);
}

// An empty title still has a bar, but a movable window with an empty title does not start a drag
// from it.
TEST_F(GUIWindow, OnlyAMovableWindowWithATitleDrags) {
  window.SetFont(font);
  window.right = 99, window.bottom = 69;
  window.SetText("Title");
  EXPECT_FALSE(window.OnLButtonDown(5, 5)) << "not movable";
  window.movable = true;
  window.SetText("");
  EXPECT_FALSE(window.OnLButtonDown(5, 5)) << "an empty title";
  EXPECT_FALSE(window.IsDragging());
}

// While modal, the window takes every button and move event, even without a script method, but
// lets the wheel pass. After EndModal the right button is no longer taken.
TEST_F(GUIWindow, AModalWindowTakesTheButtonsButNotTheWheel) {
  window.right = 99, window.bottom = 69;
  window.BeginModal();
  EXPECT_TRUE(window.IsModal());
  EXPECT_TRUE(window.OnRButtonDown(5, 5));
  EXPECT_TRUE(window.OnRButtonUp(5, 5));
  EXPECT_TRUE(window.OnMButtonDown(5, 5));
  EXPECT_TRUE(window.OnMButtonUp(5, 5));
  EXPECT_TRUE(window.OnLButtonDown(5, 5));
  EXPECT_TRUE(window.OnLButtonUp(5, 5));
  EXPECT_TRUE(window.OnMouseMove(5, 5));
  EXPECT_FALSE(window.OnMouseWheel(1));
  window.EndModal();
  EXPECT_FALSE(window.IsModal());
  EXPECT_FALSE(window.OnRButtonDown(5, 5));
}

// Key 9 is Tab. Without a game it goes unhandled even once there is a child to move to, and so
// does a plain letter.
TEST_F(GUIWindow, TabWithoutAGameOrChildrenIsNotHandled) {
  EXPECT_FALSE(window.OnKey(9));
  new CGUIWindow(&window);
  EXPECT_FALSE(window.OnKey(9));
  EXPECT_FALSE(window.OnKey('a'));
}

}  // namespace
