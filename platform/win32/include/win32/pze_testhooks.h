// Test hooks of the win32 layer: capture message boxes and debugger output,
// a fake clock for deterministic timing, and helpers that synthesize SDL
// input for the offscreen driver. Used by tests only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windef.h"

struct PzeWin32_MessageBoxCall {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

// While a hook is set, MessageBoxA still writes to stderr, then calls the hook
// instead of showing a box and returns the hook's answer. An empty hook
// restores the normal behaviour.
using PzeWin32_MessageBoxHook = std::function<int(const PzeWin32_MessageBoxCall&)>;
void PzeWin32_SetMessageBoxHook(PzeWin32_MessageBoxHook hook);

// Every OutputDebugStringA text also goes to the hook (empty to remove it).
using PzeWin32_DebugOutputHook = std::function<void(const char*)>;
void PzeWin32_SetDebugOutputHook(PzeWin32_DebugOutputHook hook);

// The fake clock: while on, QueryPerformanceCounter, GetTickCount,
// timeGetTime and the timers read it, Sleep advances it instead of sleeping,
// and GetMessageA jumps it to the next timer when nothing else is waiting.
void PzeWin32_UseFakeClock(bool on);
bool PzeWin32_IsFakeClock();
void PzeWin32_SetFakeClockNanoseconds(uint64_t nanoseconds);
void PzeWin32_AdvanceFakeClock(uint64_t nanoseconds);
uint64_t PzeWin32_FakeClockNanoseconds();

// Records message boxes (answering `answer`) while it lives.
class PzeWin32_ScopedMessageBoxCapture {
 public:
  explicit PzeWin32_ScopedMessageBoxCapture(int answer = 1 /* IDOK */) {
    PzeWin32_SetMessageBoxHook([this, answer](const PzeWin32_MessageBoxCall& call) {
      calls.push_back(call);
      return answer;
    });
  }
  ~PzeWin32_ScopedMessageBoxCapture() { PzeWin32_SetMessageBoxHook(nullptr); }
  PzeWin32_ScopedMessageBoxCapture(const PzeWin32_ScopedMessageBoxCapture&) = delete;
  PzeWin32_ScopedMessageBoxCapture& operator=(const PzeWin32_ScopedMessageBoxCapture&) = delete;
  std::vector<PzeWin32_MessageBoxCall> calls;
};

// Collects the debugger output while it lives.
class PzeWin32_ScopedDebugCapture {
 public:
  PzeWin32_ScopedDebugCapture() {
    PzeWin32_SetDebugOutputHook([this](const char* text) { output += text; });
  }
  ~PzeWin32_ScopedDebugCapture() { PzeWin32_SetDebugOutputHook(nullptr); }
  PzeWin32_ScopedDebugCapture(const PzeWin32_ScopedDebugCapture&) = delete;
  PzeWin32_ScopedDebugCapture& operator=(const PzeWin32_ScopedDebugCapture&) = delete;
  std::string output;
};

// Runs on the fake clock while it lives.
class PzeWin32_ScopedFakeClock {
 public:
  explicit PzeWin32_ScopedFakeClock(uint64_t startNanoseconds = 1000000000ull) {
    PzeWin32_UseFakeClock(true);
    PzeWin32_SetFakeClockNanoseconds(startNanoseconds);
  }
  ~PzeWin32_ScopedFakeClock() { PzeWin32_UseFakeClock(false); }
  PzeWin32_ScopedFakeClock(const PzeWin32_ScopedFakeClock&) = delete;
  PzeWin32_ScopedFakeClock& operator=(const PzeWin32_ScopedFakeClock&) = delete;
};

// Synthesized input, pushed into SDL's queue as the desktop would deliver it;
// the next PeekMessageA/GetMessageA turns it into messages. Key events carry
// the modifiers given (KMOD_*); the layer tracks the key state from them.
void PzeWin32_PushKey(HWND window, SDL_Scancode scancode, bool down, Uint16 modifiers = 0, bool repeat = false);
void PzeWin32_PushText(HWND window, const char* utf8);
// Client coordinates of the top-level window.
void PzeWin32_PushMouseMotion(HWND window, int x, int y);
void PzeWin32_PushMouseButton(HWND window, int x, int y, Uint8 button, bool down);
void PzeWin32_PushMouseWheel(HWND window, int x, int y, int notches);
void PzeWin32_PushWindowEvent(HWND window, SDL_WindowEventID event, int data1 = 0, int data2 = 0);
void PzeWin32_PushQuit();

// Forgets the SIGINT, SIGTERM and SIGHUP received so far and stops their
// 3-second clock, so that a test's next signal counts as a first one again.
void PzeWin32_ResetTerminationSignals();
