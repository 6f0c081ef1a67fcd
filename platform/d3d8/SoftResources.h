// Surfaces and textures of the software Direct3D 8 device. Colour render
// targets keep 32-bit ARGB pixels (what the rasterizer writes); depth/stencil
// surfaces keep one integer depth and one stencil byte per pixel; image
// surfaces and textures keep the bytes of their format, and a texture also
// keeps an ARGB copy that the rasterizer samples, refreshed on every unlock.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <d3d8.h>

namespace pze::d3d8 {

// Largest side of any surface, and largest pixel count, the device allocates.
constexpr UINT kMaxSurfaceSide = 16384;
constexpr uint64_t kMaxSurfacePixels = uint64_t(1) << 26;

// Checks a requested size: D3D_OK, or D3DERR_INVALIDCALL for zero or
// unreasonable sides.
HRESULT CheckSurfaceSize(UINT width, UINT height);

// Allocation that reports failure instead of throwing.
template <class T>
bool TryResize(std::vector<T>& v, size_t count, const T& value) {
  try {
    v.assign(count, value);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// What the rasterizer samples: ARGB texels, rows top first, no padding.
struct TexelImage {
  const uint32_t* texels = nullptr;
  int width = 0;
  int height = 0;
  bool anyZeroAlpha = false;     // some texel has alpha 0 (the alpha test can discard)
  bool anyPartialAlpha = false;  // some texel has alpha below 255 (blending matters)
  // Runs of texels with alpha above 0, per row: row y's runs are the
  // [begin, end) column pairs from runs[2 * runStart[y]] to runs[2 * runStart[y + 1]].
  const int32_t* runStart = nullptr;
  const int32_t* runs = nullptr;
  int visibleTop = 0, visibleBottom = 0;  // the rows that have runs lie in [visibleTop, visibleBottom)
};

// Commands recorded for a later replay, which may still read or write
// surfaces and textures.
class PendingWork {
 public:
  // Replays the commands; afterwards no resource is pending on them.
  virtual void Finish() = 0;

 protected:
  ~PendingWork() = default;
};

// A resource that recorded commands may still use: before anyone else reads,
// writes or frees it, those commands run.
class Deferrable {
 public:
  PendingWork* pendingWork() const { return pending_; }
  void SetPendingWork(PendingWork* work) { pending_ = work; }
  void FinishPendingWork() {
    if (pending_) pending_->Finish();
  }

 private:
  PendingWork* pending_ = nullptr;
};

class SoftSurface final : public IDirect3DSurface8, public Deferrable {
 public:
  enum class Kind { RenderTarget, DepthStencil, Image };

  // Creates a surface; E_OUTOFMEMORY or D3DERR_INVALIDCALL on failure.
  static HRESULT Create(Kind kind, UINT width, UINT height, D3DFORMAT format, bool lockable, SoftSurface** out);

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  Kind kind() const { return kind_; }
  D3DFORMAT format() const { return format_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool locked() const { return locked_; }

  // RenderTarget: ARGB pixels, pitch = width.
  uint32_t* colour() { return colour_.data(); }
  // DepthStencil: integer depths (0 .. depthMax) and stencil bytes, pitch = width.
  uint32_t* depth() { return depth_.data(); }
  uint8_t* stencil() { return stencil_.data(); }
  int depthBits() const { return depthBits_; }
  int stencilBits() const { return stencilBits_; }
  uint32_t depthMax() const { return (uint32_t(1) << depthBits_) - 1; }
  // Image: the format's bytes.
  uint8_t* bytes() { return bytes_.data(); }
  int pitch() const { return pitch_; }

  // Reads one row of pixels as ARGB / writes one row from ARGB (colour kinds).
  void ReadArgb(int x, int y, int count, uint32_t* out) const;
  void WriteArgb(int x, int y, int count, const uint32_t* in);

 private:
  SoftSurface() = default;
  ~SoftSurface() = default;

  std::atomic<ULONG> refs_{1};
  Kind kind_ = Kind::Image;
  D3DFORMAT format_ = D3DFMT_UNKNOWN;
  int width_ = 0, height_ = 0;
  bool lockable_ = false;
  std::vector<uint32_t> colour_;
  std::vector<uint32_t> depth_;
  std::vector<uint8_t> stencil_;
  int depthBits_ = 0, stencilBits_ = 0;
  std::vector<uint8_t> bytes_;  // image bytes, or a render target's lock copy
  int pitch_ = 0;
  bool locked_ = false;
  bool lockReadOnly_ = false;
  RECT lockRect_{};
};

class SoftTexture final : public IDirect3DTexture8, public Deferrable {
 public:
  static HRESULT Create(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, SoftTexture** out);

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) override;

  const TexelImage& image() const { return image_; }

 private:
  SoftTexture();
  ~SoftTexture();
  void RefreshTexels(const RECT& rect);

  std::atomic<ULONG> refs_{1};
  D3DFORMAT format_ = D3DFMT_UNKNOWN;
  D3DPOOL pool_ = D3DPOOL_MANAGED;
  int width_ = 0, height_ = 0;
  int bytesPerPixel_ = 0;
  int pitch_ = 0;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> texels_;
  std::vector<int32_t> runStart_;
  std::vector<int32_t> runs_;
  // What the drawing threads read, on cache lines of its own: the reference
  // count the device's thread changes at every SetTexture stays in its cache.
  alignas(64) TexelImage image_;
  bool locked_ = false;
  bool lockReadOnly_ = false;
  RECT lockRect_{};
};

}  // namespace pze::d3d8
