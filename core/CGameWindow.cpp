/*
 * Runs the top-level frame. The frame creates the viewport child, hands it the game, and on each
 * size change places it over the whole client area or letterboxed by ComputeLetterbox, then tells
 * the game the new size. Clicks and wheel turns that reach the frame are sent on at the viewport's
 * last mouse position. Moving, resizing and switching styles release the cursor confinement, so
 * the viewport confines the cursor again to its new screen rectangle on its next move inside.
 */
#include "core/CGameWindow.h"

#include <algorithm>

#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "core/KeyCodes.h"

namespace {

bool g_GameWindowClassRegistered = false;

// Bit 29 of a key message's flags, set while Alt is held down.
constexpr LPARAM kAltDownFlag = LPARAM(1) << 29;

}  // namespace

bool ComputeLetterbox(int clientWidth, int clientHeight, int gameWidth, int gameHeight,
                      RECT& viewport) {
  if (clientWidth <= 0 || clientHeight <= 0 || gameWidth <= 0 || gameHeight <= 0) return false;
  int width, height;
  // A client narrower than the game's aspect fills the width, otherwise the height; the 64-bit
  // product keeps the scaling from overflowing. For a 320 x 240 game in an 800 x 500 client, 1.6
  // is not below 1.33, so height is 500 and width is 320 * 500 / 240 = 666 (truncated), centred at
  // left 67.
  if (float(clientWidth) / float(clientHeight) < float(gameWidth) / float(gameHeight)) {
    width = clientWidth;
    height = int(int64_t(gameHeight) * clientWidth / gameWidth);
  } else {
    height = clientHeight;
    width = int(int64_t(gameWidth) * clientHeight / gameHeight);
  }
  viewport.left = (clientWidth - width) / 2;
  viewport.top = (clientHeight - height) / 2;
  viewport.right = viewport.left + width;
  viewport.bottom = viewport.top + height;
  return true;
}

CGameWindow::CGameWindow()
    : m_pGame(nullptr), m_pViewport(nullptr), m_MinClientWidth(320), m_MinClientHeight(240),
      m_SystemCursorShown(true), m_FullScreenStyle(false) {
  RegisterWindowClass(g_GameWindowClassRegistered, "CGAMEWINDOW", 0,
                      static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HWND hwnd = CreateAttached(0, "CGAMEWINDOW", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 0, 0,
                             nullptr, nullptr, nullptr);
  if (!hwnd) return;
  HICON icon = LoadIconA(GetInstance(), MAKEINTRESOURCEA(ICON_RESOURCE_ID));
  SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockFont()), FALSE);
}

CGameWindow::~CGameWindow() = default;

void CGameWindow::SetGame(CGame* game) {
  m_pGame = game;
  if (m_pViewport) m_pViewport->SetGame(game);
}

void CGameWindow::SetMinClientSize(int width, int height) {
  m_MinClientWidth = width;
  m_MinClientHeight = height;
}

void CGameWindow::ReleaseCursor() {
  if (m_pViewport) m_pViewport->ClipCursorToView(false);
}

