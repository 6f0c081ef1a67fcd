// MIDI files from a game, read as the synthesizer reads them before the mixer
// is given them: any bytes, with "MThd" put in front half of the time so
// that the tracks are reached.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fmod/MidiFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (size > 0 && (data[0] & 1)) {
    static const uint8_t kHeader[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    file.assign(kHeader, kHeader + sizeof kHeader);
    file.insert(file.end(), data + 1, data + size);
  }
  const fmodmixer::MidiFileCheck check = fmodmixer::CheckMidiFile(file.data(), file.size());
  // One line of text, and no time claimed for a file that is refused.
  if (check.failure.find('\n') != std::string::npos) abort();
  if (!check.failure.empty() && check.hasTime) abort();
  return 0;
}
