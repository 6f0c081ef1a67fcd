/*
 * Tests the game module's script functions on a script heap: the placement, direction and
 * alignment constants, RandomInt against the shared PzeRand generator, alert and debug with
 * message boxes captured, and the command-line tail behind GetParams. GameModuleTest adds a helper
 * that evaluates RandomInt many times and checks both range and spread. CommandLineTail calls
 * JSGame_CommandLineTail directly from a table of cases. The last test runs on a real CGame and
 * reads the full-screen wish back from both the script and the game object.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <windows.h>
#include <win32/pze_internal.h>
#include <win32/pze_testhooks.h>

#include "ScriptTestHeap.h"
#include "core/CGame.h"
#include "data/Random.h"
#include "script/JSGame.h"

namespace {

class GameModuleTest : public ScriptHeapTest {
 protected:
  // Draws from "RandomInt" with the arguments; each draw must lie in
  // [low, high]. Answers how many distinct values came out.
  size_t Draws(const char* arguments, int64_t low, int64_t high, int count) {
    std::set<int64_t> seen;
    for (int i = 0; i < count; ++i) {
      // Builds an expression such as "RandomInt(5)" and parses the result text Value returns as a
      // 64-bit integer, so results near the 32-bit limits still compare exactly.
      std::string text = Value((std::string("RandomInt(") + arguments + ")").c_str());
      const int64_t value = std::stoll(text);
      EXPECT_GE(value, low) << arguments;
      EXPECT_LE(value, high) << arguments;
      seen.insert(value);
    }
    return seen.size();
  }
};

}  // namespace

TEST_F(GameModuleTest, ConstantsHaveTheirValues) {
  EXPECT_EQ(Value("[BACKGROUND, AUTO, ONTOP].join()"), "0,-1,-2");
  EXPECT_EQ(Value("[EAST, WEST, SOUTH, NORTH, SOUTHEAST, SOUTHWEST, NORTHEAST, NORTHWEST].join()"),
            "0,1,2,3,4,5,6,7");
  EXPECT_EQ(Value("[ALIGN_NONE, ALIGN_TOP, ALIGN_BOTTOM, ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, "
                  "ALIGN_CENTRE].join()"),
            "0,0,2,0,2,1,1");
  // Assigning to a constant raises no error, yet the next line shows the value stays -1.
  EXPECT_EQ(ErrorOf("AUTO = 5"), "");
  EXPECT_EQ(Value("AUTO"), "-1");
}

TEST_F(GameModuleTest, RandomIntCoversEachRange) {
  PzeSrand(12345);
  // With no arguments the range is 0 to 32767, so 200 draws from that wide range should give
  // almost all distinct values.
  EXPECT_GT(Draws("", 0, 32767, 200), 190u);
  // A single argument is the upper bound, and it is inclusive: 0 to 5 gives 6 values, and 200
  // draws must reach all of them.
  EXPECT_EQ(Draws("5", 0, 5, 200), 6u);
  EXPECT_EQ(Draws("5, 5", 5, 5, 20), 1u);
  EXPECT_EQ(Draws("1, 2, 3", 1, 3, 100), 3u);  // the middle argument is ignored
  EXPECT_EQ(Draws("-3, -1", -3, -1, 100), 3u);
  // Covers the top eight values of the 32-bit range, 2147483640 through 2147483647; 200 draws must
  // reach all 8 without overflow.
  EXPECT_EQ(Draws("2147483640, 2147483647", 2147483640, 2147483647, 200), 8u);
}

TEST_F(GameModuleTest, RandomIntDrawsFromTheSharedGenerator) {
  PzeSrand(99);
  const int first = PzeRand();
  const int second = PzeRand();
  PzeSrand(99);
  EXPECT_EQ(Value("RandomInt()"), std::to_string(first));
  // The second draw maps onto 10..20, which is 11 values; if it were 25, the result would be 10 +
  // 25 % 11 = 13.
  EXPECT_EQ(Value("RandomInt(10, 20)"), std::to_string(10 + second % 11));
}

TEST_F(GameModuleTest, RandomIntOverTheWhole32BitSpan) {
  PzeSrand(7);
  const int first = PzeRand();
  PzeSrand(7);
  // The span is 2^32: only min to min + 32767 can come out.
  EXPECT_EQ(Value("RandomInt(-2147483648, 2147483647)"), std::to_string(-2147483648LL + first));
  EXPECT_LE(Draws("-2147483648, 2147483647", -2147483648LL, -2147483648LL + 32767, 50), 50u);
}

TEST_F(GameModuleTest, RandomIntRefusesAnEmptyRangeAndNonNumbers) {
  EXPECT_EQ(FirstLine(ErrorOf("RandomInt(6, 5)")), "ERROR: RangeError: error (rc -3)");
  // A single argument of -1 gives the range 0 to -1, which is empty, so it fails like RandomInt(6,
  // 5).
  EXPECT_EQ(FirstLine(ErrorOf("RandomInt(-1)")), "ERROR: RangeError: error (rc -3)");
  // A numeric string is refused rather than converted.
  EXPECT_EQ(FirstLine(ErrorOf("RandomInt('5')")).substr(0, 17), "ERROR: TypeError:");
}

TEST_F(GameModuleTest, AlertJoinsItsArgumentsWithBlanks) {
  PzeWin32_ScopedMessageBoxCapture boxes;
  ASSERT_EQ(ErrorOf("alert('a', 1, true); Alert(); alert(null, undefined, [2, 3])"), "");
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[0].text, "a 1 true");
  EXPECT_EQ(boxes.calls[0].caption, "Alert");
  EXPECT_EQ(boxes.calls[0].type, 0x30u);
  EXPECT_EQ(boxes.calls[0].owner, nullptr);
  EXPECT_EQ(boxes.calls[1].text, "");
  EXPECT_EQ(boxes.calls[2].text, "null undefined 2,3");  // each value as its string
}

TEST_F(GameModuleTest, DebugDoesNothing) {
  PzeWin32_ScopedMessageBoxCapture boxes;
  EXPECT_EQ(Value("debug('x', 1)"), "undefined");
  EXPECT_TRUE(boxes.calls.empty());
}

struct TailCase {
  const char* commandLine;
  const char* tail;
};

class CommandLineTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandLineTail, StartsAfterTheBlankThatEndsTheProgramName) {
  EXPECT_STREQ(JSGame_CommandLineTail(GetParam().commandLine), GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTail,
    ::testing::Values(TailCase{"pze", ""}, TailCase{"pze -a b", "-a b"},
                      TailCase{"pze  two blanks ", " two blanks "},
                      TailCase{"\"C:\\Program Files\\pze.exe\" -w \"my save\"", "-w \"my save\""},
                      TailCase{"\"unterminated quote and blank", ""},
                      TailCase{"pze\t-tab", "-tab"}, TailCase{"", ""}));

TEST_F(GameModuleTest, GetParamsReadsTheProcessCommandLine) {
  PzeWin32_SetCommandLine("\"/opt/my games/pze\" level2 \"a b\"");
  EXPECT_EQ(Value("GetParams()"), "level2 \"a b\"");
  PzeWin32_SetCommandLine("pze");
  EXPECT_EQ(Value("GetParams()"), "");
}

TEST(GameModuleWithGame, FullScreenWishGoesToTheGame) {
  CGame game;
  ASSERT_TRUE(ScriptHost_Init(&game));
  ASSERT_TRUE(ScriptHost_Eval("var a = IsFullScreen(); GoFullScreen(); var b = IsFullScreen();"
                              "GoFullScreen(false); var c = IsFullScreen();",
                              "test"));
  // The game object ends up not full screen, which matches the last call, GoFullScreen(false).
  EXPECT_FALSE(game.IsFullScreen());
  ASSERT_TRUE(ScriptHost_Eval("var all = [a, b, c].join()", "test"));
  duk_get_global_string(ScriptHost_GetContext(), "all");
  EXPECT_STREQ(duk_get_string(ScriptHost_GetContext(), -1), "false,true,false");
  duk_pop(ScriptHost_GetContext());
  std::string error;
  // ScriptHost_Eval reports a script error by throwing its text as a std::string, so the error is
  // caught here.
  try {
    ScriptHost_Eval("GoFullScreen(1)", "test");
  } catch (const std::string& text) {
    error = text;
  }
  // A number is not taken as a boolean, even though it is truthy.
  EXPECT_EQ(error.substr(0, 38), "ERROR: TypeError: boolean required, fo");
  // ~CGame shuts the script host down.
}
