// Deflate (RFC 1951; ZIP method 8 and PNG) and Deflate64 (ZIP method 9, a
// 64 KiB window, length symbol 285 with 16 extra bits, distance symbols 30
// and 31) decoding from one stream into another.
#pragma once

#include <cstdint>

class CDataBin;

// What happens when the output would grow past maxOutput bytes.
enum class InflateLimit {
  Refuse,  // the call fails
  Cut,     // the output ends at maxOutput bytes and the call succeeds; the
           // rest of the stream is neither decoded nor checked
};

// Both inflate everything from in's position to its end and append the result
// at out's position. On success out is sought back to where it was, so the
// caller reads the result from there, and in is sought to the first byte
// after the compressed data (after the last bit decoded, when the output was
// cut). They fail when a stream is missing or cannot be read or written, on
// invalid data (block type 3, a code that matches no symbol, length symbols
// 286 and 287, a repeat with no previous length, data that end too soon), on
// a back-reference to before the first byte produced, and when the result
// would exceed maxOutput bytes under InflateLimit::Refuse (or what a 32-bit
// stream can hold). What was written before a failure stays in out.
bool Inflate(CDataBin* in, CDataBin* out, uint32_t maxOutput = UINT32_MAX,
             InflateLimit limit = InflateLimit::Refuse);
bool Inflate64(CDataBin* in, CDataBin* out, uint32_t maxOutput = UINT32_MAX,
               InflateLimit limit = InflateLimit::Refuse);
