// The Linux entry point: rebuilds the Windows command line from argv,
// starts SDL and calls the engine's WinMain as Windows would.
#include <windows.h>

#include <string>

#include "platform/win32/TerminationSignals.h"
#include "win32/pze_internal.h"

int main(int argc, char** argv) {
  // First, on the thread that runs the game: even the box that says the
  // display cannot be opened is closed by a first signal, and a forced end
  // leaves no box's process behind.
  win32impl::InstallTerminationSignals();
  PzeWin32_SetCommandLine(PzeWin32_BuildCommandLine(argc, argv));
  if (!PzeWin32_EnsureSdl()) {
    // The message-box path writes the text on stderr and shows a box where
    // the desktop still allows one.
    std::string text = std::string("The display cannot be opened (") + SDL_GetError() + ").";
    // Advice for a run that asked for a display only.
    if (!PzeWin32_IsHeadless()) text += " Set PZE_HEADLESS=1 to run without one.";
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONERROR);
    return 1;
  }
  // WinMain gets the command line after the program name and the blanks
  // that follow it, as Windows gives it.
  LPSTR commandLine = const_cast<LPSTR>(PzeWin32_SkipProgramName(GetCommandLineA()));
  int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
  PzeWin32_ShutdownSdl();
  return result;
}
