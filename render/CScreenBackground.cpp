// The background: a colour, or the backdrop picture with its transform.
#include "render/CScreen.h"

void CScreen::SetBackgroundColour(uint32_t colour) {
  m_BackgroundKind = BACKGROUND_COLOUR;
  m_BackgroundColour = colour;
}

void CScreen::SetBackdropPicture(CPicture* picture) {
  m_pBackdropPicture = picture;
  m_BackgroundKind = picture ? BACKGROUND_PICTURE : BACKGROUND_COLOUR;
}

void CScreen::SetBackgroundTransform(float scaleX, float scaleY, float offsetX, float offsetY) {
  m_BackgroundScaleX = scaleX;
  m_BackgroundScaleY = scaleY;
  m_BackgroundOffsetX = offsetX;
  m_BackgroundOffsetY = offsetY;
}
