#include "platform/win32/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/win32/SaveTemporaries.h"
#include "win32/pze_testhooks.h"

namespace win32impl {
namespace {

constexpr unsigned kSecondsToTake = 3;

volatile sig_atomic_t g_signals = 0;     // SIGINT and SIGTERM received
volatile sig_atomic_t g_firstSignal = 0;
volatile sig_atomic_t g_taken = 0;       // the pump took the close request

void Say(const char* text) {
  // Only async-signal-safe calls here.
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

const char* NameOf(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

// Ends the process by the signal itself, as its default action would, once
// the saves still open have lost their temporary files (their targets are
// left as they were). The signal is unblocked first, since a handler runs
// with its own signal blocked.
[[noreturn]] void EndBy(int signal) {
  RemoveSaveTemporaries();
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void OnTerminationSignal(int signal) {
  g_signals = g_signals + 1;
  if (g_signals == 1) {
    g_firstSignal = signal;
    alarm(kSecondsToTake);
    return;
  }
  Say("pze: ");
  Say(NameOf(signal));
  Say(" again: ending at once\n");
  EndBy(signal);
}

void OnAlarm(int) {
  if (g_taken || g_signals == 0) return;
  const int signal = g_firstSignal;
  Say("pze: ");
  Say(NameOf(signal));
  Say(" not taken within 3 seconds (the game does not handle messages: a script in an endless loop?): "
      "ending at once\n");
  EndBy(signal);
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGALRM}) sigaddset(&set, signal);
  return set;
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallTerminationSignals() {
  Install(SIGINT, OnTerminationSignal);
  Install(SIGTERM, OnTerminationSignal);
  Install(SIGALRM, OnAlarm);
}

TerminationSignalsHeld::TerminationSignalsHeld() {
  const sigset_t set = HandledSignals();
  pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

TerminationSignalsHeld::~TerminationSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

bool TakeTerminationRequest() {
  if (g_signals == 0 || g_taken) return false;
  g_taken = 1;
  alarm(0);
  return true;
}

}  // namespace win32impl

void PzeWin32_ResetTerminationSignals() {
  alarm(0);
  win32impl::g_signals = 0;
  win32impl::g_taken = 0;
}
