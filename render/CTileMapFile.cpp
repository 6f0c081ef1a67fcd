// The tile-map file: an "LYRS" chunk with the set's extra text and one record
// per layer (settings, names, extra text, a word per cell). Every length and
// count read from the stream is checked against the bytes it still holds
// before anything is allocated.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "render/StreamReading.h"

namespace {

constexpr uint16_t kExtraFlag = 0x8000;
constexpr uint16_t kHiddenFlag = 0x0001;
constexpr uint32_t kLayerHeaderSize = 32;
// Names are stored with an i16 length.
constexpr size_t kMaxNameLength = 0x7FFF;
// The set's layer count is a u16.
constexpr size_t kMaxLayers = 0xFFFF;

enum : uint32_t { CELL_EMPTY = 0, CELL_TILE = 1, CELL_ANIMATED = 2, CELL_IGNORED = 3 };

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  out.insert(out.end(), p, p + n);
}

void Flush(CDataBin& out, std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) out.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  bytes.clear();
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A chunk head: four tag bytes and a u32. False when the stream ends first;
// the tag is compared only on bytes that were read.
bool ReadChunkHead(CDataBin* in, const char* tag, uint32_t& value) {
  uint8_t head[8] = {};
  if (in->Read(head, 8) != 8 || std::memcmp(head, tag, 4) != 0) return false;
  value = Stream_GetU32(head + 4);
  return true;
}

// n bytes as a text, when the stream still holds them.
bool ReadText(CDataBin* in, uint32_t n, std::string& text) {
  if (n > Stream_BytesLeft(in)) return false;
  text.assign(n, '\0');
  return n == 0 || in->Read(text.data(), n) == n;
}

uint32_t CellWord(const STileCell& cell) {
  const uint32_t state = !cell.used ? CELL_EMPTY : cell.animated ? CELL_ANIMATED : CELL_TILE;
  return static_cast<uint32_t>(cell.baseCel) << 17 | (static_cast<uint32_t>(cell.loop) & 0x7FFF) << 2 | state;
}

}  // namespace

void CTileBase::WriteExtra(CDataBin& out) const {
  std::vector<uint8_t> bytes;
  PutBytes(bytes, "XTRA", 4);
  PutU32(bytes, static_cast<uint32_t>(m_Extra.size()));
  PutBytes(bytes, m_Extra.data(), m_Extra.size());
  Flush(out, bytes);
}

bool CTileBase::ReadExtra(bool flagged, CDataBin* in) {
  SetExtra(nullptr);
  if (!flagged) return true;
  uint32_t length = 0;
  std::string text;
  if (!ReadChunkHead(in, "XTRA", length) || !ReadText(in, length, text)) return false;
  // The text ends at its first NUL, as everything that reads it sees it.
  SetExtra(text.c_str());
  return true;
}

void CTileLayers::Write(CDataBin& out) const {
  // The count is a u16: a set of more layers keeps its first 65535.
  const size_t count = std::min(m_Layers.size(), kMaxLayers);
  std::vector<uint8_t> bytes;
  PutBytes(bytes, "LYRS", 4);
  PutU16(bytes, static_cast<uint32_t>(count));
  PutU16(bytes, GetExtra() ? kExtraFlag : 0);
  Flush(out, bytes);
  if (GetExtra()) WriteExtra(out);
  for (size_t i = 0; i < count; ++i) m_Layers[i]->Write(out);
}

bool CTileLayers::Read(CDataBin* in) {
  if (!in) return false;
  uint8_t head[8] = {};
  if (in->Read(head, 8) != 8 || std::memcmp(head, "LYRS", 4) != 0) return false;
  const uint16_t count = GetU16(head + 4), flags = GetU16(head + 6);
  DestroyLayers();
  if (!ReadExtra((flags & kExtraFlag) != 0, in)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    // The layers read so far, the failing one too, stay in the set.
    if (!AddEmptyLayer(nullptr)->Read(in, m_pGame)) return false;
  }
  return true;
}

void CTileLayers::WriteProperties(CDataBin& out, const std::string& json) {
  std::vector<uint8_t> bytes;
  PutBytes(bytes, "PROP", 4);
  PutU32(bytes, static_cast<uint32_t>(json.size()));
  PutBytes(bytes, json.data(), json.size());
  Flush(out, bytes);
}

bool CTileLayers::ReadProperties(CDataBin* in, std::string& json) {
  if (!in) return false;
  const uint32_t start = in->Tell();
  uint32_t length = 0;
  std::string text;
  if (!ReadChunkHead(in, "PROP", length) || !ReadText(in, length, text)) {
    in->Seek(start);
    return false;
  }
  json.swap(text);
  return true;
}

