// Sound images for the sound tests, made with pzpack's writers (header
// only: the test programs link pzpack's library themselves).
#pragma once

#include <cstdint>
#include <vector>

#include "pzpack/SoundWriter.h"

namespace pzetest {

// A WAVE of a 440 Hz sine tone at half of full scale.
inline std::vector<uint8_t> ToneWave(uint32_t rate, uint16_t channels, uint16_t bits,
                                     uint32_t frames) {
  pzpack::WaveFormat format{rate, channels, bits};
  return pzpack::WriteWave(format, pzpack::MakeTonePcm(format, 440, frames, 0.5));
}

// 16-bit stereo samples at 44,100 Hz, none of them 0, so that a test can find
// them again, whole and unchanged, in what an audio device played.
inline std::vector<int16_t> PatternSamples(uint32_t frames) {
  std::vector<int16_t> samples;
  for (uint32_t i = 0; i < frames; ++i) {
    samples.push_back(static_cast<int16_t>(1000 + i % 500));
    samples.push_back(static_cast<int16_t>(-1000 - static_cast<int>(i % 300)));
  }
  return samples;
}

inline std::vector<uint8_t> PatternWave(uint32_t frames) {
  std::vector<uint8_t> pcm;
  for (int16_t s : PatternSamples(frames)) {
    pcm.push_back(static_cast<uint8_t>(s));
    pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return pzpack::WriteWave({44100, 2, 16}, pcm);
}

// A big-endian AIFF image of 16-bit stereo frames at 44,100 Hz: decodable
// audio that is not RIFF WAVE.
inline std::vector<uint8_t> Aiff44100Stereo(uint32_t frames) {
  std::vector<uint8_t> out;
  auto be = [&](uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataBytes = frames * 4;
  tag("FORM");
  be(4 + 8 + 18 + 8 + 8 + dataBytes, 4);
  tag("AIFF");
  tag("COMM");
  be(18, 4);
  be(2, 2);       // channels
  be(frames, 4);  // sample frames
  be(16, 2);      // bits
  for (uint8_t b : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) out.push_back(b);  // 44100.0
  tag("SSND");
  be(8 + dataBytes, 4);
  be(0, 4);  // offset
  be(0, 4);  // block size
  for (uint32_t i = 0; i < frames; ++i) {
    be(static_cast<uint16_t>(1000 + i % 100), 2);
    be(static_cast<uint16_t>(-1000 - static_cast<int>(i % 100)), 2);
  }
  return out;
}

// A Standard MIDI File of one middle C (480 ticks a quarter note at 120 bpm).
inline std::vector<uint8_t> OneNoteMidi(uint32_t lengthTicks = 240) {
  pzpack::MidiSequence sequence;
  sequence.notes.push_back({60, 110, 0, lengthTicks});
  return pzpack::WriteMidiFile(sequence);
}

// The demo's tune, as `pzpack midi --tempo 160 --program 11 60:2 64:2 67:2
// r:2 72:8` writes it: 73 bytes, 1.5 seconds.
inline std::vector<uint8_t> DemoTune() {
  pzpack::MidiSequence sequence;
  sequence.microsecondsPerQuarter = 60000000 / 160;
  sequence.program = 11;
  const uint32_t notes[][3] = {{60, 0, 240}, {64, 240, 240}, {67, 480, 240}, {72, 960, 960}};
  for (const auto& note : notes)
    sequence.notes.push_back({static_cast<uint8_t>(note[0]), 100, note[1], note[2]});
  return pzpack::WriteMidiFile(sequence);
}

}  // namespace pzetest
