/*
 * Wraps an FMOD music song made from MIDI bytes: Load makes it, Play applies the kept volume again
 * before starting, and the destructor frees the song.
 */
#include "sound/CSoundSequence.h"

#include <algorithm>

namespace SoundFMOD {

CSoundSequence::~CSoundSequence() {
  if (m_song) FMUSIC_FreeSong(m_song);
}

bool CSoundSequence::Load(std::vector<uint8_t>& data) {
  // Null when FMOD refuses the bytes, and Load then returns false.
  m_song = FMUSIC_LoadSongMemory(data.data(), static_cast<int>(data.size()));
  return m_song != nullptr;
}

void CSoundSequence::SetVolume(int volume) {
  m_volume = std::clamp(volume, 0, 255);
  FMUSIC_SetMasterVolume(m_song, volume);
}

void CSoundSequence::Play() {
  SetVolume(m_volume);
  FMUSIC_PlaySong(m_song);
}

void CSoundSequence::Stop() { FMUSIC_StopSong(m_song); }

bool CSoundSequence::IsPlaying() { return FMUSIC_IsPlaying(m_song) == 1; }

}  // namespace SoundFMOD
