// Streams: any audio the mixer's decoders know (WAVE, AIFF, VOC, Ogg Vorbis,
// Opus, MP3, FLAC, tracker modules), decoded completely when opened and then
// played as a chunk. A stream owns at most one channel at a time.
#include <fmod.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "FmodMixer.h"
#include "win32/pze_waveimage.h"

struct FSOUND_STREAM {
  Mix_Chunk* chunk = nullptr;
  int channel = -1;  // handle of the last play
  bool loop = false;
};

using namespace fmodmixer;

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* filename, unsigned int mode, int memlength) {
  // Only memory images are opened: the engine hands every sound over in memory.
  if (!IsOpen() || !filename || !(mode & FSOUND_LOADMEMORY) || memlength <= 0) return nullptr;
  // A RIFF image's headers are cut to the image first: the WAVE decoder
  // allocates what they claim.
  std::vector<uint8_t> riff;
  const char* data = filename;
  if (memlength >= 4 && std::memcmp(filename, "RIFF", 4) == 0) {
    riff.assign(filename, filename + memlength);
    PzeWaveImage_ClampSizes(riff.data(), riff.size());
    data = reinterpret_cast<const char*>(riff.data());
  }
  SDL_RWops* source = SDL_RWFromConstMem(data, memlength);
  if (!source) return nullptr;
  // Closed here: the mixer forgets to close a source too short to identify.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
  SDL_RWclose(source);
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

signed char FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned int mode) {
  if (!stream) return 0;
  if (mode & FSOUND_LOOP_NORMAL)
    stream->loop = true;
  else if (mode & FSOUND_LOOP_OFF)
    stream->loop = false;
  return 1;
}

int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream) {
  if (!stream || !IsOpen()) return 0;
  const OutputFormat& output = Output();
  const uint64_t frames = stream->chunk->alen / output.BytesPerFrame();
  return static_cast<int>(frames * 1000 / output.frequency);
}
