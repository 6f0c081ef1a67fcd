/*
 * Turns the viewport's mouse messages into game mouse events and, for a game whose resolution is
 * not flexible, keeps the system cursor inside the window. Every mouse move records the last
 * position, which the frame uses to forward clicks and wheel turns made over its letterbox bars.
 * Moves inside the edge margin confine the cursor, and moves onto the margin start a one-shot
 * release timer whose OnTimer lifts the confinement. The confinement rectangle is computed in
 * screen coordinates when ClipCursorToView(true) first confines, and it stays until it is switched
 * off.
 */
#include "core/CGameViewport.h"

#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "core/MouseEventType.h"

namespace {

bool g_ViewportClassRegistered = false;

constexpr int kWheelNotch = 120;

}  // namespace

CGameViewport::CGameViewport(CGameWindow* frame)
    : m_pGame(nullptr), m_CursorConfined(false), m_LastX(0), m_LastY(0), m_ReleaseTimer(0) {
  RegisterWindowClass(g_ViewportClassRegistered, "CGAMEVIEWPORT", 0,
                      static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HWND hwnd = CreateAttached(0, "CGAMEVIEWPORT", "", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240,
                             frame->GetHandle(), nullptr, nullptr);
  if (hwnd) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockFont()), FALSE);
}

void CGameViewport::ClipCursorToView(bool on) {
  if (!on) {
    ClipCursor(nullptr);
    m_CursorConfined = false;
    return;
  }
  // Already confined: the rectangle is not computed again, so a moved or resized window needs
  // ClipCursorToView(false) first.
  if (m_CursorConfined) return;
  // The rectangle reaches up over the frame's caption, so that the title bar
  // stays reachable.
  POINT topLeft = {0, -GetSystemMetrics(SM_CYCAPTION)};
  POINT bottomRight = {GetClientWidth() - 1, GetClientHeight() - 1};
  ClientToScreen(GetHandle(), &topLeft);
  ClientToScreen(GetHandle(), &bottomRight);
  RECT clip = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  ClipCursor(&clip);
  m_CursorConfined = true;
}

void CGameViewport::WarpCursorToLastPos(int& x, int& y) {
  x = m_LastX;
  y = m_LastY;
  POINT point = {m_LastX, m_LastY};
  ClientToScreen(GetHandle(), &point);
  SetCursorPos(point.x, point.y);
}

LRESULT CGameViewport::Button(int x, int y, int type) {
  if (m_pGame) m_pGame->OnMouseEvent(x, y, MouseEventType(type), 0);
  return 0;
}

LRESULT CGameViewport::OnLButtonDown(WPARAM, int x, int y) { return Button(x, y, MOUSE_LBUTTONDOWN); }
LRESULT CGameViewport::OnLButtonUp(WPARAM, int x, int y) { return Button(x, y, MOUSE_LBUTTONUP); }
LRESULT CGameViewport::OnMButtonDown(WPARAM, int x, int y) { return Button(x, y, MOUSE_MBUTTONDOWN); }
LRESULT CGameViewport::OnMButtonUp(WPARAM, int x, int y) { return Button(x, y, MOUSE_MBUTTONUP); }
LRESULT CGameViewport::OnRButtonDown(WPARAM, int x, int y) { return Button(x, y, MOUSE_RBUTTONDOWN); }
LRESULT CGameViewport::OnRButtonUp(WPARAM, int x, int y) { return Button(x, y, MOUSE_RBUTTONUP); }

LRESULT CGameViewport::OnMouseWheel(int keys, int delta, int x, int y) {
  if (!m_pGame) return 0;
  // Integer division drops any part of a notch: a delta of 240 gives 2, -120 gives -1 and 60 gives
  // 0, which sends nothing.
  int notches = delta / kWheelNotch;
  if (notches == 0) return 0;
  POINT point = {x, y};
  ScreenToClient(GetHandle(), &point);
  m_pGame->OnMouseEvent(point.x, point.y, MOUSE_WHEEL, notches);
  return 0;
}

LRESULT CGameViewport::OnMouseMove(WPARAM keys, int x, int y) {
  m_LastX = x;
  m_LastY = y;
  if (!m_pGame) return 0;
  if (!m_pGame->IsFlexible()) {
    // The margin is inclusive at both ends: in a 320 x 240 client, x from 5 to 315 and y from 5 to
    // 235 count as inside.
    bool inside = x >= EDGE_MARGIN && x <= GetClientWidth() - EDGE_MARGIN && y >= EDGE_MARGIN &&
                  y <= GetClientHeight() - EDGE_MARGIN;
    if (inside) {
      if (m_ReleaseTimer) {
        KillTimer(GetHandle(), m_ReleaseTimer);
        m_ReleaseTimer = 0;
      }
      ClipCursorToView(true);
    } else if (!m_ReleaseTimer) {
      // Held at the edge, the cursor is set free shortly and can leave.
      m_ReleaseTimer = SetTimer(GetHandle(), RELEASE_TIMER_ID, RELEASE_DELAY_MS, nullptr);
    }
  }
  m_pGame->OnMouseEvent(x, y, MOUSE_MOVE, 0);
  return 0;
}

LRESULT CGameViewport::OnTimer(WPARAM id, LPARAM callback) {
  // The timer fires once: it is killed before the cursor is released.
  KillTimer(GetHandle(), m_ReleaseTimer);
  ClipCursorToView(false);
  m_ReleaseTimer = 0;
  return 0;
}
