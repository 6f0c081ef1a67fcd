// Samples: a RIFF WAVE image decoded by SDL and converted to the mixer's
// format. The length and default frequency are those of the WAVE itself.
#include <fmod.h>

#include <vector>

#include "FmodChunk.h"
#include "FmodMixer.h"
#include "win32/pze_waveimage.h"

struct FSOUND_SAMPLE {
  fmodmixer::PcmChunk pcm;
  unsigned frames = 0;
  int frequency = 0;
  bool loop = false;
};

using namespace fmodmixer;

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name_or_data, unsigned int mode,
                                  int memlength) {
  // Only memory images are loaded: the engine hands every sound over in memory.
  if (!IsOpen() || !name_or_data || !(mode & FSOUND_LOADMEMORY) || memlength <= 0) return nullptr;
  // The decoder allocates what the headers claim: they are cut to the image.
  std::vector<uint8_t> image(name_or_data, name_or_data + memlength);
  PzeWaveImage_ClampSizes(image.data(), image.size());
  SDL_RWops* source = SDL_RWFromConstMem(image.data(), memlength);
  if (!source) return nullptr;
  SDL_AudioSpec spec;
  Uint8* wave = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV_RW(source, 1, &spec, &wave, &bytes)) return nullptr;

  auto* sample = new FSOUND_SAMPLE;
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  sample->frames = frameBytes > 0 ? bytes / frameBytes : 0;
  sample->frequency = spec.freq;
  sample->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
  const bool converted = sample->pcm.Convert(spec, wave, bytes);
  SDL_FreeWAV(wave);
  if (!converted) {
    delete sample;
    return nullptr;
  }
  return sample;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sptr) { delete sptr; }

unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sptr) { return sptr ? sptr->frames : 0; }

signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sptr, int* deffreq, int* defvol,
                                      int* defpan, int* defpri) {
  if (!sptr) return 0;
  if (deffreq) *deffreq = sptr->frequency;
  if (defvol) *defvol = 255;
  if (defpan) *defpan = 128;
  if (defpri) *defpri = 128;
  return 1;
}

signed char FSOUND_Sample_SetLoopMode(FSOUND_SAMPLE* sptr, unsigned int loopmode) {
  if (!sptr) return 0;
  if (loopmode & FSOUND_LOOP_NORMAL)
    sptr->loop = true;
  else if (loopmode & FSOUND_LOOP_OFF)
    sptr->loop = false;
  else
    return 0;
  return 1;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sptr) {
  if (!sptr) return -1;
  return PlayChunk(channel, sptr->pcm.Get(), sptr->loop, 255);
}
