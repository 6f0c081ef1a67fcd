// Pixels of whole frames on the software Direct3D 8 device: a small scene (a
// picture with a priority band in its depth mask, a cel in front of the band
// and one behind it, a translucent rectangle, a line and three glyphs) is
// compared with a reference image kept beside this file, and its key pixels
// are checked against what the composition must give.
//
// Tolerances: 0 for point sampling; 2 per channel for the scene drawn with
// linear filtering at scale 1.5, where the bilinear weights of the device's
// span loops may round a level differently when they are reworked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "ReferenceImage.h"
#include "RenderTestSupport.h"
#include "render/CFont.h"
#include "support/GlyphFonts.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// A sprite stands in front of or behind the backdrop's bands.
class CorporealCel : public C2DObject {
 public:
  bool IsNoncorporeal() override { return false; }
};

// Three glyphs in a row, drawn as text is: blended, each with its glyph's texture.
class GlyphRun : public CSpriteBase {
 public:
  GlyphRun(CFont* font, const char* text, int x, int y, uint32_t colour)
      : font(font), text(text), x(x), y(y), colour(colour) {}
  float GetDepth() override { return -1.0f; }
  bool IsTopmost() override { return true; }
  void Draw(CScreen* screen) override {
    screen->SetBlendMode(BLEND_PREMULTIPLIED);
    screen->SetFiltering(font->GetFilter() != 0);
    int pen = x;
    for (const char* c = text; *c; ++c) {
      const SCel* glyph = font->GetGlyph(static_cast<uint8_t>(*c));
      if (!glyph) continue;
      screen->SetTexture(glyph->texture);
      screen->DrawCel(glyph, 0, 0, pen, y, 0.5f, colour);
      pen += glyph->width + 1;
    }
  }
  CFont* font;
  const char* text;
  int x, y;
  uint32_t colour;
};

std::unique_ptr<CFont> TestFont() {
  std::vector<pzpack::ViewCel> glyphs = BlankGlyphs(91);
  glyphs['E'] = GlyphCel({"#####", "#....", "#....", "####+", "#....", "#....", "#####"});
  glyphs['P'] = GlyphCel({"####+", "#...#", "#...#", "####+", "#....", "#....", "#...."});
  glyphs['Z'] = GlyphCel({"#####", "...+#", "...#+", "..#..", "+#...", "#+...", "#####"});
  return FontOfGlyphs(std::move(glyphs), 8);
}

// A 12 x 12 cel: opaque orange inside a border of half-transparent blue.
std::unique_ptr<CView> TestView(uint8_t filter) {
  pzpack::ViewCel cel;
  cel.width = cel.height = 12;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      cel.pixels.push_back(x == 0 || y == 0 || x == 11 || y == 11 ? 0x800000FFu : 0xFFFF8000u);
  pzpack::ViewFile file = ViewOfLoops({pzpack::MakeLoop({cel})});
  file.filter = filter;
  auto view = ReadViewBytes(pzpack::WriteView(file));
  view->refCount = 1;
  return view;
}

// Band 8 over x 20..43, y 8..31 of the picture.
pzpack::MaskValues BandEight() {
  pzpack::MaskValues mask(size_t(kWidth) * kHeight, 0);
  for (int y = 8; y < 32; ++y)
    for (int x = 20; x < 44; ++x) mask[size_t(y) * kWidth + x] = 8;
  return mask;
}

class ScenePixels : public testing::Test {
 protected:
  void Build(int backWidth, int backHeight, bool linear) {
    screen.SetDisplayModeValues(backWidth, backHeight, 32);
    ASSERT_TRUE(screen.CreateRenderer());
    screen.SetLogicalSize(kWidth, kHeight);
    picture = MakePicture(kWidth, kHeight, BandEight(), linear);
    view = TestView(linear ? 1 : 0);
    font = TestFont();
    screen.SetBackdropPicture(picture.get());

    behind.SetView(view.get());
    behind.SetXAlignment(0);
    behind.SetYAlignment(0);
    behind.SetPosition(14, 4);  // half over the band, from its left
    behind.SetDepth(PriorityDepth(4));
    front.SetView(view.get());
    front.SetXAlignment(0);
    front.SetYAlignment(0);
    front.SetPosition(38, 26);  // over the band's bottom-right corner
    front.SetDepth(PriorityDepth(12));
    rectangle.x1 = 4, rectangle.y1 = 30, rectangle.x2 = 24, rectangle.y2 = 42;
    rectangle.width = 1;
    rectangle.SetFill(0x8000FF00);
    rectangle.SetStroke(0xFFFFFFFF);
    rectangle.depth = PriorityDepth(10);
    line.x1 = 2, line.y1 = 46, line.x2 = 62, line.y2 = 36;
    line.SetStroke(0xFFFFFF00);
    line.depth = PriorityDepth(14);
    for (CSpriteBase* object : std::vector<CSpriteBase*>{&behind, &front, &rectangle, &line, &text})
      ASSERT_TRUE(screen.AddObject(object));
  }
  ~ScenePixels() override {
    behind.SetView(nullptr);
    front.SetView(nullptr);
    screen.ShutdownRenderer();
  }

