// Pixels of buttons, graphic buttons and check boxes on the software
// Direct3D 8 device, compared with reference images kept in
// tests/render/reference/ (point sampling: no tolerance): each element in
// each of its states (normal, over, down, disabled; checked and unchecked),
// under the system look and framed styles, and picture cels of a filtered
// view drawn scaled without filtering. Buttons and check boxes take no
// keyboard focus, so there is no focused look. Key pixels are checked
// against what the frames must give. Check boxes of every style at the
// ends of the coordinate range draw nothing on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/CGUIButton.h"
#include "gui/CGUICheckbox.h"
#include "gui/CGraphicButton.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CFont.h"
#include "render/ReferenceImage.h"
#include "render/RenderTestSupport.h"
#include "render/ViewTestSupport.h"
#include "GUIPixelFixture.h"
#include "support/GlyphFonts.h"

namespace {

constexpr int kWidth = 128, kHeight = 96;

std::unique_ptr<CFont> TestFont() {
  std::vector<pzpack::ViewCel> glyphs = BlankGlyphs(128);
  glyphs[' '] = GlyphCel(std::vector<std::string>(7, "..."), 3);
  glyphs['O'] = GlyphCel({".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."});
  glyphs['K'] = GlyphCel({"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"});
  glyphs['X'] = GlyphCel({"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"});
  glyphs['['] = GlyphCel({"###..", "#....", "#....", "#....", "#....", "#....", "###.."});
  glyphs[']'] = GlyphCel({"..###", "....#", "....#", "....#", "....#", "....#", "..###"});
  return FontOfGlyphs(std::move(glyphs), 32);
}

// A view of one loop of one cel of size x size: a solid colour with a dark
// ring, so its placement shows.
std::unique_ptr<CView> SolidView(uint32_t colour, int size = 10) {
  pzpack::ViewCel cel;
  cel.width = cel.height = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      cel.pixels.push_back(x == 0 || y == 0 || x == size - 1 || y == size - 1 ? 0xFF000000u : colour);
  auto view = ReadViewBytes(pzpack::WriteView(ViewOfLoops({pzpack::MakeLoop({cel})})));
  view->refCount = 1;
  return view;
}

// A view of one loop of one 4 x 4 cel, black on the left half and white on
// the right, whose filter flag is set.
std::unique_ptr<CView> HalvesView() {
  pzpack::ViewCel cel;
  cel.width = cel.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) cel.pixels.push_back(x < 2 ? 0xFF000000u : 0xFFFFFFFFu);
  auto view = ReadViewBytes(pzpack::WriteView(ViewOfLoops({pzpack::MakeLoop({cel})})));
  view->SetFilter(1);
  view->refCount = 1;
  return view;
}

class GUIButtonPixels : public GUIPixelFixture {
 protected:
  GUIButtonPixels() : GUIPixelFixture(kWidth, kHeight) {}
  void SetUp() override {
    GUI_InitSysColours();
    GUIPixelFixture::SetUp();
    if (HasFatalFailure()) return;
    font = TestFont();
  }
  void TearDown() override {
    RemoveElements();
    views.clear();
    ShutdownScreen();
  }

  CView* View(uint32_t colour, int size = 10) {
    views.push_back(SolidView(colour, size));
    return views.back().get();
  }
  // A check box auto-sized at (x, y) with a caption.
  CGUICheckbox* Box(int x, int y, int style, bool checked) {
    auto* box = Add<CGUICheckbox>(x, y, x, y, style, "OK");
    box->AutoSize(100, 40);
    box->SetChecked(checked);
    return box;
  }

  static uint32_t Sys(int index) {
    uint32_t colour = 0;
    GUI_GetSysColour(colour, index);
    return colour & 0xFFFFFF;
  }

  std::vector<std::unique_ptr<CView>> views;
};

