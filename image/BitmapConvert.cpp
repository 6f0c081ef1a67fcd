// CBitmapInterface::ConvertFrom: copies a bitmap into another of the same size
// in any pixel format, through one intermediate row of blue, green, red, alpha.
#include <cstring>
#include <vector>

#include "image/CBitmapInterface.h"

namespace {

// Grey weights 0.299, 0.587 and 0.114 scaled by 2^24; they add up to exactly 2^24.
struct GreyWeights {
  uint32_t r[256], g[256], b[256];
  GreyWeights() {
    for (uint32_t i = 0; i < 256; ++i) {
      r[i] = i * 5016388u;
      g[i] = i * 9848226u;
      b[i] = i * 1912602u;
    }
  }
  // The largest sum is 255 × 2^24 = 4,278,190,080, which is below 2^32, so it cannot overflow.
  // Because the weights add up to 2^24, equal channels v give exactly v after the shift.
  uint8_t Level(uint8_t red, uint8_t green, uint8_t blue) const {
    return static_cast<uint8_t>((r[red] + g[green] + b[blue]) >> 24);
  }
};

struct Expansions {
  uint8_t e5[32], e6[64];
  Expansions() {
    // Spreads 5- and 6-bit values over 0 to 255 with truncating division: 31 gives 255, 16 gives
    // 4080 / 31 = 131.
    for (int v = 0; v < 32; ++v) e5[v] = static_cast<uint8_t>(v * 255 / 31);
    for (int v = 0; v < 64; ++v) e6[v] = static_cast<uint8_t>(v * 255 / 63);
  }
};

// Both tables are function-local statics, built once on first use.
const GreyWeights& Weights() {
  static const GreyWeights weights;
  return weights;
}

const Expansions& Expand() {
  static const Expansions tables;
  return tables;
}

// Reads a little-endian 16-bit value.
uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Grey sources count as palette-backed, so their values go through a colour table just like
// indices do.
bool IsPaletteBackedSource(PixelFormat f) { return PixelFormat_HasPalette(f) || PixelFormat_IsGrey(f); }

// Colour bits of a palette-backed source; the 16-bit samples count by their first byte.
int SourceColourBits(PixelFormat f) {
  // A 16-bit grey sample is read only by its first byte, so it counts as 8 bits.
  return (f == PF_GREY16 || f == PF_GREY16_ALPHA16) ? 8 : PixelFormat_ColourBits(f);
}

// The colour table of a palette-backed source as stored entries (blue low).
void BuildColourTable(const CBitmapInterface& src, uint32_t table[256]) {
  PixelFormat f = src.format;
  // Without a palette, a grey ramp is built: 2 bits give count 4 and step 85, so levels 0, 85,
  // 170, 255; entries from count upward are 0. The top byte of every ramp entry is 0.
  if (f == PF_GREY16 || f == PF_GREY16_ALPHA16 || !src.palette) {
    int count = 1 << SourceColourBits(f);
    if (count > 256) count = 256;
    int step = count > 1 ? 255 / (count - 1) : 0;
    for (int i = 0; i < 256; ++i) {
      uint32_t level = i < count ? static_cast<uint32_t>(i * step) : 0;
      table[i] = level << 16 | level << 8 | level;
    }
    return;
  }
  // Always copies 256 entries from the palette.
  std::memcpy(table, src.palette, 256 * sizeof(uint32_t));
}

// The value (index or grey level) of pixel x of a palette-backed row.
uint8_t UnpackIndex(const uint8_t* row, int x, int bits) {
  switch (bits) {
    // Pixels fill each byte from the most significant bit: at 1 bit, x = 5 reads byte 0, shifted
    // right by 2.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (row[x >> 1] >> (4 - 4 * (x & 1))) & 15;
    case 8: return row[x];
    case 16: return row[2 * x];
    default: return row[4 * x];  // a 32-bit palette-backed source read one byte per pixel
  }
}

// Sub-byte values are ORed in, so bits already set in the destination byte stay set. The 16-bit
// case writes only the first byte of each pixel, and other widths write nothing.
void PackIndex(uint8_t* row, int x, int bits, uint8_t v) {
  switch (bits) {
    case 1: row[x >> 3] |= static_cast<uint8_t>((v & 1) << (7 - (x & 7))); break;
    case 2: row[x >> 2] |= static_cast<uint8_t>((v & 3) << (6 - 2 * (x & 3))); break;
    case 4: row[x >> 1] |= static_cast<uint8_t>((v & 15) << (4 - 4 * (x & 1))); break;
    case 8: row[x] = v; break;
    case 16: row[2 * x] = v; break;
    default: break;
  }
}

// Writes the entry low byte first, which gives blue, green, red, then the top byte as alpha.
void PutEntry(uint8_t* out, uint32_t entry) {
  out[0] = static_cast<uint8_t>(entry);
  out[1] = static_cast<uint8_t>(entry >> 8);
  out[2] = static_cast<uint8_t>(entry >> 16);
  out[3] = static_cast<uint8_t>(entry >> 24);
}

// Unpacks one source row into the intermediate row (b, g, r, a per pixel).
void UnpackRow(const CBitmapInterface& src, const uint8_t* row, const uint32_t* table, uint8_t* out) {
  const int w = src.width;
  const Expansions& e = Expand();
  switch (src.format) {
    // Formats 1 to 6 are read at the bitmap's bits per pixel and then looked up.
    case 1: case 2: case 3: case 4: case 5: case 6: {
      int bits = src.bitsPerPixel;
      for (int x = 0; x < w; ++x) PutEntry(out + 4 * x, table[UnpackIndex(row, x, bits)]);
      break;
    }
    case 7: case 8:
      for (int x = 0; x < w; ++x) PutEntry(out + 4 * x, table[row[x]]);
      break;
    // Two bytes per pixel: the first is looked up and the second replaces the alpha.
    case 9: case 10:
      for (int x = 0; x < w; ++x) {
        PutEntry(out + 4 * x, table[row[2 * x]]);
        out[4 * x + 3] = row[2 * x + 1];
      }
      break;
    // The looked-up colour is kept, but alpha is forced to 0.
    case 11:
      for (int x = 0; x < w; ++x) {
        PutEntry(out + 4 * x, table[row[2 * x]]);
        out[4 * x + 3] = 0;
      }
      break;
    // Blue, green and red fields of 5 bits each. Format 13's top bit gives alpha 0 or 255, while
    // format 12 leaves the alpha byte at the zero the intermediate row starts with.
    case 12: case 13:
      for (int x = 0; x < w; ++x) {
        uint16_t v = LE16(row + 2 * x);
        uint8_t* o = out + 4 * x;
        o[0] = e.e5[v & 31];
        o[1] = e.e5[(v >> 5) & 31];
        o[2] = e.e5[(v >> 10) & 31];
        if (src.format == 13) o[3] = (v & 0x8000) ? 255 : 0;
      }
      break;
    // Five, six and five bits; alpha is left untouched.
    case 14:
      for (int x = 0; x < w; ++x) {
        uint16_t v = LE16(row + 2 * x);
        uint8_t* o = out + 4 * x;
        o[0] = e.e5[v & 31];
        o[1] = e.e6[(v >> 5) & 63];
        o[2] = e.e5[(v >> 11) & 31];
      }
      break;
    // Each 4-bit field times 17 spans 0 to 255, because 15 × 17 = 255.
    case 15:
      for (int x = 0; x < w; ++x) {
        uint16_t v = LE16(row + 2 * x);
        uint8_t* o = out + 4 * x;
        o[0] = static_cast<uint8_t>((v & 15) * 17);
        o[1] = static_cast<uint8_t>(((v >> 4) & 15) * 17);
        o[2] = static_cast<uint8_t>(((v >> 8) & 15) * 17);
        o[3] = static_cast<uint8_t>(((v >> 12) & 15) * 17);
      }
      break;
    case 16:
      for (int x = 0; x < w; ++x) {
        uint8_t* o = out + 4 * x;
        const uint8_t* p = row + 3 * x;
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
        o[3] = 255;
      }
      break;
    // Four bytes per pixel: the first is looked up and the third becomes the alpha.
    case 17:
      for (int x = 0; x < w; ++x) {
        PutEntry(out + 4 * x, table[row[4 * x]]);
        out[4 * x + 3] = row[4 * x + 2];
      }
      break;
    case 18: case 19:
      std::memcpy(out, row, static_cast<size_t>(w) * 4);
      break;
    // Six or eight bytes per pixel; only the first byte of each 16-bit sample (bytes 0, 2, 4) is
    // kept, and alpha is left untouched.
    case 21: case 22: {
      int step = src.format == 21 ? 6 : 8;
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = row + step * x;
        uint8_t* o = out + 4 * x;
        o[0] = p[0];
        o[1] = p[2];
        o[2] = p[4];
      }
      break;
    }
    // Same as above, with byte 6 taken as alpha.
    case 23:
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = row + 8 * x;
        uint8_t* o = out + 4 * x;
        o[0] = p[0];
        o[1] = p[2];
        o[2] = p[4];
        o[3] = p[6];
      }
      break;
    // The intermediate row keeps what it held before.
    default:  // 20 is not unpacked
      break;
  }
}

