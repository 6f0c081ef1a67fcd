// Mouse routing to GUI elements, driven by SDL events through the window
// layer: the viewport's scale, hover changes, moves to the element under the
// point only, bubbling of buttons, the capture, the modal redirect, focus on
// a left press, bringing a clicked window to the front, and the script's
// global handlers for what no element takes.
#include "GUIRoutingSupport.h"

#include "core/CGameViewport.h"
#include "render/CScreen.h"

namespace {

const char* const kGlobals =
    "function onMouseEvent(x, y, b) { note('event ' + x + ' ' + y + ' ' + b); }\n"
    "function onMouseWheel(x, y, n) { note('wheel ' + x + ' ' + y + ' ' + n); }\n";

using GUIMouseRouting = GUIRoutingTest;

TEST_F(GUIMouseRouting, APressThroughTheScaledViewportArrivesInGameCoordinates) {
  Start(kGlobals);
  Make("A", nullptr, 40, 20, 60, 30, "H('A', ['onLButtonDown'])");
  ASSERT_EQ(game->GetViewport()->GetClientWidth(), 640);
  Button(101, 51, SDL_BUTTON_LEFT, true);
  Button(0, 0, SDL_BUTTON_LEFT, true);
  // The element has no "onMove", so only its press handler notes; the
  // second press finds no element.
  EXPECT_EQ(log.events, (Events{"note:A onLButtonDown 50 25", "note:event 0 0 1"}));
}

TEST_F(GUIMouseRouting, MovingFromOneElementToAnotherLeavesEntersThenMoves) {
  Start(kGlobals);
  Make("A", nullptr, 0, 0, 49, 49, "H('A', ALL)");
  Make("B", nullptr, 50, 0, 99, 49, "H('B', ALL)");
  Move(20, 20);
  Move(120, 20);
  Move(124, 20);
  Move(300, 300);
  EXPECT_EQ(log.events, (Events{"note:A onEnter", "note:A onMove 10 10", "note:A onLeave", "note:B onEnter",
                                "note:B onMove 60 10", "note:B onMove 62 10", "note:B onLeave",
                                "note:event 150 150 0"}));
  EXPECT_EQ(game->GetHoveredElement(), nullptr);
}

TEST_F(GUIMouseRouting, MovesGoToTheElementUnderThePointOnlyButtonsBubble) {
  Start(kGlobals);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ['onMove', 'onLButtonUp'])");
  Make("C", window, 10, 10, 19, 19, "H('C', ['onLButtonDown'])");
  Move(30, 30);  // over C, which has no "onMove"
  Click(30, 30);
  EXPECT_EQ(log.events, (Events{"note:event 15 15 0",         // the move: C only, then the script
                                "note:C onLButtonDown 15 15",  // taken by C
                                "note:W onLButtonUp 15 15"}))  // C has none: its parent takes it
      << "the parent never sees the moves over its child";
}

TEST_F(GUIMouseRouting, TheCaptureTakesEveryEventWhereverThePointIs) {
  Start(kGlobals);
  CGUIElement* a = Make("A", nullptr, 0, 0, 9, 9, "H('A', ALL)");
  Make("B", nullptr, 100, 100, 149, 149, "H('B', ALL)");
  game->SetMouseCapture(a);
  Move(250, 250);  // over B
  Button(250, 250, SDL_BUTTON_RIGHT, true);
  Wheel(250, 250, 1);
  EXPECT_EQ(log.events, (Events{"note:A onEnter", "note:A onMove 125 125", "note:A onMove 125 125",
                                "note:A onRButtonDown 125 125", "note:A onMove 125 125",
                                "note:wheel 125 125 1"}))
      << "the wheel is not taken by the base element, so it goes to the script";
}

TEST_F(GUIMouseRouting, AModalWindowTakesClicksAimedAtOtherWindowsAndStaysOnTop) {
  Start(kGlobals);
  TestWindow* other = Make<TestWindow>("O", nullptr, 0, 0, 99, 99, "H('O', ['onLButtonDown'])");
  TestWindow* modal = Make<TestWindow>("M", nullptr, 150, 0, 199, 49, "H('M', ['onLButtonDown'])");
  modal->modal = true;
  Move(20, 20);                               // moves are never redirected
  Button(20, 20, SDL_BUTTON_LEFT, true);      // on the other window
  Button(20, 20, SDL_BUTTON_RIGHT, true);     // M has no handler: its modality swallows it
  Button(600, 400, SDL_BUTTON_MIDDLE, true);  // on no element at all
  Wheel(20, 20, -2);                          // the wheel is not a window's: it reaches the script
  EXPECT_EQ(log.events, (Events{"note:event 10 10 0", "note:M onLButtonDown 10 10", "note:wheel 10 10 -2"}));
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{other, modal})) << "the other window stays behind";
}

TEST_F(GUIMouseRouting, AClickBringsItsWindowToTheFrontOfTheStackAndTheDrawing) {
  Start(kGlobals);
  TestWindow* first = Make<TestWindow>("1", nullptr, 0, 0, 99, 99);
  TestWindow* second = Make<TestWindow>("2", nullptr, 50, 50, 149, 149);
  TestWindow* third = Make<TestWindow>("3", nullptr, 200, 0, 249, 49);
  game->Display();
  EXPECT_EQ(game->GetScreen()->GetGUIElements(), (std::vector<CGUIElement*>{first, second, third}));
  Click(20, 20);
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{second, third, first}));
  game->Display();
  EXPECT_EQ(game->GetScreen()->GetGUIElements(), (std::vector<CGUIElement*>{second, third, first}))
      << "the window brought to the front is drawn last";
  game->BringToFront(first);
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{second, third, first})) << "already on top";
}

TEST_F(GUIMouseRouting, ALeftPressMovesTheFocus) {
  Start(kGlobals);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ALL)");
  auto* input = Make("I", window, 10, 10, 49, 19, "H('I', ['onFocus', 'onBlur', 'onLButtonDown'])");
  input->focusable = true;
  Make("L", window, 10, 30, 49, 39);  // a label: cannot take the focus

  Button(40, 30, SDL_BUTTON_LEFT, true);  // on the input
  EXPECT_EQ(log.events, (Events{"note:I onFocus", "note:I onLButtonDown 20 15"}))
      << "the press that moves the focus reaches the input alone";
  EXPECT_EQ(game->GetFocusedElement(), input);

  log.events.clear();
  Button(40, 70, SDL_BUTTON_LEFT, true);  // on the label
  EXPECT_EQ(game->GetFocusedElement(), input) << "a label leaves the focus where it was";
  EXPECT_EQ(log.events, (Events{"note:W onLButtonDown 20 35"}));

  log.events.clear();
  Button(400, 400, SDL_BUTTON_LEFT, true);  // on empty space
  EXPECT_EQ(log.events, (Events{"note:I onBlur", "note:event 200 200 1"}));
  EXPECT_EQ(game->GetFocusedElement(), nullptr);
}

TEST_F(GUIMouseRouting, WhatNoElementTakesGoesToTheGlobalHandlers) {
  Start(kGlobals);
  Make("A", nullptr, 0, 0, 99, 99, "H('A', [])");  // bound, no methods
  Make("B", nullptr, 100, 0, 199, 99);              // no script object at all
  Button(20, 20, SDL_BUTTON_RIGHT, true);
  Button(220, 20, SDL_BUTTON_RIGHT, false);
  Move(20, 20);
  Wheel(20, 20, 3);
  EXPECT_EQ(log.events, (Events{"note:event 10 10 2", "note:event 110 10 0", "note:event 10 10 0",
                                "note:wheel 10 10 3"}));
}

}  // namespace
