// Drawing a tile layer: the cells that cover the screen, as triangle lists,
// one call for each run of cells whose cels share a texture page.
#include <algorithm>
#include <cmath>

#include "render/CScreen.h"
#include "render/CTileLayer.h"
#include "render/CView.h"
#include "render/TileMath.h"

namespace {

// Cels far below a screen pixel would make a screen of tiles too many to
// draw in a frame: a layer that needs more is not drawn.
constexpr int64_t kMaxDrawnTiles = int64_t{1} << 22;
// The most vertices one draw call takes; a larger screen of tiles is drawn
// in several calls.
constexpr int64_t kMaxBatchVertices = 6 * 16384;

// The tiles of an axis that lie on the screen, clipped to the grid where
// nothing lies beyond it; false when none does.
bool VisibleRange(uint32_t mode, int count, int& first, int& last) {
  if (mode != CTileLayer::CLAMP && mode != CTileLayer::REPEAT) {
    first = std::max(first, 0);
    last = std::min(last, count - 1);
  }
  return first <= last;
}

}  // namespace

void CTileLayer::Render(CScreen* screen) {
  if (!screen || !m_Visible || !m_pView || m_Cells.empty()) return;
  // Cels without pixels, and scales that show nothing (0, negative, NaN,
  // infinite), are not drawn.
  if (m_CelWidth <= 0 || m_CelHeight <= 0 || !(m_Scale > 0.0f) || !std::isfinite(m_Scale)) return;
  const int width = screen->GetLogicalWidth(), height = screen->GetLogicalHeight();
  if (width <= 0 || height <= 0) return;

  int c0 = 0, r0 = 0, c1 = width - 1, r1 = height - 1;
  ScreenToTile(c0, r0);
  ScreenToTile(c1, r1);
  if (!VisibleRange(m_ModeX, m_Columns, c0, c1) || !VisibleRange(m_ModeY, m_Rows, r0, r1)) return;
  if ((int64_t{c1} - c0 + 1) * (int64_t{r1} - r0 + 1) > kMaxDrawnTiles) return;

  // Room for a screen of tiles, grown by replacing, never shrunk.
  const int64_t across =
      std::min<int64_t>(Tile_Ftol(width / (m_CelWidth * static_cast<double>(m_Scale))) + int64_t{2}, kMaxBatchVertices);
  const int64_t down =
      std::min<int64_t>(Tile_Ftol(height / (m_CelHeight * static_cast<double>(m_Scale))) + int64_t{2}, kMaxBatchVertices);
  const size_t capacity = static_cast<size_t>(std::min(across * down * 6, kMaxBatchVertices));
  if (m_Vertices.size() < capacity) m_Vertices = std::vector<SVertex>(capacity);

  const float z = CScreen::DepthOfBand(m_Priority);
  screen->SetBlendMode(static_cast<int>(m_pView->GetBlendMode()));
  screen->SetFiltering(m_pView->GetFilter() != 0);

  SVertex* vertices = m_Vertices.data();
  size_t used = 0;
  RenderTexture texture = nullptr;
  auto flush = [&] {
    if (used) screen->DrawTriangles(vertices, static_cast<int>(used / 3), z, 0xFFFFFFFFu);
    used = 0;
  };
  // The columns of the visible range once: where each lies in the grid
  // (-1: nowhere) and its left edge, from the unmapped tile so that REPEAT
  // repeats the map and CLAMP repeats its edge cells; then the last right edge.
  const size_t visible = static_cast<size_t>(int64_t{c1} - c0 + 1);
  m_ColumnScratch.resize(visible + 1);
  for (size_t i = 0; i <= visible; ++i) {
    const int64_t c = c0 + static_cast<int64_t>(i);
    int column = static_cast<int>(std::min<int64_t>(c, c1));
    m_ColumnScratch[i].cell = i < visible && MapIndex(m_ModeX, m_Columns, column) ? column : -1;
    m_ColumnScratch[i].left = static_cast<float>(TileEdgeToScreen(c, m_CelWidth, m_ShiftX, m_OffsetX));
  }
  const SVisibleColumn* columns = m_ColumnScratch.data();
  for (int64_t r = r0; r <= r1; ++r) {
    int row = static_cast<int>(r);
    if (!MapIndex(m_ModeY, m_Rows, row)) continue;
    const float top = static_cast<float>(TileEdgeToScreen(r, m_CelHeight, m_ShiftY, m_OffsetY));
    const float bottom = static_cast<float>(TileEdgeToScreen(r + 1, m_CelHeight, m_ShiftY, m_OffsetY));
    const STileCell* cells = &m_Cells[static_cast<size_t>(int64_t{row} * m_Columns)];
    for (size_t i = 0; i < visible; ++i) {
      if (columns[i].cell < 0) continue;
      const STileCell& cell = cells[columns[i].cell];
      if (!cell.used) continue;
      const SLoop* loop = m_pView->GetLoop(cell.loop);
      const SCel* cel = loop ? loop->GetCel(cell.currentCel) : nullptr;
      if (!cel || !cel->texture) continue;
      if (cel->texture != texture || used + 6 > m_Vertices.size()) {
        flush();
        if (cel->texture != texture) {
          texture = cel->texture;
          screen->SetTexture(texture);
        }
      }
      const float left = columns[i].left, right = columns[i + 1].left;
      SVertex* v = vertices + used;
      v[0] = {left, top, 0, 0, 0, cel->leftU, cel->topV};
      v[1] = {right, top, 0, 0, 0, cel->rightU, cel->topV};
      v[2] = {left, bottom, 0, 0, 0, cel->leftU, cel->bottomV};
      v[3] = v[1];
      v[4] = {right, bottom, 0, 0, 0, cel->rightU, cel->bottomV};
      v[5] = v[2];
      used += 6;
    }
  }
  flush();
}

int CTileLayer::TileEdgeToScreen(int64_t tile, int celSize, int shift, int offset) const {
  const int world = Tile_Saturate(tile * celSize);
  return Tile_Saturate(int64_t{Tile_Ftol(static_cast<float>(world) * m_Scale)} + shift + offset);
}
