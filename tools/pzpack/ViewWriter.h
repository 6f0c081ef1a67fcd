// Writer of VIEW and FONT files: a header (depth, colour key, blend mode,
// loop count, filter flag), then loops of cels or mirror references, each
// cel's pixels top row first in the header's depth. Tests build their
// fixtures with it; `pzpack view` and `pzpack font` write files with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pzpack {

struct ViewCel {
  int32_t width = 0;
  int32_t height = 0;
  int32_t xshift = 0;  // drawing offset relative to the anchor point
  int32_t yshift = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, width x height, top row first
};

struct ViewLoop {
  bool mirror = false;   // a loop record of kind 1: the mirror of loop `source`
  uint32_t source = 0;
  std::vector<ViewCel> cels;
};

struct ViewFile {
  std::string tag = "VIEW";      // "VIEW" or "FONT"
  uint32_t headerSize = 17;      // bytes of header after the size field; 17 is the full header
  uint32_t bitsPerPixel = 32;    // 8 (alpha of white), 24 (blue, green, red) or 32 (blue, green, red, alpha)
  uint8_t colourKey[4] = {0, 0, 0, 0};  // red, green, blue, flag (0: the key is transparent)
  uint32_t blendMode = 1;
  uint8_t filter = 0;
  std::vector<ViewLoop> loops;
};

// The file's bytes. A header size below 17 writes only that many header
// bytes, one above 17 (up to 4096) pads the header with zeros; larger sizes
// are written as given, followed by the 17 bytes, for malformed fixtures. 24-bit cels write pixels of
// alpha 0 in the colour key's colour when the key is in use, so transparency
// survives the depth. Throws std::invalid_argument for a cel whose pixel
// count does not match its size or a depth the format does not have.
std::vector<uint8_t> WriteView(const ViewFile& view);

// A single-cel loop from pixels.
ViewLoop MakeLoop(std::vector<ViewCel> cels);
ViewLoop MakeMirrorLoop(uint32_t source);

}  // namespace pzpack
