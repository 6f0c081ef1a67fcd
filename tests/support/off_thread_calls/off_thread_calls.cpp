// An LD_PRELOAD library for pze's tests. The work of the termination
// signals' handlers (the alarm, the line on stderr, removing the temporary
// files of saves, closing a box's process, ending the process) must run on
// the game's thread, the process's first one, whichever thread the kernel
// gave the signal to. Each of the calls that work makes is passed on to the
// C library, and when it runs on another thread one line goes to stderr:
//   off_thread_calls: raise(15) on thread 4321, not on the game's thread 4300
// alarm, raise and pidfd_send_signal count whatever they are given;
// write only a "pze: " line on stderr, and unlinkat only a save's temporary
// file (".pze-save-..."), since other threads write and remove files of
// their own.
#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

namespace {

using AlarmCall = unsigned (*)(unsigned);
using RaiseCall = int (*)(int);
using WriteCall = ssize_t (*)(int, const void*, size_t);
using UnlinkatCall = int (*)(int, const char*, int);
using PidfdSendSignalCall = int (*)(int, int, siginfo_t*, unsigned);

// Looked up before main: the calls come from signal handlers, where the
// lookup could not run.
AlarmCall g_alarm;
RaiseCall g_raise;
WriteCall g_write;
UnlinkatCall g_unlinkat;
PidfdSendSignalCall g_pidfdSendSignal;

template <typename Call>
void LookUp(Call* call, const char* name) {
  *call = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void LookUpAll() {
  LookUp(&g_alarm, "alarm");
  LookUp(&g_raise, "raise");
  LookUp(&g_write, "write");
  LookUp(&g_unlinkat, "unlinkat");
  LookUp(&g_pidfdSendSignal, "pidfd_send_signal");
}

// Appends the decimal digits of value; only async-signal-safe work here.
char* Digits(char* out, long value) {
  char reversed[24];
  int count = 0;
  do {
    reversed[count++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

char* Text(char* out, const char* text) {
  const size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

// Says so when the caller is not the game's thread.
void Check(const char* call, long argument) {
  const long thread = syscall(SYS_gettid);
  const long game = getpid();
  if (thread == game) return;
  char line[160];
  char* end = Text(line, "off_thread_calls: ");
  end = Text(end, call);
  end = Text(end, "(");
  end = Digits(end, argument);
  end = Text(end, ") on thread ");
  end = Digits(end, thread);
  end = Text(end, ", not on the game's thread ");
  end = Digits(end, game);
  end = Text(end, "\n");
  syscall(SYS_write, 2, line, size_t(end - line));
}

}  // namespace

extern "C" {

unsigned alarm(unsigned seconds) {
  Check("alarm", long(seconds));
  return g_alarm(seconds);
}

int raise(int signal) {
  Check("raise", signal);
  return g_raise(signal);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (fd == 2 && count >= 5 && std::memcmp(bytes, "pze: ", 5) == 0) Check("write", fd);
  return g_write(fd, bytes, count);
}

int unlinkat(int folder, const char* name, int flags) {
  if (name && std::strncmp(name, ".pze-save-", 10) == 0) Check("unlinkat", folder);
  return g_unlinkat(folder, name, flags);
}

int pidfd_send_signal(int pidfd, int signal, siginfo_t* info, unsigned flags) {
  Check("pidfd_send_signal", signal);
  return g_pidfdSendSignal(pidfd, signal, info, flags);
}

}  // extern "C"
