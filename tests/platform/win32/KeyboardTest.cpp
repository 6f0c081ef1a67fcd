// SDL key and text events to keyboard messages: virtual keys, set-1 scan
// codes with the extended bit, the lParam flags, WM_CHAR in Windows-1252,
// and ToAscii agreeing with the characters that arrive.
#include "Win32TestSupport.h"

#include <functional>

namespace {

// Each test gets a shown top-level window that holds the focus, with an empty queue and a cleared
// recorder. Keys pressed through Hold are remembered in held so that TearDown can release them.
class KeyboardTest : public Win32Test {
 protected:
  // The focus assertion guards every test, since pushed keys land on the focus window. Drain and
  // Clear then discard the messages that creating and showing the window produced.
  void SetUp() override {
    Win32Test::SetUp();
    window = CreateTopLevel();
    ShowWindow(window, SW_SHOW);
    ASSERT_EQ(GetFocus(), window);
    Drain();
    recorder.Clear();
  }
  void TearDown() override {
    // Leave no key held for the next test.
    for (SDL_Scancode s : held) PzeWin32_PushKey(window, s, false);
    // Draining after the releases leaves no key-up messages queued for the base tear-down.
    Drain();
    Win32Test::TearDown();
  }
  // Pushes a key down with the modifier state at that press and records it. A test that releases
  // the key itself must clear held, as these tests do, or TearDown pushes the release a second
  // time.
  void Hold(SDL_Scancode s, Uint16 mod) {
    PzeWin32_PushKey(window, s, true, mod);
    held.push_back(s);
  }
  // Drains the whole queue but keeps only messages in the WM_KEYFIRST..WM_KEYLAST range (key downs
  // and ups, WM_CHAR, WM_SYSCHAR and the system variants). Any other message drained with them is
  // dropped.
  std::vector<MSG> KeyMessages() {
    std::vector<MSG> out;
    for (const MSG& m : Drain())
      if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) out.push_back(m);
    return out;
  }
  HWND window = nullptr;
  std::vector<SDL_Scancode> held;
};

// heldFirst lists keys pressed in order before key, each with the modifier state at its own press.
// scan, extended and altContext are the expected lParam bits 16-23, bit 24 and bit 29.
struct KeyCase {
  const char* name;
  std::vector<std::pair<SDL_Scancode, Uint16>> heldFirst;
  SDL_Scancode key;
  Uint16 mod;
  UINT message;
  UINT virtualKey;
  UINT scan;
  bool extended;
  bool altContext;
};