void CTileLayer::Write(CDataBin& out) const {
  const size_t nameLength = std::min(m_Name.size(), kMaxNameLength);
  const char* viewName = GetViewName();
  const size_t viewNameLength = viewName ? std::min(std::strlen(viewName), kMaxNameLength) : 0;
  uint16_t flags = m_Visible ? 0 : kHiddenFlag;
  if (GetExtra()) flags |= kExtraFlag;

  std::vector<uint8_t> bytes;
  PutU32(bytes, m_ModeX);
  PutU32(bytes, m_ModeY);
  PutU32(bytes, static_cast<uint32_t>(m_Columns));
  PutU32(bytes, static_cast<uint32_t>(m_Rows));
  PutU16(bytes, static_cast<uint32_t>(m_Priority) & 0xFFFF);
  PutU16(bytes, flags);
  PutU16(bytes, static_cast<uint32_t>(m_Delay) & 0xFFFF);
  PutU16(bytes, 0);
  uint32_t scale;
  std::memcpy(&scale, &m_Scale, 4);
  PutU32(bytes, scale);
  PutU16(bytes, static_cast<uint32_t>(nameLength));
  PutU16(bytes, static_cast<uint32_t>(viewNameLength));
  PutBytes(bytes, m_Name.data(), nameLength);
  PutBytes(bytes, viewName, viewNameLength);
  Flush(out, bytes);
  if (GetExtra()) WriteExtra(out);

  // A row of cell words at a time.
  for (int r = 0; r < m_Rows && !m_Cells.empty(); ++r) {
    const STileCell* row = &m_Cells[static_cast<size_t>(int64_t{r} * m_Columns)];
    for (int c = 0; c < m_Columns; ++c) PutU32(bytes, CellWord(row[c]));
    Flush(out, bytes);
  }
}

bool CTileLayer::Read(CDataBin* in, CGame* game) {
  uint8_t header[kLayerHeaderSize] = {};
  if (in->Read(header, kLayerHeaderSize) != kLayerHeaderSize) return false;
  const uint32_t modeX = Stream_GetU32(header), modeY = Stream_GetU32(header + 4);
  const int32_t columns = static_cast<int32_t>(Stream_GetU32(header + 8));
  const int32_t rows = static_cast<int32_t>(Stream_GetU32(header + 12));
  const uint16_t priority = GetU16(header + 16), flags = GetU16(header + 18), delay = GetU16(header + 20);
  float scale;
  std::memcpy(&scale, header + 24, 4);
  const int16_t nameLength = static_cast<int16_t>(GetU16(header + 28));
  const int16_t viewNameLength = static_cast<int16_t>(GetU16(header + 30));

  // Nothing is allocated for sizes the stream cannot hold: the names and
  // a word per cell must all still be there.
  if (nameLength < 0 || viewNameLength < 0) return false;
  const bool hasCells = columns >= 1 && rows >= 1;
  if (hasCells && !IsValidSize(columns, rows)) return false;
  const uint64_t cellBytes = hasCells ? uint64_t{4} * uint64_t(columns) * uint64_t(rows) : 0;
  if (cellBytes + uint64_t(nameLength) + uint64_t(viewNameLength) > Stream_BytesLeft(in)) return false;

  if (hasCells) Resize(columns, rows);
  SetModes(modeX, modeY);
  SetPriority(priority);
  SetDelay(delay);
  SetScale(scale);
  m_Visible = (flags & kHiddenFlag) == 0;

  std::string name, viewName;
  if (!ReadText(in, static_cast<uint32_t>(nameLength), name) ||
      !ReadText(in, static_cast<uint32_t>(viewNameLength), viewName))
    return false;
  SetName(name.c_str());
  CView* view = !viewName.empty() && game ? game->GetView(viewName.c_str()) : nullptr;
  SetView(view);

  if (!ReadExtra((flags & kExtraFlag) != 0, in)) return false;
  // The XTRA chunk came between the check above and the cells.
  if (cellBytes > Stream_BytesLeft(in)) return false;
  if (!hasCells) return true;

  std::vector<uint8_t> words(static_cast<size_t>(4 * int64_t{columns}));
  for (int r = 0; r < rows; ++r) {
    if (in->Read(words.data(), static_cast<uint32_t>(words.size())) != words.size()) return false;
    for (int c = 0; c < columns; ++c) {
      const uint32_t word = Stream_GetU32(&words[static_cast<size_t>(4 * c)]);
      const int loop = static_cast<int>(word >> 2 & 0x7FFF), base = static_cast<int>(word >> 17);
      switch (word & 3) {
        case CELL_EMPTY: ClearTile(c, r); break;
        case CELL_TILE: SetTile(c, r, loop, base, base, false); break;
        case CELL_ANIMATED: SetTile(c, r, loop, base, base, true); break;
        default: break;  // CELL_IGNORED: the cell stays as it is
      }
    }
  }
  return true;
}
