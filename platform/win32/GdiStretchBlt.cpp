// StretchBlt between DIB sections. HALFTONE is an area-averaging resampler:
// each destination pixel is the mean of the source area it covers, weighted
// by coverage (the quality GDI's halftone stretch gives a shrunk frame); the
// other modes take the source pixel under each destination pixel's centre.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win32/GdiObjects.h"

namespace {

// Counts the zero bits below the mask's lowest set bit: 0x3E0 gives 5. A zero mask gives 0 instead
// of looping forever.
int MaskShift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// Width of the mask's lowest run of set bits: 0x3E0 shifted right by 5 is 0x1F, which is 5 bits.
int MaskBits(uint32_t mask) {
  mask >>= MaskShift(mask);
  int bits = 0;
  while (mask & 1) mask >>= 1, ++bits;
  return bits;
}

// One channel of a masked pixel widened to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int bits = MaskBits(mask);
  uint32_t v = (pixel & mask) >> MaskShift(mask);
  // Masks of 8 bits or more keep their top 8 bits. Narrower ones are scaled to 0..255 with
  // rounding: a 5-bit 31 becomes 255, and 16 becomes (16 * 255 + 15) / 31 = 132.
  if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
  uint32_t max = (1u << bits) - 1;
  return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

uint32_t Pack(uint8_t value, uint32_t mask) {
  if (!mask) return 0;
  int bits = MaskBits(mask);
  // The reverse of Channel keeps the top bits of the 8-bit value and moves them up into the mask:
  // 255 for the 5-bit green mask 0x3E0 is 31 shifted left by 5.
  uint32_t v = bits >= 8 ? static_cast<uint32_t>(value) << (bits - 8) : value >> (8 - bits);
  return (v << MaskShift(mask)) & mask;
}

// Reads columns [x0, x0 + n) of row y as blue, green, red triples.
void ReadRow(const GdiDibSection& dib, int y, int x0, int n, uint8_t* out) {
  const uint8_t* row = Gdi_DibRow(dib, y);
  int bits = dib.header.biBitCount;
  for (int i = 0; i < n; ++i, out += 3) {
    int x = x0 + i;
    uint32_t p;
    switch (bits) {
      case 1: case 4: case 8: {
        // Indexed pixels are packed most significant bits first: at 4 bits, x = 3 is the low
        // nibble of byte 1.
        int perByte = 8 / bits;
        int index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
        const RGBQUAD& c = dib.colours[index];
        out[0] = c.rgbBlue, out[1] = c.rgbGreen, out[2] = c.rgbRed;
        continue;
      }
      case 16:
        // 16- and 32-bit pixels are little-endian words, split into channels by the masks below.
        p = static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        break;
      case 24:
        // 24-bit pixels are already blue, green, red in memory and bypass the masks.
        out[0] = row[3 * x], out[1] = row[3 * x + 1], out[2] = row[3 * x + 2];
        continue;
      default:
        p = static_cast<uint32_t>(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16) |
            static_cast<uint32_t>(row[4 * x + 3]) << 24;
        break;
    }
    // masks[0] is red and masks[2] is blue, so they fill the blue, green, red output in reverse
    // order.
    out[0] = Channel(p, dib.masks[2]);
    out[1] = Channel(p, dib.masks[1]);
    out[2] = Channel(p, dib.masks[0]);
  }
}

void WritePixel(const GdiDibSection& dib, int x, int y, const uint8_t* bgr) {
  uint8_t* row = Gdi_DibRow(dib, y);
  // Only 16, 24 and 32 bits are written; StretchBlt refuses every other destination depth before
  // this is reached.
  switch (dib.header.biBitCount) {
    case 24:
      row[3 * x] = bgr[0], row[3 * x + 1] = bgr[1], row[3 * x + 2] = bgr[2];
      return;
    case 16: {
      uint32_t p = Pack(bgr[2], dib.masks[0]) | Pack(bgr[1], dib.masks[1]) | Pack(bgr[0], dib.masks[2]);
      row[2 * x] = static_cast<uint8_t>(p), row[2 * x + 1] = static_cast<uint8_t>(p >> 8);
      return;
    }
    default: {  // 32: the bits outside the colour masks become 0, as GDI leaves them
      uint32_t p = Pack(bgr[2], dib.masks[0]) | Pack(bgr[1], dib.masks[1]) | Pack(bgr[0], dib.masks[2]);
      row[4 * x] = static_cast<uint8_t>(p), row[4 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[4 * x + 2] = static_cast<uint8_t>(p >> 16), row[4 * x + 3] = static_cast<uint8_t>(p >> 24);
      return;
    }
  }
}

// For each of n destination cells over a source span of m cells: the source
// cells it overlaps and their coverage weights (summing to 1).
struct Taps {
  std::vector<int> first, count;
  std::vector<float> weights;  // count[i] weights per cell, laid out in order
  std::vector<int> offset;
};

// Example: shrinking m = 5 cells to n = 2 gives scale 2.5. Cell 0 spans [0, 2.5) and takes source
// cells 0, 1, 2 with weights 0.4, 0.4, 0.2. Cell 1 spans [2.5, 5) and takes 2, 3, 4 with 0.2, 0.4,
// 0.4.
Taps AreaTaps(int n, int m) {
  Taps taps;
  taps.first.resize(n), taps.count.resize(n), taps.offset.resize(n);
  const double scale = static_cast<double>(m) / n;
  for (int i = 0; i < n; ++i) {
    // hi is clamped to m so rounding in (i + 1) * scale cannot reach past the span. a and b are
    // clamped the same way and b is never below a, so each cell gets at least one tap.
    const double lo = i * scale, hi = std::min((i + 1) * scale, static_cast<double>(m));
    const int a = std::min(static_cast<int>(std::floor(lo)), m - 1);
    const int b = std::max(a, std::min(static_cast<int>(std::ceil(hi)) - 1, m - 1));
    taps.first[i] = a;
    taps.count[i] = b - a + 1;
    taps.offset[i] = static_cast<int>(taps.weights.size());
    for (int s = a; s <= b; ++s) {
      const double cover = std::min(s + 1.0, hi) - std::max(static_cast<double>(s), lo);
      // Coverage is divided by scale so each cell's weights sum to 1. When enlarging, scale is
      // below 1 and one covering source cell gets weight 1: with n = 4 and m = 2, cell 1 spans
      // [0.5, 1) of source cell 0.
      taps.weights.push_back(static_cast<float>(std::max(cover, 0.0) / scale));
    }
  }
  return taps;
}

void StretchHalftone(const GdiDibSection& dst, int xDest, int yDest, int wDest, int hDest,
                     const GdiDibSection& src, int xSrc, int ySrc, int wSrc, int hSrc) {
  // The filter is separable: each source row is first weighted across its columns, then added into
  // the destination row with that row's weight.
  Taps cols = AreaTaps(wDest, wSrc), rows = AreaTaps(hDest, hSrc);
  std::vector<uint8_t> sourceRow(static_cast<size_t>(wSrc) * 3);
  std::vector<float> sum(static_cast<size_t>(wDest) * 3);
  for (int dy = 0; dy < hDest; ++dy) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int t = 0; t < rows.count[dy]; ++t) {
      float rowWeight = rows.weights[rows.offset[dy] + t];
      // The whole source span of a row is read once for each destination row it contributes to, so
      // a source row shared by two destination rows is read twice.
      ReadRow(src, ySrc + rows.first[dy] + t, xSrc, wSrc, sourceRow.data());
      for (int dx = 0; dx < wDest; ++dx) {
        float b = 0, g = 0, r = 0;
        const float* w = &cols.weights[cols.offset[dx]];
        const uint8_t* p = &sourceRow[static_cast<size_t>(cols.first[dx]) * 3];
        for (int k = 0; k < cols.count[dx]; ++k, p += 3) {
          b += w[k] * p[0], g += w[k] * p[1], r += w[k] * p[2];
        }
        sum[3 * dx] += rowWeight * b, sum[3 * dx + 1] += rowWeight * g, sum[3 * dx + 2] += rowWeight * r;
      }
    }
    for (int dx = 0; dx < wDest; ++dx) {
      uint8_t bgr[3];
      for (int c = 0; c < 3; ++c) {
        // Adding 0.5 rounds to nearest; the clamp keeps float error from wrapping past 0 or 255.
        float v = sum[3 * dx + c] + 0.5f;
        bgr[c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
      WritePixel(dst, xDest + dx, yDest + dy, bgr);
    }
  }
}

void StretchNearest(const GdiDibSection& dst, int xDest, int yDest, int wDest, int hDest,
                    const GdiDibSection& src, int xSrc, int ySrc, int wSrc, int hSrc) {
  std::vector<uint8_t> sourceRow(static_cast<size_t>(wSrc) * 3);
  for (int dy = 0; dy < hDest; ++dy) {
    // Each destination pixel samples at its centre, source row floor((2 dy + 1) * hSrc / (2
    // hDest)): shrinking 5 rows to 2 takes rows 1 and 3. The product is done in 64 bits so it
    // cannot overflow int.
    int sy = static_cast<int>((static_cast<int64_t>(2 * dy + 1) * hSrc) / (2 * static_cast<int64_t>(hDest)));
    ReadRow(src, ySrc + sy, xSrc, wSrc, sourceRow.data());
    for (int dx = 0; dx < wDest; ++dx) {
      int sx = static_cast<int>((static_cast<int64_t>(2 * dx + 1) * wSrc) / (2 * static_cast<int64_t>(wDest)));
      WritePixel(dst, xDest + dx, yDest + dy, &sourceRow[static_cast<size_t>(sx) * 3]);
    }
  }
}

bool Inside(const GdiDibSection& dib, int x, int y, int w, int h) {
  int64_t width = dib.header.biWidth;
  int64_t height = dib.header.biHeight < 0 ? -int64_t(dib.header.biHeight) : dib.header.biHeight;
  // Sums are done in 64 bits so a large x + w cannot overflow, and height is the magnitude
  // whatever the row order.
  return x >= 0 && y >= 0 && x + int64_t(w) <= width && y + int64_t(h) <= height;
}

}  // namespace

BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  GdiDeviceContext* dc = Gdi_LookUpDC(dest);
  GdiDibSection* dstDib = Gdi_SelectedDib(dest);
  GdiDibSection* srcDib = Gdi_SelectedDib(src);
  // Only SRCCOPY is carried out; other raster operations fail.
  if (!dc || !dstDib || !srcDib || rop != SRCCOPY) return FALSE;
  // Zero or negative sizes are refused, so no mirrored blit is ever done.
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return FALSE;
  int dstBits = dstDib->header.biBitCount;
  // The source may be any depth ReadRow reads; the destination must be one WritePixel writes.
  if (dstBits != 16 && dstBits != 24 && dstBits != 32) return FALSE;
  if (!Inside(*srcDib, xSrc, ySrc, wSrc, hSrc) || !Inside(*dstDib, xDest, yDest, wDest, hDest)) return FALSE;
  // The destination context's stretch mode picks the resampler; every mode other than HALFTONE
  // takes the nearest pixel.
  if (dc->stretchMode == HALFTONE)
    StretchHalftone(*dstDib, xDest, yDest, wDest, hDest, *srcDib, xSrc, ySrc, wSrc, hSrc);
  else
    StretchNearest(*dstDib, xDest, yDest, wDest, hDest, *srcDib, xSrc, ySrc, wSrc, hSrc);
  return TRUE;
}
