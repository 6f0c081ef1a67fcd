// Mouse routing and the keyboard focus: the viewport's point in game
// coordinates, the button state, the element that gets the event (capture,
// hit test, modal window), hover changes, focus moves on a left press,
// bringing the clicked window to the front, the cursor object, and the offer
// along the parent chain; what no element takes goes to the script's
// "onMouseEvent" or "onMouseWheel".
//
// Element handlers run script methods, which may destroy any element
// (the one the event is aimed at, its parents, the focused one). Elements
// are held as CGUIElementRef across those calls and asked again afterwards;
// an element that is gone is passed over as if it had never been there.
#include "core/CGame.h"
#include "core/CGameViewport.h"
#include "gui/CGUIElement.h"
#include "render/C2DObject.h"
#include "render/CScreen.h"

namespace {

bool OfferButtonOrWheel(CGUIElement* element, MouseEventType type, int x, int y, int notches) {
  switch (type) {
    case MOUSE_LBUTTONDOWN: return element->OnLButtonDown(x, y);
    case MOUSE_RBUTTONDOWN: return element->OnRButtonDown(x, y);
    case MOUSE_LBUTTONUP: return element->OnLButtonUp(x, y);
    case MOUSE_RBUTTONUP: return element->OnRButtonUp(x, y);
    case MOUSE_MBUTTONDOWN: return element->OnMButtonDown(x, y);
    case MOUSE_MBUTTONUP: return element->OnMButtonUp(x, y);
    case MOUSE_WHEEL: return element->OnMouseWheel(notches);
    default: return false;
  }
}

// After a handler of `element` ran: the element itself when it still exists,
// else what is left of the chain above it.
CGUIElementRef Survivor(const CGUIElementRef& element, const CGUIElementRef& parent) {
  return element.Get() ? element : parent;
}

}  // namespace

CGUIElement* CGame::FindElementAt(int x, int y) {
  return m_GUIElements.FindFromBack<CGUIElement>([x, y](CGUIElement* element) { return element->ElementAt(x, y); });
}

void CGame::OnMouseEvent(int x, int y, MouseEventType type, int notches) {
  switch (type) {
    case MOUSE_LBUTTONDOWN: m_MouseButtons |= MOUSE_BUTTON_LEFT; break;
    case MOUSE_LBUTTONUP: m_MouseButtons &= ~MOUSE_BUTTON_LEFT; break;
    case MOUSE_RBUTTONDOWN: m_MouseButtons |= MOUSE_BUTTON_RIGHT; break;
    case MOUSE_RBUTTONUP: m_MouseButtons &= ~MOUSE_BUTTON_RIGHT; break;
    case MOUSE_MBUTTONDOWN: m_MouseButtons |= MOUSE_BUTTON_MIDDLE; break;
    case MOUSE_MBUTTONUP: m_MouseButtons &= ~MOUSE_BUTTON_MIDDLE; break;
    default: break;
  }

  // Viewport pixels to game units. The viewport keeps its last non-empty size,
  // so a minimised window never divides by zero here.
  int gameX = x, gameY = y;
  if (m_pViewport && m_pViewport->GetClientWidth() > 0 && m_pViewport->GetClientHeight() > 0) {
    gameX = int(int64_t(GetWidth()) * x / m_pViewport->GetClientWidth());
    gameY = int(int64_t(GetHeight()) * y / m_pViewport->GetClientHeight());
  }

  CGUIElementRef target(m_pMouseCapture ? m_pMouseCapture : FindElementAt(gameX, gameY));
  if (target.Get() != m_pHoveredElement) {
    if (CGUIElement* hovered = m_pHoveredElement) hovered->OnMouseLeave();
    if (CGUIElement* entered = target.Get()) entered->OnMouseEnter();
  }

  if (type != MOUSE_MOVE) {
    CGUIElement* top = GetTopWindow();
    CGUIElement* aimed = target.Get();
    CGUIElement* aimedTop = aimed ? aimed->GetTopWindow() : nullptr;
    if (top != aimedTop) {
      // A modal window takes what is aimed at other windows, at its point.
      if (top && top->IsModal())
        target = CGUIElementRef(top);
      else
        BringToFront(aimedTop);
    }
  }

  if (m_pScreen) {
    if (auto* cursor = dynamic_cast<C2DObject*>(m_pScreen->GetCursor())) cursor->SetPosition(gameX, gameY);
  }
  m_pHoveredElement = target.Get();

  if (CGUIElement* element = target.Get()) {
    CGUIElementRef parent(element->GetParent());
    const bool moveTaken = element->OnMouseMove(gameX, gameY);
    // Moves go to the element under the point alone, never to its parents.
    if (type == MOUSE_MOVE) {
      if (moveTaken) return;
    } else {
      CGUIElementRef current = Survivor(target, parent);
      // A left press that moves the focus reaches the pressed element alone.
      element = target.Get();
      if (type == MOUSE_LBUTTONDOWN && element && element->CanTakeFocus() && element != m_pFocusedElement) {
        SetFocus(element);
        if (CGUIElement* pressed = target.Get()) pressed->OnLButtonDown(gameX, gameY);
        return;
      }
      while (CGUIElement* offered = current.Get()) {
        CGUIElementRef self(offered), above(offered->GetParent());
        if (OfferButtonOrWheel(offered, type, gameX, gameY, notches)) return;
        current = self.Get() ? CGUIElementRef(self.Get()->GetParent()) : above;
      }
    }
  } else if (type == MOUSE_LBUTTONDOWN && GetFocusedElement()) {
    SetFocus(nullptr);
  }

  if (type == MOUSE_WHEEL)
    CallGlobalHandler("onMouseWheel", {gameX, gameY, notches});
  else
    CallGlobalHandler("onMouseEvent", {gameX, gameY, m_MouseButtons});
}

void CGame::SetFocus(CGUIElement* element) {
  if (element == m_pFocusedElement) return;
  CGUIElementRef next(element);
  // The old element still has the focus while it hears of losing it.
  if (CGUIElement* old = m_pFocusedElement; old && old->CanTakeFocus()) {
    CGUIElementRef blurred(old);
    if (!old->OnBlur()) {
      if (CGUIElement* alive = blurred.Get()) alive->CallScriptMethod("onBlur", {});
    }
  }
  element = next.Get();
  if (!element || !element->CanTakeFocus()) {
    m_pFocusedElement = nullptr;
    return;
  }
  m_pFocusedElement = element;
  BringToFront(element->GetTopWindow());
  if (!element->OnFocus()) {
    if (CGUIElement* alive = next.Get()) alive->CallScriptMethod("onFocus", {});
  }
}
