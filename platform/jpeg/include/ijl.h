// The JPEG library calls the JPEG codec makes: a properties block describing
// the JPEG data in memory and a DIB to fill or to encode, and whole-image
// read and write operations. Backed by libjpeg-turbo, linked in: the library
// is always available. Failures come back as return codes; nothing exits.
#pragma once

#include <cstdint>

typedef enum {
  IJL_OK = 0,
  IJL_MEMORY_ERROR = -5,
  IJL_INVALID_JPEG_PROPERTIES = -8,
  IJL_ERR_DATA = -13,
  IJL_BUFFER_TOO_SMALL = -28,
  IJL_UNSUPPORTED_FORMAT = -30,
} IJLERR;

typedef enum {
  IJL_JBUFF_READPARAMS = 1,       // the file's size and channels into the block
  IJL_JBUFF_READWHOLEIMAGE = 3,   // decode the whole image into the DIB
  IJL_JBUFF_WRITEWHOLEIMAGE = 9,  // encode the whole DIB into the JPEG buffer
} IJLIOTYPE;

typedef enum {
  IJL_RGB = 1,
  IJL_BGR = 2,
  IJL_YCBCR = 3,
  IJL_G = 4,
} IJL_COLOR;

typedef enum {
  IJL_NONE = 0,
  IJL_411 = 1,  // chroma halved both ways
  IJL_422 = 2,  // chroma halved horizontally
} IJL_JPGSUBSAMPLING;

typedef struct {
  // The DIB: pixels, width, height (negative: rows stored bottom-up), the
  // padding after each row, channels (1 grey, 3 or 4 blue-green-red; a
  // fourth channel is not encoded) and colour order.
  uint8_t* DIBBytes;
  int32_t DIBWidth;
  int32_t DIBHeight;
  int32_t DIBPadBytes;
  int32_t DIBChannels;
  IJL_COLOR DIBColor;

  // The JPEG data in memory; on writing, the capacity of JPGBytes, and the
  // encoded size afterwards.
  uint8_t* JPGBytes;
  uint32_t JPGSizeBytes;
  int32_t JPGWidth;
  int32_t JPGHeight;
  int32_t JPGChannels;
  IJL_COLOR JPGColor;
  IJL_JPGSUBSAMPLING JPGSubsampling;
  int32_t jquality;
} JPEG_CORE_PROPERTIES;

IJLERR ijlInit(JPEG_CORE_PROPERTIES* block);
IJLERR ijlFree(JPEG_CORE_PROPERTIES* block);
IJLERR ijlRead(JPEG_CORE_PROPERTIES* block, IJLIOTYPE mode);
IJLERR ijlWrite(JPEG_CORE_PROPERTIES* block, IJLIOTYPE mode);
