// The system functions that need a running game: "KeyDown" against the
// window layer's key state, "ReadTextFile" of the game's data, and
// "SetCurrentDirectory" with loose files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/CGameWindow.h"
#include "render/CResourceCache.h"
#include "support/RunningGame.h"

namespace {

// Each test gets a fresh RunningGame; a failed start is fatal in SetUp, so gtest skips the test
// body.
class SystemGameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.Start()); }
  // These are static forwards to RunningGame's own evaluators and read no fixture state; Value
  // gives a script expression's result as text, and ErrorOf gives the error text of running code,
  // or "" when it succeeds.
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }
  static std::string ErrorOf(const std::string& code) { return RunningGame::ErrorOf(code); }

  // The native handle of the game's window, which is the target of every pushed event below.
  HWND Window() { return game.game().GetGameWindow()->GetHandle(); }
  // Pushes one key event to the game window and pumps the game's messages once, so the event is
  // handled before the next script probe reads the key state.
  void Key(SDL_Scancode key, bool down, Uint16 modifiers = 0) {
    PzeWin32_PushKey(Window(), key, down, modifiers);
    game.game().MessagePump(0, 0);
  }
  // Pushes a focus-gained event and pumps it; the key tests need the game active, and the next
  // test shows that KeyDown reads nothing while it is not.
  void Activate() {
    PzeWin32_PushWindowEvent(Window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    game.game().MessagePump(0, 0);
  }

  RunningGame game;
};

}  // namespace

// Every case presses one key, then releases it, and probes KeyDown with each code in the case's
// two lists.
TEST_F(SystemGameTest, KeyDownTestsTheKeyOfEachCode) {
  Activate();
  ASSERT_TRUE(game.game().IsActive());
  // The modifiers go with the press only, because the release in the loop passes none.
  const struct {
    SDL_Scancode key;
    Uint16 modifiers;
    const char* codes;     // codes that test this key
    const char* others;    // codes that do not
  } kCases[] = {
      {SDL_SCANCODE_A, 0, "97, 65", "66, 98, 0x1E00"},
      {SDL_SCANCODE_Z, 0, "122, 90", "97"},
      {SDL_SCANCODE_7, 0, "55", "0x0800"},
      {SDL_SCANCODE_BACKSPACE, 0, "BACKSPACE", "TAB"},
      {SDL_SCANCODE_RETURN, 0, "ENTER", "SPACEBAR"},
      {SDL_SCANCODE_ESCAPE, 0, "ESCAPE", "ENTER"},
      {SDL_SCANCODE_SPACE, 0, "SPACEBAR", "ESCAPE"},
      {SDL_SCANCODE_LCTRL, KMOD_LCTRL, "CTRL", "LSHIFT"},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, "LSHIFT", "RSHIFT"},
      {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, "RSHIFT", "LSHIFT"},
      {SDL_SCANCODE_HOME, 0, "HOME", "END"},
      {SDL_SCANCODE_UP, 0, "UP", "DOWN"},
      {SDL_SCANCODE_PAGEUP, 0, "PAGE_UP", "PAGE_DOWN"},
      {SDL_SCANCODE_LEFT, 0, "LEFT", "RIGHT"},
      {SDL_SCANCODE_RIGHT, 0, "RIGHT", "LEFT"},
      {SDL_SCANCODE_END, 0, "END", "HOME"},
      {SDL_SCANCODE_DOWN, 0, "DOWN", "UP"},
      {SDL_SCANCODE_PAGEDOWN, 0, "PAGE_DOWN", "PAGE_UP"},
      {SDL_SCANCODE_INSERT, 0, "INSERT", "DELETE"},
      {SDL_SCANCODE_DELETE, 0, "DELETE", "INSERT"},
      // Codes without a key in the table never count as held.
      {SDL_SCANCODE_F1, 0, "", "F1"},
      {SDL_SCANCODE_TAB, 0, "", "TAB"},
      {SDL_SCANCODE_KP_5, 0, "", "NUMPAD5"},
  };
  for (const auto& c : kCases) {
    // Builds a script array of the held codes followed by the others; for the A case it is "[97,
    // 65].concat([66, 98, 0x1E00])".
    const std::string all = std::string("[") + c.codes + "].concat([" + c.others + "])";
    // Maps each code to 1 when KeyDown is true and 0 otherwise, then joins the digits; for the A
    // case with the key held this gives "11000".
    const std::string probe = "(function () { return " + all + ".map(function (k) { return KeyDown(k) ? 1 : 0; }).join(''); })()";
    // Counts the held codes as commas plus one, and an empty list as zero rather than one; "97,
    // 65" gives 2.
    const size_t held = std::string(c.codes).empty() ? 0 : std::count(c.codes, c.codes + std::strlen(c.codes), ',') + 1;
    // There is no empty check here because every case lists at least one other code; "97" gives 1.
    const size_t free = std::count(c.others, c.others + std::strlen(c.others), ',') + 1;
    // Before the press, every code reads 0.
    EXPECT_EQ(Value(probe), std::string(free + held, '0')) << c.codes << " up";
    Key(c.key, true, c.modifiers);
    // The held codes come first in the array, so the expected string is held ones then free zeros:
    // "11" + "000" for the A case.
    EXPECT_EQ(Value(probe), std::string(held, '1') + std::string(free, '0')) << c.codes << " down";
    Key(c.key, false);
    EXPECT_EQ(Value(probe), std::string(free + held, '0')) << c.codes << " released";
  }
  // A string argument is a TypeError while the game is active; only the first 17 characters are
  // compared, so the rest of the message can vary.
  EXPECT_EQ(ErrorOf("KeyDown('a')").substr(0, 17), "ERROR: TypeError:");
}

