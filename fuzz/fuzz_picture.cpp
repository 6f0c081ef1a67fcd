// Feeds arbitrary bytes to the PICT reader, then asks every mask for values
// and expands each into buffers of the picture's size, as the walk map and
// the depth bands do.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/CBuffer.h"
#include "render/CPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBuffer stream;
  if (size) stream.Write(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  CPicture picture;
  picture.Load(&stream);
  picture.GetLoadError();
  const int width = picture.GetWidth(), height = picture.GetHeight();
  for (int id = -1; id < 4; ++id) picture.GetHotspotName(id);
  // Expanding huge masks only costs time; the reader is what is fuzzed.
  if (int64_t{width} * height > (1 << 22)) return 0;
  std::vector<uint8_t> buffer(size_t(width) * size_t(height));
  for (const CRunMask* mask : {picture.GetWalkMask(), picture.GetHotspotMask(), picture.GetControlMask(),
                               picture.GetDepthMask()}) {
    if (!mask) continue;
    picture.GetMaskValue(mask, width - 1, height - 1);
    picture.GetMaskValue(mask, width / 2, height / 2);
    mask->Expand(buffer.data());
    for (uint8_t band = 1; band < 16; ++band) mask->ExpandValue(buffer.data(), band);
  }
  return 0;
}
