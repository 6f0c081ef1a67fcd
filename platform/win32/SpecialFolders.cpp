// Special folders, following the XDG convention (as .NET maps them on
// Linux): application data is $XDG_CONFIG_HOME or ~/.config, local
// application data $XDG_DATA_HOME or ~/.local/share, documents the
// XDG_DOCUMENTS_DIR of user-dirs.dirs or ~/Documents.
#include <windows.h>
#include <shlobj.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// An absolute HOME, else the absolute home folder of the user's passwd entry, else empty; an empty
// home leaves every folder below without a default.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  if (const passwd* pw = getpwuid(getuid()))
    if (pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return std::string();
}

// An XDG variable counts only when it holds an absolute path.
std::string XdgFolder(const char* variable, const char* underHome) {
  // With XDG_CONFIG_HOME unset and HOME=/home/a, this gives "/home/a/.config".
  const char* value = std::getenv(variable);
  if (value && *value == '/') return value;
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + underHome;
}

void StripTrailingSlashes(std::string& path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
}

// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path; "$HOME" alone means
// the folder is switched off, and the default applies.
std::string DocumentsFolder() {
  // Every matching line overwrites found, so the last one in the file wins; a missing file reads
  // no lines and gives the default.
  std::string home = HomeFolder();
  std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line, found;
  while (std::getline(dirs, line)) {
    size_t start = line.find_first_not_of(" \t");
    // 18 is the length of "XDG_DOCUMENTS_DIR=".
    if (start == std::string::npos || line.compare(start, 18, "XDG_DOCUMENTS_DIR=") != 0) continue;
    std::string value = line.substr(start + 18);
    if (value.size() < 2 || value.front() != '"') continue;
    size_t close = value.find('"', 1);
    if (close == std::string::npos) continue;
    value = value.substr(1, close - 1);
    // "$HOME/Docs" with HOME=/home/a becomes "/home/a/Docs"; "$HOMEX" is neither expanded nor
    // absolute, so it is skipped.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    else if (value.empty() || value.front() != '/')
      continue;
    found = value;
  }
  // Stripping first makes "$HOME/" equal home too, so it also counts as switched off.
  StripTrailingSlashes(found);
  if (!found.empty() && found != home) return found;
  return home.empty() ? std::string() : home + "/Documents";
}

bool MakeFolders(const std::string& path) {
  // Each prefix ending before a slash, then the whole path, is made: "/a/b" makes "/a" and then
  // "/a/b". Starting at 1 skips the root.
  for (size_t slash = 1; slash <= path.size(); ++slash) {
    if (slash != path.size() && path[slash] != '/') continue;
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also returned for a plain file, so the final check requires a folder.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create) {
  if (!path) return FALSE;
  // The low byte picks the folder; the create flag may come in either argument.
  bool make = create || (csidl & CSIDL_FLAG_CREATE);
  std::string folder;
  switch (csidl & 0xFF) {
    case CSIDL_APPDATA:
      folder = XdgFolder("XDG_CONFIG_HOME", ".config");
      break;
    case CSIDL_LOCAL_APPDATA:
      folder = XdgFolder("XDG_DATA_HOME", ".local/share");
      break;
    case CSIDL_PERSONAL:
      folder = DocumentsFolder();
      break;
    default:
      return FALSE;
  }
  StripTrailingSlashes(folder);
  // Keeps the copy, terminating zero included, within MAX_PATH bytes.
  if (folder.empty() || folder.size() >= MAX_PATH) return FALSE;
  struct stat st;
  bool exists = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (!exists && (!make || !MakeFolders(folder))) return FALSE;
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  return TRUE;
}
