// Keyboard internals: SDL scancodes to PC set-1 scan codes and virtual keys,
// the tracked key state, and the characters key downs give.
#pragma once

#include <windows.h>

#include <SDL.h>

namespace win32impl {

struct KeyCode {
  UINT virtualKey;  // 0: a key Windows has no virtual key for
  UINT scanCode;    // set-1 make code, 0..0x7F
  bool extended;    // the E0 prefix (bit 24 of lParam)
};

// numLock decides the keypad's virtual keys (digits or navigation).
KeyCode MapScancode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock);
// The SDL scancode of a set-1 scan code with its extended flag.
SDL_Scancode ScancodeFromScan(UINT scanCode, bool extended);

// The tracked state (0x80 down, 0x01 toggled) of the 256 virtual keys.
const BYTE* KeyStates();
void SetKeyDown(UINT virtualKey, bool down);
// A side-specific modifier (VK_LSHIFT...), which also sets the generic key.
void SetModifierSide(UINT sideKey, bool down);
void SyncToggles(Uint16 sdlModifiers);
void SetMouseButtonDown(UINT virtualKey, bool down);

// The character a key down gives with a key state, as WM_CHAR would carry
// it; -1 for none.
int CharacterOfKey(UINT virtualKey, UINT scanCode, const BYTE* state);
// The characters Windows makes itself (Enter, Tab, Esc, Backspace, control
// characters); -1 for a key whose character comes from text input or none.
int ControlCharacterOfKey(UINT virtualKey, const BYTE* state);

// What the last key down retrieved from the queue gave, for ToAscii.
void RememberKeyDownCharacter(const MSG& keyDown, int character, bool fromTextInput);
bool FindKeyDownCharacter(const MSG& keyDown, int* character, bool* fromTextInput);
void NoteRetrievedKeyMessage(const MSG& msg);
bool LastRetrievedKeyDownCharacter(UINT virtualKey, UINT scanCode, int* character);

void TranslateKeyEvent(const SDL_KeyboardEvent& event);
void TranslateTextEvent(const SDL_TextInputEvent& event);
HWND KeyboardTarget(Uint32 sdlWindowId);

}  // namespace win32impl
