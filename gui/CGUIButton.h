// A push button: a text label (its caption, centred) that follows the
// pointer in a state of four values and tells its script of entering,
// leaving, pressing, releasing and clicking ("onEnter", "onLeave",
// "onLButtonDown", "onLButtonUp", "onClick"). A click is a press and a
// release on the button with no leave between them. Under STYLE_OS it draws
// itself as the desktop's push button. Base of the graphic button.
#pragma once

#include "gui/CTextLabel.h"

class CGUIButton : public CTextLabel {
 public:
  enum State : int { STATE_NORMAL = 0, STATE_DISABLED = 1, STATE_HOVER = 2, STATE_PRESSED = 3 };

  // Centred text; a parent of STYLE_OS gives the button the system look.
  explicit CGUIButton(CGUIElement* parent);
  ~CGUIButton() override;

  void Draw(CScreen* screen) override;
  // STYLE_OS: the button face and text colours, a 1-pixel border and the
  // padding of a desktop button; the other styles are the element's.
  void SetStyle(int style) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  // A disabled button takes no press or release: they go on to its parent.
  bool OnLButtonDown(int x, int y) override;
  bool OnLButtonUp(int x, int y) override;

  bool IsDown() const { return state == STATE_PRESSED; }
  bool IsHovered() const { return state == STATE_HOVER || state == STATE_PRESSED; }

  // The disabled flag does not change it by itself: the next enter or leave
  // does.
  int state = STATE_NORMAL;
};
