// Bursts of notes through the real mixer, its device running at the pace of
// a sound card (SDL's disk driver, writing nowhere): 256 to 400,000 notes at
// one tick or spread over a pass, in one track or eight, in songs of no time
// (started again by the end hook), of one pass and of a second (looped by
// the mixer). Each song is refused with its reason, or plays: no call waits
// on the mixer for long (each under 250 ms, where a burst the synthesizer
// read and sent at every start held it for seconds), and the mixer keeps at
// least half of real time, the device being fed a pass every 46 ms at best.
// The figures of each are printed.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kPassTicks = 22300;  // at 480 ticks a millisecond: 46.5 ms
constexpr uint32_t kSecondTicks = 480000;

enum class Length { kNone, kPass, kSecond };
enum class Spread { kAtOneTick, kOverAPass, kOverTheSong };

struct Burst {
  int notes;
  Spread spread;
  int tracks;
  Length length;

  std::string Name() const {
    static const char* kSpreads[] = {"at one tick", "over a pass", "over the song"};
    static const char* kLengths[] = {"no time", "a pass", "a second"};
    return std::to_string(notes) + " notes " + kSpreads[static_cast<int>(spread)] + ", " +
           std::to_string(tracks) + (tracks == 1 ? " track, " : " tracks, ") + kLengths[static_cast<int>(length)];
  }

  uint32_t EndTick() const {
    return length == Length::kNone ? 0 : length == Length::kPass ? kPassTicks : kSecondTicks;
  }
  uint32_t TickOf(int note) const {
    if (spread == Spread::kAtOneTick) return 0;
    const uint32_t over = spread == Spread::kOverAPass ? kPassTicks - 300 : EndTick();
    return static_cast<uint32_t>(uint64_t{over} * static_cast<uint64_t>(note) / static_cast<uint64_t>(notes));
  }

  // A Set Tempo of a millisecond a beat at 480 ticks a beat; the notes dealt
  // to the tracks in turn, never ended; all notes off at the song's end.
  Bytes File() const {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(tracks > 1), 0,
                  static_cast<uint8_t>(tracks), 0x01, 0xE0};
    for (int t = 0; t < tracks; ++t) {
      Bytes events;
      if (t == 0) events = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8};
      uint32_t tick = 0;
      for (int n = t; n < notes; n += tracks) {
        Number(events, TickOf(n) - tick);
        tick = TickOf(n);
        events.insert(events.end(), {0x90, static_cast<uint8_t>(36 + n % 60), 80});
      }
      if (EndTick() > 0) {
        Number(events, EndTick() - tick);
        events.insert(events.end(), {0xB0, 0x7B, 0x00});
      }
      events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
      file.insert(file.end(), {'M', 'T', 'r', 'k'});
      for (int i = 3; i >= 0; --i) file.push_back(static_cast<uint8_t>(events.size() >> (8 * i)));
      file.insert(file.end(), events.begin(), events.end());
    }
    return file;
  }

  static void Number(Bytes& out, uint32_t value) {
    Bytes bytes = {static_cast<uint8_t>(value & 0x7F)};
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
};

