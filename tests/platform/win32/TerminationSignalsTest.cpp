// Where the termination signals' work runs: on the game's thread only,
// when a thread the engine did not start (a library's, which leaves the
// signals unblocked) takes them; never in the child of a fork; and a box's
// process (on X, SDL's child of a fork) ends by the first signal the game
// takes and is killed by the forced end; SIGHUP the game was started with
// ignored stays ignored.
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ChildSignals.h"
#include "platform/win32/BoxProcess.h"
#include "platform/win32/TerminationSignals.h"
#include "win32/pze_testhooks.h"

namespace {

void Say(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

void SetHandledSignalsBlocked(bool blocked) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaddset(&set, signal);
  pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// In a child of the game's fork that the test does not watch: it holds no
// end of the test's pipe, and ends when the game does.
void EndWithTheGame(int pipeEnd, pid_t game) {
  close(pipeEnd);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != game) _exit(0);  // it ended before the line above
}

// A thread as a library starts one: it leaves every signal unblocked.
void* Idle(void*) {
  for (;;) pause();
}

}  // namespace

// The game's thread blocks the signals (as inside a handler, or as when it
// has one pending) while a library's thread waits: that thread takes every
// signal sent, and the game's thread does the work once it unblocks them.
// Two of the same kind handed on meanwhile are one pending signal on the
// game's thread, yet count as two.
TEST(TerminationSignals, SignalsAnotherThreadTakesAreHandledOnTheGamesThread) {
  const struct {
    const char* name;
    int first, second;  // no second: the first is not taken in time
    const char* said;   // after "unblocked\n"
    int ending;
  } kCases[] = {
      {"two SIGTERMs", SIGTERM, SIGTERM, "pze: SIGTERM again: ending at once\n", SIGTERM},
      // Both wait on the game's thread, which takes the lower first.
      {"SIGTERM then SIGINT", SIGTERM, SIGINT, "pze: SIGTERM again: ending at once\n", SIGTERM},
      {"SIGTERM not taken", SIGTERM, 0,
       "unblocked again\npze: SIGTERM not taken within 3 seconds (the game does not handle messages: a script in "
       "an endless loop?): ending at once\n",
       SIGTERM},
      {"two SIGHUPs", SIGHUP, SIGHUP, "pze: SIGHUP again: ending at once\n", SIGHUP},
      // The game's thread takes SIGHUP, the lower, as the close request.
      {"SIGTERM then SIGHUP", SIGTERM, SIGHUP, "pze: SIGTERM again: ending at once\n", SIGTERM},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int ready[2], go[2], errors[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(errors), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      close(go[1]);
      close(errors[0]);
      dup2(errors[1], STDERR_FILENO);
      win32impl::InstallTerminationSignals();
      PzeWin32_ResetTerminationSignals();
      pthread_t library;
      if (pthread_create(&library, nullptr, Idle, nullptr) != 0) _exit(2);
      SetHandledSignalsBlocked(true);
      char byte;
      if (write(ready[1], "r", 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
      Say("unblocked\n");
      SetHandledSignalsBlocked(false);
      if (c.second == 0) {
        // The first one armed the alarm here; the library's thread takes it.
        SetHandledSignalsBlocked(true);
        sleep(4);
        Say("unblocked again\n");
        SetHandledSignalsBlocked(false);
      }
      for (;;) pause();
    }
    close(ready[1]);
    close(go[0]);
    close(errors[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    for (int signal : {c.first, c.second}) {
      if (signal == 0) continue;
      kill(child, signal);
      // Taken by the library's thread and handed on to the game's before
      // the next one is sent: a signal only taken may not be handed on yet
      // when the game's thread unblocks, and would then come second.
      auto handedOn = [&] {
        return !childsignals::WaitsIn(child, "ShdPnd", signal) && childsignals::WaitsIn(child, "SigPnd", signal);
      };
      for (int wait = 0; wait < 20000 && !handedOn(); ++wait) usleep(100);
    }
    // A child that ended already must not end this process by SIGPIPE.
    const auto onBrokenPipe = std::signal(SIGPIPE, SIG_IGN);
    ssize_t ignored = write(go[1], "u", 1);
    (void)ignored;
    std::signal(SIGPIPE, onBrokenPipe);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(childsignals::ReadAll(errors[0]), std::string("unblocked\n") + c.said);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.ending) << "status " << status;
    close(ready[0]);
    close(go[1]);
    close(errors[0]);
  }
}

// A signal that reaches the child of a fork before the fork's handlers
// have run in it (here one raised by a handler that runs before the
// layer's) waits until the child has the default handling: it ends the
// child, which runs none of the game's handling. The parent gets its mask
// back and takes the next one as a close request.
TEST(TerminationSignalsDeathTest, AForkedChildNeverRunsTheHandlers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static int s_signal;
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    s_signal = signal;
    EXPECT_EXIT(
        {
          // Registered first, so it runs first in the child.
          pthread_atfork(nullptr, nullptr, [] { raise(s_signal); });
          win32impl::InstallTerminationSignals();
          PzeWin32_ResetTerminationSignals();
          const pid_t child = fork();
          if (child == 0) _exit(0);
          int status = 0;
          waitpid(child, &status, 0);
          sigset_t mask;
          pthread_sigmask(SIG_BLOCK, nullptr, &mask);
          const bool parentsMaskBack =
              !sigismember(&mask, SIGTERM) && !sigismember(&mask, SIGINT) && !sigismember(&mask, SIGHUP);
          raise(signal);
          const bool parentTakesIt = win32impl::TerminationSignalsReceived() == 1;
          _exit(WIFSIGNALED(status) && WTERMSIG(status) == signal && parentsMaskBack && parentTakesIt ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// A game started under nohup has SIGHUP ignored: it stays ignored, neither
// a close request nor an end, in the game and in the child of its fork (a
// box's process); the other signals are handled as ever.
TEST(TerminationSignals, SighupIgnoredAtTheStartStaysIgnored) {
  std::fflush(nullptr);
  const pid_t game = fork();
  if (game == 0) {
    std::signal(SIGHUP, SIG_IGN);
    win32impl::InstallTerminationSignals();
    PzeWin32_ResetTerminationSignals();
    raise(SIGHUP);
    raise(SIGHUP);
    if (win32impl::TerminationSignalsReceived() != 0) _exit(2);
    const pid_t box = fork();
    if (box == 0) {
      raise(SIGHUP);
      struct sigaction action;
      sigaction(SIGHUP, nullptr, &action);
      _exit(action.sa_handler == SIG_IGN ? 0 : 1);
    }
    int status = 0;
    waitpid(box, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) _exit(3);
    raise(SIGTERM);
    _exit(win32impl::TerminationSignalsReceived() == 1 ? 0 : 4);
  }
  int status = 0;
  waitpid(game, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << " (2: SIGHUP counted, 3: not ignored in the fork's child, 4: SIGTERM not taken)";
}

// A first signal to the game alone ends the process of the box that waits,
// by that signal (the game goes on; a child forked while no box waits is
// left alone), and the forced end kills the box's process before the game
// ends.
TEST(TerminationSignals, AFirstSignalEndsTheBoxsProcessAndTheForcedEndKillsIt) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    int ids[2];
    ASSERT_EQ(pipe(ids), 0);
    std::fflush(nullptr);
    const pid_t game = fork();
    if (game == 0) {
      close(ids[0]);
      win32impl::InstallTerminationSignals();
      PzeWin32_ResetTerminationSignals();
      // A game ended too soon takes these two with it.
      const pid_t self = getpid();
      const pid_t other = fork();
      if (other == 0) {
        EndWithTheGame(ids[1], self);
        for (;;) pause();
      }
      {
        win32impl::BoxProcessWatch watch;
        const pid_t box = fork();
        if (box == 0) {
          EndWithTheGame(ids[1], self);
          for (;;) pause();
        }
        raise(signal);
        int status = 0;
        waitpid(box, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != signal) _exit(2);
      }
      if (win32impl::TerminationSignalsReceived() != 1) _exit(3);
      if (waitpid(other, nullptr, WNOHANG) != 0) _exit(4);
      kill(other, SIGKILL);
      waitpid(other, nullptr, 0);
      {
        win32impl::BoxProcessWatch watch;
        const pid_t box = fork();
        if (box == 0) {
          close(ids[1]);
          for (;;) pause();
        }
        if (write(ids[1], &box, sizeof box) != sizeof box) _exit(5);
        raise(signal);
      }
      _exit(6);
    }
    close(ids[1]);
    pid_t box = 0;
    const bool told = read(ids[0], &box, sizeof box) == sizeof box;
    close(ids[0]);
    // The box's process is gone when it cannot be found any more, or once a
    // descriptor of it says it ended.
    const int process = told ? pidfd_open(box, 0) : -1;
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(told) << "status " << status;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    if (process >= 0) {
      pollfd ended = {process, POLLIN, 0};
      if (poll(&ended, 1, 5000) != 1) {
        ADD_FAILURE() << "the box's process outlived the game";
        pidfd_send_signal(process, SIGKILL, nullptr, 0);
      }
      close(process);
    } else {
      EXPECT_EQ(errno, ESRCH);
    }
  }
}
