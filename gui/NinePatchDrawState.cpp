// The nine-patch mesh: columns and rows of cells (the two margins and a
// stretched middle, or the middle repeated in tiles of the source's middle
// size, the last one cut), two triangles per cell, drawn with the
// nine-patch's texture.
#include "gui/NinePatchDrawState.h"

#include <algorithm>

#include "gui/GUIDraw.h"
#include "render/CScreen.h"

namespace {

// One column (or row) of cells: its span in vertex coordinates and in
// texture coordinates.
struct SSpan {
  int64_t from, to;
  float uFrom, uTo;
};

// The number of cells across a direction: 3 when stretched, else the two
// margins and as many middle tiles as cover the destination's middle. A
// source middle of 0 or less cannot be tiled and is stretched.
int64_t CountCells(bool tiled, int64_t sourceMiddle, int64_t destinationMiddle) {
  if (!tiled) return 3;
  if (destinationMiddle <= 0) return 2;
  return 2 + (destinationMiddle + sourceMiddle - 1) / sourceMiddle;
}

// The spans of one direction: from `start` to `end` with margins `near` and
// `far` of an image `size` long on a texture `textureSize` long.
std::vector<SSpan> Spans(bool tiled, int64_t count, int64_t start, int64_t end, int64_t nearMargin,
                         int64_t farMargin, int64_t size, float textureSize) {
  const int64_t sourceMiddle = size - nearMargin - farMargin;
  const float uNear = float(nearMargin) / textureSize, uFar = float(size - farMargin) / textureSize;
  std::vector<SSpan> spans;
  spans.reserve(size_t(count));
  spans.push_back({start, start + nearMargin, 0.0f, uNear});
  if (!tiled) {
    spans.push_back({start + nearMargin, end - farMargin, uNear, uFar});
  } else {
    for (int64_t i = 1; i <= count - 2; ++i) {
      const int64_t from = start + nearMargin + (i - 1) * sourceMiddle;
      spans.push_back({from, from + sourceMiddle, uNear, uFar});
    }
    if (count > 2) {
      // The last tile is cut at the far margin and shows as much of the
      // source's middle as it covers.
      SSpan& last = spans.back();
      last.to = end - farMargin;
      last.uTo = float(nearMargin + (end - farMargin - last.from)) / textureSize;
    }
  }
  spans.push_back({end - farMargin, end, uFar, float(size) / textureSize});
  return spans;
}

}  // namespace

NinePatchDrawState::NinePatchDrawState(NinePatchRect* ninePatch) : m_NinePatch(ninePatch) {}

void NinePatchDrawState::Build(int x1, int y1, int x2, int y2) {
  m_VertexCount = m_TriangleCount = m_Columns = m_Rows = 0;
  NinePatchRect* ninePatch = m_NinePatch.Get();
  if (!ninePatch) return;
  const int64_t top = ninePatch->GetMarginTop(), right = ninePatch->GetMarginRight();
  const int64_t bottom = ninePatch->GetMarginBottom(), left = ninePatch->GetMarginLeft();
  int imageWidth = 0, imageHeight = 0, textureWidth = 0, textureHeight = 0;
  ninePatch->GetImageSize(imageWidth, imageHeight);
  ninePatch->GetTextureSize(textureWidth, textureHeight);
  // Before a texture exists the image's own size stands in for it.
  const float tw = float(textureWidth > 0 ? textureWidth : std::max(imageWidth, 1));
  const float th = float(textureHeight > 0 ? textureHeight : std::max(imageHeight, 1));

  const int64_t sourceMiddleX = imageWidth - left - right, sourceMiddleY = imageHeight - top - bottom;
  const int64_t middleX = int64_t(x2) - x1 - left - right, middleY = int64_t(y2) - y1 - top - bottom;
  bool tileX = ninePatch->GetModeX() == SM_TILE && sourceMiddleX > 0;
  bool tileY = ninePatch->GetModeY() == SM_TILE && sourceMiddleY > 0;
  int64_t columns = CountCells(tileX, sourceMiddleX, middleX);
  int64_t rows = CountCells(tileY, sourceMiddleY, middleY);
  // Too many tiles: the direction with more of them is stretched, then the other.
  auto tooMany = [&] { return columns > kMaxCells || rows > kMaxCells || columns * rows > kMaxCells; };
  while (tooMany()) {
    if (tileX && (columns >= rows || !tileY))
      tileX = false, columns = 3;
    else
      tileY = false, rows = 3;
  }

  const std::vector<SSpan> xs = Spans(tileX, columns, x1, x2, left, right, imageWidth, tw);
  const std::vector<SSpan> ys = Spans(tileY, rows, y1, y2, top, bottom, imageHeight, th);
  const size_t vertices = xs.size() * ys.size() * 6;
  if (m_Vertices.size() < vertices) m_Vertices.resize(vertices);
  SVertex* v = m_Vertices.data();
  auto put = [&v](int64_t x, int64_t y, float u, float t) {
    *v++ = SVertex{float(x), float(y), 0.0f, 0.0f, 0u, u, t};
  };
  for (const SSpan& row : ys) {
    for (const SSpan& column : xs) {
      put(column.from, row.from, column.uFrom, row.uFrom);
      put(column.to, row.from, column.uTo, row.uFrom);
      put(column.from, row.to, column.uFrom, row.uTo);
      put(column.from, row.to, column.uFrom, row.uTo);
      put(column.to, row.from, column.uTo, row.uFrom);
      put(column.to, row.to, column.uTo, row.uTo);
    }
  }
  m_Columns = int(xs.size());
  m_Rows = int(ys.size());
  m_VertexCount = int(vertices);
  m_TriangleCount = m_Columns * m_Rows * 2;
}

void NinePatchDrawState::Draw(CScreen* screen, int x1, int y1, int x2, int y2, uint32_t tint) {
  NinePatchRect* ninePatch = m_NinePatch.Get();
  if (!ninePatch) return;
  // Without a texture (no image, or a destroyed one) there is nothing to show.
  RenderTexture texture = ninePatch->GetTexture(screen);
  if (!texture) return;
  Build(x1, y1, x2, y2);
  if (m_TriangleCount == 0) return;
  screen->SetTexture(texture);
  screen->SetBlendMode(BLEND_PREMULTIPLIED);
  screen->DrawTriangles(m_Vertices.data(), m_TriangleCount, 0.0f, GUIDraw_ScreenColour(screen, tint));
}
