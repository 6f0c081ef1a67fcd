/*
 * Builds a modal dialog in code, row by row. AddCombo places a label and a drop-down list at the
 * next free height and keeps a record whose DROPDATA holds the selection, and AddComboItem fills
 * the latest row. Show lays out OK and Cancel below the last row and pushes the stored selections
 * into the controls. Close reads the controls back and calls the callback, and DoModal loops until
 * DefaultCallback sets a result or the window is destroyed.
 */
#include "core/CPropWindow.h"

#include <strings.h>

namespace {

constexpr int kOkLeft = 194;      // before the frames are taken off
constexpr int kCancelLeft = 277;
// The buttons are 23 high and sit at the next row's top, so 31 leaves 8 pixels under them.
constexpr int kBottomMargin = 31;  // below the last row: the buttons and a margin

}  // namespace

// With a 3-pixel frame the control width is 218, so a list at x 128 ends at 346 of the 354-pixel
// client width. Create attaches this object, so WM_NCDESTROY later deletes it.
CPropWindow::CPropWindow(HWND owner, const char* title)
    : m_InnerWidth(DIALOG_WIDTH - 2 * GetSystemMetrics(SM_CXDLGFRAME)),
      m_LabelWidth(LABEL_WIDTH),
      m_ControlWidth(224 - 2 * GetSystemMetrics(SM_CXDLGFRAME)),
      m_CurrentWidth(0),
      m_RowHeight(ROW_HEIGHT),
      m_NextY(FIRST_ROW_TOP),
      m_ModalResult(0),
      m_hOwner(owner),
      m_hDisabledOwner(nullptr),
      m_Callback(nullptr),
      m_hOK(nullptr),
      m_hCancel(nullptr),
      m_pDestroyed(nullptr) {
  Create(WS_EX_CONTROLPARENT, "CWINDOW", title, WS_POPUP | WS_CAPTION, CW_USEDEFAULT, 0, DIALOG_WIDTH, 400, owner,
         nullptr, nullptr, nullptr);
}

// The flag is written so that DoModal, which reads it instead of the object, learns the object is
// gone.
CPropWindow::~CPropWindow() {
  if (m_hDisabledOwner) EnableWindow(m_hDisabledOwner, TRUE);
  if (m_pDestroyed) *m_pDestroyed = true;
}

HWND CPropWindow::CreateControl(LPCSTR className, int x, int id, DWORD style, DWORD exStyle, LPCSTR text) {
  // Labels get no WS_TABSTOP, so Tab skips them.
  DWORD tabStop = strcasecmp(className, "STATIC") == 0 ? 0 : WS_TABSTOP;
  // The width comes from m_CurrentWidth, which each caller sets first, and the top from m_NextY,
  // so the control lands on the current row, 20 high.
  HWND control = Create(exStyle | WS_EX_NOPARENTNOTIFY, className, text, style | WS_CHILD | WS_VISIBLE | tabStop, x,
                        m_NextY, m_CurrentWidth, m_RowHeight, GetHandle(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockFont()), TRUE);
  return control;
}

HWND CPropWindow::AddLabel(const char* text) {
  m_CurrentWidth = m_LabelWidth;
  return CreateControl("STATIC", 8, -1, SS_CENTERIMAGE, 0, text);
}

