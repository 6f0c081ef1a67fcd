// Feeds arbitrary bytes to the QOI reader and writes what it decodes back out.
#include "CodecRoundTrip.h"
#include "image/CCodecQOI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzCodecRoundTrip<CCodecQOI>(data, size, true);
}
