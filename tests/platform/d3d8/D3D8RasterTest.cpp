// Rasterizer goldens: coverage, the screen's pixel mapping, lines, sampling,
// the per-fragment tests and the blend arithmetic, on small targets.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "D3D8TestDevice.h"

namespace {

constexpr DWORD kRed = 0xFFFF0000u;
constexpr DWORD kGreen = 0xFF00FF00u;
constexpr DWORD kBlack = 0xFF000000u;

// Every test runs twice: the parameter decides whether the profile forces the generic span loops,
// and the suite names the two runs Generic and Specialised.
class Raster : public D3D8Test, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    D3D8Test::SetUp();
    PzeD3D8_Profile().genericSpansOnly = GetParam();
  }

  // The screen's line: a quad one unit wide around the segment, not moved by -0.5.
  void Line(int x1, int y1, int x2, int y2, float scale, DWORD colour) {
    // The perpendicular (dy, -dx), scaled to length 0.5, offsets each end by half a unit; e.g. (0,
    // 10)-(10, 10) gives nx = 0, ny = 0.5, a band y 9.5..10.5 that holds only row 10's centres.
    // The endpoints must differ, since l is a divisor.
    int dx = x2 - x1, dy = y2 - y1;
    float l = std::sqrt(float(dx * dx + dy * dy));
    float k = 0.5f / l, nx = dy * k, ny = dx * k;
    // Corners are scaled only after the offset, so at scale 2 the band is two pixels wide.
    TestVertex q[4] = {{(x1 + nx) * scale, (y1 - ny) * scale, 0, 0.5f, colour, 0, 0},
                       {(x1 - nx) * scale, (y1 + ny) * scale, 0, 0.5f, colour, 0, 0},
                       {(x2 - nx) * scale, (y2 + ny) * scale, 0, 0.5f, colour, 0, 0},
                       {(x2 + nx) * scale, (y2 - ny) * scale, 0, 0.5f, colour, 0, 0}};
    // The four corners in order make a fan of two triangles.
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(TestVertex)), D3D_OK);
  }
};

INSTANTIATE_TEST_SUITE_P(Spans, Raster, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Generic" : "Specialised"; });

// ---- coverage ----

TEST_P(Raster, QuadCoversPixelCentresLeftAndTopInclusive) {
  MakeDevice(8, 8);
  // Drawn once through the quad path and once with it turned off, as two triangles; both must
  // cover the same 16 centres, 2..5 each way.
  for (bool asTriangles : {false, true}) {
    PzeD3D8_Profile().noQuadPath = asTriangles;
    // Cleared between passes, so the second pass can't lean on pixels left by the first.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Quad(2.0f, 2.0f, 6.0f, 6.0f, kRed);
    EXPECT_EQ(Box(kRed), (std::vector<int>{2, 2, 5, 5})) << "as triangles: " << asTriangles;
    EXPECT_EQ(Count(kRed), 16);
  }
}

TEST_P(Raster, SharedEdgesAreDrawnOnceWithoutGaps) {
  MakeDevice(32, 32);
  // Additive blending makes any pixel hit twice read 0x808080, which the check below rejects.
  Blend(D3DBLEND_ONE, D3DBLEND_ONE);
  // A fan around a centre on a pixel centre, with spokes through pixel
  // centres and corners at fractional positions.
  const double cx = 16, cy = 16;
  std::vector<TestVertex> v;
  const int spokes = 12;
  // Spoke ends alternate between radius 13 and 11.37, rounded to quarter pixels: i = 0 gives
  // (27.25, 16) and i = 1 gives (27.25, 22.5); at(12) lands back on at(0), closing the fan.
  auto at = [&](int i, double* x, double* y) {
    double a = 2 * M_PI * i / spokes;
    double r = (i % 2) ? 13.0 : 11.37;
    *x = cx + std::round(r * std::cos(a) * 4) / 4;
    *y = cy + std::round(r * std::sin(a) * 4) / 4;
  };
  for (int i = 0; i < spokes; ++i) {
    double x0, y0, x1, y1;
    at(i, &x0, &y0);
    at(i + 1, &x1, &y1);
    v.push_back({float(cx), float(cy), 0, 0.5f, 0x40404040u, 0, 0});
    v.push_back({float(x0), float(y0), 0, 0.5f, 0x40404040u, 0, 0});
    v.push_back({float(x1), float(y1), 0, 0.5f, 0x40404040u, 0, 0});
  }
  Triangles(v);
  std::vector<DWORD> p = Pixels();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      DWORD c = p[size_t(y) * 32 + x];
      ASSERT_TRUE(c == kBlack || c == 0xFF404040u) << "pixel " << x << "," << y << " drawn twice";
      // Every pixel centre strictly inside the polygon is drawn.
      bool inside = true;
      // Only the outer edges of the fan decide this; e is the cross product of the edge with the
      // pixel centre, and the 1e-9 margin leaves centres exactly on an edge unchecked.
      for (int i = 0; i < spokes; ++i) {
        double x0, y0, x1, y1;
        at(i, &x0, &y0);
        at(i + 1, &x1, &y1);
        double e = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        inside &= e > 1e-9;
      }
      if (inside) {
        ASSERT_EQ(c, 0xFF404040u) << "gap at " << x << "," << y;
      }
    }
}

