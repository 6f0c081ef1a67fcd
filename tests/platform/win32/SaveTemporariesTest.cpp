// The temporary files of the saves still open and the forced end: the
// record holds any number of them and removes exactly the files of the
// entries not yet forgotten; a process ended at once by a second signal, or
// by a first one not taken in time, leaves no temporary file of its open
// saves, and the files they were to replace stay byte for byte. The
// handlers run on the game's thread only, whatever other threads the engine
// runs, and a forked child takes none of it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChildSignals.h"
#include "Win32TestSupport.h"
#include "platform/d3d8/SoftWorkerPool.h"
#include "platform/win32/SaveTemporaries.h"
#include "platform/win32/TerminationSignals.h"
#include "win32/files.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every temporary save file under the folder, at any depth.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(".pze-save-", 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}

// The signal that ended a forked child running the body, or minus its exit
// status when it exited.
int SignalThatEnded(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

// A save of path opened in a forked child, with a few bytes written out;
// the child ends when it cannot be opened.
struct OpenSave {
  FILE* file;
  int folder;
  std::string temp, target;
};
OpenSave OpenOrExit(const std::string& path) {
  OpenSave save;
  save.file = PzeWin32_OpenSaveFile(path.c_str(), &save.folder, &save.temp, &save.target);
  if (!save.file) _exit(1);
  std::fputs("new bytes", save.file);
  std::fflush(save.file);
  return save;
}

}  // namespace

// Entries in more blocks than the first, each with a folder of its own, as
// saves have: the files of the entries remembered and not forgotten go,
// every other file stays, and entries forgotten leave nothing behind that
// a later removal would act on.
TEST(SaveTemporaries, RemovesTheFilesOfTheEntriesNotForgotten) {
  ScratchDir scratch;
  fs::create_directories("a");
  fs::create_directories("b");
  constexpr int kEntries = 150;
  struct Entry {
    fs::path path;
    int folder;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < kEntries; ++i) {
    const std::string folder = i % 2 ? "a" : "b";
    const std::string name = ".pze-save-" + std::to_string(i);
    WriteFile(folder + "/" + name, "temporary");
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    win32impl::RememberSaveTemporary(fd, name.c_str());
    entries.push_back({fs::path(folder) / name, fd});
  }
  WriteFile("a/target.sav", "old");
  WriteFile("a/.pze-save-other", "not remembered");
  for (int i = 0; i < kEntries; i += 3) win32impl::ForgetSaveTemporary(entries[i].folder);

  win32impl::RemoveSaveTemporaries();
  for (int i = 0; i < kEntries; ++i) EXPECT_EQ(fs::exists(entries[i].path), i % 3 == 0) << entries[i].path;
  EXPECT_EQ(ReadFile("a/target.sav"), "old");
  EXPECT_TRUE(fs::exists("a/.pze-save-other"));

  for (int i = 0; i < kEntries; ++i) {
    if (i % 3 != 0) win32impl::ForgetSaveTemporary(entries[i].folder);
    WriteFile(entries[i].path, "made again");
  }
  win32impl::RemoveSaveTemporaries();
  for (const Entry& e : entries) EXPECT_TRUE(fs::exists(e.path)) << e.path;
  // The freed entries serve again.
  for (int i = 0; i < 3; ++i) win32impl::RememberSaveTemporary(entries[i].folder, entries[i].path.filename().c_str());
  win32impl::RemoveSaveTemporaries();
  for (int i = 0; i < kEntries; ++i) EXPECT_EQ(fs::exists(entries[i].path), i >= 3) << entries[i].path;
  for (const Entry& e : entries) {
    win32impl::ForgetSaveTemporary(e.folder);
    close(e.folder);
  }
}

// Saves open when the process is ended at once, by a second signal of
// any kind or by a first one not taken in time: one over an old file and
// a hundred new ones (more than the record's first block), all with bytes
// written, after one saved and one dropped.
TEST(SaveTemporaries, AForcedEndLeavesNoTemporaryFileOfTheSavesOpen) {
  const struct {
    const char* ending;
    int signal;
    bool again;  // a second signal; else the first one is not taken in time
  } kCases[] = {
      {"second SIGTERM", SIGTERM, true},
      {"second SIGINT", SIGINT, true},
      {"second SIGHUP", SIGHUP, true},
      {"SIGTERM not taken", SIGTERM, false},
  };
  const std::string old(100000, 'o');
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ending);
    ScratchDir scratch;
    fs::create_directories("slots");
    WriteFile("old.sav", old);
    WriteFile("dropped.sav", "old dropped");
    const int ended = SignalThatEnded([&] {
      win32impl::InstallTerminationSignals();
      PzeWin32_ResetTerminationSignals();
      const OpenSave done = OpenOrExit("done.sav");
      if (!PzeWin32_CommitSaveFile(done.file, done.folder, done.temp, done.target)) _exit(2);
      const OpenSave dropped = OpenOrExit("dropped.sav");
      PzeWin32_DiscardSaveFile(dropped.file, dropped.folder, dropped.temp);
      OpenOrExit("old.sav");
      for (int i = 0; i < 100; ++i) OpenOrExit("slots/" + std::to_string(i) + ".sav");
      if (Temporaries(".").size() != 101) _exit(3);
      std::raise(c.signal);
      if (c.again) std::raise(c.signal);
      for (;;) pause();
    });
    EXPECT_EQ(ended, c.signal);
    EXPECT_TRUE(Temporaries(scratch.path()).empty());
    EXPECT_EQ(ReadFile("old.sav"), old);
    EXPECT_EQ(ReadFile("done.sav"), "new bytes");
    EXPECT_EQ(ReadFile("dropped.sav"), "old dropped");
    EXPECT_TRUE(fs::is_empty("slots"));
  }
}

