// Reading VIEW and FONT files.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"
#include "render/CScreen.h"
#include "render/CView.h"
#include "render/StreamReading.h"

namespace {

constexpr uint32_t kFullHeaderSize = 17;
constexpr uint32_t kMirrorLoop = 1;

// One row of file pixels in the header's depth to 0xAARRGGBB.
void ConvertRow(const uint8_t* in, uint32_t* out, int width, uint32_t bitsPerPixel, const uint8_t key[4]) {
  // 8-bit data is an alpha over white. 24-bit data is opaque unless a pixel equals the colour key
  // and the key's fourth byte is 0; the key holds red, green, blue while file pixels hold blue,
  // green, red. 32-bit data comes as blue, green, red, alpha.
  switch (bitsPerPixel) {
    case 8:
      for (int x = 0; x < width; ++x) out[x] = uint32_t{in[x]} << 24 | 0xFFFFFFu;
      break;
    case 24:
      for (int x = 0; x < width; ++x, in += 3) {
        const bool transparent = key[3] == 0 && in[0] == key[2] && in[1] == key[1] && in[2] == key[0];
        out[x] = (transparent ? 0u : 0xFF000000u) | uint32_t{in[2]} << 16 | uint32_t{in[1]} << 8 | in[0];
      }
      break;
    default:
      for (int x = 0; x < width; ++x, in += 4)
        out[x] = uint32_t{in[3]} << 24 | uint32_t{in[2]} << 16 | uint32_t{in[1]} << 8 | in[0];
      break;
  }
}

}  // namespace

// Empties the view first, so every false return leaves it empty.
bool CView::Read(CDataBin* stream) {
  DeleteLoops();
  DeletePages();
  m_ReadFailure.clear();
  if (!stream) return false;
  const uint32_t start = stream->Tell();
  uint8_t head[8];
  if (stream->Read(head, 8) != 8) return false;
  if (std::memcmp(head, "VIEW", 4) != 0 && std::memcmp(head, "FONT", 4) != 0) return false;
  const int32_t headerSize = static_cast<int32_t>(Stream_GetU32(head + 4));
  // The header size is read as signed, so a value of 2^31 or more is refused as negative.
  if (headerSize < 0 || static_cast<uint32_t>(headerSize) > Stream_BytesLeft(stream)) return false;

  // Fields beyond the header size keep their defaults.
  uint8_t header[kFullHeaderSize] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  // At most 17 header bytes are read, and a shorter header keeps the defaults: depth 0, blend mode
  // 1, loop count 0. So a header size of 4 gives a view without loops.
  const uint32_t taken = std::min<uint32_t>(static_cast<uint32_t>(headerSize), kFullHeaderSize);
  if (stream->Read(header, taken) != taken) return false;
  // Skips any header bytes beyond the 17 that were read.
  stream->Seek(start + 8 + static_cast<uint32_t>(headerSize));
  const uint32_t bitsPerPixel = Stream_GetU32(header);
  const uint8_t* colourKey = header + 4;
  const uint32_t loopCount = Stream_GetU32(header + 12);

  bool complete = false;
  // Allocation failures inside ReadLoops end the same way as a malformed stream.
  try {
    complete = ReadLoops(stream, loopCount, bitsPerPixel, colourKey, m_ReadFailure);
  } catch (const std::bad_alloc&) {
    complete = false;
  }
  if (!complete) {
    DeleteLoops();
    DeletePages();
    return false;
  }
  // Blend mode and filter are taken only from a complete read.
  m_BlendMode = Stream_GetU32(header + 8);
  m_Filter = header[16];
  return true;
}

