// Drawing a text label: its frame, then its text glyph by glyph with the
// effect's copies first, on one line clipped to the client area, or broken
// at line feeds and at the client area's right edge when wrapping is on;
// lines aligned left, centred or right.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/CTextLabel.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/TextEffects.h"
#include "render/CFont.h"
#include "render/CScreen.h"

namespace {

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// How far the effect's copies reach beyond the client area, so that the clip
// rectangle does not cut them: left, top, right, bottom.
struct SClipMargins {
  int left, top, right, bottom;
};

SClipMargins ClipMarginsOf(int effect) {
  switch (effect) {
    case EFFECT_OUTLINE: return {1, 1, 1, 1};
    case EFFECT_RAISED: return {0, 0, 0, 1};
    case EFFECT_RAISED_OUTLINE: return {1, 1, 1, 2};
    case EFFECT_SHADOW: return {0, 0, 1, 1};
    default: return {0, 0, 0, 0};
  }
}

}  // namespace

void CTextLabel::Draw(CScreen* screen) {
  screen->SetBlendMode(NeedsBlending() ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
  DrawFrame(screen, style == STYLE_OS ? STYLE_NONE : style);
  CFont* font = GetFont();
  const char* text = GetText();
  if (!font || !text) return;
  screen->SetBlendMode(static_cast<int>(font->GetBlendMode()));
  screen->SetFiltering(font->GetFilter() != 0);

  const int glyphCount = font->GetGlyphCount();
  const int64_t lineHeight = font->GetGlyphHeight(0);
  const int64_t screenWidth = screen->GetLogicalWidth(), screenHeight = screen->GetLogicalHeight();
  const int64_t clientWidth = GetClientWidth(), clientHeight = GetClientHeight();
  const int64_t cx = GetClientOriginX(), cy = GetClientOriginY();
  const int64_t clipRight = cx + clientWidth;
  const int64_t lineStartX = cx + textOffsetX;
  int64_t penX = lineStartX, penY = cy + textOffsetY;
  int64_t rightMost = 0, lowest = 0;

  if (!m_Wrap) {
    const SClipMargins m = ClipMarginsOf(textEffect);
    screen->SetClipRect(Saturate(cx - m.left), Saturate(cy - m.top), Saturate(clipRight + m.right),
                        Saturate(cy + clientHeight + m.bottom));
  }

  size_t effectCount = 0;
  const STextEffectOffset* effect = GUI_TextEffectOffsets(textEffect, effectCount);
  const uint32_t effectColour = GUIDraw_ScreenColour(screen, this->effectColour);
  const uint32_t colour = GUIDraw_ScreenColour(screen, textColour);
  RenderTexture lastTexture = nullptr;
  bool textureSet = false;
  bool lineAligned = false;
  bool glyphOnLine = false;

  const char* bytes = GetLaidOutText() ? GetLaidOutText() : text;
  for (const char* p = bytes; *p; ++p) {
    const int code = static_cast<unsigned char>(*p);
    if (!lineAligned && alignment != 0) {
      int64_t lineWidth = 0;
      for (const char* q = p; *q && *q != '\n'; ++q) {
        const int c = static_cast<unsigned char>(*q);
        if (c < glyphCount) lineWidth += font->GetGlyphWidth(c);
      }
      if (alignment == 2)
        penX += clientWidth - lineWidth;
      else if (alignment == 1)
        penX += (clientWidth - lineWidth) >> 1;
      lineAligned = true;
    }
    if (code >= glyphCount) continue;
    const SCel* glyph = font->GetGlyph(code);
    const int64_t glyphWidth = glyph->width;
    if (m_Wrap) {
      // The first glyph of a line stays on it, however wide it is.
      const bool atEdge = glyphOnLine && penX + glyphWidth > clipRight + textOffsetX;
      if (code == '\n' || atEdge) {
        penX = lineStartX;
        penY += glyph->height;
        glyphOnLine = false;
        if (code == '\n') {
          lineAligned = false;
          continue;
        }
      }
    }
    if (!textureSet || glyph->texture != lastTexture) {
      screen->SetTexture(glyph->texture);
      lastTexture = glyph->texture;
      textureSet = true;
    }
    if (penX + glyphWidth >= -2 && penY + lineHeight >= -2 && penX <= screenWidth && penY <= screenHeight) {
      const int x = static_cast<int>(penX), y = static_cast<int>(penY);
      for (size_t i = 0; i < effectCount; ++i)
        screen->DrawCel(glyph, 0, 0, x + effect[i].dx, y + effect[i].dy, 0.0f, effectColour);
      screen->DrawCel(glyph, 0, 0, x, y, 0.0f, colour);
    }
    penX += glyphWidth;
    glyphOnLine = true;
    rightMost = std::max(rightMost, penX);
    lowest = std::max(lowest, penY);
  }

  if (m_Wrap) {
    m_MeasuredWidth = Saturate(rightMost - textOffsetX - cx);
    m_MeasuredHeight = Saturate(lowest - textOffsetY - cy + lineHeight);
  } else {
    screen->ResetClipRect();
  }
}
