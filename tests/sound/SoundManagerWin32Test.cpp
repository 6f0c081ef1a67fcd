/*
 * Tests of CSoundManagerWin32, which loads only WAVE images and plays them on a single voice
 * shared by every sound. Its fixture frees the loaded sounds and stops that voice after each test.
 * A parameterised table checks that a wave's length comes from walking its RIFF chunks inside the
 * given bytes, and the other tests show the voice is per manager rather than per sound.
 */
#include <mmsystem.h>

#include "SoundTestSupport.h"
#include "sound/CSoundManagerWin32.h"

namespace soundtest {
namespace {

class Win32Manager : public ::testing::Test {
 protected:
  void TearDown() override {
    sounds_.FreeAll();
    // Passing null to sndPlaySoundA stops whatever sound the voice is playing, so a looping sound
    // cannot outlive its test.
    sndPlaySoundA(nullptr, SND_NODEFAULT);
  }

  pzetest::ScopedEnv dummyDriver_{"SDL_AUDIODRIVER", "dummy"};
  CSoundManagerWin32 manager_{nullptr};
  SoundLoader sounds_{manager_};
};

TEST_F(Win32Manager, IsActiveWithFixedMasterVolume) {
  EXPECT_TRUE(manager_.IsActive());
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");
  manager_.SetMasterVolume(50);
  // The master volume is fixed: whatever is set, 100 is read back.
  EXPECT_EQ(manager_.GetMasterVolume(), 100);
}

TEST_F(Win32Manager, LoadsWaveOnly) {
  EXPECT_NE(sounds_.Load(ToneWave(22050, 1, 8, 100)), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");

  // MIDI is refused both as a bare "MThd" file and wrapped in RIFF with an RMID form type, with
  // the same error.
  EXPECT_EQ(sounds_.Load(OneNoteMidi()), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Can't handle MIDI just yet.");
  std::vector<uint8_t> riffMidi = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'};
  EXPECT_EQ(sounds_.Load(riffMidi), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Can't handle MIDI just yet.");

  // Compressed or other audio gives no sound, and no error either.
  EXPECT_EQ(sounds_.Load(Aiff44100Stereo(100)), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");
  EXPECT_EQ(sounds_.Load({0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0}), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");

  EXPECT_EQ(manager_.Load(nullptr), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Invalid data source");
}

// Copies the image and resizes it; cutting below the header is how the incomplete-chunk rows are
// made.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct LengthCase {
  const char* name;
  std::vector<uint8_t> wave;
  int lengthMs;
};

std::vector<LengthCase> LengthCases() {
  // The 26-byte chunk is even, while the 7-byte one needs a pad byte, so the walk must step 8
  // bytes past its data to find the next chunk.
  const std::vector<uint8_t> list(26, 'x');
  const std::vector<uint8_t> odd(7, 'y');
  std::vector<uint8_t> dataFirst = pzpack::WriteWave({44100, 1, 8}, std::vector<uint8_t>(4410, 1));
  // Move "data" in front of "fmt ": the walk looks for "data" only after "fmt ".
  std::vector<uint8_t> swapped(dataFirst.begin(), dataFirst.begin() + 12);
  // The bytes at 12 to 36 are the format chunk and those from 36 on are the data chunk; copying
  // them in the other order puts data first.
  swapped.insert(swapped.end(), dataFirst.begin() + 36, dataFirst.end());
  swapped.insert(swapped.end(), dataFirst.begin() + 12, dataFirst.begin() + 36);
  // 88,200 data bytes at 44,100 bytes per second last 2,000 ms; 11,025 at 22,050 last 500 ms.
  // Cutting to 44 + 44,100 bytes keeps a 44-byte header and half the data, 1,000 ms; a cut at 30
  // ends inside the format chunk and one at 36 leaves no data chunk, and these, data before format
  // and a zero rate each give 0 ms yet still load.
  return {
      {"TwoSeconds", WaveOfSize(88200), 2000},
      {"ListChunkBetween", WaveOfSize(88200, 44100, {{"LIST", list}}), 2000},
      {"OddChunkIsPadded", WaveOfSize(88200, 44100, {{"junk", odd}}), 2000},
      {"OtherRate", WaveOfSize(11025, 22050), 500},
      {"TruncatedDataCountsWhatIsThere", Cut(WaveOfSize(88200), 44 + 44100), 1000},
      {"CutInsideTheFormatChunk", Cut(WaveOfSize(88200), 30), 0},
      {"NoDataChunk", Cut(WaveOfSize(88200), 36), 0},
      {"DataBeforeFormat", swapped, 0},
      {"NoBytesPerSecond", pzpack::WriteWave({0, 1, 8}, std::vector<uint8_t>(100, 1)), 0},
  };
}

class Win32WaveLength : public Win32Manager, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(Win32WaveLength, WalksTheChunksWithinTheBytes) {
  CSound* sound = sounds_.Load(GetParam().wave);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetLength(), GetParam().lengthMs);
}

INSTANTIATE_TEST_SUITE_P(Waves, Win32WaveLength, ::testing::ValuesIn(LengthCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32Manager, SoundsKnowNoVolumeAndNoPlayingState) {
  CSound* sound = sounds_.Load(ToneWave(22050, 1, 8, 64));
  sound->SetVolume(200);
  EXPECT_EQ(sound->GetVolume(), 0);
  EXPECT_FALSE(sound->IsLooping());
  sound->SetLoop(true);
  EXPECT_TRUE(sound->IsLooping());
  manager_.PlayAtVolume(sound, 100);
  // The sound itself reports false, while the manager asks the shared voice and reports true.
  EXPECT_FALSE(sound->IsPlaying());        // the sound cannot tell
  EXPECT_TRUE(manager_.IsPlaying(sound));  // the manager asks the voice
}

TEST_F(Win32Manager, StoppingOneSoundStopsWhicheverPlays) {
  CSound* playing = sounds_.Load(ToneWave(22050, 1, 8, 64));
  CSound* other = sounds_.Load(ToneWave(22050, 1, 8, 64));
  playing->SetLoop(true);
  manager_.Play(playing);
  // other never played, yet the manager answers true because the voice is busy, and stopping other
  // ends the looping sound.
  ASSERT_TRUE(manager_.IsPlaying(other));  // any sound plays
  manager_.Stop(other);
  EXPECT_FALSE(manager_.IsPlaying(playing));
}

TEST_F(Win32Manager, AOneShotSoundEnds) {
  CSound* once = sounds_.Load(ToneWave(22050, 1, 8, 64));
  manager_.Play(once);
  EXPECT_TRUE(pzetest::WaitFor([&] { return !manager_.IsPlaying(once); }));
}

// A looping sound that is destroyed while it plays must not go on forever.
TEST_F(Win32Manager, FreeingTheSoundThatPlaysStopsIt) {
  // Loaded straight through the manager, not the loader, because the test frees it itself and the
  // loader would free it again at teardown.
  CSound* looping = manager_.Load(Source(ToneWave(22050, 1, 8, 64)).get());
  CSound* other = sounds_.Load(ToneWave(22050, 1, 8, 64));
  looping->SetLoop(true);
  manager_.Play(looping);
  manager_.Free(looping);
  EXPECT_FALSE(manager_.IsPlaying(other));
  // Freeing a sound that is not the one playing leaves the voice alone.
  other->SetLoop(true);
  manager_.Play(other);
  manager_.Free(manager_.Load(Source(ToneWave(22050, 1, 8, 64)).get()));
  EXPECT_TRUE(manager_.IsPlaying(other));
}

TEST_F(Win32Manager, NullSoundsAreIgnored) {
  manager_.Play(nullptr);
  manager_.PlayAtVolume(nullptr, 10);
  manager_.Stop(nullptr);
  EXPECT_FALSE(manager_.IsPlaying(nullptr));
  manager_.Free(nullptr);
  manager_.Update();
}

}  // namespace
}  // namespace soundtest
