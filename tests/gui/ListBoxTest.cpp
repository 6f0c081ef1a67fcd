// List boxes on their own (no game, no script): items, the selection and the
// learnt icon size, the row geometry and the scroll range, the item under a
// point, the navigation keys and the wheel, and the draws of the visible
// rows. Events and double clicks through the game are tested in tests/core.
#include <gtest/gtest.h>

#include <vector>

#include "GUITestSupport.h"
#include "gui/CListBox.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CView.h"

namespace {

// A view of icons: loop 0 holds cels of the given sizes.
CView* IconView(const std::vector<std::pair<int, int>>& sizes) {
  static int page;
  auto* view = new CView("icons");
  SLoop* loop = view->AddLoop();
  for (auto [w, h] : sizes) {
    SCel* cel = loop->AddCel();
    cel->width = w;
    cel->height = h;
    cel->texture = &page;
  }
  view->refCount = 1;
  return view;
}

void Release(CView* view) {
  if (view && --view->refCount <= 0) delete view;
}

class ListBox : public GUIScreen {
 protected:
  ListBox() {
    list.SetFont(font);
    // Padding 8 all round: a client area of 80 x 50 at (18, 28).
    list.left = 10, list.top = 20, list.right = 10 + 96 - 1, list.bottom = 20 + 66 - 1;
  }
  // The font and icon view are detached before the font is released because the list member is
  // destroyed only after this body runs, so it must not still point at a freed font.
  ~ListBox() override {
    list.SetFont(nullptr);
    list.SetIconView(nullptr);
    ReleaseFont(font);
  }
  // Adds count items with no icon (loop -1). The first one added also becomes the selection.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) list.AddItem(-1, 0, "item");
  }

  // Glyphs are 5 wide and 10 high. With the 2 pixels of row spacing, each row is 10 + 2 = 12. The
  // first argument is the first code with no glyph, as the draw test's 'b' shows.
  CFont* font = MakeFont(128, 5, 10);  // rows of 12
  // The list has no parent, so it keeps its own default padding of 8 rather than taking a parent's
  // style.
  CListBox list{nullptr};
};

// The client size is the frame less padding on both sides: 96 - 16 = 80 wide and 66 - 16 = 50
// high. 50 / 12 rounds down to 4 whole visible rows.
TEST_F(ListBox, ANewListHasNoItemsNoSelectionAndPadding8) {
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetSelection(), -1);
  EXPECT_EQ(list.paddingLeft, 8);
  EXPECT_EQ(list.paddingBottom, 8);
  EXPECT_EQ(list.GetClientWidth(), 80);
  EXPECT_EQ(list.GetClientHeight(), 50);
  EXPECT_EQ(list.GetItemHeight(), 12);
  EXPECT_EQ(list.GetVisibleRows(), 4);
  EXPECT_TRUE(list.CanTakeFocus());
  // Without a font, the row height falls to the spacing alone.
  list.SetFont(nullptr);
  EXPECT_EQ(list.GetItemHeight(), 2) << "no font: the 2 pixels of spacing";
}

// A negative cel is stored as 0, while the loop is stored as given. AddItem returns the new item's
// index.
TEST_F(ListBox, AddingTheFirstItemSelectsItAndCelsAreNeverNegative) {
  EXPECT_EQ(list.AddItem(-1, -7, "zero"), 0);
  EXPECT_EQ(list.GetSelection(), 0);
  EXPECT_EQ(list.AddItem(2, 3, "one"), 1);
  EXPECT_EQ(list.GetSelection(), 0) << "later items leave the selection";
  EXPECT_EQ(list.GetItem(0).cel, 0);
  EXPECT_EQ(list.GetItem(1).loop, 2);
  EXPECT_EQ(list.GetItem(1).text, "one");
  // A null text is stored as an empty string rather than rejected.
  list.AddItem(0, 0, nullptr);
  EXPECT_EQ(list.GetItem(2).text, "");
}

TEST_F(ListBox, SelectionsOutsideTheItemsBecomeNone) {
  Fill(3);
  // Any index outside 0 .. count - 1, below or above, sets the selection to -1 instead of clamping
  // it to the nearest item.
  for (auto [index, expected] : std::vector<std::pair<int, int>>{{2, 2}, {0, 0}, {3, -1}, {-1, -1}, {-5, -1}, {99, -1}}) {
    list.SetSelection(index);
    EXPECT_EQ(list.GetSelection(), expected) << index;
  }
}