TEST_F(GUIButtonPixels, ButtonsAndGraphicButtonsInEachState) {
  // System buttons: normal, over, down, disabled.
  CGUIButton* os[4];
  for (int i = 0; i < 4; ++i) os[i] = Add<CGUIButton>(4 + 30 * i, 4, 31 + 30 * i, 19, STYLE_OS, "OK");
  os[1]->OnMouseEnter();
  os[2]->OnMouseEnter();
  os[2]->OnLButtonDown(0, 0);
  os[3]->disabled = true;
  os[3]->OnMouseEnter();
  // Framed buttons look the same in every state.
  Add<CGUIButton>(4, 24, 31, 39, STYLE_3D_RAISED, "OK");
  Add<CGUIButton>(34, 24, 61, 39, STYLE_SOLID, "OK")->OnLButtonDown(0, 0);
  // Graphic buttons in the four states, then translucent, and fitted.
  CView* normal = View(0xFFFF0000u);
  CView* disabledView = View(0xFF808080u);
  CView* over = View(0xFF00FF00u);
  CView* down = View(0xFF0000FFu);
  CGraphicButton* pictures[4];
  for (int i = 0; i < 4; ++i) {
    pictures[i] = Add<CGraphicButton>(4 + 16 * i, 48, 17 + 16 * i, 61, STYLE_NONE);
    pictures[i]->SetView(0, normal);
    pictures[i]->SetView(1, disabledView);
    pictures[i]->SetView(2, over);
    pictures[i]->SetView(3, down);
  }
  pictures[1]->OnMouseEnter();
  pictures[2]->OnMouseEnter();
  pictures[2]->OnLButtonDown(0, 0);
  pictures[3]->disabled = true;
  pictures[3]->OnMouseEnter();
  auto* translucent = Add<CGraphicButton>(70, 48, 83, 61, STYLE_NONE);
  translucent->SetView(0, normal);
  translucent->SetOpacity(128);
  auto* fitted = Add<CGraphicButton>(88, 44, 123, 79, STYLE_SOLID);
  fitted->backgroundColour = 0xFFFFFFFFu;
  fitted->SetView(0, over);
  fitted->SetMaxSize(30, 20);
  auto* stretched = Add<CGraphicButton>(4, 66, 63, 75, STYLE_NONE);
  stretched->backgroundColour = 0xFF404040u;
  stretched->SetView(0, down);
  stretched->SetAlignment(3);

  const std::vector<uint32_t> pixels = Frame();
  // The desktop button's dark outer edge and lit top-left edge; pressed, a
  // shadow ring inside the dark edge.
  EXPECT_EQ(At(pixels, 31, 19), Sys(GUI_SYSCOL_3DDKSHADOW));
  EXPECT_EQ(At(pixels, 4, 4), Sys(GUI_SYSCOL_BTNHIGHLIGHT));
  EXPECT_EQ(At(pixels, 65, 5), Sys(GUI_SYSCOL_BTNSHADOW));
  EXPECT_EQ(At(pixels, 64, 4), Sys(GUI_SYSCOL_3DDKSHADOW));
  // Each graphic button shows its state's picture, centred: 10 x 10 in 14 x 14.
  EXPECT_EQ(At(pixels, 10, 54), 0xFF0000u);
  EXPECT_EQ(At(pixels, 26, 54), 0x00FF00u);
  EXPECT_EQ(At(pixels, 42, 54), 0x0000FFu);
  EXPECT_EQ(At(pixels, 58, 54), 0x808080u);
  EXPECT_EQ(At(pixels, 4, 54), kBackdrop & 0xFFFFFF) << "no background";
  // Opacity 128 over the backdrop: red 127 premultiplied at half alpha.
  EXPECT_EQ(At(pixels, 76, 54), Blend(kBackdrop, 0x807F0000u) & 0xFFFFFF);
  CompareWithReference(pixels, kWidth, kHeight, "gui_buttons.png", 0);
}

