// The real GUI window under the game's routing: modal windows taking what is
// aimed elsewhere and giving the front back, Tab and Shift+Tab among a
// window's children, clicks bringing windows to the front, dragging by the
// title bar with the capture, the system look of tool windows under a modal
// one, and handlers that destroy the window while it routes their event.
#include "GUIRoutingSupport.h"

#include "gui/CGUIWindow.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "gui/GUITestSupport.h"

namespace {

// Besides the two global mouse handlers, Drain reads the script's key queue with ReadKey until it
// returns 0 and notes every code it got in one line, so a test can see which keys no element took.
const char* const kGlobals =
    "function onMouseEvent(x, y, b) { note('event ' + x + ' ' + y + ' ' + b); }\n"
    "function onMouseWheel(x, y, n) { note('wheel ' + x + ' ' + y + ' ' + n); }\n"
    "function Drain() {\n"
    "  var k, keys = [];\n"
    "  while ((k = ReadKey()) != 0) keys.push(k);\n"
    "  note('read ' + keys.join(' '));\n"
    "}\n";

// Adds real CGUIWindow objects made by the game, a Tab helper that drives Shift through SDL key
// events, and a font for the title-bar tests.
class GUIWindowRouting : public GUIRoutingTest {
 protected:
  // gtest runs this after TearDown, so the game is already gone when the font is released.
  ~GUIWindowRouting() override { ReleaseFont(font); }

  // A window at (x1, y1)-(x2, y2), bound to the object the expression makes.
  CGUIWindow* Window(const std::string& name, CGUIElement* parent, int x1, int y1, int x2, int y2,
                     const char* object = nullptr) {
    // Unlike Make, there is no AddGUIElement call here: the expected top-level lists below show
    // that the game's CreateWindow puts a window with no parent into its list itself.
    CGUIWindow* window = game->CreateWindow(parent);
    // The edges are in the parent's client coordinates, game coordinates at the top level; (0,
    // 0)-(99, 99) covers client pixels 0 to 199 of the doubled window.
    window->left = x1, window->top = y1, window->right = x2, window->bottom = y2;
    if (object) Bind(window, object);
    // A CGUIElementRef rather than a raw pointer, so Named returns null once the window is
    // destroyed.
    names[name] = CGUIElementRef(window);
    return window;
  }
  // Tab, with Shift held down around it when asked (the Shift key gives a
  // key code of its own, 0x2A00, which nobody takes).
  void Tab(bool shift) {
    // Shift goes down and is pumped on its own first, so the game has seen it before the Tab
    // arrives; the Tab events carry the modifier as well.
    if (shift) {
      PzeWin32_PushKey(frame, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
      Pump();
    }
    // Down and up are pushed together and taken by a single pump.
    PzeWin32_PushKey(frame, SDL_SCANCODE_TAB, true, shift ? KMOD_LSHIFT : 0);
    PzeWin32_PushKey(frame, SDL_SCANCODE_TAB, false, shift ? KMOD_LSHIFT : 0);
    Pump();
    // Shift is released only after the Tab has been pumped.
    if (shift) {
      PzeWin32_PushKey(frame, SDL_SCANCODE_LSHIFT, false, 0);
      Pump();
    }
  }

  // Made once per test and released in the destructor; the title-bar tests need it to lay out a
  // caption.
  CFont* font = MakeFont(128, 5, 8);
};

// The modal redirect on real windows: buttons go to the modal window whoever is under the point,
// while moves and the wheel are not redirected.
TEST_F(GUIWindowRouting, AModalWindowTakesWhatIsAimedAtOtherWindowsButNotTheWheel) {
  Start(kGlobals);
  CGUIWindow* other = Window("O", nullptr, 0, 0, 99, 99, "H('O', ['onLButtonDown', 'onRButtonDown'])");
  CGUIWindow* modal = Window("M", nullptr, 150, 0, 199, 49, "H('M', ['onLButtonDown'])");
  // other goes to the front first, and BeginModal then puts modal after it, the front place, as
  // the next check shows.
  game->BringToFront(other);
  modal->BeginModal();
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{other, modal}));
  // Redirected to M; the coordinates are still the press's game point (10, 10), not M's own.
  Button(20, 20, SDL_BUTTON_LEFT, true);    // on the other window
  Button(20, 20, SDL_BUTTON_RIGHT, true);   // M has no handler: it swallows the press
  // A press on empty space is also taken by the modal window, so the script's onMouseEvent does
  // not note it.
  Button(600, 400, SDL_BUTTON_MIDDLE, true);  // on no element
  // The script gets buttons 7: all three presses are still down, and 1 + 2 + 4 are the left, right
  // and middle bits, as the other tests' single presses show (1 left, 2 right).
  Move(20, 20);  // moves are never redirected: over O, which has no "onMove"
  Wheel(20, 20, -2);
  EXPECT_EQ(log.events, (Events{"note:M onLButtonDown 10 10", "note:event 10 10 7", "note:wheel 10 10 -2"}))
      << "the three buttons are still down";
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{other, modal})) << "the other stays behind";

  // EndModal restores the window that was on top before BeginModal.
  modal->EndModal();
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{modal, other})) << "the old top window is back";
  log.events.clear();
  Button(20, 20, SDL_BUTTON_RIGHT, true);
  // With no modal window left, the right press goes to the window under the point.
  EXPECT_EQ(log.events, (Events{"note:O onRButtonDown 10 10"}));
}

