#include "SynthesizerCheck.h"

#include <fluidsynth.h>

#include <memory>

#include "SynthesizerLog.h"

namespace fmodmixer {
namespace {

// The player sends a song's events to this instead of the synthesizer.
int DropEvent(void*, fluid_midi_event_t*) { return FLUID_OK; }

struct Deleters {
  void operator()(fluid_settings_t* p) const { delete_fluid_settings(p); }
  void operator()(fluid_synth_t* p) const { delete_fluid_synth(p); }
  void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Deleters>;

}  // namespace

SynthesizerReading ReadWithSynthesizer(const uint8_t* data, size_t size) {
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
  }
  Owned<fluid_synth_t> synth(settings ? new_fluid_synth(settings.get()) : nullptr);
  Owned<fluid_player_t> player(synth ? new_fluid_player(synth.get()) : nullptr);
  if (!player || fluid_player_set_playback_callback(player.get(), DropEvent, nullptr) != FLUID_OK ||
      fluid_player_add_mem(player.get(), data, size) != FLUID_OK) {
    reading.failure = "the synthesizer could not be started to read it";
    return reading;
  }
  // Played once: the player reads the file in the first block it renders,
  // and a file it cannot read ends it there.
  fluid_player_set_loop(player.get(), 1);
  fluid_player_play(player.get());
  float block[64];
  fluid_synth_write_float(synth.get(), 64, block, 0, 1, block, 0, 1);
  if (fluid_player_get_status(player.get()) == FLUID_PLAYER_DONE) {
    reading.failure = capture.FirstError().empty()
                          ? std::string("the synthesizer cannot read it")
                          : "the synthesizer cannot read it: " + capture.FirstError();
    return reading;
  }
  reading.ticks = fluid_player_get_total_ticks(player.get());
  if (reading.ticks < 0) reading.ticks = 0;
  return reading;
}

}  // namespace fmodmixer
