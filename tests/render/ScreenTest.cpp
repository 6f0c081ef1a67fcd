// The screen manager: queue error codes and texts, the scales between the
// back buffer and the logical size, flexible resolution, resizes that the
// device cannot follow, frames and the device check, frame capture.
#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "image/CBitmap.h"
#include "image/CBitmapProxy.h"
#include "render/CScreen.h"

namespace {

// Codes without a text of their own, below -1 or between the known ones (9, 10, 15), all fall back
// to "Unknown error", while -1 has its own text. The lookup is static, so no screen is needed, and
// streaming the code names the failing case.
TEST(ScreenErrors, Texts) {
  const std::pair<int, const char*> cases[] = {
      {-2, "Unknown error"},
      {-1, "Unknown failure"},
      {0, "The operation completed succesfully"},
      {1, "Couldn't create Direct3D8 interface"},
      {2, "No compatible depth/stencil buffer format available. Try changing your display resolution to 32-bit "
          "colour."},
      {3, "Couldn't create Direct3DDevice interface"},
      {4, "Invalid argument"},
      {5, "No such object is in the rendering queue"},
      {6, "This object already exists in the rendering queue"},
      {7, "No such GUI element is in the rendering queue"},
      {8, "This GUI element already exists in the rendering queue"},
      {9, "Unknown error"},
      {10, "Unknown error"},
      {11, "No filename was specified"},
      {12, "No data source"},
      {13, "Cannot load the specified sprite"},
      {14, "Cannot create sprite"},
      {15, "Unknown error"},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(CScreen::GetErrorText(code), text) << code;
}

// Queue entries are only compared, never used: any distinct addresses do.
template <class T>
T* Fake(int& storage) {
  // The pointer is never dereferenced, so the int's value and type do not matter; only distinct
  // ints give distinct pointers.
  return reinterpret_cast<T*>(&storage);
}

// The object queue keeps insertion order and refuses duplicates. Every successful call sets the
// last error back to SCREEN_OK. A null pointer is reported differently by the two calls: adding it
// gives SCREEN_INVALID_ARGUMENT, while removing it gives SCREEN_NO_SUCH_OBJECT.
TEST(ScreenQueue, ObjectsAreQueuedOnce) {
  CScreen screen;
  int a = 0, b = 0;
  CSpriteBase* first = Fake<CSpriteBase>(a);
  CSpriteBase* second = Fake<CSpriteBase>(b);
  EXPECT_TRUE(screen.AddObject(first));
  EXPECT_EQ(screen.GetLastError(), SCREEN_OK);
  // A refused duplicate leaves the queue as it was, so the later comparison still expects just two
  // entries.
  EXPECT_FALSE(screen.AddObject(first));
  EXPECT_EQ(screen.GetLastError(), SCREEN_OBJECT_EXISTS);
  EXPECT_STREQ(screen.GetLastErrorText(), "This object already exists in the rendering queue");
  EXPECT_TRUE(screen.AddObject(second));
  EXPECT_EQ(screen.GetLastError(), SCREEN_OK);
  EXPECT_EQ(screen.GetObjects(), (std::vector<CSpriteBase*>{first, second}));

  EXPECT_TRUE(screen.RemoveObject(first));
  EXPECT_EQ(screen.GetObjects(), std::vector<CSpriteBase*>{second});
  EXPECT_FALSE(screen.RemoveObject(first));
  EXPECT_EQ(screen.GetLastError(), SCREEN_NO_SUCH_OBJECT);
  // Null goes through the lookup like any other pointer that is not queued, hence no-such-object
  // rather than invalid-argument.
  EXPECT_FALSE(screen.RemoveObject(nullptr));
  EXPECT_EQ(screen.GetLastError(), SCREEN_NO_SUCH_OBJECT);
  EXPECT_FALSE(screen.AddObject(nullptr));
  EXPECT_EQ(screen.GetLastError(), SCREEN_INVALID_ARGUMENT);
  EXPECT_STREQ(screen.GetLastErrorText(), "Invalid argument");
}

// The cursor must be one of the queued objects; a failed SetCursor leaves the previous cursor, and
// removing the cursor's object clears it.
TEST(ScreenQueue, TheCursorMustBeQueued) {
  CScreen screen;
  int a = 0, b = 0;
  CSpriteBase* queued = Fake<CSpriteBase>(a);
  CSpriteBase* stranger = Fake<CSpriteBase>(b);
  screen.AddObject(queued);
  EXPECT_FALSE(screen.SetCursor(stranger));
  EXPECT_EQ(screen.GetLastError(), SCREEN_NO_SUCH_OBJECT);
  EXPECT_EQ(screen.GetCursor(), nullptr);
  EXPECT_TRUE(screen.SetCursor(queued));
  EXPECT_EQ(screen.GetLastError(), SCREEN_OK);
  EXPECT_EQ(screen.GetCursor(), queued);
  EXPECT_FALSE(screen.SetCursor(stranger));
  EXPECT_EQ(screen.GetCursor(), queued);  // unchanged by the failure
  // Removing the cursor's object leaves no cursor.
  EXPECT_TRUE(screen.RemoveObject(queued));
  EXPECT_EQ(screen.GetCursor(), nullptr);
  // Null is always accepted as "no cursor", even when the queue holds nothing.
  EXPECT_TRUE(screen.SetCursor(nullptr));
  EXPECT_EQ(screen.GetLastError(), SCREEN_OK);
}

// GUI elements follow the object queue's rules but have error codes of their own.
TEST(ScreenQueue, GUIElements) {
  CScreen screen;
  int a = 0;
  CGUIElement* element = Fake<CGUIElement>(a);
  EXPECT_FALSE(screen.AddGUIElement(nullptr));
  EXPECT_EQ(screen.GetLastError(), SCREEN_INVALID_ARGUMENT);
  EXPECT_TRUE(screen.AddGUIElement(element));
  EXPECT_FALSE(screen.AddGUIElement(element));
  EXPECT_EQ(screen.GetLastError(), SCREEN_GUI_ELEMENT_EXISTS);
  EXPECT_EQ(screen.GetGUIElements().size(), 1u);
  EXPECT_TRUE(screen.RemoveGUIElement(element));
  EXPECT_EQ(screen.GetLastError(), SCREEN_OK);
  EXPECT_FALSE(screen.RemoveGUIElement(element));
  EXPECT_EQ(screen.GetLastError(), SCREEN_NO_SUCH_GUI_ELEMENT);
  EXPECT_STREQ(screen.GetLastErrorText(), "No such GUI element is in the rendering queue");
}

// The image-layer codes have no entry in the text table, so their text is the generic fallback.
// The proxy built on null only serves as an address.
TEST(ScreenQueue, ImageLayersHaveNoTextsOfTheirOwn) {
  CScreen screen;
  CBitmapProxy layer(nullptr);
  EXPECT_FALSE(screen.AddImageLayer(nullptr));
  EXPECT_EQ(screen.GetLastError(), SCREEN_INVALID_ARGUMENT);
  EXPECT_TRUE(screen.AddImageLayer(&layer));
  EXPECT_FALSE(screen.AddImageLayer(&layer));
  EXPECT_EQ(screen.GetLastError(), SCREEN_IMAGE_LAYER_EXISTS);
  EXPECT_STREQ(screen.GetLastErrorText(), "Unknown error");
  EXPECT_TRUE(screen.RemoveImageLayer(&layer));
  EXPECT_TRUE(screen.GetImageLayers().empty());
  EXPECT_FALSE(screen.RemoveImageLayer(&layer));
  EXPECT_EQ(screen.GetLastError(), SCREEN_NO_SUCH_IMAGE_LAYER);
  EXPECT_STREQ(screen.GetLastErrorText(), "Unknown error");
}

// Each expected scale is the back buffer size over the logical size on that axis, as a float.
struct ScaleCase {
  int backWidth, backHeight, logicalWidth, logicalHeight;
  float scaleX, scaleY;
};

class ScreenScales : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScreenScales, BackBufferOverLogicalSize) {
  const ScaleCase& c = GetParam();
  CScreen screen;
  screen.SetDisplayModeValues(c.backWidth, c.backHeight, 32);
  // Right after the display mode values, the logical size equals the back buffer, so both scales
  // start at 1.
  EXPECT_EQ(screen.GetScaleX(), 1.0f);
  screen.SetLogicalSize(c.logicalWidth, c.logicalHeight);
  EXPECT_EQ(screen.GetScaleX(), c.scaleX);
  EXPECT_EQ(screen.GetScaleY(), c.scaleY);
  EXPECT_EQ(screen.GetLogicalWidth(), c.logicalWidth);
  EXPECT_EQ(screen.GetLogicalHeight(), c.logicalHeight);

