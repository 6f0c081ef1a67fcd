/*
 * Checks CBitmapBuffer's in-place operations: default and supplied palettes, including the
 * demotion of an all-grey palette to a grey format, and SetPixel packing and blend modes. It also
 * covers alpha premultiplication over a clamped rectangle, MakeOpaque, SwapRedBlue, FlipVertical,
 * the size limits and re-creating the buffer. Pixels are set and read through little-endian
 * helpers, so expected values can be written as whole words.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/CBitmapBuffer.h"

namespace {

uint32_t Pixel32(const CBitmapInterface& b, int x, int y) {
  const uint8_t* p = b.Row(y) + 4 * x;
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// Copies the word's bytes in host order, which matches Pixel32 on a little-endian host.
void SetPixel32(CBitmapInterface& b, int x, int y, uint32_t v) { std::memcpy(b.Row(y) + 4 * x, &v, 4); }

uint16_t Pixel16(const CBitmapInterface& b, int x, int y) {
  const uint8_t* p = b.Row(y) + 2 * x;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Stores the low byte first, the order Pixel16 reads.
void SetPixel16(CBitmapInterface& b, int x, int y, uint16_t v) {
  b.Row(y)[2 * x] = static_cast<uint8_t>(v);
  b.Row(y)[2 * x + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(BitmapPalette, DefaultPalettesAreGreyRamps) {
  CBitmapBuffer grey4(1, 1, PF_GREY4, nullptr);
  // Sixteen steps of 0x11 run from 0 to 0xFF in each channel.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(grey4.GetPaletteEntry(static_cast<uint8_t>(i)), 0x111111u * i);
  CBitmapBuffer grey2(1, 1, PF_GREY2, nullptr);
  // Two bits give four levels in steps of 0x55.
  EXPECT_EQ(grey2.GetPaletteEntry(1), 0x555555u);
  EXPECT_EQ(grey2.GetPaletteEntry(3), 0xFFFFFFu);
  CBitmapBuffer grey1(1, 1, PF_INDEX1, nullptr);
  EXPECT_EQ(grey1.GetPaletteEntry(1), 0xFFFFFFu);
  CBitmapBuffer grey8(1, 1, PF_GREY8, nullptr);
  EXPECT_EQ(grey8.GetPaletteEntry(200), 0xC8C8C8u);
  // Every palette holds 256 entries: an index past the format's range reads 0.
  EXPECT_EQ(grey1.GetPaletteEntry(255), 0u);
}

TEST(BitmapPalette, EntriesAreStoredWithRedAndBlueExchanged) {
  CBitmapBuffer b(1, 1, PF_INDEX8, nullptr);
  b.SetPaletteEntry(7, 0x80332211u);  // 0x00BBGGRR with a reserved byte
  uint32_t raw = 0;
  // The stored word has red and blue exchanged while the reserved byte keeps its place.
  // GetPaletteEntryOut undoes the exchange both in its return value and in its out parameter.
  b.GetPaletteEntryRaw(7, raw);
  EXPECT_EQ(raw, 0x80112233u);
  uint32_t out = 0;
  EXPECT_EQ(b.GetPaletteEntryOut(7, out), 0x80332211u);
  EXPECT_EQ(out, 0x80332211u);
}

TEST(BitmapPalette, GreyPaletteDemotesIndexedFormat) {
  uint32_t ramp[256];
  for (int i = 0; i < 256; ++i) ramp[i] = 0x010101u * i;
  CBitmapBuffer b(2, 2, PF_INDEX8, ramp);
  // All 256 entries have equal channels, so the indexed format becomes grey; one coloured entry at
  // index 10 keeps it indexed.
  EXPECT_EQ(b.format, PF_GREY8);
  ramp[10] = 0x0000FF;
  CBitmapBuffer coloured(2, 2, PF_INDEX8, ramp);
  EXPECT_EQ(coloured.format, PF_INDEX8);
  uint32_t four[4] = {0, 0x555555, 0xAAAAAA, 0xFFFFFF};
  CBitmapBuffer two(2, 2, PF_INDEX2, four);
  EXPECT_EQ(two.format, PF_GREY2);
}

TEST(BitmapSetPixel, PacksEachFormat) {
  CBitmapBuffer nibbles(4, 2, PF_INDEX4, nullptr);
  // Pixel 0 takes the high nibble and pixel 1 the low one, so 5 and A make 0x5A.
  nibbles.SetPixel(1, 0, 0xA);
  nibbles.SetPixel(0, 0, 0x5);
  EXPECT_EQ(nibbles.Row(0)[0], 0x5A);
  // Column 4 of a 4-wide bitmap and negative coordinates are ignored, leaving every byte as it
  // was.
  nibbles.SetPixel(4, 0, 0xF);
  nibbles.SetPixel(0, -1, 0xF);
  nibbles.SetPixel(-1, 0, 0xF);
  EXPECT_EQ(nibbles.Row(0)[0], 0x5A);
  EXPECT_EQ(nibbles.Row(0)[2], 0);
  EXPECT_EQ(nibbles.Row(1)[0], 0);

  CBitmapBuffer bits(9, 1, PF_GREY1, nullptr);
  bits.SetPixel(0, 0, 1);
  // Pixel 8 of a 1-bit row is the top bit of byte 1.
  bits.SetPixel(8, 0, 1);
  EXPECT_EQ(bits.Row(0)[0], 0x80);
  EXPECT_EQ(bits.Row(0)[1], 0x80);

  CBitmapBuffer twos(4, 1, PF_INDEX2, nullptr);
  twos.SetPixel(2, 0, 3);
  // Pixel 2 of a 2-bit row occupies bits 3 and 2, so value 3 gives 0x0C.
  EXPECT_EQ(twos.Row(0)[0], 0x0C);

  CBitmapBuffer rgb565(1, 1, PF_R5G6B5, nullptr);
  rgb565.SetPixel(0, 0, 0xFFFF8040u);
  // Red 0xFF keeps its top five bits, 0x1F; green 0x80 keeps its top six, 0x20; blue 0x40 keeps
  // its top five, 0x08.
  EXPECT_EQ(Pixel16(rgb565, 0, 0), (0x1F << 11) | (0x20 << 5) | 0x08);
  CBitmapBuffer argb1555(1, 1, PF_A1R5G5B5, nullptr);
  argb1555.SetPixel(0, 0, 0x80FF0000u);
  // Alpha 0x80 sets the top bit, and red 0xFF fills bits 10 to 14: 0x8000 | 0x7C00.
  EXPECT_EQ(Pixel16(argb1555, 0, 0), 0xFC00);
  CBitmapBuffer argb4444(1, 1, PF_A4R4G4B4, nullptr);
  argb4444.SetPixel(0, 0, 0x8899AABBu);
  EXPECT_EQ(Pixel16(argb4444, 0, 0), 0x89AB);
}

TEST(BitmapSetPixel, BlendModesOnThirtyTwoBits) {
  CBitmapBuffer b(1, 1, PF_A8R8G8B8, nullptr);
  b.SetPixel(0, 0, 0x80102030u);  // byte 0 from bits 16-23, byte 2 from bits 0-7
  EXPECT_EQ(Pixel32(b, 0, 0), 0x80302010u);
  b.blendMode = 1;
  b.SetPixel(0, 0, 0x80F00001u);
  // Blend mode 1 adds each byte and saturates. The stored 0x10, 0x20, 0x30, 0x80 plus the new
  // 0xF0, 0x00, 0x01, 0x80 give 0xFF, 0x20, 0x31, 0xFF.
  EXPECT_EQ(Pixel32(b, 0, 0), 0xFF3120FFu);
  b.blendMode = 2;
  SetPixel32(b, 0, 0, 0x00000000u);
  b.SetPixel(0, 0, 0xFF0000FFu);
  // Over a cleared pixel with full source alpha, mode 2 leaves red 0xFF and alpha 0xFF, the same
  // bytes a plain write stores.
  EXPECT_EQ(Pixel32(b, 0, 0), 0xFFFF0000u);
}

TEST(BitmapPremultiply, ScalesColourByAlpha) {
  CBitmapBuffer b(2, 1, PF_A8R8G8B8, nullptr);
  SetPixel32(b, 0, 0, 0x80FF8000u);
  SetPixel32(b, 1, 0, 0x00FFFFFFu);
  b.PremultiplyAlpha(0, 0, 2, 1);
  // Alpha 0x80 is 128, so red becomes 255 × 128 / 255 = 128, and green becomes 128 × 128 / 255 =
  // 64.25, truncated to 0x40. Alpha 0 clears every channel.
  EXPECT_EQ(Pixel32(b, 0, 0), 0x80804000u);
  EXPECT_EQ(Pixel32(b, 1, 0), 0x00000000u);

  CBitmapBuffer a1(2, 1, PF_A1R5G5B5, nullptr);
  SetPixel16(a1, 0, 0, 0x7FFF);
  SetPixel16(a1, 1, 0, 0x8001);
  a1.PremultiplyAlpha(0, 0, 2, 1);
  // With one alpha bit, a clear bit zeroes the colour and a set bit leaves it alone.
  EXPECT_EQ(Pixel16(a1, 0, 0), 0x0000);
  EXPECT_EQ(Pixel16(a1, 1, 0), 0x8001);

  CBitmapBuffer a4(1, 1, PF_A4R4G4B4, nullptr);
  SetPixel16(a4, 0, 0, 0x8F84);
  // Alpha nibble 8 widens to 136. Red F widens to 255 and gives 136, then 136 >> 4 = 8. Green 8
  // gives 136 × 136 / 255 = 72, then 72 >> 4 = 4. Blue 4 gives 136 × 68 / 255 = 36, then 36 >> 4 =
  // 2.
  a4.PremultiplyAlpha(0, 0, 1, 1);
  // nibble c becomes floor(136 * 17c / 255) >> 4
  EXPECT_EQ(Pixel16(a4, 0, 0), 0x8842);
}

TEST(BitmapPremultiply, CornersAreOrderedAndClamped) {
  CBitmapBuffer b(3, 2, PF_A8R8G8B8, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPixel32(b, x, y, 0x00FFFFFFu);
  b.PremultiplyAlpha(100, 1, 1, 0);  // swapped and past the width: columns 1..2 of row 0
  EXPECT_EQ(Pixel32(b, 0, 0), 0x00FFFFFFu);
  EXPECT_EQ(Pixel32(b, 1, 0), 0u);
  EXPECT_EQ(Pixel32(b, 2, 0), 0u);
  EXPECT_EQ(Pixel32(b, 1, 1), 0x00FFFFFFu);
  // Corners far outside on both sides clamp to the whole bitmap, so the row left untouched before
  // is cleared too.
  b.PremultiplyAlpha(-5, -5, 1000, 1000);
  EXPECT_EQ(Pixel32(b, 0, 1), 0u);
}

TEST(BitmapMakeOpaque, SetsAlphaAndPromotesFormats) {
  CBitmapBuffer x8(3, 2, PF_X8R8G8B8, nullptr);
  SetPixel32(x8, 2, 1, 0x00123456u);
  x8.MakeOpaque();
  EXPECT_EQ(x8.format, PF_A8R8G8B8);
  EXPECT_EQ(Pixel32(x8, 2, 1), 0xFF123456u);
  // MakeOpaque sets alpha on every pixel, including the untouched ones.
  EXPECT_EQ(Pixel32(x8, 0, 0), 0xFF000000u);

  CBitmapBuffer x1(1, 1, PF_X1R5G5B5, nullptr);
  x1.MakeOpaque();
  EXPECT_EQ(x1.format, PF_A1R5G5B5);
  EXPECT_EQ(Pixel16(x1, 0, 0), 0x8000);

  CBitmapBuffer a4(1, 1, PF_A4R4G4B4, nullptr);
  a4.MakeOpaque();
  EXPECT_EQ(Pixel16(a4, 0, 0), 0xF000);

  CBitmapBuffer r565(1, 1, PF_R5G6B5, nullptr);
  r565.MakeOpaque();
  // R5G6B5 has no alpha field, so both the format and the pixel stay as they were.
  EXPECT_EQ(r565.format, PF_R5G6B5);
  EXPECT_EQ(Pixel16(r565, 0, 0), 0);
}

TEST(BitmapSwapRedBlue, ExchangesChannelsWhereThereAreThree) {
  CBitmapBuffer rgb(2, 1, PF_R8G8B8, nullptr);
  const uint8_t px[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(rgb.Row(0), px, 6);
  // Bytes 0 and 2 of each 3-byte pixel change places.
  rgb.SwapRedBlue();
  const uint8_t want[6] = {3, 2, 1, 6, 5, 4};
  EXPECT_EQ(std::memcmp(rgb.Row(0), want, 6), 0);

  CBitmapBuffer deep(1, 1, PF_R16G16B16, nullptr);
  const uint8_t samples[6] = {0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2};
  std::memcpy(deep.Row(0), samples, 6);
  deep.SwapRedBlue();
  const uint8_t swapped[6] = {0xC1, 0xC2, 0xB1, 0xB2, 0xA1, 0xA2};
  // At 16 bits per channel, the two-byte red and blue samples move whole, and each keeps its byte
  // order.
  EXPECT_EQ(std::memcmp(deep.Row(0), swapped, 6), 0);

  // Grey and alpha at 16 bits has no red or blue: left alone.
  CBitmapBuffer greyAlpha(1, 1, PF_GREY16_ALPHA16, nullptr);
  const uint8_t ga[4] = {1, 2, 3, 4};
  std::memcpy(greyAlpha.Row(0), ga, 4);
  greyAlpha.SwapRedBlue();
  EXPECT_EQ(std::memcmp(greyAlpha.Row(0), ga, 4), 0);

  CBitmapBuffer ten(1, 1, PF_X2R10G10B10, nullptr);
  SetPixel32(ten, 0, 0, 0xC0000000u | (0x3FFu << 20) | (0x155u << 10) | 0x001u);
  ten.SwapRedBlue();
  // The 10-bit red and blue fields exchange, while the top two bits and green stay.
  EXPECT_EQ(Pixel32(ten, 0, 0), 0xC0000000u | (0x001u << 20) | (0x155u << 10) | 0x3FFu);

  CBitmapBuffer small(2, 1, PF_R5G6B5, nullptr);
  SetPixel16(small, 0, 0, 0x1234);
  small.SwapRedBlue();
  // 5-6-5 pixels are left alone.
  EXPECT_EQ(Pixel16(small, 0, 0), 0x1234);
}

TEST(BitmapFlipVertical, ExchangesRows) {
  CBitmapBuffer b(1, 3, PF_GREY8, nullptr);
  b.Row(0)[0] = 1;
  b.Row(1)[0] = 2;
  b.Row(2)[0] = 3;
  b.FlipVertical();
  EXPECT_EQ(b.Row(0)[0], 3);
  EXPECT_EQ(b.Row(1)[0], 2);
  EXPECT_EQ(b.Row(2)[0], 1);
}

TEST(BitmapBuffer, RefusesSizesBeyondTheLimits) {
  CBitmapBuffer negative(-1, 5, PF_A8R8G8B8, nullptr);
  EXPECT_EQ(negative.pixels, nullptr);
  CBitmapBuffer huge(40000, 40000, PF_A8R8G8B8, nullptr);
  EXPECT_EQ(huge.pixels, nullptr);
  // 32768 × 32768 × 4 bytes is 2^32, past what 32 bits hold.
  CBitmapBuffer tooManyBytes(32768, 32768, PF_A8R8G8B8, nullptr);
  EXPECT_EQ(tooManyBytes.pixels, nullptr);
  // An empty 0 by 0 buffer still gets a pixel pointer.
  CBitmapBuffer empty(0, 0, PF_A8R8G8B8, nullptr);
  EXPECT_NE(empty.pixels, nullptr);
  CBitmapBuffer none(4, 4, PF_NONE, nullptr);
  EXPECT_EQ(none.pixels, nullptr);
}

TEST(BitmapBuffer, CreateAgainReplacesTheBitmap) {
  CBitmapBuffer b(4, 4, PF_A8R8G8B8, nullptr);
  b.Row(0)[0] = 9;
  b.Create(2, 3, PF_INDEX8, nullptr);
  EXPECT_EQ(b.format, PF_INDEX8);  // a default palette is not demoted
  // Two 1-byte pixels take 2 bytes, rounded up to a pitch of 4, and the old byte 9 is gone because
  // the new pixels read zero.
  EXPECT_EQ(b.pitch, 4);
  EXPECT_EQ(b.Row(0)[0], 0);
  ASSERT_NE(b.palette, nullptr);
}

}  // namespace
