// The default window procedure: the behaviours windows get unless their own
// procedure handles a message.
#include <windows.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

using namespace win32impl;

namespace {

void SetText(Window& w, LPCSTR text) {
  // A null text becomes empty. A window with an SDL window also gets the text as its title,
  // converted to UTF-8.
  w.text = text ? text : "";
  if (w.sdlWindow) SDL_SetWindowTitle(w.sdlWindow, PzeWin32_Utf8FromCp1252(w.text).c_str());
}

LRESULT HitTest(HWND hwnd, LPARAM lParam) {
  // lParam holds a screen point. Points in the window but outside the client area count as caption
  // above the client origin and as border everywhere else.
  POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT window;
  GetWindowRect(hwnd, &window);
  if (!PtInRect(&window, p)) return HTNOWHERE;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT local = p;
  ScreenToClient(hwnd, &local);
  if (PtInRect(&client, local)) return HTCLIENT;
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  return p.y < origin.y ? HTCAPTION : HTBORDER;
}

LRESULT OnSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Window* w = LookUp(hwnd);
  // The parent may take over the cursor of its children.
  if (w && !IsTopLevel(*w) && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // Looked up again, since the parent's handling could have removed this window.
  w = LookUp(hwnd);
  if (!w) return FALSE;
  // Only the client area sets the class cursor. A class without a cursor leaves it unchanged but
  // still reports the message handled.
  if (static_cast<short>(LOWORD(lParam)) == HTCLIENT) {
    if (w->windowClass && w->windowClass->cursor) SetCursor(w->windowClass->cursor);
    return TRUE;
  }
  return FALSE;
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam) {
  // The low four bits of a system command are masked off, as Win32 does. Unknown commands are
  // ignored and return 0.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    default:
      return 0;
  }
}

void OnWindowPosChanged(HWND hwnd, const WINDOWPOS* pos) {
  if (!pos) return;
  Window* w = LookUp(hwnd);
  if (!w) return;
  RECT c = ClientRectOf(*w);
  if (!(pos->flags & SWP_NOSIZE)) {
    WPARAM kind = w->showState == ShowState::Minimized   ? SIZE_MINIMIZED
                  : w->showState == ShowState::Maximized ? SIZE_MAXIMIZED
                                                         : SIZE_RESTORED;
    // WM_SIZE carries the client size, marked by the current show state.
    SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
  }
  // Checked again because a WM_SIZE handler may destroy the window. WM_MOVE carries the client's
  // top-left as ClientRectOf gave it before WM_SIZE.
  if (!(pos->flags & SWP_NOMOVE) && LookUp(hwnd)) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = LookUp(hwnd);
  // An unknown window gets 0 for every message.
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // Names up to 0xFFFF are resource ordinals, not text, and are ignored.
      if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) > 0xFFFF) SetText(*w, cs->lpszName);
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return OnSysCommand(hwnd, wParam);
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window.
      if (wParam == VK_F4 && (lParam & (1L << 29)))
        SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SETTEXT:
      SetText(*w, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // Copies at most wParam-1 bytes and always terminates the buffer. The count returned leaves
      // out the terminator: "Hello" with wParam 4 gives "Hel" and 3.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      // Any wParam other than ICON_BIG sets the small icon. The previous handle of that slot is
      // returned.
      HICON previous = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      (wParam == ICON_BIG ? w->bigIcon : w->smallIcon) = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_SETCURSOR:
      return OnSetCursor(hwnd, wParam, lParam);
    case WM_NCHITTEST:
      return HitTest(hwnd, lParam);
    case WM_ACTIVATE:
      // Activation gives the window the keyboard focus unless it is minimized.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_MOUSEWHEEL:
      // Unhandled wheel turns go to the parent.
      if (!IsTopLevel(*w)) return SendMessageA(w->parent, message, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased when the class has a background brush, although nothing
      // is drawn here.
      return w->windowClass && w->windowClass->background ? 1 : 0;
    case WM_PAINT:
    case WM_GETDLGCODE:
    default:
      return 0;
  }
}
