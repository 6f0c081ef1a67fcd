// Files that replace their target only once complete: a temporary file in
// the target's folder, renamed over it at the end. A save that fails or is
// interrupted leaves the previous file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/files.h"

namespace {

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FILE* PzeWin32_OpenSaveFile(const char* path, std::string* tempPath, std::string* targetPath) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::string target = PzeWin32_ResolvePath(path);
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Saving through a link writes the file it points to.
    char real[PATH_MAX];
    if (!realpath(target.c_str(), real)) return nullptr;
    target = real;
  }
  mode_t mode = NewFileMode();
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return nullptr;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return nullptr;
  }
  std::string temp = FolderOf(target) + "/.pze-save-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    close(fd);
    unlink(temp.c_str());
    return nullptr;
  }
  *tempPath = temp;
  *targetPath = target;
  return file;
}

bool PzeWin32_CommitSaveFile(FILE* file, const std::string& tempPath, const std::string& targetPath) {
  if (!file) return false;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(tempPath.c_str(), targetPath.c_str()) == 0;
  if (!ok) unlink(tempPath.c_str());
  return ok;
}

void PzeWin32_DiscardSaveFile(FILE* file, const std::string& tempPath) {
  if (file) std::fclose(file);
  unlink(tempPath.c_str());
}
