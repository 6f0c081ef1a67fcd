// Window and client rectangles, the frame model, moving and sizing with the
// WM_SIZE and WM_MOVE the default procedure sends, and placement.
#include "Win32TestSupport.h"

namespace {

class WindowGeometryTest : public Win32Test {};

TEST_F(WindowGeometryTest, AdjustWindowRectMatchesTheWindowsFrame) {
  struct Case {
    DWORD style;
    DWORD exStyle;
  };
  const Case cases[] = {{WS_OVERLAPPEDWINDOW, 0},
                        {WS_POPUP, 0},
                        {WS_POPUP | WS_BORDER, 0},
                        {WS_CAPTION | WS_SYSMENU, 0},
                        {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND hwnd = CreateTopLevel(c.style, 50, 60, 300, 200, c.exStyle);
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    // client.left and client.top are 0, so right and bottom are the client width and height; the
    // rectangle starts at the client's screen origin.
    RECT adjusted = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // Growing the screen-space client rectangle by the style's frame must give exactly the window
    // rectangle GetWindowRect reports.
    AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
    EXPECT_EQ(adjusted.left, window.left);
    EXPECT_EQ(adjusted.top, window.top);
    EXPECT_EQ(adjusted.right, window.right);
    EXPECT_EQ(adjusted.bottom, window.bottom);
  }
  RECT r = {0, 0, 640, 480};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  // The top edge moves up by the caption height plus the sizing frame and its padding.
  EXPECT_EQ(r.top, -GetSystemMetrics(SM_CYCAPTION) - (GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER)));
  RECT popup = {0, 0, 640, 480};
  AdjustWindowRect(&popup, WS_POPUP, FALSE);
  EXPECT_EQ(popup.left, 0) << "a pop-up has no frame";
  EXPECT_EQ(popup.bottom, 480);
}

TEST_F(WindowGeometryTest, SetWindowPosSendsSizeAndMoveThroughWindowPosChanged) {
  HWND hwnd = CreateTopLevel(WS_POPUP, 0, 0, 100, 100);
  ShowWindow(hwnd, SW_SHOW);
  recorder.Clear();
  SetWindowPos(hwnd, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
  // SWP_NOMOVE suppresses WM_MOVE, so only the size change follows WM_WINDOWPOSCHANGED.
  EXPECT_EQ(recorder.Kinds({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}));
  auto sizes = recorder.Only({WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(LOWORD(sizes[0].lParam), 320);
  EXPECT_EQ(HIWORD(sizes[0].lParam), 240);

  recorder.Clear();
  MoveWindow(hwnd, -20, 30, 320, 240, TRUE);
  auto moves = recorder.Only({WM_MOVE});
  ASSERT_EQ(moves.size(), 1u);
  // The x of −20 comes back through GET_X_LPARAM as a signed value.
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -20);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 30);
  EXPECT_TRUE(recorder.Only({WM_SIZE}).empty()) << "the size did not change";

  // A window that handles WM_WINDOWPOSCHANGED itself gets no WM_SIZE.
  recorder.handlers[WM_WINDOWPOSCHANGED] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
  recorder.Clear();
  SetWindowPos(hwnd, nullptr, 0, 0, 100, 100, SWP_NOZORDER);
  // No WM_SIZE or WM_MOVE arrives because the handler returns 0 without passing
  // WM_WINDOWPOSCHANGED to DefWindowProcA.
  EXPECT_TRUE(recorder.Only({WM_SIZE, WM_MOVE}).empty());
}

TEST_F(WindowGeometryTest, TheSdlWindowFollowsTheClientArea) {
  HWND hwnd = CreateTopLevel(WS_OVERLAPPEDWINDOW, 100, 80, 400, 300);
  RECT client;
  GetClientRect(hwnd, &client);
  // The SDL window has the client's size and screen origin, not the outer frame's. It stays hidden
  // because the window has not been shown.
  SDL_Window* sdl = PzeWin32_GetSdlWindow(hwnd);
  ASSERT_NE(sdl, nullptr);
  int w, h, x, y;
  SDL_GetWindowSize(sdl, &w, &h);
  SDL_GetWindowPosition(sdl, &x, &y);
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(h, client.bottom);
  EXPECT_EQ(x, origin.x);
  EXPECT_EQ(y, origin.y);
  EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);

  // Full screen as the game window does it: a topmost pop-up over the monitor.
  SetWindowLongPtrA(hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi));
  const RECT& m = mi.rcMonitor;
  // SWP_FRAMECHANGED makes the new WS_POPUP style take effect, so the frame goes away and the
  // client area fills the monitor.
  SetWindowPos(hwnd, HWND_TOPMOST, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, m.right - m.left);
  EXPECT_EQ(client.bottom, m.bottom - m.top);
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(w, m.right - m.left);
  RECT window;
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.left, m.left) << "a pop-up's window is its client area";
  EXPECT_EQ(window.right, m.right);
  // (The offscreen driver keeps no border or stacking flags; the smoke test
  // under Xvfb sees them.)
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
  // SWP_NOMOVE and SWP_NOSIZE keep the geometry; only the topmost bit is cleared.
  SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(WindowGeometryTest, ChildRectanglesAreInTheParentsClientArea) {
  HWND parent = CreateTopLevel(WS_OVERLAPPEDWINDOW, 100, 100, 400, 300);
  HWND child = CreateChild(parent, 50, 0, 200, 150);
  POINT p = {0, 0};
  ClientToScreen(child, &p);
  POINT q = {50, 0};
  ClientToScreen(parent, &q);
  // The child's client origin is the parent's client point (50, 0) on screen.
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  SDL_Window* sdl = nullptr;
  SDL_Rect rect;
  // A child has no SDL window of its own. It presents into its parent's SDL window at its
  // rectangle within the parent's client area.
  ASSERT_TRUE(PzeWin32_GetPresentTarget(child, &sdl, &rect));
  EXPECT_EQ(sdl, PzeWin32_GetSdlWindow(parent));
  EXPECT_EQ(rect.x, 50);
  EXPECT_EQ(rect.y, 0);
  EXPECT_EQ(rect.w, 200);
  EXPECT_EQ(rect.h, 150);
  EXPECT_EQ(PzeWin32_GetSdlWindow(child), nullptr);
  // The mapping from SDL window back to HWND gives the top-level parent.
  EXPECT_EQ(PzeWin32_WindowFromSdl(sdl), parent);
}

