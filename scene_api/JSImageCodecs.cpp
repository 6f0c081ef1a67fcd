/*
 * Maps file-name extensions and format constants to codecs and display names. JSImage_MakeCodec
 * returns a new codec owned by the caller for each call; an unknown format yields null.
 */
#include "scene_api/JSImageCodecs.h"

#include <strings.h>

#include <cstring>

#include "image/CCodecBMP.h"
#include "image/CCodecJPG.h"
#include "image/CCodecPNG.h"
#include "image/CCodecQOI.h"

ImageFileFormat JSImage_FormatOfName(const char* name) {
  // strrchr takes the last full stop, so "a.tar.png" is PNG and "archive.png.bak" is NONE; a name
  // with no full stop, or null, gives NONE.
  const char* extension = name ? std::strrchr(name, '.') : nullptr;
  if (!extension) return IMAGE_FORMAT_NONE;
  if (strcasecmp(extension, ".bmp") == 0) return IMAGE_FORMAT_BMP;
  if (strcasecmp(extension, ".jpg") == 0 || strcasecmp(extension, ".jpeg") == 0) return IMAGE_FORMAT_JPEG;
  if (strcasecmp(extension, ".png") == 0) return IMAGE_FORMAT_PNG;
  if (strcasecmp(extension, ".qoi") == 0) return IMAGE_FORMAT_QOI;
  return IMAGE_FORMAT_NONE;
}

std::unique_ptr<CImageCodec> JSImage_MakeCodec(int format) {
  switch (format) {
    case IMAGE_FORMAT_BMP: return std::make_unique<CCodecBMP>();
    case IMAGE_FORMAT_JPEG: return std::make_unique<CCodecJPG>();
    case IMAGE_FORMAT_PNG: return std::make_unique<CCodecPNG>();
    case IMAGE_FORMAT_QOI: return std::make_unique<CCodecQOI>();
    default: return nullptr;
  }
}

bool JSImage_CanWrite(ImageFileFormat format) {
  // PNG is left out: it has a codec for reading but is not written.
  return format == IMAGE_FORMAT_BMP || format == IMAGE_FORMAT_JPEG || format == IMAGE_FORMAT_QOI;
}

const char* JSImage_FormatName(ImageFileFormat format) {
  switch (format) {
    case IMAGE_FORMAT_BMP: return "BMP";
    case IMAGE_FORMAT_JPEG: return "JPEG";
    case IMAGE_FORMAT_PNG: return "PNG";
    case IMAGE_FORMAT_QOI: return "QOI";
    default: return "unknown";
  }
}
