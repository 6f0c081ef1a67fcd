#include "SynthesizerClock.h"

#include <cmath>
#include <limits>

namespace fmodmixer {
namespace {

constexpr uint32_t kDefaultTempo = 500000;
constexpr float kTickMsWithoutDivision = 4.0f;
constexpr double kCountLimit = 2147483648.0;  // the count is a signed 32-bit number

// The player's length of a tick, in its own float arithmetic.
float TickMs(uint32_t tempo, uint16_t division) {
  return static_cast<float>(tempo) / static_cast<float>(division) / static_cast<float>(1000.0);
}

// The player's conversion of its count to a 32-bit integer: past the range
// (or not a number, at a tempo of 0) it gives the lowest value.
int32_t ToCount(double ticks) {
  return ticks < kCountLimit ? static_cast<int32_t>(ticks) : std::numeric_limits<int32_t>::min();
}

}  // namespace

SynthesizerClock::SynthesizerClock(int frequency, uint16_t division)
    : m_frequency(frequency),
      m_division(division),
      m_tickMs(division ? TickMs(kDefaultTempo, division) : kTickMsWithoutDivision) {}

uint64_t SynthesizerClock::MillisecondsAt(uint64_t block) const {
  return static_cast<uint64_t>(1000.0 * static_cast<double>(block * kBlockFrames) / m_frequency);
}

uint32_t SynthesizerClock::TicksAt(uint64_t block) const {
  const uint32_t elapsed = static_cast<uint32_t>(MillisecondsAt(block) - m_startMs);
  return m_startTicks + static_cast<uint32_t>(ToCount(static_cast<double>(elapsed) / m_tickMs + 0.5));
}

void SynthesizerClock::SetTempo(uint32_t tempo, uint64_t block) {
  if (m_division == 0) return;  // the player then ignores tempos altogether
  m_startTicks = TicksAt(block);
  m_tickMs = TickMs(tempo, m_division);
  m_startMs = MillisecondsAt(block);
}

bool SynthesizerClock::Reaches(uint64_t elapsed, double ticks) const {
  return static_cast<double>(static_cast<uint32_t>(elapsed)) / m_tickMs + 0.5 >= ticks;
}

uint64_t SynthesizerClock::FirstBlockAtMilliseconds(uint64_t ms) const {
  uint64_t block = static_cast<uint64_t>(std::ceil(static_cast<double>(ms) * m_frequency / (1000.0 * kBlockFrames)));
  while (block > 0 && MillisecondsAt(block - 1) >= ms) --block;
  while (MillisecondsAt(block) < ms) ++block;
  return block;
}

uint64_t SynthesizerClock::FirstBlockReaching(uint32_t tick, uint64_t from) const {
  if (TicksAt(from) >= tick) return from;
  // The count runs from the start's up past 2^31 - 1 ticks on, where it
  // saturates at the start's + 2^31; from a start of 2^31 or more (a tempo
  // set after that) it is not followed.
  if (m_startTicks >= 0x80000000u || tick - m_startTicks > 0x80000000u) return kNever;
  const double wanted = static_cast<double>(tick - m_startTicks);
  if (m_tickMs == 0.0f) return kNever;  // the count is saturated from its start on
  // The fewest milliseconds into the tempo's span that count the ticks,
  // from the exact inverse and then by the player's own arithmetic.
  const double estimate = std::ceil((wanted - 0.5) * static_cast<double>(m_tickMs));
  if (!(estimate < 4294967296.0)) return kNever;  // past its 32-bit milliseconds
  uint64_t elapsed = estimate > 0 ? static_cast<uint64_t>(estimate) : 0;
  while (elapsed > 0 && Reaches(elapsed - 1, wanted)) --elapsed;
  while (!Reaches(elapsed, wanted)) {
    if (++elapsed > 0xFFFFFFFFu) return kNever;
  }
  const uint64_t block = FirstBlockAtMilliseconds(m_startMs + elapsed);
  return block > from ? block : from;
}

}  // namespace fmodmixer
