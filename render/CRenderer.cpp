/*
 * Default bodies for three renderer methods; a texture is made and filled through CreateTexture
 * and UploadImage, which each back end supplies.
 */
#include "render/CRenderer.h"

#include "image/CBitmapBuffer.h"
#include "image/CBitmapInterface.h"

float CRenderer::GetTexelOffset() { return 0.0f; }

RenderTexture CRenderer::CreateTextureFromImage(const CBitmapInterface* bitmap) {
  if (!bitmap) return nullptr;
  RenderTexture texture = CreateTexture(bitmap->width, bitmap->height, PixelFormat_HasAlpha(bitmap->format));
  // A failed creation returns null without any upload.
  if (texture) UploadImage(texture, bitmap, true);
  return texture;
}

CBitmapBuffer* CRenderer::ConvertImageForTexture(const CBitmapInterface* bitmap) { return nullptr; }
