// Pixel formats of the software Direct3D 8 device: sizes, classes and the
// conversions between a format's bytes and the device's working form
// (32-bit ARGB for colour, plain integers for depth and stencil).
#pragma once

#include <cstdint>

#include <d3d8types.h>

namespace pze::d3d8 {

enum class FormatClass { None, Colour, Depth };

struct FormatInfo {
  FormatClass kind = FormatClass::None;
  int bytesPerPixel = 0;
  int depthBits = 0;
  int stencilBits = 0;
  bool renderTarget = false;  // usable as back buffer, render target or its image copy
};

FormatInfo DescribeFormat(D3DFORMAT format);

// Colour texel rows to ARGB; formats without alpha read alpha 255.
void DecodeRow(D3DFORMAT format, const uint8_t* src, uint32_t* dst, int count);
// ARGB to the bytes of a render-target format (R5G6B5 truncates, X8 formats
// store 0xFF in the unused byte).
void EncodeRow(D3DFORMAT format, const uint32_t* src, uint8_t* dst, int count);
// What a render target of this format keeps of an ARGB value.
uint32_t QuantizeForTarget(D3DFORMAT format, uint32_t argb);

}  // namespace pze::d3d8