// Each case holds its modifier keys, sends one key down and reads the lParam fields. Keypad enter
// and main enter share VK_RETURN and scan 0x1C, and only the extended bit tells them apart. Pause
// and num lock share 0x45, and only num lock is extended. Keypad 8 gives VK_NUMPAD8 with KMOD_NUM
// and VK_UP without it; either way it is not extended, unlike the up arrow on the same scan 0x48.
TEST_F(KeyboardTest, KeyDownsCarryVirtualKeyScanCodeAndFlags) {
  const KeyCase cases[] = {
      {"letter", {}, SDL_SCANCODE_A, 0, WM_KEYDOWN, 'A', 0x1E, false, false},
      {"digit", {}, SDL_SCANCODE_1, 0, WM_KEYDOWN, '1', 0x02, false, false},
      {"up arrow", {}, SDL_SCANCODE_UP, 0, WM_KEYDOWN, VK_UP, 0x48, true, false},
      {"left arrow", {}, SDL_SCANCODE_LEFT, 0, WM_KEYDOWN, VK_LEFT, 0x4B, true, false},
      {"F1", {}, SDL_SCANCODE_F1, 0, WM_KEYDOWN, VK_F1, 0x3B, false, false},
      {"F11", {}, SDL_SCANCODE_F11, 0, WM_KEYDOWN, VK_F11, 0x57, false, false},
      {"delete", {}, SDL_SCANCODE_DELETE, 0, WM_KEYDOWN, VK_DELETE, 0x53, true, false},
      {"keypad enter", {}, SDL_SCANCODE_KP_ENTER, 0, WM_KEYDOWN, VK_RETURN, 0x1C, true, false},
      {"main enter", {}, SDL_SCANCODE_RETURN, 0, WM_KEYDOWN, VK_RETURN, 0x1C, false, false},
      {"right ctrl", {}, SDL_SCANCODE_RCTRL, KMOD_RCTRL, WM_KEYDOWN, VK_CONTROL, 0x1D, true, false},
      {"left shift", {}, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, WM_KEYDOWN, VK_SHIFT, 0x2A, false, false},
      {"right shift", {}, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, WM_KEYDOWN, VK_SHIFT, 0x36, false, false},
      {"num lock", {}, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, WM_KEYDOWN, VK_NUMLOCK, 0x45, true, false},
      {"pause", {}, SDL_SCANCODE_PAUSE, 0, WM_KEYDOWN, VK_PAUSE, 0x45, false, false},
      {"keypad 8 with num lock", {}, SDL_SCANCODE_KP_8, KMOD_NUM, WM_KEYDOWN, VK_NUMPAD8, 0x48, false, false},
      {"keypad 8 without num lock", {}, SDL_SCANCODE_KP_8, 0, WM_KEYDOWN, VK_UP, 0x48, false, false},
      {"F10 alone is a system key", {}, SDL_SCANCODE_F10, 0, WM_SYSKEYDOWN, VK_F10, 0x44, false, false},
      {"alt itself", {}, SDL_SCANCODE_LALT, KMOD_LALT, WM_SYSKEYDOWN, VK_MENU, 0x38, false, true},
      {"alt+x", {{SDL_SCANCODE_LALT, KMOD_LALT}}, SDL_SCANCODE_X, KMOD_LALT, WM_SYSKEYDOWN, 'X', 0x2D, false, true},
      {"alt+enter", {{SDL_SCANCODE_LALT, KMOD_LALT}}, SDL_SCANCODE_RETURN, KMOD_LALT, WM_SYSKEYDOWN, VK_RETURN, 0x1C,
       false, true},
      {"ctrl+alt+x is no system key",
       {{SDL_SCANCODE_LCTRL, KMOD_LCTRL}, {SDL_SCANCODE_LALT, KMOD_LCTRL | KMOD_LALT}},
       SDL_SCANCODE_X,
       KMOD_LCTRL | KMOD_LALT,
       WM_KEYDOWN,
       'X',
       0x2D,
       false,
       false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [s, mod] : c.heldFirst) Hold(s, mod);
    // Draining here discards the held keys' own messages, so only the case key's message is
    // counted.
    Drain();
    PzeWin32_PushKey(window, c.key, true, c.mod);
    std::vector<MSG> keys = KeyMessages();
    // Exactly one message, because no text is pushed and so no WM_CHAR follows the key down.
    ASSERT_EQ(keys.size(), 1u);
    const MSG& m = keys[0];
    EXPECT_EQ(m.hwnd, window);
    EXPECT_EQ(m.message, c.message);
    EXPECT_EQ(m.wParam, c.virtualKey);
    // Worked lParams: the letter A gives 1 | 0x1E<<16 = 0x001E0001. The up arrow adds bit 24,
    // giving 0x01480001. Alt+x gives 1 | 0x2D<<16 | 1<<29 = 0x202D0001.
    EXPECT_EQ(m.lParam & 0xFFFF, 1) << "repeat count";
    EXPECT_EQ((m.lParam >> 16) & 0xFF, static_cast<LPARAM>(c.scan));
    EXPECT_EQ(((m.lParam >> 24) & 1) != 0, c.extended);
    EXPECT_EQ(((m.lParam >> 29) & 1) != 0, c.altContext);
    EXPECT_EQ((m.lParam >> 30) & 1, 0) << "previous state";
    EXPECT_EQ((m.lParam >> 31) & 1, 0) << "transition";
    // Held keys are released in reverse order of pressing. held is cleared because they are
    // released by hand here, and the drain leaves the next case an empty queue.
    PzeWin32_PushKey(window, c.key, false, c.mod);
    for (auto it = c.heldFirst.rbegin(); it != c.heldFirst.rend(); ++it) PzeWin32_PushKey(window, it->first, false);
    held.clear();
    Drain();
  }
}

