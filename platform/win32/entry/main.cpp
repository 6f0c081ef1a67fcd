// The Linux entry point: rebuilds the Windows command line from argv,
// starts SDL and calls the engine's WinMain as Windows would.
#include <windows.h>

#include <cstdio>

#include "win32/pze_internal.h"

int main(int argc, char** argv) {
  PzeWin32_SetCommandLine(PzeWin32_BuildCommandLine(argc, argv));
  if (!PzeWin32_EnsureSdl()) {
    std::fprintf(stderr, "pze: the display cannot be opened (%s). Set PZE_HEADLESS=1 to run without one.\n",
                 SDL_GetError());
    return 1;
  }
  // WinMain gets the command line after the program name and the blanks
  // that follow it, as Windows gives it.
  LPSTR commandLine = const_cast<LPSTR>(PzeWin32_SkipProgramName(GetCommandLineA()));
  int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
  PzeWin32_ShutdownSdl();
  return result;
}
