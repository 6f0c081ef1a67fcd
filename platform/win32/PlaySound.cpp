// sndPlaySoundA over one SDL audio device: the voice holds the decoded WAVE
// and the device's callback copies it out, once or in a loop. The device is
// opened in the sound's own format (SDL converts for the hardware) and kept
// open for the next sound of that format; stopping closes it.
#include <mmsystem.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "win32/pze_waveimage.h"

namespace {

struct Voice {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};  // of the open device
  // Shared with the device's callback: changed only under the device lock.
  Uint8* data = nullptr;  // from SDL_LoadWAV_RW
  Uint32 length = 0;
  Uint32 position = 0;
  bool loop = false;
  bool playing = false;
};

Voice g_voice;

// Runs on SDL's audio thread: touches nothing but the voice.
void SDLCALL FillVoice(void*, Uint8* out, int len) {
  while (len > 0) {
    if (!g_voice.playing) {
      std::memset(out, g_voice.spec.silence, len);
      return;
    }
    const Uint32 left = g_voice.length - g_voice.position;
    if (left == 0) {
      if (g_voice.loop && g_voice.length > 0)
        g_voice.position = 0;
      else
        g_voice.playing = false;
      continue;
    }
    const Uint32 n = std::min<Uint32>(left, static_cast<Uint32>(len));
    std::memcpy(out, g_voice.data + g_voice.position, n);
    g_voice.position += n;
    out += n;
    len -= static_cast<int>(n);
  }
}

bool VoicePlays() {
  if (!g_voice.device) return false;
  SDL_LockAudioDevice(g_voice.device);
  const bool playing = g_voice.playing;
  SDL_UnlockAudioDevice(g_voice.device);
  return playing;
}

// Gives the voice a new sound (or none); frees the one it had.
void SetSound(Uint8* data, Uint32 length, bool loop) {
  Uint8* old = g_voice.data;
  if (g_voice.device) SDL_LockAudioDevice(g_voice.device);
  g_voice.data = data;
  g_voice.length = length;
  g_voice.position = 0;
  g_voice.loop = loop;
  g_voice.playing = data != nullptr;
  if (g_voice.device) SDL_UnlockAudioDevice(g_voice.device);
  if (old) SDL_FreeWAV(old);
}

void CloseDevice() {
  if (!g_voice.device) return;
  SDL_CloseAudioDevice(g_voice.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_voice.device = 0;
}

bool SameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
  return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

bool OpenDeviceFor(const SDL_AudioSpec& format) {
  if (g_voice.device && SameFormat(g_voice.spec, format)) return true;
  CloseDevice();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted = format;
  wanted.samples = 2048;
  wanted.callback = FillVoice;
  wanted.userdata = nullptr;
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
  if (!PzeWaveImage_RateIsPlayable(format.freq) || !OpenDeviceFor(format)) {
    SDL_FreeWAV(data);
    return FALSE;
  }
  SetSound(data, length, loop);
  if (!(flags & SND_ASYNC)) {
    while (VoicePlays()) SDL_Delay(5);
  }
  return TRUE;
}

}  // namespace

BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound) {
  if ((fuSound & SND_NOSTOP) && VoicePlays()) return FALSE;
  SetSound(nullptr, 0, false);
  if (!pszSound) {
    CloseDevice();
    return TRUE;
  }
  return Play(pszSound, fuSound);
}
