/*
 * Creates surfaces and textures as reference-counted objects that can be locked. Render targets
 * keep one 32-bit value per pixel and fill a byte copy in the surface format only while locked,
 * decoding it back on a writable unlock. Images and textures keep format bytes in rows padded to
 * four bytes. Textures also keep decoded texels and, for each row, the runs of nonzero alpha that
 * the rasterizer reads through a TexelImage. Locking and the final release call FinishPendingWork
 * first.
 */
#include "platform/d3d8/SoftResources.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d8/SoftFormats.h"
#include "pze_d3d8_config.h"

namespace pze::d3d8 {

HRESULT CheckSurfaceSize(UINT width, UINT height) {
  // The pixel count is multiplied in 64 bits so a large width times a large height cannot wrap.
  if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      uint64_t(width) * height > kMaxSurfacePixels)
    return D3DERR_INVALIDCALL;
  return D3D_OK;
}

namespace {

// Resolves an optional lock rectangle against the surface; false when it
// lies outside or is empty.
bool ResolveLockRect(const RECT* rect, int width, int height, RECT* out) {
  // A null rectangle means the whole surface; empty, reversed or out-of-range rectangles are
  // rejected.
  if (!rect) {
    *out = RECT{0, 0, width, height};
    return true;
  }
  if (rect->left < 0 || rect->top < 0 || rect->right > width || rect->bottom > height ||
      rect->left >= rect->right || rect->top >= rect->bottom)
    return false;
  *out = *rect;
  return true;
}

// Rows are rounded up to a multiple of four bytes: width 3 at 3 bytes per pixel gives 9, padded to
// 12.
int RowPitch(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3; }

}  // namespace

// ---- surfaces ----

HRESULT SoftSurface::Create(Kind kind, UINT width, UINT height, D3DFORMAT format, bool lockable,
                            SoftSurface** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (HRESULT hr = CheckSurfaceSize(width, height); FAILED(hr)) return hr;
  FormatInfo info = DescribeFormat(format);
  // The format must suit the kind: a depth format for depth-stencil, a render-target format for
  // render targets, and a colour format for images.
  bool formatFits = (kind == Kind::DepthStencil) ? info.kind == FormatClass::Depth
                    : (kind == Kind::RenderTarget) ? info.renderTarget
                                                   : info.kind == FormatClass::Colour;
  if (!formatFits) return D3DERR_INVALIDCALL;

  SoftSurface* s = new (std::nothrow) SoftSurface();
  if (!s) return E_OUTOFMEMORY;
  s->kind_ = kind;
  s->format_ = format;
  s->width_ = int(width);
  s->height_ = int(height);
  s->lockable_ = lockable;
  size_t pixels = size_t(width) * height;
  bool ok = true;
  switch (kind) {
    case Kind::RenderTarget: ok = TryResize(s->colour_, pixels, 0u); break;
    case Kind::DepthStencil:
      // depthBits_ is set before depthMax() is used to fill the depth buffer.
      s->depthBits_ = info.depthBits;
      s->stencilBits_ = info.stencilBits;
      ok = TryResize(s->depth_, pixels, s->depthMax()) && TryResize(s->stencil_, pixels, uint8_t(0));
      break;
    case Kind::Image:
      s->pitch_ = RowPitch(int(width), info.bytesPerPixel);
      ok = TryResize(s->bytes_, size_t(s->pitch_) * height, uint8_t(0));
      break;
  }
  // On any allocation failure the partly built surface is deleted and *out stays null.
  if (!ok) {
    delete s;
    return E_OUTOFMEMORY;
  }
  *out = s;
  return D3D_OK;
}

ULONG SoftSurface::AddRef() { return ++refs_; }

ULONG SoftSurface::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    FinishPendingWork();
    delete this;
  }
  return left;
}

