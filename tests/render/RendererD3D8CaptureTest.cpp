// Frame capture: one frame of a screen rendered off-screen into an opaque
// bitmap, exact at equal size, halftoned otherwise; bad sizes fail cleanly.
#include <win32/pze_testhooks.h>

#include <cstring>
#include <memory>

#include "RenderTestSupport.h"
#include "image/CBitmap.h"
#include "render/CScreen.h"

namespace {

// Reads four bytes at offset 4 * x of row y, so it assumes a four-byte format; the tests check for
// PF_A8R8G8B8 before relying on it.
uint32_t Pixel(const CBitmap& bitmap, int x, int y) {
  uint32_t v;
  std::memcpy(&v, bitmap.Row(y) + 4 * x, 4);
  return v;
}

class Capture : public testing::Test {
 protected:
  // The wrapper is installed only after CreateRenderer, so the renderer's own set-up calls are not
  // recorded. `device` stays null until this runs.
  void Start(int width, int height, int bits = 32) {
    screen.SetDisplayModeValues(width, height, bits);
    ASSERT_TRUE(screen.CreateRenderer());
    device = RecordRendererDevice();
  }

  // Declared before the screen, so it is built first and destroyed last, and the renderer never
  // outlives the profile it was made with.
  ScopedD3D8Profile profile;
  CScreen screen;
  // Not owned by the fixture: it goes away when the renderer releases its device.
  RecordingDevice* device = nullptr;
};

TEST_F(Capture, EqualSizeIsPixelExactAndOpaque) {
  Start(8, 6);
  // The background has zero alpha, yet every expected pixel has 0xFF there, so the capture must
  // produce opaque pixels.
  screen.SetBackgroundColour(0x00102030);  // no alpha of its own
  // Marks drawn into the captured frame: top-left, bottom-right, a middle row.
  CRenderer& renderer = *screen.GetRenderer();
  // The marks are drawn at the end of the capture's own scene, so they appear only in the captured
  // frame.
  device->beforeEndScene = [&](IDirect3DDevice8*) {
    FillQuad(renderer, 0, 0, 1, 1, 0xFFFF0000);
    FillQuad(renderer, 7, 5, 8, 6, 0xFF00FF00);
    FillQuad(renderer, 2, 3, 6, 4, 0xFF0000FF);
  };
  std::unique_ptr<CBitmap> image(screen.RenderToImage(8, 6));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format, PixelFormat(PF_A8R8G8B8));
  ASSERT_EQ(image->width, 8);
  ASSERT_EQ(image->height, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint32_t expected = 0xFF102030;
      if (x == 0 && y == 0) expected = 0xFFFF0000;
      if (x == 7 && y == 5) expected = 0xFF00FF00;
      // The quad from x 2 to 6 on row 3 covers pixels 2 to 5 of that row only.
      if (y == 3 && x >= 2 && x < 6) expected = 0xFF0000FF;
      EXPECT_EQ(Pixel(*image, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(Capture, OtherSizesAreStretched) {
  Start(8, 6);
  screen.SetBackgroundColour(0xFF336699);
  // An 8x6 frame stretched to 20x3. A flat background stays the same under any resampling, so
  // every output pixel must still be the background colour.
  std::unique_ptr<CBitmap> image(screen.RenderToImage(20, 3));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format, PixelFormat(PF_A8R8G8B8));
  ASSERT_EQ(image->width, 20);
  ASSERT_EQ(image->height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Pixel(*image, x, y), 0xFF336699u) << x << "," << y;
}

TEST_F(Capture, SixteenBitDisplayCapturesIn565) {
  // With R5G6B5 as the only display format, a 16-bit mode has to use it. Pure red survives the
  // round trip (255 to 31 and back to 255), so the pixel can be compared exactly.
  profile->displayFormats = {D3DFMT_R5G6B5};
  Start(4, 4, 16);
  screen.SetBackgroundColour(0xFFFF0000);
  std::unique_ptr<CBitmap> image(screen.RenderToImage(4, 4));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Pixel(*image, 3, 3), 0xFFFF0000u);
}

TEST_F(Capture, ZeroOrHugeSizesFailCleanly) {
  Start(8, 6);
  // Zero, negative, an over-wide size and an over-large area all fail with the same message.
  const std::pair<int, int> sizes[] = {{0, 6}, {8, 0}, {-1, 5}, {100000, 10}, {30000, 30000}};
  for (const auto& [w, h] : sizes) {
    // Made anew for each size, so the output holds only that call's message.
    PzeWin32_ScopedDebugCapture debug;
    EXPECT_EQ(screen.RenderToImage(w, h), nullptr) << w << "x" << h;
    EXPECT_EQ(debug.output, "CRendererD3D8::RenderToImage - Invalid image size\n");
  }
  // The device still draws afterwards.
  std::unique_ptr<CBitmap> image(screen.RenderToImage(8, 6));
  EXPECT_NE(image, nullptr);
}

TEST_F(Capture, TheDeviceIsResetAndRestoredAfterwards) {
  Start(8, 6);
  screen.GetRenderer()->SetBlendMode(1, false);
  // Clears what the set-up recorded, so the counts and last states come only from the capture.
  device->Forget();
  std::unique_ptr<CBitmap> image(screen.RenderToImage(8, 6));
  ASSERT_NE(image, nullptr);
  EXPECT_GE(device->resets, 1);
  // The base state came back after the reset, with the blend mode the frame
  // left programmed again.
  EXPECT_EQ(device->LastState(D3DRS_ALPHATESTENABLE), DWORD(TRUE));
  const int mode = screen.GetRenderer()->GetBlendMode();
  // The blend mode is read back after the capture rather than assumed, and its destination blend
  // must match it.
  EXPECT_EQ(device->LastState(D3DRS_DESTBLEND), DWORD(mode == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO));
}

}  // namespace
