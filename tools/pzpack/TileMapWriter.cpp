/*
 * Parses text grids into tile layers and encodes tile maps. TileGridFromText turns each grid line
 * into cell words through ParseCell, which splits a token into loop, cel and state, checks the
 * numbers with ParseIndex and packs them with TileWord; the layer is only assigned after the whole
 * text parsed, so a throw leaves it unchanged. WriteTileMap checks each layer's cell count and
 * name lengths, then writes the LYRS header, per-layer records and the optional XTRA and PROP
 * texts, each preceded by its length.
 */
#include "pzpack/TileMapWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "pzpack/ByteWriter.h"

namespace pzpack {
namespace {

constexpr size_t kMaxName = 0x7FFF;

void PutText(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// An XTRA block is the tag, the text's byte count and the bytes, with no terminator or padding.
void PutExtra(std::vector<uint8_t>& out, const std::string& text) {
  PutTag(out, "XTRA");
  PutU32(out, static_cast<uint32_t>(text.size()));
  PutText(out, text);
}

uint32_t ParseIndex(const std::string& text, size_t line, uint32_t high, const char* what) {
  char* end = nullptr;
  errno = 0;
  // strtoul alone would take a leading minus and negate the value, hence the '-' test; errno
  // catches overflow and *end any trailing character, so "12x" fails.
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || value > high)
    throw std::invalid_argument("line " + std::to_string(line) + ": " + what + " \"" + text +
                                "\" is not a number from 0 to " + std::to_string(high));
  return static_cast<uint32_t>(value);
}

uint32_t ParseCell(std::string token, size_t line) {
  // "." is tested before the '*' is stripped, so ".*" reaches ParseIndex as cel "." and is
  // refused; a bare "*" leaves an empty cel, also refused.
  if (token == ".") return TileWord(0, 0, TILE_EMPTY);
  uint32_t state = TILE_STILL;
  if (token.back() == '*') {
    state = TILE_ANIMATED;
    token.pop_back();
  }
  std::string loop = "0", cel = token;
  const size_t colon = token.find(':');
  if (colon != std::string::npos) {
    loop = token.substr(0, colon);
    cel = token.substr(colon + 1);
  }
  // Example: "2:5*" gives loop 2, cel 5, animated: 5<<17 | 2<<2 | 2 = 655370. Capping cel at
  // 0x7FFF keeps it within the 15 bits above bit 17.
  return TileWord(ParseIndex(loop, line, 0x7FFF, "loop"), ParseIndex(cel, line, 0x7FFF, "cel"), state);
}

}  // namespace

uint32_t TileWord(uint32_t loop, uint32_t baseCel, uint32_t state) {
  // Loop and state are masked to their fields, but baseCel is not, so it must stay below 0x8000 to
  // fit.
  return baseCel << 17 | (loop & 0x7FFF) << 2 | (state & 3);
}

std::vector<uint8_t> WriteTileMap(const TileMapSource& map) {
  if (map.layers.size() > 0xFFFF) throw std::invalid_argument("a tile map holds at most 65535 layers");
  std::vector<uint8_t> out;
  PutTag(out, "LYRS");
  PutU16(out, static_cast<uint16_t>(map.layers.size()));
  PutU16(out, map.extra ? 0x8000 : 0);
  if (map.extra) PutExtra(out, *map.extra);
  for (const TileLayerSource& layer : map.layers) {
    // A layer with a zero or negative dimension must hold no cells; the product is taken in 64
    // bits so large dimensions cannot overflow.
    const int64_t cells = layer.columns >= 1 && layer.rows >= 1 ? int64_t{layer.columns} * layer.rows : 0;
    if (static_cast<int64_t>(layer.cells.size()) != cells)
      throw std::invalid_argument("layer \"" + layer.name + "\" has " + std::to_string(layer.cells.size()) +
                                  " cells for " + std::to_string(layer.columns) + " x " +
                                  std::to_string(layer.rows));
    if (layer.name.size() > kMaxName || layer.view.size() > kMaxName)
      throw std::invalid_argument("layer and view names are at most 32767 bytes long");
    PutU32(out, layer.modeX);
    PutU32(out, layer.modeY);
    PutI32(out, layer.columns);
    PutI32(out, layer.rows);
    PutU16(out, layer.priority);
    PutU16(out, static_cast<uint16_t>((layer.hidden ? 1 : 0) | (layer.extra ? 0x8000 : 0)));
    PutU16(out, layer.delay);
    PutU16(out, 0);
    uint32_t scale;
    // The float's bit pattern is copied, not converted, so 1.0f goes out as 0x3F800000.
    std::memcpy(&scale, &layer.scale, 4);
    PutU32(out, scale);
    PutU16(out, static_cast<uint16_t>(layer.name.size()));
    PutU16(out, static_cast<uint16_t>(layer.view.size()));
    PutText(out, layer.name);
    PutText(out, layer.view);
    if (layer.extra) PutExtra(out, *layer.extra);
    for (uint32_t word : layer.cells) PutU32(out, word);
  }
  if (map.properties) {
    PutTag(out, "PROP");
    PutU32(out, static_cast<uint32_t>(map.properties->size()));
    PutText(out, *map.properties);
  }
  return out;
}

void TileGridFromText(const std::string& text, TileLayerSource& layer) {
  std::vector<uint32_t> cells;
  int64_t columns = -1, rows = 0;
  std::istringstream lines(text);
  std::string line;
  for (size_t number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream tokens(line);
    std::vector<uint32_t> row;
    std::string token;
    while (tokens >> token) {
      // Only a '#' opening a line makes a comment; one later in a row is parsed as a cell and
      // refused.
      if (row.empty() && token[0] == '#') break;
      row.push_back(ParseCell(token, number));
    }
    if (row.empty()) continue;
    // columns is -1 until the first non-empty row sets the width later rows must match.
    if (columns >= 0 && static_cast<int64_t>(row.size()) != columns)
      throw std::invalid_argument("line " + std::to_string(number) + " has " + std::to_string(row.size()) +
                                  " cells, the rows before it " + std::to_string(columns));
    columns = static_cast<int64_t>(row.size());
    // The cap is checked as each row is counted, before its cells are kept, and keeps both sizes
    // within the int32 fields set below.
    if (++rows * columns > (int64_t{1} << 24)) throw std::invalid_argument("a layer holds at most 16777216 cells");
    cells.insert(cells.end(), row.begin(), row.end());
  }
  if (rows == 0) throw std::invalid_argument("the grid has no cells");
  layer.columns = static_cast<int32_t>(columns);
  layer.rows = static_cast<int32_t>(rows);
  layer.cells = std::move(cells);
}

}  // namespace pzpack
