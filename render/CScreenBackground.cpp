// The background: a colour, or the backdrop picture drawn from its tiles
// with its transform, followed by the depth of each priority band of its
// depth mask.
#include <cmath>

#include "image/CBitmap.h"
#include "render/CPicture.h"
#include "render/CScreen.h"

void CScreen::SetBackgroundColour(uint32_t colour) {
  m_BackgroundKind = BACKGROUND_COLOUR;
  m_BackgroundColour = colour;
  // The picture may be deleted once it is no longer shown.
  m_pBackdropPicture = nullptr;
  ClearBackgroundTiles();
  ClearMaskTiles();
}

bool CScreen::SetBackdropPicture(CPicture* picture) {
  m_BackdropFailure.clear();
  if (!picture) {
    SetBackgroundColour(m_BackgroundColour);
    return true;
  }
  m_BackgroundKind = BACKGROUND_PICTURE;
  m_pBackdropPicture = picture;
  // Without a device the tiles are built when the renderer starts.
  if (!m_pRenderer) return true;
  std::string failure = BuildBackgroundTiles(picture->GetBitmap());
  if (failure.empty()) failure = BuildDepthMasks(picture);
  if (!failure.empty()) {
    // Part of a picture would show holes or bands without their pixels: the
    // whole picture is left out and the scene goes on with the colour.
    SetBackgroundColour(m_BackgroundColour);
    m_BackdropFailure = failure;
  }
  // Drawn once into the back buffer, without a present.
  m_pRenderer->BeginScene();
  DrawBackground();
  m_pRenderer->EndScene();
  return failure.empty();
}

void CScreen::SetBackgroundTransform(float scaleX, float scaleY, float offsetX, float offsetY) {
  m_BackgroundScaleX = scaleX;
  m_BackgroundScaleY = scaleY;
  m_BackgroundOffsetX = offsetX;
  m_BackgroundOffsetY = offsetY;
}

void CScreen::DrawBackgroundTile(const SBackgroundTile& tile, float z) {
  const float a = m_BackgroundScaleX * m_ScaleX, b = m_BackgroundOffsetX * m_ScaleX;
  const float c = m_BackgroundScaleY * m_ScaleY, e = m_BackgroundOffsetY * m_ScaleY;
  const float t = m_pRenderer->GetTexelOffset();
  const float left = std::floor(static_cast<float>(tile.x) * a + b) - t;
  const float right = std::floor(static_cast<float>(tile.x + tile.width) * a + b) - t;
  const float top = std::floor(static_cast<float>(tile.y) * c + e) - t;
  const float bottom = std::floor(static_cast<float>(tile.y + tile.height) * c + e) - t;
  SVertex quad[4] = {{left, top, z, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f},
                     {right, top, z, 0.5f, 0xFFFFFFFFu, 1.0f, 0.0f},
                     {right, bottom, z, 0.5f, 0xFFFFFFFFu, 1.0f, 1.0f},
                     {left, bottom, z, 0.5f, 0xFFFFFFFFu, 0.0f, 1.0f}};
  m_pRenderer->SetTexture(tile.texture);
  m_pRenderer->DrawTriangleFan(2, quad);
}

void CScreen::DrawBackground() {
  if (m_BackgroundKind == BACKGROUND_COLOUR) {
    m_pRenderer->Clear(CLEAR_TARGET | CLEAR_DEPTH, m_BackgroundColour, 1.0f, 0);
    return;
  }
  m_pRenderer->Clear(CLEAR_TARGET | CLEAR_DEPTH, 0, 1.0f, 0);
  SetBlendMode(BLEND_OPAQUE, true);
  SetDepthTest(false);
  SetDepthWrite(false);
  SetFiltering(m_pBackdropPicture && m_pBackdropPicture->GetFiltering());
  for (const SBackgroundTile& tile : m_BackgroundTiles) DrawBackgroundTile(tile, 0.0f);
  SetDepthTest(true);
  SetDepthWrite(true);
  SetFiltering(false);
  m_pRenderer->SetColourWrite(false, false);
  DrawDepthMasks();
  m_pRenderer->SetColourWrite(true, false);
}

void CScreen::DrawDepthMasks() {
  // Nearest band first; each writes its depth where the mask holds it.
  for (auto it = m_MaskTiles.rbegin(); it != m_MaskTiles.rend(); ++it) DrawBackgroundTile(*it, it->z);
}
