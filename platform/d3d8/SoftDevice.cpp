/*
 * Implements a software Direct3D 8 device whose settings and limits come from the shared adapter
 * profile returned by PzeD3D8_Profile(). BuildBuffers creates the back buffer and the optional
 * automatic depth surface, then resets the states and the viewport. Set* calls only record state.
 * Clear and DrawPrimitiveUP turn that state into a ClearCommand or a PipelineState and either
 * queue it on the frame recorder or run it at once. Anything that reads, swaps or shows a surface
 * first calls recorder_.Finish(), so queued work always lands before the surfaces change or are
 * read.
 */
#include "platform/d3d8/SoftDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/SoftDirect3D.h"
#include "platform/d3d8/SoftFormats.h"
#include "pze_d3d8_config.h"

#include <win32/pze_internal.h>

namespace pze::d3d8 {

namespace {

// The single vertex layout the device accepts: pre-transformed position, one diffuse colour and
// one texture coordinate set.
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// 16,777,216 primitives. GetDeviceCaps reports this figure and DrawPrimitiveUP enforces it.
constexpr UINT kMaxPrimitives = 1u << 24;

// When PZE_HEADLESS is exactly "1", Present shows nothing but still counts the frame. Values such
// as "true" or "01" leave presentation on.
bool Headless() {
  const char* v = std::getenv("PZE_HEADLESS");
  return v && std::strcmp(v, "1") == 0;
}

// Zero is excluded explicitly, because 0 & (0 - 1) is also 0.
bool IsPow2(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

// The D3DCMP values form one contiguous range from NEVER to ALWAYS, so a single range check covers
// every comparison.
bool ValidCompare(DWORD v) { return v >= D3DCMP_NEVER && v <= D3DCMP_ALWAYS; }

// Only these four blend factors are supported. Every other factor is rejected when the render
// state is set.
bool ValidBlend(DWORD v) {
  return v == D3DBLEND_ZERO || v == D3DBLEND_ONE || v == D3DBLEND_SRCALPHA || v == D3DBLEND_INVSRCALPHA;
}

bool ValidArg(DWORD v) { return v == D3DTA_DIFFUSE || v == D3DTA_CURRENT || v == D3DTA_TEXTURE; }

// The range covers DISABLE, SELECTARG1, SELECTARG2 and MODULATE, which are the only operations
// ResolveSource handles.
bool ValidOp(DWORD v) { return v >= D3DTOP_DISABLE && v <= D3DTOP_MODULATE; }

// The texture stage's result for one channel group; false for a combination
// the device does not compute (the product of a source with itself).
bool ResolveSource(DWORD op, DWORD arg1, DWORD arg2, Source* out) {
  // Any argument that is not the texture resolves to the diffuse colour. At stage 0 that includes
  // D3DTA_CURRENT.
  auto of = [](DWORD arg) { return arg == D3DTA_TEXTURE ? Source::Texture : Source::Diffuse; };
  switch (op) {
    case D3DTOP_SELECTARG1: *out = of(arg1); return true;
    case D3DTOP_SELECTARG2: *out = of(arg2); return true;
    case D3DTOP_MODULATE:
      // For example, MODULATE(TEXTURE, CURRENT) yields Modulate. MODULATE(DIFFUSE, CURRENT) maps
      // both arguments to Diffuse and is refused.
      if (of(arg1) == of(arg2)) return false;
      *out = Source::Modulate;
      return true;
    default: *out = Source::Diffuse; return true;  // a disabled stage passes the diffuse colour on
  }
}

// Clips a rectangle to another; false when nothing is left.
bool Intersect(int& x0, int& y0, int& x1, int& y1, int cx0, int cy0, int cx1, int cy1) {
  // Example: clipping (-5, 10)-(50, 40) against (0, 0)-(640, 480) leaves (0, 10)-(50, 40).
  // Rectangles that only touch at an edge come out empty, because the test is strict.
  x0 = std::max(x0, cx0);
  y0 = std::max(y0, cy0);
  x1 = std::min(x1, cx1);
  y1 = std::min(y1, cy1);
  return x0 < x1 && y0 < y1;
}

}  // namespace

// A back buffer count of 0 is accepted here; BuildBuffers later stores it as 1. The depth format
// is only checked when an automatic depth surface is requested.
HRESULT ValidatePresentParameters(const D3DPRESENT_PARAMETERS& pp) {
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  if (FAILED(CheckSurfaceSize(pp.BackBufferWidth, pp.BackBufferHeight))) return D3DERR_INVALIDCALL;
  if (!ProfileHas(p.displayFormats, pp.BackBufferFormat) || !DescribeFormat(pp.BackBufferFormat).renderTarget)
    return D3DERR_INVALIDCALL;
  if (pp.BackBufferCount > 1 || pp.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
  // Accepts only the swap effects from DISCARD through COPY.
  if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
  if (pp.EnableAutoDepthStencil && !ProfileHas(p.depthFormats, pp.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

HRESULT SoftDevice::Create(SoftDirect3D* parent, HWND focusWindow, const D3DPRESENT_PARAMETERS& pp,
                           SoftDevice** out) {
  // refs_ starts at 1, so the pointer handed back in *out owns the first reference.
  SoftDevice* d = new (std::nothrow) SoftDevice();
  if (!d) return E_OUTOFMEMORY;
  // If building the buffers fails, the half-built device is deleted here. At that point parent has
  // not been AddRef'd, so nothing else needs undoing.
  if (HRESULT hr = d->BuildBuffers(pp); FAILED(hr)) {
    delete d;
    return hr;
  }
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  // The recorder is configured only after the surfaces exist. Reset repeats this call with the
  // same profile fields.
  d->recorder_.Configure(RenderThreadCount(p.renderThreads), p.threadedPixels, p.bandRows);
  d->parent_ = parent;
  // The parent reference is dropped in the destructor.
  parent->AddRef();
  d->focusWindow_ = focusWindow;
  *out = d;
  return D3D_OK;
}

SoftDevice::~SoftDevice() {
  // Pending commands may still write into the surfaces released below, so they are finished first.
  recorder_.Finish();
  presenter_.Release();
  // backBuffer_ and renderTarget_ each hold their own reference, even when they point at the same
  // surface, so releasing both keeps the counts balanced.
  for (SoftSurface* s : {backBuffer_, autoDepth_, renderTarget_, depthStencil_})
    if (s) s->Release();
  if (texture_) texture_->Release();
  if (parent_) parent_->Release();
}

ULONG SoftDevice::AddRef() { return ++refs_; }

ULONG SoftDevice::Release() {
  // The atomic decrement means that only one caller ever sees the count reach zero and deletes the
  // device.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT SoftDevice::BuildBuffers(const D3DPRESENT_PARAMETERS& pp) {
  // What was drawn reaches the old buffers, which someone may still hold.
  recorder_.Finish();
  // Both new surfaces are created before any old one is released. A failure therefore leaves the
  // device exactly as it was.
  SoftSurface* back = nullptr;
  SoftSurface* depth = nullptr;
  HRESULT hr = SoftSurface::Create(SoftSurface::Kind::RenderTarget, pp.BackBufferWidth, pp.BackBufferHeight,
                                   pp.BackBufferFormat, false, &back);
  if (FAILED(hr)) return hr;
  if (pp.EnableAutoDepthStencil) {
    hr = SoftSurface::Create(SoftSurface::Kind::DepthStencil, pp.BackBufferWidth, pp.BackBufferHeight,
                             pp.AutoDepthStencilFormat, false, &depth);
    if (FAILED(hr)) {
      back->Release();
      return hr;
    }
  }
  // Releases every old binding, including a render target or depth surface the application set,
  // because the new buffers replace them all.
  for (SoftSurface* s : {backBuffer_, autoDepth_, renderTarget_, depthStencil_})
    if (s) s->Release();
  if (texture_) texture_->Release();
  texture_ = nullptr;
  backBuffer_ = back;
  autoDepth_ = depth;
  // renderTarget_ and depthStencil_ take their own references on top of the ones held by
  // backBuffer_ and autoDepth_, which the release loops in the destructor and here expect.
  renderTarget_ = back;
  back->AddRef();
  depthStencil_ = depth;
  if (depth) depth->AddRef();
  pp_ = pp;
  if (pp_.BackBufferCount == 0) pp_.BackBufferCount = 1;
  inScene_ = false;
  // SetDefaultStates must run after depthStencil_ is assigned, because it reads that field to
  // decide the default z-enable.
  SetDefaultStates();
  // SetFullViewport must run after renderTarget_ is assigned, because it takes its size from the
  // new target.
  SetFullViewport();
  return D3D_OK;
}

void SoftDevice::SetDefaultStates() {
  States& s = states_;
  // Depth testing is on by default only when a depth surface is bound.
  s.zEnable = depthStencil_ ? D3DZB_TRUE : D3DZB_FALSE;
  s.zWrite = TRUE;
  s.alphaTest = FALSE;
  s.srcBlend = D3DBLEND_ONE;
  s.destBlend = D3DBLEND_ZERO;
  s.cull = D3DCULL_CCW;
  s.zFunc = D3DCMP_LESSEQUAL;
  s.alphaRef = 0;
  s.alphaFunc = D3DCMP_ALWAYS;
  s.alphaBlend = FALSE;
  s.stencilEnable = FALSE;
  s.stencilFunc = D3DCMP_ALWAYS;
  s.stencilRef = 0;
  s.lighting = TRUE;
  // 0xF enables writes to all four colour channels.
  s.colourWrite = 0xF;
  s.colourOp = D3DTOP_MODULATE;
  s.colourArg1 = D3DTA_TEXTURE;
  s.colourArg2 = D3DTA_CURRENT;
  s.alphaOp = D3DTOP_SELECTARG1;
  s.alphaArg1 = D3DTA_TEXTURE;
  s.alphaArg2 = D3DTA_CURRENT;
  s.texCoordIndex = 0;
  // Clamping is the one addressing mode of this device.
  s.addressU = D3DTADDRESS_CLAMP;
  s.addressV = D3DTADDRESS_CLAMP;
  s.magFilter = D3DTEXF_POINT;
  s.minFilter = D3DTEXF_POINT;
  s.mipFilter = D3DTEXF_NONE;
  s.vertexShader = 0;
}

void SoftDevice::SetFullViewport() {
  // The viewport covers the whole current render target, with depth running from 0 to 1.
  viewport_ = D3DVIEWPORT8{0, 0, DWORD(renderTarget_->width()), DWORD(renderTarget_->height()), 0.0f, 1.0f};
}

HRESULT SoftDevice::TestCooperativeLevel() {
  // The lost or not-reset state comes only from the shared profile, which Reset sets back to Ok.
  switch (PzeD3D8_Profile().deviceCheck) {
    case PzeD3D8DeviceCheck::Lost: return D3DERR_DEVICELOST;
    case PzeD3D8DeviceCheck::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
  }
}

HRESULT SoftDevice::GetDeviceCaps(D3DCAPS8* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  // Zeroing first means that every cap not set below reports as unsupported.
  std::memset(caps, 0, sizeof *caps);
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->PrimitiveMiscCaps = p.colourWriteCaps ? D3DPMISCCAPS_COLORWRITEENABLE : 0;
  // POW2 is reported under either profile flag, which matches CreateTexture's rejection of
  // non-power-of-two sizes under both.
  caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | (p.pow2TexturesOnly || p.nonPow2Conditional ? D3DPTEXTURECAPS_POW2 : 0) |
                      (p.nonPow2Conditional ? D3DPTEXTURECAPS_NONPOW2CONDITIONAL : 0);
  caps->MaxTextureWidth = p.maxTextureWidth;
  caps->MaxTextureHeight = p.maxTextureHeight;
  caps->MaxTextureBlendStages = 1;
  caps->MaxSimultaneousTextures = 1;
  caps->MaxPrimitiveCount = kMaxPrimitives;
  caps->MaxStreams = 1;
  caps->MaxStreamStride = 255;
  return D3D_OK;
}

HRESULT SoftDevice::Reset(D3DPRESENT_PARAMETERS* pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  PzeD3D8Profile& p = PzeD3D8_Profile();
  // A lost device cannot be reset. A device that is merely not reset passes this check, and a
  // successful Reset clears its state.
  if (p.deviceCheck == PzeD3D8DeviceCheck::Lost) return D3DERR_DEVICELOST;
  if (HRESULT hr = ValidatePresentParameters(*pp); FAILED(hr)) return hr;
  if (HRESULT hr = BuildBuffers(*pp); FAILED(hr)) return hr;
  // Rebuilt buffers start with a freshly configured recorder.
  recorder_.Configure(RenderThreadCount(p.renderThreads), p.threadedPixels, p.bandRows);
  p.deviceCheck = PzeD3D8DeviceCheck::Ok;
  return D3D_OK;
}

HRESULT SoftDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                            const RGNDATA* dirtyRegion) {
  // The whole back buffer is always shown over the whole target.
  if (inScene_ || sourceRect || destRect || dirtyRegion) return D3DERR_INVALIDCALL;
  // Queued draws must reach the back buffer before it is shown. This happens even when the device
  // turns out to be lost.
  recorder_.Finish();
  if (PzeD3D8_Profile().deviceCheck != PzeD3D8DeviceCheck::Ok) return D3DERR_DEVICELOST;
  HRESULT shown = D3D_OK;
  if (!Headless()) {
    // Picks the window in this order: the override, then the device window from the present
    // parameters, then the focus window given at creation.
    HWND target = destWindowOverride ? destWindowOverride : pp_.hDeviceWindow ? pp_.hDeviceWindow : focusWindow_;
    shown = presenter_.Show(target, backBuffer_);
  }
  // In headless mode shown stays D3D_OK, so the frame is still counted.
  if (SUCCEEDED(shown)) PzeWin32_NoteFrameShown();
  return shown;
}

HRESULT SoftDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  // One level only: these textures are never mip-mapped.
  if (levels != 1 || usage != 0 || pool > D3DPOOL_SYSTEMMEM || !ProfileHas(p.textureFormats, format))
    return D3DERR_INVALIDCALL;
  if (width == 0 || height == 0 || width > p.maxTextureWidth || height > p.maxTextureHeight) return D3DERR_INVALIDCALL;
  if ((p.pow2TexturesOnly || p.nonPow2Conditional) && (!IsPow2(width) || !IsPow2(height))) return D3DERR_INVALIDCALL;
  // The forced failure is applied only after validation, so invalid calls still report
  // D3DERR_INVALIDCALL.
  if (p.failTextureCreation) return E_OUTOFMEMORY;
  SoftTexture* t = nullptr;
  if (HRESULT hr = SoftTexture::Create(width, height, format, pool, &t); FAILED(hr)) return hr;
  *texture = t;
  return D3D_OK;
}

HRESULT SoftDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       BOOL lockable, IDirect3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // Only the multisample type is checked here. Size and format checks are left to
  // SoftSurface::Create.
  if (multiSample != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
  SoftSurface* s = nullptr;
  if (HRESULT hr = SoftSurface::Create(SoftSurface::Kind::RenderTarget, width, height, format, lockable != FALSE, &s);
      FAILED(hr))
    return hr;
  *surface = s;
  return D3D_OK;
}

HRESULT SoftDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // Unlike render targets, depth formats are checked against the profile's depth list.
  if (multiSample != D3DMULTISAMPLE_NONE || !ProfileHas(PzeD3D8_Profile().depthFormats, format))
    return D3DERR_INVALIDCALL;
  SoftSurface* s = nullptr;
  if (HRESULT hr = SoftSurface::Create(SoftSurface::Kind::DepthStencil, width, height, format, false, &s); FAILED(hr))
    return hr;
  *surface = s;
  return D3D_OK;
}

HRESULT SoftDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  SoftSurface* s = nullptr;
  // Image surfaces are always created lockable.
  if (HRESULT hr = SoftSurface::Create(SoftSurface::Kind::Image, width, height, format, true, &s); FAILED(hr))
    return hr;
  *surface = s;
  return D3D_OK;
}

HRESULT SoftDevice::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count,
                              IDirect3DSurface8* destination, const POINT* destPoints) {
  auto* src = static_cast<SoftSurface*>(source);
  auto* dst = static_cast<SoftSurface*>(destination);
  // Copying between different formats, into itself, to or from a locked surface, or to or from
  // depth surfaces is refused before any rectangle is looked at.
  if (!src || !dst || src == dst || src->format() != dst->format() || src->locked() || dst->locked() ||
      src->kind() == SoftSurface::Kind::DepthStencil || dst->kind() == SoftSurface::Kind::DepthStencil)
    return D3DERR_INVALIDCALL;
  RECT whole{0, 0, src->width(), src->height()};
  // A null rectangle list means a single copy of the whole source. Null destination points mean
  // each rectangle lands at its own position.
  if (!sourceRects) count = 1;
  if (count == 0) return D3DERR_INVALIDCALL;
  std::vector<uint32_t> row;
  // Pass 0 only validates, so a bad rectangle anywhere leaves the destination untouched. Pass 1
  // waits for queued work on both surfaces and then copies.
  for (int pass = 0; pass < 2; ++pass) {  // validate every rectangle before copying any
    if (pass == 1) {
      src->FinishPendingWork();
      dst->FinishPendingWork();
    }
    for (UINT i = 0; i < count; ++i) {
      const RECT& r = sourceRects ? sourceRects[i] : whole;
      LONG dx = destPoints ? destPoints[i].x : r.left, dy = destPoints ? destPoints[i].y : r.top;
      // Widths are computed in 64 bits so that extreme LONG edges cannot wrap. Example: {10, 20,
      // 74, 52} gives w = 64 and h = 32, which pass 1 copies as 32 rows of 64 values.
      int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
      if (pass == 0) {
        if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > src->width() || r.bottom > src->height() ||
            dx < 0 || dy < 0 || dx + w > dst->width() || dy + h > dst->height())
          return D3DERR_INVALIDCALL;
        continue;
      }
      row.resize(size_t(w));
      for (int64_t y = 0; y < h; ++y) {
        // Each row passes through the 32-bit buffer row, which is resized once per rectangle.
        src->ReadArgb(r.left, int(r.top + y), int(w), row.data());
        dst->WriteArgb(int(dx), int(dy + y), int(w), row.data());
      }
    }
  }
  return D3D_OK;
}

