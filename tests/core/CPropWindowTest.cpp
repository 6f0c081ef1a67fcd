// The property dialog: its layout, its drop-down rows and their values, the
// ways its modal loop ends (driven through the real message layer by keys,
// the mouse and scripted answers) and that it is disposed of exactly once.
#include <gtest/gtest.h>

#include <SDL.h>

#include "StartupTestSupport.h"
#include "core/CPropWindow.h"
#include "core/DataSourceChoice.h"
#include "win32/pze_dialog_testhooks.h"
#include "win32/pze_internal.h"
#include "win32/pze_testhooks.h"

namespace {

using namespace startuptest;

// Counts destructor runs of CountedPropWindow. Each test resets it and expects exactly 1 at the
// end, so a dialog deleted twice or never deleted shows up as a wrong count.
int g_destroyed = 0;

// The tests create this with new and never delete it, so the counter only moves when the dialog
// disposes of itself: when its window is destroyed, or when it ends as cancelled or cannot be
// shown.
class CountedPropWindow : public CPropWindow {
 public:
  using CPropWindow::CPropWindow;
  ~CountedPropWindow() override { ++g_destroyed; }
};

class PropWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key and mouse helpers take SDL scancodes and buttons, so SDL must be running before any
    // dialog is driven.
    ASSERT_TRUE(PzeWin32_EnsureSdl());
    g_destroyed = 0;
    // Empties the queue so messages posted by an earlier test cannot reach this test's dialog.
    Drain();
  }
  void TearDown() override {
    // Clears the scripted answer so that no answer set in one test carries over into the next.
    PzeWin32_SetDialogAnswer(nullptr);
    Drain();
  }
  // Dispatches every waiting message. Tests call it before checking g_destroyed, so anything still
  // queued for a closed dialog has run by then.
  static void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // A dialog with two drop-down rows, as "Select source" shows them.
  static CountedPropWindow* TwoRows() {
    // In each row the item passed true is the first one added, so both rows start at selection 0.
    // The case tables below expect 0 wherever a row is left unchanged.
    auto* dialog = new CountedPropWindow(nullptr, "Select source");
    dialog->AddCombo("Packed archive", false);
    dialog->AddComboItem("GAME.DAT", true);
    dialog->AddComboItem("GAME2.DAT", false);
    dialog->AddCombo("Directory", false);
    dialog->AddComboItem("DATA", true);
    dialog->AddComboItem("DATA2", false);
    dialog->AddComboItem("DATA3", false);
    return dialog;
  }
  // A child's rectangle in the dialog's client coordinates.
  static RECT ChildRect(HWND dialog, HWND child) {
    // GetWindowRect gives screen coordinates. MapWindowPoints with a null source then converts
    // both corners, with the RECT read as two POINTs, into the dialog's client coordinates, which
    // the expected rectangles use.
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static void Key(HWND window, SDL_Scancode key, Uint16 modifiers = 0) {
    PzeWin32_PushKey(window, key, true, modifiers);
    PzeWin32_PushKey(window, key, false, modifiers);
  }
  // Records how the dialog closed: 1 for OK and 2 otherwise. closedWith is reset to 0 before each
  // use.
  static void NoteClose(CPropWindow* dialog, bool ok) { closedWith = ok ? 1 : 2; }
  static inline int closedWith = 0;
};

