// SDL scancodes to PC set-1 scan codes and Windows virtual keys, and the
// characters keys give (a US layout for the ones text input does not carry).
#include <cctype>

#include "platform/win32/Keyboard.h"

namespace win32impl {
namespace {

// One row of the table: an SDL scancode with its set-1 make code, its E0 flag and its virtual key.
// Both lookups scan the rows in order and take the first match, so the row order settles any
// duplicates.
struct Entry {
  SDL_Scancode scancode;
  UINT scan;
  bool extended;
  // For letters and digits this is only the US default, which MapScancode replaces from the
  // layout's keycode; the modifier rows carry the generic key (VK_SHIFT for both Shifts).
  UINT virtualKey;
};

// Letters and digits take their virtual key from the layout (SDL keycode).
const Entry kTable[] = {
    {SDL_SCANCODE_A, 0x1E, false, 'A'},
    {SDL_SCANCODE_B, 0x30, false, 'B'},
    {SDL_SCANCODE_C, 0x2E, false, 'C'},
    {SDL_SCANCODE_D, 0x20, false, 'D'},
    {SDL_SCANCODE_E, 0x12, false, 'E'},
    {SDL_SCANCODE_F, 0x21, false, 'F'},
    {SDL_SCANCODE_G, 0x22, false, 'G'},
    {SDL_SCANCODE_H, 0x23, false, 'H'},
    {SDL_SCANCODE_I, 0x17, false, 'I'},
    {SDL_SCANCODE_J, 0x24, false, 'J'},
    {SDL_SCANCODE_K, 0x25, false, 'K'},
    {SDL_SCANCODE_L, 0x26, false, 'L'},
    {SDL_SCANCODE_M, 0x32, false, 'M'},
    {SDL_SCANCODE_N, 0x31, false, 'N'},
    {SDL_SCANCODE_O, 0x18, false, 'O'},
    {SDL_SCANCODE_P, 0x19, false, 'P'},
    {SDL_SCANCODE_Q, 0x10, false, 'Q'},
    {SDL_SCANCODE_R, 0x13, false, 'R'},
    {SDL_SCANCODE_S, 0x1F, false, 'S'},
    {SDL_SCANCODE_T, 0x14, false, 'T'},
    {SDL_SCANCODE_U, 0x16, false, 'U'},
    {SDL_SCANCODE_V, 0x2F, false, 'V'},
    {SDL_SCANCODE_W, 0x11, false, 'W'},
    {SDL_SCANCODE_X, 0x2D, false, 'X'},
    {SDL_SCANCODE_Y, 0x15, false, 'Y'},
    {SDL_SCANCODE_Z, 0x2C, false, 'Z'},
    {SDL_SCANCODE_1, 0x02, false, '1'},
    {SDL_SCANCODE_2, 0x03, false, '2'},
    {SDL_SCANCODE_3, 0x04, false, '3'},
    {SDL_SCANCODE_4, 0x05, false, '4'},
    {SDL_SCANCODE_5, 0x06, false, '5'},
    {SDL_SCANCODE_6, 0x07, false, '6'},
    {SDL_SCANCODE_7, 0x08, false, '7'},
    {SDL_SCANCODE_8, 0x09, false, '8'},
    {SDL_SCANCODE_9, 0x0A, false, '9'},
    {SDL_SCANCODE_0, 0x0B, false, '0'},
    {SDL_SCANCODE_RETURN, 0x1C, false, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, 0x01, false, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false, VK_BACK},
    {SDL_SCANCODE_TAB, 0x0F, false, VK_TAB},
    {SDL_SCANCODE_SPACE, 0x39, false, VK_SPACE},
    {SDL_SCANCODE_MINUS, 0x0C, false, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, 0x0D, false, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, 0x27, false, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, 0x29, false, VK_OEM_3},
    {SDL_SCANCODE_COMMA, 0x33, false, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, 0x34, false, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, 0x35, false, VK_OEM_2},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false, VK_CAPITAL},
    {SDL_SCANCODE_F1, 0x3B, false, VK_F1},
    {SDL_SCANCODE_F2, 0x3C, false, VK_F2},
    {SDL_SCANCODE_F3, 0x3D, false, VK_F3},
    {SDL_SCANCODE_F4, 0x3E, false, VK_F4},
    {SDL_SCANCODE_F5, 0x3F, false, VK_F5},
    {SDL_SCANCODE_F6, 0x40, false, VK_F6},
    {SDL_SCANCODE_F7, 0x41, false, VK_F7},
    {SDL_SCANCODE_F8, 0x42, false, VK_F8},
    {SDL_SCANCODE_F9, 0x43, false, VK_F9},
    {SDL_SCANCODE_F10, 0x44, false, VK_F10},
    {SDL_SCANCODE_F11, 0x57, false, VK_F11},
    {SDL_SCANCODE_F12, 0x58, false, VK_F12},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false, VK_SCROLL},
    // Pause reports 0x45 without the extended bit; Num Lock has it.
    {SDL_SCANCODE_PAUSE, 0x45, false, VK_PAUSE},
    {SDL_SCANCODE_INSERT, 0x52, true, VK_INSERT},
    {SDL_SCANCODE_HOME, 0x47, true, VK_HOME},
    {SDL_SCANCODE_PAGEUP, 0x49, true, VK_PRIOR},
    {SDL_SCANCODE_DELETE, 0x53, true, VK_DELETE},
    {SDL_SCANCODE_END, 0x4F, true, VK_END},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true, VK_NEXT},
    {SDL_SCANCODE_RIGHT, 0x4D, true, VK_RIGHT},
    {SDL_SCANCODE_LEFT, 0x4B, true, VK_LEFT},
    {SDL_SCANCODE_DOWN, 0x50, true, VK_DOWN},
    {SDL_SCANCODE_UP, 0x48, true, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true, VK_RETURN},
    // The keypad's digits and point: with Num Lock off they are navigation keys.
    {SDL_SCANCODE_KP_1, 0x4F, false, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, 0x50, false, VK_NUMPAD2},
    {SDL_SCANCODE_KP_3, 0x51, false, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, 0x4B, false, VK_NUMPAD4},
    {SDL_SCANCODE_KP_5, 0x4C, false, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, 0x4D, false, VK_NUMPAD6},
    {SDL_SCANCODE_KP_7, 0x47, false, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, 0x48, false, VK_NUMPAD8},
    {SDL_SCANCODE_KP_9, 0x49, false, VK_NUMPAD9},
    {SDL_SCANCODE_KP_0, 0x52, false, VK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false, VK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, VK_OEM_102},
    {SDL_SCANCODE_APPLICATION, 0x5D, true, VK_APPS},
    {SDL_SCANCODE_F13, 0x64, false, VK_F13},
    {SDL_SCANCODE_F14, 0x65, false, VK_F14},
    {SDL_SCANCODE_F15, 0x66, false, VK_F15},
    {SDL_SCANCODE_F16, 0x67, false, VK_F16},
    {SDL_SCANCODE_F17, 0x68, false, VK_F17},
    {SDL_SCANCODE_F18, 0x69, false, VK_F18},
    {SDL_SCANCODE_F19, 0x6A, false, VK_F19},
    {SDL_SCANCODE_F20, 0x6B, false, VK_F20},
    {SDL_SCANCODE_F21, 0x6C, false, VK_F21},
    {SDL_SCANCODE_F22, 0x6D, false, VK_F22},
    {SDL_SCANCODE_F23, 0x6E, false, VK_F23},
    {SDL_SCANCODE_F24, 0x76, false, VK_F24},
    // Messages carry the generic modifier keys; the key state also has the sides.
    {SDL_SCANCODE_LCTRL, 0x1D, false, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, 0x2A, false, VK_SHIFT},
    {SDL_SCANCODE_LALT, 0x38, false, VK_MENU},
    {SDL_SCANCODE_LGUI, 0x5B, true, VK_LWIN},
    {SDL_SCANCODE_RCTRL, 0x1D, true, VK_CONTROL},
    {SDL_SCANCODE_RSHIFT, 0x36, false, VK_SHIFT},
    {SDL_SCANCODE_RALT, 0x38, true, VK_MENU},
    {SDL_SCANCODE_RGUI, 0x5C, true, VK_RWIN},
};