// Packs the intermediate row into a destination row of formats 12 to 19.
void PackRow(const CBitmapInterface& dst, uint8_t* in, uint8_t* row) {
  const int w = dst.width;
  switch (dst.format) {
    case 12: case 13: case 14: {
      // Blue takes red's bit count, and green sits just above blue. Each channel keeps its top
      // bits: with 5 bits, 200 >> 3 = 25.
      const int rBits = PixelFormat_RedBits(dst.format), gBits = PixelFormat_GreenBits(dst.format);
      const int bBits = rBits, gShift = rBits, rShift = PixelFormat_RedShift(dst.format);
      const unsigned rMax = PixelFormat_RedMask(dst.format) >> rShift;
      const unsigned gMax = PixelFormat_GreenMask(dst.format) >> gShift;
      const unsigned bMax = PixelFormat_BlueMask(dst.format);
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = in + 4 * x;
        unsigned v = ((p[0] >> (8 - bBits)) & bMax) | ((p[1] >> (8 - gBits)) & gMax) << gShift |
                     ((p[2] >> (8 - rBits)) & rMax) << rShift;
        // Alpha of 128 or more sets bit 15.
        if (dst.format == 13) v |= ((p[3] >> 7) & 1u) << 15;
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
      break;
    }
    case 15:
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = in + 4 * x;
        // Packs the pixel as alpha, red, green, blue, then keeps each byte's top nibble: a blue
        // byte of 0xAB becomes the low nibble 0xA.
        uint32_t c = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
        unsigned v = ((c >> 12) & 0xF00) | ((c >> 8) & 0xF0) | ((c >> 4) & 0xF) | ((c >> 16) & 0xF000);
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
      break;
    case 16:
      for (int x = 0; x < w; ++x) {
        // Alpha is dropped.
        row[3 * x] = in[4 * x];
        row[3 * x + 1] = in[4 * x + 1];
        row[3 * x + 2] = in[4 * x + 2];
      }
      break;
    case 18:
      // Alpha is zeroed in the intermediate row itself, which is why in is not const. Later rows
      // from sources that never write alpha keep that zero.
      for (int x = 0; x < w; ++x) in[4 * x + 3] = 0;
      std::memcpy(row, in, static_cast<size_t>(w) * 4);
      break;
    case 19:
      std::memcpy(row, in, static_cast<size_t>(w) * 4);
      break;
    // Destination rows of these formats are left unchanged.
    default:  // 11, 17, 20 to 23 are not written
      break;
  }
}

