// Writer of PICT backdrop files: the picture and image headers with the
// pixel rows, run-length masks ("WALK", "CLCK", "CTRL", "DPTH"), hotspot
// names ("HOTS") and the end mark ("ENDF"). PictWriter lays out one chunk at
// a time so tests can build malformed files; WritePicture makes a whole file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pzpack/PngFile.h"

namespace pzpack {

// One mask value per pixel, row by row, top row first.
typedef std::vector<uint8_t> MaskValues;

// Runs of value << 24 | length (at most 0xFFFFFF pixels a run).
std::vector<uint32_t> EncodeRuns(const MaskValues& values);

// A mask from an image: each pixel's red level (the grey level of a grey
// image) is its value.
MaskValues MaskFromImage(const PngImage& image);
// A mask from a grid of characters scaled to width x height (each character
// covers an equal share of the picture, nearest cell): '.' and '0' to '9'
// and 'a' to 'f' (either case) give 0 to 15. Blank lines are ignored; all
// other lines must be equally long. Throws std::invalid_argument otherwise.
MaskValues MaskFromGrid(const std::string& grid, int width, int height);

class PictWriter {
 public:
  // "PICT" header (width, height, filtering word, 20 zero bytes), the "IMGE"
  // header and the pixel rows, which must hold height rows of width x
  // (bits >> 3) bytes, bytes as the bitmap stores them (blue, green, red[, alpha]).
  PictWriter& Header(int32_t width, int32_t height, uint32_t filtering, uint32_t bitsPerPixel,
                     const std::vector<uint8_t>& rows, uint32_t imageLastField = 0);
  // A mask chunk with the given total and runs.
  PictWriter& Mask(const std::string& tag, int32_t total, const std::vector<uint32_t>& runs);
  // "HOTS": one "HSPT" block per id with a "NAME" and "HEND", then the block
  // that ends the list.
  PictWriter& Hotspots(const std::map<int32_t, std::string>& names);
  PictWriter& Chunk(const std::string& tag, const std::vector<uint8_t>& data);
  PictWriter& End();
  // Raw bytes, for chunks of a deliberately wrong shape.
  PictWriter& Raw(const std::vector<uint8_t>& bytes);
  const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

 private:
  std::vector<uint8_t> m_Bytes;
};

struct PictureSource {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t bitsPerPixel = 24;  // 24 or 32
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
  bool linearFiltering = false;
  std::optional<MaskValues> walk, hotspots, control, depth;
  std::map<int32_t, std::string> hotspotNames;
};

// The picture from a PNG backdrop (the masks are added by the caller).
PictureSource PictureFromImage(const PngImage& image, uint32_t bitsPerPixel = 24);
// The whole file, masks in the order "WALK", "CLCK", "CTRL", "DPTH", then
// "HOTS" when there are names, then "ENDF". Throws std::invalid_argument for
// sizes that do not match.
std::vector<uint8_t> WritePicture(const PictureSource& picture);

}  // namespace pzpack
