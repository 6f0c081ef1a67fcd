// Code run in a forked child process, for saves that must survive the
// process ending or the disk refusing bytes.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

namespace testsupport {

// Runs the body in a child that ends without any clean-up (no destructors,
// no atexit), as a process that is killed does. The result is the body's
// value as the child's exit status (keep it below 100), or 100 when the
// child did not exit normally.
inline int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// As InChild, with the size of every file the child writes limited to the
// given bytes: a write beyond it fails (EFBIG), as on a full disk, instead
// of ending the child with SIGXFSZ.
inline int InChildWithFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
  return InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    return body();
  });
}

}  // namespace testsupport
