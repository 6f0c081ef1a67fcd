// Packing cels into texture pages (positions, new rows, new pages, the
// duplicated border), texture coordinates and the cel geometry helpers.
#include <cstdint>
#include <utility>

#include "ViewTestSupport.h"
#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"

namespace {

using pzpack::MakeLoop;
using pzpack::WriteView;

std::unique_ptr<CBitmapBuffer> CelBitmap(int width, int height, uint8_t seed = 1) {
  auto bitmap = std::make_unique<CBitmapBuffer>(width, height, PF_A8R8G8B8, nullptr);
  const pzpack::ViewCel cel = PatternCel(width, height, seed);
  for (int y = 0; y < height; ++y)
    std::memcpy(bitmap->Row(y), &cel.pixels[size_t(y) * size_t(width)], size_t(width) * 4);
  return bitmap;
}

uint32_t PagePixel(const STexturePage* page, int x, int y) {
  uint32_t p;
  std::memcpy(&p, page->bitmap->Row(y) + 4 * x, 4);
  return p;
}

struct Placement {
  int width, height;
  int x, y;
  int page;
};

class TexturePagePacking : public testing::TestWithParam<std::vector<Placement>> {};

TEST_P(TexturePagePacking, FirstFitRowsAndPages) {
  CView view("pages");
  for (const Placement& p : GetParam()) {
    auto bitmap = CelBitmap(p.width, p.height);
    int x = -1, y = -1;
    const STexturePage* page = view.AddToPage(bitmap.get(), x, y);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(p.x, p.y)) << p.width << "x" << p.height;
    ASSERT_LT(size_t(p.page), view.GetPages().size());
    EXPECT_EQ(page, view.GetPages()[size_t(p.page)]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TexturePagePacking,
    testing::Values(
        // Three 100 x 100 cels: two in the first row, the third in a new row.
        std::vector<Placement>{{100, 100, 0, 0, 0}, {100, 100, 102, 0, 0}, {100, 100, 0, 102, 0}},
        // A cel too tall for what is left of the page opens a second page;
        // a later small cel still goes to the first.
        std::vector<Placement>{{100, 200, 0, 0, 0}, {100, 100, 102, 0, 0}, {100, 100, 0, 0, 1}, {50, 50, 204, 0, 0}},
        // Too wide a cel never starts a new row it would overrun: another page.
        std::vector<Placement>{{100, 100, 0, 0, 0}, {300, 50, 0, 0, 1}, {20, 20, 102, 0, 0}},
        // A new row takes the lowest bottom edge of the row so far.
        std::vector<Placement>{{120, 30, 0, 0, 0}, {120, 60, 122, 0, 0}, {40, 10, 0, 62, 0}}));

TEST(TexturePages, PageSidesArePowersOfTwoHoldingTheCel) {
  const std::pair<std::pair<int, int>, std::pair<int, int>> cases[] = {
      {{10, 10}, {256, 256}}, {{256, 256}, {256, 256}}, {{257, 10}, {512, 256}},
      {{300, 300}, {512, 512}}, {{10, 1100}, {256, 2048}}};
  for (const auto& [cel, side] : cases) {
    CView view("sides");
    auto bitmap = CelBitmap(cel.first, cel.second);
    int x, y;
    const STexturePage* page = view.AddToPage(bitmap.get(), x, y);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->bitmap->width, side.first) << cel.first;
    EXPECT_EQ(page->bitmap->height, side.second) << cel.second;
    EXPECT_EQ(page->bitmap->bitsPerPixel, 32);
  }
}

TEST(TexturePages, NothingIsPlacedForEmptyOrImpossibleBitmaps) {
  CView view("none");
  int x = 5, y = 5;
  EXPECT_EQ(view.AddToPage(nullptr, x, y), nullptr);
  EXPECT_FALSE(CView::CanHoldCel(0, 5));
  EXPECT_FALSE(CView::CanHoldCel(32769, 1));
  EXPECT_FALSE(CView::CanHoldCel(20000, 20000));  // a page beyond the bitmap memory limit
  EXPECT_TRUE(CView::CanHoldCel(32768, 256));
  EXPECT_TRUE(view.GetPages().empty());
}

TEST(TexturePages, EveryEdgeIsDuplicatedIntoTheBorder) {
  CView view("border");
  // A first cel so the second lies away from the left edge, at (5, 0); a
  // third in a new row below them at (0, 5).
  auto first = CelBitmap(3, 2, 1);
  auto second = CelBitmap(4, 3, 2);
  int x, y;
  view.AddToPage(first.get(), x, y);
  view.AddToPage(second.get(), x, y);
  ASSERT_EQ(std::make_pair(x, y), std::make_pair(5, 0));
  auto third = CelBitmap(250, 2, 3);  // too wide for the rest of the first row
  const STexturePage* page = view.AddToPage(third.get(), x, y);
  ASSERT_EQ(std::make_pair(x, y), std::make_pair(0, 5));

  auto at = [&](const CBitmapBuffer& b, int cx, int cy) {
    uint32_t p;
    std::memcpy(&p, b.Row(cy) + 4 * cx, 4);
    return p;
  };
  // Second cel (5, 0) .. (8, 2): left column 4, right column 9, bottom row 3.
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(PagePixel(page, 4, r), at(*second, 0, r));
    EXPECT_EQ(PagePixel(page, 9, r), at(*second, 3, r));
  }
  for (int c = 0; c < 4; ++c) EXPECT_EQ(PagePixel(page, 5 + c, 3), at(*second, c, 2));
  EXPECT_EQ(PagePixel(page, 4, 3), at(*second, 0, 2));
  EXPECT_EQ(PagePixel(page, 9, 3), at(*second, 3, 2));
  // Third cel (0, 5) .. (249, 6): top row 4 and the corners beyond its right edge.
  for (int c = 0; c < 250; c += 50) EXPECT_EQ(PagePixel(page, c, 4), at(*third, c, 0));
  EXPECT_EQ(PagePixel(page, 250, 4), at(*third, 249, 0));
  EXPECT_EQ(PagePixel(page, 250, 7), at(*third, 249, 1));
  // A cel away from both edges gets its top-left and top-right corners.
  auto fourth = CelBitmap(3, 3, 4);
  page = view.AddToPage(fourth.get(), x, y);
  ASSERT_EQ(std::make_pair(x, y), std::make_pair(252, 5));
  EXPECT_EQ(PagePixel(page, 251, 4), at(*fourth, 0, 0));
  EXPECT_EQ(PagePixel(page, 255, 4), at(*fourth, 2, 0));
  EXPECT_EQ(PagePixel(page, 251, 8), at(*fourth, 0, 2));
}

