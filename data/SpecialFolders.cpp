/*
 * Each named getter passes one shell folder identifier to GetSpecialFolder.
 */
#include "data/SpecialFolders.h"

#include <windows.h>
#include <shlobj.h>

std::string GetSpecialFolder(int csidl) {
  char path[MAX_PATH + 1] = {};
  // The TRUE flag is what makes the shell create a missing folder; on failure the buffer is
  // discarded.
  if (!SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE)) return std::string();
  return std::string(path);
}

std::string GetAppDataFolder() { return GetSpecialFolder(CSIDL_APPDATA); }
std::string GetLocalAppDataFolder() { return GetSpecialFolder(CSIDL_LOCAL_APPDATA); }
std::string GetMyDocumentsFolder() { return GetSpecialFolder(CSIDL_PERSONAL); }
