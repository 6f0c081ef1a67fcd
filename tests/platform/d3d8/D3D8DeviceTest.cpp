// The device outside the rasterizer: creation and the profile's switches,
// reference counts, resources and their failures, formats, copies, resets
// and the device check.
#include <cstring>

#include "D3D8TestDevice.h"

namespace {

// Opaque red in ARGB, used to clear and then counted with Count.
constexpr DWORD kRed = 0xFFFF0000u;
// Hardware vertex processing, which a profile set to software only refuses.
constexpr DWORD kHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;

using Device = D3D8Test;

// Version 31 gets no object.
TEST_F(Device, CreateOnlyKnownVersions) {
  EXPECT_EQ(Direct3DCreate8(31), nullptr);
  IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  // A new object starts with a count of 1: AddRef gives 2, and two Releases take it to 0.
  EXPECT_EQ(d3d->AddRef(), 2u);
  EXPECT_EQ(d3d->Release(), 1u);
  EXPECT_EQ(d3d->Release(), 0u);
}

TEST_F(Device, DefaultProfileFormats) {
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  // Both helpers query adapter 0 as HAL: one for textures, one for depth-stencil surfaces.
  auto tex = [&](D3DFORMAT display, D3DFORMAT f) {
    return d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE, f);
  };
  auto depth = [&](D3DFORMAT display, D3DFORMAT f) {
    return d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, f);
  };
  EXPECT_EQ(tex(D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8), D3D_OK);
  EXPECT_EQ(tex(D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8), D3D_OK);
  EXPECT_EQ(tex(D3DFMT_X8R8G8B8, D3DFMT_A8), D3D_OK);
  // The default texture list has X8R8G8B8, A8R8G8B8 and A8, but not A4L4 or R5G6B5.
  EXPECT_EQ(tex(D3DFMT_X8R8G8B8, D3DFMT_A4L4), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(tex(D3DFMT_X8R8G8B8, D3DFMT_R5G6B5), D3DERR_NOTAVAILABLE);
  // The desktops of 32, 16 and 24 bits, each with the one depth format.
  for (D3DFORMAT display : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R8G8B8}) {
    EXPECT_EQ(tex(display, D3DFMT_X8R8G8B8), D3D_OK) << display;
    EXPECT_EQ(depth(display, D3DFMT_D24S8), D3D_OK) << display;
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, display, display, D3DFMT_D24S8), D3D_OK) << display;
  }
  // X1R5G5B5 is no display format in the default profile, so a texture query against it fails too.
  EXPECT_EQ(tex(D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(depth(D3DFMT_X8R8G8B8, D3DFMT_D24S8), D3D_OK);
  // D24S8 is the only depth format; D16 and D15S1 are refused.
  EXPECT_EQ(depth(D3DFMT_X8R8G8B8, D3DFMT_D16), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8), D3D_OK);
  EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D15S1),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(tex(D3DFMT_X8R8G8B8, D3DFMT_A2W10V10U10), D3DERR_NOTAVAILABLE);
  D3DDISPLAYMODE mode;
  ASSERT_EQ(d3d_->GetAdapterDisplayMode(0, &mode), D3D_OK);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
}

TEST_F(Device, ProfileDrivesFormatsAndVertexProcessing) {
  // The profile is changed before Direct3DCreate8 here; CapsFollowTheProfile shows changes made
  // after device creation reach later GetDeviceCaps calls.
  PzeD3D8Profile& p = PzeD3D8_Profile();
  p.displayFormats = {D3DFMT_R5G6B5};
  p.depthFormats = {D3DFMT_D16};
  p.textureFormats = {D3DFMT_A4L4, D3DFMT_A8L8};
  p.vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  // Only listed texture formats pass, so A8 is now refused.
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_A8L8), D3D_OK);
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_A8),
            D3DERR_NOTAVAILABLE);
  D3DPRESENT_PARAMETERS pp = Params(16, 16, D3DFMT_R5G6B5, D3DFMT_D16);
  // With the profile set to software processing, hardware and mixed requests fail and device_
  // stays null.
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, kHardware, &pp, &device_), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device_, nullptr);
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device_),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_),
            D3D_OK);
  ASSERT_NE(device_, nullptr);
  // D16 has no stencil: clearing it is refused.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  // D16 can still be cleared as a depth buffer.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
}

