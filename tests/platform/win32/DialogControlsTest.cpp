// The dialog controls (Static, Button, drop-down ComboBox) and the dialog
// keyboard interface, driven by synthesized keys and mouse through the
// message layer; their drawing; the scripted answers of headless dialogs.
#include <SDL.h>

#include <cstdlib>

#include "Win32TestSupport.h"
#include "platform/win32/DialogControls.h"
#include "platform/win32/DialogScript.h"
#include "win32/pze_dialog_testhooks.h"

namespace {

using namespace win32impl;

// These ids let Commands and Received pick each list's WM_COMMAND notifications out of the record.
constexpr int kFirstComboId = 10001;
constexpr int kSecondComboId = 10002;

// A dialog laid out as the property dialog lays out two drop-down rows.
class DialogControlsTest : public Win32Test {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the dialog is created after whatever it prepares. The controls
    // are made in tab order: label, list, label, list, OK, Cancel.
    Win32Test::SetUp();
    dialog = CreateTopLevel(WS_POPUP | WS_CAPTION, 100, 100, 360, 130, WS_EX_CONTROLPARENT);
    firstLabel = Control("STATIC", "Packed archive", 8, 8, 120, 20, -1, SS_CENTERIMAGE);
    first = Control("COMBOBOX", "", 128, 8, 218, 20, kFirstComboId, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                    WS_EX_CLIENTEDGE);
    // The first list is made 20 high and then resized to 80, while the second asks for 80 at
    // creation, so both ways of setting the open list's height are exercised.
    SetWindowPos(first, nullptr, 0, 0, 218, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Control("STATIC", "Directory", 8, 36, 120, 20, -1, SS_CENTERIMAGE);
    second = Control("COMBOBOX", "", 128, 36, 218, 80, kSecondComboId, CBS_DROPDOWNLIST | WS_TABSTOP,
                     WS_EX_CLIENTEDGE);
    ok = Control("BUTTON", "OK", 188, 64, 75, 23, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP);
    cancel = Control("BUTTON", "Cancel", 271, 64, 75, 23, IDCANCEL, WS_TABSTOP);
    // The lists are unsorted, so items keep these indexes: GAME.DAT 0, GAME2.DAT 1, OTHER.DAT 2 in
    // the first, and DATA 0, DATA2 1 in the second.
    for (const char* item : {"GAME.DAT", "GAME2.DAT", "OTHER.DAT"}) Add(first, item);
    for (const char* item : {"DATA", "DATA2"}) Add(second, item);
  }

  HWND Control(const char* className, const char* text, int x, int y, int w, int h, int id, DWORD style,
               DWORD exStyle = 0) {
    // The id goes through the HMENU argument, as child windows take it. WS_EX_NOPARENTNOTIFY keeps
    // creation from sending WM_PARENTNOTIFY to the dialog. A failed creation is reported with its
    // class name, but the test goes on with a null handle.
    HWND hwnd = CreateWindowExA(exStyle | WS_EX_NOPARENTNOTIFY, className, text, style | WS_CHILD | WS_VISIBLE, x, y, w,
                                h, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                nullptr);
    EXPECT_NE(hwnd, nullptr) << className;
    return hwnd;
  }
  static LRESULT Add(HWND combo, const char* text) {
    // This returns the index where the item was placed; in a sorted list that is its place in the
    // order.
    return SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  static std::string Text(HWND hwnd) {
    // A drop-down list's window text is its selected item, and 256 bytes is enough for every text
    // used here.
    char buffer[256];
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
  }

  // Shows the dialog with the focus on a control, the way a modal dialog
  // opens, and starts with an empty record.
  void Open(HWND focus) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetFocus(focus);
    // Pumping before clearing lets the show and focus messages be handled, so afterwards the
    // record holds only what the test itself causes.
    PumpDialog();
    recorder.Clear();
  }
  // The modal loop of a dialog: its own messages go through IsDialogMessageA.
  void PumpDialog() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A WM_QUIT is discarded rather than dispatched, and pumping goes on until the queue is
      // empty.
      if (msg.message == WM_QUIT) continue;
      // Keys the dialog interface handles, such as Tab, Enter, Esc and the arrows, are consumed
      // here. Everything else is translated and dispatched as in an ordinary loop.
      if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  void Key(SDL_Scancode key, Uint16 modifiers = 0) {
    // The press and release carry the same modifiers. A held Shift or Alt key itself is pushed
    // separately by the tests around the call.
    PzeWin32_PushKey(dialog, key, true, modifiers);
    PzeWin32_PushKey(dialog, key, false, modifiers);
    PumpDialog();
  }
  void Click(int x, int y) {
    PzeWin32_PushMouseButton(dialog, x, y, SDL_BUTTON_LEFT, true);
    PzeWin32_PushMouseButton(dialog, x, y, SDL_BUTTON_LEFT, false);
    PumpDialog();
  }
  // The WM_COMMAND notifications the dialog received: (id, code).
  std::vector<std::pair<int, int>> Commands() {
    std::vector<std::pair<int, int>> out;
    for (const RecordedMessage& m : recorder.Only({WM_COMMAND}))
      if (m.hwnd == dialog) out.emplace_back(LOWORD(m.wParam), static_cast<short>(HIWORD(m.wParam)));
    return out;
  }
  // The buttons pressed (BN_CLICKED), in order.
  std::vector<int> Clicks() {
    std::vector<int> out;
    for (const auto& [id, code] : Commands())
      if (code == BN_CLICKED && (id == IDOK || id == IDCANCEL)) out.push_back(id);
    return out;
  }
  bool Received(int id, int code) {
    for (const auto& c : Commands())
      if (c.first == id && c.second == code) return true;
    return false;
  }
  static LRESULT Selection(HWND combo) { return SendMessageA(combo, CB_GETCURSEL, 0, 0); }
  static bool Dropped(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }

