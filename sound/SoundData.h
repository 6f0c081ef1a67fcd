// Reading a sound's bytes and telling their kind, for the sound managers.
#pragma once

#include <cstdint>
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

}  // namespace SoundData
