#include "sound/SoundData.h"

#include <cstring>

#include "data/CDataBin.h"

namespace SoundData {

std::vector<uint8_t> ReadAll(CDataBin* source) {
  std::vector<uint8_t> data(source->GetSize());
  // A stream that delivers less than its size keeps the bytes it gave: the
  // rest would be nothing but zeros.
  data.resize(data.empty() ? 0 : source->Read(data.data(), static_cast<uint32_t>(data.size())));
  return data;
}

bool IsRiffWave(const std::vector<uint8_t>& data) {
  return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
         std::memcmp(data.data() + 8, "WAVE", 4) == 0;
}

bool IsMidi(const std::vector<uint8_t>& data) {
  return data.size() >= 4 && std::memcmp(data.data(), "MThd", 4) == 0;
}

}  // namespace SoundData
