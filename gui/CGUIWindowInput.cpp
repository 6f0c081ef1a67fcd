// GUI window input: dragging by the title bar, the pointer events that a
// modal window takes when its script leaves them, and Tab focus cycling.
//
// A script method may destroy the window: nothing of it is read after one
// has run.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/CGame.h"
#include "gui/CGUIWindow.h"

namespace {

// The character code the Tab key arrives as.
constexpr int kTabKey = 9;

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

// The modal flag is read before the script runs; a modal window reports the event handled even
// when its script has no such method.
bool CGUIWindow::FireOrSwallow(const char* method, int x, int y) {
  const bool modal = m_Modal;
  return FireMouseEvent(method, x, y) || modal;
}

// Only a movable window with a non-empty title drags, though an empty title still has a bar.
bool CGUIWindow::InDragArea(int x, int y) {
  const char* title = CGUIElement::GetText();
  if (!movable || !title || !title[0]) return false;
  const int64_t left = int64_t(GetScreenLeft()) + borderLeft, right = int64_t(GetScreenRight()) - borderRight;
  // The area runs from inside the top border down to the screen top plus the title height: with
  // top 100 and a 12-pixel glyph, rows up to 115.
  const int64_t top = int64_t(GetScreenTop()) + borderTop, bottom = int64_t(GetScreenTop()) + GetTitleHeight();
  return left <= x && x <= right && top <= y && y <= bottom;
}

bool CGUIWindow::OnLButtonDown(int x, int y) {
  if (!InDragArea(x, y)) return FireOrSwallow("onLButtonDown", x, y);
  // The grab point is kept relative to the window's left and top, so the window follows the
  // pointer without jumping.
  m_DragOffsetX = Saturate(int64_t(x) - this->left);
  m_DragOffsetY = Saturate(int64_t(y) - this->top);
  m_Dragging = true;
  // The capture sends the pointer's moves and the release to this window while the drag lasts.
  if (g_pGame) g_pGame->SetMouseCapture(this);
  return true;
}

bool CGUIWindow::OnMouseMove(int x, int y) {
  if (!movable || !m_Dragging) return FireOrSwallow("onMove", x, y);
  // The size is kept: with left 10, right 109, the pointer at 50 and an offset of 5, left becomes
  // 45 and right 144.
  const int64_t width = int64_t(right) - left, height = int64_t(bottom) - top;
  left = Saturate(int64_t(x) - m_DragOffsetX);
  top = Saturate(int64_t(y) - m_DragOffsetY);
  right = Saturate(int64_t(left) + width);
  bottom = Saturate(int64_t(top) + height);
  return true;
}

bool CGUIWindow::OnLButtonUp(int x, int y) {
  if (!movable || !m_Dragging) return FireOrSwallow("onLButtonUp", x, y);
  // Ends the drag and releases the capture taken when it began.
  m_Dragging = false;
  if (g_pGame) g_pGame->SetMouseCapture(nullptr);
  return true;
}

bool CGUIWindow::OnMButtonDown(int x, int y) { return FireOrSwallow("onMButtonDown", x, y); }
bool CGUIWindow::OnMButtonUp(int x, int y) { return FireOrSwallow("onMButtonUp", x, y); }
bool CGUIWindow::OnRButtonDown(int x, int y) { return FireOrSwallow("onRButtonDown", x, y); }
bool CGUIWindow::OnRButtonUp(int x, int y) { return FireOrSwallow("onRButtonUp", x, y); }

bool CGUIWindow::OnKey(int code) {
  // Only Tab is handled, and only while the focus is on one of this window's direct children.
  if (code != kTabKey || GetChildCount() == 0 || !g_pGame) return false;
  CGUIElement* focused = g_pGame->GetFocusedElement();
  if (!focused || focused->GetParent() != this) return false;
  // GetKeyState is negative while the key is held down.
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  const std::vector<CGUIElement*> children = GetChildren();
  const auto at = std::find(children.begin(), children.end(), focused);
  if (at == children.end()) return false;
  const size_t count = children.size(), start = size_t(at - children.begin());
  for (size_t step = 1; step < count; ++step) {
    // Steps from the focused child and wraps round; adding count before subtracting keeps the
    // unsigned index from going below 0: with 4 children, start 0 and step 1 backwards, the index
    // is 3.
    const size_t index = backwards ? (start + count - step) % count : (start + step) % count;
    if (children[index]->CanTakeFocus()) {
      // The focus handlers may destroy the window: it is not touched again.
      g_pGame->SetFocus(children[index]);
      return true;
    }
  }
  // No other child can take the focus, so the key is left for others.
  return false;
}
