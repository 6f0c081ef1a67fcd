// Standard MIDI Files that the synthesizer cannot play. The mixer takes any
// data that begins with "MThd" as a song, but its synthesizer (FluidSynth,
// which reads the whole file before the first note) refuses many of them, and
// a song it refused ends the moment it starts. This reader goes through the
// file as the synthesizer does, so that such a song is refused when it is
// loaded, with the reason. The rules were found by giving the synthesizer
// tens of thousands of damaged files; where it is more lenient than the
// standard, so is this reader:
// - of the header's length only the last byte is read (it must be 6); of the
//   format only the last byte, as a signed number (3 to 127 are refused);
// - the track count is its two bytes as signed numbers, high * 256 + low, so
//   that a count of 128 to 255 reads no track and plays silence: more than
//   127 tracks are refused, and a count of 0 plays silence;
// - events are read while fewer bytes than the track's length have been
//   read, so the last may run past it; after End of Track the rest of that
//   length is skipped, which may go past the end of the file; a length of
//   2^31 or more reads as negative: the track has no events;
// - a data byte where a status byte is expected repeats the last status,
//   whatever it was (a meta event, a system exclusive message) and in
//   whichever track;
// - End of Track, Set Tempo, SMPTE Offset, Time and Key Signature events
//   must have their own lengths (0, 3, 5, 4, 2); system exclusive messages
//   start with 0xF0 only, and 0xF1 to 0xFE (0xFF is a meta event) are
//   refused; numbers of variable length have at most 4 bytes.
// The synthesizer's own loop, which the mixer uses for MIDI, starts a song
// again where the last event it keeps lies (a channel message, a system
// exclusive message that is not empty, or a Text, Lyric, End of Track or Set
// Tempo event), counting each track's ticks in a signed 32-bit number: a
// song whose kept events all lie at its start for that count (none at all,
// notes of no length, times that add up to 2^32) is started again for ever
// without time passing. The reader says whether the song has time in it, and
// plays the events it keeps as the synthesizer's player does, to find when
// the song ends and the songs the synthesizer cannot play in time
// (SynthesizerWorkload.h). The synthesizer reads the whole file again each
// time it starts the song, inside one pass of the mixer (some 6 ms a MiB):
// files of more than 4 MiB are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "SynthesizerWorkload.h"

namespace fmodmixer {

// The data begins with "MThd".
bool IsMidiFile(const uint8_t* data, size_t size);

struct MidiFileCheck {
  // Why the synthesizer cannot play the file ("it is cut short: ..."); ""
  // when it can.
  std::string failure;
  // An event that the synthesizer keeps lies after the song's start.
  bool hasTime = false;
  // The song, as the synthesizer plays it through the mixer's passes, ends a
  // whole pass after its start or later (or never).
  bool lastsAPass = false;
  // How long the synthesizer plays it, once through, in milliseconds; 0
  // when it never ends.
  double playedMs = 0;
};

// Reads the MIDI file as the synthesizer does, in time in proportion to its
// size, and plays it as the synthesizer's player does at the mixer's rate;
// what it allocates, a record of the events, is in proportion to the size.
// The events it keeps go into `events` when one is given.
MidiFileCheck CheckMidiFile(const uint8_t* data, size_t size, const MixerPasses& passes = MixerPasses(),
                            SongEvents* events = nullptr);

}  // namespace fmodmixer
