// Frames: the device check, the background, presentation; frame capture.
#include "render/CScreen.h"

void CScreen::Render() {
  if (!m_pRenderer) return;
  switch (m_pRenderer->CheckDevice()) {
    case DEVICE_RESET:
      RestoreAfterReset();
      return;
    case DEVICE_LOST:
      return;
    default:
      break;
  }
  m_pRenderer->BeginScene();
  DrawBackground();
  m_pRenderer->EndScene();
  m_pRenderer->Present();
}

void CScreen::DrawBackground() {
  uint32_t colour = m_BackgroundKind == BACKGROUND_COLOUR ? m_BackgroundColour : 0;
  m_pRenderer->Clear(CLEAR_TARGET | CLEAR_DEPTH, colour, 1.0f, 0);
}

CBitmap* CScreen::RenderToImage(int width, int height) {
  if (!m_pRenderer) return nullptr;
  const float scaleX = m_ScaleX, scaleY = m_ScaleY;
  m_ScaleX = m_ScaleY = 1.0f;
  CBitmap* image = m_pRenderer->RenderToImage(this, m_LogicalWidth, m_LogicalHeight, width, height);
  m_ScaleX = scaleX;
  m_ScaleY = scaleY;
  return image;
}
