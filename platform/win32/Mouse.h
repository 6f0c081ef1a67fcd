// Mouse internals: the cursor position the layer tracks (screen
// coordinates) and the translation of SDL mouse events.
#pragma once

#include <windows.h>

#include <SDL.h>

namespace win32impl {

POINT CursorPosition();
void SetCursorPosition(POINT screen);
WPARAM MouseKeyFlags();

void TranslateMouseMotion(const SDL_MouseMotionEvent& event);
void TranslateMouseButton(const SDL_MouseButtonEvent& event);
void TranslateMouseWheel(const SDL_MouseWheelEvent& event);

// Shows or hides SDL's cursor from the display counter and the cursor set.
void UpdateCursorVisibility();
// Re-applies a cursor clip after the window it confines to moved.
void RefreshClipOf(HWND hwnd);

}  // namespace win32impl
