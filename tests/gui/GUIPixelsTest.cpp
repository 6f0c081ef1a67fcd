// Pixels of GUI frames on the software Direct3D 8 device, compared with
// reference images kept in tests/render/reference/ (point sampling: no
// tolerance): windows of several styles with titles and child labels, the
// system look, labels with shadow and outline effects, translucent borders,
// bevels and text where nothing blends, and a window with a nine-patch
// background tiled across and stretched down. Key pixels are
// checked against what the frames must give.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/CGUIWindow.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "gui/NinePatchRect.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"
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
  glyphs['A'] = GlyphCel({".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"});
  glyphs['B'] = GlyphCel({"####+", "#...#", "#...#", "####.", "#...#", "#...#", "####+"});
  glyphs['E'] = GlyphCel({"#####", "#....", "#....", "####+", "#....", "#....", "#####"});
  glyphs['Z'] = GlyphCel({"#####", "...+#", "...#+", "..#..", "+#...", "#+...", "#####"});
  return FontOfGlyphs(std::move(glyphs), 32);
}

// 12 x 12: red, green, blue and yellow 4 x 4 corners; the edges between them
// striped white and grey along their length; a magenta centre with a dark
// left column, so tiles and stretches show.
std::unique_ptr<CBitmapProxy> PatchImage() {
  auto* bitmap = new CBitmapBuffer(12, 12, PF_A8R8G8B8, nullptr);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool left = x < 4, right = x >= 8, top = y < 4, bottom = y >= 8;
      uint32_t c;
      if (top && left) c = 0xFFFF0000;
      else if (top && right) c = 0xFF00FF00;
      else if (bottom && left) c = 0xFF0000FF;
      else if (bottom && right) c = 0xFFFFFF00;
      else if (top || bottom) c = (x % 2) ? 0xFFFFFFFF : 0xFF808080;
      else if (left || right) c = (y % 2) ? 0xFFFFFFFF : 0xFF808080;
      else c = x == 4 ? 0xFF400040 : 0xFFFF00FF;
      reinterpret_cast<uint32_t*>(bitmap->Row(y))[x] = c;
    }
  return std::make_unique<CBitmapProxy>(bitmap);
}

class GUIPixels : public GUIPixelFixture {
 protected:
  GUIPixels() : GUIPixelFixture(kWidth, kHeight) {}
  void SetUp() override {
    GUI_InitSysColours();
    GUIPixelFixture::SetUp();
    if (HasFatalFailure()) return;
    font = TestFont();
  }

  CTextLabel* Label(CGUIElement* parent, int x, int y, const char* text) {
    auto* label = new CTextLabel(parent);
    label->left = x, label->top = y;
    label->SetText(text);
    label->AutoSize(200, 200);
    return label;
  }
};

TEST_F(GUIPixels, StyledWindowsWithTitlesAndLabels) {
  auto* bevelled = Add<CGUIWindow>(4, 4, 43, 35, STYLE_3D_SHADOW);
  bevelled->SetText("AB");
  Label(bevelled, 0, 0, "EZ");
  auto* classic = Add<CGUIWindow>(50, 4, 89, 35, STYLE_CLASSIC);
  Label(classic, 0, 0, "AB")->textColour = 0xFFC00000;
  auto* boxed = Add<CGUIWindow>(96, 4, 123, 35, STYLE_SOLID_SHADOW);
  boxed->backgroundColour = 0xFFFFFFFF;
  auto* inset = Add<CGUIWindow>(96, 42, 123, 61, STYLE_3D_INSET);
  Label(inset, 0, 0, "A")->textColour = 0xFF00FF00;
  auto* system = Add<CGUIWindow>(4, 42, 43, 73, STYLE_OS);
  system->SetText("EZ");
  Label(system, 0, 0, "AB");
  auto* translucent = Add<CGUIWindow>(50, 42, 89, 61, STYLE_SOLID);
  translucent->backgroundColour = 0x80FFFFFF;

  const std::vector<uint32_t> pixels = Frame();
  // The raised bevel's lit top band and dark right column, and its shadow 2
  // pixels beyond the rectangle, blended over the backdrop.
  EXPECT_EQ(At(pixels, 20, 4), 0xDCDCDCu);
  EXPECT_EQ(At(pixels, 43, 20), 0x7C7C7Cu);
  EXPECT_EQ(At(pixels, 45, 20), Blend(kBackdrop, 0x80000000) & 0xFFFFFF);
  EXPECT_EQ(At(pixels, 46, 20), kBackdrop & 0xFFFFFF);
  // The classic ring and its white margin.
  EXPECT_EQ(At(pixels, 50, 20), 0xFFFFFFu);
  EXPECT_EQ(At(pixels, 52, 20), 0xC00000u);
  // The solid box's 1-pixel shadow right of it, its fill white.
  EXPECT_EQ(At(pixels, 124, 20), 0x000000u);
  EXPECT_EQ(At(pixels, 110, 20), 0xFFFFFFu);
  // Half-transparent white over the backdrop.
  EXPECT_EQ(At(pixels, 70, 52), Blend(kBackdrop, 0x807F7F7F) & 0xFFFFFF);
  CompareWithReference(pixels, kWidth, kHeight, "gui_windows.png", 0);
}

