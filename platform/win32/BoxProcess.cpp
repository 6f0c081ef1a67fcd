#include "platform/win32/BoxProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <atomic>

namespace win32impl {
namespace {

// Whether a thread watches, and which; every fork reads them.
std::atomic<bool> g_watching{false};
pthread_t g_watcher;
// The watcher alone uses these.
int g_pidPipe[2] = {-1, -1};  // made before a fork, for the child's id
// A descriptor of the box's process, or -1: unlike a process id, it never
// names another process once SDL has reaped the box's.
volatile sig_atomic_t g_boxProcess = -1;

void ClosePidPipe() {
  for (int& end : g_pidPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

// Takes the descriptor, if any, out of the handlers' reach and returns it.
int TakeBoxProcess() {
  const int process = g_boxProcess;
  g_boxProcess = -1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return process;
}

bool ForkedByTheWatcher() {
  return g_watching.load(std::memory_order_acquire) && pthread_equal(pthread_self(), g_watcher);
}

}  // namespace

BoxProcessWatch::BoxProcessWatch() {
  g_watcher = pthread_self();
  g_watching.store(true, std::memory_order_release);
}

BoxProcessWatch::~BoxProcessWatch() {
  g_watching.store(false, std::memory_order_release);
  const int process = TakeBoxProcess();
  if (process >= 0) close(process);
}

void BoxProcessBeforeFork() {
  if (ForkedByTheWatcher() && pipe2(g_pidPipe, O_CLOEXEC) != 0) g_pidPipe[0] = g_pidPipe[1] = -1;
}

void BoxProcessAfterForkInParent() {
  if (!ForkedByTheWatcher() || g_pidPipe[0] < 0) return;
  // The read ends once the child wrote its id, or ended without (its end of
  // the pipe is then closed).
  close(g_pidPipe[1]);
  g_pidPipe[1] = -1;
  pid_t child = 0;
  ssize_t got;
  while ((got = read(g_pidPipe[0], &child, sizeof child)) < 0 && errno == EINTR) {
  }
  ClosePidPipe();
  if (got != sizeof child) return;
  const int process = pidfd_open(child, 0);
  if (process < 0) return;
  const int earlier = TakeBoxProcess();
  if (earlier >= 0) close(earlier);
  g_boxProcess = process;
}

void BoxProcessAfterForkInChild() {
  if (ForkedByTheWatcher() && g_pidPipe[1] >= 0) {
    const pid_t self = getpid();
    ssize_t ignored = write(g_pidPipe[1], &self, sizeof self);
    (void)ignored;
  }
  // Also in the child of another thread's fork, which must not hold the
  // pipe open while the parent waits for the box's id.
  ClosePidPipe();
  g_watching.store(false, std::memory_order_relaxed);
}

void SignalBoxProcess(int signal) {
  const int process = g_boxProcess;
  if (process >= 0) pidfd_send_signal(process, signal, nullptr, 0);
}

}  // namespace win32impl
