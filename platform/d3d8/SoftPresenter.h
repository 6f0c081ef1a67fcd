// Shows a back buffer in the SDL window behind a window handle: the frame
// goes straight into the window's own framebuffer in one pass (a copy, or
// the conversion to the desktop's format, stretched when the handle's
// rectangle has another size), the rest of the window is filled black, and
// SDL puts the framebuffer on the screen.
#pragma once

#include <cstdint>

#include <SDL.h>
#include <windows.h>

#include "platform/d3d8/SoftResources.h"

namespace pze::d3d8 {

class Presenter {
 public:
  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter() { Release(); }

  HRESULT Show(HWND target, SoftSurface* backBuffer);
  void Release();

 private:
  // The back buffer's pixels as an SDL surface (no copy), in the layout of
  // the window's format when that is 32 bits of the same channels.
  SDL_Surface* Frame(SoftSurface* backBuffer, const SDL_PixelFormat* windowFormat);

  SDL_Surface* frame_ = nullptr;
  bool reported_ = false;  // the window without a framebuffer was told once
};

}  // namespace pze::d3d8
