// The screen of the fuzz targets that make textures: the real software
// Direct3D 8 device behind the engine's renderer, so pictures and views are
// uploaded in the device's own formats, within its texture limits and
// through the engine's bitmap limits, as in a game.
#pragma once

#include <cstdlib>

#include "render/CScreen.h"

inline CScreen& FuzzScreen() {
  static CScreen* screen = [] {
    auto* s = new CScreen;
    s->SetDisplayModeValues(64, 48, 32);
    if (!s->CreateRenderer()) std::abort();
    s->SetLogicalSize(64, 48);
    return s;
  }();
  return *screen;
}