HRESULT SoftSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // A second lock while locked fails, and pending work finishes before pixels are handed out.
  if (!locked || locked_) return D3DERR_INVALIDCALL;
  FinishPendingWork();
  if (kind_ == Kind::DepthStencil || (kind_ == Kind::RenderTarget && !lockable_)) return D3DERR_INVALIDCALL;
  RECT r;
  if (!ResolveLockRect(rect, width_, height_, &r)) return D3DERR_INVALIDCALL;
  int bpp = DescribeFormat(format_).bytesPerPixel;
  if (kind_ == Kind::RenderTarget) {
    // A lockable render target hands out its pixels in the format's bytes.
    pitch_ = RowPitch(width_, bpp);
    if (!TryResize(bytes_, size_t(pitch_) * height_, uint8_t(0))) return E_OUTOFMEMORY;
    for (int y = 0; y < height_; ++y)
      EncodeRow(format_, colour_.data() + size_t(y) * width_, bytes_.data() + size_t(y) * pitch_, width_);
  }
  locked->Pitch = pitch_;
  locked->pBits = bytes_.data() + size_t(r.top) * pitch_ + size_t(r.left) * bpp;
  locked_ = true;
  lockReadOnly_ = (flags & D3DLOCK_READONLY) != 0;
  lockRect_ = r;
  return D3D_OK;
}

HRESULT SoftSurface::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if (kind_ == Kind::RenderTarget) {
    if (!lockReadOnly_) {
      // Only the locked rectangle is decoded back; a read-only lock keeps the stored pixels.
      for (int y = lockRect_.top; y < lockRect_.bottom; ++y) {
        uint32_t* row = colour_.data() + size_t(y) * width_;
        DecodeRow(format_, bytes_.data() + size_t(y) * pitch_ + size_t(lockRect_.left) * DescribeFormat(format_).bytesPerPixel,
                  row + lockRect_.left, lockRect_.right - lockRect_.left);
      }
    }
    // Swapping with an empty vector frees the byte copy's storage until the next lock.
    std::vector<uint8_t>().swap(bytes_);
  }
  return D3D_OK;
}

void SoftSurface::ReadArgb(int x, int y, int count, uint32_t* out) const {
  if (kind_ == Kind::RenderTarget) {
    std::memcpy(out, colour_.data() + size_t(y) * width_ + x, size_t(count) * 4);
  } else {
    int bpp = DescribeFormat(format_).bytesPerPixel;
    DecodeRow(format_, bytes_.data() + size_t(y) * pitch_ + size_t(x) * bpp, out, count);
  }
}

void SoftSurface::WriteArgb(int x, int y, int count, const uint32_t* in) {
  if (kind_ == Kind::RenderTarget) {
    uint32_t* row = colour_.data() + size_t(y) * width_ + x;
    // Each value written to a render target passes through QuantizeForTarget for its format.
    for (int i = 0; i < count; ++i) row[i] = QuantizeForTarget(format_, in[i]);
  } else {
    int bpp = DescribeFormat(format_).bytesPerPixel;
    EncodeRow(format_, in, bytes_.data() + size_t(y) * pitch_ + size_t(x) * bpp, count);
  }
}

// ---- textures ----

namespace {

// Counts textures alive, read through PzeD3D8_LiveTextureCount.
std::atomic<unsigned> g_LiveTextures{0};

}  // namespace

SoftTexture::SoftTexture() { ++g_LiveTextures; }
SoftTexture::~SoftTexture() { --g_LiveTextures; }

HRESULT SoftTexture::Create(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, SoftTexture** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (HRESULT hr = CheckSurfaceSize(width, height); FAILED(hr)) return hr;
  FormatInfo info = DescribeFormat(format);
  if (info.kind != FormatClass::Colour) return D3DERR_INVALIDCALL;
  SoftTexture* t = new (std::nothrow) SoftTexture();
  if (!t) return E_OUTOFMEMORY;
  t->format_ = format;
  t->pool_ = pool;
  t->width_ = int(width);
  t->height_ = int(height);
  t->bytesPerPixel_ = info.bytesPerPixel;
  t->pitch_ = RowPitch(int(width), info.bytesPerPixel);
  // New textures hold zero bytes; their texels are what those bytes decode to.
  if (!TryResize(t->bytes_, size_t(t->pitch_) * height, uint8_t(0)) ||
      !TryResize(t->texels_, size_t(width) * height, 0u)) {
    delete t;
    return E_OUTOFMEMORY;
  }
  t->image_.texels = t->texels_.data();
  t->image_.width = t->width_;
  t->image_.height = t->height_;
  // Decoding the whole texture also builds its run tables.
  t->RefreshTexels(RECT{0, 0, t->width_, t->height_});
  *out = t;
  return D3D_OK;
}

