// The "Static" class: a label that shows its window text. It takes no
// input; it only draws again when its text or state changes.
#include <windows.h>

#include "platform/win32/DialogControls.h"

namespace win32impl {

LRESULT CALLBACK StaticControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommonControlMessage(hwnd, message, &result)) return result;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
      result = DefWindowProcA(hwnd, message, wParam, lParam);
      RequestControlPaint(hwnd);
      return result;
    case WM_NCDESTROY:
      ForgetControl(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win32impl
