// Feeds arbitrary bytes to the JPG reader and writes what it decodes back out.
#include "CodecRoundTrip.h"
#include "image/CCodecJPG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzCodecRoundTrip<CCodecJPG>(data, size, true);
}