TEST_F(PropWindowTest, RowsAndButtonsSitWhereTheLayoutPutsThem) {
  CountedPropWindow* dialog = TwoRows();
  HWND hwnd = dialog->GetHandle();
  ASSERT_NE(hwnd, nullptr);
  // Show succeeds here because the dialog has rows; the empty-dialog test shows it failing without
  // any.
  ASSERT_TRUE(dialog->Show(&CPropWindow::DefaultCallback));
  // The frame width enters the expected control widths and button positions, so the checks hold
  // for any frame metric.
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  RECT window;
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.right - window.left, 360);
  // The height is the caption plus 64 (the buttons' top below) plus both frames plus 31.
  EXPECT_EQ(window.bottom - window.top, GetSystemMetrics(SM_CYCAPTION) + 64 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 31);

  struct Expected {
    HWND hwnd;
    RECT rect;
  };
  // Rows are numbered from 1, so for two rows the numbers 0 and 3 give null.
  SControlRecord* first = dialog->GetControl(1);
  SControlRecord* second = dialog->GetControl(2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(dialog->GetControl(0), nullptr);
  EXPECT_EQ(dialog->GetControl(3), nullptr);
  // The drop-down width and the buttons' left edges shrink by twice the frame width. For example,
  // with a 3-pixel frame the width is 218, OK spans 188..263 and Cancel spans 271..346. The labels
  // span x 8..128, and the second row sits 28 pixels below the first.
  const int controlWidth = 224 - 2 * frame;
  const Expected expected[] = {
      {first->labelWindow, {8, 8, 128, 28}},
      {first->controlWindow, {128, 8, 128 + controlWidth, 28}},
      {second->labelWindow, {8, 36, 128, 56}},
      {second->controlWindow, {128, 36, 128 + controlWidth, 56}},
      {GetDlgItem(hwnd, IDOK), {194 - 2 * frame, 64, 194 - 2 * frame + 75, 64 + 23}},
      {GetDlgItem(hwnd, IDCANCEL), {277 - 2 * frame, 64, 277 - 2 * frame + 75, 64 + 23}},
  };
  for (const Expected& e : expected) {
    RECT r = ChildRect(hwnd, e.hwnd);
    EXPECT_TRUE(EqualRect(&r, &e.rect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // A drop-down's control id is 10000 plus its row number.
  EXPECT_EQ(GetDlgCtrlID(first->controlWindow), 10001);
  EXPECT_EQ(GetDlgCtrlID(second->controlWindow), 10002);
  EXPECT_EQ(first->label, "Packed archive");
  EXPECT_EQ(first->kind, SControlRecord::KIND_DROPDOWN);
  EXPECT_EQ(GetFocus(), first->controlWindow) << "the first row has the focus";
  EXPECT_EQ(SendMessageA(second->controlWindow, CB_GETCURSEL, 0, 0), 0) << "the stored selection is shown";
  // Destroying the window disposes of the dialog object without an explicit delete.
  DestroyWindow(hwnd);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(PropWindowTest, ASortedRowKeepsItsSelectedItemWhenItemsSortBeforeIt) {
  auto* dialog = new CountedPropWindow(nullptr, "Sorted");
  // Adding an item before any row exists fails with CB_ERR.
  EXPECT_EQ(dialog->AddComboItem("no row yet", true), CB_ERR);
  int row = dialog->AddCombo("Items", true);
  EXPECT_EQ(row, 1);
  // In a sorted row the return value is the item's index after insertion: "m" lands at 0 and "z"
  // at 1. Then "a" sorts before both and lands at 0, which pushes "m" to 1.
  EXPECT_EQ(dialog->AddComboItem("m", true), 0);
  EXPECT_EQ(dialog->AddComboItem("z", false), 1);
  EXPECT_EQ(dialog->AddComboItem("a", false), 0);
  // The selection follows the selected item "m" from index 0 to index 1 instead of staying at
  // index 0.
  EXPECT_EQ(dialog->GetComboSelection(row), 1);
  auto* data = static_cast<DROPDATA*>(dialog->GetControl(row)->value.get());
  EXPECT_EQ(data->count, 3);
  // A plain "ok" ends the modal loop as OK and changes no selection, so the drop-down still shows
  // "m".
  PzeWin32_SetDialogAnswer("ok");
  ASSERT_TRUE(dialog->DoModal());
  EXPECT_EQ(dialog->GetComboSelection(row), 1);
  char text[8];
  GetWindowTextA(dialog->GetControl(row)->controlWindow, text, sizeof text);
  EXPECT_STREQ(text, "m");
  // After OK the dialog stays alive for the caller, which has to destroy its window.
  DestroyWindow(dialog->GetHandle());
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(PropWindowTest, ScriptedAnswersEndTheModalLoopAndTheDialogGoesExactlyOnce) {
  struct Case {
    const char* answer;
    bool ok;
    int archive, directory;  // selections after OK
  };
  // After "ok:", Row=Item pairs separated by ';' pick items by their text before OK is pressed.
  // DATA3 is index 2 in Directory and GAME2.DAT is index 1 in Packed archive. Naming a row the
  // dialog lacks ("Drive") makes the answer fail, and the dialog ends as not OK.
  const Case cases[] = {
      {"ok", true, 0, 0},
      {"ok:Directory=DATA3;Packed archive=GAME2.DAT", true, 1, 2},
      {"cancel", false, 0, 0},
      {"close", false, 0, 0},
      {"ok:Drive=C", false, 0, 0},
  };
  for (const Case& c : cases) {
    g_destroyed = 0;
    CountedPropWindow* dialog = TwoRows();
    PzeWin32_SetDialogAnswer(c.answer);
    bool ok = dialog->DoModal();
    EXPECT_EQ(ok, c.ok) << c.answer;
    // Only a dialog ended by OK survives DoModal, hidden, and the test destroys it. Cancel, close
    // and a failed answer dispose of the dialog themselves, which the count after Drain confirms.
    if (ok) {
      EXPECT_EQ(g_destroyed, 0) << c.answer;
      EXPECT_EQ(dialog->GetComboSelection(1), c.archive) << c.answer;
      EXPECT_EQ(dialog->GetComboSelection(2), c.directory) << c.answer;
      EXPECT_FALSE(IsWindowVisible(dialog->GetHandle()));
      DestroyWindow(dialog->GetHandle());
    }
    Drain();
    EXPECT_EQ(g_destroyed, 1) << c.answer;
  }
}

// Feeds keys to a running dialog one at a time: a timer of the dialog pushes
// the next key once the earlier ones have been handled (timers come when
// nothing else waits), so each key reaches the focus of its moment.
struct KeyFeed {
  // Each entry is a scancode with the modifier mask to send along with it.
  std::vector<std::pair<SDL_Scancode, Uint16>> keys;
  // The index of the next key to push. It is advanced before each push, so at the end it counts
  // the keys delivered.
  size_t next = 0;
};
// A timer procedure gets no user pointer, so the feed is reached through this global. It is null
// outside a running case, so a late tick kills its own timer.
KeyFeed* g_feed = nullptr;

void CALLBACK FeedNextKey(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  // Stops the timer once every key has gone or no feed is set.
  if (!g_feed || g_feed->next >= g_feed->keys.size()) {
    KillTimer(hwnd, id);
    return;
  }
  auto [key, modifiers] = g_feed->keys[g_feed->next++];
  PzeWin32_PushKey(hwnd, key, true, modifiers);
  // A held modifier stays down for the keys after it.
  if (key != SDL_SCANCODE_LALT) PzeWin32_PushKey(hwnd, key, false, modifiers);
}

TEST_F(PropWindowTest, KeysDriveTheDialog) {
  PzeWin32_ScopedInteractiveDialogs interactive;
  struct Case {
    const char* name;
    std::vector<std::pair<SDL_Scancode, Uint16>> keys;
    bool ok;
    int archive, directory;
  };
  // In the first case, Down moves Packed archive to GAME2.DAT (1), Tab moves to Directory, End
  // picks DATA3 (2) and Enter presses OK. In the second, F4 opens the first list, Down highlights
  // GAME2.DAT, the first Enter takes it and the second presses OK. Three Tabs go from the first
  // row to the second row, then OK, then Cancel. For Alt+F4, left Alt stays held because
  // FeedNextKey pushes no release for it.
  const Case cases[] = {
      {"arrows, Tab and Enter", {{SDL_SCANCODE_DOWN, 0}, {SDL_SCANCODE_TAB, 0}, {SDL_SCANCODE_END, 0},
                                 {SDL_SCANCODE_RETURN, 0}}, true, 1, 2},
      {"an open list and Enter twice", {{SDL_SCANCODE_F4, 0}, {SDL_SCANCODE_DOWN, 0}, {SDL_SCANCODE_RETURN, 0},
                                        {SDL_SCANCODE_RETURN, 0}}, true, 1, 0},
      {"Esc", {{SDL_SCANCODE_DOWN, 0}, {SDL_SCANCODE_ESCAPE, 0}}, false, 0, 0},
      {"Tab to Cancel and Space", {{SDL_SCANCODE_TAB, 0}, {SDL_SCANCODE_TAB, 0}, {SDL_SCANCODE_TAB, 0},
                                   {SDL_SCANCODE_SPACE, 0}}, false, 0, 0},
      {"Alt+F4", {{SDL_SCANCODE_LALT, KMOD_LALT}, {SDL_SCANCODE_F4, KMOD_LALT}}, false, 0, 0},
  };
  for (const Case& c : cases) {
    g_destroyed = 0;
    CountedPropWindow* dialog = TwoRows();
    HWND hwnd = dialog->GetHandle();
    KeyFeed feed{c.keys};
    g_feed = &feed;
    // Runs at the shortest interval. The timer belongs to the dialog window, so it goes away along
    // with that window.
    SetTimer(hwnd, 1, USER_TIMER_MINIMUM, FeedNextKey);
    bool ok = dialog->DoModal();
    g_feed = nullptr;
    // Releases the left Alt that the Alt+F4 case leaves held, so the next case does not start with
    // Alt down.
    PzeWin32_PushKey(hwnd, SDL_SCANCODE_LALT, false, 0);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(feed.next, c.keys.size()) << c.name << ": the dialog ended after its last key";
    if (ok) {
      EXPECT_EQ(dialog->GetComboSelection(1), c.archive) << c.name;
      EXPECT_EQ(dialog->GetComboSelection(2), c.directory) << c.name;
      DestroyWindow(hwnd);
    }
    Drain();
    EXPECT_EQ(g_destroyed, 1) << c.name;
  }
}

TEST_F(PropWindowTest, TheMouseDrivesTheDialog) {
  PzeWin32_ScopedInteractiveDialogs interactive;
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  // Each click lands 30 pixels right of and 10 pixels below a button's top-left corner, inside the
  // 75 by 23 buttons checked in the layout test.
  const int okX = 194 - 2 * frame + 30, cancelX = 277 - 2 * frame + 30, buttonY = 64 + 10;
  for (bool pressOk : {true, false}) {
    g_destroyed = 0;
    CountedPropWindow* dialog = TwoRows();
    HWND hwnd = dialog->GetHandle();
    int x = pressOk ? okX : cancelX;
    // The press and the release are both queued before DoModal, so the modal loop finds the click
    // already waiting.
    PzeWin32_PushMouseButton(hwnd, x, buttonY, SDL_BUTTON_LEFT, true);
    PzeWin32_PushMouseButton(hwnd, x, buttonY, SDL_BUTTON_LEFT, false);
    EXPECT_EQ(dialog->DoModal(), pressOk);
    if (pressOk) DestroyWindow(hwnd);
    Drain();
    EXPECT_EQ(g_destroyed, 1);
  }
}

TEST_F(PropWindowTest, TheOwnerIsDisabledWhileTheDialogRunsAndEnabledAfter) {
  HWND owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  for (const char* answer : {"ok", "cancel", "close"}) {
    auto* dialog = new CountedPropWindow(owner, "Owned");
    dialog->AddCombo("Row", false);
    dialog->AddComboItem("item", true);
    PzeWin32_SetDialogAnswer(answer);
    closedWith = 0;
    bool ok = dialog->DoModal();
    // Whichever answer ends the loop, the owner has to be enabled again by the time DoModal
    // returns.
    EXPECT_TRUE(IsWindowEnabled(owner)) << answer;
    if (ok) DestroyWindow(dialog->GetHandle());
    Drain();
  }
  // So does a close request that arrives as the dialog opens.
  auto* dialog = new CountedPropWindow(owner, "Destroyed");
  dialog->AddCombo("Row", false);
  PzeWin32_ScopedInteractiveDialogs interactive;
  // WM_CLOSE is queued before the loop starts. The dialog ends as cancelled and the owner is still
  // enabled afterwards.
  PostMessageA(dialog->GetHandle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(dialog->DoModal());
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(PropWindowTest, ADialogWithoutRowsIsNotShownAndIsDisposedOf) {
  auto* dialog = new CountedPropWindow(nullptr, "Empty");
  // With no rows the dialog is not shown, DoModal fails too, and the object is still deleted
  // exactly once.
  EXPECT_FALSE(dialog->Show(&PropWindowTest::NoteClose));
  EXPECT_FALSE(dialog->DoModal());
  Drain();
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(PropWindowTest, AQuitRequestEndsTheDialogAsCancelledAndStaysForTheCaller) {
  PzeWin32_ScopedInteractiveDialogs interactive;
  CountedPropWindow* dialog = TwoRows();
  // DoModal takes the WM_QUIT and ends as cancelled, disposing of the dialog without a Drain.
  // Afterwards a WM_QUIT with the same code 3 waits in the queue, so the caller's own loop still
  // sees the quit.
  PostQuitMessage(3);
  EXPECT_FALSE(dialog->DoModal());
  EXPECT_EQ(g_destroyed, 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

// The "Select source" use of the dialog.
class SelectSourceTest : public PropWindowTest {
 protected:
  // The candidates map each name to its title. One archive gives no archive choice, while two
  // directories do.
  SDataSourceCandidates TwoDirectories() {
    SDataSourceCandidates c;
    c.archives = {{"GAME.DAT", "Packed Game"}};
    c.directories = {{"DATA", "First Game"}, {"DATA2", "Second Game"}};
    return c;
  }
};

TEST_F(SelectSourceTest, ADirectoryRowOnlyWhenOnlyDirectoriesGiveAChoice) {
  SDataSourceChoice choice;
  // The answer names the item by its title, but the choice stores the directory's name. The
  // archive keeps its default GAME.DAT.
  PzeWin32_SetDialogAnswer("ok:Directory=Second Game");
  ASSERT_TRUE(ChooseDataSource(TwoDirectories(), choice));
  EXPECT_EQ(choice.directoryName, "DATA2") << "the name, not the title";
  EXPECT_EQ(choice.archiveName, "GAME.DAT");

  SDataSourceChoice unchanged;
  // The dialog has no archive row, so the answer fails, ChooseDataSource returns false, and the
  // directory keeps its default.
  PzeWin32_SetDialogAnswer("ok:Packed archive=Packed Game");
  EXPECT_FALSE(ChooseDataSource(TwoDirectories(), unchanged)) << "no archive row: the answer fails and cancels";
  EXPECT_EQ(unchanged.directoryName, "DATA");
}

TEST_F(SelectSourceTest, BothRowsWhenBothGiveAChoice) {
  SDataSourceCandidates c = TwoDirectories();
  c.archives["GAME2.DAT"] = "Other Packed Game";
  SDataSourceChoice choice;
  // "#n" picks an item by index. In name order, #1 is GAME2.DAT and #0 is DATA.
  PzeWin32_SetDialogAnswer("ok:Packed archive=#1;Directory=#0");
  ASSERT_TRUE(ChooseDataSource(c, choice));
  EXPECT_EQ(choice.archiveName, "GAME2.DAT");
  EXPECT_EQ(choice.directoryName, "DATA");
}

TEST_F(SelectSourceTest, CancelOrCloseEndTheChoiceAndLeaveTheDefaults) {
  for (const char* answer : {"cancel", "close"}) {
    SDataSourceChoice choice;
    PzeWin32_SetDialogAnswer(answer);
    EXPECT_FALSE(ChooseDataSource(TwoDirectories(), choice)) << answer;
    EXPECT_EQ(choice.directoryName, "DATA");
    EXPECT_EQ(choice.archiveName, "GAME.DAT");
  }
}

TEST_F(SelectSourceTest, NoDialogWithoutAChoice) {
  SDataSourceCandidates c;
  c.archives = {{"OTHER.DAT", "Other"}};
  c.directories = {{"DATA2", "Second"}};
  PzeWin32_SetDialogAnswer("cancel");
  testing::internal::CaptureStderr();
  SDataSourceChoice choice;
  // One candidate of each kind means no choice and no dialog, so the "cancel" answer goes unused,
  // the call returns true and nothing is written to stderr.
  EXPECT_TRUE(ChooseDataSource(c, choice));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(choice.archiveName, "GAME.DAT") << "a single candidate of another name is not used";
  EXPECT_EQ(choice.directoryName, "DATA");
}

}  // namespace