// The channels of a direct-colour pixel as 8-bit red, green, blue for a grey level;
// false for the formats whose grey level is not computed.
bool DirectPixelRGB(const CBitmapInterface& src, const uint8_t* row, int x, uint8_t& r, uint8_t& g,
                    uint8_t& b) {
  switch (src.format) {
    case 12: case 13: {
      uint16_t v = LE16(row + 2 * x);
      // Widens 5 bits by repeating the top bits: 31 gives 248 | 7 = 255.
      auto widen = [](unsigned c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
      r = widen((v >> 10) & 31);
      g = widen((v >> 5) & 31);
      b = widen(v & 31);
      return true;
    }
    case 15: {
      uint16_t v = LE16(row + 2 * x);
      r = static_cast<uint8_t>(((v >> 8) & 15) * 17);
      g = static_cast<uint8_t>(((v >> 4) & 15) * 17);
      b = static_cast<uint8_t>((v & 15) * 17);
      return true;
    }
    case 16:
      b = row[3 * x];
      g = row[3 * x + 1];
      r = row[3 * x + 2];
      return true;
    case 18: case 19:
      b = row[4 * x];
      g = row[4 * x + 1];
      r = row[4 * x + 2];
      return true;
    // The caller skips such pixels, leaving their destination bytes as they were.
    default:
      return false;
  }
}

}  // namespace

