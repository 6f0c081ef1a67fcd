// List boxes and text inputs under the game's routing, bound to script
// objects: "onChange" and "onDoubleClick" from clicks timed on the fake
// clock, keys and the wheel; Shift selections and the clipboard keys of a
// text input typed through the window layer; and handlers that destroy the
// element whose event is running.
#include <SDL.h>

#include "GUIRoutingSupport.h"
#include "gui/CListBox.h"
#include "gui/CTextInput.h"
#include "gui/GUITestSupport.h"

namespace {

// Tests list boxes and text inputs bound to script objects under the game's routing. List and
// Input create the element with a shared font, bind it and name it; the fields 'list' and 'input'
// keep it so TearDown can detach the font, and a test that destroys an element clears the field.
// Clicks and keys go through the window layer as pushed events that Pump processes, with window
// coordinates twice the game's. Double clicks are timed on a fake clock that counts nanoseconds,
// so kMs is one millisecond in its units.
constexpr uint64_t kMs = 1000000;

class GUIListInput : public GUIRoutingTest {
 protected:
  void TearDown() override {
    // Fonts are detached while the elements still exist; the base teardown then destroys the
    // elements, and only after that is the font released.
    if (list) list->SetFont(nullptr);
    if (input) input->SetFont(nullptr);
    GUIRoutingTest::TearDown();
    ReleaseFont(font);
  }
  // A list at (10, 10)-(105, 75): its client area is 80 x 50 at (18, 18),
  // rows of 10.
  CListBox* List(const char* object, int items) {
    list = game->CreateListBox(nullptr);
    list->left = 10, list->top = 10, list->right = 105, list->bottom = 75;
    list->SetFont(font);
    for (int i = 0; i < items; ++i) list->AddItem(-1, 0, "item");
    Bind(list, object);
    names["L"] = CGUIElementRef(list);
    return list;
  }
  CTextInput* Input(const char* object) {
    input = game->CreateInput(nullptr);
    input->left = 10, input->top = 100, input->right = 109, input->bottom = 111;
    input->SetFont(font);
    Bind(input, object);
    names["I"] = CGUIElementRef(input);
    // Focused here so typed text and keys reach the input without a click.
    game->SetFocus(input);
    return input;
  }
  // A click on row `row` of the list (game coordinates doubled for the window).
  void ClickRow(int row) { Click(2 * 20, 2 * (18 + 10 * row + 5)); }
  void Key(SDL_Scancode key, Uint16 modifiers = 0) {
    PzeWin32_PushKey(frame, key, true, modifiers);
    PzeWin32_PushKey(frame, key, false, modifiers);
    // Pump processes the pushed press and release, so their handlers have run before the test goes
    // on.
    Pump();
  }
  void Hold(SDL_Scancode key, Uint16 modifiers, bool down) {
    PzeWin32_PushKey(frame, key, down, down ? modifiers : 0);
    Pump();
  }
  // A key with Ctrl or Shift held around it.
  void With(SDL_Scancode modifier, Uint16 mod, SDL_Scancode key) {
    // Modifier down, the key pressed and released with that modifier set, then the modifier up, as
    // a user would type Ctrl+X.
    Hold(modifier, mod, true);
    Key(key, mod);
    Hold(modifier, mod, false);
  }

