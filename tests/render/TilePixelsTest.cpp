// Pixels of tile layers on the software Direct3D 8 device, between the
// priority bands of a backdrop's depth mask: a repeating layer behind band 8
// and a small fixed layer in front of it, compared with a reference image
// kept beside this file (point sampling: no tolerance).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameTestSupport.h"
#include "ReferenceImage.h"
#include "RenderTestSupport.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// Cels of 8 x 8: 0 opaque red with a dark top-left texel, 1 half-transparent
// green, 2 opaque blue with a white bottom-right texel.
std::unique_ptr<CView> Tiles() {
  std::vector<pzpack::ViewCel> cels(3);
  for (int i = 0; i < 3; ++i) {
    cels[size_t(i)].width = cels[size_t(i)].height = 8;
    const uint32_t colour = i == 0 ? 0xFFFF0000u : i == 1 ? 0x8000FF00u : 0xFF0000FFu;
    cels[size_t(i)].pixels.assign(64, colour);
  }
  cels[0].pixels[0] = 0xFF400000u;
  cels[2].pixels[63] = 0xFFFFFFFFu;
  auto view = ReadViewBytes(pzpack::WriteView(ViewOfLoops({pzpack::MakeLoop(std::move(cels))})));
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

uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[size_t(y) * kWidth + x] & 0xFFFFFF; }
uint32_t PicturePixel(int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40; }

class TilePixels : public testing::Test {
 protected:
  ~TilePixels() override {
    set.DestroyLayers();
    screen.ShutdownRenderer();
  }

  ScopedD3D8Profile profile;
  CScreen screen;
  std::unique_ptr<CView> tiles;  // made once the renderer is, for its textures
  CTileLayers set{nullptr};
};

TEST_F(TilePixels, LayersBehindAndInFrontOfABand) {
  screen.SetDisplayModeValues(kWidth, kHeight, 32);
  ASSERT_TRUE(screen.CreateRenderer());
  screen.SetLogicalSize(kWidth, kHeight);
  auto picture = MakePicture(kWidth, kHeight, BandEight());
  screen.SetBackdropPicture(picture.get());
  tiles = Tiles();

  // Priority 4, behind band 8: a 3 x 2 checker of red and green repeated,
  // scrolled by (-3, -2) from (0, 0). Its bottom row is left empty.
  CTileLayer* behind = set.AddLayer("behind", 3, 3);
  behind->SetView(tiles.get());
  behind->SetModes(CTileLayer::REPEAT, CTileLayer::REPEAT);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) behind->SetTile(c, r, 0, (c + r) % 2, 0, false);
  behind->SetShiftX(nullptr, -3);
  behind->SetShiftY(nullptr, -2);
  behind->SetPriority(4);
  // Priority 12, in front of band 8: two blue cells at (36, 24), over the
  // band's bottom-right corner.
  CTileLayer* front = set.AddLayer("front", 2, 1);
  front->SetView(tiles.get());
  front->SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
  front->SetTile(0, 0, 0, 2, 0, false);
  front->SetTile(1, 0, 0, 2, 0, false);
  front->SetOffsetX(36);
  front->SetOffsetY(24);
  front->SetPriority(12);
  screen.SetTileLayers(&set);

  screen.Render();
  std::vector<uint32_t> pixels = ReadTarget(g_RendererD3D8.device, kWidth, kHeight);
  for (uint32_t& p : pixels) p |= 0xFF000000u;
  screen.SetTileLayers(nullptr);

  // Cell (0, 0) of the behind layer covers x -3..4, y -2..5: red, its dark
  // texel off the screen; cell (1, 0) is green, premultiplied on upload,
  // over the picture.
  EXPECT_EQ(At(pixels, 0, 0), 0xFF0000u);
  EXPECT_EQ(At(pixels, 5, 0), Blend(PicturePixel(5, 0), 0x80008000u));
  // Row 2 is empty: the picture shows at y 14..21.
  EXPECT_EQ(At(pixels, 2, 16), PicturePixel(2, 16));
  // Row 3 repeats row 0: tile (2, 3) is red with its dark texel at (13, 22).
  EXPECT_EQ(At(pixels, 13, 22), 0x400000u);
  EXPECT_EQ(At(pixels, 14, 22), 0xFF0000u);
  // Inside band 8 the behind layer is hidden; left of it, tile (1, 1) is red.
  EXPECT_EQ(At(pixels, 22, 10), PicturePixel(22, 10));
  EXPECT_EQ(At(pixels, 12, 10), 0xFF0000u);
  // The front layer (x 36..51, y 24..31) covers the band's corner, with its
  // white texel at (43, 31).
  EXPECT_EQ(At(pixels, 40, 28), 0x0000FFu);
  EXPECT_EQ(At(pixels, 43, 31), 0xFFFFFFu);
  EXPECT_EQ(At(pixels, 51, 24), 0x0000FFu);
  EXPECT_EQ(At(pixels, 52, 24), 0xFF0000u) << "tile (6, 3) of the layer behind";
  CompareWithReference(pixels, kWidth, kHeight, "tiles_point.png", 0);
}

}  // namespace