// The fourth argument true marks a key down as a repeat. Bit 30 is the previous state and bit 31
// the transition, so the pairs read 0, 1 and 3 as the comments say.
TEST_F(KeyboardTest, RepeatAndReleaseSetPreviousStateAndTransition) {
  PzeWin32_PushKey(window, SDL_SCANCODE_B, true);
  PzeWin32_PushKey(window, SDL_SCANCODE_B, true, 0, true);
  PzeWin32_PushKey(window, SDL_SCANCODE_B, false);
  std::vector<MSG> keys = KeyMessages();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ((keys[0].lParam >> 30) & 3, 0);
  EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ((keys[1].lParam >> 30) & 3, 1) << "a repeat was down before";
  EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ((keys[2].lParam >> 30) & 3, 3) << "a release was down and goes up";
}

// While Alt is down, downs and ups alike come as system messages. The last Alt release is pushed
// with no modifier and is still WM_SYSKEYUP. held is cleared because Alt is released by hand.
TEST_F(KeyboardTest, ReleaseWhileAltIsHeldIsSystemKeyUp) {
  Hold(SDL_SCANCODE_LALT, KMOD_LALT);
  PzeWin32_PushKey(window, SDL_SCANCODE_X, true, KMOD_LALT);
  PzeWin32_PushKey(window, SDL_SCANCODE_X, false, KMOD_LALT);
  PzeWin32_PushKey(window, SDL_SCANCODE_LALT, false, 0);
  held.clear();
  std::vector<UINT> kinds;
  for (const MSG& m : KeyMessages()) kinds.push_back(m.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP}));
}

TEST_F(KeyboardTest, TextInputBecomesWindows1252Characters) {
  struct TextCase {
    const char* utf8;
    std::vector<int> characters;
  };
  // 233 keeps its value, while the euro, ligature and dash land in 0x80-0x9F, where Windows-1252
  // places them. A string of several characters gives one WM_CHAR per character, in order.
  const TextCase cases[] = {
      {"a", {'a'}},
      {"\xC3\xA9", {233}},           // e acute
      {"\xE2\x82\xAC", {0x80}},      // euro sign
      {"\xC5\x93", {0x9C}},          // oe ligature
      {"\xC5\x82", {}},              // l with stroke: not in the code page
      {"a\xE2\x80\x94" "b", {'a', 0x97, 'b'}},  // em dash between letters
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    PzeWin32_PushKey(window, SDL_SCANCODE_E, true);
    PzeWin32_PushText(window, c.utf8);
    PzeWin32_PushKey(window, SDL_SCANCODE_E, false);
    std::vector<MSG> keys = KeyMessages();
    // The two extra messages are the E down and E up around the characters. A character missing
    // from the code page leaves just those two.
    ASSERT_EQ(keys.size(), c.characters.size() + 2);
    EXPECT_EQ(keys.front().message, static_cast<UINT>(WM_KEYDOWN));
    for (size_t i = 0; i < c.characters.size(); ++i) {
      EXPECT_EQ(keys[i + 1].message, static_cast<UINT>(WM_CHAR));
      EXPECT_EQ(keys[i + 1].wParam, static_cast<WPARAM>(c.characters[i]));
      EXPECT_EQ(keys[i + 1].lParam, keys.front().lParam) << "a character carries its key's flags";
    }
    EXPECT_EQ(keys.back().message, static_cast<UINT>(WM_KEYUP));
  }
}

