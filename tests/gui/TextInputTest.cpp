// Text inputs on their own (no game, no script; Shift and Ctrl are up):
// typing into each kind with validation and undo, the numeric clean-up and
// limits, deleting, stepping with Up and Down at the int32 limits, printing
// numbers, the maximum length, the clipboard shortcuts through SDL's
// clipboard, and the draws of the text runs. Shift selections, "onChange"
// and handlers that destroy the input are tested through the game in
// tests/core.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "GUITestSupport.h"
#include "gui/CTextInput.h"
#include "gui/GUIStyle.h"

namespace {

// OnKey takes these key codes. Each Ctrl shortcut is its letter's place in the alphabet, as in the
// ASCII control characters: A is 1, C is 3, V is 22 and X is 24. Backspace is the ASCII backspace,
// 8.
constexpr int kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kBackspace = 8;
// The keys that are not characters all have a zero low byte and lie above 255, outside the
// single-byte characters that the typing tests send.
constexpr int kDelete = 0x5300, kHome = 0x4700, kLeft = 0x4B00, kRight = 0x4D00, kEnd = 0x4F00;
constexpr int kUp = 0x4800, kDown = 0x5000;

// A null text comes back as "(none)", so an assertion can tell a missing text from an empty one
// and print either. Building a std::string from a null pointer would be undefined.
std::string TextOf(CTextInput& input) { return input.GetText() ? input.GetText() : "(none)"; }

// Each character goes in as its own key, and every key must be reported as handled, even one that
// validation then undoes. A failure message names the character.
void TypeInto(CTextInput& input, const char* keys) {
  for (const char* p = keys; *p; ++p) EXPECT_TRUE(input.OnKey(*p)) << *p;
}

// The fixture holds one input whose box is 40 x 12 at (10, 20), using the 5-pixel-wide,
// 8-pixel-high glyphs that MakeFont is given.
class TextInput : public GUIScreen {
 protected:
  TextInput() {
    input.SetFont(font);
    // Right and bottom are inclusive, so 10 + 40 - 1 = 49 gives a width of 40. This matches the
    // clip {10, 20, 50, 32} that the draw test expects.
    input.left = 10, input.top = 20, input.right = 10 + 40 - 1, input.bottom = 20 + 12 - 1;
  }
  ~TextInput() override {
    // The font is taken off the input before ReleaseFont runs, so the input keeps no pointer to
    // the released font.
    input.SetFont(nullptr);
    ReleaseFont(font);
  }

