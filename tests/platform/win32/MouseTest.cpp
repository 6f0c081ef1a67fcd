// SDL mouse events to mouse messages: the child under the point, client
// coordinates, WM_SETCURSOR first, the wheel to the focus window, and the
// cursor calls.
#include "Win32TestSupport.h"

namespace {

// frame's client area holds viewport at (50, 20), sized 400 by 300. A frame-client point (x, y)
// inside it becomes viewport point (x - 50, y - 20).
class MouseTest : public Win32Test {
 protected:
  void SetUp() override {
    Win32Test::SetUp();
    frame = CreateTopLevel(WS_OVERLAPPEDWINDOW, 100, 100, 500, 400);
    viewport = CreateChild(frame, 50, 20, 400, 300);
    ShowWindow(frame, SW_SHOW);
    Drain();
    recorder.Clear();
  }
  HWND frame = nullptr;
  HWND viewport = nullptr;
};

// Worked: (60, 30) lands in the viewport at (10, 10). (10, 10) lies left of the viewport, so the
// frame gets that press.
TEST_F(MouseTest, ButtonsGoToTheChildUnderThePointInItsCoordinates) {
  PzeWin32_PushMouseButton(frame, 60, 30, SDL_BUTTON_LEFT, true);
  PzeWin32_PushMouseButton(frame, 60, 30, SDL_BUTTON_LEFT, false);
  PzeWin32_PushMouseButton(frame, 10, 10, SDL_BUTTON_RIGHT, true);
  std::vector<MSG> messages = Drain();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].hwnd, viewport);
  EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(messages[0].lParam), 10);
  EXPECT_EQ(messages[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_LBUTTONUP));
  // The up message's wParam no longer carries MK_LBUTTON, since the button has been released.
  EXPECT_EQ(messages[1].wParam & MK_LBUTTON, 0u);
  EXPECT_EQ(messages[2].hwnd, frame) << "outside the viewport the frame gets it";
  EXPECT_EQ(messages[2].message, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_NE(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
  // The right button is released so no press outlives the test.
  PzeWin32_PushMouseButton(frame, 10, 10, SDL_BUTTON_RIGHT, false);
  Drain();
}

// The move reaches the viewport first, and its WM_SETCURSOR carries HTCLIENT in the low word and
// WM_MOUSEMOVE in the high word. The cursor ends at frame point (70, 40), converted to screen
// coordinates.
TEST_F(MouseTest, EveryMoveIsPrecededBySetCursorWithTheHitTestCode) {
  PzeWin32_PushMouseMotion(frame, 70, 40);
  Pump();
  auto kinds = recorder.Kinds({WM_SETCURSOR, WM_MOUSEMOVE});
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR, WM_MOUSEMOVE}))
      << "the viewport's default offers it to its parent first";
  auto setCursor = recorder.Only({WM_SETCURSOR});
  EXPECT_EQ(setCursor[0].hwnd, viewport);
  EXPECT_EQ(setCursor[1].hwnd, frame);
  EXPECT_EQ(setCursor[0].wParam, reinterpret_cast<WPARAM>(viewport));
  EXPECT_EQ(LOWORD(setCursor[0].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(setCursor[0].lParam), WM_MOUSEMOVE);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << "the class cursor is set";
  POINT cursor;
  GetCursorPos(&cursor);
  POINT expected = {70, 40};
  ClientToScreen(frame, &expected);
  EXPECT_EQ(cursor.x, expected.x);
  EXPECT_EQ(cursor.y, expected.y);
}

// The three moves arrive as one WM_MOUSEMOVE at the last point: 62 - 50 = 12 in the viewport.
TEST_F(MouseTest, ConsecutiveMovesCoalesce) {
  PzeWin32_PushMouseMotion(frame, 60, 30);
  PzeWin32_PushMouseMotion(frame, 61, 31);
  PzeWin32_PushMouseMotion(frame, 62, 32);
  std::vector<MSG> messages = Drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), 12);
}