// The expected first and last covered pixel, both inclusive, on each axis.
struct MappingCase {
  float scale;
  int first, last;
};

TEST_P(Raster, FilledRectangleAtScaleCoversExactPixels) {
  // The screen maps a logical rectangle [10, 20) to x * scale - 0.5.
  for (MappingCase c : {MappingCase{1.0f, 10, 19}, MappingCase{2.0f, 20, 39}, MappingCase{1.5f, 15, 29}}) {
    MakeDevice(48, 48);
    // At scale 1.5, a = 14.5 and b = 29.5: centres 15..29 lie in [a, b), 15 pixels each way.
    float a = 10 * c.scale - 0.5f, b = 20 * c.scale - 0.5f;
    Quad(a, a, b, b, kRed);
    EXPECT_EQ(Box(kRed), (std::vector<int>{c.first, c.first, c.last, c.last})) << "scale " << c.scale;
    EXPECT_EQ(Count(kRed), (c.last - c.first + 1) * (c.last - c.first + 1));
    // A fresh device for each case.
    TearDown();
    SetUp();
  }
}

TEST_P(Raster, HorizontalAndVerticalLinesCoverOneRowOrColumn) {
  MakeDevice(16, 16);
  Line(0, 10, 10, 10, 1.0f, kRed);
  EXPECT_EQ(Box(kRed), (std::vector<int>{0, 10, 9, 10}));
  // (5, 0)-(5, 8) gives nx = 0.5, ny = 0: x 4.5..5.5 holds column 5, and the exclusive end at y 8
  // leaves rows 0..7.
  Line(5, 0, 5, 8, 1.0f, kGreen);
  EXPECT_EQ(Box(kGreen), (std::vector<int>{5, 0, 5, 7}));
}

TEST_P(Raster, LineAtScaleTwoIsTwoPixelsWide) {
  MakeDevice(32, 32);
  Line(2, 5, 12, 5, 2.0f, kRed);
  // y from 9 to 11 in pixels: rows 9 and 10; x from 4 to 24: columns 4..23.
  EXPECT_EQ(Box(kRed), (std::vector<int>{4, 9, 23, 10}));
  // 20 columns by 2 rows.
  EXPECT_EQ(Count(kRed), 40);
}

TEST_P(Raster, DiagonalLineIsAConnectedBandDrawnOnce) {
  MakeDevice(16, 16);
  // Additive, so a pixel shared by both lines, or drawn twice by one line, reads 0x808080.
  Blend(D3DBLEND_ONE, D3DBLEND_ONE);
  Line(2, 2, 12, 12, 1.0f, 0x40404040u);
  Line(12, 12, 14, 4, 1.0f, 0x40404040u);
  std::vector<DWORD> p = Pixels();
  // Rows 3..11 must each hold a pixel of the first line left of x = 12, so the band has no empty
  // row; the joint row 12 is outside the loop.
  for (int y = 3; y <= 11; ++y) {
    int n = 0;
    for (int x = 0; x < 16; ++x) {
      DWORD c = p[size_t(y) * 16 + x];
      if (x < 12) n += c == 0xFF404040u;
      EXPECT_NE(c, 0xFF808080u) << x << "," << y;
    }
    EXPECT_GE(n, 1) << "row " << y;
  }
}

// ---- fragment tests ----

TEST_P(Raster, AlphaTestDiscardsColourAndDepth) {
  MakeDevice(8, 8);
  // The left half of the quad samples the alpha-0 texel, the right half the opaque green one.
  IDirect3DTexture8* t = MakeTexture(2, 1, {0x00000000u, 0xFF00FF00u});
  Textured(t);
  Depth(true, true);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFFu, 0.2f);
  EXPECT_EQ(Pixel(1, 1), kBlack);
  EXPECT_EQ(Pixel(6, 1), kGreen);
  // Where alpha was 0 the depth is still 1.0, so a farther fill shows there only.
  Untextured();
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kRed, 0.5f);
  EXPECT_EQ(Pixel(1, 1), kRed);
  EXPECT_EQ(Pixel(6, 1), kGreen);
}

TEST_P(Raster, LessEqualPassesEqualDepthOnly) {
  MakeDevice(8, 8);
  Depth(true, true);
  // The second quad's depth equals the first's exactly and passes; the third is one float step
  // farther and fails.
  const float band = 1.0f - 5.0f / 30.0f;
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kRed, band);
  Quad(-0.5f, -0.5f, 3.5f, 7.5f, kGreen, band);
  Quad(3.5f, -0.5f, 7.5f, 7.5f, 0xFF0000FFu, std::nextafter(band, 1.0f));
  EXPECT_EQ(Pixel(1, 1), kGreen);
  EXPECT_EQ(Pixel(6, 1), kRed);
}

