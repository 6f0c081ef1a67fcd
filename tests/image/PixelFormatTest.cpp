/*
 * Checks the PixelFormat tables and helpers that CBitmapBuffer relies on: row pitch and bytes per
 * pixel per format, lookup by bit depth, the nearest DIB format, answers outside the table range,
 * 8-bit colour arithmetic and grey-ramp palette checks.
 */
#include <gtest/gtest.h>

#include "image/CBitmapBuffer.h"
#include "image/PixelFormat.h"

namespace {

struct PitchCase {
  PixelFormat format;
  int width;
  int pitch;
};

// Each expected pitch is the row's bytes rounded up to a multiple of 4. For example, GREY1 at
// width 33 is 33 bits, so 5 bytes, so 8; R5G6B5 at width 3 is 6 bytes, so 8.
TEST(PixelFormat, PitchByFormatAndWidth) {
  const PitchCase cases[] = {
      {PF_R8G8B8, 1, 4},    {PF_GREY1, 3, 4},       {PF_A8R8G8B8, 5, 20}, {PF_GREY1, 33, 8},
      {PF_GREY2, 17, 8},    {PF_INDEX4, 9, 8},      {PF_GREY8, 5, 8},     {PF_R5G6B5, 3, 8},
      {PF_R8G8B8, 3, 12},   {PF_R16G16B16, 1, 8},   {PF_A16R16G16B16, 3, 24},
  };
  for (const auto& c : cases) {
    CBitmapBuffer bitmap(c.width, 2, c.format, nullptr);
    EXPECT_EQ(bitmap.pitch, c.pitch) << "format " << c.format << " width " << c.width;
    // bytesPerPixel is bits >> 3, so it is 0 for formats below 8 bits such as GREY1.
    EXPECT_EQ(bitmap.bytesPerPixel, PixelFormat_BitsPerPixel(c.format) >> 3);
  }
}

TEST(PixelFormat, FromBitsAndNearestDib) {
  // At 16 bits the grey and alpha flags choose among three formats.
  EXPECT_EQ(PixelFormat_FromBits(16, true, false), PF_GREY16);
  EXPECT_EQ(PixelFormat_FromBits(16, false, false), PF_R5G6B5);
  EXPECT_EQ(PixelFormat_FromBits(16, true, true), PF_INDEX8_ALPHA8);
  // Depths with no format, 12, 0 and 65, give PF_NONE.
  EXPECT_EQ(PixelFormat_FromBits(12, false, false), PF_NONE);
  EXPECT_EQ(PixelFormat_FromBits(0, false, false), PF_NONE);
  EXPECT_EQ(PixelFormat_FromBits(65, false, false), PF_NONE);
  EXPECT_EQ(PixelFormat_FromBits(32, false, false), PF_X8R8G8B8);
  EXPECT_EQ(PixelFormat_FromBits(64, false, true), PF_A16R16G16B16);
  // Each pair is a format number and the nearest DIB format expected for it; 8 and 16 map to
  // themselves.
  const PixelFormat nearest[][2] = {{3, 5}, {4, 6}, {9, 19}, {10, 19}, {17, 19}, {23, 19},
                                    {11, 7}, {21, 16}, {22, 16}, {8, 8}, {16, 16}};
  for (const auto& n : nearest) EXPECT_EQ(PixelFormat_NearestDibFormat(n[0]), n[1]) << n[0];
}

TEST(PixelFormat, TablesAnswerNothingOutsideTheRange) {
  // 0, 24, 1000 and the largest value all answer 0 or false from every table checked.
  for (PixelFormat f : {0u, 24u, 1000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(PixelFormat_BitsPerPixel(f), 0);
    EXPECT_FALSE(PixelFormat_HasAlpha(f));
    EXPECT_FALSE(PixelFormat_IsDibCompatible(f));
    EXPECT_EQ(PixelFormat_RedMask(f), 0u);
  }
  // A16R16G16B16 reports an alpha mask of 0 though its alpha shift is 48.
  EXPECT_EQ(PixelFormat_AlphaMask(PF_A16R16G16B16), 0u);
  EXPECT_EQ(PixelFormat_AlphaShift(PF_A16R16G16B16), 48);
  EXPECT_EQ(PixelFormat_GreenBits(PF_R5G6B5), 6);
  EXPECT_EQ(PixelFormat_RedShift(PF_X2R10G10B10), 20);
}

TEST(PixelFormat, ColourArithmetic) {
  EXPECT_EQ(PixelFormat_Mul255(255, 255), 255);
  EXPECT_EQ(PixelFormat_Mul255(128, 255), 128);
  // Mul255 gives about a * b / 255: 128 * 128 / 255 = 64.25, so 64.
  EXPECT_EQ(PixelFormat_Mul255(128, 128), 64);
  // With weight 255 Lerp8 returns the first value, with 0 the second.
  EXPECT_EQ(PixelFormat_Lerp8(200, 100, 255), 200);
  EXPECT_EQ(PixelFormat_Lerp8(200, 100, 0), 100);
  // The lowest byte and the third byte trade places, and the top byte is untouched.
  EXPECT_EQ(PixelFormat_SwapRB(0x11223344u), 0x11443322u);
  // The table must be built before it is read; [100][51] is 100 * 51 / 255 = 20.
  PixelFormat_BuildMulTable();
  EXPECT_EQ(g_PixelFormatMulTable[255][255], 255);
  EXPECT_EQ(g_PixelFormatMulTable[100][51], 20);
}

TEST(PixelFormat, GreyRampRecognition) {
  // Each entry has equal channels and none is lower than the one before; equal neighbours are
  // allowed.
  uint32_t ramp[4] = {0x000000, 0x555555, 0x555555, 0xFFFFFF};
  EXPECT_TRUE(PixelFormat_IsGreyRamp(ramp, 4));
  // A count of 0 is accepted as a ramp.
  EXPECT_TRUE(PixelFormat_IsGreyRamp(ramp, 0));
  uint32_t falling[2] = {0x101010, 0x0F0F0F};
  EXPECT_FALSE(PixelFormat_IsGreyRamp(falling, 2));
  uint32_t coloured[1] = {0x102010};
  EXPECT_FALSE(PixelFormat_IsGreyRamp(coloured, 1));
}

}  // namespace
