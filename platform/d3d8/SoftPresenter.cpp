#include "platform/d3d8/SoftPresenter.h"

#include <algorithm>
#include <cstdio>

#include <d3d8types.h>

#include <win32/pze_internal.h>

namespace pze::d3d8 {

void Presenter::Release() {
  if (frame_) SDL_FreeSurface(frame_);
  frame_ = nullptr;
}

SDL_Surface* Presenter::Frame(SoftSurface* backBuffer, const SDL_PixelFormat* windowFormat) {
  // The back buffer keeps ARGB; a window of 32-bit RGB in the same places
  // ignores the top byte, so the frame is its format and the blit a copy.
  const Uint32 format = windowFormat->BytesPerPixel == 4 && windowFormat->Rmask == 0xFF0000u &&
                                windowFormat->Gmask == 0xFF00u && windowFormat->Bmask == 0xFFu
                            ? windowFormat->format
                            : Uint32(SDL_PIXELFORMAT_ARGB8888);
  const int w = backBuffer->width(), h = backBuffer->height();
  if (frame_ && (frame_->pixels != backBuffer->colour() || frame_->w != w || frame_->h != h ||
                 frame_->format->format != format))
    Release();
  if (!frame_) {
    frame_ = SDL_CreateRGBSurfaceWithFormatFrom(backBuffer->colour(), w, h, 32, w * 4, format);
    if (frame_) SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
  }
  return frame_;
}

HRESULT Presenter::Show(HWND target, SoftSurface* backBuffer) {
  SDL_Window* window = nullptr;
  SDL_Rect rect{0, 0, 0, 0};
  if (!PzeWin32_GetPresentTarget(target, &window, &rect) || !window) return D3DERR_INVALIDCALL;
  // The framebuffer in memory, not one behind a renderer, which would take
  // the frame through a texture on its way.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) {
    if (!reported_) std::fprintf(stderr, "Direct3D: cannot show frames in the window: %s\n", SDL_GetError());
    reported_ = true;
    return D3DERR_DRIVERINTERNALERROR;
  }
  SDL_Surface* frame = Frame(backBuffer, surface->format);
  if (!frame) return D3DERR_OUTOFVIDEOMEMORY;
  // Black bars around the frame's rectangle; the frame over the rest.
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const int right = rect.x + std::max(rect.w, 0), bottom = rect.y + std::max(rect.h, 0);
  const SDL_Rect bars[4] = {{0, 0, surface->w, rect.y},
                            {0, bottom, surface->w, surface->h - bottom},
                            {0, rect.y, rect.x, bottom - rect.y},
                            {right, rect.y, surface->w - right, bottom - rect.y}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  if (rect.w > 0 && rect.h > 0) {
    SDL_Rect to = rect;
    if (rect.w == frame->w && rect.h == frame->h)
      SDL_BlitSurface(frame, nullptr, surface, &to);
    else
      SDL_BlitScaled(frame, nullptr, surface, &to);
  }
  SDL_UpdateWindowSurface(window);
  return D3D_OK;
}

}  // namespace pze::d3d8
