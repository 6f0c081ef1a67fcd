// Synthesized input for tests: SDL events as a desktop would deliver them.
#include <windows.h>

#include <SDL.h>

#include <cstring>

#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"
#include "win32/pze_testhooks.h"

using namespace win32impl;

namespace {

// Maps a child or top-level handle to the SDL id of its top-level window, or 0 when the handle or
// its top level is not in the table.
Uint32 SdlIdOf(HWND hwnd) {
  Window* top = LookUp(TopLevelOf(hwnd));
  return top ? top->sdlId : 0;
}

// PzeWin32_EnsureSdl runs before every push, so a test may push before any window exists; the
// result of SDL_PushEvent is not looked at.
void Push(SDL_Event& event) {
  PzeWin32_EnsureSdl();
  SDL_PushEvent(&event);
}

}  // namespace

void PzeWin32_PushKey(HWND window, SDL_Scancode scancode, bool down, Uint16 modifiers, bool repeat) {
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.windowID = SdlIdOf(window);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  // Letters and digits get their character keycodes in place of the scancode-flagged ones, so
  // SDL_SCANCODE_C gives 'a' + 2 = 'c'; 0 is handled apart because SDL orders it after 9.
  e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(scancode);
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) e.key.keysym.sym = 'a' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) e.key.keysym.sym = '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) e.key.keysym.sym = '0';
  e.key.keysym.mod = modifiers;
  Push(e);
}

void PzeWin32_PushText(HWND window, const char* utf8) {
  SDL_Event e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SdlIdOf(window);
  // At most size - 1 bytes are copied and the event was zeroed, so the text stays terminated;
  // longer text is cut at that byte count, and null text gives an empty string.
  std::strncpy(e.text.text, utf8 ? utf8 : "", SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
  Push(e);
}

void PzeWin32_PushMouseMotion(HWND window, int x, int y) {
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SdlIdOf(window);
  e.motion.x = x;
  e.motion.y = y;
  Push(e);
}

void PzeWin32_PushMouseButton(HWND window, int x, int y, Uint8 button, bool down) {
  SDL_Event e = {};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SdlIdOf(window);
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Each synthesized press or release counts as a single click.
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

void PzeWin32_PushMouseWheel(HWND window, int x, int y, int notches) {
  SDL_Event e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SdlIdOf(window);
  e.wheel.y = notches;
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // The pointer position goes to mouseX and mouseY; the scroll amount is whole notches, mirrored
  // into preciseY.
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  Push(e);
}

void PzeWin32_PushWindowEvent(HWND window, SDL_WindowEventID event, int data1, int data2) {
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SdlIdOf(window);
  e.window.event = static_cast<Uint8>(event);
  e.window.data1 = data1;
  e.window.data2 = data2;
  Push(e);
}

void PzeWin32_PushQuit() {
  SDL_Event e = {};
  // The quit event carries no window id.
  e.type = SDL_QUIT;
  Push(e);
}
