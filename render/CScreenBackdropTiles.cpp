// The backdrop picture made into textures once per picture: its pixels cut
// into tiles no larger than the device allows, and its depth mask made into
// one set of mask tiles per priority band.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"
#include "render/CPicture.h"
#include "render/CRunMask.h"
#include "render/CScreen.h"

namespace {

// The side of the next tile for `remaining` rows (or columns): the whole
// rest when the device takes any size and the maximum exceeds it; otherwise
// the smallest quotient of the maximum by a power of two that holds the
// rest, never more than the maximum.
int TileSide(int remaining, int maximum, bool nonPow2) {
  if (maximum > remaining && nonPow2) return remaining;
  int side = maximum;
  while (side >= 2 * static_cast<int64_t>(remaining)) side >>= 1;
  return side;
}

// Calls tile(x, y, w, h) for the tiles of a width x height area, row by row
// from the top; nothing for a device that reports no texture size.
template <class Tile>
void CutIntoTiles(int width, int height, int maxWidth, int maxHeight, bool nonPow2, Tile tile) {
  if (maxWidth < 1 || maxHeight < 1) return;
  for (int rows = height; rows > 0;) {
    const int y = height - rows, h = TileSide(rows, maxHeight, nonPow2);
    for (int columns = width; columns > 0;) {
      const int x = width - columns, w = TileSide(columns, maxWidth, nonPow2);
      tile(x, y, w, h);
      columns -= w;
    }
    rows -= h;
  }
}

std::string TextureFailure(const char* kind, int w, int h) {
  return "the device could not make a " + std::to_string(w) + " x " + std::to_string(h) + " " + kind + " texture";
}

}  // namespace

void CScreen::ClearBackgroundTiles() {
  if (!m_pRenderer) {
    m_BackgroundTiles.clear();
    return;
  }
  m_pRenderer->SetTexture(nullptr);
  for (const SBackgroundTile& tile : m_BackgroundTiles) m_pRenderer->ReleaseTexture(tile.texture);
  m_BackgroundTiles.clear();
}

void CScreen::ClearMaskTiles() {
  if (!m_pRenderer) {
    m_MaskTiles.clear();
    return;
  }
  m_pRenderer->SetTexture(nullptr);
  for (const SBackgroundTile& tile : m_MaskTiles) m_pRenderer->ReleaseMaskTexture(tile.texture);
  m_MaskTiles.clear();
}

std::string CScreen::BuildBackgroundTiles(const CBitmapInterface* bitmap) {
  ClearBackgroundTiles();
  if (!bitmap || !bitmap->pixels) {
    m_BackgroundKind = BACKGROUND_COLOUR;
    return {};
  }
  std::unique_ptr<CBitmapBuffer> converted(m_pRenderer->ConvertImageForTexture(bitmap));
  if (converted && !converted->pixels) {
    const int bits = converted->bitsPerPixel;
    return "its " + std::to_string(bitmap->width) + " x " + std::to_string(bitmap->height) + " pixels at " +
           std::to_string(bits) + " bits for the device " +
           (Bitmap_IsSaneSize(bitmap->width, bitmap->height, bits) ? "found no memory" : "exceed the 256 MiB bitmap limit");
  }
  const CBitmapInterface* source = converted ? converted.get() : bitmap;
  std::string failure;
  CutIntoTiles(source->width, source->height, m_pRenderer->GetMaxTextureWidth(), m_pRenderer->GetMaxTextureHeight(),
               m_pRenderer->SupportsNonPow2Textures(), [&](int x, int y, int w, int h) {
                 if (failure.empty()) failure = AddPictureTile(source, x, y, w, h);
               });
  if (!failure.empty()) ClearBackgroundTiles();
  return failure;
}