  // This keeps dialogs interactive while the fixture lives. ScriptedDialogTest turns scripted
  // answers on again in its own SetUp.
  PzeWin32_ScopedInteractiveDialogs interactive;
  HWND dialog = nullptr, firstLabel = nullptr, first = nullptr, second = nullptr, ok = nullptr, cancel = nullptr;
};

using ComboListTest = DialogControlsTest;

TEST_F(ComboListTest, UnsortedItemsKeepTheirOrderAndSortedOnesAreOrderedIgnoringCase) {
  EXPECT_EQ(SendMessageA(first, CB_GETCOUNT, 0, 0), 3);
  char buffer[32];
  // The returned length excludes the terminator: 9 for OTHER.DAT.
  ASSERT_EQ(SendMessageA(first, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 9);
  EXPECT_STREQ(buffer, "OTHER.DAT");

  HWND sorted = Control("COMBOBOX", "", 0, 0, 100, 80, 3, CBS_DROPDOWNLIST | CBS_SORT);
  // Each Add returns the index where the string landed. Delta goes after beta at 1, alpha goes in
  // front at 0, and Charlie lands at 2, between beta and Delta. A case-sensitive order would have
  // put the capitalised names first.
  EXPECT_EQ(Add(sorted, "beta"), 0);
  EXPECT_EQ(Add(sorted, "Delta"), 1);
  EXPECT_EQ(Add(sorted, "alpha"), 0);
  EXPECT_EQ(Add(sorted, "Charlie"), 2);
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    SendMessageA(sorted, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
    order.push_back(buffer);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"alpha", "beta", "Charlie", "Delta"}));
}

TEST_F(ComboListTest, TheSelectedItemStaysSelectedWhenItemsGoInBeforeIt) {
  HWND sorted = Control("COMBOBOX", "", 0, 0, 100, 80, 3, CBS_DROPDOWNLIST | CBS_SORT);
  Add(sorted, "m");
  // With m selected at 0, a goes in before it, so the selection follows m to index 1. z goes after
  // it and changes nothing. Deleting a moves m back to 0, and deleting m leaves no selection.
  SendMessageA(sorted, CB_SETCURSEL, 0, 0);
  Add(sorted, "a");
  EXPECT_EQ(Selection(sorted), 1);
  EXPECT_EQ(Text(sorted), "m");
  Add(sorted, "z");
  EXPECT_EQ(Selection(sorted), 1);
  SendMessageA(sorted, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(Selection(sorted), 0);
  SendMessageA(sorted, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(Selection(sorted), CB_ERR);
}

TEST_F(ComboListTest, SelectionMessagesAndSearches) {
  struct Case {
    UINT message;
    WPARAM wParam;
    const char* text;
    LRESULT expected;
  };
  // The cases run in order on the first list's shared state. A start of -1 searches from the top.
  // With a start index the search begins after that item and wraps, so "game" from 0 finds
  // GAME2.DAT and from 1 wraps to GAME.DAT. The exact search needs the whole text, ignoring case.
  const Case cases[] = {
      {CB_SETCURSEL, 1, nullptr, 1},
      {CB_GETCURSEL, 0, nullptr, 1},
      {CB_SETCURSEL, 3, nullptr, CB_ERR},  // out of range clears the selection
      {CB_GETCURSEL, 0, nullptr, CB_ERR},
      {CB_FINDSTRING, static_cast<WPARAM>(-1), "game", 0},
      {CB_FINDSTRING, 0, "game", 1},  // searches after the start, wrapping
      {CB_FINDSTRING, 1, "game", 0},
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "game2.dat", 1},
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "GAME", CB_ERR},
      {CB_SELECTSTRING, static_cast<WPARAM>(-1), "oth", 2},
      {CB_GETCURSEL, 0, nullptr, 2},
      {CB_GETLBTEXTLEN, 5, nullptr, CB_ERR},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageA(first, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text)), c.expected)
        << std::hex << c.message << " " << (c.text ? c.text : "");
  // CB_SELECTSTRING left OTHER.DAT, index 2, selected and shown in the field.
  EXPECT_EQ(Text(first), "OTHER.DAT");
}

