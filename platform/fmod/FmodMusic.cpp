// Songs in the mixer's one music slot. MIDI plays through the sound font
// chosen when the mixer opened. The mixer reads a song's bytes while it
// plays, so each song keeps its own copy of them. Songs loop, as the
// library's songs do unless looping is turned off (which nothing here does).
#include <fmod.h>

#include <cstdint>
#include <vector>

#include "FmodMixer.h"
#include "FmodMusic.h"

struct FMUSIC_MODULE {
  std::vector<uint8_t> bytes;
  Mix_Music* music = nullptr;
  int volume = 256;  // 0..256
};

namespace fmodmixer {
namespace {

FMUSIC_MODULE* g_currentSong = nullptr;  // the song last started in the slot

bool InSlot(const FMUSIC_MODULE* mod) { return mod && mod == g_currentSong; }

int ToMusicVolume(int volume) { return (volume * MIX_MAX_VOLUME + 128) / 256; }

}  // namespace

void ForgetCurrentSong() { g_currentSong = nullptr; }

}  // namespace fmodmixer

using namespace fmodmixer;

FMUSIC_MODULE* FMUSIC_LoadSongMemory(void* data, int length) {
  if (!IsOpen() || !data || length <= 0) return nullptr;
  auto* mod = new FMUSIC_MODULE;
  const auto* begin = static_cast<const uint8_t*>(data);
  mod->bytes.assign(begin, begin + length);
  SDL_RWops* source = SDL_RWFromConstMem(mod->bytes.data(), length);
  mod->music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
  if (!mod->music) {
    delete mod;
    return nullptr;
  }
  return mod;
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE* mod) {
  if (!mod) return 0;
  if (InSlot(mod)) {
    Mix_HaltMusic();
    g_currentSong = nullptr;
  }
  Mix_FreeMusic(mod->music);
  delete mod;
  return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* mod) {
  if (!IsOpen() || !mod) return 0;
  Mix_VolumeMusic(ToMusicVolume(mod->volume));
  if (Mix_PlayMusic(mod->music, -1) != 0) return 0;
  g_currentSong = mod;
  return 1;
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* mod) {
  if (!IsOpen() || !mod) return 0;
  if (InSlot(mod)) {
    Mix_HaltMusic();
    g_currentSong = nullptr;
  }
  return 1;
}

signed char FMUSIC_IsPlaying(FMUSIC_MODULE* mod) {
  return IsOpen() && InSlot(mod) && Mix_PlayingMusic() ? 1 : 0;
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume) {
  if (!mod) return 0;
  if (volume < 0) volume = 0;
  if (volume > 256) volume = 256;
  mod->volume = volume;
  if (IsOpen() && InSlot(mod)) Mix_VolumeMusic(ToMusicVolume(volume));
  return 1;
}

signed char FMUSIC_StopAllSongs() {
  if (!IsOpen()) return 0;
  Mix_HaltMusic();
  g_currentSong = nullptr;
  return 1;
}
