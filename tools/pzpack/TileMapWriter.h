// Writer of tile-map files: the "LYRS" header with the set's optional "XTRA"
// text, one record per layer (modes, size, priority, flags, delay, scale,
// names, optional "XTRA" text, a word per cell) and an optional "PROP"
// trailer. Tests build their fixtures with it; `pzpack tiles` writes files
// with it from text grids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pzpack {

// Cell word states.
enum : uint32_t { TILE_EMPTY = 0, TILE_STILL = 1, TILE_ANIMATED = 2, TILE_IGNORED = 3 };

// base << 17 | (loop & 0x7FFF) << 2 | state.
uint32_t TileWord(uint32_t loop, uint32_t baseCel, uint32_t state);

struct TileLayerSource {
  uint32_t modeX = 1;  // 0 fixed, 1 limit, 2 clamp, 3 repeat
  uint32_t modeY = 1;
  int32_t columns = 0;
  int32_t rows = 0;
  uint16_t priority = 0;
  bool hidden = false;
  uint16_t delay = 0;
  float scale = 1.0f;
  std::string name;  // empty: no name
  std::string view;  // empty: no view
  std::optional<std::string> extra;
  std::vector<uint32_t> cells;  // columns x rows words, row by row
};

struct TileMapSource {
  std::optional<std::string> extra;
  std::vector<TileLayerSource> layers;
  std::optional<std::string> properties;  // the "PROP" trailer's JSON text
};

// The file's bytes. Throws std::invalid_argument when a layer's cell count
// is not columns x rows, a name is longer than 32767 bytes or there are more
// than 65535 layers.
std::vector<uint8_t> WriteTileMap(const TileMapSource& map);

// Cells from a text grid: one line per row of blank-separated cells, each
// "." (empty), "C" (cel C of loop 0) or "L:C" (cel C of loop L), with a "*"
// after it for an animated cell that starts at that cel. Blank lines and
// lines starting with "#" are skipped; every row must have as many cells.
// Throws std::invalid_argument naming the line otherwise.
void TileGridFromText(const std::string& text, TileLayerSource& layer);

}  // namespace pzpack