TEST_F(ComboListTest, TheWindowKeepsTheFieldHeightAndTheAskedHeightSizesTheOpenList) {
  RECT r;
  GetWindowRect(first, &r);
  // The window keeps only the field's height, although 80 was asked for.
  EXPECT_EQ(r.bottom - r.top, kComboEditHeight);
  EXPECT_EQ(r.right - r.left, 218);
  Open(first);
  SendMessageA(first, CB_SHOWDROPDOWN, TRUE, 0);
  RECT list;
  ASSERT_TRUE(PzeWin32_GetDroppedListRect(first, &list));
  // 80 asked: 60 below the field hold 3 rows of all 3 items, with a border.
  EXPECT_EQ(list.top, 8 + kComboEditHeight);
  // The height is the rows times the item height, plus 2 for the border.
  EXPECT_EQ(list.bottom - list.top, 3 * ComboItemHeight() + 2);
  EXPECT_EQ(list.left, 128);
  EXPECT_EQ(list.right, 128 + 218);
}

TEST(ComboListLayout, ListsGoBelowTheFieldAndMoveUpOrShrinkToFitTheWindow) {
  struct Case {
    const char* name;
    RECT combo;
    int clientHeight, droppedHeight, itemCount;
    RECT list;
    int rows;
  };
  const int h = 14;
  // Items are 14 high, and the field runs from 8 to 28. In "fits below", 80 asked leaves 60 under
  // the field, and 4 rows plus border take 58. In "moved up", 3 rows need 44 but only 22 remain
  // below 28 in a 50-high client, so the list ends at 50 and starts at 6. In "window too small", 2
  // rows plus border take 30, ending at 40.
  const Case cases[] = {
      {"fits below", {10, 8, 110, 28}, 200, 80, 10, {10, 28, 110, 28 + 4 * h + 2}, 4},
      {"fewer items than rows", {10, 8, 110, 28}, 200, 80, 2, {10, 28, 110, 28 + 2 * h + 2}, 2},
      {"no items: one empty row", {10, 8, 110, 28}, 200, 80, 0, {10, 28, 110, 28 + h + 2}, 1},
      {"extent no larger than the field: one row", {10, 8, 110, 28}, 200, 20, 5, {10, 28, 110, 28 + h + 2}, 1},
      {"moved up to the window's bottom", {10, 8, 110, 28}, 50, 80, 3, {10, 50 - (3 * h + 2), 110, 50}, 3},
      {"window too small: fewer rows", {10, 8, 110, 28}, 40, 80, 4, {10, 10, 110, 40}, 2},
  };
  for (const Case& c : cases) {
    win32impl::ListLayout layout = win32impl::LayoutDropList(c.combo, c.clientHeight, c.droppedHeight, h, c.itemCount);
    EXPECT_EQ(layout.rows, c.rows) << c.name;
    EXPECT_TRUE(EqualRect(&layout.rect, &c.list)) << c.name << ": " << layout.rect.left << "," << layout.rect.top
                                                  << "," << layout.rect.right << "," << layout.rect.bottom;
  }
}

using DialogKeyboardTest = DialogControlsTest;

