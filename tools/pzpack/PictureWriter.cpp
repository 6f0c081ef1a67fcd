/*
 * Turns a PictureSource into the bytes of a PICT file, and builds the per-pixel masks the caller
 * attaches to it. WritePicture checks the sizes and repacks each 0xAARRGGBB pixel as blue, green,
 * red and optional alpha bytes. It then drives a PictWriter in a fixed order: Header, one
 * run-length chunk per given mask, HOTS when names exist, and End. Every PictWriter call appends
 * to the one byte buffer and returns the writer, so the calls chain. The file's layout is exactly
 * the order of those calls. MaskFromImage and MaskFromGrid produce the masks, and EncodeRuns
 * compresses them.
 */
#include "pzpack/PictureWriter.h"

#include <stdexcept>

#include "pzpack/ByteWriter.h"

namespace pzpack {

std::vector<uint32_t> EncodeRuns(const MaskValues& values) {
  constexpr uint32_t kMaxRun = 0xFFFFFF;
  std::vector<uint32_t> runs;
  size_t i = 0;
  while (i < values.size()) {
    const uint8_t v = values[i];
    uint32_t n = 0;
    while (i < values.size() && values[i] == v && n < kMaxRun) ++i, ++n;
    runs.push_back(uint32_t{v} << 24 | n);
  }
  return runs;
}

MaskValues MaskFromImage(const PngImage& image) {
  MaskValues values(image.pixels.size());
  // Takes the red byte of 0xAARRGGBB, which is the grey level when red, green and blue are equal.
  // The whole byte 0 to 255 is kept.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>(image.pixels[i] >> 16);
  return values;
}

MaskValues MaskFromGrid(const std::string& grid, int width, int height) {
  std::vector<std::string> rows;
  size_t start = 0;
  // The test uses <= so the text after the last newline is read too. A grid ending in a newline
  // yields one empty line, which is dropped with the other blank lines.
  while (start <= grid.size()) {
    size_t end = grid.find('\n', start);
    if (end == std::string::npos) end = grid.size();
    std::string line = grid.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) rows.push_back(line);
    start = end + 1;
  }
  if (rows.empty()) throw std::invalid_argument("a mask grid needs at least one row");
  // Every row must match the first row's length. Leading blanks are not trimmed, so they count as
  // cells and are then refused as invalid characters.
  const size_t columns = rows[0].size();
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].size() != columns)
      throw std::invalid_argument("mask grid row " + std::to_string(r + 1) + " has " +
                                  std::to_string(rows[r].size()) + " cells, the first has " +
                                  std::to_string(columns));
  // The target size is checked only after the grid has parsed, so a malformed grid is reported
  // first.
  if (width <= 0 || height <= 0) throw std::invalid_argument("a mask needs a positive size");

  std::vector<std::vector<uint8_t>> cells(rows.size(), std::vector<uint8_t>(columns));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < columns; ++c) {
      const char ch = rows[r][c];
      if (ch == '.') cells[r][c] = 0;
      else if (ch >= '0' && ch <= '9') cells[r][c] = static_cast<uint8_t>(ch - '0');
      else if (ch >= 'a' && ch <= 'f') cells[r][c] = static_cast<uint8_t>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') cells[r][c] = static_cast<uint8_t>(ch - 'A' + 10);
      else
        throw std::invalid_argument(std::string("mask grid cell '") + ch + "' in row " + std::to_string(r + 1) +
                                    " is not '.', 0-9 or a-f");
    }

  MaskValues values(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    // Picks the nearest cell by rounding down, computed in 64 bits to avoid overflow. For example,
    // with 3 rows over a height of 10, y 0 to 3 map to row 0, y 4 to 6 to row 1, and y 7 to 9 to
    // row 2.
    const size_t r = size_t(int64_t{y} * int64_t(rows.size()) / height);
    for (int x = 0; x < width; ++x) {
      const size_t c = size_t(int64_t{x} * int64_t(columns) / width);
      values[size_t(y) * size_t(width) + size_t(x)] = cells[r][c];
    }
  }
  return values;
}

PictWriter& PictWriter::Header(int32_t width, int32_t height, uint32_t filtering, uint32_t bitsPerPixel,
                               const std::vector<uint8_t>& rows, uint32_t imageLastField) {
  PutTag(m_Bytes, "PICT");
  PutI32(m_Bytes, width);
  PutI32(m_Bytes, height);
  PutU32(m_Bytes, filtering);
  // Twenty zero bytes follow the filtering word.
  m_Bytes.insert(m_Bytes.end(), 20, 0);
  PutTag(m_Bytes, "IMGE");
  // The IMGE header gives the byte length of the rows, then the bits per pixel and the final
  // field, followed by the row bytes.
  PutU32(m_Bytes, static_cast<uint32_t>(rows.size()));
  PutU32(m_Bytes, bitsPerPixel);
  PutU32(m_Bytes, imageLastField);
  PutBytes(m_Bytes, rows);
  return *this;
}

