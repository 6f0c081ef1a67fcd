// The view, font and picture subcommands of pzpack, run on files in a
// scratch folder and read back by the engine's readers; and the mask and
// PNG helpers they are built on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/CFile.h"
#include "image/CBitmap.h"
#include "pzpack/Commands.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/PngFile.h"
#include "render/CFont.h"
#include "render/CPicture.h"
#include "render/CView.h"

namespace {

namespace fs = std::filesystem;

class AssetCommands : public testing::Test {
 protected:
  // Each test gets its own folder, named by process id and test name, made here and removed with
  // everything in it when the fixture is destroyed.
  AssetCommands()
      : dir(fs::temp_directory_path() /
            ("pzpack_assets_" + std::to_string(getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(dir);
  }
  ~AssetCommands() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name)) << text;
  }
  // An image whose pixel (x, y) has red x, green y and the alpha given.
  static pzpack::PngImage Gradient(int width, int height, uint8_t alpha = 255) {
    // Pixels are packed as 0xAARRGGBB, row after row; x and y go into 8-bit channels, so both must
    // stay below 256. Gradient(2, 1) gives 0xFF000000, then 0xFF010000.
    pzpack::PngImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.pixels.push_back(uint32_t{alpha} << 24 | uint32_t(x) << 16 | uint32_t(y) << 8);
    return image;
  }
  template <class T>
  bool Read(T& resource, const std::string& name) const {
    CFile file(Path(name).c_str(), "rb");
    // if constexpr picks the reader at compile time: a CPicture loads through Load, a view or font
    // through Read.
    if constexpr (std::is_same_v<T, CPicture>) return resource.Load(&file);
    else return resource.Read(&file);
  }

  fs::path dir;
};

TEST_F(AssetCommands, ViewFromAStripAndAMirror) {
  pzpack::WritePngFile(Path("strip.png"), Gradient(30, 8));
  pzpack::WritePngFile(Path("single.png"), Gradient(4, 4));
  // strip.png:3 cuts the 30-pixel strip into three 10-pixel frames of loop 0, shifted 1,-2;
  // --mirror 0 makes loop 1; loop 2 holds single.png twice, the second after --shift 0,3.
  ASSERT_EQ(pzpack::RunViewCommand({Path("walker.pzv"), "--blend", "2", "--loop", "--shift", "1,-2",
                                    Path("strip.png") + ":3", "--mirror", "0", "--loop", Path("single.png"), "--shift", "0,3",
                                    Path("single.png")}),
            0);
  CView view("walker");
  ASSERT_TRUE(Read(view, "walker.pzv"));
  EXPECT_EQ(view.GetBlendMode(), 2u);
  ASSERT_EQ(view.GetLoopCount(), 3);
  ASSERT_EQ(view.GetLoop(0)->GetCelCount(), 3);
  EXPECT_EQ(view.GetLoop(0)->GetCel(2)->width, 10);
  EXPECT_EQ(view.GetLoop(0)->GetCel(2)->xshift, 1);
  EXPECT_EQ(view.GetLoop(0)->GetCel(2)->yshift, -2);
  // The mirrored loop's cel carries the x shift negated, 1 becoming -1.
  EXPECT_EQ(view.GetLoop(1)->mirror, 1);
  EXPECT_EQ(view.GetLoop(1)->GetCel(0)->xshift, -1);
  // A shift holds for every frame after it, across loops, until the next.
  EXPECT_EQ(view.GetLoop(2)->GetCel(0)->xshift, 1);
  EXPECT_EQ(view.GetLoop(2)->GetCel(1)->xshift, 0);
  EXPECT_EQ(view.GetLoop(2)->GetCel(1)->yshift, 3);
}

