// The abstract bitmap every picture in memory is: a rectangle of pixels in one
// of the numbered pixel formats, an optional 256-entry palette, a colour key,
// and rows stored bottom-up with a pitch padded to 4 bytes.
#pragma once

#include <cstdint>

#include "image/PixelFormat.h"

// Largest side and largest pixel memory any bitmap may have: sizes that come
// from files are checked against these before anything is allocated.
constexpr int64_t kBitmapMaxSide = 32768;
constexpr int64_t kBitmapMaxBytes = int64_t(1) << 28;  // 256 MiB: 8192 x 8192 at 32 bits

// Bytes per row for a width at a bit depth, rows padded to 4 bytes (64-bit).
inline int64_t Bitmap_Pitch(int64_t width, int64_t bitsPerPixel) {
  return (((bitsPerPixel * width + 7) >> 3) + 3) & ~int64_t(3);
}
// True when a bitmap of that size can be made: both sides 1..kBitmapMaxSide
// and the pixel memory within kBitmapMaxBytes.
bool Bitmap_IsSaneSize(int64_t width, int64_t height, int bitsPerPixel);

class CBitmapInterface {
 public:
  PixelFormat format = PF_NONE;
  uint32_t* palette = nullptr;  // 256 entries of bytes blue, green, red, reserved
  int32_t colourKey = -1;       // palette index shown transparent, -1 for none
  int32_t blendMode = 0;        // SetPixel only: 0 copy, 1 saturating add, else alpha blend
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t bytesPerPixel = 0;
  int32_t pitch = 0;
  uint8_t* pixels = nullptr;

  virtual ~CBitmapInterface() = default;
  // Makes a changed palette take effect.
  virtual void ApplyPalette() {}
  // Sets the geometry and the palette (0x00BBGGRR colours); allocates nothing.
  virtual void Create(int width, int height, PixelFormat format, const uint32_t* palette);

  // Row y counted from the top (rows are stored bottom-up).
  uint8_t* Row(int y) const { return pixels + static_cast<int64_t>(height - 1 - y) * pitch; }

  uint32_t GetPaletteEntry(uint8_t index) const;  // 0x00BBGGRR, reserved byte in bits 24-31
  uint32_t GetPaletteEntryOut(uint8_t index, uint32_t& colour) const;
  void GetPaletteEntryRaw(uint8_t index, uint32_t& value) const;  // as stored, blue low
  void SetPaletteEntry(uint8_t index, uint32_t colour);

  void SetPixel(int x, int y, uint32_t value);
  void PremultiplyAlpha(int x1, int y1, int x2, int y2);
  void SwapRedBlue();
  void MakeOpaque();
  void FlipVertical();
  void DemoteGreyPalette();
  // Copies another bitmap of the same size into this one's format.
  bool ConvertFrom(const CBitmapInterface* source);

 protected:
  CBitmapInterface() = default;
  CBitmapInterface(const CBitmapInterface&) = delete;
  CBitmapInterface& operator=(const CBitmapInterface&) = delete;
};
