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

#include "support/DiskAudio.h"
#include "support/SoundFixtures.h"

namespace fmodtest {

using pzetest::Aiff44100Stereo;
using pzetest::DemoTune;
using pzetest::OneNoteMidi;
using pzetest::PatternSamples;
using pzetest::PatternWave;
using pzetest::ToneWave;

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
