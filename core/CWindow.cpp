/*
 * Ties C++ objects to Win32 windows of the class "CWINDOW". Create hands the object to WindowProc
 * through the creation data, and WM_NCCREATE stores it in the window's user data. Every later
 * message goes through Dispatch to HandleMessage, which calls one virtual handler and judges its
 * result by that message's rule. Unhandled messages, and those arriving before attachment, go to
 * DefWindowProcA. WM_NCDESTROY detaches and deletes the object, and the destructor detaches before
 * destroying, so neither deletion runs twice.
 */
#include "core/CWindow.h"

#include <strings.h>

namespace {

constexpr LPCSTR kBaseClassName = "CWINDOW";
constexpr int kWindowExtraBytes = 30;

// Set only by a successful registration, so a failed one is retried by the next CWindow
// constructed.
bool g_BaseClassRegistered = false;

// What a window of a WindowProc class carries through its creation: the
// object to attach (none for a plain window) and the caller's own parameter,
// which replaces the pair before anyone else sees the creation data.
struct SCreatePair {
  CWindow* object;
  LPVOID param;
};

// Which handler results let a message count as handled.
enum class HandledWhen { Zero, Always, NonZero, ExactlyOne };

// Under the default Zero rule a handler returning 0 has handled the message, so base handlers
// returning 1 leave it to DefWindowProcA.
bool IsHandled(HandledWhen rule, LRESULT result) {
  switch (rule) {
    case HandledWhen::Zero: return result == 0;
    case HandledWhen::Always: return true;
    case HandledWhen::NonZero: return result != 0;
    case HandledWhen::ExactlyOne: return result == 1;
  }
  return false;
}

}  // namespace

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a point left of or above the origin stays
// negative: a low word of 0xFFFF gives -1.
void SplitPointParam(LPARAM lParam, int& x, int& y) {
  x = GET_X_LPARAM(lParam);
  y = GET_Y_LPARAM(lParam);
}

// Fetched once and shared by every window; stock objects are not deleted by their users.
HFONT CWindow::GetStockFont() {
  static HFONT font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  return font;
}

void CWindow::RegisterWindowClass(bool& registered, LPCSTR className, UINT style,
                                  HBRUSH background) {
  if (registered) return;
  WNDCLASSA windowClass = {};
  windowClass.style = style;
  windowClass.lpfnWndProc = &CWindow::WindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = kWindowExtraBytes;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = nullptr;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = className;
  registered = RegisterClassA(&windowClass) != 0;
}