  // Members start in declaration order, so font exists before input, and the constructor body can
  // attach it.
  CFont* font = MakeFont(128, 5, 8);
  CTextInput input{nullptr};
};

TEST_F(TextInput, ANewInputHasNoTextAndTheWidestLimits) {
  EXPECT_EQ(input.GetText(), nullptr);
  EXPECT_EQ(input.GetKind(), INPUT_TEXT);
  EXPECT_EQ(input.GetMaxLength(), -1);
  EXPECT_EQ(input.GetIntMin(), INT32_MIN);
  EXPECT_EQ(input.GetIntMax(), INT32_MAX);
  EXPECT_EQ(input.GetFloatMin(), -DBL_MAX);
  EXPECT_EQ(input.GetFloatMax(), DBL_MAX);
  EXPECT_TRUE(input.CanTakeFocus());
  // A disabled input takes no focus, and OnKey reports even a plain letter as not handled.
  input.disabled = true;
  EXPECT_FALSE(input.CanTakeFocus());
  EXPECT_FALSE(input.OnKey('a')) << "a disabled input handles nothing";
  EXPECT_EQ(input.GetOptimalHeight(), 8);
}

TEST_F(TextInput, SetTextKeepsThePrintableCharactersAndPutsTheCaretAtTheEnd) {
  // The tab, the byte 0xE9 and 0x7F are dropped, while the space and the tilde stay. The literal
  // is split after "\xE9" so that the hex escape does not also swallow the c.
  input.SetText("a\tb\xE9" "c~\x7F d");
  EXPECT_EQ(TextOf(input), "abc~ d");
  EXPECT_EQ(input.GetLength(), 6);
  EXPECT_EQ(input.GetCursor(), 6);
  EXPECT_EQ(input.GetSelectionStart(), -1);
  EXPECT_EQ(input.GetCapacity(), 16);
  input.SetText(nullptr);
  EXPECT_EQ(TextOf(input), "") << "no text given is the empty text";
  // A text longer than kMaxLength is cut to kMaxLength characters, for which the capacity is
  // 65536.
  std::string huge(CTextInput::kMaxLength + 1000, '7');
  input.SetText(huge.c_str());
  EXPECT_EQ(input.GetLength(), CTextInput::kMaxLength);
  EXPECT_EQ(input.GetCapacity(), 65536);
}

struct TypingCase {
  int kind;
  // SetMaxLength is in fact applied for every kind; INPUT_TEXT is simply the only kind whose cases
  // set a limit other than -1.
  int maxLength;  // for kind 0
  int intMax;     // for kind 1
  const char* keys;
  const char* expected;
};

class TextInputTyping : public TextInput, public testing::WithParamInterface<TypingCase> {};

TEST_P(TextInputTyping, EachKeyIsValidatedAndUndoneWhenTheTextFails) {
  const TypingCase& c = GetParam();
  input.SetKind(c.kind);
  input.SetMaxLength(c.maxLength);
  if (c.kind == INPUT_INT) input.SetIntMax(c.intMax);
  // SetKind turns a null text into "0", so the numeric cases first clear it to "". Otherwise each
  // typed key would land after a zero.
  if (c.kind != INPUT_TEXT) input.SetText("");
  TypeInto(input, c.keys);
  EXPECT_EQ(TextOf(input), c.expected) << c.keys;
}

// Worked cases: in "12a3" the a is undone. In "150" with a maximum of 100, the final 0 is not
// undone: the text goes to the printed limit "100". The point in "1.5" fails as an integer.
// "99999999999" stops at INT32_MAX. In "1e" the e is undone. A maxLength of 0 refuses every key.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextInputTyping,
    testing::Values(TypingCase{INPUT_TEXT, -1, 0, "Hello, World!", "Hello, World!"},
                    TypingCase{INPUT_TEXT, 3, 0, "abcd", "abc"}, TypingCase{INPUT_TEXT, 0, 0, "a", ""},
                    TypingCase{INPUT_INT, -1, INT32_MAX, "5", "5"}, TypingCase{INPUT_INT, -1, INT32_MAX, "a", ""},
                    TypingCase{INPUT_INT, -1, INT32_MAX, "-", "-"}, TypingCase{INPUT_INT, -1, INT32_MAX, "-12", "-12"},
                    TypingCase{INPUT_INT, -1, INT32_MAX, "12a3", "123"}, TypingCase{INPUT_INT, -1, 100, "150", "100"},
                    TypingCase{INPUT_INT, -1, INT32_MAX, "0007", "7"}, TypingCase{INPUT_INT, -1, INT32_MAX, "1.5", "15"},
                    TypingCase{INPUT_INT, -1, INT32_MAX, "99999999999", "2147483647"},
                    TypingCase{INPUT_FLOAT, -1, 0, "2.5", "2.5"}, TypingCase{INPUT_FLOAT, -1, 0, "-0.25", "-0.25"},
                    TypingCase{INPUT_FLOAT, -1, 0, "1e", "1"}, TypingCase{INPUT_FLOAT, -1, 0, "x", ""},
                    TypingCase{INPUT_FLOAT, -1, 0, "0.5", "0.5"}));

// A lone minus sign is only accepted while the minimum is negative. It is refused for an integer
// minimum of 0 and accepted for a float minimum of -1.
TEST_F(TextInput, AMinusSignAloneNeedsANegativeMinimum) {
  input.SetKind(INPUT_INT);
  input.SetIntMin(0);
  input.SetText("");
  input.OnKey('-');
  EXPECT_EQ(TextOf(input), "");
  int64_t v = 1;
  input.SetText("-");
  EXPECT_FALSE(input.GetInt(v)) << "a minus sign alone reads as no number";
  input.SetKind(INPUT_FLOAT);
  input.SetFloatMin(-1.0);
  input.SetText("");
  input.OnKey('-');
  EXPECT_EQ(TextOf(input), "-");
}

// Removing the last digit leaves "0" selected from 0 to 1 with the caret at 1, so the next digit
// replaces it instead of following a zero.
TEST_F(TextInput, DeletingTheLastDigitLeavesAZeroSelected) {
  input.SetKind(INPUT_INT);
  input.SetText("5");
  EXPECT_TRUE(input.OnKey(kBackspace));
  EXPECT_EQ(TextOf(input), "0");
  EXPECT_EQ(input.GetSelectionStart(), 0);
  EXPECT_EQ(input.GetSelectionEnd(), 1);
  EXPECT_EQ(input.GetCursor(), 1);
  input.OnKey('8');
  EXPECT_EQ(TextOf(input), "8") << "the selected zero is typed over";
}

