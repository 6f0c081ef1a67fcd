/*
 * Plays sounds through FMOD and tracks their channels. CSoundFMOD keeps the handles of plays that
 * may still sound, so that volume, stop and state reach each one. CSoundWave makes one FMOD sample
 * from a WAVE image, and each of its Play calls starts another channel through AddPlay.
 */
#include "sound/CSoundFMOD.h"

#include <algorithm>
#include <climits>

namespace SoundFMOD {

namespace {
// A WAVE image from memory: the format bits are the file's own.
constexpr unsigned kSampleMode = FSOUND_LOADMEMORY | FSOUND_MONO | FSOUND_16BITS | FSOUND_LOOP_OFF;
}  // namespace

void CSoundFMOD::SetVolume(int volume) {
  // For example, 300 becomes 255 and -4 becomes 0; the value goes to every kept play at once, and
  // later plays get it in AddPlay.
  m_volume = std::clamp(volume, 0, 255);
  for (int handle : m_plays) FSOUND_SetVolume(handle, m_volume);
}

bool CSoundFMOD::IsPlaying() {
  return std::any_of(m_plays.begin(), m_plays.end(),
                     [](int handle) { return FSOUND_IsPlaying(handle) == 1; });
}

void CSoundFMOD::AddPlay(int handle) {
  if (handle < 0) return;
  // Handles whose channel no longer plays are dropped before the new one is kept, so the list
  // holds only plays that may still be heard.
  m_plays.erase(std::remove_if(m_plays.begin(), m_plays.end(),
                               [](int old) { return FSOUND_IsPlaying(old) != 1; }),
                m_plays.end());
  m_plays.push_back(handle);
  FSOUND_SetVolume(handle, m_volume);
}

void CSoundFMOD::StopPlays() {
  for (int handle : m_plays) FSOUND_StopSound(handle);
  m_plays.clear();
}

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
  // The product is taken in 64 bits so that sample count times 1000 cannot overflow: 88200 samples
  // at 44100 Hz give 2000 ms; longer results are capped at INT_MAX.
  const uint64_t ms = uint64_t{FSOUND_Sample_GetLength(m_sample)} * 1000 / frequency;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void CSoundWave::SetLoop(bool on) {
  // The mode is kept as well as set on the sample, so IsLooping can read it back.
  m_loopMode = on ? kLoopOn : kLoopOff;
  FSOUND_Sample_SetLoopMode(m_sample, m_loopMode);
}

void CSoundWave::Play() { AddPlay(FSOUND_PlaySound(FSOUND_FREE, m_sample)); }

void CSoundWave::Stop() { StopPlays(); }

}  // namespace SoundFMOD
