/*
 * Implements the Direct3D 8 entry object for the software device. Direct3DCreate8 hands out a
 * SoftDirect3D holding one reference. Its capability queries answer from the live profile returned
 * by PzeD3D8_Profile, so changing or resetting that profile changes the answers of later calls.
 * Only the default adapter is accepted, and only the HAL device type is reported available.
 * CreateDevice checks the same profile and the present parameters, then SoftDevice::Create builds
 * the device and is given this object.
 */
#include "platform/d3d8/SoftDirect3D.h"

#include <algorithm>

#include <SDL.h>

#include "platform/d3d8/SoftDevice.h"
#include "platform/d3d8/SoftFormats.h"
#include "pze_d3d8_config.h"

namespace pze::d3d8 {

// A linear search over the profile list; a format listed twice is simply found at its first entry.
bool ProfileHas(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

ULONG SoftDirect3D::AddRef() { return ++refs_; }

ULONG SoftDirect3D::Release() {
  // The decrement and the zero test use the one value returned by the atomic decrement, so only
  // the call that takes the count from 1 to 0 deletes the object. The result comes from that
  // local, not from refs_ after a possible delete.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT SoftDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != D3DADAPTER_DEFAULT || !mode) return D3DERR_INVALIDCALL;
  const auto& formats = PzeD3D8_Profile().displayFormats;
  // An empty display-format list still reports a mode, in X8R8G8B8.
  mode->Format = formats.empty() ? D3DFMT_X8R8G8B8 : formats.front();
  // 1024x768 at 60 Hz stands when SDL video is not initialised or the desktop mode of display 0
  // cannot be read.
  mode->Width = 1024;
  mode->Height = 768;
  mode->RefreshRate = 60;
  SDL_DisplayMode desktop;
  // Display 0's desktop size and rate replace the defaults, but the format stays the profile's
  // first. A rate SDL reports as 0 is passed through as 0.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    mode->Width = UINT(desktop.w);
    mode->Height = UINT(desktop.h);
    mode->RefreshRate = UINT(desktop.refresh_rate);
  }
  return D3D_OK;
}

HRESULT SoftDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                        D3DRESOURCETYPE resourceType, D3DFORMAT format) {
  if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  // Every query needs HAL and an adapter format among the profile's display formats before usage
  // is looked at.
  if (type != D3DDEVTYPE_HAL || !ProfileHas(p.displayFormats, adapterFormat)) return D3DERR_NOTAVAILABLE;
  // Depth-stencil usage is checked first and succeeds only for a surface in the profile's depth
  // list; D3DFMT_D24S8 asked for as a texture is refused.
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    return resourceType == D3DRTYPE_SURFACE && ProfileHas(p.depthFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
  // Render-target usage accepts any format DescribeFormat marks renderTarget, whatever the
  // resource type and whatever the profile's texture list holds.
  if (usage & D3DUSAGE_RENDERTARGET) return DescribeFormat(format).renderTarget ? D3D_OK : D3DERR_NOTAVAILABLE;
  // Any usage bits other than those two, when neither of them is set, are refused.
  if (usage != 0) return D3DERR_NOTAVAILABLE;
  if (resourceType == D3DRTYPE_TEXTURE) return ProfileHas(p.textureFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
  // Plain surfaces accept any colour format DescribeFormat knows, including ones absent from the
  // profile such as A4R4G4B4.
  if (resourceType == D3DRTYPE_SURFACE)
    return DescribeFormat(format).kind == FormatClass::Colour ? D3D_OK : D3DERR_NOTAVAILABLE;
  return D3DERR_NOTAVAILABLE;
}

HRESULT SoftDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                             D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
  if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  // Depth and colour bit depths are not compared: any render-target format pairs with any listed
  // depth format.
  if (type != D3DDEVTYPE_HAL || !ProfileHas(p.displayFormats, adapterFormat) ||
      !DescribeFormat(renderTargetFormat).renderTarget || !ProfileHas(p.depthFormats, depthStencilFormat))
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT SoftDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                   D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (adapter != D3DADAPTER_DEFAULT || !pp) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  const DWORD modes = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                      D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  DWORD mode = behaviour & modes;
  // Exactly one vertex-processing flag is required: mode & (mode - 1) clears the lowest set bit,
  // so it is nonzero when two or more are set. HARDWARE|SOFTWARE fails here, SOFTWARE alone
  // passes.
  if (mode == 0 || (mode & (mode - 1)) != 0) return D3DERR_INVALIDCALL;
  // The profile's vertexProcessing is a mask of the accepted flags.
  if (!(PzeD3D8_Profile().vertexProcessing & mode)) return D3DERR_NOTAVAILABLE;
  if (HRESULT hr = ValidatePresentParameters(*pp); FAILED(hr)) return hr;
  SoftDevice* created = nullptr;
  if (HRESULT hr = SoftDevice::Create(this, focusWindow, *pp, &created); FAILED(hr)) return hr;
  *device = created;
  return D3D_OK;
}

}  // namespace pze::d3d8

// Other SDK versions get null, as does a failed allocation; the new object starts with the one
// reference the caller owns.
IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion) {
  // The Direct3D 8.0 and 8.1 interface versions.
  if (sdkVersion != 120 && sdkVersion != 220) return nullptr;
  return new (std::nothrow) pze::d3d8::SoftDirect3D();
}