// Worked case: "  0012" loses two spaces and two zeros. A selection edge inside the removed part
// drops to 0, and one after it moves back by four, so 3..6 becomes 0..2. An all-space text becomes
// a selected "0", as after deleting the last digit.
TEST_F(TextInput, TheNumericCleanUpMovesTheCaretAndSelectionWithTheRemovedCharacters) {
  struct Case {
    const char* text;
    int start, end, cursor;
    const char* expected;
    int expectedStart, expectedEnd, expectedCursor;
  } cases[] = {
      {"  0012", 3, 6, 6, "12", 0, 2, 2},
      {"  0012", 0, 1, 1, "12", 0, 0, 0},
      {"0.5", 0, 3, 3, "0.5", 0, 3, 3},
      {"   ", 1, 2, 3, "0", 0, 1, 1},
      {"007", -1, -1, 3, "7", -1, -1, 1},
  };
  for (const Case& c : cases) {
    // The raw text goes in while the kind is INPUT_TEXT, so the spaces and zeros survive until the
    // switch to a numeric kind cleans them up.
    input.SetKind(INPUT_TEXT);
    input.SetText(c.text);
    input.SetSelection(c.start, c.end);
    input.SetCursor(c.cursor);
    input.SetKind(INPUT_INT);
    // A text with a point would fail as an integer and stay unchanged, so it is checked as a float
    // instead.
    if (std::strchr(c.text, '.')) input.SetKind(INPUT_FLOAT);
    EXPECT_EQ(TextOf(input), c.expected) << c.text;
    EXPECT_EQ(input.GetSelectionStart(), c.expectedStart) << c.text;
    EXPECT_EQ(input.GetSelectionEnd(), c.expectedEnd) << c.text;
    EXPECT_EQ(input.GetCursor(), c.expectedCursor) << c.text;
  }
}

TEST_F(TextInput, SettingAKindValidatesButLeavesWhatFails) {
  input.SetKind(INPUT_INT);
  EXPECT_EQ(TextOf(input), "0") << "no text becomes 0";
  input.SetKind(INPUT_TEXT);
  input.SetText("letters");
  input.SetKind(INPUT_INT);
  EXPECT_EQ(TextOf(input), "letters");
  // Neither 3 nor -1 is accepted as a kind, and the kind stays INPUT_INT.
  input.SetKind(3);
  EXPECT_EQ(input.GetKind(), INPUT_INT) << "unknown kinds are ignored";
  input.SetKind(-1);
  EXPECT_EQ(input.GetKind(), INPUT_INT);
}

// A new limit rewrites an out-of-range text to the printed limit. SetText checks no limit, but the
// next key does: "2500" is over 100 and becomes "100". A minimum of 3 above a maximum of 2.5 is
// still taken, and "2.5" then becomes "3".
TEST_F(TextInput, LimitsReplaceTextsBeyondThemWithTheirPrintedForm) {
  input.SetKind(INPUT_INT);
  input.SetText("250");
  input.SetIntMax(100);
  EXPECT_EQ(TextOf(input), "100");
  input.SetIntMin(150);
  EXPECT_EQ(TextOf(input), "150");
  input.SetIntMin(0);
  input.SetText("250");
  EXPECT_EQ(TextOf(input), "250") << "setting the text applies no limit";
  input.OnKey('0');
  EXPECT_EQ(TextOf(input), "100") << "the next edit validates it";

  input.SetKind(INPUT_FLOAT);
  input.SetText("9.75");
  input.SetFloatMax(2.5);
  EXPECT_EQ(TextOf(input), "2.5");
  input.SetFloatMin(3.0);
  EXPECT_EQ(TextOf(input), "3");
}

