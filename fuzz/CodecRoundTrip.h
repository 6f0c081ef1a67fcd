// The body of the image-reader fuzz targets: arbitrary bytes go to a codec's
// reader; a decoded bitmap of moderate size is made into the 32-bit form the
// Image class uses and into a texture on the software device, and, for a
// codec that writes, written back out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzPixelLimit.h"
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
  if (!bitmap || static_cast<int64_t>(bitmap->width) * bitmap->height > kFuzzMaxPixels) return 0;
  CBitmap argb(bitmap.get(), PF_A8R8G8B8);
  if (argb.pixels) {
    RenderTexture texture = screen.CreateTextureFromImage(&argb);
    if (texture) screen.ReleaseTexture(texture);
  }
  if (writeBack) {
    CBuffer out;
    codec.WriteBitmap(bitmap.get(), &out);
  }
  return 0;
}
