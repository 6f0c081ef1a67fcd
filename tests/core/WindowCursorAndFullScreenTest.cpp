// The game window as the window layer sees it: the cursor confined to the
// viewport (released 200 ms after it reaches within 5 pixels of an edge),
// the system cursor hidden over the client area while the game draws its
// own, the switch between the windowed and the full-screen style, and a
// game that starts in full screen. Input goes through the layer's SDL events.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CoreTestSupport.h"
#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "core/CGameWindow.h"
#include "core/GameProbe.h"
#include "render/CDrawingElement.h"
#include "render/CScreen.h"
#include "support/RunningGame.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Whether the layer keeps the system cursor visible (its display count is
// not below 0), asked without changing it.
bool SystemCursorShown() {
  const int count = ShowCursor(TRUE);
  ShowCursor(FALSE);
  return count - 1 >= 0;
}

// A game brought up to its window (no script host): a 320 x 240 game in a
// 320 x 240 client area, on the fake clock so that timers fire when told.
class GameCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CGame>();
    ASSERT_TRUE(game->Init());
    frame = game->GetGameWindow()->GetHandle();
    viewport = game->GetViewport()->GetHandle();
    ShowWindow(frame, SW_SHOWNORMAL);
    Pump();
  }
  void TearDown() override {
    game.reset();
    DestroyLeftWindow(frame);
    ClipCursor(nullptr);
  }

  // A mouse move to a point of the viewport, through the layer.
  void MoveTo(int x, int y) {
    POINT point = {x, y};
    MapWindowPoints(viewport, frame, &point, 1);
    PzeWin32_PushMouseMotion(frame, point.x, point.y);
    Pump();
  }
  void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  void Wait(int milliseconds) {
    PzeWin32_AdvanceFakeClock(uint64_t(milliseconds) * 1000000u);
    Pump();
  }
  // The viewport from (0, -caption height) to its last pixel, on the screen.
  RECT ConfinedRect() {
    POINT topLeft = {0, -GetSystemMetrics(SM_CYCAPTION)};
    POINT bottomRight = {319, 239};
    ClientToScreen(viewport, &topLeft);
    ClientToScreen(viewport, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  bool Confined() {
    RECT clip;
    GetClipCursor(&clip);
    return SameRect(clip, ConfinedRect());
  }

  PzeWin32_ScopedFakeClock clock;
  std::unique_ptr<CGame> game;
  HWND frame = nullptr;
  HWND viewport = nullptr;
};

TEST_F(GameCursorTest, TheCursorIsConfinedInsideTheFivePixelEdge) {
  struct Case {
    int x, y;
    bool inside;
  };
  // Inside means 5 <= x <= width - 5 and 5 <= y <= height - 5.
  const Case cases[] = {
      {160, 120, true}, {5, 120, true},   {4, 120, false},  {315, 120, true}, {316, 120, false},
      {160, 5, true},   {160, 4, false},  {160, 235, true}, {160, 236, false}, {0, 0, false},
  };
  for (const Case& c : cases) {
    ClipCursor(nullptr);
    game->GetViewport()->ClipCursorToView(false);
    Wait(1000);  // any release timer of the case before has run
    MoveTo(c.x, c.y);
    EXPECT_EQ(Confined(), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(GameCursorTest, HeldAtTheEdgeTheCursorIsSetFree200msLaterOncePerApproach) {
  MoveTo(160, 120);
  ASSERT_TRUE(Confined()) << "clip " << Text(ConfinedRect());
  MoveTo(2, 120);
  EXPECT_TRUE(Confined()) << "still held when it reaches the edge";
  Wait(150);
  MoveTo(1, 100);  // moving along the edge does not start the timer again
  EXPECT_TRUE(Confined());
  Wait(49);
  EXPECT_TRUE(Confined()) << "199 ms";
  Wait(1);
  EXPECT_FALSE(Confined()) << "released at 200 ms";
  // Back inside, it is confined again; the next approach has its own 200 ms.
  MoveTo(100, 100);
  EXPECT_TRUE(Confined());
  MoveTo(318, 100);
  Wait(199);
  EXPECT_TRUE(Confined());
  MoveTo(100, 100);  // back inside before the timer: the timer is stopped
  Wait(500);
  EXPECT_TRUE(Confined());
}

TEST_F(GameCursorTest, TheSystemCursorIsHiddenOverTheClientAreaWhileTheGameDrawsItsOwn) {
  MoveTo(100, 100);
  EXPECT_TRUE(SystemCursorShown()) << "no cursor object: the system cursor stays";
  C2DRectangle* cursor = game->CreateRectangle();
  game->SyncRenderLists();  // the cursor is an object of the screen's queue
  ASSERT_TRUE(game->GetScreen()->SetCursor(cursor));
  MoveTo(110, 100);
  EXPECT_FALSE(SystemCursorShown()) << "the game's cursor is drawn instead";
  MoveTo(120, 100);
  EXPECT_FALSE(SystemCursorShown()) << "hidden once, not once per move";
  game->GetScreen()->SetCursor(nullptr);
  MoveTo(130, 100);
  EXPECT_TRUE(SystemCursorShown()) << "shown again without a cursor object";
  game->DestroyDrawingElement(cursor);
}

TEST_F(GameCursorTest, TheFullScreenStyleIsATopmostPopupAndBack) {
  MoveTo(160, 120);
  ASSERT_TRUE(Confined());
  CGameWindow* window = game->GetGameWindow();
  window->SetFullScreenStyle(true, 0, 0, 1024, 768);
  Pump();
  EXPECT_FALSE(Confined()) << "the switch releases the cursor";
  EXPECT_TRUE(window->HasFullScreenStyle());
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
  EXPECT_NE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT rect;
  GetWindowRect(frame, &rect);
  EXPECT_TRUE(SameRect(rect, RECT{0, 0, 1024, 768})) << Text(rect);

  window->SetFullScreenStyle(false, 40, 30, 400, 300);
  Pump();
  EXPECT_FALSE(window->HasFullScreenStyle());
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)),
            static_cast<DWORD>(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  EXPECT_EQ(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  GetWindowRect(frame, &rect);
  EXPECT_TRUE(SameRect(rect, RECT{40, 30, 440, 330})) << Text(rect);
}

// "fullscreen" in settings.xml: the main script and Init run in the hidden
// window; the screen switches once Init has run, over the monitor's bounds.
TEST(FullScreenStart, TheScreenSwitchesAfterInitOverTheMonitor) {
  RunningGame run;
  run.Write("settings.xml", "<settings><default fullscreen=\"true\"/></settings>");
  bool popupAtInit = true, visibleAtInit = true;
  GameProbe previous = SetGameProbe([&](GameStep step, CGame& game) {
    if (step != GameStep::CallInit) return;
    HWND frame = game.GetGameWindow()->GetHandle();
    popupAtInit = (GetWindowLongA(frame, GWL_STYLE) & WS_POPUP) != 0;
    visibleAtInit = IsWindowVisible(frame) != 0;
  });
  ASSERT_TRUE(run.Start());
  SetGameProbe(previous);
  EXPECT_FALSE(popupAtInit) << "still windowed while Init runs";
  EXPECT_FALSE(visibleAtInit) << "the window is shown after Init";

  HWND frame = run.game().GetGameWindow()->GetHandle();
  EXPECT_TRUE(run.game().IsFullScreen());
  EXPECT_TRUE(run.game().GetGameWindow()->HasFullScreenStyle());
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoA(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT rect;
  GetWindowRect(frame, &rect);
  EXPECT_TRUE(SameRect(rect, monitor.rcMonitor)) << Text(rect);
  EXPECT_EQ(RunningGame::Value("IsFullScreen()"), "true");
  for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
