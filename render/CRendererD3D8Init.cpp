// Device creation and release, format selection and the device caps.
#include <windows.h>

#include "render/CRendererD3D8.h"
#include "render/RendererD3D8Record.h"

// The one record every D3D8 renderer file reaches through its local alias R; Init and Shutdown
// both replace it with a default-constructed record.
SRendererD3D8Record g_RendererD3D8;

namespace {

SRendererD3D8Record& R = g_RendererD3D8;

// Thrown by a failing step of Init: the failure kind and its debugger text.
struct InitError {
  CRendererD3D8::InitFailure failure;
  const char* text;
};

// A Direct3D texture format with the bitmap pixel format of the same layout and its bytes per
// pixel, stored together when the format is chosen.
struct TextureCandidate {
  D3DFORMAT format;
  PixelFormat pixelFormat;
  int bytes;
};

// Later supported candidates replace earlier ones: the last supported wins.
constexpr TextureCandidate kOpaqueCandidates[] = {
    {D3DFMT_R5G6B5, PF_R5G6B5, 2}, {D3DFMT_R8G8B8, PF_R8G8B8, 3}, {D3DFMT_X8R8G8B8, PF_X8R8G8B8, 4}};
// As with the opaque list, the last supported entry wins: A8R8G8B8 when available, else A4R4G4B4,
// else A1R5G5B5; with none supported the alpha fields keep the reset record's values.
constexpr TextureCandidate kAlphaCandidates[] = {
    {D3DFMT_A1R5G5B5, PF_A1R5G5B5, 2}, {D3DFMT_A4R4G4B4, PF_A4R4G4B4, 2}, {D3DFMT_A8R8G8B8, PF_A8R8G8B8, 4}};

// Mask formats by size: the first group with any support gives the mask
// format, its last supported member winning.
struct MaskGroup {
  int bytes;
  D3DFORMAT formats[4];
};
// Example: a device supporting A8 and A8R8G8B8 gets A8 at 1 byte, since the 1-byte group is
// searched first; one with no 1-byte format but A8L8 gets A8L8 at 2 bytes. D3DFMT_UNKNOWN only
// pads a group and is skipped.
constexpr MaskGroup kMaskGroups[] = {
    {1, {D3DFMT_A4L4, D3DFMT_A8, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN}},
    {2, {D3DFMT_A1R5G5B5, D3DFMT_A8R3G3B2, D3DFMT_A4R4G4B4, D3DFMT_A8L8}},
    {4, {D3DFMT_A2B10G10R10, D3DFMT_A2W10V10U10, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN}},
};

// Tried in order and the first usable one wins; D16 is the only candidate without a stencil.
constexpr D3DFORMAT kDepthCandidates[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D16};

// Hardware vertex processing is tried first, then mixed, then software.
constexpr DWORD kVertexProcessingModes[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING};

// A candidate must be creatable as a depth surface on the display format and match a render target
// of that same format.
D3DFORMAT SelectDepthFormat() {
  for (D3DFORMAT format : kDepthCandidates) {
    if (SUCCEEDED(R.direct3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, R.displayFormat,
                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format)) &&
        SUCCEEDED(R.direct3d->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, R.displayFormat,
                                                     R.displayFormat, format)))
      return format;
  }
  return D3DFMT_UNKNOWN;
}

}  // namespace

CRendererD3D8::~CRendererD3D8() { Shutdown(); }

D3DFORMAT CRendererD3D8::SelectBackBufferFormat(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16: return D3DFMT_R5G6B5;
    case 24: return D3DFMT_R8G8B8;
    case 32: return D3DFMT_X8R8G8B8;
    default: return D3DFMT_UNKNOWN;
  }
}

// Asks the HAL device on the default adapter, with no usage flags; false while Direct3D is not
// created.
bool CRendererD3D8::IsTextureFormatSupported(D3DFORMAT format) {
  return R.direct3d && SUCCEEDED(R.direct3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, R.displayFormat,
                                                               0, D3DRTYPE_TEXTURE, format));
}

// Each success overwrites the record, so among several supported formats the last one tried stays.
bool CRendererD3D8::TryMaskFormat(D3DFORMAT format, int bytesPerTexel) {
  if (!IsTextureFormatSupported(format)) return false;
  R.maskFormat = format;
  R.maskBytes = bytesPerTexel;
  return true;
}

void CRendererD3D8::SelectTextureFormats() {
  for (const TextureCandidate& c : kOpaqueCandidates) {
    if (IsTextureFormatSupported(c.format)) {
      R.opaqueFormat = c.format;
      R.opaquePixelFormat = c.pixelFormat;
      R.opaqueBytes = c.bytes;
    }
  }
  for (const TextureCandidate& c : kAlphaCandidates) {
    if (IsTextureFormatSupported(c.format)) {
      R.alphaFormat = c.format;
      R.alphaPixelFormat = c.pixelFormat;
      R.alphaBytes = c.bytes;
    }
  }
  // The mask fields are reset before the search so that a failed search cannot leave a previous
  // device's format behind.
  R.maskFormat = D3DFMT_UNKNOWN;
  R.maskBytes = -1;
  for (const MaskGroup& group : kMaskGroups) {
    bool found = false;
    for (D3DFORMAT format : group.formats)
      if (format != D3DFMT_UNKNOWN && TryMaskFormat(format, group.bytes)) found = true;
    // The search stops at the first group with any support, so a larger format never replaces a
    // supported smaller one.
    if (found) return;
  }
  // Without a mask format Init fails even though the device exists; the catch in Init releases it.
  throw InitError{INIT_NO_MASK_FORMAT, "Unable to select texture format for depth masking"};
}

