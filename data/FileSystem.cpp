#include "data/FileSystem.h"

#include <windows.h>

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string GetCurrentDir() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return std::string();
  std::string dir(needed, '\0');
  const DWORD length = GetCurrentDirectoryA(needed, dir.data());
  dir.resize(length < needed ? length : 0);
  return dir;
}

std::string AbsolutePath(const std::string& path) {
  const bool fromRoot = !path.empty() && (path[0] == '/' || path[0] == '\\');
  const bool fromDrive = path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':' &&
                         (path.size() == 2 || path[2] == '/' || path[2] == '\\');
  return fromRoot || fromDrive ? path : GetCurrentDir() + "\\" + path;
}