  // The same through a resized viewport.
  CScreen resized;
  // The second route sets the logical size through the display mode and then only the back buffer,
  // all without a renderer; the scales must come out the same either way.
  resized.SetDisplayModeValues(c.logicalWidth, c.logicalHeight, 32);
  resized.ResizeBackBuffer(c.backWidth, c.backHeight);
  EXPECT_EQ(resized.GetScaleX(), c.scaleX);
  EXPECT_EQ(resized.GetScaleY(), c.scaleY);
}

// Worked values: 640/320 = 2.0, 400/240 ≈ 1.6666666 in float, 320/640 = 0.5 for a shrinking case,
// and 333/320 for a scale that is not a whole number.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenScales,
                         testing::Values(ScaleCase{640, 480, 320, 240, 2.0f, 2.0f},
                                         ScaleCase{640, 400, 320, 240, 2.0f, 1.6666666f},
                                         ScaleCase{320, 240, 640, 480, 0.5f, 0.5f},
                                         ScaleCase{333, 200, 320, 200, 333.0f / 320.0f, 1.0f}));

// The profile is declared before the screen, so it is constructed first and destroyed after the
// screen.
class ScreenWithRenderer : public testing::Test {
 protected:
  // ASSERT_TRUE inside a void helper returns only from Start; the calling test goes on, with
  // device still null.
  void Start(int width, int height, int bits = 32) {
    screen.SetDisplayModeValues(width, height, bits);
    ASSERT_TRUE(screen.CreateRenderer());
    EXPECT_EQ(screen.GetLastError(), SCREEN_OK);
    device = RecordRendererDevice();
  }
  // These read the presentation parameters held by the renderer, not the screen's own getters, so
  // a test can check that both agree.
  UINT DeviceWidth() const { return g_RendererD3D8.present.BackBufferWidth; }
  UINT DeviceHeight() const { return g_RendererD3D8.present.BackBufferHeight; }