TEST_F(MouseTest, TheWheelGoesToTheFocusWindowInScreenCoordinates) {
  SetFocus(frame);
  Drain();
  // -2 notches give -240, 120 per notch. The point is given in screen coordinates, not client
  // coordinates.
  PzeWin32_PushMouseWheel(frame, 60, 30, -2);
  std::vector<MSG> messages = Drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].hwnd, frame);
  EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(messages[0].wParam), -240);
  POINT screen = {60, 30};
  ClientToScreen(frame, &screen);
  EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), screen.x);
  EXPECT_EQ(GET_Y_LPARAM(messages[0].lParam), screen.y);
}

// With capture held, frame point (5, 5) goes to the viewport as (5 - 50, 5 - 20) = (-45, -15), and
// GET_X_LPARAM keeps the sign.
TEST_F(MouseTest, CaptureTakesEveryEventInItsOwnCoordinates) {
  SetCapture(viewport);
  PzeWin32_PushMouseMotion(frame, 5, 5);
  std::vector<MSG> messages = Drain();
  ReleaseCapture();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].hwnd, viewport);
  EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), -45) << "negative client coordinates stay signed";
  EXPECT_EQ(GET_Y_LPARAM(messages[0].lParam), -15);
}

TEST_F(MouseTest, DoubleClicksOnlyForClassesThatAskForThem) {
  HWND plain = frame;
  PzeWin32_PushMouseButton(plain, 10, 10, SDL_BUTTON_LEFT, true);
  PzeWin32_PushMouseButton(plain, 10, 10, SDL_BUTTON_LEFT, false);
  PzeWin32_PushMouseButton(plain, 10, 10, SDL_BUTTON_LEFT, true);
  PzeWin32_PushMouseButton(plain, 10, 10, SDL_BUTTON_LEFT, false);
  std::vector<UINT> kinds;
  for (const MSG& m : Drain()) kinds.push_back(m.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));

  // The dialog class asks for double clicks. The second press comes 100 ms and 1 px after the
  // first and becomes WM_LBUTTONDBLCLK. The first pair is drained so that only the second is
  // compared.
  PzeWin32_ScopedFakeClock clock;
  HWND dialog = CreateWindowExA(0, MessageRecorder::DoubleClickClassName(), "", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  created.push_back(dialog);
  Drain();
  PzeWin32_PushMouseButton(dialog, 10, 10, SDL_BUTTON_LEFT, true);
  PzeWin32_PushMouseButton(dialog, 10, 10, SDL_BUTTON_LEFT, false);
  Drain();
  Sleep(100);
  PzeWin32_PushMouseButton(dialog, 11, 10, SDL_BUTTON_LEFT, true);
  PzeWin32_PushMouseButton(dialog, 11, 10, SDL_BUTTON_LEFT, false);
  kinds.clear();
  for (const MSG& m : Drain()) kinds.push_back(m.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(MouseTest, ShowCursorCountsAndSetCursorNullHidesTheImage) {
  // ShowCursor returns the new count, so subtracting 1 from the increment recovers the count
  // before it. The calls that follow return the count to start.
  int start = ShowCursor(TRUE) - 1;
  EXPECT_EQ(ShowCursor(FALSE), start);
  EXPECT_EQ(ShowCursor(FALSE), start - 1);
  EXPECT_EQ(ShowCursor(TRUE), start);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(arrow);
  // SetCursor returns the previous cursor. The arrow is set again afterwards so later tests see
  // it.
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(GetCursor(), nullptr);
  SetCursor(arrow);
}

TEST_F(MouseTest, ClipCursorKeepsSetCursorPosInside) {
  POINT origin = {0, 0};
  ClientToScreen(viewport, &origin);
  // The rectangle spans 100 by 50 from the viewport's screen origin.
  RECT clip = {origin.x, origin.y, origin.x + 100, origin.y + 50};
  ASSERT_TRUE(ClipCursor(&clip));
  RECT got;
  GetClipCursor(&got);
  EXPECT_EQ(got.right, clip.right);
  SetCursorPos(origin.x + 500, origin.y - 10);
  POINT p;
  GetCursorPos(&p);
  // A position past the rectangle is pulled to right - 1 and to top.
  EXPECT_EQ(p.x, clip.right - 1);
  EXPECT_EQ(p.y, clip.top);
  ClipCursor(nullptr);
  SetCursorPos(origin.x + 500, origin.y - 10);
  GetCursorPos(&p);
  // With the clip removed, the same position stays where it was set.
  EXPECT_EQ(p.x, origin.x + 500);
}

}  // namespace