// Turns the keypad's digit and point keys into the navigation keys they share and passes every
// other key through unchanged, which lets MapScancode apply it to any key. For example, VK_NUMPAD5
// gives VK_CLEAR and VK_DECIMAL gives VK_DELETE.
UINT KeypadWithoutNumLock(UINT virtualKey) {
  switch (virtualKey) {
    case VK_NUMPAD1:
      return VK_END;
    case VK_NUMPAD2:
      return VK_DOWN;
    case VK_NUMPAD3:
      return VK_NEXT;
    case VK_NUMPAD4:
      return VK_LEFT;
    case VK_NUMPAD5:
      return VK_CLEAR;
    case VK_NUMPAD6:
      return VK_RIGHT;
    case VK_NUMPAD7:
      return VK_HOME;
    case VK_NUMPAD8:
      return VK_UP;
    case VK_NUMPAD9:
      return VK_PRIOR;
    case VK_NUMPAD0:
      return VK_INSERT;
    case VK_DECIMAL:
      return VK_DELETE;
    default:
      return virtualKey;
  }
}

// The US layout's characters of the keys that are not letters.
struct Printable {
  // Letters are not listed here, because CharacterOfKey derives them from Shift and the Caps Lock
  // toggle.
  UINT virtualKey;
  char plain;
  char shifted;
};
// Keyed by virtual key, so the digit rows match the virtual keys '0'..'9'; the keypad operators
// give the same character with or without Shift, and VK_NUMPAD0..9 never reach this table.
const Printable kPrintables[] = {
    {'1', '1', '!'},          {'2', '2', '@'},        {'3', '3', '#'},          {'4', '4', '$'},
    {'5', '5', '%'},          {'6', '6', '^'},        {'7', '7', '&'},          {'8', '8', '*'},
    {'9', '9', '('},          {'0', '0', ')'},        {VK_SPACE, ' ', ' '},     {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PLUS, '=', '+'},  {VK_OEM_4, '[', '{'},   {VK_OEM_6, ']', '}'},     {VK_OEM_5, '\\', '|'},
    {VK_OEM_1, ';', ':'},     {VK_OEM_7, '\'', '"'},  {VK_OEM_3, '`', '~'},     {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},  {VK_OEM_102, '\\', '|'},  {VK_MULTIPLY, '*', '*'},
    {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'}, {VK_DIVIDE, '/', '/'},   {VK_DECIMAL, '.', '.'},
};

// Bit 0x80 of a key's byte is its held flag; the state must have 256 entries, since vk indexes it
// unchecked.
bool Down(const BYTE* state, UINT vk) { return (state[vk] & 0x80) != 0; }

}  // namespace

