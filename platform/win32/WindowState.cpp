// Visibility and the minimised/maximised state. Showing a window sends
// WM_SHOWWINDOW, activates a top-level window unless the command says not
// to, and reports the geometry (WM_SIZE, WM_MOVE) the first time.
#include <windows.h>

#include <SDL.h>

#include "platform/win32/WindowTable.h"

using namespace win32impl;

namespace {

// The work area of the nearest monitor is grown by the frame insets. The 1024x768 area is used if
// GetMonitorInfoA fails.
RECT MaximizedRect(const Window& w) {
  RECT work = {0, 0, 1024, 768};
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoA(MonitorFromWindow(w.handle, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  RECT f = FrameInsets(w.style, w.exStyle);
  // The side borders hang over the work area's edges; the caption stays inside.
  return RECT{work.left - f.left, work.top - f.left, work.right + f.right, work.bottom + f.bottom};
}

// The handle must be live because it is dereferenced unchecked. The result is false if the window
// died during WM_SHOWWINDOW or the minimum-size step, and callers then stop.
bool BecomeVisible(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (w->visible) return true;
  SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
  w = LookUp(hwnd);
  if (!w) return false;
  w->visible = true;
  if (w->sdlWindow) {
    ApplyMinimumTrackSize(hwnd);
    // The window is looked up again in case it was destroyed by the preceding call.
    w = LookUp(hwnd);
    if (!w) return false;
    SDL_ShowWindow(w->sdlWindow);
  }
  return true;
}

// Hiding the active window passes activation to a visible owner, or else deactivates the
// application. Hiding an inactive window that holds the focus, directly or in a descendant, clears
// the focus.
void Hide(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w->visible) return;
  SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
  w = LookUp(hwnd);
  if (!w) return;
  w->visible = false;
  if (w->sdlWindow) SDL_HideWindow(w->sdlWindow);
  if (GetActiveWindow() == hwnd) {
    HWND next = nullptr;
    if (w->owner && IsWindowVisible(w->owner)) next = w->owner;
    if (next)
      ActivateTopLevel(next);
    else
      DeactivateApp();
  } else if (GetFocus() == hwnd || IsDescendant(hwnd, GetFocus())) {
    SetFocus(nullptr);
  }
}

void EnterState(Window& w, ShowState state) {
  if (w.showState == state) return;
  // The restored rectangle is saved only when leaving Normal. So Maximized then Minimized still
  // restores to the rectangle from before maximising.
  if (w.showState == ShowState::Normal) w.normalRect = w.rect;
  w.showState = state;
  switch (state) {
    case ShowState::Normal:
      w.rect = w.normalRect;
      if (w.sdlWindow) {
        SDL_RestoreWindow(w.sdlWindow);
        ApplyToSdl(w);
      }
      break;
    case ShowState::Maximized:
      w.rect = MaximizedRect(w);
      if (w.sdlWindow) {
        // A driver without a window manager cannot maximise, so the maximised rectangle is pushed
        // to SDL directly.
        if (DriverHasWindowManager()) {
          SDL_MaximizeWindow(w.sdlWindow);
        } else {
          ApplyToSdl(w);
        }
      }
      break;
    case ShowState::Minimized:
      // Minimising leaves w.rect unchanged, so the client area keeps its size.
      if (w.sdlWindow) SDL_MinimizeWindow(w.sdlWindow);
      break;
  }
}

}  // namespace

// The return value is the visibility before the call, for every command including SW_HIDE.
BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = LookUp(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  BOOL wasVisible = w->visible ? TRUE : FALSE;
  if (command == SW_HIDE) {
    Hide(hwnd);
    return wasVisible;
  }
  bool activate = true;
  // Commands that name no state, SW_SHOW and SW_SHOWNA, keep the current one.
  ShowState state = w->showState;
  switch (command) {
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      activate = false;
      state = ShowState::Minimized;
      break;
    case SW_SHOWMINIMIZED:
      state = ShowState::Minimized;
      break;
    case SW_SHOWMAXIMIZED:
      state = ShowState::Maximized;
      break;
    case SW_SHOWNOACTIVATE:
      activate = false;
      state = ShowState::Normal;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      state = ShowState::Normal;
      break;
    case SW_SHOWNA:
      activate = false;
      break;
    case SW_SHOW:
    default:
      break;
  }
  if (!BecomeVisible(hwnd)) return wasVisible;
  w = LookUp(hwnd);
  if (!w) return wasVisible;
  EnterState(*w, state);
  // Child windows and minimised windows are never activated here.
  if (activate && IsTopLevel(*w) && state != ShowState::Minimized) ActivateTopLevel(hwnd);
  if (LookUp(hwnd)) ReportGeometry(hwnd, SWP_SHOWWINDOW);
  return wasVisible;
}

// UpdateWindow only checks the handle; no painting happens.
BOOL UpdateWindow(HWND hwnd) { return LookUp(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  // The walk goes up through parents. The result is TRUE only if every window up to the top-level
  // one is visible, and FALSE if the parent chain breaks.
  for (Window* w = LookUp(hwnd); w; w = IsTopLevel(*w) ? nullptr : LookUp(w->parent)) {
    if (!w->visible) return FALSE;
    if (IsTopLevel(*w)) return TRUE;
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = LookUp(hwnd);
  return w && w->showState == ShowState::Minimized;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = LookUp(hwnd);
  return w && w->showState == ShowState::Maximized;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = LookUp(hwnd);
  if (!w) return FALSE;
  // The result is the previous disabled state, so it is TRUE if the window was disabled before.
  BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  bool enabled = enable != FALSE;
  if (w->enabled != enabled) {
    w->enabled = enabled;
    // The focus leaves a disabled window or its descendants before WM_ENABLE is sent.
    if (!enabled && (GetFocus() == hwnd || IsDescendant(hwnd, GetFocus()))) SetFocus(nullptr);
    SendMessageA(hwnd, WM_ENABLE, enabled ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = LookUp(hwnd);
  return w && w->enabled;
}
