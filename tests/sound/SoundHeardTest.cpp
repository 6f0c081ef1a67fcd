// What the back ends actually send to the audio device, captured with SDL's
// disk driver; and the game's fallback from one back end to the other.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "SoundTestSupport.h"
#include "sound/CSoundManagerFMOD.h"
#include "sound/CSoundManagerWin32.h"

namespace soundtest {
namespace {

constexpr uint32_t kFrames = 3000;

// Closes the device (flushing the file) and tells whether the pattern was
// heard whole, exactly once.
::testing::AssertionResult HeardThePatternOnce(const pzetest::DiskAudioCapture& capture) {
  const std::vector<int16_t> heard = capture.ReadSamples16();
  const std::vector<int16_t> expected = PatternSamples(kFrames);
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  if (span.Size() != expected.size())
    return ::testing::AssertionFailure()
           << span.Size() << " samples heard, " << expected.size() << " expected";
  if (!std::equal(expected.begin(), expected.end(), heard.begin() + span.begin))
    return ::testing::AssertionFailure() << "the samples heard differ";
  return ::testing::AssertionSuccess();
}

off_t FileSize(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? info.st_size : 0;
}

TEST(SoundHeard, TheFmodBackEndPlaysAWaveSampleForSample) {
  pzetest::DiskAudioCapture capture;
  pzetest::ScopedEnv allowed("PZE_NO_FMOD", nullptr);
  {
    CSoundManagerFMOD manager(nullptr);
    ASSERT_TRUE(manager.IsActive()) << manager.GetLastError();
    SoundLoader sounds(manager);
    CSound* sound = sounds.Load(PatternWave(kFrames));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetLength(), 68);
    manager.PlayAtVolume(sound, 255);
    ASSERT_TRUE(pzetest::WaitFor([&] { return !manager.IsPlaying(sound); }));
  }
  EXPECT_TRUE(HeardThePatternOnce(capture));
}

TEST(SoundHeard, TheWin32BackEndPlaysAWaveSampleForSample) {
  pzetest::DiskAudioCapture capture;
  {
    CSoundManagerWin32 manager(nullptr);
    SoundLoader sounds(manager);
    CSound* sound = sounds.Load(PatternWave(kFrames));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetLength(), 68);
    manager.Play(sound);
    ASSERT_TRUE(pzetest::WaitFor([&] { return !manager.IsPlaying(sound); }));
    manager.Stop(sound);  // closes the voice's device
  }
  EXPECT_TRUE(HeardThePatternOnce(capture));
}

// The voice gets no length with the image and goes by its headers: a cut
// file whose RIFF and "data" headers claim more than the sound holds must
// play what it holds, and not read on.
TEST(SoundHeard, AWin32WaveWhoseHeadersOverstateItsSizePlaysWhatItHolds) {
  pzetest::DiskAudioCapture capture;
  std::vector<uint8_t> wave = PatternWave(kFrames);
  ASSERT_EQ(std::string(wave.begin() + 36, wave.begin() + 40), "data");
  for (int i : {4, 5, 6, 7, 40, 41, 42}) wave[i] = 0x7F;
  {
    CSoundManagerWin32 manager(nullptr);
    SoundLoader sounds(manager);
    CSound* sound = sounds.Load(wave);
    ASSERT_NE(sound, nullptr);
    manager.Play(sound);
    ASSERT_TRUE(manager.IsPlaying(sound));
    ASSERT_TRUE(pzetest::WaitFor([&] { return !manager.IsPlaying(sound); }));
    manager.Stop(sound);
  }
  EXPECT_TRUE(HeardThePatternOnce(capture));
}

TEST(SoundHeard, AWin32LoopRepeatsUntilStopped) {
  pzetest::DiskAudioCapture capture;
  {
    CSoundManagerWin32 manager(nullptr);
    SoundLoader sounds(manager);
    CSound* sound = sounds.Load(PatternWave(kFrames));
    sound->SetLoop(true);
    manager.Play(sound);
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    const off_t wanted = FileSize(file) + 3 * kFrames * 4 + 4 * 2048 * 4;
    ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > wanted; }));
    EXPECT_TRUE(manager.IsPlaying(sound));
    manager.Stop(sound);
  }  // the manager closes the device
  const std::vector<int16_t> heard = capture.ReadSamples16();
  const std::vector<int16_t> pass = PatternSamples(kFrames);
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  ASSERT_GE(span.Size(), 3 * pass.size());
  for (size_t i = 0; i < 3 * pass.size(); ++i)
    ASSERT_EQ(heard[span.begin + i], pass[i % pass.size()]) << "sample " << i;
}

// Samples at other rates are converted whole: the end of the sound is heard
// too (the converter holds back its last frames).
TEST(SoundHeard, BothBackEndsPlayALowRateWaveForItsWholeLength) {
  for (bool fmod : {true, false}) {
    pzetest::DiskAudioCapture capture;
    pzetest::ScopedEnv allowed("PZE_NO_FMOD", nullptr);
    {
      std::unique_ptr<CSoundManager> manager;
      if (fmod)
        manager = std::make_unique<CSoundManagerFMOD>(nullptr);
      else
        manager = std::make_unique<CSoundManagerWin32>(nullptr);
      ASSERT_TRUE(manager->IsActive()) << manager->GetLastError();
      SoundLoader sounds(*manager);
      for (uint32_t rate : {8000u, 22050u}) {
        CSound* sound = sounds.Load(ToneWave(rate, 1, 16, rate / 10));
        ASSERT_NE(sound, nullptr);
        manager->Play(sound);
        ASSERT_TRUE(pzetest::WaitFor([&] { return !manager->IsPlaying(sound); }));
      }
    }
    // Two sounds of 100 ms each, one after the other (with what silence the
    // polling leaves between them).
    const std::vector<int16_t> heard = capture.ReadSamples16();
    size_t sound = 0;
    for (int16_t s : heard) sound += s != 0;
    EXPECT_NEAR(static_cast<double>(sound), 2 * 4410 * 2, 64) << (fmod ? "fmod" : "win32");
  }
}

// The game's choice at start-up: the FMOD back end, else the Win32 one.
TEST(SoundFallback, WithFmodDisabledTheWin32BackEndPlays) {
  pzetest::DiskAudioCapture capture;
  pzetest::ScopedEnv disabled("PZE_NO_FMOD", "1");
  CSoundManager* manager = new CSoundManagerFMOD(nullptr);
  if (!manager->IsActive()) {
    delete manager;
    manager = new CSoundManagerWin32(nullptr);
  }
  ASSERT_NE(dynamic_cast<CSoundManagerWin32*>(manager), nullptr);
  {
    SoundLoader sounds(*manager);
    CSound* sound = sounds.Load(PatternWave(kFrames));
    ASSERT_NE(sound, nullptr);
    manager->Play(sound);
    ASSERT_TRUE(pzetest::WaitFor([&] { return !manager->IsPlaying(sound); }));
    manager->Stop(sound);
  }
  delete manager;
  EXPECT_TRUE(HeardThePatternOnce(capture));
}

}  // namespace
}  // namespace soundtest