// Two SIGTERMs sent by another process, up to a few milliseconds apart,
// while the game's thread opens and drops saves as fast as it can, with the
// render workers waiting for a frame or without them: every run ends at
// once by the second signal (never by the 3-second alarm, which a lost
// signal leaves) and leaves no temporary file. A handler run on a worker
// would remove the files while the game's thread goes on making them.
TEST(SaveTemporaries, TwoSignalsFromAnotherProcessEndABurstOfSavesAtOnceAndLeaveNoTemporaryFile) {
  constexpr int kRuns = 200;
  std::mt19937 random(35);
  for (const int workers : {0, 4}) {
    SCOPED_TRACE(std::to_string(workers) + " render workers");
    ScratchDir scratch;
    WriteFile("kept.sav", "old");
    for (int run = 0; run < kRuns; ++run) {
      int ready[2], errors[2];
      ASSERT_EQ(pipe(ready), 0);
      ASSERT_EQ(pipe(errors), 0);
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        close(ready[0]);
        close(errors[0]);
        dup2(errors[1], STDERR_FILENO);
        win32impl::InstallTerminationSignals();
        PzeWin32_ResetTerminationSignals();
        std::unique_ptr<pze::d3d8::WorkerPool> pool;
        if (workers > 0) pool = std::make_unique<pze::d3d8::WorkerPool>(workers + 1);
        for (unsigned i = 0;; ++i) {
          OpenSave save = OpenOrExit(i % 2 ? "kept.sav" : "new.sav");
          if (i % 7 == 0 && i % 2 == 0) {
            PzeWin32_CommitSaveFile(save.file, save.folder, save.temp, save.target);
          } else {
            PzeWin32_DiscardSaveFile(save.file, save.folder, save.temp);
          }
          if (i == 20 && write(ready[1], "r", 1) != 1) _exit(2);
        }
      }
      close(ready[1]);
      close(errors[1]);
      char byte;
      ASSERT_EQ(read(ready[0], &byte, 1), 1);
      usleep(std::uniform_int_distribution<useconds_t>(0, 2000)(random));
      kill(child, SIGTERM);
      // Two that wait to be taken at once are one, whoever takes them: the
      // second is sent once the first was taken.
      auto waits = [&] {
        return childsignals::WaitsIn(child, "SigPnd", SIGTERM) || childsignals::WaitsIn(child, "ShdPnd", SIGTERM);
      };
      for (int wait = 0; wait < 20000 && waits(); ++wait) usleep(100);
      usleep(std::uniform_int_distribution<useconds_t>(0, 5000)(random));
      kill(child, SIGTERM);
      int status = 0;
      waitpid(child, &status, 0);
      const std::string said = childsignals::ReadAll(errors[0]);
      close(ready[0]);
      close(errors[0]);
      const bool ended = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
      const std::vector<std::string> left = Temporaries(".");
      EXPECT_TRUE(ended) << "run " << run << ": status " << status;
      EXPECT_EQ(said, "pze: SIGTERM again: ending at once\n") << "run " << run;
      EXPECT_TRUE(left.empty()) << "run " << run << ": " << left.front();
      EXPECT_EQ(ReadFile("kept.sav"), "old");
      if (!ended || said != "pze: SIGTERM again: ending at once\n" || !left.empty()) break;
    }
  }
}

// A child made by a fork (as SDL makes one to show a message box) ends by a
// SIGTERM as any process does, saying nothing, and its copy of the record
// names no file: the saves the game has open keep theirs.
TEST(SaveTemporaries, AForkedChildEndsByTheSignalAndLeavesTheGamesTemporaryFiles) {
  ScratchDir scratch;
  const int ended = SignalThatEnded([] {
    win32impl::InstallTerminationSignals();
    PzeWin32_ResetTerminationSignals();
    OpenOrExit("game.sav");
    if (Temporaries(".").size() != 1) _exit(1);
    if (SignalThatEnded([] {
          raise(SIGTERM);
          _exit(0);
        }) != SIGTERM) {
      _exit(2);
    }
    if (SignalThatEnded([] { win32impl::RemoveSaveTemporaries(); }) != 0) _exit(3);
    if (Temporaries(".").size() != 1) _exit(4);
    // The game's own forced end still removes it.
    raise(SIGTERM);
    raise(SIGTERM);
    _exit(5);
  });
  EXPECT_EQ(ended, SIGTERM);
  EXPECT_TRUE(Temporaries(".").empty());
}