ULONG SoftTexture::AddRef() { return ++refs_; }

ULONG SoftTexture::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    FinishPendingWork();
    delete this;
  }
  return left;
}

HRESULT SoftTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level != 0 || !desc) return D3DERR_INVALIDCALL;
  desc->Format = format_;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = 0;
  desc->Pool = pool_;
  desc->Size = UINT(size_t(pitch_) * height_);
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->Width = UINT(width_);
  desc->Height = UINT(height_);
  return D3D_OK;
}

HRESULT SoftTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // The profile's failTextureLock makes every lock fail.
  if (level != 0 || !locked || locked_ || PzeD3D8_Profile().failTextureLock) return D3DERR_INVALIDCALL;
  FinishPendingWork();
  RECT r;
  if (!ResolveLockRect(rect, width_, height_, &r)) return D3DERR_INVALIDCALL;
  // D3DLOCK_DISCARD allows the old contents to go; keeping them is a valid choice.
  locked->Pitch = pitch_;
  locked->pBits = bytes_.data() + size_t(r.top) * pitch_ + size_t(r.left) * bytesPerPixel_;
  locked_ = true;
  lockReadOnly_ = (flags & D3DLOCK_READONLY) != 0;
  lockRect_ = r;
  return D3D_OK;
}

HRESULT SoftTexture::UnlockRect(UINT level) {
  if (level != 0 || !locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // A writable unlock decodes the locked rectangle again and rebuilds the run tables.
  if (!lockReadOnly_) RefreshTexels(lockRect_);
  return D3D_OK;
}

void SoftTexture::RefreshTexels(const RECT& rect) {
  // Only the given rectangle is decoded, but the run tables are rebuilt for every row.
  int count = rect.right - rect.left;
  for (int y = rect.top; y < rect.bottom; ++y)
    DecodeRow(format_, bytes_.data() + size_t(y) * pitch_ + size_t(rect.left) * bytesPerPixel_,
              texels_.data() + size_t(y) * width_ + rect.left, count);
  bool zero = false, partial = false;
  runStart_.assign(size_t(height_) + 1, 0);
  runs_.clear();
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = texels_.data() + size_t(y) * width_;
    // Runs are [begin, end) column pairs, and row y owns runs runStart[y] to runStart[y+1]. A row
    // with alpha 0, 255, 255, 0, 128 gives runs [1, 3) and [4, 5), and the 128 sets partial.
    runStart_[size_t(y)] = int32_t(runs_.size() / 2);
    for (int x = 0; x < width_;) {
      if ((row[x] >> 24) == 0) {
        zero = true;
        ++x;
        continue;
      }
      int begin = x;
      while (x < width_ && (row[x] >> 24) != 0) {
        partial |= (row[x] >> 24) != 255;
        ++x;
      }
      runs_.push_back(begin);
      runs_.push_back(x);
    }
  }
  runStart_[size_t(height_)] = int32_t(runs_.size() / 2);
  // visibleTop is the first row with a run and visibleBottom is one past the last; they are equal
  // when no texel has nonzero alpha.
  int top = 0, bottom = height_;
  while (top < bottom && runStart_[size_t(top)] == runStart_[size_t(top) + 1]) ++top;
  while (bottom > top && runStart_[size_t(bottom) - 1] == runStart_[size_t(bottom)]) --bottom;
  image_.visibleTop = top;
  image_.visibleBottom = bottom;
  image_.anyZeroAlpha = zero;
  image_.anyPartialAlpha = partial;
  // Pointers are stored after the vectors are filled, because assign and push_back may move their
  // storage.
  image_.runStart = runStart_.data();
  image_.runs = runs_.data();
}

}  // namespace pze::d3d8

unsigned PzeD3D8_LiveTextureCount() { return pze::d3d8::g_LiveTextures; }
