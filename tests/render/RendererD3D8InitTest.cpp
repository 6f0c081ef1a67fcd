// Device creation: the format tables by what the device supports, the
// failure texts on the debugger output, the caps the renderer reports.
#include <win32/pze_testhooks.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "image/CBitmapBuffer.h"

namespace {

struct FormatCase {
  const char* name;
  std::vector<D3DFORMAT> textures;
  D3DFORMAT opaque;
  int opaqueBytes;
  D3DFORMAT alpha;
  int alphaBytes;
  D3DFORMAT mask;
  int maskBytes;
};

class TextureFormatSelection : public testing::TestWithParam<FormatCase> {};

// Each case lists the texture formats the device supports. In order, the expected formats and byte
// counts are for opaque, alpha and mask.
TEST_P(TextureFormatSelection, LastSupportedCandidateWins) {
  ScopedD3D8Profile profile;
  profile->textureFormats = GetParam().textures;
  CRendererD3D8 renderer;
  ASSERT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, 32));
  const SRendererD3D8Record& r = g_RendererD3D8;
  EXPECT_EQ(r.opaqueFormat, GetParam().opaque);
  EXPECT_EQ(r.opaqueBytes, GetParam().opaqueBytes);
  EXPECT_EQ(r.alphaFormat, GetParam().alpha);
  EXPECT_EQ(r.alphaBytes, GetParam().alphaBytes);
  EXPECT_EQ(r.maskFormat, GetParam().mask);
  EXPECT_EQ(r.maskBytes, GetParam().maskBytes);
}

// Expected where no format of that kind is supported; its byte count is 0.
const D3DFORMAT NONE = D3DFMT_UNKNOWN;

