// The Win32 sound back end: RIFF WAVE data from memory through
// sndPlaySoundA, one sound at a time; no master volume, no per-sound volume,
// no MIDI and no streams.
#pragma once

#include <windows.h>

#include "sound/CSoundManager.h"

class CSoundManagerWin32 : public CSoundManager {
 public:
  explicit CSoundManagerWin32(HWND window) {}
  // Closes the audio device, which stays open while the manager lives.
  ~CSoundManagerWin32() override;

  CSound* Load(CDataBin* source) override;
  void Play(CSound* sound) override;
  void PlayAtVolume(CSound* sound, int volume) override;
  // Stops whatever sound plays.
  void Stop(CSound* sound) override;
  // True while any sound of the process plays.
  bool IsPlaying(CSound* sound) override;
  void SetMasterVolume(int volume) override {}
  int GetMasterVolume() override { return 100; }
  bool IsActive() override { return m_active; }
  const char* GetLastError() override { return m_lastError ? m_lastError : kNoError; }

 private:
  bool m_active = true;
  const char* m_lastError = nullptr;
};
