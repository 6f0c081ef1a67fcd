// An FMOD song made from a Standard MIDI File; it plays in the one music slot,
// over and over until it is stopped (the library's songs loop), whatever its
// loop flag says.
#pragma once

#include <fmod.h>

#include <cstdint>
#include <vector>

#include "sound/CSound.h"

namespace SoundFMOD {

class CSoundSequence : public CSound {
 public:
  ~CSoundSequence() override;

  // Makes the song from the file's bytes (FMOD keeps its own copy).
  bool Load(std::vector<uint8_t>& data);

  int GetLength() override { return 0; }  // songs report no length
  void SetLoop(bool on) override {}
  bool IsLooping() override { return false; }
  // Clamped to 0..255.
  void SetVolume(int volume) override;
  // GetVolume stays the base's 0: the volume kept here is not reported.
  void Play() override;
  void Stop() override;
  bool IsPlaying() override;

 private:
  FMUSIC_MODULE* m_song = nullptr;
  int m_volume = 255;
};

}  // namespace SoundFMOD
