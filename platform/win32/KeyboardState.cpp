// The key state the layer tracks from the key and mouse events it
// translates (SDL's own state does not see events a test pushes), the state
// of the message being handled, and the calls that read them: GetKeyState,
// GetAsyncKeyState, GetKeyboardState and ToAscii.
#include <windows.h>

#include <cstring>

#include "platform/win32/Keyboard.h"

namespace win32impl {
namespace {

// Indexed by virtual key: 0x80 means held and 0x01 means toggled. It is updated as each event is
// translated, and GetAsyncKeyState reads it.
BYTE g_state[256];
// The copy adopted when a message is retrieved; GetKeyState and GetKeyboardState read this one
// rather than g_state.
KeyStateSnapshot g_messageState = {};

struct KeyDownRecord {
  MSG message;
  int character;
  bool fromText;
};
constexpr int kRecords = 64;
// A ring of the last 64 key downs with the character each gave. g_nextRecord is the next slot
// written, so the 65th record overwrites the oldest.
KeyDownRecord g_records[kRecords];
int g_nextRecord = 0;

bool g_haveRetrieved = false;
KeyDownRecord g_retrieved;

// hwnd and pt are not compared.
bool SameKey(const MSG& a, const MSG& b) {
  return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam && a.time == b.time;
}

// The toggle bit flips only on the change from up to down, so auto-repeat downs leave it alone; a
// release clears only 0x80 and keeps the toggle.
void SetDown(UINT vk, bool down) {
  if (down) {
    // Each press flips the toggle bit, as Windows keeps it for every key.
    if (!(g_state[vk] & 0x80)) g_state[vk] ^= 0x01;
    g_state[vk] |= 0x80;
  } else {
    g_state[vk] &= static_cast<BYTE>(~0x80);
  }
}

// The generic key is held while either side is held: releasing left Shift with right Shift still
// down keeps VK_SHIFT held.
void SetGeneric(UINT generic, UINT left, UINT right) {
  if ((g_state[left] | g_state[right]) & 0x80)
    g_state[generic] |= 0x80;
  else
    g_state[generic] &= static_cast<BYTE>(~0x80);
}

}  // namespace

const BYTE* KeyStates() { return g_state; }

KeyStateSnapshot SnapshotKeyStates() {
  KeyStateSnapshot states;
  std::memcpy(states.data(), g_state, sizeof g_state);
  return states;
}

void AdoptMessageKeyStates(const KeyStateSnapshot& states) { g_messageState = states; }

const BYTE* MessageKeyStates() { return g_messageState.data(); }

void SetKeyDown(UINT vk, bool down) {
  // 0 stands for no virtual key, and values above 0xFF would fall outside g_state.
  if (vk == 0 || vk > 0xFF) return;
  SetDown(vk, down);
}

// Sets a side-specific modifier and the generic key from it.
void SetModifierSide(UINT sideKey, bool down) {
  SetDown(sideKey, down);
  SetGeneric(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  SetGeneric(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  SetGeneric(VK_MENU, VK_LMENU, VK_RMENU);
}

// Overwrites the Caps Lock and Num Lock toggles with SDL's lock modifiers, so they follow SDL
// rather than the count of presses SetDown has seen.
void SyncToggles(Uint16 modifiers) {
  auto toggle = [](UINT vk, bool on) {
    if (on)
      g_state[vk] |= 0x01;
    else
      g_state[vk] &= static_cast<BYTE>(~0x01);
  };
  toggle(VK_CAPITAL, (modifiers & KMOD_CAPS) != 0);
  toggle(VK_NUMLOCK, (modifiers & KMOD_NUM) != 0);
}

void SetMouseButtonDown(UINT vk, bool down) { SetDown(vk, down); }

void RememberKeyDownCharacter(const MSG& keyDown, int character, bool fromText) {
  g_records[g_nextRecord] = KeyDownRecord{keyDown, character, fromText};
  g_nextRecord = (g_nextRecord + 1) % kRecords;
}

bool FindKeyDownCharacter(const MSG& keyDown, int* character, bool* fromText) {
  // Searches newest first: with g_nextRecord 0, k=1 reads slot 63. Never-written slots (message 0)
  // are skipped.
  for (int k = 1; k <= kRecords; ++k) {
    const KeyDownRecord& r = g_records[(g_nextRecord - k + kRecords) % kRecords];
    if (r.message.message != 0 && SameKey(r.message, keyDown)) {
      *character = r.character;
      *fromText = r.fromText;
      return true;
    }
  }
  return false;
}

// Only key downs count, and a down that is not in the ring leaves the previous retrieved record in
// place.
void NoteRetrievedKeyMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  int character;
  bool fromText;
  if (FindKeyDownCharacter(msg, &character, &fromText)) {
    g_retrieved = KeyDownRecord{msg, character, fromText};
    g_haveRetrieved = true;
  }
}

bool LastRetrievedKeyDownCharacter(UINT vk, UINT scanCode, int* character) {
  if (!g_haveRetrieved) return false;
  const MSG& m = g_retrieved.message;
  // Bits 16..24 of lParam hold the scan code and the E0 flag. Up arrow's lParam gives 0x148, which
  // matches a ToAscii scan code of 0x148.
  if (m.wParam != vk || ((m.lParam >> 16) & 0x1FF) != (scanCode & 0x1FF)) return false;
  *character = g_retrieved.character;
  return true;
}

}  // namespace win32impl

using namespace win32impl;

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 0xFF) return 0;
  BYTE b = g_messageState[virtualKey];
  // A held key comes out negative (0xFF80) and the toggle sits in bit 0, so a byte of 0x81 gives
  // 0xFF81.
  return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 0xFF) return 0;
  // Reports the held bit only, never the toggle.
  return (g_state[virtualKey] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(PBYTE state256) {
  if (!state256) return FALSE;
  std::memcpy(state256, g_messageState.data(), g_messageState.size());
  return TRUE;
}

int ToAscii(UINT virtualKey, UINT scanCode, const BYTE* state256, LPWORD out, UINT flags) {
  // Bit 0x8000 of the scan code marks a release, which gives no character.
  if (!state256 || !out || (scanCode & 0x8000)) return 0;
  // The key down being handled gives what its WM_CHAR carries (or carried).
  int character;
  if (!LastRetrievedKeyDownCharacter(virtualKey, scanCode, &character))
    character = CharacterOfKey(virtualKey, scanCode & 0xFF, state256);
  if (character < 0) return 0;
  *out = static_cast<WORD>(character & 0xFF);
  return 1;
}

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC:
      // Returns the first SDL scancode, in SDL's order, whose mapping with Num Lock on has this
      // virtual key; the E0 flag is not returned.
      for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        KeyCode k = MapScancode(static_cast<SDL_Scancode>(s), SDLK_UNKNOWN, true);
        if (k.virtualKey == code) return k.scanCode;
      }
      return 0;
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
      // The E0 flag is taken as clear, so 0x48 gives KP_8 and then VK_NUMPAD8 with Num Lock on.
      SDL_Scancode s = ScancodeFromScan(code & 0xFF, false);
      return s == SDL_SCANCODE_UNKNOWN ? 0 : MapScancode(s, SDLK_UNKNOWN, true).virtualKey;
    }
    case MAPVK_VK_TO_CHAR: {
      BYTE none[256] = {};
      int c = CharacterOfKey(code, 0, none);
      // With an empty state a letter would come out lowercase, so letters return their uppercase
      // virtual key instead.
      if (code >= 'A' && code <= 'Z') return code;
      return c < 0 ? 0 : static_cast<UINT>(c);
    }
    default:
      return 0;
  }
}
