// Script handlers that destroy elements while an event is being routed:
// the element the event is aimed at, its parents, the element about to be
// hovered or focused. Nothing touches a destroyed element; what is left of
// the route goes on as if the element had never been there. And destroying
// a window forgets its children as focus, hover and capture.
#include "GUIRoutingSupport.h"

namespace {

// Runs script handlers that destroy elements while the game routes a mouse or key event to them,
// and checks from the notes that routing skips what is gone. The rest of the route goes on to any
// surviving parent, and otherwise to the game's onMouseEvent or, for keys, to the key store that
// Drain reads back. The first test destroys a window directly and checks that focus, hover and
// capture on its children are dropped.
const char* const kGlobals =
    "function onMouseEvent(x, y, b) { note('event ' + x + ' ' + y + ' ' + b); }\n"
    "function Drain() {\n"
    "  var k, keys = [];\n"
    "  while ((k = ReadKey()) != 0) keys.push(k);\n"
    "  note('read ' + keys.join(' '));\n"
    "}\n";

using GUILifetime = GUIRoutingTest;

TEST_F(GUILifetime, DestroyingAWindowForgetsItsChildrenAsFocusHoverAndCapture) {
  Start(kGlobals);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ALL)");
  auto* input = Make("I", window, 0, 0, 9, 9, "H('I', ALL)");
  // P has no script object; D is nested in it, two levels below the window.
  auto* deep = Make("D", Make("P", window, 20, 20, 59, 59), 0, 0, 9, 9, "H('D', ALL)");
  input->focusable = true;
  game->SetFocus(input);
  Move(42, 42);  // hovers D
  ASSERT_EQ(game->GetHoveredElement(), deep);
  game->SetMouseCapture(deep);
  // Cleared so the expectation below holds only what destruction and the later move produce.
  log.events.clear();

  game->DestroyGUIElement(window);
  EXPECT_EQ(game->GetFocusedElement(), nullptr);
  EXPECT_EQ(game->GetHoveredElement(), nullptr);
  EXPECT_EQ(game->GetMouseCapture(), nullptr);
  EXPECT_TRUE(game->GetGUIElements().empty());
  for (const char* name : {"W", "I", "P", "D"}) EXPECT_EQ(Named(name), nullptr) << name;
  // The same point now reaches onMouseEvent as game (21, 21).
  Move(42, 42);
  EXPECT_EQ(log.events, (Events{"note:event 21 21 0"}))
      << "destruction calls no handler, and nothing is left to route to";
}

TEST_F(GUILifetime, ALeaveHandlerDestroysTheElementAboutToBeEntered) {
  Start(kGlobals);
  // A's onLeave destroys B while the pointer is moving onto B, so B's onEnter never runs and
  // nothing is left hovered.
  Make("A", nullptr, 0, 0, 49, 49, "H('A', ['onLeave'], { onLeave: function () { destroy('B'); } })");
  Make("B", nullptr, 50, 0, 99, 49, "H('B', ALL)");
  Move(20, 20);
  Move(120, 20);
  EXPECT_EQ(log.events, (Events{"note:event 10 10 0", "note:A onLeave", "note:event 60 10 0"}));
  EXPECT_EQ(game->GetHoveredElement(), nullptr);
}

TEST_F(GUILifetime, AnEnterHandlerDestroysItsOwnElement) {
  Start(kGlobals);
  Make("B", nullptr, 50, 0, 99, 49, "H('B', ALL, { onEnter: function () { destroy('B'); } })");
  // The press at game (60, 10) first enters B, whose onEnter destroys it; the press then goes to
  // onMouseEvent.
  Button(120, 20, SDL_BUTTON_LEFT, true);
  EXPECT_EQ(log.events, (Events{"note:B onEnter", "note:event 60 10 1"}));
  EXPECT_EQ(game->GetHoveredElement(), nullptr);
}

TEST_F(GUILifetime, AMoveHandlerDestroysItsElementOrItsWholeWindowBeforeThePress) {
  Start(kGlobals);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ['onLButtonDown'])");
  Make("C", window, 0, 0, 9, 9, "H('C', ['onMove'], { onMove: function () { destroy('C'); } })");
  // The pointer arrives with the press, so C's onMove runs first at game (2, 2).
  Button(4, 4, SDL_BUTTON_LEFT, true);
  EXPECT_EQ(log.events, (Events{"note:C onMove 2 2", "note:W onLButtonDown 2 2"}))
      << "the press goes on to the parent that is left";

  log.events.clear();
  Make("D", window, 0, 0, 9, 9, "H('D', ['onMove'], { onMove: function () { destroy('W'); } })");
  Button(4, 4, SDL_BUTTON_RIGHT, true);
  EXPECT_EQ(log.events, (Events{"note:D onMove 2 2", "note:event 2 2 3"}))
      << "with the whole chain gone the script's handler has the press";
  EXPECT_TRUE(game->GetGUIElements().empty());
}

TEST_F(GUILifetime, ABlurHandlerDestroysTheElementThatWasToGetTheFocus) {
  Start(kGlobals);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ALL)");
  auto* first = Make("I1", window, 0, 0, 9, 9, "H('I1', ['onBlur'], { onBlur: function () { destroy('I2'); } })");
  auto* second = Make("I2", window, 20, 0, 29, 9, "H('I2', ['onFocus', 'onLButtonDown'])");
  first->focusable = second->focusable = true;
  game->SetFocus(first);
  // The press at game (22, 2) lands on I2; moving the focus blurs I1, whose handler destroys I2,
  // and the test expects no focus, no I2 handler and no press note from W either.
  Button(44, 4, SDL_BUTTON_LEFT, true);
  EXPECT_EQ(log.events, (Events{"note:I1 onBlur"}));
  EXPECT_EQ(game->GetFocusedElement(), nullptr);
}

TEST_F(GUILifetime, AFocusHandlerDestroysItsWindow) {
  Start(kGlobals);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ALL)");
  auto* input = Make("I", window, 0, 0, 9, 9,
                     "H('I', ['onFocus', 'onLButtonDown'], { onFocus: function () { destroy('W'); } })");
  input->focusable = true;
  Button(4, 4, SDL_BUTTON_LEFT, true);
  EXPECT_EQ(log.events, (Events{"note:I onFocus"})) << "the pressed input is gone: its press handler is not called";
  EXPECT_EQ(game->GetFocusedElement(), nullptr);
  EXPECT_EQ(game->GetHoveredElement(), nullptr);
}

TEST_F(GUILifetime, AKeyHandlerDestroysItsWindow) {
  Start(kGlobals);
  TestWindow* window = Make<TestWindow>("W", nullptr, 0, 0, 99, 99, "H('W', ['onKey'])");
  auto* input = Make("I", window, 0, 0, 9, 9, "H('I', ['onKey'], { onKey: function () { destroy('W'); } })");
  input->focusable = true;
  game->SetFocus(input);
  // 'a' (97) reaches I, whose onKey destroys W; 'b' then has no focused element and no window, so
  // it goes to the key store.
  Type("ab");
  ScriptHost_Eval("Drain()", "test");
  EXPECT_EQ(log.events, (Events{"note:I onKey 97", "note:read 98"}))
      << "the first key was taken; the second finds no element";
}

}  // namespace
