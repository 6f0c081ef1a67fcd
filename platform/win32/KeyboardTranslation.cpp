// SDL key and text events to keyboard messages. A key down is WM_SYSKEYDOWN
// while Alt is held without Ctrl (and for F10), as on Windows. The
// characters of the text input event that follows a key down become its
// WM_CHAR (WM_SYSCHAR with Alt) in Windows-1252; the characters Windows makes
// itself (Enter, Tab, Esc, Backspace, Ctrl+letter) come from TranslateMessage.
#include <windows.h>

#include <SDL.h>

#include <string>

#include "platform/win32/Keyboard.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowTable.h"
#include "win32/pze_internal.h"

namespace win32impl {
namespace {

UINT SideKeyOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
      return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
      return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL:
      return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
      return VK_RCONTROL;
    case SDL_SCANCODE_LALT:
      return VK_LMENU;
    case SDL_SCANCODE_RALT:
      return VK_RMENU;
    default:
      return 0;
  }
}

bool IsDown(UINT vk) { return (KeyStates()[vk] & 0x80) != 0; }

// The text's characters in Windows-1252; controls and characters the code
// page cannot hold are dropped.
std::string CharactersOf(const char* utf8) {
  std::string out;
  for (char c : PzeWin32_Cp1252FromUtf8(utf8, 0)) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) out += c;
  }
  return out;
}

bool TakeFollowingText(SDL_TextInputEvent* text) {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
    return false;
  SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  *text = next.text;
  return true;
}

}  // namespace

HWND KeyboardTarget(Uint32 sdlWindowId) {
  if (HWND focus = GetFocus()) return focus;
  if (HWND active = GetActiveWindow()) return active;
  Window* w = LookUpSdl(sdlWindowId);
  return w ? w->handle : nullptr;
}

void TranslateKeyEvent(const SDL_KeyboardEvent& event) {
  bool down = event.type == SDL_KEYDOWN;
  Uint16 mod = event.keysym.mod;
  SyncToggles(mod);
  KeyCode key = MapScancode(event.keysym.scancode, event.keysym.sym, (mod & KMOD_NUM) != 0);
  if (key.virtualKey == 0) return;
  UINT side = SideKeyOf(event.keysym.scancode);
  bool wasDown = IsDown(side ? side : key.virtualKey);
  bool altBefore = IsDown(VK_MENU);
  if (side)
    SetModifierSide(side, down);
  else
    SetKeyDown(key.virtualKey, down);

  bool alt = down ? IsDown(VK_MENU) : altBefore;
  bool ctrl = IsDown(VK_CONTROL);
  bool altGr = (mod & KMOD_MODE) != 0;
  bool system = !ctrl && !altGr && (alt || key.virtualKey == VK_F10);
  LPARAM lParam = 1 | (static_cast<LPARAM>(key.scanCode) << 16);
  if (key.extended) lParam |= 1L << 24;
  if (system && alt) lParam |= 1L << 29;
  if (!down || event.repeat || wasDown) lParam |= 1L << 30;
  if (!down) lParam |= static_cast<LPARAM>(1u << 31);

  SDL_TextInputEvent text;
  bool haveText = down && TakeFollowingText(&text);
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  MSG queued = QueueKeyboardInput(event.windowID, message, key.virtualKey, lParam);
  if (!down) return;
  // Ctrl with a letter gives its control character whatever text came along.
  if (haveText && !(ctrl && !alt && !altGr)) {
    std::string characters = CharactersOf(text.text);
    RememberKeyDownCharacter(queued, characters.empty() ? -1 : static_cast<unsigned char>(characters[0]), true);
    for (char c : characters)
      QueueKeyboardInput(event.windowID, system ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(c), lParam);
    return;
  }
  RememberKeyDownCharacter(queued, ControlCharacterOfKey(key.virtualKey, KeyStates()), false);
}

void TranslateTextEvent(const SDL_TextInputEvent& event) {
  bool system = IsDown(VK_MENU) && !IsDown(VK_CONTROL);
  for (char c : CharactersOf(event.text))
    QueueKeyboardInput(event.windowID, system ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(c), 1);
}

}  // namespace win32impl
