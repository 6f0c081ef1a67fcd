// Mouse events in game coordinates reach the script's global handlers; their
// errors are shown and the game goes on. A flexible resolution follows the
// window's size into "WIDTH", "HEIGHT" and "onResize".
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "CoreTestSupport.h"
#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "core/CGameWindow.h"

namespace {

// Every handler notes its arguments. onResize also notes the globals WIDTH and HEIGHT, which shows
// they already hold the new size when the handler runs.
const char* const kHandlers =
    "function Init() {}\n"
    "function Run() {}\n"
    "function onMouseEvent(x, y, buttons) { note('event ' + x + ' ' + y + ' ' + buttons); }\n"
    "function onMouseWheel(x, y, notches) { note('wheel ' + x + ' ' + y + ' ' + notches); }\n"
    "function onResize(w, h) { note('resize ' + w + ' ' + h + ' ' + WIDTH + ' ' + HEIGHT); }\n";

class MouseInputTest : public ::testing::Test {
 protected:
  void Start(const char* script, bool flexible = false) {
    dir.WriteScript(script);
    if (flexible)
      std::ofstream(dir.path() / "DATA/settings.xml") << "<settings><game resolution=\"flexible\"/></settings>";
    game = std::make_unique<CGame>();
    ASSERT_TRUE(game->Init());
    ASSERT_TRUE(game->InitGame(""));
    frame = game->GetGameWindow()->GetHandle();
    viewport = game->GetViewport()->GetHandle();
    // Entries from start-up are cleared, so each test sees only what its own messages cause.
    log.events.clear();
    log.boxes.clear();
  }
  void TearDown() override {
    game.reset();
    DestroyLeftWindow(frame);
  }

  // WM_MOUSEWHEEL carries screen coordinates in lParam and the signed delta in the high word of
  // wParam. The point is therefore moved from viewport client coordinates to screen coordinates
  // first.
  void Wheel(int delta, int x, int y) {
    POINT point = {x, y};
    ClientToScreen(viewport, &point);
    SendMessageA(viewport, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(point.x, point.y));
  }

