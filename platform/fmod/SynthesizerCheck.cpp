#include "SynthesizerCheck.h"

#include <fluidsynth.h>

#include <memory>
#include <vector>

#include "SynthesizerLog.h"

namespace fmodmixer {
namespace {

// The player sends a song's events to this instead of the synthesizer.
int DropEvent(void*, fluid_midi_event_t*) { return FLUID_OK; }

// The player's count of ticks goes back when it starts the song again.
struct TickWatch {
  int last = -1;
  bool wentBack = false;
};
int WatchTick(void* data, int tick) {
  auto* watch = static_cast<TickWatch*>(data);
  if (tick < watch->last) watch->wentBack = true;
  watch->last = tick;
  return FLUID_OK;
}

struct Deleters {
  void operator()(fluid_settings_t* p) const { delete_fluid_settings(p); }
  void operator()(fluid_synth_t* p) const { delete_fluid_synth(p); }
  void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Deleters>;

}  // namespace

SynthesizerReading ReadWithSynthesizer(const uint8_t* data, size_t size, const MixerPasses& passes) {
  InstallSynthesizerLog();
  SynthesizerLogCapture capture;
  SynthesizerReading reading;
  Owned<fluid_settings_t> settings(new_fluid_settings());
  if (settings) {
    // Nothing is heard: as little of a synthesizer as it takes to run a player.
    fluid_settings_setint(settings.get(), "synth.polyphony", 1);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setnum(settings.get(), "synth.sample-rate", passes.frequency);
  }
  Owned<fluid_synth_t> synth(settings ? new_fluid_synth(settings.get()) : nullptr);
  Owned<fluid_player_t> player(synth ? new_fluid_player(synth.get()) : nullptr);
  TickWatch watch;
  if (!player || fluid_player_set_playback_callback(player.get(), DropEvent, nullptr) != FLUID_OK ||
      fluid_player_set_tick_callback(player.get(), WatchTick, &watch) != FLUID_OK ||
      fluid_player_add_mem(player.get(), data, size) != FLUID_OK) {
    reading.failure = "the synthesizer could not be started to read it";
    return reading;
  }
  // Played once: the player reads the file in the first block it renders,
  // and a file it cannot read ends it there (looped, it would try again for
  // ever).
  fluid_player_set_loop(player.get(), 1);
  fluid_player_play(player.get());
  constexpr int kBlockFrames = 64;
  std::vector<float> sound(static_cast<size_t>(passes.passFrames > kBlockFrames ? passes.passFrames : kBlockFrames));
  fluid_synth_write_float(synth.get(), kBlockFrames, sound.data(), 0, 1, sound.data(), 0, 1);
  if (fluid_player_get_status(player.get()) == FLUID_PLAYER_DONE) {
    reading.failure = capture.FirstError().empty()
                          ? std::string("the synthesizer cannot read it")
                          : "the synthesizer cannot read it: " + capture.FirstError();
    return reading;
  }
  reading.ticks = fluid_player_get_total_ticks(player.get());
  if (reading.ticks < 0) reading.ticks = 0;
  // Then looped, as the mixer would loop it, for the rest of a pass; a song
  // that ends at its start would be started again for ever.
  if (reading.ticks == 0) return reading;
  fluid_player_set_loop(player.get(), -1);
  if (passes.passFrames > kBlockFrames)
    fluid_synth_write_float(synth.get(), passes.passFrames - kBlockFrames, sound.data(), 0, 1, sound.data(), 0, 1);
  reading.endsWithinAPass = watch.wentBack;
  return reading;
}

}  // namespace fmodmixer
