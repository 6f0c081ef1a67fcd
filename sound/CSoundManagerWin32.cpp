/*
 * Win32 manager: Load reads the source's bytes and wraps RIFF WAVE images in the Win32 CSoundWave,
 * while the other calls hand on to the sound, and IsPlaying asks sndPlaySoundA about the process's
 * one voice.
 */
#include "sound/CSoundManagerWin32.h"

#include <mmsystem.h>

#include <new>

#include "sound/CSoundWaveWin32.h"
#include "sound/SoundData.h"

CSoundManagerWin32::~CSoundManagerWin32() { PzePlaySound_CloseDevice(); }

CSound* CSoundManagerWin32::Load(CDataBin* source) {
  // Cleared first so that data of an unknown kind, which returns null, leaves no error from an
  // earlier load.
  m_lastError = nullptr;
  try {
    if (!m_active) throw "Sound manager not active";
    if (!source) throw "Invalid data source";
    std::vector<uint8_t> data = SoundData::ReadAll(source);
    // The bytes move into the sound, which owns them from then on.
    if (SoundData::IsRiffWave(data)) return new SoundWin32::CSoundWave(std::move(data));
    // A MIDI file in a RIFF wrapper is MIDI all the same.
    if (SoundData::IsMidi(data) || SoundData::IsRiffMidi(data)) throw "Can't handle MIDI just yet.";
  } catch (const char* message) {
    m_lastError = message;
  } catch (const std::bad_alloc&) {
    m_lastError = "Not enough memory for the sound";
  }
  return nullptr;  // neither WAVE nor MIDI: no sound, and no error either
}

void CSoundManagerWin32::Play(CSound* sound) {
  if (sound) sound->Play();
}

void CSoundManagerWin32::PlayAtVolume(CSound* sound, int volume) {
  if (!sound || !m_active) return;
  // A negative volume keeps the sound's own.
  if (volume >= 0) sound->SetVolume(volume);
  sound->Play();
}

void CSoundManagerWin32::Stop(CSound* sound) {
  if (sound) sound->Stop();
}

bool CSoundManagerWin32::IsPlaying(CSound* sound) {
  return sound && m_active && !sndPlaySoundA(nullptr, SND_NODEFAULT | SND_NOSTOP);
}
