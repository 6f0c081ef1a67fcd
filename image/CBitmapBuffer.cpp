#include "image/CBitmapBuffer.h"

#include <cstdlib>

CBitmapBuffer::CBitmapBuffer(int width, int height, PixelFormat format, const uint32_t* palette) {
  Create(width, height, format, palette);
}

CBitmapBuffer::CBitmapBuffer(const CBitmapInterface* source, PixelFormat format) {
  Create(source ? source->width : 0, source ? source->height : 0, format, nullptr);
  ConvertFrom(source);
}

CBitmapBuffer::~CBitmapBuffer() { Free(); }

void CBitmapBuffer::Free() {
  std::free(palette);
  std::free(pixels);
  palette = nullptr;
  pixels = nullptr;
}

void CBitmapBuffer::Create(int newWidth, int newHeight, PixelFormat newFormat, const uint32_t* newPalette) {
  Free();
  // Every palette holds 256 entries, so any byte indexes it; cleared so that
  // the reserved bytes conversion reads as alpha are defined.
  if (PixelFormat_HasPalette(newFormat)) palette = static_cast<uint32_t*>(std::calloc(256, sizeof(uint32_t)));
  CBitmapInterface::Create(newWidth, newHeight, newFormat, newPalette);
  // An empty bitmap still gets a pixel block, as a zero-byte allocation would.
  bool empty = (newWidth == 0 || newHeight == 0) && newWidth >= 0 && newHeight >= 0;
  if (PixelFormat_HasPalette(newFormat) && !palette) return;
  if (bitsPerPixel == 0 || (!empty && !Bitmap_IsSaneSize(newWidth, newHeight, bitsPerPixel))) return;
  size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(newHeight);
  pixels = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
}
