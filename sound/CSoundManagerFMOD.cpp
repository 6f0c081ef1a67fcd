/*
 * Runs the FMOD sound back end. The constructor starts FMOD and, on any failure, records the
 * reason and leaves the manager inactive, which every later call checks. Load reads the whole
 * source and picks the sound kind from its bytes: WAVE first, then MIDI, then MIDI in a RIFF
 * wrapper, and any other bytes as a stream. A failed Load frees its partly made sound and keeps
 * the reason and a detail for the error getters.
 */
#include "sound/CSoundManagerFMOD.h"

#include <fmod.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "sound/CSoundFMOD.h"
#include "sound/CSoundSequence.h"
#include "sound/CSoundStream.h"
#include "sound/SoundData.h"

namespace {

// An MPEG audio frame header with no audio data, opened as a stream from
// memory and played on every frame to keep the output busy. (Over SDL the
// header decodes to nothing, so no stream opens and the plays do nothing.)
const unsigned char kKeepAliveFrame[4] = {0xFF, 0xFB, 0x40, 0xC0};
FSOUND_STREAM* g_keepAlive = nullptr;

}  // namespace

CSoundManagerFMOD::CSoundManagerFMOD(HWND window) {
  try {
    // The library is checked before any FSOUND call is made; each throw here is caught below and
    // turned into the inactive state.
    if (!FMOD_LibraryAvailable()) throw "Could not load FMOD.DLL";
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    FSOUND_SetBufferSize(50);
    // The output is started with mixing at 44100 Hz and 32 channels.
    if (!FSOUND_Init(44100, 32, 0)) throw "Couldn't initialise sound system";
    SetMasterVolume(255);
    g_keepAlive = FSOUND_Stream_OpenFile(reinterpret_cast<const char*>(kKeepAliveFrame),
                                         FSOUND_LOADMEMORY | FSOUND_2D, sizeof kKeepAliveFrame);
  } catch (const char* message) {
    m_active = false;
    m_lastError = message;
  }
}

CSoundManagerFMOD::~CSoundManagerFMOD() {
  // An inactive manager never started FMOD, so there is nothing to stop or close.
  if (!m_active) return;
  if (g_keepAlive) FSOUND_Stream_Close(g_keepAlive);
  g_keepAlive = nullptr;
  FMUSIC_StopAllSongs();
  FSOUND_StopSound(FSOUND_ALL);
  FSOUND_Close();
}

CSound* CSoundManagerFMOD::Load(CDataBin* source) {
  // Both error fields are cleared first, so they describe only this call.
  m_lastError = nullptr;
  m_lastErrorDetail.clear();
  CSound* sound = nullptr;
  try {
    if (!m_active) throw "Sound manager not active";
    if (!source) throw "Invalid data source";
    std::vector<uint8_t> data = SoundData::ReadAll(source);
    if (SoundData::IsRiffWave(data)) {
      auto* wave = new SoundFMOD::CSoundWave;
      sound = wave;
      if (!wave->Load(data)) throw "Couldn't load sample";
    } else if (SoundData::IsMidi(data)) {
      sound = LoadSequence(data, "");
    } else if (SoundData::IsRiffMidi(data)) {
      const SoundData::WrappedMidi wrapped = SoundData::FindWrappedMidi(data);
      if (!wrapped.failure.empty()) {
        m_lastErrorDetail = wrapped.failure;
        throw "Couldn't load sequence";
      }
      // The wrapped file is cut out in place: with offset 20 and size 100, the data is trimmed to
      // 120 bytes and then its first 20 are dropped, leaving 100.
      data.resize(wrapped.offset + wrapped.size);
      data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(wrapped.offset));
      sound = LoadSequence(data, "the MIDI file in its RIFF RMID wrapper, at byte " +
                                     std::to_string(wrapped.offset) + ": ");
    } else {
      auto* stream = new SoundFMOD::CSoundStream;
      sound = stream;
      stream->Open(std::move(data));
      if (!stream->IsOpen()) throw "Couldn't load stream";
    }
    return sound;
  } catch (const char* message) {
    m_lastError = message;
  } catch (const std::bad_alloc&) {
    m_lastError = "Not enough memory for the sound";
  }
  // This is reached only after a throw; sound may be null or a half-loaded object.
  Free(sound);
  return nullptr;
}

// A failure throws, with why the synthesizer cannot play the file as the
// detail (after the given words on where the file lies).
CSound* CSoundManagerFMOD::LoadSequence(std::vector<uint8_t>& midi, const std::string& where) {
  // The unique pointer deletes the sequence if Load throws, and release hands ownership to the
  // caller.
  auto sequence = std::make_unique<SoundFMOD::CSoundSequence>();
  if (!sequence->Load(midi)) {
    const std::string why = FMUSIC_GetLoadFailure();
    if (!why.empty()) m_lastErrorDetail = where + why;
    throw "Couldn't load sequence";
  }
  return sequence.release();
}

void CSoundManagerFMOD::Play(CSound* sound) {
  if (sound && m_active) sound->Play();
}

void CSoundManagerFMOD::PlayAtVolume(CSound* sound, int volume) {
  if (!sound || !m_active) return;
  if (volume >= 0) sound->SetVolume(volume);
  sound->Play();
}

void CSoundManagerFMOD::Stop(CSound* sound) {
  if (sound && m_active) sound->Stop();
}

bool CSoundManagerFMOD::IsPlaying(CSound* sound) { return sound && m_active && sound->IsPlaying(); }

void CSoundManagerFMOD::SetMasterVolume(int volume) {
  // The value is clamped to 0..255, so -5 becomes 0; it is stored even while inactive.
  m_masterVolume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
  if (m_active) FSOUND_SetSFXMasterVolume(m_masterVolume);
}

void CSoundManagerFMOD::Update() {
  // The keep-alive stream is restarted on a free channel once per frame.
  if (m_active) FSOUND_Stream_Play(FSOUND_FREE, g_keepAlive);
}
