// Which codec reads and writes an Image: by the format constants "FORMAT_BMP"
// (1), "FORMAT_JPEG" (2), "FORMAT_PNG" (3, reading only) and "FORMAT_QOI" (4),
// or by a file name's extension (".bmp", ".jpg" or ".jpeg", ".png", ".qoi",
// any letter case). A codec object is made for each call.
#pragma once

#include <memory>

class CImageCodec;

enum ImageFileFormat : int {
  IMAGE_FORMAT_NONE = 0,
  IMAGE_FORMAT_BMP = 1,
  IMAGE_FORMAT_JPEG = 2,
  IMAGE_FORMAT_PNG = 3,
  IMAGE_FORMAT_QOI = 4,
};

// The format of a file name: its extension is everything from its last full
// stop; none (or an unknown one) is IMAGE_FORMAT_NONE.
ImageFileFormat JSImage_FormatOfName(const char* name);

// A new codec of a format, null for IMAGE_FORMAT_NONE or a number outside 1..4.
std::unique_ptr<CImageCodec> JSImage_MakeCodec(int format);

// False for PNG, which is only read.
bool JSImage_CanWrite(ImageFileFormat format);

// The format's name in messages ("PNG").
const char* JSImage_FormatName(ImageFileFormat format);
