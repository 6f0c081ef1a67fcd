// The layer's interface for the other platform layers: the SDL window behind
// a window handle and where its client area lies in it.
#include <windows.h>

#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

using namespace win32impl;

bool PzeWin32_GetPresentTarget(HWND hwnd, SDL_Window** window, SDL_Rect* rect) {
  Window* w = LookUp(hwnd);
  Window* top = LookUp(TopLevelOf(hwnd));
  if (!w || !top || !top->sdlWindow) return false;
  POINT origin = ClientOriginOnScreen(hwnd);
  POINT topOrigin = ClientOriginOnScreen(top->handle);
  RECT client = ClientRectOf(*w);
  // Window coordinates to pixels (equal unless the desktop scales).
  int ww, wh, pw, ph;
  SDL_GetWindowSize(top->sdlWindow, &ww, &wh);
  SDL_GetWindowSizeInPixels(top->sdlWindow, &pw, &ph);
  double sx = ww > 0 ? static_cast<double>(pw) / ww : 1.0;
  double sy = wh > 0 ? static_cast<double>(ph) / wh : 1.0;
  if (window) *window = top->sdlWindow;
  if (rect) {
    rect->x = static_cast<int>((origin.x - topOrigin.x) * sx);
    rect->y = static_cast<int>((origin.y - topOrigin.y) * sy);
    rect->w = static_cast<int>((client.right - client.left) * sx);
    rect->h = static_cast<int>((client.bottom - client.top) * sy);
  }
  return true;
}

SDL_Window* PzeWin32_GetSdlWindow(HWND hwnd) {
  Window* w = LookUp(hwnd);
  return (w && IsTopLevel(*w)) ? w->sdlWindow : nullptr;
}

HWND PzeWin32_WindowFromSdl(SDL_Window* window) {
  if (!window) return nullptr;
  Window* w = LookUpSdl(SDL_GetWindowID(window));
  return w ? w->handle : nullptr;
}
