// KERNEL32 basics: the module handle, the last-error code and the debugger
// output.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/pze_testhooks.h"

namespace {

// The program is its only module; its handle is the usual image base.
HINSTANCE const kProgramModule = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

thread_local DWORD t_lastError = ERROR_SUCCESS;

PzeWin32_DebugOutputHook& debugHook() {
  static PzeWin32_DebugOutputHook hook;
  return hook;
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (!moduleName) return kProgramModule;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

void PzeWin32_SetDebugOutputHook(PzeWin32_DebugOutputHook hook) { debugHook() = std::move(hook); }

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  if (debugHook()) debugHook()(text);
  const char* debug = std::getenv("PZE_DEBUG");
  if (debug && std::strcmp(debug, "1") == 0) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}
