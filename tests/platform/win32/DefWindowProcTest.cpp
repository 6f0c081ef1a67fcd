// What the default window procedure does with the messages windows leave to it.
#include "Win32TestSupport.h"

namespace {

class DefWindowProcTest : public Win32Test {};

// Hit tests take screen coordinates. The client point is converted with ClientToScreen; the other
// points are offsets from the window rectangle: 10 pixels below the top is in the caption, 2
// pixels inside the left edge near the bottom is on the border, and 5 pixels past the right edge
// is outside.
TEST_F(DefWindowProcTest, HitTestTellsClientCaptionAndOutside) {
  HWND hwnd = CreateTopLevel(WS_OVERLAPPEDWINDOW, 100, 100, 400, 300);
  POINT inside = {10, 10};
  ClientToScreen(hwnd, &inside);
  EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
  RECT window;
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(window.left + 50, window.top + 10)), HTCAPTION);
  EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(window.left + 2, window.bottom - 20)), HTBORDER);
  EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(window.right + 5, window.top)), HTNOWHERE);
}

TEST_F(DefWindowProcTest, AnUnhandledWheelGoesToTheParent) {
  HWND parent = CreateTopLevel();
  HWND child = CreateChild(parent, 0, 0, 50, 50);
  // Clearing drops the creation messages, so the record holds only the child's wheel message and
  // the one passed up to the parent, with its delta of 120 unchanged.
  recorder.Clear();
  SendMessageA(child, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(5, 5));
  auto wheels = recorder.Only({WM_MOUSEWHEEL});
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].hwnd, child);
  EXPECT_EQ(wheels[1].hwnd, parent);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), 120);
}

TEST_F(DefWindowProcTest, SystemCommandsChangeTheWindowsState) {
  HWND hwnd = CreateTopLevel();
  ShowWindow(hwnd, SW_SHOW);
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hwnd));
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hwnd));
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT work, client;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetClientRect(hwnd, &client);
  // The client width is compared with the work area's width: equal while maximised, and smaller
  // once restored.
  EXPECT_EQ(client.right, work.right - work.left) << "a maximised window's client spans the work area";
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(hwnd));
  GetClientRect(hwnd, &client);
  EXPECT_LT(client.right, work.right - work.left);
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DefWindowProcTest, ActivationGivesTheFocusUnlessTheWindowTakesIt) {
  HWND a = CreateTopLevel();
  ShowWindow(a, SW_SHOW);
  EXPECT_EQ(GetFocus(), a);
  HWND b = CreateTopLevel();
  // Window a got the focus because nothing handled its WM_ACTIVATE. This handler answers
  // WM_ACTIVATE with 0, so when b is shown it becomes active without the default procedure moving
  // the focus to it.
  recorder.handlers[WM_ACTIVATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), a) << "a window handling WM_ACTIVATE itself keeps the old focus";
}

TEST_F(DefWindowProcTest, TextAndUnknownMessages) {
  HWND hwnd = CreateTopLevel();
  EXPECT_TRUE(SetWindowTextA(hwnd, "Caf\xE9"));
  // The title is stored as the ANSI text given, but SDL receives it in UTF-8, where the single
  // byte \xE9 becomes two bytes.
  EXPECT_STREQ(SDL_GetWindowTitle(PzeWin32_GetSdlWindow(hwnd)), "Caf\xC3\xA9") << "the desktop shows UTF-8";
  char small[3];
  // A 3-byte buffer holds 2 characters and the terminator, so the text is cut to "Ca" and 2 is
  // returned. The length is still 4 single-byte characters.
  EXPECT_EQ(GetWindowTextA(hwnd, small, sizeof small), 2);
  EXPECT_STREQ(small, "Ca");
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 4);
  // A message the default procedure does not know returns 0, and so does WM_GETDLGCODE.
  EXPECT_EQ(DefWindowProcA(hwnd, WM_USER + 77, 1, 2), 0);
  EXPECT_EQ(DefWindowProcA(hwnd, WM_GETDLGCODE, 0, 0), 0);
}

}  // namespace
