// The game's top-level frame (class "CGAMEWINDOW"). It turns keyboard
// messages into key codes for the game, a close request into the quit
// message, keeps a minimum client size, lays its only child, the viewport,
// out on every resize (filling the client area for a flexible resolution,
// letterboxed with the game's aspect ratio otherwise), switches between the
// windowed and the full-screen style and hides the system cursor while the
// game draws its own.
#pragma once

#include "core/CWindow.h"

class CGame;
class CGameViewport;

// The viewport rectangle that shows a game of gameWidth x gameHeight inside a
// client area of clientWidth x clientHeight with the game's aspect ratio,
// centred. False (and `viewport` untouched) when any size is not positive.
bool ComputeLetterbox(int clientWidth, int clientHeight, int gameWidth, int gameHeight,
                      RECT& viewport);

class CGameWindow : public CWindow {
 public:
  static constexpr int ICON_RESOURCE_ID = 101;

  CGameWindow();
  ~CGameWindow() override;

  void SetGame(CGame* game);
  CGame* GetGame() const { return m_pGame; }
  CGameViewport* GetViewport() const { return m_pViewport; }
  void SetMinClientSize(int width, int height);
  void SetFullScreenStyle(bool on, int x, int y, int width, int height);
  bool HasFullScreenStyle() const { return m_FullScreenStyle; }

  LRESULT OnActivateApp(WPARAM active, LPARAM threadId) override;
  LRESULT OnChar(WPARAM character, LPARAM flags) override;
  LRESULT OnClose() override;
  LRESULT OnCreate(LPARAM createStruct) override;
  LRESULT OnGetMinMaxInfo(LPARAM info) override;
  LRESULT OnKeyDown(WPARAM key, LPARAM flags) override;
  LRESULT OnLButtonDown(WPARAM keys, int x, int y) override;
  LRESULT OnLButtonUp(WPARAM keys, int x, int y) override;
  LRESULT OnMButtonDown(WPARAM keys, int x, int y) override;
  LRESULT OnMButtonUp(WPARAM keys, int x, int y) override;
  LRESULT OnRButtonDown(WPARAM keys, int x, int y) override;
  LRESULT OnRButtonUp(WPARAM keys, int x, int y) override;
  LRESULT OnMouseWheel(int keys, int delta, int x, int y) override;
  LRESULT OnMove(int x, int y) override;
  LRESULT OnMoving(WPARAM edge, LPARAM rect) override;
  LRESULT OnSetCursor(WPARAM window, int hitTest, int message) override;
  LRESULT OnSize(WPARAM kind, int width, int height) override;
  LRESULT OnSizing(WPARAM edge, LPARAM rect) override;
  LRESULT OnSysChar(WPARAM character, LPARAM flags) override { return 0; }
  LRESULT OnSysKeyDown(WPARAM key, LPARAM flags) override;

 private:
  // A click over the bars around a letterboxed viewport: the cursor goes back
  // to the viewport's last position, where the viewport takes the click.
  template <class Handler>
  LRESULT ForwardClick(Handler handler, WPARAM keys);
  void ReleaseCursor();

  CGame* m_pGame;
  CGameViewport* m_pViewport;
  int m_MinClientWidth;
  int m_MinClientHeight;
  bool m_SystemCursorShown;
  bool m_FullScreenStyle;
};
