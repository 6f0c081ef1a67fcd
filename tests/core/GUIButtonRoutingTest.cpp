// Push buttons and check boxes under the game's routing, with script
// handlers: which events a press, a leave and a release fire, a disabled
// button or check box leaving the buttons to its parent, "onClick" after an
// "onLButtonUp" that disables the button, and handlers that destroy the
// button, its window or the check box while their event runs.
#include "GUIRoutingSupport.h"

#include "gui/CGUIButton.h"
#include "gui/CGUICheckbox.h"
#include "gui/CGUIWindow.h"

namespace {

// Drives push buttons and check boxes inside a window through the game's mouse routing, and checks
// which handlers a press, a move, a leave and a release reach, using the notes the bound script
// objects leave. The globals give the game-wide onMouseEvent, which takes events no element takes,
// and the handler lists each element is bound with. ButtonInWindow and BoxInWindow build the
// element tree and record names for Named and the native 'disable'. Coordinates passed to Move and
// Button appear halved in the notes, so 40 reaches the handlers as 20.
const char* const kGlobals =
    "function onMouseEvent(x, y, b) { note('event ' + x + ' ' + y + ' ' + b); }\n"
    "var BUTTON = ['onEnter', 'onLeave', 'onLButtonDown', 'onLButtonUp', 'onClick'];\n"
    "var BOX = ['onEnter', 'onLeave', 'onLButtonDown', 'onLButtonUp', 'onChange'];\n"
    "var WINDOW = ['onLButtonDown', 'onLButtonUp'];\n";

class GUIButtonRouting : public GUIRoutingTest {
 protected:
  void SetUp() override {
    Start(kGlobals);
    // Registered after Start and before any test binds an object whose handler may call it.
    ScriptHost_RegisterFunction("disable", NativeDisable, 1);
    // NativeDisable is static and gets only the script context, so it reaches the fixture's names
    // through this pointer.
    current = this;
  }
  void TearDown() override {
    // Cleared before the base teardown so the static pointer never outlives this fixture.
    current = nullptr;
    GUIRoutingTest::TearDown();
  }
  // A window over the game's top left quarter holding a button at (10, 10)
  // to (49, 29) of its client area: window pixels (20, 20) to (99, 59).
  CGUIButton* ButtonInWindow(const char* buttonObject, const char* windowObject = "H('W', WINDOW)") {
    CGUIWindow* window = game->CreateWindow(nullptr);
    window->left = 0, window->top = 0, window->right = 159, window->bottom = 119;
    Bind(window, windowObject);
    // Recorded so Named('W') finds it; the tests expect Named to return null once the window is
    // destroyed.
    names["W"] = CGUIElementRef(window);
    CGUIButton* button = game->CreateButton(window);
    button->left = 10, button->top = 10, button->right = 49, button->bottom = 29;
    Bind(button, buttonObject);
    names["B"] = CGUIElementRef(button);
    return button;
  }
  CGUICheckbox* BoxInWindow(const char* boxObject) {
    CGUIWindow* window = game->CreateWindow(nullptr);
    window->left = 0, window->top = 0, window->right = 159, window->bottom = 119;
    Bind(window, "H('W', WINDOW)");
    CGUICheckbox* box = game->CreateCheckbox(window);
    box->left = 10, box->top = 10, box->right = 49, box->bottom = 29;
    Bind(box, boxObject);
    names["C"] = CGUIElementRef(box);
    return box;
  }

