// Streams: any audio the mixer's decoders know (WAVE, AIFF, VOC, Ogg Vorbis,
// Opus, MP3, FLAC, tracker modules), decoded completely when opened and then
// played as a chunk. A stream owns at most one channel at a time.
#include <fmod.h>

#include <cstdint>

#include "FmodMixer.h"

struct FSOUND_STREAM {
  Mix_Chunk* chunk = nullptr;
  int channel = -1;  // handle of the last play
  bool loop = false;
};

using namespace fmodmixer;

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* filename, unsigned int mode, int memlength) {
  // Only memory images are opened: the engine hands every sound over in memory.
  if (!IsOpen() || !filename || !(mode & FSOUND_LOADMEMORY) || memlength <= 0) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(filename, memlength);
  if (!source) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1);
  if (!chunk) return nullptr;
  if (chunk->alen == 0) {  // a header without audio has nothing to play
    Mix_FreeChunk(chunk);
    return nullptr;
  }
  auto* stream = new FSOUND_STREAM;
  stream->chunk = chunk;
  stream->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
  return stream;
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream) {
  if (!stream) return 0;
  Mix_FreeChunk(stream->chunk);  // halts the channel that plays it
  delete stream;
  return 1;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
  if (!stream) return -1;
  FSOUND_Stream_Stop(stream);
  stream->channel = PlayChunk(channel, stream->chunk, stream->loop, 255);
  return stream->channel;
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
  if (!stream) return 0;
  const int mixerChannel = ChannelOf(stream->channel);
  if (mixerChannel >= 0) Mix_HaltChannel(mixerChannel);
  stream->channel = -1;
  return 1;
}

int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream) {
  if (!stream || !IsOpen()) return 0;
  const OutputFormat& output = Output();
  const uint64_t frames = stream->chunk->alen / output.BytesPerFrame();
  return static_cast<int>(frames * 1000 / output.frequency);
}