// Dispatches everything and records what WM_CHAR/WM_SYSCHAR carried and what
// ToAscii said while each key down was handled.
struct CharacterLog {
  // Pairs of message kind and wParam, in the order they were dispatched.
  std::vector<std::pair<UINT, WPARAM>> characters;
  std::vector<int> toAscii;  // -1 for no character
};

// Handlers replace the recorder's behavior for three messages. Pump dispatches them, unlike Drain,
// so the handlers run while each message is handled.
TEST_F(KeyboardTest, TranslatedCharactersAndToAsciiAgree) {
  CharacterLog log;
  auto onKeyDown = [&log](HWND hwnd, WPARAM wParam, LPARAM lParam) -> LRESULT {
    BYTE state[256];
    GetKeyboardState(state);
    WORD out = 0;
    // HIWORD(lParam) passes the scan code in its low byte with the extended and transition flags
    // above, the same form used directly in ToAsciiTest.
    int n = ToAscii(static_cast<UINT>(wParam), HIWORD(lParam), state, &out, 0);
    // Only a result of exactly one character keeps the low byte. Zero or any other count is logged
    // as -1.
    log.toAscii.push_back(n == 1 ? (out & 0xFF) : -1);
    return 0;
  };
  recorder.handlers[WM_KEYDOWN] = onKeyDown;
  recorder.handlers[WM_CHAR] = [&log](HWND, WPARAM w, LPARAM) -> LRESULT {
    log.characters.push_back({WM_CHAR, w});
    return 0;
  };
  recorder.handlers[WM_SYSCHAR] = [&log](HWND, WPARAM w, LPARAM) -> LRESULT {
    log.characters.push_back({WM_SYSCHAR, w});
    return 0;
  };

  struct Case {
    const char* name;
    std::vector<std::pair<SDL_Scancode, Uint16>> heldFirst;
    SDL_Scancode key;
    Uint16 mod;
    const char* text;  // the desktop's text input for the key, or null
    std::vector<std::pair<UINT, WPARAM>> characters;
    // -2 marks a case whose ToAscii result is not checked.
    int toAscii;
  };
  // Enter, backspace, tab and escape give WM_CHAR with no text event at all. Ctrl with a letter
  // gives the letter's place in the alphabet: a 1, c 3, z 26. With ctrl held, the stray text "c"
  // adds no second character. Alt+x turns its text into WM_SYSCHAR.
  const Case cases[] = {
      {"a", {}, SDL_SCANCODE_A, 0, "a", {{WM_CHAR, 'a'}}, 'a'},
      {"e acute", {}, SDL_SCANCODE_2, 0, "\xC3\xA9", {{WM_CHAR, 233}}, 233},
      {"up arrow gives none", {}, SDL_SCANCODE_UP, 0, nullptr, {}, -1},
      {"F1 gives none", {}, SDL_SCANCODE_F1, 0, nullptr, {}, -1},
      {"unrepresentable gives none", {}, SDL_SCANCODE_L, 0, "\xC5\x82", {}, -1},
      {"enter", {}, SDL_SCANCODE_RETURN, 0, nullptr, {{WM_CHAR, 13}}, 13},
      {"backspace", {}, SDL_SCANCODE_BACKSPACE, 0, nullptr, {{WM_CHAR, 8}}, 8},
      {"tab", {}, SDL_SCANCODE_TAB, 0, nullptr, {{WM_CHAR, 9}}, 9},
      {"escape", {}, SDL_SCANCODE_ESCAPE, 0, nullptr, {{WM_CHAR, 27}}, 27},
      {"ctrl+a", {{SDL_SCANCODE_LCTRL, KMOD_LCTRL}}, SDL_SCANCODE_A, KMOD_LCTRL, nullptr, {{WM_CHAR, 1}}, 1},
      {"ctrl+z", {{SDL_SCANCODE_RCTRL, KMOD_RCTRL}}, SDL_SCANCODE_Z, KMOD_RCTRL, nullptr, {{WM_CHAR, 26}}, 26},
      {"ctrl+c with stray text", {{SDL_SCANCODE_LCTRL, KMOD_LCTRL}}, SDL_SCANCODE_C, KMOD_LCTRL, "c",
       {{WM_CHAR, 3}}, 3},
      {"alt+x", {{SDL_SCANCODE_LALT, KMOD_LALT}}, SDL_SCANCODE_X, KMOD_LALT, "x", {{WM_SYSCHAR, 'x'}}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [s, mod] : c.heldFirst) Hold(s, mod);
    // The held keys are pumped before the log is reset, so their own key downs add no ToAscii
    // entries.
    Pump();
    log = CharacterLog{};
    PzeWin32_PushKey(window, c.key, true, c.mod);
    if (c.text) PzeWin32_PushText(window, c.text);
    PzeWin32_PushKey(window, c.key, false, c.mod);
    Pump();
    EXPECT_EQ(log.characters, c.characters);
    if (c.toAscii != -2) {  // system keys are not WM_KEYDOWN
      // Exactly one entry: only the case key's WM_KEYDOWN reaches the handler after the reset.
      ASSERT_EQ(log.toAscii.size(), 1u);
      EXPECT_EQ(log.toAscii[0], c.toAscii);
    }
    for (auto it = c.heldFirst.rbegin(); it != c.heldFirst.rend(); ++it) PzeWin32_PushKey(window, it->first, false);
    held.clear();
    Pump();
  }
}

