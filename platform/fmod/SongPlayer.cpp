/*
 * Plays a song's kept events block by block against the synthesizer's clock. The constructor
 * queues each non-empty track's first tick. Each call to Next asks the clock for the first block
 * whose count reaches the earliest waiting tick, takes every track due by then, sends them in
 * track order, and applies the last Set Tempo seen. The song ends when no track waits or the last
 * block is reached.
 */
#include "SongPlayer.h"

#include <algorithm>

namespace fmodmixer {

SongPlayer::SongPlayer(const SongEvents& song, int frequency)
    : m_song(song), m_clock(frequency, song.division), m_next(song.trackEnds.size()) {
  // A track whose end equals `begin` has no events and is never queued: trackEnds {2, 2, 5} queues
  // track 0 at event 0 and track 2 at event 2.
  size_t begin = 0;
  for (size_t track = 0; track < song.trackEnds.size(); ++track) {
    m_next[track] = begin;
    if (begin < song.trackEnds[track]) m_waiting.emplace(song.events[begin].tick, static_cast<uint16_t>(track));
    begin = song.trackEnds[track];
  }
  if (m_waiting.empty()) m_ended = true;  // the song ends in its first block
}

void SongPlayer::SendTrackUpTo(uint16_t track, uint32_t ticks, SentInBlock& sent, const SongEvent*& tempo) {
  size_t& next = m_next[track];
  const size_t end = m_song.trackEnds[track];
  // Ticks past 2^32 have wrapped: such an event follows the one before it at once.
  while (next < end && m_song.events[next].tick <= ticks) {
    const SongEvent& event = m_song.events[next++];
    sent.read += event.read;
    if (event.kind != SongEvent::kEndOfTrack) ++sent.sent;
    if (event.kind <= SongEvent::kSystemExclusive) ++sent.messages;
    if (event.kind == SongEvent::kNoteOn) ++sent.notes;
    if (event.kind == SongEvent::kControllerReset) ++sent.controllerResets;
    if (event.kind == SongEvent::kSystemExclusive) ++sent.systemExclusive;
    if (event.kind == SongEvent::kSetTempo) tempo = &event;
  }
  // The track waits again at its next event's tick.
  if (next < end) m_waiting.emplace(m_song.events[next].tick, track);
}

bool SongPlayer::Next(SentInBlock& sent) {
  if (m_ended || m_waiting.empty()) return false;
  uint64_t block = m_clock.FirstBlockReaching(m_waiting.top().first, m_block);
  if (block == SynthesizerClock::kNever || m_lostCount) return false;
  const bool last = block >= kLastBlock;
  if (last) block = kLastBlock;
  // At the last block a count of UINT32_MAX reaches every tick, so all that is left is sent there.
  const uint32_t ticks = last ? UINT32_MAX : m_clock.TicksAt(block);
  // The tracks this block reaches, sent in their order.
  m_reached.clear();
  while (!m_waiting.empty() && m_waiting.top().first <= ticks) {
    m_reached.push_back(m_waiting.top().second);
    m_waiting.pop();
  }
  // Sorted so that a later track's Set Tempo overwrites `tempo` and wins.
  std::sort(m_reached.begin(), m_reached.end());
  sent = SentInBlock{};
  sent.block = block;
  const SongEvent* tempo = nullptr;
  for (uint16_t track : m_reached) SendTrackUpTo(track, ticks, sent, tempo);
  if (tempo) {
    // From here the clock's count is not followed, and the next call returns false.
    if (ticks >= 0x80000000u) m_lostCount = true;
    m_clock.SetTempo(tempo->tempo, block);
  }
  // The next search starts after this block.
  m_block = block + 1;
  if (m_waiting.empty() || last) {
    m_ended = true;
    m_endBlock = block;
    sent.read += m_song.readAfterTheLast;
  }
  return true;
}

}  // namespace fmodmixer
