/*
 * Implements the shared bitmap operations on the pixels and palette pointers a subclass provides.
 * Create only sets geometry and fills the palette. A subclass must therefore point palette at 256
 * entries before calling it and allocate pixels afterwards. Palette entries are stored blue-low,
 * and the accessors swap red and blue at that boundary. Pixel routines reach rows through Row or
 * pitch, clip to the bitmap and return early when pixels is null.
 */
#include "image/CBitmapInterface.h"

#include <cstring>
#include <vector>

bool Bitmap_IsSaneSize(int64_t width, int64_t height, int bitsPerPixel) {
  // For example, 8192 x 8192 at 32 bits has pitch 32768 over 8192 rows, exactly kBitmapMaxBytes,
  // and passes.
  if (width < 1 || height < 1 || width > kBitmapMaxSide || height > kBitmapMaxSide) return false;
  if (bitsPerPixel < 1) return false;
  return Bitmap_Pitch(width, bitsPerPixel) * height <= kBitmapMaxBytes;
}

void CBitmapInterface::Create(int newWidth, int newHeight, PixelFormat newFormat,
                              const uint32_t* newPalette) {
  width = newWidth;
  height = newHeight;
  format = newFormat;
  bitsPerPixel = PixelFormat_BitsPerPixel(newFormat);
  // Sub-byte formats get 0 bytes per pixel.
  bytesPerPixel = bitsPerPixel >> 3;
  // Widths beyond the sane cap would overflow the 32-bit pitch; such a bitmap gets no rows.
  pitch = (newWidth > 0 && newWidth <= kBitmapMaxSide)
              ? static_cast<int32_t>(Bitmap_Pitch(newWidth, bitsPerPixel))
              : 0;
  colourKey = -1;

  int colourBits = PixelFormat_ColourBits(newFormat);
  // Nothing palette-related happens unless the subclass has already set palette.
  if (!palette) return;
  // A given palette is copied for colour depths up to 8 bits, 1 << colourBits entries. A grey ramp
  // then demotes the format to its grey twin.
  if (newPalette && colourBits < 9) {
    for (int i = 0; i < (1 << colourBits); ++i) SetPaletteEntry(static_cast<uint8_t>(i), newPalette[i]);
    DemoteGreyPalette();
    return;
  }
  // A given palette at a deeper colour depth is ignored.
  if (newPalette) return;
  // Default palettes: grey ramps; the reserved bytes are left as they are.
  int count = colourBits == 8 || colourBits == 4 || colourBits == 2 || colourBits == 1 ? 1 << colourBits : 0;
  // Evenly spaced greys: 16 entries step by 17 (0, 17, ... 255), 4 entries by 85, 2 entries by
  // 255.
  int step = count > 1 ? 255 / (count - 1) : 0;
  for (int i = 0; i < count; ++i) {
    uint32_t level = static_cast<uint32_t>(i * step);
    palette[i] = (palette[i] & 0xFF000000u) | level << 16 | level << 8 | level;
  }
}

uint32_t CBitmapInterface::GetPaletteEntry(uint8_t index) const {
  // Stored entries have blue in the low byte, and the swap turns that into 0x00BBGGRR. A null
  // palette reads as 0.
  return palette ? PixelFormat_SwapRB(palette[index]) : 0;
}

uint32_t CBitmapInterface::GetPaletteEntryOut(uint8_t index, uint32_t& colour) const {
  colour = GetPaletteEntry(index);
  return colour;
}

void CBitmapInterface::GetPaletteEntryRaw(uint8_t index, uint32_t& value) const {
  value = palette ? palette[index] : 0;
}

void CBitmapInterface::SetPaletteEntry(uint8_t index, uint32_t colour) {
  if (palette) palette[index] = PixelFormat_SwapRB(colour);
}

void CBitmapInterface::DemoteGreyPalette() {
  if (!PixelFormat_IsIndexed(format)) return;
  // Only a palette whose entries form the grey ramp demotes. Any other palette leaves the format
  // indexed.
  if (!PixelFormat_IsGreyRamp(palette, 1 << PixelFormat_ColourBits(format))) return;
  format -= 1;  // each indexed format follows its grey twin
}