int CPropWindow::AddCombo(const char* label, bool sorted) {
  auto record = std::make_unique<SControlRecord>();
  record->label = label ? label : "";
  record->kind = SControlRecord::KIND_DROPDOWN;
  record->value = std::make_unique<DROPDATA>();
  // The index is taken before the push: with two rows present the new one is 3, with control id
  // 10003.
  int row = static_cast<int>(m_Rows.size()) + 1;
  record->labelWindow = AddLabel(record->label.c_str());
  m_CurrentWidth = m_ControlWidth;
  record->controlWindow = CreateControl("COMBOBOX", m_LabelWidth + 8, CONTROL_ID_BASE + row,
                                        CBS_DROPDOWNLIST | WS_VSCROLL | (sorted ? CBS_SORT : 0), WS_EX_CLIENTEDGE, "");
  // A drop-down list's window height includes its opened list, so the 20-pixel row height is
  // widened to 80 without moving the control.
  if (record->controlWindow)
    SetWindowPos(record->controlWindow, nullptr, 0, 0, m_ControlWidth, COMBO_LIST_HEIGHT,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Rows are 28 apart: the first at y 8, the second at 36, the third at 64.
  m_NextY += ROW_STEP;
  m_Rows.push_back(std::move(record));
  return row;
}

int CPropWindow::AddComboItem(const char* text, bool select) {
  if (m_Rows.empty() || m_Rows.back()->kind != SControlRecord::KIND_DROPDOWN) return CB_ERR;
  SControlRecord& record = *m_Rows.back();
  auto* data = static_cast<DROPDATA*>(record.value.get());
  SendMessageA(record.controlWindow, CB_SETCURSEL, static_cast<WPARAM>(data->selected), 0);
  LRESULT position = SendMessageA(record.controlWindow, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  if (position < 0) return static_cast<int>(position);
  int p = static_cast<int>(position);
  // A sorted list may insert ahead of the selected item, and the stored index follows it: selected
  // 2 plus an insert at 1 gives 3. With no selection (-1) nothing moves.
  if (p <= data->selected) ++data->selected;
  if (select) data->selected = p;
  ++data->count;
  return p;
}

SControlRecord* CPropWindow::GetControl(int row) {
  if (row < 1 || row > static_cast<int>(m_Rows.size())) return nullptr;
  return m_Rows[static_cast<size_t>(row - 1)].get();
}

int CPropWindow::GetComboSelection(int row) {
  SControlRecord* record = GetControl(row);
  if (!record || record->kind != SControlRecord::KIND_DROPDOWN) return -1;
  return static_cast<DROPDATA*>(record->value.get())->selected;
}

void CPropWindow::LayoutButtons() {
  const int frameWidth = GetSystemMetrics(SM_CXDLGFRAME);
  const int frameHeight = GetSystemMetrics(SM_CYDLGFRAME);
  if (!m_hOK) {
    m_CurrentWidth = BUTTON_WIDTH;
    m_hOK = CreateControl("BUTTON", kOkLeft - 2 * frameWidth, IDOK, BS_DEFPUSHBUTTON, 0, "OK");
    m_hCancel = CreateControl("BUTTON", kCancelLeft - 2 * frameWidth, IDCANCEL, BS_PUSHBUTTON, 0, "Cancel");
  }
  // Outer height is the caption, the rows up to the button row, both frames and 31. For example,
  // two rows put m_NextY at 64, and a 19-pixel caption with 3-pixel frames gives 19+64+6+31=120.
  SetSize(DIALOG_WIDTH, GetSystemMetrics(SM_CYCAPTION) + m_NextY + 2 * frameHeight + kBottomMargin);
  SetWindowPos(m_hOK, nullptr, kOkLeft - 2 * frameWidth, m_NextY, BUTTON_WIDTH, BUTTON_HEIGHT,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(m_hCancel, nullptr, kCancelLeft - 2 * frameWidth, m_NextY, BUTTON_WIDTH, BUTTON_HEIGHT,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CPropWindow::Show(Callback callback) {
  if (m_Callback) {
    SetForegroundWindow(GetHandle());
    return true;
  }
  if (m_Rows.empty()) return false;
  m_Callback = callback;
  m_ModalResult = 0;
  for (const auto& record : m_Rows) {
    if (record->kind != SControlRecord::KIND_DROPDOWN) continue;
    auto* data = static_cast<DROPDATA*>(record->value.get());
    SendMessageA(record->controlWindow, CB_SETCURSEL, static_cast<WPARAM>(data->selected), 0);
  }
  LayoutButtons();
  CWindow::Show(SW_SHOWNORMAL);
  SetFocus(m_Rows.front()->controlWindow);
  return true;
}

void CPropWindow::Close(int code) {
  // The owner is re-enabled before the dialog hides so activation can return to it. The pointer is
  // cleared so the destructor does not enable it again.
  if (m_hDisabledOwner) {
    EnableWindow(m_hDisabledOwner, TRUE);
    m_hDisabledOwner = nullptr;
  }
  CWindow::Show(SW_HIDE);
  for (const auto& record : m_Rows) {
    if (record->kind != SControlRecord::KIND_DROPDOWN) continue;
    auto* data = static_cast<DROPDATA*>(record->value.get());
    // Read after hiding but before the callback, so the callback and GetComboSelection see the
    // user's choice.
    data->selected = static_cast<int>(SendMessageA(record->controlWindow, CB_GETCURSEL, 0, 0));
  }
  if (m_Callback) m_Callback(this, code == IDOK);
}

void CPropWindow::DefaultCallback(CPropWindow* dialog, bool ok) { dialog->m_ModalResult = ok ? IDOK : IDCANCEL; }

bool CPropWindow::DoModal() {
  HWND hwnd = GetHandle();
  if (!hwnd) {
    delete this;
    return false;
  }
  // A close request destroys the window and with it this object: the loop
  // then learns it from this flag and touches nothing of the object.
  bool destroyed = false;
  m_pDestroyed = &destroyed;
  if (m_hOwner) {
    m_hDisabledOwner = m_hOwner;
    EnableWindow(m_hOwner, FALSE);
  }
  if (!Show(&CPropWindow::DefaultCallback)) {
    DestroyWindow(hwnd);
    return false;
  }
  // destroyed is tested first: once it is set, m_ModalResult lies in freed memory.
  auto open = [&] { return !destroyed && m_ModalResult == 0; };
  MSG msg;
  while (open()) {
    bool any = false;
    // Tested again after every message, since any dispatched message may close or destroy the
    // dialog.
    while (open() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (msg.message == WM_QUIT) {
        // The program is asked to end: the dialog ends as cancelled and the
        // request stays for the loop outside.
        PostQuitMessage(static_cast<int>(msg.wParam));
        Close(IDCANCEL);
        break;
      }
      if (!IsDialogMessageA(hwnd, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    // Nothing waiting: sleep until the desktop or a timer has something.
    if (open() && !any) WaitMessage();
  }
  if (destroyed) return false;
  // The flag points into this frame. It is cleared so the caller's later destruction after OK does
  // not write to it.
  m_pDestroyed = nullptr;
  if (m_ModalResult == IDOK) return true;
  // Cancel: this destroys the window and with it the object, so nothing of the object may follow.
  DestroyWindow(hwnd);
  return false;
}

LRESULT CPropWindow::OnCommand(int notification, int id, LPARAM control) {
  // Only notification codes 0 and 1024 from the OK or Cancel id close the dialog; row controls
  // have ids from 10001 and never do. Returning 0 counts as handled.
  if ((notification == 0 || notification == 1024) && (id == IDOK || id == IDCANCEL)) Close(id);
  return 0;
}

LRESULT CPropWindow::OnClose() {
  // Sets the Cancel result first. The base then posts WM_ENDMODAL and returns 1, so the default
  // procedure destroys the window and WM_NCDESTROY deletes this object.
  Close(IDCANCEL);
  return CWindow::OnClose();
}
