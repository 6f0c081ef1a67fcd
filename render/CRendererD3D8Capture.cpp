// Frame capture: one frame of the screen rendered into a temporary target
// and returned as an opaque bitmap of the requested size.
#include <windows.h>

#include <cstring>

#include "image/CBitmap.h"
#include "render/CRendererD3D8.h"
#include "render/CScreen.h"
#include "render/RendererD3D8Record.h"

namespace {

// Every capture works on the process-wide device record, so it shares the device, formats and
// present parameters with the rest of the renderer.
SRendererD3D8Record& R = g_RendererD3D8;

// Releasing also nulls the slot, so a second call on the same slot (RestorePrimary, then the
// destructor) does nothing.
void ReleaseSurface(IDirect3DSurface8*& surface) {
  if (surface) surface->Release();
  surface = nullptr;
}

// Both sizes of a capture must make a bitmap of 32-bit pixels.
bool IsCaptureSize(int width, int height) { return Bitmap_IsSaneSize(width, height, 32); }

// The surfaces one capture holds; everything is given back on every path.
struct CaptureSurfaces {
  IDirect3DSurface8* target = nullptr;
  IDirect3DSurface8* depth = nullptr;
  IDirect3DSurface8* primaryTarget = nullptr;
  IDirect3DSurface8* primaryDepth = nullptr;
  IDirect3DSurface8* image = nullptr;
  bool redirected = false;  // the device draws into `target`
  bool locked = false;      // `image` is locked

  // Puts the saved back buffer and depth surface back as the device target, then drops the
  // references that GetRenderTarget and GetDepthStencilSurface added; a second call only releases
  // nulls.
  void RestorePrimary() {
    if (redirected && R.device) R.device->SetRenderTarget(primaryTarget, primaryDepth);
    redirected = false;
    ReleaseSurface(primaryTarget);
    ReleaseSurface(primaryDepth);
  }
  // The image is unlocked before release, and the primary target is restored before the temporary
  // target and depth are released, so the device never points at a released surface.
  ~CaptureSurfaces() {
    if (locked) image->UnlockRect();
    RestorePrimary();
    ReleaseSurface(image);
    ReleaseSurface(depth);
    ReleaseSurface(target);
  }
};

}  // namespace

void CRendererD3D8::RestoreScreen(CScreen* screen) {
  if (screen) screen->RestoreAfterReset();
}

CBitmap* CRendererD3D8::RenderToImage(CScreen* screen, int width, int height, int outputWidth, int outputHeight) {
  CBitmap* result = nullptr;
  {
    CaptureSurfaces s;
    CBitmap* capture = nullptr;
    try {
      if (!R.device) throw "No device";
      if (!IsCaptureSize(width, height) || !IsCaptureSize(outputWidth, outputHeight)) throw "Invalid image size";
      // The capture follows the display format: a 16-bit display captures in R5G6B5, every other
      // one (24 or 32 bits) in X8R8G8B8.
      const bool r5g6b5 = R.displayFormat == D3DFMT_R5G6B5;
      const D3DFORMAT format = r5g6b5 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
      const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);

      if (FAILED(R.device->CreateRenderTarget(w, h, format, D3DMULTISAMPLE_NONE, FALSE, &s.target)))
        throw "Unable to create render target";
      if (FAILED(R.device->CreateDepthStencilSurface(w, h, R.depthFormat, D3DMULTISAMPLE_NONE, &s.depth)))
        throw "Unable to create temporary depth buffer";
      if (FAILED(R.device->GetRenderTarget(&s.primaryTarget))) throw "Unable to retrieve primary back buffer";
      if (FAILED(R.device->GetDepthStencilSurface(&s.primaryDepth))) throw "Unable to retrieve primary depth buffer";

      if (FAILED(R.device->SetRenderTarget(s.target, s.depth))) throw "Unable to set render target";
      s.redirected = true;
      // The screen's restore step runs while the device is redirected, then one frame is drawn
      // into the temporary target.
      RestoreScreen(screen);
      if (screen) screen->Render();
      s.RestorePrimary();

      // The render target was created not lockable, so its pixels are copied into an image surface
      // that can be locked for reading.
      if (FAILED(R.device->CreateImageSurface(w, h, format, &s.image))) throw "Unable to create temporary surface";
      if (FAILED(R.device->CopyRects(s.target, nullptr, 0, s.image, nullptr)))
        throw "Unable to copy into temporary surface";

      capture = new CBitmap(width, height, r5g6b5 ? PF_R5G6B5 : PF_X8R8G8B8, nullptr);
      if (!capture->pixels) throw "Unable to create capture bitmap";
      D3DLOCKED_RECT locked = {};
      if (FAILED(s.image->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || !locked.pBits)
        throw "Unable to lock temporary back buffer";
      s.locked = true;
      // Only the pixel bytes of each row are copied because the surface pitch may be wider: 640
      // pixels at 16 bits give (16 × 640 + 7) / 8 = 1280 bytes.
      const size_t rowBytes = (static_cast<size_t>(capture->bitsPerPixel) * w + 7) / 8;
      const uint8_t* rows = static_cast<const uint8_t*>(locked.pBits);
      for (int r = 0; r < height; ++r)
        std::memcpy(capture->Row(r), rows + static_cast<ptrdiff_t>(r) * locked.Pitch, rowBytes);
      // Cleared before unlocking, so the destructor does not unlock again when UnlockRect itself
      // fails.
      s.locked = false;
      if (FAILED(s.image->UnlockRect())) throw "Unable to unlock temporary back buffer";

      result = new CBitmap(outputWidth, outputHeight, PF_X8R8G8B8, nullptr);
      if (!result->pixels) throw "Unable to create capture bitmap";
      // Equal sizes need only a format conversion; any other size is scaled by GDI in halftone
      // mode, which requires the brush origin to be set afterwards.
      if (outputWidth == width && outputHeight == height) {
        if (!result->ConvertFrom(capture)) throw "Unable to convert capture";
      } else {
        SetStretchBltMode(capture->GetHDC(), HALFTONE);
        SetStretchBltMode(result->GetHDC(), HALFTONE);
        SetBrushOrgEx(capture->GetHDC(), 0, 0, nullptr);
        SetBrushOrgEx(result->GetHDC(), 0, 0, nullptr);
        if (!StretchBlt(result->GetHDC(), 0, 0, outputWidth, outputHeight, capture->GetHDC(), 0, 0, width, height,
                        SRCCOPY))
          throw "Unable to scale capture";
      }
      result->MakeOpaque();
    } catch (const char* text) {
      OutputDebugStringA("CRendererD3D8::RenderToImage - ");
      OutputDebugStringA(text);
      OutputDebugStringA("\n");
      delete result;
      result = nullptr;
    }
    delete capture;
  }
  // The temporary surfaces are gone; a reset gives their memory back and the
  // screen its states.
  if (R.device) {
    R.device->Reset(&R.present);
    RestoreScreen(screen);
  }
  return result;
}
