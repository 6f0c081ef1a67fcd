// The game window and its viewport: key codes from synthesized SDL input
// through the real message layer into the key store, the letterbox layout,
// the minimum size, and mouse events in game coordinates.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CoreTestSupport.h"
#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "core/CGameWindow.h"

namespace {

// A game brought up to its window (no script host), on the default settings:
// a 320 x 240 game in a 320 x 240 client area.
class GameWindowTest : public ::testing::Test {
 protected:
  // Init brings the game up to its window only, with no script loaded; an ASSERT failing here ends
  // the test before any body runs. The viewport must be non-null because ViewportRect dereferences
  // it.
  void SetUp() override {
    game = std::make_unique<CGame>();
    ASSERT_TRUE(game->Init());
    frame = game->GetGameWindow()->GetHandle();
    viewport = game->GetViewport();
    ASSERT_NE(viewport, nullptr);
  }
  void TearDown() override {
    game.reset();
    // The game is released first. The frame handle kept from SetUp is what reaches
    // DestroyLeftWindow, since the game can no longer be asked for it.
    DestroyLeftWindow(frame);
  }

  // The viewport's rectangle in the frame's client coordinates.
  RECT ViewportRect() {
    // The viewport's client origin (0,0) is mapped into the frame's client coordinates, and the
    // viewport's stored client size is added to it. With a 500 x 300 client area this gives {50,
    // 0, 450, 300}.
    POINT origin = {0, 0};
    MapWindowPoints(viewport->GetHandle(), frame, &origin, 1);
    return RECT{origin.x, origin.y, origin.x + viewport->GetClientWidth(),
                origin.y + viewport->GetClientHeight()};
  }