  CFont* font = MakeFont(128, 5, 8);
  CListBox* list = nullptr;
  CTextInput* input = nullptr;
};

TEST_F(GUIListInput, ASecondClickOnTheSameItemWithin200MsIsADoubleClick) {
  Start("");
  PzeWin32_ScopedFakeClock clock;
  List("H('L', ['onChange', 'onDoubleClick'])", 10);
  // ClickRow aims at the middle of a row: row 1 spans game y 28 to 37, so it is clicked at game
  // (20, 33), window (40, 66).
  ClickRow(1);
  // At exactly 200 ms the second click still counts as a double click.
  PzeWin32_AdvanceFakeClock(200 * kMs);
  ClickRow(1);
  // Straight after a double click the next click is single again.
  ClickRow(1);
  PzeWin32_AdvanceFakeClock(201 * kMs);
  // 201 ms after the last click is too late for a double click.
  ClickRow(1);
  PzeWin32_AdvanceFakeClock(100 * kMs);
  ClickRow(2);
  PzeWin32_AdvanceFakeClock(100 * kMs);
  // A click on row 1 within 200 ms of a click on row 2 is a single click.
  ClickRow(1);
  ClickRow(4);
  EXPECT_EQ(log.events, (Events{"note:L onChange 1", "note:L onDoubleClick 1", "note:L onChange 1",
                                "note:L onChange 1", "note:L onChange 2", "note:L onChange 1", "note:L onChange 4"}))
      << "a double click disarms; a click on another item is a single click";
  EXPECT_EQ(list->GetSelection(), 4);
}

TEST_F(GUIListInput, AClickBelowTheLastItemIsTakenAndFiresNothing) {
  Start("");
  List("H('L', ['onChange', 'onDoubleClick', 'onLButtonDown'])", 2);
  // Game y 60 is below the two rows, which end at 37, yet the list takes the click: no
  // onLButtonDown, no change, and the selection stays 0.
  Click(2 * 20, 2 * 60);
  EXPECT_TRUE(log.events.empty()) << log.Joined();
  EXPECT_EQ(list->GetSelection(), 0);
}

TEST_F(GUIListInput, KeysFireOnChangeEvenWhenTheSelectionStays) {
  Start("");
  List("H('L', ['onChange'])", 3);
  game->SetFocus(list);
  Key(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_END);
  // At the last row Down leaves the selection at 2 but still fires onChange; Up at row 0 does the
  // same.
  Key(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_HOME);
  Key(SDL_SCANCODE_UP);
  list->Clear();
  // On the emptied list Home reports selection -1.
  Key(SDL_SCANCODE_HOME);
  EXPECT_EQ(log.events, (Events{"note:L onChange 1", "note:L onChange 2", "note:L onChange 2", "note:L onChange 0",
                                "note:L onChange 0", "note:L onChange -1"}));
}

TEST_F(GUIListInput, TheWheelScrollsTheListUnderThePointer) {
  Start("");
  List("H('L', ['onChange'])", 10);
  Move(2 * 20, 2 * 30);
  // One notch down scrolls to 10 and one notch up returns to 0; scrolling fires no onChange.
  Wheel(2 * 20, 2 * 30, -1);
  EXPECT_EQ(list->GetScroll(), 10);
  Wheel(2 * 20, 2 * 30, 1);
  EXPECT_EQ(list->GetScroll(), 0);
  EXPECT_TRUE(log.events.empty()) << log.Joined();
}

TEST_F(GUIListInput, HandlersThatDestroyTheListEndItsEvent) {
  Start("");
  PzeWin32_ScopedFakeClock clock;
  List("H('L', ['onChange', 'onDoubleClick'], { onChange: function () { destroy('L'); } })", 3);
  game->SetFocus(list);
  Key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(Named("L"), nullptr);
  // Cleared because the list is destroyed; TearDown would otherwise call SetFont on it.
  list = nullptr;
  List("H('L', ['onChange', 'onDoubleClick'], { onDoubleClick: function () { destroy('L'); } })", 3);
  ClickRow(0);
  // The first click fires onChange 0; the second is the double click whose handler destroys the
  // list.
  ClickRow(0);
  EXPECT_EQ(Named("L"), nullptr);
  list = nullptr;
  EXPECT_EQ(log.events, (Events{"note:L onChange 1", "note:L onChange 0", "note:L onDoubleClick 0"}));
}

TEST_F(GUIListInput, ShiftWithTheArrowsSelectsFromAnAnchor) {
  Start("");
  CTextInput* field = Input("H('I', ['onChange'])");
  Type("abc");
  With(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_LEFT);
  With(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_LEFT);
  EXPECT_EQ(field->GetSelectionStart(), 3) << "the anchor";
  EXPECT_EQ(field->GetSelectionEnd(), 1);
  EXPECT_EQ(field->GetCursor(), 1);
  With(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_RIGHT);
  EXPECT_EQ(field->GetSelectionStart(), 3);
  EXPECT_EQ(field->GetSelectionEnd(), 2);
  Key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(field->GetSelectionStart(), -1) << "a plain move clears the selection";
  EXPECT_EQ(field->GetCursor(), 1);
  With(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_HOME);
  With(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_HOME);
  EXPECT_EQ(field->GetSelectionStart(), 1) << "Shift with a key that cannot move keeps the selection";
  EXPECT_EQ(field->GetSelectionEnd(), 0);
  // Typing replaces the selected 'a' (0 to 1) with 'x', leaving the caret at 1.
  Type("x");
  EXPECT_EQ(std::string(field->GetText()), "xbc");
  With(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_END);
  EXPECT_EQ(field->GetSelectionStart(), 1) << "anchored at the caret, not where an old empty selection lay";
  EXPECT_EQ(field->GetSelectionEnd(), 3);
  EXPECT_EQ(log.events, (Events{"note:I onChange", "note:I onChange", "note:I onChange", "note:I onChange"}))
      << "typing fires, moving does not";
}

TEST_F(GUIListInput, CtrlShortcutsCutCopyAndPasteThroughTheClipboard) {
  Start("");
  CTextInput* field = Input("H('I', ['onChange'])");
  Type("hello");
  With(SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDL_SCANCODE_A);
  EXPECT_EQ(field->GetSelectionStart(), 0);
  EXPECT_EQ(field->GetSelectionEnd(), 5);
  With(SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDL_SCANCODE_X);
  EXPECT_EQ(std::string(field->GetText()), "");
  char* clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "hello");
  SDL_free(clip);
  With(SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDL_SCANCODE_V);
  // Shift+Insert pastes the clipboard too, doubling the text.
  With(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_INSERT);
  EXPECT_EQ(std::string(field->GetText()), "hellohello");
  With(SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDL_SCANCODE_C);
  EXPECT_EQ(std::string(field->GetText()), "") << "Ctrl+C without a selection empties the field";
  EXPECT_EQ(log.events.size(), 5u + 3u) << log.Joined();
}

TEST_F(GUIListInput, AChangeHandlerThatDestroysTheInputEndsTheEdit) {
  Start("");
  SDL_SetClipboardText("7");
  Input("H('I', ['onChange'], { onChange: function () { destroy('I'); } })");
  input->SetKind(INPUT_INT);
  input->SetSelection(0, 1);
  // Cut, whose validation comes after the handler.
  With(SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDL_SCANCODE_X);
  EXPECT_EQ(Named("I"), nullptr);
  input = nullptr;
  // Each key is expected to fire onChange on a freshly made integer input, since only the
  // handler's destroy leaves Named('I') null.
  for (SDL_Scancode key : {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_DELETE, SDL_SCANCODE_UP}) {
    Input("H('I', ['onChange'], { onChange: function () { destroy('I'); } })");
    input->SetKind(INPUT_INT);
    Key(key);
    EXPECT_EQ(Named("I"), nullptr) << key;
    input = nullptr;
  }
  Input("H('I', ['onChange'], { onChange: function () { destroy('I'); } })");
  // Typing '5' fires the last onChange and destroys the input, so the paste that follows has no
  // target; five notes in all.
  Type("5");
  With(SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDL_SCANCODE_V);  // the key goes to nobody now
  input = nullptr;
  EXPECT_EQ(log.events.size(), 5u) << log.Joined();
}

}  // namespace
