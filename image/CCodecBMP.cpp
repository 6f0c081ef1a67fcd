/*
 * Reads and writes BMP files through a CDataBin. ReadBitmap parses the 14-byte file header and one
 * of five info-header sizes, derives a PixelFormat from bit count, compression and masks, and
 * reads the colour table. It checks size and file length before making a CBitmap, whose bottom-up
 * rows match the file. Raw pixels are read in one block, while RLE8 and RLE4 go through
 * DecodeRuns. Errors are thrown as int codes inside GuardRead or GuardWrite. WriteBitmap writes a
 * 40-byte header, any palette, and the rows as stored.
 */
#include "image/CCodecBMP.h"

#include <cstring>
#include <vector>

#include "image/CBitmap.h"

namespace {

constexpr uint32_t kCompressionNone = 0, kCompressionRLE8 = 1, kCompressionRLE4 = 2, kCompressionBitFields = 3;

// Little-endian field readers and writers; Put32 stores the low half first.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24; }
void Put16(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, v), Put16(p + 2, v >> 16); }

struct BmpInfo {
  int64_t width = 0, height = 0;
  int bitCount = 0;
  uint32_t compression = 0, coloursUsed = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  // Bytes per colour-table entry: 4, or 3 after the 12-byte core header.
  int entryBytes = 4;
};

// The rest of the source, from its position to its end.
std::vector<uint8_t> ReadRest(CDataBin* source) {
  uint32_t size = source->GetSize(), position = source->Tell();
  // Empty when the position is already at or past the end.
  std::vector<uint8_t> data(size > position ? size - position : 0);
  if (!data.empty() && source->Read(data.data(), static_cast<uint32_t>(data.size())) < data.size())
    throw static_cast<int>(IMGERR_TRUNCATED);
  return data;
}

// Walks run-length codes from the bottom row up, calling put(x, memory row,
// value) for each pixel inside the bitmap. The wrap width is the padded row
// width: many encoders (ImageMagick among them) encode each row's padding too,
// so pixels past the width and up to it are dropped, and only a run that goes
// beyond it wraps to the next row. Stops at the end-of-bitmap escape, when the
// rows are used up, or when the data run out. With nibbles, a run alternates
// the high and low nibble of its value (high first) and literals pack two
// pixels a byte.
template <typename Put>
void DecodeRuns(const std::vector<uint8_t>& data, int width, int height, int wrapWidth, bool nibbles, Put put) {
  int64_t x = 0, row = 0;
  auto emit = [&](uint8_t value) {
    // A pixel at the wrap width starts the next row. For RLE8 at width 5 with pitch 8, x 5..7 are
    // counted but dropped.
    if (x >= wrapWidth) x = 0, ++row;
    if (row < height && x < width) put(static_cast<int>(x), static_cast<int>(row), value);
    ++x;
  };
  size_t p = 0;
  // Each code is two bytes, so a trailing single byte is ignored.
  while (p + 2 <= data.size() && row < height) {
    const uint8_t count = data[p], value = data[p + 1];
    p += 2;
    // Encoded run: count copies of value, alternating nibbles for RLE4.
    if (count > 0) {
      for (int i = 0; i < count && row < height; ++i)
        emit(!nibbles ? value : (i & 1) ? value & 15 : value >> 4);
    } else if (value == 0) {
      // Escape 0 ends the line.
      x = 0, ++row;
    } else if (value == 1) {
      // Escape 1 ends the bitmap.
      return;
    } else if (value == 2) {
      if (p + 2 > data.size()) return;
      // Escape 2 is a delta: the next two bytes move right and up, since rows grow upward here. A
      // truncated delta ends decoding.
      x += data[p];
      row += data[p + 1];
      p += 2;
    } else {
      // Escape 3 or more is a literal of value pixels, padded to an even byte count. Five nibbles
      // take 3 bytes plus 1 of padding; three RLE8 pixels take 4.
      const size_t bytes = nibbles ? (value + 1u) / 2 : value;
      for (int i = 0; i < value && row < height; ++i) {
        const size_t at = p + (nibbles ? static_cast<size_t>(i) / 2 : static_cast<size_t>(i));
        if (at >= data.size()) return;
        emit(!nibbles ? data[at] : (i & 1) ? data[at] & 15 : data[at] >> 4);
      }
      p += bytes + (bytes & 1);
    }
  }
}

}  // namespace

