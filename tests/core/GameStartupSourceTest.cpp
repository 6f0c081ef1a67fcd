// CGame::Init over a real data source: the settings of a packed archive reach
// the window, the main script comes through the data source, and a cancelled
// "Select source" ends the start-up before anything else exists.
#include <windows.h>

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "StartupTestSupport.h"
#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "win32/pze_dialog_testhooks.h"

namespace {

using startuptest::Member;
using startuptest::ScopedEnv;
using startuptest::WriteArchive;
using startuptest::WriteFile;

// The same constant seeds the environment variable below and seals each archive, so the reader and
// the packed files agree.
constexpr const char* kPassword = "unit-test secret";

class GameStartupSourceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Clearing the dialog answer keeps a leftover "cancel" or "ok:" from steering the next test's
    // start-up.
    PzeWin32_SetDialogAnswer(nullptr);
    DestroyLeftWindow(log.gameWindow);
  }

  // Members are built in declaration order, so the password is in the environment before the
  // temporary game directory and the event log exist.
  ScopedEnv password{"PZE_ARCHIVE_PASSWORD", kPassword};
  TempGameDir dir;
  GameEventLog log;
};

TEST_F(GameStartupSourceTest, ThePackedSettingsSizeAndNameTheWindow) {
  // The loose DATA script reads WIDTH and HEIGHT, so its note shows which settings the game ended
  // up with.
  dir.WriteScript("function Init() { note('DATA ' + WIDTH + 'x' + HEIGHT); }\nfunction Run() {}\n");
  WriteFile("Library/readme.txt", "shared");
  WriteArchive("GAME.DAT",
               {{"settings.xml",
                 "<settings><game width=\"200\" height=\"100\"/><window width=\"auto\" height=\"300\" "
                 "title=\"Packed Title\"/><default fullscreen=\"false\" font=\"big\"/></settings>",
                 true},
                {"main.pzs", "function Init() { note('archive'); }\nfunction Run() {}\n", true}},
               kPassword);
  CGame game;
  ASSERT_TRUE(game.Init()) << log.Joined();
  HWND frame = game.GetGameWindow()->GetHandle();
  char title[64] = {};
  GetWindowTextA(frame, title, sizeof title);
  EXPECT_STREQ(title, "Packed Title");
  RECT client;
  GetClientRect(frame, &client);
  // An "auto" width keeps the game's aspect ratio: height 300 over game height 100 gives scale 3,
  // so the client width is 200 × 3 = 600.
  EXPECT_EQ(client.right, 600);
  EXPECT_EQ(client.bottom, 300);
  EXPECT_EQ(game.GetWidth(), 200);
  EXPECT_EQ(game.GetHeight(), 100);
  EXPECT_EQ(game.GetDefaultFontName(), "big");
  ASSERT_TRUE(game.InitGame(""));
  EXPECT_TRUE(log.Saw("note:DATA 200x100")) << "DATA's main script, before the archive's: " << log.Joined();
  EXPECT_TRUE(log.boxes.empty());
}

TEST_F(GameStartupSourceTest, TheMainScriptMayComeFromTheArchiveAlone) {
  // With DATA gone, the archive is the only source, and its upper-case member name must still be
  // found as the main script.
  std::filesystem::remove_all("DATA");
  WriteArchive("GAME.DAT", {{"MAIN.PZS", "function Init() { note('archive'); }\nfunction Run() {}\n", true}},
               kPassword);
  CGame game;
  ASSERT_TRUE(game.Init());
  ASSERT_TRUE(game.InitGame(""));
  EXPECT_TRUE(log.Saw("note:archive")) << log.Joined();
}

TEST_F(GameStartupSourceTest, ACancelledChoiceEndsTheStartUpWithoutAMessageOrAWindow) {
  dir.WriteScript("function Init() {}\nfunction Run() {}\n");
  WriteFile("DATA2/main.pzs", "function Init() {}\nfunction Run() {}\n");
  // Both DATA and DATA2 hold a main script, so Init offers a choice of source. Each answer gets a
  // fresh CGame.
  for (const char* answer : {"cancel", "close"}) {
    PzeWin32_SetDialogAnswer(answer);
    CGame game;
    EXPECT_FALSE(game.Init()) << answer;
    EXPECT_EQ(game.GetGameWindow(), nullptr) << answer;
    EXPECT_EQ(game.GetDataSource(), nullptr) << answer;
    // The timer exists before the source is chosen, so it outlives a cancelled choice.
    EXPECT_NE(game.GetTimer(), nullptr) << "only the timer exists";
    EXPECT_TRUE(log.boxes.empty()) << answer;
  }
}

TEST_F(GameStartupSourceTest, TheChosenDirectoryServesTheGame) {
  dir.WriteScript("function Init() { note('DATA'); }\nfunction Run() {}\n");
  WriteFile("DATA2/main.pzs", "function Init() { note('DATA2'); }\nfunction Run() {}\n");
  WriteFile("DATA2/settings.xml", "<settings><window title=\"Second\"/></settings>");
  PzeWin32_SetDialogAnswer("ok:Directory=Second");
  CGame game;
  ASSERT_TRUE(game.Init());
  ASSERT_TRUE(game.InitGame(""));
  EXPECT_TRUE(log.Saw("note:DATA2")) << log.Joined();
  EXPECT_EQ(game.GetSettings().windowTitle, "Second");
}

}  // namespace
