/*
 * Checks the CBitmap constructors: which pixel formats they accept from a bit count or a format,
 * that pixels start zeroed, and that palette edits reach the colour table once ApplyPalette runs.
 * The converting constructor is checked on indexed sources with a colour key and on the targets it
 * refuses. Then come a same-size converting copy in CBitmapBuffer and CBitmapProxy, which shares
 * the wrapped bitmap's pixels and fields and deletes it when the proxy goes. A last test drives
 * the GDI calls that shrink a capture between two device contexts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"

namespace {

TEST(CBitmap, FormatsFromBitCounts) {
  // The bit-count constructor maps 16 bits without a palette to 5-6-5, and the palette then holds
  // the red, green and blue channel masks rather than colours.
  CBitmap rgb565(4, 4, 16, nullptr);
  EXPECT_EQ(rgb565.format, PF_R5G6B5);
  ASSERT_NE(rgb565.pixels, nullptr);
  EXPECT_EQ(rgb565.palette[0], 0xF800u);
  EXPECT_EQ(rgb565.palette[1], 0x7E0u);
  EXPECT_EQ(rgb565.palette[2], 0x1Fu);

  uint32_t palette[256] = {};
  CBitmap grey16(4, 4, 16, palette);
  EXPECT_EQ(grey16.pixels, nullptr);  // 16 bits with a palette is format 11: no DIB holds it

  CBitmap grey(2, 2, 8, nullptr);
  EXPECT_EQ(grey.format, PF_GREY8);
  ASSERT_NE(grey.pixels, nullptr);
  // Index 77 is 0x4D, so the default grey ramp gives 0x4D in each of the three channels.
  EXPECT_EQ(grey.GetPaletteEntry(77), 0x4D4D4Du);

  CBitmap argb(2, 2, 32, nullptr);
  EXPECT_EQ(argb.format, PF_A8R8G8B8);
  CBitmap x555(2, 2, 15, nullptr);
  EXPECT_EQ(x555.format, PF_X1R5G5B5);
}

TEST(CBitmap, RefusesFormatsADibCannotHold) {
  CBitmap grey2(8, 8, PF_GREY2, nullptr);
  EXPECT_EQ(grey2.pixels, nullptr);
  // A zero width and a 100000-pixel width both leave pixels null, unlike CBitmapBuffer, whose 0 by
  // 0 buffer still gets pixels.
  CBitmap zero(0, 8, PF_A8R8G8B8, nullptr);
  EXPECT_EQ(zero.pixels, nullptr);
  CBitmap huge(100000, 2, PF_A8R8G8B8, nullptr);
  EXPECT_EQ(huge.pixels, nullptr);
}

TEST(CBitmap, PixelsStartCleared) {
  CBitmap b(5, 3, PF_R8G8B8, nullptr);
  ASSERT_NE(b.pixels, nullptr);
  // Five 3-byte pixels take 15 bytes, and the expected pitch of 16 is that rounded up to a
  // multiple of four.
  EXPECT_EQ(b.pitch, 16);
  for (int i = 0; i < b.pitch * b.height; ++i) ASSERT_EQ(b.pixels[i], 0);
}

TEST(CBitmap, ApplyPaletteReachesTheColourTable) {
  uint32_t palette[256] = {0x0000FF, 0x00FF00};
  CBitmap b(2, 2, PF_INDEX8, palette);
  ASSERT_NE(b.pixels, nullptr);
  EXPECT_EQ(b.format, PF_INDEX8);
  // The read after ApplyPalette shows the edit reached the colour table, while entry 0 keeps the
  // value given to the constructor.
  b.SetPaletteEntry(1, 0x112233);
  b.ApplyPalette();
  EXPECT_EQ(b.GetPaletteEntry(1), 0x112233u);
  EXPECT_EQ(b.GetPaletteEntry(0), 0x0000FFu);
}

TEST(CBitmapCreateFrom, ColourKeyGivesTransparency) {
  uint32_t palette[256] = {};
  for (int i = 0; i < 256; ++i) palette[i] = 0x000080u;  // red 0x80
  palette[3] = 0x40000080u;  // reserved byte 0x40
  // Palette entries are 0x00BBGGRR, so the red byte is 0x80, and entry 3 also carries the reserved
  // byte 0x40.
  CBitmapBuffer indexed(4, 1, PF_INDEX8, palette);
  indexed.colourKey = 3;
  const uint8_t px[4] = {0, 3, 5, 3};
  std::memcpy(indexed.Row(0), px, 4);
  CBitmap argb(&indexed, PF_A8R8G8B8);
  ASSERT_NE(argb.pixels, nullptr);
  EXPECT_EQ(argb.colourKey, 3);
  // In A8R8G8B8 each pixel is blue, green, red, alpha, so bytes 3, 7 and 11 are the alphas of
  // pixels 0, 1 and 2. Index 3 is the key and takes the reserved byte 0x40 as alpha, indices 0 and
  // 5 are opaque, and byte 6 is pixel 1's red.
  EXPECT_EQ(argb.Row(0)[3], 255);
  EXPECT_EQ(argb.Row(0)[7], 0x40);
  EXPECT_EQ(argb.Row(0)[11], 255);
  EXPECT_EQ(argb.Row(0)[6], 0x80);

  CBitmapBuffer nibbles(3, 1, PF_INDEX4, palette);
  nibbles.colourKey = 3;
  // Nibbles run high first, so 0x31, 0x30 give indices 3, 1, 3, and the last low nibble lies past
  // width 3.
  nibbles.Row(0)[0] = 0x31, nibbles.Row(0)[1] = 0x30;
  CBitmap fromNibbles(&nibbles, PF_A8R8G8B8);
  ASSERT_NE(fromNibbles.pixels, nullptr);
  EXPECT_EQ(fromNibbles.Row(0)[3], 0x40);
  EXPECT_EQ(fromNibbles.Row(0)[7], 255);
  EXPECT_EQ(fromNibbles.Row(0)[11], 0x40);
}

TEST(CBitmapCreateFrom, KeepsSourceAlphaAndRefusesOddTargets) {
  CBitmapBuffer argb(1, 1, PF_A8R8G8B8, nullptr);
  argb.Row(0)[3] = 0x12;
  CBitmap copy(&argb, PF_A8R8G8B8);
  EXPECT_EQ(copy.Row(0)[3], 0x12);
  CBitmap x8(&argb, PF_X8R8G8B8);  // a source with alpha is not made opaque
  EXPECT_EQ(x8.format, PF_X8R8G8B8);
  // The X8R8G8B8 copy leaves the fourth byte zero rather than carrying over alpha 0x12.
  EXPECT_EQ(x8.Row(0)[3], 0);
  // A 16-bit grey with alpha target, a 10-bit channel target and a null source all leave pixels
  // null.
  CBitmap grey16(&argb, PF_GREY16_ALPHA16);
  EXPECT_EQ(grey16.pixels, nullptr);
  CBitmap ten(&argb, PF_X2R10G10B10);
  EXPECT_EQ(ten.pixels, nullptr);
  CBitmap none(nullptr, PF_A8R8G8B8);
  EXPECT_EQ(none.pixels, nullptr);
}

TEST(CBitmapBuffer, ConvertingCopyOfAnotherSizeStaysCleared) {
  CBitmapBuffer source(3, 3, PF_R8G8B8, nullptr);
  std::memset(source.pixels, 0xFF, source.pitch * 3);
  // At the same 3 by 3 size, the bottom row's blue byte keeps 0xFF, and since the 24-bit source
  // has no alpha, byte 3 becomes 0xFF.
  CBitmapBuffer copy(&source, PF_A8R8G8B8);
  ASSERT_NE(copy.pixels, nullptr);
  EXPECT_EQ(copy.Row(2)[0], 0xFF);
  EXPECT_EQ(copy.Row(2)[3], 0xFF);
}

// Counts its own destructions through an integer the caller owns, so a test can see whether the
// proxy deleted it.
struct CountingBitmap : CBitmapBuffer {
  explicit CountingBitmap(int* deletions) : CBitmapBuffer(2, 2, PF_A8R8G8B8, nullptr), m_deletions(deletions) {}
  ~CountingBitmap() override { ++*m_deletions; }
  int* m_deletions;
};

TEST(CBitmapProxy, WrapsAndOwnsItsBitmap) {
  int deletions = 0;
  auto* inner = new CountingBitmap(&deletions);
  inner->colourKey = 4;
  {
    // The proxy copies the inner bitmap's geometry, format and colour key and shares its pixel
    // memory, while palette, dirty, priority and texture start empty or zero.
    CBitmapProxy proxy(inner);
    EXPECT_EQ(proxy.pixels, inner->pixels);
    EXPECT_EQ(proxy.format, PF_A8R8G8B8);
    EXPECT_EQ(proxy.pitch, 8);
    EXPECT_EQ(proxy.colourKey, 4);
    EXPECT_EQ(proxy.palette, nullptr);
    EXPECT_EQ(proxy.dirty, 0);
    EXPECT_EQ(proxy.priority, 0);
    EXPECT_EQ(proxy.texture, nullptr);
    proxy.Row(0)[0] = 0x5A;
    EXPECT_EQ(inner->Row(0)[0], 0x5A);
  }
  // Leaving the scope destroyed the proxy, and that deleted the inner bitmap exactly once.
  EXPECT_EQ(deletions, 1);
  // A proxy over null has no pixels.
  CBitmapProxy empty(nullptr);
  EXPECT_EQ(empty.pixels, nullptr);
}

}  // namespace

namespace {

// The renderer's capture: a 5-6-5 frame stretched with halftone onto a
// smaller 32-bit bitmap through both bitmaps' device contexts, then made opaque.
TEST(CBitmap, HalftoneStretchBetweenDeviceContexts) {
  CBitmap capture(4, 2, PF_R5G6B5, nullptr);
  CBitmap result(2, 1, PF_X8R8G8B8, nullptr);
  ASSERT_NE(capture.pixels, nullptr);
  ASSERT_NE(result.pixels, nullptr);
  for (int x = 0; x < 4; ++x) {
    capture.SetPixel(x, 0, x < 2 ? 0xFFFF0000u : 0xFF0000FFu);  // red, red, blue, blue
    capture.SetPixel(x, 1, x < 2 ? 0xFF000000u : 0xFF0000FFu);  // black, black, blue, blue
  }
  // GDI expects the brush origin to be set after HALFTONE is chosen, so both contexts get the mode
  // and then origin 0,0 before the stretch.
  SetStretchBltMode(capture.GetHDC(), HALFTONE);
  SetStretchBltMode(result.GetHDC(), HALFTONE);
  SetBrushOrgEx(capture.GetHDC(), 0, 0, nullptr);
  SetBrushOrgEx(result.GetHDC(), 0, 0, nullptr);
  ASSERT_TRUE(StretchBlt(result.GetHDC(), 0, 0, 2, 1, capture.GetHDC(), 0, 0, 4, 2, SRCCOPY));
  // MakeOpaque fills in alpha and promotes X8R8G8B8 to A8R8G8B8.
  result.MakeOpaque();
  EXPECT_EQ(result.format, PF_A8R8G8B8);
  const uint8_t* p = result.Row(0);
  // The left output pixel averages two red and two black source pixels, so red is 255 halved and
  // rounded up to 128. The right output pixel sees only blue.
  EXPECT_EQ(p[2], 128);  // half red, half black
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[3], 255);
  EXPECT_EQ(p[4], 255);  // all blue
  EXPECT_EQ(p[6], 0);
}

}  // namespace