TEST_F(GUIWindowRouting, EndModalDoesNotBringBackADestroyedWindow) {
  Start(kGlobals);
  CGUIWindow* other = Window("O", nullptr, 0, 0, 99, 99);
  CGUIWindow* modal = Window("M", nullptr, 150, 0, 199, 49);
  game->BringToFront(other);
  modal->BeginModal();
  // This is the window that EndModal would otherwise bring back to the front.
  game->DestroyGUIElement(other);
  modal->EndModal();
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{modal}));
  // EndModal still clears the modal state even though the window it saved is gone.
  EXPECT_FALSE(modal->IsModal());
}

TEST_F(GUIWindowRouting, AChildWindowGoingModalStaysOutOfTheTopLevelList) {
  Start(kGlobals);
  CGUIWindow* top = Window("T", nullptr, 0, 0, 99, 99);
  CGUIWindow* child = Window("C", top, 10, 10, 49, 49);
  CGUIWindow* other = Window("O", nullptr, 150, 0, 199, 49);
  // BeginModal on a child does not add the child to the game's top-level list.
  child->BeginModal();
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{top, other}));
  child->EndModal();
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{top, other})) << "the top window was already on top";
}

TEST_F(GUIWindowRouting, TabAndShiftTabCycleTheFocusAmongTheChildrenThatTakeIt) {
  Start(kGlobals);
  CGUIWindow* window = Window("W", nullptr, 0, 0, 199, 99);
  auto* first = Make("1", window, 0, 0, 9, 9, "H('1', ['onFocus', 'onBlur'])");
  Make("label", window, 20, 0, 29, 9);  // cannot take the focus
  auto* second = Make("2", window, 40, 0, 49, 9, "H('2', ['onFocus', 'onBlur'])");
  auto* third = Make("3", window, 60, 0, 69, 9, "H('3', ['onFocus', 'onBlur'])");
  // Set after Make, so each element starts out unable to take the focus.
  first->focusable = second->focusable = third->focusable = true;
  // The log is cleared after this, so the onFocus of the initial SetFocus is left out of the
  // checks.
  game->SetFocus(second);
  log.events.clear();
  Tab(false);
  EXPECT_EQ(game->GetFocusedElement(), third);
  Tab(false);
  EXPECT_EQ(game->GetFocusedElement(), first) << "from the last to the first";
  Tab(true);
  EXPECT_EQ(game->GetFocusedElement(), third) << "Shift+Tab from the first to the last";
  Tab(true);
  EXPECT_EQ(game->GetFocusedElement(), second) << "passing over the label";
  // Each move blurs the old element before it focuses the new one.
  EXPECT_EQ(log.events, (Events{"note:2 onBlur", "note:3 onFocus", "note:3 onBlur", "note:1 onFocus",
                                "note:1 onBlur", "note:3 onFocus", "note:3 onBlur", "note:2 onFocus"}));
  // The only codes left in the queue are two of 10752 (0x2A00), one from each Shift+Tab's Shift
  // press; there is no Tab code, so all four Tabs were taken.
  ScriptHost_Eval("Drain()", "test");
  EXPECT_EQ(log.events.back(), "note:read 10752 10752") << "the window took every Tab";
}

