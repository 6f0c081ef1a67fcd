/*
 * Checks the JPEG codec against libjpeg in both directions. Pictures made here are encoded by
 * libjpeg and read by CCodecJPG, and bitmaps written by CCodecJPG are decoded by libjpeg; peak
 * signal-to-noise ratio measures how closely they agree. Read copies bytes into a CBuffer, seeks
 * to a chosen offset and takes ownership of whatever ReadBitmap returns. The bitmap side stores
 * blue, green, red (or grey) while libjpeg works in red, green, blue, and Psnr bridges that order.
 * The failure tests reuse one codec, so each status check sees the result of the call just before
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "data/CBuffer.h"
#include "image/CBitmapBuffer.h"
#include "image/CCodecJPG.h"

namespace {

// A smooth test picture, top row first, channels interleaved (R, G, B or grey).
std::vector<uint8_t> Picture(int w, int h, int channels) {
  // Each sample is 128 plus 100 times a product of sine and cosine, so it stays within 28..228 and
  // never wraps the byte. The channel index shifts the phase so that the channels differ; at x =
  // 0, y = 0, c = 0 the sine is 0 and the sample is 128.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        px[(static_cast<size_t>(y) * w + x) * channels + c] =
            static_cast<uint8_t>(128 + 100 * std::sin((x + 2 * c) * 0.15) * std::cos(y * 0.1 + c));
  return px;
}

// Encodes into a memory buffer that libjpeg allocates. jpeg_std_error's default error exit ends
// the process, so a failed encode stops the test run instead of returning.
std::vector<uint8_t> LibjpegEncode(const std::vector<uint8_t>& px, int w, int h, int channels, bool progressive,
                                   bool arithmetic = false) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = w, cinfo.image_height = h, cinfo.input_components = channels;
  cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE keeps the quantisation values within the baseline range of 1..255.
  jpeg_set_quality(&cinfo, 92, TRUE);
  // This must follow jpeg_set_defaults, which resets the scan script and the arithmetic flag;
  // setting either earlier would be undone.
  if (progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row type is non-const even though compression only reads it. The row starts at
    // next_scanline times a stride of w * channels bytes.
    JSAMPROW row = const_cast<uint8_t*>(&px[static_cast<size_t>(cinfo.next_scanline) * w * channels]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer came from libjpeg's malloc, so it is copied first and then released with free.
  std::vector<uint8_t> bytes(out, out + size);
  free(out);
  return bytes;
}

// libjpeg's decode, top row first, RGB or grey.
std::vector<uint8_t> LibjpegDecode(const std::vector<uint8_t>& bytes, int& w, int& h, int& channels) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  // The silenced warnings let files cut short still decode without printing.
  err.emit_message = [](j_common_ptr, int) {};  // a missing end marker only warns
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  // The output sizes are filled in only by jpeg_start_decompress, so they are read after that
  // call.
  w = cinfo.output_width, h = cinfo.output_height, channels = cinfo.output_components;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * channels);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &px[static_cast<size_t>(cinfo.output_scanline) * w * channels];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return px;
}

// PSNR of a bitmap (B, G, R or grey, bottom-up) against a top-down RGB or grey picture.
double Psnr(const CBitmapInterface& b, const std::vector<uint8_t>& px, int channels) {
  // PSNR is 10 log10(255² / MSE); an MSE of 65.025 gives 10 log10(1000) = 30 dB. Identical pixels
  // give an MSE of 0, and 99 is returned as the marker that the exact comparisons look for.
  double sum = 0;
  size_t n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      for (int c = 0; c < channels; ++c) {
        // In colour, the picture's channel c reads bitmap byte 2 - c, so red comes from byte 2 and
        // blue from byte 0. Grey reads byte 0.
        int ours = b.Row(y)[x * b.bytesPerPixel + (channels == 1 ? 0 : 2 - c)];
        int theirs = px[(static_cast<size_t>(y) * b.width + x) * channels + c];
        sum += (ours - theirs) * (ours - theirs);
        ++n;
      }
  double mse = sum / n;
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::unique_ptr<CBitmapInterface> Read(const std::vector<uint8_t>& bytes, CCodecJPG& codec, uint32_t skip = 0) {
  CBuffer stream;
  // An empty input skips Write and leaves the stream empty.
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // A non-zero skip makes the codec start reading partway into the data.
  stream.Seek(skip);
  return std::unique_ptr<CBitmapInterface>(codec.ReadBitmap(&stream));
}

struct SizeCase {
  int width, height, channels;
  bool progressive;
};

// Covers sizes that are not multiples of 8, a 1x1 picture, grey and progressive files.
TEST(CodecJPG, ReadsLibjpegFilesWithinTolerance) {
  const SizeCase cases[] = {{33, 17, 3, false}, {1, 1, 3, false}, {64, 48, 1, false}, {31, 9, 1, true}, {45, 30, 3, true}};
  for (const auto& c : cases) {
    std::vector<uint8_t> px = Picture(c.width, c.height, c.channels);
    CCodecJPG codec;
    auto bitmap = Read(LibjpegEncode(px, c.width, c.height, c.channels, c.progressive), codec);
    ASSERT_NE(bitmap, nullptr) << codec.GetErrorText();
    EXPECT_EQ(bitmap->format, c.channels == 1 ? PF_GREY8 : PF_R8G8B8);
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    if (c.channels == 1) {
      // Grey bitmaps carry a palette in which entry n repeats n in each byte: 200 is 0xC8, giving
      // 0xC8C8C8.
      EXPECT_EQ(bitmap->GetPaletteEntry(200), 0xC8C8C8u);
    }
    EXPECT_GT(Psnr(*bitmap, px, c.channels), 30.0) << c.width << "x" << c.height;
  }
}

TEST(CodecJPG, WritesFilesLibjpegReads) {
  // The four-channel case writes an A8R8G8B8 bitmap. The file keeps only its colour, so libjpeg
  // must report three channels.
  for (const SizeCase& c : {SizeCase{37, 21, 3, false}, SizeCase{19, 5, 1, false}, SizeCase{16, 16, 4, false}}) {
    std::vector<uint8_t> px = Picture(c.width, c.height, c.channels == 4 ? 3 : c.channels);
    const PixelFormat format = c.channels == 1 ? PF_GREY8 : c.channels == 3 ? PF_R8G8B8 : PF_A8R8G8B8;
    CBitmapBuffer bitmap(c.width, c.height, format, nullptr);
    const int src = c.channels == 4 ? 3 : c.channels;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        uint8_t* d = bitmap.Row(y) + x * bitmap.bytesPerPixel;
        const uint8_t* s = &px[(static_cast<size_t>(y) * c.width + x) * src];
        if (src == 1) {
          d[0] = s[0];
        } else {
          // Bitmap pixels hold blue first, so the picture's red goes to byte 2.
          d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
        if (c.channels == 4) d[3] = static_cast<uint8_t>(x * 16);  // alpha is dropped
      }
    CCodecJPG codec;
    CBuffer stream;
    ASSERT_TRUE(codec.WriteBitmap(&bitmap, &stream)) << codec.GetErrorText();
    std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetSize());
    int w, h, channels;
    std::vector<uint8_t> decoded = LibjpegDecode(bytes, w, h, channels);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(channels, src);
    // The threshold is lower than the reading test's 30 dB.
    EXPECT_GT(Psnr(bitmap, decoded, src), 28.0) << c.channels;
  }
}

TEST(CodecJPG, SmallBufferIsRetriedUntilTheImageFits) {
  CBitmapBuffer tiny(1, 1, PF_R8G8B8, nullptr);  // 5 bytes of room at first
  CCodecJPG codec;
  CBuffer stream;
  // The file of a 1x1 image is larger than 100 bytes, more than the starting room, so the write
  // succeeds only if the output grows.
  ASSERT_TRUE(codec.WriteBitmap(&tiny, &stream)) << codec.GetErrorText();
  EXPECT_GT(stream.GetSize(), 100u);
  // The write leaves the stream at its end, so it is rewound before reading.
  stream.Seek(0);
  EXPECT_NE(std::unique_ptr<CBitmapInterface>(codec.ReadBitmap(&stream)), nullptr);
}

TEST(CodecJPG, Failures) {
  std::vector<uint8_t> px = Picture(40, 40, 3);
  std::vector<uint8_t> good = LibjpegEncode(px, 40, 40, 3, false);
  CCodecJPG codec;
  // Each refused input is followed by a check of the status it set; the expected values are
  // compared as given.
  EXPECT_EQ(Read({'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}, codec), nullptr);
  EXPECT_EQ(codec.GetStatus(), 0x40000u);
  EXPECT_EQ(Read({}, codec), nullptr);
  EXPECT_EQ(codec.GetStatus(), 0x40000u);
  EXPECT_EQ(Read(good, codec, 1), nullptr);  // not positioned at the start
  EXPECT_EQ(codec.GetStatus(), 0x70000u);
  // Keeps two thirds of a valid file, cutting into its coded data.
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
  EXPECT_EQ(Read(cut, codec), nullptr);
  EXPECT_EQ(codec.GetStatus(), 0x50003u);
  EXPECT_STREQ(codec.GetErrorText(), "Invalid file format.");
  EXPECT_EQ(codec.ReadBitmap(nullptr), nullptr);
  EXPECT_EQ(codec.GetStatus(), 0x20000u);

  CBitmapBuffer nibbles(4, 4, PF_INDEX4, nullptr);  // no JPEG layout for half-byte pixels
  CBuffer out;
  EXPECT_FALSE(codec.WriteBitmap(&nibbles, &out));
  EXPECT_EQ(codec.GetStatus(), 0x60003u);
  EXPECT_STREQ(codec.GetErrorText(), "Can't encode image.");
  // A null output stream gives a different status from an unsupported pixel format.
  EXPECT_FALSE(codec.WriteBitmap(&nibbles, nullptr));
  EXPECT_EQ(codec.GetStatus(), 0x30000u);
}

// Our bitmap (B, G, R or grey, bottom-up) equals libjpeg's decode exactly.
void ExpectLibjpegResult(const std::vector<uint8_t>& bytes, const char* name) {
  // Requires an exact match: Psnr returns 99 only when every sample is equal.
  CCodecJPG codec;
  auto bitmap = Read(bytes, codec);
  ASSERT_NE(bitmap, nullptr) << name << ": " << codec.GetErrorText();
  int w, h, channels;
  std::vector<uint8_t> theirs = LibjpegDecode(bytes, w, h, channels);
  ASSERT_EQ(bitmap->width, w) << name;
  ASSERT_EQ(bitmap->height, h) << name;
  EXPECT_EQ(Psnr(*bitmap, theirs, channels), 99.0) << name;
}

TEST(CodecJPG, FlatArithmeticCodedPictureIsRead) {
  const int side = 2048;
  std::vector<uint8_t> flat(static_cast<size_t>(side) * side * 3);
  for (size_t i = 0; i < flat.size(); i += 3) flat[i] = 200, flat[i + 1] = 120, flat[i + 2] = 40;
  // A single flat colour over 2048x2048, arithmetic coded.
  std::vector<uint8_t> bytes = LibjpegEncode(flat, side, side, 3, false, true);
  // Fewer bytes than a Huffman-coded file spends on its blocks.
  ASSERT_LT(bytes.size() * 8, static_cast<size_t>(side / 8) * (side / 8));
  // There are 256 x 256 = 65536 luminance blocks, so the check above needs a file smaller than
  // 8192 bytes. This confirms the arithmetic coder was in use before the exact comparison.
  ExpectLibjpegResult(bytes, "flat arithmetic");
}

struct CutCase {
  const char* name;
  int width, height, channels;
  bool progressive, arithmetic;
};

// Baseline, grey, progressive and arithmetic-coded files, each with odd sizes.
const CutCase kCutCases[] = {
    {"baseline colour", 45, 37, 3, false, false},
    {"baseline grey", 64, 48, 1, false, false},
    {"progressive colour", 45, 30, 3, true, false},
    {"arithmetic colour", 40, 33, 3, false, true},
    {"arithmetic progressive", 31, 29, 3, true, true},
};

TEST(CodecJPG, FileWithoutItsEndMarkerIsRead) {
  for (const CutCase& c : kCutCases) {
    std::vector<uint8_t> bytes =
        LibjpegEncode(Picture(c.width, c.height, c.channels), c.width, c.height, c.channels, c.progressive, c.arithmetic);
    // libjpeg's output ends with the two-byte end-of-image marker FF D9.
    ASSERT_EQ(bytes[bytes.size() - 2], 0xFF);
    ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
    ExpectLibjpegResult(cut, c.name);
    int w, h, channels;
    // libjpeg itself gives the same pixels with or without the marker, so the exact comparison
    // above is meaningful.
    EXPECT_EQ(LibjpegDecode(cut, w, h, channels), LibjpegDecode(bytes, w, h, channels)) << c.name;
  }
}

TEST(CodecJPG, HuffmanDataEndingInsideTheScanLinesAreRefused) {
  for (const CutCase& c : kCutCases) {
    if (c.arithmetic) continue;  // an arithmetic coder may end its scan anywhere
    std::vector<uint8_t> bytes =
        LibjpegEncode(Picture(c.width, c.height, c.channels), c.width, c.height, c.channels, c.progressive);
    // Removing three or more bytes cuts past the end marker into the scan data. A third of the
    // file is also tried.
    for (size_t removed : {size_t{3}, size_t{4}, size_t{10}, bytes.size() / 3}) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.end() - static_cast<long>(removed));
      CCodecJPG codec;
      EXPECT_EQ(Read(cut, codec), nullptr) << c.name << " without its last " << removed << " bytes";
      EXPECT_EQ(codec.GetStatus(), 0x50003u) << c.name;
    }
  }
}

TEST(CodecJPG, HugeDeclaredSizeWithLittleDataIsRefused) {
  std::vector<uint8_t> bytes = LibjpegEncode(Picture(8, 8, 1), 8, 8, 1, false);
  // Patch the frame header's size to 16000 x 16000.
  for (size_t i = 0; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      // After the FF C0 marker come a two-byte length and a one-byte precision; the height and
      // then the width follow, big-endian. 16000 >> 8 is 62 and 16000 & 255 is 128, and 62 * 256 +
      // 128 = 16000. Only the first match is patched.
      bytes[i + 5] = 16000 >> 8, bytes[i + 6] = 16000 & 255, bytes[i + 7] = 16000 >> 8, bytes[i + 8] = 16000 & 255;
      break;
    }
  CCodecJPG codec;
  EXPECT_EQ(Read(bytes, codec), nullptr);
  // The declared 16000 x 16000 frame has only an 8x8 picture's data behind it, and the codec must
  // refuse it.
  EXPECT_EQ(codec.GetStatus(), 0x50003u);
}

}  // namespace
