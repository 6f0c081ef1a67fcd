/*
 * Checks the PNG reader against libpng on the PngSuite files, and against small files built by the
 * test itself. LibpngRead expands each file to 8-bit blue, green, red, alpha; AsBgra converts the
 * codec's bitmap to A8R8G8B8 the same way, and the two are compared byte by byte. PngBuilder
 * writes chunks with computed CRCs around stored (uncompressed) deflate data. This lets tests
 * choose exact filter bytes, transparency chunks and broken headers. OurRead runs a fresh codec
 * over the bytes and reports its status and error text, and the static UnfilterRow is checked
 * directly against the predictors written out in the test.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "data/CFile.h"
#include "image/CBitmap.h"
#include "image/CCodecPNG.h"

namespace {

// PZE_TESTDATA_DIR must be a string literal defined at build time; it is joined to the suffix by
// literal concatenation.
const std::string kSuite = PZE_TESTDATA_DIR "/pngsuite/png";

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> bgra;  // top row first
};

// libpng's reading of a file, expanded to 8-bit blue, green, red, alpha.
// Returns false where libpng refuses the file.
bool LibpngRead(const std::string& path, Pixels& out) {
  // An unopenable file counts as a refusal, just as a libpng error does.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_bytep* rows = nullptr;
  // libpng longjmps here on any error. The structs, the file and the row array are released and
  // the function returns false; rows may still be null, and delete[] on null does nothing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    delete[] rows;
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Palettes, low-depth grey and tRNS are expanded to 8-bit samples with alpha. 16-bit samples are
  // cut to 8, grey becomes RGB and opaque alpha is added where none exists; the samples are stored
  // blue first, and interlaced passes are merged.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  // Updates the width and rows to reflect the transforms requested above.
  png_read_update_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.bgra.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  // The row pointers point straight into out.bgra, so png_read_image fills the vector top row
  // first.
  rows = new png_bytep[out.height];
  for (int y = 0; y < out.height; ++y) rows[y] = &out.bgra[static_cast<size_t>(y) * out.width * 4];
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  delete[] rows;
  return true;
}

// Each call makes its own codec, so the status and text belong to this read only.
std::unique_ptr<CBitmapInterface> OurRead(const std::vector<uint8_t>& bytes, ImageStatus* status = nullptr,
                                          std::string* text = nullptr) {
  CBuffer stream;
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Write leaves the position at the end, so the stream is rewound before decoding.
  stream.Seek(0);
  CCodecPNG codec;
  std::unique_ptr<CBitmapInterface> b(codec.ReadBitmap(&stream));
  if (status) *status = codec.GetStatus();
  if (text) *text = codec.GetErrorText();
  return b;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that can't be opened yields no bytes, which the codec then sees as an empty stream.
  if (!f) return bytes;
  uint8_t block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof(block), f)) > 0) bytes.insert(bytes.end(), block, block + n);
  std::fclose(f);
  return bytes;
}

// Our bitmap as 32-bit BGRA the way the Image class makes it (colour key applied).
Pixels AsBgra(const CBitmapInterface& bitmap) {
  Pixels p;
  // Converting through CBitmap to A8R8G8B8 applies any colour key, so keyed and alpha images
  // compare alike.
  CBitmap argb(&bitmap, PF_A8R8G8B8);
  p.width = argb.width, p.height = argb.height;
  // A failed conversion leaves no pixels, and the result then has sizes but no bytes.
  if (!argb.pixels) return p;
  for (int y = 0; y < argb.height; ++y) p.bgra.insert(p.bgra.end(), argb.Row(y), argb.Row(y) + 4 * argb.width);
  return p;
}

std::vector<std::string> SuiteFiles() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(kSuite.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      // readdir gives no particular order, and no test depends on the order.
      if (name.size() > 4 && name.substr(name.size() - 4) == ".png") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

TEST(CodecPNG, PngSuiteMatchesLibpng) {
  std::vector<std::string> files = SuiteFiles();
  // Requiring more than 150 files makes a missing directory fail the test instead of passing with
  // nothing checked.
  ASSERT_GT(files.size(), 150u) << "PngSuite not found at " << kSuite;
  for (const std::string& name : files) {
    const std::string path = kSuite + "/" + name;
    Pixels expected;
    // PngSuite names its deliberately corrupt files with a leading x; both libpng and the codec
    // must refuse them.
    const bool corrupt = name[0] == 'x';
    const bool libpngReads = LibpngRead(path, expected);
    ImageStatus status = 0;
    std::string text;
    auto ours = OurRead(FileBytes(path), &status, &text);
    if (corrupt) {
      EXPECT_FALSE(libpngReads) << name;
      EXPECT_EQ(ours, nullptr) << name << " is corrupt but decoded";
      continue;
    }
    ASSERT_TRUE(libpngReads) << name;
    ASSERT_NE(ours, nullptr) << name << ": " << text;
    // Every successful decode must produce a format that a device-independent bitmap can hold.
    EXPECT_TRUE(PixelFormat_IsDibCompatible(ours->format)) << name;
    Pixels got = AsBgra(*ours);
    ASSERT_EQ(got.width, expected.width) << name;
    ASSERT_EQ(got.height, expected.height) << name;
    size_t mismatch = 0;
    while (mismatch < got.bgra.size() && got.bgra[mismatch] == expected.bgra[mismatch]) ++mismatch;
    // Dividing by 4 gives the pixel and the remainder the channel byte (blue, green, red, alpha)
    // of the first difference.
    EXPECT_EQ(mismatch, got.bgra.size()) << name << ": first difference at pixel " << mismatch / 4 << " byte "
                                         << mismatch % 4 << " (" << int(got.bgra[mismatch]) << " vs "
                                         << int(expected.bgra[mismatch]) << ")";
  }
}

struct FormatCase {
  const char* file;
  PixelFormat format;
  // -1 means no colour key; otherwise it is the palette index treated as transparent.
  int32_t colourKey;
};

TEST(CodecPNG, ResultFormats) {
  const FormatCase cases[] = {
      {"basn2c08.png", PF_R8G8B8, -1},   {"basn6a08.png", PF_A8R8G8B8, -1}, {"basn6a16.png", PF_A8R8G8B8, -1},
      {"basn0g16.png", PF_GREY8, -1},    {"basn0g02.png", PF_INDEX4, -1},   {"basn0g01.png", PF_GREY1, -1},
      {"basn3p08.png", PF_INDEX8, -1},   {"basn2c16.png", PF_R8G8B8, -1},   {"basn4a08.png", PF_A8R8G8B8, -1},
      {"tbbn3p08.png", PF_INDEX8, 0},     // one transparent palette entry: a colour key
      {"tp1n3p08.png", PF_INDEX8, 0},
      {"tm3n3p02.png", PF_A8R8G8B8, -1},  // several alpha levels
      {"tbrn2c08.png", PF_A8R8G8B8, -1},  // an RGB key is a sample value
      {"tbbn0g04.png", PF_A8R8G8B8, -1},  // so is a grey key
      {"basi0g01.png", PF_GREY1, -1},
  };
  for (const auto& c : cases) {
    std::string text;
    auto b = OurRead(FileBytes(kSuite + "/" + c.file), nullptr, &text);
    ASSERT_NE(b, nullptr) << c.file << ": " << text;
    EXPECT_EQ(b->format, c.format) << c.file;
    EXPECT_EQ(b->colourKey, c.colourKey) << c.file;
  }
  auto grey2 = OurRead(FileBytes(kSuite + "/basn0g02.png"));
  ASSERT_NE(grey2, nullptr);
  // Two-bit grey has four palette levels spaced 255 / 3 = 85 apart: level 1 is 0x55 and level 3 is
  // 0xFF. Entry 4 lies past the palette and reads as 0.
  EXPECT_EQ(grey2->GetPaletteEntry(1), 0x555555u);
  EXPECT_EQ(grey2->GetPaletteEntry(3), 0xFFFFFFu);
  EXPECT_EQ(grey2->GetPaletteEntry(4), 0u);
}

// PNG files made in the test: chunks with correct CRCs around a stored deflate block.
struct PngBuilder {
  std::vector<uint8_t> bytes;
  PngBuilder() {
    // The fixed eight-byte PNG signature, which every file begins with.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bytes.assign(kSignature, kSignature + 8);
  }
  // Bitwise CRC-32 with the reflected polynomial 0xEDB88320, starting from all ones; Chunk inverts
  // the result, as PNG requires.
  static uint32_t Crc(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c;
  }
  // Appends big-endian, most significant byte first, as PNG stores every length and size.
  void U32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  }
  // Writes the data length, then the type and the data, then a CRC covering only the type and
  // data. breakCrc flips the CRC's lowest bit.
  void Chunk(const char* type, const std::vector<uint8_t>& data, bool breakCrc = false) {
    U32(bytes, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    U32(bytes, ~Crc(body.data(), body.size()) ^ (breakCrc ? 1u : 0u));
  }
  // Compression and filter method are written as 0, the only values PNG defines; the other fields
  // come from the caller.
  void Ihdr(uint32_t w, uint32_t h, int depth, int colourType, int interlace = 0) {
    std::vector<uint8_t> d;
    U32(d, w), U32(d, h);
    d.insert(d.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colourType), 0, 0,
                       static_cast<uint8_t>(interlace)});
    Chunk("IHDR", d);
  }
  // The filtered rows in one stored deflate block after a zlib header.
  void Idat(const std::vector<uint8_t>& raw) {
    // 0x78 0x01 is a zlib header whose value, 30721, is 31 x 991, as zlib's check requires. The
    // next byte marks a final stored block, followed by the length and its complement in
    // little-endian order, so raw must stay under 65536 bytes.
    std::vector<uint8_t> z = {0x78, 0x01, 0x01, static_cast<uint8_t>(raw.size()),
                              static_cast<uint8_t>(raw.size() >> 8), static_cast<uint8_t>(~raw.size()),
                              static_cast<uint8_t>(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    z.insert(z.end(), {0, 0, 0, 0});  // the Adler-32 is not looked at
    Chunk("IDAT", z);
  }
  // IEND carries no data.
  void End() { Chunk("IEND", {}); }
};

TEST(CodecPNG, PaletteTransparency) {
  auto make = [](std::vector<uint8_t> trns) {
    PngBuilder b;
    b.Ihdr(3, 1, 8, 3);
    // Three palette entries: (10,20,30), (40,50,60) and (70,80,90).
    b.Chunk("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90});
    b.Chunk("tRNS", trns);
    // A filter byte of 0 followed by palette indexes 0, 1 and 2.
    b.Idat({0, 0, 1, 2});
    b.End();
    return b.bytes;
  };
  // Index 0 is fully transparent and the others opaque, so one key index is enough and the image
  // stays indexed.
  auto keyed = OurRead(make({0x00, 0xFF, 0xFF}));
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(keyed->format, PF_INDEX8);
  EXPECT_EQ(keyed->colourKey, 0);
  // The entry keeps red in the low byte: 0x0A is 10 and 0x1E is 30. The top byte is masked off.
  EXPECT_EQ(keyed->GetPaletteEntry(0) & 0xFFFFFF, 0x1E140Au);

  // A tRNS shorter than the palette leaves the remaining entries opaque. Half alpha on index 0
  // forces a full ARGB image.
  auto partial = OurRead(make({0x80}));
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->format, PF_A8R8G8B8);
  EXPECT_EQ(partial->colourKey, -1);
  EXPECT_EQ(partial->Row(0)[3], 0x80);
  EXPECT_EQ(partial->Row(0)[7], 0xFF);
  EXPECT_EQ(partial->Row(0)[2], 10);  // red

  // Two transparent entries can't share one colour key, so alpha is used instead; index 2 stays
  // opaque.
  auto twoHoles = OurRead(make({0x00, 0x00}));
  ASSERT_NE(twoHoles, nullptr);
  EXPECT_EQ(twoHoles->format, PF_A8R8G8B8);
  EXPECT_EQ(twoHoles->colourKey, -1);
  EXPECT_EQ(twoHoles->Row(0)[3], 0);
  EXPECT_EQ(twoHoles->Row(0)[7], 0);
  EXPECT_EQ(twoHoles->Row(0)[11], 0xFF);
}

TEST(CodecPNG, GreyKeyIsASampleValue) {
  PngBuilder b;
  b.Ihdr(3, 1, 8, 0);
  b.Chunk("tRNS", {0x00, 0x05});  // grey level 5 is transparent; nothing else is
  // Filter 0, then grey levels 5, 0 and 200.
  b.Idat({0, 5, 0, 200});
  b.End();
  auto img = OurRead(b.bytes);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->format, PF_A8R8G8B8);
  EXPECT_EQ(img->colourKey, -1);
  EXPECT_EQ(img->Row(0)[3], 0);
  EXPECT_EQ(img->Row(0)[7], 255);  // level 0 stays opaque
  EXPECT_EQ(img->Row(0)[11], 255);
  // The third pixel's blue byte holds its grey level.
  EXPECT_EQ(img->Row(0)[8], 200);
}

TEST(CodecPNG, RgbFirstPixelAndFilters) {
  PngBuilder b;
  b.Ihdr(2, 3, 8, 2);
  // Sub, Up and Paeth rows over the first.
  b.Idat({1, 10, 20, 30, 1, 1, 1, 2, 5, 5, 5, 5, 5, 5, 4, 1, 2, 3, 4, 5, 6});
  b.End();
  auto img = OurRead(b.bytes);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->format, PF_R8G8B8);
  const uint8_t* top = img->Row(0);
  EXPECT_EQ(top[2], 10);  // the file's first red goes to byte 2
  EXPECT_EQ(top[0], 30);
  // Byte 5 is the second pixel's red, 10 + 1 from Sub.
  EXPECT_EQ(top[5], 11);
  EXPECT_EQ(img->Row(1)[2], 15);
  // Paeth of row 2, first pixel: up only.
  EXPECT_EQ(img->Row(2)[2], 16);
}

TEST(CodecPNG, FailuresAndTheirTexts) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageStatus status;
    const char* text;
  };
  // Builds a 1x1 file. breakIhdr flips the last byte written so far, which is the low byte of the
  // IHDR CRC.
  auto file = [](int depth, int colourType, int interlace, std::vector<uint8_t> rows, bool breakIhdr = false) {
    PngBuilder b;
    b.Ihdr(1, 1, depth, colourType, interlace);
    if (breakIhdr) b.bytes[b.bytes.size() - 1] ^= 1;
    b.Idat(rows);
    b.End();
    return b.bytes;
  };
  // The IDAT comes first, with no IHDR before it.
  PngBuilder noIhdr;
  noIhdr.Idat({0, 0});
  noIhdr.End();
  PngBuilder noPlte;
  noPlte.Ihdr(1, 1, 8, 3);
  noPlte.Idat({0, 0});
  noPlte.End();
  // A 4x4 grey image needs 4 x (1 + 4) = 20 filtered bytes, but only 5 are given.
  PngBuilder truncatedRows;
  truncatedRows.Ihdr(4, 4, 8, 0);
  truncatedRows.Idat({0, 1, 2, 3, 4});
  truncatedRows.End();
  PngBuilder skipPastEnd;
  skipPastEnd.Ihdr(1, 1, 8, 0);
  // A chunk header declares a length of 0xFFFFFFF0 with nothing after it.
  skipPastEnd.bytes.insert(skipPastEnd.bytes.end(), {0xFF, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't'});
  // A null text means only the status is checked.
  const Case cases[] = {
      {"grey alpha at 4 bits", file(4, 4, 0, {0, 0}), 0x60006, "Alpha channel is only supported for RGB or 8bit indexed images."},
      {"three bits", file(3, 0, 0, {0, 0}), 0x60007, "Invalid number of bits per channel. The file may be corrupt."},
      {"rgb at 4 bits", file(4, 2, 0, {0, 0}), 0x60007, nullptr},
      {"colour type 1", file(8, 1, 0, {0, 0}), 0x40000, "Invalid header."},
      {"interlace 2", file(8, 0, 2, {0, 0}), 0x60004, "Unknown interlace method."},
      {"filter 5", file(8, 0, 0, {5, 0}), 0x60005, "Unknown compression type."},
      {"broken IHDR CRC", file(8, 0, 0, {0, 0}, true), 0x50000, "Invalid file format."},
      {"no IHDR", noIhdr.bytes, 0x40000, nullptr},
      {"palette type without PLTE", noPlte.bytes, 0x50000, nullptr},
      {"rows missing", truncatedRows.bytes, 0x70000, "File ends prematurely."},
      {"chunk longer than the file", skipPastEnd.bytes, 0x70000, nullptr},
      {"bad signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0B}, 0x40000, nullptr},
      {"short signature", {0x89, 'P', 'N'}, 0x70000, nullptr},
  };
  for (const auto& c : cases) {
    ImageStatus status = 0;
    std::string text;
    EXPECT_EQ(OurRead(c.bytes, &status, &text), nullptr) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.name;
    }
  }
}

// An ancillary chunk with a bad CRC still decodes, whereas the broken IHDR CRC among the failure
// cases is refused.
TEST(CodecPNG, AncillaryChunkWithWrongCrcIsAccepted) {
  PngBuilder b;
  b.Ihdr(1, 1, 8, 0);
  b.Chunk("tEXt", {'a', 0, 'b'}, true);
  b.Idat({0, 77});
  b.End();
  auto img = OurRead(b.bytes);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->Row(0)[0], 77);
}

TEST(CodecPNG, HugeSizesAreRefusedBeforeInflating) {
  PngBuilder b;
  // A width and height of 0x7FFFFFFF with 4 bytes per pixel must be refused from the header alone.
  b.Ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6);
  b.Idat({0});
  b.End();
  ImageStatus status = 0;
  EXPECT_EQ(OurRead(b.bytes, &status), nullptr);
  EXPECT_EQ(status, 0x80000u);
  PngBuilder zero;
  zero.Ihdr(0, 5, 8, 0);
  zero.Idat({0});
  zero.End();
  // A zero width is refused with the same status; status is overwritten by the second read.
  EXPECT_EQ(OurRead(zero.bytes, &status), nullptr);
  EXPECT_EQ(status, 0x80000u);
}

TEST(CodecPNG, WritingIsRefused) {
  CCodecPNG codec;
  CBitmap bitmap(2, 2, PF_A8R8G8B8, nullptr);
  CBuffer out;
  EXPECT_FALSE(codec.WriteBitmap(&bitmap, &out));
  // A refused write leaves the output stream empty.
  EXPECT_EQ(out.GetSize(), 0u);
  EXPECT_STREQ(codec.GetErrorText(), "Saving to PNG files is not supported.");
}

}  // namespace

namespace {

// Red and blue are exchanged row by row, several pixels at a time: widths
// that leave pixels over, with Sub and Paeth rows predicting from unswapped
// bytes.
TEST(CodecPNG, ColourRowsOfEveryWidthKeepTheirChannels) {
  // Colour type 2 is RGB (three bytes per pixel) and type 6 adds alpha (four bytes).
  for (int colourType : {2, 6}) {
    const int channels = colourType == 6 ? 4 : 3;
    for (uint32_t width : {1u, 3u, 4u, 5u, 9u}) {
      PngBuilder b;
      b.Ihdr(width, 3, 8, colourType);
      std::vector<uint8_t> raw, expected;
      for (int y = 0; y < 3; ++y) {
        raw.push_back(static_cast<uint8_t>(y == 0 ? 0 : y == 1 ? 1 : 4));  // none, Sub, Paeth
        for (uint32_t x = 0; x < width; ++x)
          for (int c = 0; c < channels; ++c) raw.push_back(static_cast<uint8_t>(y < 2 && (y == 0 || x == 0) ? 10 * x + c + 1 : 0));
      }
      // The first row as it stands; below it Sub repeats its first pixel
      // across, and Paeth of zeros repeats that pixel from above and the left.
      for (int y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < width; ++x) {
          // Row 0 keeps each pixel's own value. Rows 1 and 2 repeat pixel 0, because the zero
          // deltas copy the left neighbour under Sub, and under Paeth p equals a, b and c alike.
          const uint32_t from = y == 0 ? x : 0;
          const uint8_t r = static_cast<uint8_t>(10 * from + 1), g = static_cast<uint8_t>(10 * from + 2),
                        bl = static_cast<uint8_t>(10 * from + 3);
          // Stored blue, green, red, alpha; RGB files read as opaque. At width 5, row 0, pixel 4
          // is red 41, green 42, blue 43, alpha 44.
          expected.insert(expected.end(), {bl, g, r, static_cast<uint8_t>(channels == 4 ? 10 * from + 4 : 255)});
        }
      b.Idat(raw);
      b.End();
      auto img = OurRead(b.bytes);
      ASSERT_NE(img, nullptr);
      EXPECT_EQ(AsBgra(*img).bgra, expected) << "colour type " << colourType << " width " << width;
    }
  }
}

TEST(CodecPNG, SuggestedPaletteOfAGreyImageIsIgnored) {
  PngBuilder b;
  b.Ihdr(2, 1, 8, 0);
  // A red and a green entry that a grey image must not use.
  b.Chunk("PLTE", {255, 0, 0, 0, 255, 0});
  b.Idat({0, 0, 1});
  b.End();
  auto img = OurRead(b.bytes);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->format, PF_GREY8);
  // Level 1 reads as grey 0x010101, not the green of the second PLTE entry.
  EXPECT_EQ(img->GetPaletteEntry(1), 0x010101u);
}

}  // namespace

namespace {

// Every filter at every pixel size against the predictor written out plainly.
TEST(CodecPNG, UnfilterRowMatchesTheStandardForEveryStep) {
  uint32_t seed = 12345;
  // A linear congruential generator; the upper bits are taken as the next byte.
  auto next = [&] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  // Rows of one and two pixels too: the vector paths leave the last pixel of a
  // row to the plain loop.
  for (size_t step : {1u, 2u, 3u, 4u, 6u, 8u}) {
    for (int filter = 0; filter <= 4; ++filter) {
      for (size_t pixels : {1u, 2u, 37u}) {
        const size_t n = step * pixels;
        // data starts with the filter type byte, so it is one byte longer than the row; previous
        // is a random row above.
        std::vector<uint8_t> previous(n), data(n + 1), got(n), want(n);
        for (auto& b : previous) b = next();
        data[0] = static_cast<uint8_t>(filter);
        for (size_t i = 1; i <= n; ++i) data[i] = next();
        ASSERT_TRUE(CCodecPNG::UnfilterRow(got.data(), previous.data(), data.data(), n, step));
        for (size_t i = 0; i < n; ++i) {
          // a is the already rebuilt byte one pixel to the left, b the byte above, c the byte
          // above-left. Before the first pixel a and c are 0.
          const int a = i >= step ? want[i - step] : 0, b = previous[i], c = i >= step ? previous[i - step] : 0;
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // On ties Paeth prefers a, then b, then c.
          const int paeth = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          const int pred[5] = {0, a, b, (a + b) >> 1, paeth};
          // The cast wraps the sum modulo 256, as PNG's arithmetic does.
          want[i] = static_cast<uint8_t>(data[i + 1] + pred[filter]);
        }
        EXPECT_EQ(got, want) << "filter " << filter << " step " << step << " pixels " << pixels;
      }
    }
  }
  // Filter type 5 is not defined, so UnfilterRow must return false.
  std::vector<uint8_t> row(4), prev(4), bad = {5, 0, 0, 0, 0};
  EXPECT_FALSE(CCodecPNG::UnfilterRow(row.data(), prev.data(), bad.data(), 4, 1));
}

}  // namespace
