// Drawing a text input: its frame (the desktop's sunken field under
// STYLE_OS), the text in three runs around the selection on its background,
// scrolled so that the caret stays in view, and the caret while focused.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/CTextInput.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CFont.h"
#include "render/CScreen.h"

namespace {

// Clamps a 64-bit coordinate into int range before it reaches the screen, so sums such as cx + w
// cannot wrap; for example 3,000,000,000 becomes INT_MAX.
int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

constexpr int kClassicCaretGlyph = '_';
// The bar caret alternates between full and half opacity every 512 ms.
constexpr uint32_t kCaretBlinkBit = 0x200;

// Adds up the glyph widths of the bytes from `from` up to but not including `to`, in 64 bits; an
// empty range gives 0.
int64_t WidthOf(const CFont* font, const char* text, int from, int to) {
  int64_t width = 0;
  for (int i = from; i < to; ++i) width += font->GetGlyphWidth(static_cast<unsigned char>(text[i]));
  return width;
}

}  // namespace

void CTextInput::Draw(CScreen* screen) {
  screen->SetBlendMode(NeedsBlending() ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
  if (style == STYLE_OS) {
    const bool editable = !disabled && !readOnly;
    GUI_GetSysColour(backgroundColour, editable ? GUI_SYSCOL_WINDOW : GUI_SYSCOL_BTNFACE);
    GUI_GetSysColour(textColour, disabled ? GUI_SYSCOL_GRAYTEXT : GUI_SYSCOL_BTNTEXT);
    GUIDraw_SunkenField(screen, GetScreenLeft(), GetScreenTop(), GetScreenRight(), GetScreenBottom(), editable,
                        backgroundColour);
  } else {
    DrawFrame(screen, style);
  }
  CFont* font = GetFont();
  if (!font) return;

  const char* text = m_Text ? m_Text.get() : "";
  const int length = m_Text ? m_Length : 0;
  // The selection ends may come in either order or lie outside the text, so both are clamped into
  // 0..length; an empty selection gives a == b.
  const int a = std::clamp(std::min(m_SelectionStart, m_SelectionEnd), 0, length);
  const int b = std::clamp(std::max(m_SelectionStart, m_SelectionEnd), 0, length);
  const int64_t selectionWidth = WidthOf(font, text, a, b);
  const int64_t caretX = WidthOf(font, text, 0, std::clamp(m_Cursor, 0, length));

  const int64_t cx = GetClientOriginX(), cy = GetClientOriginY(), w = GetClientWidth(), h = GetClientHeight();
  screen->SetClipRect(Saturate(cx), Saturate(cy), Saturate(cx + w), Saturate(cy + h));
  // Keeps the caret in view, with an eighth of the width as margin. With w = 80, caretX = 30 and
  // m_Scroll = 50, scroll becomes 30 - 10 = 20. With caretX = 200 and m_Scroll = 100, it becomes
  // 200 - 80 + 10 = 130, which puts the caret 70 px into the area.
  if (caretX < m_Scroll)
    m_Scroll = Saturate(std::max<int64_t>(caretX - (w >> 3), 0));
  else if (m_Scroll + w < caretX)
    m_Scroll = Saturate(caretX - w + (w >> 3));

  int64_t pen = cx - m_Scroll;
  // Centres one line vertically. With cy = 10, h = 20 and a glyph height of 12, (20 + 20 - 12) >>
  // 1 gives 14.
  const int64_t textTop = (2 * cy + h - font->GetGlyphHeight(0)) >> 1;
  const int fontBlend = static_cast<int>(font->GetBlendMode());
  screen->SetBlendMode(fontBlend);
  screen->SetFiltering(font->GetFilter() != 0);

  const int glyphCount = font->GetGlyphCount();
  RenderTexture lastTexture = nullptr;
  bool textureSet = false;
  // Draws the bytes from..to in one colour and moves the shared pen. Bytes without a glyph are
  // passed over and do not move it, and the texture is bound only when it changes.
  auto run = [&](int from, int to, uint32_t colour) {
    colour = GUIDraw_ScreenColour(screen, colour);
    // The pen only moves right: past the area's right edge nothing more shows.
    for (int i = from; i < to && pen <= cx + w; ++i) {
      const int code = static_cast<unsigned char>(text[i]);
      if (code >= glyphCount) continue;
      const SCel* glyph = font->GetGlyph(code);
      // Glyphs left of the area only move the pen, so the caret and selection positions stay
      // right.
      if (pen <= cx + w && pen + glyph->width >= cx) {
        if (!textureSet || glyph->texture != lastTexture) {
          screen->SetTexture(glyph->texture);
          lastTexture = glyph->texture;
          textureSet = true;
        }
        screen->DrawCel(glyph, 0, 0, Saturate(pen), Saturate(textTop), 0.0f, colour);
      }
      pen += glyph->width;
    }
  };
  run(0, a, textColour);
  // The selection background starts where the first run left the pen.
  if (selectionWidth != 0) {
    screen->SetBlendMode(BLEND_OPAQUE);
    screen->FillRect(Saturate(pen), Saturate(cy), Saturate(pen + selectionWidth), Saturate(cy + h),
                     selectionBackground, 0.0f);
    textureSet = false;  // filling drops the texture
    screen->SetBlendMode(fontBlend);
  }
  run(a, b, selectionColour);
  screen->SetBlendMode(fontBlend);
  run(b, length, textColour);

  if (HasFocus()) {
    // Over a selection the caret takes the background colour, so it stands out on the selection
    // background.
    const uint32_t colour = selectionWidth != 0 ? backgroundColour : textColour;
    const int64_t x = cx - m_Scroll + caretX;
    if (style == STYLE_CLASSIC) {
      if (const SCel* glyph = font->GetGlyph(kClassicCaretGlyph)) {
        screen->SetTexture(glyph->texture);
        screen->DrawCel(glyph, 0, 0, Saturate(x), Saturate(textTop), 0.0f, GUIDraw_ScreenColour(screen, colour));
      }
    } else {
      // Bit 0x200 of the tick count flips every 512 ms, which alternates the bar's alpha between
      // 0xFF and 0x80.
      const uint32_t alpha = (GetTickCount() & kCaretBlinkBit) ? 0xFFu : 0x80u;
      screen->FillRect(Saturate(x), Saturate(cy), Saturate(x + 1), Saturate(cy + h),
                       GUIDraw_ScreenColour(screen, (colour & 0x00FFFFFFu) | alpha << 24), 0.0f);
    }
  }
  // The early return above happens before the clip rectangle is set, so only this path needs the
  // reset.
  screen->ResetClipRect();
}
