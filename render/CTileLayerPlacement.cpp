// Tile layers: conversions between screen, world and tile coordinates, the
// scroll and its LIMIT clamp.
#include "core/CGame.h"
#include "render/CTileLayer.h"
#include "render/TileMath.h"

namespace {

// The quotient rounded to a float, then floored; a cel size of 0 (no view)
// puts every coordinate in tile 0.
int FloorDiv(int value, int size) {
  if (size == 0) return 0;
  return Tile_Ftol(std::floor(static_cast<float>(value) / static_cast<float>(size)));
}

// The shift that keeps a LIMIT axis of `length` world pixels over a screen
// of `screen` pixels: the layer's far edge never comes inside the screen,
// and its near edge never leaves the screen's.
int LimitShift(int64_t shift, int64_t cells, int celSize, float scale, int screen) {
  const int64_t layer = Tile_Ftol(static_cast<float>(cells * celSize) * scale);
  const int64_t visible = Tile_Ftol(static_cast<float>(screen) / scale);
  if (visible - shift > layer) shift = visible - layer;
  if (shift > 0) shift = 0;
  return Tile_Saturate(shift);
}

}  // namespace

void CTileLayer::ScreenToWorld(int& x, int& y) const {
  x = Tile_Ftol(static_cast<float>(int64_t{x} - m_OffsetX - m_ShiftX) / m_Scale);
  y = Tile_Ftol(static_cast<float>(int64_t{y} - m_OffsetY - m_ShiftY) / m_Scale);
}

void CTileLayer::WorldToScreen(int& x, int& y) const {
  x = Tile_Saturate(int64_t{Tile_Ftol(static_cast<float>(x) * m_Scale)} + m_ShiftX + m_OffsetX);
  y = Tile_Saturate(int64_t{Tile_Ftol(static_cast<float>(y) * m_Scale)} + m_ShiftY + m_OffsetY);
}

void CTileLayer::WorldToTile(int& x, int& y) const {
  x = FloorDiv(x, m_CelWidth);
  y = FloorDiv(y, m_CelHeight);
}

void CTileLayer::TileToWorld(int& column, int& row) const {
  column = Tile_Saturate(int64_t{column} * m_CelWidth);
  row = Tile_Saturate(int64_t{row} * m_CelHeight);
}

void CTileLayer::TileToScreen(int& column, int& row) const {
  TileToWorld(column, row);
  WorldToScreen(column, row);
}

void CTileLayer::ScreenToTile(int& x, int& y) const {
  ScreenToWorld(x, y);
  WorldToTile(x, y);
}

void CTileLayer::SetShiftX(CGame* game, int value) {
  m_ShiftX = value;
  if (m_ModeX == LIMIT) m_ShiftX = LimitShift(value, m_Columns, m_CelWidth, m_Scale, game ? game->GetWidth() : 0);
}

void CTileLayer::SetShiftY(CGame* game, int value) {
  m_ShiftY = value;
  if (m_ModeY == LIMIT) m_ShiftY = LimitShift(value, m_Rows, m_CelHeight, m_Scale, game ? game->GetHeight() : 0);
}

void CTileLayer::CenterOnWorld(CGame* game, int x, int y) {
  const int width = game ? game->GetWidth() : 0, height = game ? game->GetHeight() : 0;
  SetShiftX(game, Tile_Saturate(-int64_t{Tile_Ftol(static_cast<float>(x) * m_Scale - (width >> 1))}));
  SetShiftY(game, Tile_Saturate(-int64_t{Tile_Ftol(static_cast<float>(y) * m_Scale - (height >> 1))}));
}

void CTileLayer::CenterOnScreen(CGame* game, int x, int y) {
  ScreenToWorld(x, y);
  CenterOnWorld(game, x, y);
}

void CTileLayer::CenterOnTile(CGame* game, int column, int row) {
  const int64_t x = int64_t{column} * m_CelWidth + (m_CelWidth >> 1);
  const int64_t y = int64_t{row} * m_CelHeight + (m_CelHeight >> 1);
  CenterOnWorld(game, Tile_Saturate(x), Tile_Saturate(y));
}
