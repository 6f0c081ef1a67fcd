// The registry on Linux holds one kind of key: the game-controller name key
// that Windows keeps for each connected controller (under HKEY_CURRENT_USER,
// kJoystickOemPrefix followed by "VID_xxxx&PID_xxxx", value "OEMName"),
// whose name comes from SDL. Every other key fails to open, so its callers take
// their defaults. An open key holds the values as they were when it opened.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/win32/Joystick.h"

namespace {

const char kJoystickOemPrefix[] =
    "System\\CurrentControlSet\\Control\\MediaProperties\\PrivateProperties\\Joystick\\OEM\\";

struct OpenKey {
  std::map<std::string, std::string> strings;  // REG_SZ values by lower-case name
};

std::map<uintptr_t, OpenKey> g_keys;
uintptr_t g_nextKey = 0x1000;

std::string Lower(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "VID_045E&PID_028E" (any letter case) as its two ids.
bool ParseVidPid(const std::string& lowerName, WORD* vendor, WORD* product) {
  unsigned v = 0, p = 0;
  int used = 0;
  if (lowerName.size() != 17 ||
      std::sscanf(lowerName.c_str(), "vid_%4x&pid_%4x%n", &v, &p, &used) != 2 || used != 17) {
    return false;
  }
  *vendor = static_cast<WORD>(v);
  *product = static_cast<WORD>(p);
  return true;
}

bool JoystickOemKey(HKEY root, const char* subKey, OpenKey* key) {
  const std::string prefix = Lower(kJoystickOemPrefix);
  const std::string path = Lower(subKey);
  if (root != HKEY_CURRENT_USER || path.compare(0, prefix.size(), prefix) != 0) return false;
  WORD vendor, product;
  std::string name;
  if (!ParseVidPid(path.substr(prefix.size()), &vendor, &product) ||
      !win32impl::ConnectedJoystickName(vendor, product, &name)) {
    return false;
  }
  key->strings["oemname"] = name;
  return true;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result) {
  if (result) *result = nullptr;
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  OpenKey opened;
  if (!JoystickOemKey(key, subKey, &opened)) return ERROR_FILE_NOT_FOUND;
  const uintptr_t handle = g_nextKey++;
  g_keys[handle] = std::move(opened);
  *result = reinterpret_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

// As Windows: without a buffer, the size the data need; with one too small,
// ERROR_MORE_DATA and the size; a string's size counts its terminating zero.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataBytes) {
  const auto found = g_keys.find(reinterpret_cast<uintptr_t>(key));
  if (found == g_keys.end()) return ERROR_INVALID_HANDLE;
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  const auto value = found->second.strings.find(Lower(valueName));
  if (value == found->second.strings.end()) return ERROR_FILE_NOT_FOUND;
  const DWORD size = static_cast<DWORD>(value->second.size() + 1);
  if (type) *type = REG_SZ;
  if (!data) {
    if (dataBytes) *dataBytes = size;
    return ERROR_SUCCESS;
  }
  const DWORD room = *dataBytes;
  *dataBytes = size;
  if (room < size) return ERROR_MORE_DATA;
  std::memcpy(data, value->second.c_str(), size);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  return g_keys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
