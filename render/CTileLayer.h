// One tile layer: a grid of cells that each show a cel of the layer's view.
// The layer scrolls (shift) and is placed (offset) in screen pixels, is
// scaled, ends, clamps, repeats or limits its scrolling at its edges,
// animates its animated cells every few frames and is drawn by the screen in
// the priority band of its priority.
//
// World pixels are the layer's own pixel grid: tile (c, r) covers world x
// from c x cel width to (c + 1) x cel width - 1. Screen pixels are logical
// game-screen coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/COrderedSet.h"
#include "render/CRenderer.h"
#include "render/CTileBase.h"

class CDataBin;
class CGame;
class CScreen;
class CSprite;
class CView;

struct STileCell {
  int32_t loop = 0;
  int32_t currentCel = 0;  // the cel shown
  int32_t baseCel = 0;     // the first cel
  bool animated = false;
  bool used = false;  // an unused cell is empty
};

class CTileLayer : public CTileBase {
 public:
  // Edge modes, per axis: what lies beyond the grid.
  enum EdgeMode : uint32_t {
    FIXED = 0,   // nothing, and the layer scrolls freely
    LIMIT = 1,   // nothing, and the scroll keeps the layer over the screen
    CLAMP = 2,   // the edge cells, stretched
    REPEAT = 3,  // the grid again
  };
  // The most cells a layer holds (4096 x 4096); larger grids are refused.
  static constexpr int64_t kMaxCells = int64_t{1} << 24;
  // True when columns x rows cells (both at least 0) is a grid a layer holds.
  static bool IsValidSize(int64_t columns, int64_t rows);

  // All cells empty; a size that is negative or beyond kMaxCells gives a
  // layer of 0 x 0.
  CTileLayer(const char* name, int columns, int rows);
  // Puts the sprites that stand on the layer back on the screen.
  ~CTileLayer() override;

  // The key of the layer's script object; null when it has none.
  void* GetBindingKey() const { return m_BindingKey; }
  void SetBindingKey(void* key) { m_BindingKey = key; }

  // Null when the layer has no name; an empty name stores none.
  const char* GetName() const { return m_Name.empty() ? nullptr : m_Name.c_str(); }
  void SetName(const char* name);

  uint32_t GetModeX() const { return m_ModeX; }
  uint32_t GetModeY() const { return m_ModeY; }
  // 0xFFFFFFFF leaves that axis unchanged. Values beyond REPEAT are stored
  // and map nothing outside the grid.
  void SetModes(uint32_t x, uint32_t y);

  int GetColumns() const { return m_Columns; }
  int GetRows() const { return m_Rows; }
  int GetCelWidth() const { return m_CelWidth; }
  int GetCelHeight() const { return m_CelHeight; }
  // Columns x cel width and rows x cel height, at most INT_MAX.
  int GetWidth() const;
  int GetHeight() const;
  // The width and height times the scale, truncated.
  int GetScreenWidth() const;
  int GetScreenHeight() const;
  // The view's name, or null.
  const char* GetViewName() const;
  CView* GetView() const { return m_pView; }

  int GetDelay() const { return m_Delay; }
  void SetDelay(int delay) { m_Delay = delay; }
  int GetDelayCounter() const { return m_DelayCounter; }
  void SetDelayCounter(int counter) { m_DelayCounter = counter; }
  bool IsVisible() const { return m_Visible; }
  void SetVisible(bool on) { m_Visible = on; }
  int GetOffsetX() const { return m_OffsetX; }
  int GetOffsetY() const { return m_OffsetY; }
  void SetOffsetX(int x) { m_OffsetX = x; }
  void SetOffsetY(int y) { m_OffsetY = y; }
  int GetShiftX() const { return m_ShiftX; }
  int GetShiftY() const { return m_ShiftY; }
  // The scroll; on a LIMIT axis it is kept so that the layer covers the
  // game's screen (a layer smaller than the screen stays at 0).
  void SetShiftX(CGame* game, int value);
  void SetShiftY(CGame* game, int value);
  // Any integer is stored; only 0 .. 16 are drawn.
  int GetPriority() const { return m_Priority; }
  void SetPriority(int priority) { m_Priority = priority; }
  float GetScale() const { return m_Scale; }
  void SetScale(float scale) { m_Scale = scale; }

