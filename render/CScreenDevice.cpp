// Thin forwarders to the render device for the drawing code.
#include "render/CScreen.h"

#include <climits>

namespace {

// A scaled coordinate truncated toward zero, held within the int range: an
// element's edge near the end of the range, scaled, can lie beyond it.
int ScaledToInt(int value, float scale) {
  const float scaled = value * scale;
  if (scaled >= 2147483648.0f) return INT_MAX;
  if (scaled <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(scaled);
}

}  // namespace

void CScreen::SetTexture(RenderTexture texture) {
  if (m_pRenderer) m_pRenderer->SetTexture(texture);
}

RenderTexture CScreen::CreateTextureFromImage(const CBitmapInterface* bitmap) {
  if (!bitmap || !m_pRenderer) return nullptr;
  return m_pRenderer->CreateTextureFromImage(bitmap);
}

void CScreen::ReleaseTexture(RenderTexture texture) {
  if (m_pRenderer) m_pRenderer->ReleaseTexture(texture);
}

void CScreen::UploadImage(RenderTexture texture, const CBitmapInterface* bitmap, bool discard) {
  if (m_pRenderer) m_pRenderer->UploadImage(texture, bitmap, discard);
}

void CScreen::SetBlendMode(int mode, bool force) {
  if (m_pRenderer) m_pRenderer->SetBlendMode(mode, force);
}

int CScreen::GetBlendMode() { return m_pRenderer ? m_pRenderer->GetBlendMode() : BLEND_OPAQUE; }

void CScreen::SetFiltering(bool on, bool force) {
  if (m_pRenderer) m_pRenderer->SetFiltering(on, force);
}

void CScreen::SetDepthTest(bool on, bool force) {
  if (m_pRenderer) m_pRenderer->SetDepthTest(on, force);
}

void CScreen::SetDepthWrite(bool on, bool force) {
  if (m_pRenderer) m_pRenderer->SetDepthWrite(on, force);
}

bool CScreen::SetClipRect(int left, int top, int right, int bottom) {
  if (!m_pRenderer) return false;
  return m_pRenderer->SetClipRect(ScaledToInt(left, m_ScaleX), ScaledToInt(top, m_ScaleY),
                                  ScaledToInt(right, m_ScaleX), ScaledToInt(bottom, m_ScaleY));
}

void CScreen::ResetClipRect() {
  if (m_pRenderer) m_pRenderer->ResetClipRect();
}
