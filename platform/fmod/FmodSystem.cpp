// Start-up and shut-down of the FMOD layer: the audio device is opened
// through SDL2_mixer, and songs are given the installed General MIDI sound
// font unless the user names one in SDL_SOUNDFONTS.
#include <fmod.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "FmodMixer.h"
#include "FmodMusic.h"
#include "SynthesizerLog.h"

namespace fmodmixer {
namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

bool g_open = false;
int g_bufferMs = 50;
OutputFormat g_output;

// The mixer's buffer in sample frames: the largest power of two that fits
// in the requested time, so that the device takes it as it is.
int BufferFrames(int rate) {
  const long wanted = static_cast<long>(rate) * g_bufferMs / 1000;
  int frames = 256;
  while (frames * 2L <= wanted && frames < 16384) frames *= 2;
  return frames;
}

void UseInstalledSoundFont() {
  if (std::getenv("SDL_SOUNDFONTS")) return;
  struct stat info;
  if (stat(kSoundFont, &info) == 0) Mix_SetSoundFonts(kSoundFont);
}

}  // namespace

bool IsOpen() { return g_open; }
const OutputFormat& Output() { return g_output; }

}  // namespace fmodmixer

using namespace fmodmixer;

bool FMOD_LibraryAvailable() {
  const char* disabled = std::getenv("PZE_NO_FMOD");
  return !(disabled && std::strcmp(disabled, "1") == 0);
}

signed char FSOUND_SetOutput(int outputtype) {
  // Every output type ends up on SDL's audio device; like the library, the
  // choice is only accepted before the device is opened.
  return g_open ? 0 : 1;
}

signed char FSOUND_SetBufferSize(int len_ms) {
  if (g_open || len_ms <= 0) return 0;
  g_bufferMs = len_ms;
  return 1;
}

signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags) {
  if (g_open || mixrate <= 0 || maxsoftwarechannels <= 0 || maxsoftwarechannels > 4096) return 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  InstallSynthesizerLog();
  Mix_Init(MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID |
           MIX_INIT_OPUS);
  UseInstalledSoundFont();
  const int passFrames = BufferFrames(mixrate);
  if (Mix_OpenAudio(mixrate, AUDIO_S16SYS, 2, passFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  g_output = OutputFormat{frequency, format, channels, passFrames};
  Mix_AllocateChannels(maxsoftwarechannels);
  ResetChannels(maxsoftwarechannels);
  Mix_MasterVolume(MIX_MAX_VOLUME);
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  StartSongLoop();
  g_open = true;
  return 1;
}

void FSOUND_Close() {
  if (!g_open) return;
  FMUSIC_StopAllSongs();
  Mix_HaltChannel(-1);
  ForgetCurrentSong();
  ResetChannels(0);
  // The decoder libraries stay loaded (no Mix_Quit): a song freed after
  // the close still calls into its decoder.
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_output = OutputFormat{};
  g_open = false;
}

void FSOUND_SetSFXMasterVolume(int volume) {
  if (g_open) Mix_MasterVolume(ToMixerVolume(volume));
}