TEST_P(Raster, DepthTestOffIgnoresAndKeepsDepth) {
  MakeDevice(8, 8);
  Depth(true, true);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kRed, 0.5f);
  // Test off with writing requested: green shows over the nearer red, yet its 0.9 isn't stored, so
  // the 0.6 quad below still fails against 0.5.
  Depth(false, true);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kGreen, 0.9f);
  EXPECT_EQ(Pixel(3, 3), kGreen);
  Depth(true, true);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFF0000FFu, 0.6f);
  EXPECT_EQ(Pixel(3, 3), kGreen) << "the depth of the first quad still holds";
}

TEST_P(Raster, ColourWriteOffWritesDepthOnly) {
  MakeDevice(8, 8);
  Depth(true, true);
  // Only depth 0.5 is written, over columns 0..3, so the farther green at 0.7 is kept out of them
  // and covers 4..7.
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  Quad(-0.5f, -0.5f, 3.5f, 7.5f, kRed, 0.5f);
  EXPECT_EQ(Count(kRed), 0);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kGreen, 0.7f);
  EXPECT_EQ(Box(kGreen), (std::vector<int>{4, 0, 7, 7}));
}

TEST_P(Raster, ColourWriteStateIsIgnoredWithoutTheCap) {
  // Without the cap the state has no effect: the first quad fills all 64 pixels, and the ZERO, ONE
  // blend then leaves every one of them red.
  PzeD3D8_Profile().colourWriteCaps = false;
  MakeDevice(8, 8);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kRed);
  EXPECT_EQ(Count(kRed), 64);
  // The renderer's stand-in: blending with factors zero and one.
  Blend(D3DBLEND_ZERO, D3DBLEND_ONE);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kGreen);
  EXPECT_EQ(Count(kRed), 64);
}

TEST_P(Raster, DepthMaskHidesFartherObjects) {
  MakeDevice(8, 8);
  IDirect3DTexture8* mask = nullptr;
  // A8 is added to the profile's formats before CreateTexture asks for it.
  PzeD3D8_Profile().textureFormats.push_back(D3DFMT_A8);
  ASSERT_EQ(device_->CreateTexture(4, 1, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &mask), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(mask->LockRect(0, &lr, nullptr, 0), D3D_OK);
  // Alpha per texel: clear, opaque, opaque, clear; stretched over 8 pixels, columns 0..1 and 6..7
  // are clear.
  const uint8_t bytes[4] = {0, 0xFF, 0xFF, 0};
  std::memcpy(lr.pBits, bytes, 4);
  mask->UnlockRect(0);
  // Kept with the fixture's other textures.
  textures_.push_back(mask);
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kRed);  // the backdrop
  Textured(mask);
  Depth(true, true);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  // Writes depth 0.6 only where the alpha test keeps the opaque texels, columns 2..5; green at 0.7
  // fails there and shows only at the clear ends.
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFFu, 0.6f);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  Untextured();
  Quad(-0.5f, -0.5f, 7.5f, 7.5f, kGreen, 0.7f);  // behind the band
  EXPECT_EQ(Mask(kGreen)[0], "##....##");
  EXPECT_EQ(Mask(kRed)[0], "..####..");
}

TEST_P(Raster, StencilClipIsTheUnionOfClearedRectangles) {
  MakeDevice(12, 12);
  // Passes where the stencil is not 0: it is cleared to 0 everywhere, then to 1 inside a and b.
  device_->SetRenderState(D3DRS_STENCILREF, 0);
  device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
  device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
  // D3DRECT is x1, y1, x2, y2 with the far side exclusive: a covers 2..5 by 2..5, b covers columns
  // 4..9 of rows 4..7, and the expected mask is their union.
  D3DRECT a{2, 2, 6, 6}, b{4, 4, 10, 8};
  device_->Clear(1, &a, D3DCLEAR_STENCIL, 0, 1.0f, 1);
  device_->Clear(1, &b, D3DCLEAR_STENCIL, 0, 1.0f, 1);
  Quad(-0.5f, -0.5f, 11.5f, 11.5f, kRed);
  std::vector<std::string> expected = {
      "............", "............", "..####......", "..####......", "..########..", "..########..",
      "....######..", "....######..", "............", "............", "............", "............"};
  EXPECT_EQ(Mask(kRed), expected);
  device_->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  // With the test off the zeroed stencil doesn't matter, and all 144 pixels pass.
  device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
  Quad(-0.5f, -0.5f, 11.5f, 11.5f, kGreen);
  EXPECT_EQ(Count(kGreen), 144);
}

TEST_P(Raster, ViewportClipsDrawingAndClears) {
  MakeDevice(8, 8);
  // X 2, Y 1, width 3, height 4: columns 2..4 and rows 1..4, 12 pixels.
  D3DVIEWPORT8 vp{2, 1, 3, 4, 0.0f, 1.0f};
  ASSERT_EQ(device_->SetViewport(&vp), D3D_OK);
  Quad(-100.5f, -100.5f, 100.5f, 100.5f, kRed);
  EXPECT_EQ(Box(kRed), (std::vector<int>{2, 1, 4, 4}));
  // A clear with no rectangles is bounded by the viewport too: it fills the same 12 pixels and
  // removes all the red.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
  EXPECT_EQ(Count(kGreen), 12);
  EXPECT_EQ(Count(kRed), 0);
}