// The body holds the total pixel count, then the run count, then each run as 4 bytes. Chunk adds
// the tag and the body length in front.
PictWriter& PictWriter::Mask(const std::string& tag, int32_t total, const std::vector<uint32_t>& runs) {
  std::vector<uint8_t> data;
  PutI32(data, total);
  PutI32(data, static_cast<int32_t>(runs.size()));
  for (uint32_t run : runs) PutU32(data, run);
  return Chunk(tag, data);
}

PictWriter& PictWriter::Hotspots(const std::map<int32_t, std::string>& names) {
  std::vector<uint8_t> data;
  for (const auto& [id, name] : names) {
    // Ids below 1 are refused; id 0 is what the closing block below carries.
    if (id < 1) throw std::invalid_argument("hotspot ids start at 1");
    PutTag(data, "HSPT");
    PutI32(data, id);
    PutU32(data, 0);
    PutTag(data, "NAME");
    PutU32(data, static_cast<uint32_t>(name.size()));
    data.insert(data.end(), name.begin(), name.end());
    PutTag(data, "HEND");
    PutU32(data, 0);
  }
  // The list ends with a block that is not a hotspot.
  PutTag(data, "HSPT");
  // The closing block has id 0 and a zero word, without NAME or HEND.
  PutI32(data, 0);
  PutU32(data, 0);
  return Chunk("HOTS", data);
}

PictWriter& PictWriter::Chunk(const std::string& tag, const std::vector<uint8_t>& data) {
  PutTag(m_Bytes, tag);
  // The length word counts only the data, not the tag or the length itself.
  PutU32(m_Bytes, static_cast<uint32_t>(data.size()));
  PutBytes(m_Bytes, data);
  return *this;
}

PictWriter& PictWriter::End() {
  PutTag(m_Bytes, "ENDF");
  // ENDF has a zero length and no data.
  PutU32(m_Bytes, 0);
  return *this;
}

PictWriter& PictWriter::Raw(const std::vector<uint8_t>& bytes) {
  // Appends the bytes with no tag or length, so the caller is responsible for their whole shape.
  PutBytes(m_Bytes, bytes);
  return *this;
}

PictureSource PictureFromImage(const PngImage& image, uint32_t bitsPerPixel) {
  PictureSource picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.bitsPerPixel = bitsPerPixel;
  // The masks and hotspot names stay empty; the pixels keep the PNG's 0xAARRGGBB order.
  picture.pixels = image.pixels;
  return picture;
}

std::vector<uint8_t> WritePicture(const PictureSource& picture) {
  if (picture.bitsPerPixel != 24 && picture.bitsPerPixel != 32)
    throw std::invalid_argument("pictures are written with 24 or 32 bits per pixel");
  const size_t count = size_t(picture.width) * size_t(picture.height);
  // Width and height must both be positive and the pixels must number exactly width x height.
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != count)
    throw std::invalid_argument("a picture needs width x height pixels");
  std::vector<uint8_t> rows;
  // Reserves 3 bytes per pixel at 24 bits and 4 at 32.
  rows.reserve(count * (picture.bitsPerPixel / 8));
  for (uint32_t p : picture.pixels) {
    // The low byte comes first, so the stored order is blue, green, red. At 32 bits the alpha
    // follows; at 24 bits it is dropped.
    rows.insert(rows.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    if (picture.bitsPerPixel == 32) rows.push_back(static_cast<uint8_t>(p >> 24));
  }

  PictWriter writer;
  writer.Header(picture.width, picture.height, picture.linearFiltering ? 1 : 0, picture.bitsPerPixel, rows);
  // The chunks always come in this order, whichever masks are present. The hotspots mask is
  // written under the tag "CLCK".
  const std::pair<const char*, const std::optional<MaskValues>*> masks[] = {
      {"WALK", &picture.walk}, {"CLCK", &picture.hotspots}, {"CTRL", &picture.control}, {"DPTH", &picture.depth}};
  for (const auto& [tag, mask] : masks) {
    if (!*mask) continue;
    if ((*mask)->size() != count) throw std::invalid_argument(std::string(tag) + " mask needs width x height values");
    writer.Mask(tag, static_cast<int32_t>(count), EncodeRuns(**mask));
  }
  // HOTS is left out entirely when there are no names.
  if (!picture.hotspotNames.empty()) writer.Hotspots(picture.hotspotNames);
  writer.End();
  return writer.Bytes();
}

}  // namespace pzpack
