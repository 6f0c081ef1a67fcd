// Reading a sound's bytes and telling their kind, for the sound managers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDataBin;

namespace SoundData {

// The source's bytes from its position: GetSize bytes asked in one read,
// kept as many as the read gave.
std::vector<uint8_t> ReadAll(CDataBin* source);

// "RIFF" at byte 0 and "WAVE" at byte 8.
bool IsRiffWave(const std::vector<uint8_t>& data);
// "MThd" at byte 0: a Standard MIDI File.
bool IsMidi(const std::vector<uint8_t>& data);
// "RIFF" at byte 0 and "RMID" at byte 8: a Standard MIDI File in a RIFF
// wrapper (what Windows calls RMID, ".rmi").
bool IsRiffMidi(const std::vector<uint8_t>& data);

// One chunk of a RIFF image: its four-letter id, where its data begin and
// the size its header declares (which may pass the image's end).
struct RiffChunk {
  const uint8_t* id = nullptr;
  uint64_t offset = 0;
  uint64_t size = 0;
};
// The chunk whose header lies at `at` (12 for the first), and `at` moved on
// to the next (past a pad byte after an odd size); false when the image
// does not hold that header. Positions are 64-bit: no size wraps them.
bool NextRiffChunk(const std::vector<uint8_t>& data, uint64_t& at, RiffChunk& chunk);

// Where the MIDI file a RIFF RMID image wraps lies in it: its "data" chunk.
struct WrappedMidi {
  size_t offset = 0;
  size_t size = 0;
  std::string failure;  // why no MIDI file was found; "" when one was
};
WrappedMidi FindWrappedMidi(const std::vector<uint8_t>& data);

}  // namespace SoundData