TEST_F(SystemGameTest, WhileAnotherWindowIsActiveNoKeyIsHeld) {
  Activate();
  Key(SDL_SCANCODE_A, true);
  ASSERT_EQ(Value("KeyDown(97)"), "true");
  // Losing focus is pumped like any other event and makes IsActive false.
  PzeWin32_PushWindowEvent(Window(), SDL_WINDOWEVENT_FOCUS_LOST);
  game.game().MessagePump(0, 0);
  ASSERT_FALSE(game.game().IsActive());
  // While inactive, a string argument gives false instead of the TypeError it gives while active,
  // so no argument is checked in this state.
  EXPECT_EQ(Value("[KeyDown(97), KeyDown('not even read')].join()"), "false,false");
}

TEST_F(SystemGameTest, ReadTextFileGivesTheBytesUnchanged) {
  // The length 35 keeps the zero byte and the bytes after it, which a plain C-string constructor
  // would cut off: 3 + 10 + 10 + 1 + 10 + 1 = 35.
  const std::string bytes = std::string("\xEF\xBB\xBFline one\r\nline two\r\n\0after zero\xFF", 35);
  game.Write("text.txt", bytes);
  game.Write("empty.txt", "");
  // The result is kept in the global t so its raw buffer can be compared below.
  ASSERT_EQ(ErrorOf("var t = ReadTextFile('text.txt');"), "");
  duk_context* ctx = ScriptHost_GetContext();
  // duk_get_lstring reads the buffer together with its length, so the embedded zero is not taken
  // as the end.
  duk_get_global_string(ctx, "t");
  duk_size_t length = 0;
  const char* text = duk_get_lstring(ctx, -1, &length);
  // ScriptHost_BytesOf maps the heap string back to bytes, which must equal the file byte for
  // byte.
  EXPECT_EQ(ScriptHost_BytesOf(text, length), bytes);
  // Pops the global pushed by duk_get_global_string, leaving the stack as it was.
  duk_pop(ctx);
  // The name matches regardless of case, an empty file gives length 0, and "\\\\" in C++ becomes
  // one backslash in the script string, so the DATA-prefixed path names the same file.
  EXPECT_EQ(Value("[ReadTextFile('EMPTY.TXT').length, ReadTextFile('DATA\\\\text.txt') === t]"), "0,true");
  // A missing file throws a plain Error that carries return code -1.
  EXPECT_EQ(ErrorOf("ReadTextFile('missing.txt')"), "ERROR: Error: error (rc -1)");
  // A number instead of a name is a TypeError.
  EXPECT_EQ(ErrorOf("ReadTextFile(1)").substr(0, 17), "ERROR: TypeError:");
}

