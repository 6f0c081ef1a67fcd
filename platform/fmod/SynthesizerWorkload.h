// The songs the synthesizer cannot play in time. The mixer gives the
// synthesizer one pass at a time to fill, holding its lock meanwhile (every
// call that plays, stops or asks about a sound waits for it), and the
// synthesizer does in that pass all that the song's events ask of it: each
// note it starts takes a voice (one already sounding is stolen when none is
// free), each event is handled at once. And each time a song starts again
// the synthesizer reads the whole file anew. Bursts of notes or events
// beyond what it does in a pass held the mixer for seconds at each start. So
// a song is refused when, in any stretch of one pass as the synthesizer
// plays it (SongPlayer.h), its start again after its end included:
// - more notes start than the synthesizer has voices (256);
// - more than 512 channel and system exclusive messages reach it (each
//   takes it some 3 to 13 microseconds, a controller up to some 50 when 256
//   voices sound on its channel: it updates each of them);
// - more than 32 of them are system exclusive messages (a reset of the
//   synthesizer takes some 50 microseconds);
// - more than 16 of them are Reset All Controllers (controller 121), which
//   sets every voice of its channel anew: some 240 microseconds with 256
//   voices on it (a song of 256 notes and 254 of them a pass played at a
//   third of real time);
// - there are more than 8,192 events of any kind, those it reads and drops
//   included: reading them at each start, some 40 ns an event, is work done
//   for the song's time, and a song shorter than its own reading would do
//   little else.
// The limits lie far above what music asks (a MIDI cable carries about 48
// messages a pass; ten tunes of a real game reach 47 events and 16 notes),
// and keep a pass's work a small part of its time. The file's size is
// bounded too (MidiFileCheck.h), which bounds the reading at each start.
#pragma once

#include <cstdint>
#include <string>

#include "SongPlayer.h"

namespace fmodmixer {

// How the mixer plays: its rate, and the frames of each of its passes.
struct MixerPasses {
  int frequency = 44100;
  int passFrames = 2048;
};

struct SongWorkload {
  // Why the synthesizer cannot play the song in time; "" when it can.
  std::string failure;
  // The song ends, and so starts again when looped, a whole pass or more
  // after its start (or it never ends).
  bool lastsAPass = false;
  // Milliseconds from the song's start to its end as the synthesizer plays
  // it; 0 when it never ends.
  double playedMs = 0;
};

SongWorkload WeighSong(const SongEvents& song, const MixerPasses& passes);

}  // namespace fmodmixer
