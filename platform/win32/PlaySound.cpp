// sndPlaySoundA over one SDL audio device: the voice holds the decoded WAVE
// in its own format and the device's callback converts it to the device's
// format as it plays (an SDL audio stream), once or in a loop. The device is
// opened in one format at the first sound and stays open until
// PzePlaySound_CloseDevice: sounds of any rate follow each other on it
// without a wait (closing a device waits for the buffer it has queued).
#include <mmsystem.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "win32/pze_waveimage.h"

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceFrames = 2048;
constexpr int kSilenceFrames = 256;

struct Voice {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};  // of the open device
  // Shared with the device's callback: changed only under the device lock.
  Uint8* data = nullptr;  // from SDL_LoadWAV_RW, in the sound's own format
  Uint32 length = 0;      // whole frames
  Uint32 position = 0;    // the next byte to convert
  int frameBytes = 0;
  int rate = 0;
  SDL_AudioStream* converter = nullptr;
  // Silence in the sound's format, put after a sound that plays once until
  // the converter has given all of it (it holds back its last few frames).
  std::vector<Uint8> silence;
  uint64_t outputLeft = 0;  // bytes of a sound that plays once still to come
  bool loop = false;
  bool playing = false;
};

Voice g_voice;

// Hands the converter enough of the sound for about `wanted` bytes of
// output: a loop goes on from the start without a gap, a sound that plays
// once is followed by silence. False when the converter refuses.
bool FeedConverter(int wanted) {
  const int outFrameBytes = SDL_AUDIO_BITSIZE(g_voice.spec.format) / 8 * g_voice.spec.channels;
  const uint64_t outFrames = static_cast<uint64_t>(wanted / outFrameBytes) + 1;
  const uint64_t frames = outFrames * g_voice.rate / g_voice.spec.freq + 16;
  if (g_voice.position >= g_voice.length && g_voice.loop) g_voice.position = 0;
  if (g_voice.position >= g_voice.length) {
    const uint64_t bytes = std::min<uint64_t>(frames * g_voice.frameBytes, g_voice.silence.size());
    return SDL_AudioStreamPut(g_voice.converter, g_voice.silence.data(), static_cast<int>(bytes)) == 0;
  }
  const uint64_t bytes = std::min<uint64_t>(frames * g_voice.frameBytes,
                                            g_voice.length - g_voice.position);
  if (SDL_AudioStreamPut(g_voice.converter, g_voice.data + g_voice.position,
                         static_cast<int>(bytes)) != 0)
    return false;
  g_voice.position += static_cast<Uint32>(bytes);
  return true;
}

// Runs on SDL's audio thread: touches nothing but the voice.
void SDLCALL FillVoice(void*, Uint8* out, int len) {
  while (len > 0 && g_voice.playing) {
    const int wanted =
        g_voice.loop ? len : static_cast<int>(std::min<uint64_t>(len, g_voice.outputLeft));
    if (wanted == 0) {
      g_voice.playing = false;
      break;
    }
    const int got = SDL_AudioStreamGet(g_voice.converter, out, wanted);
    if (got > 0) {
      out += got;
      len -= got;
      if (!g_voice.loop) g_voice.outputLeft -= got;
    } else if (got < 0 || !FeedConverter(wanted)) {
      g_voice.playing = false;
    }
  }
  if (len > 0) std::memset(out, g_voice.spec.silence, len);
}

bool VoicePlays() {
  if (!g_voice.device) return false;
  SDL_LockAudioDevice(g_voice.device);
  const bool playing = g_voice.playing;
  SDL_UnlockAudioDevice(g_voice.device);
  return playing;
}

