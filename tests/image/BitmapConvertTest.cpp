/*
 * Checks CBitmapBuffer::ConvertFrom across formats: grey levels from colour, a 1-bit threshold,
 * where alpha comes from for each source, how channels widen and narrow, how indices are repacked
 * between indexed formats, palette lookups and 16-bit samples. It also checks the combinations
 * ConvertFrom refuses and the plain byte copy between equal formats. Each case builds a small
 * source, converts it into a destination of the same size, and reads the bytes back through
 * little-endian helpers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"

namespace {

// Joins a 32-bit pixel's four bytes little-endian, so memory bytes B, G, R, A read as 0xAARRGGBB.
uint32_t Pixel32(const CBitmapInterface& b, int x, int y) {
  const uint8_t* p = b.Row(y) + 4 * x;
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Pixel16(const CBitmapInterface& b, int x, int y) {
  const uint8_t* p = b.Row(y) + 2 * x;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// A one-pixel 24-bit source of the given red, green, blue.
struct Rgb : CBitmapBuffer {
  // Writes the channels in memory order: blue, green, red.
  Rgb(uint8_t r, uint8_t g, uint8_t b) : CBitmapBuffer(1, 1, PF_R8G8B8, nullptr) {
    Row(0)[0] = b;
    Row(0)[1] = g;
    Row(0)[2] = r;
  }
};

struct GreyCase {
  uint8_t r, g, b;
  uint8_t grey;
};

TEST(BitmapConvert, GreyLevelsFromColour) {
  const GreyCase cases[] = {{255, 255, 255, 255}, {255, 0, 0, 76}, {0, 255, 0, 149},
                            {0, 0, 255, 29},      {0, 0, 0, 0},    {128, 128, 128, 128}};
  for (const auto& c : cases) {
    Rgb source(c.r, c.g, c.b);
    CBitmapBuffer grey(1, 1, PF_GREY8, nullptr);
    ASSERT_TRUE(grey.ConvertFrom(&source));
    EXPECT_EQ(grey.Row(0)[0], c.grey) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(BitmapConvert, OneBitGreyThresholdAt128) {
  // Pixel 0 is grey 128 and pixel 1 is grey 127; the expected byte 0x80 sets only the first, most
  // significant bit.
  CBitmapBuffer source(2, 1, PF_A8R8G8B8, nullptr);
  const uint8_t px[8] = {128, 128, 128, 0, 127, 127, 127, 0};
  std::memcpy(source.Row(0), px, 8);
  CBitmapBuffer bits(2, 1, PF_GREY1, nullptr);
  ASSERT_TRUE(bits.ConvertFrom(&source));
  EXPECT_EQ(bits.Row(0)[0], 0x80);
}

TEST(BitmapConvert, AlphaFromEachSource) {
  Rgb rgb(1, 2, 3);
  CBitmapBuffer out(1, 1, PF_A8R8G8B8, nullptr);
  ASSERT_TRUE(out.ConvertFrom(&rgb));
  // A 24-bit source has no alpha, so the result is opaque: 0xFF above red 1, green 2, blue 3.
  EXPECT_EQ(Pixel32(out, 0, 0), 0xFF010203u);

  CBitmapBuffer x555(1, 1, PF_X1R5G5B5, nullptr);
  x555.Row(0)[0] = 0xFF, x555.Row(0)[1] = 0xFF;  // bit 15 set, but 12 has no alpha
  CBitmapBuffer out2(1, 1, PF_A8R8G8B8, nullptr);
  ASSERT_TRUE(out2.ConvertFrom(&x555));
  EXPECT_EQ(Pixel32(out2, 0, 0), 0x00FFFFFFu);

  // Unlike ConvertFrom, the CBitmap converting constructor gives the same source full alpha.
  CBitmap opaque(&x555, PF_A8R8G8B8);
  ASSERT_NE(opaque.pixels, nullptr);
  EXPECT_EQ(Pixel32(opaque, 0, 0), 0xFFFFFFFFu);
}

TEST(BitmapConvert, ChannelExpansionAndTruncation) {
  CBitmapBuffer r565(1, 1, PF_R5G6B5, nullptr);
  r565.Row(0)[0] = 0x10, r565.Row(0)[1] = 0x84;  // 0x8410: r 16, g 32, b 16
  CBitmapBuffer out(1, 1, PF_A8R8G8B8, nullptr);
  ASSERT_TRUE(out.ConvertFrom(&r565));
  // The expected channels match the value times 255 over the channel maximum, rounded down. Red 16
  // gives 16 × 255 / 31 = 131.6, so 131; green 32 gives 32 × 255 / 63 = 129.5, so 129.
  EXPECT_EQ(Pixel32(out, 0, 0) & 0xFFFFFF, (131u << 16) | (129u << 8) | 131u);

  CBitmapBuffer argb(2, 1, PF_A8R8G8B8, nullptr);
  const uint32_t px[2] = {0x8899AABBu, 0x7FFFFFFFu};
  std::memcpy(argb.Row(0), px, 8);
  CBitmapBuffer a4(2, 1, PF_A4R4G4B4, nullptr);
  ASSERT_TRUE(a4.ConvertFrom(&argb));
  // Narrowing keeps each channel's top nibble: 0x88, 0x99, 0xAA, 0xBB give 8, 9, A, B.
  EXPECT_EQ(Pixel16(a4, 0, 0), 0x89AB);
  CBitmapBuffer a1(2, 1, PF_A1R5G5B5, nullptr);
  ASSERT_TRUE(a1.ConvertFrom(&argb));
  EXPECT_EQ(Pixel16(a1, 0, 0) & 0x8000, 0x8000);  // alpha 0x88 >= 128
  EXPECT_EQ(Pixel16(a1, 1, 0), 0x7FFF);           // alpha 0x7F < 128
  CBitmapBuffer x8(2, 1, PF_X8R8G8B8, nullptr);
  ASSERT_TRUE(x8.ConvertFrom(&argb));
  // The X8 target zeroes the top byte, and converting back carries whatever that byte holds, here
  // 0x42, into alpha.
  EXPECT_EQ(Pixel32(x8, 0, 0), 0x0099AABBu);
  CBitmapBuffer back(2, 1, PF_A8R8G8B8, nullptr);
  x8.Row(0)[3] = 0x42;
  ASSERT_TRUE(back.ConvertFrom(&x8));
  EXPECT_EQ(Pixel32(back, 0, 0), 0x4299AABBu);
}

TEST(BitmapConvert, IndicesAreRepackedNotLookedUp) {
  uint32_t palette[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
  CBitmapBuffer two(4, 1, PF_INDEX2, palette);
  // 0x1B is 00 01 10 11 in binary, with the first pixel in the top two bits.
  two.Row(0)[0] = 0x1B;  // 0, 1, 2, 3
  uint32_t eight[256] = {0xABCDEF};
  CBitmapBuffer wide(4, 1, PF_INDEX8, eight);
  ASSERT_TRUE(wide.ConvertFrom(&two));
  EXPECT_EQ(wide.Row(0)[0], 0);
  EXPECT_EQ(wide.Row(0)[3], 3);
  EXPECT_EQ(wide.GetPaletteEntry(0), 0xABCDEFu);  // the destination keeps its palette

  CBitmapBuffer narrow(4, 1, PF_INDEX1, nullptr);
  // INDEX1 holds one bit per pixel against the source's two, so the conversion fails.
  EXPECT_FALSE(narrow.ConvertFrom(&two));  // fewer colour bits than the source
}

TEST(BitmapConvert, PaletteColoursAndReservedByteAsAlpha) {
  uint32_t palette[16] = {0x80332211u, 0x00FFFFFFu};
  CBitmapBuffer nib(3, 1, PF_INDEX4, palette);
  nib.Row(0)[0] = 0x01, nib.Row(0)[1] = 0x10;
  CBitmapBuffer out(3, 1, PF_A8R8G8B8, nullptr);
  ASSERT_TRUE(out.ConvertFrom(&nib));
  // Entry 0x80332211 holds red 0x11 in its low byte and reserved 0x80 on top, and that reserved
  // byte becomes alpha. Pixels 1 and 2 use entry 1, whose reserved byte 0 makes them transparent.
  EXPECT_EQ(Pixel32(out, 0, 0), 0x80112233u);
  EXPECT_EQ(Pixel32(out, 1, 0), 0x00FFFFFFu);
  EXPECT_EQ(Pixel32(out, 2, 0), 0x00FFFFFFu);
}

TEST(BitmapConvert, SixteenBitSamplesUseTheirHighByte) {
  CBitmapBuffer deep(1, 1, PF_A16R16G16B16, nullptr);
  const uint8_t px[8] = {0x12, 0x99, 0x34, 0x99, 0x56, 0x99, 0x78, 0x99};
  std::memcpy(deep.Row(0), px, 8);
  CBitmapBuffer out(1, 1, PF_A8R8G8B8, nullptr);
  ASSERT_TRUE(out.ConvertFrom(&deep));
  // Each two-byte sample's first byte in memory is taken as its high byte, and the samples fill
  // blue, green, red and alpha in that order.
  EXPECT_EQ(Pixel32(out, 0, 0), 0x78563412u);

  CBitmapBuffer grey16(2, 1, PF_GREY16, nullptr);
  grey16.Row(0)[0] = 0xAB, grey16.Row(0)[1] = 0x01;
  CBitmapBuffer grey8(2, 1, PF_GREY8, nullptr);
  ASSERT_TRUE(grey8.ConvertFrom(&grey16));
  EXPECT_EQ(grey8.Row(0)[0], 0xAB);

  CBitmapBuffer ga(1, 1, PF_GREY16_ALPHA16, nullptr);
  const uint8_t gap[4] = {0x40, 0x00, 0xC0, 0x00};
  std::memcpy(ga.Row(0), gap, 4);
  CBitmapBuffer gaOut(1, 1, PF_A8R8G8B8, nullptr);
  ASSERT_TRUE(gaOut.ConvertFrom(&ga));
  // Grey 0x40 fills all three colour channels, and 0xC0 becomes alpha.
  EXPECT_EQ(Pixel32(gaOut, 0, 0), 0xC0404040u);
}

TEST(BitmapConvert, RefusedCombinations) {
  Rgb rgb(1, 2, 3);
  for (PixelFormat indexed : {PF_INDEX1, PF_INDEX2, PF_INDEX4, PF_INDEX8, PF_INDEX8_ALPHA8}) {
    CBitmapBuffer dst(1, 1, indexed, nullptr);
    // Each listed indexed destination refuses a colour source.
    EXPECT_FALSE(dst.ConvertFrom(&rgb)) << indexed;
  }
  CBitmapBuffer other(2, 1, PF_R8G8B8, nullptr);
  // A size mismatch, 2 by 1 against 1 by 1, fails, and so does a null source.
  EXPECT_FALSE(other.ConvertFrom(&rgb));
  EXPECT_FALSE(other.ConvertFrom(nullptr));
}

TEST(BitmapConvert, SameFormatCopiesBytes) {
  CBitmapBuffer a(3, 2, PF_R5G6B5, nullptr), b(3, 2, PF_R5G6B5, nullptr);
  for (int i = 0; i < a.pitch * 2; ++i) a.pixels[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(b.ConvertFrom(&a));
  // The comparison covers full pitches, so the padding bytes past the third pixel must match too.
  EXPECT_EQ(std::memcmp(a.pixels, b.pixels, a.pitch * 2), 0);
}

}  // namespace
