// Writers of the sound files the engine plays: RIFF WAVE images of PCM
// audio (with a tone generator) and Standard MIDI Files of a few notes.
// The demo's sounds and the tests' fixtures are made with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pzpack {

struct WaveFormat {
  uint32_t sampleRate = 44100;
  uint16_t channels = 1;
  uint16_t bitsPerSample = 16;  // 8 (unsigned) or 16 (signed)
  uint32_t BytesPerFrame() const { return channels * (bitsPerSample / 8u); }
};

// A chunk of a RIFF file: four-character identifier and its data.
struct RiffChunk {
  std::string id;
  std::vector<uint8_t> data;
};

// A RIFF WAVE image: "fmt " (PCM), then the given chunks, then "data" with
// the PCM bytes; odd-sized chunks get their pad byte.
std::vector<uint8_t> WriteWave(const WaveFormat& format, const std::vector<uint8_t>& pcm,
                               const std::vector<RiffChunk>& chunksBeforeData = {});

// PCM bytes of a sine tone of the given frequency and amplitude (0..1 of
// full scale), the same on every channel.
std::vector<uint8_t> MakeTonePcm(const WaveFormat& format, double frequencyHz, uint32_t frames,
                                 double amplitude);

struct MidiNote {
  uint8_t key = 60;  // middle C
  uint8_t velocity = 100;
  uint32_t startTick = 0;
  uint32_t lengthTicks = 0;
};

struct MidiSequence {
  uint16_t ticksPerQuarter = 480;
  uint32_t microsecondsPerQuarter = 500000;  // 120 beats per minute
  uint8_t channel = 0;                       // 0..15
  uint8_t program = 0;                       // General MIDI instrument, 0..127
  std::vector<MidiNote> notes;
};

// A format-0 Standard MIDI File ("MThd", one "MTrk") playing the notes.
std::vector<uint8_t> WriteMidiFile(const MidiSequence& sequence);

}  // namespace pzpack
