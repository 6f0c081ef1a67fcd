/*
 * Computes per-axis shifts that bring a window's rectangle inside its monitor's work area.
 */
#include "core/WindowPlacement.h"

int ShiftIntoRange(int low, int high, int workLow, int workHigh) {
  int shift = 0;
  if (high >= workHigh) shift = workHigh - high;
  // This test runs second, so the low edge wins when the range is wider than the work area. For
  // [1800, 2100] in [0, 1920] the shift is -120.
  if (low + shift < workLow) shift = workLow - low;
  return shift;
}

void MoveIntoWorkArea(HWND window) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  int dx = ShiftIntoRange(rect.left, rect.right, work.left, work.right);
  int dy = ShiftIntoRange(rect.top, rect.bottom, work.top, work.bottom);
  SetWindowPos(window, nullptr, rect.left + dx, rect.top + dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}
