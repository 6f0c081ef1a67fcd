// Songs in the mixer's one music slot. MIDI plays through the sound font
// chosen when the mixer opened. The mixer reads a song's bytes while it
// plays, so each song keeps its own copy of them. Songs loop, as the
// library's songs do unless looping is turned off (which nothing here does).
//
// Who loops a song. The mixer's loop (for MIDI, the synthesizer's) starts a
// song again where it ends for the synthesizer, without a gap. But a song
// that ends at its start for the synthesizer it starts again at once, for
// ever, inside one pass and under the mixer's lock: that hung the audio
// thread and everything that waits on the lock (stopping, ending), and wrote
// the synthesizer's complaints to stderr hundreds of thousands of times a
// second. And one that ends sooner than a pass it starts again many times a
// pass, reading the whole file anew each time (thousands of notes at a tempo
// of a microsecond a beat held a pass for 14 seconds). So the mixer loops a
// MIDI song only when the synthesizer itself, reading these very bytes when
// the song is loaded, measured time in it and did not end it within a pass
// (SynthesizerCheck.h), and the reader agrees (MidiFileCheck.h, which also
// refuses, with a reason, the files the synthesizer cannot play, or not in
// time), having played it as the synthesizer's player does: then it starts
// again at most once a pass.
// Every other song is played once, and when it ends by itself the mixer's
// end hook starts it again: at most once a pass too, since the mixer calls
// the hook at the end of a pass, and not at all once it has ended before a
// whole pass after its start (nothing of it was heard, and it would be
// started again for ever), which a line on stderr says. The synthesizer
// calls a song finished two seconds after its last sound has faded, so a
// song looped by the hook starts again 2 to 3 seconds after its end.
#include <fmod.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FmodMixer.h"
#include "FmodMusic.h"
#include "MidiFileCheck.h"
#include "SynthesizerCheck.h"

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
// Mix_HaltMusic on the game's), always with the mixer locked: the song to
// start again when it ends, whether a pass has been mixed whole since it
// (last) started, and whether the hook started it again in the pass being
// mixed, which is then no whole pass for it.
std::atomic<FMUSIC_MODULE*> g_looping{nullptr};
std::atomic<bool> g_heard{false};
std::atomic<bool> g_startedInPass{false};
bool g_inHook = false;  // under the mixer's lock

bool InSlot(const FMUSIC_MODULE* mod) { return mod && mod == g_currentSong; }

MixerPasses Passes() { return MixerPasses{Output().frequency, Output().passFrames}; }

int ToMusicVolume(int volume) { return (volume * MIX_MAX_VOLUME + 128) / 256; }

// Runs at the end of each pass, after the music and the channels.
void SDLCALL AfterPass(void*, Uint8*, int) {
  if (g_startedInPass.exchange(false)) return;
  if (g_looping.load()) g_heard.store(true);
}

void SayEndedAtOnce() {
  static const char kLine[] = "pze: a song ended as soon as it started, and is not started again\n";
  ssize_t ignored = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)ignored;
}

void SDLCALL OnSongEnded() {
  if (g_inHook) return;  // a play from here that halts what ended
  FMUSIC_MODULE* song = g_looping.load();
  if (!song) return;  // halted by this layer
  if (!g_heard.exchange(false)) {
    g_looping.store(nullptr);
    SayEndedAtOnce();
    return;
  }
  g_inHook = true;
  if (Mix_PlayMusic(song->music, 0) == 0)
    g_startedInPass.store(true);
  else
    g_looping.store(nullptr);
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
  g_startedInPass.store(false);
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
  const size_t size = static_cast<size_t>(length);
  if (IsMidiFile(begin, size)) {
    MidiFileCheck check = CheckMidiFile(begin, size, Passes());
    g_loadFailure = std::move(check.failure);
    if (!g_loadFailure.empty()) return nullptr;
    SynthesizerReading reading = ReadWithSynthesizer(begin, size, Passes());
    g_loadFailure = std::move(reading.failure);
    if (!g_loadFailure.empty()) return nullptr;
    mixerLoops = check.hasTime && reading.ticks > 0 && check.lastsAPass && !reading.endsWithinAPass;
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
