// Drawing a GUI window: its nine-patch background or its frame (under
// STYLE_OS in the active or inactive look), its title bar, its children.
#include <cstdint>

#include "core/CGame.h"
#include "gui/CGUIWindow.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "gui/NinePatchDrawState.h"
#include "render/CFont.h"
#include "render/CScreen.h"

void CGUIWindow::ApplySystemLook() {
  CGUIElement* top = g_pGame ? g_pGame->GetTopWindow() : nullptr;
  const bool active = (toolWindow && (!top || !top->IsModal())) || top == this || ContainsFocus();
  if (active) {
    borderColour = captionColour = GUI_SysColour(GUI_SYSCOL_ACTIVECAPTION);
    captionTextColour = GUI_SysColour(GUI_SYSCOL_CAPTIONTEXT);
  } else {
    borderColour = captionColour = GUI_SysColour(GUI_SYSCOL_BTNSHADOW);
    captionTextColour = GUI_SysColour(GUI_SYSCOL_BTNHIGHLIGHT);
  }
}

void CGUIWindow::Draw(CScreen* screen) {
  // A destroyed nine-patch is forgotten: the window draws its frame again.
  if (m_pBackgroundState && !m_Background.Get()) m_pBackgroundState.reset();
  if (m_pBackgroundState) {
    // The mesh spans vertex coordinates from the left and top to the right
    // and bottom edges, so it leaves out the last column and row.
    m_pBackgroundState->Draw(screen, GetScreenLeft(), GetScreenTop(), GetScreenRight(), GetScreenBottom(),
                             backgroundColour);
  } else if (style == STYLE_OS) {
    ApplySystemLook();
    DrawFrame(screen, STYLE_SOLID);
  } else {
    DrawFrame(screen, style);
  }
  DrawTitleBar(screen);
  DrawChildren(screen);
}

void CGUIWindow::DrawTitleBar(CScreen* screen) {
  CFont* font = m_pTitleFont ? m_pTitleFont : GetFont();
  const char* title = CGUIElement::GetText();
  if (!title || !font) return;
  screen->SetBlendMode(static_cast<int>(font->GetBlendMode()));
  int width = 0, height = 0;
  MeasureText(title, &width, &height, nullptr, font);
  const int64_t x1 = int64_t(GetScreenLeft()) + borderLeft, y1 = int64_t(GetScreenTop()) + borderTop;
  const int64_t x2 = int64_t(GetScreenRight()) - borderRight;
  GUIDraw_Fill(screen, x1, y1, x2, y1 + height + 1, captionColour);
  GUIDraw_Fill(screen, x1, y1 + height + 2, x2, y1 + height + 2, captionTextColour);

  // Centred, on one line (line feeds are glyphs), without an effect.
  const uint32_t colour = GUIDraw_ScreenColour(screen, captionTextColour);
  const int glyphCount = font->GetGlyphCount();
  const int64_t screenWidth = screen->GetLogicalWidth(), screenHeight = screen->GetLogicalHeight();
  int64_t penX = (x1 + x2 - width) >> 1;
  const int64_t penY = y1 + 1;
  RenderTexture lastTexture = nullptr;
  bool textureSet = false;
  for (const char* p = title; *p; ++p) {
    const int code = static_cast<unsigned char>(*p);
    if (code >= glyphCount) continue;
    const SCel* glyph = font->GetGlyph(code);
    if (!textureSet || glyph->texture != lastTexture) {
      screen->SetTexture(glyph->texture);
      lastTexture = glyph->texture;
      textureSet = true;
    }
    // Glyphs wholly off the screen are passed over (they still advance).
    if (penX + glyph->width >= 0 && penX <= screenWidth && penY + glyph->height >= 0 && penY <= screenHeight)
      screen->DrawCel(glyph, 0, 0, static_cast<int>(penX), static_cast<int>(penY), 0.0f, colour);
    penX += glyph->width;
  }
}
