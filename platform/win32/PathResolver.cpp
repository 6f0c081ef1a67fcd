// The one path resolver behind every file access of the layer.
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "win32/files.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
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
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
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

}  // namespace

std::string PzeWin32_ResolvePath(const char* path) {
  if (path == nullptr) return std::string();
  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  // The one drive, C, is the root.
  if (p.size() >= 2 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':' && (p.size() == 2 || p[2] == '/')) {
    p = "/" + p.substr(p.size() == 2 ? 2 : 3);
  }
  if (p.empty() || Exists(p)) return p;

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
    if (resolving && component != "." && component != ".." && !Exists(next)) {
      std::string found;
      if (FindIgnoringCase(result, component, &found)) {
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
