// Drawing a check box: the system look's colours, then either the frame and
// check-mark cels with the labels, or the labels and the box of the style
// with its tick or inner bevel.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/CGUICheckbox.h"
#include "gui/CTextLabel.h"
#include "gui/GUIDraw.h"
#include "gui/GUIStyle.h"
#include "gui/GUISysColours.h"
#include "render/CScreen.h"
#include "render/SCel.h"

namespace {

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

void CGUICheckbox::Draw(CScreen* screen) {
  if (style == STYLE_OS) {
    borderColour = GUI_SysColour(GUI_SYSCOL_BTNFACE);
    backgroundColour = GUI_SysColour(disabled ? GUI_SYSCOL_BTNFACE : GUI_SYSCOL_WINDOW);
    const uint32_t text = GUI_SysColour(disabled ? GUI_SYSCOL_GRAYTEXT : GUI_SYSCOL_WINDOWTEXT);
    textColour = text;
    m_pCaption->SetTextColour(text);
  }
  if (m_Frame.view && m_Checkmark.view)
    DrawImageBox(screen);
  else
    DrawStyledBox(screen);
}

void CGUICheckbox::DrawImageBox(CScreen* screen) {
  const int x = GetScreenLeft(), y = GetScreenTop();
  if (const SCel* frame = m_Frame.GetCurrentCel()) {
    m_Frame.Draw(screen, x, y, Saturate(int64_t(x) + frame->width - 1), Saturate(int64_t(y) + frame->height - 1),
                 0xFFFFFFFFu);
    // The caption follows the picture's width.
    if (frame->width != m_BoxWidth) {
      m_BoxWidth = frame->width;
      const int width = m_pCaption->GetOuterWidth(), height = m_pCaption->GetOuterHeight();
      m_pCaption->left = m_BoxWidth;
      m_pCaption->top = 0;
      m_pCaption->right = m_BoxWidth + width - 1;
      m_pCaption->bottom = height - 1;
    }
    m_BoxHeight = frame->height;
  }
  if (m_Checked) {
    if (const SCel* mark = m_Checkmark.GetCurrentCel())
      m_Checkmark.Draw(screen, x, y, Saturate(int64_t(x) + mark->width - 1), Saturate(int64_t(y) + mark->height - 1),
                       0xFFFFFFFFu);
  }
  DrawChildren(screen);
}

void CGUICheckbox::DrawStyledBox(CScreen* screen) {
  DrawChildren(screen);
  // The box's corners and the insets inside them are saturated: a box at
  // the ends of the range stays there rather than wrapping round onto the
  // screen.
  const int x = GetScreenLeft(), y = GetScreenTop();
  const int r = Saturate(int64_t(x) + m_BoxWidth - 1), b = Saturate(int64_t(y) + m_BoxHeight - 1);
  auto inset = [](int edge, int by) { return Saturate(int64_t(edge) + by); };
  screen->SetBlendMode(NeedsBlending() ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
  auto innerBox = [&] {
    if (m_Checked)
      GUIDraw_ButtonDown(screen, inset(x, 1), inset(y, 1), inset(r, -1), inset(b, -1), borderColour, backgroundColour);
    else
      GUIDraw_ButtonUp(screen, inset(x, 1), inset(y, 1), inset(r, -1), inset(b, -1), borderColour, backgroundColour);
  };
  auto tick = [&](int by) { DrawCheckMark(screen, inset(x, by), inset(y, by), inset(r, 1 - by), inset(b, 1 - by)); };
  switch (style) {
    case STYLE_NONE:
    case STYLE_FLAT:
    case STYLE_SOLID:
    case STYLE_SOLID_SHADOW:
      GUIDraw_FramedBox(screen, x, y, r, b, borderColour, backgroundColour);
      if (m_Checked) tick(2);
      break;
    case STYLE_3D_SHADOW:
    case STYLE_3D_RAISED:
      GUIDraw_ButtonUp(screen, x, y, r, b, borderColour, backgroundColour);
      innerBox();
      break;
    case STYLE_3D_INSET:
      GUIDraw_ButtonDown(screen, x, y, r, b, borderColour, backgroundColour);
      innerBox();
      break;
    case STYLE_RAISED:
      GUIDraw_ButtonUp(screen, x, y, r, b, borderColour, backgroundColour);
      if (m_Checked) tick(2);
      break;
    case STYLE_INSET:
      GUIDraw_ButtonDown(screen, x, y, r, b, borderColour, backgroundColour);
      if (m_Checked) tick(2);
      break;
    case STYLE_OS:
      GUIDraw_SunkenField(screen, x, y, r, b, true, backgroundColour);
      if (m_Checked) tick(3);
      break;
    default: break;  // STYLE_CLASSIC shows its mark label; unknown styles nothing
  }
}

void CGUICheckbox::DrawCheckMark(CScreen* screen, int x1, int, int x2, int y2) {
  screen->SetBlendMode((textColour >> 24) < 0xFF ? BLEND_PREMULTIPLIED : BLEND_OPAQUE);
  const uint32_t colour = GUIDraw_ScreenColour(screen, textColour);
  const int64_t left = x1, bottom = y2;
  // The strokes rise one pixel a column: a box wider than it is high sends
  // them above its top, past the end of the range near it.
  auto stroke = [&](int64_t x, int64_t top, int64_t end) {
    screen->DrawLine(Saturate(x), Saturate(top), Saturate(x), Saturate(end), colour, 0.0f);
  };
  stroke(left, bottom - 5, bottom - 2);
  stroke(left + 1, bottom - 4, bottom - 1);
  int64_t y = bottom;
  for (int64_t x = left + 2; x < x2; ++x, --y) stroke(x, y - 3, y);
}