TEST_P(Raster, HugeTrianglesStillCoverTheTarget) {
  MakeDevice(8, 8);
  // Vertices at 1e7 check that coverage stays right far outside the target; every one of the 64
  // pixels lies inside the triangle.
  Triangles({{-1e7f, -1e7f, 0, 0.5f, kRed, 0, 0}, {1e7f, -1e7f, 0, 0.5f, kRed, 0, 0},
             {0.0f, 1e7f, 0, 0.5f, kRed, 0, 0}});
  EXPECT_EQ(Count(kRed), 64);
}

TEST_P(Raster, CullModeNoneDrawsBothWindings) {
  MakeDevice(8, 8);
  // The red and green triangles wind opposite ways and share the diagonal, so together they tile
  // the 8 x 8 target.
  Triangles({{0, 0, 0, 0.5f, kRed, 0, 0}, {8, 0, 0, 0.5f, kRed, 0, 0}, {0, 8, 0, 0.5f, kRed, 0, 0},
             {8, 8, 0, 0.5f, kGreen, 0, 0}, {0, 8, 0, 0.5f, kGreen, 0, 0}, {8, 0, 0, 0.5f, kGreen, 0, 0}});
  EXPECT_GT(Count(kRed), 0);
  EXPECT_GT(Count(kGreen), 0);
  // 64 in total means no pixel along the shared edge is left black.
  EXPECT_EQ(Count(kRed) + Count(kGreen), 64);
}

// ---- arithmetic ----

struct BlendCase {
  // The source and destination factors and the pixel they must produce.
  D3DBLEND src, dst;
  DWORD expected;
};

TEST_P(Raster, BlendEquations) {
  // Destination 0xC08040, source 0x80402010 (alpha 128); products round: x * f / 255.
  for (BlendCase c : {BlendCase{D3DBLEND_ONE, D3DBLEND_ZERO, 0xFF402010u},
                      BlendCase{D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0xFFA06030u},
                      BlendCase{D3DBLEND_ONE, D3DBLEND_ONE, 0xFFFFA050u},
                      BlendCase{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF805028u},
                      BlendCase{D3DBLEND_ZERO, D3DBLEND_ONE, 0xFFC08040u}}) {
    MakeDevice(4, 4);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00C08040u, 1.0f, 0);
    Blend(c.src, c.dst);
    Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80402010u);
    // ONE, INVSRCALPHA traced: red 0x40 + 192 * 127 / 255 (95.6, rounded to 96) = 0xA0, green 0x20
    // + 64 = 0x60, blue 0x10 + 32 = 0x30; ONE, ONE saturates red at 0xFF.
    EXPECT_EQ(Pixel(1, 1), c.expected) << "factors " << c.src << ", " << c.dst;
    TearDown();
    SetUp();
  }
}

TEST_P(Raster, PremultipliedTexturedBlendWithTint) {
  MakeDevice(4, 4);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00C08040u, 1.0f, 0);
  // With a white tint this is the ONE, INVSRCALPHA sum of BlendEquations, 0xA06030.
  IDirect3DTexture8* t = MakeTexture(1, 1, {0x80402010u});
  Textured(t);
  Blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
  Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(0, 0), 0xFFA06030u);
  // Tint 0x80808080: the texel becomes 0x40201008, alpha 64: dst * 191 / 255 + src.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00C08040u, 1.0f, 0);
  Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80808080u);
  // Red 0x20 + 192 * 191 / 255 (143.8, rounded to 144) = 176 = 0xB0; green 0x10 + 96 = 0x70; blue
  // 0x08 + 48 = 0x38.
  EXPECT_EQ(Pixel(0, 0), 0xFFB07038u);
}

TEST_P(Raster, PremultipliedBlendWithoutAlphaTestKeepsTheTargetUnderClearTexels) {
  // Opaque and fully clear texels only: the clear one adds nothing to the target.
  for (bool depth : {false, true}) {
    MakeDevice(4, 4);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030u, 1.0f, 0);
    IDirect3DTexture8* t = MakeTexture(2, 1, {0x00000000u, 0xFF00FF00u});
    Textured(t);
    // The alpha test is off, so the clear texel reaches the blend and must add zero while keeping
    // the target.
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
    // Off in the first pass, test and writes on in the second; both must give the same pixels.
    Depth(depth, depth);
    // Two pixels wide, one texel each: pixel 0 gets the clear texel, pixel 1 the green one.
    Quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFFu, 0.5f);
    EXPECT_EQ(Pixel(0, 0), 0xFF102030u) << "depth " << depth;
    EXPECT_EQ(Pixel(1, 0), kGreen) << "depth " << depth;
    TearDown();
    SetUp();
  }
}

