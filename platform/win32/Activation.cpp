// Activation, keyboard focus and mouse capture. The active window is a
// top-level window; the focus is it or one of its children. The messages
// follow Windows' order: WM_ACTIVATEAPP when the application becomes
// active, WM_ACTIVATE (whose default handling moves the focus), then
// WM_KILLFOCUS and WM_SETFOCUS.
#include <windows.h>

#include <SDL.h>

#include "platform/win32/WindowTable.h"

namespace win32impl {
namespace {

// These handles may outlive their windows; every getter below passes them through LookUp, so a
// destroyed window reads as null.
HWND g_active = nullptr;
HWND g_focus = nullptr;
HWND g_capture = nullptr;
// Whether the application as a whole is active; WM_ACTIVATEAPP goes out only when this changes.
bool g_appActive = false;

// The high word of WM_ACTIVATE's wParam is 1 when the window is minimised.
WPARAM ActivateParam(HWND hwnd, WORD state) {
  return MAKEWPARAM(state, IsIconic(hwnd) ? 1 : 0);
}

void TellAllTopLevel(BOOL active) {
  for (HWND top : TopLevelWindows()) SendMessageA(top, WM_ACTIVATEAPP, active, 0);
}

}  // namespace

void ActivateTopLevel(HWND topLevel) {
  if (!LookUp(topLevel) || topLevel == g_active) return;
  // A previously active window that has left the table gets no deactivation messages.
  HWND old = LookUp(g_active) ? g_active : nullptr;
  if (old) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, ActivateParam(old, WA_INACTIVE), reinterpret_cast<LPARAM>(topLevel));
  }
  // Read before g_appActive is set, so WM_ACTIVATEAPP(TRUE) is sent only on the switch from
  // inactive to active.
  bool becameActive = !g_appActive;
  g_active = topLevel;
  g_appActive = true;
  if (becameActive) TellAllTopLevel(TRUE);
  // Handlers of the earlier messages may have destroyed topLevel or activated another window; then
  // topLevel gets no activation messages.
  if (!LookUp(topLevel) || g_active != topLevel) return;
  SendMessageA(topLevel, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(topLevel, WM_ACTIVATE, ActivateParam(topLevel, WA_ACTIVE), reinterpret_cast<LPARAM>(old));
}

void DeactivateApp() {
  if (!g_appActive) return;
  HWND old = LookUp(g_active) ? g_active : nullptr;
  if (old) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, ActivateParam(old, WA_INACTIVE), 0);
  }
  g_active = nullptr;
  g_appActive = false;
  TellAllTopLevel(FALSE);
  // The focus is cleared before WM_KILLFOCUS, so GetFocus inside that handler returns null.
  HWND focus = g_focus;
  g_focus = nullptr;
  if (LookUp(focus)) SendMessageA(focus, WM_KILLFOCUS, 0, 0);
}

// Called before WM_DESTROY: the dying window gives up activation (to its
// owner, else the most recent other visible top-level window), focus and
// capture.
void ForgetDestroyedWindow(HWND hwnd) {
  // Capture is also dropped when a child of the dying window holds it.
  if (g_capture == hwnd || IsDescendant(hwnd, g_capture)) g_capture = nullptr;
  if (g_active == hwnd) {
    Window* w = LookUp(hwnd);
    HWND next = nullptr;
    if (w && w->owner && IsWindowVisible(w->owner)) next = w->owner;
    if (!next) {
      // next is overwritten on each match, so the last qualifying window in TopLevelWindows order
      // wins.
      for (HWND top : TopLevelWindows()) {
        Window* t = LookUp(top);
        if (top != hwnd && t && t->visible && !t->destroying) next = top;
      }
    }
    if (next)
      ActivateTopLevel(next);
    else
      DeactivateApp();
  }
  if (g_focus == hwnd || IsDescendant(hwnd, g_focus)) g_focus = nullptr;
  // If the new activation did not take, g_active still must not name the dying window.
  if (g_active == hwnd) g_active = nullptr;
}

}  // namespace win32impl

using namespace win32impl;

HWND GetActiveWindow() { return LookUp(g_active) ? g_active : nullptr; }
// The active window also serves as the foreground window.
HWND GetForegroundWindow() { return GetActiveWindow(); }
HWND GetFocus() { return LookUp(g_focus) ? g_focus : nullptr; }
HWND GetCapture() { return LookUp(g_capture) ? g_capture : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
  HWND previous = GetActiveWindow();
  HWND top = TopLevelOf(hwnd);
  if (!top) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  ActivateTopLevel(top);
  return previous;
}

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top = TopLevelOf(hwnd);
  Window* w = LookUp(top);
  if (!w) return FALSE;
  ActivateTopLevel(top);
  // SDL raises the window only when a window manager exists and the window is visible.
  if (w->sdlWindow && w->visible && DriverHasWindowManager()) SDL_RaiseWindow(w->sdlWindow);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  HWND previous = GetFocus();
  // A null handle drops the focus without changing activation.
  if (!hwnd) {
    g_focus = nullptr;
    if (previous) SendMessageA(previous, WM_KILLFOCUS, 0, 0);
    return previous;
  }
  if (!LookUp(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND top = TopLevelOf(hwnd);
  // Activating another top-level window can itself move the focus, which is why old is read only
  // after this call.
  if (top != g_active) ActivateTopLevel(top);
  HWND old = GetFocus();
  // Handlers of the activation messages may have destroyed hwnd.
  if (old == hwnd || !LookUp(hwnd)) return previous;
  if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (!LookUp(hwnd)) return previous;
  g_focus = hwnd;
  SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return previous;
}

HWND SetCapture(HWND hwnd) {
  HWND previous = GetCapture();
  if (!LookUp(hwnd)) return previous;
  g_capture = hwnd;
  // g_capture is set before WM_CAPTURECHANGED, so the losing window's handler sees the new owner
  // in GetCapture.
  if (previous && previous != hwnd) SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  // Asks SDL to keep delivering mouse events while the pointer is outside the window.
  if (DriverHasWindowManager()) SDL_CaptureMouse(SDL_TRUE);
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = GetCapture();
  g_capture = nullptr;
  // Succeeds even when nothing held the capture.
  if (DriverHasWindowManager()) SDL_CaptureMouse(SDL_FALSE);
  if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
