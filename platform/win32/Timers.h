// SetTimer deadlines, checked when the queue is read: no threads.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win32impl {

bool MatchesWindowFilter(HWND filter, HWND hwnd);
// The earliest due timer matching the filter as a WM_TIMER; when removing,
// its next deadline becomes now plus its period.
bool TakeDueTimer(HWND filter, bool remove, MSG* out);
// The earliest deadline (ms of the layer's clock) of a matching timer.
bool NextTimerDeadline(HWND filter, uint64_t* deadlineMs);
bool IsTimerCallback(HWND hwnd, UINT_PTR id, LPARAM callback);
void KillTimersOf(HWND hwnd);

}  // namespace win32impl
