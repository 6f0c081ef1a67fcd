// Keyboard internals: SDL scancodes to PC set-1 scan codes and virtual keys,
// the tracked key state, and the characters key downs give.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <array>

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

// The tracked state (0x80 down, 0x01 toggled) of the 256 virtual keys, as
// the events translated so far left it (GetAsyncKeyState).
const BYTE* KeyStates();
// The key state of the message being handled (GetKeyState,
// GetKeyboardState), as on Windows: each input message carries the tracked
// state its event left, which becomes the thread's key state when the
// message is retrieved. A batch of events translated at once (Shift, Tab,
// Shift released) thus shows Shift down while the Tab is handled.
using KeyStateSnapshot = std::array<BYTE, 256>;
KeyStateSnapshot SnapshotKeyStates();
void AdoptMessageKeyStates(const KeyStateSnapshot& states);
const BYTE* MessageKeyStates();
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