TEST_F(GUIButtonPixels, CheckBoxesOfEachStyleCheckedAndUnchecked) {
  const int styles[] = {STYLE_NONE, STYLE_3D_RAISED, STYLE_3D_INSET, STYLE_RAISED,
                        STYLE_INSET, STYLE_CLASSIC,  STYLE_SOLID,    STYLE_OS};
  for (int i = 0; i < 8; ++i) {
    Box(4, 4 + 11 * i, styles[i], false);
    Box(44, 4 + 11 * i, styles[i], true);
  }
  Box(84, 4, STYLE_OS, true)->disabled = true;
  Box(84, 15, STYLE_OS, false)->disabled = true;
  // Pictures: a frame and a mark drawn over it when checked.
  CView* frame = View(0xFFFFFFFFu, 9);
  CView* mark = View(0xFFFF0000u, 5);
  for (int i = 0; i < 2; ++i) {
    CGUICheckbox* box = Box(84, 30 + 12 * i, STYLE_NONE, i == 1);
    box->SetFrameView(frame);
    box->SetCheckmarkView(mark);
  }

  const std::vector<uint32_t> pixels = Frame();
  // The plain box: a black frame around white, and the tick's first stroke
  // in the text colour (black) when checked.
  EXPECT_EQ(At(pixels, 4, 4), 0x000000u);
  EXPECT_EQ(At(pixels, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(At(pixels, 46, 5), 0x000000u) << "the tick";
  EXPECT_EQ(At(pixels, 6, 5), 0xFFFFFFu) << "no tick";
  // The system box: a sunken field of the window colour; grey when disabled.
  EXPECT_EQ(At(pixels, 8, 4 + 77 + 3), Sys(GUI_SYSCOL_WINDOW));
  EXPECT_EQ(At(pixels, 87, 18), Sys(GUI_SYSCOL_BTNFACE));
  // The picture box: the white frame, the red mark in its top-left corner.
  EXPECT_EQ(At(pixels, 86, 44), 0xFF0000u);
  EXPECT_EQ(At(pixels, 86, 32), 0xFFFFFFu);
  CompareWithReference(pixels, kWidth, kHeight, "gui_checkboxes.png", 0);
}

TEST_F(GUIButtonPixels, PictureCelsTakeTheViewsBlendModeButNotItsFilterFlag) {
  // At scale 2 a filtered cel would blend its halves where they meet; the
  // GUI draws with point sampling, which the view's flag does not change.
  screen.SetLogicalSize(kWidth / 2, kHeight / 2);
  views.push_back(HalvesView());
  CView* halves = views.back().get();
  auto* picture = Add<CGraphicButton>(4, 4, 7, 7, STYLE_NONE);
  picture->SetAlignment(0);
  picture->SetView(0, halves);
  auto* box = Add<CGUICheckbox>(4, 12, 4, 12, STYLE_NONE);
  box->SetFrameView(halves);
  box->SetCheckmarkView(halves);

  const std::vector<uint32_t> pixels = Frame();
  // Logical column 5, the cel's last black one, is back-buffer columns 10 and 11.
  for (int y : {9, 25}) {
    EXPECT_EQ(At(pixels, 11, y), 0x000000u) << "graphic button (y 9) and check box (y 25): no blend at the seam";
    EXPECT_EQ(At(pixels, 12, y), 0xFFFFFFu) << y;
  }
}

// A check box of one style, checked or not, at the ends of the coordinate
// range: a box whose edges lie past the end, or whose insets would, draws
// nothing on the screen, on whichever side of it the box lies.
struct SEndsCase {
  int style;
  bool checked;
};

class CheckboxAtTheEnds : public GUIButtonPixels, public testing::WithParamInterface<SEndsCase> {
 protected:
  // The box at (x, y), placed as a script's MoveTo places it.
  CGUICheckbox* BoxAt(int64_t x, int64_t y) {
    const SEndsCase& c = GetParam();
    CGUICheckbox* box = Box(0, 0, c.style, c.checked);
    const int width = box->GetOuterWidth(), height = box->GetOuterHeight();
    box->left = int(x), box->top = int(y);
    box->right = int(std::min<int64_t>(x + width - 1, INT_MAX));
    box->bottom = int(std::min<int64_t>(y + height - 1, INT_MAX));
    return box;
  }
  // Every pixel of the frame that is not the backdrop's.
  int Drawn() {
    int drawn = 0;
    for (uint32_t p : Frame()) drawn += (p & 0xFFFFFF) != (kBackdrop & 0xFFFFFF);
    return drawn;
  }
  // Each corner of the range and each edge of it with the other coordinate
  // on the screen.
  static std::vector<std::pair<int64_t, int64_t>> OffTheScreen() {
    const int64_t ends[] = {INT_MAX, INT_MAX - 1, INT_MIN};
    std::vector<std::pair<int64_t, int64_t>> places;
    for (int64_t a : ends) {
      for (int64_t b : ends) places.push_back({a, b});
      places.push_back({a, 10});
      places.push_back({10, a});
    }
    return places;
  }
};

TEST_P(CheckboxAtTheEnds, DrawNothingOnTheScreen) {
  const SEndsCase& c = GetParam();
  BoxAt(10, 10);
  const int onScreen = Drawn();
  if (c.style <= STYLE_OS) EXPECT_GT(onScreen, 0) << "the same box on the screen shows";
  for (auto [x, y] : OffTheScreen()) {
    RemoveElements();
    BoxAt(x, y);
    EXPECT_EQ(Drawn(), 0) << "at " << x << ", " << y;
  }
}

TEST_P(CheckboxAtTheEnds, PicturesAndABoxWiderThanItIsHighDrawNothingOnTheScreen) {
  // A frame cel 40 x 8 sets the box's size; without the mark the style
  // draws a box of that size, whose tick rises past its top.
  views.push_back(ReadViewBytes(pzpack::WriteView(ViewOfLoops({pzpack::MakeLoop({PatternCel(40, 8)})}))));
  views.back()->refCount = 1;
  CView* wide = views.back().get();
  CView* mark = View(0xFFFF0000u, 5);
  for (auto [x, y] : OffTheScreen()) {
    RemoveElements();
    CGUICheckbox* box = BoxAt(x, y);
    box->SetFrameView(wide);
    box->SetCheckmarkView(mark);
    EXPECT_EQ(Drawn(), 0) << "pictures at " << x << ", " << y;
    box->SetCheckmarkView(nullptr);
    ASSERT_EQ(box->GetBoxWidth(), 40);
    EXPECT_EQ(Drawn(), 0) << "a box 40 wide at " << x << ", " << y;
  }
}

std::vector<SEndsCase> EveryStyle() {
  std::vector<SEndsCase> cases;
  for (int style = STYLE_NONE; style <= STYLE_OS + 1; ++style)
    for (bool checked : {false, true}) cases.push_back({style, checked});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Styles, CheckboxAtTheEnds, testing::ValuesIn(EveryStyle()),
                         [](const testing::TestParamInfo<SEndsCase>& info) {
                           return "Style" + std::to_string(info.param.style) +
                                  (info.param.checked ? "Checked" : "Unchecked");
                         });

}  // namespace