TEST_F(Device, CapsFollowTheProfile) {
  MakeDevice(8, 8);
  D3DCAPS8 caps;
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
  // The default profile reports colour write masking, no power-of-two rule and sides of 8192.
  EXPECT_TRUE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE);
  EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
  EXPECT_EQ(caps.MaxTextureWidth, 8192u);
  EXPECT_EQ(caps.MaxTextureHeight, 8192u);
  // Textures up to the reported sides are made; beyond them, none.
  for (UINT w : {8192u, 1u}) {
    IDirect3DTexture8* t = nullptr;
    // With w = 8192, 8192 x 1 is made and 8193 x 1 refused. With w = 1, 1 x 8192 is made and the
    // (w == 1) term makes the refused one 2 x 8193.
    EXPECT_EQ(device_->CreateTexture(w, 8193 - w, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    if (t) t->Release();
    EXPECT_EQ(device_->CreateTexture(w + 1, 8193 - w + (w == 1), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t),
              D3DERR_INVALIDCALL);
  }
  PzeD3D8Profile& p = PzeD3D8_Profile();
  p.colourWriteCaps = false;
  p.pow2TexturesOnly = true;
  p.maxTextureWidth = 2048;
  p.maxTextureHeight = 1024;
  // The changed profile fields reach this GetDeviceCaps call.
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_FALSE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE);
  EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
  // The conditional non-power-of-two bit stays off until its own switch is set.
  EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
  EXPECT_EQ(caps.MaxTextureWidth, 2048u);
  EXPECT_EQ(caps.MaxTextureHeight, 1024u);
  p.nonPow2Conditional = true;
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
}

struct SizeCase {
  UINT w, h;
  bool pow2Only;
  HRESULT expected;
};

TEST_F(Device, TextureSizesAndFailures) {
  MakeDevice(8, 8);
  PzeD3D8_Profile().maxTextureWidth = 1024;
  PzeD3D8_Profile().maxTextureHeight = 512;
  // Limits are 1024 x 512. 320 x 200 passes until textures must be powers of two, 512 x 256 passes
  // under that rule, and zero sides, a 2048 width and a 1024 height fail.
  for (SizeCase c : {SizeCase{320, 200, false, D3D_OK}, SizeCase{320, 200, true, D3DERR_INVALIDCALL},
                     SizeCase{512, 256, true, D3D_OK}, SizeCase{0, 16, false, D3DERR_INVALIDCALL},
                     SizeCase{16, 0, false, D3DERR_INVALIDCALL}, SizeCase{1024, 512, false, D3D_OK},
                     SizeCase{2048, 16, false, D3DERR_INVALIDCALL}, SizeCase{16, 1024, false, D3DERR_INVALIDCALL}}) {
    PzeD3D8_Profile().pow2TexturesOnly = c.pow2Only;
    // A non-null start value lets the check below prove that a failure writes nullptr.
    IDirect3DTexture8* t = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(device_->CreateTexture(c.w, c.h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), c.expected)
        << c.w << "x" << c.h;
    if (t) t->Release();
    if (FAILED(c.expected)) {
      EXPECT_EQ(t, nullptr);
    }
  }
  PzeD3D8_Profile().pow2TexturesOnly = false;
  IDirect3DTexture8* t = nullptr;
  // A4L4 is absent from the texture list, and here that gives INVALIDCALL rather than
  // NOTAVAILABLE.
  EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A4L4, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
  // A level count of 0 is refused.
  EXPECT_EQ(device_->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
  PzeD3D8_Profile().failTextureCreation = true;
  // failTextureCreation makes creation return E_OUTOFMEMORY and leave t null.
  EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), E_OUTOFMEMORY);
  EXPECT_EQ(t, nullptr);
  PzeD3D8_Profile().failTextureCreation = false;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  PzeD3D8_Profile().failTextureLock = true;
  // pBits starts null, so the check below shows a failed lock left it so.
  D3DLOCKED_RECT lr{0, nullptr};
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(lr.pBits, nullptr);
  PzeD3D8_Profile().failTextureLock = false;
  // The texture has one level, so only level 0 can be locked.
  EXPECT_EQ(t->LockRect(1, &lr, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
  // A second lock while locked is refused, and only one unlock succeeds.
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
  EXPECT_EQ(t->UnlockRect(0), D3D_OK);
  EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);
  t->Release();
}

TEST_F(Device, SurfaceSizesFailCleanly) {
  MakeDevice(8, 8);
  IDirect3DSurface8* s = nullptr;
  // Zero width, sides of 2^20, zero height and D16 depth, which the default profile lacks, are
  // each refused, and s stays null throughout.
  EXPECT_EQ(device_->CreateImageSurface(0, 4, D3DFMT_X8R8G8B8, &s), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateRenderTarget(1u << 20, 1u << 20, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, &s),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateDepthStencilSurface(64, 0, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &s), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateDepthStencilSurface(64, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, &s), D3DERR_INVALIDCALL);
  EXPECT_EQ(s, nullptr);
}