namespace {

// Saturating 8-bit add: 200 + 100 gives 255.
uint8_t AddClamped(uint8_t a, uint8_t b) {
  unsigned sum = static_cast<unsigned>(a) + b;
  return static_cast<uint8_t>(sum > 255 ? 255 : sum);
}

// Little-endian 16-bit store and load for the packed 16-bit formats.
void WriteLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

void CBitmapInterface::SetPixel(int x, int y, uint32_t value) {
  // Out-of-range coordinates and missing pixels are ignored without effect.
  if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* row = Row(y);
  switch (format) {
    case PF_GREY1: case PF_INDEX1: {
      uint8_t& b = row[x >> 3];
      // Leftmost pixel sits in the highest bits: x = 5 lands in byte 0 at shift 2.
      int shift = 7 - (x & 7);
      b = static_cast<uint8_t>((b & ~(1 << shift)) | (value & 1) << shift);
      return;
    }
    case PF_GREY2: case PF_INDEX2: {
      uint8_t& b = row[x >> 2];
      // Four pixels to a byte: x = 1 sits at shift 4.
      int shift = 6 - 2 * (x & 3);
      b = static_cast<uint8_t>((b & ~(3 << shift)) | (value & 3) << shift);
      return;
    }
    case PF_GREY4: case PF_INDEX4: {
      uint8_t& b = row[x >> 1];
      int shift = 4 - 4 * (x & 1);
      b = static_cast<uint8_t>((b & ~(15 << shift)) | (value & 15) << shift);
      return;
    }
    case PF_GREY8: case PF_INDEX8:
      row[x] = static_cast<uint8_t>(value);
      return;
    case PF_X1R5G5B5: case PF_A1R5G5B5: {
      // The top five bits of each of the value's three low bytes fill the 5-bit fields, so
      // 0x00FF0000 becomes 0x7C00. The 1-bit alpha comes from bit 31.
      uint32_t v = ((value >> 9) & 0x7C00) | ((value >> 6) & 0x3E0) | ((value >> 3) & 0x1F);
      if (format == PF_A1R5G5B5) v |= (value >> 16) & 0x8000;
      WriteLE16(row + 2 * x, static_cast<uint16_t>(v));
      return;
    }
    case PF_R5G6B5:
      // Bits 19-23 move to 11-15, bits 10-15 to 5-10, and bits 3-7 to 0-4.
      WriteLE16(row + 2 * x, static_cast<uint16_t>(((value >> 8) & 0xF800) | ((value >> 5) & 0x7E0) |
                                                   ((value >> 3) & 0x1F)));
      return;
    case PF_A4R4G4B4:
      // The top four bits of each value byte are used, with bits 28-31 going to 12-15.
      WriteLE16(row + 2 * x, static_cast<uint16_t>(((value >> 16) & 0xF000) | ((value >> 12) & 0xF00) |
                                                   ((value >> 8) & 0xF0) | ((value >> 4) & 0xF)));
      return;
    case PF_R8G8B8: case PF_X8R8G8B8: case PF_A8R8G8B8: {
      uint8_t* p = row + x * bytesPerPixel;
      // The colour is taken as 0x00BBGGRR: bits 16-23 go to byte 0, bits 0-7 to byte 2.
      uint8_t bytes[3] = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value)};
      uint8_t alpha = static_cast<uint8_t>(value >> 24);
      for (int i = 0; i < 3; ++i) {
        // blendMode decides per channel: copy, saturating add, or PixelFormat_Lerp8 weighted by
        // the value's alpha byte. The alpha channel below follows the same mode.
        if (blendMode == 0) p[i] = bytes[i];
        else if (blendMode == 1) p[i] = AddClamped(p[i], bytes[i]);
        else p[i] = PixelFormat_Lerp8(bytes[i], p[i], alpha);
      }
      if (format == PF_A8R8G8B8) {
        if (blendMode == 0) p[3] = alpha;
        else if (blendMode == 1) p[3] = AddClamped(p[3], alpha);
        else p[3] = PixelFormat_Lerp8(alpha, p[3], alpha);
      }
      return;
    }
    default:
      return;
  }
}

void CBitmapInterface::PremultiplyAlpha(int x1, int y1, int x2, int y2) {
  if (!PixelFormat_HasAlpha(format) || !pixels) return;
  // The shared multiply table must exist before the A8R8G8B8 loop indexes it.
  PixelFormat_BuildMulTable();
  // The rectangle is normalised and clipped. x2 and y2 are exclusive, so (0, 0, width, height)
  // covers everything.
  if (x1 > x2) { int t = x1; x1 = x2; x2 = t; }
  if (y1 > y2) { int t = y1; y1 = y2; y2 = t; }
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 >= width) x2 = width;
  if (y2 >= height) y2 = height;
  if (format == PF_A1R5G5B5) {
    for (int y = y1; y < y2; ++y) {
      uint8_t* p = Row(y) + 2 * x1;
      for (int x = x1; x < x2; ++x, p += 2)
        if (!(p[1] & 0x80)) p[0] = p[1] = 0;
    }
  } else if (format == PF_A4R4G4B4) {
    // table[a][c] is the 4-bit product. Both nibbles widen to 8 bits by times 17 (15 becomes 255)
    // and pass through PixelFormat_Mul255, and the top four bits of the result are kept.
    uint8_t table[16][16];
    for (int a = 0; a < 16; ++a)
      for (int c = 0; c < 16; ++c)
        table[a][c] = static_cast<uint8_t>(PixelFormat_Mul255(static_cast<uint8_t>(a * 17),
                                                              static_cast<uint8_t>(c * 17)) >> 4);
    for (int y = y1; y < y2; ++y) {
      uint8_t* p = Row(y) + 2 * x1;
      for (int x = x1; x < x2; ++x, p += 2) {
        uint16_t v = ReadLE16(p);
        const uint8_t* t = table[v >> 12];
        WriteLE16(p, static_cast<uint16_t>((v & 0xF000) | t[(v >> 8) & 15] << 8 | t[(v >> 4) & 15] << 4 |
                                           t[v & 15]));
      }
    }
  } else if (format == PF_A8R8G8B8) {
    for (int y = y1; y < y2; ++y) {
      uint8_t* p = Row(y) + 4 * x1;
      for (int x = x1; x < x2; ++x, p += 4) {
        // The shared table's row for this pixel's alpha scales the three colour bytes; the alpha
        // byte itself stays.
        const uint8_t* t = g_PixelFormatMulTable[p[3]];
        p[0] = t[p[0]];
        p[1] = t[p[1]];
        p[2] = t[p[2]];
      }
    }
  }
}

