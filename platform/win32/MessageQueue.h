// The thread's message queue, shared by the SDL translation and the timers.
// Order of retrieval, as on Windows: posted messages, then the quit request,
// then input (keyboard, mouse, window-manager close), then timers.
#pragma once

#include <windows.h>

#include <SDL.h>

namespace win32impl {

MSG QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Keyboard input from an SDL window: its target is chosen when it is
// retrieved (the focus, else the active window, else that window).
MSG QueueKeyboardInput(Uint32 sdlWindowId, UINT message, WPARAM wParam, LPARAM lParam);
// Replaces a waiting WM_MOUSEMOVE of the same window instead of adding
// another, as Windows coalesces moves.
void QueueMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam);
void QueuePosted(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PurgeInputFor(HWND hwnd);
bool HasPostedFor(HWND hwnd);

// Turns waiting SDL events into messages (SdlEventPump.cpp).
void PumpSdlEvents();
// Blocks until an SDL event arrives or timeoutMs passes (-1: no limit).
void WaitForSdlEvent(int timeoutMs);

}  // namespace win32impl