  ScopedD3D8Profile profile;
  CScreen screen;
  RecordingDevice* device = nullptr;
};

// With a fixed resolution the logical size stays at 320 while the device's back buffer takes the
// viewport's 640 x 400, giving scales 2.0 and 400/240.
TEST_F(ScreenWithRenderer, FixedResolutionBackBufferFollowsTheViewport) {
  Start(320, 240);
  screen.ResizeBackBuffer(640, 400);
  EXPECT_EQ(DeviceWidth(), 640u);
  EXPECT_EQ(DeviceHeight(), 400u);
  EXPECT_EQ(screen.GetScaleX(), 2.0f);
  EXPECT_EQ(screen.GetScaleY(), 1.6666666f);
  EXPECT_EQ(screen.GetLogicalWidth(), 320);
}

// The first resize succeeds; the lost check is set only afterwards, so only the 960 x 720 resize
// fails. Size, scales and device keep the 640 x 480 values.
TEST_F(ScreenWithRenderer, FailedResizeKeepsTheOldSizeAndScales) {
  Start(320, 240);
  screen.ResizeBackBuffer(640, 480);
  profile->deviceCheck = PzeD3D8DeviceCheck::Lost;
  screen.ResizeBackBuffer(960, 720);
  EXPECT_EQ(screen.GetBackBufferWidth(), 640);
  EXPECT_EQ(screen.GetBackBufferHeight(), 480);
  EXPECT_EQ(screen.GetScaleX(), 2.0f);
  EXPECT_EQ(screen.GetScaleY(), 2.0f);
  EXPECT_EQ(DeviceWidth(), 640u);
}