TEST_F(AssetCommands, ViewMistakesAreReported) {
  pzpack::WritePngFile(Path("a.png"), Gradient(4, 4));
  pzpack::WritePngFile(Path("odd.png"), Gradient(10, 4));
  // Bad input exits 1, a command naming only its output exits 2, and no case leaves v.pzv behind.
  EXPECT_EQ(pzpack::RunViewCommand({Path("v.pzv"), Path("a.png")}), 1);                     // frame outside a loop
  EXPECT_EQ(pzpack::RunViewCommand({Path("v.pzv"), "--loop", Path("a.png"), "--mirror", "3"}), 1);
  EXPECT_EQ(pzpack::RunViewCommand({Path("v.pzv"), "--loop", Path("odd.png") + ":3"}), 1);   // 10 / 3
  EXPECT_EQ(pzpack::RunViewCommand({Path("v.pzv"), "--loop", Path("missing.png")}), 1);
  EXPECT_EQ(pzpack::RunViewCommand({Path("v.pzv"), "--bpp", "16", "--loop", Path("a.png")}), 1);
  EXPECT_EQ(pzpack::RunViewCommand({Path("v.pzv")}), 2);
  EXPECT_FALSE(fs::exists(Path("v.pzv")));
}

TEST_F(AssetCommands, FontFromTrueType) {
  // Reads DejaVu Sans from a fixed system path, so the font must be installed there; 128 glyphs
  // are made at size 10.
  ASSERT_EQ(pzpack::RunFontCommand({"--size", "10", "--count", "128", Path("0.pzf"),
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}),
            0);
  CFont font("0");
  ASSERT_TRUE(Read(font, "0.pzf"));
  EXPECT_EQ(font.GetGlyphCount(), 128);
  EXPECT_GT(font.GetGlyphWidth('m'), 0);
  EXPECT_GT(font.GetGlyphHeight(0), 0);
  EXPECT_EQ(pzpack::RunFontCommand({Path("x.pzf"), Path("missing.ttf")}), 1);
}

TEST_F(AssetCommands, PictureWithGridAndImageMasks) {
  pzpack::WritePngFile(Path("back.png"), Gradient(40, 20));
  // The 4x2 grid is scaled over the 40x20 picture, each cell 10x10: columns 0 and 1 hold 0,
  // columns 2 and 3 hold 1, so x 19 reads 0 and x 20 reads 1.
  WriteText("walk.txt", "..11\n..11\n");
  pzpack::PngImage depth = Gradient(40, 20);
  // Keeps only the red channel, which is x: pixels with x of 30 or more become grey 0x0A, the rest
  // black, read back as depth 10 and 0 either side of x 30.
  for (uint32_t& p : depth.pixels) p = 0xFF000000u | (((p >> 16) & 0xFF) >= 30 ? 0x0A0A0Au : 0);
  pzpack::WritePngFile(Path("depth.png"), depth);
  ASSERT_EQ(pzpack::RunPictureCommand({"--walk", Path("walk.txt"), "--depth", Path("depth.png"), "--name",
                                       "3=gate", "--filter", Path("room.pzp"), Path("back.png")}),
            0);
  CPicture picture;
  ASSERT_TRUE(Read(picture, "room.pzp"));
  EXPECT_EQ(picture.GetWidth(), 40);
  EXPECT_TRUE(picture.GetFiltering());
  EXPECT_EQ(picture.GetMaskValue(picture.GetWalkMask(), 19, 5), 0);
  EXPECT_EQ(picture.GetMaskValue(picture.GetWalkMask(), 20, 5), 1);
  EXPECT_EQ(picture.GetMaskValue(picture.GetDepthMask(), 29, 0), 0);
  EXPECT_EQ(picture.GetMaskValue(picture.GetDepthMask(), 30, 0), 10);
  EXPECT_STREQ(picture.GetHotspotName(3), "gate");
  // Bitmap rows hold 3 bytes a pixel, red in byte 2 and green in byte 1, so offset 3 * 12 is pixel
  // x 12 of row 7.
  const uint8_t* pixel = picture.GetBitmap()->Row(7) + 3 * 12;
  EXPECT_EQ(pixel[2], 12);  // red = x
  EXPECT_EQ(pixel[1], 7);   // green = y
}