TEST_F(DialogKeyboardTest, TabAndShiftTabVisitTheTabStopsInCreationOrderAndWrap) {
  Open(first);
  // Focus follows creation order, skips the labels (they have no WS_TABSTOP), and wraps from
  // Cancel back to the first list.
  const HWND forward[] = {second, ok, cancel, first};
  for (HWND expected : forward) {
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(GetFocus(), expected);
  }
  // Shift stays held across both Shift+Tab presses and is released afterwards. Moving the focus
  // presses no button.
  PzeWin32_PushKey(dialog, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
  Key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  EXPECT_EQ(GetFocus(), cancel);
  Key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  EXPECT_EQ(GetFocus(), ok);
  PzeWin32_PushKey(dialog, SDL_SCANCODE_LSHIFT, false, 0);
  PumpDialog();
  EXPECT_TRUE(Clicks().empty());
}

TEST_F(DialogKeyboardTest, ArrowsChangeAClosedListsSelectionAndTellTheDialog) {
  SendMessageA(first, CB_SETCURSEL, 0, 0);
  Open(first);
  // With the list closed, Down selects and notifies at once. At the last item it stays put, Home
  // returns to the first item, and the focus never leaves the list.
  Key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(Selection(first), 1);
  EXPECT_TRUE(Received(kFirstComboId, CBN_SELCHANGE));
  Key(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_DOWN);  // stays on the last item
  EXPECT_EQ(Selection(first), 2);
  Key(SDL_SCANCODE_HOME);
  EXPECT_EQ(Selection(first), 0);
  EXPECT_EQ(GetFocus(), first);
}

TEST_F(DialogKeyboardTest, AnOpenListTakesArrowsEnterAndEscForItself) {
  SendMessageA(first, CB_SETCURSEL, 0, 0);
  Open(first);
  Key(SDL_SCANCODE_F4);
  ASSERT_TRUE(Dropped(first));
  EXPECT_TRUE(Received(kFirstComboId, CBN_DROPDOWN));
  // While the list is open, two Downs move only the highlight from 0 to 2. Enter then commits it
  // and closes the list without the dialog treating the key as OK.
  Key(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(Selection(first), 0) << "the highlight moves, the selection waits for Enter";
  Key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Dropped(first));
  EXPECT_EQ(Selection(first), 2);
  EXPECT_TRUE(Received(kFirstComboId, CBN_SELCHANGE));
  EXPECT_FALSE(Received(IDOK, BN_CLICKED)) << "Enter closed the list, it did not press OK";

  recorder.Clear();
  // Alt is held around the Down key, so Alt+Down opens the list again. Up then moves the highlight
  // to 1, and Esc discards that highlight.
  PzeWin32_PushKey(dialog, SDL_SCANCODE_LALT, true, KMOD_LALT);
  Key(SDL_SCANCODE_DOWN, KMOD_LALT);
  PzeWin32_PushKey(dialog, SDL_SCANCODE_LALT, false, 0);
  PumpDialog();
  ASSERT_TRUE(Dropped(first));
  Key(SDL_SCANCODE_UP);
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Dropped(first));
  EXPECT_EQ(Selection(first), 2) << "Esc leaves the selection";
  EXPECT_FALSE(Received(IDCANCEL, BN_CLICKED));
}

TEST_F(DialogKeyboardTest, EnterPressesTheDefaultOrFocusedButtonAndEscPressesCancel) {
  struct Case {
    const char* name;
    HWND* focus;
    SDL_Scancode key;
    int pressed;
  };
  const Case cases[] = {
      {"Enter on a list", &first, SDL_SCANCODE_RETURN, IDOK},
      {"Enter on Cancel", &cancel, SDL_SCANCODE_RETURN, IDCANCEL},
      {"Esc on a list", &second, SDL_SCANCODE_ESCAPE, IDCANCEL},
      {"Esc on OK", &ok, SDL_SCANCODE_ESCAPE, IDCANCEL},
      {"Space on OK", &ok, SDL_SCANCODE_SPACE, IDOK},
      {"Space on Cancel", &cancel, SDL_SCANCODE_SPACE, IDCANCEL},
  };
  // Each Open clears the record, so Clicks shows only that case's press. Enter on a list presses
  // the default OK; Enter or Space on a button presses that button; Esc presses Cancel wherever
  // the focus is.
  for (const Case& c : cases) {
    Open(*c.focus);
    Key(c.key);
    EXPECT_EQ(Clicks(), std::vector<int>{c.pressed}) << c.name;
  }
}

