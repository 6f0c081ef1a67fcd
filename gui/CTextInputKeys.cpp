// Text input keys: the clipboard shortcuts, deleting, caret movement with
// and without Shift, stepping an integer with Up and Down, and typing. After
// "onChange" nothing of the input is read unless it still exists: the
// handler may destroy it.
#include <windows.h>

#include "gui/CTextInput.h"

namespace {

constexpr int kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kBackspace = 8;
constexpr int kKeyDelete = 0x5300, kKeyInsert = 0x5200;
constexpr int kKeyHome = 0x4700, kKeyLeft = 0x4B00, kKeyRight = 0x4D00, kKeyEnd = 0x4F00;
constexpr int kKeyUp = 0x4800, kKeyDown = 0x5000;

bool Held(int virtualKey) { return GetAsyncKeyState(virtualKey) != 0; }

}  // namespace

void CTextInput::MoveCaret(int code, bool shift) {
  const int c = m_Cursor, l = m_Length;
  int target = -1;
  switch (code) {
    case kKeyHome: target = c > 0 ? 0 : -1; break;
    case kKeyLeft: target = c > 0 ? c - 1 : -1; break;
    case kKeyRight: target = c < l ? c + 1 : -1; break;
    case kKeyEnd: target = c < l ? l : -1; break;
    default: break;
  }
  if (target < 0) {
    if (!shift) ClearSelection();
    return;
  }
  // A Shift movement from an empty selection anchors it at the caret, also
  // when an earlier edit left the empty selection elsewhere.
  if (shift && (m_SelectionStart == -1 || m_SelectionStart == m_SelectionEnd)) m_SelectionStart = c;
  m_Cursor = target;
  if (shift)
    m_SelectionEnd = target;
  else
    ClearSelection();
}

void CTextInput::Step(bool up) {
  int64_t n;
  // Signed 32-bit arithmetic that wraps, done on unsigned values.
  uint32_t value;
  if (GetInt(n))
    value = static_cast<uint32_t>(n);
  else
    value = static_cast<uint32_t>(up ? m_IntMin : m_IntMax) + (up ? uint32_t(-1) : 1u);
  SetInt(static_cast<int64_t>(up ? value + 1u : value - 1u));
  FireChange();
}

void CTextInput::Type(char c) {
  SState saved;
  SaveState(saved);
  DeleteSelection();
  if (InsertAt(m_Cursor, &c, 1) && Validate()) {
    FireChange();
    return;
  }
  RestoreState(saved);
}

bool CTextInput::OnKey(int code) {
  if (disabled) return false;
  const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL);
  switch (code) {
    case kCtrlA:
      if (m_Length > 0) {
        m_SelectionStart = 0;
        m_SelectionEnd = m_Length;
        m_Cursor = 0;
      }
      return true;
    case kCtrlC:
      if (HasSelection()) {
        CopySelection();
        return true;
      }
      // Ctrl+C without a selection empties the field.
      if (readOnly) return false;
      SetText("");
      return true;
    case kCtrlV:
      if (readOnly) return false;
      if (Paste()) FireChange();
      return true;
    case kCtrlX: {
      if (readOnly) return false;
      CGUIElementRef self(this);
      if (HasSelection()) {
        CopySelection();
        DeleteSelection();
        FireChange();
      }
      if (self.Get()) Validate();
      return true;
    }
    case kBackspace:
      if (readOnly) return false;
      if (HasSelection())
        DeleteSelection();
      else
        DeleteRange(m_Cursor - 1, 1);
      Validate();
      FireChange();
      return true;
    case kKeyDelete:
      if (readOnly) return false;
      if (shift) {
        if (HasSelection()) {
          CopySelection();
          DeleteSelection();
          FireChange();
        }
        return true;
      }
      if (HasSelection())
        DeleteSelection();
      else
        DeleteRange(m_Cursor, 1);
      Validate();
      FireChange();
      return true;
    case kKeyInsert:
      if (ctrl) {
        if (HasSelection()) CopySelection();
        return true;
      }
      if (!shift || readOnly) return false;
      if (Paste()) FireChange();
      return true;
    case kKeyHome:
    case kKeyLeft:
    case kKeyRight:
    case kKeyEnd:
      MoveCaret(code, shift);
      return true;
    case kKeyUp:
    case kKeyDown:
      if (m_Kind != INPUT_INT) return false;
      Step(code == kKeyUp);
      return true;
    default:
      if (code < 0x20 || code > 0x7E) return false;
      if (readOnly) return false;
      Type(static_cast<char>(code));
      return true;
  }
}
