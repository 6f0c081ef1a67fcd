/*
 * Loads a PICT picture from a stream: a 36-byte header, an IMGE image header and the pixel rows,
 * then tagged chunks holding up to four run masks and hotspot names, until ENDF or the data run
 * out. Load wraps LoadOrThrow and turns a thrown C string or an allocation failure into
 * m_LoadError, clearing everything read. m_LoadNote records truncations that do not fail the load.
 * Clear is the shared reset before loading, on failure and on destruction.
 */
#include "render/CPicture.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "image/CBitmap.h"
#include "render/StreamReading.h"

namespace {

bool TagIs(const uint8_t* bytes, const char* tag) { return std::memcmp(bytes, tag, 4) == 0; }

}  // namespace

CPicture::~CPicture() { Clear(); }

void CPicture::Clear() {
  m_HotspotNames.clear();
  delete m_pBitmap;
  m_pBitmap = nullptr;
  for (CRunMask** mask : {&m_pControlMask, &m_pDepthMask, &m_pWalkMask, &m_pHotspotMask}) {
    delete *mask;
    *mask = nullptr;
  }
  m_Width = m_Height = 0;
  m_HeaderValue = 0;
}

int CPicture::GetWidth() const { return m_pBitmap ? m_pBitmap->width : 0; }
int CPicture::GetHeight() const { return m_pBitmap ? m_pBitmap->height : 0; }

