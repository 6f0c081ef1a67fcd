// A small modal dialog built from code: a column of labelled rows (each a
// Win32 control whose value lives in a value record and is read back when the
// dialog closes) with OK and Cancel underneath. The program uses it with
// drop-down list rows for the "Select source" choice at start-up.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CWindow.h"

// The value of a row.
struct CTLDATA {
  virtual ~CTLDATA() = default;
};

// A drop-down list row's value.
struct DROPDATA : CTLDATA {
  int selected = -1;  // -1: none
  int count = 0;
};

// One row of the dialog.
struct SControlRecord {
  static constexpr int KIND_DROPDOWN = 4;

  std::string label;
  HWND labelWindow = nullptr;
  HWND controlWindow = nullptr;
  int kind = 0;
  std::unique_ptr<CTLDATA> value;
};

class CPropWindow : public CWindow {
 public:
  // Called when the dialog closes, with whether it closed with OK.
  using Callback = void (*)(CPropWindow* dialog, bool ok);

  static constexpr int CONTROL_ID_BASE = 10000;  // a row's control id: this + its index
  static constexpr int DIALOG_WIDTH = 360;
  static constexpr int LABEL_WIDTH = 120;
  static constexpr int ROW_HEIGHT = 20;
  static constexpr int ROW_STEP = 28;
  static constexpr int FIRST_ROW_TOP = 8;
  static constexpr int COMBO_LIST_HEIGHT = 80;  // the height of an open list
  static constexpr int BUTTON_WIDTH = 75;
  static constexpr int BUTTON_HEIGHT = 23;

  // Creates the (hidden) dialog window; an owner is disabled while the dialog
  // runs modally. A window that could not be created leaves GetHandle() null.
  CPropWindow(HWND owner, const char* title);
  ~CPropWindow() override;

  // Appends a drop-down list row; its 1-based index.
  int AddCombo(const char* label, bool sorted);
  // Adds an item to the last row (a drop-down list): its position, or CB_ERR
  // when the last row is none. With `select`, the item becomes the selection.
  int AddComboItem(const char* text, bool select);

  // The row of a 1-based index (null outside the rows).
  SControlRecord* GetControl(int row);
  // The selection a drop-down row holds (read back when the dialog closed);
  // -1 for none or for a row that is not a drop-down list.
  int GetComboSelection(int row);

  // Runs the dialog until it closes. True for OK: the dialog then still
  // exists (hidden) for its values to be read, and the caller destroys it
  // (DestroyWindow on its handle, which deletes the object). False for
  // Cancel, a close request or a dialog that could not be shown: the dialog
  // has then been disposed of already and must not be touched.
  bool DoModal();

  using CWindow::Show;
  // Shows the dialog with the callback to call when it closes; a dialog
  // already shown is only brought to the foreground. False without rows.
  bool Show(Callback callback);
  // Ends the dialog with IDOK or IDCANCEL: re-enables the owner, hides the
  // dialog, reads the rows back and calls the callback.
  void Close(int code);
  static void DefaultCallback(CPropWindow* dialog, bool ok);

  LRESULT OnClose() override;
  LRESULT OnCommand(int notification, int id, LPARAM control) override;

 private:
  HWND CreateControl(LPCSTR className, int x, int id, DWORD style, DWORD exStyle, LPCSTR text);
  HWND AddLabel(const char* text);
  void LayoutButtons();

  std::vector<std::unique_ptr<SControlRecord>> m_Rows;
  int m_InnerWidth;
  int m_LabelWidth;
  int m_ControlWidth;
  int m_CurrentWidth;
  int m_RowHeight;
  int m_NextY;
  int m_ModalResult;  // 0 while open, 1 OK, 2 Cancel
  HWND m_hOwner;
  HWND m_hDisabledOwner;
  Callback m_Callback;
  HWND m_hOK;
  HWND m_hCancel;
  // Set by the destructor, so a modal loop learns that its dialog is gone.
  bool* m_pDestroyed;
};
