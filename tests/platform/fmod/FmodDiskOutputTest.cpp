// What the mixer actually sends to the audio device, captured with SDL's
// disk driver.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

constexpr uint32_t kFrames = 3000;

// 16-bit stereo at the mixer's own format: nothing is resampled, so the
// device must receive these very samples.
std::vector<int16_t> PatternSamples() { return pzetest::PatternSamples(kFrames); }
std::vector<uint8_t> PatternWave() { return pzetest::PatternWave(kFrames); }

class FmodDiskOutput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FSOUND_Init(44100, 8, 0)); }
  void TearDown() override { FSOUND_Close(); }

  // Closes the device (which flushes the file) and returns what it played.
  std::vector<int16_t> Heard() {
    FSOUND_Close();
    return capture_.ReadSamples16();
  }

  pzetest::DiskAudioCapture capture_;
};

TEST_F(FmodDiskOutput, APlayedWaveReachesTheDeviceSampleForSample) {
  const std::vector<uint8_t> wave = PatternWave();
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, Bytes(wave), 0x8031, Size(wave));
  ASSERT_NE(sample, nullptr);
  const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
  ASSERT_GE(channel, 0);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 255));
  ASSERT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(channel); }));
  FSOUND_Sample_Free(sample);

  const std::vector<int16_t> heard = Heard();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  const std::vector<int16_t> expected = PatternSamples();
  ASSERT_EQ(span.Size(), expected.size());
  EXPECT_EQ(span.begin % 2, 0u);  // starts on a whole frame
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin() + span.begin));
}

TEST_F(FmodDiskOutput, TheMasterVolumeScalesEverySample) {
  FSOUND_SetSFXMasterVolume(128);  // half: the mixer's 64 of 128
  const std::vector<uint8_t> wave = PatternWave();
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, Bytes(wave), 0x8031, Size(wave));
  const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
  ASSERT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(channel); }));
  FSOUND_Sample_Free(sample);

  const std::vector<int16_t> heard = Heard();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  std::vector<int16_t> expected = PatternSamples();
  for (int16_t& s : expected) s = static_cast<int16_t>(s * 64 / 128);
  ASSERT_EQ(span.Size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin() + span.begin));
}

TEST_F(FmodDiskOutput, AtMasterVolumeZeroNothingIsHeard) {
  FSOUND_SetSFXMasterVolume(0);
  const std::vector<uint8_t> wave = PatternWave();
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, Bytes(wave), 0x8031, Size(wave));
  const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
  ASSERT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(channel); }));
  FSOUND_Sample_Free(sample);
  EXPECT_EQ(pzetest::FindSound(Heard()).Size(), 0u);
}

off_t FileSize(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? info.st_size : 0;
}

TEST_F(FmodDiskOutput, ALoopingSampleRepeatsWithoutAGap) {
  const std::vector<uint8_t> wave = PatternWave();
  FSOUND_SAMPLE* sample =
      FSOUND_Sample_Load(-1, Bytes(wave), 0x8000 | FSOUND_LOOP_NORMAL, Size(wave));
  const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
  ASSERT_GE(channel, 0);
  // Let the device write three passes and a few buffers more.
  const off_t wanted = FileSize(getenv("SDL_DISKAUDIOFILE")) + 3 * kFrames * 4 + 4 * 2048 * 4;
  ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(getenv("SDL_DISKAUDIOFILE")) > wanted; }));
  EXPECT_TRUE(FSOUND_IsPlaying(channel));
  FSOUND_Sample_Free(sample);

  const std::vector<int16_t> heard = Heard();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  const std::vector<int16_t> pass = PatternSamples();
  ASSERT_GE(span.Size(), 3 * pass.size());
  for (size_t i = 0; i < 3 * pass.size(); ++i)
    ASSERT_EQ(heard[span.begin + i], pass[i % pass.size()]) << "sample " << i;
}

// The song is heard, and heard again: songs loop until stopped.
TEST_F(FmodDiskOutput, AMidiSongIsHeardThroughTheSoundFontOverAndOver) {
  std::vector<uint8_t> midi = OneNoteMidi(240);  // a quarter second at 120 bpm
  FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(midi.data(), Size(midi));
  ASSERT_NE(song, nullptr);
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  const off_t start = FileSize(file);
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > start + 44100 * 4; }));
  EXPECT_TRUE(FMUSIC_IsPlaying(song));
  FMUSIC_FreeSong(song);

  const std::vector<int16_t> heard = Heard();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  EXPECT_GT(span.Size(), 44100u * 2 * 6 / 10);  // more than two passes
  int peak = 0;
  for (int16_t s : heard) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 500);
}

}  // namespace
}  // namespace fmodtest
