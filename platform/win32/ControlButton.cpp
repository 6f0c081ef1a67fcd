// The "Button" class as push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON): a
// click (press and release over the button, or Space while it has the focus,
// or BM_CLICK) sends WM_COMMAND with BN_CLICKED to the parent.
#include <windows.h>

#include <unordered_map>

#include "platform/win32/DialogControls.h"
#include "platform/win32/WindowTable.h"

namespace win32impl {
namespace {

// One entry per live button, created at WM_NCCREATE and erased at WM_NCDESTROY; `pushed` changes
// only through SetPushed, so every change of the drawn state is followed by a repaint.
struct ButtonState {
  bool pushed = false;      // drawn pressed
  bool mouseDown = false;   // the left button went down on it (capture held)
  bool spaceDown = false;   // Space went down while it had the focus
};

std::unordered_map<HWND, ButtonState>& buttons() {
  static std::unordered_map<HWND, ButtonState> states;
  return states;
}

// Returns null for a window that never got WM_NCCREATE here or was already destroyed, so every
// handler checks before touching the state.
ButtonState* StateOf(HWND hwnd) {
  auto it = buttons().find(hwnd);
  return it == buttons().end() ? nullptr : &it->second;
}

bool IsDefaultStyle(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// An unchanged state asks for no repaint, so repeated WM_MOUSEMOVE inside the button costs
// nothing.
void SetPushed(HWND hwnd, bool pushed) {
  ButtonState* s = StateOf(hwnd);
  if (!s || s->pushed == pushed) return;
  s->pushed = pushed;
  RequestControlPaint(hwnd);
}

// The parent may destroy the button while it handles the notification.
void Click(HWND hwnd) {
  // WPARAM carries the control ID in the low word and BN_CLICKED in the high word; LPARAM carries
  // the button itself. Every caller makes this the last thing it does, so nothing reads the state
  // afterwards.
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// lParam holds client coordinates; PtInRect excludes the right and bottom edges.
bool InsideClient(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, p) != FALSE;
}

}  // namespace

ButtonLook LookOfButton(HWND button) {
  ButtonLook look;
  if (ButtonState* s = StateOf(button)) look.pushed = s->pushed;
  // A focused push button acts as the default one; the default button keeps
  // its frame while no other push button has the focus.
  HWND focus = GetFocus();
  // True when the focus sits on any push button that shares this button's parent, the button
  // itself included.
  bool focusOnButton = KindOfControl(focus) == ControlKind::Button && GetParent(focus) == GetParent(button);
  // With a BS_DEFPUSHBUTTON A and a plain B in one dialog: focus on B gives A false and B true;
  // focus on an edit box gives A true and B false.
  look.isDefault = focus == button || (IsDefaultStyle(button) && !focusOnButton);
  return look;
}

LRESULT CALLBACK ButtonControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommonControlMessage(hwnd, message, &result)) return result;
  switch (message) {
    case WM_NCCREATE:
      buttons()[hwnd] = ButtonState();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      if (GetCapture() == hwnd) ReleaseCapture();
      buttons().erase(hwnd);
      ForgetControl(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (IsDefaultStyle(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The focus moves first, so the press below is recorded after any focus messages have run.
      SetFocus(hwnd);
      if (ButtonState* s = StateOf(hwnd)) {
        s->mouseDown = true;
        SetCapture(hwnd);
        SetPushed(hwnd, true);
      }
      return 0;
    case WM_MOUSEMOVE:
      // While the press is held, leaving the client area pops the button up and coming back
      // presses it again.
      if (ButtonState* s = StateOf(hwnd); s && s->mouseDown) SetPushed(hwnd, InsideClient(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      ButtonState* s = StateOf(hwnd);
      // A release without a press that began on this button is ignored.
      if (!s || !s->mouseDown) return 0;
      s->mouseDown = false;
      // Whether the release counts is read before the state is reset; the click goes out only
      // after the capture is released.
      bool clicked = InsideClient(hwnd, lParam);
      SetPushed(hwnd, false);
      if (GetCapture() == hwnd) ReleaseCapture();
      if (clicked) Click(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture mid-press cancels it without a click.
      if (ButtonState* s = StateOf(hwnd); s && s->mouseDown) {
        s->mouseDown = false;
        SetPushed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        if (ButtonState* s = StateOf(hwnd)) {
          s->spaceDown = true;
          SetPushed(hwnd, true);
        }
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        ButtonState* s = StateOf(hwnd);
        if (!s || !s->spaceDown) return 0;
        s->spaceDown = false;
        SetPushed(hwnd, false);
        Click(hwnd);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KILLFOCUS:
      if (ButtonState* s = StateOf(hwnd)) {
        s->spaceDown = false;
        // Focus loss cancels a Space press, but a held mouse press keeps the pressed look.
        if (!s->mouseDown) SetPushed(hwnd, false);
      }
      RequestControlPaint(hwnd);
      return 0;
    case WM_SETFOCUS:
      RequestControlPaint(hwnd);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Click(hwnd);
      return 0;
    case BM_GETSTATE: {
      ButtonState* s = StateOf(hwnd);
      // Both bits may be set together, e.g. BST_PUSHED | BST_FOCUS while Space is held.
      return (s && s->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
      SetPushed(hwnd, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      LONG style = GetWindowLongA(hwnd, GWL_STYLE);
      // Only the low word of the style is replaced by the low word of wParam; the window style
      // bits in the high word stay. A nonzero lParam asks for a repaint.
      SetWindowLongA(hwnd, GWL_STYLE, (style & ~0xFFFFL) | static_cast<LONG>(LOWORD(wParam)));
      if (lParam) RequestControlPaint(hwnd);
      return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
      // The default handling runs first so the repaint sees the new text, state or position.
      result = DefWindowProcA(hwnd, message, wParam, lParam);
      RequestControlPaint(hwnd);
      return result;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win32impl