std::vector<Burst> Bursts(int shard) {
  std::vector<Burst> all;
  for (int notes : {256, 1000, 12500, 100000, 400000}) {
    for (int tracks : {1, 8}) {
      for (Length length : {Length::kNone, Length::kPass, Length::kSecond}) {
        all.push_back({notes, Spread::kAtOneTick, tracks, length});
        if (length != Length::kNone) all.push_back({notes, Spread::kOverAPass, tracks, length});
      }
      // A thousand notes over a second: some 46 a pass.
      if (notes == 1000) all.push_back({notes, Spread::kOverTheSong, tracks, Length::kSecond});
    }
  }
  std::vector<Burst> mine;
  for (size_t i = 0; i < all.size(); ++i)
    if (static_cast<int>(i % 2) == shard) mine.push_back(all[i]);
  return mine;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// How a song played: the longest any call waited, and the output's pace.
struct Played {
  double longestMs = 0;
  double playedMs = 0;
  double realMs = 0;
  double Percent() const { return 100 * playedMs / realMs; }
};

// The device takes a pass, then waits a pass's time.
class PacedDevice {
 protected:
  // Plays the song for the tenths of a second given, asking whether it
  // plays at each, then stops and frees it.
  static Played PlayFor(FMUSIC_MODULE* song, int tenths) {
    Played played;
    Clock::time_point start = Clock::now();
    EXPECT_TRUE(FMUSIC_PlaySong(song));
    played.longestMs = Ms(Clock::now() - start);
    const int passesBefore = passes_.load();
    const Clock::time_point playing = Clock::now();
    for (int i = 0; i < tenths; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      start = Clock::now();
      EXPECT_TRUE(FMUSIC_IsPlaying(song));
      played.longestMs = std::max(played.longestMs, Ms(Clock::now() - start));
    }
    played.realMs = Ms(Clock::now() - playing);
    played.playedMs = (passes_.load() - passesBefore) * 2048 * 1000.0 / 44100;
    start = Clock::now();
    EXPECT_TRUE(FMUSIC_StopSong(song));
    played.longestMs = std::max(played.longestMs, Ms(Clock::now() - start));
    FMUSIC_FreeSong(song);
    return played;
  }

  // Loads the song: it is refused with one line that says why, or it plays
  // for the tenths of a second given, no call waiting long and the music
  // keeping half of real time.
  static void RefusedOrPlayedInTime(const std::string& name, Bytes file, int tenths) {
    constexpr double kLongestWaitMs = 250;
    // A song played is loaded with a synthesizer of its own, its sound font
    // read anew (some 50 ms alone, as for any tune, several times that on a
    // busy machine), the mixer not held meanwhile.
    constexpr double kLongestLoadMs = 1000;
    SCOPED_TRACE(name);
    Clock::time_point start = Clock::now();
    FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(file.data(), Size(file));
    const double load = Ms(Clock::now() - start);
    EXPECT_LT(load, song ? kLongestLoadMs : kLongestWaitMs) << "the load";
    if (!song) {
      const std::string why = FMUSIC_GetLoadFailure();
      EXPECT_NE(why, "");
      EXPECT_EQ(why.find('\n'), std::string::npos);
      std::printf("%-46s refused in %5.1f ms: %s\n", name.c_str(), load, why.c_str());
      return;
    }
    const Played played = PlayFor(song, tenths);
    std::printf("%-46s played: loaded in %5.1f ms, the longest call %5.1f ms, %3.0f%% of real time\n",
                name.c_str(), load, played.longestMs, played.Percent());
    EXPECT_LT(played.longestMs, kLongestWaitMs);
    EXPECT_GE(played.playedMs, played.realMs / 2);
  }

  pzetest::ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  pzetest::ScopedEnv file_{"SDL_DISKAUDIOFILE", "/dev/null"};
  pzetest::ScopedEnv delay_{"SDL_DISKAUDIODELAY", nullptr};

  static void SDLCALL CountPass(int, void*, int, void*) { passes_.fetch_add(1); }
  static inline std::atomic<int> passes_{0};
};

class MidiBursts : public ::testing::TestWithParam<int>, protected PacedDevice {};
class MidiBurstsLargestFile : public ::testing::Test, protected PacedDevice {};
class MidiControllerResets : public ::testing::Test, protected PacedDevice {};

TEST_P(MidiBursts, NoCallWaitsLongAndTheMusicKeepsHalfOfRealTime) {
  ASSERT_TRUE(FSOUND_Init(44100, 8, 0));
  ASSERT_TRUE(Mix_RegisterEffect(MIX_CHANNEL_POST, CountPass, nullptr, nullptr));
  for (const Burst& burst : Bursts(GetParam())) RefusedOrPlayedInTime(burst.Name(), burst.File(), 10);
  Mix_UnregisterEffect(MIX_CHANNEL_POST, CountPass);
  FSOUND_Close();
}

INSTANTIATE_TEST_SUITE_P(Shards, MidiBursts, ::testing::Range(0, 2));

// A song of one track, at 480 ticks a beat.
Bytes OneTrack(const Bytes& events) {
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) file.push_back(static_cast<uint8_t>(events.size() >> (8 * i)));
  file.insert(file.end(), events.begin(), events.end());
  return file;
}

