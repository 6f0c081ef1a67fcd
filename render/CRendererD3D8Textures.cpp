// Textures: creation in the chosen formats, locking, uploads of bitmaps.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/CBitmapBuffer.h"
#include "render/CRendererD3D8.h"
#include "render/RendererD3D8Record.h"

namespace {

// Every function here reaches the device, the chosen formats and the set of live textures through
// this one shared record.
SRendererD3D8Record& R = g_RendererD3D8;

// Makes a one-level texture in the managed pool and records it in R.textures. That set is how
// ReleaseTexture recognises this device's textures. Answers null without a device, for an unknown
// format or for a size of zero or less.
RenderTexture CreateManagedTexture(int width, int height, D3DFORMAT format) {
  if (!R.device || format == D3DFMT_UNKNOWN || width <= 0 || height <= 0) return nullptr;
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(R.device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, format,
                                     D3DPOOL_MANAGED, &texture)))
    return nullptr;
  // If the set cannot grow, the texture is released at once, because ReleaseTexture would ignore a
  // texture that is not in the set.
  try {
    R.textures.insert(texture);
  } catch (const std::bad_alloc&) {
    texture->Release();
    return nullptr;
  }
  return texture;
}

// Locks the whole of level 0. bits is nulled first so that a failed lock leaves no old pointer,
// and pitch is written only on success. Each success must be followed by UnlockRect on level 0.
bool LockLevel(RenderTexture texture, DWORD flags, uint8_t** bits, int* pitch) {
  *bits = nullptr;
  D3DLOCKED_RECT locked = {};
  if (!texture || FAILED(AsD3DTexture(texture)->LockRect(0, &locked, nullptr, flags)) || !locked.pBits)
    return false;
  *bits = static_cast<uint8_t*>(locked.pBits);
  *pitch = locked.Pitch;
  return true;
}

// A copy of the bitmap with premultiplied colour, leaving the caller's own
// pixels as they are; null when no copy can be made.
std::unique_ptr<CBitmapBuffer> PremultipliedCopy(const CBitmapInterface* bitmap) {
  // The copy has the bitmap's size and format, and null pixels mean it could not be made. The
  // palette (256 entries) is copied only when both sides have one. The colour key is set before
  // ConvertFrom, and the whole copy is then premultiplied.
  auto copy = std::make_unique<CBitmapBuffer>(bitmap->width, bitmap->height, bitmap->format, nullptr);
  if (!copy->pixels) return nullptr;
  if (bitmap->palette && copy->palette) std::memcpy(copy->palette, bitmap->palette, 256 * sizeof(uint32_t));
  copy->colourKey = bitmap->colourKey;
  if (!copy->ConvertFrom(bitmap)) return nullptr;
  copy->PremultiplyAlpha(0, 0, copy->width, copy->height);
  return copy;
}

}  // namespace

// alpha picks the renderer's alpha format, otherwise its opaque one.
RenderTexture CRendererD3D8::CreateTexture(int width, int height, bool alpha) {
  return CreateManagedTexture(width, height, alpha ? R.alphaFormat : R.opaqueFormat);
}

RenderTexture CRendererD3D8::CreateMaskTexture(int width, int height) {
  return CreateManagedTexture(width, height, R.maskFormat);
}

void CRendererD3D8::ReleaseTexture(RenderTexture texture) {
  // A texture this device did not make, or already freed at a shutdown.
  if (!texture || R.textures.erase(AsD3DTexture(texture)) == 0) return;
  // The texture is unbound before it is released, so that R.currentTexture never names a freed
  // texture.
  if (R.currentTexture == texture) SetTexture(nullptr);
  AsD3DTexture(texture)->Release();
}

void CRendererD3D8::ReleaseMaskTexture(RenderTexture texture) { ReleaseTexture(texture); }

