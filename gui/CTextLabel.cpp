// Text labels: construction from the parent's text settings, the operations
// that lay the text out again, sizing, and placing a label at a text.
#include "gui/CTextLabel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "gui/GUIStyle.h"
#include "render/CFont.h"

namespace {

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

CTextLabel::CTextLabel(CGUIElement* parent) : CGUIElement(parent) {
  if (!parent) return;
  parent->GetTextColour(textColour);
  CGUIElement::SetTextEffect(parent->textEffect, parent->effectColour);
  if (parent->style == STYLE_OS) CGUIElement::SetStyle(STYLE_OS);
}

CTextLabel::~CTextLabel() = default;

void CTextLabel::SetFont(CFont* font) {
  CGUIElement::SetFont(font);
  Layout();
}

void CTextLabel::SetText(const char* text) {
  CGUIElement::SetText(text);
  Layout();
}

void CTextLabel::AutoSize(int maxWidth, int maxHeight) {
  m_MaxWidth = maxWidth;
  m_MaxHeight = maxHeight;
  Layout();
}

void CTextLabel::Resize(int width, int height) {
  m_MaxWidth = -1;
  m_MaxHeight = -1;
  right = Saturate(int64_t(left) + std::max(width, minWidth) - 1);
  bottom = Saturate(int64_t(top) + std::max(height, minHeight) - 1);
}

void CTextLabel::SetWrap(bool on) {
  if (on == m_Wrap) return;
  m_HasLaidOut = false;
  m_LaidOut.clear();
  m_MeasuredWidth = -1;
  m_MeasuredHeight = -1;
  m_Wrap = on;
}

void CTextLabel::PlaceText(int x, int y, const char* text, CFont* font) {
  if (!text) text = "";
  int width = 0, height = 0;
  if (font && GetFont() != font) {
    SetFont(font);
    font->MeasureString(text, &width, &height);
  }
  // The same text again: the label keeps the outer size it has. Its
  // rectangle is inclusive, so a measured size of w is placed as x .. x + w
  // and a kept outer size of w as x .. x + w - 1.
  bool keepSize = false;
  const char* current = GetText();
  if (current && std::strcmp(current, text) == 0) {
    if (width == 0 && height == 0) {
      width = GetOuterWidth();
      height = GetOuterHeight();
      keepSize = true;
    }
  } else {
    if (width == 0 && height == 0) {
      if (CFont* own = GetFont()) own->MeasureString(text, &width, &height);
    }
    SetText(text);
  }
  const int64_t extra = keepSize ? -1 : 0;
  left = x;
  top = y;
  right = Saturate(int64_t(x) + width + extra);
  bottom = Saturate(int64_t(y) + height + extra);
}
