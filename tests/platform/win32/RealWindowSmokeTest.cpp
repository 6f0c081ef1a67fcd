// A real X window (run under xvfb-run by deps.cmake, without the headless
// flag): create, show, pump, switch to the full-screen style, close.
#include "Win32TestSupport.h"

#include <cstdlib>
#include <cstring>

namespace {

// The test runs only when PZE_REAL_WINDOW_SMOKE is exactly "1".
bool InRealWindowRun() {
  const char* flag = std::getenv("PZE_REAL_WINDOW_SMOKE");
  return flag && std::strcmp(flag, "1") == 0;
}

void PumpFor(int milliseconds) {
  // A thread timer, with no window: its WM_TIMER, matched by the returned id, ends the pump, and
  // every other message is dispatched.
  UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, timer);
}

TEST(RealWindowSmoke, ShowPumpAndClose) {
  if (!InRealWindowRun()) GTEST_SKIP() << "runs as platform_win32.RealWindowUnderXvfb";
  // Headless mode would pick the offscreen driver, and this test needs x11.
  ASSERT_FALSE(PzeWin32_IsHeadless());
  ASSERT_TRUE(PzeWin32_EnsureSdl()) << SDL_GetError();
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");

  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecorderProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "PzeSmoke";
  ASSERT_NE(RegisterClassA(&wc), 0);
  MessageRecorder& recorder = MessageRecorder::Get();
  // Posting quit makes GetMessageA answer 0, which ends the closing loop below.
  recorder.handlers[WM_DESTROY] = [](HWND, WPARAM, LPARAM) -> LRESULT {
    PostQuitMessage(0);
    return 0;
  };

  HWND hwnd = CreateWindowExA(0, "PzeSmoke", "PZE smoke test", WS_OVERLAPPEDWINDOW, 40, 40, 320, 240, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(hwnd, nullptr);
  SDL_Window* sdl = PzeWin32_GetSdlWindow(hwnd);
  ASSERT_NE(sdl, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  PumpFor(300);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
  RECT client;
  GetClientRect(hwnd, &client);
  int w, h;
  SDL_GetWindowSize(sdl, &w, &h);
  // The SDL window's size must equal the client rectangle.
  EXPECT_EQ(w, client.right) << "the model follows the X window";
  EXPECT_EQ(h, client.bottom);
  EXPECT_FALSE(recorder.Only({WM_SIZE}).empty());

  // The game window's full-screen style: a borderless topmost pop-up.
  SetWindowLongPtrA(hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  // The style set above takes effect only with SWP_FRAMECHANGED. HWND_TOPMOST shows up as
  // always-on-top on the SDL window.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 400, 300, SWP_FRAMECHANGED);
  PumpFor(300);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_ALWAYS_ON_TOP);
  SDL_GetWindowSize(sdl, &w, &h);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(client.right, 400);

  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(recorder.Kinds({WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  // The recorder is shared, so the WM_DESTROY handler must not carry over into other tests.
  recorder.handlers.clear();
}

}  // namespace
