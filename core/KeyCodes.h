// Key codes as the game window produces them and "ReadKey" returns them:
// a character is its signed 8-bit code (code-page characters 128..255 arrive
// as -128..-1); a key without a character is its 8-bit scan code << 8 (the
// up arrow is 0x4800); Alt with a letter A..Z is 0x100 plus the upper-case
// letter; F10 is 0x4400. 0 is never produced: "ReadKey" answers 0 for none.
#pragma once

constexpr int KEY_STACK_SIZE = 128;
constexpr int KEYCODE_NONE = 0;
constexpr int KEYCODE_ALT_LETTER = 0x100;
constexpr int KEYCODE_F10 = 0x4400;

// The code of a key that gives no character: its scan code (bits 16..23 of a
// key message's lParam, without the extended-key bit) shifted left by 8.
constexpr int KeyCodeFromScanCode(unsigned scanCode) { return int(scanCode & 0xFF) << 8; }
// The code of a character: its byte as a signed 8-bit value.
constexpr int KeyCodeFromChar(unsigned character) { return int(static_cast<signed char>(character & 0xFF)); }
