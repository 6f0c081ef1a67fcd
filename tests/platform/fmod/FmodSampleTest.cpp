#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

using FmodSample = OpenMixer;

struct LengthCase {
  uint32_t rate;
  uint16_t channels, bits;
  uint32_t frames;
};

class FmodSampleLength : public OpenMixer, public ::testing::WithParamInterface<LengthCase> {};

// Length and default frequency come from the WAVE itself, not from the
// mixer's 44,100 Hz stereo format the sample is converted to.
TEST_P(FmodSampleLength, ReportsFramesAndRateOfTheWave) {
  const LengthCase c = GetParam();
  FSOUND_SAMPLE* sample = LoadSample(ToneWave(c.rate, c.channels, c.bits, c.frames));
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(FSOUND_Sample_GetLength(sample), c.frames);
  int frequency = 0, volume = 0;
  ASSERT_TRUE(FSOUND_Sample_GetDefaults(sample, &frequency, &volume, nullptr, nullptr));
  EXPECT_EQ(frequency, static_cast<int>(c.rate));
  EXPECT_EQ(volume, 255);
}

INSTANTIATE_TEST_SUITE_P(Formats, FmodSampleLength,
                         ::testing::Values(LengthCase{44100, 2, 16, 4410},
                                           LengthCase{22050, 1, 8, 11025},
                                           LengthCase{8000, 1, 16, 801},
                                           LengthCase{96000, 2, 8, 9600}),
                         [](const auto& info) {
                           const LengthCase& c = info.param;
                           return "Rate" + std::to_string(c.rate) + "Channels" +
                                  std::to_string(c.channels) + "Bits" + std::to_string(c.bits);
                         });

TEST_F(FmodSample, RefusesWhatIsNotAWaveImageInMemory) {
  const std::vector<uint8_t> wave = ToneWave(44100, 1, 16, 100);
  std::vector<uint8_t> garbage(200, 0x5A);
  std::vector<uint8_t> headerOnly = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(LoadSample(garbage), nullptr);
  EXPECT_EQ(LoadSample(headerOnly), nullptr);
  EXPECT_EQ(FSOUND_Sample_Load(-1, Bytes(wave), 0x8031, 0), nullptr);
  // Without FSOUND_LOADMEMORY the pointer would be a file name.
  EXPECT_EQ(FSOUND_Sample_Load(-1, Bytes(wave), FSOUND_LOOP_OFF, Size(wave)), nullptr);
}

TEST_F(FmodSample, LoopModeDecidesWhetherLaterPlaysRepeat) {
  FSOUND_SAMPLE* sample = LoadSample(ToneWave(44100, 1, 16, 64));
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(FSOUND_Sample_SetLoopMode(sample, FSOUND_LOOP_NORMAL));
  const int looping = FSOUND_PlaySound(FSOUND_FREE, sample);
  ASSERT_GE(looping, 0);
  EXPECT_TRUE(FSOUND_Sample_SetLoopMode(sample, FSOUND_LOOP_OFF));
  const int once = FSOUND_PlaySound(FSOUND_FREE, sample);
  ASSERT_GE(once, 0);
  EXPECT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(once); }));
  // The looping play started first: had it not looped, it would have ended
  // no later than the second one. Changing the mode did not touch it.
  EXPECT_TRUE(FSOUND_IsPlaying(looping));
  EXPECT_FALSE(FSOUND_Sample_SetLoopMode(sample, 0));
}

// A cut file whose "data" header claims almost 4 GB: the decoder must be
// given only the bytes that are there.
TEST_F(FmodSample, ACutWaveLoadsTheFramesItHolds) {
  std::vector<uint8_t> wave = ToneWave(8000, 1, 8, 400);
  wave.resize(wave.size() - 100);
  for (int i : {4, 5, 6, 7, 40, 41, 42, 43}) wave[i] = 0xF7;
  FSOUND_SAMPLE* sample = LoadSample(wave);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(FSOUND_Sample_GetLength(sample), 300u);
}

TEST_F(FmodSample, RefusesRatesOutsideWhatThePlatformPlays) {
  EXPECT_EQ(LoadSample(ToneWave(16'078'370, 1, 8, 64)), nullptr);
  EXPECT_EQ(LoadSample(ToneWave(99, 1, 8, 64)), nullptr);
  EXPECT_NE(LoadSample(ToneWave(100, 1, 8, 64)), nullptr);
  EXPECT_NE(LoadSample(ToneWave(768'000, 1, 8, 64)), nullptr);
}

// At 100 Hz a sample takes 441 times as many frames once converted, in
// 16-bit stereo: 152,175 frames would need more than 256 MiB.
TEST_F(FmodSample, RefusesASampleThatWouldTakeTooMuchMemoryConverted) {
  EXPECT_EQ(LoadSample(ToneWave(100, 1, 8, 200'000)), nullptr);
  EXPECT_EQ(LoadSample(ToneWave(100, 1, 8, 152'175)), nullptr);
  FSOUND_SAMPLE* sample = LoadSample(ToneWave(100, 1, 8, 1'500));
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(FSOUND_Sample_GetLength(sample), 1'500u);
}

TEST(FmodSampleClosed, NothingLoadsBeforeInit) {
  const std::vector<uint8_t> wave = ToneWave(44100, 1, 16, 100);
  EXPECT_EQ(FSOUND_Sample_Load(-1, Bytes(wave), 0x8031, Size(wave)), nullptr);
  EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
  EXPECT_EQ(FSOUND_Sample_GetLength(nullptr), 0u);
}

}  // namespace
}  // namespace fmodtest