TEST_F(WindowGeometryTest, PlacementRestoresTheNormalRectangle) {
  HWND hwnd = CreateTopLevel(WS_OVERLAPPEDWINDOW, 100, 100, 400, 300);
  ShowWindow(hwnd, SW_SHOW);
  WINDOWPLACEMENT saved = {};
  saved.length = sizeof saved;
  ASSERT_TRUE(GetWindowPlacement(hwnd, &saved));
  EXPECT_EQ(saved.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  SetWindowPos(hwnd, nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
  // Restoring the saved placement undoes the 1000 by 700 resize and brings back the earlier normal
  // rectangle.
  ASSERT_TRUE(SetWindowPlacement(hwnd, &saved));
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, saved.rcNormalPosition.left);
  EXPECT_EQ(r.right, saved.rcNormalPosition.right);
  EXPECT_EQ(r.bottom, saved.rcNormalPosition.bottom);

  recorder.Clear();
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  auto sizes = recorder.Only({WM_SIZE});
  ASSERT_FALSE(sizes.empty());
  // Several WM_SIZE messages may arrive; only the last must report SIZE_MINIMIZED.
  EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  // Overwrites saved while minimised, so the later check compares against the normal rectangle
  // recorded during minimisation.
  GetWindowPlacement(hwnd, &saved);
  EXPECT_EQ(saved.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right, saved.rcNormalPosition.right);
}

TEST_F(WindowGeometryTest, MonitorsAndTheWorkAreaComeFromTheDisplays) {
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_GT(work.right - work.left, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), bounds.w);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), bounds.h);
  // Placed at 50000, 50000, far outside any display, so MONITOR_DEFAULTTONULL finds no monitor
  // while MONITOR_DEFAULTTONEAREST falls back to one.
  HWND far = CreateTopLevel(WS_POPUP, 50000, 50000, 10, 10);
  EXPECT_EQ(MonitorFromWindow(far, MONITOR_DEFAULTTONULL), nullptr);
  HMONITOR nearest = MonitorFromWindow(far, MONITOR_DEFAULTTONEAREST);
  MONITORINFOEXA info = {};
  info.cbSize = sizeof info;
  // cbSize is that of MONITORINFOEXA, so the call also fills szDevice through the base-struct
  // pointer.
  ASSERT_TRUE(GetMonitorInfoA(nearest, reinterpret_cast<MONITORINFO*>(&info)));
  EXPECT_EQ(info.rcMonitor.right - info.rcMonitor.left, bounds.w);
  EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");
  EXPECT_EQ(info.dwFlags & MONITORINFOF_PRIMARY, static_cast<DWORD>(MONITORINFOF_PRIMARY));

  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  EXPECT_EQ(mode.dmPelsWidth, static_cast<DWORD>(bounds.w));
  EXPECT_EQ(mode.dmBitsPerPel, 32u);
  // Mode index 0 exists; index 100000 and an unknown device name both fail.
  EXPECT_TRUE(EnumDisplaySettingsA(nullptr, 0, &mode));
  EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 100000, &mode));
  EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY9", ENUM_CURRENT_SETTINGS, &mode));
}

}  // namespace