// Floats print with no exponent and no trailing zeros. 1e-7 comes out as "0". 1e300 prints as the
// full decimal expansion of the stored double, 301 digits, and reads back exactly.
TEST_F(TextInput, NumbersArePrintedInFullWithTrailingZerosDropped) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {{2.5, "2.5"}, {3.0, "3"}, {10.0, "10"}, {-0.125, "-0.125"}, {0.0, "0"}, {1e-7, "0"}, {100.5, "100.5"}};
  for (const Case& c : cases) {
    input.SetFloat(c.value);
    EXPECT_EQ(TextOf(input), c.expected) << c.value;
  }
  input.SetFloat(1e300);
  const std::string big = TextOf(input);
  EXPECT_EQ(big.size(), 301u);
  EXPECT_EQ(big.substr(0, 20), "10000000000000000525");
  double back = 0;
  EXPECT_TRUE(input.GetFloat(back));
  EXPECT_EQ(back, 1e300);
  input.SetFloat(-DBL_MAX);
  // -DBL_MAX is one minus sign plus 309 digits, the longest value the float printing can produce.
  EXPECT_EQ(input.GetLength(), 1 + 309) << "the widest value there is";
  EXPECT_TRUE(input.GetFloat(back));
  EXPECT_EQ(back, -DBL_MAX);
  input.SetText("nan");
  EXPECT_FALSE(input.GetFloat(back)) << "not a number is not read as one";
}

// GetInt reads 64 bits. It returns false on trailing junk but still writes the 12 it read.
// 4294967297 is 2^32 + 1, and SetInt prints only its low 32 bits, which give 1.
TEST_F(TextInput, IntegersReadInSixtyFourBitsAndPrintTheirLow32) {
  int64_t v = 0;
  input.SetText("");
  EXPECT_TRUE(input.GetInt(v));
  EXPECT_EQ(v, 0);
  input.SetText("12x");
  EXPECT_FALSE(input.GetInt(v));
  EXPECT_EQ(v, 12) << "written in every case";
  input.SetText("4294967297");
  EXPECT_TRUE(input.GetInt(v));
  EXPECT_EQ(v, 4294967297);
  input.SetInt(v);
  EXPECT_EQ(TextOf(input), "1");
  input.SetInt(INT32_MIN);
  EXPECT_EQ(TextOf(input), "-2147483648");
}

struct StepCase {
  const char* text;
  int key;
  const char* expected;
};

class TextInputStep : public TextInput, public testing::WithParamInterface<StepCase> {};

