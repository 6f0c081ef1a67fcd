// Frames compared with reference images kept in tests/render/reference/
// (PZE_UPDATE_REFERENCES=1 writes them anew: check them by eye), and the
// device's blend, for the expected value of a blended pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pzpack/PngFile.h"

inline std::string ReferencePath(const std::string& name) {
  return std::string(PZE_SOURCE_DIR) + "/tests/render/reference/" + name;
}

// Pixels 0xAARRGGBB, rows top first; colour channels may differ by tolerance.
inline void CompareWithReference(const std::vector<uint32_t>& pixels, int width, int height, const std::string& name,
                                 int tolerance) {
  pzpack::PngImage image{width, height, pixels};
  const char* update = std::getenv("PZE_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") pzpack::WritePngFile(ReferencePath(name), image);
  pzpack::PngImage reference = pzpack::ReadPngFile(ReferencePath(name));
  ASSERT_EQ(reference.width, width);
  ASSERT_EQ(reference.height, height);
  int worst = 0, differing = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    int pixelWorst = 0;
    for (int shift : {0, 8, 16}) {
      const int a = int(pixels[i] >> shift & 0xFF), b = int(reference.pixels[i] >> shift & 0xFF);
      pixelWorst = std::max(pixelWorst, std::abs(a - b));
    }
    if (pixelWorst > tolerance) ++differing;
    worst = std::max(worst, pixelWorst);
  }
  EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels beyond " << tolerance << ", worst " << worst;
}

// dst x (1 - a) + premultiplied source, per channel, as the device blends.
inline uint32_t Blend(uint32_t dst, uint32_t premultiplied) {
  const uint32_t a = premultiplied >> 24;
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t d = dst >> shift & 0xFF, s = premultiplied >> shift & 0xFF;
    out |= std::min<uint32_t>(255, s + (d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}