TEST_F(DialogKeyboardTest, MessagesOfOtherWindowsAreLeftToTheCaller) {
  HWND other = CreateTopLevel();
  // The message is addressed to a window outside the dialog, so IsDialogMessageA returns FALSE and
  // sends nothing, leaving the message to the caller's own loop.
  MSG msg = {other, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_FALSE(IsDialogMessageA(dialog, &msg));
  EXPECT_TRUE(recorder.Only({WM_KEYDOWN, WM_COMMAND}).empty());
}

using DialogMouseTest = DialogControlsTest;

TEST_F(DialogMouseTest, AClickOnAButtonPressesItButReleasingElsewhereDoesNot) {
  Open(first);
  // OK spans x 188 to 263 and y 64 to 87 in the dialog's client, so (218, 74) is on it. Pressing
  // and releasing there clicks it and gives it the focus.
  Click(188 + 30, 64 + 10);
  EXPECT_EQ(Clicks(), std::vector<int>{IDOK});
  EXPECT_EQ(GetFocus(), ok);

  recorder.Clear();
  PzeWin32_PushMouseButton(dialog, 271 + 30, 64 + 10, SDL_BUTTON_LEFT, true);
  PumpDialog();
  EXPECT_TRUE(LookOfButton(cancel).pushed);
  // The release happens at (20, 100), away from Cancel, so the button comes back up without a
  // click.
  PzeWin32_PushMouseMotion(dialog, 20, 100);
  PzeWin32_PushMouseButton(dialog, 20, 100, SDL_BUTTON_LEFT, false);
  PumpDialog();
  EXPECT_FALSE(LookOfButton(cancel).pushed);
  EXPECT_TRUE(Clicks().empty());
}

TEST_F(DialogMouseTest, AListOpensOnItsFieldAndAClickOnAnItemPicksIt) {
  SendMessageA(second, CB_SETCURSEL, 0, 0);
  Open(first);
  // (178, 46) is on the second list's field. The click opens the list and focuses it.
  Click(128 + 50, 36 + 10);
  ASSERT_TRUE(Dropped(second));
  EXPECT_EQ(GetFocus(), second);
  RECT list;
  ASSERT_TRUE(PzeWin32_GetDroppedListRect(second, &list));
  int itemHeight = ComboItemHeight();
  // Rows start one pixel below the list's top, after the border. Half an item into the second row
  // picks DATA2, index 1.
  Click(list.left + 20, list.top + 1 + itemHeight + itemHeight / 2);
  EXPECT_FALSE(Dropped(second));
  EXPECT_EQ(Selection(second), 1);
  EXPECT_EQ(Text(second), "DATA2");
  EXPECT_TRUE(Received(kSecondComboId, CBN_SELCHANGE));
}

TEST_F(DialogMouseTest, AClickOutsideTheOpenListClosesItUnchanged) {
  SendMessageA(first, CB_SETCURSEL, 1, 0);
  Open(first);
  SendMessageA(first, CB_SHOWDROPDOWN, TRUE, 0);
  PumpDialog();
  ASSERT_TRUE(Dropped(first));
  // (20, 120) lies left of both the field and the open list. The click closes the list, keeps
  // selection 1 and sends no CBN_SELCHANGE.
  Click(20, 120);
  EXPECT_FALSE(Dropped(first));
  EXPECT_EQ(Selection(first), 1);
  EXPECT_FALSE(Received(kFirstComboId, CBN_SELCHANGE));
  EXPECT_TRUE(Commands().size() >= 1);  // the close-up notifications
}

TEST_F(DialogMouseTest, TheWheelStepsAFocusedClosedList) {
  SendMessageA(first, CB_SETCURSEL, 1, 0);
  Open(first);
  // (150, 15) is over the first list's field. A negative wheel step moves the selection down from
  // 1 to 2.
  PzeWin32_PushMouseWheel(dialog, 150, 15, -1);
  PumpDialog();
  EXPECT_EQ(Selection(first), 2);
}

// The drawing, read back from the pixels.
class DialogPaintTest : public DialogControlsTest {
 protected:
  struct Surface {
    // The surface is freed when this wrapper is destroyed. At reads 4 bytes per pixel and keeps
    // the low 24 bits, matching how Count packs a COLORREF as 0xRRGGBB.
    SDL_Surface* s;
    ~Surface() { SDL_FreeSurface(s); }
    Uint32 At(int x, int y) const {
      return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4) & 0xFFFFFF;
    }
    // Pixels of the colour inside the rectangle.
    int Count(const RECT& r, COLORREF colour) const {
      Uint32 want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
      int n = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += At(x, y) == want;
      return n;
    }
    // Pixels clearly darker than the button face (text).
    int Dark(const RECT& r) const {
      int n = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += (At(x, y) & 0xFF) < 0x80;
      return n;
    }
    bool Same(const Surface& other, const RECT& r) const {
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (At(x, y) != other.At(x, y)) return false;
      return true;
    }
  };
  Surface Paint() {
    SDL_Surface* s = PzeWin32_PaintControls(dialog);
    EXPECT_NE(s, nullptr);
    return Surface{s};
  }
  static RECT Field(HWND combo) {
    // This is the list's client rectangle in the dialog's coordinates, minus a strip
    // kScrollBarWidth wide on the right.
    RECT r = ClientRectInTop(combo);
    r.right -= kScrollBarWidth;
    return r;
  }
};

