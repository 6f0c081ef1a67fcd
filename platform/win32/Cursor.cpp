// The cursor: system cursor shapes, the display counter, the image set with
// SetCursor (null hides it), the position and the confinement.
#include <windows.h>

#include <SDL.h>

#include <algorithm>

#include "platform/win32/Mouse.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

namespace win32impl {
namespace {

// Follows the ShowCursor convention: the cursor shows while the count is zero or more, starting at
// zero.
int g_displayCount = 0;
HCURSOR g_cursor = nullptr;
// Until SetCursor is first called the cursor shows; after that, a null cursor hides it.
bool g_cursorChosen = false;
bool g_clipped = false;
RECT g_clip = {0, 0, 0, 0};
// The window SDL confines the mouse to. It stays null when the clip rectangle overlaps no window.
HWND g_clipWindow = nullptr;

struct SystemCursor {
  uintptr_t id;
  SDL_SystemCursor shape;
};
// Maps the numeric ids accepted by LoadCursorA to SDL shapes; two ids share the arrow shape.
const SystemCursor kCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},    {32513, SDL_SYSTEM_CURSOR_IBEAM},     {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32516, SDL_SYSTEM_CURSOR_ARROW},    {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW}, {32644, SDL_SYSTEM_CURSOR_SIZEWE},    {32645, SDL_SYSTEM_CURSOR_SIZENS},
    {32646, SDL_SYSTEM_CURSOR_SIZEALL},  {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
    {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};
constexpr int kCursorCount = sizeof kCursors / sizeof kCursors[0];

// The handle of a system cursor is the address of its slot here.
SDL_Cursor* g_sdlCursors[kCursorCount];
// Only the addresses of these bytes are used, as handles. A handle's offset in this array indexes
// kCursors and g_sdlCursors.
char g_cursorTokens[kCursorCount];
// One slot for each of the six consecutive ids LoadIconA accepts.
char g_iconTokens[6];

// Returns -1 for any handle that LoadCursorA did not hand out.
int CursorIndex(HCURSOR cursor) {
  const char* p = reinterpret_cast<const char*>(cursor);
  if (p < g_cursorTokens || p >= g_cursorTokens + kCursorCount) return -1;
  return static_cast<int>(p - g_cursorTokens);
}

}  // namespace

void UpdateCursorVisibility() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Hidden while the display count is negative, or once a null cursor has been chosen. Before SDL
  // video starts, nothing happens.
  bool visible = g_displayCount >= 0 && (!g_cursorChosen || g_cursor);
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void RefreshClipOf(HWND hwnd) {
  if (!g_clipped || g_clipWindow != hwnd) return;
  Window* w = LookUp(hwnd);
  if (w && w->sdlWindow) SDL_SetWindowMouseRect(w->sdlWindow, nullptr);
  // Re-apply the same screen rectangle against the window's new position.
  RECT clip = g_clip;
  // The state is cleared first so ClipCursor does not release it a second time. A window being
  // destroyed or dead is left unconfined.
  g_clipped = false;
  g_clipWindow = nullptr;
  if (w && !w->destroying && !w->dead) ClipCursor(&clip);
}

}  // namespace win32impl

using namespace win32impl;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Only system cursors exist, so any instance, or a name not in kCursors, fails.
  if (instance) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  for (int i = 0; i < kCursorCount; ++i)
    if (reinterpret_cast<uintptr_t>(name) == kCursors[i].id) return reinterpret_cast<HCURSOR>(&g_cursorTokens[i]);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (instance || id < 32512 || id > 32517) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HICON>(&g_iconTokens[id - 32512]);
}

// Returns the previous handle. An SDL cursor is created on first use of each shape and cached. A
// handle not from LoadCursorA is stored and affects visibility, but leaves the SDL cursor
// unchanged.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = g_cursor;
  g_cursor = cursor;
  g_cursorChosen = true;
  int index = CursorIndex(cursor);
  if (index >= 0 && SDL_WasInit(SDL_INIT_VIDEO)) {
    if (!g_sdlCursors[index]) g_sdlCursors[index] = SDL_CreateSystemCursor(kCursors[index].shape);
    if (g_sdlCursors[index]) SDL_SetCursor(g_sdlCursors[index]);
  }
  UpdateCursorVisibility();
  return previous;
}

HCURSOR GetCursor() { return g_cursor; }

int ShowCursor(BOOL show) {
  // Returns the new count: ShowCursor(FALSE) from 0 gives -1 and hides the cursor, and
  // ShowCursor(TRUE) then gives 0 and shows it.
  g_displayCount += show ? 1 : -1;
  UpdateCursorVisibility();
  return g_displayCount;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = CursorPosition();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  POINT p = {x, y};
  if (g_clipped) {
    // Right and bottom are exclusive: with a clip of {0,0,640,480}, (700,10) becomes (639,10).
    p.x = std::max(g_clip.left, std::min(p.x, g_clip.right - 1));
    p.y = std::max(g_clip.top, std::min(p.y, g_clip.bottom - 1));
  }
  SetCursorPosition(p);
  // Warp inside the top-level window under the point, as SDL can on every
  // driver; the desktop then reports the move like any other.
  for (HWND top : TopLevelWindows()) {
    Window* w = LookUp(top);
    if (!w || !w->sdlWindow || !w->visible) continue;
    RECT c = ClientRectOf(*w);
    if (!PtInRect(&c, p)) continue;
    SDL_WarpMouseInWindow(w->sdlWindow, p.x - c.left, p.y - c.top);
    return TRUE;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_WarpMouseGlobal(p.x, p.y);
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  // Any earlier confinement is always released first, and a null rect means release only.
  if (g_clipped) {
    Window* old = LookUp(g_clipWindow);
    if (old && old->sdlWindow) SDL_SetWindowMouseRect(old->sdlWindow, nullptr);
    g_clipped = false;
    g_clipWindow = nullptr;
  }
  if (!rect) return TRUE;
  // Confine within the top-level window the rectangle overlaps most: SDL
  // confines the mouse per window.
  HWND best = nullptr;
  LONG bestArea = 0;
  for (HWND top : TopLevelWindows()) {
    Window* w = LookUp(top);
    if (!w || !w->sdlWindow) continue;
    RECT c = ClientRectOf(*w), overlap;
    if (!IntersectRect(&overlap, &c, rect)) continue;
    LONG area = (overlap.right - overlap.left) * (overlap.bottom - overlap.top);
    // With equal overlaps the earlier window keeps the place, because only a larger area wins.
    if (area > bestArea) {
      bestArea = area;
      best = top;
    }
  }
  // The rectangle is recorded even when no window overlaps it. SetCursorPos and GetClipCursor then
  // still use it, but SDL confines nothing.
  g_clipped = true;
  g_clip = *rect;
  g_clipWindow = best;
  if (Window* w = LookUp(best)) {
    RECT c = ClientRectOf(*w), overlap;
    IntersectRect(&overlap, &c, rect);
    // SDL takes the confinement relative to the window's client area, not the screen.
    SDL_Rect r = {overlap.left - c.left, overlap.top - c.top, overlap.right - overlap.left,
                  overlap.bottom - overlap.top};
    SDL_SetWindowMouseRect(w->sdlWindow, &r);
  }
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  if (g_clipped) {
    *rect = g_clip;
  } else {
    // Without a clip, the whole virtual screen is reported.
    rect->left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    rect->top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    rect->right = rect->left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    rect->bottom = rect->top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  return TRUE;
}
