// SDL mouse events to mouse messages. Buttons and moves go to the deepest
// visible child window under the point (or the capture), in its client
// coordinates, each preceded by WM_SETCURSOR; the wheel goes to the focus
// window with the point on the screen, as Windows sends it.
#include <windows.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/win32/Clock.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Mouse.h"
#include "platform/win32/WindowTable.h"

namespace win32impl {
namespace {

POINT g_cursor = {0, 0};

struct LastClick {
  HWND hwnd = nullptr;
  UINT button = 0;
  uint64_t timeMs = 0;
  POINT screen = {0, 0};
};
LastClick g_lastClick;

constexpr uint64_t kDoubleClickMs = 500;

// The deepest visible, enabled window under a point given in hwnd's client
// coordinates; the point comes back in that window's client coordinates.
HWND ChildAt(HWND hwnd, POINT* point) {
  Window* w = LookUp(hwnd);
  if (!w) return nullptr;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = LookUp(*it);
    if (!c || !c->visible || !PtInRect(&c->rect, *point)) continue;
    RECT client = ClientRectOf(*c);
    POINT inner = {point->x - client.left, point->y - client.top};
    if (!c->enabled) return nullptr;
    *point = inner;
    return ChildAt(c->handle, point);
  }
  return hwnd;
}

// Target and client point of a mouse event at a point of a top-level
// window's client area; null when the point lies outside it.
HWND MouseTarget(HWND top, POINT clientPoint, POINT* targetPoint, bool* captured) {
  *captured = false;
  POINT screen = ClientOriginOnScreen(top);
  screen.x += clientPoint.x;
  screen.y += clientPoint.y;
  if (HWND capture = GetCapture()) {
    *captured = true;
    *targetPoint = screen;
    ScreenToClient(capture, targetPoint);
    return capture;
  }
  RECT client;
  GetClientRect(top, &client);
  if (!PtInRect(&client, clientPoint)) return nullptr;
  Window* t = LookUp(top);
  if (!t || !t->enabled) return nullptr;
  *targetPoint = clientPoint;
  return ChildAt(top, targetPoint);
}

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

void Deliver(HWND top, POINT clientPoint, UINT message) {
  POINT point;
  bool captured;
  HWND target = MouseTarget(top, clientPoint, &point, &captured);
  if (!target) return;
  if (!captured) {
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
    if (!LookUp(target)) return;
  }
  if (message == WM_MOUSEMOVE)
    QueueMouseMove(target, MouseKeyFlags(), PointParam(point));
  else
    QueueInput(target, message, MouseKeyFlags(), PointParam(point));
}

POINT ScreenPointOf(HWND top, int x, int y) {
  POINT p = ClientOriginOnScreen(top);
  p.x += x;
  p.y += y;
  return p;
}

}  // namespace

POINT CursorPosition() { return g_cursor; }
void SetCursorPosition(POINT screen) { g_cursor = screen; }

WPARAM MouseKeyFlags() {
  const BYTE* s = KeyStates();
  WPARAM keys = 0;
  if (s[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
  if (s[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
  if (s[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
  if (s[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
  if (s[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
  return keys;
}

void TranslateMouseMotion(const SDL_MouseMotionEvent& event) {
  Window* top = LookUpSdl(event.windowID);
  if (!top || event.which == SDL_TOUCH_MOUSEID) return;
  HWND hwnd = top->handle;
  g_cursor = ScreenPointOf(hwnd, event.x, event.y);
  Deliver(hwnd, POINT{event.x, event.y}, WM_MOUSEMOVE);
}

void TranslateMouseButton(const SDL_MouseButtonEvent& event) {
  Window* top = LookUpSdl(event.windowID);
  if (!top || event.which == SDL_TOUCH_MOUSEID) return;
  HWND hwnd = top->handle;
  bool down = event.type == SDL_MOUSEBUTTONDOWN;
  UINT vk, downMessage;
  switch (event.button) {
    case SDL_BUTTON_LEFT:
      vk = VK_LBUTTON;
      downMessage = WM_LBUTTONDOWN;
      break;
    case SDL_BUTTON_RIGHT:
      vk = VK_RBUTTON;
      downMessage = WM_RBUTTONDOWN;
      break;
    case SDL_BUTTON_MIDDLE:
      vk = VK_MBUTTON;
      downMessage = WM_MBUTTONDOWN;
      break;
    default:
      return;
  }
  SetMouseButtonDown(vk, down);
  g_cursor = ScreenPointOf(hwnd, event.x, event.y);
  UINT message = down ? downMessage : downMessage + 1;
  if (down) {
    // A second press within the double-click time and box is a double click
    // for windows whose class asks for them.
    POINT point;
    bool captured;
    HWND target = MouseTarget(hwnd, POINT{event.x, event.y}, &point, &captured);
    Window* t = LookUp(target);
    uint64_t now = MonotonicMilliseconds();
    bool near = std::abs(g_cursor.x - g_lastClick.screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(g_cursor.y - g_lastClick.screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (t && t->windowClass && (t->windowClass->style & CS_DBLCLKS) && g_lastClick.hwnd == target &&
        g_lastClick.button == downMessage && now - g_lastClick.timeMs <= kDoubleClickMs && near) {
      message = downMessage + 2;
      g_lastClick = LastClick{};
    } else {
      g_lastClick = LastClick{target, downMessage, now, g_cursor};
    }
  }
  Deliver(hwnd, POINT{event.x, event.y}, message);
}

void TranslateMouseWheel(const SDL_MouseWheelEvent& event) {
  Window* top = LookUpSdl(event.windowID);
  if (!top || event.which == SDL_TOUCH_MOUSEID) return;
  int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  if (notches == 0) return;
  long delta = static_cast<long>(notches) * WHEEL_DELTA;
  if (delta > 32760) delta = 32760;
  if (delta < -32760) delta = -32760;
  HWND hwnd = top->handle;
  POINT screen = ScreenPointOf(hwnd, event.mouseX, event.mouseY);
  g_cursor = screen;
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) target = hwnd;
  QueueInput(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), static_cast<short>(delta)), PointParam(screen));
}

}  // namespace win32impl
