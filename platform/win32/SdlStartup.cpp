// SDL start-up for every layer. The headless flag must pick the drivers
// before SDL_Init. SIGINT and SIGTERM are handled by our own handlers
// (TerminationSignals.h) instead of SDL's: the first one still arrives as a
// close request (WM_CLOSE), and a second one ends a game that cannot take it.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/win32/InputScript.h"
#include "platform/win32/Joystick.h"
#include "platform/win32/TerminationSignals.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

namespace {
bool g_started = false;
}

bool PzeWin32_IsHeadless() {
  const char* value = std::getenv("PZE_HEADLESS");
  return value && std::strcmp(value, "1") == 0;
}

bool PzeWin32_EnsureSdl() {
  const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (g_started && SDL_WasInit(wanted) == wanted) return true;
  if (PzeWin32_IsHeadless()) {
    // The headless flag wins over SDL_VIDEODRIVER/SDL_AUDIODRIVER in the
    // environment; the variable also reaches audio started before this.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing a window is the program's decision (WM_CLOSE), never SDL's.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(wanted) != 0) return false;
  win32impl::InstallTerminationSignals();
  g_started = true;
  SDL_StartTextInput();
  win32impl::LoadInputScript();
  return true;
}

void PzeWin32_ShutdownSdl() {
  using namespace win32impl;
  if (!g_started) return;
  for (HWND hwnd : AllWindows()) {
    Window* w = LookUp(hwnd);
    if (w && w->sdlWindow) {
      SDL_DestroyWindow(w->sdlWindow);
      w->sdlWindow = nullptr;
      w->sdlId = 0;
    }
  }
  CloseJoysticks();
  SDL_Quit();
  g_started = false;
}

namespace win32impl {

bool DriverHasWindowManager() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace win32impl