TEST_F(AssetCommands, PictureMistakesAreReported) {
  pzpack::WritePngFile(Path("back.png"), Gradient(40, 20));
  pzpack::WritePngFile(Path("small.png"), Gradient(20, 20));
  WriteText("bad.txt", "..1\n..\n");
  // Failures: a 20x20 walk mask over a 40x20 picture, grid rows of unequal length, a name for
  // hotspot 0, a name without '=', a missing background; none writes p.pzp.
  EXPECT_EQ(pzpack::RunPictureCommand({"--walk", Path("small.png"), Path("p.pzp"), Path("back.png")}), 1);
  EXPECT_EQ(pzpack::RunPictureCommand({"--walk", Path("bad.txt"), Path("p.pzp"), Path("back.png")}), 1);
  EXPECT_EQ(pzpack::RunPictureCommand({"--name", "0=none", Path("p.pzp"), Path("back.png")}), 1);
  EXPECT_EQ(pzpack::RunPictureCommand({"--name", "noequals", Path("p.pzp"), Path("back.png")}), 1);
  EXPECT_EQ(pzpack::RunPictureCommand({Path("p.pzp"), Path("missing.png")}), 1);
  EXPECT_FALSE(fs::exists(Path("p.pzp")));
}

TEST(MaskGrid, ScalesCellsOverThePicture) {
  const pzpack::MaskValues values = pzpack::MaskFromGrid("0a\r\n\nF.\n", 4, 3);
  const std::vector<uint8_t> expected = {0, 0, 10, 10,  //
                                         0, 0, 10, 10,  //
                                         15, 15, 0, 0};
  EXPECT_EQ(values, expected);
  // Refused: rows of unequal length, a character that is not a hex digit, and a grid with no rows.
  EXPECT_THROW(pzpack::MaskFromGrid("00\n0\n", 4, 4), std::invalid_argument);
  EXPECT_THROW(pzpack::MaskFromGrid("0g\n", 4, 4), std::invalid_argument);
  EXPECT_THROW(pzpack::MaskFromGrid("\n\n", 4, 4), std::invalid_argument);
}

TEST(MaskRuns, LongRunsAreSplitAtTheLengthLimit) {
  // A run packs its value in the top byte and its length in the low 24 bits, at most 0xFFFFFF;
  // 0xFFFFFF + 5 sevens make one full run and one of 5, then the 2 a run of 1.
  pzpack::MaskValues values(0xFFFFFF + 5, 7);
  values.push_back(2);
  const std::vector<uint32_t> runs = pzpack::EncodeRuns(values);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], 0x07FFFFFFu);
  EXPECT_EQ(runs[1], 0x07000005u);
  EXPECT_EQ(runs[2], 0x02000001u);
  EXPECT_TRUE(pzpack::EncodeRuns({}).empty());
}

TEST(PngFile, RoundTripThroughLibpng) {
  pzpack::PngImage image;
  image.width = 3;
  image.height = 2;
  // Pixels are 0xAARRGGBB; the opaque ones come back exactly and the half-transparent one keeps
  // its alpha of 0x80, while three bytes are not a PNG at all.
  image.pixels = {0xFF112233u, 0x80445566u, 0x00000000u, 0x01020304u, 0xFFFFFFFFu, 0x7F000000u};
  const pzpack::PngImage back = pzpack::ReadPngMemory(pzpack::WritePngMemory(image));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  // libpng keeps straight (unpremultiplied) colour for 8-bit RGBA.
  EXPECT_EQ(back.pixels[0], 0xFF112233u);
  EXPECT_EQ(back.pixels[4], 0xFFFFFFFFu);
  EXPECT_EQ(back.pixels[1] >> 24, 0x80u);
  EXPECT_THROW(pzpack::ReadPngMemory({1, 2, 3}), std::runtime_error);
}

// A PNG whose header claims a size beyond any bitmap is refused before its
// pixels are allocated.
TEST(PngFile, RefusesSizesNoBitmapHolds) {
  pzpack::PngImage image;
  image.width = image.height = 1;
  image.pixels = {0xFF000000u};
  const std::vector<uint8_t> small = pzpack::WritePngMemory(image);
  const uint32_t sizes[][2] = {{40000, 1}, {1, 40000}, {20000, 20000}};
  for (const auto& [width, height] : sizes) {
    // Each size is written big-endian into a copy of a valid 1x1 file, and the IHDR CRC, over the
    // 17 bytes of type and data from offset 12, is recomputed so the file fails only on its size.
    std::vector<uint8_t> png = small;
    // IHDR: length at 8, type at 12, width at 16, height at 20, CRC at 29.
    for (int i = 0; i < 4; ++i) {
      png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
      png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    try {
      pzpack::ReadPngMemory(png);
      ADD_FAILURE() << width << "x" << height << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr("larger than")) << width << "x" << height;
    }
  }
}

}  // namespace
