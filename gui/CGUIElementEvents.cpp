// GUI element focus queries and the default event handlers, which call the
// element's script methods.
#include "core/CGame.h"
#include "gui/CGUIElement.h"
#include "script/ScriptHost.h"

// True only when a game exists and its focused element is this very element; a focused descendant
// does not count.
bool CGUIElement::HasFocus() { return g_pGame && g_pGame->GetFocusedElement() == this; }

// Walks up from the focused element through its parents, so this is true when this element is
// focused or is an ancestor of the focused one.
bool CGUIElement::ContainsFocus() {
  for (CGUIElement* e = g_pGame ? g_pGame->GetFocusedElement() : nullptr; e; e = e->m_pParent)
    if (e == this) return true;
  return false;
}

bool CGUIElement::CallScriptMethod(const char* method, std::initializer_list<int> args) {
  // Nothing of this element is read after the call: the method may destroy it.
  void* key = m_pBindingKey;
  // Returns false without a script binding or a script context, before anything is pushed.
  if (!key || !ScriptHost_GetContext()) return false;
  ScriptHost_PushScriptObject(key, "gui@");
  // When the object has no such method, the pushed object is popped so the script stack stays
  // balanced.
  if (!ScriptHost_PrepareMethodCall(method)) {
    ScriptHost_Pop();
    return false;
  }
  // The arguments are pushed in list order and their count tells the call how many to take.
  for (int value : args) ScriptHost_PushInt(value);
  ScriptHost_CallMethod(static_cast<duk_idx_t>(args.size()));
  // True means only that the method existed and was called; what the script returned is not read.
  return true;
}

// The pointer position goes to the script as two ints, x then y.
bool CGUIElement::FireMouseEvent(const char* method, int x, int y) { return CallScriptMethod(method, {x, y}); }

bool CGUIElement::OnMouseMove(int x, int y) { return FireMouseEvent("onMove", x, y); }
bool CGUIElement::OnLButtonDown(int x, int y) { return FireMouseEvent("onLButtonDown", x, y); }
bool CGUIElement::OnLButtonUp(int x, int y) { return FireMouseEvent("onLButtonUp", x, y); }
bool CGUIElement::OnMButtonDown(int x, int y) { return FireMouseEvent("onMButtonDown", x, y); }
bool CGUIElement::OnMButtonUp(int x, int y) { return FireMouseEvent("onMButtonUp", x, y); }
bool CGUIElement::OnRButtonDown(int x, int y) { return FireMouseEvent("onRButtonDown", x, y); }
bool CGUIElement::OnRButtonUp(int x, int y) { return FireMouseEvent("onRButtonUp", x, y); }
