// The renderer's cached states, its base state, the colour-write fallback,
// clipping, device checks and resets.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "image/CBitmap.h"

namespace {

// The back buffer that Init makes is 16 by 16 pixels, and Frame reads it at that size. Coverage
// and Rects lay out one character per pixel on the same grid.
constexpr int kWidth = 16;
constexpr int kHeight = 16;

// Each test starts on an initialised renderer whose device calls are recorded. The calls made by
// the base state are dropped first, so the counts and last values a test reads come only from its
// own calls.
class RendererStates : public testing::Test {
 protected:
  // The order matters. Init must succeed before the device can be wrapped for recording.
  // ResetRenderStates applies the base state, and Forget then clears those calls, so StateCalls
  // starts at zero.
  void Start() {
    ASSERT_TRUE(renderer.Init(nullptr, nullptr, kWidth, kHeight, 32));
    device = RecordRendererDevice();
    renderer.ResetRenderStates();
    device->Forget();
  }
  // Fixtures that set delayStart skip this. Their test edits the profile first and then calls
  // Start itself, because Init reads the profile.
  void SetUp() override {
    if (!delayStart) Start();
  }
  // The top byte of each pixel is masked off, so comparisons ignore alpha. For example, 0xFF0000FF
  // reads as 0x0000FF.
  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> pixels = ReadTarget(g_RendererD3D8.device, kWidth, kHeight);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }
  // Counts the render-state and texture-stage-state calls recorded since the last Forget. Zero
  // means the renderer's cache kept a set from reaching the device.
  int StateCalls() const { return int(device->renderStates.size() + device->stageStates.size()); }
  // Scans every recorded stage-state call and keeps the value of the last one of this type, so a
  // later call wins. The stage is not checked. The starting value comes back unchanged when no
  // call of this type was recorded.
  DWORD LastStageState(D3DTEXTURESTAGESTATETYPE state) const {
    DWORD value = 0xDEADBEEF;
    for (const auto& s : device->stageStates)
      if (s.first == state) value = s.second;
    return value;
  }

  // The profile is declared before the renderer, so it is constructed first and destroyed last,
  // around the renderer's whole life.
  ScopedD3D8Profile profile;
  CRendererD3D8 renderer;
  // Stays null until Start has run.
  RecordingDevice* device = nullptr;
  bool delayStart = false;
};

// A renderer started on a profile the test sets up first.
class RendererStatesOnProfile : public RendererStates {
 protected:
  // gtest constructs the fixture before it calls SetUp, so setting the flag here is in time to
  // stop the automatic Start.
  RendererStatesOnProfile() { delayStart = true; }
};

// Pairs a setter that takes (value, force) with a getter, so one loop can test every cached
// boolean state the same way.
struct BoolState {
  const char* name;
  std::function<void(CRenderer&, bool, bool)> set;
  std::function<bool(CRenderer&)> get;
};

const BoolState kBoolStates[] = {
    {"ColourWrite", [](CRenderer& r, bool on, bool f) { r.SetColourWrite(on, f); },
     [](CRenderer& r) { return r.GetColourWrite(); }},
    {"Filtering", [](CRenderer& r, bool on, bool f) { r.SetFiltering(on, f); },
     [](CRenderer& r) { return r.GetFiltering(); }},
    {"DepthTest", [](CRenderer& r, bool on, bool f) { r.SetDepthTest(on, f); },
     [](CRenderer& r) { return r.GetDepthTest(); }},
    {"DepthWrite", [](CRenderer& r, bool on, bool f) { r.SetDepthWrite(on, f); },
     [](CRenderer& r) { return r.GetDepthWrite(); }},
};

// For each state: setting the value already cached, without force, must reach no device. Forcing
// the same value must reach the device. A changed value must reach the device and become the
// cached one. The last set puts the original value back, so the next entry starts from the base
// state. Blend mode gets the same check at the end.
TEST_F(RendererStates, CachedValueWithoutForceReachesNoDevice) {
  for (const BoolState& s : kBoolStates) {
    SCOPED_TRACE(s.name);
    const bool cached = s.get(renderer);
    // Forget comes after the read, so only the set calls that follow are counted.
    device->Forget();
    s.set(renderer, cached, false);
    EXPECT_EQ(StateCalls(), 0);
    s.set(renderer, cached, true);
    EXPECT_GT(StateCalls(), 0);
    device->Forget();
    s.set(renderer, !cached, false);
    EXPECT_GT(StateCalls(), 0);
    EXPECT_EQ(s.get(renderer), !cached);
    s.set(renderer, cached, false);
  }
  // Setting mode 1 first makes sure it is the cached mode, whatever the base state left.
  renderer.SetBlendMode(1, false);
  device->Forget();
  renderer.SetBlendMode(1, false);
  EXPECT_EQ(StateCalls(), 0);
  renderer.SetBlendMode(1, true);
  EXPECT_GT(StateCalls(), 0);
}

