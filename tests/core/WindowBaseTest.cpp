// The window base: which handler results count as handled, how message
// parameters reach the handlers, the modal loop, and the object's life.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/CWindow.h"
#include "win32/pze_testhooks.h"

namespace {

// Answers every overridden handler with `answer` and remembers the last
// point and wheel delta it was given.
class CProbeWindow : public CWindow {
 public:
  // `destroyed` may be null. When it is given, the destructor sets it, so a test can see the
  // object deleted even when the window, not the test, deleted it.
  explicit CProbeWindow(bool* destroyed = nullptr) : m_Destroyed(destroyed) {}
  ~CProbeWindow() override {
    if (m_Destroyed) *m_Destroyed = true;
  }

  HWND CreatePlain() {
    // The style lacks WS_VISIBLE, so the window starts hidden. A null class name and instance give
    // each test its own window bound to this object, as the creation test checks.
    return Create(0, nullptr, "probe", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                  nullptr, nullptr);
  }

  // `answer` is what every overridden handler returns. `x`, `y` and `delta` keep the last values
  // given, and `calls` counts handler calls.
  LRESULT answer = 0;
  int x = 0, y = 0, delta = 0;
  int calls = 0;

  LRESULT OnContextMenu(WPARAM, int px, int py) override { return Point(px, py); }
  LRESULT OnCtlColorStatic(WPARAM, LPARAM) override { return Answer(); }
  LRESULT OnDrawItem(WPARAM, LPARAM) override { return Answer(); }
  LRESULT OnEraseBkgnd(WPARAM) override { return Answer(); }
  LRESULT OnKeyDown(WPARAM, LPARAM) override { return Answer(); }
  LRESULT OnLButtonDown(WPARAM, int px, int py) override { return Point(px, py); }
  LRESULT OnMouseWheel(int, int d, int px, int py) override {
    delta = d;
    return Point(px, py);
  }
  LRESULT OnMove(int px, int py) override { return Point(px, py); }
  LRESULT OnNcHitTest(int px, int py) override { return Point(px, py); }
  LRESULT OnNotify(WPARAM, LPARAM) override { return Answer(); }
  LRESULT OnSetCursor(WPARAM, int, int) override { return Answer(); }
  LRESULT OnSizing(WPARAM, LPARAM) override { return Answer(); }

 private:
  LRESULT Answer() {
    ++calls;
    return answer;
  }
  // Point-taking handlers record their coordinates before answering, so a test can check how the
  // parameters were unpacked.
  LRESULT Point(int px, int py) {
    x = px;
    y = py;
    return Answer();
  }
  bool* m_Destroyed;
};

struct HandledRule {
  const char* name;
  UINT message;
  LRESULT answer;
  bool handled;
  // The result is only compared when the message counts as handled.
  LRESULT result;  // the message result when handled
};

const HandledRule kRules[] = {
    // Handled when the handler answers 0.
    {"KeyDownZero", WM_KEYDOWN, 0, true, 0},
    {"KeyDownOne", WM_KEYDOWN, 1, false, 0},
    // Handled when the handler answers non-zero (WM_ERASEBKGND: non-zero
    // suppresses the default erase).
    {"EraseBkgndZero", WM_ERASEBKGND, 0, false, 0},
    {"EraseBkgndNonZero", WM_ERASEBKGND, 1, true, 1},
    {"CtlColorStaticBrush", WM_CTLCOLORSTATIC, 0x1234, true, 0x1234},
    {"SetCursorZero", WM_SETCURSOR, 0, false, 0},
    {"SetCursorOne", WM_SETCURSOR, 1, true, 1},
    // Handled when the handler answers exactly 1.
    {"DrawItemOne", WM_DRAWITEM, 1, true, 1},
    {"DrawItemTwo", WM_DRAWITEM, 2, false, 0},
    // Always handled.
    {"NotifyAny", WM_NOTIFY, 7, true, 7},
    {"ContextMenuAny", WM_CONTEXTMENU, 3, true, 3},
    {"NcHitTestAny", WM_NCHITTEST, HTCAPTION, true, HTCAPTION},
    // WM_SIZING: a non-zero answer takes the drag and the message result is 0.
    {"SizingZero", WM_SIZING, 0, false, 0},
    {"SizingNonZero", WM_SIZING, 5, true, 0},
};

class WindowHandledRuleTest : public ::testing::TestWithParam<HandledRule> {};

TEST_P(WindowHandledRuleTest, FollowsTheRuleOfItsMessage) {
  const HandledRule& rule = GetParam();
  CProbeWindow* window = new CProbeWindow;
  HWND hwnd = window->CreatePlain();
  ASSERT_NE(hwnd, nullptr);
  window->answer = rule.answer;
  RECT rect = {0, 0, 10, 10};
  // WM_SIZING's lParam must point to a rectangle the handler may read. Every other message gets 0.
  LPARAM lParam = rule.message == WM_SIZING ? reinterpret_cast<LPARAM>(&rect) : 0;

  // -99 is only a starting value, and it is compared only when Dispatch reports the message
  // handled.
  LRESULT result = -99;
  // Dispatch is called directly because SendMessage would return only the result, not whether the
  // handler took the message.
  bool handled = CWindow::Dispatch(hwnd, rule.message, 0, lParam, result);

  EXPECT_EQ(window->calls, 1);
  EXPECT_EQ(handled, rule.handled);
  if (handled) {
    EXPECT_EQ(result, rule.result);
  }
  // The object is never deleted here. The deletion test's note on WM_NCDESTROY shows the window's
  // end deleting its object.
  DestroyWindow(hwnd);
}

INSTANTIATE_TEST_SUITE_P(Messages, WindowHandledRuleTest, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowBaseTest, PointsAreSignExtendedAndTheWheelDeltaIsSigned) {
  CProbeWindow* window = new CProbeWindow;
  HWND hwnd = window->CreatePlain();
  ASSERT_NE(hwnd, nullptr);

  // MAKELPARAM keeps only 16-bit words, so getting -3 back shows the X half is sign-extended.
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 5));
  EXPECT_EQ(window->x, -3);
  EXPECT_EQ(window->y, 5);

  // The wheel delta travels in the high word of wParam and comes back as -240, so it is read as
  // signed.
  SendMessageA(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -240), MAKELPARAM(100, -20));
  EXPECT_EQ(window->delta, -240);
  EXPECT_EQ(window->x, 100);
  EXPECT_EQ(window->y, -20);

  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(-8, -1));
  EXPECT_EQ(window->x, -8);
  EXPECT_EQ(window->y, -1);

  // The hit test takes its point as unsigned words.
  LRESULT ignored;
  // The same packed -1 that gives -3-style results elsewhere reaches the hit test as 0xFFFF.
  CWindow::Dispatch(hwnd, WM_NCHITTEST, 0, MAKELPARAM(-1, 2), ignored);
  EXPECT_EQ(window->x, 0xFFFF);
  EXPECT_EQ(window->y, 2);
  DestroyWindow(hwnd);
}

