// Internals of the dialog controls: the procedures of the predefined
// "Static", "Button" and "ComboBox" classes, their state, and how they get
// painted. A control asks for a paint of its top-level window; the request is
// a message posted to the control, so the paint happens in whatever loop
// dispatches the window's messages, once per burst of changes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32impl {

// Private messages of the control classes (WM_USER and up is theirs).
constexpr UINT WM_PZE_PAINT_CONTROLS = WM_USER + 0x3F0;
constexpr UINT WM_PZE_SCRIPTED_ANSWER = WM_USER + 0x3F1;

LRESULT CALLBACK StaticControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

enum class ControlKind { None, Static, Button, ComboBox };
ControlKind KindOfControl(HWND hwnd);

// Messages every control procedure handles the same way: the paint and
// scripted-answer requests. True when `message` was one of them.
bool HandleCommonControlMessage(HWND hwnd, UINT message, LRESULT* result);
void RequestControlPaint(HWND control);
// A control is going away: a paint it was to carry passes to another one.
void ForgetControl(HWND control);
// Desktop events of a top-level window: shown (which also starts a headless
// dialog's scripted answer) or uncovered.
void NoteWindowExposed(HWND topLevel, bool shown);

// Paints every control of a top-level window into its SDL window.
void PaintControlsOf(HWND topLevel);

// Headless dialogs end as PZE_DIALOG says (DialogScript.h), unless a test
// turned the scripted answers off to drive a dialog with input itself.
bool ScriptedDialogsEnabled();
void RunScriptedAnswer(HWND dialog);

// What the painter reads of a button.
struct ButtonLook {
  bool pushed = false;
  bool isDefault = false;  // the default-button frame (BS_DEFPUSHBUTTON, or focused)
};
ButtonLook LookOfButton(HWND button);

// What the painter reads of a drop-down list.
struct ComboLook {
  std::string selectedText;  // empty without a selection
  bool dropped = false;
  // While dropped: the list's rectangle in the top-level window's client
  // coordinates, the visible items from `firstVisible`, the highlighted one.
  RECT list = {0, 0, 0, 0};
  std::vector<std::string> visibleItems;
  int firstVisible = 0;
  int highlighted = -1;
  int itemCount = 0;
  bool scrollBar = false;
};
ComboLook LookOfCombo(HWND combo);

// Layout numbers of the controls' drawing, shared by painter and procedures.
constexpr int kComboEditHeight = 20;  // the closed drop-down's window height
constexpr int kScrollBarWidth = 17;
int ComboItemHeight();

// Where a drop-down's open list goes: below the field, as many rows as the
// extent asked for at creation allows (at least one, at most the items),
// moved up when it would leave the window's client area, fewer rows when
// even that is too small.
struct ListLayout {
  RECT rect;  // in the top-level window's client coordinates, border included
  int rows;
};
ListLayout LayoutDropList(const RECT& comboInTop, int clientHeight, int droppedHeight, int itemHeight, int itemCount);

// A window's rectangle, or its client rectangle, in the client coordinates
// of its top-level window.
RECT WindowRectInTop(HWND hwnd);
RECT ClientRectInTop(HWND hwnd);

}  // namespace win32impl
