// Stand-ins for the GUI classes in tests of the element base, the input
// routing and the GUI pass: an element that paints its background colour
// over its screen rectangle, then its children, and calls the script methods
// "onEnter" and "onLeave" on hover changes as buttons do; and a window that
// is its own top window when it has no parent and, while modal, takes every
// button it does not handle, as the GUI window does. Include it as
// "support/TestGUIElements.h".
#pragma once

#include "gui/CGUIElement.h"
#include "render/CScreen.h"

class TestElement : public CGUIElement {
 public:
  explicit TestElement(CGUIElement* parent = nullptr) : CGUIElement(parent) {}
  // Sets the outer rectangle (inclusive).
  TestElement* At(int x1, int y1, int x2, int y2) {
    left = x1, top = y1, right = x2, bottom = y2;
    return this;
  }

  void Draw(CScreen* screen) override {
    screen->FillRect(GetScreenLeft(), GetScreenTop(), GetScreenRight() + 1, GetScreenBottom() + 1,
                     backgroundColour, 0.0f);
    DrawChildren(screen);
  }
  bool CanTakeFocus() override { return focusable; }
  void OnMouseEnter() override { CallScriptMethod("onEnter", {}); }
  void OnMouseLeave() override { CallScriptMethod("onLeave", {}); }

  bool focusable = false;
};

class TestWindow : public TestElement {
 public:
  explicit TestWindow(CGUIElement* parent = nullptr) : TestElement(parent) {}

  CGUIElement* GetTopWindow() override { return GetParent() ? GetParent()->GetTopWindow() : this; }
  bool IsModal() override { return modal; }
  bool OnMouseMove(int x, int y) override { return FireMouseEvent("onMove", x, y) || modal; }
  bool OnLButtonDown(int x, int y) override { return FireMouseEvent("onLButtonDown", x, y) || modal; }
  bool OnLButtonUp(int x, int y) override { return FireMouseEvent("onLButtonUp", x, y) || modal; }
  bool OnMButtonDown(int x, int y) override { return FireMouseEvent("onMButtonDown", x, y) || modal; }
  bool OnMButtonUp(int x, int y) override { return FireMouseEvent("onMButtonUp", x, y) || modal; }
  bool OnRButtonDown(int x, int y) override { return FireMouseEvent("onRButtonDown", x, y) || modal; }
  bool OnRButtonUp(int x, int y) override { return FireMouseEvent("onRButtonUp", x, y) || modal; }

  bool modal = false;
};
