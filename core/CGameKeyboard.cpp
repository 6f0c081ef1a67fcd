// Keyboard routing and the key store: every key code is offered to the
// focused element (else the topmost visible window) and then to each of its
// parents, natively first and then through the element's script method
// "onKey"; a code nobody takes goes onto the key stack, which "ReadKey"
// reads newest first.
#include "core/CGame.h"
#include "gui/CGUIElement.h"

void CGame::StoreKey(int code) {
  // A full stack drops new codes until "ReadKey" frees a place.
  if (m_KeyCount < KEY_STACK_SIZE) m_KeyStack[m_KeyCount++] = code;
}

void CGame::OnKey(int code) {
  CGUIElement* target = GetFocusedElement();
  if (!target) target = GetTopWindow();
  CGUIElementRef current(target);
  while (CGUIElement* element = current.Get()) {
    // A handler may destroy the element, its parents or both: each is asked
    // only while it still exists.
    CGUIElementRef self(element), parent(element->GetParent());
    if (element->OnKey(code)) return;
    if (CGUIElement* alive = self.Get()) {
      if (alive->CallScriptMethod("onKey", {code})) return;
    }
    current = self.Get() ? CGUIElementRef(self.Get()->GetParent()) : parent;
  }
  StoreKey(code);
}

int CGame::ReadKey() {
  MessagePump(0, 0);
  if (m_KeyCount == 0) return KEYCODE_NONE;
  return m_KeyStack[--m_KeyCount];
}

CGUIElement* CGame::GetFocusedElement() {
  CGUIElement* focused = m_pFocusedElement;
  return focused && focused->CanTakeFocus() && focused->IsVisible() ? focused : nullptr;
}

CGUIElement* CGame::GetTopWindow() {
  return m_GUIElements.FindFromBack<CGUIElement>([](CGUIElement* element) -> CGUIElement* {
    CGUIElement* window = element->GetTopWindow();
    return window && window->IsVisible() ? window : nullptr;
  });
}