  std::vector<uint32_t> Frame(int backWidth, int backHeight) {
    screen.Render();
    std::vector<uint32_t> pixels = ReadTarget(g_RendererD3D8.device, backWidth, backHeight);
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
  }

  ScopedD3D8Profile profile;
  CScreen screen;
  std::unique_ptr<CPicture> picture;
  std::unique_ptr<CView> view;
  std::unique_ptr<CFont> font;
  CorporealCel behind, front;
  C2DRectangle rectangle;
  C2DLine line;
  GlyphRun text{nullptr, "PZE", 44, 38, 0xFFFFC040};
};

uint32_t At(const std::vector<uint32_t>& pixels, int x, int y, int width = kWidth) {
  return pixels[size_t(y) * width + x] & 0xFFFFFF;
}

uint32_t PicturePixel(int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40; }

TEST_F(ScenePixels, PointSampledAtScaleOne) {
  Build(kWidth, kHeight, false);
  text.font = font.get();
  const auto pixels = Frame(kWidth, kHeight);
  // The backdrop where nothing stands.
  EXPECT_EQ(At(pixels, 60, 2), PicturePixel(60, 2));
  // The cel behind the band shows left of it and is hidden inside it.
  EXPECT_EQ(At(pixels, 17, 8), 0xFF8000u);
  EXPECT_EQ(At(pixels, 21, 8), PicturePixel(21, 8));
  // The cel in front covers the band's corner.
  EXPECT_EQ(At(pixels, 40, 28), 0xFF8000u);
  // The cels' half-transparent border, premultiplied when it was uploaded, over the picture.
  EXPECT_EQ(At(pixels, 14, 6), Blend(PicturePixel(14, 6), 0x80000080u));
  // The translucent rectangle over the picture, inside its opaque border.
  EXPECT_EQ(At(pixels, 10, 36), Blend(PicturePixel(10, 36), 0x80007F00u));
  EXPECT_EQ(At(pixels, 4, 36), 0xFEFEFEu);
  EXPECT_EQ(At(pixels, 23, 36), 0xFEFEFEu);
  EXPECT_EQ(At(pixels, 24, 36), PicturePixel(24, 36));
  // The line ends at its end points: (2, 46) is on it.
  EXPECT_EQ(At(pixels, 2, 46), 0xFEFE00u);
  // The glyph P's first column, tinted.
  EXPECT_EQ(At(pixels, 44, 38), 0xFFC040u);
  CompareWithReference(pixels, kWidth, kHeight, "scene_point.png", 0);
}

TEST_F(ScenePixels, LinearFilteringAtScaleOneAndAHalf) {
  Build(96, 72, true);
  text.font = font.get();
  const auto pixels = Frame(96, 72);
  // Far from any edge, a magnified area of one colour keeps it.
  EXPECT_EQ(At(pixels, 60, 45, 96), 0xFF8000u);
  CompareWithReference(pixels, 96, 72, "scene_linear.png", 2);
}

TEST_F(ScenePixels, RectanglesAndLinesCoverTheirPixels) {
  screen.SetDisplayModeValues(64, 48, 32);
  ASSERT_TRUE(screen.CreateRenderer());
  screen.SetLogicalSize(32, 24);  // scale 2 x 2
  screen.SetBackgroundColour(0xFF000000);
  C2DRectangle box;
  box.x1 = box.y1 = 10;
  box.x2 = box.y2 = 20;
  box.width = 0;
  box.SetFill(0xFFFFFFFF);
  screen.AddObject(&box);
  auto pixels = Frame(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 20 && x < 40 && y >= 20 && y < 40;
      ASSERT_EQ(At(pixels, x, y, 64), inside ? 0xFEFEFEu : 0u) << x << ", " << y;
    }
  screen.RemoveObject(&box);

  screen.SetLogicalSize(64, 48);  // scale 1
  C2DLine horizontal;
  horizontal.x1 = 0, horizontal.y1 = 10, horizontal.x2 = 10, horizontal.y2 = 10;
  horizontal.SetStroke(0xFFFFFFFF);
  screen.AddObject(&horizontal);
  pixels = Frame(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool on = y == 10 && x < 10;
      ASSERT_EQ(At(pixels, x, y, 64), on ? 0xFEFEFEu : 0u) << x << ", " << y;
    }
  screen.RemoveObject(&horizontal);
}

}  // namespace