// Because resets is compared with 0 after Forget, only the 0 x 0 resize is measured, and it must
// not reset the device.
TEST_F(ScreenWithRenderer, MinimisedWindowKeepsTheBuffers) {
  Start(320, 240);
  screen.ResizeBackBuffer(640, 480);
  device->Forget();
  screen.ResizeBackBuffer(0, 0);
  EXPECT_EQ(device->resets, 0);
  EXPECT_EQ(screen.GetBackBufferWidth(), 640);
  EXPECT_EQ(screen.GetScaleX(), 2.0f);
  EXPECT_EQ(DeviceWidth(), 640u);
}

// Flexible resolution is switched on before the renderer starts. From then on each logical size
// becomes the back buffer and device size, so both scales stay 1.
TEST_F(ScreenWithRenderer, FlexibleResolutionKeepsBackBufferAndLogicalSizeEqual) {
  screen.SetFlexibleResolution(true);
  Start(320, 240);
  screen.SetLogicalSize(500, 300);
  EXPECT_EQ(screen.GetBackBufferWidth(), 500);
  EXPECT_EQ(screen.GetBackBufferHeight(), 300);
  EXPECT_EQ(DeviceWidth(), 500u);
  EXPECT_EQ(DeviceHeight(), 300u);
  EXPECT_EQ(screen.GetScaleX(), 1.0f);
  EXPECT_EQ(screen.GetScaleY(), 1.0f);

  // A size the device cannot take (lost, or a minimised window) changes nothing.
  profile->deviceCheck = PzeD3D8DeviceCheck::Lost;
  screen.SetLogicalSize(800, 600);
  profile->deviceCheck = PzeD3D8DeviceCheck::Ok;
  screen.SetLogicalSize(0, 0);
  EXPECT_EQ(screen.GetLogicalWidth(), 500);
  EXPECT_EQ(screen.GetLogicalHeight(), 300);
  EXPECT_EQ(screen.GetBackBufferWidth(), 500);
  EXPECT_EQ(DeviceWidth(), 500u);
  EXPECT_EQ(screen.GetScaleX(), 1.0f);
}

// The full-screen request is dropped outright: the flag stays false and the device is never reset.
TEST_F(ScreenWithRenderer, FlexibleResolutionNeverGoesFullScreen) {
  screen.SetFlexibleResolution(true);
  Start(320, 240);
  device->Forget();
  screen.SetFullScreen(true);
  EXPECT_FALSE(screen.IsFullScreen());
  EXPECT_EQ(device->resets, 0);
  EXPECT_EQ(screen.GetBackBufferWidth(), 320);
}

TEST_F(ScreenWithRenderer, LeavingFullScreenRestoresTheWindowedBackBuffer) {
  Start(320, 240);
  screen.SetLogicalSize(160, 120);
  screen.SetFullScreen(true);
  EXPECT_TRUE(screen.IsFullScreen());
  screen.ResizeBackBuffer(960, 720);  // what the full-screen viewport asks for
  EXPECT_EQ(screen.GetScaleX(), 6.0f);
  screen.SetFullScreen(false);
  EXPECT_FALSE(screen.IsFullScreen());
  EXPECT_EQ(screen.GetBackBufferWidth(), 320);
  EXPECT_EQ(screen.GetBackBufferHeight(), 240);
  EXPECT_EQ(DeviceWidth(), 320u);
  EXPECT_EQ(screen.GetScaleX(), 2.0f);
  EXPECT_EQ(screen.GetScaleY(), 2.0f);
}

// Without a renderer, the flag changes while the back buffer size stays as the display mode set
// it.
TEST(Screen, FullScreenWithoutRendererOnlyStoresTheFlag) {
  CScreen screen;
  screen.SetDisplayModeValues(320, 240, 32);
  screen.SetFullScreen(true);
  EXPECT_TRUE(screen.IsFullScreen());
  EXPECT_EQ(screen.GetBackBufferWidth(), 320);
  screen.SetFullScreen(false);
  EXPECT_FALSE(screen.IsFullScreen());
}

