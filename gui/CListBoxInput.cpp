// List box input: the navigation keys, clicks and double clicks, the wheel.
// Every handler fires its script event last and reads nothing of the list
// afterwards, since the event may destroy it.
#include <windows.h>

#include <algorithm>

#include "gui/CListBox.h"

namespace {

constexpr int kKeyHome = 0x4700;
constexpr int kKeyEnd = 0x4F00;
constexpr int kKeyUp = 0x4800;
constexpr int kKeyDown = 0x5000;
constexpr int kKeyPageUp = 0x4900;
constexpr int kKeyPageDown = 0x5100;

}  // namespace

bool CListBox::OnKey(int code) {
  const int n = GetItemCount(), s = m_Selection, r = GetVisibleRows();
  int selection;
  switch (code) {
    case kKeyHome: selection = 0; break;
    case kKeyEnd: selection = n - 1; break;
    case kKeyUp: selection = std::max(s - 1, 0); break;
    case kKeyDown: selection = std::min(s + 1, n - 1); break;
    case kKeyPageUp: selection = std::max(s - r, 0); break;
    case kKeyPageDown: selection = static_cast<int>(std::min<int64_t>(int64_t(s) + r, n - 1)); break;
    default: return false;
  }
  SetSelection(selection);
  if (code == kKeyHome)
    ScrollToStart();
  else
    ScrollToIndex(m_Selection);
  FireChange();
  return true;
}

bool CListBox::OnLButtonDown(int x, int y) {
  const int i = ItemAt(x, y);
  if (i < 0) return true;
  const uint32_t now = GetTickCount();
  if (i == m_LastClicked && now <= m_DoubleClickDeadline) {
    m_LastClicked = -1;
    m_DoubleClickDeadline = 0;
    CallScriptMethod("onDoubleClick", {i});
    return true;
  }
  m_DoubleClickDeadline = now + kDoubleClickMs;
  m_LastClicked = i;
  SetSelection(i);
  FireChange();
  return true;
}

bool CListBox::OnMouseWheel(int notches) {
  if (notches == 0) return false;
  // Towards the user (negative) shows later items.
  SetScroll(int64_t(m_Scroll) + (notches < 0 ? GetItemHeight() : -GetItemHeight()));
  return true;
}
