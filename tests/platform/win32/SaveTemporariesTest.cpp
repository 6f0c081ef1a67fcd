// The temporary files of the saves still open and the forced end: the
// record holds any number of them and removes exactly the files of the
// entries not yet forgotten; a process ended at once by a second signal, or
// by a first one not taken in time, leaves no temporary file of its open
// saves, and the files they were to replace stay byte for byte.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "Win32TestSupport.h"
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
// either kind or by a first one not taken in time: one over an old file and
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
      const auto openSave = [](const std::string& path) {
        int folder;
        std::string temp, target;
        FILE* file = PzeWin32_OpenSaveFile(path.c_str(), &folder, &temp, &target);
        if (!file) _exit(1);
        std::fputs("new bytes", file);
        std::fflush(file);
        return std::make_tuple(file, folder, temp, target);
      };
      auto [doneFile, doneFolder, doneTemp, doneTarget] = openSave("done.sav");
      if (!PzeWin32_CommitSaveFile(doneFile, doneFolder, doneTemp, doneTarget)) _exit(2);
      auto [droppedFile, droppedFolder, droppedTemp, droppedTarget] = openSave("dropped.sav");
      PzeWin32_DiscardSaveFile(droppedFile, droppedFolder, droppedTemp);
      openSave("old.sav");
      for (int i = 0; i < 100; ++i) openSave("slots/" + std::to_string(i) + ".sav");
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