// The name field only labels the generated test.
struct StartFailure {
  const char* name;
  int bits;
  std::vector<D3DFORMAT> depths;
  std::vector<D3DFORMAT> textures;
  DWORD vertexProcessing;
  ScreenErrorCode code;
};

class ScreenStartFailures : public testing::TestWithParam<StartFailure> {};

// Every failed start must leave no renderer and a code whose text differs from the success text.
// Afterwards Render does nothing harmful, and RenderToImage returns null.
TEST_P(ScreenStartFailures, LeaveNoRendererAndAFailureCode) {
  // The profile is created before the screen, so the failing device setup it describes is in place
  // when CreateRenderer runs.
  ScopedD3D8Profile profile;
  const StartFailure& c = GetParam();
  profile->depthFormats = c.depths;
  profile->textureFormats = c.textures;
  profile->vertexProcessing = c.vertexProcessing;
  CScreen screen;
  screen.SetDisplayModeValues(320, 240, c.bits);
  EXPECT_FALSE(screen.CreateRenderer());
  EXPECT_EQ(screen.GetRenderer(), nullptr);
  EXPECT_EQ(screen.GetLastError(), c.code);
  EXPECT_STRNE(screen.GetLastErrorText(), CScreen::GetErrorText(SCREEN_OK));
  screen.Render();  // nothing to draw with, and no harm
  EXPECT_EQ(screen.RenderToImage(320, 240), nullptr);
}

// All three vertex-processing flags offered; the case that passes 0 offers none, and device
// creation fails with SCREEN_NO_DEVICE.
const DWORD kAllModes = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                        D3DCREATE_SOFTWARE_VERTEXPROCESSING;
// The NoMaskFormat case keeps only the first of these three formats, and the start then ends with
// SCREEN_UNKNOWN_FAILURE.
const std::vector<D3DFORMAT> kTextures = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8};