CWindow::CWindow()
    : m_hWnd(nullptr), m_hInstance(GetModuleHandleA(nullptr)), m_ClientWidth(0),
      m_ClientHeight(0) {
  // CS_DBLCLKS makes the double-click messages reach their handlers. The background follows the
  // Win32 convention of a system colour index plus one.
  RegisterWindowClass(g_BaseClassRegistered, kBaseClassName, CS_DBLCLKS,
                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
}

CWindow::~CWindow() {
  // An object whose window is gone, or was never created, has nothing to destroy.
  if (!m_hWnd) return;
  // Detach first: the WM_NCDESTROY that DestroyWindow sends must not delete
  // this object a second time.
  HWND hwnd = m_hWnd;
  m_hWnd = nullptr;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
}

int CWindow::RunModal() {
  // The object may be deleted by a message of this loop (closing destroys the
  // window), so the loop works on its own copy of the handle only. Messages
  // posted to a destroyed window can still be retrieved; once none are left,
  // GetMessageA fails for it and the loop ends.
  HWND hwnd = m_hWnd;
  Show(SW_SHOW);
  MSG message;
  for (;;) {
    // 0 is WM_QUIT and -1 an error; both end the loop with 0.
    if (GetMessageA(&message, hwnd, 0, 0) <= 0) return 0;
    // Caught before dispatch, so no handler sees it and its wParam becomes the result.
    if (message.message == WM_ENDMODAL && message.hwnd == hwnd) {
      return static_cast<int>(message.wParam);
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void CWindow::EndModal(int result) {
  PostMessageA(m_hWnd, WM_ENDMODAL, static_cast<WPARAM>(result), 0);
}

BOOL CWindow::Show(int showCommand) { return ShowWindow(m_hWnd, showCommand); }

LRESULT CWindow::OnClose() {
  // Ends a RunModal loop with result 0.
  EndModal(0);
  return 1;  // not handled: the default procedure destroys the window
}

LRESULT CWindow::OnGetDlgCode(LPARAM message) {
  return DefaultHandler(m_hWnd, WM_GETDLGCODE, 0, message);
}

LRESULT CWindow::OnGetMinMaxInfo(LPARAM info) {
  // The default fills in the limits. Returning 0 marks the message handled, so DefWindowProcA does
  // not run on it a second time.
  DefaultHandler(m_hWnd, WM_GETMINMAXINFO, 0, info);
  return 0;
}

LRESULT CWindow::OnNcHitTest(int x, int y) {
  // HandleMessage passes the raw 16-bit halves and MAKELPARAM packs them back unchanged, so the
  // default sees the original point.
  return DefaultHandler(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

LRESULT CWindow::OnSize(WPARAM kind, int width, int height) {
  // A minimised or empty client area keeps the last size: the sizes stored
  // here divide the mouse mapping.
  if (kind == SIZE_MINIMIZED || width <= 0 || height <= 0) return 0;
  m_ClientWidth = width;
  m_ClientHeight = height;
  return 0;
}

LRESULT CWindow::DefaultHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The pair can live on this stack frame because WM_NCCREATE is handled before CreateWindowExA
// returns.
HWND CWindow::CreateAttached(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                             int y, int width, int height, HWND parent, HMENU menu,
                             LPVOID param) {
  SCreatePair pair;
  // A child of this object's own window is created without the object, so it cannot take over this
  // object's handle; its creation only passes param on.
  pair.object = (parent != nullptr && parent == m_hWnd) ? nullptr : this;
  pair.param = param;
  return CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu,
                         m_hInstance, &pair);
}

HWND CWindow::Create(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  if (!className) className = kBaseClassName;
  HWND hwnd;
  // Class names compare without case, as Windows does. Any other class is created plainly, with
  // param untouched and nothing attached.
  if (strcasecmp(className, kBaseClassName) != 0) {
    hwnd = CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu,
                           m_hInstance, param);
  } else {
    // Only this module's instance, or none, is accepted.
    if (instance && instance != m_hInstance) {
      OutputDebugStringA("CreateWindowEx called with invalid instance handle.\n");
      return nullptr;
    }
    if ((x == CW_USEDEFAULT || width == CW_USEDEFAULT) && (style & (WS_POPUP | WS_CHILD))) {
      // Default placement is only given to overlapped windows: borrow it from
      // a temporary plain window of the same request.
      HWND probe = CreateWindowExA(0, "Static", "", 0, x, y, width, height, nullptr, nullptr,
                                   m_hInstance, nullptr);
      // The probe has style 0, an overlapped window, so its rectangle holds a default placement.
      // For example, CPropWindow's CW_USEDEFAULT with 360 by 400 gets a position chosen by the
      // system. If the probe fails, the request goes through as given.
      if (probe) {
        RECT rect;
        GetWindowRect(probe, &rect);
        DestroyWindow(probe);
        x = rect.left;
        y = rect.top;
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
      }
    }
    hwnd = CreateAttached(exStyle, className, title, style, x, y, width, height, parent, menu,
                          param);
  }
  // Every window created here, attached or not, starts with the stock font; FALSE skips the
  // redraw.
  if (hwnd) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockFont()), FALSE);
  return hwnd;
}

LRESULT CALLBACK CWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Attachment happens here, before WM_CREATE. A top-level window's earlier WM_GETMINMAXINFO finds
  // no object and goes to DefWindowProcA.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* pair = static_cast<SCreatePair*>(create->lpCreateParams);
    if (pair) {
      if (pair->object) {
        // The handle is set now, so handlers running during creation can already use GetHandle.
        pair->object->m_hWnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pair->object));
      }
      create->lpCreateParams = pair->param;
    }
  }
  LRESULT result = 0;
  if (Dispatch(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool CWindow::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!hwnd) {
    OutputDebugStringA("No window yet.\n");
    return false;
  }
  auto* window = reinterpret_cast<CWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!window) {
    OutputDebugStringA("No window object attached.\n");
    return false;
  }
  // WM_NCCREATE must reach DefWindowProcA, whose TRUE lets creation go on; no handler is given it.
  if (message == WM_NCCREATE) return false;
  // WM_NCDESTROY is the last message. User data is cleared before the delete so nothing sent
  // during the destructor finds the object. m_hWnd is cleared so the destructor does not call
  // DestroyWindow again. Returning false lets the default procedure finish the message.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    window->m_hWnd = nullptr;
    delete window;
    return false;
  }
  bool handled = false;
  result = window->HandleMessage(message, wParam, lParam, handled);
  return handled;
}