TEST(WindowBaseTest, CloseOnABaseWindowEndsTheModalLoopWithZeroAndDeletesTheObject) {
  bool destroyed = false;
  CProbeWindow* window = new CProbeWindow(&destroyed);
  HWND hwnd = window->CreatePlain();
  ASSERT_NE(hwnd, nullptr);
  // The end message is posted before RunModal, so the loop finds it at once and returns its wParam
  // of 7. The window, created hidden, is visible after the loop.
  PostMessageA(hwnd, CWindow::WM_ENDMODAL, 7, 0);
  EXPECT_EQ(window->RunModal(), 7) << "the posted result ends the loop";
  EXPECT_TRUE(IsWindowVisible(hwnd));

  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  // Closing a base window ends the loop with 0, destroys the window and deletes the object. The
  // test therefore never deletes it.
  EXPECT_EQ(window->RunModal(), 0);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WindowBaseTest, DeletingTheObjectDestroysItsWindowOnce) {
  bool destroyed = false;
  CProbeWindow* window = new CProbeWindow(&destroyed);
  HWND hwnd = window->CreatePlain();
  ASSERT_NE(hwnd, nullptr);
  // Deleting the object destroys its window. The flag is set once, and the object is not deleted
  // again while the window ends.
  delete window;  // WM_NCDESTROY must not delete it a second time
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WindowBaseTest, CreationStoresTheClientSizeAndAttachesTheObject) {
  CProbeWindow* window = new CProbeWindow;
  HWND hwnd = window->CreatePlain();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(window->GetHandle(), hwnd);
  EXPECT_TRUE(window->IsHandle(hwnd));
  // The object pointer is kept in GWLP_USERDATA, which is how the window is bound to its object.
  EXPECT_EQ(reinterpret_cast<CWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)), window);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(window->GetClientWidth(), client.right);
  EXPECT_EQ(window->GetClientHeight(), client.bottom);

  // SetClientSize sizes the frame so that the client area itself is exactly 300 x 150.
  window->SetClientSize(300, 150);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_EQ(window->GetClientWidth(), 300) << "the size handler stores the new size";
  EXPECT_EQ(window->GetClientHeight(), 150);
  DestroyWindow(hwnd);
}

TEST(WindowBaseTest, AMinimisedOrEmptyClientAreaKeepsTheLastSize) {
  CProbeWindow* window = new CProbeWindow;
  HWND hwnd = window->CreatePlain();
  ASSERT_NE(hwnd, nullptr);
  window->SetClientSize(300, 150);
  // A minimised WM_SIZE and a restored one with 0 x 0 both leave the stored 300 x 150 unchanged.
  SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
  EXPECT_EQ(window->GetClientWidth(), 300);
  EXPECT_EQ(window->GetClientHeight(), 150);
  DestroyWindow(hwnd);
}

TEST(WindowBaseTest, AnotherInstanceHandleIsRefused) {
  PzeWin32_ScopedDebugCapture debug;
  CProbeWindow* window = new CProbeWindow;
  // The object's own address is passed as the instance handle. Creation fails, reports the bad
  // handle in debug output, and binds nothing, so the test deletes the object itself.
  HWND hwnd = window->Create(0, "CWINDOW", "x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                             nullptr, reinterpret_cast<HINSTANCE>(window), nullptr);
  EXPECT_EQ(hwnd, nullptr);
  EXPECT_EQ(debug.output, "CreateWindowEx called with invalid instance handle.\n");
  delete window;
}

TEST(WindowBaseTest, OtherClassesAreCreatedWithoutAnObject) {
  CProbeWindow* owner = new CProbeWindow;
  HWND parent = owner->CreatePlain();
  // A window of the "static" class created through the owner gets no object in GWLP_USERDATA.
  // Destroying the parent also destroys this child.
  HWND label = owner->Create(0, "static", "label", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(label, GWLP_USERDATA), 0);
  EXPECT_EQ(owner->GetHandle(), parent) << "the owner stays bound to its own window";
  DestroyWindow(parent);
}

TEST(WindowBaseTest, SplitPointParamSignExtendsBothHalves) {
  int x, y;
  // 0x8000 becomes -32768 and 0x7FFF stays 32767, so both 16-bit halves are read as signed.
  SplitPointParam(MAKELPARAM(0x8000, 0x7FFF), x, y);
  EXPECT_EQ(x, -32768);
  EXPECT_EQ(y, 32767);
}

}  // namespace
