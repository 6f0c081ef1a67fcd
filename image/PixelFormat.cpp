/*
 * Pixel-format queries are answered from one table row per format value, plus switch lists of
 * values for the grey, indexed, alpha and DIB tests. Each accessor goes through Info, which sends
 * a value of PF_COUNT or more to row 0, whose fields are all zero, so an unknown format reports
 * zero bits and zero masks. It also maps a bit depth and two flags to a format, maps formats to a
 * neighbouring one, tests a palette for a grey ramp and fills a shared 8-bit product table.
 */
#include "image/PixelFormat.h"

namespace {

// Only red and green have bit counts, and only red and alpha have shifts. The other placements are
// read from the masks, which stay zero for rows without packed colour fields.
struct FormatInfo {
  uint8_t bitsPerPixel, channels, bitsPerChannel, colourBits;
  uint8_t redBits, greenBits, alphaBits;
  uint8_t redShift, alphaShift;
  uint32_t redMask, greenMask, blueMask, alphaMask;
};

// Rows follow the format values, row 0 being the fallback. Example: row 14 holds red in 0xF800 (5
// bits at shift 11), green in 0x7E0 (6 bits) and blue in 0x1F, which gives 16 colour bits in a
// 16-bit pixel.
const FormatInfo kFormats[PF_COUNT] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 1, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 1, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {8, 1, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {8, 1, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {16, 2, 8, 8, 0, 0, 8, 0, 8, 0, 0, 0, 0xFF00},
    {16, 2, 8, 8, 0, 0, 8, 0, 8, 0, 0, 0, 0xFF00},
    {16, 1, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {16, 4, 5, 15, 5, 5, 0, 10, 0, 0x7C00, 0x3E0, 0x1F, 0},
    {16, 4, 5, 15, 5, 5, 1, 10, 15, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {16, 3, 5, 16, 5, 6, 0, 11, 0, 0xF800, 0x7E0, 0x1F, 0},
    {16, 4, 4, 12, 4, 4, 4, 8, 12, 0xF00, 0xF0, 0xF, 0xF000},
    {24, 3, 8, 24, 8, 8, 0, 16, 0, 0xFF0000, 0xFF00, 0xFF, 0},
    {32, 2, 16, 16, 0, 0, 16, 0, 16, 0, 0, 0, 0xFFFF0000u},
    {32, 4, 8, 24, 8, 8, 0, 16, 0, 0xFF0000, 0xFF00, 0xFF, 0},
    {32, 4, 8, 24, 8, 8, 8, 16, 24, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
    {32, 4, 10, 30, 10, 10, 0, 20, 0, 0x3FF00000, 0xFFC00, 0x3FF, 0},
    {48, 3, 16, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {64, 4, 16, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {64, 4, 16, 48, 0, 0, 16, 0, 48, 0, 0, 0, 0},
};

const FormatInfo& Info(PixelFormat format) {
  return kFormats[format < PF_COUNT ? format : 0];
}

bool InRange(PixelFormat format, PixelFormat first, PixelFormat last) {
  return format >= first && format <= last;
}

}  // namespace

uint8_t g_PixelFormatMulTable[256][256];

int PixelFormat_BitsPerPixel(PixelFormat format) { return Info(format).bitsPerPixel; }
int PixelFormat_Channels(PixelFormat format) { return Info(format).channels; }
int PixelFormat_BitsPerChannel(PixelFormat format) { return Info(format).bitsPerChannel; }
int PixelFormat_ColourBits(PixelFormat format) { return Info(format).colourBits; }
int PixelFormat_RedBits(PixelFormat format) { return Info(format).redBits; }
int PixelFormat_GreenBits(PixelFormat format) { return Info(format).greenBits; }
int PixelFormat_AlphaBits(PixelFormat format) { return Info(format).alphaBits; }
uint32_t PixelFormat_RedMask(PixelFormat format) { return Info(format).redMask; }
uint32_t PixelFormat_GreenMask(PixelFormat format) { return Info(format).greenMask; }
uint32_t PixelFormat_BlueMask(PixelFormat format) { return Info(format).blueMask; }
uint32_t PixelFormat_AlphaMask(PixelFormat format) { return Info(format).alphaMask; }
int PixelFormat_RedShift(PixelFormat format) { return Info(format).redShift; }
int PixelFormat_AlphaShift(PixelFormat format) { return Info(format).alphaShift; }

// Values 1 to 10 carry a palette. IsGrey and IsIndexed split that range into odd and even values,
// and also count 11 and 17 as grey.
bool PixelFormat_HasPalette(PixelFormat format) { return InRange(format, 1, 10); }

bool PixelFormat_IsGrey(PixelFormat format) {
  switch (format) {
    case 1: case 3: case 5: case 7: case 9: case 11: case 17: return true;
    default: return false;
  }
}

bool PixelFormat_IsIndexed(PixelFormat format) {
  switch (format) {
    case 2: case 4: case 6: case 8: case 10: return true;
    default: return false;
  }
}

// These are exactly the table rows with a nonzero alpha bit count, so a change to one needs the
// same change in the other.
bool PixelFormat_HasAlpha(PixelFormat format) {
  switch (format) {
    case 9: case 10: case 13: case 15: case 17: case 19: case 23: return true;
    default: return false;
  }
}

bool PixelFormat_IsDibCompatible(PixelFormat format) {
  switch (format) {
    case 1: case 2: case 5: case 6: case 7: case 8:
    case 12: case 13: case 14: case 16: case 18: case 19: case 20: return true;
    default: return false;
  }
}

// A bit count not listed gives PF_NONE. With 16 bits and alpha, indexed picks PF_INDEX8_ALPHA8 and
// otherwise PF_GREY8_ALPHA8. With 15 bits both flags are ignored, and with 32 or 64 bits only
// alpha counts.
PixelFormat PixelFormat_FromBits(int bits, bool indexed, bool alpha) {
  switch (bits) {
    case 1: return indexed ? PF_INDEX1 : PF_GREY1;
    case 2: return indexed ? PF_INDEX2 : PF_GREY2;
    case 4: return indexed ? PF_INDEX4 : PF_GREY4;
    case 8: return indexed ? PF_INDEX8 : PF_GREY8;
    case 15: return PF_X1R5G5B5;
    case 16:
      if (alpha) return indexed ? PF_INDEX8_ALPHA8 : PF_GREY8_ALPHA8;
      return indexed ? PF_GREY16 : PF_R5G6B5;
    case 24: return PF_R8G8B8;
    case 32: return alpha ? PF_A8R8G8B8 : PF_X8R8G8B8;
    case 48: return PF_R16G16B16;
    case 64: return alpha ? PF_A16R16G16B16 : PF_X16R16G16B16;
    default: return PF_NONE;
  }
}

// Grey or indexed with alpha, and formats with 16-bit channels and alpha, widen to A8R8G8B8.
// 16-bit grey and colour without alpha narrow to 8 bits per channel, and 2-bit formats widen to 4
// bits. Any other format comes back unchanged.
PixelFormat PixelFormat_NearestDibFormat(PixelFormat format) {
  switch (format) {
    case PF_GREY2: return PF_GREY4;
    case PF_INDEX2: return PF_INDEX4;
    case PF_GREY8_ALPHA8: case PF_INDEX8_ALPHA8: case PF_GREY16_ALPHA16: case PF_A16R16G16B16:
      return PF_A8R8G8B8;
    case PF_GREY16: return PF_GREY8;
    case PF_R16G16B16: case PF_X16R16G16B16: return PF_R8G8B8;
    default: return format;
  }
}

bool PixelFormat_IsGreyRamp(const uint32_t* palette, int count) {
  // A count below one is a ramp even with a null palette. Otherwise every entry needs equal blue,
  // green and red bytes, and red may never fall, so equal neighbours pass: 0x000000, 0x808080,
  // 0x808080, 0xFFFFFF is a ramp, while an entry of 0x010000 is not.
  if (count < 1) return true;
  if (!palette) return false;
  int previousRed = -1;
  for (int i = 0; i < count; ++i) {
    uint32_t entry = palette[i];
    int blue = entry & 0xFF, green = (entry >> 8) & 0xFF, red = (entry >> 16) & 0xFF;
    if (blue != green || green != red || red < previousRed) return false;
    previousRed = red;
  }
  return true;
}

void PixelFormat_BuildMulTable() {
  // Entry [255][255] is zero in the zero-initialised global until the table is built, and 255
  // afterwards, so it marks a finished build.
  if (g_PixelFormatMulTable[255][255] != 0) return;
  // Rounds down: 128 * 128 / 255 is 16384 / 255, which gives 64. Any value times 255 gives back
  // itself, so 255 acts as one.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b)
      g_PixelFormatMulTable[a][b] = static_cast<uint8_t>(a * b / 255);
}