  // Conversions of a pair of integers in place.
  void ScreenToWorld(int& x, int& y) const;
  void WorldToScreen(int& x, int& y) const;
  // Negative coordinates give negative tiles; without a view every point
  // lies in tile 0.
  void WorldToTile(int& x, int& y) const;
  void TileToWorld(int& column, int& row) const;
  void TileToScreen(int& column, int& row) const;
  void ScreenToTile(int& x, int& y) const;

  // Scroll so that the point lies at the centre of the game's screen.
  void CenterOnWorld(CGame* game, int x, int y);
  void CenterOnScreen(CGame* game, int x, int y);
  void CenterOnTile(CGame* game, int column, int row);

  // The cell at a place, mapped through the edge modes when it lies outside
  // the grid; null when there is no such cell. The cell may be empty.
  STileCell* GetCell(int column, int row);
  const STileCell* GetCell(int column, int row) const;
  STileCell* GetWorldCell(int x, int y);
  STileCell* GetScreenCell(int x, int y);
  // The view's pixel 0xAARRGGBB under a world point; 0 for an empty cell.
  uint32_t ReadWorldPixel(int x, int y) const;

  void Clear();
  void ClearTile(int column, int row);
  // Changes nothing unless the layer has a view, the cell lies in the grid
  // and the loop and cels exist in the view.
  void SetTile(int column, int row, int loop, int baseCel, int currentCel, bool animated);
  // Refuses (changes nothing) a view without loops or whose cels differ in
  // size; null drops the view. Used cells are repaired for the new view.
  void SetView(CView* view);
  // Both at least 1 and within kMaxCells, else nothing happens; the region
  // both grids share keeps its cells.
  void Resize(int columns, int rows);
  // Everything but the binding key.
  void CopyFrom(const CTileLayer& other);
  // One frame of the animated cells.
  void Animate();
  // Draws the visible cells, batching those that share a texture.
  void Render(CScreen* screen);

  // The tile-map file's layer record.
  void Write(CDataBin& out) const;
  bool Read(CDataBin* in, CGame* game);

 private:
  friend class CSprite;  // joins and leaves m_PlacedSprites

  // The place a column (row) outside the grid stands for by the edge mode;
  // false when it stands for none.
  static bool MapIndex(uint32_t mode, int count, int& index);
  void RepairCells();
  // Where the left (top) edge of a tile lies on the screen: TileToScreen of
  // one axis, for tiles at the int range's ends too.
  int TileEdgeToScreen(int64_t tile, int celSize, int shift, int offset) const;

  void* m_BindingKey = nullptr;
  std::string m_Name;
  uint32_t m_ModeX = LIMIT;
  uint32_t m_ModeY = LIMIT;
  int32_t m_CelWidth = 0;
  int32_t m_CelHeight = 0;
  int32_t m_Columns = 0;
  int32_t m_Rows = 0;
  int32_t m_ShiftX = 0;
  int32_t m_ShiftY = 0;
  int32_t m_OffsetX = 0;
  int32_t m_OffsetY = 0;
  int32_t m_Delay = 0;
  int32_t m_DelayCounter = 0;
  bool m_Visible = true;
  int32_t m_Priority = 0;
  float m_Scale = 1.0f;
  std::vector<STileCell> m_Cells;  // row after row; empty when a side is 0
  CView* m_pView = nullptr;        // counted reference
  std::vector<SVertex> m_Vertices;  // reused by every Render
  // Render's visible columns: the grid column each stands for (-1: none)
  // and its left screen edge.
  struct SVisibleColumn {
    int cell;
    float left;
  };
  std::vector<SVisibleColumn> m_ColumnScratch;
  // The sprites placed on the layer's world coordinates.
  COrderedSet<CSprite> m_PlacedSprites;
};
