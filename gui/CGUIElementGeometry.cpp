// GUI element geometry: insets, client area, screen rectangle, sizing and
// the hit test. Scripts set coordinates and sizes freely, so the sums are
// taken in 64 bits and held at the int range instead of wrapping.
#include <algorithm>
#include <cstdint>

#include "gui/CGUIElement.h"

namespace {

// Holds a 64-bit sum at the 32-bit int range: INT32_MAX + 1 gives INT32_MAX.
int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

// Each side's inset is its border plus its padding.
int CGUIElement::GetBottomInset() { return Saturate(int64_t(borderBottom) + paddingBottom); }
int CGUIElement::GetLeftInset() { return Saturate(int64_t(borderLeft) + paddingLeft); }
int CGUIElement::GetRightInset() { return Saturate(int64_t(borderRight) + paddingRight); }
int CGUIElement::GetTopInset() { return Saturate(int64_t(borderTop) + paddingTop); }

// The coordinates are inclusive: left 10 and right 19 give a width of 10; a right below the left
// gives 0 or less.
int CGUIElement::GetOuterWidth() const { return Saturate(int64_t(right) - left + 1); }
int CGUIElement::GetOuterHeight() const { return Saturate(int64_t(bottom) - top + 1); }

// Outer size less both insets; it is not held at 0 and can be negative.
int CGUIElement::GetClientWidth() { return Saturate(int64_t(GetOuterWidth()) - GetHorizontalInsets()); }
int CGUIElement::GetClientHeight() { return Saturate(int64_t(GetOuterHeight()) - GetVerticalInsets()); }

int CGUIElement::GetHorizontalInsets() { return Saturate(int64_t(GetLeftInset()) + GetRightInset()); }
int CGUIElement::GetVerticalInsets() { return Saturate(int64_t(GetTopInset()) + GetBottomInset()); }

// Recurses up the parents: with a root at left 0 and left inset 5, a child at left 10 with left
// inset 2 has its client origin at 17.
int CGUIElement::GetClientOriginX() {
  const int64_t x = int64_t(left) + GetLeftInset();
  return Saturate(m_pParent ? x + m_pParent->GetClientOriginX() : x);
}

int CGUIElement::GetClientOriginY() {
  const int64_t y = int64_t(top) + GetTopInset();
  return Saturate(m_pParent ? y + m_pParent->GetClientOriginY() : y);
}

// Coordinates are relative to the parent's client area; a root's are already screen coordinates.
int CGUIElement::GetScreenLeft() { return m_pParent ? Saturate(int64_t(left) + m_pParent->GetClientOriginX()) : left; }
int CGUIElement::GetScreenTop() { return m_pParent ? Saturate(int64_t(top) + m_pParent->GetClientOriginY()) : top; }
int CGUIElement::GetScreenRight() {
  return m_pParent ? Saturate(int64_t(right) + m_pParent->GetClientOriginX()) : right;
}
int CGUIElement::GetScreenBottom() {
  return m_pParent ? Saturate(int64_t(bottom) + m_pParent->GetClientOriginY()) : bottom;
}

// The outer width is the client width plus the insets, at least the minimum: left 10, width 100,
// insets 8, minWidth 50 give right 117.
void CGUIElement::SetClientSize(int width, int height) {
  right = Saturate(int64_t(left) + std::max<int64_t>(int64_t(width) + GetHorizontalInsets(), minWidth) - 1);
  bottom = Saturate(int64_t(top) + std::max<int64_t>(int64_t(height) + GetVerticalInsets(), minHeight) - 1);
}

// The stored minimums are applied at once, but only to grow the element; a smaller minimum leaves
// its size alone.
void CGUIElement::SetMinSize(int width, int height) {
  minWidth = width;
  minHeight = height;
  right = Saturate(int64_t(left) + std::max(GetOuterWidth(), minWidth) - 1);
  bottom = Saturate(int64_t(top) + std::max(GetOuterHeight(), minHeight) - 1);
}

// Inclusive on all four edges, in screen coordinates.
bool CGUIElement::HitTestRect(int x, int y) {
  return GetScreenLeft() <= x && x <= GetScreenRight() && GetScreenTop() <= y && y <= GetScreenBottom();
}

CGUIElement* CGUIElement::ElementAt(int x, int y) {
  // The own flag, not IsVisible: the walk comes down from visible parents.
  if (!visible || noncorporeal) return nullptr;
  // x and y are in the parent's client coordinates, like left, top, right and bottom; the edges
  // are inclusive.
  if (x < left || x > right || y < top || y > bottom) return nullptr;
  // Turns the point into this element's client coordinates, the ones its children are placed in.
  const int clientX = Saturate(int64_t(x) - left - GetLeftInset());
  const int clientY = Saturate(int64_t(y) - top - GetTopInset());
  // The last child is drawn on top, so it answers first.
  CGUIElement* hit = m_Children.FindFromBack<CGUIElement>(
      [clientX, clientY](CGUIElement* child) { return child->ElementAt(clientX, clientY); });
  // The deepest child that is hit answers; without one, the element itself does.
  return hit ? hit : this;
}
