/*
 * Encodes VIEW and FONT files. WriteView checks the depth, writes the tag, the caller's header
 * size and a header cut or padded to that size, then each loop as a mirror record or a cel list,
 * with PutCelPixels converting each ARGB pixel to the chosen depth. MakeLoop and MakeMirrorLoop
 * build the two loop kinds WriteView writes.
 */
#include "pzpack/ViewWriter.h"

#include <algorithm>
#include <stdexcept>

#include "pzpack/ByteWriter.h"

namespace pzpack {
namespace {

constexpr uint32_t kFullHeaderSize = 17;
constexpr uint32_t kMaxPaddedHeaderSize = 4096;

void PutCelPixels(std::vector<uint8_t>& out, const ViewFile& view, const ViewCel& cel) {
  // A flag byte of 0 marks the key as in use; only 24-bit output consults it.
  const bool keyed = view.colourKey[3] == 0;
  for (uint32_t argb : cel.pixels) {
    const uint8_t a = static_cast<uint8_t>(argb >> 24), r = static_cast<uint8_t>(argb >> 16),
                  g = static_cast<uint8_t>(argb >> 8), b = static_cast<uint8_t>(argb);
    switch (view.bitsPerPixel) {
      case 8:
        out.push_back(a);
        break;
      case 24:
        if (a == 0 && keyed) {
          // colourKey is red, green, blue, so it is reversed to match the blue, green, red pixel
          // order.
          out.insert(out.end(), {view.colourKey[2], view.colourKey[1], view.colourKey[0]});
        } else {
          out.insert(out.end(), {b, g, r});
        }
        break;
      case 32:
        out.insert(out.end(), {b, g, r, a});
        break;
    }
  }
}

}  // namespace

ViewLoop MakeLoop(std::vector<ViewCel> cels) {
  ViewLoop loop;
  loop.cels = std::move(cels);
  return loop;
}

ViewLoop MakeMirrorLoop(uint32_t source) {
  ViewLoop loop;
  loop.mirror = true;
  loop.source = source;
  return loop;
}

std::vector<uint8_t> WriteView(const ViewFile& view) {
  if (view.bitsPerPixel != 8 && view.bitsPerPixel != 24 && view.bitsPerPixel != 32)
    throw std::invalid_argument("views have 8, 24 or 32 bits per pixel");
  std::vector<uint8_t> out;
  PutTag(out, view.tag);
  PutU32(out, view.headerSize);

  std::vector<uint8_t> header;
  PutU32(header, view.bitsPerPixel);
  header.insert(header.end(), view.colourKey, view.colourKey + 4);
  PutU32(header, view.blendMode);
  PutU32(header, static_cast<uint32_t>(view.loops.size()));
  PutU8(header, view.filter);
  // Sizes no real header has (negative as a signed number, or huge) are for
  // malformed fixtures: the full header follows them unpadded.
  const uint32_t written = view.headerSize <= kMaxPaddedHeaderSize ? view.headerSize : kFullHeaderSize;
  // The header is built in full, then cut to `written`: size 10 keeps depth, key and half the
  // blend mode; size 20 adds three zero bytes; 0xFFFFFFFF writes the 17 bytes after that size
  // field.
  header.resize(std::max(written, kFullHeaderSize), 0);
  out.insert(out.end(), header.begin(), header.begin() + written);

  for (const ViewLoop& loop : view.loops) {
    if (loop.mirror) {
      // Mirror record: kind 1 and the source loop index, with no cels.
      PutU32(out, 1);
      PutU32(out, loop.source);
      continue;
    }
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(loop.cels.size()));
    for (const ViewCel& cel : loop.cels) {
      // Negative sizes count as 0, so such a cel must carry no pixels; the 64-bit product cannot
      // overflow.
      const int64_t count = int64_t{std::max(cel.width, 0)} * std::max(cel.height, 0);
      if (static_cast<int64_t>(cel.pixels.size()) != count)
        throw std::invalid_argument("a cel's pixels must number width x height");
      PutI32(out, cel.width);
      PutI32(out, cel.height);
      PutI32(out, cel.xshift);
      PutI32(out, cel.yshift);
      PutCelPixels(out, view, cel);
    }
  }
  return out;
}

}  // namespace pzpack
