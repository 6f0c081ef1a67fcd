// The settings table of "settings.xml" and the window-size rules.
#include <gtest/gtest.h>

#include <memory>

#include "StartupTestSupport.h"
#include "core/GameSettings.h"
#include "data/CBuffer.h"
#include "data/CDirectory.h"

namespace {

using namespace startuptest;

// Writing leaves the buffer's position after the text, so it is rewound before the settings are
// parsed.
SSettingsFile Read(const std::string& document) {
  CBuffer buffer;
  buffer.Write(document.data(), static_cast<uint32_t>(document.size()));
  buffer.Seek(0);
  return ReadSettingsStream(&buffer);
}

// Holds the values the tests expect when nothing is set: a 320 x 240 game and window, the title
// "PZE", font "0" and script "main".
struct Expected {
  int gameWidth = 320, gameHeight = 240;
  bool flexible = false;
  int windowWidth = 320, windowHeight = 240;
  std::string title = "PZE", font = "0", script = "main";
  bool fullScreen = false;
};

void ExpectSettings(const SSettingsFile& got, const Expected& e, const std::string& name) {
  EXPECT_EQ(got.settings.gameWidth, e.gameWidth) << name;
  EXPECT_EQ(got.settings.gameHeight, e.gameHeight) << name;
  EXPECT_EQ(got.settings.flexibleResolution, e.flexible) << name;
  EXPECT_EQ(got.settings.windowWidth, e.windowWidth) << name;
  EXPECT_EQ(got.settings.windowHeight, e.windowHeight) << name;
  EXPECT_EQ(got.settings.windowTitle, e.title) << name;
  EXPECT_EQ(got.defaultFontName, e.font) << name;
  EXPECT_EQ(got.mainScriptName, e.script) << name;
  EXPECT_EQ(got.fullScreen, e.fullScreen) << name;
}

// Takes a lambda without captures, converted to a function pointer, and applies its changes to a
// copy of the defaults.
Expected With(void (*change)(Expected&)) {
  Expected e;
  change(e);
  return e;
}

TEST(SettingsTable, EachElementAndAttributeSetsItsSetting) {
  struct Case {
    const char* document;
    Expected expected;
  };
  // Expected results: "auto" is accepted only in lower case, and "Auto" reads as 0; "Flexible" and
  // "yes" change nothing; a later element overrides an earlier one, and separate elements combine;
  // " 12px" reads its leading 12; unknown or capitalized elements are ignored; another root, an
  // unclosed element or an empty document gives the defaults.
  const Case cases[] = {
      {"<settings/>", Expected()},
      {"<?xml version=\"1.0\"?>\n<settings>\n  <game width=\"640\" height=\"480\" resolution=\"flexible\"/>\n"
       "  <window width=\"800\" height=\"600\" title=\"My Game\"/>\n"
       "  <default font=\"big\" script=\"start\" fullscreen=\"true\"/>\n</settings>",
       With([](Expected& e) {
         e.gameWidth = 640, e.gameHeight = 480, e.flexible = true, e.windowWidth = 800, e.windowHeight = 600;
         e.title = "My Game", e.font = "big", e.script = "start", e.fullScreen = true;
       })},
      {"<settings><window width=\"auto\" height=\"480\"/></settings>",
       With([](Expected& e) { e.windowWidth = SGameSettings::AUTO_SIZE, e.windowHeight = 480; })},
      {"<settings><window width=\"Auto\"/></settings>", With([](Expected& e) { e.windowWidth = 0; })},
      {"<settings><game resolution=\"Flexible\"/><default fullscreen=\"yes\"/></settings>", Expected()},
      {"<settings><game width=\"800\"/><game width=\"1024\"/></settings>",
       With([](Expected& e) { e.gameWidth = 1024; })},
      {"<settings><window title=\"A\"/><window width=\"400\"/></settings>",
       With([](Expected& e) { e.title = "A", e.windowWidth = 400; })},
      {"<settings><game width=\" 12px\"/><sound volume=\"3\"/><Game width=\"9\"/></settings>",
       With([](Expected& e) { e.gameWidth = 12; })},
      {"<config><game width=\"640\"/></config>", Expected()},
      {"<settings><game width=\"640\"></settings>", Expected()},
      {"", Expected()},
  };
  // The document text itself labels any failure.
  for (const Case& c : cases) ExpectSettings(Read(c.document), c.expected, c.document);
  // A null stream gives the defaults.
  ExpectSettings(ReadSettingsStream(nullptr), Expected(), "no stream");
}

TEST(SettingsTable, AGameSizeOfZeroOrLessFallsBackToTheDefaultSize) {
  // Zero, negative and non-numeric game sides all give the default 320 x 240.
  for (const char* document : {"<settings><game width=\"0\" height=\"200\"/></settings>",
                               "<settings><game width=\"640\" height=\"-480\"/></settings>",
                               "<settings><game width=\"wide\" height=\"tall\"/></settings>"})
    ExpectSettings(Read(document), Expected(), document);
}

// A document that does not parse, or one of another root, gives the
// defaults and says why on stderr, with the XML reader's line.
TEST(SettingsTable, AFaultyDocumentIsToldOnStderr) {
  struct Case {
    const char* document;
    const char* said;
  };
  const Case cases[] = {
      {"<settings>\n<window width=\"640\">\n</settings>",
       "settings.xml: Mismatched close tag: </window> expected (line 3); the default settings apply\n"},
      {"<settings><window title=\"A\"/></settings>", ""},
      {"<config><window title=\"A\"/></config>",
       "settings.xml: the root element is <config>, not <settings>; the default settings apply\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    SSettingsFile read = Read(c.document);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.document;
    // The title "A" is expected only when the document parsed, which is when nothing was printed.
    EXPECT_EQ(read.settings.windowTitle, *c.said ? "PZE" : "A") << c.document;
  }
}

TEST(SettingsFile, TheLooseFileComesFirstThenTheDataSource) {
  ScratchDir dir;
  WriteFile("DATA/settings.xml", "<settings><window title=\"From DATA\"/></settings>");
  CDirectory data("DATA");
  EXPECT_EQ(ReadSettingsFile(&data).settings.windowTitle, "From DATA");
  WriteFile("settings.xml", "<settings><window title=\"Loose\"/></settings>");
  // A loose settings.xml in the current directory is taken before the one in DATA.
  EXPECT_EQ(ReadSettingsFile(&data).settings.windowTitle, "Loose");
  // With no data source, the defaults apply even though the loose file is still there.
  EXPECT_EQ(ReadSettingsFile(nullptr).settings.windowTitle, "PZE");
}

TEST(WindowSizeRules, AutomaticSidesFollowTheGameAndTheWorkArea) {
  constexpr int A = SGameSettings::AUTO_SIZE;
  struct Case {
    const char* name;
    int gameWidth, gameHeight, windowWidth, windowHeight, workWidth, workHeight;
    int width, height;
  };
  // Worked numbers: height from width is 640 * 240 / 320 = 480; truncating gives 333 * 200 / 320 =
  // 208.1, so 208; with both sides automatic, 4 x 320 x 240 = 1280 x 960 fits 1920 x 1040 while 5x
  // does not; a game larger than the work area is cut to it side by side; 2000000000 * 2000000000
  // stops at INT_MAX.
  const Case cases[] = {
      {"both given", 320, 240, 1000, 10, 1920, 1040, 1000, 10},
      {"height from width", 320, 240, 640, A, 1920, 1040, 640, 480},
      {"width from height", 320, 240, A, 480, 1920, 1040, 640, 480},
      {"truncating", 320, 200, 333, A, 1920, 1040, 333, 208},
      {"both automatic", 320, 240, A, A, 1920, 1040, 1280, 960},
      {"both automatic, exact fit", 320, 240, A, A, 640, 480, 640, 480},
      {"game larger than the work area", 2000, 1500, A, A, 1920, 1040, 1920, 1040},
      {"game wider only", 2000, 100, A, A, 1920, 1040, 1920, 100},
      {"huge sides do not overflow", 1, 2000000000, 2000000000, A, 1920, 1040, 2000000000, 2147483647},
  };
  for (const Case& c : cases) {
    SGameSettings s;
    s.gameWidth = c.gameWidth, s.gameHeight = c.gameHeight;
    s.windowWidth = c.windowWidth, s.windowHeight = c.windowHeight;
    ApplyWindowSizeRules(s, c.workWidth, c.workHeight);
    EXPECT_EQ(s.windowWidth, c.width) << c.name;
    EXPECT_EQ(s.windowHeight, c.height) << c.name;
  }
}

// A window side no device can draw into (0 or less, also from a value that
// is not a number, or beyond the desktop) gives the window the game size,
// each side at most the desktop's.
TEST(WindowSizeLimits, AnUnusableWindowTakesTheGameSize) {
  struct Case {
    const char* name;
    int gameWidth, gameHeight, windowWidth, windowHeight;
    bool usable;
    int width, height;
  };
  // The desktop is 1024 x 768 in every case; 1025 and 769 each exceed it by one, and a 2000-wide
  // game is cut to 1024 while its height of 500 stays.
  const Case cases[] = {
      {"fits", 320, 240, 1024, 768, true, 1024, 768},
      {"zero width", 320, 240, 0, 480, false, 320, 240},
      {"zero height", 320, 240, 640, 0, false, 320, 240},
      {"negative", 320, 240, -640, 480, false, 320, 240},
      {"wider than the desktop", 320, 240, 1025, 480, false, 320, 240},
      {"taller than the desktop", 320, 240, 640, 769, false, 320, 240},
      {"game larger than the desktop too", 2000, 500, 3000, 500, false, 1024, 500},
  };
  for (const Case& c : cases) {
    SGameSettings s;
    s.gameWidth = c.gameWidth, s.gameHeight = c.gameHeight;
    s.windowWidth = c.windowWidth, s.windowHeight = c.windowHeight;
    std::string why;
    EXPECT_EQ(ApplyWindowSizeLimits(s, 1024, 768, &why), c.usable) << c.name;
    EXPECT_EQ(s.windowWidth, c.width) << c.name;
    EXPECT_EQ(s.windowHeight, c.height) << c.name;
    // A reason is written exactly when the window is unusable.
    EXPECT_EQ(why.empty(), c.usable) << c.name;
  }
  // A default settings object with only the width zeroed shows the message's form, with the
  // default window height of 240.
  SGameSettings s;
  s.windowWidth = 0;
  std::string why;
  ApplyWindowSizeLimits(s, 1024, 768, &why);
  EXPECT_EQ(why, "a window of 0 x 240 does not fit a desktop of 1024 x 768");
}

}  // namespace
