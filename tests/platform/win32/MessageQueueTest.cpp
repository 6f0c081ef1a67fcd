// The message queue: retrieval order, filters, the quit request, sent and
// posted messages, and timers on the fake clock.
#include "Win32TestSupport.h"

namespace {

// Adds nothing to the shared fixture.
class MessageQueueTest : public Win32Test {};

// Reduces messages to their kinds, so a whole sequence can be compared at once.
std::vector<UINT> KindsOf(const std::vector<MSG>& messages) {
  std::vector<UINT> out;
  for (const MSG& m : messages) out.push_back(m.message);
  return out;
}

// The message posted after PostQuitMessage still comes before WM_QUIT. WM_QUIT carries the exit
// code 3 in wParam, and the mouse input is left queued behind it.
TEST_F(MessageQueueTest, QuitComesAfterThePostedMessagesAndBeforeInput) {
  HWND hwnd = CreateTopLevel();
  ShowWindow(hwnd, SW_SHOW);
  Drain();
  PzeWin32_PushMouseMotion(hwnd, 5, 5);
  PostMessageA(hwnd, WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  PostMessageA(hwnd, WM_USER + 2, 0, 0);
  MSG msg;
  std::vector<UINT> kinds;
  int result;
  while ((result = GetMessageA(&msg, nullptr, 0, 0)) != 0) kinds.push_back(msg.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(KindsOf(Drain()), (std::vector<UINT>{WM_MOUSEMOVE})) << "input waits behind the quit request";
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit request is taken once";
}

// Both the window filter and the single-message range would exclude WM_QUIT, yet it is still
// returned.
TEST_F(MessageQueueTest, QuitIgnoresTheFilters) {
  HWND hwnd = CreateTopLevel();
  PostQuitMessage(0);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, hwnd, WM_USER, WM_USER), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

// Under a filter for a, the child's message comes first because it was posted first. A handle of
// -1 selects only messages posted with no window. The range filter passes over the earlier WM_USER
// + 1, which Drain finds at the end.
TEST_F(MessageQueueTest, FiltersSelectWindowsWithTheirChildrenAndRanges) {
  HWND a = CreateTopLevel();
  HWND b = CreateTopLevel();
  HWND child = CreateChild(a, 0, 0, 10, 10);
  PostMessageA(b, WM_USER + 1, 0, 0);
  PostMessageA(child, WM_USER + 2, 0, 0);
  PostMessageA(a, WM_USER + 3, 0, 0);
  PostMessageA(nullptr, WM_USER + 4, 0, 0);
  PostMessageA(a, WM_USER + 10, 0, 0);
  MSG msg;
  // PM_NOREMOVE leaves the message in place, so Drain(a) still sees it.
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2)) << "a window's filter takes its children's messages";
  EXPECT_EQ(KindsOf(Drain(a)), (std::vector<UINT>{WM_USER + 2, WM_USER + 3, WM_USER + 10}));
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
  PostMessageA(b, WM_USER + 20, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 30, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 20)) << "range filter skips earlier messages";
  EXPECT_EQ(KindsOf(Drain()), (std::vector<UINT>{WM_USER + 1}));
}

// SendMessageA runs the handler and returns 40 + 2 = 42 at once. The posted 1, 1 returns 2 only
// through DispatchMessageA. A handle that names no window returns 0.
TEST_F(MessageQueueTest, SendCallsTheProcedureAtOnceAndDispatchDelivers) {
  HWND hwnd = CreateTopLevel();
  recorder.handlers[WM_USER] = [](HWND, WPARAM w, LPARAM l) -> LRESULT { return static_cast<LRESULT>(w + l); };
  recorder.Clear();
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 40, 2), 42);
  ASSERT_EQ(recorder.messages.size(), 1u);
  PostMessageA(hwnd, WM_USER, 1, 1);
  EXPECT_EQ(recorder.messages.size(), 1u) << "posting does not call";
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageA(&msg), 2);
  EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0);
}

// Sleep advances the fake clock, so the 200 ms timer is not due at 199 ms and is due at 200.
// Posted messages are taken before it.
TEST_F(MessageQueueTest, TimersFireOnTheFakeClockAfterOtherMessages) {
  PzeWin32_ScopedFakeClock clock;
  HWND hwnd = CreateTopLevel();
  ASSERT_EQ(SetTimer(hwnd, 1, 200, nullptr), 1u);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  Sleep(199);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  Sleep(1);
  PostMessageA(hwnd, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER)) << "timers come last";
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "one WM_TIMER per period";

  Sleep(1000);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // After 1000 ms, five periods overdue, there is still one WM_TIMER.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "a late timer does not pile up";

  uint64_t before = PzeWin32_FakeClockNanoseconds();
  // GetMessageA advances the fake clock to the next timer: 200000000 ns, one 200 ms period.
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE) << "waits for the next timer";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(PzeWin32_FakeClockNanoseconds() - before, 200000000u);

  EXPECT_TRUE(KillTimer(hwnd, 1));
  EXPECT_FALSE(KillTimer(hwnd, 1));
  Sleep(1000);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Reset at the start of each test that counts with it.
int g_callbackCalls = 0;
void CALLBACK CountingTimer(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++g_callbackCalls;
}

TEST_F(MessageQueueTest, TimerCallbacksRunThroughDispatch) {
  PzeWin32_ScopedFakeClock clock;
  g_callbackCalls = 0;
  // With no window the timer has a null hwnd, and DispatchMessageA runs the callback.
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimer);
  ASSERT_NE(id, 0u);
  Sleep(50);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  DispatchMessageA(&msg);
  EXPECT_EQ(g_callbackCalls, 1);
  // A posted WM_TIMER with a made-up callback is not called.
  PostMessageA(nullptr, WM_TIMER, id + 1, reinterpret_cast<LPARAM>(&CountingTimer));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(g_callbackCalls, 1);
  KillTimer(nullptr, id);
}

TEST_F(MessageQueueTest, ClockCallsShareTheFakeClock) {
  // The clock starts at 5000000000 ns, which GetTickCount reports as 5000 ms. Sleep(15) then moves
  // both clocks by 15 ms, and the counter delta times 1000 over the frequency gives 15.
  PzeWin32_ScopedFakeClock clock(5000000000ull);
  LARGE_INTEGER frequency, start, end;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  QueryPerformanceCounter(&start);
  DWORD tick = GetTickCount();
  EXPECT_EQ(tick, 5000u);
  Sleep(15);
  QueryPerformanceCounter(&end);
  EXPECT_EQ((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 15);
  EXPECT_EQ(GetTickCount() - tick, 15u);
  EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
}

}  // namespace
