#include "sound/CSoundFMOD.h"

#include <climits>

namespace SoundFMOD {

namespace {
// A WAVE image from memory: the format bits are the file's own.
constexpr unsigned kSampleMode = FSOUND_LOADMEMORY | FSOUND_MONO | FSOUND_16BITS | FSOUND_LOOP_OFF;
}  // namespace

void CSoundFMOD::SetVolume(int volume) {
  m_volume = volume;
  FSOUND_SetVolume(m_channel, volume);
}

bool CSoundFMOD::IsPlaying() { return FSOUND_IsPlaying(m_channel) == 1; }

CSoundWave::~CSoundWave() {
  if (m_sample) FSOUND_Sample_Free(m_sample);
}

bool CSoundWave::Load(const std::vector<uint8_t>& data) {
  m_sample = FSOUND_Sample_Load(-1, reinterpret_cast<const char*>(data.data()), kSampleMode,
                                static_cast<int>(data.size()));
  return m_sample != nullptr;
}

int CSoundWave::GetLength() {
  int frequency = 0;
  FSOUND_Sample_GetDefaults(m_sample, &frequency, nullptr, nullptr, nullptr);
  if (frequency <= 0) return 0;  // no rate, no length
  const uint64_t ms = uint64_t{FSOUND_Sample_GetLength(m_sample)} * 1000 / frequency;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void CSoundWave::SetLoop(bool on) {
  m_loopMode = on ? kLoopOn : kLoopOff;
  FSOUND_Sample_SetLoopMode(m_sample, m_loopMode);
}

void CSoundWave::Play() {
  m_channel = FSOUND_PlaySound(FSOUND_FREE, m_sample);
  FSOUND_SetVolume(m_channel, m_volume);
}

void CSoundWave::Stop() { FSOUND_StopSound(m_channel); }

}  // namespace SoundFMOD