TEST_F(Device, NewTexturesAreZeroFilled) {
  MakeDevice(4, 4);
  IDirect3DTexture8* t = nullptr;
  ASSERT_EQ(device_->CreateTexture(3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(static_cast<uint8_t*>(lr.pBits)[y * lr.Pitch + x], 0);
  t->UnlockRect(0);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(t->GetLevelDesc(0, &desc), D3D_OK);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Width, 3u);
  EXPECT_EQ(desc.Height, 2u);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  t->Release();
}

struct FormatCase {
  D3DFORMAT format;
  uint32_t bytes;  // little-endian texel
  DWORD argb;      // what it samples as
};

TEST_F(Device, TextureFormatsSampleAsDocumented) {
  const FormatCase cases[] = {
      {D3DFMT_R5G6B5, 0xF81F, 0xFFFF00FFu},      {D3DFMT_R8G8B8, 0x123456, 0xFF123456u},
      {D3DFMT_X8R8G8B8, 0x00123456, 0xFF123456u}, {D3DFMT_A8R8G8B8, 0x80402010, 0x80402010u},
      {D3DFMT_A1R5G5B5, 0x7C00, 0x00FF0000u},     {D3DFMT_A1R5G5B5, 0x83E0, 0xFF00FF00u},
      {D3DFMT_A4R4G4B4, 0x8F0A, 0x88FF00AAu},     {D3DFMT_A8, 0x7F, 0x7F000000u},
      {D3DFMT_A4L4, 0xC3, 0xCC333333u},           {D3DFMT_A8L8, 0x4080, 0x40808080u},
      {D3DFMT_A8R3G3B2, 0x80E3, 0x80FF00FFu},     {D3DFMT_A2B10G10R10, 0xC00003FFu, 0xFFFF0000u},
  };
  for (const FormatCase& c : cases) {
    // Each case adds its format to the default texture list and gets a fresh 2 x 1 device;
    // TearDown and SetUp at the end of the loop start the next case over.
    PzeD3D8_Profile().textureFormats.push_back(c.format);
    MakeDevice(2, 1);
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, c.format, D3DPOOL_MANAGED, &t), D3D_OK);
    textures_.push_back(t);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Copies one texel: 1 byte for A8 and A4L4, 3 for R8G8B8, 4 for the 32-bit formats and 2 for
    // the rest.
    std::memcpy(lr.pBits, &c.bytes, c.format == D3DFMT_A8 || c.format == D3DFMT_A4L4 ? 1
                                    : c.format == D3DFMT_R8G8B8                           ? 3
                                    : c.format == D3DFMT_A8R8G8B8 || c.format == D3DFMT_X8R8G8B8 ||
                                            c.format == D3DFMT_A2B10G10R10
                                        ? 4
                                        : 2);
    t->UnlockRect(0);
    // Alpha test off, so texels with low alpha still draw on pixel 0.
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device_->SetTexture(0, t);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Pixel 0 shows the colour; pixel 1, white times the texel's alpha.
    Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFFu);
    device_->Clear(0, nullptr, 0, 0, 1.0f, 0);
    // Only pixel 1 is cleared to white.
    D3DRECT right{1, 0, 2, 1};
    device_->Clear(1, &right, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    // Zero times the source plus destination times source alpha leaves white scaled by the texel's
    // alpha. For A8R8G8B8 0x80402010, a = 0x80, so pixel 1 should read 0xFF808080.
    Blend(D3DBLEND_ZERO, D3DBLEND_SRCALPHA);
    Quad(0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFFu);
    DWORD a = c.argb >> 24;
    // Pixel 0 is expected with alpha 0xFF, so only its colour channels are compared.
    EXPECT_EQ(Pixel(0, 0), c.argb | 0xFF000000u) << "format " << c.format;
    EXPECT_EQ(Pixel(1, 0), 0xFF000000u | (a << 16) | (a << 8) | a) << "format " << c.format;
    TearDown();
    SetUp();
  }
}

