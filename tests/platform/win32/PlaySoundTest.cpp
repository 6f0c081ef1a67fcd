/*
 * Drives sndPlaySoundA, which plays a RIFF wave image handed over in memory on an SDL audio
 * device, and checks both its answers and the samples that reach the device. The PlaySound fixture
 * runs on SDL's dummy driver and closes the device after each test. PlaySoundHeard captures the
 * device's output through the disk driver, whose file is read back once the device is closed.
 * Plays() queries the single voice. Tests that need a sound to have ended poll with WaitFor before
 * they judge what was heard.
 */
#include <mmsystem.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "support/DiskAudio.h"
#include "support/SoundFixtures.h"

namespace {

// Asynchronous, from a memory image, and with no default sound to fall back on, so a refused image
// makes the call answer FALSE instead of playing something else.
constexpr UINT kPlay = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
constexpr uint32_t kFrames = 2500;

std::vector<int16_t> PatternSamples() { return pzetest::PatternSamples(kFrames); }
std::vector<uint8_t> PatternWave() { return pzetest::PatternWave(kFrames); }
// Mono 8-bit at 22,050 Hz: 64 frames last about 2.9 ms, so the one-shot sounds end quickly.
std::vector<uint8_t> ToneWave(uint32_t frames) { return pzetest::ToneWave(22050, 1, 8, frames); }

// With SND_MEMORY, the string argument is the address of the wave image itself.
LPCSTR Image(const std::vector<uint8_t>& wave) { return reinterpret_cast<LPCSTR>(wave.data()); }

// True while the voice plays: the query answers FALSE then.
bool Plays() { return !sndPlaySoundA(nullptr, SND_NODEFAULT | SND_NOSTOP); }

class PlaySound : public ::testing::Test {
 protected:
  // Closing the device after each test makes the next test open it afresh under its own driver
  // setting.
  void TearDown() override { PzePlaySound_CloseDevice(); }
  // A member, so SDL_AUDIODRIVER names the dummy driver before the test body opens the device.
  pzetest::ScopedEnv dummyDriver_{"SDL_AUDIODRIVER", "dummy"};
};

// A looping sound plays until a null sound without SND_NOSTOP stops it, and that stop answers
// TRUE.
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

// Without SND_ASYNC the call returns only after the 256 frames (about 11.6 ms) have played.
TEST_F(PlaySound, ASynchronousPlayReturnsWhenTheSoundHasEnded) {
  const std::vector<uint8_t> wave = ToneWave(256);
  ASSERT_TRUE(sndPlaySoundA(Image(wave), SND_NODEFAULT | SND_MEMORY));
  EXPECT_FALSE(Plays());
}

TEST_F(PlaySound, NoStopLeavesAPlayingSoundAlone) {
  const std::vector<uint8_t> looping = ToneWave(64);
  const std::vector<uint8_t> other = ToneWave(128);
  ASSERT_TRUE(sndPlaySoundA(Image(looping), kPlay | SND_LOOP));
  // While the loop plays, SND_NOSTOP makes a new sound, and a stop as well, answer FALSE and leave
  // the loop alone.
  EXPECT_FALSE(sndPlaySoundA(Image(other), kPlay | SND_NOSTOP));
  EXPECT_FALSE(sndPlaySoundA(nullptr, SND_NODEFAULT | SND_NOSTOP));
  EXPECT_TRUE(Plays());
  // A new sound without the flag replaces the looping one, which is gone.
  ASSERT_TRUE(sndPlaySoundA(Image(other), kPlay));
  EXPECT_TRUE(pzetest::WaitFor([] { return !Plays(); }));
  // Once the replacing sound has ended, SND_NOSTOP no longer stands in the way.
  EXPECT_TRUE(sndPlaySoundA(Image(other), kPlay | SND_NOSTOP));
}

TEST_F(PlaySound, RefusesWhatItCannotPlay) {
  const std::vector<uint8_t> wave = ToneWave(64);
  std::vector<uint8_t> notWave(64, 0x41);
  // The RIFF size of 4 covers only the "WAVE" tag, so there is neither a format chunk nor a data
  // chunk.
  std::vector<uint8_t> riffOfNothing = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_FALSE(sndPlaySoundA(Image(notWave), kPlay));
  EXPECT_FALSE(sndPlaySoundA(Image(riffOfNothing), kPlay));
  EXPECT_FALSE(sndPlaySoundA("SystemExclamation", SND_ASYNC | SND_NODEFAULT));
  // A synchronous loop would never return, so it is refused.
  EXPECT_FALSE(sndPlaySoundA(Image(wave), SND_NODEFAULT | SND_MEMORY | SND_LOOP));  // never ends
  const std::vector<uint8_t> absurdRate = pzetest::ToneWave(16'078'370, 1, 8, 64);
  EXPECT_FALSE(sndPlaySoundA(Image(absurdRate), kPlay));
  EXPECT_FALSE(Plays());
}

// A driver that cannot be opened makes play fail and leaves SDL's audio subsystem uninitialised
// afterwards.
TEST(PlaySoundNoDevice, FailsWhenNoAudioDeviceCanBeOpened) {
  pzetest::ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
  const std::vector<uint8_t> wave = ToneWave(64);
  EXPECT_FALSE(sndPlaySoundA(Image(wave), kPlay));
  EXPECT_FALSE(Plays());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Answers 0 when stat fails, for instance before the disk file exists.
off_t FileSize(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? info.st_size : 0;
}

class PlaySoundHeard : public ::testing::Test {
 protected:
  // The device is closed afterwards, so call this only when nothing more needs to play.
  std::vector<int16_t> Heard() {
    PzePlaySound_CloseDevice();  // flushes the file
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
  // FindSound marks the non-silent span, which must match the pattern in length and in every
  // sample.
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  ASSERT_EQ(span.Size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin() + span.begin));
}

// The device writes its file anew each time it opens: both sounds are in
// it only when the device stayed open between them, through a stop.
TEST_F(PlaySoundHeard, TheDeviceStaysOpenFromOneSoundToTheNext) {
  const std::vector<uint8_t> wave = PatternWave();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay));
    ASSERT_TRUE(pzetest::WaitFor([] { return !Plays(); }));
    ASSERT_TRUE(sndPlaySoundA(nullptr, SND_NODEFAULT));
  }
  const std::vector<int16_t> heard = Heard();
  const std::vector<int16_t> pass = PatternSamples();
  auto found = heard.begin();
  int passes = 0;
  // Each search resumes past the previous match, so the count holds only non-overlapping passes:
  // two means the file kept both plays.
  while ((found = std::search(found, heard.end(), pass.begin(), pass.end())) != heard.end()) {
    ++passes;
    found += pass.size();
  }
  EXPECT_EQ(passes, 2);
}

