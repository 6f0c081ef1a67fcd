// Decoded audio in the mixer's output format, played as a mixer chunk.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <vector>

namespace fmodmixer {

class PcmChunk {
 public:
  PcmChunk() = default;
  PcmChunk(const PcmChunk&) = delete;
  PcmChunk& operator=(const PcmChunk&) = delete;
  ~PcmChunk();

  // Converts len bytes of audio in the given format to the output format.
  // False (and no chunk) when the conversion fails, the result would take
  // more than 256 MiB, or there is no audio at all.
  bool Convert(const SDL_AudioSpec& from, const Uint8* data, Uint32 len);

  Mix_Chunk* Get() const { return m_chunk; }

 private:
  std::vector<Uint8> m_pcm;  // the chunk plays these bytes in place
  Mix_Chunk* m_chunk = nullptr;
};

}  // namespace fmodmixer
