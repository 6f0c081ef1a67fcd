// Replaying the scripted input of PZE_INPUT (InputScript.h) as SDL events,
// counted against the frames the Direct3D layer shows.
#include <windows.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/win32/InputScript.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

namespace win32impl {
namespace {

// Replay state for the whole process. The events are in frame order, next is the first one not yet
// pushed, and framesShown counts the frames reported to PzeWin32_NoteFrameShown. The pointer
// position and the held modifiers carry over from earlier events to later ones.
struct Replay {
  bool loaded = false;
  std::vector<ScriptedInput> events;
  size_t next = 0;
  long long framesShown = 0;
  int pointerX = 0, pointerY = 0;
  Uint16 modifiers = 0;  // of the modifier keys the script holds down
};

Replay& replay() {
  static Replay r;
  return r;
}

// Exits with status 2 after naming the file, so a broken script stops the run before any input is
// replayed.
[[noreturn]] void Stop(const char* file, const std::string& text) {
  std::fprintf(stderr, "PZE_INPUT %s, %s\n", file, text.c_str());
  std::fflush(stderr);
  std::exit(2);
}

// Keys that are not modifiers give 0, so they leave the held set unchanged.
Uint16 ModifierOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL: return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL: return KMOD_RCTRL;
    case SDL_SCANCODE_LALT: return KMOD_LALT;
    case SDL_SCANCODE_RALT: return KMOD_RALT;
    case SDL_SCANCODE_LGUI: return KMOD_LGUI;
    case SDL_SCANCODE_RGUI: return KMOD_RGUI;
    default: return 0;
  }
}

// SDL's text events hold at most 31 bytes: longer texts go in pieces that
// never split a character.
void PushText(Uint32 windowId, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    // The minus one keeps the zeroed event's last byte as terminator. A cut landing on a UTF-8
    // continuation byte (10xxxxxx) moves back to the start of that character, and end > start + 1
    // keeps each piece at least one byte long so the loop always advances.
    size_t end = std::min(text.size(), start + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    e.text.windowID = windowId;
    std::memcpy(e.text.text, text.data() + start, end - start);
    SDL_PushEvent(&e);
    start = end;
  }
}

void Push(const ScriptedInput& input, Uint32 windowId) {
  Replay& r = replay();
  SDL_Event e = {};
  using Kind = ScriptedInput::Kind;
  switch (input.kind) {
    case Kind::Move:
      // The position is kept because button and wheel events carry none of their own; they report
      // where the last move left the pointer.
      r.pointerX = input.x;
      r.pointerY = input.y;
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = windowId;
      e.motion.x = input.x;
      e.motion.y = input.y;
      break;
    case Kind::ButtonDown:
    case Kind::ButtonUp: {
      const bool down = input.kind == Kind::ButtonDown;
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = windowId;
      e.button.button = input.button;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = r.pointerX;
      e.button.y = r.pointerY;
      break;
    }
    case Kind::Wheel:
      e.type = SDL_MOUSEWHEEL;
      e.wheel.windowID = windowId;
      e.wheel.y = input.notches;
      e.wheel.preciseY = static_cast<float>(input.notches);
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      e.wheel.mouseX = r.pointerX;
      e.wheel.mouseY = r.pointerY;
      break;
    case Kind::KeyDown:
    case Kind::KeyUp: {
      const bool down = input.kind == Kind::KeyDown;
      // The modifier set is updated before it is copied into the event, so a Shift key-down
      // already carries its own KMOD_LSHIFT and its key-up no longer does.
      if (down)
        r.modifiers |= ModifierOf(input.scancode);
      else
        r.modifiers &= ~ModifierOf(input.scancode);
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.timestamp = SDL_GetTicks();
      e.key.windowID = windowId;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = input.scancode;
      e.key.keysym.sym = SDL_GetKeyFromScancode(input.scancode);
      e.key.keysym.mod = r.modifiers;
      break;
    }
    case Kind::Text:
      PushText(windowId, input.text);
      // Text is pushed as its own pieces, so the single event below is not sent.
      return;
    case Kind::Close:
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = windowId;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
  }
  SDL_PushEvent(&e);
}

}  // namespace

void LoadInputScript() {
  Replay& r = replay();
  // Only the first call reads the variable, even when it is unset or empty.
  if (r.loaded) return;
  r.loaded = true;
  const char* file = std::getenv("PZE_INPUT");
  if (!file || !*file) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) Stop(file, std::string("cannot be read: ") + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  InputScript script = ParseInputScript(text.str());
  // A parse error ends the program, naming the line; on success every parsed event is kept.
  if (script.errorLine) Stop(file, "line " + std::to_string(script.errorLine) + ": " + script.error);
  r.events = std::move(script.events);
}

void PushDueScriptedInput(HWND window) {
  Replay& r = replay();
  if (r.next >= r.events.size()) return;
  Window* w = LookUp(window);
  // Without a known window that has an SDL id, due events stay queued for a later call.
  if (!w || !w->sdlId) return;
  while (r.next < r.events.size() && r.events[r.next].frame <= r.framesShown) Push(r.events[r.next++], w->sdlId);
}

}  // namespace win32impl

// Each shown frame advances the count that PushDueScriptedInput compares event frames against.
void PzeWin32_NoteFrameShown() { ++win32impl::replay().framesShown; }
