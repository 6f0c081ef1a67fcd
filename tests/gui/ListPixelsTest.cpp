// Pixels of a list box (scrolled, with icons and a selected row) and of a
// focused text input (a selection and the caret) on the software Direct3D 8
// device, compared with a reference image kept in tests/render/reference/
// (point sampling: no tolerance), with key pixels checked against what the
// drawing must give.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "gui/CListBox.h"
#include "gui/CTextInput.h"
#include "gui/GUIStyle.h"
#include "render/CFont.h"
#include "render/ReferenceImage.h"
#include "render/RenderTestSupport.h"
#include "render/ViewTestSupport.h"
#include "win32/pze_testhooks.h"
#include "GUIPixelFixture.h"
#include "support/GlyphFonts.h"

namespace {

constexpr int kWidth = 128, kHeight = 72;

std::unique_ptr<CFont> TestFont() {
  std::vector<pzpack::ViewCel> glyphs = BlankGlyphs(128);
  glyphs['A'] = GlyphCel({".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"});
  glyphs['B'] = GlyphCel({"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."});
  glyphs['1'] = GlyphCel({"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."});
  glyphs['2'] = GlyphCel({".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"});
  return FontOfGlyphs(std::move(glyphs), 32);
}

// Loop 0: a red and a yellow 6 x 6 square with a dark one-pixel ring.
std::unique_ptr<CView> IconView() {
  auto square = [](uint32_t colour) {
    pzpack::ViewCel cel;
    cel.width = cel.height = 6;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) cel.pixels.push_back(x == 0 || y == 0 || x == 5 || y == 5 ? 0xFF202020u : colour);
    return cel;
  };
  pzpack::ViewFile file;
  file.loops.push_back(pzpack::MakeLoop({square(0xFFFF0000u), square(0xFFFFFF00u)}));
  auto view = ReadViewBytes<CView>(pzpack::WriteView(file));
  view->refCount = 1;
  return view;
}

class ListPixels : public GUIPixelFixture {
 protected:
  ListPixels() : GUIPixelFixture(kWidth, kHeight) {}
  void SetUp() override {
    GUIPixelFixture::SetUp();
    if (HasFatalFailure()) return;
    font = TestFont();
    icons = IconView();
  }
  void TearDown() override {
    game.SetFocus(nullptr);
    g_pGame = nullptr;
    RemoveElements();
    icons.reset();
    ShutdownScreen();
  }

  CGame game;  // only for the focus
  std::unique_ptr<CView> icons;
};

TEST_F(ListPixels, AScrolledListWithIconsAndAFocusedInputWithASelection) {
  // The clock's bit 0x200 is set: the bar caret is at full opacity.
  PzeWin32_ScopedFakeClock clock(1000 * 1000000ull);
  auto* list = Add<CListBox>(4, 4, 59, 67, STYLE_SOLID);
  list->SetIconView(icons.get());
  list->backgroundColour = 0xFFFFFFFFu;
  list->textColour = 0xFF000000u;
  list->selectionBackground = 0xFF000080u;
  list->selectionColour = 0xFFFFFFFFu;
  const char* texts[] = {"A1", "B2", "AB", "12", "BA", "21", "A", "B"};
  for (int i = 0; i < 8; ++i) list->AddItem(i == 6 ? -1 : 0, i % 2, texts[i]);
  list->SetSelection(3);
  list->SetScroll(13);  // rows of 9: row 1 starts 4 pixels above the client area

  auto* input = Add<CTextInput>(64, 4, 123, 18, STYLE_SOLID);
  input->backgroundColour = 0xFFFFFFFFu;
  input->textColour = 0xFF000000u;
  input->selectionBackground = 0xFF008000u;
  input->selectionColour = 0xFFFFFFFFu;
  input->SetText("A1B2");
  input->SetSelection(3, 1);  // as Shift+Left twice from after "A1B" leaves it
  input->SetCursor(1);
  auto* plain = Add<CTextInput>(64, 24, 123, 42, STYLE_CLASSIC);
  plain->SetText("12");
  g_pGame = &game;
  game.SetFocus(input);

  const std::vector<uint32_t> pixels = Frame();
  // Client areas: the list's 38 x 46 at (13, 13), the input's 58 x 13 at (65, 5).
  EXPECT_EQ(At(pixels, 13, 13), 0xFFFFFFu) << "the list's background";
  // Row 3 is selected: rows are 9 high, row 3's top at 13 + 27 - 13 = 27.
  EXPECT_EQ(At(pixels, 50, 27), 0x000080u);
  EXPECT_EQ(At(pixels, 50, 35), 0x000080u);
  EXPECT_EQ(At(pixels, 50, 36), 0xFFFFFFu);
  // The icon of row 3 (yellow, centred at x 13 + 2 + 3, y 27 + 5).
  EXPECT_EQ(At(pixels, 18, 32), 0xFFFF00u);
  EXPECT_EQ(At(pixels, 15, 32), 0x202020u) << "its ring";
  // The input's selection behind "1B", from x 65 + 5.
  EXPECT_EQ(At(pixels, 71, 5), 0x008000u);
  EXPECT_EQ(At(pixels, 79, 17), 0x008000u);
  EXPECT_EQ(At(pixels, 80, 10), 0xFFFFFFu);
  // The caret after "A", in the background colour over the selection.
  EXPECT_EQ(At(pixels, 70, 5), 0xFFFFFFu);
  EXPECT_EQ(At(pixels, 70, 17), 0xFFFFFFu);
  CompareWithReference(pixels, kWidth, kHeight, "gui_lists.png", 0);
}

}  // namespace
