#include "FmodChunk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FmodMixer.h"
#include "win32/pze_waveimage.h"

namespace fmodmixer {
namespace {

// The mixer counts chunk bytes in 32-bit integers.
constexpr uint64_t kMaxChunkBytes = 0x7FFFFFFF;
constexpr int kPiece = 1 << 20;

bool Resample(const SDL_AudioSpec& from, const Uint8* data, Uint32 len,
              const OutputFormat& to, std::vector<Uint8>& out) {
  SDL_AudioStream* stream = SDL_NewAudioStream(from.format, from.channels, from.freq, to.format,
                                               static_cast<Uint8>(to.channels), to.frequency);
  if (!stream) return false;
  bool ok = true;
  auto drain = [&] {
    const int available = SDL_AudioStreamAvailable(stream);
    if (available <= 0) return;
    const size_t at = out.size();
    out.resize(at + available);
    const int got = SDL_AudioStreamGet(stream, out.data() + at, available);
    out.resize(at + std::max(got, 0));
  };
  for (Uint32 done = 0; ok && done < len;) {
    const int piece = static_cast<int>(std::min<Uint32>(len - done, kPiece));
    ok = SDL_AudioStreamPut(stream, data + done, piece) == 0;
    done += piece;
    drain();
  }
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  if (ok) drain();
  SDL_FreeAudioStream(stream);
  return ok;
}

}  // namespace

PcmChunk::~PcmChunk() {
  if (m_chunk) Mix_FreeChunk(m_chunk);  // halts the channels that play it
}

bool PcmChunk::Convert(const SDL_AudioSpec& from, const Uint8* data, Uint32 len) {
  const OutputFormat& to = Output();
  const int fromFrame = SDL_AUDIO_BITSIZE(from.format) / 8 * from.channels;
  if (!IsOpen() || fromFrame <= 0 || !PzeWaveImage_RateIsPlayable(from.freq) ||
      len < static_cast<Uint32>(fromFrame))
    return false;
  const uint64_t outFrames = static_cast<uint64_t>(len / fromFrame) * to.frequency / from.freq + 1;
  if (outFrames * to.BytesPerFrame() > kMaxChunkBytes) return false;

  m_pcm.clear();
  if (from.format == to.format && from.channels == to.channels && from.freq == to.frequency) {
    m_pcm.assign(data, data + len / fromFrame * fromFrame);
  } else if (!Resample(from, data, len, to, m_pcm)) {
    return false;
  }
  m_pcm.resize(m_pcm.size() / to.BytesPerFrame() * to.BytesPerFrame());
  if (m_pcm.empty()) return false;
  m_chunk = Mix_QuickLoad_RAW(m_pcm.data(), static_cast<Uint32>(m_pcm.size()));
  return m_chunk != nullptr;
}

}  // namespace fmodmixer
