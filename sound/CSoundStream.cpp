/*
 * Runs an FMOD stream that reads from bytes the object holds in m_data, opened in the current loop
 * mode; Play and Stop keep m_plays to the one play started last.
 */
#include "sound/CSoundStream.h"

#include <utility>

namespace SoundFMOD {

namespace {
constexpr unsigned kStreamMode = FSOUND_LOADMEMORY | FSOUND_2D;
}  // namespace

CSoundStream::~CSoundStream() {
  if (m_stream) FSOUND_Stream_Close(m_stream);
}

void CSoundStream::Open(std::vector<uint8_t> data) {
  m_data = std::move(data);
  if (m_stream) FSOUND_Stream_Close(m_stream);
  m_plays.clear();
  // With FSOUND_LOADMEMORY the pointer is the data and the last argument its length, so m_data
  // must stay unchanged while the stream is open.
  m_stream = FSOUND_Stream_OpenFile(reinterpret_cast<const char*>(m_data.data()),
                                    m_loopMode | kStreamMode, static_cast<int>(m_data.size()));
}

int CSoundStream::GetLength() { return FSOUND_Stream_GetLengthMs(m_stream); }

void CSoundStream::SetLoop(bool on) {
  if (on == IsLooping()) return;
  const bool wasPlaying = IsPlaying();
  if (wasPlaying) Stop();
  m_loopMode = on ? kLoopOn : kLoopOff;
  FSOUND_Stream_SetMode(m_stream, m_loopMode | kStreamMode);
  if (wasPlaying) Play();
}

// The stream's earlier play, stopped by the new one, is dropped with it.
void CSoundStream::Play() {
  m_plays.clear();
  AddPlay(FSOUND_Stream_Play(FSOUND_FREE, m_stream));
}

void CSoundStream::Stop() {
  FSOUND_Stream_Stop(m_stream);
  m_plays.clear();
}

}  // namespace SoundFMOD