// With no message being handled, ToAscii reads only the array it is given. Its high bit (0x80)
// marks a key down and its low bit (0x01) a toggle. Scan 0x10 goes with 'Q' and 0x02 with '1'.
TEST(ToAsciiTest, WithoutAKeyDownFollowsTheKeyState) {
  BYTE state[256] = {};
  WORD out = 0;
  EXPECT_EQ(ToAscii('Q', 0x10, state, &out, 0), 1);
  EXPECT_EQ(out, 'q');
  state[VK_SHIFT] = 0x80;
  EXPECT_EQ(ToAscii('Q', 0x10, state, &out, 0), 1);
  EXPECT_EQ(out, 'Q');
  EXPECT_EQ(ToAscii('1', 0x02, state, &out, 0), 1);
  EXPECT_EQ(out, '!');
  state[VK_SHIFT] = 0;
  state[VK_CAPITAL] = 0x01;
  EXPECT_EQ(ToAscii('Q', 0x10, state, &out, 0), 1);
  EXPECT_EQ(out, 'Q');
  state[VK_CONTROL] = 0x80;
  EXPECT_EQ(ToAscii('Q', 0x10, state, &out, 0), 1);
  // Ctrl with Q gives 17, Q's place in the alphabet, even with caps lock on. Ctrl with a digit
  // gives no character.
  EXPECT_EQ(out, 17);
  EXPECT_EQ(ToAscii('1', 0x02, state, &out, 0), 0);
  // 0x148 is scan 0x48 with the extended flag 0x100. In 0x8010 the top bit marks a release.
  EXPECT_EQ(ToAscii(VK_UP, 0x148, state, &out, 0), 0);
  EXPECT_EQ(ToAscii('Q', 0x8010, state, &out, 0), 0) << "a key going up gives nothing";
}

// A held right shift shows both as VK_SHIFT and as VK_RSHIFT, and VK_LSHIFT stays zero.
// GetKeyState reports a key as down through a negative result.
TEST_F(KeyboardTest, KeyStateFollowsTheEvents) {
  Hold(SDL_SCANCODE_RSHIFT, KMOD_RSHIFT);
  Drain();
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_RSHIFT) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "high bit set";
  PzeWin32_PushKey(window, SDL_SCANCODE_RSHIFT, false);
  held.clear();
  Drain();
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);

  // After a press and release carrying KMOD_CAPS the toggle bit is 1. After a second pair carrying
  // no modifier it is 0.
  PzeWin32_PushKey(window, SDL_SCANCODE_CAPSLOCK, true, KMOD_CAPS);
  PzeWin32_PushKey(window, SDL_SCANCODE_CAPSLOCK, false, KMOD_CAPS);
  Drain();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "caps lock toggled on";
  PzeWin32_PushKey(window, SDL_SCANCODE_CAPSLOCK, true, 0);
  PzeWin32_PushKey(window, SDL_SCANCODE_CAPSLOCK, false, 0);
  Drain();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

