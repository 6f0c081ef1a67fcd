// The keyboard interface of dialogs: focus moves between controls with Tab
// and the arrows, Enter presses the focused push button or the default one,
// Esc presses Cancel. A control that wants a key says so in WM_GETDLGCODE.
#include <windows.h>

#include "platform/win32/DialogControls.h"
#include "platform/win32/WindowTable.h"

using namespace win32impl;

namespace {

bool IsTabStop(HWND hwnd) {
  Window* w = LookUp(hwnd);
  return w && w->visible && w->enabled && (w->style & WS_TABSTOP);
}

bool IsPushButton(HWND hwnd) { return KindOfControl(hwnd) == ControlKind::Button; }

// The id Enter presses: the focused push button's, else the dialog's default
// (DM_GETDEFID, else its BS_DEFPUSHBUTTON button, else IDOK).
int DefaultId(HWND dialog, HWND focus) {
  if (focus && IsPushButton(focus) && GetParent(focus) == dialog) return GetDlgCtrlID(focus);
  LRESULT answer = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(answer) == DC_HASDEFID) return LOWORD(answer);
  if (Window* d = LookUp(dialog)) {
    for (HWND child : d->children)
      if (IsPushButton(child) && (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        return GetDlgCtrlID(child);
  }
  return IDOK;
}

// Presses a button of the dialog as its click would; ids without an enabled
// button still reach the dialog, as Esc reaches it without a Cancel button.
void Press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void MoveFocus(HWND dialog, HWND focus, bool previous) {
  HWND next = GetNextDlgTabItem(dialog, focus, previous ? TRUE : FALSE);
  if (next) SetFocus(next);
}

bool HandleKey(HWND dialog, const MSG& msg) {
  HWND focus = GetFocus();
  if (focus && focus != dialog && !IsDescendant(dialog, focus)) focus = nullptr;
  LRESULT code = focus ? SendMessageA(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
  if (!LookUp(dialog)) return true;
  if (code & DLGC_WANTALLKEYS) return false;
  switch (msg.wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      MoveFocus(dialog, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      MoveFocus(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
      return true;
    case VK_RETURN:
      Press(dialog, DefaultId(dialog, focus));
      return true;
    case VK_ESCAPE:
      Press(dialog, IDCANCEL);
      return true;
    default:
      return false;
  }
}

}  // namespace

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!msg || !LookUp(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsDescendant(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN && HandleKey(dialog, *msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = LookUp(dialog);
  if (!d) return nullptr;
  const std::vector<HWND> children = d->children;
  int count = static_cast<int>(children.size());
  if (count == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (children[static_cast<size_t>(i)] == control) at = i;
  int step = previous ? -1 : 1;
  // From outside the list, forward starts at the first control and backward
  // at the last.
  int start = at >= 0 ? at : (previous ? count : -1);
  for (int n = 1; n <= count; ++n) {
    int i = ((start + step * n) % count + count) % count;
    if (IsTabStop(children[static_cast<size_t>(i)])) return children[static_cast<size_t>(i)];
  }
  return IsTabStop(control) ? control : nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = LookUp(hwnd);
  if (!w || IsTopLevel(*w)) return 0;
  return static_cast<int>(w->id);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}
