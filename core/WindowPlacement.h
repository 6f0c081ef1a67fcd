// Moves a top-level window back inside the work area of its nearest monitor,
// without resizing it. A window wider or taller than the work area ends with
// its left or top edge on the work area's.
#pragma once

#include <windows.h>

void MoveIntoWorkArea(HWND window);

// The shift along one axis that brings [low, high] inside [workLow, workHigh].
int ShiftIntoRange(int low, int high, int workLow, int workHigh);