HRESULT SoftDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) {
  // A null render target keeps the current one, while a null depth surface unbinds depth.
  auto* rt = renderTarget ? static_cast<SoftSurface*>(renderTarget) : renderTarget_;
  auto* ds = static_cast<SoftSurface*>(depthStencil);
  if (rt->kind() != SoftSurface::Kind::RenderTarget) return D3DERR_INVALIDCALL;
  if (ds && (ds->kind() != SoftSurface::Kind::DepthStencil || ds->width() < rt->width() ||
             ds->height() < rt->height()))
    return D3DERR_INVALIDCALL;
  // Queued commands refer to the old surfaces, so they are finished before the swap.
  recorder_.Finish();
  // The new surfaces are AddRef'd before the old ones are released. Rebinding the current surface
  // therefore never drops its count to zero.
  rt->AddRef();
  if (ds) ds->AddRef();
  renderTarget_->Release();
  if (depthStencil_) depthStencil_->Release();
  renderTarget_ = rt;
  depthStencil_ = ds;
  // Changing the target always resets the viewport to its full size.
  SetFullViewport();
  return D3D_OK;
}

HRESULT SoftDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
  if (!renderTarget) return D3DERR_INVALIDCALL;
  // The caller receives its own reference and must release it.
  renderTarget_->AddRef();
  *renderTarget = renderTarget_;
  return D3D_OK;
}

