#include "FmodChunk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FmodMixer.h"
#include "win32/pze_waveimage.h"

namespace fmodmixer {
namespace {

// A converted sample stays in memory as long as it is loaded, and its
// conversion takes time in proportion: a few seconds at a very low rate can
// make hundreds of megabytes at the output rate. 256 MiB is 25 minutes of
// 44.1 kHz stereo.
constexpr uint64_t kMaxChunkBytes = uint64_t{256} << 20;
// About this many converted bytes are made at a time.
constexpr uint64_t kPiece = 1 << 20;

// The sound is converted piece by piece, and silence is put after it until
// the stream has given the sound's whole length (the stream holds back the
// last few milliseconds, and its flush does not always give them up).
bool Resample(const SDL_AudioSpec& from, const Uint8* data, Uint32 len,
              const OutputFormat& to, uint64_t outBytes, std::vector<Uint8>& out) {
  SDL_AudioStream* stream = SDL_NewAudioStream(from.format, from.channels, from.freq, to.format,
                                               static_cast<Uint8>(to.channels), to.frequency);
  if (!stream) return false;
  out.reserve(outBytes + 1024 * to.BytesPerFrame());  // the stream may give a few frames more
  const int fromFrame = SDL_AUDIO_BITSIZE(from.format) / 8 * from.channels;
  // The stream holds what one piece converts to: pieces are cut by their output.
  const uint64_t pieceFrames =
      std::max<uint64_t>(1, kPiece / to.BytesPerFrame() * from.freq / to.frequency);
  const Uint32 piece = static_cast<Uint32>(std::min<uint64_t>(pieceFrames * fromFrame, kPiece));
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
    const Uint32 n = std::min(len - done, piece);
    ok = SDL_AudioStreamPut(stream, data + done, static_cast<int>(n)) == 0;
    done += n;
    drain();
  }
  const std::vector<Uint8> silence(4096 * fromFrame, from.format == AUDIO_U8 ? 0x80 : 0);
  for (int round = 0; ok && out.size() < outBytes && round < 1024; ++round) {
    ok = SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0;
    drain();
  }
  SDL_FreeAudioStream(stream);
  if (out.size() > outBytes) out.resize(outBytes);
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
  // The sound's length at the output rate, rounded up.
  const uint64_t outFrames =
      (static_cast<uint64_t>(len / fromFrame) * to.frequency + from.freq - 1) / from.freq;
  const uint64_t outBytes = outFrames * to.BytesPerFrame();
  if (outBytes > kMaxChunkBytes) return false;

  m_pcm.clear();
  if (from.format == to.format && from.channels == to.channels && from.freq == to.frequency) {
    m_pcm.assign(data, data + len / fromFrame * fromFrame);
  } else if (!Resample(from, data, len / fromFrame * fromFrame, to, outBytes, m_pcm)) {
    return false;
  }
  m_pcm.resize(m_pcm.size() / to.BytesPerFrame() * to.BytesPerFrame());
  if (m_pcm.empty()) return false;
  m_chunk = Mix_QuickLoad_RAW(m_pcm.data(), static_cast<Uint32>(m_pcm.size()));
  return m_chunk != nullptr;
}

}  // namespace fmodmixer
