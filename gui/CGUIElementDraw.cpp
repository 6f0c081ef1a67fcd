// GUI element drawing helpers: the children, whether a frame blends, and
// text measurement in the element's bitmap font.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/CGUIElement.h"
#include "gui/GUIStyle.h"
#include "render/CFont.h"

void CGUIElement::DrawChildren(CScreen* screen) {
  m_Children.ForEach([screen](CGUIElement* child) {
    if (child->IsVisible()) child->Draw(screen);
  });
}

bool CGUIElement::NeedsBlending() {
  const bool translucentBackground = (backgroundColour >> 24) < 0xFF;
  if (style == STYLE_3D_SHADOW || style == STYLE_SOLID_SHADOW)
    return translucentBackground || (shadowColour >> 24) < 0xFF;
  return translucentBackground;
}

void CGUIElement::MeasureText(const char* text, int* width, int* height, int* lines, CFont* font) {
  if (!font) font = m_pFont;
  const int64_t lineHeight = font ? font->GetGlyphHeight(0) : 0;
  const int glyphCount = font ? font->GetGlyphCount() : 0;
  // A text can be as long as memory allows: the sums are held at the int range.
  int64_t widest = 0, line = 0, lineCount = 1;
  for (const char* p = text ? text : ""; *p; ++p) {
    const int code = static_cast<unsigned char>(*p);
    if (code == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lineCount;
    } else if (code < glyphCount) {
      line = std::min<int64_t>(line + font->GetGlyphWidth(code), INT_MAX);
    }
  }
  widest = std::max(widest, line);
  if (width) *width = static_cast<int>(widest);
  if (height) *height = static_cast<int>(std::min<int64_t>(lineHeight * lineCount, INT_MAX));
  if (lines) *lines = static_cast<int>(std::min<int64_t>(lineCount, INT_MAX));
}