// The blend mode also sets depth writing: modes 0 and 1 turn it on and mode 2 turns it off. Each
// change is both cached and sent as D3DRS_ZWRITEENABLE.
TEST_F(RendererStates, BlendModeSwitchesDepthWriting) {
  renderer.SetBlendMode(1, false);
  // Depth writing is turned off first so that mode 0 switching it back on can be seen.
  renderer.SetDepthWrite(false, false);
  renderer.SetBlendMode(0, false);
  EXPECT_TRUE(renderer.GetDepthWrite());
  EXPECT_EQ(device->LastState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
  renderer.SetBlendMode(2, false);
  EXPECT_FALSE(renderer.GetDepthWrite());
  EXPECT_EQ(device->LastState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
  renderer.SetBlendMode(1, false);
  EXPECT_TRUE(renderer.GetDepthWrite());
  // Depth writing can still be switched off after the blend mode.
  renderer.SetDepthWrite(false, false);
  EXPECT_FALSE(renderer.GetDepthWrite());
}

struct BlendCase {
  int mode;
  DWORD enable, src, dest;
};

// Each case is run after a Forget, so LastState reads the factors that this mode programmed.
TEST_F(RendererStates, BlendModesProgramTheirFactors) {
  const BlendCase cases[] = {{0, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO},
                             {1, TRUE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
                             {2, TRUE, D3DBLEND_ONE, D3DBLEND_ONE},
                             // Any other mode turns blending on and keeps mode 2's factors.
                             {7, TRUE, D3DBLEND_ONE, D3DBLEND_ONE}};
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.mode);
    device->Forget();
    renderer.SetBlendMode(c.mode, false);
    EXPECT_EQ(renderer.GetBlendMode(), c.mode);
    EXPECT_EQ(device->LastState(D3DRS_ALPHABLENDENABLE), c.enable);
    EXPECT_EQ(device->LastState(D3DRS_SRCBLEND), c.src);
    EXPECT_EQ(device->LastState(D3DRS_DESTBLEND), c.dest);
  }
}

// States are changed before the reset so that it cannot be mistaken for a no-op. Depth testing is
// switched off, yet the reset sends D3DRS_ZENABLE as D3DZB_TRUE. Filtering and blend mode 1 stay
// cached and are sent again, as the expectations below show.
TEST_F(RendererStates, ResetRenderStatesGivesTheBaseState) {
  renderer.SetFiltering(true, false);
  renderer.SetBlendMode(1, false);
  renderer.SetDepthTest(false, false);
  device->Forget();
  renderer.ResetRenderStates();
  EXPECT_EQ(device->LastState(D3DRS_ALPHAREF), 0u);
  EXPECT_EQ(device->LastState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATER));
  EXPECT_EQ(device->LastState(D3DRS_ALPHATESTENABLE), DWORD(TRUE));
  EXPECT_EQ(device->LastState(D3DRS_LIGHTING), DWORD(FALSE));
  EXPECT_EQ(device->LastState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
  EXPECT_EQ(device->LastState(D3DRS_STENCILREF), 0u);
  EXPECT_EQ(device->LastState(D3DRS_STENCILFUNC), DWORD(D3DCMP_NOTEQUAL));
  EXPECT_EQ(device->LastState(D3DRS_STENCILENABLE), DWORD(FALSE));
  EXPECT_EQ(device->LastState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
  EXPECT_EQ(device->LastState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
  EXPECT_EQ(device->LastState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
  // The cached blend mode, filtering and colour writing are applied again.
  EXPECT_EQ(device->LastState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
  // Filtering was cached as on, so both the magnification and minification filters come back
  // linear.
  EXPECT_EQ(LastStageState(D3DTSS_MAGFILTER), DWORD(D3DTEXF_LINEAR));
  EXPECT_EQ(LastStageState(D3DTSS_MINFILTER), DWORD(D3DTEXF_LINEAR));
  // 0xF is the standard D3D mask of all four channels: red 1, green 2, blue 4 and alpha 8.
  EXPECT_EQ(device->LastState(D3DRS_COLORWRITEENABLE), 0xFu);
  EXPECT_TRUE(renderer.GetFiltering());
  ASSERT_FALSE(device->clears.empty());
  const auto& clear = device->clears.back();
  // With this test's profile the clear includes the stencil. The D16-only test below shows that
  // the stencil flag drops out when the depth format has no stencil.
  EXPECT_EQ(clear.flags, DWORD(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL));
  EXPECT_EQ(clear.z, 1.0f);
  EXPECT_EQ(clear.stencil, 0u);
  EXPECT_EQ(g_RendererD3D8.currentTexture, nullptr);
}

// D16 has no stencil bits. The reset therefore sets no stencil state and clears the depth buffer
// alone. Start runs after the profile edit, because Init picks the depth format.
TEST_F(RendererStatesOnProfile, WithoutStencilNoStencilStateIsSet) {
  profile->depthFormats = {D3DFMT_D16};
  Start();
  // Start has already forgotten its own base state, so this second reset is the one whose calls
  // are counted.
  renderer.ResetRenderStates();
  EXPECT_EQ(device->CountState(D3DRS_STENCILENABLE), 0);
  EXPECT_EQ(device->CountState(D3DRS_STENCILFUNC), 0);
  ASSERT_FALSE(device->clears.empty());
  EXPECT_EQ(device->clears.back().flags, DWORD(D3DCLEAR_ZBUFFER));
}

// When the device has the capability, colour writing is a single mask state, 0 or 0xF. Blending is
// left alone: no D3DRS_ALPHABLENDENABLE call is recorded.
TEST_F(RendererStates, ColourWriteMaskWithCaps) {
  renderer.SetBlendMode(1, false);
  device->Forget();
  renderer.SetColourWrite(false, false);
  EXPECT_EQ(device->LastState(D3DRS_COLORWRITEENABLE), 0u);
  EXPECT_EQ(device->CountState(D3DRS_ALPHABLENDENABLE), 0);
  renderer.SetColourWrite(true, false);
  EXPECT_EQ(device->LastState(D3DRS_COLORWRITEENABLE), 0xFu);
}

// Without the capability, "off" becomes blending with factors ZERO and ONE, so the destination
// survives. The target is cleared to blue, 0xFF0000FF, so after two red fills every pixel still
// reads 0x0000FF.
TEST_F(RendererStatesOnProfile, ColourWriteFallsBackToBlending) {
  profile->colourWriteCaps = false;
  Start();
  renderer.BeginScene();
  renderer.Clear(CLEAR_TARGET | CLEAR_DEPTH, 0xFF0000FF, 1.0f, 0);
  renderer.SetBlendMode(1, false);
  device->Forget();

  // Off: blending that keeps the destination, whatever the blend mode asks.
  renderer.SetColourWrite(false, false);
  EXPECT_EQ(device->CountState(D3DRS_COLORWRITEENABLE), 0);
  EXPECT_EQ(device->LastState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
  EXPECT_EQ(device->LastState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ZERO));
  EXPECT_EQ(device->LastState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ONE));
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFF0000);
  renderer.SetBlendMode(0, false);  // a blend mode set meanwhile writes no colour either
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFF0000);
  // Mode 1 is cached again before colour writing returns, so the re-enable below has to program
  // mode 1's factors.
  renderer.SetBlendMode(1, false);
  EXPECT_EQ(Frame(), std::vector<uint32_t>(kWidth * kHeight, 0x0000FF));

  // On again: the cached blend mode is what the device blends with.
  renderer.SetColourWrite(true, false);
  EXPECT_EQ(renderer.GetBlendMode(), 1);
  EXPECT_EQ(device->LastState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
  EXPECT_EQ(device->LastState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
  EXPECT_EQ(device->LastState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
  // Traced with ONE and INVSRCALPHA, where alpha 0x80 is about 0.5. Red is 0x80 from the source
  // plus 0 from the destination, which gives 0x80. Blue is 0 from the source plus 0xFF × 127/255,
  // which gives 0x7F. The tolerance of 1 allows for rounding.
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0x80800000);  // half-transparent red, premultiplied
  uint32_t blended = Frame()[0];
  EXPECT_NEAR(int(blended >> 16 & 0xFF), 0x80, 1);
  EXPECT_NEAR(int(blended & 0xFF), 0x7F, 1);

  // After mode 0 is cached, turning colour writing off and on must program mode 0's own factors:
  // blending off, with ONE and ZERO. The fallback's ZERO and ONE must not be left behind.
  renderer.SetBlendMode(0, false);
  renderer.SetColourWrite(false, false);
  renderer.SetColourWrite(true, false);
  EXPECT_EQ(device->LastState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
  EXPECT_EQ(device->LastState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
  EXPECT_EQ(device->LastState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ZERO));
  renderer.EndScene();
}

// Which pixels of the frame a white quad over everything reached.
std::string Coverage(const std::vector<uint32_t>& frame) {
  // Frame has already masked alpha off, so only pure white counts as reached. Rows end in '\n' so
  // that two maps compare as whole strings.
  std::string rows;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) rows += frame[y * kWidth + x] == 0xFFFFFF ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

// Builds the expected map in the same layout as Coverage. A pixel is '#' when it lies inside any
// of the rectangles, with right and bottom exclusive, so overlapping rectangles give their union.
std::string Rects(std::initializer_list<RECT> rects) {
  std::string rows;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool in = false;
      for (const RECT& r : rects) in |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      rows += in ? '#' : '.';
    }
    rows += '\n';
  }
  return rows;
}

// Under the default profile both clip rectangles return true and add up: the full-screen white
// quad shows through where either one lies. ResetClipRect then lets the quad cover the whole
// frame.
TEST_F(RendererStates, StencilClipIsTheUnionOfItsRectangles) {
  renderer.BeginScene();
  renderer.Clear(CLEAR_TARGET, 0, 1.0f, 0);
  EXPECT_TRUE(renderer.SetClipRect(2, 2, 6, 6));
  EXPECT_TRUE(renderer.SetClipRect(4, 4, 10, 9));
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
  EXPECT_EQ(Coverage(Frame()), Rects({{2, 2, 6, 6}, {4, 4, 10, 9}}));

  renderer.ResetClipRect();
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
  EXPECT_EQ(Coverage(Frame()), Rects({{0, 0, kWidth, kHeight}}));
  renderer.EndScene();
}

// The negative left and top are limited to the frame's corner. The quad covers only columns 0 to 2
// of rows 0 and 1.
TEST_F(RendererStates, ClipRectPastTheCornerStartsThere) {
  renderer.BeginScene();
  renderer.Clear(CLEAR_TARGET, 0, 1.0f, 0);
  renderer.SetClipRect(-5, -3, 3, 2);
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
  EXPECT_EQ(Coverage(Frame()), Rects({{0, 0, 3, 2}}));
  renderer.ResetClipRect();
  renderer.EndScene();
}

// With only D16 there is no stencil, so clipping goes through the viewport. It takes one rectangle
// at a time and sets no stencil state. ResetClipRect restores the full 16 by 16 viewport, after
// which a new rectangle returns true again.
TEST_F(RendererStatesOnProfile, OnlyD16ClipsWithTheViewport) {
  profile->depthFormats = {D3DFMT_D16};
  Start();
  renderer.BeginScene();
  renderer.Clear(CLEAR_TARGET, 0, 1.0f, 0);
  EXPECT_TRUE(renderer.SetClipRect(2, 2, 6, 6));
  // A later rectangle replaces the first, and says that clipping was on.
  EXPECT_FALSE(renderer.SetClipRect(4, 4, 10, 9));
  EXPECT_EQ(device->CountState(D3DRS_STENCILENABLE), 0);
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
  EXPECT_EQ(Coverage(Frame()), Rects({{4, 4, 10, 9}}));

  renderer.ResetClipRect();
  ASSERT_FALSE(device->viewports.empty());
  const D3DVIEWPORT8& restored = device->viewports.back();
  EXPECT_EQ(restored.X, 0u);
  EXPECT_EQ(restored.Y, 0u);
  EXPECT_EQ(restored.Width, DWORD(kWidth));
  EXPECT_EQ(restored.Height, DWORD(kHeight));
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
  EXPECT_EQ(Coverage(Frame()), Rects({{0, 0, kWidth, kHeight}}));
  EXPECT_TRUE(renderer.SetClipRect(1, 1, 2, 2));  // clipping begins again
  renderer.ResetClipRect();
  renderer.EndScene();
}

// When no clip is active, the reset touches no state and clears nothing.
TEST_F(RendererStates, ResetClipRectWithoutClipDoesNothing) {
  renderer.ResetClipRect();
  EXPECT_EQ(StateCalls(), 0);
  EXPECT_TRUE(device->clears.empty());
}

struct CheckCase {
  const char* name;
  PzeD3D8DeviceCheck check;
  int result;
  int resets;
};

class DeviceCheck : public RendererStates, public testing::WithParamInterface<CheckCase> {};

// The profile tells the fake device what to report. Only NotReset leads to a reset, counted once,
// and to DEVICE_RESET. Ok and Lost make none.
TEST_P(DeviceCheck, ReportsReadyResetOrLost) {
  profile->deviceCheck = GetParam().check;
  EXPECT_EQ(renderer.CheckDevice(), GetParam().result);
  EXPECT_EQ(device->resets, GetParam().resets);
}

// The last argument names each instance after its case, for example
// Results/DeviceCheck.ReportsReadyResetOrLost/Lost.
INSTANTIATE_TEST_SUITE_P(Results, DeviceCheck,
                         testing::Values(CheckCase{"Ready", PzeD3D8DeviceCheck::Ok, DEVICE_READY, 0},
                                         CheckCase{"ResetNow", PzeD3D8DeviceCheck::NotReset, DEVICE_RESET, 1},
                                         CheckCase{"Lost", PzeD3D8DeviceCheck::Lost, DEVICE_LOST, 0}),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The profile stays at NotReset, yet the second check reports ready, so a device that has just
// been reset is not reset a second time.
TEST_F(RendererStates, ResetDeviceIsReadyAfterwards) {
  profile->deviceCheck = PzeD3D8DeviceCheck::NotReset;
  EXPECT_EQ(renderer.CheckDevice(), DEVICE_RESET);
  EXPECT_EQ(renderer.CheckDevice(), DEVICE_READY);
}

// A resize to 32 by 24 succeeds and stores that size in the present parameters. A zero width or
// height fails before any reset is tried. A lost device also fails. In both failures the stored 32
// by 24 is kept.
TEST_F(RendererStates, ResizeKeepsTheOldBufferWhenItCannotReset) {
  EXPECT_TRUE(renderer.ResizeBackBuffer(32, 24));
  EXPECT_EQ(g_RendererD3D8.present.BackBufferWidth, 32u);
  EXPECT_EQ(g_RendererD3D8.present.BackBufferHeight, 24u);

  // Minimised: no reset is even tried.
  device->Forget();
  EXPECT_FALSE(renderer.ResizeBackBuffer(0, 0));
  EXPECT_FALSE(renderer.ResizeBackBuffer(40, 0));
  EXPECT_EQ(device->resets, 0);
  EXPECT_EQ(g_RendererD3D8.present.BackBufferWidth, 32u);

  profile->deviceCheck = PzeD3D8DeviceCheck::Lost;
  EXPECT_FALSE(renderer.ResizeBackBuffer(64, 48));
  EXPECT_EQ(g_RendererD3D8.present.BackBufferWidth, 32u);
  EXPECT_EQ(g_RendererD3D8.present.BackBufferHeight, 24u);
  // A later reset uses the kept parameters.
  profile->deviceCheck = PzeD3D8DeviceCheck::NotReset;
  // The reset comes through CheckDevice, and the buffer it makes must be 32 by 24. The read below
  // sees 32 × 24 pixels, and its last pixel, bottom right, holds the clear colour.
  EXPECT_EQ(renderer.CheckDevice(), DEVICE_RESET);
  renderer.ResetRenderStates();
  renderer.BeginScene();
  renderer.Clear(CLEAR_TARGET, 0xFF123456, 1.0f, 0);
  renderer.EndScene();
  std::vector<uint32_t> frame = ReadTarget(g_RendererD3D8.device, 32, 24);
  ASSERT_EQ(frame.size(), 32u * 24u);
  EXPECT_EQ(frame.back() & 0xFFFFFF, 0x123456u);
}

// Every kind of device reset, each followed by the base state as the screen
// restores it: the cached filtering and colour writing still hold on the
// device, so a filtered sprite is drawn filtered.
struct ResetCase {
  const char* name;
  std::function<void(CRendererD3D8&)> reset;
};

class StatesAfterReset : public RendererStates, public testing::WithParamInterface<ResetCase> {};

// A 2 by 1 texture, one black texel and one white, is stretched across the frame with filtering
// cached as on. For the test to pass, each kind of reset followed by ResetRenderStates has to send
// linear filtering to the device again.
TEST_P(StatesAfterReset, CachedFilteringAndColourWritingReachTheDevice) {
  RenderTexture texture = renderer.CreateTexture(2, 1, false);
  ASSERT_NE(texture, nullptr);
  uint8_t* bits = nullptr;
  int pitch = 0, bytes = 0;
  ASSERT_TRUE(renderer.LockTexture(texture, &bits, &pitch, &bytes));
  const uint32_t texels[2] = {0xFF000000u, 0xFFFFFFFFu};
  std::memcpy(bits, texels, sizeof texels);
  renderer.UnlockTexture(texture);
  // Filtering is set before the reset, so only the cache can carry it through.
  renderer.SetFiltering(true, false);

  GetParam().reset(renderer);
  renderer.ResetRenderStates();
  ASSERT_TRUE(renderer.GetFiltering());
  renderer.BeginScene();
  renderer.Clear(CLEAR_TARGET, 0, 1.0f, 0);
  renderer.SetDepthTest(false, false);
  // The corners sit half a pixel outside the frame, so pixel x samples u = (x + 0.5) / 16, while
  // the two texel centres lie at u 0.25 and 0.75.
  SVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFFu, 0, 0},
                     {kWidth - 0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFFu, 1, 0},
                     {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 0.5f, 0xFFFFFFFFu, 1, 1},
                     {-0.5f, kHeight - 0.5f, 0.5f, 0.5f, 0xFFFFFFFFu, 0, 1}};
  renderer.SetTexture(texture);
  renderer.DrawTriangleFan(2, quad);
  renderer.EndScene();
  // Bilinear between a black and a white texel: greys in the middle, where
  // point sampling would jump from black to white.
  const std::vector<uint32_t> frame = Frame();
  // Pixel 7 has u = 7.5/16 ≈ 0.469, which gives a white weight of (0.469 − 0.25) / 0.5 ≈ 0.4375,
  // and 0.4375 × 255 ≈ 0x70. Pixel 8 has u ≈ 0.531, a weight of 0.5625, which gives about 0x8F.
  EXPECT_EQ(frame[kWidth / 2 - 1] & 0xFF, 0x70u);
  EXPECT_EQ(frame[kWidth / 2] & 0xFF, 0x8Fu);

  // Colour writing switched off before the reset stays off after it.
  renderer.SetColourWrite(false, false);
  GetParam().reset(renderer);
  renderer.ResetRenderStates();
  renderer.BeginScene();
  FillQuad(renderer, 0, 0, kWidth, kHeight, 0xFFFF0000u);
  renderer.EndScene();
  // No clear runs in this scene, and the red fill leaves the first pixel black, so colour writing
  // stayed off through the reset.
  EXPECT_EQ(Frame()[0] & 0xFFFFFF, 0u);
  // Colour writing is put back and the texture released, so the cached state goes back to its base
  // value.
  renderer.SetColourWrite(true, false);
  renderer.ReleaseTexture(texture);
}

// Each case reaches the device a different way: a resize to the same size, a lost device reset
// through CheckDevice, and RenderToImage. The lambdas cannot see the fixture, so they reach the
// profile through PzeD3D8_Profile(). The returned bitmap is deleted here.
INSTANTIATE_TEST_SUITE_P(
    Resets, StatesAfterReset,
    testing::Values(ResetCase{"Resize", [](CRendererD3D8& r) { EXPECT_TRUE(r.ResizeBackBuffer(kWidth, kHeight)); }},
                    ResetCase{"LostAndReset",
                              [](CRendererD3D8& r) {
                                PzeD3D8_Profile().deviceCheck = PzeD3D8DeviceCheck::NotReset;
                                EXPECT_EQ(r.CheckDevice(), DEVICE_RESET);
                              }},
                    ResetCase{"RenderToImage",
                              [](CRendererD3D8& r) {
                                CBitmap* image = r.RenderToImage(nullptr, 4, 4, 4, 4);
                                EXPECT_NE(image, nullptr);
                                delete image;
                              }}),
    [](const testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

}  // namespace