bool CRendererD3D8::Init(HWND focusWindow, HWND deviceWindow, int width, int height, int bitsPerPixel) {
  // Any earlier device is released and the record wiped first, so a second Init starts from
  // nothing.
  ReleaseDevice();
  R = SRendererD3D8Record{};
  m_InitFailure = INIT_OK;
  try {
    R.direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!R.direct3d) throw InitError{INIT_NO_DIRECT3D, "Unable to initialise Direct3D8."};

    R.displayFormat = SelectBackBufferFormat(bitsPerPixel);
    if (R.displayFormat == D3DFMT_UNKNOWN)
      throw InitError{INIT_NO_BACK_BUFFER_FORMAT, "Unable to select a suitable back buffer format."};

    R.depthFormat = SelectDepthFormat();
    if (R.depthFormat == D3DFMT_UNKNOWN)
      throw InitError{INIT_NO_DEPTH_FORMAT, "Unable to select a suitable depth/stencil buffer format."};
    // Without stencil, clipping falls back to the viewport and stencil clears are dropped.
    R.stencil = R.depthFormat != D3DFMT_D16;

    D3DPRESENT_PARAMETERS& pp = R.present;
    pp.BackBufferWidth = static_cast<UINT>(width);
    pp.BackBufferHeight = static_cast<UINT>(height);
    pp.BackBufferFormat = R.displayFormat;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = deviceWindow;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = R.depthFormat;
    pp.Flags = 0;
    pp.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    for (DWORD mode : kVertexProcessingModes) {
      // Each attempt gets its own copy because CreateDevice may write into the parameters it is
      // given; R.present keeps the values set above.
      D3DPRESENT_PARAMETERS tried = pp;
      // FPU_PRESERVE keeps the caller's floating-point precision instead of letting Direct3D lower
      // it.
      if (SUCCEEDED(R.direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focusWindow,
                                             mode | D3DCREATE_FPU_PRESERVE, &tried, &R.device)))
        break;
      // Cleared after a failed attempt so the test after the loop sees null when every mode
      // failed.
      R.device = nullptr;
    }
    if (!R.device) throw InitError{INIT_NO_DEVICE, "Unable to find a suitable vertex processing mode"};

    D3DCAPS8 caps = {};
    R.device->GetDeviceCaps(&caps);
    R.colourWriteCaps = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE) != 0;
    // Conditional non-power-of-two support comes with the POW2 cap, so it
    // counts as none and tiles stay powers of two.
    R.nonPow2Textures = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) == 0;
    R.maxTextureWidth = static_cast<int>(caps.MaxTextureWidth);
    R.maxTextureHeight = static_cast<int>(caps.MaxTextureHeight);

    // Formats are chosen once the device exists; this step can still throw INIT_NO_MASK_FORMAT.
    SelectTextureFormats();
    return true;
  } catch (const InitError& error) {
    m_InitFailure = error.failure;
    OutputDebugStringA("CRendererD3D8::Init - ");
    OutputDebugStringA(error.text);
    OutputDebugStringA("\n");
    ReleaseDevice();
    return false;
  }
}

void CRendererD3D8::ReleaseDevice() {
  // The bound texture is unset before the tracked textures are released, so none is released while
  // still set on the device.
  if (R.device) R.device->SetTexture(0, nullptr);
  R.currentTexture = nullptr;
  for (IDirect3DTexture8* texture : R.textures) texture->Release();
  R.textures.clear();
  if (R.device) {
    R.device->Release();
    R.device = nullptr;
  }
  if (R.direct3d) {
    R.direct3d->Release();
    R.direct3d = nullptr;
  }
}

void CRendererD3D8::Shutdown() {
  if (R.device) {
    // The screen is cleared to black and presented once more before release; a null window
    // presents to the device window from the present parameters.
    R.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    R.device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  ReleaseDevice();
  // The record goes back to its defaults, so the getters report no caps after shutdown.
  R = SRendererD3D8Record{};
}

bool CRendererD3D8::SupportsNonPow2Textures() { return R.nonPow2Textures; }
int CRendererD3D8::GetMaxTextureHeight() { return R.maxTextureHeight; }
int CRendererD3D8::GetMaxTextureWidth() { return R.maxTextureWidth; }
// Direct3D 8 puts pixel centres half a texel from texel centres, unlike the base class's zero.
float CRendererD3D8::GetTexelOffset() { return 0.5f; }
