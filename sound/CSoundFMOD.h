// The FMOD back end's sounds (namespace SoundFMOD): CSoundFMOD, the base of
// the sounds that play on a channel, and CSoundWave, a RIFF WAVE sample.
// (The Win32 back end has a CSoundWave of its own, in SoundWin32.)
#pragma once

#include <fmod.h>

#include <cstdint>
#include <vector>

#include "sound/CSound.h"

namespace SoundFMOD {

// FMOD loop modes as the sounds keep them: 0 until set, then off or on.
enum LoopMode { kLoopUnset = 0, kLoopOff = FSOUND_LOOP_OFF, kLoopOn = FSOUND_LOOP_NORMAL };

// The sound keeps the handles of its plays that may still sound (no more
// than there are channels: a handle whose channel went to another play is
// dropped at the next play), so that its volume, stop and state reach every
// copy of it that is heard.
class CSoundFMOD : public CSound {
 public:
  bool IsLooping() override { return m_loopMode == kLoopOn; }
  // Clamped to 0..255, so that what is read back can be written again.
  void SetVolume(int volume) override;
  int GetVolume() override { return m_volume; }
  // True while any play of the sound is heard.
  bool IsPlaying() override;

 protected:
  // Keeps a new play's handle (-1, a failed play, changes nothing) and sets
  // its volume.
  void AddPlay(int handle);
  void StopPlays();

  std::vector<int> m_plays;  // channel handles, the newest last
  int m_volume = 255;
  int m_loopMode = kLoopUnset;
};

class CSoundWave : public CSoundFMOD {
 public:
  ~CSoundWave() override;

  // Makes the FMOD sample from a RIFF WAVE image (FMOD keeps its own copy).
  bool Load(const std::vector<uint8_t>& data);

  int GetLength() override;
  void SetLoop(bool on) override;
  // Each play takes a channel of its own: copies sound together.
  void Play() override;
  // Stops every copy.
  void Stop() override;

 private:
  FSOUND_SAMPLE* m_sample = nullptr;
};

}  // namespace SoundFMOD