// Gives the voice a new sound (or none); frees the one it had.
void SetSound(Uint8* data, Uint32 length, const SDL_AudioSpec* format,
              SDL_AudioStream* converter, bool loop) {
  std::vector<Uint8> silence;
  uint64_t output = 0;
  int frameBytes = 0;
  if (data) {
    frameBytes = SDL_AUDIO_BITSIZE(format->format) / 8 * format->channels;
    silence.assign(static_cast<size_t>(kSilenceFrames) * frameBytes,
                   format->format == AUDIO_U8 ? 0x80 : 0);
    const uint64_t frames = length / frameBytes;
    const int outFrameBytes = SDL_AUDIO_BITSIZE(g_voice.spec.format) / 8 * g_voice.spec.channels;
    output = (frames * g_voice.spec.freq + format->freq - 1) / format->freq * outFrameBytes;
  }
  Uint8* oldData = g_voice.data;
  SDL_AudioStream* oldConverter = g_voice.converter;
  if (g_voice.device) SDL_LockAudioDevice(g_voice.device);
  g_voice.data = data;
  g_voice.length = length;
  g_voice.position = 0;
  g_voice.frameBytes = frameBytes;
  g_voice.rate = data ? format->freq : 0;
  g_voice.converter = converter;
  g_voice.silence.swap(silence);
  g_voice.outputLeft = output;
  g_voice.loop = loop && length > 0;
  g_voice.playing = data != nullptr;
  if (g_voice.device) SDL_UnlockAudioDevice(g_voice.device);
  if (oldData) SDL_FreeWAV(oldData);
  if (oldConverter) SDL_FreeAudioStream(oldConverter);
}

bool OpenDevice() {
  if (g_voice.device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kDeviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceFrames;
  wanted.callback = FillVoice;
  // No changes allowed: SDL converts for the hardware, and the voice always
  // converts to this one format.
  g_voice.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &g_voice.spec, 0);
  if (!g_voice.device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(g_voice.device, 0);
  return true;
}

// The size of a RIFF image as its header gives it; 0 when it is none.
int RiffImageSize(const char* image) {
  if (std::memcmp(image, "RIFF", 4) != 0) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(image) + 4;
  const unsigned long long size = 8ull + (p[0] | p[1] << 8 | p[2] << 16 | Uint32(p[3]) << 24);
  return static_cast<int>(std::min<unsigned long long>(size, INT_MAX));
}

BOOL Play(LPCSTR image, UINT flags) {
  const bool loop = (flags & SND_LOOP) != 0;
  if (!(flags & SND_MEMORY) || (loop && !(flags & SND_ASYNC))) return FALSE;
  const int size = RiffImageSize(image);
  if (!size) return FALSE;
  // The decoder allocates what the chunk headers claim: they are cut to the image.
  std::vector<uint8_t> copy(image, image + size);
  PzeWaveImage_ClampSizes(copy.data(), copy.size());
  SDL_RWops* source = SDL_RWFromConstMem(copy.data(), size);
  SDL_AudioSpec format;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!source || !SDL_LoadWAV_RW(source, 1, &format, &data, &length)) return FALSE;
  const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
  SDL_AudioStream* converter = nullptr;
  if (frameBytes > 0 && PzeWaveImage_RateIsPlayable(format.freq) && OpenDevice()) {
    converter = SDL_NewAudioStream(format.format, format.channels, format.freq,
                                   g_voice.spec.format, g_voice.spec.channels, g_voice.spec.freq);
  }
  if (!converter) {
    SDL_FreeWAV(data);
    return FALSE;
  }
  SetSound(data, length / frameBytes * frameBytes, &format, converter, loop);
  if (!(flags & SND_ASYNC)) {
    while (VoicePlays()) SDL_Delay(5);
  }
  return TRUE;
}

}  // namespace

BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound) {
  if ((fuSound & SND_NOSTOP) && VoicePlays()) return FALSE;
  SetSound(nullptr, 0, nullptr, nullptr, false);
  if (!pszSound) return TRUE;
  return Play(pszSound, fuSound);
}

void PzePlaySound_CloseDevice() {
  SetSound(nullptr, 0, nullptr, nullptr, false);
  if (!g_voice.device) return;
  SDL_CloseAudioDevice(g_voice.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_voice.device = 0;
}
