// For tests that give signals to a forked child, as another process does,
// and read what it wrote.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace childsignals {

// Everything until the writers close the pipe.
inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  return text;
}

// Whether the signal waits to be taken, as /proc tells: in the queue of the
// process's first thread ("SigPnd") or in the process's own queue, for
// whichever thread takes it ("ShdPnd").
inline bool WaitsIn(pid_t process, const char* queue, int signal) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  const std::string field = std::string(queue) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16) & (1ull << (signal - 1));
  }
  return false;
}

}  // namespace childsignals