void CGameWindow::SetFullScreenStyle(bool on, int x, int y, int width, int height) {
  // Frees the cursor even when there is no viewport; ReleaseCursor then also clears the viewport's
  // own confinement flag.
  ClipCursor(nullptr);
  ReleaseCursor();
  if (on) {
    SetWindowLongA(GetHandle(), GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
    SetWindowPos(GetHandle(), HWND_TOPMOST, x, y, width, height, SWP_FRAMECHANGED);
    SetForegroundWindow(GetHandle());
  } else {
    SetWindowLongA(GetHandle(), GWL_STYLE, LONG(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    SetWindowPos(GetHandle(), HWND_NOTOPMOST, x, y, width, height, SWP_FRAMECHANGED);
  }
  m_FullScreenStyle = on;
}

LRESULT CGameWindow::OnActivateApp(WPARAM active, LPARAM threadId) {
  // In full-screen style the frame is topmost only while this application is active, so other
  // applications can come over it.
  if (m_FullScreenStyle) {
    SetWindowPos(GetHandle(), active ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
  }
  return 0;
}

LRESULT CGameWindow::OnChar(WPARAM character, LPARAM flags) {
  if (m_pGame) m_pGame->OnKey(KeyCodeFromChar(unsigned(character)));
  return 0;
}

LRESULT CGameWindow::OnClose() {
  // The window stays: the script sees "Quit ()" at its next pump and ends.
  PostQuitMessage(0);
  return 0;
}

LRESULT CGameWindow::OnCreate(LPARAM createStruct) {
  // m_pGame may still be null here; SetGame passes the game on to the viewport whenever it is set.
  m_pViewport = new CGameViewport(this);
  m_pViewport->SetGame(m_pGame);
  return 0;
}

LRESULT CGameWindow::OnGetMinMaxInfo(LPARAM info) {
  // The minimum client size is the smaller of the stored minimum and the game's size: a 200 x 150
  // game with the 320 x 240 default gives 200 x 150. AdjustWindowRect then turns that into a
  // window size for the current style.
  int width = m_MinClientWidth, height = m_MinClientHeight;
  if (m_pGame) {
    width = std::min(m_pGame->GetWidth(), width);
    height = std::min(m_pGame->GetHeight(), height);
  }
  RECT rect = {0, 0, width, height};
  AdjustWindowRect(&rect, DWORD(GetWindowLongA(GetHandle(), GWL_STYLE)), FALSE);
  auto* minMax = reinterpret_cast<MINMAXINFO*>(info);
  minMax->ptMinTrackSize.x = rect.right - rect.left;
  minMax->ptMinTrackSize.y = rect.bottom - rect.top;
  return 0;
}

LRESULT CGameWindow::OnKeyDown(WPARAM key, LPARAM flags) {
  BYTE state[256];
  GetKeyboardState(state);
  WORD character = 0;
  // A key that gives a character arrives again as WM_CHAR.
  if (ToAscii(UINT(key), HIWORD(flags), state, &character, 0) != 0) return 0;
  if (m_pGame) m_pGame->OnKey(KeyCodeFromScanCode(unsigned(flags >> 16)));
  return 0;
}

LRESULT CGameWindow::OnSysKeyDown(WPARAM key, LPARAM flags) {
  if (!m_pGame) return 1;
  if (flags & kAltDownFlag) {
    if (key == VK_RETURN) {
      m_pGame->ToggleFullScreen();
      return 0;
    }
    // Alt with a letter reaches the game as the letter's virtual key, which equals its upper-case
    // character code, combined with KEYCODE_ALT_LETTER.
    if (key >= 'A' && key <= 'Z') {
      m_pGame->OnKey(KEYCODE_ALT_LETTER | int(key));
      return 0;
    }
  } else if (key == VK_F10) {
    m_pGame->OnKey(KEYCODE_F10);
    return 0;
  }
  return 1;  // Alt+F4 and the rest take the default (closing goes to WM_CLOSE)
}

template <class Handler>
LRESULT CGameWindow::ForwardClick(Handler handler, WPARAM keys) {
  if (!m_pViewport) return 0;
  int x, y;
  // Moves the system cursor back onto the viewport and yields the last position in the viewport's
  // client coordinates; the frame's own click coordinates are ignored.
  m_pViewport->WarpCursorToLastPos(x, y);
  (m_pViewport->*handler)(keys, x, y);
  return 0;
}

LRESULT CGameWindow::OnLButtonDown(WPARAM keys, int, int) {
  return ForwardClick(&CGameViewport::OnLButtonDown, keys);
}
LRESULT CGameWindow::OnLButtonUp(WPARAM keys, int, int) {
  return ForwardClick(&CGameViewport::OnLButtonUp, keys);
}
LRESULT CGameWindow::OnMButtonDown(WPARAM keys, int, int) {
  return ForwardClick(&CGameViewport::OnMButtonDown, keys);
}
LRESULT CGameWindow::OnMButtonUp(WPARAM keys, int, int) {
  return ForwardClick(&CGameViewport::OnMButtonUp, keys);
}
LRESULT CGameWindow::OnRButtonDown(WPARAM keys, int, int) {
  return ForwardClick(&CGameViewport::OnRButtonDown, keys);
}
LRESULT CGameWindow::OnRButtonUp(WPARAM keys, int, int) {
  return ForwardClick(&CGameViewport::OnRButtonUp, keys);
}

LRESULT CGameWindow::OnMouseWheel(int keys, int delta, int, int) {
  // The wheel goes to the focused frame; the game takes it at the viewport's
  // last mouse position.
  if (!m_pViewport) return 0;
  int x, y;
  m_pViewport->WarpCursorToLastPos(x, y);
  POINT point = {x, y};
  // The viewport's wheel handler takes screen coordinates and converts them back to its client
  // area.
  ClientToScreen(m_pViewport->GetHandle(), &point);
  m_pViewport->OnMouseWheel(keys, delta, point.x, point.y);
  return 0;
}

LRESULT CGameWindow::OnMove(int x, int y) {
  // The confinement rectangle is in screen coordinates and would no longer match the moved window.
  ReleaseCursor();
  return 1;
}

LRESULT CGameWindow::OnMoving(WPARAM edge, LPARAM rect) {
  ReleaseCursor();
  return 0;
}

LRESULT CGameWindow::OnSetCursor(WPARAM window, int hitTest, int message) {
  // Over the client area while the game draws a cursor sprite, the system cursor is hidden;
  // returning 1 keeps the default procedure from setting one.
  if (hitTest == HTCLIENT && m_pGame && m_pGame->GetCursorSprite()) {
    SetCursor(nullptr);
    // ShowCursor keeps a display count, so the flag makes each hide match exactly one show.
    if (m_SystemCursorShown) {
      ShowCursor(FALSE);
      m_SystemCursorShown = false;
    }
    return 1;
  }
  if (!m_SystemCursorShown) {
    ShowCursor(TRUE);
    m_SystemCursorShown = true;
  }
  return 0;  // the default procedure sets the class cursor
}

LRESULT CGameWindow::OnSize(WPARAM kind, int width, int height) {
  if (m_pGame && m_pViewport && kind != SIZE_MINIMIZED) {
    RECT client;
    GetClientRect(GetHandle(), &client);
    int clientWidth = client.right - client.left;
    int clientHeight = client.bottom - client.top;
    // An empty client area (a minimised frame) keeps the last layout.
    if (clientWidth > 0 && clientHeight > 0) {
      if (m_pGame->IsFlexible()) {
        SetWindowPos(m_pViewport->GetHandle(), nullptr, 0, 0, clientWidth, clientHeight,
                     SWP_NOZORDER);
        m_pGame->OnResize(clientWidth, clientHeight);
      } else {
        RECT viewport;
        if (ComputeLetterbox(clientWidth, clientHeight, m_pGame->GetWidth(), m_pGame->GetHeight(),
                             viewport)) {
          int viewportWidth = viewport.right - viewport.left;
          int viewportHeight = viewport.bottom - viewport.top;
          SetWindowPos(m_pViewport->GetHandle(), nullptr, viewport.left, viewport.top,
                       viewportWidth, viewportHeight, SWP_NOZORDER);
          m_pGame->OnResize(viewportWidth, viewportHeight);
        }
      }
      ReleaseCursor();
    }
  }
  return CWindow::OnSize(kind, width, height);
}

LRESULT CGameWindow::OnSizing(WPARAM edge, LPARAM rect) {
  // Lays the viewport out again while the user drags (a fixed resolution
  // redraws a frame); the default procedure then does its part.
  const RECT* dragged = reinterpret_cast<const RECT*>(rect);
  // The dragged rectangle covers the whole window, but OnSize lays out from GetClientRect, so
  // these sizes only reach CWindow::OnSize.
  OnSize(SIZE_RESTORED, dragged->right - dragged->left, dragged->bottom - dragged->top);
  return 0;
}