HRESULT SoftDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
  if (!depthStencil) return D3DERR_INVALIDCALL;
  *depthStencil = depthStencil_;
  if (!depthStencil_) return D3DERR_NOTFOUND;
  depthStencil_->AddRef();
  return D3D_OK;
}

HRESULT SoftDevice::BeginScene() {
  // Scenes do not nest. DrawPrimitiveUP requires an open scene, and Present requires a closed one.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT SoftDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT SoftDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
  // A positive count needs a rectangle array. Flags outside target, z-buffer and stencil are
  // refused.
  if ((count > 0 && !rects) || (flags & ~DWORD(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
    return D3DERR_INVALIDCALL;
  SoftSurface* ds = depthStencil_;
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !ds) return D3DERR_INVALIDCALL;
  // ds cannot be null here, because the line above already returned when a stencil clear had no
  // depth surface.
  if ((flags & D3DCLEAR_STENCIL) && ds->stencilBits() == 0) return D3DERR_INVALIDCALL;
  // Rejects NaN and infinite values, as well as z outside 0 to 1.
  if (!std::isfinite(z) || z < 0.0f || z > 1.0f) return D3DERR_INVALIDCALL;
  SoftSurface* rt = renderTarget_;
  const int vx0 = int(viewport_.X), vy0 = int(viewport_.Y);
  const int vx1 = int(viewport_.X + viewport_.Width), vy1 = int(viewport_.Y + viewport_.Height);
  ClearCommand clear;
  clear.colour = (flags & D3DCLEAR_TARGET) != 0;
  clear.depth = (flags & D3DCLEAR_ZBUFFER) != 0;
  clear.stencil = (flags & D3DCLEAR_STENCIL) != 0;
  clear.colourValue = QuantizeForTarget(rt->format(), colour);
  clear.colourPixels = rt->colour();
  clear.colourPitch = rt->width();
  if (ds) {
    // Example: z = 0.5 with depthMax 65535 gives 32767.5, which nearbyint rounds to 32768 under
    // the default round-to-nearest-even mode.
    clear.depthValue = uint32_t(std::nearbyint(double(z) * ds->depthMax()));
    // The stencil value is masked to the surface's bits. With 8 bits, 0x1FF becomes 0xFF.
    clear.stencilValue = uint8_t(stencil & ((1u << ds->stencilBits()) - 1));
    clear.depthPixels = ds->depth();
    clear.stencilPixels = ds->stencil();
    clear.depthPitch = ds->width();
  }
  // This member vector is reused across calls, and clear() keeps its capacity.
  clearRects_.clear();
  D3DRECT whole{vx0, vy0, vx1, vy1};
  UINT n = count > 0 ? count : 1;
  for (UINT i = 0; i < n; ++i) {
    const D3DRECT& r = count > 0 ? rects[i] : whole;
    // Edges are clamped to 0 to 2^30 before clipping to the viewport and the target. Example: {-5,
    // 10, 50, 40} becomes {0, 10, 50, 40}.
    int x0 = int(std::clamp<LONG>(r.x1, 0, 1 << 30)), y0 = int(std::clamp<LONG>(r.y1, 0, 1 << 30));
    int x1 = int(std::clamp<LONG>(r.x2, 0, 1 << 30)), y1 = int(std::clamp<LONG>(r.y2, 0, 1 << 30));
    if (Intersect(x0, y0, x1, y1, vx0, vy0, std::min(vx1, rt->width()), std::min(vy1, rt->height())))
      clearRects_.push_back(ClipRect{x0, y0, x1, y1});
  }
  // When nothing is left to clear, the call succeeds without finishing any queued work.
  if (clearRects_.empty() || !(clear.colour || clear.depth || clear.stencil)) return D3D_OK;
  if (recorder_.Records(rt)) {
    // The depth surface is passed along only when depth or stencil is actually cleared.
    recorder_.AddClear(clear, clearRects_, rt, clear.depth || clear.stencil ? ds : nullptr);
  } else {
    // Any queued work must land first so the clear comes after it. RowRange{} is passed as the row
    // range for this direct call.
    recorder_.Finish();
    RunClear(clear, clearRects_.data(), clearRects_.size(), RowRange{});
  }
  return D3D_OK;
}

HRESULT SoftDevice::SetViewport(const D3DVIEWPORT8* v) {
  // The sums are done in 64 bits so that a huge X plus a width cannot wrap past the check. The
  // depth range is tested as positive conditions, so NaN fails them.
  if (!v || v->Width == 0 || v->Height == 0 || uint64_t(v->X) + v->Width > uint64_t(renderTarget_->width()) ||
      uint64_t(v->Y) + v->Height > uint64_t(renderTarget_->height()) || !(v->MinZ >= 0.0f && v->MinZ <= v->MaxZ) ||
      !(v->MaxZ <= 1.0f))
    return D3DERR_INVALIDCALL;
  viewport_ = *v;
  return D3D_OK;
}

HRESULT SoftDevice::GetViewport(D3DVIEWPORT8* v) {
  if (!v) return D3DERR_INVALIDCALL;
  *v = viewport_;
  return D3D_OK;
}

HRESULT SoftDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  States& s = states_;
  switch (state) {
    case D3DRS_ZENABLE:
      // Only D3DZB_FALSE and D3DZB_TRUE are accepted.
      if (value > D3DZB_TRUE) return D3DERR_INVALIDCALL;
      s.zEnable = value;
      return D3D_OK;
    // Boolean states store the raw value, and only zero or non-zero matters to ResolvePipeline.
    case D3DRS_ZWRITEENABLE: s.zWrite = value; return D3D_OK;
    case D3DRS_ALPHATESTENABLE: s.alphaTest = value; return D3D_OK;
    case D3DRS_ALPHABLENDENABLE: s.alphaBlend = value; return D3D_OK;
    case D3DRS_STENCILENABLE: s.stencilEnable = value; return D3D_OK;
    case D3DRS_LIGHTING: s.lighting = value; return D3D_OK;  // pre-transformed vertices are never lit
    // Only the low 8 bits of the alpha reference are kept.
    case D3DRS_ALPHAREF: s.alphaRef = value & 0xFF; return D3D_OK;
    case D3DRS_STENCILREF: s.stencilRef = value; return D3D_OK;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
      if (!ValidBlend(value)) return D3DERR_INVALIDCALL;
      (state == D3DRS_SRCBLEND ? s.srcBlend : s.destBlend) = value;
      return D3D_OK;
    case D3DRS_CULLMODE:
      // Accepts NONE, CW and CCW.
      if (value < D3DCULL_NONE || value > D3DCULL_CCW) return D3DERR_INVALIDCALL;
      s.cull = value;
      return D3D_OK;
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC:
      if (!ValidCompare(value)) return D3DERR_INVALIDCALL;
      (state == D3DRS_ZFUNC ? s.zFunc : state == D3DRS_ALPHAFUNC ? s.alphaFunc : s.stencilFunc) = value;
      return D3D_OK;
    case D3DRS_COLORWRITEENABLE:
      if (value > 0xF) return D3DERR_INVALIDCALL;
      s.colourWrite = value;
      return D3D_OK;
    // Every render state not listed here is refused.
    default: return D3DERR_INVALIDCALL;
  }
}

HRESULT SoftDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  // The device has a single texture stage.
  if (stage != 0) return D3DERR_INVALIDCALL;
  auto* t = static_cast<SoftTexture*>(static_cast<IDirect3DTexture8*>(texture));
  // The new texture is AddRef'd before the old one is released, so rebinding the same texture
  // keeps it alive.
  if (t) t->AddRef();
  if (texture_) texture_->Release();
  texture_ = t;
  return D3D_OK;
}

