// The one path resolver behind every file access of the layer.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "win32/files.h"

namespace {

// base is the folder relative paths start from: AT_FDCWD, or a folder held
// open.
bool Exists(int base, const std::string& path) {
  struct stat st;
  return fstatat(base, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// The entry of dir whose name equals name ignoring ASCII case. Several can
// (a case-sensitive file system holds "Data" and "DATA"): the smallest name
// in byte order is taken, so the answer does not depend on directory order.
bool FindIgnoringCase(int base, const std::string& dir, const std::string& name, std::string* found) {
  const int fd = openat(base, dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return false;
  }
  bool any = false;
  while (const dirent* e = readdir(d)) {
    if (EqualIgnoringCase(e->d_name, name) && (!any || *found > e->d_name)) {
      *found = e->d_name;
      any = true;
    }
  }
  closedir(d);
  return any;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string WithSlashes(const char* path) {
  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

// p has '/' separators only.
std::string Resolve(int base, const std::string& p) {
  if (p.empty() || Exists(base, p)) return p;

  const bool trailingSlash = p.back() == '/';
  std::string result = p[0] == '/' ? "/" : "";
  bool resolving = true;  // false once a component does not exist at all
  size_t start = 0;
  while (start < p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    const std::string component = p.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;

    std::string next = Join(result, component);
    if (resolving && component != "." && component != ".." && !Exists(base, next)) {
      std::string found;
      if (FindIgnoringCase(base, result, component, &found)) {
        next = Join(result, found);
      } else {
        resolving = false;
      }
    }
    result = next;
  }
  if (trailingSlash && !result.empty() && result.back() != '/') result += '/';
  return result;
}

}  // namespace

std::string PzeWin32_ResolvePath(const char* path) {
  if (path == nullptr) return std::string();
  std::string p = WithSlashes(path);
  // The one drive, C, is the root.
  if (p.size() >= 2 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':' && (p.size() == 2 || p[2] == '/')) {
    p = "/" + p.substr(p.size() == 2 ? 2 : 3);
  }
  return Resolve(AT_FDCWD, p);
}

std::string PzeWin32_ResolvePathIn(int folder, const char* path) {
  if (path == nullptr) return std::string();
  std::string p = WithSlashes(path);
  // A name inside the folder: a separator at its start does not leave it.
  p.erase(0, p.find_first_not_of('/'));
  if (p.empty()) return ".";
  return Resolve(folder, p);
}