void CBitmapInterface::SwapRedBlue() {
  // Formats with fewer than three colour channels have no red or blue to exchange.
  if (bitsPerPixel < 24 || !pixels || format == PF_GREY16_ALPHA16) return;
  for (int r = 0; r < height; ++r) {
    uint8_t* p = pixels + static_cast<int64_t>(r) * pitch;
    // With 16-bit channels, the two-byte channels at offsets 0 and 4 trade places.
    if (PixelFormat_BitsPerChannel(format) == 16) {
      int step = bitsPerPixel / 8;
      for (int x = 0; x < width; ++x, p += step) {
        uint8_t t0 = p[0], t1 = p[1];
        p[0] = p[4];
        p[1] = p[5];
        p[4] = t0;
        p[5] = t1;
      }
    } else if (format == PF_X2R10G10B10) {
      // 10-bit fields: exchanging bytes would tear them apart.
      for (int x = 0; x < width; ++x, p += 4) {
        uint32_t v = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
        // Bits 0-9 and 20-29 trade places, while the 0xC00FFC00 mask keeps bits 10-19 and the top
        // two bits.
        v = (v & 0xC00FFC00u) | (v & 0x3FFu) << 20 | ((v >> 20) & 0x3FFu);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
      }
    } else {
      // Bytes 0 and 2 of each pixel swap, stepping by bytesPerPixel, so 24 and 32 bits share this
      // loop.
      for (int x = 0; x < width; ++x, p += bytesPerPixel) {
        uint8_t t = p[0];
        p[0] = p[2];
        p[2] = t;
      }
    }
  }
}

void CBitmapInterface::MakeOpaque() {
  if (format < PF_X1R5G5B5 || format > PF_X8R8G8B8 + 1) return;
  // The X formats are promoted to their alpha twins first, even when there are no pixels.
  if (format == PF_X1R5G5B5) format = PF_A1R5G5B5;
  if (format == PF_X8R8G8B8) format = PF_A8R8G8B8;
  if (!pixels) return;
  if (format == PF_A1R5G5B5 || format == PF_A4R4G4B4) {
    // Alpha lives in the high byte of each little-endian 16-bit pixel: bit 7 for one-bit alpha,
    // the top nibble for four-bit.
    uint8_t bits = format == PF_A1R5G5B5 ? 0x80 : 0xF0;
    for (int r = 0; r < height; ++r) {
      uint8_t* p = pixels + static_cast<int64_t>(r) * pitch;
      for (int x = 0; x < width; ++x) p[2 * x + 1] |= bits;
    }
  } else if (format == PF_A8R8G8B8) {
    uint8_t* p = pixels;
    // A 32-bit row has no padding (pitch is 4 * width), so the pixels form one run and every
    // fourth byte is alpha.
    for (int64_t i = 0, n = static_cast<int64_t>(width) * height; i < n; ++i) p[4 * i + 3] = 255;
  }
}

void CBitmapInterface::FlipVertical() {
  if (!pixels || height < 2) return;
  // One row of scratch space: rows i and height-1-i swap, and the middle row of an odd height
  // stays in place.
  std::vector<uint8_t> temp(static_cast<size_t>(pitch));
  for (int i = 0; i < height / 2; ++i) {
    uint8_t* a = pixels + static_cast<int64_t>(i) * pitch;
    uint8_t* b = pixels + static_cast<int64_t>(height - 1 - i) * pitch;
    std::memcpy(temp.data(), a, pitch);
    std::memcpy(a, b, pitch);
    std::memcpy(b, temp.data(), pitch);
  }
}
