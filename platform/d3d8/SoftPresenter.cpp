#include "platform/d3d8/SoftPresenter.h"

#include <cstdio>

#include <d3d8types.h>

#include <win32/pze_internal.h>

namespace pze::d3d8 {

void Presenter::Release() {
  // Only what still belongs to a living window is destroyed here; SDL frees
  // a renderer together with its window.
  bool alive = window_ && SDL_GetWindowFromID(windowId_) == window_;
  if (alive) {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_ && ownsRenderer_) SDL_DestroyRenderer(renderer_);
  }
  window_ = nullptr;
  windowId_ = 0;
  renderer_ = nullptr;
  ownsRenderer_ = false;
  texture_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
}

HRESULT Presenter::Show(HWND target, SoftSurface* backBuffer) {
  SDL_Window* window = nullptr;
  SDL_Rect rect{0, 0, 0, 0};
  if (!PzeWin32_GetPresentTarget(target, &window, &rect) || !window)
    return D3DERR_INVALIDCALL;
  if (window != window_ || SDL_GetWindowFromID(windowId_) != window_) {
    Release();
    window_ = window;
    windowId_ = SDL_GetWindowID(window);
    renderer_ = SDL_GetRenderer(window);
    if (!renderer_) {
      renderer_ = SDL_CreateRenderer(window, -1, 0);
      ownsRenderer_ = renderer_ != nullptr;
    }
    if (!renderer_) {
      std::fprintf(stderr, "Direct3D: cannot show frames in the window: %s\n", SDL_GetError());
      window_ = nullptr;
      return D3DERR_DRIVERINTERNALERROR;
    }
  }
  int w = backBuffer->width(), h = backBuffer->height();
  if (!texture_ || textureWidth_ != w || textureHeight_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return D3DERR_OUTOFVIDEOMEMORY;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = w;
    textureHeight_ = h;
  }
  SDL_UpdateTexture(texture_, nullptr, backBuffer->colour(), w * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (rect.w > 0 && rect.h > 0) SDL_RenderCopy(renderer_, texture_, nullptr, &rect);
  SDL_RenderPresent(renderer_);
  return D3D_OK;
}

}  // namespace pze::d3d8