TEST_F(DialogPaintTest, TheSurfaceHasTheClientSizeAndTheFaceColour) {
  Surface s = Paint();
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(s.s->w, client.right);
  EXPECT_EQ(s.s->h, client.bottom);
  // The 5 by 5 corner at the bottom left holds no control, so all 25 pixels are the face colour.
  EXPECT_EQ(s.Count(RECT{0, client.bottom - 5, 5, client.bottom}, GetSysColor(COLOR_BTNFACE)), 25);
}

TEST_F(DialogPaintTest, LabelsAndButtonsShowTheirTexts) {
  Surface s = Paint();
  EXPECT_GT(s.Dark(RECT{8, 8, 128, 28}), 40) << "the label's text";
  // Rows 29 to 34 fall between the first row (8 to 28) and the second (from 36).
  EXPECT_EQ(s.Dark(RECT{8, 29, 128, 35}), 0) << "nothing between the rows";
  RECT cancelText = {271 + 4, 64 + 4, 271 + 71, 64 + 19};
  EXPECT_GT(s.Dark(cancelText), 30);
  // Blanking Cancel's text leaves its inner rectangle free of dark pixels, so the pixels counted
  // before came from the text and not the frame.
  SetWindowTextA(cancel, "");
  Surface blank = Paint();
  EXPECT_EQ(blank.Dark(cancelText), 0);
}

TEST_F(DialogPaintTest, TheFieldShowsTheSelectedItem) {
  Surface none = Paint();
  // With nothing selected the field is empty. Selecting 0 and then 1 changes only the first list's
  // field.
  EXPECT_EQ(none.Dark(Field(first)), 0);
  SendMessageA(first, CB_SETCURSEL, 0, 0);
  Surface game = Paint();
  SendMessageA(first, CB_SETCURSEL, 1, 0);
  Surface game2 = Paint();
  EXPECT_GT(game.Dark(Field(first)), 30);
  EXPECT_FALSE(game.Same(game2, Field(first)));
  EXPECT_TRUE(game.Same(game2, Field(second)));
}

TEST_F(DialogPaintTest, FocusHighlightsTheFieldAndTheDefaultButtonIsFramed) {
  Open(first);
  Surface s = Paint();
  // The focused field is filled with the highlight colour, and the unfocused one has none of it.
  // Each button's top-left pixel shows whether the default frame, 0x646464, is on it.
  EXPECT_GT(s.Count(Field(first), GetSysColor(COLOR_HIGHLIGHT)), 500);
  EXPECT_EQ(s.Count(Field(second), GetSysColor(COLOR_HIGHLIGHT)), 0);
  EXPECT_EQ(s.At(188, 64), 0x646464u) << "OK's frame (window frame colour)";
  EXPECT_NE(s.At(271, 64), 0x646464u);
  SetFocus(cancel);
  Surface moved = Paint();
  // The frame stays on OK while a list has the focus and moves to Cancel once Cancel is focused.
  EXPECT_NE(moved.At(188, 64), 0x646464u) << "the focused push button takes the default frame";
  EXPECT_EQ(moved.At(271, 64), 0x646464u);
}