void CCodecBMP::DecodeRLE8(CDataBin* source, CBitmapInterface* bitmap) {
  std::vector<uint8_t> data = ReadRest(source);
  uint8_t* pixels = bitmap->pixels;
  const int64_t pitch = bitmap->pitch;
  DecodeRuns(data, bitmap->width, bitmap->height, static_cast<int>(pitch), false,
             [&](int x, int row, uint8_t value) { pixels[row * pitch + x] = value; });
}

void CCodecBMP::DecodeRLE4(CDataBin* source, CBitmapInterface* bitmap) {
  std::vector<uint8_t> data = ReadRest(source);
  const int height = bitmap->height;
  // Wraps at pitch * 2 nibbles. SetPixel counts rows from the top, so height-1-row maps back to
  // the memory row.
  DecodeRuns(data, bitmap->width, height, bitmap->pitch * 2, true,
             [&](int x, int row, uint8_t nibble) { bitmap->SetPixel(x, height - 1 - row, nibble); });
}

CBitmapInterface* CCodecBMP::ReadBitmap(CDataBin* source) {
  return GuardRead([&](CBitmapInterface*& result) {
    if (!source) throw static_cast<int>(IMGERR_READ);
    uint8_t fileHeader[14];
    if (source->Read(fileHeader, 14) < 14) throw static_cast<int>(IMGERR_TRUNCATED);
    // 0x4D42 is "BM" read little-endian.
    if (U16(fileHeader) != 0x4D42) throw static_cast<int>(IMGERR_BAD_FORMAT);
    // Bytes 10-13 give where the pixels start; 0 makes reading continue from the current position.
    const uint32_t dataOffset = U32(fileHeader + 10);

    uint8_t sizeBytes[4];
    if (source->Read(sizeBytes, 4) < 4) throw static_cast<int>(IMGERR_TRUNCATED);
    const uint32_t headerSize = U32(sizeBytes);
    BmpInfo info;
    uint8_t h[124];
    // 12-byte core header: unsigned 16-bit sides, exactly one plane, and only 1, 4, 8 or 24 bits.
    if (headerSize == 12) {
      ReadExact(source, h, 8);
      info.width = U16(h);
      info.height = U16(h + 2);
      info.bitCount = U16(h + 6);
      info.entryBytes = 3;
      if (U16(h + 4) != 1) throw static_cast<int>(IMGERR_BAD_HEADER);
      if (info.bitCount != 1 && info.bitCount != 4 && info.bitCount != 8 && info.bitCount != 24)
        throw static_cast<int>(IMGERR_BAD_HEADER);
    } else if (headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124) {
      ReadExact(source, h, 36);
      // Windows info headers use signed 32-bit sides, so a negative height marks top-down rows.
      info.width = static_cast<int32_t>(U32(h));
      info.height = static_cast<int32_t>(U32(h + 4));
      info.bitCount = U16(h + 10);
      info.compression = U32(h + 12);
      info.coloursUsed = U32(h + 28);
      if (headerSize == 64) {
        // The 64-byte header's extra fields are read only to move past them.
        ReadExact(source, h + 36, 24);
      } else if (headerSize >= 108) {
        // Headers of 108 bytes or more carry the four channel masks right after the 40-byte part.
        ReadExact(source, h + 36, headerSize - 40);
        info.redMask = U32(h + 36);
        info.greenMask = U32(h + 40);
        info.blueMask = U32(h + 44);
        info.alphaMask = U32(h + 48);
      }
    } else {
      throw static_cast<int>(IMGERR_BAD_HEADER);
    }

    // Depths up to 8 bits start as indexed formats.
    PixelFormat format = PixelFormat_FromBits(info.bitCount, info.bitCount <= 8, false);
    if (info.compression == kCompressionNone) {
      // Uncompressed 16-bit pixels are taken as 5-5-5.
      if (info.bitCount == 16) format = PF_X1R5G5B5;
    } else if (info.compression == kCompressionBitFields) {
      // When the header has no masks, they follow it as three 32-bit values.
      if (!info.redMask && !info.greenMask && !info.blueMask) {
        uint8_t masks[12];
        ReadExact(source, masks, 12);
        info.redMask = U32(masks), info.greenMask = U32(masks + 4), info.blueMask = U32(masks + 8);
        if (!info.redMask && !info.greenMask && !info.blueMask) throw static_cast<int>(IMGERR_BAD_HEADER);
      }
      bool checked = true;
      // The masks choose the format: 32 bits with alpha mask 0xFF000000 and red mask 0x3FF00000
      // gives X2R10G10B10.
      if (info.bitCount == 16) format = info.redMask == 0xF800 ? PF_R5G6B5 : PF_X1R5G5B5;
      else if (info.bitCount == 24) format = PF_R8G8B8;
      else if (info.bitCount == 32) {
        format = PF_X8R8G8B8;
        if (info.alphaMask == 0xFF000000u) format = info.redMask == 0x3FF00000u ? PF_X2R10G10B10 : PF_A8R8G8B8;
      } else checked = false;
      // Masks that differ from the chosen format's own fail with 0x60001, which GetErrorText
      // reports as an unsupported bitfield configuration.
      if (checked && (info.redMask != PixelFormat_RedMask(format) || info.greenMask != PixelFormat_GreenMask(format) ||
                      info.blueMask != PixelFormat_BlueMask(format)))
        FailWith(0x60001);
    } else if ((info.compression == kCompressionRLE8 && info.bitCount != 8) ||
               (info.compression == kCompressionRLE4 && info.bitCount != 4)) {
      // Run-length pixels only exist at their own depth.
      throw static_cast<int>(IMGERR_BAD_HEADER);
    }

    uint32_t table[256] = {};
    const bool hasTable = info.bitCount <= 8;
    if (hasTable) {
      // With no count in the header, the full 2^bits entries are read, so 4 bits read 16.
      uint64_t count = info.coloursUsed ? info.coloursUsed : 1u << info.bitCount;
      uint64_t kept = count < 256 ? count : 256;
      for (uint64_t i = 0; i < kept; ++i) {
        uint8_t entry[4];
        ReadExact(source, entry, static_cast<uint32_t>(info.entryBytes));
        // File entries are blue, green, red; they are packed as 0x00BBGGRR for CBitmap's palette
        // argument, dropping any fourth byte.
        table[i] = static_cast<uint32_t>(entry[0]) << 16 | entry[1] << 8 | entry[2];
      }
      if (count > kept) {
        // Entries past 256 cannot be indexed: skip them, but never past the end.
        uint64_t target = source->Tell() + (count - kept) * static_cast<uint64_t>(info.entryBytes);
        uint64_t size = source->GetSize();
        source->Seek(static_cast<uint32_t>(target < size ? target : size));
      }
    }

    // A negative height means top-down rows, which are read as stored and flipped afterwards.
    const int64_t rows = info.height < 0 ? -info.height : info.height;
    const int bits = PixelFormat_BitsPerPixel(format);
    // A format with no known depth is checked as 1 bit so the size limits still apply.
    if (!Bitmap_IsSaneSize(info.width, rows, bits ? bits : 1)) throw static_cast<int>(IMGERR_NO_BITMAP);
    const bool raw = info.compression == kCompressionNone || info.compression == kCompressionBitFields;
    if (raw && bits) {
      // Uncompressed pixels must all be there: refuse short files before allocating.
      uint64_t start = dataOffset ? dataOffset : source->Tell();
      uint64_t size = source->GetSize();
      if (start > size || size - start < static_cast<uint64_t>(Bitmap_Pitch(info.width, bits)) * rows)
        throw static_cast<int>(IMGERR_TRUNCATED);
    }

    auto* bitmap = new CBitmap(static_cast<int>(info.width), static_cast<int>(rows), format,
                               hasTable ? table : nullptr);
    // Set before the pixel check and any later throw.
    result = bitmap;
    if (!bitmap->pixels) throw static_cast<int>(IMGERR_NO_BITMAP);
    if (dataOffset) source->Seek(dataOffset);

    // Raw rows are copied in one block, since pitch and row order already match the file.
    if (raw) ReadExact(source, bitmap->pixels, static_cast<uint32_t>(bitmap->pitch) * bitmap->height);
    else if (info.compression == kCompressionRLE8) DecodeRLE8(source, bitmap);
    else if (info.compression == kCompressionRLE4) DecodeRLE4(source, bitmap);
    // Top-down rows were read into bottom-up memory, so they are reversed here.
    if (info.height < 0) bitmap->FlipVertical();
    bitmap->colourKey = -1;
  });
}