// The stretches of sound in what was heard, apart where at least 64 samples
// in a row are silent.
std::vector<size_t> SoundLengths(const std::vector<int16_t>& heard) {
  std::vector<size_t> lengths;
  size_t begin = 0, zeros = 0;
  bool inSound = false;
  // Runs one position past the end and treats it as silence, so a sound that reaches the end is
  // still closed.
  for (size_t i = 0; i <= heard.size(); ++i) {
    const bool silent = i == heard.size() || heard[i] == 0;
    if (!silent) {
      if (!inSound) begin = i;
      inSound = true;
      zeros = 0;
    } else if (inSound && (++zeros >= 64 || i == heard.size())) {
      // At the 64th zero in a row, i - zeros + 1 is one past the last sound sample. For example,
      // with sound at 10..19 and zeros from 20, i = 83 gives 83 - 64 + 1 - 10 = 10.
      lengths.push_back(i - zeros + 1 - begin);
      inSound = false;
    }
  }
  return lengths;
}

// Sounds of other rates are converted on the one device as they play: each
// lasts as long at the device's 44,100 Hz as at its own rate.
TEST_F(PlaySoundHeard, SoundsOfAnyRateAreConvertedForTheOneDevice) {
  const uint32_t rates[] = {8000, 100, 11025, 22050, 44100};
  for (uint32_t rate : rates) {
    // rate / 10 frames make 0.1 s at any rate, which is 4,410 device frames of two samples each,
    // the 8,820 checked below.
    const std::vector<uint8_t> wave = pzetest::ToneWave(rate, 1, 16, rate / 10);
    ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay)) << rate;
    ASSERT_TRUE(pzetest::WaitFor([] { return !Plays(); })) << rate;
    // 20 ms is 882 frames of silence, well over the 64 zero samples that SoundLengths needs to
    // split two sounds.
    SDL_Delay(20);  // silence between the sounds
  }
  const std::vector<size_t> lengths = SoundLengths(Heard());
  ASSERT_EQ(lengths.size(), std::size(rates));
  for (size_t i = 0; i < lengths.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(lengths[i]), 4410 * 2, 8) << rates[i] << " Hz";
  }
}

// A loop at a low rate repeats on the device without a gap, converted as it
// goes, and stopping it does not wait for the device.
TEST_F(PlaySoundHeard, ALowRateLoopGoesOnUntilStopped) {
  // Ten frames at 100 Hz: a 0.1 s wave that the device must convert on every repeat.
  const std::vector<uint8_t> wave = pzetest::ToneWave(100, 1, 16, 10);
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay | SND_LOOP));
  // The file must grow by 0.3 s at 4 bytes per frame (52,920 bytes) plus 4 × 2048 × 4 = 32,768
  // bytes more.
  const off_t wanted = FileSize(file) + 44100 * 4 * 3 / 10 + 4 * 2048 * 4;
  ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > wanted; }));
  EXPECT_TRUE(Plays());
  ASSERT_TRUE(sndPlaySoundA(nullptr, SND_NODEFAULT));
  EXPECT_FALSE(Plays());
  const std::vector<size_t> lengths = SoundLengths(Heard());
  // A single stretch means that no 64-sample silence broke the loop. It must exceed 0.3 s of
  // two-channel samples (26,460).
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_GT(lengths[0], 44100u * 2 * 3 / 10);
}

TEST_F(PlaySoundHeard, ALoopRepeatsWithoutAGapUntilStopped) {
  const std::vector<uint8_t> wave = PatternWave();
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  ASSERT_TRUE(sndPlaySoundA(Image(wave), kPlay | SND_LOOP));
  // Three passes at 4 bytes per frame are 30,000 bytes, plus the same 32,768 bytes of margin.
  const off_t wanted = FileSize(file) + 3 * kFrames * 4 + 4 * 2048 * 4;
  ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > wanted; }));
  EXPECT_TRUE(Plays());
  const std::vector<int16_t> heard = Heard();
  const std::vector<int16_t> pass = PatternSamples();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  ASSERT_GE(span.Size(), 3 * pass.size());
  // Indexing the pattern modulo its length checks that three passes follow one another with no
  // sample lost or inserted.
  for (size_t i = 0; i < 3 * pass.size(); ++i)
    ASSERT_EQ(heard[span.begin + i], pass[i % pass.size()]) << "sample " << i;
}

}  // namespace
