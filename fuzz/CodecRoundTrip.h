// The body of the image-reader fuzz targets: arbitrary bytes go to a codec's
// reader; a decoded bitmap of any size is made into the 32-bit form the Image
// class uses (refused beyond the bitmap limit, as a game's would be) and
// into a texture on the software device, and, for a codec that writes and a
// bitmap of moderate size, written back out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "SoftwareScreen.h"
#include "data/CBuffer.h"
#include "image/CBitmap.h"

template <class Codec>
int FuzzCodecRoundTrip(const uint8_t* data, size_t size, bool writeBack) {
  CScreen& screen = FuzzScreen();
  CBuffer stream;
  if (size) stream.Write(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  Codec codec;
  std::unique_ptr<CBitmapInterface> bitmap(codec.ReadBitmap(&stream));
  codec.GetErrorText();
  if (!bitmap) return 0;
  CBitmap argb(bitmap.get(), PF_A8R8G8B8);
  if (argb.pixels) {
    RenderTexture texture = screen.CreateTextureFromImage(&argb);
    if (texture) screen.ReleaseTexture(texture);
  }
  // Writing huge pictures only costs time; the reader is what is fuzzed.
  if (writeBack && static_cast<int64_t>(bitmap->width) * bitmap->height <= (1 << 22)) {
    CBuffer out;
    codec.WriteBitmap(bitmap.get(), &out);
  }
  return 0;
}
