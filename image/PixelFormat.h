// The 23 numbered pixel formats of the engine's bitmaps, their per-format
// properties and the small colour arithmetic the bitmap code shares.
#pragma once

#include <cstdint>

typedef uint32_t PixelFormat;

enum : PixelFormat {
  PF_NONE = 0,
  PF_GREY1 = 1,
  PF_INDEX1 = 2,
  PF_GREY2 = 3,
  PF_INDEX2 = 4,
  PF_GREY4 = 5,
  PF_INDEX4 = 6,
  PF_GREY8 = 7,
  PF_INDEX8 = 8,
  PF_GREY8_ALPHA8 = 9,
  PF_INDEX8_ALPHA8 = 10,
  PF_GREY16 = 11,
  PF_X1R5G5B5 = 12,
  PF_A1R5G5B5 = 13,
  PF_R5G6B5 = 14,
  PF_A4R4G4B4 = 15,
  PF_R8G8B8 = 16,
  PF_GREY16_ALPHA16 = 17,
  PF_X8R8G8B8 = 18,
  PF_A8R8G8B8 = 19,
  PF_X2R10G10B10 = 20,
  PF_R16G16B16 = 21,
  PF_X16R16G16B16 = 22,
  PF_A16R16G16B16 = 23,
  PF_COUNT = 24
};

// Per-format tables; every function answers 0 or false for a number outside 1..23.
int PixelFormat_BitsPerPixel(PixelFormat format);
int PixelFormat_Channels(PixelFormat format);
int PixelFormat_BitsPerChannel(PixelFormat format);
int PixelFormat_ColourBits(PixelFormat format);
int PixelFormat_RedBits(PixelFormat format);    // also the green shift and the blue bits
int PixelFormat_GreenBits(PixelFormat format);
int PixelFormat_AlphaBits(PixelFormat format);
uint32_t PixelFormat_RedMask(PixelFormat format);
uint32_t PixelFormat_GreenMask(PixelFormat format);
uint32_t PixelFormat_BlueMask(PixelFormat format);
uint32_t PixelFormat_AlphaMask(PixelFormat format);  // 0 for format 23: it does not fit 32 bits
int PixelFormat_RedShift(PixelFormat format);
int PixelFormat_AlphaShift(PixelFormat format);
bool PixelFormat_HasPalette(PixelFormat format);
bool PixelFormat_IsGrey(PixelFormat format);
bool PixelFormat_IsIndexed(PixelFormat format);
bool PixelFormat_HasAlpha(PixelFormat format);
bool PixelFormat_IsDibCompatible(PixelFormat format);

// The format for a bit count; 0 for a bit count no format has.
PixelFormat PixelFormat_FromBits(int bits, bool indexed, bool alpha);
// The nearest format a DIB section can hold (what decoded images end up in).
PixelFormat PixelFormat_NearestDibFormat(PixelFormat format);

// floor(a * b / 255).
inline uint8_t PixelFormat_Mul255(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((static_cast<unsigned>(a) * b) / 255u);
}
// a weighted by t plus b weighted by 255 - t.
inline uint8_t PixelFormat_Lerp8(uint8_t a, uint8_t b, uint8_t t) {
  return static_cast<uint8_t>(PixelFormat_Mul255(a, t) + PixelFormat_Mul255(b, 255 - t));
}
// Exchanges bits 0-7 and 16-23 (0x00BBGGRR <-> 0x00RRGGBB).
inline uint32_t PixelFormat_SwapRB(uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}
// True when count < 1 or the first count entries are grey and never darken.
bool PixelFormat_IsGreyRamp(const uint32_t* palette, int count);

// The shared 256x256 table of floor(a * b / 255), indexed [a][b].
extern uint8_t g_PixelFormatMulTable[256][256];
void PixelFormat_BuildMulTable();
