#include "platform/win32/TerminationSignals.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/win32/BoxProcess.h"
#include "platform/win32/SaveTemporaries.h"
#include "win32/pze_testhooks.h"

namespace win32impl {
namespace {

constexpr unsigned kSecondsToTake = 3;
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGALRM};
// What a signal handed on to the game's thread carries, which tells it
// from one that reached that thread itself.
constexpr int kHandedOn = 0x707a65;

pthread_t g_gameThread;

// Per signal, those another thread took and handed on that the game's
// thread has not counted yet: a standard signal still pending on the game's
// thread takes in one handed on, so the handing on itself is what counts.
std::atomic<int> g_handedOn[NSIG];
static_assert(std::atomic<int>::is_always_lock_free, "the handlers take no locks");

// Only the game's thread runs the handlers' work, and they never interrupt
// one another (each blocks the others while it runs), so these need no
// more than volatile.
volatile sig_atomic_t g_signals = 0;     // SIGINT, SIGTERM and SIGHUP received
volatile sig_atomic_t g_firstSignal = 0;
volatile sig_atomic_t g_taken = 0;       // the pump took the close request
volatile sig_atomic_t g_inDeferredStep = 0;
volatile sig_atomic_t g_deferredEnd = 0;  // the signal of a forced end that waits for the step

bool OnTheGamesThread() { return pthread_equal(pthread_self(), g_gameThread); }

void Say(const char* text) {
  // Only async-signal-safe calls here.
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

const char* NameOf(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGTERM";
  }
}

void AddHandledSignals(sigset_t* set) {
  for (int signal : kHandledSignals) sigaddset(set, signal);
}

// Ends the process by the signal itself, as its default action would, once
// a box's process is killed and the saves still open have lost their
// temporary files (their targets are left as they were). The signal is
// unblocked first, since a handler runs with its own signal blocked.
[[noreturn]] void EndBy(int signal) {
  SignalBoxProcess(SIGKILL);
  RemoveSaveTemporaries();
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// Ends the process now, or at the end of the step the handler interrupted.
void EndAtOnce(int signal) {
  if (g_inDeferredStep) {
    g_deferredEnd = signal;
    return;
  }
  EndBy(signal);
}

// The first one is a close request, which also closes a box that waits, as
// a signal to the game's process group closes it; any later one ends the
// process.
void OnTerminationSignals(int signal, int count) {
  if (g_deferredEnd) return;  // the end is decided already
  const int before = g_signals;
  g_signals = before + count;
  if (before + count == 1) {
    g_firstSignal = signal;
    alarm(kSecondsToTake);
    SignalBoxProcess(signal);
    return;
  }
  Say("pze: ");
  Say(NameOf(signal));
  Say(" again: ending at once\n");
  EndAtOnce(signal);
}

void OnAlarm() {
  if (g_taken || g_signals == 0 || g_deferredEnd) return;
  const int signal = g_firstSignal;
  Say("pze: ");
  Say(NameOf(signal));
  Say(" not taken within 3 seconds (the game does not handle messages: a script in an endless loop?): "
      "ending at once\n");
  EndAtOnce(signal);
}

// Every handled signal comes here. The kernel gives a signal sent to the
// process to any thread that does not block it (a library's own threads
// too) whenever the game's thread blocks it, inside a handler, or has one
// pending, asleep in the disk: such a thread only hands it on.
void OnSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (!OnTheGamesThread()) {
    if (signal != SIGALRM) g_handedOn[signal].fetch_add(1);
    sigval value;
    value.sival_int = kHandedOn;
    pthread_sigqueue(g_gameThread, signal, value);
  } else if (signal == SIGALRM) {
    OnAlarm();
  } else {
    const bool handedOn =
        info->si_code == SI_QUEUE && info->si_pid == getpid() && info->si_value.sival_int == kHandedOn;
    // A hand-on finds none to count when an earlier one counted it.
    const int count = handedOn ? g_handedOn[signal].exchange(0) : 1;
    if (count > 0) OnTerminationSignals(signal, count);
  }
  errno = savedErrno;
}

// nohup starts a game with SIGHUP ignored, so that closing the terminal
// leaves it running: it stays ignored.
bool LeftIgnored(int signal) {
  struct sigaction current;
  return signal == SIGHUP && sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_IGN;
}

void Install(int signal) {
  if (LeftIgnored(signal)) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  AddHandledSignals(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// A fork runs with the signals blocked, so that the child is born with
// them blocked and never runs a handler: it takes the default handling
// before it unblocks them.
thread_local sigset_t t_maskBeforeFork;

void BeforeFork() {
  sigset_t set;
  sigemptyset(&set);
  AddHandledSignals(&set);
  pthread_sigmask(SIG_BLOCK, &set, &t_maskBeforeFork);
  BoxProcessBeforeFork();
}

void AfterForkInParent() {
  BoxProcessAfterForkInParent();
  pthread_sigmask(SIG_SETMASK, &t_maskBeforeFork, nullptr);
}

bool HandledHere(int signal) {
  struct sigaction current;
  return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
         current.sa_sigaction == OnSignal;
}

// In the child the signals end it as they would any process (one the game
// left ignored stays so), and the saves it remembers are the parent's.
void AfterForkInChild() {
  for (int signal : kHandledSignals) {
    if (HandledHere(signal)) ::signal(signal, SIG_DFL);
  }
  ForgetEverySaveTemporary();
  BoxProcessAfterForkInChild();
  pthread_sigmask(SIG_SETMASK, &t_maskBeforeFork, nullptr);
}

}  // namespace

void InstallTerminationSignals() {
  static std::atomic<bool> registered{false};
  g_gameThread = pthread_self();
  if (!registered.exchange(true)) pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
  for (int signal : kHandledSignals) Install(signal);
}

bool TakeTerminationRequest() {
  if (g_signals == 0 || g_taken) return false;
  g_taken = 1;
  alarm(0);
  return true;
}

int TerminationSignalsReceived() { return g_signals; }

ForcedEndDeferred::ForcedEndDeferred() {
  g_inDeferredStep = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

ForcedEndDeferred::~ForcedEndDeferred() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_inDeferredStep = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // A handler that comes from here on ends the process itself.
  if (g_deferredEnd) EndBy(g_deferredEnd);
}

int StartThreadLeavingTerminationSignals(pthread_t* thread, void* (*body)(void*), void* argument) {
  pthread_attr_t attributes;
  int result = pthread_attr_init(&attributes);
  if (result != 0) return result;
  // The mask the caller has, with these added.
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  AddHandledSignals(&mask);
  result = pthread_attr_setsigmask_np(&attributes, &mask);
  if (result == 0) result = pthread_create(thread, &attributes, body, argument);
  pthread_attr_destroy(&attributes);
  return result;
}

}  // namespace win32impl

void PzeWin32_ResetTerminationSignals() {
  alarm(0);
  win32impl::g_signals = 0;
  win32impl::g_taken = 0;
  win32impl::g_deferredEnd = 0;
  for (auto& handedOn : win32impl::g_handedOn) handedOn = 0;
}