TEST_F(ListBox, ItemTextsAndItemCountsAreBounded) {
  // The text is 100 characters over the limit, so the stored copy must be cut to exactly
  // kMaxItemText.
  std::string longText(CListBox::kMaxItemText + 100, 'x');
  list.AddItem(-1, 0, longText.c_str());
  EXPECT_EQ(list.GetItem(0).text.size(), CListBox::kMaxItemText);
  for (int i = 1; i < CListBox::kMaxItems; ++i) list.AddItem(-1, 0, "");
  EXPECT_EQ(list.GetItemCount(), CListBox::kMaxItems);
  // Once kMaxItems is reached, adding fails with -1 and the count stays unchanged.
  EXPECT_EQ(list.AddItem(-1, 0, "one too many"), -1);
  EXPECT_EQ(list.GetItemCount(), CListBox::kMaxItems);
  list.ScrollToEnd();
  // The end offset is the total height less the client height less one, here 12 * kMaxItems - 51.
  // The product is formed in int64_t so the expectation itself cannot overflow.
  EXPECT_EQ(list.GetScroll(), int64_t(12) * CListBox::kMaxItems - 50 - 1) << "the total height is counted in 64 bits";
}

// One scroll case: the item count, which call to make ("set", "start", "end" or "index"), its
// argument and the offset expected afterwards.
struct ScrollCase {
  int items;
  const char* how;
  int64_t argument;
  int expected;
};

class ListBoxScroll : public ListBox, public testing::WithParamInterface<ScrollCase> {};

TEST_P(ListBoxScroll, TheOffsetStaysWithinTheTotalHeightLessTheClientHeight) {
  const ScrollCase& c = GetParam();
  Fill(c.items);
  // Every case starts from an offset of 30, so each call is seen to move it. With 4 items, the
  // maximum 48 - 51 is below zero and clamps to 0. With 5 items it is 60 - 51 = 9, so setting 20
  // gives 9.
  list.SetScroll(30);
  const std::string how = c.how;
  if (how == "set") list.SetScroll(c.argument);
  if (how == "start") list.ScrollToStart();
  if (how == "end") list.ScrollToEnd();
  // ScrollToIndex(5) gives 12 * 5 - 19 = 41. Here 19 is (50 - 12) / 2, which puts the row's top
  // that far below the client top, in the middle of the client area.
  if (how == "index") list.ScrollToIndex(c.argument);
  EXPECT_EQ(list.GetScroll(), c.expected);
}

// 10 items of 12 over a client height of 50: 0 .. 120 - 50 - 1 = 69.
INSTANTIATE_TEST_SUITE_P(Cases, ListBoxScroll,
                         testing::Values(ScrollCase{10, "set", 0, 0}, ScrollCase{10, "set", 69, 69},
                                         ScrollCase{10, "set", 70, 69}, ScrollCase{10, "set", -1, 0},
                                         ScrollCase{10, "set", INT64_MAX / 2, 69}, ScrollCase{10, "start", 0, 0},
                                         ScrollCase{10, "end", 0, 69}, ScrollCase{10, "index", 0, 0},
                                         ScrollCase{10, "index", 5, 60 - 19}, ScrollCase{10, "index", 9, 69},
                                         ScrollCase{10, "index", -3, 0}, ScrollCase{4, "set", 20, 0},
                                         ScrollCase{5, "set", 20, 9}, ScrollCase{0, "end", 0, 0}));

