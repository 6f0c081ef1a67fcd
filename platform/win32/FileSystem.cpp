// Attributes, directories, folders held open, the current directory and the
// one drive.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FileInfo.h"
#include "win32/files.h"

DWORD GetFileAttributesA(LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(PzeWin32_ResolvePath(path).c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  return PzeWin32_FileAttributesFromStat(st);
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  return mkdir(PzeWin32_ResolvePath(path).c_str(), 0777) == 0;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  return rmdir(PzeWin32_ResolvePath(path).c_str()) == 0;
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  const std::string resolved = PzeWin32_ResolvePath(path);
  struct stat st;
  if (lstat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  return unlink(resolved.c_str()) == 0;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  std::string cwd(256, '\0');
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) return 0;
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  const DWORD length = static_cast<DWORD>(cwd.size());
  if (buffer == nullptr || size < length + 1) return length + 1;
  std::memcpy(buffer, cwd.c_str(), length + 1);
  return length;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  return chdir(PzeWin32_ResolvePath(path).c_str()) == 0;
}

DWORD GetLogicalDrives() { return 1u << ('C' - 'A'); }

UINT GetDriveTypeA(LPCSTR root) {
  if (root == nullptr) return DRIVE_FIXED;
  const std::string r(root);
  if (r == "\\" || r == "/") return DRIVE_FIXED;
  const bool isC = r.size() >= 2 && (r[0] == 'C' || r[0] == 'c') && r[1] == ':';
  if (isC && (r.size() == 2 || (r.size() == 3 && (r[2] == '\\' || r[2] == '/')))) return DRIVE_FIXED;
  return DRIVE_NO_ROOT_DIR;
}

namespace {

// resolved is taken from base (AT_FDCWD or a folder held open) when it is
// relative.
FILE* OpenResolved(int base, const std::string& resolved, const char* mode) {
  // fopen's mode as open flags, so that the open cannot block (a FIFO waits
  // for a writer) and truncates nothing before the file is known to be a
  // regular one.
  const bool update = std::strchr(mode, '+') != nullptr;
  int flags;
  switch (mode[0]) {
    case 'r':
      flags = update ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | (std::strchr(mode, 'x') ? O_EXCL : 0);
      break;
    case 'a':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      errno = EINVAL;
      return nullptr;
  }
  const int fd = openat(base, resolved.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) {
    // Written to, a FIFO without a reader fails at once, and so does a
    // directory: neither is a file.
    if (errno == ENXIO || errno == ENODEV || errno == EISDIR) errno = ENOENT;
    return nullptr;
  }
  // Only a regular file is a file: a directory, a FIFO or a device is not
  // found.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = ENOENT;
    return nullptr;
  }
  FILE* file = nullptr;
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && (mode[0] != 'w' || ftruncate(fd, 0) == 0)) {
    file = fdopen(fd, mode);
  }
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

FILE* PzeWin32_OpenFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return OpenResolved(AT_FDCWD, PzeWin32_ResolvePath(path), mode);
}

int PzeWin32_OpenFolder(const char* path, std::string* absolutePath) {
  if (path == nullptr || path[0] == '\0') return -1;
  const std::string resolved = PzeWin32_ResolvePath(path);
  // A handle to the folder itself: it follows a rename, and names are
  // looked up in it with the permissions of the moment.
  const int folder = open(resolved.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  if (absolutePath != nullptr) {
    char real[PATH_MAX];
    *absolutePath = realpath(resolved.c_str(), real) ? real : resolved;
  }
  return folder;
}

void PzeWin32_CloseFolder(int folder) {
  if (folder >= 0) close(folder);
}

DWORD PzeWin32_GetFileAttributesIn(int folder, const char* path) {
  if (folder < 0 || path == nullptr) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (fstatat(folder, PzeWin32_ResolvePathIn(folder, path).c_str(), &st, 0) != 0) return INVALID_FILE_ATTRIBUTES;
  return PzeWin32_FileAttributesFromStat(st);
}

FILE* PzeWin32_OpenFileIn(int folder, const char* path, const char* mode) {
  if (folder < 0 || path == nullptr || mode == nullptr) return nullptr;
  return OpenResolved(folder, PzeWin32_ResolvePathIn(folder, path), mode);
}

namespace {

std::string LastComponent(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

int PzeWin32_Rename(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') {
    errno = ENOENT;
    return -1;
  }
  const std::string source = PzeWin32_ResolvePath(from);
  const std::string target = PzeWin32_ResolvePath(to);
  struct stat a, b;
  // A second name of the same file (a hard link) is another entry: only the
  // source's own name in another letter case is.
  const bool sameEntry = lstat(source.c_str(), &a) == 0 && lstat(target.c_str(), &b) == 0 &&
                         a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
                         strcasecmp(LastComponent(source).c_str(), LastComponent(target).c_str()) == 0;
  if (sameEntry) {
    // The target names the source itself in another letter case: the new
    // spelling of the last component is wanted.
    std::string respelled = target.substr(0, target.find_last_of('/') + 1);
    const std::string wanted(to);
    respelled += wanted.substr(wanted.find_last_of("\\/") + 1);
    return std::rename(source.c_str(), respelled.c_str());
  }
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without RENAME_NOREPLACE: check, then rename.
  if (lstat(target.c_str(), &b) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(source.c_str(), target.c_str());
}
