// The Direct3D 8 object of the software device: one adapter whose formats,
// depth formats and vertex-processing modes come from the live profile.
#pragma once

#include <atomic>
#include <vector>

#include <d3d8.h>

namespace pze::d3d8 {

bool ProfileHas(const std::vector<D3DFORMAT>& formats, D3DFORMAT format);

// A COM-style object counted by refs_: it is born with one reference and deletes itself when
// Release takes the count to zero.
class SoftDirect3D final : public IDirect3D8 {
 public:
  SoftDirect3D() = default;

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override;
  HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                   D3DFORMAT renderTargetFormat,
                                                   D3DFORMAT depthStencilFormat) override;
  HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                         D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** device) override;

 private:
  // A private destructor keeps the object off the stack and out of outside deletes, so Release is
  // the only way it ends.
  ~SoftDirect3D() = default;
  // Starts at 1, the reference returned to whoever created the object.
  std::atomic<ULONG> refs_{1};
};

}  // namespace pze::d3d8
