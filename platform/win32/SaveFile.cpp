// Files that replace their target only once complete: a temporary file in
// the target's folder, renamed over it at the end. A save that fails or is
// interrupted leaves the previous file as it was.
//
// The folder is held open from the start and both names are taken within
// it, so a save goes where it was opened even when the current directory
// changes before it is committed.
//
// Every temporary file is remembered (SaveTemporaries.h) from the moment it
// is made until it is removed or renamed, so that the forced end of the
// process removes it too.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/SaveTemporaries.h"
#include "platform/win32/TerminationSignals.h"
#include "win32/files.h"

namespace {

constexpr int kNameAttempts = 100;
constexpr char kTemporaryPrefix[] = ".pze-save-";
constexpr int kTemporaryLetters = 6;
static_assert(sizeof kTemporaryPrefix - 1 + kTemporaryLetters <= win32impl::kSaveTemporaryNameMax,
              "the forced end must find every temporary name whole");

void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = path;
  } else {
    *folder = slash == 0 ? "/" : path.substr(0, slash);
    *name = path.substr(slash + 1);
  }
}

// ".pze-save-" and six letters or digits. Creating it exclusively is what
// keeps it apart from every other file (a link of that name is refused too),
// so the letters need only make a clash unlikely.
std::string TemporaryName() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static uint64_t counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // splitmix64 of the process, the time and a count.
  uint64_t bits = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(now.tv_sec) ^
                  (static_cast<uint64_t>(now.tv_nsec) << 20) ^ ++counter;
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
  bits ^= bits >> 31;
  std::string name = kTemporaryPrefix;
  for (int i = 0; i < kTemporaryLetters; ++i, bits /= 62) name += kLetters[bits % 62];
  return name;
}

// A new file in the folder, write-only, made with the mode given (which the
// umask narrows, as for any new file), and remembered. A forced end waits
// until both are done: it then finds the file, and never removes a name
// another process's file took first.
int CreateTemporary(int folder, mode_t mode, std::string* name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = TemporaryName();
    win32impl::ForcedEndDeferred deferred;
    const int fd = openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      win32impl::RememberSaveTemporary(folder, candidate.c_str());
      *name = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

FILE* PzeWin32_OpenSaveFile(const char* path, int* folder, std::string* tempName, std::string* targetName) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::string target = PzeWin32_ResolvePath(path);
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Saving through a link writes the file it points to.
    char real[PATH_MAX];
    if (!realpath(target.c_str(), real)) return nullptr;
    target = real;
  }
  std::string folderPath, name;
  SplitPath(target, &folderPath, &name);
  if (name.empty() || name == "." || name == "..") return nullptr;
  const int dir = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return nullptr;

  // An existing file keeps its permissions (not its set-id bits): the new
  // file is made private and given them before a byte is written. A new one
  // gets what the umask leaves of 0666, as fopen would give it.
  bool replacing = false;
  mode_t mode = 0666;
  if (fstatat(dir, name.c_str(), &st, 0) == 0) {
    replacing = true;
    mode = st.st_mode & 0777;
    if (!S_ISREG(st.st_mode) || faccessat(dir, name.c_str(), W_OK, 0) != 0) {
      close(dir);
      return nullptr;
    }
  } else if (errno != ENOENT) {
    close(dir);
    return nullptr;
  }
  std::string temp;
  const int fd = CreateTemporary(dir, replacing ? 0600 : mode, &temp);
  if (fd < 0) {
    close(dir);
    return nullptr;
  }
  FILE* file = (!replacing || fchmod(fd, mode) == 0) ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    close(fd);
    unlinkat(dir, temp.c_str(), 0);
    win32impl::ForgetSaveTemporary(dir);
    close(dir);
    return nullptr;
  }
  *folder = dir;
  *tempName = temp;
  *targetName = name;
  return file;
}

bool PzeWin32_CommitSaveFile(FILE* file, int folder, const std::string& tempName, const std::string& targetName) {
  if (!file) return false;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  // The bytes reach the disk before the target's name points at them.
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && renameat(folder, tempName.c_str(), folder, targetName.c_str()) == 0;
  if (ok) {
    // Makes the new name itself last through a crash. The file is in its
    // place already, so a failure here leaves nothing to report or undo.
    fsync(folder);
  } else {
    unlinkat(folder, tempName.c_str(), 0);
  }
  // Only now: a forced end before this finds the name gone or removes it.
  win32impl::ForgetSaveTemporary(folder);
  close(folder);
  return ok;
}

void PzeWin32_DiscardSaveFile(FILE* file, int folder, const std::string& tempName) {
  if (file) std::fclose(file);
  unlinkat(folder, tempName.c_str(), 0);
  win32impl::ForgetSaveTemporary(folder);
  close(folder);
}

bool PzeWin32_SaveFolderIdentity(int folder, uint64_t* device, uint64_t* inode) {
  struct stat st;
  if (fstat(folder, &st) != 0) return false;
  *device = static_cast<uint64_t>(st.st_dev);
  *inode = static_cast<uint64_t>(st.st_ino);
  return true;
}