HRESULT SoftDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage != 0) return D3DERR_INVALIDCALL;
  States& s = states_;
  switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
      if (!ValidOp(value)) return D3DERR_INVALIDCALL;
      (type == D3DTSS_COLOROP ? s.colourOp : s.alphaOp) = value;
      return D3D_OK;
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
      if (!ValidArg(value)) return D3DERR_INVALIDCALL;
      (type == D3DTSS_COLORARG1   ? s.colourArg1
       : type == D3DTSS_COLORARG2 ? s.colourArg2
       : type == D3DTSS_ALPHAARG1 ? s.alphaArg1
                                  : s.alphaArg2) = value;
      return D3D_OK;
    // These states store nothing. They accept only the one value the device already uses and
    // refuse all others.
    case D3DTSS_TEXCOORDINDEX: return value == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV: return value == D3DTADDRESS_CLAMP ? D3D_OK : D3DERR_INVALIDCALL;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
      if (value != D3DTEXF_POINT && value != D3DTEXF_LINEAR) return D3DERR_INVALIDCALL;
      (type == D3DTSS_MAGFILTER ? s.magFilter : s.minFilter) = value;
      return D3D_OK;
    case D3DTSS_MIPFILTER: return value == D3DTEXF_NONE ? D3D_OK : D3DERR_INVALIDCALL;
    default: return D3DERR_INVALIDCALL;
  }
}