TEST_P(Raster, BilinearFilteringOfOpaqueAndClearTexelsStillBlends) {
  // Texels of alpha 0 and 255 filter to alpha 64 at the second pixel:
  // dst * 191 / 255 + 0x40004000.
  MakeDevice(4, 1);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030u, 1.0f, 0);
  IDirect3DTexture8* t = MakeTexture(2, 1, {0x00000000u, 0xFF00FF00u});
  Textured(t);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  Blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
  // Pixel centres map to texel positions 0.25, 0.75, 1.25 and 1.75, less 0.5: pixel 1 weighs the
  // clear texel by 3/4 and the green by 1/4, alpha 64; pixel 0 falls before texel 0's centre and
  // gets alpha 0.
  Quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(Pixel(1, 0), 0xFF0C5824u);
}

TEST_P(Raster, ModulateMultipliesTexelAndDiffuse) {
  MakeDevice(4, 4);
  IDirect3DTexture8* t = MakeTexture(1, 1, {0xFF804020u});
  Textured(t);
  Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80FF8040u);
  // Per channel x * y / 255: red 0x80 * 0xFF / 255 = 0x80, green 0x40 * 0x80 / 255 = 0x20, blue
  // 0x20 * 0x40 / 255 = 0x08.
  EXPECT_EQ(Pixel(2, 2), 0xFF802008u);
}

// ---- sampling ----

TEST_P(Raster, PointSamplingTakesFloorOfUTimesWidth) {
  MakeDevice(8, 4);
  // A cel of texels 1 and 2 in a page of four, placed as the view code does:
  // left u = 1/4, right u = (1 + 2 - 0.01)/4, x less the texel offset / width, less 0.5.
  IDirect3DTexture8* t = MakeTexture(4, 1, {0xFF0000FFu, kRed, kGreen, 0xFFFFFFFFu});
  Textured(t);
  float x0 = 5 - 0.5f / 4 - 0.5f;
  // Left x = 4.375, so pixel 5's centre is at u = 0.4055, texel floor(1.62) = 1, and pixel 6's at
  // u = 0.6542, texel 2; centres 4 and 7 lie outside the quad.
  Quad(x0, -0.5f, x0 + 2, 0.5f, 0xFFFFFFFFu, 0, 0.25f, 0, 2.99f / 4, 1);
  EXPECT_EQ(Pixel(5, 0), kRed);
  EXPECT_EQ(Pixel(6, 0), kGreen);
  EXPECT_EQ(Pixel(4, 0), kBlack);
  EXPECT_EQ(Pixel(7, 0), kBlack);
}

TEST_P(Raster, BilinearSamplesHalfATexelEarlier) {
  MakeDevice(8, 4);
  IDirect3DTexture8* t = MakeTexture(4, 1, {0xFF000000u, 0xFF000000u, 0xFFFF0000u, 0xFF000000u});
  Textured(t);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  float x0 = 5 - 0.5f / 4 - 0.5f;
  Quad(x0, -0.5f, x0 + 2, 0.5f, 0xFFFFFFFFu, 0, 0.25f, 0, 2.99f / 4, 1);
  // Pixel 5: s - 0.5 = 1.1219 -> texels 1 and 2, weight floor(0.1219 * 256) = 31: red (255 * 31 + 128) >> 8.
  EXPECT_EQ(Pixel(5, 0), 0xFF1F0000u);
  // Pixel 6: s - 0.5 = 2.1169 -> texels 2 and 3, weight 29: red (255 * 227 + 128) >> 8.
  EXPECT_EQ(Pixel(6, 0), 0xFFE20000u);
}

TEST_P(Raster, ClampAddressingRepeatsTheEdgeTexels) {
  MakeDevice(12, 2);
  IDirect3DTexture8* t = MakeTexture(2, 1, {kRed, kGreen});
  Textured(t);
  // u runs from -1 to 2 across 12 pixels and reaches 0.5, the boundary between the texels, at x =
  // 5.5; all pixels left of it sample red, all right of it green.
  Quad(-0.5f, -0.5f, 11.5f, 1.5f, 0xFFFFFFFFu, 0, -1.0f, 0, 2.0f, 1);
  EXPECT_EQ(Mask(kRed)[0], "######......");
  EXPECT_EQ(Mask(kGreen)[1], "......######");
}

TEST_P(Raster, StretchedCelDuplicatesTexelsAtScaleTwo) {
  MakeDevice(8, 8);
  IDirect3DTexture8* t = MakeTexture(2, 2, {kRed, kGreen, 0xFF0000FFu, 0xFFFFFFFFu});
  Textured(t);
  // A 2 x 2 cel at logical (0, 0) on a screen of scale 2: corners 0 * 2 - 0.5 and 2 * 2 - 0.5.
  Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu, 0, 0, 0, 1.99f / 2, 1.99f / 2);
  EXPECT_EQ(Mask(kRed)[0], "##......");
  EXPECT_EQ(Mask(kGreen)[1], "..##....");
  EXPECT_EQ(Mask(0xFF0000FFu)[2], "##......");
  EXPECT_EQ(Mask(0xFFFFFFFFu)[3], "..##....");
}

// ---- specialised paths agree with the reference ----

