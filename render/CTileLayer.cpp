// Tile layers: their cells, view, size and animation.
#include "render/CTileLayer.h"

#include <algorithm>
#include <climits>

#include "render/CSprite.h"
#include "render/CView.h"
#include "render/TileMath.h"

namespace {

// Drops one counted reference and deletes the view once the count reaches 0 or less; a null view
// is ignored.
void ReleaseView(CView* view) {
  if (view && --view->refCount <= 0) delete view;
}

// The size every cel of the view shares; false when the view has no loop or
// two cels differ. A view without any cel has the size 0 x 0.
bool UniformCelSize(const CView* view, int& width, int& height) {
  if (view->GetLoopCount() < 1) return false;
  bool found = false;
  for (int l = 0; l < view->GetLoopCount(); ++l) {
    const SLoop* loop = view->GetLoop(l);
    for (int c = 0; c < loop->GetCelCount(); ++c) {
      const SCel* cel = loop->GetCel(c);
      if (!found) {
        width = cel->width;
        height = cel->height;
        found = true;
      } else if (cel->width != width || cel->height != height) {
        return false;
      }
    }
  }
  if (!found) width = height = 0;
  return true;
}

// Gives 0 for a null view or when GetLoop gives no loop, so callers that bound cel indices by it
// refuse every cel.
int CelCount(const CView* view, int loop) {
  const SLoop* l = view ? view->GetLoop(loop) : nullptr;
  return l ? l->GetCelCount() : 0;
}

}  // namespace

// Each side is checked against INT_MAX first, which keeps the 64-bit product from overflowing. A
// zero side passes with any other side: 0 x 5000000 holds, while 4097 x 4096 exceeds kMaxCells.
bool CTileLayer::IsValidSize(int64_t columns, int64_t rows) {
  return columns >= 0 && rows >= 0 && columns <= INT_MAX && rows <= INT_MAX && columns * rows <= kMaxCells;
}

CTileLayer::CTileLayer(const char* name, int columns, int rows) {
  SetName(name);
  if (!IsValidSize(columns, rows)) return;
  m_Columns = columns;
  m_Rows = rows;
  // The product is taken in 64 bits. A zero side leaves the vector empty, which GetCell treats as
  // a layer without cells.
  m_Cells.resize(static_cast<size_t>(int64_t{columns} * rows));
}

CTileLayer::~CTileLayer() {
  // Each sprite leaves this list as it goes back on the screen.
  m_PlacedSprites.ForEach([](CSprite* sprite) { sprite->SetPlacement(PLACEMENT_SCREEN); });
  ReleaseView(m_pView);
}

void CTileLayer::SetName(const char* name) { m_Name = name ? name : ""; }

void CTileLayer::SetModes(uint32_t x, uint32_t y) {
  if (x != 0xFFFFFFFFu) m_ModeX = x;
  if (y != 0xFFFFFFFFu) m_ModeY = y;
}

int CTileLayer::GetWidth() const { return Tile_Saturate(int64_t{m_Columns} * m_CelWidth); }
int CTileLayer::GetHeight() const { return Tile_Saturate(int64_t{m_Rows} * m_CelHeight); }
int CTileLayer::GetScreenWidth() const { return Tile_Ftol(static_cast<float>(GetWidth()) * m_Scale); }
int CTileLayer::GetScreenHeight() const { return Tile_Ftol(static_cast<float>(GetHeight()) * m_Scale); }

const char* CTileLayer::GetViewName() const { return m_pView ? m_pView->GetName() : nullptr; }

// Indices inside 0 .. count - 1 pass unchanged in every mode. GetCell and Render call this only
// once the grid holds cells, so count is at least 1. With count 5, CLAMP maps -3 to 0 and 9 to 4.
// REPEAT maps 7 to 2, and -1 to -1 + 5 = 4, since % keeps the dividend's sign.
bool CTileLayer::MapIndex(uint32_t mode, int count, int& index) {
  if (index >= 0 && index < count) return true;
  switch (mode) {
    case CLAMP:
      index = index < 0 ? 0 : count - 1;
      return true;
    case REPEAT: {
      const int r = index % count;
      index = r < 0 ? r + count : r;
      return true;
    }
    default:  // FIXED, LIMIT and unknown modes: nothing lies beyond the grid
      return false;
  }
}

STileCell* CTileLayer::GetCell(int column, int row) {
  return const_cast<STileCell*>(static_cast<const CTileLayer*>(this)->GetCell(column, row));
}

const STileCell* CTileLayer::GetCell(int column, int row) const {
  if (m_Cells.empty()) return nullptr;
  // Both axes must map. With 10 columns, column -1 reaches column 9 on a REPEAT x axis, while the
  // same column on a LIMIT axis gives null.
  if (!MapIndex(m_ModeX, m_Columns, column) || !MapIndex(m_ModeY, m_Rows, row)) return nullptr;
  return &m_Cells[static_cast<size_t>(int64_t{row} * m_Columns + column)];
}

STileCell* CTileLayer::GetWorldCell(int x, int y) {
  WorldToTile(x, y);
  return GetCell(x, y);
}

STileCell* CTileLayer::GetScreenCell(int x, int y) {
  ScreenToTile(x, y);
  return GetCell(x, y);
}

