// Timers as deadlines on the layer's clock. A due timer gives one WM_TIMER
// however long it waited, as on Windows; removing it starts the next period.
#include "platform/win32/Timers.h"

#include <vector>

#include "platform/win32/Clock.h"
#include "platform/win32/Mouse.h"
#include "platform/win32/WindowTable.h"

namespace win32impl {
namespace {

// One entry per (hwnd, id) pair; dueMs is a deadline on MonotonicMilliseconds, and the callback
// travels in the WM_TIMER lParam.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT period;
  TIMERPROC callback;
  uint64_t dueMs;
};

std::vector<Timer>& timers() {
  static std::vector<Timer> list;
  return list;
}

// Ids given to thread timers (null hwnd) when the caller passes 0 or an id not in use; the value
// counts up and is never reused.
UINT_PTR g_nextThreadTimerId = 0x7FF0;

Timer* Find(HWND hwnd, UINT_PTR id) {
  for (Timer& t : timers())
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

}  // namespace

bool TakeDueTimer(HWND filter, bool remove, MSG* out) {
  uint64_t now = MonotonicMilliseconds();
  Timer* due = nullptr;
  for (Timer& t : timers()) {
    if (t.dueMs > now || !MatchesWindowFilter(filter, t.hwnd)) continue;
    // Picks the earliest deadline among the due timers; on a tie the one earlier in the list wins.
    if (!due || t.dueMs < due->dueMs) due = &t;
  }
  if (!due) return false;
  *out = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->callback), static_cast<DWORD>(now),
             CursorPosition()};
  // The next deadline counts from now, not from the old deadline, so missed periods give no extra
  // messages: with period 100 and due 1000, taking it at 1350 makes it due at 1450. A peek leaves
  // the deadline as it is, so the same timer is found again.
  if (remove) due->dueMs = now + due->period;
  return true;
}

bool NextTimerDeadline(HWND filter, uint64_t* deadlineMs) {
  bool found = false;
  for (const Timer& t : timers()) {
    if (!MatchesWindowFilter(filter, t.hwnd)) continue;
    // Timers already overdue count too, so the deadline may lie in the past.
    if (!found || t.dueMs < *deadlineMs) *deadlineMs = t.dueMs;
    found = true;
  }
  return found;
}

bool IsTimerCallback(HWND hwnd, UINT_PTR id, LPARAM callback) {
  Timer* t = Find(hwnd, id);
  return t && reinterpret_cast<LPARAM>(t->callback) == callback;
}

void KillTimersOf(HWND hwnd) {
  auto& list = timers();
  for (auto it = list.begin(); it != list.end();) {
    if (it->hwnd == hwnd)
      it = list.erase(it);
    else
      ++it;
  }
}

}  // namespace win32impl

using namespace win32impl;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  if (hwnd && !LookUp(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The period is clamped into USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM, so 0 becomes the minimum.
  UINT period = elapseMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM
                : elapseMs > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM
                                                : elapseMs;
  // A window timer keeps the caller's id; a thread timer with id 0 or an unknown id gets a fresh
  // one, while a known thread id is reset in place.
  if (!hwnd && (id == 0 || !Find(nullptr, id))) id = g_nextThreadTimerId++;
  uint64_t due = MonotonicMilliseconds() + period;
  // Re-setting an existing timer replaces its period and callback and restarts its deadline from
  // now.
  if (Timer* t = Find(hwnd, id)) {
    t->period = period;
    t->callback = callback;
    t->dueMs = due;
  } else {
    timers().push_back(Timer{hwnd, id, period, callback, due});
  }
  // A window timer set with id 0 still returns 1, so success is never 0.
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& list = timers();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      list.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}