TEST(RasterPaths, SpecialisedAndGenericSpansDrawTheSameFrame) {
  auto draw = [](bool generic) {
    // A local fixture, since D3D8Test needs a TestBody; Run calls SetUp and TearDown itself, so
    // each call draws on its own device.
    struct Scene : D3D8Test {
      void TestBody() override {}
      std::vector<DWORD> Run(bool generic) {
        SetUp();
        PzeD3D8_Profile().genericSpansOnly = generic;
        PzeD3D8_Profile().textureFormats.push_back(D3DFMT_A8);
        MakeDevice(64, 48);
        std::vector<DWORD> backdrop(32 * 32), sprite(8 * 12);
        // Pseudo-random opaque colours.
        for (size_t i = 0; i < backdrop.size(); ++i) backdrop[i] = 0xFF000000u | DWORD(i * 2654435761u >> 8);
        for (size_t i = 0; i < sprite.size(); ++i) {
          // Every fifth texel is clear, the rest have alpha 40 * (i % 7), and each channel is
          // capped at the alpha, so the sprite is premultiplied; e.g. i = 3 has alpha 120.
          DWORD a = (i % 5 == 0) ? 0 : DWORD(40 * (i % 7));
          DWORD c = DWORD(i * 40503u) & 0xFFFFFF;
          DWORD r = std::min<DWORD>((c >> 16) & 255, a), g = std::min<DWORD>((c >> 8) & 255, a),
                b = std::min<DWORD>(c & 255, a);
          sprite[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        IDirect3DTexture8* back = MakeTexture(32, 32, backdrop, D3DFMT_X8R8G8B8);
        IDirect3DTexture8* spr = MakeTexture(8, 12, sprite);
        Textured(back);
        Quad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFFu, 0, 0, 0, 1, 1);
        // The second copy is 64 x 64 from x 32, so it runs past the 64 x 48 target and is clipped.
        Quad(31.5f, -0.5f, 95.5f, 63.5f, 0xFFFFFFFFu, 0, 0, 0, 1, 1);  // scaled by 2
        Depth(true, true);
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        // Writes depth 0.6 only, over 10..41, so sprites at 0.8 are hidden there and those at 0.5
        // are not.
        Quad(9.5f, 9.5f, 41.5f, 41.5f, 0xFFFFFFFFu, 0.6f, 0, 0, 1, 1);
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        Textured(spr);
        Blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
        for (int i = 0; i < 12; ++i) {
          // Positions less half a texel, as the screen places cels; z alternates in front of and
          // behind the 0.6 band, and each quad with i % 3 == 0 gets the non-white tint.
          float x = float(i * 5 % 57) - 0.5f - 0.5f / 8, y = float(i * 7 % 37) - 0.5f - 0.5f / 12;
          float z = (i % 2) ? 0.5f : 0.8f;
          DWORD tint = (i % 3) ? 0xFFFFFFFFu : 0xC0806040u;
          Quad(x, y, x + 8, y + 12, tint, z, 0, 0, 7.99f / 8, 11.99f / 12);
        }
        device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        // Off-grid corners with linear magnification of the sprite.
        Quad(3.3f, 20.7f, 27.9f, 46.2f, 0xFFFFFFFFu, 0.55f, 0, 0, 1, 1);
        Triangles({{40.2f, 3.1f, 0.7f, 0.5f, 0xFFFFFFFFu, 0, 0}, {62.7f, 10.4f, 0.7f, 0.5f, 0xFFFFFFFFu, 1, 0},
                   {45.1f, 40.9f, 0.7f, 0.5f, 0xFFFFFFFFu, 0.3f, 1}});
        device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        Triangles({{5.2f, 30.1f, 0.5f, 0.5f, 0x80FFFFFFu, 0, 0}, {30.7f, 35.4f, 0.5f, 0.5f, 0x80FFFFFFu, 1, 0},
                   {15.1f, 47.9f, 0.5f, 0.5f, 0x80FFFFFFu, 0.3f, 1}});
        Untextured();
        // An untextured half-alpha quad under the premultiplied blend, then an additive strip with
        // depth off.
        Quad(20.5f, 2.5f, 50.5f, 8.5f, 0x80402010u, 0.5f);
        Blend(D3DBLEND_ONE, D3DBLEND_ONE);
        Depth(false, false);
        Quad(0.5f, 40.5f, 60.5f, 44.5f, 0x20202020u);
        std::vector<DWORD> out = Pixels();
        TearDown();
        return out;
      }
    } scene;
    return scene.Run(generic);
  };
  // Every pixel of the two frames must match.
  EXPECT_EQ(draw(false), draw(true));
}

}  // namespace