// Up adds one and Down takes one away, wrapping within 32 bits, even in a read-only input. "abc"
// cannot be read, so Up gives the default minimum and Down the maximum. 4294967295 plus one is
// 2^32, whose low 32 bits are 0.
TEST_P(TextInputStep, UpAndDownStepAnIntegerAndWrapAtTheInt32Limits) {
  const StepCase& c = GetParam();
  input.SetKind(INPUT_INT);
  input.SetText(c.text);
  input.readOnly = true;
  EXPECT_TRUE(input.OnKey(c.key)) << "stepping works in a read-only input";
  EXPECT_EQ(TextOf(input), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextInputStep,
                         testing::Values(StepCase{"41", kUp, "42"}, StepCase{"41", kDown, "40"},
                                         StepCase{"2147483647", kUp, "-2147483648"},
                                         StepCase{"-2147483648", kDown, "2147483647"},
                                         StepCase{"abc", kUp, "-2147483648"}, StepCase{"abc", kDown, "2147483647"},
                                         StepCase{"4294967295", kUp, "0"}));

// A step ignores the limits, so 10 goes to 11 above a maximum of 10. In a text input, Up and Down
// are reported as not handled.
TEST_F(TextInput, StepsIgnoreTheLimitsAndOtherKindsLeaveUpAndDown) {
  input.SetKind(INPUT_INT);
  input.SetIntMax(10);
  input.SetText("10");
  input.OnKey(kUp);
  EXPECT_EQ(TextOf(input), "11");
  input.SetIntMin(-5);
  input.SetText("x");
  input.OnKey(kUp);
  EXPECT_EQ(TextOf(input), "-5") << "an unreadable text steps from the minimum";
  input.SetKind(INPUT_TEXT);
  EXPECT_FALSE(input.OnKey(kUp));
  EXPECT_FALSE(input.OnKey(kDown));
}

// SetSelection leaves the caret where it was. Left from caret 4 gives 3, not a selection edge.
// Left at 0 and Right at 4 stay put and still report the key as handled.
TEST_F(TextInput, TheCaretMovesAndAPlainMoveClearsTheSelection) {
  input.SetText("abcd");
  struct Step {
    int key, cursor;
  } steps[] = {{kLeft, 3}, {kLeft, 2}, {kHome, 0}, {kLeft, 0}, {kRight, 1}, {kEnd, 4}, {kRight, 4}};
  for (const Step& s : steps) {
    input.SetSelection(1, 2);
    EXPECT_TRUE(input.OnKey(s.key));
    EXPECT_EQ(input.GetCursor(), s.cursor) << s.key;
    EXPECT_EQ(input.GetSelectionStart(), -1) << s.key;
  }
}

// Trace: the caret starts at 6, and Left moves it to 5. Backspace then removes the e, leaving the
// caret at 4, and Delete removes the f. The reversed selection 3..1 removes "bc", and the caret
// goes to its lower end, 1.
TEST_F(TextInput, DeletingTakesTheSelectionOrTheCharacterBesideTheCaret) {
  input.SetText("abcdef");
  input.OnKey(kLeft);
  input.OnKey(kBackspace);
  EXPECT_EQ(TextOf(input), "abcdf");
  EXPECT_EQ(input.GetCursor(), 4);
  input.OnKey(kDelete);
  EXPECT_EQ(TextOf(input), "abcd");
  input.OnKey(kDelete);
  EXPECT_EQ(TextOf(input), "abcd") << "nothing after the caret";
  input.OnKey(kHome);
  input.OnKey(kBackspace);
  EXPECT_EQ(TextOf(input), "abcd") << "nothing before the caret";
  input.SetSelection(3, 1);
  input.OnKey(kDelete);
  EXPECT_EQ(TextOf(input), "ad");
  EXPECT_EQ(input.GetCursor(), 1);
  input.SetSelection(0, 2);
  input.OnKey('x');
  EXPECT_EQ(TextOf(input), "x") << "typing replaces the selection";
}

TEST_F(TextInput, ReadOnlyRefusesEditsButNotMovesOrCopies) {
  input.SetText("abc");
  input.readOnly = true;
  // Editing keys are refused in a read-only input. Ctrl+C is refused too, but only while nothing
  // is selected. After Ctrl+A it copies and reports the key as handled.
  for (int key : {int('x'), kBackspace, kDelete, kCtrlV, kCtrlX}) EXPECT_FALSE(input.OnKey(key)) << key;
  EXPECT_FALSE(input.OnKey(kCtrlC)) << "Ctrl+C without a selection would empty it";
  EXPECT_EQ(TextOf(input), "abc");
  EXPECT_TRUE(input.OnKey(kLeft));
  EXPECT_TRUE(input.OnKey(kCtrlA));
  EXPECT_TRUE(input.OnKey(kCtrlC));
  EXPECT_EQ(TextOf(input), "abc");
  EXPECT_FALSE(input.OnKey(0x4400)) << "keys without an action";
}

TEST_F(TextInput, SetMaxLengthCutsTheTextAndClampsTheCaret) {
  input.SetText("hello");
  input.SetSelection(1, 4);
  // The selection 1..4 is cut to 1..2, and the caret goes to the new end, 2.
  input.SetMaxLength(2);
  EXPECT_EQ(TextOf(input), "he");
  EXPECT_EQ(input.GetCursor(), 2);
  EXPECT_EQ(input.GetSelectionStart(), 1);
  EXPECT_EQ(input.GetSelectionEnd(), 2);
  // A negative length is stored as -1, meaning no limit, and it does not change the text.
  input.SetMaxLength(-7);
  EXPECT_EQ(input.GetMaxLength(), -1);
  EXPECT_EQ(TextOf(input), "he");
}

class TextInputClipboard : public TextInput {
 protected:
  // SDL's clipboard needs the video subsystem, so every clipboard test starts it and quits it
  // afterwards.
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  static std::string Clipboard() {
    // SDL allocates the returned string, so it is copied and then freed with SDL_free. A null
    // result reads as the empty text.
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }
};

TEST_F(TextInputClipboard, CopyCutAndPasteGoThroughTheDesktopClipboard) {
  input.SetText("hello world");
  input.SetSelection(6, 11);
  EXPECT_TRUE(input.OnKey(kCtrlC));
  EXPECT_EQ(Clipboard(), "world");
  EXPECT_EQ(TextOf(input), "hello world");
  input.SetSelection(0, 6);
  EXPECT_TRUE(input.OnKey(kCtrlX));
  EXPECT_EQ(Clipboard(), "hello ");
  EXPECT_EQ(TextOf(input), "world");
  input.OnKey(kEnd);
  EXPECT_TRUE(input.OnKey(kCtrlV));
  EXPECT_EQ(TextOf(input), "worldhello ");

  // The pasted text loses the tab, both bytes of the UTF-8 é and the line feed.
  SDL_SetClipboardText("x\ty\xC3\xA9z\n");
  input.SetText("");
  input.OnKey(kCtrlV);
  EXPECT_EQ(TextOf(input), "xyz") << "only printable characters come in";
}

TEST_F(TextInputClipboard, APasteIsCutToTheMaximumLengthOrRefusedByValidation) {
  SDL_SetClipboardText("abcdef");
  input.SetText("ab");
  input.SetMaxLength(3);
  // "ab" with a maximum of 3 leaves room for one character, so only the a of "abcdef" goes in.
  input.OnKey(kCtrlV);
  EXPECT_EQ(TextOf(input), "aba") << "the room left is one character";
  input.SetMaxLength(-1);
  input.SetText("12");
  input.SetKind(INPUT_INT);
  input.SetSelection(0, 1);
  // The paste replaces the selected "1" with letters, fails integer validation and is undone
  // whole, selection included, yet the key still reports as handled.
  EXPECT_TRUE(input.OnKey(kCtrlV));
  EXPECT_EQ(TextOf(input), "12") << "letters in an integer input: undone";
  EXPECT_EQ(input.GetSelectionStart(), 0) << "the selection comes back too";
  EXPECT_EQ(input.GetSelectionEnd(), 1);
  SDL_SetClipboardText("34");
  input.OnKey(kCtrlV);
  EXPECT_EQ(TextOf(input), "342");
}

TEST_F(TextInputClipboard, CtrlCWithoutASelectionEmptiesTheField) {
  SDL_SetClipboardText("kept");
  input.SetText("abc");
  // With nothing selected, Ctrl+C empties an editable field and leaves SDL's clipboard as it was.
  EXPECT_TRUE(input.OnKey(kCtrlC));
  EXPECT_EQ(TextOf(input), "");
  EXPECT_EQ(Clipboard(), "kept");
}

TEST_F(TextInput, TheTextIsDrawnInRunsAroundTheSelection) {
  input.textColour = 0xFF000000u;
  input.selectionColour = 0xFFFFFFFFu;
  input.selectionBackground = 0xFF0000FFu;
  input.SetStyle(STYLE_NONE);
  input.SetText("abcd");
  input.SetSelection(1, 3);
  // Selection 1..3 draws b and c, at x 15 and 20, in selectionColour. The background is filled
  // from x 15 to 24 inclusive, two 5-pixel glyphs wide, over the whole client height.
  input.Draw(&screen);
  // No insets: the client area is 40 x 12 at (10, 20); glyphs of 8 centred: top 22.
  EXPECT_EQ(renderer->clips.at(0), (ClipRecordingRenderer::Clip{10, 20, 50, 32}));
  EXPECT_EQ(Cels(), (std::vector<SPlacedCel>{{10, 22, 0xFF000000u},
                                             {15, 22, 0xFFFFFFFFu},
                                             {20, 22, 0xFFFFFFFFu},
                                             {25, 22, 0xFF000000u}}));
  EXPECT_EQ(Areas(), (std::vector<SFilledArea>{{15, 20, 24, 31, 0xFF0000FFu}})) << "no caret without the focus";
}

TEST_F(TextInput, TheViewJumpsByAnEighthOfTheWidthWhenTheCaretLeavesIt) {
  input.SetStyle(STYLE_NONE);
  input.SetText("abcdefghijkl");  // 60 pixels in a client area of 40
  input.Draw(&screen);
  // With the caret at the end, the 60-pixel text overflows the 40-pixel area by 20. An eighth of
  // the width (40 / 8 = 5) is added, giving a scroll of 25.
  EXPECT_EQ(input.GetScroll(), 60 - 40 + 5);
  // Glyph i is placed at 10 - 25 + 5 * i, and the first one drawn is index 4, at x 5.
  EXPECT_EQ(Cels().front().x, 10 - 25 + 5 * 4) << "glyphs wholly left of the area are not drawn";
  // Home puts the caret left of the view, so the next draw scrolls back to 0.
  input.OnKey(kHome);
  input.Draw(&screen);
  EXPECT_EQ(input.GetScroll(), 0);
}

}  // namespace