TEST_F(Device, RenderTargetFormatsRoundTripThroughCopyRects) {
  // One display format for each render-target format tried below.
  PzeD3D8_Profile().displayFormats = {D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8};
  struct Case {
    D3DFORMAT format;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{D3DFMT_R5G6B5, {0xAA, 0x11}}, Case{D3DFMT_R8G8B8, {0x56, 0x34, 0x12}},
                        Case{D3DFMT_X8R8G8B8, {0x56, 0x34, 0x12, 0xFF}}}) {
    MakeDevice(3, 2, c.format);
    // The same clear colour has to come out in each format's own byte layout.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00123456u, 1.0f, 0);
    IDirect3DSurface8* rt = nullptr;
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(&rt), D3D_OK);
    ASSERT_EQ(device_->CreateImageSurface(3, 2, c.format, &image), D3D_OK);
    EXPECT_EQ(device_->CopyRects(rt, nullptr, 0, image, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(image->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The last pixel of row 1: one Pitch plus 2 pixels of bytes.size() each.
    const uint8_t* last = static_cast<uint8_t*>(lr.pBits) + lr.Pitch + 2 * c.bytes.size();
    // For X8R8G8B8 the fourth byte reads 0xFF though the clear colour's top byte is 0.
    EXPECT_EQ(std::vector<uint8_t>(last, last + c.bytes.size()), c.bytes) << "format " << c.format;
    image->UnlockRect();
    // A render target is not lockable, and copies need equal formats.
    EXPECT_EQ(rt->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
    IDirect3DSurface8* other = nullptr;
    ASSERT_EQ(device_->CreateImageSurface(3, 2, D3DFMT_A8R8G8B8, &other), D3D_OK);
    // A8R8G8B8 matches none of the target formats, so the copy is refused.
    EXPECT_EQ(device_->CopyRects(rt, nullptr, 0, other, nullptr), D3DERR_INVALIDCALL);
    other->Release();
    image->Release();
    rt->Release();
    TearDown();
    SetUp();
    // Set again after SetUp, as at the start of the test, before the next MakeDevice.
    PzeD3D8_Profile().displayFormats = {D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8};
  }
}

TEST_F(Device, CopyRectsChecksEveryRectangle) {
  MakeDevice(4, 4);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0);
  IDirect3DSurface8* rt = nullptr;
  IDirect3DSurface8* image = nullptr;
  device_->GetRenderTarget(&rt);
  ASSERT_EQ(device_->CreateImageSurface(2, 2, D3DFMT_X8R8G8B8, &image), D3D_OK);
  // With no rectangles the whole 4 x 4 source would be copied into 2 x 2.
  EXPECT_EQ(device_->CopyRects(rt, nullptr, 0, image, nullptr), D3DERR_INVALIDCALL) << "too small";
  RECT rects[2] = {{0, 0, 2, 2}, {3, 3, 5, 5}};
  POINT at[2] = {{0, 0}, {0, 0}};
  // The second rectangle reaches 5 on a 4 x 4 source, so the whole call fails though the first
  // rectangle fits; with a count of 1 it succeeds.
  EXPECT_EQ(device_->CopyRects(rt, rects, 2, image, at), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CopyRects(rt, rects, 1, image, at), D3D_OK);
  image->Release();
  rt->Release();
}

TEST_F(Device, ReferenceCountsAndHeldTextures) {
  MakeDevice(4, 4);
  IDirect3DTexture8* t = nullptr;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  D3DLOCKED_RECT lr;
  t->LockRect(0, &lr, nullptr, 0);
  const DWORD red = kRed;
  std::memcpy(lr.pBits, &red, 4);
  t->UnlockRect(0);
  Textured(t);
  // The device keeps the texture it draws with alive.
  EXPECT_EQ(t->Release(), 1u);
  Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu);
  // The quad covers all 4 x 4 pixels, so 16 are red.
  EXPECT_EQ(Count(kRed), 16);
  // This drops the device's reference, the last one left on t.
  device_->SetTexture(0, nullptr);
  IDirect3DSurface8* rt = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(&rt), D3D_OK);
  ULONG held = rt->AddRef();
  // AddRef and Release balance; the next Release drops the reference GetRenderTarget added.
  EXPECT_EQ(rt->Release(), held - 1);
  rt->Release();
  IDirect3DSurface8* depth = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&depth), D3D_OK);
  depth->Release();
}

TEST_F(Device, ResetKeepsManagedTexturesAndRestoresDefaults) {
  MakeDevice(4, 4);
  // A managed texture made before the reset and drawn after it.
  IDirect3DTexture8* t = MakeTexture(1, 1, {kRed});
  // The scene is ended before Reset.
  device_->EndScene();
  D3DPRESENT_PARAMETERS pp = Params(6, 5);
  ASSERT_EQ(device_->Reset(&pp), D3D_OK);
  // The fixture's size fields follow the new 6 x 5 buffers.
  width_ = 6;
  height_ = 5;
  D3DVIEWPORT8 vp;
  device_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 6u);
  EXPECT_EQ(vp.Height, 5u);
  // The states are set again because Reset restores the defaults.
  BaseStates();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  device_->BeginScene();
  // Null vertex data is refused.
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, nullptr, 28), D3DERR_INVALIDCALL);
  Textured(t);
  Quad(-0.5f, -0.5f, 5.5f, 4.5f, 0xFFFFFFFFu);
  // The quad spans -0.5 to 5.5 by -0.5 to 4.5, i.e. 6 x 5 = 30 pixels, all red, so the texture
  // survived the reset.
  EXPECT_EQ(Count(kRed), 30);
}