TEST_F(GUIPixels, LabelsWithShadowAndOutlineEffects) {
  auto* shadowed = Add<CTextLabel>(8, 8, 60, 20, STYLE_NONE);
  shadowed->textColour = 0xFFFFFFFF;
  shadowed->SetTextEffect(EFFECT_SHADOW, 0xFF000000);
  shadowed->SetText("AEZB");
  auto* outlined = Add<CTextLabel>(8, 30, 60, 42, STYLE_NONE);
  outlined->textColour = 0xFFFFFF00;
  outlined->SetTextEffect(EFFECT_OUTLINE, 0xFF800000);
  outlined->SetText("AEZB");
  auto* raised = Add<CTextLabel>(8, 52, 60, 64, STYLE_FLAT);
  raised->backgroundColour = 0xFF204020;
  raised->textColour = 0xFFFFFFFF;
  raised->SetTextEffect(EFFECT_RAISED_OUTLINE, 0xFF000000);
  raised->SetText("AEZB");
  auto* wrapped = Add<CTextLabel>(70, 8, 100, 60, STYLE_SOLID);
  wrapped->textColour = 0xFF0000FF;
  wrapped->backgroundColour = 0xFFE0E0E0;
  wrapped->SetWrap(true);
  wrapped->SetAlignment(1);
  wrapped->SetText("AB\nEZEZEZ");

  const std::vector<uint32_t> pixels = Frame();
  // "A" of the shadowed label: its top row at x 9..11, y 8, and the shadow
  // of that row one pixel right and down (where the "A" is open), black at
  // half alpha.
  EXPECT_EQ(At(pixels, 10, 8), 0xFFFFFFu);
  EXPECT_EQ(At(pixels, 11, 9), Blend(kBackdrop, 0x80000000) & 0xFFFFFF);
  // The outline surrounds the glyph: left of the "A"'s second row.
  EXPECT_EQ(At(pixels, 7, 31), 0x800000u);
  EXPECT_EQ(At(pixels, 8, 31), 0xFFFF00u);
  CompareWithReference(pixels, kWidth, kHeight, "gui_labels.png", 0);
}

