// Feeds arbitrary bytes to the PICT reader; a picture that loads, of up to
// kFuzzMaxPixels pixels, becomes the backdrop of a screen on the software
// device (tiles cut to its limits, one mask tile set per band) and is drawn
// in a frame, and every mask is asked for values and expanded into buffers
// of the picture's size, as the walk map and the depth bands do.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzPixelLimit.h"
#include "SoftwareScreen.h"
#include "data/CBuffer.h"
#include "render/CPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CScreen& screen = FuzzScreen();
  CBuffer stream;
  if (size) stream.Write(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  CPicture picture;
  if (!picture.Load(&stream)) return 0;
  picture.GetLoadNote();
  const int width = picture.GetWidth(), height = picture.GetHeight();
  for (int id = -1; id < 4; ++id) picture.GetHotspotName(id);
  if (int64_t{width} * height > kFuzzMaxPixels) return 0;

  screen.SetBackdropPicture(&picture);
  screen.GetBackdropFailure();
  screen.Render();
  screen.SetBackdropPicture(nullptr);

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
