// The FMOD sound back end: RIFF WAVE data plays as samples, Standard MIDI
// Files as songs (also one that a RIFF RMID wrapper holds) and anything else
// as streams. When the library is missing or will not start, the manager
// stays inactive with the reason kept.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/CSoundManager.h"

class CSoundManagerFMOD : public CSoundManager {
 public:
  explicit CSoundManagerFMOD(HWND window);
  ~CSoundManagerFMOD() override;

  CSound* Load(CDataBin* source) override;
  void Play(CSound* sound) override;
  void PlayAtVolume(CSound* sound, int volume) override;
  void Stop(CSound* sound) override;
  bool IsPlaying(CSound* sound) override;
  // Clamped to 0..255.
  void SetMasterVolume(int volume) override;
  int GetMasterVolume() override { return m_masterVolume; }
  bool IsActive() override { return m_active; }
  const char* GetLastError() override { return m_lastError ? m_lastError : kNoError; }
  // Why a MIDI file (or a RIFF RMID file) was refused.
  const char* GetLastErrorDetail() override { return m_lastErrorDetail.c_str(); }
  void Update() override;

 private:
  CSound* LoadSequence(std::vector<uint8_t>& midi, const std::string& where);

  int m_masterVolume = 0;
  bool m_active = true;
  const char* m_lastError = nullptr;
  std::string m_lastErrorDetail;
};
