// The game of tests/games/image_capture in one process: the frame it
// displays is read back from the device, then its script renders the screen
// into an Image and saves it as a BMP file; the file's pixels are the
// displayed frame's, opaque, and the frame is the backdrop picture (as
// libpng reads it) under the image layer's opaque pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pzpack/PictureWriter.h"
#include "pzpack/PngFile.h"
#include "render/CScreen.h"
#include "render/RenderTestSupport.h"
#include "support/RunningGame.h"

namespace {

const std::string kGame = PZE_SOURCE_DIR "/tests/games/image_capture/DATA/";
constexpr int kWidth = 48, kHeight = 32;

// Reads the whole file as bytes; if the file cannot be opened the stream fails at once and the
// vector comes back empty, which the size checks below then catch.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian unsigned value of `size` bytes (at most 4) starting at `at`, as BMP header fields
// are stored; for example bytes 36 00 00 00 give 54. `at` throws on a read past the end, so a
// short file fails the test instead of reading beyond it.
uint32_t LE(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= uint32_t(bytes.at(at + i)) << (8 * i);
  return value;
}

TEST(ImageCaptureFrame, TheSavedFileHoldsTheDisplayedFrame) {
  ScopedD3D8Profile profile;
  RunningGame run;
  // The backdrop is packed from the same PNG with the pixels exactly as ReadPngFile decodes them
  // and no depth mask, so uncovered pixels can be compared to `scene.pixels` directly.
  for (const char* name : {"main.pzs", "settings.xml", "scene.png"}) run.Write(name, ReadFile(kGame + name));
  const pzpack::PngImage scene = pzpack::ReadPngFile(kGame + "scene.png");
  pzpack::PictureSource picture;
  picture.width = scene.width;
  picture.height = scene.height;
  picture.pixels = scene.pixels;
  run.Write("scene.PZP", pzpack::WritePicture(picture));
  ASSERT_TRUE(run.Start());

  // Display draws one frame, so the device's render target holds the shown frame before it is read
  // back.
  ASSERT_EQ(RunningGame::ErrorOf("SetBackdrop('scene'); var layer = MakeLayer(); RegisterImageLayer(layer);"
                                 "Display();"),
            "");
  ASSERT_EQ(run.game().GetScreen()->GetBackBufferWidth(), kWidth);
  ASSERT_EQ(run.game().GetScreen()->GetBackBufferHeight(), kHeight);
  const std::vector<uint32_t> frame = ReadTarget(g_RendererD3D8.device, kWidth, kHeight);
  ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));

  ASSERT_EQ(RunningGame::ErrorOf("SaveImage('frame.bmp', RenderToImage(WIDTH, HEIGHT));"), "");
  const std::vector<uint8_t> file = ReadFile(run.folder() / "frame.bmp");
  // A 54-byte header (14 for the file, 40 for the info) plus 4 bytes per pixel; 32-bit rows are
  // always a multiple of 4 bytes, so there is no row padding.
  ASSERT_EQ(file.size(), 54u + 4u * kWidth * kHeight);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(LE(file, 10, 4), 54u) << "pixel data offset";
  EXPECT_EQ(LE(file, 18, 4), uint32_t(kWidth));
  EXPECT_EQ(LE(file, 22, 4), uint32_t(kHeight)) << "rows bottom-up";
  EXPECT_EQ(LE(file, 28, 2), 32u);
  EXPECT_EQ(LE(file, 30, 4), 0u) << "no compression";

  int fromPicture = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // BMP rows are stored bottom-up, so screen row y is file row kHeight-1-y; for y = 0 that is
      // offset 54 + 4*31*48.
      const size_t at = 54 + 4 * (size_t(kHeight - 1 - y) * kWidth + x);
      const uint32_t saved = LE(file, at, 4);
      const uint32_t shown = frame[size_t(y * kWidth + x)];
      // The read-back frame's alpha byte is not relied on; the saved file must match its colour
      // with alpha forced to 0xFF.
      ASSERT_EQ(saved, shown | 0xFF000000u) << "pixel " << x << "," << y;
      const std::string layer =
          RunningGame::Value("layer.GetPixel(" + std::to_string(x) + ", " + std::to_string(y) + ").a8");
      // A layer alpha of 0 means the layer covers nothing there, so the saved pixel must be the
      // picture's own.
      if (layer == "0") {
        ASSERT_EQ(saved, scene.pixels[size_t(y * kWidth + x)]) << "pixel " << x << "," << y;
        ++fromPicture;
      }
    }
  }
  // At least half of the 1536 pixels must come from the picture, so the backdrop check cannot pass
  // on only a handful of pixels.
  EXPECT_GT(fromPicture, kWidth * kHeight / 2);
  for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