bool CCodecBMP::WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) {
  return GuardWrite([&] {
    if (!bitmap || !bitmap->pixels) throw static_cast<int>(IMGERR_READ);
    if (!target) throw static_cast<int>(IMGERR_WRITE);
    // Palette-backed formats write their table; a 256-entry palette bounds it.
    const bool withPalette = PixelFormat_HasPalette(bitmap->format);
    // Palette formats below 8 bits write 2^bits entries and the rest write 256. At 8 bits the
    // pixel offset is 54 + 1024 = 1078.
    const uint32_t entries = withPalette ? (bitmap->bitsPerPixel >= 8 ? 256u : 1u << bitmap->bitsPerPixel) : 0;
    const uint32_t imageBytes = static_cast<uint32_t>(bitmap->pitch) * static_cast<uint32_t>(bitmap->height);
    const uint32_t offset = 54 + 4 * entries;

    // All other fields stay zero, including compression at offset 30 (BI_RGB).
    uint8_t header[54] = {'B', 'M'};
    Put32(header + 2, offset + imageBytes);
    Put32(header + 10, offset);
    Put32(header + 14, 40);
    Put32(header + 18, static_cast<uint32_t>(bitmap->width));
    // A positive height means bottom-up rows, matching the stored order.
    Put32(header + 22, static_cast<uint32_t>(bitmap->height));
    Put16(header + 26, 1);
    Put16(header + 28, static_cast<uint32_t>(bitmap->bitsPerPixel));
    Put32(header + 34, imageBytes);
    if (target->Write(header, sizeof(header)) < sizeof(header)) throw static_cast<int>(IMGERR_WRITE);
    for (uint32_t i = 0; i < entries; ++i) {
      uint32_t raw = 0;
      // Raw entries are blue-low, so the little-endian store writes blue, green, red, reserved,
      // the order BMP uses.
      bitmap->GetPaletteEntryRaw(static_cast<uint8_t>(i), raw);
      uint8_t entry[4];
      Put32(entry, raw);
      if (target->Write(entry, 4) < 4) throw static_cast<int>(IMGERR_WRITE);
    }
    if (target->Write(bitmap->pixels, imageBytes) < imageBytes) throw static_cast<int>(IMGERR_WRITE);
  });
}

const char* CCodecBMP::GetErrorText() {
  // Only the bitfield mismatch has its own text; other statuses go to the base class.
  if (m_status == 0x60001) return "Unsupported bitfield configuration.";
  return CImageCodec::GetErrorText();
}
