// Sound files from a game: the content dispatch of both back ends, the RIFF
// RMID wrapper's chunk walk, the Win32 back end's chunk walk for the length
// and its voice (decoding and the converter to its device's format), and the
// FMOD layer's WAVE decoding and conversion to the mixer's format.
#include <fmod.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/CBuffer.h"
#include "sound/CSoundManagerFMOD.h"
#include "sound/CSoundManagerWin32.h"
#include "sound/SoundData.h"

namespace {
CSoundManagerFMOD* g_fmod = nullptr;
CSoundManagerWin32* g_win32 = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  g_fmod = new CSoundManagerFMOD(nullptr);
  g_win32 = new CSoundManagerWin32(nullptr);
  if (!g_fmod->IsActive()) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  // The RIFF RMID wrapper's chunk walk: the MIDI file it finds lies in the image.
  const std::vector<uint8_t> image(data, data + size);
  if (SoundData::IsRiffMidi(image)) {
    const SoundData::WrappedMidi wrapped = SoundData::FindWrappedMidi(image);
    if (wrapped.offset > size || wrapped.size > size - wrapped.offset) abort();
  }
  // Songs and streams go to third-party decoders (fluidsynth, libvorbis,
  // mpg123...): only WAVE data is given to the FMOD back end.
  const bool wave = size >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
                    std::memcmp(data + 8, "WAVE", 4) == 0;
  CSoundManager* managers[] = {g_win32, wave ? g_fmod : nullptr};
  for (CSoundManager* manager : managers) {
    if (!manager) continue;
    CBuffer source;
    source.Write(data, static_cast<uint32_t>(size));
    source.Seek(0);
    CSound* sound = manager->Load(&source);
    if (sound) {
      sound->GetLength();
      sound->IsLooping();
      if (manager == g_win32) {
        sound->Play();
        sound->Stop();
      }
    }
    manager->Free(sound);
  }
  return 0;
}
