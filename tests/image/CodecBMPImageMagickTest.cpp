// Run-length BMP files of encoders that encode each row's padding too, read
// against ImageMagick's own decode: RLE8 files written by ImageMagick, and
// RLE4 files written here the same way (ImageMagick writes no RLE4).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "image/CBitmapInterface.h"
#include "image/CCodecBMP.h"

namespace {

using Bytes = std::vector<uint8_t>;

// std::system runs the pipeline through the shell, and grep -q exits 0 only when the version text
// names ImageMagick, so a missing convert makes the tests skip.
bool HaveImageMagick() {
  return std::system("convert -version 2>/dev/null | grep -q ImageMagick") == 0;
}

class ScratchFiles {
 public:
  // The directory name carries the process id, so test runs at the same time don't share files.
  ScratchFiles() : dir_(std::filesystem::temp_directory_path() / ("pze_bmp_im_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  // remove_all deletes the directory together with everything written into it.
  ~ScratchFiles() { std::filesystem::remove_all(dir_); }
  // Joins a file name onto the scratch directory.
  std::string operator()(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Eight colours, as red, green, blue.
const uint8_t kColours[8][3] = {{0, 0, 0},     {255, 255, 255}, {200, 30, 30},  {30, 200, 30},
                                {30, 30, 200}, {250, 220, 10},  {120, 60, 180}, {10, 190, 190}};

// A picture of runs and noise whose rows end in each colour in turn, so that
// some row ends in the colour an encoder pads with and its last run reaches
// into the padding.
int ColourAt(int x, int y, int width) {
  // The last five columns take y % 8, so across nine rows the row ends step through all eight
  // colours, and row 8 repeats colour 0.
  if (x >= width - 5) return y % 8;
  // Columns 0 to 10 form one run per row, columns 11 to 19 change colour at every pixel, and the
  // rest change every four pixels.
  if (x < 11) return (y + 3) % 8;
  if (x < 20) return (x * 7 + y * 3) % 8;
  return (y + x / 4) % 8;
}

constexpr int kHeight = 9;

// A binary PPM of the picture.
Bytes PictureAsPpm(int width) {
  // P6 with maxval 255 means three bytes per pixel, red, green, blue, with rows top first.
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(kHeight) + "\n255\n";
  Bytes ppm(header.begin(), header.end());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < width; ++x) ppm.insert(ppm.end(), kColours[ColourAt(x, y, width)], kColours[ColourAt(x, y, width)] + 3);
  return ppm;
}

// An RLE4 file that encodes every row to its padded width (a multiple of 8
// pixels, padded with colour 0): runs of three or more, literal groups of
// three or more, single pixels as runs of one; an end of line after each row.
Bytes Rle4WithEncodedPadding(int width) {
  // Rows are padded to a multiple of 32 bits, which is 8 pixels at 4 bits. Width 36 needs 144
  // bits, (144 + 31) / 32 = 5 words, so 40 pixels; width 37 needs 148 bits and also gives 40.
  const int padded = (width * 4 + 31) / 32 * 8;
  Bytes data;
  // BMP rows are stored bottom up, so the last picture row is encoded first.
  for (int y = kHeight - 1; y >= 0; --y) {
    std::vector<int> row(static_cast<size_t>(padded), 0);
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = ColourAt(x, y, width);
    int i = 0;
    while (i < padded) {
      int run = 1;
      while (i + run < padded && row[static_cast<size_t>(i + run)] == row[static_cast<size_t>(i)]) ++run;
      if (run >= 3) {
        // An encoded run repeats both nibbles of its colour byte, so both halves carry the same
        // colour.
        data.push_back(static_cast<uint8_t>(run)), data.push_back(static_cast<uint8_t>(row[i] << 4 | row[i]));
        i += run;
        continue;
      }
      int literal = 0;
      // Extends the literal until three equal pixels begin, which the next pass then encodes as a
      // run.
      while (i + literal < padded) {
        const int at = i + literal;
        if (at + 2 < padded && row[static_cast<size_t>(at)] == row[static_cast<size_t>(at + 1)] &&
            row[static_cast<size_t>(at)] == row[static_cast<size_t>(at + 2)])
          break;
        ++literal;
      }
      if (literal < 3) {
        // A group shorter than three is not written as a literal. Only the first pixel goes out,
        // as a run of one, and the pixels after it are looked at again.
        data.push_back(1), data.push_back(static_cast<uint8_t>(row[i] << 4));
        ++i;
        continue;
      }
      // Escape 0 followed by the count opens an absolute group.
      data.push_back(0), data.push_back(static_cast<uint8_t>(literal));
      const size_t start = data.size();
      for (int k = 0; k < literal; k += 2)
        data.push_back(static_cast<uint8_t>(row[i + k] << 4 | (k + 1 < literal ? row[i + k + 1] : 0)));
      // An absolute group must end on a 16-bit boundary, so an odd count of packed bytes gets a
      // zero byte. For example, 5 pixels pack into 3 bytes and take one pad byte.
      if ((data.size() - start) & 1) data.push_back(0);
      i += literal;
    }
    // 0, 0 ends the line, and 0, 1 after the last row ends the bitmap.
    data.push_back(0), data.push_back(0);
  }
  data.push_back(0), data.push_back(1);

  Bytes file;
  auto u16 = [&](uint32_t v) { file.push_back(static_cast<uint8_t>(v)), file.push_back(static_cast<uint8_t>(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v), u16(v >> 16); };
  // The pixel data follows the 14-byte file header, the 40-byte info header and 16 four-byte
  // palette entries, 118 bytes in all.
  const uint32_t offset = 14 + 40 + 16 * 4;
  file.push_back('B'), file.push_back('M');
  u32(offset + static_cast<uint32_t>(data.size())), u32(0), u32(offset);
  // One plane, 4 bits per pixel, and compression 2, run-length at 4 bits.
  u32(40), u32(static_cast<uint32_t>(width)), u32(kHeight), u16(1), u16(4), u32(2);
  u32(static_cast<uint32_t>(data.size())), u32(2835), u32(2835), u32(16), u32(0);
  // Entries are written blue, green, red, reserved, and the eight colours fill the 16 entries
  // twice.
  for (int i = 0; i < 16; ++i) {
    const uint8_t* c = kColours[i % 8];
    file.push_back(c[2]), file.push_back(c[1]), file.push_back(c[0]), file.push_back(0);
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Our decode as red, green, blue rows, top row first.
Bytes OurDecode(const Bytes& file, uint32_t expectedCompression) {
  CBuffer stream;
  stream.Write(file.data(), static_cast<uint32_t>(file.size()));
  stream.Seek(0);
  CCodecBMP codec;
  std::unique_ptr<CBitmapInterface> bitmap(codec.ReadBitmap(&stream));
  EXPECT_NE(bitmap, nullptr) << codec.GetErrorText();
  if (!bitmap) return {};
  // Byte 30 is the low byte of the compression field, 14 + 16 bytes into the file.
  EXPECT_EQ(file[30], expectedCompression);
  Bytes rgb;
  for (int y = 0; y < bitmap->height; ++y)
    for (int x = 0; x < bitmap->width; ++x) {
      const uint8_t* row = bitmap->Row(y);
      // 4-bit rows hold the even pixel in the high nibble.
      const uint8_t index = bitmap->bitsPerPixel == 8 ? row[x] : (x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4;
      const uint32_t entry = bitmap->GetPaletteEntry(index);  // 0x00BBGGRR
      rgb.push_back(static_cast<uint8_t>(entry)), rgb.push_back(static_cast<uint8_t>(entry >> 8));
      rgb.push_back(static_cast<uint8_t>(entry >> 16));
    }
  return rgb;
}

Bytes ImageMagickDecode(const ScratchFiles& files, const std::string& bmp) {
  const std::string out = files("decoded.rgb");
  // The rgb: output writes raw 8-bit red, green, blue bytes with no header, so it compares byte
  // for byte with OurDecode.
  const std::string command = "convert '" + bmp + "' -depth 8 'rgb:" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadFile(out);
}

Bytes PictureAsRgb(int width) {
  Bytes ppm = PictureAsPpm(width);
  // The last width × height × 3 bytes of the PPM are its pixels, so this skips the header whatever
  // its length.
  return Bytes(ppm.end() - static_cast<long>(width) * kHeight * 3, ppm.end());
}

TEST(CodecBMPImageMagick, Rle8FilesOfImageMagickAreNotTorn) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/deps.sh installs it)";
  ScratchFiles files;
  // At 8 bits, width 36 gives rows that need no padding and width 37 gives rows that need three
  // bytes of it.
  for (int width : {36, 37}) {
    WriteFile(files("picture.ppm"), PictureAsPpm(width));
    const std::string bmp = files("rle8.bmp");
    // -type Palette and -compress RLE with BMP3 make ImageMagick write an 8-bit run-length file.
    const std::string command = "convert '" + files("picture.ppm") + "' -type Palette -compress RLE 'BMP3:" + bmp + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes file = ReadFile(bmp);
    ASSERT_GT(file.size(), 54u);
    const Bytes theirs = ImageMagickDecode(files, bmp);
    // ImageMagick is checked against the picture first, so a later mismatch lies in CCodecBMP's
    // decode.
    ASSERT_EQ(theirs, PictureAsRgb(width)) << "ImageMagick's own round trip, width " << width;
    EXPECT_EQ(OurDecode(file, 1), theirs) << "width " << width;
  }
}

TEST(CodecBMPImageMagick, Rle4FilesWithEncodedPaddingAreNotTorn) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/deps.sh installs it)";
  ScratchFiles files;
  for (int width : {36, 37}) {
    const Bytes file = Rle4WithEncodedPadding(width);
    const std::string bmp = files("rle4.bmp");
    WriteFile(bmp, file);
    const Bytes theirs = ImageMagickDecode(files, bmp);
    ASSERT_EQ(theirs, PictureAsRgb(width)) << "ImageMagick's decode, width " << width;
    // Compression 2 is checked, so the file read is the 4-bit run-length one built above.
    EXPECT_EQ(OurDecode(file, 2), theirs) << "width " << width;
  }
}

}  // namespace
