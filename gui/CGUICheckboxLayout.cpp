// Check box layout: the box from the font, the caption beside it, and the
// sizes the script gives.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/CGUICheckbox.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"
#include "render/CFont.h"

namespace {

constexpr int kCaptionIndent = 4;

// Clamps a 64-bit sum into int range so edges near the limits stay there instead of wrapping: x =
// INT_MAX with width 10 gives INT_MAX.
int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Moves an element to (x, y) in its parent's client area, keeping its size.
void MoveTo(CGUIElement* element, int x, int y) {
  // The size is read before the corner moves, because it comes from the current edges.
  const int width = element->GetOuterWidth(), height = element->GetOuterHeight();
  element->left = x;
  element->top = y;
  element->right = Saturate(int64_t(x) + width - 1);
  element->bottom = Saturate(int64_t(y) + height - 1);
}

}  // namespace

void CGUICheckbox::UpdateBox() {
  CFont* font = GetFont();
  if (style != STYLE_CLASSIC) {
    // The box is square and as high as glyph 0; with no font it is 0 by 0.
    m_BoxWidth = m_BoxHeight = font ? font->GetGlyphHeight(0) : 0;
    m_pCaption->paddingLeft = kCaptionIndent;
    return;
  }
  int width = 0, height = 0;
  if (font) font->MeasureString("[X]", &width, &height);
  m_BoxWidth = width;
  m_BoxHeight = height;
  // Under STYLE_CLASSIC the caption is indented by the width of a space in the font.
  m_pCaption->paddingLeft = font ? font->GetGlyphWidth(' ') : 0;
  if (m_pMark) {
    // The mark label grows to the measured "[X]" but never below its minimum size.
    m_pMark->right = Saturate(int64_t(m_pMark->left) + std::max(width, m_pMark->minWidth) - 1);
    m_pMark->bottom = Saturate(int64_t(m_pMark->top) + std::max(height, m_pMark->minHeight) - 1);
  }
}

void CGUICheckbox::UpdateSize() {
  // A negative maximum width means the caption is not sizing itself, so the client size is left as
  // it is.
  if (m_pCaption->GetMaxWidth() < 0) return;
  SetClientSize(Saturate(int64_t(m_BoxWidth) + m_pCaption->GetOuterWidth()),
                std::max(m_BoxHeight, m_pCaption->GetOuterHeight()));
}

void CGUICheckbox::AutoSize(int maxWidth, int maxHeight) {
  UpdateBox();
  // UpdateBox runs first so that the caption is placed at the current box width.
  MoveTo(m_pCaption, m_BoxWidth, 0);
  m_pCaption->AutoSize(Saturate(int64_t(maxWidth) - m_BoxWidth - GetHorizontalInsets()),
                       Saturate(int64_t(maxHeight) - GetVerticalInsets()));
  UpdateSize();
}

void CGUICheckbox::Resize(int width, int height) {
  UpdateBox();
  right = Saturate(int64_t(left) + std::max(width, minWidth) - 1);
  bottom = Saturate(int64_t(top) + std::max(height, minHeight) - 1);
  // The new edges are set first so that the caption's width comes from the new client width.
  m_pCaption->Resize(Saturate(int64_t(GetClientWidth()) - m_BoxWidth), GetClientHeight());
}