// The window takes Tab only when its walk among its own direct children reaches another child.
TEST_F(GUIWindowRouting, TabIsNotTakenForAGrandchildOrAWindowWithOneFocusableChild) {
  Start(kGlobals);
  CGUIWindow* window = Window("W", nullptr, 0, 0, 199, 99);
  // This is the window's only focusable direct child.
  auto* only = Make("1", window, 0, 0, 9, 9);
  only->focusable = true;
  auto* inner = Make("P", window, 20, 20, 99, 99);
  // The grandchild sits in a panel, one level below the window's children.
  auto* deep = Make("D", inner, 0, 0, 9, 9);
  deep->focusable = true;
  game->SetFocus(only);
  Tab(false);
  EXPECT_EQ(game->GetFocusedElement(), only) << "the walk came back to the focused child";
  game->SetFocus(deep);
  Tab(false);
  EXPECT_EQ(game->GetFocusedElement(), deep);
  ScriptHost_Eval("Drain()", "test");
  // Both Tab presses reached the script's key queue, one code each.
  EXPECT_EQ(log.events.back(), "note:read 9 9");
}

TEST_F(GUIWindowRouting, AFocusHandlerThatDestroysTheWindowDuringTabEndsTheWalk) {
  Start(kGlobals);
  CGUIWindow* window = Window("W", nullptr, 0, 0, 199, 99);
  // The blur handler destroys the window, through the native destroy, while the Tab walk is still
  // running inside it.
  auto* first = Make("1", window, 0, 0, 9, 9, "H('1', ['onBlur'], {onBlur: function () { destroy('W'); }})");
  auto* second = Make("2", window, 20, 0, 29, 9, "H('2', ['onFocus'])");
  first->focusable = second->focusable = true;
  game->SetFocus(first);
  log.events.clear();
  Tab(false);
  EXPECT_EQ(Named("W"), nullptr);
  EXPECT_EQ(game->GetFocusedElement(), nullptr);
  // The second child never gets onFocus: the walk stops once the window is gone.
  EXPECT_EQ(log.events, (Events{"note:1 onBlur"}));
}

TEST_F(GUIWindowRouting, AClickBringsTheRealWindowToTheFront) {
  Start(kGlobals);
  CGUIWindow* first = Window("1", nullptr, 0, 0, 99, 99);
  CGUIWindow* second = Window("2", nullptr, 50, 50, 149, 149);
  CGUIWindow* third = Window("3", nullptr, 200, 0, 249, 49);
  // Game point (10, 10) lies only in the first window, so the first window moves to the end of the
  // list; the other windows keep their order.
  Click(20, 20);
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{second, third, first}));
  // Game point (110, 110) is inside the second window (50 to 149) but outside the first (0 to 99).
  Click(220, 220);  // the part of the second window above the first
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{third, first, second}));
}

TEST_F(GUIWindowRouting, ATitleBarDragMovesTheWindowWithTheMouseCaptured) {
  Start(kGlobals);
  // The window spans columns 20 to 99, 80 columns counted inclusively, which matches the outer
  // width checked after the drag.
  CGUIWindow* window = Window("W", nullptr, 20, 10, 99, 69, "H('W', ['onLButtonDown', 'onMove', 'onLButtonUp'])");
  window->SetFont(font);
  // The font, the OS style and the text together give the window a title bar that a press can land
  // in.
  window->SetStyle(STYLE_OS);
  window->SetText("Title");
  log.events.clear();
  // Game point (30, 13) is 10 across and 3 down from the window's top-left corner (20, 10).
  Button(60, 26, SDL_BUTTON_LEFT, true);  // (30, 13): in the title bar
  EXPECT_EQ(game->GetMouseCapture(), window);
  // The drag keeps that offset: the new left is 150 - 10 = 140 and the new top is 150 - 3 = 147.
  Move(300, 300);  // (150, 150): far outside, still the window's
  EXPECT_EQ(window->left, 140);
  EXPECT_EQ(window->top, 147);
  // Releasing the button ends both the drag and the capture.
  Button(300, 300, SDL_BUTTON_LEFT, false);
  EXPECT_EQ(game->GetMouseCapture(), nullptr);
  EXPECT_FALSE(window->IsDragging());
  // The drag moved both edges together, so the width is unchanged.
  EXPECT_EQ(window->GetOuterWidth(), 80);
  // The press's own move comes first, before the drag starts; the drag then
  // fires none of the window's script methods.
  EXPECT_EQ(log.events, (Events{"note:W onMove 30 13"}));
  log.events.clear();
  // The window now starts at (140, 147), so (150, 170) lies in its client area: the press is
  // routed normally and does not start a drag.
  Button(300, 340, SDL_BUTTON_LEFT, true);  // (150, 170): the client area
  EXPECT_EQ(log.events, (Events{"note:W onMove 150 170", "note:W onLButtonDown 150 170"}));
}