TEST_F(DialogPaintTest, AnOpenListIsDrawnOverTheControlsBelowWithItsHighlight) {
  SendMessageA(first, CB_SETCURSEL, 1, 0);
  Open(first);
  Surface closed = Paint();
  SendMessageA(first, CB_SHOWDROPDOWN, TRUE, 0);
  Surface open = Paint();
  RECT list;
  ASSERT_TRUE(PzeWin32_GetDroppedListRect(first, &list));
  // The open list's pixels differ from the closed picture, where other controls showed.
  EXPECT_FALSE(open.Same(closed, list));
  // The second row inside the border is selection 1, which is highlighted. The list's left column
  // is entirely frame colour, one pixel for each row of its height.
  RECT secondRow = {list.left + 1, list.top + 1 + ComboItemHeight(), list.right - 1, list.top + 1 + 2 * ComboItemHeight()};
  EXPECT_GT(open.Count(secondRow, GetSysColor(COLOR_HIGHLIGHT)), 1000) << "the selected item is highlighted";
  EXPECT_EQ(open.Count(RECT{list.left, list.top, list.left + 1, list.bottom}, 0x646464), list.bottom - list.top);
}

TEST_F(DialogPaintTest, ChangesArePaintedOnceThroughTheDialogsOwnLoop) {
  Open(first);
  // Three selection changes and a text change in a row queue a single WM_PZE_PAINT_CONTROLS. Drain
  // collects the queue instead of dispatching it, so the paints can be counted.
  for (int i = 0; i < 3; ++i) SendMessageA(first, CB_SETCURSEL, i, 0);
  SetWindowTextA(cancel, "Stop");
  int paints = 0;
  for (const MSG& m : Drain())
    if (m.message == win32impl::WM_PZE_PAINT_CONTROLS) ++paints;
  EXPECT_EQ(paints, 1);
}

// Headless dialogs end as PZE_DIALOG says.
class ScriptedDialogTest : public DialogControlsTest {
 protected:
  void SetUp() override {
    DialogControlsTest::SetUp();
    // Scripted answers are switched on after the base SetUp, over the fixture's interactive mode.
    // The title set here is the name the stderr messages give the dialog.
    PzeWin32_SetScriptedDialogs(true);
    SetWindowTextA(dialog, "Select source");
  }
  void TearDown() override {
    // The answer is cleared so the next test does not inherit it.
    PzeWin32_SetDialogAnswer(nullptr);
    DialogControlsTest::TearDown();
  }
  void Answer(const char* text) {
    // The answer is set before the dialog is shown; showing it and pumping is what lets the answer
    // act.
    PzeWin32_SetDialogAnswer(text);
    ShowWindow(dialog, SW_SHOWNORMAL);
    PumpDialog();
  }
};

TEST_F(ScriptedDialogTest, OkMakesTheChoicesThenPressesOk) {
  // Choices are applied in the answer's order, each sending CBN_SELCHANGE, and then OK is pressed.
  // DATA2 is the second list's index 1, and #2 is the first list's zero-based position 2,
  // OTHER.DAT.
  Answer("ok:Directory=DATA2;Packed archive=#2");
  EXPECT_EQ(Selection(second), 1);
  EXPECT_EQ(Selection(first), 2);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{
                            {kSecondComboId, CBN_SELCHANGE}, {kFirstComboId, CBN_SELCHANGE}, {IDOK, BN_CLICKED}}));
}

