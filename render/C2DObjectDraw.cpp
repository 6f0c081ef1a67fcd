// Drawing and hit testing of cel objects.
#include <cmath>

#include "render/C2DObject.h"
#include "render/CScreen.h"
#include "render/CView.h"

void C2DObject::DrawAt(CScreen* screen, int x, int y, float z) {
  if ((m_Tint >> 24) == 0 || !m_pView || m_pView->GetLoopCount() == 0) return;
  const SCel* cel = CurrentCel();
  if (!cel) return;
  screen->SetBlendMode(static_cast<int>(m_pView->GetBlendMode()));
  screen->SetFiltering(m_pView->GetFilter() != 0);
  screen->SetTexture(cel->texture);
  if (m_Forced)
    screen->DrawCelSized(cel, m_XAlign, m_YAlign, x, y, m_ForcedWidth, m_ForcedHeight, z, m_PremultipliedTint);
  else if (m_Scaled)
    screen->DrawCelScaled(cel, m_XAlign, m_YAlign, x, y, z, m_Scale, m_PremultipliedTint);
  else
    screen->DrawCel(cel, m_XAlign, m_YAlign, x, y, z, m_PremultipliedTint);
}

bool C2DObject::HitTest(int px, int py) {
  const SCel* cel = CurrentCel();
  if (!cel) return false;
  const double scale = m_Scale;
  // Rounded to the nearest cel pixel on both sides of the anchor (truncation
  // would widen the cel by a pixel left of and above it).
  const double u = std::floor((px - m_X) / scale + 0.5);
  const double v = std::floor((py - m_Y) / scale + 0.5);
  // A point too far away for an int lies outside every cel.
  if (!(std::fabs(u) < 1e9) || !(std::fabs(v) < 1e9)) return false;
  return cel->HitTest(static_cast<int>(u), static_cast<int>(v), m_XAlign, m_YAlign);
}
