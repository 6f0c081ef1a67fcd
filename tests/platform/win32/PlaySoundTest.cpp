#include <mmsystem.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/DiskAudio.h"
#include "support/SoundFixtures.h"

namespace {

constexpr UINT kPlay = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
constexpr uint32_t kFrames = 2500;

std::vector<int16_t> PatternSamples() { return pzetest::PatternSamples(kFrames); }
std::vector<uint8_t> PatternWave() { return pzetest::PatternWave(kFrames); }
std::vector<uint8_t> ToneWave(uint32_t frames) { return pzetest::ToneWave(22050, 1, 8, frames); }

LPCSTR Image(const std::vector<uint8_t>& wave) { return reinterpret_cast<LPCSTR>(wave.data()); }

// True while the voice plays: the query answers FALSE then.
bool Plays() { return !sndPlaySoundA(nullptr, SND_NODEFAULT | SND_NOSTOP); }

class PlaySound : public ::testing::Test {
 protected:
  void TearDown() override { sndPlaySoundA(nullptr, SND_NODEFAULT); }
  pzetest::ScopedEnv dummyDriver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(PlaySound, StopEndsTheSoundThatPlays) {
  const std::vector<uint8_t> wave = ToneWave(64);
  ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay | SND_LOOP));
  EXPECT_TRUE(Plays());
  EXPECT_TRUE(sndPlaySoundA(nullptr, SND_NODEFAULT));
  EXPECT_FALSE(Plays());
}

TEST_F(PlaySound, AOneShotSoundEnds) {
  const std::vector<uint8_t> wave = ToneWave(64);
  ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay));
  EXPECT_TRUE(pzetest::WaitFor([] { return !Plays(); }));
}

TEST_F(PlaySound, ASynchronousPlayReturnsWhenTheSoundHasEnded) {
  const std::vector<uint8_t> wave = ToneWave(256);
  ASSERT_TRUE(sndPlaySoundA(Image(wave), SND_NODEFAULT | SND_MEMORY));
  EXPECT_FALSE(Plays());
}

TEST_F(PlaySound, NoStopLeavesAPlayingSoundAlone) {
  const std::vector<uint8_t> looping = ToneWave(64);
  const std::vector<uint8_t> other = ToneWave(128);
  ASSERT_TRUE(sndPlaySoundA(Image(looping), kPlay | SND_LOOP));
  EXPECT_FALSE(sndPlaySoundA(Image(other), kPlay | SND_NOSTOP));
  EXPECT_FALSE(sndPlaySoundA(nullptr, SND_NODEFAULT | SND_NOSTOP));
  EXPECT_TRUE(Plays());
  // A new sound without the flag replaces the looping one, which is gone.
  ASSERT_TRUE(sndPlaySoundA(Image(other), kPlay));
  EXPECT_TRUE(pzetest::WaitFor([] { return !Plays(); }));
  EXPECT_TRUE(sndPlaySoundA(Image(other), kPlay | SND_NOSTOP));
}

TEST_F(PlaySound, RefusesWhatItCannotPlay) {
  const std::vector<uint8_t> wave = ToneWave(64);
  std::vector<uint8_t> notWave(64, 0x41);
  std::vector<uint8_t> riffOfNothing = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_FALSE(sndPlaySoundA(Image(notWave), kPlay));
  EXPECT_FALSE(sndPlaySoundA(Image(riffOfNothing), kPlay));
  EXPECT_FALSE(sndPlaySoundA("SystemExclamation", SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(sndPlaySoundA(Image(wave), SND_NODEFAULT | SND_MEMORY | SND_LOOP));  // never ends
  const std::vector<uint8_t> absurdRate = pzetest::ToneWave(16'078'370, 1, 8, 64);
  EXPECT_FALSE(sndPlaySoundA(Image(absurdRate), kPlay));
  EXPECT_FALSE(Plays());
}

TEST(PlaySoundNoDevice, FailsWhenNoAudioDeviceCanBeOpened) {
  pzetest::ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
  const std::vector<uint8_t> wave = ToneWave(64);
  EXPECT_FALSE(sndPlaySoundA(Image(wave), kPlay));
  EXPECT_FALSE(Plays());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

class PlaySoundHeard : public ::testing::Test {
 protected:
  std::vector<int16_t> Heard() {
    sndPlaySoundA(nullptr, SND_NODEFAULT);  // closes the device, flushing the file
    return capture_.ReadSamples16();
  }
  pzetest::DiskAudioCapture capture_;
};

TEST_F(PlaySoundHeard, AWaveReachesTheDeviceSampleForSample) {
  const std::vector<uint8_t> wave = PatternWave();
  ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay));
  ASSERT_TRUE(pzetest::WaitFor([] { return !Plays(); }));
  const std::vector<int16_t> heard = Heard();
  const std::vector<int16_t> expected = PatternSamples();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  ASSERT_EQ(span.Size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin() + span.begin));
}

off_t FileSize(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? info.st_size : 0;
}

TEST_F(PlaySoundHeard, ALoopRepeatsWithoutAGapUntilStopped) {
  const std::vector<uint8_t> wave = PatternWave();
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay | SND_LOOP));
  const off_t wanted = FileSize(file) + 3 * kFrames * 4 + 4 * 2048 * 4;
  ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > wanted; }));
  EXPECT_TRUE(Plays());
  const std::vector<int16_t> heard = Heard();
  const std::vector<int16_t> pass = PatternSamples();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  ASSERT_GE(span.Size(), 3 * pass.size());
  for (size_t i = 0; i < 3 * pass.size(); ++i)
    ASSERT_EQ(heard[span.begin + i], pass[i % pass.size()]) << "sample " << i;
}

}  // namespace
