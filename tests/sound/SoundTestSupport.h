// Fixtures of the sound back-end tests: byte streams over sound images,
// sounds that go back to their manager when a test ends, and an FMOD back end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "data/CBuffer.h"
#include "sound/CSoundManager.h"
#include "sound/CSoundManagerFMOD.h"
#include "support/DiskAudio.h"
#include "support/SoundFixtures.h"

namespace soundtest {

using pzetest::Aiff44100Stereo;
using pzetest::OneNoteMidi;
using pzetest::PatternSamples;
using pzetest::PatternWave;
using pzetest::ToneWave;

inline std::unique_ptr<CBuffer> Source(const std::vector<uint8_t>& bytes) {
  auto buffer = std::make_unique<CBuffer>();
  buffer->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  buffer->Seek(0);
  return buffer;
}

// Loads sounds through a manager and frees them through it again, before
// the manager goes.
class SoundLoader {
 public:
  explicit SoundLoader(CSoundManager& manager) : m_manager(manager) {}
  ~SoundLoader() { FreeAll(); }

  CSound* Load(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<CBuffer> source = Source(bytes);
    CSound* sound = m_manager.Load(source.get());
    if (sound) m_sounds.push_back(sound);
    return sound;
  }
  void FreeAll() {
    for (CSound* sound : m_sounds) m_manager.Free(sound);
    m_sounds.clear();
  }

 private:
  CSoundManager& m_manager;
  std::vector<CSound*> m_sounds;
};

// An FMOD back end started on SDL's dummy audio driver, and the sounds a
// test loads through it.
class FmodManager : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(manager_.IsActive()) << manager_.GetLastError(); }

  pzetest::ScopedEnv dummyDriver_{"SDL_AUDIODRIVER", "dummy"};
  pzetest::ScopedEnv fmodAllowed_{"PZE_NO_FMOD", nullptr};
  CSoundManagerFMOD manager_{nullptr};
  SoundLoader sounds_{manager_};
};

// A WAVE image of the given data size and average bytes per second.
inline std::vector<uint8_t> WaveOfSize(uint32_t dataBytes, uint32_t rate = 44100,
                                       const std::vector<pzpack::RiffChunk>& extra = {}) {
  return pzpack::WriteWave({rate, 1, 8}, std::vector<uint8_t>(dataBytes, 0x80), extra);
}

}  // namespace soundtest
