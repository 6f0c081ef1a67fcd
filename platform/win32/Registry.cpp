// The registry has no keys on Linux: opening any key fails, so every caller
// takes its defaults.
#include <windows.h>

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result) {
  if (result) *result = nullptr;
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataBytes) {
  return ERROR_INVALID_HANDLE;
}

LSTATUS RegCloseKey(HKEY key) { return ERROR_INVALID_HANDLE; }