// Reports opaqueBytes unless the two formats differ in size. In that case the level's format
// decides: with 2 opaque bytes and 4 alpha bytes, a level in alphaFormat gives 4. If GetLevelDesc
// fails, opaqueBytes is kept. The lock stays held when this answers true.
bool CRendererD3D8::LockTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerPixel) {
  if (!LockLevel(texture, 0, bits, pitch)) return false;
  *bytesPerPixel = R.opaqueBytes;
  if (R.alphaBytes != R.opaqueBytes) {
    D3DSURFACE_DESC desc = {};
    if (SUCCEEDED(AsD3DTexture(texture)->GetLevelDesc(0, &desc)) && desc.Format == R.alphaFormat)
      *bytesPerPixel = R.alphaBytes;
  }
  return true;
}

bool CRendererD3D8::LockMaskTexture(RenderTexture texture, uint8_t** bits, int* pitch, int* bytesPerTexel) {
  if (!LockLevel(texture, 0, bits, pitch)) return false;
  *bytesPerTexel = R.maskBytes;
  return true;
}

void CRendererD3D8::UnlockTexture(RenderTexture texture) {
  if (texture) AsD3DTexture(texture)->UnlockRect(0);
}

void CRendererD3D8::UnlockMaskTexture(RenderTexture texture) { UnlockTexture(texture); }

void CRendererD3D8::SetTexture(RenderTexture texture) {
  if (!R.device) return;
  // With a texture, colour and alpha are the product of the stage's two arguments. Without one,
  // the stage passes its second argument through.
  DWORD op = texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
  R.device->SetTextureStageState(0, D3DTSS_COLOROP, op);
  R.device->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
  // Recorded before binding so that ReleaseTexture can tell whether it must unbind.
  R.currentTexture = AsD3DTexture(texture);
  R.device->SetTexture(0, AsD3DTexture(texture));
}

// Picks the alpha or opaque target from whether the bitmap has alpha. Answers null when there is
// no target format or the bitmap already has the target format, otherwise a new buffer the caller
// owns.
CBitmapBuffer* CRendererD3D8::ConvertImageForTexture(const CBitmapInterface* bitmap) {
  PixelFormat target = PixelFormat_HasAlpha(bitmap->format) ? R.alphaPixelFormat : R.opaquePixelFormat;
  if (target == PF_NONE || bitmap->format == target) return nullptr;
  return new CBitmapBuffer(bitmap, target);
}

// Alpha bitmaps are premultiplied into a copy first, the result is converted to the device format
// when needed, and then rows are copied into the locked level. Any failure before the lock returns
// without touching the texture.
void CRendererD3D8::UploadImage(RenderTexture texture, const CBitmapInterface* bitmap, bool discard) {
  if (!texture || !bitmap || !bitmap->pixels) return;
  std::unique_ptr<CBitmapBuffer> premultiplied;
  const CBitmapInterface* source = bitmap;
  if (PixelFormat_HasAlpha(bitmap->format)) {
    premultiplied = PremultipliedCopy(bitmap);
    if (!premultiplied) return;
    source = premultiplied.get();
  }
  std::unique_ptr<CBitmapBuffer> converted(ConvertImageForTexture(source));
  if (converted) {
    if (!converted->pixels) return;
    source = converted.get();
  }

  D3DSURFACE_DESC desc = {};
  if (FAILED(AsD3DTexture(texture)->GetLevelDesc(0, &desc))) return;
  uint8_t* bits = nullptr;
  int pitch = 0;
  if (!LockLevel(texture, discard ? D3DLOCK_DISCARD : 0, &bits, &pitch)) return;
  // Never more rows or bytes than either side has.
  const int rows = std::min(source->height, static_cast<int>(desc.Height));
  const size_t rowBytes = static_cast<size_t>(std::min(source->pitch, pitch));
  for (int r = 0; r < rows; ++r)
    std::memcpy(bits + static_cast<ptrdiff_t>(r) * pitch, source->Row(r), rowBytes);
  AsD3DTexture(texture)->UnlockRect(0);
}
