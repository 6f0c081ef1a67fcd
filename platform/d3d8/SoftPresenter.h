// Shows a back buffer in the SDL window behind a window handle: the window
// is filled black and the buffer is stretched into the handle's rectangle
// through an SDL renderer and a streaming texture.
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
  SDL_Window* window_ = nullptr;
  Uint32 windowId_ = 0;
  SDL_Renderer* renderer_ = nullptr;
  bool ownsRenderer_ = false;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace pze::d3d8
