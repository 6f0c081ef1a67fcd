// The frame's child window (class "CGAMEVIEWPORT") that shows the game
// screen. It turns mouse messages into mouse events in viewport pixels for the
// game and, for a fixed resolution, confines the system cursor to itself, with
// a short grace period at its edges so that the cursor can leave the window.
#pragma once

#include "core/CWindow.h"

class CGame;
class CGameWindow;

class CGameViewport : public CWindow {
 public:
  static constexpr UINT_PTR RELEASE_TIMER_ID = 1;
  static constexpr UINT RELEASE_DELAY_MS = 200;
  static constexpr int EDGE_MARGIN = 5;

  explicit CGameViewport(CGameWindow* frame);

  void SetGame(CGame* game) { m_pGame = game; }
  void ClipCursorToView(bool on);
  // The last mouse position seen, to which the system cursor is moved back.
  void WarpCursorToLastPos(int& x, int& y);
  bool IsCursorConfined() const { return m_CursorConfined; }

  LRESULT OnLButtonDown(WPARAM keys, int x, int y) override;
  LRESULT OnLButtonUp(WPARAM keys, int x, int y) override;
  LRESULT OnMButtonDown(WPARAM keys, int x, int y) override;
  LRESULT OnMButtonUp(WPARAM keys, int x, int y) override;
  LRESULT OnRButtonDown(WPARAM keys, int x, int y) override;
  LRESULT OnRButtonUp(WPARAM keys, int x, int y) override;
  LRESULT OnMouseMove(WPARAM keys, int x, int y) override;
  LRESULT OnMouseWheel(int keys, int delta, int x, int y) override;
  LRESULT OnTimer(WPARAM id, LPARAM callback) override;

 private:
  LRESULT Button(int x, int y, int type);

  CGame* m_pGame;
  bool m_CursorConfined;
  int m_LastX;
  int m_LastY;
  UINT_PTR m_ReleaseTimer;
};
