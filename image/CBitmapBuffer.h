// A bitmap whose pixels and palette live in heap memory.
#pragma once

#include "image/CBitmapInterface.h"

class CBitmapBuffer : public CBitmapInterface {
 public:
  CBitmapBuffer(int width, int height, PixelFormat format, const uint32_t* palette);
  // A converted copy of source in another format (cleared when the sizes differ).
  CBitmapBuffer(const CBitmapInterface* source, PixelFormat format);
  ~CBitmapBuffer() override;

  // Frees the old memory and makes a cleared bitmap; no pixels when the size
  // is negative or beyond the engine's limits, or memory cannot be had.
  void Create(int width, int height, PixelFormat format, const uint32_t* palette) override;

 private:
  void Free();
};
