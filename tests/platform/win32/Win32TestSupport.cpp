/*
 * Gives the win32 tests one process-wide recorder that logs every message sent to windows of the
 * recorder classes. A handler can answer a message in place of DefWindowProcA. The fixture
 * registers those classes once per process and starts each test with an empty queue, an empty log
 * and no handlers. Afterwards it destroys the windows the test created and resets focus and cursor
 * clipping.
 */
#include "Win32TestSupport.h"

MessageRecorder& MessageRecorder::Get() {
  // A function-local static, built on the first call and shared by the fixture, RecorderProc and
  // every test.
  static MessageRecorder r;
  return r;
}

std::vector<RecordedMessage> MessageRecorder::Only(std::initializer_list<UINT> kinds) const {
  std::vector<RecordedMessage> out;
  // Walking the messages in the outer loop keeps the recorded order. A kind listed twice makes
  // each matching message appear twice.
  for (const auto& m : messages)
    for (UINT k : kinds)
      if (m.message == k) out.push_back(m);
  return out;
}

std::vector<UINT> MessageRecorder::Kinds(std::initializer_list<UINT> kinds) const {
  std::vector<UINT> out;
  for (const auto& m : Only(kinds)) out.push_back(m.message);
  return out;
}

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageRecorder& r = MessageRecorder::Get();
  // The message is logged before any handler runs, so it is recorded even when a handler answers
  // it.
  r.messages.push_back(RecordedMessage{hwnd, message, wParam, lParam});
  auto it = r.handlers.find(message);
  if (it != r.handlers.end()) return it->second(hwnd, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Win32Test::SetUp() {
  ASSERT_TRUE(PzeWin32_EnsureSdl()) << SDL_GetError();
  // Classes stay registered for the whole process. If an ASSERT fails first, the flag stays false
  // and the next SetUp tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = MessageRecorder::ClassName();
    ASSERT_NE(RegisterClassA(&wc), 0);
    // The second class reuses the first one's procedure, instance and cursor and adds only
    // CS_DBLCLKS.
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = MessageRecorder::DoubleClickClassName();
    ASSERT_NE(RegisterClassA(&wc), 0);
    registered = true;
  }
  // Removes messages left queued by earlier tests without dispatching them, so they cannot reach
  // this test's log or handlers.
  Drain();
  recorder.handlers.clear();
  recorder.Clear();
}

void Win32Test::TearDown() {
  // Handlers go first: the test body has already returned, so a lambda that captured its locals by
  // reference must not run on the destroy messages.
  recorder.handlers.clear();
  // Reverse order destroys children before the parents created earlier. IsWindow skips windows the
  // test or a parent's destruction already removed.
  for (auto it = created.rbegin(); it != created.rend(); ++it)
    if (IsWindow(*it)) DestroyWindow(*it);
  Drain();
  SetFocus(nullptr);
  ClipCursor(nullptr);
  recorder.Clear();
}

HWND Win32Test::CreateTopLevel(DWORD style, int x, int y, int width, int height, DWORD exStyle) {
  HWND hwnd = CreateWindowExA(exStyle, MessageRecorder::ClassName(), "test", style, x, y, width, height, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(hwnd, nullptr);
  created.push_back(hwnd);
  return hwnd;
}

HWND Win32Test::CreateChild(HWND parent, int x, int y, int width, int height, DWORD style) {
  HWND hwnd = CreateWindowExA(0, MessageRecorder::ClassName(), "", style, x, y, width, height, parent, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(hwnd, nullptr);
  created.push_back(hwnd);
  return hwnd;
}

void Win32Test::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is skipped rather than ending the loop, so Pump always empties the whole queue.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::vector<MSG> Win32Test::Drain(HWND filter) {
  std::vector<MSG> out;
  MSG msg;
  while (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE)) out.push_back(msg);
  return out;
}
