// Drawing a list box: its frame, the client background, the visible rows'
// texts (the selected row on its own background) and then their icons, all
// clipped to the client area.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/CListBox.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CFont.h"
#include "render/CScreen.h"
#include "render/CView.h"

namespace {

// Clamps wide coordinates into int, so points far off screen are pinned rather than wrapped.
int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

void CListBox::Draw(CScreen* screen) {
  if (style == STYLE_OS) {
    // OS colours are read again on every draw, so disabling the list switches to the button face
    // and grey text without a style change.
    GUI_GetSysColour(backgroundColour, disabled ? GUI_SYSCOL_BTNFACE : GUI_SYSCOL_WINDOW);
    GUI_GetSysColour(textColour, disabled ? GUI_SYSCOL_GRAYTEXT : GUI_SYSCOL_WINDOWTEXT);
  }
  screen->SetBlendMode(NeedsBlending() ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
  // STYLE_OS lists are framed with the inset frame.
  DrawFrame(screen, style == STYLE_OS ? STYLE_INSET : style);

  const int64_t x = GetClientOriginX(), y = GetClientOriginY();
  const int64_t r = x + GetClientWidth() - 1, b = y + GetClientHeight() - 1;
  // The right and bottom edges passed are exclusive, hence r + 1 and b + 1.
  screen->SetClipRect(Saturate(x), Saturate(y), Saturate(r + 1), Saturate(b + 1));
  screen->FillRect(Saturate(x), Saturate(y), Saturate(r + 1), Saturate(b + 1),
                   GUIDraw_ScreenColour(screen, backgroundColour), 0.0f);

  const int64_t ih = GetItemHeight(), n = GetItemCount();
  // Row height is at least 2, so the division is defined. With no items, first is 0 and last comes
  // out -1, so neither loop runs.
  int64_t first = std::max<int64_t>(std::min<int64_t>(m_Scroll / ih, n - 1), 0);
  // (b - y) is the client height less 1. Adding 2 covers rows cut at both edges. For example, rows
  // of 10, client height 45 and scroll 15 give first 1 and last 1 + 4 + 2 = 7, capped at n - 1.
  int64_t last = std::min<int64_t>(std::max<int64_t>(first + (b - y) / ih + 2, 0), n - 1);

  CFont* font = GetFont();
  const int blend = font ? static_cast<int>(font->GetBlendMode()) : BLEND_PREMULTIPLIED;
  screen->SetBlendMode(blend);
  if (font) screen->SetFiltering(font->GetFilter() != 0);
  // The first row may start above the client area, here by 15 - 10 = 5 pixels; the clip rectangle
  // hides the overhang.
  const int64_t firstTop = first * ih - m_Scroll + y;
  if (font) {
    const int glyphCount = font->GetGlyphCount();
    const int64_t textLeft = m_IconWidth != 0 ? x + m_IconWidth + 4 : x;
    // Centres the glyph height within the row, rounding down.
    const int64_t textOffset = (ih - font->GetGlyphHeight(0)) >> 1;
    const uint32_t plain = GUIDraw_ScreenColour(screen, textColour);
    const uint32_t selected = GUIDraw_ScreenColour(screen, selectionColour);
    // Remembers the bound texture so consecutive glyphs on one texture bind it only once.
    RenderTexture lastTexture = nullptr;
    bool textureSet = false;
    int64_t rowTop = firstTop;
    for (int64_t i = first; i <= last; ++i, rowTop += ih) {
      uint32_t colour = plain;
      if (i == m_Selection) {
        screen->FillRect(Saturate(x), Saturate(rowTop), Saturate(r + 1), Saturate(rowTop + ih),
                         GUIDraw_ScreenColour(screen, selectionBackground), 0.0f);
        textureSet = false;  // filling drops the texture
        colour = selected;
      }
      int64_t pen = textLeft;
      for (unsigned char c : m_Items[static_cast<size_t>(i)].text) {
        // Characters past the font's glyph count are skipped without advancing the pen.
        if (c >= glyphCount) continue;
        const SCel* glyph = font->GetGlyph(c);
        if (!textureSet || glyph->texture != lastTexture) {
          screen->SetTexture(glyph->texture);
          lastTexture = glyph->texture;
          textureSet = true;
        }
        screen->DrawCelScaled(glyph, 0, 0, Saturate(pen), Saturate(rowTop + textOffset), 0.0f, 1.0f, colour);
        pen += glyph->width;
        // Stops a row's text once the pen reaches the client's right edge.
        if (pen >= r) break;
      }
    }
  }

  if (m_pIconView) {
    const int iconX = Saturate(x + 2 + (m_IconWidth >> 1));
    // Each icon's vertical position is the middle of its row, rounded up; rows whose loop or cel
    // is missing are skipped.
    int64_t iconY = firstTop + ((ih + 1) >> 1);
    for (int64_t i = first; i <= last; ++i, iconY += ih) {
      const ListItem& item = m_Items[static_cast<size_t>(i)];
      const SLoop* loop = item.loop >= 0 ? m_pIconView->GetLoop(item.loop) : nullptr;
      const SCel* cel = loop ? loop->GetCel(item.cel) : nullptr;
      if (!cel) continue;
      screen->SetTexture(cel->texture);
      screen->DrawCel(cel, 1, 1, iconX, Saturate(iconY), 0.0f, 0xFFFFFFFFu);
    }
  }
  screen->ResetClipRect();
}