HRESULT SoftDevice::SetVertexShader(DWORD handle) {
  // Only the single fixed-function vertex format is accepted. DrawPrimitiveUP checks the stored
  // value again.
  if (handle != kVertexFormat) return D3DERR_INVALIDCALL;
  states_.vertexShader = handle;
  return D3D_OK;
}

bool SoftDevice::ResolvePipeline(PipelineState* ps, ClipRect* clip) const {
  const States& s = states_;
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  // A disabled colour stage forces both colour and alpha to the diffuse colour, whatever the alpha
  // settings are.
  if (s.colourOp == D3DTOP_DISABLE) {
    ps->colourSource = ps->alphaSource = Source::Diffuse;
  } else if (!ResolveSource(s.colourOp, s.colourArg1, s.colourArg2, &ps->colourSource) ||
             !ResolveSource(s.alphaOp, s.alphaArg1, s.alphaArg2, &ps->alphaSource)) {
    // A false result makes DrawPrimitiveUP return D3DERR_INVALIDCALL without drawing anything.
    return false;
  }
  SoftSurface* rt = renderTarget_;
  SoftSurface* ds = depthStencil_;
  ps->colour = rt->colour();
  ps->colourPitch = rt->width();
  ps->target565 = rt->format() == D3DFMT_R5G6B5;
  ps->texture = texture_ ? &texture_->image() : nullptr;
  // Magnification and minification are one filter here: quads are drawn
  // at one scale, and a linear filter in either asks for filtering.
  ps->linear = s.magFilter == D3DTEXF_LINEAR || s.minFilter == D3DTEXF_LINEAR;
  // An ALWAYS comparison passes every pixel, so the test is switched off.
  ps->alphaTest = s.alphaTest && s.alphaFunc != D3DCMP_ALWAYS;
  ps->alphaFunc = D3DCMPFUNC(s.alphaFunc);
  ps->alphaRef = s.alphaRef;
  if (ds) {
    ps->depth = ds->depth();
    ps->stencil = ds->stencil();
    ps->depthPitch = ds->width();
    ps->depthMax = ds->depthMax();
  }
  ps->depthTest = ds && s.zEnable;
  ps->depthFunc = D3DCMPFUNC(s.zFunc);
  ps->depthWrite = s.zWrite != 0;
  // The stencil test runs only on a surface that has stencil bits, with the test enabled and a
  // comparison other than ALWAYS.
  ps->stencilTest = ds && ds->stencilBits() > 0 && s.stencilEnable && s.stencilFunc != D3DCMP_ALWAYS;
  ps->stencilFunc = D3DCMPFUNC(s.stencilFunc);
  // The reference is masked to the surface's stencil bits, the same way Clear masks its stencil
  // value.
  ps->stencilRef = ds ? s.stencilRef & ((1u << ds->stencilBits()) - 1) : 0;
  ps->blend = s.alphaBlend != 0;
  ps->srcBlend = D3DBLEND(s.srcBlend);
  ps->destBlend = D3DBLEND(s.destBlend);
  // Hardware without the colour-write cap ignores the state.
  ps->colourMask = p.colourWriteCaps ? s.colourWrite : 0xF;
  clip->x0 = int(viewport_.X);
  clip->y0 = int(viewport_.Y);
  // The clip rectangle is the viewport, limited to the size of the render target.
  clip->x1 = std::min(int(viewport_.X + viewport_.Width), rt->width());
  clip->y1 = std::min(int(viewport_.Y + viewport_.Height), rt->height());
  return true;
}

