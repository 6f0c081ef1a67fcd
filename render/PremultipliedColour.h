// The colours cels and drawing elements are drawn with: premultiplied by
// their alpha, as the premultiplied blend mode expects.
#pragma once

#include <cstdint>

// Each colour component of 0xAARRGGBB times alpha, shifted right by 8 (not
// divided by 255); the alpha byte is kept.
inline uint32_t Colour_Premultiply(uint32_t colour) {
  const uint32_t a = colour >> 24;
  return a << 24 | ((colour >> 16 & 0xFF) * a >> 8) << 16 | ((colour >> 8 & 0xFF) * a >> 8) << 8 |
         ((colour & 0xFF) * a >> 8);
}
