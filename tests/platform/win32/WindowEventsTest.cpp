// Desktop events: close requests, SDL_QUIT, size and state changes, and
// activation.
#include "Win32TestSupport.h"

#include <csignal>
#include <cstring>

#include "platform/win32/TerminationSignals.h"

namespace {

class WindowEventsTest : public Win32Test {};

TEST_F(WindowEventsTest, TheWindowManagersCloseIsWmClose) {
  HWND hwnd = CreateTopLevel();
  ShowWindow(hwnd, SW_SHOW);
  Drain();
  // A desktop close event pushed through the layer becomes WM_CLOSE. With no handler,
  // DefWindowProcA then destroys the window, which is why WM_DESTROY follows.
  PzeWin32_PushWindowEvent(hwnd, SDL_WINDOWEVENT_CLOSE);
  Pump();
  EXPECT_EQ(recorder.Kinds({WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowEventsTest, SdlQuitReachesTheMainWindowAsWmClose) {
  HWND first = CreateTopLevel();
  HWND second = CreateTopLevel();
  ShowWindow(first, SW_SHOW);
  ShowWindow(second, SW_SHOW);
  // Only the foreground window should receive the close request, even though both windows are
  // shown.
  SetForegroundWindow(first);
  // The handler must post WM_QUIT; otherwise the GetMessageA loop below would block forever once
  // the queue is empty.
  recorder.handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) -> LRESULT {
    PostQuitMessage(0);  // as the game window does
    return 0;
  };
  Drain();
  recorder.Clear();
  PzeWin32_PushQuit();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  auto closes = recorder.Only({WM_CLOSE});
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, first) << "the active window";
}

TEST_F(WindowEventsTest, AFirstSignalArrivesAsWmClose) {
  // As the program's entry does.
  win32impl::InstallTerminationSignals();
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    PzeWin32_ResetTerminationSignals();
    HWND hwnd = CreateTopLevel();
    ShowWindow(hwnd, SW_SHOW);
    Drain();
    // The layer's handler makes the first signal a close request; without it
    // the test process would end here.
    raise(signal);
    // Drain does not dispatch, so the posted WM_CLOSE is counted in the queue rather than acted
    // on.
    std::vector<MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, hwnd);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_TRUE(Drain().empty()) << "one request, taken once";
    DestroyWindow(hwnd);
    Drain();
  }
  // Leaves the signal state reset for later tests in the same process.
  PzeWin32_ResetTerminationSignals();
}

// A second signal, or a first one the pump does not take within 3 seconds,
// ends the process by that signal after a line on stderr.
TEST(TerminationSignalsDeathTest, ASecondSignalOrAnUntakenFirstEndsTheProcess) {
  // The "threadsafe" style re-runs the test binary for each child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    int signal;
    bool again;  // a second one; else the first one is not taken
    const char* said;
  } kCases[] = {
      {SIGINT, true, "pze: SIGINT again: ending at once"},
      {SIGTERM, false, "pze: SIGTERM not taken within 3 seconds"},
      {SIGHUP, true, "pze: SIGHUP again: ending at once"},
      {SIGHUP, false, "pze: SIGHUP not taken within 3 seconds"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.said);
    // The child never pumps messages, so a single signal is never taken and the timeout path ends
    // it. pause() keeps the child alive until a signal ends it, and the stderr text is matched
    // against c.said.
    EXPECT_EXIT(
        {
          win32impl::InstallTerminationSignals();
          PzeWin32_EnsureSdl();
          raise(c.signal);
          if (c.again) raise(c.signal);
          for (;;) pause();
        },
        testing::KilledBySignal(c.signal), c.said);
  }
}

TEST_F(WindowEventsTest, SdlQuitBeforeAnyWindowWaitsForOne) {
  // With no window to receive it, nothing is queued yet; the close request is posted only when the
  // first window is created.
  PzeWin32_PushQuit();
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  HWND hwnd = CreateTopLevel();
  std::vector<MSG> messages = Drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].hwnd, hwnd);
  EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(WindowEventsTest, DesktopResizeAndMinimiseSendWmSize) {
  HWND hwnd = CreateTopLevel(WS_OVERLAPPEDWINDOW, 100, 100, 400, 300);
  ShowWindow(hwnd, SW_SHOW);
  Pump();
  recorder.Clear();
  // The size in the event is the client size, so WM_SIZE carries 640 and 480 and the client
  // rectangle follows.
  PzeWin32_PushWindowEvent(hwnd, SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
  Pump();
  auto sizes = recorder.Only({WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(LOWORD(sizes[0].lParam), 640);
  EXPECT_EQ(HIWORD(sizes[0].lParam), 480);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 640);

  recorder.Clear();
  PzeWin32_PushWindowEvent(hwnd, SDL_WINDOWEVENT_MINIMIZED);
  Pump();
  sizes = recorder.Only({WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  EXPECT_TRUE(IsIconic(hwnd));
  recorder.Clear();
  PzeWin32_PushWindowEvent(hwnd, SDL_WINDOWEVENT_RESTORED);
  Pump();
  sizes = recorder.Only({WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));

  recorder.Clear();
  PzeWin32_PushWindowEvent(hwnd, SDL_WINDOWEVENT_MOVED, 300, 200);
  Pump();
  auto moves = recorder.Only({WM_MOVE});
  ASSERT_EQ(moves.size(), 1u);
  // GET_X_LPARAM reads the signed coordinate. The event's position is the client origin on screen,
  // as the check on origin.y below shows.
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 300);
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(origin.y, 200);
}

TEST_F(WindowEventsTest, ShowingActivatesAndFocusEventsSwitchActivation) {
  HWND a = CreateTopLevel();
  HWND b = CreateTopLevel();
  recorder.Clear();
  ShowWindow(a, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  // Kinds filters by kind only, so the two WM_ACTIVATEAPP may come from different windows; the
  // focus-loss check below also expects two.
  EXPECT_EQ(recorder.Kinds({WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE,
                               WM_MOVE}));
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), a) << "SW_SHOWNA does not activate";

  recorder.Clear();
  PzeWin32_PushWindowEvent(b, SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  // Activation moving between windows of the same application sends no WM_ACTIVATEAPP.
  EXPECT_TRUE(recorder.Only({WM_ACTIVATEAPP}).empty()) << "the application stayed active";
  auto activates = recorder.Only({WM_ACTIVATE});
  // The window losing activation, a, is told first, then the window gaining it, b.
  ASSERT_EQ(activates.size(), 2u);
  EXPECT_EQ(activates[0].hwnd, a);
  EXPECT_EQ(LOWORD(activates[0].wParam), WA_INACTIVE);
  EXPECT_EQ(activates[1].hwnd, b);
  EXPECT_EQ(LOWORD(activates[1].wParam), WA_ACTIVE);

  recorder.Clear();
  PzeWin32_PushWindowEvent(b, SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  auto apps = recorder.Only({WM_ACTIVATEAPP});
  ASSERT_EQ(apps.size(), 2u);
  // The first WM_ACTIVATEAPP reports the application becoming inactive, with wParam FALSE.
  EXPECT_EQ(apps[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(recorder.Only({WM_KILLFOCUS}).size(), 1u);
}

}  // namespace
