// Reading the scripted input of PZE_INPUT: every event form, comments and
// blank lines, and the malformed lines it refuses with their numbers.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/InputScript.h"

namespace {

using win32impl::InputScript;
using win32impl::ParseInputScript;
using Kind = win32impl::ScriptedInput::Kind;

TEST(InputScript, ReadsEveryEventForm) {
  const InputScript script = ParseInputScript(
      "# a comment line\n"
      "\n"
      "0 move 101 51\n"
      "1 down left   # pressed\n"
      "1 up right\n"
      "2 down middle\n"
      "2 wheel -3\n"
      "3 keydown Left Alt\n"
      "3 keyup F10\n"
      "3 keydown Return\r\n"
      "4 text a#b c\n"
      "4 text \xC3\xA9t\xC3\xA9\n"
      "9 close\n");
  ASSERT_EQ(script.errorLine, 0) << script.error;
  ASSERT_EQ(script.events.size(), 11u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].kind, Kind::Move);
  EXPECT_EQ(e[0].frame, 0);
  EXPECT_EQ(e[0].x, 101);
  EXPECT_EQ(e[0].y, 51);
  EXPECT_EQ(e[1].kind, Kind::ButtonDown);
  EXPECT_EQ(e[1].button, SDL_BUTTON_LEFT);
  EXPECT_EQ(e[2].kind, Kind::ButtonUp);
  EXPECT_EQ(e[2].button, SDL_BUTTON_RIGHT);
  EXPECT_EQ(e[3].button, SDL_BUTTON_MIDDLE);
  EXPECT_EQ(e[4].kind, Kind::Wheel);
  EXPECT_EQ(e[4].notches, -3);
  EXPECT_EQ(e[5].kind, Kind::KeyDown);
  EXPECT_EQ(e[5].scancode, SDL_SCANCODE_LALT);
  EXPECT_EQ(e[6].kind, Kind::KeyUp);
  EXPECT_EQ(e[6].scancode, SDL_SCANCODE_F10);
  EXPECT_EQ(e[7].scancode, SDL_SCANCODE_RETURN);
  EXPECT_EQ(e[8].kind, Kind::Text);
  EXPECT_EQ(e[8].text, "a#b c") << "a # inside a word is typed";
  EXPECT_EQ(e[9].text, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(e[10].kind, Kind::Close);
  EXPECT_EQ(e[10].frame, 9);
}

struct Malformed {
  const char* text;
  int line;
  const char* reason;  // a part of the message
};

TEST(InputScript, RefusesMalformedLinesWithTheirNumbers) {
  const Malformed cases[] = {
      {"jump 1 2\n", 1, "the frame \"jump\""},
      {"0 move 1 2\n-1 move 1 2\n", 2, "the frame \"-1\""},
      {"# ok\n\n2 move 1\n", 3, "\"move\" takes X Y"},
      {"1 move 1 y\n", 1, "whole numbers"},
      {"1 move 1 99999\n", 1, "whole numbers"},
      {"1 down\n", 1, "one button"},
      {"1 down thumb\n", 1, "one button"},
      {"1 wheel up\n", 1, "notches"},
      {"1 keydown Banana\n", 1, "\"Banana\" is not an SDL scan-code name"},
      {"1 keyup\n", 1, "scan-code name"},
      {"1 text\n", 1, "characters to type"},
      {"1 close now\n", 1, "\"close\" takes no arguments"},
      {"1 fly\n", 1, "unknown event \"fly\""},
      {"7\n", 1, "no event"},
      {"5 close\n4 close\n", 2, "frame 4 comes after frame 5"},
      {"99999999999 close\n", 1, "the frame"},
  };
  for (const Malformed& c : cases) {
    const InputScript script = ParseInputScript(c.text);
    EXPECT_EQ(script.errorLine, c.line) << c.text;
    EXPECT_NE(script.error.find(c.reason), std::string::npos) << c.text << " gave: " << script.error;
    EXPECT_TRUE(script.events.empty()) << c.text;
  }
}

}  // namespace