// An 8-bit desktop fails at the depth-format step even though D24S8 is offered, just as an empty
// depth list does.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScreenStartFailures,
    testing::Values(
        StartFailure{"EightBitDesktop", 8, {D3DFMT_D24S8}, kTextures, kAllModes, SCREEN_NO_DEPTH_FORMAT},
        StartFailure{"NoDepthFormat", 32, {}, kTextures, kAllModes, SCREEN_NO_DEPTH_FORMAT},
        StartFailure{"NoDevice", 32, {D3DFMT_D24S8}, kTextures, 0, SCREEN_NO_DEVICE},
        StartFailure{"NoMaskFormat", 32, {D3DFMT_D24S8}, {D3DFMT_X8R8G8B8}, kAllModes, SCREEN_UNKNOWN_FAILURE}),
    [](const testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

// On every desktop depth: a 16-bit back buffer keeps 5, 6 and 5 bits.
struct DesktopCase {
  int bits;
  // shown holds the expected RGB of every pixel, compared without alpha.
  uint32_t shown;
};

class ScreenOnDesktop : public ScreenWithRenderer, public testing::WithParamInterface<DesktopCase> {};

TEST_P(ScreenOnDesktop, FramesShowTheBackgroundColour) {
  Start(32, 24, GetParam().bits);
  screen.SetBackgroundColour(0xFF336699);
  device->Forget();
  screen.Render();
  EXPECT_EQ(device->presents, 1);
  std::vector<uint32_t> frame = ReadTarget(g_RendererD3D8.device, 32, 24, nullptr, g_RendererD3D8.displayFormat);
  ASSERT_EQ(frame.size(), 32u * 24u);
  // ASSERT stops at the first wrong pixel instead of reporting all 768.
  for (uint32_t p : frame) ASSERT_EQ(p & 0xFFFFFF, GetParam().shown);
}

// The 16-bit value matches cutting 0x336699 to 5, 6 and 5 bits and filling the low bits from the
// top ones: red 0x33 becomes 6 and reads back as 0x31, green 0x66 becomes 25 (0x65), blue 0x99
// becomes 19 (0x9C).
INSTANTIATE_TEST_SUITE_P(Depths, ScreenOnDesktop,
                         testing::Values(DesktopCase{32, 0x336699}, DesktopCase{24, 0x336699},
                                         DesktopCase{16, 0x31659C}),
                         [](const testing::TestParamInfo<DesktopCase>& info) {
                           return std::to_string(info.param.bits) + "Bits";
                         });

// A device needing a reset gets one reset on the next Render, with no scene and no present. The
// renderer's states come back (depth test on again) and the background colour is kept; the
// following Render presents once.
TEST_F(ScreenWithRenderer, AResetDeviceSkipsOneFrameAndGetsItsStatesBack) {
  Start(32, 24);
  screen.SetBackgroundColour(0xFF336699);
  screen.GetRenderer()->SetDepthTest(false, false);
  profile->deviceCheck = PzeD3D8DeviceCheck::NotReset;
  device->Forget();
  screen.Render();
  EXPECT_EQ(device->resets, 1);
  EXPECT_EQ(device->scenes, 0);
  EXPECT_EQ(device->presents, 0);
  EXPECT_TRUE(screen.GetRenderer()->GetDepthTest());
  EXPECT_EQ(screen.GetBackgroundColour(), 0xFF336699u);
  screen.Render();
  EXPECT_EQ(device->presents, 1);
}

TEST_F(ScreenWithRenderer, ALostDeviceSkipsFrames) {
  Start(32, 24);
  profile->deviceCheck = PzeD3D8DeviceCheck::Lost;
  device->Forget();
  screen.Render();
  screen.Render();
  EXPECT_EQ(device->scenes, 0);
  EXPECT_EQ(device->presents, 0);
}

// The test owns the returned bitmap. Rendering to 160 x 120 must not leave the capture's scales or
// back buffer size behind.
TEST_F(ScreenWithRenderer, RenderToImageRestoresTheScales) {
  Start(640, 400);
  screen.SetLogicalSize(320, 240);
  screen.SetBackgroundColour(0xFF00FF00);
  std::unique_ptr<CBitmap> image(screen.RenderToImage(160, 120));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 160);
  EXPECT_EQ(screen.GetScaleX(), 2.0f);
  EXPECT_EQ(screen.GetScaleY(), 1.6666666f);
  EXPECT_EQ(DeviceWidth(), 640u);
}

// The scales are 40/20 = 2.0 and 30/20 = 1.5, so the logical rect (10, 10)-(20, 20) becomes the
// device rect (20, 15)-(40, 30), applied through one recorded clear. ResetClipRect then restores
// the full screen.
TEST_F(ScreenWithRenderer, ClipRectsAreScaledAndTruncated) {
  Start(40, 30);
  screen.SetLogicalSize(20, 20);  // scales 2.0 and 1.5
  device->Forget();
  EXPECT_TRUE(screen.SetClipRect(10, 10, 20, 20));
  ASSERT_EQ(device->clears.size(), 1u);
  const D3DRECT& r = device->clears[0].rect;
  EXPECT_EQ(r.x1, 20);
  EXPECT_EQ(r.y1, 15);
  EXPECT_EQ(r.x2, 40);
  EXPECT_EQ(r.y2, 30);
  screen.ResetClipRect();
}

// A null image gives no texture. Releasing the texture that is currently set also clears the
// renderer's current texture.
TEST_F(ScreenWithRenderer, TexturesThroughTheScreen) {
  Start(16, 16);
  EXPECT_EQ(screen.CreateTextureFromImage(nullptr), nullptr);
  CBitmap image(4, 4, PF_A8R8G8B8, nullptr);
  RenderTexture texture = screen.CreateTextureFromImage(&image);
  EXPECT_NE(texture, nullptr);
  screen.SetTexture(texture);
  screen.ReleaseTexture(texture);
  EXPECT_EQ(g_RendererD3D8.currentTexture, nullptr);
}

}  // namespace
