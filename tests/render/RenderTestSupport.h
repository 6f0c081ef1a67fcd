// Helpers of the renderer and screen tests: the device profile restored after
// each test, a device wrapper that records what the renderer programs, and
// read-back of the device's render target.
#pragma once

#include <d3d8.h>
#include <gtest/gtest.h>
#include <pze_d3d8_config.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "render/CRendererD3D8.h"
#include "render/RendererD3D8Record.h"

// Stands between the renderer and the software device: every call is
// forwarded, the states and clears are recorded, and a test may draw into a
// scene just before it ends.
class RecordingDevice final : public IDirect3DDevice8 {
 public:
  // Takes over the caller's reference to `real`: the wrapper starts with one reference of its own,
  // and when its count reaches zero it releases `real` once and then deletes itself.
  explicit RecordingDevice(IDirect3DDevice8* real) : real_(real) {}

  // One recorded Clear call. Only the first rectangle is kept, and it is left zeroed when count is
  // 0 or rects is null, so a test can check the count and the first region but no later ones.
  struct ClearCall {
    DWORD count;
    D3DRECT rect;
    DWORD flags;
    D3DCOLOR colour;
    float z;
    DWORD stencil;
  };

  // Render states in call order with repeats kept, so LastState and CountState can tell both the
  // final value and how often a state was set.
  std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> renderStates;
  // Texture stage states in call order; the stage number is not stored, so a value set on stage 1
  // looks the same as one set on stage 0.
  std::vector<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> stageStates;
  std::vector<ClearCall> clears;
  std::vector<D3DVIEWPORT8> viewports;
  int resets = 0;
  int presents = 0;
  int scenes = 0;
  // Runs inside EndScene before the real EndScene, while the scene is still open. The argument is
  // the real device, so calls made through it are not recorded.
  std::function<void(IDirect3DDevice8*)> beforeEndScene;

  // Empties every record and counter so a test sees only calls made after its set-up;
  // beforeEndScene and the reference count are left as they are.
  void Forget() {
    renderStates.clear();
    stageStates.clear();
    clears.clear();
    viewports.clear();
    resets = presents = scenes = 0;
  }
  // The last value given to a render state, or `none` when it was not set.
  DWORD LastState(D3DRENDERSTATETYPE state, DWORD none = 0xDEADBEEF) const {
    // Scans the whole list and keeps the last match. For example, TRUE then FALSE for one state
    // gives FALSE. The `none` default lets a test tell a state that was never set from one set to
    // 0.
    DWORD value = none;
    for (const auto& s : renderStates)
      if (s.first == state) value = s.second;
    return value;
  }
  // Counts every call for the state, including repeats of the same value.
  int CountState(D3DRENDERSTATETYPE state) const {
    int n = 0;
    for (const auto& s : renderStates) n += s.first == state;
    return n;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // The destructor is private, so the object can only end here, and it must live on the heap, as
  // RecordRendererDevice creates it.
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      real_->Release();
      delete this;
    }
    return left;
  }
  // Calls with no bookkeeping of their own pass straight through and return the real device's
  // result unchanged.
  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return real_->TestCooperativeLevel(); }
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8* caps) override { return real_->GetDeviceCaps(caps); }
  HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pp) override {
    // Counted before forwarding, so a Reset that fails is still counted.
    ++resets;
    return real_->Reset(pp);
  }
  HRESULT STDMETHODCALLTYPE Present(const RECT* s, const RECT* d, HWND w, const RGNDATA* r) override {
    ++presents;
    return real_->Present(s, d, w, r);
  }
  HRESULT STDMETHODCALLTYPE CreateTexture(UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p,
                                          IDirect3DTexture8** t) override {
    return real_->CreateTexture(w, h, l, u, f, p, t);
  }
  HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m, BOOL l,
                                               IDirect3DSurface8** s) override {
    return real_->CreateRenderTarget(w, h, f, m, l, s);
  }
  HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m,
                                                      IDirect3DSurface8** s) override {
    return real_->CreateDepthStencilSurface(w, h, f, m, s);
  }
  HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT w, UINT h, D3DFORMAT f, IDirect3DSurface8** s) override {
    return real_->CreateImageSurface(w, h, f, s);
  }
  HRESULT STDMETHODCALLTYPE CopyRects(IDirect3DSurface8* s, const RECT* r, UINT n, IDirect3DSurface8* d,
                                      const POINT* p) override {
    return real_->CopyRects(s, r, n, d, p);
  }
  HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirect3DSurface8* t, IDirect3DSurface8* z) override {
    return real_->SetRenderTarget(t, z);
  }
  HRESULT STDMETHODCALLTYPE GetRenderTarget(IDirect3DSurface8** t) override { return real_->GetRenderTarget(t); }
  HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface8** z) override {
    return real_->GetDepthStencilSurface(z);
  }
  HRESULT STDMETHODCALLTYPE BeginScene() override {
    // Every BeginScene is counted, failed ones included; EndScene keeps no count.
    ++scenes;
    return real_->BeginScene();
  }
  HRESULT STDMETHODCALLTYPE EndScene() override {
    if (beforeEndScene) beforeEndScene(real_);
    return real_->EndScene();
  }
  HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                                  DWORD stencil) override {
    // The count is stored as given, but rects[0] is read only when count is nonzero and rects is
    // non-null, so a clear of the whole target never reads through a null pointer.
    clears.push_back({count, count && rects ? rects[0] : D3DRECT{}, flags, colour, z, stencil});
    return real_->Clear(count, rects, flags, colour, z, stencil);
  }
  HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT8* v) override {
    // Keeps a copy of each viewport, in call order.
    viewports.push_back(*v);
    return real_->SetViewport(v);
  }
  HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8* v) override { return real_->GetViewport(v); }
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    renderStates.emplace_back(state, value);
    return real_->SetRenderState(state, value);
  }
  HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture8* t) override {
    return real_->SetTexture(stage, t);
  }
  HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
    stageStates.emplace_back(type, value);
    return real_->SetTextureStageState(stage, type, value);
  }
  HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) override { return real_->SetVertexShader(handle); }
  HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* v, UINT stride) override {
    return real_->DrawPrimitiveUP(type, count, v, stride);
  }

 private:
  ~RecordingDevice() = default;
  IDirect3DDevice8* real_;
  // Starts at 1 for the reference held by whoever created the wrapper.
  ULONG refs_ = 1;
};

