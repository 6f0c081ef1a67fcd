// Time: tick count, performance counter, Sleep and the timer period, over
// CLOCK_MONOTONIC or the fake clock the tests switch on.
#include "platform/win32/Clock.h"

#include <windows.h>
#include <mmsystem.h>

#include <sched.h>
#include <time.h>

#include <cerrno>

#include "win32/pze_testhooks.h"

namespace {

// The performance counter counts 100 ns units, as Windows 10 does.
constexpr uint64_t kCounterFrequency = 10000000u;

bool g_fake = false;
uint64_t g_fakeNanoseconds = 0;

uint64_t RealNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

namespace win32impl {
uint64_t MonotonicNanoseconds() { return g_fake ? g_fakeNanoseconds : RealNanoseconds(); }
}  // namespace win32impl

using win32impl::MonotonicNanoseconds;

void PzeWin32_UseFakeClock(bool on) { g_fake = on; }
bool PzeWin32_IsFakeClock() { return g_fake; }
void PzeWin32_SetFakeClockNanoseconds(uint64_t nanoseconds) { g_fakeNanoseconds = nanoseconds; }
void PzeWin32_AdvanceFakeClock(uint64_t nanoseconds) { g_fakeNanoseconds += nanoseconds; }
uint64_t PzeWin32_FakeClockNanoseconds() { return g_fakeNanoseconds; }

DWORD GetTickCount() { return static_cast<DWORD>(MonotonicNanoseconds() / 1000000u); }
ULONGLONG GetTickCount64() { return MonotonicNanoseconds() / 1000000u; }
DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = static_cast<LONGLONG>(kCounterFrequency);
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(MonotonicNanoseconds() / (1000000000u / kCounterFrequency));
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  if (g_fake) {
    g_fakeNanoseconds += static_cast<uint64_t>(milliseconds) * 1000000u;
    return;
  }
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec wait = {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// Linux timers already have a fine resolution; the period only has to be valid.
MMRESULT timeBeginPeriod(UINT periodMs) { return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT periodMs) { return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
