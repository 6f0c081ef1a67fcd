// `pzpack wave` and `pzpack midi`: the files they write hold the tones and
// notes asked for; wrong arguments fail with a message.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pzpack/Commands.h"

namespace {

namespace fs = std::filesystem;

class SoundCommandsTest : public ::testing::Test {
 protected:
  // The scratch folder is named by process id only and is removed, with the files in it, by the
  // destructor.
  SoundCommandsTest() {
    dir_ = fs::temp_directory_path() / ("pze_pzpack_sound_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~SoundCommandsTest() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
  std::vector<uint8_t> Read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

TEST_F(SoundCommandsTest, WaveHoldsTheTonesOneAfterTheOther) {
  // Each tone is frequency:milliseconds at 8000 samples a second: 10 ms gives 80 samples, the 0 Hz
  // rest of 5 ms gives 40, and 20 ms gives 160, each 2 bytes in 16-bit mono.
  ASSERT_EQ(pzpack::RunWaveCommand({"--rate", "8000", "--volume", "100", Path("t.wav"), "1000:10",
                                    "0:5", "2000:20"}),
            0);
  const std::vector<uint8_t> wave = Read("t.wav");
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  // The 1 tells SDL to free the memory stream once the wave is loaded.
  ASSERT_TRUE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1,
                             &spec, &data, &length))
      << SDL_GetError();
  EXPECT_EQ(spec.freq, 8000);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  const auto* samples = reinterpret_cast<const int16_t*>(data);
  ASSERT_EQ(length, (80u + 40u + 160u) * 2u);
  // 1000 Hz at 8000 Hz: a quarter period is two samples, at full scale.
  EXPECT_EQ(samples[2], 32767);
  for (int i = 80; i < 120; ++i) EXPECT_EQ(samples[i], 0) << "the rest is silent at " << i;
  // 2000 Hz has a period of 4 samples, so its quarter-period peak is one sample past the 120 where
  // it starts.
  EXPECT_EQ(samples[120 + 1], 32767) << "2000 Hz peaks after one sample";
  SDL_FreeWAV(data);
}

TEST_F(SoundCommandsTest, MidiPlaysTheNotesAndRests) {
  // Tempo 150 beats a minute is 60,000,000 / 150 = 400,000 us, 0x061A80; a duration counts 120
  // ticks a unit, so 4 is 480, 2 is 240 and 1 is 120.
  ASSERT_EQ(pzpack::RunMidiCommand({"--tempo", "150", "--program", "9", Path("m.mid"), "60:4",
                                    "r:2", "67:1"}),
            0);
  const std::vector<uint8_t> midi = Read("m.mid");
  ASSERT_GT(midi.size(), 22u);
  EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
  // The 14-byte MThd chunk and the 8 bytes of the MTrk name and length come first, so the track's
  // events begin at byte 22.
  const std::vector<uint8_t> track(midi.begin() + 22, midi.end());
  // Tempo 400,000 us a quarter, program 9, then: middle C for 480 ticks (one
  // quarter), a rest of 240, G for 120.
  const std::vector<uint8_t> expected = {
      0x00, 0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80,  // tempo
      0x00, 0xC0, 0x09,                          // program
      0x00, 0x90, 60, 100,                       // C on
      0x83, 0x60, 0x80, 60, 0,                   // 480 later: off
      0x81, 0x70, 0x90, 67, 100,                 // 240 later: G on
      0x78, 0x80, 67, 0,                         // 120 later: off
      0x00, 0xFF, 0x2F, 0x00};
  // Delta times are variable-length: 480 is 0x83 0x60 (3 * 128 + 96), 240 is 0x81 0x70, and 120
  // fits in the one byte 0x78.
  EXPECT_EQ(track, expected);
}

struct BadArguments {
  const char* command;
  std::vector<std::string> args;
  int exitCode;
};

TEST_F(SoundCommandsTest, WrongArgumentsFail) {
  // A missing output or missing tones exit 2; a value that is malformed, zero, out of range,
  // unknown or left without its argument exits 1.
  const BadArguments cases[] = {
      {"wave", {}, 2},
      {"wave", {"out.wav"}, 2},
      {"wave", {"out.wav", "440"}, 1},
      {"wave", {"out.wav", "440:0"}, 1},
      {"wave", {"--bits", "12", "out.wav", "440:10"}, 1},
      {"wave", {"--loud", "1", "out.wav", "440:10"}, 1},
      {"wave", {"out.wav", "440:10", "--rate"}, 1},
      {"midi", {"out.mid"}, 2},
      {"midi", {"out.mid", "128:4"}, 1},
      {"midi", {"out.mid", "x:4"}, 1},
      {"midi", {"--tempo", "0", "out.mid", "60:4"}, 1},
  };
  for (const BadArguments& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      // Only the output names are moved into the scratch folder; the failure message prints the
      // arguments as listed.
      if (a == "out.wav" || a == "out.mid") a = Path(a.c_str());
    }
    const int rc = std::string(c.command) == "wave" ? pzpack::RunWaveCommand(args)
                                                     : pzpack::RunMidiCommand(args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(rc, c.exitCode) << c.command << " " << joined;
  }
  // No failing run may leave its output file behind.
  EXPECT_FALSE(fs::exists(dir_ / "out.wav"));
  EXPECT_FALSE(fs::exists(dir_ / "out.mid"));
}

}  // namespace
