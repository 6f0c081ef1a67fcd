// Little-endian reads from a byte stream for the readers of the engine's
// resource files, and the count of bytes left, which every size taken from
// a file is checked against before anything is allocated.
#pragma once

#include <cstdint>

#include "data/CDataBin.h"

inline uint32_t Stream_BytesLeft(CDataBin* stream) {
  const uint32_t size = stream->GetSize();
  const uint32_t position = stream->Tell();
  return position < size ? size - position : 0;
}

// False when the stream ends first; value is then unchanged.
inline bool Stream_ReadU32(CDataBin* stream, uint32_t& value) {
  uint8_t bytes[4];
  if (stream->Read(bytes, 4) != 4) return false;
  value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
  return true;
}

inline bool Stream_ReadI32(CDataBin* stream, int32_t& value) {
  uint32_t raw;
  if (!Stream_ReadU32(stream, raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

inline uint32_t Stream_GetU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