LRESULT CWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  int x = 0, y = 0;
  LRESULT result;
  // Most cases keep Zero, so a derived handler returns 0 to claim its message.
  HandledWhen rule = HandledWhen::Zero;
  switch (message) {
    case WM_ACTIVATE:
      result = OnActivate(LOWORD(wParam), HIWORD(wParam), lParam);
      break;
    case WM_ACTIVATEAPP: result = OnActivateApp(wParam, lParam); break;
    case WM_CHAR: result = OnChar(wParam, lParam); break;
    case WM_CLOSE: result = OnClose(); break;
    case WM_COMMAND: result = OnCommand(HIWORD(wParam), LOWORD(wParam), lParam); break;
    case WM_CONTEXTMENU:
      SplitPointParam(lParam, x, y);
      result = OnContextMenu(wParam, x, y);
      rule = HandledWhen::Always;
      break;
    case WM_CREATE: {
      RECT client;
      // The client size is stored before OnCreate so the handler can read it. OnCreate's result
      // passes out as is, where -1 makes creation fail.
      if (GetClientRect(m_hWnd, &client)) {
        m_ClientWidth = client.right - client.left;
        m_ClientHeight = client.bottom - client.top;
      }
      result = OnCreate(lParam);
      rule = HandledWhen::Always;
      break;
    }
    // A brush handle answers the message; 0 leaves the colours to the default.
    case WM_CTLCOLORSTATIC:
      result = OnCtlColorStatic(wParam, lParam);
      rule = HandledWhen::NonZero;
      break;
    case WM_DESTROY: result = OnDestroy(); break;
    case WM_DISPLAYCHANGE: result = OnDisplayChange(wParam, LOWORD(lParam), HIWORD(lParam)); break;
    case WM_DRAWITEM:
      result = OnDrawItem(wParam, lParam);
      rule = HandledWhen::ExactlyOne;
      break;
    case WM_DROPFILES: result = OnDropFiles(wParam); break;
    case WM_ERASEBKGND:
      result = OnEraseBkgnd(wParam);
      rule = HandledWhen::NonZero;
      break;
    case WM_GETDLGCODE:
      result = OnGetDlgCode(lParam);
      rule = HandledWhen::Always;
      break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(lParam); break;
    case WM_HSCROLL: result = OnHScroll(LOWORD(wParam), HIWORD(wParam), lParam); break;
    case WM_KEYDOWN: result = OnKeyDown(wParam, lParam); break;
    case WM_KEYUP: result = OnKeyUp(wParam, lParam); break;
    case WM_KILLFOCUS: result = OnKillFocus(wParam); break;
    case WM_LBUTTONDBLCLK:
      SplitPointParam(lParam, x, y);
      result = OnLButtonDblClk(wParam, x, y);
      break;
    case WM_LBUTTONDOWN:
      SplitPointParam(lParam, x, y);
      result = OnLButtonDown(wParam, x, y);
      break;
    case WM_LBUTTONUP:
      SplitPointParam(lParam, x, y);
      result = OnLButtonUp(wParam, x, y);
      break;
    case WM_MBUTTONDBLCLK:
      SplitPointParam(lParam, x, y);
      result = OnMButtonDblClk(wParam, x, y);
      break;
    case WM_MBUTTONDOWN:
      SplitPointParam(lParam, x, y);
      result = OnMButtonDown(wParam, x, y);
      break;
    case WM_MBUTTONUP:
      SplitPointParam(lParam, x, y);
      result = OnMButtonUp(wParam, x, y);
      break;
    case WM_MEASUREITEM: result = OnMeasureItem(wParam, lParam); break;
    case WM_MOUSEMOVE:
      SplitPointParam(lParam, x, y);
      result = OnMouseMove(wParam, x, y);
      break;
    case WM_MOUSEWHEEL:
      SplitPointParam(lParam, x, y);
      result = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), x, y);
      break;
    case WM_MOVE:
      SplitPointParam(lParam, x, y);
      result = OnMove(x, y);
      break;
    case WM_MOVING: result = OnMoving(wParam, lParam); break;
    // The handler's hit-test code is the answer; the base one takes it from the default.
    case WM_NCHITTEST:
      // Unlike the other point messages, these halves are not sign-extended.
      result = OnNcHitTest(LOWORD(lParam), HIWORD(lParam));
      rule = HandledWhen::Always;
      break;
    case WM_NOTIFY:
      result = OnNotify(wParam, lParam);
      rule = HandledWhen::Always;
      break;
    case WM_PAINT: result = OnPaint(); break;
    case WM_RBUTTONDBLCLK:
      SplitPointParam(lParam, x, y);
      result = OnRButtonDblClk(wParam, x, y);
      break;
    case WM_RBUTTONDOWN:
      SplitPointParam(lParam, x, y);
      result = OnRButtonDown(wParam, x, y);
      break;
    case WM_RBUTTONUP:
      SplitPointParam(lParam, x, y);
      result = OnRButtonUp(wParam, x, y);
      break;
    // TRUE stops further cursor setting; 0 lets the default choose.
    case WM_SETCURSOR:
      result = OnSetCursor(wParam, LOWORD(lParam), HIWORD(lParam));
      rule = HandledWhen::NonZero;
      break;
    case WM_SETFOCUS: result = OnSetFocus(wParam); break;
    case WM_SIZE: result = OnSize(wParam, LOWORD(lParam), HIWORD(lParam)); break;
    case WM_SIZING:
      // A handler that takes the drag answers for it: the message result is 0.
      handled = OnSizing(wParam, lParam) != 0;
      return 0;
    case WM_SYSCHAR: result = OnSysChar(wParam, lParam); break;
    case WM_SYSCOMMAND:
      SplitPointParam(lParam, x, y);
      result = OnSysCommand(wParam, x, y);
      break;
    case WM_SYSKEYDOWN: result = OnSysKeyDown(wParam, lParam); break;
    case WM_SYSKEYUP: result = OnSysKeyUp(wParam, lParam); break;
    case WM_TIMER: result = OnTimer(wParam, lParam); break;
    case WM_VSCROLL: result = OnVScroll(LOWORD(wParam), HIWORD(wParam), lParam); break;
    case WM_WINDOWPOSCHANGED: result = OnWindowPosChanged(lParam); break;
    default: result = DefaultHandler(m_hWnd, message, wParam, lParam); break;
  }
  handled = IsHandled(rule, result);
  return result;
}

// Grows the window by its current frame so the client area gets the requested size. A 366 by 425
// window with a 360 by 400 client area has a 6 by 25 frame, so a request of 320 by 200 sets 326 by
// 225.
void CWindow::SetClientSize(int width, int height) {
  RECT window, client;
  if (!GetWindowRect(m_hWnd, &window) || !GetClientRect(m_hWnd, &client)) return;
  int frameWidth = (window.right - window.left) - (client.right - client.left);
  int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
  if (client.right <= client.left || client.bottom <= client.top) {
    // A window smaller than its frame has an empty client area, and the two
    // rectangles no longer tell the frame: the style does.
    RECT frame = {0, 0, 0, 0};
    // The menu argument is FALSE, so no menu bar height is counted.
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    frameWidth = frame.right - frame.left;
    frameHeight = frame.bottom - frame.top;
  }
  SetWindowPos(m_hWnd, nullptr, 0, 0, width + frameWidth, height + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER);
}

void CWindow::SetPosition(int x, int y) {
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Outer size, frame and caption included, unlike SetClientSize.
void CWindow::SetSize(int width, int height) {
  SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}
