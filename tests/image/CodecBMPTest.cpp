/*
 * Checks CCodecBMP on BMP files built byte by byte: row order, the pixel format chosen from bit
 * count, compression and masks, and the palette tables of Windows and OS/2 headers. It also covers
 * oversized colour counts, run-length decoding at 8 and 4 bits, the status left after malformed
 * input, and writing followed by reading back. Read wraps each file in a CBuffer, rewinds it, and
 * returns the bitmap with the codec's status and error text, so cases can be checked in loops.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "data/CBuffer.h"
#include "image/CBitmapBuffer.h"
#include "image/CCodecBMP.h"

namespace {

// Builds BMP files byte by byte.
struct BmpBuilder {
  std::vector<uint8_t> bytes;
  // Multi-byte fields are written little-endian, low byte first.
  void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) { U8(v), U8(v >> 8); }
  void U32(uint32_t v) { U16(v), U16(v >> 16); }
  void Raw(std::initializer_list<uint8_t> b) { bytes.insert(bytes.end(), b); }
  void FileHeader(uint32_t offset) {
    Raw({'B', 'M'});
    // File size and both reserved words are zero. Most cases pass offset 0, and the reader still
    // finds the pixels right after the headers and palette.
    U32(0), U16(0), U16(0), U32(offset);
  }
  // A 40-byte header followed, for sizes 64/108/124, by the longer forms.
  void InfoHeader(uint32_t size, int32_t width, int32_t height, int bits, uint32_t compression,
                  uint32_t coloursUsed = 0, const uint32_t* masks = nullptr) {
    // Planes is 1, and image size, both resolutions and the important-colour count are zero.
    U32(size), U32(static_cast<uint32_t>(width)), U32(static_cast<uint32_t>(height)), U16(1), U16(bits);
    U32(compression), U32(0), U32(0), U32(0), U32(coloursUsed), U32(0);
    // 40 bytes plus 24 bytes of zeros make a 64-byte header.
    if (size == 64) bytes.insert(bytes.end(), 24, 0);
    if (size >= 108) {
      for (int i = 0; i < 4; ++i) U32(masks ? masks[i] : 0);
      // 40 bytes plus 16 of masks plus size − 56 zeros total exactly size: 52 zeros for 108, 68
      // for 124.
      bytes.insert(bytes.end(), size - 56, 0);
    }
  }
};

struct Decoded {
  std::unique_ptr<CBitmapInterface> bitmap;
  ImageStatus status;
  std::string text;
};

Decoded Read(const std::vector<uint8_t>& bytes) {
  CBuffer stream;
  // An empty input writes nothing, leaving an empty stream.
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream.Seek(0);
  CCodecBMP codec;
  // Status and error text are read after ReadBitmap, so they describe this read.
  Decoded d{std::unique_ptr<CBitmapInterface>(codec.ReadBitmap(&stream)), codec.GetStatus(), codec.GetErrorText()};
  return d;
}

TEST(CodecBMP, TopDownRowsAreFlipped) {
  BmpBuilder b;
  b.FileHeader(54);
  // A negative height marks top-down rows, and each 3-byte pixel row pads to 4 bytes.
  b.InfoHeader(40, 1, -2, 24, 0);
  b.Raw({1, 2, 3, 0, 4, 5, 6, 0});
  Decoded d = Read(b.bytes);
  ASSERT_NE(d.bitmap, nullptr) << d.text;
  EXPECT_EQ(d.bitmap->format, PF_R8G8B8);
  EXPECT_EQ(d.bitmap->Row(0)[0], 1);  // the first row of the file is the top row
  EXPECT_EQ(d.bitmap->Row(1)[0], 4);
  // BMP gives no colour key, which is reported as −1.
  EXPECT_EQ(d.bitmap->colourKey, -1);
}

struct FieldCase {
  int bits;
  uint32_t compression;
  uint32_t headerSize;
  uint32_t masks[4];
  PixelFormat format;
  ImageStatus status;
};

TEST(CodecBMP, BitFieldsSelectTheFormat) {
  const FieldCase cases[] = {
      {16, 0, 40, {}, PF_X1R5G5B5, 0},
      {16, 3, 40, {0xF800, 0x7E0, 0x1F}, PF_R5G6B5, 0},
      {16, 3, 40, {0x7C00, 0x3E0, 0x1F}, PF_X1R5G5B5, 0},
      {16, 3, 40, {0xF800, 0x3E0, 0x1F}, PF_NONE, 0x60001},
      {32, 3, 108, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, PF_A8R8G8B8, 0},
      {32, 3, 40, {0xFF0000, 0xFF00, 0xFF}, PF_X8R8G8B8, 0},
      {32, 3, 124, {0x3FF00000, 0xFFC00, 0x3FF, 0xFF000000u}, PF_X2R10G10B10, 0},
      {32, 3, 40, {0, 0, 0}, PF_NONE, 0x40000},
  };
  for (const auto& c : cases) {
    BmpBuilder b;
    // With compression 3 and a header shorter than 108 bytes, the three masks follow the header as
    // their own 12 bytes.
    const bool separateMasks = c.compression == 3 && c.headerSize < 108;
    b.FileHeader(0);
    b.InfoHeader(c.headerSize, 2, 1, c.bits, c.compression, 0, c.headerSize >= 108 ? c.masks : nullptr);
    if (separateMasks) b.U32(c.masks[0]), b.U32(c.masks[1]), b.U32(c.masks[2]);
    // Eight bytes cover the single row at 32 bits and more than the 4-byte row at 16 bits.
    b.bytes.insert(b.bytes.end(), 8, 0x11);
    Decoded d = Read(b.bytes);
    EXPECT_EQ(d.status, c.status) << c.bits << " bits, masks " << std::hex << c.masks[0];
    if (c.status == 0) {
      ASSERT_NE(d.bitmap, nullptr);
      EXPECT_EQ(d.bitmap->format, c.format) << std::hex << c.masks[0];
    }
  }
  // The 108-byte header carries the same masks the 40-byte case above refuses, and the error text
  // names the problem.
  Decoded bad = Read([] {
    BmpBuilder b;
    b.FileHeader(0);
    const uint32_t masks[4] = {0xF800, 0x3E0, 0x1F, 0};
    b.InfoHeader(108, 1, 1, 16, 3, 0, masks);
    b.U32(0);
    return b.bytes;
  }());
  EXPECT_EQ(bad.text, "Unsupported bitfield configuration.");
}

TEST(CodecBMP, PaletteTables) {
  BmpBuilder b;
  b.FileHeader(0);
  b.InfoHeader(40, 4, 1, 8, 0, 16);
  // Entries are blue, green, red, reserved, with blue equal to the index and reserved 0x99.
  for (int i = 0; i < 16; ++i) b.Raw({static_cast<uint8_t>(i), 0x20, 0x30, 0x99});
  b.Raw({0, 1, 15, 3});
  Decoded d = Read(b.bytes);
  ASSERT_NE(d.bitmap, nullptr) << d.text;
  EXPECT_EQ(d.bitmap->format, PF_INDEX8);
  // Entry 15 has blue 0x0F, green 0x20 and red 0x30, read back as 0x00BBGGRR.
  EXPECT_EQ(d.bitmap->GetPaletteEntry(15), 0x0F2030u);  // reserved byte not kept
  // Only 16 colours were given, so entry 16 reads zero.
  EXPECT_EQ(d.bitmap->GetPaletteEntry(16), 0u);
  EXPECT_EQ(d.bitmap->Row(0)[2], 15);

  // An OS/2 header: three-byte entries.
  BmpBuilder os2;
  os2.FileHeader(0);
  // A 12-byte header holds 16-bit fields: width 2, height 1, planes 1 and bits 1.
  os2.U32(12), os2.U16(2), os2.U16(1), os2.U16(1), os2.U16(1);
  // Two 3-byte entries, black and white, with no reserved bytes.
  os2.Raw({0, 0, 0, 0xFF, 0xFF, 0xFF});
  // The row is one byte of bits padded to four, and 0x40 makes pixel 0 black and pixel 1 white.
  os2.Raw({0x40, 0, 0, 0});
  Decoded o = Read(os2.bytes);
  ASSERT_NE(o.bitmap, nullptr) << o.text;
  EXPECT_EQ(o.bitmap->format, PF_GREY1);  // black and white demote to grey
  EXPECT_EQ(o.bitmap->Row(0)[0], 0x40);
}

TEST(CodecBMP, HugeColourCountReadsAtMost256Entries) {
  BmpBuilder b;
  // The offset points past all 300 entries, so the pixels are read there even though only 256
  // entries fit the palette.
  b.FileHeader(54 + 4 * 300);
  b.InfoHeader(40, 1, 1, 8, 0, 300);
  for (int i = 0; i < 300; ++i) b.Raw({static_cast<uint8_t>(i), 0, 0, 0});
  b.Raw({255, 0, 0, 0});
  Decoded d = Read(b.bytes);
  ASSERT_NE(d.bitmap, nullptr) << d.text;
  // Entry 255's first byte, blue, is 255, read back as 0xFF0000.
  EXPECT_EQ(d.bitmap->GetPaletteEntry(255), 0xFF0000u);
  EXPECT_EQ(d.bitmap->Row(0)[0], 255);

  BmpBuilder noOffset;  // without an offset the extra entries are skipped
  noOffset.FileHeader(0);
  noOffset.InfoHeader(40, 1, 1, 8, 0, 258);
  for (int i = 0; i < 258; ++i) noOffset.Raw({1, 2, 3, 0});
  noOffset.Raw({7, 0, 0, 0});
  Decoded n = Read(noOffset.bytes);
  ASSERT_NE(n.bitmap, nullptr) << n.text;
  EXPECT_EQ(n.bitmap->Row(0)[0], 7);
}

struct RleCase {
  const char* name;
  int bits;
  int width, height;
  std::vector<uint8_t> data;
  std::vector<std::vector<uint8_t>> rowsFromBottom;  // pixel values
};

std::vector<uint8_t> PixelsOfRow(const CBitmapInterface& b, int memoryRow) {
  std::vector<uint8_t> out;
  // Reads memory rows directly, so row 0 is the bottom row of a bottom-up file.
  const uint8_t* row = b.pixels + memoryRow * b.pitch;
  for (int x = 0; x < b.width; ++x)
    out.push_back(b.bitsPerPixel == 8 ? row[x] : ((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4));
  return out;
}

TEST(CodecBMP, RunLengthCases) {
  // In "a run wraps to the next row", a run of 6 on a 4-wide row fills row 0 and carries two
  // pixels into row 1. In "padding pixels are dropped", width 5 pads to 8 pixels, so a run of 8
  // covers 5 visible and 3 padding pixels, and 2, 4 then starts row 1. The nibble cases pad width
  // 3 to 8 pixels the same way, so a run of 10 carries its alternating 3, 4 into row 1. A delta of
  // 200 rows past the top leaves the later run unwritten.
  const RleCase cases[] = {
      {"runs and end of line", 8, 4, 2, {3, 5, 0, 0, 2, 7, 0, 1}, {{5, 5, 5, 0}, {7, 7, 0, 0}}},
      {"a run wraps to the next row", 8, 4, 2, {6, 9, 0, 1}, {{9, 9, 9, 9}, {9, 9, 0, 0}}},
      {"delta moves right and up", 8, 3, 3, {0, 2, 1, 1, 1, 4, 0, 1}, {{0, 0, 0}, {0, 4, 0}, {0, 0, 0}}},
      {"literal with pad", 8, 4, 1, {0, 3, 1, 2, 3, 0, 1, 8, 0, 1}, {{1, 2, 3, 8}}},
      {"data end without escape", 8, 2, 2, {2, 6, 1}, {{6, 6}, {0, 0}}},
      {"rows used up", 8, 2, 1, {2, 1, 0, 0, 2, 9, 2, 9}, {{1, 1}}},
      {"delta past the top", 8, 2, 2, {0, 2, 0, 200, 2, 3}, {{0, 0}, {0, 0}}},
      {"literal cut by the data", 8, 4, 1, {0, 4, 1, 2}, {{1, 2, 0, 0}}},
      {"nibble runs alternate", 4, 5, 1, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
      {"nibble literal", 4, 4, 2, {0, 3, 0xAB, 0xC0, 0, 0, 1, 0xF0}, {{0xA, 0xB, 0xC, 0}, {0xF, 0, 0, 0}}},
      {"padding pixels are dropped", 8, 5, 2, {8, 9, 2, 4, 0, 1}, {{9, 9, 9, 9, 9}, {4, 4, 0, 0, 0}}},
      {"a run past the padding wraps", 8, 5, 2, {10, 9, 0, 1}, {{9, 9, 9, 9, 9}, {9, 9, 0, 0, 0}}},
      {"nibble padding is dropped", 4, 3, 2, {6, 0x34, 0, 1}, {{3, 4, 3}, {0, 0, 0}}},
      {"nibble runs wrap past the padding", 4, 3, 2, {10, 0x34, 0, 1}, {{3, 4, 3}, {3, 4, 0}}},
  };
  for (const auto& c : cases) {
    BmpBuilder b;
    b.FileHeader(0);
    // Compression 1 is run-length at 8 bits and 2 is run-length at 4 bits. Two palette entries,
    // black then white, follow.
    b.InfoHeader(40, c.width, c.height, c.bits, c.bits == 8 ? 1 : 2, 2);
    b.Raw({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    b.bytes.insert(b.bytes.end(), c.data.begin(), c.data.end());
    Decoded d = Read(b.bytes);
    // Pixels a case leaves unwritten read 0.
    ASSERT_NE(d.bitmap, nullptr) << c.name << ": " << d.text;
    for (size_t r = 0; r < c.rowsFromBottom.size(); ++r)
      EXPECT_EQ(PixelsOfRow(*d.bitmap, static_cast<int>(r)), c.rowsFromBottom[r]) << c.name << " row " << r;
  }
}

TEST(CodecBMP, RunLengthNeedsTheMatchingDepth) {
  for (int bits : {1, 4, 24}) {
    BmpBuilder b;
    b.FileHeader(0);
    b.InfoHeader(40, 2, 2, bits, 1);
    b.bytes.insert(b.bytes.end(), 64, 0);
    // Run-length 8-bit is refused at 1, 4 and 24 bits, and run-length 4-bit is refused at 8 bits,
    // all with the same status.
    EXPECT_EQ(Read(b.bytes).status, 0x40000u) << bits;
  }
  BmpBuilder b;
  b.FileHeader(0);
  b.InfoHeader(40, 2, 2, 8, 2);
  b.bytes.insert(b.bytes.end(), 1024, 0);
  EXPECT_EQ(Read(b.bytes).status, 0x40000u);
}

struct FailureCase {
  const char* name;
  std::vector<uint8_t> bytes;
  ImageStatus status;
};

TEST(CodecBMP, Failures) {
  // Builds only the headers; withPixels appends n zero bytes of pixel data.
  auto file = [](int32_t w, int32_t h, int bits, uint32_t headerSize = 40) {
    BmpBuilder b;
    b.FileHeader(0);
    b.InfoHeader(headerSize, w, h, bits, 0);
    return b.bytes;
  };
  auto withPixels = [](std::vector<uint8_t> bytes, size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return bytes;
  };
  // In "short pixels", 4 by 4 at 24 bits needs 12-byte rows, 48 bytes, one more than given. "huge
  // and short", 9000 by 9000 with only 64 bytes, ends with the short-pixels status rather than the
  // one given to bad sizes.
  const FailureCase cases[] = {
      {"ten bytes", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, 0x70000},
      {"not BM", withPixels(file(1, 1, 24), 4), 0x50000},
      {"unknown header size", withPixels(file(1, 1, 24, 52), 4), 0x40000},
      {"short header", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 1, 0}, 0x70000},
      {"short pixels", withPixels(file(4, 4, 24), 47), 0x70000},
      {"zero width", withPixels(file(0, 4, 24), 64), 0x80000},
      {"zero height", withPixels(file(4, 0, 24), 64), 0x80000},
      {"negative width", withPixels(file(-4, 4, 24), 64), 0x80000},
      {"height past the cap", withPixels(file(1, 1 << 20, 24), 64), 0x80000},
      {"most negative height", withPixels(file(1, INT32_MIN, 24), 64), 0x80000},
      {"huge and short", withPixels(file(9000, 9000, 24), 64), 0x70000},
      {"two bits: no DIB", withPixels(file(1, 1, 2), 64), 0x80000},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    // The builder writes BM, so this case corrupts the first byte here.
    if (std::string(c.name) == "not BM") bytes[0] = 'X';
    Decoded d = Read(bytes);
    EXPECT_EQ(d.bitmap, nullptr) << c.name;
    EXPECT_EQ(d.status, c.status) << c.name;
  }
  CCodecBMP codec;
  // A null stream returns null and leaves its own status.
  EXPECT_EQ(codec.ReadBitmap(nullptr), nullptr);
  EXPECT_EQ(codec.GetStatus(), 0x20000u);
}

// A stream that takes at most a given number of bytes.
class ShortStream : public CBuffer {
 public:
  explicit ShortStream(uint32_t room) : m_room(room) {}
  uint32_t Write(const void* data, uint32_t n) override {
    // Accepts at most the remaining room across all writes and returns the count taken, so a
    // writer sees a short write once the room runs out. With no room left, the base Write is not
    // called.
    uint32_t k = n < m_room ? n : m_room;
    m_room -= k;
    return k ? CBuffer::Write(data, k) : 0;
  }

 private:
  uint32_t m_room;
};

TEST(CodecBMP, WriteAndReadBack) {
  CBitmapBuffer argb(3, 2, PF_A8R8G8B8, nullptr);
  for (int i = 0; i < argb.pitch * 2; ++i) argb.pixels[i] = static_cast<uint8_t>(i * 13 + 1);
  CCodecBMP codec;
  CBuffer stream;
  ASSERT_TRUE(codec.WriteBitmap(&argb, &stream));
  // Three pixels at 32 bits fill 12-byte rows, 24 bytes for two rows, after the 54 bytes of
  // headers and no palette.
  EXPECT_EQ(stream.GetSize(), 54u + 24u);
  stream.Seek(0);
  std::unique_ptr<CBitmapInterface> back(codec.ReadBitmap(&stream));
  ASSERT_NE(back, nullptr);
  // The written file declares no alpha, so the bitmap reads back as X8R8G8B8 with the same bytes.
  EXPECT_EQ(back->format, PF_X8R8G8B8);
  EXPECT_EQ(std::memcmp(back->pixels, argb.pixels, 24), 0);

  uint32_t palette[16] = {0x0000FF, 0x00FF00, 0xFF0000};
  CBitmapBuffer nibbles(3, 1, PF_INDEX4, palette);
  nibbles.Row(0)[0] = 0x12, nibbles.Row(0)[1] = 0x00;
  CBuffer out;
  ASSERT_TRUE(codec.WriteBitmap(&nibbles, &out));
  // 16 palette entries take 4 bytes each, and three 4-bit pixels take 2 bytes padded to 4.
  EXPECT_EQ(out.GetSize(), 54u + 64u + 4u);
  out.Seek(0);
  std::unique_ptr<CBitmapInterface> four(codec.ReadBitmap(&out));
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->format, PF_INDEX4);
  EXPECT_EQ(four->GetPaletteEntry(1), 0x00FF00u);
  EXPECT_EQ(four->Row(0)[0], 0x12);

  CBitmapBuffer ga(1, 1, PF_GREY8_ALPHA8, nullptr);  // a 16-bit palette format: 256 entries, no more
  CBuffer gaOut;
  ASSERT_TRUE(codec.WriteBitmap(&ga, &gaOut));
  EXPECT_EQ(gaOut.GetSize(), 54u + 1024u + 4u);

  // Each room is below the 78 bytes the file needs, ranging from nothing at all to part of the
  // pixels.
  for (uint32_t room : {0u, 20u, 60u}) {
    ShortStream tight(room);
    EXPECT_FALSE(codec.WriteBitmap(&argb, &tight)) << room;
    EXPECT_EQ(codec.GetStatus(), 0x30000u);
  }
  // A null bitmap and a null stream leave different statuses.
  EXPECT_FALSE(codec.WriteBitmap(nullptr, &stream));
  EXPECT_EQ(codec.GetStatus(), 0x20000u);
  EXPECT_FALSE(codec.WriteBitmap(&argb, nullptr));
  EXPECT_EQ(codec.GetStatus(), 0x30000u);
}

}  // namespace