  TempGameDir dir;
  // The log gathers the script's notes as "note:" entries and each message box with its caption,
  // text and owner.
  GameEventLog log;
  std::unique_ptr<CGame> game;
  HWND frame = nullptr;
  HWND viewport = nullptr;
};

TEST_F(MouseInputTest, PressesArriveInGameCoordinatesWithTheButtonsHeld) {
  Start(kHandlers);
  // A 640 x 480 client area makes the viewport twice the 320 x 240 game, so each coordinate is
  // halved: 101, 51 gives 50, 25 and 639, 479 gives 319, 239.
  game->GetGameWindow()->SetClientSize(640, 480);
  ASSERT_EQ(game->GetViewport()->GetClientWidth(), 640);

  SendMessageA(viewport, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 51));
  SendMessageA(viewport, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(101, 51));
  SendMessageA(viewport, WM_MOUSEMOVE, 0, MAKELPARAM(639, 479));
  SendMessageA(viewport, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
  // Left is 1, right 2 and middle 4, judging by the sums reported. The middle press sends a wParam
  // of 0 yet reports 6, so the held buttons come from the game's own tracking, not from wParam.
  SendMessageA(viewport, WM_MBUTTONDOWN, 0, MAKELPARAM(2, 2));
  SendMessageA(viewport, WM_RBUTTONUP, 0, MAKELPARAM(2, 2));

  EXPECT_EQ(log.events, (std::vector<std::string>{
                            "note:event 50 25 1", "note:event 50 25 3",
                            "note:event 319 239 3", "note:event 0 0 2",
                            "note:event 1 1 6", "note:event 1 1 4"}));
}

TEST_F(MouseInputTest, TheWheelCountsWholeNotchesAtThePoint) {
  Start(kHandlers);
  // At 120 per notch, 240 gives 2 and -120 gives -1. A delta of 100 alone gives no call, and -359
  // gives -2, so part notches are dropped.
  Wheel(240, 10, 20);
  Wheel(100, 10, 20);
  Wheel(-120, 30, 40);
  Wheel(-359, 30, 40);
  EXPECT_EQ(log.events, (std::vector<std::string>{"note:wheel 10 20 2",
                                                  "note:wheel 30 40 -1",
                                                  "note:wheel 30 40 -2"}));
}

TEST_F(MouseInputTest, AClickOnALetterboxBarIsTakenAtTheLastViewportPosition) {
  Start(kHandlers);
  // The 480 x 240 client area keeps scale 1, leaving a 320-wide viewport with a bar of 80 on each
  // side. The frame point (5, 100) lies in the left bar.
  game->GetGameWindow()->SetClientSize(480, 240);  // bars of 80 on each side
  SendMessageA(viewport, WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
  log.events.clear();
  SendMessageA(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 100));
  EXPECT_EQ(log.events, (std::vector<std::string>{"note:event 40 30 1"}));
}

TEST_F(MouseInputTest, HandlerErrorsAreShownOwnedByTheWindowAndTheGameGoesOn) {
  Start(
      "var calls = 0;\n"
      "function Init() {}\n"
      "function Run() {}\n"
      "function onMouseEvent(x, y, b) { calls++; if (calls == 1) throw new Error('bad click'); "
      "note('calls ' + calls); }\n"
      "function onMouseWheel(x, y, n) { undefinedThing(); }\n");
  // The first press throws and the wheel handler hits an undefined name. Each error brings up one
  // box owned by the frame, and the release still reaches onMouseEvent, now as call 2.
  SendMessageA(viewport, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  Wheel(120, 1, 1);
  SendMessageA(viewport, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));

  ASSERT_EQ(log.boxes.size(), 2u) << log.Joined();
  EXPECT_EQ(log.boxes[0].caption, "Error");
  EXPECT_EQ(log.boxes[0].owner, frame);
  // rfind with a position of 0 matches only at the start, so this checks that the box text begins
  // with the thrown message.
  EXPECT_EQ(log.boxes[0].text.rfind("ERROR: Error: bad click", 0), 0u) << log.boxes[0].text;
  EXPECT_EQ(log.boxes[1].caption, "Error");
  EXPECT_EQ(log.boxes[1].owner, frame);
  EXPECT_NE(log.boxes[1].text.find("ReferenceError"), std::string::npos);
  EXPECT_EQ(log.events.back(), "note:calls 2");
}

TEST_F(MouseInputTest, ScriptsWithoutHandlersIgnoreTheMouse) {
  Start("function Init() {}\nfunction Run() {}\n");
  SendMessageA(viewport, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  Wheel(120, 1, 1);
  EXPECT_TRUE(log.events.empty()) << log.Joined();
  // With no handlers nothing is noted, but the press is still tracked in the game's button state.
  EXPECT_EQ(game->GetMouseButtons(), int(MOUSE_BUTTON_LEFT));
}

TEST_F(MouseInputTest, AFlexibleResolutionFollowsTheWindow) {
  Start(kHandlers, true);
  game->GetGameWindow()->SetClientSize(500, 300);
  // The resize note shows WIDTH and HEIGHT already at 500 x 300 inside onResize, and the game size
  // follows the client area exactly.
  EXPECT_EQ(log.events, (std::vector<std::string>{"note:resize 500 300 500 300"}));
  EXPECT_EQ(game->GetWidth(), 500);
  EXPECT_EQ(game->GetHeight(), 300);
  EXPECT_EQ(game->GetViewport()->GetClientWidth(), 500) << "the viewport fills the client area";

  log.events.clear();
  // At a flexible resolution the viewport maps 1:1, so the corner (499, 299) arrives unchanged.
  SendMessageA(viewport, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(499, 299));
  EXPECT_EQ(log.events, (std::vector<std::string>{"note:event 499 299 1"}));

  log.events.clear();
  // A minimised size of 0 x 0 calls no onResize and leaves the game at 500 wide.
  SendMessageA(frame, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(log.events.empty()) << "a minimised window keeps its size";
  EXPECT_EQ(game->GetWidth(), 500);
}

TEST_F(MouseInputTest, AResizeHandlerErrorIsShownAndTheGameGoesOn) {
  Start(
      "function Init() {}\nfunction Run() {}\n"
      "function onResize(w, h) { throw new Error('resize failed ' + w); }\n",
      true);
  game->GetGameWindow()->SetClientSize(400, 300);
  ASSERT_EQ(log.boxes.size(), 1u) << log.Joined();
  EXPECT_EQ(log.boxes[0].caption, "Error");
  EXPECT_EQ(log.boxes[0].owner, frame);
  EXPECT_EQ(log.boxes[0].text.rfind("ERROR: Error: resize failed 400", 0), 0u);
  // The size is applied even though onResize threw.
  EXPECT_EQ(game->GetWidth(), 400);
}

}  // namespace