// Events that arrive in one batch (one frame's pump) are handled one message
// at a time: GetKeyState and GetKeyboardState show the keys as each message
// left them, GetAsyncKeyState as the whole batch left them.
TEST_F(KeyboardTest, KeyStateIsThatOfTheMessageBeingHandled) {
  // The shift state read three ways, plus the left button, as seen by one handler call.
  struct Seen {
    bool shift, shiftInKeyboardState, shiftNow, button;
  };
  std::vector<std::pair<UINT, Seen>> seen;
  // Builds a handler for one message kind that samples all four states during its own dispatch.
  auto record = [&seen](UINT message) {
    return [&seen, message](HWND, WPARAM, LPARAM) -> LRESULT {
      BYTE state[256];
      GetKeyboardState(state);
      seen.push_back({message,
                      {GetKeyState(VK_SHIFT) < 0, (state[VK_SHIFT] & 0x80) != 0,
                       (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0, GetKeyState(VK_LBUTTON) < 0}});
      return 0;
    };
  };
  recorder.handlers[WM_CHAR] = record(WM_CHAR);
  recorder.handlers[WM_LBUTTONDOWN] = record(WM_LBUTTONDOWN);
  recorder.handlers[WM_LBUTTONUP] = record(WM_LBUTTONUP);

  struct Case {
    const char* name;
    std::function<void()> push;
    std::vector<std::pair<UINT, Seen>> expected;
  };
  // In the first case the batch ends with shift released, so GetAsyncKeyState says up while the
  // WM_CHAR from tab still sees shift down. In the third case only the async state shows the later
  // shift press.
  const Case cases[] = {
      {"shift released after the tab",
       [this] {
         PzeWin32_PushKey(window, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
         PzeWin32_PushKey(window, SDL_SCANCODE_TAB, true, KMOD_LSHIFT);
         PzeWin32_PushKey(window, SDL_SCANCODE_TAB, false, KMOD_LSHIFT);
         PzeWin32_PushKey(window, SDL_SCANCODE_LSHIFT, false);
       },
       {{WM_CHAR, {true, true, false, false}}}},
      {"shift released before the tab",
       [this] {
         PzeWin32_PushKey(window, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
         PzeWin32_PushKey(window, SDL_SCANCODE_LSHIFT, false);
         PzeWin32_PushKey(window, SDL_SCANCODE_TAB, true);
         PzeWin32_PushKey(window, SDL_SCANCODE_TAB, false);
       },
       {{WM_CHAR, {false, false, false, false}}}},
      {"shift pressed after the tab",
       [this] {
         PzeWin32_PushKey(window, SDL_SCANCODE_TAB, true);
         PzeWin32_PushKey(window, SDL_SCANCODE_TAB, false);
         PzeWin32_PushKey(window, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
       },
       {{WM_CHAR, {false, false, true, false}}}},
      {"a click within one batch",
       [this] {
         PzeWin32_PushMouseButton(window, 10, 10, SDL_BUTTON_LEFT, true);
         PzeWin32_PushMouseButton(window, 10, 10, SDL_BUTTON_LEFT, false);
       },
       {{WM_LBUTTONDOWN, {false, false, false, true}}, {WM_LBUTTONUP, {false, false, false, false}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.push();
    // Each case's events are pushed first and pumped as one batch, which is what separates
    // per-message state from the batch's end state.
    Pump();
    ASSERT_EQ(seen.size(), c.expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].first, c.expected[i].first) << i;
      const Seen& got = seen[i].second;
      const Seen& want = c.expected[i].second;
      EXPECT_EQ(got.shift, want.shift) << "GetKeyState, message " << i;
      // The GetKeyboardState reading is held to the same expectation as GetKeyState, so the two
      // must agree.
      EXPECT_EQ(got.shiftInKeyboardState, want.shift) << "GetKeyboardState, message " << i;
      EXPECT_EQ(got.shiftNow, want.shiftNow) << "GetAsyncKeyState, message " << i;
      EXPECT_EQ(got.button, want.button) << "GetKeyState(VK_LBUTTON), message " << i;
    }
    // The third case leaves shift down, so every case ends with a release before the next starts.
    PzeWin32_PushKey(window, SDL_SCANCODE_LSHIFT, false);
    Pump();
  }
}

// With no handler of its own, the window's default procedure turns Alt+F4 into WM_SYSCOMMAND with
// SC_CLOSE, then WM_CLOSE, then WM_DESTROY, and the window is gone.
TEST_F(KeyboardTest, AltF4ClosesTheWindowThroughTheDefaultProcedure) {
  Hold(SDL_SCANCODE_LALT, KMOD_LALT);
  PzeWin32_PushKey(window, SDL_SCANCODE_F4, true, KMOD_LALT);
  Pump();
  EXPECT_FALSE(IsWindow(window));
  std::vector<UINT> kinds = recorder.Kinds({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(recorder.Only({WM_SYSCOMMAND})[0].wParam, static_cast<WPARAM>(SC_CLOSE));
}

TEST_F(KeyboardTest, KeysGoToTheFocusWindow) {
  // The keys are pushed at the top-level window, yet the focused child is the one that receives
  // them.
  HWND child = CreateChild(window, 0, 0, 50, 50);
  SetFocus(child);
  Drain();
  PzeWin32_PushKey(window, SDL_SCANCODE_K, true);
  std::vector<MSG> keys = KeyMessages();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].hwnd, child);
  PzeWin32_PushKey(window, SDL_SCANCODE_K, false);
}

// Keys typed ahead of a focus change (Tab moving between dialog controls)
// reach the window that has the focus when each key is retrieved.
TEST_F(KeyboardTest, TypedAheadKeysFollowAFocusChange) {
  // PeekMessageA takes only the K down, routed to first. After the focus moves, the other five
  // messages go to second: WM_CHAR k, K up, then J down, WM_CHAR j and J up. So the target is
  // chosen when each message is retrieved, not when the event is pushed.
  HWND first = CreateChild(window, 0, 0, 50, 50);
  HWND second = CreateChild(window, 60, 0, 50, 50);
  SetFocus(first);
  Drain();
  PzeWin32_PushKey(window, SDL_SCANCODE_K, true);
  PzeWin32_PushText(window, "k");
  PzeWin32_PushKey(window, SDL_SCANCODE_K, false);
  PzeWin32_PushKey(window, SDL_SCANCODE_J, true);
  PzeWin32_PushText(window, "j");
  PzeWin32_PushKey(window, SDL_SCANCODE_J, false);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(m.hwnd, first);
  SetFocus(second);
  std::vector<MSG> rest = KeyMessages();
  ASSERT_EQ(rest.size(), 5u);
  for (const MSG& k : rest) EXPECT_EQ(k.hwnd, second) << std::hex << k.message;
  EXPECT_EQ(rest[0].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(rest[0].wParam, static_cast<WPARAM>('k'));
  // A window filter sees the keys now addressed to it.
  SetFocus(first);
  PzeWin32_PushKey(window, SDL_SCANCODE_K, true);
  PzeWin32_PushKey(window, SDL_SCANCODE_K, false);
  EXPECT_TRUE(Drain(second).empty());
  EXPECT_EQ(Drain(first).size(), 2u);
}

}  // namespace