bool CBitmapInterface::ConvertFrom(const CBitmapInterface* source) {
  // Fails on a null source or a size mismatch, before anything is written.
  if (!source || source->width != width || source->height != height) return false;
  if (!pixels || !source->pixels) return false;
  const CBitmapInterface& src = *source;
  const size_t imageBytes = static_cast<size_t>(src.pitch) * static_cast<size_t>(height);

  if (src.format == format) {
    // One block of the source's pitch × height bytes is copied.
    std::memcpy(pixels, src.pixels, imageBytes);
    return true;
  }

  const bool srcPalette = IsPaletteBackedSource(src.format);
  const bool dstPalette = PixelFormat_HasPalette(format);

  if (srcPalette && dstPalette) {
    // Indices or grey levels are carried over, never looked up.
    if (PixelFormat_ColourBits(format) < SourceColourBits(src.format)) return false;
    if (src.bitsPerPixel == bitsPerPixel) {
      std::memcpy(pixels, src.pixels, imageBytes);
      return true;
    }
    // Bit widths differ, so each value is unpacked and repacked pixel by pixel.
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = src.Row(y);
      uint8_t* out = Row(y);
      for (int x = 0; x < width; ++x) PackIndex(out, x, bitsPerPixel, UnpackIndex(in, x, src.bitsPerPixel));
    }
    return true;
  }

  if (!srcPalette && dstPalette) {
    // Indexed destinations get no colour matching and fail.
    if (PixelFormat_IsIndexed(format)) return false;
    const GreyWeights& weights = Weights();
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = src.Row(y);
      uint8_t* out = Row(y);
      for (int x = 0; x < width; ++x) {
        uint8_t r, g, b;
        if (!DirectPixelRGB(src, in, x, r, g, b)) continue;
        uint8_t level = weights.Level(r, g, b);
        // Only PF_GREY1 (level 128 or more sets the bit) and PF_GREY8 get a value written.
        if (format == PF_GREY1) {
          if (level >= 128) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        } else if (format == PF_GREY8) {
          out[x] = level;
        }
      }
    }
    return true;
  }

  uint32_t table[256];
  // The table is filled only for palette-backed sources; direct formats never read it.
  if (srcPalette) BuildColourTable(src, table);
  // One zeroed intermediate row of four bytes per pixel, reused for every row.
  std::vector<uint8_t> intermediate(static_cast<size_t>(width) * 4, 0);
  for (int y = 0; y < height; ++y) {
    UnpackRow(src, src.Row(y), table, intermediate.data());
    PackRow(*this, intermediate.data(), Row(y));
  }
  // True even when PackRow writes nothing for the destination format.
  return true;
}
