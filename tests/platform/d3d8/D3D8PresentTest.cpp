// Presenting into a real (offscreen) window: the frame lands in the window's
// framebuffer exactly, in the device window's rectangle of its top-level
// window, stretched when the sizes differ, with black all around it.
#include <SDL.h>
#include <windows.h>

#include <win32/pze_internal.h>

#include "D3D8TestDevice.h"
#include "support/DiskAudio.h"

namespace {

constexpr int kFrameWidth = 200, kFrameHeight = 120;
// Right and bottom are exclusive, as the inside test below treats them: columns 40..159 and rows
// 10..99 of the 200 x 120 frame, the size of the first test's 120 x 90 back buffer.
constexpr RECT kViewport = {40, 10, 160, 100};  // a letterboxed 120 x 90

class Present : public D3D8Test {
 protected:
  void SetUp() override {
    D3D8Test::SetUp();
    ASSERT_TRUE(PzeWin32_EnsureSdl()) << SDL_GetError();
    // RegisterClassA fails once the class exists, so the class is registered only on the first
    // SetUp of the process and reused by every later test.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "PZE_PRESENT_TEST";
      ASSERT_NE(RegisterClassA(&wc), 0);
      registered = true;
    }
    // A borderless top-level popup, so its client area and its SDL surface are the full 200 x 120
    // that the tests check.
    frame_ = CreateWindowExA(0, "PZE_PRESENT_TEST", "", WS_POPUP, 0, 0, kFrameWidth, kFrameHeight, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(frame_, nullptr);
    // The child the device presents into, placed at kViewport inside the frame; the frame's
    // surface must stay black around it.
    viewport_ = CreateWindowExA(0, "PZE_PRESENT_TEST", "", WS_CHILD | WS_VISIBLE, kViewport.left, kViewport.top,
                                kViewport.right - kViewport.left, kViewport.bottom - kViewport.top, frame_, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(viewport_, nullptr);
    ShowWindow(frame_, SW_SHOW);
  }
  void TearDown() override {
    // The device goes first, while its window still exists; destroying the frame also destroys its
    // child viewport.
    D3D8Test::TearDown();
    if (frame_) DestroyWindow(frame_);
  }

  // The window's framebuffer as 0xRRGGBB.
  static std::vector<uint32_t> Shown(SDL_Surface* s) {
    // Each pixel is copied by memcpy of BytesPerPixel bytes into a zeroed word, which also reads
    // 3-byte formats, and is addressed through pitch because rows may be padded; the result is
    // row-major, index y * w + x.
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        uint32_t raw = 0;
        std::memcpy(&raw, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        Uint8 r, g, b;
        // SDL_GetRGB decodes through the surface's own format, so surfaces of different formats
        // compare equal when they show the same colours.
        SDL_GetRGB(raw, s->format, &r, &g, &b);
        out.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
      }
    return out;
  }

  // Not headless, on the offscreen driver asked for by name: without a
  // display, SDL's own fallback to it is refused.
  pzetest::ScopedEnv windowed_{"PZE_HEADLESS", nullptr};
  // Members are built in the fixture's constructor, before SetUp starts SDL, so the driver choice
  // is already in place when SDL starts.
  pzetest::ScopedEnv offscreen_{"SDL_VIDEODRIVER", "offscreen"};
  HWND frame_ = nullptr;
  HWND viewport_ = nullptr;
};

TEST_F(Present, TheFrameFillsItsRectangleExactlyAndTheRestIsBlack) {
  // The back buffer matches the 120 x 90 viewport, so each back pixel should land on exactly one
  // window pixel.
  MakeDevice(120, 90);
  D3DPRESENT_PARAMETERS pp = Params(120, 90);
  pp.hDeviceWindow = viewport_;
  ASSERT_EQ(device_->Reset(&pp), D3D_OK);
  BaseStates();
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  for (int i = 0; i < 6; ++i) {
    const float x = float(i * 17 % 120), y = float(i * 11 % 90);
    // The colour product can run past 24 bits (0x3A5F17 * 6 = 0x15E3A8A); the OR forces the alpha
    // byte to 0xFF whatever spills into it.
    Quad(x - 0.5f, y - 0.5f, x + 30.5f, y + 20.5f, 0xFF000000u | DWORD(0x3A5F17u * (i + 1)));
  }
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  // Read before Present, so the expectation doesn't rest on what the back buffer holds afterwards.
  const std::vector<DWORD> back = Pixels();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  // The surface of the top-level frame, not of the child, so the black border around the rectangle
  // is checked as well.
  SDL_Surface* window = SDL_GetWindowSurface(PzeWin32_GetSdlWindow(frame_));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->w, kFrameWidth);
  const std::vector<uint32_t> shown = Shown(window);
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) {
      const bool inside = x >= kViewport.left && x < kViewport.right && y >= kViewport.top && y < kViewport.bottom;
      // Window pixel (40, 10) must equal back[0] without its alpha byte, since Shown yields
      // 0xRRGGBB; outside the rectangle only 0 passes.
      const uint32_t want =
          inside ? back[size_t(y - kViewport.top) * 120 + size_t(x - kViewport.left)] & 0xFFFFFFu : 0u;
      ASSERT_EQ(shown[size_t(y) * kFrameWidth + x], want) << x << "," << y;
    }
}

// A back buffer of another size than its window (a resize the device has
// not followed yet) is stretched over the rectangle, nearest pixel, as SDL
// stretches it.
TEST_F(Present, ABackBufferOfAnotherSizeIsStretchedOverTheRectangle) {
  // Half the viewport each way: each back pixel should cover a 2 x 2 block of the 120 x 90
  // rectangle.
  MakeDevice(60, 45);
  D3DPRESENT_PARAMETERS pp = Params(60, 45);
  pp.hDeviceWindow = viewport_;
  ASSERT_EQ(device_->Reset(&pp), D3D_OK);
  BaseStates();
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  for (int i = 0; i < 5; ++i) {
    const float x = float(i * 13 % 60), y = float(i * 7 % 45);
    Quad(x - 0.5f, y - 0.5f, x + 9.5f, y + 14.5f, 0xFF000000u | DWORD(0x1F7A53u * (i + 1)));
  }
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  std::vector<DWORD> back = Pixels();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  // Wraps back's storage without copying it, so back must outlive source; ARGB8888 matches the
  // DWORD layout that Pixels returns.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(back.data(), 60, 45, 32, 60 * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(source && expected);
  // No blending, so the blit copies the colours and ignores their alpha.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_FillRect(expected, nullptr, 0);
  SDL_Rect to = {kViewport.left, kViewport.top, kViewport.right - kViewport.left, kViewport.bottom - kViewport.top};
  // SDL_BlitScaled builds the reference stretch into the rectangle of an all-black frame.
  SDL_BlitScaled(source, nullptr, expected, &to);
  SDL_Surface* window = SDL_GetWindowSurface(PzeWin32_GetSdlWindow(frame_));
  ASSERT_NE(window, nullptr);
  // Both go through Shown, so the RGB888 reference and the window's format are compared as
  // colours.
  EXPECT_EQ(Shown(window), Shown(expected));
  SDL_FreeSurface(expected);
  SDL_FreeSurface(source);
}

}  // namespace
