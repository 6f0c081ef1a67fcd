// What the mixer actually sends to the audio device, captured with SDL's
// disk driver.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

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

  void ExpectNoPause(std::vector<uint8_t> midi, int fed, int heardSeconds);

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

// The longest run of silence in the samples, in frames of stereo.
size_t LongestSilence(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  size_t longest = 0, run = 0;
  for (size_t i = begin; i + 1 < end; i += 2) {
    run = std::abs(samples[i]) < 30 && std::abs(samples[i + 1]) < 30 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Plays the song until `fed` seconds of sound reach the device; then, from
// its first sound on, the first `heard` seconds have no quarter of a second
// of silence.
void FmodDiskOutput::ExpectNoPause(std::vector<uint8_t> midi, int fed, int heardSeconds) {
  FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(midi.data(), Size(midi));
  ASSERT_NE(song, nullptr);
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  const off_t start = FileSize(file);
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > start + fed * 44100 * 4; }));
  EXPECT_TRUE(FMUSIC_IsPlaying(song));
  FMUSIC_FreeSong(song);

  const std::vector<int16_t> heard = Heard();
  const pzetest::SoundSpan span = pzetest::FindSound(heard);
  const size_t samples = static_cast<size_t>(heardSeconds) * 44100 * 2;
  ASSERT_GT(heard.size(), span.begin + samples);
  EXPECT_LT(LongestSilence(heard, span.begin, span.begin + samples), 44100u / 4);
}

// A tune starts again where its last note ends, as the mixer's loop does it,
// not after the two seconds the synthesizer waits before it calls a song
// finished.
TEST_F(FmodDiskOutput, ATuneStartsAgainWhereItEndsWithoutAPause) {
  ExpectNoPause(DemoTune(), 8, 6);  // a tune of 1.5 s
}

// Eight notes of half a second, then a Set Tempo of a microsecond a beat as
// the last event, which changes nothing heard: the song lasts 4 s as the
// synthesizer plays it, so the mixer's loop starts it again where it ends,
// not the end hook 2 s after its sound has faded.
TEST_F(FmodDiskOutput, ASongEndingOnAFastTempoStartsAgainWithoutAPause) {
  std::vector<uint8_t> events;
  for (int i = 0; i < 8; ++i) events.insert(events.end(), {0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00});
  events.insert(events.end(), {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                               'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(events.size())};
  midi.insert(midi.end(), events.begin(), events.end());
  ExpectNoPause(midi, 11, 9);
}

// A song with no time in it (no track at all) is one the mixer's loop would
// start again for ever in one pass, holding the mixer: it is started again
// each time the synthesizer ends it, two seconds after its end, and the
// device goes on being fed.
TEST_F(FmodDiskOutput, ASongOfNoLengthPlaysOnWithoutHoldingTheMixer) {
  std::vector<uint8_t> midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 1, 0xE0};
  FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(midi.data(), Size(midi));
  ASSERT_NE(song, nullptr);
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  const off_t start = FileSize(file);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  const bool fed = pzetest::WaitFor([&] { return FileSize(file) > start + 7 * 44100 * 4; });
  const bool playing = FMUSIC_IsPlaying(song);
  EXPECT_TRUE(FMUSIC_StopSong(song));
  EXPECT_FALSE(FMUSIC_IsPlaying(song));
  FMUSIC_FreeSong(song);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(fed) << "seven seconds of sound reach the device";
  EXPECT_TRUE(playing) << "started again after the synthesizer ended it";
}

// A song that ends before a pass of it was mixed would be started again in
// the same pass for ever: it is not started again, and a line says so.
TEST_F(FmodDiskOutput, ASongThatEndsBeforeItIsHeardIsNotStartedAgain) {
  std::vector<uint8_t> wave = ToneWave(44100, 1, 16, 1);  // a song of one frame
  FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(wave.data(), Size(wave));
  ASSERT_NE(song, nullptr);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  EXPECT_TRUE(pzetest::WaitFor([&] { return !FMUSIC_IsPlaying(song); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "pze: a song ended as soon as it started, and is not started again\n");
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  const off_t now = FileSize(file);
  EXPECT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > now + 44100 * 4; }))
      << "the device goes on being fed";
  EXPECT_TRUE(FMUSIC_StopSong(song));
  FMUSIC_FreeSong(song);
}

// A format-1 tune of the tracks given, each the same note of half a second.
std::vector<uint8_t> TuneOfTracks(int tracks) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(tracks), 0x01, 0xE0};
  for (int t = 0; t < tracks; ++t) {
    const uint8_t events[] = {0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, sizeof events});
    file.insert(file.end(), std::begin(events), std::end(events));
  }
  return file;
}

// Each time a tune of many tracks starts again, the synthesizer's event
// queue overflows and it warns once for each event it drops: a few of those
// lines reach stderr, not tens of thousands a second.
TEST_F(FmodDiskOutput, ATuneOfManyTracksLeavesOnlyAFewOfTheSynthesizersWarnings) {
  std::vector<uint8_t> midi = TuneOfTracks(127);
  FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(midi.data(), Size(midi));
  ASSERT_NE(song, nullptr);
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  const off_t start = FileSize(file);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  // Ten times through.
  ASSERT_TRUE(pzetest::WaitFor([&] { return FileSize(file) > start + 5 * 44100 * 4; }));
  EXPECT_TRUE(FMUSIC_IsPlaying(song));
  EXPECT_TRUE(FMUSIC_StopSong(song));
  FMUSIC_FreeSong(song);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 6) << said.substr(0, 2000);
}

}  // namespace
}  // namespace fmodtest
