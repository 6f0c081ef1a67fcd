// SDL start-up for every layer. The headless flag must pick the drivers
// before SDL_Init. SDL installs no signal handlers: the termination signals
// are our own (TerminationSignals.h), installed by the program's entry
// before SDL starts.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/InputScript.h"
#include "platform/win32/Joystick.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

namespace {

bool g_started = false;

// SDL's drivers that show no window: offscreen, and dummy with its evdev
// variant.
bool IsWindowless(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
                    SDL_strcasecmp(driver, "evdev") == 0);
}

// PZE_HEADLESS=1, or SDL_VIDEODRIVER naming the driver to use.
bool DriverChosenByUser() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return PzeWin32_IsHeadless() || (driver && *driver);
}

}  // namespace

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
  // Without a display SDL falls back to a driver that shows no window; a
  // game that nobody asked to run without one would then run unseen.
  if (!DriverChosenByUser() && IsWindowless(SDL_GetCurrentVideoDriver())) {
    const std::string driver = SDL_GetCurrentVideoDriver();
    SDL_QuitSubSystem(wanted);
    SDL_SetError("no display was found, and SDL fell back to its \"%s\" driver, which shows no window",
                 driver.c_str());
    return false;
  }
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
  return driver && !IsWindowless(driver);
}

}  // namespace win32impl
