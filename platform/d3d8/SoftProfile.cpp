#include "pze_d3d8_config.h"

#include "platform/d3d8/SoftResources.h"

namespace {

PzeD3D8Profile DefaultProfile() {
  PzeD3D8Profile p;
  // The back buffers of 32-, 16- and 24-bit desktops: the device draws in
  // 32 bits and SDL converts what it presents to the desktop's format.
  p.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R8G8B8};
  p.depthFormats = {D3DFMT_D24S8};
  p.textureFormats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8};
  // A texture of the largest sides reported must fit the surface limit.
  static_assert(uint64_t(PzeD3D8Profile{}.maxTextureWidth) * PzeD3D8Profile{}.maxTextureHeight <=
                pze::d3d8::kMaxSurfacePixels);
  return p;
}

}  // namespace

PzeD3D8Profile& PzeD3D8_Profile() {
  static PzeD3D8Profile profile = DefaultProfile();
  return profile;
}

void PzeD3D8_ResetProfile() { PzeD3D8_Profile() = DefaultProfile(); }