TEST_F(ScriptedDialogTest, CancelCloseAndFaultyAnswers) {
  struct Case {
    const char* answer;
    UINT message;  // what reaches the dialog
    int id;
    const char* said;
  };
  const Case cases[] = {
      {nullptr, WM_COMMAND, IDCANCEL, "PZE_DIALOG not set"},
      {"cancel", WM_COMMAND, IDCANCEL, "answered \"cancel\""},
      {"CLOSE", WM_CLOSE, 0, "answered \"CLOSE\""},
      {"ok", WM_COMMAND, IDOK, "answered \"ok\""},
      {"ok:Drive=C", WM_COMMAND, IDCANCEL,
       "no drop-down list labelled \"Drive\" (labels: \"Packed archive\", \"Directory\")"},
      {"ok:Directory=DATA3", WM_COMMAND, IDCANCEL, "lists no \"DATA3\" (items: \"DATA\", \"DATA2\")"},
      {"ok:Directory=#2", WM_COMMAND, IDCANCEL, "lists no \"#2\""},
      {"yes", WM_COMMAND, IDCANCEL, "unknown answer \"yes\""},
  };
  for (const Case& c : cases) {
    // Hiding and showing again makes each answer act anew. WM_CLOSE is answered with 0, so the
    // CLOSE case does not destroy the dialog for the cases after it.
    ShowWindow(dialog, SW_HIDE);
    PumpDialog();
    recorder.Clear();
    recorder.handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    testing::internal::CaptureStderr();
    if (c.answer) {
      Answer(c.answer);
    } else {
      // Both the environment variable and any answer set in code are cleared, and the dialog falls
      // back to Cancel.
      unsetenv("PZE_DIALOG");
      PzeWin32_SetDialogAnswer(nullptr);
      ShowWindow(dialog, SW_SHOWNORMAL);
      PumpDialog();
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    auto got = recorder.Only({c.message});
    ASSERT_EQ(got.size(), 1u) << (c.answer ? c.answer : "(unset)");
    if (c.message == WM_COMMAND) {
      EXPECT_EQ(LOWORD(got[0].wParam), c.id) << c.answer;
    }
  }
}

TEST_F(ScriptedDialogTest, TheAnswerIsToldOnStderr) {
  testing::internal::CaptureStderr();
  Answer("ok:Directory=DATA3");
  std::string said = testing::internal::GetCapturedStderr();
  // The message names the dialog by its title and the variable. A faulty choice is reported
  // without the word Error.
  EXPECT_NE(said.find("Dialog \"Select source\": PZE_DIALOG: \"Directory\" lists no \"DATA3\""), std::string::npos)
      << said;
  EXPECT_EQ(said.find("Error"), std::string::npos);
}

TEST(DialogAnswerText, ReadsTheActionAndTheChoices) {
  using win32impl::DialogAnswer;
  using win32impl::ParseDialogAnswer;
  struct Case {
    const char* text;
    DialogAnswer::Action action;
    std::vector<std::pair<std::string, std::string>> choices;
    bool fault;
  };
  // Actions ignore case. Null and empty texts mean Cancel with no fault, and an empty list or a
  // trailing ';' is accepted. Only the first '=' splits, so a value may hold '='. A choice with no
  // '=' or no name, choices after cancel, or an unknown action give Cancel, no choices and an
  // error.
  const Case cases[] = {
      {nullptr, DialogAnswer::Action::Cancel, {}, false},
      {"", DialogAnswer::Action::Cancel, {}, false},
      {"Cancel", DialogAnswer::Action::Cancel, {}, false},
      {"close", DialogAnswer::Action::Close, {}, false},
      {"ok", DialogAnswer::Action::Ok, {}, false},
      {"OK:", DialogAnswer::Action::Ok, {}, false},
      {"ok:Packed archive=GAME2.DAT;Directory=DATA2;",
       DialogAnswer::Action::Ok,
       {{"Packed archive", "GAME2.DAT"}, {"Directory", "DATA2"}},
       false},
      {"ok:Title=a=b", DialogAnswer::Action::Ok, {{"Title", "a=b"}}, false},
      {"ok:Directory", DialogAnswer::Action::Cancel, {}, true},
      {"ok:=DATA", DialogAnswer::Action::Cancel, {}, true},
      {"cancel:Directory=DATA", DialogAnswer::Action::Cancel, {}, true},
      {"maybe", DialogAnswer::Action::Cancel, {}, true},
  };
  for (const Case& c : cases) {
    DialogAnswer a = ParseDialogAnswer(c.text);
    const char* name = c.text ? c.text : "(null)";
    EXPECT_EQ(a.action, c.action) << name;
    EXPECT_EQ(a.choices, c.choices) << name;
    EXPECT_EQ(!a.error.empty(), c.fault) << name;
  }
}

TEST(DialogAnswerText, ItemsAreNamedByTextFirstThenByPosition) {
  const std::vector<std::string> items = {"DATA", "#1", "DATA2"};
  // An exact, case-sensitive text match is tried before '#N' is read as a zero-based position, so
  // "#1" finds the item listed as "#1". A position past the end, a bare '#', a negative number or
  // one too large all give -1, and so does "data" against "DATA".
  EXPECT_EQ(win32impl::FindScriptedItem(items, "DATA2"), 2);
  EXPECT_EQ(win32impl::FindScriptedItem(items, "#1"), 1) << "a listed text wins";
  EXPECT_EQ(win32impl::FindScriptedItem(items, "#2"), 2);
  EXPECT_EQ(win32impl::FindScriptedItem(items, "#3"), -1);
  EXPECT_EQ(win32impl::FindScriptedItem(items, "#"), -1);
  EXPECT_EQ(win32impl::FindScriptedItem(items, "#-1"), -1);
  EXPECT_EQ(win32impl::FindScriptedItem(items, "#99999999999999999999"), -1);
  EXPECT_EQ(win32impl::FindScriptedItem(items, "data"), -1);
}

}  // namespace