// Puts the default device profile back after each test.
class ScopedD3D8Profile {
 public:
  // The profile is reset on construction as well as destruction, so each test starts from the
  // default whatever ran before it. A test then changes fields through -> before it creates a
  // renderer.
  ScopedD3D8Profile() { PzeD3D8_ResetProfile(); }
  ~ScopedD3D8Profile() { PzeD3D8_ResetProfile(); }
  // Both operators reach the single process-wide profile, so every instance edits the same
  // settings.
  PzeD3D8Profile& operator*() { return PzeD3D8_Profile(); }
  PzeD3D8Profile* operator->() { return &PzeD3D8_Profile(); }
};

// Wraps the renderer's device in a RecordingDevice for the rest of its life.
inline RecordingDevice* RecordRendererDevice() {
  // The recorder takes over the renderer's reference to the real device. When the renderer
  // releases its device, the recorder's count falls to zero, the real device is released and the
  // recorder is deleted. Calls made before this point are not recorded.
  auto* recorder = new RecordingDevice(g_RendererD3D8.device);
  g_RendererD3D8.device = recorder;
  return recorder;
}

// The pixels of a render target (the back buffer when null) of a 32-bit
// format, or of R5G6B5 or R8G8B8 widened as the device reads them, rows top first.
inline std::vector<uint32_t> ReadTarget(IDirect3DDevice8* device, int width, int height,
                                        IDirect3DSurface8* target = nullptr, D3DFORMAT format = D3DFMT_X8R8G8B8) {
  std::vector<uint32_t> pixels;
  IDirect3DSurface8* source = target;
  // With no target given, GetRenderTarget adds a reference; a given target gets one added on the
  // next line. Either way, the single Release at the end balances it. On any failure an empty
  // vector comes back.
  if (!source && FAILED(device->GetRenderTarget(&source))) return pixels;
  if (target) target->AddRef();
  IDirect3DSurface8* image = nullptr;
  // The target is copied into a lockable image surface of the requested format before it is read.
  // width, height and format must therefore describe the target as it is.
  if (SUCCEEDED(device->CreateImageSurface(width, height, format, &image)) &&
      SUCCEEDED(device->CopyRects(source, nullptr, 0, image, nullptr))) {
    D3DLOCKED_RECT locked = {};
    if (SUCCEEDED(image->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      for (int y = 0; y < height; ++y) {
        // Rows are stepped by Pitch, which may be larger than width times the bytes per pixel.
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch;
        for (int x = 0; x < width; ++x) {
          uint32_t p = 0;
          if (format == D3DFMT_R5G6B5) {
            // Each 16-bit pixel is read as two little-endian bytes: red in the top 5 bits, green
            // in the middle 6, blue in the low 5.
            const uint32_t v = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
            const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            // Each field is widened by repeating its top bits below it, so full and zero map
            // exactly. Red 31 gives 31<<3 | 31>>2 = 248 | 7 = 255. Alpha is forced opaque.
            p = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
          } else if (format == D3DFMT_R8G8B8) {
            // The three bytes are stored blue, green, red in memory order; alpha is forced to
            // 0xFF.
            p = 0xFF000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
          } else {
            // 32-bit formats are copied as they are, so the unused top byte of X8R8G8B8 keeps
            // whatever the device wrote there.
            std::memcpy(&p, row + 4 * x, 4);
          }
          pixels.push_back(p);
        }
      }
      image->UnlockRect();
    }
  }
  if (image) image->Release();
  source->Release();
  return pixels;
}

// An untextured quad over [x1, x2) x [y1, y2) of back-buffer pixels.
inline void FillQuad(CRenderer& renderer, float x1, float y1, float x2, float y2, uint32_t colour, float z = 0.5f) {
  // Moving every edge back half a pixel makes the quad cover exactly the pixels whose centres lie
  // in the range. For example, x 2 to 6 becomes 1.5 to 5.5, which covers pixels 2, 3, 4 and 5.
  x1 -= 0.5f, y1 -= 0.5f, x2 -= 0.5f, y2 -= 0.5f;
  // rhw depends only on z and is the same at all four corners, so there is no perspective. z 0.5
  // gives 1 / 1.5.
  const float rhw = 1.0f / (z + 1.0f);
  SVertex quad[4] = {{x1, y1, z, rhw, colour, 0, 0},
                     {x2, y1, z, rhw, colour, 1, 0},
                     {x2, y2, z, rhw, colour, 1, 1},
                     {x1, y2, z, rhw, colour, 0, 1}};
  renderer.SetTexture(nullptr);
  // A fan of two triangles over the four corners, listed clockwise from top-left.
  renderer.DrawTriangleFan(2, quad);
}
