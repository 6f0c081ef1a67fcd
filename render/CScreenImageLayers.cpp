// Image layers: script images shown over the whole screen in the band of
// their priority. The screen makes each layer's texture on its first draw,
// uploads the pixels again only after they changed, and gives the texture
// back when the layer leaves the screen (so destroying an image, which
// unregisters it first, leaves no texture behind).
#include "image/CBitmapProxy.h"
#include "render/CScreen.h"

void CScreen::DrawImageLayer(CBitmapProxy* image) {
  if (!m_pRenderer || !image) return;
  if (!image->texture) {
    image->texture = m_pRenderer->CreateTexture(image->width, image->height, true);
    if (!image->texture) return;  // no pixels, or the device cannot hold them
    image->dirty = 1;
  }
  if (image->dirty) {
    UploadImage(image->texture, image, true);
    image->dirty = 0;
  }
  // The blend mode is set before depth writing goes off: setting it may turn
  // depth writing on, and a layer that wrote its depth of 0 would hide every
  // object drawn after it.
  const bool depthTest = m_pRenderer->GetDepthTest(), depthWrite = m_pRenderer->GetDepthWrite();
  SetBlendMode(BLEND_PREMULTIPLIED);
  m_pRenderer->SetDepthTest(false, false);
  m_pRenderer->SetDepthWrite(false, false);
  // The whole image over the whole target: its first and last pixel centres
  // take the image's edges. The target is the back buffer, or the capture
  // target while a frame is rendered into an image.
  const int targetWidth = m_Capturing ? m_LogicalWidth : m_BackBufferWidth;
  const int targetHeight = m_Capturing ? m_LogicalHeight : m_BackBufferHeight;
  const float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
  const float u = targetWidth > 1 ? w / (w - 1.0f) : 1.0f;
  const float v = targetHeight > 1 ? h / (h - 1.0f) : 1.0f;
  SVertex quad[4] = {{0.0f, 0.0f, 0.0f, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f},
                     {w, 0.0f, 0.0f, 0.5f, 0xFFFFFFFFu, u, 0.0f},
                     {w, h, 0.0f, 0.5f, 0xFFFFFFFFu, u, v},
                     {0.0f, h, 0.0f, 0.5f, 0xFFFFFFFFu, 0.0f, v}};
  m_pRenderer->SetTexture(image->texture);
  m_pRenderer->DrawTriangleFan(2, quad);
  m_pRenderer->SetDepthTest(depthTest, false);
  m_pRenderer->SetDepthWrite(depthWrite, false);
}

void CScreen::DrawImageLayersOfBand(int band) {
  for (CBitmapProxy* image : m_ImageLayers)
    if (image->priority == band) DrawImageLayer(image);
}

void CScreen::ReleaseImageLayerTexture(CBitmapProxy* image) {
  if (!image || !image->texture) return;
  if (m_pRenderer) m_pRenderer->ReleaseTexture(image->texture);
  image->texture = nullptr;
  image->dirty = 1;
}