  // A key typed as on a desktop: Alt, when held, goes down first.
  void Type(SDL_Scancode key, Uint16 modifiers = 0) {
    // The modifiers ride on both the press and the release of the key. The closing Alt release
    // carries 0 because Alt is no longer held by then.
    bool alt = (modifiers & KMOD_LALT) != 0;
    if (alt) PzeWin32_PushKey(frame, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PzeWin32_PushKey(frame, key, true, modifiers);
    PzeWin32_PushKey(frame, key, false, modifiers);
    if (alt) PzeWin32_PushKey(frame, SDL_SCANCODE_LALT, false, 0);
  }

  std::unique_ptr<CGame> game;
  HWND frame = nullptr;
  CGameViewport* viewport = nullptr;
};

struct KeyCase {
  const char* name;
  // An unknown scancode picks the text path in the test body, so `text` must be set exactly when
  // this is SDL_SCANCODE_UNKNOWN.
  SDL_Scancode key;   // SDL_SCANCODE_UNKNOWN: type `text` instead
  Uint16 modifiers;
  const char* text;
  int code;
};

const KeyCase kKeyCases[] = {
    {"EAcute", SDL_SCANCODE_UNKNOWN, 0, "\xC3\xA9", -23},
    {"LetterA", SDL_SCANCODE_UNKNOWN, 0, "a", 'a'},
    {"Enter", SDL_SCANCODE_RETURN, 0, nullptr, 13},
    {"UpArrow", SDL_SCANCODE_UP, 0, nullptr, 0x4800},
    {"LeftArrow", SDL_SCANCODE_LEFT, 0, nullptr, 0x4B00},
    {"F1", SDL_SCANCODE_F1, 0, nullptr, 0x3B00},
    {"AltX", SDL_SCANCODE_X, KMOD_LALT, nullptr, 0x158},
    {"F10", SDL_SCANCODE_F10, 0, nullptr, 0x4400},
};

class KeyCodeTest : public GameWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodeTest, ReachesTheKeyStoreAsItsCode) {
  const KeyCase& key = GetParam();
  if (key.text) {
    PzeWin32_PushText(frame, key.text);
  } else {
    Type(key.key, key.modifiers);
  }
  // Each case yields exactly one code. Once that code is read, the store is empty and reads 0.
  EXPECT_EQ(game->ReadKey(), key.code);
  EXPECT_EQ(game->ReadKey(), 0) << "one key gives one code";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCodeTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Alt+Enter is taken by the window as a toggle and stores no code. The second press returns the
// game from full screen to windowed.
TEST_F(GameWindowTest, AltEnterTogglesFullScreenAndGivesNoCode) {
  EXPECT_FALSE(game->IsFullScreen());
  Type(SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_EQ(game->ReadKey(), 0);
  EXPECT_TRUE(game->IsFullScreen());
  Type(SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_EQ(game->ReadKey(), 0);
  EXPECT_FALSE(game->IsFullScreen());
}

TEST_F(GameWindowTest, AltF4ClosesThroughTheQuitMessage) {
  // The capture collects every message box shown during the test. Init alone leaves no script
  // heap, so Alt+F4 can only report that Quit could not be called, and the window stays.
  PzeWin32_ScopedMessageBoxCapture boxes;
  Type(SDL_SCANCODE_F4, KMOD_LALT);
  EXPECT_EQ(game->ReadKey(), 0);
  // Without a script heap the quit message can only be reported.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Unable to call Quit()");
  EXPECT_TRUE(IsWindow(frame));
}

TEST_F(GameWindowTest, KeysAreReadNewestFirst) {
  // "abc" arrives as three codes pushed in order and is read back last in, first out.
  PzeWin32_PushText(frame, "abc");
  EXPECT_EQ(game->ReadKey(), 'c');
  EXPECT_EQ(game->ReadKey(), 'b');
  EXPECT_EQ(game->ReadKey(), 'a');
  EXPECT_EQ(game->ReadKey(), 0);
}

TEST_F(GameWindowTest, AFullKeyStackDropsNewCodesUntilOneIsRead) {
  // Codes 1 to KEY_STACK_SIZE + 5 go straight to OnKey. The top is KEY_STACK_SIZE, so the last
  // five were refused.
  for (int i = 1; i <= KEY_STACK_SIZE + 5; ++i) game->OnKey(i);
  EXPECT_EQ(game->ReadKey(), KEY_STACK_SIZE) << "codes after the 128th are lost";
  game->OnKey(1000);
  EXPECT_EQ(game->ReadKey(), 1000) << "a freed place takes the next code";
  // count starts at 1 for the first read, of KEY_STACK_SIZE. After 1000 is pushed and read, the
  // loop finds the remaining KEY_STACK_SIZE - 1 codes, making KEY_STACK_SIZE in all.
  int count = 1;
  while (game->ReadKey() != 0) ++count;
  EXPECT_EQ(count, KEY_STACK_SIZE);
}

TEST_F(GameWindowTest, ClosingTheWindowPostsQuitAndKeepsTheWindow) {
  SendMessageA(frame, WM_CLOSE, 0, 0);
  MSG message;
  // WM_CLOSE only posts WM_QUIT to this thread's queue. PM_REMOVE takes it off the queue while
  // checking it, and the frame is still a window.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, UINT(WM_QUIT));
  EXPECT_TRUE(IsWindow(frame));
}

struct LayoutCase {
  int clientWidth, clientHeight;
  RECT viewport;
};

class LetterboxTest : public GameWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LetterboxTest, KeepsTheGamesAspectRatioCentred) {
  const LayoutCase& layout = GetParam();
  game->GetGameWindow()->SetClientSize(layout.clientWidth, layout.clientHeight);
  RECT rect = ViewportRect();
  EXPECT_EQ(rect.left, layout.viewport.left);
  EXPECT_EQ(rect.top, layout.viewport.top);
  EXPECT_EQ(rect.right, layout.viewport.right);
  EXPECT_EQ(rect.bottom, layout.viewport.bottom);
}

// The game is 320 x 240. At 500 x 300 the height limits the scale to 1.25, giving a width of 400
// and bars of (500 - 400) / 2 = 50. At 400 x 400 the width limits it, giving a height of 300 and
// bars of 50. At 641 x 480 the scale is 2, and the one spare pixel halves to a left edge of 0.
INSTANTIATE_TEST_SUITE_P(ClientSizes, LetterboxTest,
                         ::testing::Values(LayoutCase{400, 300, {0, 0, 400, 300}},
                                           LayoutCase{500, 300, {50, 0, 450, 300}},
                                           LayoutCase{400, 400, {0, 50, 400, 350}},
                                           LayoutCase{641, 480, {0, 0, 640, 480}}));

TEST_F(GameWindowTest, AMinimisedWindowKeepsTheLastLayout) {
  game->GetGameWindow()->SetClientSize(500, 300);
  // The zero-sized WM_SIZE is sent directly as well as minimising for real, and the 500 x 300
  // layout of {50, 0, 450, 300} survives both.
  SendMessageA(frame, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  ShowWindow(frame, SW_MINIMIZE);
  RECT rect = ViewportRect();
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.right, 450);
  EXPECT_EQ(rect.bottom, 300);
}

TEST(LetterboxLayoutTest, RefusesSizesOfZero) {
  RECT rect = {1, 2, 3, 4};
  // A zero in either the client size or the game size makes ComputeLetterbox return false. The
  // rectangle passed in is then not written, as its left edge of 1 shows.
  EXPECT_FALSE(ComputeLetterbox(0, 0, 320, 240, rect));
  EXPECT_FALSE(ComputeLetterbox(400, 300, 0, 240, rect));
  EXPECT_FALSE(ComputeLetterbox(400, 300, 320, 0, rect));
  EXPECT_EQ(rect.left, 1) << "the last layout is left alone";
}

TEST_F(GameWindowTest, MinimumTrackingSizeIsTheFrameAroundTheGame) {
  MINMAXINFO info = {};
  SendMessageA(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT expected = {0, 0, 320, 240};
  // The expected minimum is the 320 x 240 game at scale 1, grown by the frame's own style with no
  // menu.
  AdjustWindowRect(&expected, DWORD(GetWindowLongA(frame, GWL_STYLE)), FALSE);
  EXPECT_EQ(info.ptMinTrackSize.x, expected.right - expected.left);
  EXPECT_EQ(info.ptMinTrackSize.y, expected.bottom - expected.top);
}

}  // namespace
