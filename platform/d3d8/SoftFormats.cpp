/*
 * Describes and converts the pixel formats of the software device. DescribeFormat classifies a
 * format and reports its size, depth and stencil bits, and whether it can be a render target;
 * unlisted formats come back as FormatClass::None with size 0. DecodeRow widens rows of every
 * colour format it lists to 32-bit ARGB, while EncodeRow writes back only the four render-target
 * formats. QuantizeForTarget predicts the colour channels an encode followed by a decode leaves.
 */
#include "platform/d3d8/SoftFormats.h"

#include <cstring>

namespace pze::d3d8 {

namespace {

// Bit replication widens 5 bits to 8 so that 0 stays 0 and 31 reaches 255: 31 << 3 = 248, 31 >> 2
// = 7, 248|7 = 255; 16 gives 128|4 = 132.
inline uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
// The same for 6 bits: 63 gives 252|3 = 255, 32 gives 128|2 = 130.
inline uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }
// Multiplying by 17 repeats the nibble: 15 gives 255, 8 gives 136.
inline uint32_t Expand4(uint32_t v) { return v * 17; }
// Three bits repeated across the byte: 7 gives 224|28|3 = 255, 4 gives 128|16|2 = 146.
inline uint32_t Expand3(uint32_t v) { return (v << 5) | (v << 2) | (v >> 1); }
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }
// Assembled byte by byte as little-endian, so p needs no alignment.
inline uint32_t Read16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
// memcpy allows any alignment of p; the bytes are read in host order.
inline uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

FormatInfo DescribeFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R5G6B5: return {FormatClass::Colour, 2, 0, 0, true};
    case D3DFMT_R8G8B8: return {FormatClass::Colour, 3, 0, 0, true};
    case D3DFMT_X8R8G8B8: return {FormatClass::Colour, 4, 0, 0, true};
    case D3DFMT_A8R8G8B8: return {FormatClass::Colour, 4, 0, 0, false};
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8L8: return {FormatClass::Colour, 2, 0, 0, false};
    case D3DFMT_A8:
    case D3DFMT_A4L4: return {FormatClass::Colour, 1, 0, 0, false};
    case D3DFMT_A2B10G10R10: return {FormatClass::Colour, 4, 0, 0, false};
    case D3DFMT_D24S8: return {FormatClass::Depth, 4, 24, 8, false};
    case D3DFMT_D24X4S4: return {FormatClass::Depth, 4, 24, 4, false};
    case D3DFMT_D15S1: return {FormatClass::Depth, 2, 15, 1, false};
    case D3DFMT_D16: return {FormatClass::Depth, 2, 16, 0, false};
    // Anything not listed above, depth-stencil or colour, gets FormatInfo{}: kind None, 0 bytes,
    // not a render target.
    default: return {};
  }
}

