// Feeds arbitrary bytes to the BMP reader; a decoded bitmap is also made
// into the 32-bit form the Image class uses and written back out.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/CBuffer.h"
#include "image/CBitmap.h"
#include "image/CCodecBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBuffer stream;
  if (size) stream.Write(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  CCodecBMP codec;
  std::unique_ptr<CBitmapInterface> bitmap(codec.ReadBitmap(&stream));
  codec.GetErrorText();
  // Converting and writing huge pictures only costs time; the parser is what is fuzzed.
  if (!bitmap || static_cast<int64_t>(bitmap->width) * bitmap->height > (1 << 22)) return 0;
  CBitmap argb(bitmap.get(), PF_A8R8G8B8);
  CBuffer out;
  codec.WriteBitmap(bitmap.get(), &out);
  return 0;
}