TEST_F(GUIPixels, TranslucentColoursAreDrawnAsGivenWhereNothingBlends) {
  // A half-transparent red border on an opaque background: the frame does
  // not blend, so the border is written as given.
  auto* opaque = Add<CGUIWindow>(4, 4, 43, 27, STYLE_SOLID);
  opaque->borderColour = 0x80FF0000;
  opaque->backgroundColour = 0xFF204060;
  // The same border over a background of alpha 254: the frame blends, and
  // the border with it, premultiplied.
  auto* blended = Add<CGUIWindow>(50, 4, 89, 27, STYLE_SOLID);
  blended->borderColour = 0x80FF0000;
  blended->backgroundColour = 0xFE204060;
  // Bevel shades of a translucent base on an opaque face.
  auto* bevel = Add<CGUIWindow>(4, 34, 43, 57, STYLE_3D_RAISED);
  bevel->borderColour = 0x809C9C9C;
  // Translucent text in a font that does not blend.
  font->SetBlendMode(BLEND_OPAQUE);
  auto* text = Add<CTextLabel>(50, 34, 89, 50, STYLE_FLAT, "AB");
  text->backgroundColour = 0xFF000000;
  text->textColour = 0x80FFFF00;

  const std::vector<uint32_t> pixels = Frame();
  EXPECT_EQ(At(pixels, 4, 15), 0xFF0000u) << "not 0x7F0000: premultiplied but written without a blend";
  EXPECT_EQ(At(pixels, 20, 15), 0x204060u);
  EXPECT_EQ(At(pixels, 50, 15), Blend(kBackdrop, 0x807F0000) & 0xFFFFFF);
  EXPECT_EQ(At(pixels, 20, 34), 0xDCDCDCu) << "the lit band towards white by 165";
  EXPECT_EQ(At(pixels, 43, 45), 0x7C7C7Cu) << "the dark side towards black by 52";
  EXPECT_EQ(At(pixels, 51, 34), 0xFFFF00u) << "the top row of the A";
  EXPECT_EQ(At(pixels, 50, 34), 0x000000u) << "beside it the background";
  CompareWithReference(pixels, kWidth, kHeight, "gui_translucent.png", 0);
}

TEST_F(GUIPixels, ANinePatchBackgroundTiledAcrossAndStretchedDown) {
  auto image = PatchImage();
  NinePatchRect ninePatch;
  ninePatch.SetImage(image.get());
  ninePatch.SetMargins(4, 4, 4, 4);
  ninePatch.SetModes(SM_TILE, SM_STRETCH);
  auto* window = Add<CGUIWindow>(10, 10, 51, 39, STYLE_SOLID);
  window->SetBackground(&ninePatch);
  window->SetText("AB");
  window->captionColour = 0xFF000080;
  auto* stretched = Add<CGUIWindow>(64, 10, 117, 85, STYLE_NONE);
  NinePatchRect both;
  both.SetImage(image.get());
  both.SetMargins(4, 4, 4, 4);
  both.SetModes(SM_STRETCH, SM_STRETCH);
  stretched->SetBackground(&both);
  stretched->backgroundColour = 0xFFFFFF80;  // a tint

  const std::vector<uint32_t> pixels = Frame();
  // Corners at their own size: red top-left, yellow bottom-right. The mesh
  // runs from the window's left and top to its right and bottom edges as
  // vertex coordinates, so it leaves the last column and row to what lies
  // below.
  EXPECT_EQ(At(pixels, 10, 10), 0xFF0000u) << "beside the title bar, which lies inside the border";
  EXPECT_EQ(At(pixels, 47, 35), 0xFFFF00u);
  EXPECT_EQ(At(pixels, 50, 38), 0xFFFF00u);
  EXPECT_EQ(At(pixels, 51, 39), kBackdrop & 0xFFFFFF);
  EXPECT_EQ(At(pixels, 51, 20), kBackdrop & 0xFFFFFF);
  EXPECT_EQ(At(pixels, 30, 39), kBackdrop & 0xFFFFFF);
  // The bottom edge's last tile is cut to 1 pixel, grey, after a whole
  // tile ending in white.
  EXPECT_EQ(At(pixels, 46, 36), 0x808080u);
  EXPECT_EQ(At(pixels, 45, 36), 0xFFFFFFu);
  // The middle tiles repeat every 4 pixels: their dark first column.
  EXPECT_EQ(At(pixels, 14, 30), 0x400040u);
  EXPECT_EQ(At(pixels, 18, 30), 0x400040u);
  EXPECT_EQ(At(pixels, 15, 30), 0xFF00FFu);
  // The tint multiplies: blue halves.
  EXPECT_EQ(At(pixels, 90, 50), 0xFF0080u);
  CompareWithReference(pixels, kWidth, kHeight, "gui_ninepatch.png", 0);
}

}  // namespace