TEST(TexturePages, ACelAsLargeAsItsPageKeepsItsBorderInside) {
  CView view("clip");
  auto full = CelBitmap(256, 256);
  int x, y;
  const STexturePage* page = view.AddToPage(full.get(), x, y);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(PagePixel(page, 255, 255), PatternCel(256, 256, 1).pixels.back());
}

class CelCoordinates : public ScreenFixture {};

TEST_F(CelCoordinates, TextureCoordinatesWithTheTexelOffset) {
  ASSERT_EQ(CView::GetTexelOffset(), 0.5f);
  auto view = ReadViewBytes(WriteView(
      ViewOfLoops({MakeLoop({PatternCel(100, 100), PatternCel(100, 100), PatternCel(100, 100)})})));
  const SCel* second = view->GetLoop(0)->GetCel(1);
  EXPECT_EQ(second->pageX, 102);
  EXPECT_EQ(second->pageY, 0);
  EXPECT_EQ(second->leftU, 102.0f / 256.0f);
  EXPECT_EQ(second->topV, 0.0f);
  EXPECT_EQ(second->rightU, (202.0f - 0.01f) / 256.0f);
  EXPECT_EQ(second->bottomV, (100.0f - 0.01f) / 256.0f);
  EXPECT_EQ(second->texelU, 0.5f / 256.0f);
  EXPECT_EQ(second->texelV, 0.5f / 256.0f);
  const SCel* third = view->GetLoop(0)->GetCel(2);
  EXPECT_EQ(third->pageY, 102);
  EXPECT_EQ(third->topV, 102.0f / 256.0f);
}

TEST_F(CelCoordinates, TexelOffsetFollowsTheScreensRenderer) {
  auto* other = new RecordingRenderer;
  other->texelOffset = 0.0f;
  screen.AdoptRenderer(other);
  renderer = other;
  EXPECT_EQ(CView::GetTexelOffset(), 0.0f);
  auto view = ReadViewBytes(WriteView(ViewOfLoops({MakeLoop({PatternCel(10, 10)})})));
  EXPECT_EQ(view->GetLoop(0)->GetCel(0)->texelU, 0.0f);
}

