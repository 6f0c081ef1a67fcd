// PNG files for the pzpack writers, through libpng: frames of views,
// backdrops and masks are read as 0xAARRGGBB pixels; the demo's sources are
// written the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pzpack {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// Throws std::runtime_error with libpng's message when the file cannot be read.
PngImage ReadPngFile(const std::string& path);
PngImage ReadPngMemory(const std::vector<uint8_t>& bytes);
void WritePngFile(const std::string& path, const PngImage& image);
std::vector<uint8_t> WritePngMemory(const PngImage& image);

// Cuts an image into `count` frames of equal width, left to right.
std::vector<PngImage> SplitStrip(const PngImage& strip, int count);

}  // namespace pzpack