INSTANTIATE_TEST_SUITE_P(
    BySupportedSet, TextureFormatSelection,
    testing::Values(
        FormatCase{"Default", {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8}, D3DFMT_X8R8G8B8, 4, D3DFMT_A8R8G8B8, 4,
                   D3DFMT_A8, 1},
        FormatCase{"Only16Bit",
                   {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5},
                   D3DFMT_R5G6B5, 2, D3DFMT_A1R5G5B5, 2, D3DFMT_A1R5G5B5, 2},
        FormatCase{"LaterOpaqueReplacesEarlier",
                   {D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_A8},
                   D3DFMT_R8G8B8, 3, NONE, 0, D3DFMT_A8, 1},
        FormatCase{"LaterAlphaReplacesEarlier",
                   {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8},
                   NONE, 0, D3DFMT_A4R4G4B4, 2, D3DFMT_A8, 1},
        FormatCase{"A8AfterA4L4", {D3DFMT_A4L4, D3DFMT_A8}, NONE, 0, NONE, 0, D3DFMT_A8, 1},
        FormatCase{"OneByteGroupBeatsTwo", {D3DFMT_A8L8, D3DFMT_A4L4}, NONE, 0, NONE, 0, D3DFMT_A4L4, 1},
        FormatCase{"A8L8LastOfTwoByteGroup",
                   {D3DFMT_A4R4G4B4, D3DFMT_A8L8},
                   NONE, 0, D3DFMT_A4R4G4B4, 2, D3DFMT_A8L8, 2},
        FormatCase{"A8R3G3B2", {D3DFMT_A1R5G5B5, D3DFMT_A8R3G3B2}, NONE, 0, D3DFMT_A1R5G5B5, 2, D3DFMT_A8R3G3B2, 2},
        FormatCase{"FourByteMaskWhenNothingSmaller",
                   {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
                   D3DFMT_X8R8G8B8, 4, D3DFMT_A8R8G8B8, 4, D3DFMT_A8R8G8B8, 4},
        FormatCase{"A2B10G10R10", {D3DFMT_A2B10G10R10}, NONE, 0, NONE, 0, D3DFMT_A2B10G10R10, 4}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

struct DepthCase {
  const char* name;
  std::vector<D3DFORMAT> depths;
  D3DFORMAT chosen;
  bool stencil;
};

class DepthFormatSelection : public testing::TestWithParam<DepthCase> {};

// The profile lists supported formats in any order. In every case D16 is listed first, yet a
// stencil format is chosen whenever one is supported, so the renderer's own order of preference
// decides.
TEST_P(DepthFormatSelection, FirstSupportedCandidate) {
  ScopedD3D8Profile profile;
  profile->depthFormats = GetParam().depths;
  CRendererD3D8 renderer;
  ASSERT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, 32));
  EXPECT_EQ(g_RendererD3D8.depthFormat, GetParam().chosen);
  EXPECT_EQ(g_RendererD3D8.stencil, GetParam().stencil);
  // The chosen format must also be the one the present parameters ask the device to create.
  EXPECT_EQ(g_RendererD3D8.present.AutoDepthStencilFormat, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    BySupportedSet, DepthFormatSelection,
    testing::Values(DepthCase{"D24S8First", {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D15S1}, D3DFMT_D24S8, true},
                    DepthCase{"D24X4S4", {D3DFMT_D16, D3DFMT_D24X4S4}, D3DFMT_D24X4S4, true},
                    DepthCase{"D15S1", {D3DFMT_D16, D3DFMT_D15S1}, D3DFMT_D15S1, true},
                    DepthCase{"OnlyD16HasNoStencil", {D3DFMT_D16}, D3DFMT_D16, false}),
    [](const testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

// The software device takes the back buffer of every desktop depth the
// renderer names, with a depth buffer that has a stencil.
TEST(RendererD3D8Init, BackBufferFormatFollowsTheColourDepth) {
  ScopedD3D8Profile profile;
  const std::pair<int, D3DFORMAT> cases[] = {
      {16, D3DFMT_R5G6B5}, {24, D3DFMT_R8G8B8}, {32, D3DFMT_X8R8G8B8}};
  // A fresh renderer for each depth; the results are read from the global record after each Init.
  for (const auto& [bits, format] : cases) {
    CRendererD3D8 renderer;
    ASSERT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, bits)) << bits;
    EXPECT_EQ(g_RendererD3D8.displayFormat, format) << bits;
    EXPECT_EQ(g_RendererD3D8.present.BackBufferFormat, format) << bits;
    EXPECT_EQ(g_RendererD3D8.depthFormat, D3DFMT_D24S8) << bits;
    EXPECT_TRUE(g_RendererD3D8.stencil) << bits;
  }
}

struct FailureCase {
  const char* name;
  int bits;
  std::vector<D3DFORMAT> depths;
  std::vector<D3DFORMAT> textures;
  // The creation modes the profile accepts; 0 makes every device creation attempt fail.
  DWORD vertexProcessing;
  CRendererD3D8::InitFailure failure;
  const char* text;
};

class InitFailures : public testing::TestWithParam<FailureCase> {};

// Each failure must print exactly one line, record its cause and leave both global interface
// pointers null.
TEST_P(InitFailures, WriteTheirTextAndLeaveNothing) {
  ScopedD3D8Profile profile;
  const FailureCase& c = GetParam();
  profile->depthFormats = c.depths;
  profile->textureFormats = c.textures;
  profile->vertexProcessing = c.vertexProcessing;
  PzeWin32_ScopedDebugCapture debug;
  CRendererD3D8 renderer;
  EXPECT_FALSE(renderer.Init(nullptr, nullptr, 64, 48, c.bits));
  EXPECT_EQ(debug.output, std::string("CRendererD3D8::Init - ") + c.text + "\n");
  EXPECT_EQ(renderer.GetInitFailure(), c.failure);
  EXPECT_EQ(g_RendererD3D8.device, nullptr);
  EXPECT_EQ(g_RendererD3D8.direct3d, nullptr);
}

// All three vertex processing modes accepted.
const DWORD kAllModes = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                        D3DCREATE_SOFTWARE_VERTEXPROCESSING;
const std::vector<D3DFORMAT> kDefaultTextures = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8};

INSTANTIATE_TEST_SUITE_P(
    Steps, InitFailures,
    testing::Values(
        FailureCase{"EightBitDisplay", 8, {D3DFMT_D24S8}, kDefaultTextures, kAllModes,
                    CRendererD3D8::INIT_NO_BACK_BUFFER_FORMAT, "Unable to select a suitable back buffer format."},
        FailureCase{"NoDepthFormat", 32, {}, kDefaultTextures, kAllModes, CRendererD3D8::INIT_NO_DEPTH_FORMAT,
                    "Unable to select a suitable depth/stencil buffer format."},
        FailureCase{"NoVertexProcessing", 32, {D3DFMT_D24S8}, kDefaultTextures, 0, CRendererD3D8::INIT_NO_DEVICE,
                    "Unable to find a suitable vertex processing mode"},
        FailureCase{"NoMaskFormat", 32, {D3DFMT_D24S8}, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}, kAllModes,
                    CRendererD3D8::INIT_NO_MASK_FORMAT, "Unable to select texture format for depth masking"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(RendererD3D8Init, SoftwareVertexProcessingIsTheLastTry) {
  ScopedD3D8Profile profile;
  // Only software vertex processing is accepted, yet Init succeeds, so that mode is among the
  // modes tried.
  profile->vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  CRendererD3D8 renderer;
  EXPECT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, 32));
}

TEST(RendererD3D8Init, PresentParametersDescribeAWindowedDiscardChain) {
  ScopedD3D8Profile profile;
  CRendererD3D8 renderer;
  ASSERT_TRUE(renderer.Init(nullptr, nullptr, 320, 200, 32));
  const D3DPRESENT_PARAMETERS& pp = g_RendererD3D8.present;
  EXPECT_EQ(pp.BackBufferWidth, 320u);
  EXPECT_EQ(pp.BackBufferHeight, 200u);
  EXPECT_EQ(pp.BackBufferCount, 1u);
  EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_TRUE(pp.Windowed);
  EXPECT_TRUE(pp.EnableAutoDepthStencil);
}

// With the default profile: non-power-of-two sizes, 8192 texels a side, colour write caps and a
// half-texel offset.
TEST(RendererD3D8Init, CapsComeFromTheDevice) {
  ScopedD3D8Profile profile;
  {
    CRendererD3D8 renderer;
    ASSERT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, 32));
    EXPECT_TRUE(renderer.SupportsNonPow2Textures());
    EXPECT_EQ(renderer.GetMaxTextureWidth(), 8192);
    EXPECT_EQ(renderer.GetMaxTextureHeight(), 8192);
    EXPECT_TRUE(g_RendererD3D8.colourWriteCaps);
    EXPECT_EQ(renderer.GetTexelOffset(), 0.5f);
  }
  profile->pow2TexturesOnly = true;
  profile->maxTextureWidth = 2048;
  profile->maxTextureHeight = 1024;
  profile->colourWriteCaps = false;
  {
    CRendererD3D8 renderer;
    ASSERT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, 32));
    EXPECT_FALSE(renderer.SupportsNonPow2Textures());
    EXPECT_EQ(renderer.GetMaxTextureWidth(), 2048);
    EXPECT_EQ(renderer.GetMaxTextureHeight(), 1024);
    EXPECT_FALSE(g_RendererD3D8.colourWriteCaps);
  }
  // Conditional support still needs powers of two for plain textures.
  profile->nonPow2Conditional = true;
  {
    CRendererD3D8 renderer;
    ASSERT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, 32));
    EXPECT_FALSE(renderer.SupportsNonPow2Textures());
  }
}

TEST(RendererD3D8Init, ShutdownForgetsTheDevice) {
  ScopedD3D8Profile profile;
  CRendererD3D8 renderer;
  ASSERT_TRUE(renderer.Init(nullptr, nullptr, 64, 48, 32));
  renderer.Shutdown();
  EXPECT_EQ(g_RendererD3D8.device, nullptr);
  EXPECT_EQ(g_RendererD3D8.direct3d, nullptr);
  // After Shutdown the renderer reports the device as lost, since it no longer has one.
  EXPECT_EQ(renderer.CheckDevice(), DEVICE_LOST);
  renderer.Shutdown();  // a second time does nothing
}

}  // namespace