 private:
  static inline GUIButtonRouting* current = nullptr;
  static duk_ret_t NativeDisable(duk_context* ctx) {
    // duk_require_string throws a script error for a non-string argument; an unknown name finds no
    // element and does nothing.
    if (CGUIElement* element = current->Named(duk_require_string(ctx, 0))) element->disabled = true;
    return 0;
  }
};

TEST_F(GUIButtonRouting, APressAndAReleaseOnTheButtonClickIt) {
  CGUIButton* button = ButtonInWindow("H('B', BUTTON)");
  Move(40, 40);
  Button(40, 40, SDL_BUTTON_LEFT, true);
  EXPECT_TRUE(button->IsDown());
  Button(40, 40, SDL_BUTTON_LEFT, false);
  // A move the button has no "onMove" for goes on to the game's handler.
  EXPECT_EQ(log.events, (Events{"note:B onEnter", "note:event 20 20 0", "note:B onLButtonDown 20 20",
                                "note:B onLButtonUp 20 20", "note:B onClick"}));
  // The pointer is still over the button after the release, so it returns to the hover state
  // rather than staying down.
  EXPECT_EQ(button->state, CGUIButton::STATE_HOVER);
}

TEST_F(GUIButtonRouting, LeavingBetweenPressAndReleaseIsNoClick) {
  ButtonInWindow("H('B', BUTTON)");
  // No Move comes first, so the press itself fires onEnter before onLButtonDown.
  Button(40, 40, SDL_BUTTON_LEFT, true);
  Move(150, 40);  // off the button, on the window
  // Released over the window, so the window's onLButtonUp takes it and the button fires no
  // onClick.
  Button(150, 40, SDL_BUTTON_LEFT, false);
  Move(40, 40);
  Button(40, 40, SDL_BUTTON_LEFT, false);  // a release after coming back, with no press
  EXPECT_EQ(log.events, (Events{"note:B onEnter", "note:B onLButtonDown 20 20", "note:B onLeave", "note:event 75 20 1",
                                "note:W onLButtonUp 75 20", "note:B onEnter", "note:event 20 20 0",
                                "note:B onLButtonUp 20 20"}));
}

TEST_F(GUIButtonRouting, ADisabledButtonLeavesPressAndReleaseToItsWindow) {
  CGUIButton* button = ButtonInWindow("H('B', BUTTON)");
  // A disabled button still fires onEnter and onLeave, but its press and release go to the window.
  button->disabled = true;
  Move(40, 40);
  Click(40, 40);
  Move(150, 40);
  EXPECT_EQ(log.events, (Events{"note:B onEnter", "note:event 20 20 0", "note:W onLButtonDown 20 20",
                                "note:W onLButtonUp 20 20", "note:B onLeave", "note:event 75 20 0"}));
  EXPECT_EQ(button->state, CGUIButton::STATE_DISABLED);
}

TEST_F(GUIButtonRouting, AnUpHandlerThatDisablesTheButtonStillClicksIt) {
  // disable('B') runs inside onLButtonUp, yet the test expects onClick to follow, so a disabled
  // flag set during the release does not cancel the click.
  ButtonInWindow("H('B', BUTTON, { onLButtonUp: function () { disable('B'); } })");
  Click(40, 40);
  EXPECT_EQ(log.events, (Events{"note:B onEnter", "note:B onLButtonDown 20 20", "note:B onLButtonUp 20 20",
                                "note:B onClick"}));
}

TEST_F(GUIButtonRouting, AnUpHandlerThatDestroysTheButtonEndsTheEvent) {
  ButtonInWindow("H('B', BUTTON, { onLButtonUp: function () { destroy('B'); } })");
  Click(40, 40);
  EXPECT_EQ(Named("B"), nullptr);
  // With the button gone the second click goes to the window, and no fresh onEnter fires.
  Click(40, 40);
  EXPECT_EQ(log.events, (Events{"note:B onEnter", "note:B onLButtonDown 20 20", "note:B onLButtonUp 20 20",
                                "note:W onLButtonDown 20 20", "note:W onLButtonUp 20 20"}))
      << "no click from a destroyed button; later clicks reach the window";
}

TEST_F(GUIButtonRouting, AClickHandlerThatDestroysTheWindowEndsCleanly) {
  ButtonInWindow("H('B', BUTTON, { onClick: function () { destroy('W'); } })");
  // onClick destroys the window and its child button with it, leaving the game with no GUI
  // elements.
  Click(40, 40);
  EXPECT_EQ(Named("W"), nullptr);
  EXPECT_EQ(Named("B"), nullptr);
  EXPECT_TRUE(game->GetGUIElements().empty());
  // Every later move, press and release falls through to onMouseEvent: game (30, 30) from Move(60,
  // 60), then (20, 20) for the press and for the release.
  Move(60, 60);
  Click(40, 40);
  EXPECT_EQ(log.events, (Events{"note:B onEnter", "note:B onLButtonDown 20 20", "note:B onLButtonUp 20 20",
                                "note:B onClick", "note:event 30 30 0", "note:event 20 20 1",
                                "note:event 20 20 0"}));
}

TEST_F(GUIButtonRouting, AReleaseTogglesTheCheckBoxAndFiresOnChange) {
  CGUICheckbox* box = BoxInWindow("H('C', BOX)");
  Click(40, 40);
  EXPECT_TRUE(box->IsChecked());
  // The pointer has not moved off, so the second click fires no new onEnter, only the press and
  // onChange.
  Click(40, 40);
  EXPECT_FALSE(box->IsChecked());
  box->SetChecked(true);  // fires nothing
  // The release is the check box's own: no "onLButtonUp".
  EXPECT_EQ(log.events, (Events{"note:C onEnter", "note:C onLButtonDown 20 20", "note:C onChange",
                                "note:C onLButtonDown 20 20", "note:C onChange"}));
}

TEST_F(GUIButtonRouting, AReleaseWithoutAPressOnTheCheckBoxTogglesItToo) {
  CGUICheckbox* box = BoxInWindow("H('C', ['onChange'])");
  // The press lands on the window at game (75, 20); the box lists only onChange, so its entry
  // leaves no note.
  Button(150, 40, SDL_BUTTON_LEFT, true);
  Move(40, 40);
  // The release on the box checks it even though the press began on the window.
  Button(40, 40, SDL_BUTTON_LEFT, false);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(log.events, (Events{"note:W onLButtonDown 75 20", "note:event 20 20 1", "note:C onChange"}));
}

TEST_F(GUIButtonRouting, ADisabledCheckBoxLeavesTheReleaseToItsWindow) {
  CGUICheckbox* box = BoxInWindow("H('C', BOX)");
  // Disabled, the box still takes the press with its own handler but leaves the release to the
  // window, and stays unchecked.
  box->disabled = true;
  Click(40, 40);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(log.events, (Events{"note:C onEnter", "note:C onLButtonDown 20 20", "note:W onLButtonUp 20 20"}))
      << "the press is the element's own: the script's method takes it";
}

TEST_F(GUIButtonRouting, AChangeHandlerThatDestroysTheCheckBoxEndsCleanly) {
  // The box notes only onChange, so its presses fall to the window; the onChange handler destroys
  // the box.
  BoxInWindow("H('C', ['onChange'], { onChange: function () { destroy('C'); } })");
  Click(40, 40);
  EXPECT_EQ(Named("C"), nullptr);
  // With the box gone both the press and the release of this click reach the window.
  Click(40, 40);
  EXPECT_EQ(log.events, (Events{"note:W onLButtonDown 20 20", "note:C onChange", "note:W onLButtonDown 20 20",
                                "note:W onLButtonUp 20 20"}));
}

}  // namespace
