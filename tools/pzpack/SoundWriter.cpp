/*
 * Builds sound files as byte vectors in memory. WriteWave wraps caller-supplied PCM in a RIFF WAVE
 * image: a format chunk, the caller's extra chunks, then the data chunk, each written through
 * PutChunk, with the RIFF size taken from the finished body. MakeTonePcm makes sine-wave PCM laid
 * out by the same WaveFormat. WriteMidiFile turns each note into an on and an off event, sorts
 * them, and writes a single track with big-endian header fields and variable-length delta times.
 */
#include "pzpack/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "pzpack/ByteWriter.h"

namespace pzpack {
namespace {

// Writes the low `bytes` bytes of value, most significant first, as the MIDI fields need; higher
// bytes are dropped, so callers mask values that might not fit.
void PutBE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The size field counts only the data; an odd size gets a zero pad byte that the size leaves out,
// keeping the next chunk on an even offset.
void PutChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& data) {
  PutTag(out, id);
  PutU32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
}

// MIDI delta times are variable-length: 7 bits a byte, high bit = more.
void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  // Groups are gathered low first and emitted high first, with the continuation bit on all but the
  // last: 200 gives groups 72 and 1, written 0x81 0x48. Five groups cover any 32-bit value.
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n--) out.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

}  // namespace

std::vector<uint8_t> WriteWave(const WaveFormat& format, const std::vector<uint8_t>& pcm,
                               const std::vector<RiffChunk>& chunksBeforeData) {
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
    throw std::invalid_argument("WAVE samples are 8 or 16 bits");
  std::vector<uint8_t> fmt;
  PutU16(fmt, 1);  // PCM
  PutU16(fmt, format.channels);
  PutU32(fmt, format.sampleRate);
  // Byte rate and block align follow from the frame size: 44100 Hz mono 16-bit gives 88200 and 2.
  PutU32(fmt, format.sampleRate * format.BytesPerFrame());
  PutU16(fmt, static_cast<uint16_t>(format.BytesPerFrame()));
  PutU16(fmt, format.bitsPerSample);

  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  PutChunk(body, "fmt ", fmt);
  for (const RiffChunk& chunk : chunksBeforeData) PutChunk(body, chunk.id, chunk.data);
  PutChunk(body, "data", pcm);

  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size covers the WAVE tag and every chunk with its padding, but not the RIFF tag and
  // this size field.
  PutU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> MakeTonePcm(const WaveFormat& format, double frequencyHz, uint32_t frames,
                                 double amplitude) {
  const double pi = 3.14159265358979323846;
  std::vector<uint8_t> pcm;
  pcm.reserve(static_cast<size_t>(frames) * format.BytesPerFrame());
  for (uint32_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * pi * frequencyHz * i / format.sampleRate);
    for (int c = 0; c < format.channels; ++c) {
      // 8-bit samples are unsigned around 128 (value 1 gives 255, -1 gives 1); 16-bit ones go
      // through int16_t to keep their two's-complement bits.
      if (format.bitsPerSample == 8)
        pcm.push_back(static_cast<uint8_t>(std::lround(128 + 127 * value)));
      else
        PutU16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * value))));
    }
  }
  return pcm;
}

std::vector<uint8_t> WriteMidiFile(const MidiSequence& sequence) {
  struct Event {
    uint32_t tick;
    bool on;
    uint8_t key, velocity;
  };
  std::vector<Event> events;
  for (const MidiNote& note : sequence.notes) {
    events.push_back({note.startTick, true, note.key, note.velocity});
    events.push_back({note.startTick + note.lengthTicks, false, note.key, 0});
  }
  // In time order; at one tick, notes end before others start.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    // false orders before true, and stable_sort keeps input order among equal events, so a
    // same-key note starting where another ends is not silenced by the earlier note's off.
    return std::tie(a.tick, a.on) < std::tie(b.tick, b.on);
  });

  const uint8_t channel = sequence.channel & 0x0F;
  std::vector<uint8_t> track;
  PutVarLen(track, 0);
  track.insert(track.end(), {0xFF, 0x51, 0x03});  // tempo
  PutBE(track, sequence.microsecondsPerQuarter & 0xFFFFFF, 3);
  PutVarLen(track, 0);
  track.push_back(0xC0 | channel);  // program change
  track.push_back(sequence.program & 0x7F);
  uint32_t now = 0;
  for (const Event& event : events) {
    // Deltas are gaps from the previous event and never negative, since events are sorted.
    PutVarLen(track, event.tick - now);
    now = event.tick;
    track.push_back((event.on ? 0x90 : 0x80) | channel);
    track.push_back(event.key & 0x7F);
    track.push_back(event.velocity & 0x7F);
  }
  PutVarLen(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});  // end of track

  std::vector<uint8_t> out;
  PutTag(out, "MThd");
  PutBE(out, 6, 4);
  PutBE(out, 0, 2);  // format 0: one track
  PutBE(out, 1, 2);
  // Division is masked to 15 bits because a set top bit would select SMPTE timing instead of ticks
  // per quarter.
  PutBE(out, sequence.ticksPerQuarter & 0x7FFF, 2);
  PutTag(out, "MTrk");
  PutBE(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace pzpack
