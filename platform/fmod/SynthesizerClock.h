// The clock of the synthesizer's MIDI player (FluidSynth's), as the mixer
// drives it: the synthesizer renders blocks of 64 frames, and before each
// block the player takes the whole milliseconds played since its start,
// turns them into ticks under the tempo last set, and sends every event of
// every track at or before that count. A Set Tempo takes effect from the next
// block, counting from the block it was sent in (not from its own tick), so a
// fast tempo that ends inside a block has already swept past the ticks after
// it: what the synthesizer plays is not the song's tempo map but this. The
// arithmetic is the player's own, down to its types (a float for the length
// of a tick, a 32-bit count that saturates, unsigned comparisons), so that
// the block in which each event is sent, and in which the song ends, is the
// synthesizer's.
#pragma once

#include <cstdint>

namespace fmodmixer {

class SynthesizerClock {
 public:
  static constexpr int kBlockFrames = 64;
  static constexpr uint64_t kNever = UINT64_MAX;

  // The player at the start of a song: the default tempo (500,000
  // microseconds a beat), or 4 ms a tick for a division of 0, which no Set
  // Tempo changes.
  SynthesizerClock(int frequency, uint16_t division);

  // The first block, at `from` or later, before which the player counts
  // `tick` ticks or more (in its unsigned comparison); kNever when its count
  // cannot reach it under the tempo in force.
  uint64_t FirstBlockReaching(uint32_t tick, uint64_t from) const;
  // The player's count of ticks before the block.
  uint32_t TicksAt(uint64_t block) const;
  // A Set Tempo (microseconds a beat) sent in the block.
  void SetTempo(uint32_t tempo, uint64_t block);

  // Milliseconds since the song's start before the block, as the player is told them.
  uint64_t MillisecondsAt(uint64_t block) const;

 private:
  uint64_t FirstBlockAtMilliseconds(uint64_t ms) const;
  // Whether `elapsed` milliseconds into the tempo's span make a count of `ticks` more.
  bool Reaches(uint64_t elapsed, double ticks) const;

  int m_frequency;
  uint16_t m_division;
  float m_tickMs;              // milliseconds a tick
  uint64_t m_startMs = 0;      // when the tempo was last set
  uint32_t m_startTicks = 0;   // the count then
};

}  // namespace fmodmixer
