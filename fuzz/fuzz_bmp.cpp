// Feeds arbitrary bytes to the BMP reader and writes what it decodes back out.
#include "CodecRoundTrip.h"
#include "image/CCodecBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzCodecRoundTrip<CCodecBMP>(data, size, true);
}
