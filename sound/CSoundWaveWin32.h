// The Win32 back end's sound (namespace SoundWin32): a RIFF WAVE image
// played with sndPlaySoundA, which plays one sound at a time for the whole
// process. (The FMOD back end has a CSoundWave of its own, in SoundFMOD.)
#pragma once

#include <cstdint>
#include <vector>

#include "sound/CSound.h"

namespace SoundWin32 {

class CSoundWave : public CSound {
 public:
  // Takes the bytes of a RIFF WAVE image.
  explicit CSoundWave(std::vector<uint8_t> bytes);
  // Stops the process's sound when this one was the last started.
  ~CSoundWave() override;

  // From the "fmt " chunk's bytes per second and the "data" chunk's size.
  int GetLength() override;
  // Takes effect at the next play.
  void SetLoop(bool on) override { m_loop = on; }
  bool IsLooping() override { return m_loop; }
  void Play() override;
  // Stops whatever sound the process plays.
  void Stop() override;

 private:
  std::vector<uint8_t> m_bytes;
  bool m_loop = false;
};

}  // namespace SoundWin32
