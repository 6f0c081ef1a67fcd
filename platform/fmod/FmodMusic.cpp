// Songs in the mixer's one music slot. MIDI plays through the sound font
// chosen when the mixer opened. The mixer reads a song's bytes while it
// plays, so each song keeps its own copy of them. Songs loop, as the
// library's songs do unless looping is turned off (which nothing here does).
//
// Who loops a song. The mixer's loop (for MIDI, the synthesizer's) starts a
// song again where its last event lies, without a gap; but a song whose
// events all lie at its start, or one the synthesizer cannot read, it starts
// again at once, for ever, inside one pass and under the mixer's lock: that
// hung the audio thread and everything that waits on the lock (stopping,
// ending), and wrote the synthesizer's complaint to stderr hundreds of
// thousands of times a second. MIDI files the synthesizer cannot read are
// refused when loaded (MidiFileCheck.h). MIDI songs with time in them loop
// in the mixer. Every other song is played once, and when it ends by itself
// the mixer's end hook starts it again in the same pass; the hook does not
// start again a song that ended before the mixer finished one pass after its
// start: nothing of it was heard, and it would be started again for ever.
// (The synthesizer ends a MIDI song about two seconds after its last sound,
// so looped by the hook a song of no length plays every two seconds or so.)
#include <fmod.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FmodMixer.h"
#include "FmodMusic.h"
#include "MidiFileCheck.h"

struct FMUSIC_MODULE {
  std::vector<uint8_t> bytes;
  Mix_Music* music = nullptr;
  int volume = 256;  // 0..256
  bool mixerLoops = false;  // a MIDI song with time in it: see the top
};

namespace fmodmixer {
namespace {

FMUSIC_MODULE* g_currentSong = nullptr;  // the song last started in the slot
std::string g_loadFailure;               // why the last load failed

// Shared with the hook, which runs on the audio thread (or inside
// Mix_HaltMusic and Mix_PlayMusic on the game's), always with the mixer
// locked: the song to start again when it ends, and whether a pass has been
// mixed whole since it (last) started.
std::atomic<FMUSIC_MODULE*> g_looping{nullptr};
std::atomic<bool> g_heard{false};
bool g_inHook = false;  // under the mixer's lock

bool InSlot(const FMUSIC_MODULE* mod) { return mod && mod == g_currentSong; }

int ToMusicVolume(int volume) { return (volume * MIX_MAX_VOLUME + 128) / 256; }

// Runs at the end of each pass, after the music and the channels.
void SDLCALL AfterPass(void*, Uint8*, int) {
  if (g_looping.load()) g_heard.store(true);
}

void SDLCALL OnSongEnded() {
  if (g_inHook) return;  // a play from here that halts what ended
  FMUSIC_MODULE* song = g_looping.load();
  if (!song) return;  // halted by this layer
  if (!g_heard.exchange(false)) {
    g_looping.store(nullptr);
    return;
  }
  g_inHook = true;
  if (Mix_PlayMusic(song->music, 0) != 0) g_looping.store(nullptr);
  g_inHook = false;
}

// Empties the slot; the hook, which runs inside the halt, starts nothing.
void HaltSlot() {
  g_looping.store(nullptr);
  Mix_HaltMusic();
}

}  // namespace

void StartSongLoop() {
  g_looping.store(nullptr);
  Mix_SetPostMix(AfterPass, nullptr);
  Mix_HookMusicFinished(OnSongEnded);
}

void ForgetCurrentSong() {
  Mix_HookMusicFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  g_looping.store(nullptr);
  g_currentSong = nullptr;
}

}  // namespace fmodmixer

using namespace fmodmixer;

FMUSIC_MODULE* FMUSIC_LoadSongMemory(void* data, int length) {
  g_loadFailure.clear();
  if (!IsOpen() || !data || length <= 0) return nullptr;
  const auto* begin = static_cast<const uint8_t*>(data);
  // The mixer takes any MIDI file; the synthesizer does not play them all.
  bool mixerLoops = false;
  if (IsMidiFile(begin, static_cast<size_t>(length))) {
    MidiFileCheck check = CheckMidiFile(begin, static_cast<size_t>(length));
    g_loadFailure = std::move(check.failure);
    if (!g_loadFailure.empty()) return nullptr;
    mixerLoops = check.hasTime;
  }
  auto* mod = new FMUSIC_MODULE;
  mod->mixerLoops = mixerLoops;
  mod->bytes.assign(begin, begin + length);
  SDL_RWops* source = SDL_RWFromConstMem(mod->bytes.data(), length);
  mod->music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
  if (!mod->music) {
    delete mod;
    return nullptr;
  }
  return mod;
}

const char* FMUSIC_GetLoadFailure() { return g_loadFailure.c_str(); }

signed char FMUSIC_FreeSong(FMUSIC_MODULE* mod) {
  if (!mod) return 0;
  if (InSlot(mod)) {
    HaltSlot();
    g_currentSong = nullptr;
  }
  Mix_FreeMusic(mod->music);
  delete mod;
  return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* mod) {
  if (!IsOpen() || !mod) return 0;
  // What plays is halted first, so that the hook does not start it again.
  HaltSlot();
  g_currentSong = nullptr;
  Mix_VolumeMusic(ToMusicVolume(mod->volume));
  if (mod->mixerLoops) {
    if (Mix_PlayMusic(mod->music, -1) != 0) return 0;
  } else {
    // The hook learns of the song once it is in the slot: one that ends in
    // the pass that follows is not started again either way.
    g_heard.store(false);
    if (Mix_PlayMusic(mod->music, 0) != 0) return 0;
    g_looping.store(mod);
  }
  g_currentSong = mod;
  return 1;
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* mod) {
  if (!IsOpen() || !mod) return 0;
  if (InSlot(mod)) {
    HaltSlot();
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
  HaltSlot();
  g_currentSong = nullptr;
  return 1;
}