TEST_F(SystemGameTest, SetCurrentDirectorySwitchesLooseFiles) {
  CResourceCache* cache = game.game().GetResourceCache();
  // The saves folder sits in the game folder, apart from the files that game.Write puts in place.
  std::filesystem::create_directories(game.folder() / "saves");
  // Both copies of only.pzs set where to a different text, so Import shows which copy it ran.
  game.Write("only.pzs", "var where = 'data';\n");
  std::ofstream(game.folder() / "saves" / "only.pzs") << "var where = 'loose';\n";
  // A non-string argument returns false instead of throwing, and loose files stay off.
  EXPECT_EQ(Value("SetCurrentDirectory(5)"), "false");
  EXPECT_FALSE(cache->GetLooseFiles());
  // The comma expression runs Import and then yields where.
  EXPECT_EQ(Value("(Import('only'), where)"), "data");
  // 'SAVES' finds the folder 'saves'; the switch turns loose files on and moves the process's
  // current directory.
  EXPECT_EQ(Value("SetCurrentDirectory('SAVES')"), "true");
  EXPECT_TRUE(cache->GetLooseFiles());
  EXPECT_EQ(std::filesystem::current_path(), game.folder() / "saves");
  // Import now runs the loose copy, and GetCurrentDirectory gives the full path of the new
  // directory.
  EXPECT_EQ(Value("[(Import('only'), where), GetCurrentDirectory() === '" + (game.folder() / "saves").string() + "']"),
            "loose,true");
  // A failed switch returns false and turns loose files off, but leaves the current directory
  // where it was.
  EXPECT_EQ(Value("SetCurrentDirectory('no such folder')"), "false");
  EXPECT_FALSE(cache->GetLooseFiles());
  EXPECT_EQ(std::filesystem::current_path(), game.folder() / "saves");
  // Puts the process back in the game folder, which this test had left.
  std::filesystem::current_path(game.folder());
}

// A UTF-16 file's byte-order mark (FF FE) would start a symbol: the text is
// a string whose first character is U+00FF, and it writes back as the file.
// A UTF-8 file is held exactly as its bytes, as always.
TEST_F(SystemGameTest, ReadTextFileOfAnyEncodingIsAString) {
  // Ten bytes: the two mark bytes, then h, i, CR and LF, each followed by a zero byte.
  const std::string utf16 = std::string("\xFF\xFEh\0i\0\r\0\n\0", 10);
  const std::string utf8 = "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC\r\n";
  game.Write("utf16.txt", utf16);
  game.Write("utf8.txt", utf8);
  // The script string has one character per byte: a length of 10, codes 255 and 254 for the first
  // two bytes, then "h". WriteRaw then writes those characters back to copy.txt.
  EXPECT_EQ(Value("(function () { var t = ReadTextFile('utf16.txt');"
                  " var w = new FileWriter('copy.txt'); w.WriteRaw(t); w.Close();"
                  " return [typeof t, t.length, t.charCodeAt(0), t.charCodeAt(1), t.substring(2, 3)].join(); })()"),
            std::string("string,10,255,254,h"));
  std::ifstream copy("copy.txt", std::ios::binary);  // written in the game's folder, the current one
  // The copy equals the original bytes, so reading and writing back loses nothing.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), utf16);
  ASSERT_EQ(ErrorOf("var u = ReadTextFile('utf8.txt');"), "");
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, "u");
  duk_size_t length = 0;
  const char* text = duk_get_lstring(ctx, -1, &length);
  // The raw buffer of the heap string is the file exactly, the leading three bytes included.
  EXPECT_EQ(std::string(text, length), utf8);
  duk_pop(ctx);
  // In script, the same string compares equal to the characters that the bytes encode, with the
  // leading three bytes as one character.
  EXPECT_EQ(Value("u === '\\ufeffcaf\\u00e9 \\u20ac\\r\\n'"), "true");
}
