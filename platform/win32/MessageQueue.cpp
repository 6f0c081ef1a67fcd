// The thread's message queue. SDL events become messages when the queue is
// read; WM_TIMER is made when a deadline has passed and nothing else waits.
#include "platform/win32/MessageQueue.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

#include "platform/win32/Clock.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Mouse.h"
#include "platform/win32/Timers.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"
#include "win32/pze_testhooks.h"

namespace win32impl {
namespace {

// Keyboard input is addressed to whichever window has the focus when it is
// retrieved, so keys typed ahead of a focus change (Tab in a dialog) reach
// the newly focused window, as on Windows. Each input message carries the key
// state its event left, for GetKeyState while it is handled.
struct InputMessage {
  MSG msg;
  bool toFocus;
  Uint32 sdlWindow;  // the SDL window the keyboard event came from
  KeyStateSnapshot keys;
};

struct Queue {
  std::deque<MSG> posted;
  std::deque<InputMessage> input;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
};

Queue& queue() {
  static Queue q;
  return q;
}

MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = {hwnd, message, wParam, lParam, GetTickCount(), CursorPosition()};
  return m;
}

bool InRange(UINT message, UINT low, UINT high) {
  return (low == 0 && high == 0) || (message >= low && message <= high);
}

bool TakeFrom(std::deque<MSG>& list, HWND filter, UINT low, UINT high, bool remove, MSG* out) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!MatchesWindowFilter(filter, it->hwnd) || !InRange(it->message, low, high)) continue;
    *out = *it;
    if (remove) list.erase(it);
    return true;
  }
  return false;
}

bool TakeInput(std::deque<InputMessage>& list, HWND filter, UINT low, UINT high, bool remove, MSG* out) {
  for (auto it = list.begin(); it != list.end();) {
    if (it->toFocus) {
      it->msg.hwnd = KeyboardTarget(it->sdlWindow);
      // No window takes keyboard input now: the key is lost, as on Windows.
      if (!it->msg.hwnd) {
        it = list.erase(it);
        continue;
      }
    }
    if (MatchesWindowFilter(filter, it->msg.hwnd) && InRange(it->msg.message, low, high)) {
      *out = it->msg;
      if (remove) {
        AdoptMessageKeyStates(it->keys);
        list.erase(it);
      }
      return true;
    }
    ++it;
  }
  return false;
}

bool Retrieve(MSG* out, HWND filter, UINT low, UINT high, bool remove) {
  CollectRetiredWindows();
  if (SDL_WasInit(SDL_INIT_EVENTS)) PumpSdlEvents();
  Queue& q = queue();
  bool found = TakeFrom(q.posted, filter, low, high, remove, out);
  if (!found && q.quit) {
    // The quit request comes after every posted message, whatever the filters.
    *out = Make(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    if (remove) q.quit = false;
    found = true;
  }
  if (!found) found = TakeInput(q.input, filter, low, high, remove, out);
  if (!found && InRange(WM_TIMER, low, high)) found = TakeDueTimer(filter, remove, out);
  if (!found) return false;
  if (remove) {
    q.lastTime = out->time;
    NoteRetrievedKeyMessage(*out);
  }
  return true;
}

// A destroyed window still filters the messages posted to it before.
bool ValidFilter(HWND filter) {
  return !filter || filter == reinterpret_cast<HWND>(-1) || LookUp(filter) || HasPostedFor(filter);
}

}  // namespace

bool MatchesWindowFilter(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return hwnd == filter || IsDescendant(filter, hwnd);
}

MSG QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = Make(hwnd, message, wParam, lParam);
  queue().input.push_back(InputMessage{m, false, 0, SnapshotKeyStates()});
  return m;
}

MSG QueueKeyboardInput(Uint32 sdlWindowId, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = Make(nullptr, message, wParam, lParam);
  queue().input.push_back(InputMessage{m, true, sdlWindowId, SnapshotKeyStates()});
  return m;
}

void QueueMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto& input = queue().input;
  MSG m = Make(hwnd, WM_MOUSEMOVE, wParam, lParam);
  if (!input.empty() && !input.back().toFocus && input.back().msg.message == WM_MOUSEMOVE &&
      input.back().msg.hwnd == hwnd) {
    input.back().msg = m;
    input.back().keys = SnapshotKeyStates();
    return;
  }
  input.push_back(InputMessage{m, false, 0, SnapshotKeyStates()});
}

void QueuePosted(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  queue().posted.push_back(Make(hwnd, message, wParam, lParam));
}

// Input for a destroyed window is dropped. Messages posted to it stay, as
// on Windows: they can still be retrieved (a modal loop's end message) and
// dispatching them does nothing.
void PurgeInputFor(HWND hwnd) {
  auto& input = queue().input;
  for (auto it = input.begin(); it != input.end();) {
    if (!it->toFocus && it->msg.hwnd == hwnd)
      it = input.erase(it);
    else
      ++it;
  }
}

bool HasPostedFor(HWND hwnd) {
  for (const MSG& m : queue().posted)
    if (m.hwnd == hwnd) return true;
  return false;
}

}  // namespace win32impl

using namespace win32impl;

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg || !ValidFilter(hwnd)) return FALSE;
  return Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg || !ValidFilter(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  PzeWin32_EnsureSdl();
  for (;;) {
    if (Retrieve(msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    if (!ValidFilter(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    uint64_t deadline = 0;
    bool timer = InRange(WM_TIMER, filterMin, filterMax) && NextTimerDeadline(hwnd, &deadline);
    if (timer && PzeWin32_IsFakeClock()) {
      // Nothing else is waiting: the fake clock jumps to the next timer.
      SDL_PumpEvents();
      if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
        uint64_t now = MonotonicMilliseconds();
        if (deadline > now) PzeWin32_AdvanceFakeClock((deadline - now) * 1000000u);
      }
      continue;
    }
    int timeout = -1;
    if (timer) {
      uint64_t now = MonotonicMilliseconds();
      timeout = deadline > now ? static_cast<int>(std::min<uint64_t>(deadline - now, 0x7FFFFFFF)) : 0;
    }
    WaitForSdlEvent(timeout);
  }
}

BOOL WaitMessage() {
  MSG m;
  if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  PzeWin32_EnsureSdl();
  uint64_t deadline = 0;
  int timeout = -1;
  if (NextTimerDeadline(nullptr, &deadline)) {
    uint64_t now = MonotonicMilliseconds();
    timeout = deadline > now ? static_cast<int>(std::min<uint64_t>(deadline - now, 0x7FFFFFFF)) : 0;
  }
  WaitForSdlEvent(timeout);
  return TRUE;
}

DWORD GetMessageTime() { return queue().lastTime; }

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !LookUp(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  QueuePosted(hwnd, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!LookUp(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallWindowProcedure(hwnd, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
  queue().quit = true;
  queue().quitCode = exitCode;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam && IsTimerCallback(msg->hwnd, msg->wParam, msg->lParam)) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool up = msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  if (!down) return up ? TRUE : FALSE;
  int character = -1;
  bool fromText = false;
  if (!FindKeyDownCharacter(*msg, &character, &fromText))
    character = CharacterOfKey(static_cast<UINT>(msg->wParam), (msg->lParam >> 16) & 0xFF, MessageKeyStates());
  // Characters of text input are already queued behind their key.
  if (character >= 0 && !fromText) {
    UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    QueuePosted(msg->hwnd, charMessage, static_cast<WPARAM>(character), msg->lParam);
  }
  return TRUE;
}
