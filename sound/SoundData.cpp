#include "sound/SoundData.h"

#include <algorithm>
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

bool IsRiffMidi(const std::vector<uint8_t>& data) {
  return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
         std::memcmp(data.data() + 8, "RMID", 4) == 0;
}

bool NextRiffChunk(const std::vector<uint8_t>& data, uint64_t& at, RiffChunk& chunk) {
  if (at + 8 > data.size()) return false;
  const uint8_t* header = data.data() + at;
  chunk.id = header;
  chunk.size = header[4] | header[5] << 8 | header[6] << 16 | uint64_t(header[7]) << 24;
  chunk.offset = at + 8;
  at = chunk.offset + chunk.size + (chunk.size & 1);
  return true;
}

// The chunks are walked over the bytes the image has: the size in its RIFF
// header is not trusted (writers differ in it), and a data chunk that claims
// more than the image holds gives what it holds, which the MIDI file's own
// reading then judges.
WrappedMidi FindWrappedMidi(const std::vector<uint8_t>& data) {
  WrappedMidi found;
  RiffChunk chunk;
  for (uint64_t at = 12; NextRiffChunk(data, at, chunk);) {
    if (std::memcmp(chunk.id, "data", 4) == 0) {
      found.offset = static_cast<size_t>(chunk.offset);
      found.size = static_cast<size_t>(std::min<uint64_t>(chunk.size, data.size() - found.offset));
      if (found.size < 4 || std::memcmp(data.data() + found.offset, "MThd", 4) != 0)
        found.failure = "a RIFF RMID file whose data chunk (at byte " + std::to_string(chunk.offset - 8) +
                        ") holds no standard MIDI file: it does not begin with MThd";
      return found;
    }
  }
  found.failure = "a RIFF RMID file without a data chunk, the MIDI file it wraps";
  return found;
}

}  // namespace SoundData