uint32_t CTileLayer::ReadWorldPixel(int x, int y) const {
  if (!m_pView || m_CelWidth <= 0 || m_CelHeight <= 0) return 0;
  int column = x, row = y;
  WorldToTile(column, row);
  const STileCell* cell = GetCell(column, row);
  if (!cell || !cell->used) return 0;
  // The remainder keeps the dividend's sign; GetPixel answers 0 for
  // negative coordinates.
  return m_pView->GetPixel(cell->loop, cell->currentCel, x % m_CelWidth, y % m_CelHeight);
}

void CTileLayer::Clear() { std::fill(m_Cells.begin(), m_Cells.end(), STileCell{}); }

void CTileLayer::ClearTile(int column, int row) {
  if (column < 0 || row < 0 || column >= m_Columns || row >= m_Rows) return;
  m_Cells[static_cast<size_t>(int64_t{row} * m_Columns + column)] = STileCell{};
}

// With 4 cels in the loop, an animated tile with currentCel 4 is refused. A still tile ignores
// currentCel: currentCel 9 with baseCel 2 shows cel 2.
void CTileLayer::SetTile(int column, int row, int loop, int baseCel, int currentCel, bool animated) {
  if (!m_pView || column < 0 || row < 0 || column >= m_Columns || row >= m_Rows) return;
  if (loop < 0 || loop >= m_pView->GetLoopCount()) return;
  const int cels = CelCount(m_pView, loop);
  if (baseCel < 0 || baseCel >= cels) return;
  if (animated && (currentCel < 0 || currentCel >= cels)) return;
  STileCell& cell = m_Cells[static_cast<size_t>(int64_t{row} * m_Columns + column)];
  cell.used = true;
  cell.loop = loop;
  cell.baseCel = baseCel;
  cell.currentCel = animated ? currentCel : baseCel;
  cell.animated = animated;
}

// A refused view returns before any state changes. The new reference is taken before the old one
// is released, so setting the view already held moves its count from 1 to 2 to 1 instead of
// deleting it.
void CTileLayer::SetView(CView* view) {
  int width = 0, height = 0;
  if (view && !UniformCelSize(view, width, height)) return;
  m_CelWidth = width;
  m_CelHeight = height;
  if (view) ++view->refCount;
  ReleaseView(m_pView);
  m_pView = view;
  RepairCells();
}

// Values at or beyond the new view's counts are reset. With 3 loops, a cell on loop 5 moves to
// loop 0; if that loop has 2 cels, baseCel 3 becomes 0 and currentCel 1 is kept.
void CTileLayer::RepairCells() {
  // Without a view the cells keep their values until a view comes.
  if (!m_pView) return;
  const int loops = m_pView->GetLoopCount();
  for (STileCell& cell : m_Cells) {
    if (!cell.used) continue;
    if (cell.loop >= loops) cell.loop = 0;
    const int cels = CelCount(m_pView, cell.loop);
    if (cell.baseCel >= cels) cell.baseCel = 0;
    if (cell.currentCel >= cels) cell.currentCel = cell.baseCel;
  }
}

// Unlike the constructor, a zero side is refused here. Going from 4 x 3 to 2 x 5 keeps the first 2
// cells of each of the 3 old rows, and the 2 new rows start empty.
void CTileLayer::Resize(int columns, int rows) {
  if (columns < 1 || rows < 1 || !IsValidSize(columns, rows)) return;
  std::vector<STileCell> cells(static_cast<size_t>(int64_t{columns} * rows));
  const int keepColumns = std::min(columns, m_Columns), keepRows = std::min(rows, m_Rows);
  for (int r = 0; r < keepRows; ++r) {
    const auto from = m_Cells.begin() + static_cast<ptrdiff_t>(int64_t{r} * m_Columns);
    std::copy(from, from + keepColumns, cells.begin() + static_cast<ptrdiff_t>(int64_t{r} * columns));
  }
  m_Cells.swap(cells);
  m_Columns = columns;
  m_Rows = rows;
}

// The cells are copied before SetView so that its repair pass sees them, and the cel size comes
// from SetView rather than being copied. The placed sprites and Render buffers stay this layer's
// own.
void CTileLayer::CopyFrom(const CTileLayer& other) {
  if (&other == this) return;
  m_Name = other.m_Name;
  m_Columns = other.m_Columns;
  m_Rows = other.m_Rows;
  m_Cells = other.m_Cells;
  SetView(other.m_pView);
  SetExtra(other.GetExtra());
  m_ModeX = other.m_ModeX;
  m_ModeY = other.m_ModeY;
  m_ShiftX = other.m_ShiftX;
  m_ShiftY = other.m_ShiftY;
  m_OffsetX = other.m_OffsetX;
  m_OffsetY = other.m_OffsetY;
  m_Delay = other.m_Delay;
  m_DelayCounter = other.m_DelayCounter;
  m_Visible = other.m_Visible;
  m_Priority = other.m_Priority;
  m_Scale = other.m_Scale;
}

// The counter runs down by one per call, so with delay 2 the cels step on one call in three. It is
// reloaded even without a view.
void CTileLayer::Animate() {
  if (m_DelayCounter > 0) {
    --m_DelayCounter;
    return;
  }
  m_DelayCounter = m_Delay;
  if (!m_pView) return;
  for (STileCell& cell : m_Cells) {
    if (!cell.used || !cell.animated) continue;
    // A loop without cels has nothing to step through.
    const int cels = CelCount(m_pView, cell.loop);
    if (cels <= 0) continue;
    // Wraps to cel 0 of the loop, not to baseCel: with 3 cels, cel 2 steps to 0.
    cell.currentCel = cell.currentCel + 1 >= cels ? 0 : cell.currentCel + 1;
  }
}
