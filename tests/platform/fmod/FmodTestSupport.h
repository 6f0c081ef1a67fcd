// Fixtures of the FMOD layer tests: an open mixer on SDL's dummy driver and
// sound images made with pzpack's writers. The tests look at the mixer's
// own state underneath the layer.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fmod.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "pzpack/SoundWriter.h"
#include "support/DiskAudio.h"

namespace fmodtest {

// A WAVE of a sine tone.
inline std::vector<uint8_t> ToneWave(uint32_t rate, uint16_t channels, uint16_t bits,
                                     uint32_t frames) {
  pzpack::WaveFormat format{rate, channels, bits};
  return pzpack::WriteWave(format, pzpack::MakeTonePcm(format, 440, frames, 0.5));
}

// A big-endian AIFF image of 16-bit stereo frames at 44,100 Hz: audio that
// is not RIFF WAVE, for the stream path.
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
  be(0, 4);
  be(0, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    be(static_cast<uint16_t>(1000 + i % 100), 2);
    be(static_cast<uint16_t>(-1000 - static_cast<int>(i % 100)), 2);
  }
  return out;
}

inline std::vector<uint8_t> OneNoteMidi(uint32_t lengthTicks = 240) {
  pzpack::MidiSequence sequence;
  sequence.notes.push_back({60, 110, 0, lengthTicks});
  return pzpack::WriteMidiFile(sequence);
}

inline const char* Bytes(const std::vector<uint8_t>& data) {
  return reinterpret_cast<const char*>(data.data());
}
inline int Size(const std::vector<uint8_t>& data) { return static_cast<int>(data.size()); }

// The mixer open on the dummy driver with a few channels.
class OpenMixer : public ::testing::Test {
 protected:
  static constexpr int kChannels = 4;
  void SetUp() override {
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND));
    ASSERT_TRUE(FSOUND_Init(44100, kChannels, 0));
  }
  void TearDown() override {
    samples_.clear();
    FSOUND_Close();
  }

  FSOUND_SAMPLE* LoadSample(const std::vector<uint8_t>& wave, unsigned mode = 0x8031) {
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, Bytes(wave), mode, Size(wave));
    samples_.emplace_back(sample, &FSOUND_Sample_Free);
    return sample;
  }

 private:
  pzetest::ScopedEnv dummyDriver_{"SDL_AUDIODRIVER", "dummy"};
  std::vector<std::unique_ptr<FSOUND_SAMPLE, void (*)(FSOUND_SAMPLE*)>> samples_;
};

// The mixer channel named by a handle (the low 12 bits).
inline int MixerChannel(int handle) { return handle & 0xFFF; }

}  // namespace fmodtest