// The icon view's reference count is shared with the list. SetIconView takes one reference, so the
// count is 2 while the list holds the view.
TEST_F(ListBox, TheIconSizeIsLearntFromTheFirstItemWhoseIconExists) {
  CView* icons = IconView({{16, 14}, {20, 20}});
  list.SetIconView(icons);
  EXPECT_EQ(icons->refCount, 2);
  list.SetIconView(icons);
  EXPECT_EQ(icons->refCount, 2) << "the same view again is neither lost nor counted twice";
  list.AddItem(-1, 0, "no icon");
  // Loop 3 and cel 5 do not exist in this one-loop, two-cel view, so these items, like the one
  // with loop -1, have no icon and teach no size.
  list.AddItem(3, 0, "no such loop");
  list.AddItem(0, 5, "no such cel");
  EXPECT_EQ(list.GetIconWidth(), 0);
  // The first item with an existing icon fixes the size at 16 x 14. The later 20 x 20 cel does not
  // change it.
  list.AddItem(0, 0, "first icon");
  list.AddItem(0, 1, "second icon");
  EXPECT_EQ(list.GetIconWidth(), 16);
  EXPECT_EQ(list.GetIconHeight(), 14);
  // The row height is the larger of the text row, 12, and the icon, 14.
  EXPECT_EQ(list.GetItemHeight(), 14) << "an icon taller than the text";

  list.SetScroll(15);
  // Clear empties the items, resets the selection and forgets the learnt size, but keeps the icon
  // view and the scroll offset.
  list.Clear();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetSelection(), -1);
  EXPECT_EQ(list.GetScroll(), 15) << "the offset stays until the next scroll";
  EXPECT_EQ(list.GetIconView(), icons);
  EXPECT_EQ(list.GetIconWidth(), 0);
  // After the clear, the size is learnt afresh from the first existing icon, now cel 1, which is
  // 20 wide.
  list.AddItem(0, 1, "learnt again");
  EXPECT_EQ(list.GetIconWidth(), 20);

  // Setting null gives back the list's reference, bringing the count back to 1, and forgets the
  // size. The caller's Release then deletes the view.
  list.SetIconView(nullptr);
  EXPECT_EQ(icons->refCount, 1);
  EXPECT_EQ(list.GetIconWidth(), 0);
  Release(icons);
}