HRESULT SoftDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) {
  // The stride must hold at least one SoftVertex. Only triangle lists and triangle fans are drawn.
  if (!inScene_ || !vertices || stride < sizeof(SoftVertex) || states_.vertexShader != kVertexFormat ||
      count > kMaxPrimitives || (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLEFAN))
    return D3DERR_INVALIDCALL;
  // An empty draw succeeds without touching the recorder.
  if (count == 0) return D3D_OK;
  PipelineState ps;
  ClipRect clip;
  if (!ResolvePipeline(&ps, &clip)) return D3DERR_INVALIDCALL;
  const PzeD3D8Profile& p = PzeD3D8_Profile();
  RasterOptions options;
  options.cull = D3DCULL(states_.cull);
  // Profile flags can force the generic span path or turn off the quad path.
  options.spans = p.genericSpansOnly ? SpanPath::Generic : SpanPath::Vector;
  options.noQuadPath = p.noQuadPath;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  if (recorder_.Records(renderTarget_)) {
    recorder_.AddDraw(ps, clip, options, type, count, bytes, stride, renderTarget_, depthStencil_,
                      ps.texture ? texture_ : nullptr);
  } else {
    // Earlier queued commands are finished first so this direct draw keeps its order after them.
    recorder_.Finish();
    rasterizer_.Draw(ps, clip, options, type, count, bytes, stride);
  }
  return D3D_OK;
}

bool SoftDevice::ReadDepthStencil(std::vector<uint32_t>* depth, std::vector<uint8_t>* stencil) {
  if (!depthStencil_) return false;
  // The copies therefore include every queued clear and draw.
  recorder_.Finish();
  // Both depth and stencil hold one value per pixel, width times height.
  const size_t n = size_t(depthStencil_->width()) * size_t(depthStencil_->height());
  depth->assign(depthStencil_->depth(), depthStencil_->depth() + n);
  stencil->assign(depthStencil_->stencil(), depthStencil_->stencil() + n);
  return true;
}

}  // namespace pze::d3d8

// Returns false when any pointer is null or when no depth surface is bound.
bool PzeD3D8_ReadDepthStencil(IDirect3DDevice8* device, std::vector<uint32_t>* depth, std::vector<uint8_t>* stencil) {
  return device && depth && stencil && static_cast<pze::d3d8::SoftDevice*>(device)->ReadDepthStencil(depth, stencil);
}