std::string CScreen::AddPictureTile(const CBitmapInterface* source, int x, int y, int w, int h) {
  SBackgroundTile tile = {x, y, 0.0f, w, h, m_pRenderer->CreateTexture(w, h, PixelFormat_HasAlpha(source->format))};
  if (!tile.texture) return TextureFailure("picture", w, h);
  uint8_t* bits = nullptr;
  int pitch = 0, bytes = 0;
  if (!m_pRenderer->LockTexture(tile.texture, &bits, &pitch, &bytes) || !bits) {
    m_pRenderer->ReleaseTexture(tile.texture);
    return TextureFailure("picture", w, h);
  }
  const int sourceBytes = source->bytesPerPixel, copied = std::min(bytes, sourceBytes);
  const int rows = std::min(h, source->height - y), columns = std::min(w, source->width - x);
  for (int row = 0; row < h; ++row) {
    uint8_t* to = bits + int64_t{row} * pitch;
    // The texels beyond the picture's right and bottom edges are drawn with
    // the tile: they are left transparent black.
    std::memset(to, 0, size_t(w) * size_t(bytes));
    if (row >= rows) continue;
    const uint8_t* from = source->Row(y + row) + int64_t{x} * sourceBytes;
    if (bytes == sourceBytes) {
      std::memcpy(to, from, size_t(columns) * size_t(bytes));
    } else {
      for (int c = 0; c < columns; ++c)
        std::memcpy(to + int64_t{c} * bytes, from + int64_t{c} * sourceBytes, size_t(copied));
    }
  }
  m_pRenderer->UnlockTexture(tile.texture);
  m_BackgroundTiles.push_back(tile);
  return {};
}

std::string CScreen::BuildDepthMasks(const CPicture* picture) {
  ClearMaskTiles();
  const CRunMask* mask = picture ? picture->GetDepthMask() : nullptr;
  if (!mask) return {};
  const int width = picture->GetWidth(), height = picture->GetHeight();
  if (width <= 0 || height <= 0) return {};
  const int64_t pixels = int64_t{width} * height;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(size_t(std::max<int64_t>(pixels, mask->GetTotal())));
  } catch (const std::bad_alloc&) {
    return "its depth mask found no memory";
  }
  const int maxWidth = m_pRenderer->GetMaxTextureWidth(), maxHeight = m_pRenderer->GetMaxTextureHeight();
  const bool nonPow2 = m_pRenderer->SupportsNonPow2Textures();
  std::string failure;
  for (int band = 1; band <= 15 && failure.empty(); ++band) {
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    if (mask->ExpandValue(buffer.data(), static_cast<uint8_t>(band)) == 0) continue;
    CutIntoTiles(width, height, maxWidth, maxHeight, nonPow2, [&](int x, int y, int w, int h) {
      if (failure.empty()) failure = AddMaskTile(buffer.data(), width, height, band, x, y, w, h);
    });
  }
  if (!failure.empty()) ClearMaskTiles();
  return failure;
}

std::string CScreen::AddMaskTile(const uint8_t* mask, int width, int height, int band, int x, int y, int w, int h) {
  const int rows = std::min(h, height - y), columns = std::min(w, width - x);
  // A tile without a pixel of the band would write nothing.
  bool any = false;
  for (int row = 0; row < rows && !any; ++row) {
    const uint8_t* from = mask + int64_t{y + row} * width + x;
    any = std::any_of(from, from + columns, [](uint8_t v) { return v != 0; });
  }
  if (!any) return {};
  SBackgroundTile tile = {x, y, DepthOfBand(band), w, h, m_pRenderer->CreateMaskTexture(w, h)};
  if (!tile.texture) return TextureFailure("depth mask", w, h);
  uint8_t* bits = nullptr;
  int pitch = 0, bytes = 0;
  if (!m_pRenderer->LockMaskTexture(tile.texture, &bits, &pitch, &bytes) || !bits) {
    m_pRenderer->ReleaseMaskTexture(tile.texture);
    return TextureFailure("depth mask", w, h);
  }
  for (int row = 0; row < h; ++row) {
    uint8_t* to = bits + int64_t{row} * pitch;
    std::memset(to, 0, size_t(w) * size_t(bytes));
    if (row >= rows) continue;
    const uint8_t* from = mask + int64_t{y + row} * width + x;
    for (int c = 0; c < columns; ++c)
      if (from[c]) std::memset(to + int64_t{c} * bytes, 0xFF, size_t(bytes));
  }
  m_pRenderer->UnlockMaskTexture(tile.texture);
  m_MaskTiles.push_back(tile);
  return {};
}