TEST(CelGeometry, QuadCornersPerAlignment) {
  SCel cel;
  cel.width = 10;
  cel.height = 6;
  cel.xshift = 2;
  cel.yshift = 3;
  cel.leftU = 0.25f, cel.rightU = 0.5f, cel.topV = 0.125f, cel.bottomV = 0.375f;
  cel.texelU = 0.5f / 256, cel.texelV = 0.5f / 128;
  struct Case {
    int xalign, yalign, w, h;
    int x0, y0;
  };
  const Case cases[] = {{0, 0, 10, 6, 2, 3}, {1, 2, 10, 6, 2 - 5, 3 + 1 - 6}, {2, 1, 10, 6, 2 + 1 - 10, 3 - 3},
                        {1, 1, 7, 5, 2 - 3, 3 - 2}};
  for (const Case& c : cases) {
    SVertex v[4] = {};
    cel.BuildQuad(v, c.xalign, c.yalign, c.w, c.h);
    const float left = float(c.x0) - cel.texelU, right = float(c.x0 + c.w) - cel.texelU;
    const float top = float(c.y0) - cel.texelV, bottom = float(c.y0 + c.h) - cel.texelV;
    const float expected[4][4] = {{left, top, 0.25f, 0.125f},
                                  {right, top, 0.5f, 0.125f},
                                  {right, bottom, 0.5f, 0.375f},
                                  {left, bottom, 0.25f, 0.375f}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, expected[i][0]) << c.xalign << c.yalign << " corner " << i;
      EXPECT_EQ(v[i].y, expected[i][1]) << c.xalign << c.yalign << " corner " << i;
      EXPECT_EQ(v[i].u, expected[i][2]);
      EXPECT_EQ(v[i].v, expected[i][3]);
    }
  }
}

TEST(CelGeometry, HitTestWithBottomCentreAlignment) {
  SCel cel;
  cel.width = 5;
  cel.height = 6;
  // Anchor at the bottom row's centre: rows -5 .. 0 and columns -2 .. 2 hit.
  EXPECT_TRUE(cel.HitTest(0, 0, 1, 2));
  EXPECT_FALSE(cel.HitTest(0, 1, 1, 2));
  EXPECT_TRUE(cel.HitTest(0, -5, 1, 2));
  EXPECT_FALSE(cel.HitTest(0, -6, 1, 2));
  EXPECT_TRUE(cel.HitTest(-2, 0, 1, 2));
  EXPECT_TRUE(cel.HitTest(2, 0, 1, 2));
  EXPECT_FALSE(cel.HitTest(3, 0, 1, 2));
  EXPECT_FALSE(cel.HitTest(-3, 0, 1, 2));
  // The drawing offset moves the cel.
  cel.xshift = 4;
  EXPECT_TRUE(cel.HitTest(6, 0, 1, 2));
  EXPECT_FALSE(cel.HitTest(-2, 0, 1, 2));
  int x = 6, y = -1;
  cel.PointToCel(x, y, 1, 2);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  x = -1, y = -1;
  cel.PointToCel(x, y, 0, 0);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, -1);
}

TEST(CelGeometry, OffsetsAtTheLimitsOfTheirRange) {
  // Offsets come from files; none may overflow the arithmetic.
  SCel cel;
  cel.width = 4;
  cel.height = 4;
  cel.xshift = INT32_MIN;
  cel.yshift = INT32_MAX;
  EXPECT_FALSE(cel.HitTest(0, 0, 1, 2));
  EXPECT_TRUE(cel.HitTest(INT32_MIN + 3, INT32_MAX, 0, 0));
  int x = INT32_MAX, y = INT32_MIN;
  cel.PointToCel(x, y, 2, 2);
  EXPECT_EQ(x, INT32_MAX);
  EXPECT_EQ(y, INT32_MIN);
  SVertex v[4];
  cel.BuildQuad(v, 1, 2, 4, 4);
  EXPECT_EQ(v[0].x, static_cast<float>(int64_t{INT32_MIN} - 2));
  EXPECT_EQ(cel.MirrorCopy().xshift, INT32_MAX);
}

TEST(CelGeometry, MirrorCopySwapsTheHorizontalCoordinates) {
  SCel cel;
  cel.leftU = 0.1f, cel.rightU = 0.2f, cel.xshift = 7, cel.yshift = 3, cel.pageX = 9;
  const SCel m = cel.MirrorCopy();
  EXPECT_EQ(m.leftU, 0.2f);
  EXPECT_EQ(m.rightU, 0.1f);
  EXPECT_EQ(m.xshift, -7);
  EXPECT_EQ(m.yshift, 3);
  EXPECT_EQ(m.pageX, 9);
}

}  // namespace
