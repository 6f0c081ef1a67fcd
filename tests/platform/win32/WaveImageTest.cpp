/*
 * Tests PzeWaveImage_ClampSizes on RIFF wave images built by pzpack::WriteWave, using fixed byte
 * offsets to read and patch the little-endian size fields. It also checks the sample-rate range
 * that PzeWaveImage_RateIsPlayable accepts. Each clamp test depends on the layout in Wave's
 * comment matching what WriteWave writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pzpack/SoundWriter.h"
#include "win32/pze_waveimage.h"

namespace {

// Reads four bytes as little-endian; the top byte is cast to uint32_t so a byte of 0x80 or more is
// shifted as unsigned and does not reach int's sign bit.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Writes v low byte first; the vector must already hold at + 4 bytes.
void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// 8-bit mono, "fmt " at 12, "LIST" (5 bytes and a pad) at 36, "data" at 50.
std::vector<uint8_t> Wave() {
  // The 100 samples start at 58, after the 8-byte "data" header at 50, so the whole image is 158
  // bytes.
  return pzpack::WriteWave({8000, 1, 8}, std::vector<uint8_t>(100, 0x80),
                           {{"LIST", {'I', 'N', 'F', 'O', 'x'}}});
}

TEST(WaveImage, LeavesAConsistentImageAlone) {
  std::vector<uint8_t> image = Wave();
  // A copy kept for a byte-for-byte comparison, so any write to the image fails the test.
  const std::vector<uint8_t> before = image;
  PzeWaveImage_ClampSizes(image.data(), image.size());
  EXPECT_EQ(image, before);
}

TEST(WaveImage, CutsAnOverstatedRiffSizeAndDataSize) {
  std::vector<uint8_t> image = Wave();
  ASSERT_EQ(U32At(image, 50), 0x61746164u);  // "data"
  // 158 − 40 leaves 118 bytes, so "data" still claims 100 samples but only 60 remain after offset
  // 58.
  image.resize(image.size() - 40);           // a file cut short
  SetU32(image, 4, 0xFFFFFFFF);
  PzeWaveImage_ClampSizes(image.data(), image.size());
  // The RIFF size counts bytes after its 8-byte header, so it becomes 118 − 8 = 110. The data size
  // becomes 118 − 58 = 60.
  EXPECT_EQ(U32At(image, 4), image.size() - 8);
  EXPECT_EQ(U32At(image, 54), image.size() - 58);
  EXPECT_EQ(U32At(image, 40), 5u);  // the chunks that fit keep their sizes
}

TEST(WaveImage, CutsAChunkThatRunsPastTheEnd) {
  std::vector<uint8_t> image = Wave();
  SetU32(image, 40, 0xF0000000);  // "LIST" claims almost 4 GB
  PzeWaveImage_ClampSizes(image.data(), image.size());
  // LIST's body starts at 44, so its size is cut to what remains: 158 − 44 = 114, not back to 5.
  EXPECT_EQ(U32At(image, 40), image.size() - 44);
}

TEST(WaveImage, LeavesOtherDataAndTinyImagesAlone) {
  std::vector<uint8_t> other(40, 0xEE);
  // A RIFF header with nothing after it, 8 bytes in all, must come out unchanged.
  std::vector<uint8_t> tiny = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF};
  const std::vector<uint8_t> otherBefore = other, tinyBefore = tiny;
  PzeWaveImage_ClampSizes(other.data(), other.size());
  PzeWaveImage_ClampSizes(tiny.data(), tiny.size());
  EXPECT_EQ(other, otherBefore);
  EXPECT_EQ(tiny, tinyBefore);
}

TEST(WaveImage, PlayableRatesRunFrom100HzTo768kHz) {
  // Both ends, 100 and 768000, are accepted. One past each end, zero, negatives and a far larger
  // rate are rejected.
  for (int rate : {100, 8000, 44100, 768000}) EXPECT_TRUE(PzeWaveImage_RateIsPlayable(rate)) << rate;
  for (int rate : {0, -1, 99, 768001, 16'078'370}) EXPECT_FALSE(PzeWaveImage_RateIsPlayable(rate)) << rate;
}

}  // namespace
