// Push buttons: the pointer states and their script events, the system
// look's colours, and the desktop button drawn around the caption.
#include "gui/CGUIButton.h"

#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CScreen.h"

CGUIButton::CGUIButton(CGUIElement* parent) : CTextLabel(parent) {
  alignment = 1;
  if (parent && parent->style == STYLE_OS) CGUIButton::SetStyle(STYLE_OS);
}

CGUIButton::~CGUIButton() = default;

void CGUIButton::SetStyle(int value) {
  if (value != STYLE_OS) {
    CGUIElement::SetStyle(value);
    return;
  }
  style = STYLE_OS;
  backgroundColour = borderColour = GUI_SysColour(GUI_SYSCOL_BTNFACE);
  SetTextColour(GUI_SysColour(GUI_SYSCOL_BTNTEXT));
  borderTop = borderRight = borderBottom = borderLeft = 1;
  paddingTop = 1, paddingRight = 4, paddingBottom = 2, paddingLeft = 4;
}

void CGUIButton::OnMouseEnter() {
  state = disabled ? STATE_DISABLED : STATE_HOVER;
  CallScriptMethod("onEnter", {});
}

void CGUIButton::OnMouseLeave() {
  state = disabled ? STATE_DISABLED : STATE_NORMAL;
  CallScriptMethod("onLeave", {});
}

bool CGUIButton::OnLButtonDown(int x, int y) {
  if (disabled) return false;
  state = STATE_PRESSED;
  CallScriptMethod("onLButtonDown", {x, y});
  return true;
}

bool CGUIButton::OnLButtonUp(int x, int y) {
  if (disabled) return false;
  // The handler may destroy the button: its state is read only if it lives.
  CGUIElementRef self(this);
  CallScriptMethod("onLButtonUp", {x, y});
  CGUIButton* button = static_cast<CGUIButton*>(self.Get());
  if (button && button->state == STATE_PRESSED) {
    button->state = STATE_HOVER;
    button->CallScriptMethod("onClick", {});
  }
  return true;
}

void CGUIButton::Draw(CScreen* screen) {
  if (style != STYLE_OS) {
    CTextLabel::Draw(screen);
    return;
  }
  // The label draws its text without a frame of its own.
  style = STYLE_NONE;
  screen->SetBlendMode(BLEND_OPAQUE);
  GUIDraw_OSButton(screen, GetScreenLeft(), GetScreenTop(), GetScreenRight(), GetScreenBottom(),
                   state == STATE_PRESSED);
  SetTextColour(GUI_SysColour(disabled ? GUI_SYSCOL_GRAYTEXT : GUI_SYSCOL_BTNTEXT));
  // The caption centred vertically; a label never laid out has no measured
  // height, so its text is measured here.
  int textHeight = GetMeasuredHeight();
  if (textHeight < 0) MeasureText(GetLaidOutText() ? GetLaidOutText() : GetText(), nullptr, &textHeight, nullptr);
  const int clientHeight = GetClientHeight();
  textOffsetY = clientHeight > textHeight ? (clientHeight - textHeight) >> 1 : 0;
  CTextLabel::Draw(screen);
  style = STYLE_OS;
}
