// FindFirstFileA and friends: a snapshot of the matching entries of one
// directory, taken when the search starts.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FileInfo.h"
#include "win32/files.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Match(const char* pattern, const char* name) {
  // Iterative glob with one backtrack point: the latest '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern != '\0' && LowerAscii(*pattern) == LowerAscii(*name))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// A pattern's final dot means "no extension", as on Windows: "*." takes the
// names without a dot and "README." takes "README". The dot matches a final
// dot of the name or its end; a star right before it stops short of the
// name's last dot. `stem` is the pattern without that dot.
bool MatchWithoutExtension(const std::string& stem, const std::string& name) {
  const size_t starEnd = stem.find_last_not_of('*');
  if (starEnd + 1 == stem.size()) return Match(stem.c_str(), name.c_str());
  const std::string head = starEnd == std::string::npos ? std::string() : stem.substr(0, starEnd + 1);
  const size_t lastDot = name.find_last_of('.');
  for (size_t end = lastDot == std::string::npos ? 0 : lastDot + 1; end <= name.size(); ++end) {
    if (Match(head.c_str(), name.substr(0, end).c_str())) return true;
  }
  return false;
}

// NTFS order: "." and ".." first, then by the upper-cased names, as NTFS
// compares them ("A.txt" before "_u.txt", which lies between "Z" and "a").
bool ListsBefore(const std::string& a, const std::string& b) {
  auto rank = [](const std::string& s) { return s == "." ? 0 : s == ".." ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = UpperAscii(a[i]), y = UpperAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

struct FindSearch {
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

WIN32_FIND_DATAA Describe(const std::string& dir, const std::string& name) {
  WIN32_FIND_DATAA data{};
  std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
  struct stat st;
  const std::string full = dir + "/" + name;
  if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) {
    data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    return data;
  }
  data.dwFileAttributes = PzeWin32_FileAttributesFromStat(st);
  data.ftCreationTime = data.ftLastWriteTime = PzeWin32_FileTimeFromTimespec(st.st_mtim);
  data.ftLastAccessTime = PzeWin32_FileTimeFromTimespec(st.st_atim);
  if (!S_ISDIR(st.st_mode)) {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
  }
  return data;
}

}  // namespace

bool PzeWin32_MatchWildcard(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  if (std::strcmp(pattern, "*.*") == 0) return true;
  if (Match(pattern, name)) return true;
  // "." and ".." name themselves only.
  const std::string p(pattern);
  if (p.empty() || p.back() != '.' || p.find_first_not_of('.') == std::string::npos) return false;
  return MatchWithoutExtension(p.substr(0, p.size() - 1), name);
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (pattern == nullptr || data == nullptr) return INVALID_HANDLE_VALUE;
  const std::string p(pattern);
  const size_t slash = p.find_last_of("\\/");
  const std::string dirPart = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  const std::string namePattern = slash == std::string::npos ? p : p.substr(slash + 1);
  if (namePattern.empty()) return INVALID_HANDLE_VALUE;

  std::string dir = dirPart.empty() ? "." : PzeWin32_ResolvePath(dirPart.c_str());
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return INVALID_HANDLE_VALUE;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    if (std::strlen(e->d_name) < MAX_PATH && PzeWin32_MatchWildcard(namePattern.c_str(), e->d_name)) {
      names.emplace_back(e->d_name);
    }
  }
  closedir(d);
  if (names.empty()) return INVALID_HANDLE_VALUE;
  std::sort(names.begin(), names.end(), ListsBefore);

  auto* search = new FindSearch;
  const std::string base = dir == "/" ? std::string() : dir;
  for (const std::string& name : names) search->entries.push_back(Describe(base, name));
  *data = search->entries[0];
  search->next = 1;
  return search;
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || data == nullptr) return FALSE;
  auto* search = static_cast<FindSearch*>(handle);
  if (search->next >= search->entries.size()) return FALSE;
  *data = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<FindSearch*>(handle);
  return TRUE;
}
