// Window geometry: the frame model, window and client rectangles, moving and
// sizing (with the WM_WINDOWPOSCHANGING/CHANGED pair, whose default handling
// sends WM_SIZE and WM_MOVE), coordinate conversion and placement.
#include <windows.h>

#include <SDL.h>

#include <algorithm>

#include "platform/win32/FrameMetrics.h"
#include "platform/win32/Mouse.h"
#include "platform/win32/WindowTable.h"

namespace win32impl {

// The border is uniform, taken from the heaviest frame kind, plus the edge extras; only the full
// WS_CAPTION (border and dialog frame together) adds the caption to the top. WS_OVERLAPPEDWINDOW
// thus gets kSizeFrame + kPaddedBorder on each side, with kCaptionHeight more on top. A menu is
// not counted here.
RECT FrameInsets(DWORD style, DWORD exStyle) {
  int border = 0;
  if (style & WS_THICKFRAME)
    border = kSizeFrame + kPaddedBorder;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    border = kFixedFrame;
  else if (style & WS_BORDER)
    border = kBorder;
  if (exStyle & WS_EX_CLIENTEDGE) border += kEdge;
  if (exStyle & WS_EX_STATICEDGE) border += kBorder;
  RECT insets = {border, border, border, border};
  if ((style & WS_CAPTION) == WS_CAPTION) insets.top += kCaptionHeight;
  return insets;
}

// The client rectangle is in the same coordinates as w.rect. When the frame is wider than the
// window, the client area collapses to zero size instead of turning negative.
RECT ClientRectOf(const Window& w) {
  RECT f = FrameInsets(w.style, w.exStyle);
  RECT c = {w.rect.left + f.left, w.rect.top + f.top, w.rect.right - f.right, w.rect.bottom - f.bottom};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// Each child's rectangle is relative to its parent's client area, so adding each level's client
// offset up to the top level gives the screen position: a top level with client at (108, 131) and
// a frameless child at (10, 20) gives (118, 151).
POINT ClientOriginOnScreen(HWND hwnd) {
  POINT origin = {0, 0};
  for (Window* w = LookUp(hwnd); w; w = IsTopLevel(*w) ? nullptr : LookUp(w->parent)) {
    RECT c = ClientRectOf(*w);
    origin.x += c.left;
    origin.y += c.top;
  }
  return origin;
}

// Any frame bit makes the SDL window bordered, but only WS_THICKFRAME makes it resizable.
void ApplyStyleToSdl(Window& w) {
  if (!w.sdlWindow) return;
  bool framed = (w.style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) != 0;
  SDL_SetWindowBordered(w.sdlWindow, framed ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(w.sdlWindow, (w.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowAlwaysOnTop(w.sdlWindow, (w.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

// The SDL window stands for the client area, so it is placed at the client rectangle and given at
// least 1 pixel each way. It is touched only where position or size differ, so unchanged geometry
// makes no SDL calls.
void ApplyToSdl(Window& w) {
  if (!w.sdlWindow || w.showState == ShowState::Minimized) return;
  // A window manager owns a maximised window's size.
  if (w.showState == ShowState::Maximized && DriverHasWindowManager()) return;
  RECT c = ClientRectOf(w);
  int width = std::max(1, static_cast<int>(c.right - c.left));
  int height = std::max(1, static_cast<int>(c.bottom - c.top));
  int x, y, cw, ch;
  SDL_GetWindowPosition(w.sdlWindow, &x, &y);
  SDL_GetWindowSize(w.sdlWindow, &cw, &ch);
  if (x != c.left || y != c.top) SDL_SetWindowPosition(w.sdlWindow, c.left, c.top);
  if (cw != width || ch != height) SDL_SetWindowSize(w.sdlWindow, width, height);
}

static WPARAM SizeKind(const Window& w) {
  switch (w.showState) {
    case ShowState::Minimized:
      return SIZE_MINIMIZED;
    case ShowState::Maximized:
      return SIZE_MAXIMIZED;
    default:
      return SIZE_RESTORED;
  }
}

// Reports only what changed since the last report, and always on the first call; force sends
// WM_WINDOWPOSCHANGED even when nothing changed, with both SWP_NOMOVE and SWP_NOSIZE set.
void ReportGeometry(HWND hwnd, UINT extraFlags, bool force) {
  Window* w = LookUp(hwnd);
  if (!w) return;
  RECT c = ClientRectOf(*w);
  POINT origin = {c.left, c.top};
  SIZE size = {c.right - c.left, c.bottom - c.top};
  WPARAM kind = SizeKind(*w);
  bool moved = !w->geometryReported || origin.x != w->reportedClientOrigin.x || origin.y != w->reportedClientOrigin.y;
  bool sized = !w->geometryReported || size.cx != w->reportedClientSize.cx || size.cy != w->reportedClientSize.cy ||
               kind != w->reportedSizeKind;
  if (!moved && !sized && !force) return;
  // The record is updated before sending, so a nested call from the handler sees the new state and
  // does not report it twice.
  w->geometryReported = true;
  w->reportedClientOrigin = origin;
  w->reportedClientSize = size;
  w->reportedSizeKind = kind;
  WINDOWPOS pos = {hwnd, nullptr, w->rect.left, w->rect.top, w->rect.right - w->rect.left,
                   w->rect.bottom - w->rect.top, extraFlags};
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// The desktop reports a top-level window's client rectangle, and the window rectangle is rebuilt
// around it: with insets 8, 31, 8, 8 a client at (100, 100) sized 640 x 480 gives (92, 69, 748,
// 588). Nothing happens when the client rectangle is unchanged.
void AcceptClientFromDesktop(HWND hwnd, int x, int y, int width, int height) {
  Window* w = LookUp(hwnd);
  if (!w || !IsTopLevel(*w)) return;
  RECT c = ClientRectOf(*w);
  if (c.left == x && c.top == y && c.right - c.left == width && c.bottom - c.top == height) return;
  RECT f = FrameInsets(w->style, w->exStyle);
  w->rect = RECT{x - f.left, y - f.top, x + width + f.right, y + height + f.bottom};
  if (w->showState == ShowState::Normal) w->normalRect = w->rect;
  ReportGeometry(hwnd);
}

// Falls back to a 1024 x 768 work area when the monitor is unknown; an unknown window gets zero
// frame insets.
void FillMinMaxInfo(HWND hwnd, MINMAXINFO* info) {
  Window* w = LookUp(hwnd);
  *info = MINMAXINFO{};
  RECT work = {0, 0, 1024, 768};
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  RECT f = w ? FrameInsets(w->style, w->exStyle) : RECT{0, 0, 0, 0};
  // The left inset serves every side: with a 1920 x 1040 work area and an inset of 8, the
  // maximised window is 1936 x 1056 at (-8, -8), so its side frames lie off the work area.
  info->ptMaxSize = POINT{work.right - work.left + 2 * f.left, work.bottom - work.top + 2 * f.left};
  info->ptMaxPosition = POINT{-f.left, -f.left};
  info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

// The window's minimum tracking size limits what the user can drag it to;
// the program's own sizes are never changed by it.
void ApplyMinimumTrackSize(HWND hwnd) {
  // Only resizable, SDL-backed windows take part.
  Window* w = LookUp(hwnd);
  if (!w || !w->sdlWindow || !(w->style & WS_THICKFRAME)) return;
  MINMAXINFO info;
  FillMinMaxInfo(hwnd, &info);
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The handler may destroy the window, so it is looked up again.
  w = LookUp(hwnd);
  if (!w || !w->sdlWindow) return;
  RECT f = FrameInsets(w->style, w->exStyle);
  RECT c = ClientRectOf(*w);
  int minWidth = std::max<int>(1, info.ptMinTrackSize.x - f.left - f.right);
  int minHeight = std::max<int>(1, info.ptMinTrackSize.y - f.top - f.bottom);
  // Minimum client size is the tracking minimum less the frame, but never more than the current
  // client size: a 100-pixel-wide client with a 150-pixel tracking minimum and insets of 8 gets a
  // minimum of 100, not 134.
  minWidth = std::min<int>(minWidth, std::max<int>(1, c.right - c.left));
  minHeight = std::min<int>(minHeight, std::max<int>(1, c.bottom - c.top));
  SDL_SetWindowMinimumSize(w->sdlWindow, minWidth, minHeight);
}

}  // namespace win32impl

using namespace win32impl;

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = LookUp(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT c = ClientRectOf(*w);
  *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = LookUp(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->rect;
  // A child's rectangle is relative to its parent's client area and is moved into screen
  // coordinates.
  if (!IsTopLevel(*w)) {
    POINT origin = ClientOriginOnScreen(w->parent);
    OffsetRect(rect, origin.x, origin.y);
  }
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT f = FrameInsets(style, exStyle);
  rect->left -= f.left;
  // The menu bar adds kMenuHeight above the caption.
  rect->top -= f.top + (menu ? kMenuHeight : 0);
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!LookUp(hwnd) || !point) return FALSE;
  POINT origin = ClientOriginOnScreen(hwnd);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!LookUp(hwnd) || !point) return FALSE;
  POINT origin = ClientOriginOnScreen(hwnd);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// A null window stands for the screen. Null points or a count of 0 move no points, but the offsets
// are still returned.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a = from ? ClientOriginOnScreen(from) : POINT{0, 0};
  POINT b = to ? ClientOriginOnScreen(to) : POINT{0, 0};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Clearing the last error lets a caller tell a zero offset from a failure. The return packs dx
  // in the low word and dy in the high word, so negative offsets wrap within their word.
  SetLastError(NO_ERROR);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// For top-level windows only the topmost flag and raising apply. Children are moved within their
// parent's list, which runs bottom first: HWND_TOP, either topmost value or an unknown handle put
// the child last, that is on top.
static void ChangeZOrder(Window& w, HWND insertAfter) {
  if (IsTopLevel(w)) {
    if (insertAfter == HWND_TOPMOST) {
      w.exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
      w.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    }
    if (w.sdlWindow) {
      SDL_SetWindowAlwaysOnTop(w.sdlWindow, (w.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
      // Only a visible window with a window manager is raised, and never for HWND_BOTTOM or
      // HWND_NOTOPMOST.
      if (insertAfter != HWND_BOTTOM && insertAfter != HWND_NOTOPMOST && w.visible && DriverHasWindowManager())
        SDL_RaiseWindow(w.sdlWindow);
    }
    return;
  }
  Window* parent = LookUp(w.parent);
  if (!parent) return;
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w.handle), siblings.end());
  if (insertAfter == HWND_BOTTOM) {
    siblings.insert(siblings.begin(), w.handle);
    return;
  }
  auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
      after == siblings.end()) {
    siblings.push_back(w.handle);
  } else {
    // Windows' list runs top first: "after" in it is below in ours.
    siblings.insert(after, w.handle);
  }
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = LookUp(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS pos = {hwnd, insertAfter, x, y, cx, cy, flags};
  // For SWP_NOMOVE and SWP_NOSIZE the current values are put in, so the WM_WINDOWPOSCHANGING
  // handler sees the full geometry; its edits to pos, flags included, decide what follows.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    w = LookUp(hwnd);
    if (!w) return FALSE;
  }
  // Negative sizes become 0. A minimized window keeps its rectangle, and the target becomes the
  // place it is restored to.
  RECT target = {pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
  if (w->showState == ShowState::Minimized)
    w->normalRect = target;
  else
    w->rect = target;
  // For a window in the normal state, normalRect follows rect.
  if (w->showState == ShowState::Normal) w->normalRect = w->rect;

  if (!(pos.flags & SWP_NOZORDER)) ChangeZOrder(*w, pos.hwndInsertAfter);
  if (pos.flags & SWP_FRAMECHANGED) ApplyStyleToSdl(*w);
  // The SDL window and the clip follow the new rectangle before any show, hide or activation.
  ApplyToSdl(*w);
  RefreshClipOf(hwnd);

  if (pos.flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (pos.flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  // Showing or hiding may destroy the window; the call still counts as done.
  w = LookUp(hwnd);
  if (!w) return TRUE;
  if (!(pos.flags & SWP_NOACTIVATE) && IsTopLevel(*w) && w->visible) ActivateTopLevel(hwnd);
  if (!(pos.flags & SWP_NOSIZE)) ApplyMinimumTrackSize(hwnd);
  // The report is forced, so WM_WINDOWPOSCHANGED is always sent, even for an unchanged position,
  // with the caller's z-order, activation, frame and show flags carried through.
  ReportGeometry(hwnd, pos.flags & (SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW),
                 true);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // A move never changes z-order or activation; repaint FALSE becomes SWP_NOREDRAW.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = LookUp(hwnd);
  if (!w || !placement) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  placement->showCmd = w->showState == ShowState::Minimized   ? SW_SHOWMINIMIZED
                       : w->showState == ShowState::Maximized ? SW_SHOWMAXIMIZED
                                                              : SW_SHOWNORMAL;
  // Minimized and maximized positions are not tracked and read as (-1, -1).
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // Screen coordinates: the desktops here keep no separate workspace origin.
  placement->rcNormalPosition = w->showState == ShowState::Normal ? w->rect : w->normalRect;
  return TRUE;
}

// The minimized and maximized positions in the placement are not used.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = LookUp(hwnd);
  if (!w || !placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& r = placement->rcNormalPosition;
  // A window in the normal state is moved now; otherwise only its normalRect is set, and a
  // maximized window's current rectangle stays.
  if (w->showState == ShowState::Normal) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    w->normalRect = r;
  }
  // showCmd is applied only if the move left the window alive.
  if (LookUp(hwnd)) ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}
