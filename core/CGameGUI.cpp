// The top-level GUI elements: their stacking order, their way into the
// screen's GUI list, their animation step and their destruction.
#include "core/CGame.h"
#include "gui/CGUIElement.h"
#include "render/CScreen.h"

void CGame::AddGUIElement(CGUIElement* element) { m_GUIElements.Append(element); }

void CGame::BringToFront(CGUIElement* element) {
  // Only top-level elements have a place in the stacking order.
  if (m_GUIElements.MoveToBack(element)) m_GUIOrderChanged = true;
}

void CGame::RemoveGUIElement(CGUIElement* element) {
  m_GUIElements.Remove(element);
  if (m_pScreen) m_pScreen->RemoveGUIElement(element);
}

void CGame::DestroyGUIElement(CGUIElement* element) {
  if (m_pHoveredElement == element) m_pHoveredElement = nullptr;
  if (m_pFocusedElement == element) m_pFocusedElement = nullptr;
  if (m_pMouseCapture == element) m_pMouseCapture = nullptr;
  RemoveGUIElement(element);
  // Its children are forgotten and destroyed the same way by its destructor.
  delete element;
}

void CGame::AnimateGUI() {
  m_GUIElements.ForEach([](CGUIElement* element) { element->Animate(); });
}

void CGame::SyncGUIElements() {
  // The screen draws the top-level elements in their stacking order: once an
  // element joins its list (at the end) or the order changed, every element
  // after that point is moved to the end in turn.
  bool reorder = m_GUIOrderChanged;
  m_GUIOrderChanged = false;
  m_GUIElements.ForEach([this, &reorder](CGUIElement* element) {
    const bool changed = element->changed;
    element->changed = false;
    if (!m_pScreen || element->GetParent()) return;
    if (changed && !element->IsVisible()) {
      m_pScreen->RemoveGUIElement(element);
      return;
    }
    if (changed && m_pScreen->AddGUIElement(element)) {
      reorder = true;
      return;
    }
    if (reorder) m_pScreen->MoveGUIElementToFront(element);
  });
}
