// The pixel drawing of the Image script class on its 32-bit bitmaps (bytes
// blue, green, red, alpha; rows bottom-up; y counted from the top). Colours
// are 0xAARRGGBB and are not premultiplied. Rectangles are clipped in 64
// bits, so no script coordinate can wrap into the image.
#pragma once

#include <cstdint>

class CBitmapInterface;

// Blends a colour over one pixel with the blend table (entry [a][c] =
// floor(a * c / 255), PixelFormat_BuildMulTable's, which the caller has
// built): each of blue, green and red becomes
// table[255 - a][pixel] + table[a][colour] and the alpha
// table[255 - a][pixel alpha] + a, every byte sum modulo 256.
void JSImage_BlendPixel(uint8_t* pixel, uint32_t colour);

// The colour of pixel (x, y), 0 outside the image.
uint32_t JSImage_GetPixel(const CBitmapInterface& image, int x, int y);
// Sets pixel (x, y) to the colour, alpha included; false (nothing written)
// outside the image.
bool JSImage_SetPixel(CBitmapInterface& image, int x, int y, uint32_t colour);

// Every pixel becomes the colour, alpha included.
void JSImage_Clear(CBitmapInterface& image, uint32_t colour);

// A rectangle within the image: columns left .. left + width - 1 and rows
// top .. top + height - 1, empty when width or height is 0.
struct SImageSpan {
  int left = 0, top = 0, width = 0, height = 0;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// The part of the rectangle at (x, y) of w x h that lies inside the image.
SImageSpan JSImage_ClipRect(const CBitmapInterface& image, int64_t x, int64_t y, int64_t w, int64_t h);

// Fills a clipped rectangle: alpha 255 sets the pixels, alpha 0 leaves them,
// any other alpha blends.
void JSImage_FillSpan(CBitmapInterface& image, const SImageSpan& span, uint32_t colour);

// The outline of the rectangle with the inclusive corners (x1, y1) and
// (x2, y2), given in order (x1 <= x2, y1 <= y2): each edge that lies in the
// image is drawn, clipped to it, and every outline pixel once. False when no
// pixel was drawn.
bool JSImage_DrawOutline(CBitmapInterface& image, int x1, int y1, int x2, int y2, uint32_t colour);