void DecodeRow(D3DFORMAT format, const uint8_t* src, uint32_t* dst, int count) {
  switch (format) {
    case D3DFMT_R5G6B5:
      for (int i = 0; i < count; ++i) {
        uint32_t v = Read16(src + 2 * i);
        // Red is in bits 11-15, green in 5-10, blue in 0-4; 0xF800 decodes to 0xFFFF0000.
        dst[i] = Argb(255, Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31));
      }
      break;
    case D3DFMT_R8G8B8:
      for (int i = 0; i < count; ++i) {
        const uint8_t* p = src + 3 * i;
        // Bytes are stored blue, green, red.
        dst[i] = Argb(255, p[2], p[1], p[0]);
      }
      break;
    case D3DFMT_X8R8G8B8:
      // Whatever the unused byte holds, alpha reads 255.
      for (int i = 0; i < count; ++i) dst[i] = Read32(src + 4 * i) | 0xFF000000u;
      break;
    // Already the working layout, so a plain copy.
    case D3DFMT_A8R8G8B8: std::memcpy(dst, src, size_t(count) * 4); break;
    case D3DFMT_A1R5G5B5:
      for (int i = 0; i < count; ++i) {
        uint32_t v = Read16(src + 2 * i);
        // The top bit gives alpha all or nothing.
        dst[i] = Argb((v & 0x8000) ? 255 : 0, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
      }
      break;
    case D3DFMT_A4R4G4B4:
      for (int i = 0; i < count; ++i) {
        uint32_t v = Read16(src + 2 * i);
        dst[i] = Argb(Expand4(v >> 12), Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15));
      }
      break;
    case D3DFMT_A8:
      // Colour channels stay 0; only alpha is carried.
      for (int i = 0; i < count; ++i) dst[i] = uint32_t(src[i]) << 24;
      break;
    case D3DFMT_A4L4:
      for (int i = 0; i < count; ++i) {
        // The low nibble is luminance and the high nibble alpha: 0x8F gives alpha 136 and
        // luminance 255 in all three channels.
        uint32_t l = Expand4(src[i] & 15);
        dst[i] = Argb(Expand4(src[i] >> 4), l, l, l);
      }
      break;
    case D3DFMT_A8L8:
      for (int i = 0; i < count; ++i) {
        // Byte 0 is luminance and byte 1 alpha.
        uint32_t l = src[2 * i];
        dst[i] = Argb(src[2 * i + 1], l, l, l);
      }
      break;
    case D3DFMT_A8R3G3B2:
      for (int i = 0; i < count; ++i) {
        uint32_t v = Read16(src + 2 * i);
        // Alpha is the high byte; blue has 2 bits widened by 85, so 3 gives 255.
        dst[i] = Argb(v >> 8, Expand3((v >> 5) & 7), Expand3((v >> 2) & 7), (v & 3) * 85);
      }
      break;
    case D3DFMT_A2B10G10R10:
      for (int i = 0; i < count; ++i) {
        uint32_t v = Read32(src + 4 * i);
        // Keeps the top 8 of each 10-bit field: red in bits 2-9, green in 12-19, blue in 22-29;
        // the 2-bit alpha is multiplied by 85.
        dst[i] = Argb((v >> 30) * 85, (v >> 2) & 255, (v >> 12) & 255, (v >> 22) & 255);
      }
      break;
    // Formats not handled decode to transparent black.
    default: std::memset(dst, 0, size_t(count) * 4); break;
  }
}

void EncodeRow(D3DFORMAT format, const uint32_t* src, uint8_t* dst, int count) {
  switch (format) {
    case D3DFMT_R5G6B5:
      for (int i = 0; i < count; ++i) {
        uint32_t c = src[i];
        // Keeps each channel's top bits: red bits 19-23 go to 11-15, green 10-15 to 5-10, blue 3-7
        // to 0-4. 0xFF80C0FF encodes as 0x861F, written low byte first.
        uint32_t v = ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
        dst[2 * i] = uint8_t(v);
        dst[2 * i + 1] = uint8_t(v >> 8);
      }
      break;
    case D3DFMT_R8G8B8:
      for (int i = 0; i < count; ++i) {
        // Written blue, green, red; alpha is dropped.
        dst[3 * i] = uint8_t(src[i]);
        dst[3 * i + 1] = uint8_t(src[i] >> 8);
        dst[3 * i + 2] = uint8_t(src[i] >> 16);
      }
      break;
    case D3DFMT_X8R8G8B8:
      for (int i = 0; i < count; ++i) {
        uint32_t v = src[i] | 0xFF000000u;
        std::memcpy(dst + 4 * i, &v, 4);
      }
      break;
    case D3DFMT_A8R8G8B8: std::memcpy(dst, src, size_t(count) * 4); break;
    // Other formats write nothing, so dst keeps its old bytes.
    default: break;
  }
}

uint32_t QuantizeForTarget(D3DFORMAT format, uint32_t c) {
  // Every format but R5G6B5 returns c unchanged.
  if (format != D3DFMT_R5G6B5) return c;
  uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
  // Takes the same top bits EncodeRow stores and widens them as DecodeRow does, keeping c's alpha:
  // 0xFF80C0FF becomes 0xFF84C3FF.
  return (c & 0xFF000000u) | (Expand5(r) << 16) | (Expand6(g) << 8) | Expand5(b);
}

}  // namespace pze::d3d8
