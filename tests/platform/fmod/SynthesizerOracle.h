// The synthesizer's own MIDI player as an oracle: a FluidSynth player on a
// synthesizer of its own (no sound font, events counted and dropped), driven
// as the mixer drives it, in blocks of 64 frames, its song looped. It tells
// how many events each block sends and the block in which the song starts
// again.
#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <map>
#include <vector>

namespace fmodtest {

struct SynthesizerPlay {
  bool read = false;             // the player could read the file
  int totalTicks = 0;            // its length in ticks, as the player measures it
  std::map<int64_t, int> sent;   // events sent, by block (the block it starts again in included)
  int64_t startedAgainAt = -1;   // the block it ends and starts again in; -1: not within the blocks played
};

// Plays the file up to `blocks` blocks or until it starts again. A song of
// no ticks is not looped (the player would start it again for ever).
inline SynthesizerPlay PlayWithSynthesizer(const std::vector<uint8_t>& file, int frequency, int64_t blocks) {
  struct Watch {
    SynthesizerPlay play;
    int64_t block = 0;
    int lastTick = -1;
  } watch;
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setint(settings, "synth.polyphony", 1);
  fluid_settings_setnum(settings, "synth.sample-rate", frequency);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = new_fluid_player(synth);
  fluid_player_set_playback_callback(
      player,
      [](void* data, fluid_midi_event_t*) {
        auto* w = static_cast<Watch*>(data);
        ++w->play.sent[w->block];
        return static_cast<int>(FLUID_OK);
      },
      &watch);
  fluid_player_set_tick_callback(
      player,
      [](void* data, int tick) {
        auto* w = static_cast<Watch*>(data);
        if (tick < w->lastTick && w->play.startedAgainAt < 0) w->play.startedAgainAt = w->block;
        w->lastTick = tick;
        return static_cast<int>(FLUID_OK);
      },
      &watch);
  fluid_player_add_mem(player, file.data(), file.size());
  fluid_player_set_loop(player, 1);
  fluid_player_play(player);
  float sound[2 * 64];
  fluid_synth_write_float(synth, 64, sound, 0, 2, sound, 1, 2);
  watch.play.read = fluid_player_get_status(player) != FLUID_PLAYER_DONE;
  watch.play.totalTicks = fluid_player_get_total_ticks(player);
  if (watch.play.read && watch.play.totalTicks > 0) {
    fluid_player_set_loop(player, -1);
    for (watch.block = 1; watch.block < blocks && watch.play.startedAgainAt < 0; ++watch.block)
      fluid_synth_write_float(synth, 64, sound, 0, 2, sound, 1, 2);
  }
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return watch.play;
}

}  // namespace fmodtest
