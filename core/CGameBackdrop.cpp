// The backdrop: a picture shown at a size and offset, or a plain colour.
#include "core/CGame.h"
#include "render/CScreen.h"

void CGame::SetBackdrop(const char* name) {
  m_BackdropOffsetX = 0;
  m_BackdropOffsetY = 0;
  if (name && m_BackdropName == name) return;
  // Pictures load through the resource cache; without it every picture is
  // missing, which leaves the scene without a backdrop (the name is kept, so
  // setting it again does not retry).
  m_BackdropDisplayWidth = 0;
  m_BackdropDisplayHeight = 0;
  if (m_pScreen) m_pScreen->SetBackdropPicture(nullptr);
  m_BackgroundColour = 0;
  m_BackdropName = name ? name : "";
}

void CGame::ClearBackdrop(uint32_t colour) {
  SetBackdrop(nullptr);
  if (m_pScreen) m_pScreen->SetBackgroundColour(colour);
  m_BackgroundColour = colour;
}