TEST_F(ListBox, TheItemUnderAPointCountsTheScroll) {
  Fill(10);
  list.SetScroll(7);
  struct Case {
    int x, y, expected;
  } cases[] = {
      {18, 28, 0},       {97, 28, 0},  {98, 28, -1},      {17, 40, -1}, {18, 27, -1},
      {18, 28 + 4, 0},   {18, 28 + 5, 1}, {18, 28 + 49, 4}, {18, 28 + 50, -1},
  };
  // The client area is 18 .. 97 by 28 .. 77, and the item is (y - 28 + 7) / 12. For example, y 28
  // + 4 gives 11 / 12 = 0, y 28 + 5 gives 12 / 12 = 1, and y 28 + 49 gives 56 / 12 = 4. Points
  // outside the client area give -1.
  for (const Case& c : cases) EXPECT_EQ(list.ItemAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
  list.Clear();
  Fill(2);
  // Whether or not the offset of 7 survives the clear, y 28 + 40 falls on row 3, which is past
  // index 1, the last item.
  EXPECT_EQ(list.ItemAt(20, 28 + 40), -1) << "below the last item";
}

// One key case: the item count, the selection before the key, the key, and the selection and
// offset expected after it.
struct KeyCase {
  int items, selection, key, expectedSelection, expectedScroll;
};

class ListBoxKeys : public ListBox, public testing::WithParamInterface<KeyCase> {};

// For example, Down from 5 selects 6 and scrolls to 12 * 6 - 19 = 53. Page Down moves 4 visible
// rows, from 5 to 9, scrolling to 89. End on 20 items clamps to 12 * 20 - 51 = 189. With no
// selection, Up and Down both select item 0. An empty list keeps -1.
TEST_P(ListBoxKeys, NavigationKeysMoveTheSelectionAndScrollToIt) {
  const KeyCase& c = GetParam();
  Fill(c.items);
  list.SetSelection(c.selection);
  // The offset starts at 30, so each case shows the key scrolling to the new selection.
  list.SetScroll(30);
  EXPECT_TRUE(list.OnKey(c.key));
  EXPECT_EQ(list.GetSelection(), c.expectedSelection);
  EXPECT_EQ(list.GetScroll(), c.expectedScroll);
}

constexpr int kHome = 0x4700, kEnd = 0x4F00, kUp = 0x4800, kDown = 0x5000, kPageUp = 0x4900, kPageDown = 0x5100;

// Four visible rows; ScrollToIndex (i) is 12 i - 19, clamped to 0 .. 12 n - 51.
INSTANTIATE_TEST_SUITE_P(Cases, ListBoxKeys,
                         testing::Values(KeyCase{20, 5, kHome, 0, 0}, KeyCase{20, 5, kEnd, 19, 189},
                                         KeyCase{20, 5, kUp, 4, 29}, KeyCase{20, 0, kUp, 0, 0},
                                         KeyCase{20, 5, kDown, 6, 53}, KeyCase{20, 19, kDown, 19, 189},
                                         KeyCase{20, 5, kPageUp, 1, 0}, KeyCase{20, 2, kPageUp, 0, 0},
                                         KeyCase{20, 5, kPageDown, 9, 89}, KeyCase{20, 18, kPageDown, 19, 189},
                                         KeyCase{20, -1, kUp, 0, 0}, KeyCase{20, -1, kDown, 0, 0},
                                         KeyCase{0, -1, kHome, -1, 0}, KeyCase{0, -1, kDown, -1, 0}));

TEST_F(ListBox, OtherKeysAreNotHandledAndTheWheelScrollsByARow) {
  Fill(10);
  EXPECT_FALSE(list.OnKey('a'));
  EXPECT_FALSE(list.OnKey(0x4B00));
  // A delta of zero is not handled.
  EXPECT_FALSE(list.OnMouseWheel(0));
  // A negative delta scrolls one row of 12 towards later items.
  EXPECT_TRUE(list.OnMouseWheel(-1));
  EXPECT_EQ(list.GetScroll(), 12) << "towards the user: later items";
  // Only the sign of the delta counts. Three notches still move one row.
  EXPECT_TRUE(list.OnMouseWheel(-3));
  EXPECT_EQ(list.GetScroll(), 24) << "one row whatever the notches";
  EXPECT_TRUE(list.OnMouseWheel(2));
  EXPECT_EQ(list.GetScroll(), 12);
  // At the end offset of 69, a further row is clamped away, so the offset stays at 69.
  list.SetScroll(69);
  list.OnMouseWheel(-1);
  EXPECT_EQ(list.GetScroll(), 69);
}

TEST_F(ListBox, ADisabledListStillAnswersKeysAndClicks) {
  Fill(3);
  list.disabled = true;
  EXPECT_TRUE(list.OnKey(kDown));
  EXPECT_EQ(list.GetSelection(), 1);
  // With scroll 0, y 28 + 25 is row 25 / 12 = 2.
  EXPECT_TRUE(list.OnLButtonDown(20, 28 + 25));
  EXPECT_EQ(list.GetSelection(), 2);
  // y 28 + 45 is row 3, past the last item. The click is still reported as handled, and the
  // selection stays on 2.
  EXPECT_TRUE(list.OnLButtonDown(20, 28 + 45)) << "below the last item: handled";
  EXPECT_EQ(list.GetSelection(), 2);
}

TEST_F(ListBox, TheSystemStyleTakesTheDesktopColoursAndPadding4) {
  // The system colours are loaded first, so the colours SetStyle copies and the ones read below
  // come from the same table.
  GUI_InitSysColours();
  list.SetStyle(STYLE_OS);
  uint32_t highlight, highlightText, window;
  GUI_GetSysColour(highlight, GUI_SYSCOL_HIGHLIGHT);
  GUI_GetSysColour(highlightText, GUI_SYSCOL_HIGHLIGHTTEXT);
  GUI_GetSysColour(window, GUI_SYSCOL_WINDOW);
  EXPECT_EQ(list.style, STYLE_OS);
  EXPECT_EQ(list.paddingTop, 4);
  EXPECT_EQ(list.selectionBackground, highlight);
  EXPECT_EQ(list.selectionColour, highlightText);
  EXPECT_EQ(list.backgroundColour, window);
  // A child created after its parent took STYLE_OS inherits that style and its padding of 4.
  CListBox child(&list);
  EXPECT_EQ(child.style, STYLE_OS) << "a child of a system-style parent";
  EXPECT_EQ(child.paddingLeft, 4);
}

TEST_F(ListBox, OnlyTheVisibleRowsAreDrawnWithTheSelectionOnItsBackground) {
  // Glyph 'a' is 5 wide, 'b' has no glyph; rows of 12 with a 1-pixel text offset.
  CFont* narrow = MakeFont('b', 5, 10);
  list.SetFont(narrow);
  for (int i = 0; i < 10; ++i) list.AddItem(-1, 0, "aba");
  list.SetSelection(2);
  list.selectionBackground = 0xFF0000FFu;
  list.selectionColour = 0xFFFF0000u;
  list.textColour = 0xFF00FF00u;
  // Row 1's top is 12 - 20 = -8, relative to the client top.
  list.SetScroll(20);  // row 1 starts 8 pixels above the client area
  list.Draw(&screen);

  ASSERT_FALSE(renderer->clips.empty());
  // The clip is the client area with exclusive right and bottom edges: 18 + 80 and 28 + 50.
  EXPECT_EQ(renderer->clips[0], (ClipRecordingRenderer::Clip{18, 28, 98, 78}));
  std::vector<SFilledArea> areas = Areas();
  ASSERT_GE(areas.size(), 2u);
  // The background fill uses inclusive corners, so it ends at 97 and 77.
  EXPECT_EQ(areas[areas.size() - 2], (SFilledArea{18, 28, 97, 77, 0xFFFFFFFFu})) << "the client background";
  // Row 2's top is 24 - 20 = 4 below the client top, and the row is 12 high, so it spans 32 .. 43.
  EXPECT_EQ(areas.back(), (SFilledArea{18, 28 + 4, 97, 28 + 15, 0xFF0000FFu})) << "row 2 selected";

  // Rows 1 .. 7 (first = 20 / 12, last = first + 49 / 12 + 2), each "a" "a"
  // with the missing glyph skipped; the clip cuts what lies below.
  std::vector<SPlacedCel> expected;
  // The first row drawn is 20 / 12 = 1 and the last is 1 + 49 / 12 + 2 = 7. Rows 6 and 7 start
  // below the 50-pixel client height and are left to the clip.
  for (int row = 1; row <= 7; ++row) {
    // For row 2: 24 - 20 + 28 + 1 = 33.
    const int top = row * 12 - 20 + 28 + 1;
    const uint32_t colour = row == 2 ? 0xFFFF0000u : 0xFF00FF00u;
    expected.push_back({18, top, colour});
    // The 'b' with no glyph takes no width, so the second 'a' sits right after the first, at 18 +
    // 5.
    expected.push_back({23, top, colour});
  }
  EXPECT_EQ(Cels(), expected);
  // The fixture font is restored before the narrow one is freed, because the destructor clears the
  // list's font only later.
  list.SetFont(font);
  ReleaseFont(narrow);
}

TEST_F(ListBox, IconsAreCentredInARowAfterTheTextsWhichMoveRight) {
  CView* icons = IconView({{9, 14}, {9, 6}});
  list.SetIconView(icons);
  list.AddItem(0, 0, "a");
  list.AddItem(-1, 0, "a");
  list.AddItem(0, 1, "a");
  list.AddItem(0, 9, "a");
  list.Draw(&screen);
  // Rows of 14 with a text offset of 2; texts start 9 + 4 right of the
  // client area; icon centres at x 18 + 2 + 4 and y top + 7.
  std::vector<SPlacedCel> cels = Cels();
  // There are four texts, then two icons: row 1 has loop -1 and row 3's cel 9 does not exist.
  ASSERT_EQ(cels.size(), 4u + 2u);
  // Each text starts after the icon's width, 9, plus a gap of 4.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(cels[row].x, 18 + 9 + 4) << row;
  EXPECT_EQ(cels[0].y, 28 + 2);
  // Row 3's top is 3 * 14 = 42, plus the text offset (14 - 10) / 2 = 2.
  EXPECT_EQ(cels[3].y, 28 + 42 + 2);
  // Centred cels: the anchor minus half the size.
  EXPECT_EQ(cels[4].x, 24 - 4);
  EXPECT_EQ(cels[4].y, 28 + 7 - 7);
  // Row 2's top is 28, and its 6-high cel is centred on 28 + 7 by subtracting 3.
  EXPECT_EQ(cels[5].y, 28 + 28 + 7 - 3) << "row 2's icon; row 1 has none, row 3's cel does not exist";
  // The icon is drawn in full white, not in the text or selection colour.
  EXPECT_EQ(cels[5].colour, 0xFFFFFFFFu);
  list.SetIconView(nullptr);
  Release(icons);
}

TEST_F(ListBox, AnEmptyListDrawsItsFrameAndBackgroundOnly) {
  list.SetStyle(STYLE_SOLID);
  list.Draw(&screen);
  EXPECT_TRUE(Cels().empty());
  EXPECT_FALSE(Areas().empty());
  // A single clip to the client area is still set when there are no rows.
  EXPECT_EQ(renderer->clips.size(), 1u) << "the client area";
}

}  // namespace
