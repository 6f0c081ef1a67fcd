// A backdrop picture whose textures cannot be made is left out of the frame:
// a picture that loads in its own depth but whose copy in the device's pixel
// format exceeds the bitmap limit, and a device that refuses its tiles. The
// scene shows its colour and goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "FrameTestSupport.h"
#include "RenderTestSupport.h"

namespace {

// A picture file of width x height at the given depth that ends after its
// header: its rows load black, so a huge picture costs a few bytes on disk.
std::unique_ptr<CPicture> HeaderOnlyPicture(int32_t width, int32_t height, uint32_t bits) {
  std::vector<uint8_t> bytes(52, 0);
  auto put = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
  std::memcpy(&bytes[0], "PICT", 4);
  put(4, uint32_t(width));
  put(8, uint32_t(height));
  std::memcpy(&bytes[36], "IMGE", 4);
  put(44, bits);
  auto picture = std::make_unique<CPicture>();
  auto stream = StreamOf(bytes);
  EXPECT_TRUE(picture->Load(stream.get())) << picture->GetLoadError();
  EXPECT_EQ(picture->GetWidth(), width);
  return picture;
}

class HugeBackdrop : public testing::Test {
 protected:
  HugeBackdrop() {
    screen.SetDisplayModeValues(kSide, kSide, 32);
    EXPECT_TRUE(screen.CreateRenderer());
    screen.SetLogicalSize(kSide, kSide);
    screen.SetBackgroundColour(0xFF203040);
  }
  ~HugeBackdrop() override { screen.ShutdownRenderer(); }

  static constexpr int kSide = 32;
  ScopedD3D8Profile profile;
  CScreen screen;
};

TEST_F(HugeBackdrop, BeyondTheBitmapLimitInTheDeviceFormatIsLeftOut) {
  struct Case {
    int width, height;
    uint32_t bits;
    const char* failure;
  };
  // Each fits the limit in its own depth; at the device's 32 bits it does not.
  const Case cases[] = {
      {8192, 8193, 8, "its 8192 x 8193 pixels at 32 bits for the device exceed the 256 MiB bitmap limit"},
      {9000, 8000, 24, "its 9000 x 8000 pixels at 32 bits for the device exceed the 256 MiB bitmap limit"},
  };
  for (const Case& c : cases) {
    auto picture = HeaderOnlyPicture(c.width, c.height, c.bits);
    EXPECT_FALSE(screen.SetBackdropPicture(picture.get())) << c.width;
    EXPECT_EQ(screen.GetBackdropFailure(), c.failure);
    EXPECT_EQ(screen.GetBackgroundKind(), BACKGROUND_COLOUR);
    // The frame goes on with the background colour.
    screen.Render();
    const std::vector<uint32_t> pixels = ReadTarget(g_RendererD3D8.device, kSide, kSide);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x203040u);
    EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x203040u);
  }
  // A picture the device can take is shown again, and its failure forgotten.
  auto small = MakePicture(kSide, kSide);
  EXPECT_TRUE(screen.SetBackdropPicture(small.get()));
  EXPECT_EQ(screen.GetBackdropFailure(), "");
  EXPECT_EQ(screen.GetBackgroundKind(), BACKGROUND_PICTURE);
  screen.Render();
  EXPECT_EQ(ReadTarget(g_RendererD3D8.device, kSide, kSide)[kSide + 2] & 0xFFFFFF, 0x020140u);
  // After a device reset the picture comes back from its tiles.
  screen.RestoreAfterReset();
  EXPECT_EQ(screen.GetBackgroundKind(), BACKGROUND_PICTURE);
}

class RefusedTiles : public RecordedScreen {
 protected:
  RefusedTiles() { Start(320, 200); }
  int LiveTextures() const {
    int live = 0;
    for (const auto& t : renderer->textures) live += !t->released;
    return live;
  }
};

TEST_F(RefusedTiles, APictureWithoutTilesIsLeftOutWhole) {
  renderer->maxTextureWidth = renderer->maxTextureHeight = 256;
  auto picture = MakePicture(600, 300, pzpack::MaskValues(600 * 300, 3));
  renderer->failTextures = true;
  EXPECT_FALSE(screen.SetBackdropPicture(picture.get()));
  EXPECT_EQ(screen.GetBackdropFailure(), "the device could not make a 256 x 256 picture texture");
  EXPECT_EQ(screen.GetBackgroundKind(), BACKGROUND_COLOUR);
  EXPECT_EQ(LiveTextures(), 0);
  Frame();
  for (const auto& draw : renderer->draws) EXPECT_EQ(draw.texture, nullptr);
  renderer->failTextures = false;
  EXPECT_TRUE(screen.SetBackdropPicture(picture.get()));
  EXPECT_GT(LiveTextures(), 0);
}

}  // namespace