namespace {

// Quads skip the runs of invisible texels; drawn as two triangles they visit
// every pixel. Both must give the same picture, mirrored and magnified too.
class QuadRuns : public D3D8Test {
 protected:
  // Draws the whole scene on a new device, with the quad path on or off, and returns the target's
  // pixels.
  std::vector<DWORD> Draw(bool asTriangles) {
    SetUp();
    PzeD3D8_Profile().noQuadPath = asTriangles;
    MakeDevice(48, 40);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00203040u, 1.0f, 0);
    std::vector<DWORD> sprite(6 * 5);
    // i % 3 == 0 is clear, otherwise i % 4 != 0 is opaque 0xC08040 and the rest half-alpha; e.g.
    // texels 0, 3 and 6 are clear, 4 and 8 are half.
    for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = (i % 3 == 0) ? 0 : (i % 4 ? 0xFFC08040u : 0x80402010u);
    IDirect3DTexture8* t = MakeTexture(6, 5, sprite);
    Textured(t);
    Blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
    Depth(true, true);
    const float du = 0.5f / 6, dv = 0.5f / 5;
    for (int scale = 1; scale <= 3; ++scale) {
      // Scales 1..3 at x 12, 24 and 36, each less half a texel times the scale and less 0.5, as
      // the screen places cels.
      float x = float(scale * 12) - du * scale - 0.5f, y = 2.0f - dv * scale - 0.5f;
      Quad(x, y, x + 6 * scale, y + 5 * scale, 0xFFFFFFFFu, 0.5f, 0, 0, 5.99f / 6, 4.99f / 5);
      // Mirrored: left u and right u exchanged.
      Quad(x, y + 18, x + 6 * scale, y + 18 + 5 * scale, 0xC0C0C0C0u, 0.5f, 5.99f / 6, 0, 0, 4.99f / 5);
    }
    // Texels only in the middle rows, upright and upside down, at scales
    // that do and do not divide: the rows without texels are left out.
    std::vector<DWORD> band(4 * 6, 0);
    // Indices 8..15 are rows 2 and 3 of the 4-wide band; column 1 of those rows stays clear, so
    // the visible runs have a gap.
    for (size_t i = 8; i < 16; ++i) band[i] = (i % 4 == 1) ? 0 : 0xFF40C080u;
    Textured(MakeTexture(4, 6, band));
    for (float scale : {1.0f, 1.5f, 2.0f, 2.5f}) {
      float x = scale * 6 - 0.125f * scale - 0.5f, y = 26.0f - 0.5f / 6 * scale - 0.5f;
      Quad(x, y, x + 4 * scale, y + 6 * scale, 0xFFFFFFFFu, 0.25f, 0, 0, 3.99f / 4, 5.99f / 6);
      // 22 pixels to the right with v0 and v1 swapped: the same band upside down.
      Quad(x + 22, y, x + 22 + 4 * scale, y + 6 * scale, 0xFFFFFFFFu, 0.25f, 0, 5.99f / 6, 3.99f / 4, 0);
    }
    std::vector<DWORD> out = Pixels();
    TearDown();
    return out;
  }
};

// Each Draw builds its own device, so the two frames are independent.
TEST_F(QuadRuns, MatchTrianglesForPlainMirroredAndMagnifiedCels) { EXPECT_EQ(Draw(false), Draw(true)); }

