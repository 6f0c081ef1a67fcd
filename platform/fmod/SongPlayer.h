// A song's events as the synthesizer's player sends them, block by block
// (SynthesizerClock.h): which events each block sends, and the block in
// which the song ends, which is where the mixer's loop starts it again. Each
// block the player goes through the tracks in order and sends each one's
// events up to its count of ticks; a Set Tempo sent in a block sets the
// clock for the blocks after it, the track's later in the order winning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "SynthesizerClock.h"

namespace fmodmixer {

// An event the synthesizer keeps, as the reader finds it.
struct SongEvent {
  enum Kind : uint8_t { kChannelMessage, kNoteOn, kControllerReset, kSystemExclusive, kText, kSetTempo, kEndOfTrack };
  uint32_t tick = 0;    // in its track, counted modulo 2^32 as the synthesizer counts
  uint32_t read = 1;    // the events the synthesizer reads for it: itself and those it drops before it
  uint32_t tempo = 0;   // of a Set Tempo, microseconds a beat
  Kind kind = kChannelMessage;
};

struct SongEvents {
  uint16_t division = 0;
  std::vector<SongEvent> events;  // track after track, each in the file's order
  std::vector<size_t> trackEnds;  // one past each track's last event
  // Events read after the last one kept in their track.
  uint32_t readAfterTheLast = 0;
};

// What one block sends.
struct SentInBlock {
  uint64_t block = 0;
  uint32_t sent = 0;             // events given to the synthesizer (an End of Track is not)
  uint32_t messages = 0;         // of them, channel and system exclusive messages, which it acts on
  uint32_t notes = 0;            // of those, notes started,
  uint32_t controllerResets = 0; // Reset All Controllers
  uint32_t systemExclusive = 0;  // and system exclusive messages
  uint32_t read = 0;             // events read for them, those dropped included
};

class SongPlayer {
 public:
  // The synthesizer counts samples in 32 bits: its clock starts again after
  // 2^32 of them (27 hours at 44,100 Hz), and what is left of the song is
  // taken as sent then.
  static constexpr uint64_t kLastBlock = (uint64_t{1} << 32) / SynthesizerClock::kBlockFrames;

  SongPlayer(const SongEvents& song, int frequency);

  // The next block that sends something; false once the song has ended, or
  // when the rest of it is never sent.
  bool Next(SentInBlock& sent);

  bool Ended() const { return m_ended; }
  // The block in which the song ended (valid once it has).
  uint64_t EndBlock() const { return m_endBlock; }
  // A Set Tempo was sent after the count had passed 2^31 ticks, from where
  // the player's clock is not followed: what is left is taken as never sent.
  bool LostCount() const { return m_lostCount; }

 private:
  using Waiting = std::pair<uint32_t, uint16_t>;  // a track's next tick, the track
  // Sends the track's events up to the count; the last Set Tempo among them is kept.
  void SendTrackUpTo(uint16_t track, uint32_t ticks, SentInBlock& sent, const SongEvent*& tempo);

  const SongEvents& m_song;
  SynthesizerClock m_clock;
  std::vector<size_t> m_next;  // each track's next event
  std::priority_queue<Waiting, std::vector<Waiting>, std::greater<Waiting>> m_waiting;
  std::vector<uint16_t> m_reached;  // the tracks the block being played reaches
  uint64_t m_block = 0;  // the first block not yet played
  uint64_t m_endBlock = 0;
  bool m_ended = false;
  bool m_lostCount = false;
};

}  // namespace fmodmixer