// A linear search of kTable. An unknown scancode gives all zeros, and a virtual key of 0 means no
// key to the callers.
KeyCode MapScancode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock) {
  for (const Entry& e : kTable) {
    if (e.scancode != scancode) continue;
    UINT vk = e.virtualKey;
    // A letter or digit takes its virtual key from the layout's keycode: if the physical A key
    // yields 'q', vk becomes 'Q'. A keycode outside 'a'..'z' and '0'..'9' (SDLK_UNKNOWN included)
    // keeps the table's value.
    bool letterOrDigit = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (letterOrDigit) {
      if (keycode >= 'a' && keycode <= 'z')
        vk = static_cast<UINT>(keycode - 'a' + 'A');
      else if (keycode >= '0' && keycode <= '9')
        vk = static_cast<UINT>(keycode);
    }
    // Only the keypad rows change. For example, KP_8 with Num Lock off gives VK_UP with scan 0x48
    // and no E0 flag, while the arrow Up gives the same VK_UP with the E0 flag set.
    if (!numLock) vk = KeypadWithoutNumLock(vk);
    return KeyCode{vk, e.scan, e.extended};
  }
  // No row matched.
  return KeyCode{0, 0, false};
}

// Needs both the code and the flag to match: 0x48 without E0 gives KP_8, and with E0 it gives UP.
// For a shared pair the earlier row wins, so 0x2B gives BACKSLASH (not NONUSHASH) and 0x1D gives
// LCTRL.
SDL_Scancode ScancodeFromScan(UINT scanCode, bool extended) {
  for (const Entry& e : kTable)
    if (e.scan == scanCode && e.extended == extended) return e.scancode;
  return SDL_SCANCODE_UNKNOWN;
}

int ControlCharacterOfKey(UINT vk, const BYTE* state) {
  bool ctrl = Down(state, VK_CONTROL);
  bool alt = Down(state, VK_MENU);
  if (ctrl && alt) return -1;  // AltGr: the layout's text input decides
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 1);
    switch (vk) {
      case VK_OEM_4:
        return 27;
      case VK_OEM_5:
        return 28;
      case VK_OEM_6:
        return 29;
      case VK_RETURN:
        return 10;
      case VK_BACK:
        return 127;
      case VK_ESCAPE:
        return 27;
      case VK_SPACE:
        return ' ';
      default:
        return -1;
    }
  }
  // Without Ctrl these four characters come out whatever Shift or Alt say, so Alt+Enter still
  // gives 13.
  switch (vk) {
    case VK_RETURN:
      return 13;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_ESCAPE:
      return 27;
    default:
      return -1;
  }
}

// Control characters come first. After that, any key pressed with Ctrl gives nothing (Ctrl+1 is
// -1).
int CharacterOfKey(UINT vk, UINT scanCode, const BYTE* state) {
  int control = ControlCharacterOfKey(vk, state);
  if (control >= 0) return control;
  if (Down(state, VK_CONTROL)) return -1;
  bool shift = Down(state, VK_SHIFT);
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and the Caps Lock toggle cancel each other out: 'Q' with Shift held and Caps on gives
    // 'q'.
    bool upper = shift != ((state[VK_CAPITAL] & 1) != 0);
    return static_cast<int>(upper ? vk : vk - 'A' + 'a');
  }
  // These virtual keys only occur with Num Lock on; VK_NUMPAD7 gives '7'.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
  for (const Printable& p : kPrintables)
    if (p.virtualKey == vk) return static_cast<unsigned char>(shift ? p.shifted : p.plain);
  // Function keys, arrows, modifiers and the rest give no character.
  return -1;
}

}  // namespace win32impl