// Random quads in random states: the specialised and vector paths (visible
// runs, copied rows, vector columns and spans) against the generic loops,
// which visit every pixel with the defining arithmetic.
class RandomQuads : public D3D8Test {
 protected:
  // The target's bytes in its own format.
  std::vector<uint8_t> Bytes(D3DFORMAT format) {
    // Copies the render target into an image surface of the given format and returns pitch *
    // height raw bytes, so each target format is compared in its own bits, padding included.
    IDirect3DSurface8* rt = nullptr;
    IDirect3DSurface8* image = nullptr;
    EXPECT_EQ(device_->GetRenderTarget(&rt), D3D_OK);
    EXPECT_EQ(device_->CreateImageSurface(width_, height_, format, &image), D3D_OK);
    EXPECT_EQ(device_->CopyRects(rt, nullptr, 0, image, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(image->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint8_t* bytes = static_cast<const uint8_t*>(lr.pBits);
    std::vector<uint8_t> out(bytes, bytes + size_t(lr.Pitch) * height_);
    image->UnlockRect();
    image->Release();
    rt->Release();
    return out;
  }

  // One frame; the seed picks the target and depth formats too.
  std::vector<uint8_t> Draw(bool generic, uint32_t seed) {
    SetUp();
    // Nothing drawn depends on generic, so both runs for one seed take the same numbers from rng
    // in the same order and must draw the same frame.
    std::mt19937 rng(seed);
    // Listing a format twice makes it twice as likely: X8R8G8B8 is picked half the time, D24S8 two
    // times in five.
    const D3DFORMAT targets[] = {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R8G8B8};
    const D3DFORMAT depths[] = {D3DFMT_D24S8, D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X4S4};
    const D3DFORMAT target = targets[rng() % 4], depth = depths[rng() % 5];
    PzeD3D8_Profile().genericSpansOnly = generic;
    PzeD3D8_Profile().displayFormats = {target};
    PzeD3D8_Profile().depthFormats = {depth};
    MakeDevice(67, 45, target, depth);
    // A random clear colour.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, rng(), 1.0f, 0);
    // Textures: opaque; clear and opaque with empty rows above and below; any alpha.
    std::vector<IDirect3DTexture8*> textures;
    for (int kind = 0; kind < 3; ++kind) {
      const int w = 5 + int(rng() % 12), h = 4 + int(rng() % 10);
      std::vector<DWORD> texels(size_t(w) * h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Kind 0 is opaque; kind 1 is opaque two times in three and otherwise clear; kind 2 has
          // any alpha.
          DWORD rgb = rng() & 0xFFFFFF, a = kind == 0 ? 255 : kind == 1 ? ((rng() % 3) ? 255 : 0) : rng() & 0xFF;
          // Kind 1 gets clear first and last rows, the empty rows above and below.
          if (kind == 1 && (y == 0 || y == h - 1)) a = 0;
          // Each channel is capped at the alpha, keeping the texels premultiplied.
          DWORD r = std::min<DWORD>(rgb >> 16, a), g = std::min<DWORD>((rgb >> 8) & 255, a), b = std::min<DWORD>(rgb & 255, a);
          texels[size_t(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
      textures.push_back(MakeTexture(w, h, texels));
      // Remembered so the cels below stay inside each texture.
      sizes_[kind] = {w, h};
    }
    for (int q = 0; q < 150; ++q) {
      // Kind 3 draws untextured, with a notional 8 x 8 texture for its cel and coordinates.
      const int kind = int(rng() % 4);
      if (kind == 3) {
        Untextured();
      } else {
        Textured(textures[size_t(kind)]);
      }
      const bool linear = rng() % 4 == 0;
      device_->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
      device_->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
      // ONE, INVSRCALPHA is listed twice, making it two chances in six.
      const D3DBLEND factors[][2] = {{D3DBLEND_ONE, D3DBLEND_ZERO},         {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
                                     {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},  {D3DBLEND_ONE, D3DBLEND_ONE},
                                     {D3DBLEND_ZERO, D3DBLEND_ONE},         {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}};
      const auto& f = factors[rng() % 6];
      Blend(f[0], f[1]);
      // Blending is off one time in five, whatever factors were set.
      device_->SetRenderState(D3DRS_ALPHABLENDENABLE, rng() % 5 != 0);
      Depth(rng() % 3 != 0, rng() % 2 == 0);
      // Colour writes are off one time in six.
      device_->SetRenderState(D3DRS_COLORWRITEENABLE, rng() % 6 == 0 ? 0 : 0xF);
      device_->SetRenderState(D3DRS_ALPHATESTENABLE, rng() % 4 != 0);
      // The reference is 0 half the time, otherwise any byte.
      device_->SetRenderState(D3DRS_ALPHAREF, (rng() % 2) ? 0 : rng() & 0xFF);
      // The last tint draws from rng even when it isn't chosen, so the sequence doesn't depend on
      // the choice.
      const DWORD tints[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFE0D040u, 0x80FFFFFFu, DWORD(rng())};
      const DWORD tint = tints[rng() % 5];
      // A cel of the texture at a scale, as the screen places it, or anywhere.
      const auto [w, h] = kind == 3 ? std::pair<int, int>{8, 8} : sizes_[kind];
      // cx < w and cw <= w - cx, so the cel stays inside the texture: with w = 5 and cx = 3, cw is
      // 1 or 2.
      const int cx = int(rng() % w), cy = int(rng() % h);
      const int cw = 1 + int(rng() % (w - cx)), ch = 1 + int(rng() % (h - cy));
      const float scales[] = {1, 1, 2, 3, 1.5f, 0.5f, 2.5f};
      const float scale = scales[rng() % 7];
      float x = float(int(rng() % 80) - 10), y = float(int(rng() % 56) - 8);
      // The screen's placement: logical position less half a texel, scaled, less 0.5; one quad in
      // four is then moved by up to 255/256 of a pixel each way, off that grid.
      float x0 = (x - 0.5f / w) * scale - 0.5f, y0 = (y - 0.5f / h) * scale - 0.5f;
      if (rng() % 4 == 0) {
        x0 += float(rng() % 256) / 256;
        y0 += float(rng() % 256) / 256;
      }
      // The far edges stop 0.01 texel short of the cel's end; swapping either pair mirrors the
      // cel.
      float u0 = float(cx) / w, u1 = (cx + cw - 0.01f) / w, v0 = float(cy) / h, v1 = (cy + ch - 0.01f) / h;
      if (rng() % 3 == 0) std::swap(u0, u1);
      if (rng() % 3 == 0) std::swap(v0, v1);
      // Depth runs from 0 to 1 in steps of 1/999.
      Quad(x0, y0, x0 + cw * scale, y0 + ch * scale, tint, float(rng() % 1000) / 999, u0, v0, u1, v1);
    }
    std::vector<uint8_t> out = Bytes(target);
    TearDown();
    return out;
  }
  // Width and height of each of the current frame's three textures.
  std::pair<int, int> sizes_[3];
};

TEST_F(RandomQuads, EveryPathDrawsTheReferencePicture) {
  // The generic run is the reference; ASSERT stops at the first seed whose bytes differ and
  // reports it.
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::vector<uint8_t> reference = Draw(true, seed);
    ASSERT_EQ(Draw(false, seed), reference) << "seed " << seed;
  }
}

}  // namespace