TEST_F(Device, ResetToNothingFailsAndKeepsTheBuffers) {
  MakeDevice(4, 4);
  Quad(-0.5f, -0.5f, 3.5f, 3.5f, kRed);
  device_->EndScene();
  // Zero sides, a 2^20 height, the X1R5G5B5 display format and D16 depth are each refused.
  for (D3DPRESENT_PARAMETERS pp : {Params(0, 0), Params(0, 4), Params(4, 1u << 20), Params(4, 4, D3DFMT_X1R5G5B5),
                                   Params(4, 4, D3DFMT_X8R8G8B8, D3DFMT_D16)}) {
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
  }
  // The failed resets kept the 4 x 4 red contents and the viewport.
  EXPECT_EQ(Count(kRed), 16);
  D3DVIEWPORT8 vp;
  device_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 4u);
}

TEST_F(Device, DeviceCheckHooks) {
  MakeDevice(4, 4);
  // Present is refused inside a scene, so the scene is ended first.
  device_->EndScene();
  PzeD3D8Profile& p = PzeD3D8_Profile();
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Lost makes the check, Present and Reset all return DEVICELOST.
  p.deviceCheck = PzeD3D8DeviceCheck::Lost;
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS pp = Params(4, 4);
  EXPECT_EQ(device_->Reset(&pp), D3DERR_DEVICELOST);
  p.deviceCheck = PzeD3D8DeviceCheck::NotReset;
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Under NotReset, Reset succeeds, and afterwards the check reports OK.
  EXPECT_EQ(device_->Reset(&pp), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(Device, SceneAndStateRules) {
  MakeDevice(4, 4);
  // MakeDevice leaves a scene open, so BeginScene fails here and Present is refused inside it.
  EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL) << "inside a scene";
  // Values this device does not support are refused with INVALIDCALL.
  EXPECT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(D3DRS_ZFUNC, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0x10), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(D3DRENDERSTATETYPE(9), 1), D3DERR_INVALIDCALL);
  // Only stage 0 accepts states.
  EXPECT_EQ(device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_ADDRESSU, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetVertexShader(0x142), D3DERR_INVALIDCALL);
  TestVertex q[4] = {};
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPRIMITIVETYPE(5), 2, q, 28), D3DERR_INVALIDCALL);
  // A stride of 20 is refused; 28 is the stride used by the other draws.
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, 20), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  // A second EndScene fails, and a draw after it is refused.
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, 28), D3DERR_INVALIDCALL) << "outside a scene";
}

TEST_F(Device, OffscreenTargetsAsTheRendererCapturesFrames) {
  MakeDevice(4, 4);
  IDirect3DSurface8* target = nullptr;
  IDirect3DSurface8* depth = nullptr;
  IDirect3DSurface8* primary = nullptr;
  IDirect3DSurface8* primaryDepth = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(8, 6, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, &target), D3D_OK);
  ASSERT_EQ(device_->CreateDepthStencilSurface(8, 6, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth), D3D_OK);
  ASSERT_EQ(device_->GetRenderTarget(&primary), D3D_OK);
  ASSERT_EQ(device_->GetDepthStencilSurface(&primaryDepth), D3D_OK);
  // The primary depth buffer is 4 x 4, smaller than the 8 x 6 target.
  EXPECT_EQ(device_->SetRenderTarget(target, primaryDepth), D3DERR_INVALIDCALL) << "depth smaller than target";
  ASSERT_EQ(device_->SetRenderTarget(target, depth), D3D_OK);
  // The fixture's size fields follow the offscreen target.
  width_ = 8;
  height_ = 6;
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  // The quad covers x from 2 to 7 and y from 1 to 5: 6 x 5 = 30 pixels.
  Quad(1.5f, 0.5f, 7.5f, 5.5f, kRed);
  EXPECT_EQ(Count(kRed), 30);
  ASSERT_EQ(device_->SetRenderTarget(primary, primaryDepth), D3D_OK);
  width_ = 4;
  height_ = 4;
  // Back on the primary target nothing is red, so the draw reached only the offscreen target.
  EXPECT_EQ(Count(kRed), 0);
  // Each Release balances one Create or Get call.
  for (IDirect3DSurface8* s : {target, depth, primary, primaryDepth}) s->Release();
}

}  // namespace
