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

class CSoundFMOD : public CSound {
 public:
  bool IsLooping() override { return m_loopMode == kLoopOn; }
  // Not clamped here: the channel takes what it can.
  void SetVolume(int volume) override;
  int GetVolume() override { return m_volume; }
  bool IsPlaying() override;

 protected:
  int m_channel = -1;  // handle of the last play; -1 before the first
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
  // Each play takes a new channel; the sound follows the last one.
  void Play() override;
  void Stop() override;

 private:
  FSOUND_SAMPLE* m_sample = nullptr;
};

}  // namespace SoundFMOD