// The largest file taken, as full of notes as a song may be: 4 MiB of short
// notes, some 232 a pass, 2 minutes of them. The synthesizer reads all of
// it inside a pass, at its start as each time the mixer loops it.
Bytes LargestDenseFile() {
  Bytes events = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8};  // 480 ticks a millisecond
  const size_t room = (4u << 20) - 22 - 4;                     // less the headers and the end
  // A note on, and 48 ticks later off (running status, velocity 0).
  for (int n = 0; events.size() + 7 <= room; ++n) {
    const uint8_t key = static_cast<uint8_t>(36 + n % 60);
    events.insert(events.end(), {48, 0x90, key, 80, 48, key, 0});
  }
  events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
  return OneTrack(events);
}

TEST_F(MidiBurstsLargestFile, NoCallWaitsLongAndTheMusicKeepsHalfOfRealTime) {
  ASSERT_TRUE(FSOUND_Init(44100, 8, 0));
  ASSERT_TRUE(Mix_RegisterEffect(MIX_CHANNEL_POST, CountPass, nullptr, nullptr));
  Bytes file = LargestDenseFile();
  ASSERT_LE(file.size(), 4u << 20);
  ASSERT_GT(file.size(), (4u << 20) - 8);
  FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(file.data(), Size(file));
  ASSERT_NE(song, nullptr) << FMUSIC_GetLoadFailure();
  const Played played = PlayFor(song, 30);
  std::printf("4 MiB of notes: the longest call %5.1f ms, %3.0f%% of real time\n", played.longestMs,
              played.Percent());
  EXPECT_LT(played.longestMs, 250);
  EXPECT_GE(played.playedMs, played.realMs / 2);
  Mix_UnregisterEffect(MIX_CHANNEL_POST, CountPass);
  FSOUND_Close();
}

// Reset All Controllers, which sets every voice of its channel anew, 5 s of
// them on the channel of all the notes: 256 notes and 254 resets each pass,
// or 256 notes held from the start and 511 resets each pass. Every other
// limit took these, which held the mixer for 68 ms and more a pass.
Bytes ControllerResetsEachPass(bool notesEachPass) {
  Bytes events = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8, 0x00, 0xC0, 19};  // 480 ticks a ms, an organ
  uint32_t delta = 0;
  const auto add = [&events, &delta](const Bytes& event) {
    Burst::Number(events, delta);
    delta = 0;
    events.insert(events.end(), event.begin(), event.end());
  };
  for (int pass = 0; pass < 100; ++pass) {
    if (pass == 0 || notesEachPass)
      for (int n = 0; n < 256; ++n) add({0x90, static_cast<uint8_t>(n % 128), 100});
    for (int n = pass == 0 || notesEachPass ? 254 : 511; n > 0; --n) add({0xB0, 0x79, 0x00});
    delta = 23700;  // 34 blocks: 49 ms
  }
  add({0xFF, 0x2F, 0x00});
  return OneTrack(events);
}

TEST_F(MidiControllerResets, NoCallWaitsLongAndTheMusicKeepsHalfOfRealTime) {
  ASSERT_TRUE(FSOUND_Init(44100, 8, 0));
  ASSERT_TRUE(Mix_RegisterEffect(MIX_CHANNEL_POST, CountPass, nullptr, nullptr));
  RefusedOrPlayedInTime("256 notes and 254 resets each pass", ControllerResetsEachPass(true), 30);
  RefusedOrPlayedInTime("256 held notes and 511 resets each pass", ControllerResetsEachPass(false), 30);
  Mix_UnregisterEffect(MIX_CHANNEL_POST, CountPass);
  FSOUND_Close();
}

}  // namespace
}  // namespace fmodtest