TEST_F(GUIWindowRouting, DestroyingADraggedWindowLeavesNoCapture) {
  Start(kGlobals);
  CGUIWindow* window = Window("W", nullptr, 20, 10, 99, 69);
  window->SetFont(font);
  window->SetStyle(STYLE_OS);
  window->SetText("Title");
  // Same title-bar point as in the drag test, so this press starts a drag and takes the capture.
  Button(60, 26, SDL_BUTTON_LEFT, true);
  ASSERT_EQ(game->GetMouseCapture(), window);
  // Destroying the element that holds the capture clears the capture.
  game->DestroyGUIElement(window);
  EXPECT_EQ(game->GetMouseCapture(), nullptr);
  log.events.clear();
  Move(70, 70);
  // Game point (35, 35) finds no element, so the script gets the move; the buttons value is 1
  // because the left button was never released.
  EXPECT_EQ(log.events, (Events{"note:event 35 35 1"}));
}

TEST_F(GUIWindowRouting, AModalWindowThatDestroysItselfInItsHandlerIsNotTouchedAgain) {
  Start(kGlobals);
  CGUIWindow* other = Window("O", nullptr, 0, 0, 99, 99, "H('O', ['onLButtonDown'])");
  CGUIWindow* modal =
      Window("M", nullptr, 150, 0, 199, 49, "H('M', ['onLButtonDown'], {onLButtonDown: function () { destroy('M'); }})");
  modal->BeginModal();
  // This press, on the other window, is redirected to M.
  Button(20, 20, SDL_BUTTON_LEFT, true);
  EXPECT_EQ(Named("M"), nullptr);
  // The destroyed modal window is gone from the list, and nothing brought the other window
  // forward.
  EXPECT_EQ(game->GetGUIElements(), (std::vector<CGUIElement*>{other}));
  EXPECT_EQ(log.events, (Events{"note:M onLButtonDown 10 10"})) << "the event ends with the handler";
}

TEST_F(GUIWindowRouting, AToolWindowLooksInactiveOnlyUnderAModalWindow) {
  Start(kGlobals);
  // Both system colours are read first, and the assertion requires them to differ, so each check
  // below can only pass with the one colour it expects.
  uint32_t active = 0, inactive = 0;
  GUI_GetSysColour(active, GUI_SYSCOL_ACTIVECAPTION);
  GUI_GetSysColour(inactive, GUI_SYSCOL_BTNSHADOW);
  ASSERT_NE(active, inactive);
  CGUIWindow* tool = Window("A", nullptr, 0, 0, 99, 99);
  tool->SetStyle(STYLE_OS);
  tool->toolWindow = true;
  CGUIWindow* plain = Window("P", nullptr, 0, 0, 99, 99);
  plain->SetStyle(STYLE_OS);
  // top is made last, so it is the front window and the other two lie below it.
  CGUIWindow* top = Window("B", nullptr, 150, 0, 199, 49);
  top->SetStyle(STYLE_OS);
  // Drawing is what sets the caption and border colours checked below.
  tool->Draw(game->GetScreen());
  plain->Draw(game->GetScreen());
  EXPECT_EQ(tool->captionColour, active) << "a tool window keeps the active look below the top";
  // A plain window below the top takes the inactive look, here the button-shadow colour.
  EXPECT_EQ(plain->borderColour, inactive);
  // Once another window is modal, the tool window loses its active look.
  top->BeginModal();
  tool->Draw(game->GetScreen());
  top->Draw(game->GetScreen());
  EXPECT_EQ(tool->captionColour, inactive);
  EXPECT_EQ(top->captionColour, active);
}

TEST_F(GUIWindowRouting, AWindowHoldingTheFocusLooksActive) {
  Start(kGlobals);
  CGUIWindow* window = Window("W", nullptr, 0, 0, 99, 99);
  window->SetStyle(STYLE_OS);
  auto* input = Make("I", window, 0, 0, 9, 9);
  input->focusable = true;
  Window("T", nullptr, 150, 0, 199, 49);
  // The focus goes into W first; T is then brought in front, so W is not the top window when it is
  // drawn.
  game->SetFocus(input);
  game->BringToFront(Named("T"));
  window->Draw(game->GetScreen());
  uint32_t active = 0;
  GUI_GetSysColour(active, GUI_SYSCOL_ACTIVECAPTION);
  EXPECT_EQ(window->captionColour, active);
}

}  // namespace