uint8_t CPicture::GetMaskValue(const CRunMask* mask, int x, int y) const {
  // Absent masks and points outside the picture read as 0. The index is computed in 64 bits so
  // that width * y cannot overflow int.
  if (!mask || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return 0;
  return mask->ValueAt(int64_t{m_Width} * y + x);
}

const char* CPicture::GetHotspotName(int id) const {
  auto it = m_HotspotNames.find(id);
  return it == m_HotspotNames.end() ? nullptr : it->second.c_str();
}

bool CPicture::Load(CDataBin* stream) {
  Clear();
  m_LoadError.clear();
  m_LoadNote.clear();
  const char* failure = nullptr;
  try {
    if (!stream) throw "No picture data";
    LoadOrThrow(stream);
  } catch (const char* message) {
    failure = message;
  } catch (const std::bad_alloc&) {
    failure = "Out of memory";
  }
  if (!failure) return true;
  // A malformed file leaves nothing half-read behind for the scene to show.
  Clear();
  // A note from partial reading is dropped, so the error alone describes the failed load.
  m_LoadNote.clear();
  m_LoadError = failure;
  OutputDebugStringA(("CPicture::Load - " + m_LoadError + "\n").c_str());
  return false;
}

void CPicture::LoadOrThrow(CDataBin* stream) {
  ReadHeaderAndPixels(stream);
  for (;;) {
    // A chunk header the stream does not hold ends the file like "ENDF".
    uint8_t chunk[8];
    if (stream->Read(chunk, 8) != 8 || TagIs(chunk, "ENDF")) return;
    const uint32_t length = Stream_GetU32(chunk + 4);
    ChunkResult result = ChunkResult::Continue;
    if (TagIs(chunk, "WALK")) {
      result = ReadMaskChunk(stream, m_pWalkMask);
    } else if (TagIs(chunk, "CLCK")) {
      result = ReadMaskChunk(stream, m_pHotspotMask);
    } else if (TagIs(chunk, "CTRL")) {
      result = ReadMaskChunk(stream, m_pControlMask);
    } else if (TagIs(chunk, "DPTH")) {
      result = ReadMaskChunk(stream, m_pDepthMask);
    } else if (TagIs(chunk, "HOTS")) {
      result = ReadHotspots(stream);
    } else if (length <= Stream_BytesLeft(stream)) {
      stream->Skip(length);
    } else {
      result = ChunkResult::End;
    }
    if (result == ChunkResult::End) return;
  }
}

void CPicture::ReadHeaderAndPixels(CDataBin* stream) {
  uint8_t header[36];
  if (stream->Read(header, sizeof header) != sizeof header || !TagIs(header, "PICT")) throw "Not a PICT file";
  // Width and height are reinterpreted as signed 32-bit values before the size check.
  const int32_t width = static_cast<int32_t>(Stream_GetU32(header + 4));
  const int32_t height = static_cast<int32_t>(Stream_GetU32(header + 8));
  const uint32_t headerValue = Stream_GetU32(header + 12);

  uint8_t image[16];
  if (stream->Read(image, sizeof image) != sizeof image || !TagIs(image, "IMGE") || Stream_GetU32(image + 12) != 0)
    throw "Missing IMGE image header";
  const uint32_t bits = Stream_GetU32(image + 8);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    throw "Unsupported picture depth (8, 16, 24 or 32 bits per pixel)";
  if (!Bitmap_IsSaneSize(width, height, static_cast<int>(bits))) throw "Unsupported picture size";
  // Example: a 640-pixel row at 24 bits is 640 * 3 = 1920 bytes. The product is taken in 64 bits
  // before it becomes a uint32_t read length.
  const int64_t rowBytes = int64_t{width} * (bits >> 3);

  // Rows the file lacks stay zero (black): the picture keeps what was read.
  m_pBitmap = new CBitmap(width, height, static_cast<int>(bits), nullptr);
  if (!m_pBitmap->pixels) throw "Couldn't allocate the picture bitmap";
  int rowsRead = 0;
  // Reading stops at the first short row, and rowsRead counts only complete rows.
  while (rowsRead < height && stream->Read(m_pBitmap->Row(rowsRead), static_cast<uint32_t>(rowBytes)) == rowBytes)
    ++rowsRead;
  if (rowsRead < height)
    m_LoadNote = "the pixel data end in row " + std::to_string(rowsRead + 1) + " of " + std::to_string(height) +
                 "; the rest stays black";
  // The size is set only once the bitmap exists, so mask limits and GetMaskValue use it.
  m_Width = width;
  m_Height = height;
  m_HeaderValue = headerValue;
}

CPicture::ChunkResult CPicture::ReadMaskChunk(CDataBin* stream, CRunMask*& slot) {
  // A second mask of a kind ends the file; what came before it stays.
  if (slot) return ChunkResult::End;
  CRunMask* mask = new CRunMask;
  if (!mask->Read(stream)) {
    delete mask;
    return ChunkResult::End;
  }
  // Every buffer a mask is expanded into holds the picture's pixels.
  mask->LimitTotal(int64_t{m_Width} * m_Height);
  slot = mask;
  return ChunkResult::Continue;
}

CPicture::ChunkResult CPicture::ReadHotspots(CDataBin* stream) {
  for (;;) {
    uint8_t block[12];
    if (stream->Read(block, sizeof block) != sizeof block) return ChunkResult::End;
    const int32_t id = static_cast<int32_t>(Stream_GetU32(block + 4));
    // A block that is not HSPT, or whose id is below 1, ends the hotspot list but not the file.
    // Its 12 bytes are already consumed.
    if (!TagIs(block, "HSPT") || id < 1) return ChunkResult::Continue;
    for (;;) {
      uint8_t record[8];
      if (stream->Read(record, sizeof record) != sizeof record) return ChunkResult::End;
      if (TagIs(record, "HEND")) break;
      // An unknown attribute fails the whole load, unlike a short read, which only ends the chunk
      // loop.
      if (!TagIs(record, "NAME")) throw "Unknown hotspot attribute";
      const uint32_t length = Stream_GetU32(record + 4);
      if (length > Stream_BytesLeft(stream)) return ChunkResult::End;
      if (length == 0) continue;
      // A longer name is cut; the records after it follow its whole length.
      const uint32_t kept = length < kMaxHotspotNameLength ? length : kMaxHotspotNameLength;
      std::string name(kept, '\0');
      stream->Read(name.data(), kept);
      stream->Skip(length - kept);
      if (kept < length && m_LoadNote.empty())
        m_LoadNote = "the name of hotspot " + std::to_string(id) + " is cut at " +
                     std::to_string(kMaxHotspotNameLength) + " bytes";
      // A later record for the same id replaces the earlier name.
      m_HotspotNames[id] = name.c_str();  // the name ends at its first zero byte
    }
  }
}
