// Window creation and destruction: the message order, the creation
// structure, window data, the predefined "Static" class and the default
// window procedure's close handling.
#include "Win32TestSupport.h"

namespace {

class WindowLifecycleTest : public Win32Test {};

TEST_F(WindowLifecycleTest, CreationSendsNcCreateThenCreateWithTheSameStructure) {
  int param = 7;
  int replaced = 9;
  void* seenInCreate = nullptr;
  recorder.handlers[WM_NCCREATE] = [&](HWND hwnd, WPARAM w, LPARAM l) -> LRESULT {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
    // The pointer given to CreateWindowExA arrives in WM_NCCREATE along with the requested size.
    EXPECT_EQ(cs->lpCreateParams, &param);
    EXPECT_EQ(cs->cx, 200);
    EXPECT_EQ(cs->cy, 100);
    // The replaced pointer shows up in WM_CREATE, so both messages share one CREATESTRUCTA.
    cs->lpCreateParams = &replaced;  // what the window base does with its pair
    return DefWindowProcA(hwnd, WM_NCCREATE, w, l);
  };
  recorder.handlers[WM_CREATE] = [&](HWND, WPARAM, LPARAM l) -> LRESULT {
    seenInCreate = reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams;
    return 0;
  };
  HWND hwnd = CreateWindowExA(0, MessageRecorder::ClassName(), "Title", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), &param);
  created.push_back(hwnd);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(seenInCreate, &replaced);
  EXPECT_EQ(recorder.Kinds({WM_NCCREATE, WM_CREATE}), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  EXPECT_EQ(recorder.messages.front().message, static_cast<UINT>(WM_GETMINMAXINFO))
      << "top-level windows are asked for their limits first";
  char title[16];
  // GetWindowTextA returns the length without the terminator: five for "Title".
  EXPECT_EQ(GetWindowTextA(hwnd, title, sizeof title), 5);
  EXPECT_STREQ(title, "Title");
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "created hidden";
}

TEST_F(WindowLifecycleTest, FailedCreationsGiveNoWindow) {
  recorder.handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; };
  HWND refused = CreateWindowExA(0, MessageRecorder::ClassName(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  // WM_CREATE returning −1 fails creation, yet the half-made window still receives WM_DESTROY and
  // WM_NCDESTROY.
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(recorder.Kinds({WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  recorder.handlers.clear();
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindowExA(0, MessageRecorder::ClassName(), "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr),
            nullptr)
      << "a child needs a parent";
}

TEST_F(WindowLifecycleTest, DestructionReachesChildrenInWindowsOrder) {
  HWND parent = CreateTopLevel();
  HWND child = CreateChild(parent, 0, 0, 10, 10);
  HWND grandchild = CreateChild(child, 0, 0, 5, 5);
  recorder.Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& m : recorder.Only({WM_DESTROY, WM_NCDESTROY})) order.push_back({m.hwnd, m.message});
  // WM_DESTROY goes from the parent down to its descendants; WM_NCDESTROY comes back up from the
  // deepest window to the parent.
  std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY},       {child, WM_DESTROY},
                                                 {grandchild, WM_DESTROY},   {grandchild, WM_NCDESTROY},
                                                 {child, WM_NCDESTROY},      {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  // Both calls fail on handles whose windows no longer exist.
  EXPECT_FALSE(DestroyWindow(child)) << "a stale handle is no window";
  EXPECT_FALSE(PostMessageA(parent, WM_USER, 0, 0));
}

TEST_F(WindowLifecycleTest, CloseDestroysThroughTheDefaultProcedureUnlessHandled) {
  HWND kept = CreateTopLevel();
  // Returning 0 without calling DefWindowProcA swallows the close, so the window survives; once
  // the handler is removed, the default procedure destroys it.
  recorder.handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
  SendMessageA(kept, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(kept));
  recorder.handlers.clear();
  SendMessageA(kept, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(kept));
}

TEST_F(WindowLifecycleTest, MessagesPostedToADestroyedWindowStayButReachNoProcedure) {
  PzeWin32_ScopedFakeClock clock;
  HWND hwnd = CreateTopLevel();
  PostMessageA(hwnd, WM_USER + 1, 0, 0);
  // Timer 5 would fire after 10 ms. If it survived destruction, the queue would not be empty after
  // the 50 ms sleep.
  SetTimer(hwnd, 5, 10, nullptr);
  DestroyWindow(hwnd);
  recorder.Clear();
  Sleep(50);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) << "the stale handle still filters its messages";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  // Dispatching to a handle that is no window returns 0 and reaches no procedure, so the log stays
  // empty.
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "its timer died with it";
  // GetMessageA returns −1 for a filter handle that is not a window, which lets a loop like the
  // one below stop rather than block.
  EXPECT_EQ(GetMessageA(&msg, hwnd, 0, 0), -1) << "nothing left for a handle that is no window";
}

TEST_F(WindowLifecycleTest, AModalLoopSeesItsEndMessageAfterCloseDestroyedTheWindow) {
  // The window base's close: post the modal end message, then let the
  // default procedure destroy the window.
  recorder.handlers[WM_CLOSE] = [](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
    return DefWindowProcA(hwnd, WM_CLOSE, 0, 0);
  };
  HWND dialog = CreateTopLevel(WS_POPUP | WS_CAPTION);
  ShowWindow(dialog, SW_SHOW);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  MSG msg;
  int result = -99;
  // "> 0" stops on both WM_QUIT (0) and the −1 a destroyed filter handle gives. If the end message
  // were lost, the loop would exit with result still −99.
  while (GetMessageA(&msg, dialog, 0, 0) > 0) {
    // The message posted during WM_CLOSE is still found by the dead window's handle after
    // DefWindowProcA destroyed it.
    if (msg.message == WM_USER + 2 && msg.hwnd == dialog) {
      result = static_cast<int>(msg.wParam);
      break;
    }
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(WindowLifecycleTest, WindowDataHoldsFullPointersAndExtraBytes) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecorderProc;
  wc.cbWndExtra = 30;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "PzeExtraBytes";
  // Static, so the class is registered only once even if the test runs again in the same process.
  static ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  // The lower-case name still finds "PzeExtraBytes".
  HWND hwnd = CreateWindowExA(0, "pzeextrabytes", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  created.push_back(hwnd);
  ASSERT_NE(hwnd, nullptr) << "class names ignore case";
  // A value with bits set in the high half checks that the full 64 bits are stored.
  const LONG_PTR wide = static_cast<LONG_PTR>(0x123456789ABCDEF0ull);
  EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, wide), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), wide);
  // Offset 16 plus 8 bytes ends at 24, within the 30 extra bytes.
  EXPECT_EQ(SetWindowLongPtrA(hwnd, 16, wide), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 16), wide);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 24), 0) << "24 + 8 bytes pass the 30 extra bytes";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecorderProc));
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE) & WS_POPUP, WS_POPUP);
}

TEST_F(WindowLifecycleTest, DefaultPositionOfPopupsAndChildrenIsZero) {
  // The window base finds default positions with a temporary "Static" window.
  HWND probe = CreateWindowExA(0, "Static", "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(probe, nullptr);
  RECT r;
  GetWindowRect(probe, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
  DestroyWindow(probe);

  // With CW_USEDEFAULT as x and width, the y of 0 and height of 0 are not used; the window gets a
  // default size inside the work area.
  HWND overlapped = CreateTopLevel(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
  GetWindowRect(overlapped, &r);
  EXPECT_GT(r.right - r.left, 0) << "overlapped windows get a default size";
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_GE(r.left, work.left);
  EXPECT_LE(r.right, work.right);
}

TEST_F(WindowLifecycleTest, SetFontAndIconAreAccepted) {
  HWND hwnd = CreateTopLevel();
  HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(PzeWin32_IsStockObject(font));
  // No handler is registered, so the font is stored and returned by the default procedure.
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(SendMessageA(hwnd, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)), nullptr) << "the program has no resources";
  // WM_SETICON returns the previous icon, which is 0 because none was set.
  EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
  EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
}

}  // namespace
