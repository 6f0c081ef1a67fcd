// The software Direct3D 8 device: render and stage states, the back buffer
// and its automatic depth/stencil surface, resources, clears, copies and
// draws through the rasterizer, and presentation into the device window.
#pragma once

#include <atomic>

#include <d3d8.h>

#include "platform/d3d8/SoftFrameRecorder.h"
#include "platform/d3d8/SoftPresenter.h"
#include "platform/d3d8/SoftRasterizer.h"
#include "platform/d3d8/SoftResources.h"

namespace pze::d3d8 {

class SoftDirect3D;

// Checks present parameters against the adapter's profile.
HRESULT ValidatePresentParameters(const D3DPRESENT_PARAMETERS& pp);

// Exposes the device through IDirect3DDevice8 and is built only through Create. It holds counted
// references to its parent, its buffers and the bound texture, and releases them all when its own
// count reaches zero.
class SoftDevice final : public IDirect3DDevice8 {
 public:
  // Builds a device for validated parameters; E_OUTOFMEMORY on failure.
  static HRESULT Create(SoftDirect3D* parent, HWND focusWindow, const D3DPRESENT_PARAMETERS& pp,
                        SoftDevice** out);

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8* caps) override;
  HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pp) override;
  HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                    const RGNDATA* dirtyRegion) override;
  HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                          D3DPOOL pool, IDirect3DTexture8** texture) override;
  HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                               D3DMULTISAMPLE_TYPE multiSample, BOOL lockable,
                                               IDirect3DSurface8** surface) override;
  HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                      D3DMULTISAMPLE_TYPE multiSample,
                                                      IDirect3DSurface8** surface) override;
  HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                               IDirect3DSurface8** surface) override;
  HRESULT STDMETHODCALLTYPE CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count,
                                      IDirect3DSurface8* destination, const POINT* destPoints) override;
  HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
  HRESULT STDMETHODCALLTYPE GetRenderTarget(IDirect3DSurface8** renderTarget) override;
  HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;
  HRESULT STDMETHODCALLTYPE BeginScene() override;
  HRESULT STDMETHODCALLTYPE EndScene() override;
  HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                                  DWORD stencil) override;
  HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT8* viewport) override;
  HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8* viewport) override;
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
  HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) override;
  HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices,
                                            UINT stride) override;

  // The current depth/stencil surface's values, after every pending command.
  bool ReadDepthStencil(std::vector<uint32_t>* depth, std::vector<uint8_t>* stencil);

 private:
  // Holds the raw values from SetRenderState, SetTextureStageState and SetVertexShader.
  // ResolvePipeline reads them on each draw.
  struct States {
    DWORD zEnable, zWrite, alphaTest, srcBlend, destBlend, cull, zFunc, alphaRef, alphaFunc, alphaBlend;
    DWORD stencilEnable, stencilFunc, stencilRef, lighting, colourWrite;
    DWORD colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
    DWORD texCoordIndex, addressU, addressV, magFilter, minFilter, mipFilter;
    DWORD vertexShader;
  };

  // The constructor is private, so a device comes only from Create, which starts the reference
  // count at 1.
  SoftDevice() = default;
  ~SoftDevice();
  // Makes new swap-chain buffers for pp; on failure nothing changes.
  HRESULT BuildBuffers(const D3DPRESENT_PARAMETERS& pp);
  void SetDefaultStates();
  void SetFullViewport();
  bool ResolvePipeline(PipelineState* ps, ClipRect* clip) const;

  // Atomic, so AddRef and Release from different threads agree on the count.
  std::atomic<ULONG> refs_{1};
  SoftDirect3D* parent_ = nullptr;
  HWND focusWindow_ = nullptr;
  D3DPRESENT_PARAMETERS pp_{};
  // backBuffer_ and autoDepth_ are the buffers from the present parameters. The two fields after
  // them are what is currently bound, and each of the four holds its own reference.
  SoftSurface* backBuffer_ = nullptr;
  SoftSurface* autoDepth_ = nullptr;
  SoftSurface* renderTarget_ = nullptr;
  SoftSurface* depthStencil_ = nullptr;
  // The bound stage-0 texture, which the device holds a reference to. BuildBuffers unbinds it.
  SoftTexture* texture_ = nullptr;
  D3DVIEWPORT8 viewport_{};
  States states_{};
  bool inScene_ = false;
  // Used for draws that the recorder does not record.
  Rasterizer rasterizer_;
  // Commands into large targets wait here for the threads; declared after
  // the surfaces it may still draw into.
  FrameRecorder recorder_;
  // Scratch storage for Clear's clipped rectangles, kept so repeated clears reuse its capacity.
  std::vector<ClipRect> clearRects_;
  // Shows the back buffer during Present. The destructor releases it.
  Presenter presenter_;
};

}  // namespace pze::d3d8
