#include "scene_api/JSImagePixels.h"

#include <algorithm>
#include <bit>

#include "image/CBitmapInterface.h"
#include "image/PixelFormat.h"

// Pixels are read and written as one 32-bit word: bytes blue, green, red,
// alpha are the colour 0xAARRGGBB on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "image pixels are little-endian words");

namespace {

uint32_t* PixelAt(const CBitmapInterface& image, int x, int y) {
  return reinterpret_cast<uint32_t*>(image.Row(y)) + x;
}

bool Inside(const CBitmapInterface& image, int64_t x, int64_t y) {
  return image.pixels && x >= 0 && y >= 0 && x < image.width && y < image.height;
}

// Blends the colour over a run of n pixels. With alpha 255 the blend gives
// the colour itself, with alpha 0 the pixels as they were.
void BlendRun(uint32_t* pixels, int n, uint32_t colour) {
  const uint8_t a = static_cast<uint8_t>(colour >> 24);
  const uint8_t* keep = g_PixelFormatMulTable[255 - a];
  const uint8_t* take = g_PixelFormatMulTable[a];
  const uint8_t blue = take[colour & 0xFF], green = take[(colour >> 8) & 0xFF], red = take[(colour >> 16) & 0xFF];
  uint8_t* p = reinterpret_cast<uint8_t*>(pixels);
  for (int i = 0; i < n; ++i, p += 4) {
    p[0] = static_cast<uint8_t>(keep[p[0]] + blue);
    p[1] = static_cast<uint8_t>(keep[p[1]] + green);
    p[2] = static_cast<uint8_t>(keep[p[2]] + red);
    p[3] = static_cast<uint8_t>(keep[p[3]] + a);
  }
}

// A run drawn with the colour: set for alpha 255, else blended.
void PaintRun(uint32_t* pixels, int n, uint32_t colour) {
  if (colour >> 24 == 0xFF)
    std::fill_n(pixels, n, colour);
  else
    BlendRun(pixels, n, colour);
}

}  // namespace

void JSImage_BlendPixel(uint8_t* pixel, uint32_t colour) {
  BlendRun(reinterpret_cast<uint32_t*>(pixel), 1, colour);
}

uint32_t JSImage_GetPixel(const CBitmapInterface& image, int x, int y) {
  return Inside(image, x, y) ? *PixelAt(image, x, y) : 0;
}

bool JSImage_SetPixel(CBitmapInterface& image, int x, int y, uint32_t colour) {
  if (!Inside(image, x, y)) return false;
  *PixelAt(image, x, y) = colour;
  return true;
}

void JSImage_Clear(CBitmapInterface& image, uint32_t colour) {
  if (!image.pixels) return;
  for (int y = 0; y < image.height; ++y) std::fill_n(PixelAt(image, 0, y), image.width, colour);
}

SImageSpan JSImage_ClipRect(const CBitmapInterface& image, int64_t x, int64_t y, int64_t w, int64_t h) {
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (x + w >= image.width) w = image.width - x;
  if (y + h >= image.height) h = image.height - y;
  if (w < 1 || h < 1 || !image.pixels) return {};
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

void JSImage_FillSpan(CBitmapInterface& image, const SImageSpan& span, uint32_t colour) {
  if (span.IsEmpty() || colour >> 24 == 0) return;
  PixelFormat_BuildMulTable();
  for (int y = span.top; y < span.top + span.height; ++y) PaintRun(PixelAt(image, span.left, y), span.width, colour);
}

bool JSImage_DrawOutline(CBitmapInterface& image, int x1, int y1, int x2, int y2, uint32_t colour) {
  if (!image.pixels || x2 < 0 || y2 < 0 || x1 >= image.width || y1 >= image.height) return false;
  PixelFormat_BuildMulTable();
  const int left = std::max(x1, 0), right = std::min(x2, image.width - 1);
  const int top = std::max(y1, 0), bottom = std::min(y2, image.height - 1);
  const int rowLength = right - left + 1;
  // An edge is drawn only where it lies in the image; a rectangle one row or
  // one column thick has that row or column once.
  const bool topRow = y1 == top;
  const bool bottomRow = y2 == bottom && y2 != y1;
  const bool leftColumn = x1 == left;
  const bool rightColumn = x2 == right && x2 != x1;
  if (topRow) PaintRun(PixelAt(image, left, top), rowLength, colour);
  if (bottomRow) PaintRun(PixelAt(image, left, bottom), rowLength, colour);
  const int firstRow = topRow ? top + 1 : top, lastRow = bottomRow ? bottom - 1 : bottom;
  for (int y = firstRow; y <= lastRow; ++y) {
    if (leftColumn) PaintRun(PixelAt(image, left, y), 1, colour);
    if (rightColumn) PaintRun(PixelAt(image, right, y), 1, colour);
  }
  return topRow || bottomRow || (firstRow <= lastRow && (leftColumn || rightColumn));
}