bool CView::ReadLoops(CDataBin* stream, uint32_t loopCount, uint32_t bitsPerPixel, const uint8_t colourKey[4],
                      std::string& reason) {
  CRenderer* renderer = s_pScreen ? s_pScreen->GetRenderer() : nullptr;
  // Every loop record takes 8 bytes, so a loop count the remaining data cannot hold is refused
  // before the vectors below are sized from it.
  if (uint64_t{loopCount} * 8 > Stream_BytesLeft(stream)) return false;
  std::vector<int64_t> mirrorSource(loopCount, -1);
  // Cels and pixels of each loop and of the view, mirror copies counted.
  std::vector<uint64_t> loopCels(loopCount, 0), loopPixels(loopCount, 0);
  uint64_t totalCels = 0, totalPixels = 0;
  // Adds before it checks, so after a refusal the totals include the refused amount; the first
  // false ends the read.
  auto withinBounds = [&](uint64_t cels, uint64_t pixels) {
    totalCels += cels;
    totalPixels += pixels;
    if (totalCels > kMaxCels)
      reason = "the view has more than " + std::to_string(kMaxCels) + " cels, the copies of its mirror loops included";
    else if (totalPixels > kMaxPixels)
      reason = "the cels of the view hold more than " + std::to_string(kMaxPixels) +
               " pixels, the copies of its mirror loops included";
    else
      return true;
    return false;
  };
  std::vector<std::pair<SCel*, STexturePage*>> placed;
  std::vector<uint8_t> fileRow;

  for (uint32_t i = 0; i < loopCount; ++i) {
    uint32_t kind = 0, count = 0;
    if (!Stream_ReadU32(stream, kind) || !Stream_ReadU32(stream, count)) return false;
    // A mirror loop is added too and stays empty until the copies at the end, so loop indices
    // match the file.
    SLoop* loop = AddLoop();
    if (kind == kMirrorLoop) {
      // For a mirror, the count field is the source loop's index; it may name the loop itself or a
      // later loop.
      if (count >= loopCount) return false;
      mirrorSource[i] = count;
      continue;
    }
    if (uint64_t{count} * 16 > Stream_BytesLeft(stream)) return false;
    // The depth is checked only for loops that have cels.
    if (count > 0 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    if (!withinBounds(count, 0)) return false;
    loopCels[i] = count;
    loop->cels.reserve(count);
    for (uint32_t c = 0; c < count; ++c) {
      int32_t width = 0, height = 0, xshift = 0, yshift = 0;
      if (!Stream_ReadI32(stream, width) || !Stream_ReadI32(stream, height) || !Stream_ReadI32(stream, xshift) ||
          !Stream_ReadI32(stream, yshift))
        return false;
      if (width < 0 || height < 0) return false;
      // Rounded down: at 24 bits a width of 5 gives 15 bytes, and at 8 bits a width of 3 gives 3.
      const uint64_t rowBytes = (uint64_t{bitsPerPixel} * uint64_t(width)) >> 3;
      if (rowBytes * uint64_t(height) > Stream_BytesLeft(stream)) return false;

      SCel* cel = loop->AddCel();
      cel->xshift = xshift;
      cel->yshift = yshift;
      cel->width = width;
      cel->height = height;
      // An empty cel (a glyph without width) has no pixels and no page.
      if (width == 0 || height == 0) continue;
      if (!CanHoldCel(width, height)) return false;
      const uint64_t pixelCount = uint64_t(width) * uint64_t(height);
      if (!withinBounds(0, pixelCount)) return false;
      loopPixels[i] += pixelCount;
      // Cels are held to texture limits only when there is a renderer; without one, pages are
      // packed but get no textures.
      if (renderer && !PageFitsTexture(width, height, renderer->GetMaxTextureWidth(), renderer->GetMaxTextureHeight())) {
        reason = "a cel of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is larger than the largest texture the display can make (" +
                 std::to_string(renderer->GetMaxTextureWidth()) + " x " +
                 std::to_string(renderer->GetMaxTextureHeight()) + ")";
        return false;
      }

      // Each cel is decoded into a temporary 32-bit buffer, which AddToPage copies into a page
      // with its border.
      CBitmapBuffer pixels(width, height, PF_A8R8G8B8, nullptr);
      if (!pixels.pixels) return false;
      fileRow.resize(static_cast<size_t>(rowBytes));
      for (int y = 0; y < height; ++y) {
        if (stream->Read(fileRow.data(), static_cast<uint32_t>(rowBytes)) != rowBytes) return false;
        ConvertRow(fileRow.data(), reinterpret_cast<uint32_t*>(pixels.Row(y)), width, bitsPerPixel, colourKey);
      }
      int x = 0, y = 0;
      STexturePage* page = AddToPage(&pixels, x, y);
      if (!page) return false;
      cel->pageX = x;
      cel->pageY = y;
      // Kept so that each cel gets its page's texture and coordinates once all pages have
      // textures.
      placed.emplace_back(cel, page);
    }
  }

  // Mirror loops in the order they are filled below: a mirror of a later
  // mirror loop finds it still empty.
  for (uint32_t i = 0; i < loopCount; ++i) {
    if (mirrorSource[i] < 0) continue;
    const size_t source = static_cast<size_t>(mirrorSource[i]);
    // A mirror of a later mirror reads that loop's tally while it is still 0, which matches the
    // empty loop it will copy.
    loopCels[i] = loopCels[source];
    loopPixels[i] = loopPixels[source];
    if (!withinBounds(loopCels[i], loopPixels[i])) return false;
  }

  // Textures are made only once every cel is packed, since any page may still receive cels until
  // then.
  for (STexturePage* page : m_Pages) {
    if (!renderer) continue;
    page->texture = s_pScreen->CreateTextureFromImage(page->bitmap);
    if (!page->texture) {
      reason = "the display cannot make a texture of " + std::to_string(page->bitmap->width) + " x " +
               std::to_string(page->bitmap->height) + " pixels for its cels";
      return false;
    }
  }
  // Cels on the same page share its texture handle, which GetPixel later uses to find the page.
  for (auto& [cel, page] : placed) {
    cel->texture = page->texture;
    cel->ComputeUV(page->bitmap->width, page->bitmap->height);
  }
  // In ascending order: a mirror of a later mirror loop finds it still empty.
  for (uint32_t i = 0; i < loopCount; ++i)
    if (mirrorSource[i] >= 0) m_Loops[i]->CopyMirrored(*m_Loops[static_cast<size_t>(mirrorSource[i])]);
  return true;
}
