// Thousands of MIDI files, made at random and damaged at random, through the
// real mixer: none may hold it. Each file is either refused with a reason,
// or played for a second and more of sound (long enough for a short song to
// end and start again several times) and stopped, the stop returning at once;
// the synthesizer's messages stay few. A watchdog ends the program, naming
// the file, when a load, a play or a stop hangs.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

using Bytes = std::vector<uint8_t>;
using Random = std::mt19937;

constexpr int kShards = 8;
constexpr int kMadeFiles = 1600;     // across the shards
constexpr int kDamagedFiles = 1600;  // each a made or a real one, damaged
constexpr int kNearTheLimits = 320;  // half of them damaged
constexpr int kPassesPlayed = 30;    // 1.4 s of sound at 2048 frames a pass

int Below(Random& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
bool OneIn(Random& random, int n) { return Below(random, n) == 0; }

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void AppendBigEndian(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A number of variable length, 1 to 4 bytes.
void AppendNumber(Bytes& out, uint32_t value) {
  value &= 0x0FFFFFFF;
  Bytes bytes = {static_cast<uint8_t>(value & 0x7F)};
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  Append(out, bytes);
}

// A delta time: mostly short, sometimes none, sometimes far, sometimes the
// largest there is (several of those add up past 2^31 and 2^32).
uint32_t Delta(Random& random) {
  switch (Below(random, 10)) {
    case 0:
    case 1:
    case 2: return 0;
    case 3: return 0x0FFFFFFF;
    case 4: return static_cast<uint32_t>(random()) & 0x0FFFFFFF;
    default: return static_cast<uint32_t>(Below(random, 240));
  }
}

void AppendEvent(Random& random, Bytes& track, uint8_t& lastStatus) {
  AppendNumber(track, Delta(random));
  const int kind = Below(random, 16);
  if (kind < 8) {
    // A channel message, sometimes in running status.
    const uint8_t status = static_cast<uint8_t>((0x80 + 0x10 * Below(random, 7)) | Below(random, 16));
    if (status != lastStatus || !OneIn(random, 2)) track.push_back(status);
    lastStatus = status;
    const int dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;
    for (int i = 0; i < dataBytes; ++i) track.push_back(static_cast<uint8_t>(Below(random, 128)));
  } else if (kind < 13) {
    // A meta event: of those the synthesizer keeps, drops or reads at a
    // length of its own, at that length or not.
    static const uint8_t kTypes[] = {0x01, 0x03, 0x05, 0x2F, 0x51, 0x54, 0x58, 0x59, 0x7F, 0x21};
    static const int kLengths[] = {3, 0, 2, 0, 3, 5, 4, 2, 1, 1};
    const int which = Below(random, 10);
    int length = OneIn(random, 8) ? Below(random, 6) : kLengths[which];
    if (kTypes[which] == 0x01 || kTypes[which] == 0x03 || kTypes[which] == 0x05) length = Below(random, 4);
    track.push_back(0xFF);
    track.push_back(kTypes[which]);
    AppendNumber(track, static_cast<uint32_t>(length));
    for (int i = 0; i < length; ++i) track.push_back(static_cast<uint8_t>(Below(random, 256)));
    // Tempo: sometimes none at all, a microsecond a beat, or the slowest there is.
    if (kTypes[which] == 0x51 && length == 3 && OneIn(random, 2)) {
      static const uint32_t kTempos[] = {0, 1, 0xFFFFFF};
      const uint32_t tempo = kTempos[Below(random, 3)];
      for (int i = 0; i < 3; ++i) track[track.size() - 3 + i] = static_cast<uint8_t>(tempo >> (16 - 8 * i));
    }
    lastStatus = 0xFF;
  } else {
    // A system exclusive message, empty or not, with or without its end byte.
    const int length = Below(random, 4);
    track.push_back(0xF0);
    AppendNumber(track, static_cast<uint32_t>(length));
    for (int i = 0; i < length; ++i) track.push_back(i + 1 == length && OneIn(random, 2) ? 0xF7 : 0x7E);
    lastStatus = 0xF0;
  }
}

Bytes MadeFile(Random& random) {
  const int tracks = OneIn(random, 12) ? 100 + Below(random, 30) : Below(random, 4);
  const uint16_t division = OneIn(random, 20) ? 0xE728 : static_cast<uint16_t>(OneIn(random, 10) ? Below(random, 4) : 96 + Below(random, 900));
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  AppendBigEndian(file, static_cast<uint32_t>(Below(random, 3)), 2);
  AppendBigEndian(file, static_cast<uint32_t>(tracks), 2);
  AppendBigEndian(file, division, 2);
  uint8_t lastStatus = 0;
  for (int t = 0; t < tracks; ++t) {
    Bytes events;
    // Now and then a burst of notes at the start: each start of the song
    // sends them all.
    if (tracks < 50 && OneIn(random, 40)) {
      for (int n = Below(random, 3000); n > 0; --n) Append(events, {0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00});
      lastStatus = 0x80;
    }
    const int count = tracks > 50 ? Below(random, 4) : Below(random, 12);
    for (int e = 0; e < count; ++e) AppendEvent(random, events, lastStatus);
    if (!OneIn(random, 4)) {
      AppendNumber(events, Delta(random));
      Append(events, {0xFF, 0x2F, 0x00});
    }
    Append(file, {'M', 'T', 'r', 'k'});
    uint32_t length = static_cast<uint32_t>(events.size());
    if (OneIn(random, 10)) length += static_cast<uint32_t>(Below(random, 9)) - 4;
    AppendBigEndian(file, length, 4);
    Append(file, events);
  }
  return file;
}

Bytes Damaged(Random& random, Bytes file) {
  const int changes = 1 + Below(random, 4);
  for (int i = 0; i < changes && !file.empty(); ++i) {
    const size_t at = static_cast<size_t>(Below(random, static_cast<int>(file.size())));
    switch (Below(random, 6)) {
      case 0: file[at] = static_cast<uint8_t>(random()); break;
      case 1: file[at] ^= static_cast<uint8_t>(1 << Below(random, 8)); break;
      case 2: file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
      case 3: file.erase(file.begin() + static_cast<std::ptrdiff_t>(at)); break;
      case 4: file.resize(at); break;
      default:
        // A delta of its own somewhere: 0, or the largest one.
        file[at] = OneIn(random, 2) ? 0x00 : 0xFF;
        break;
    }
  }
  return file;
}

std::vector<Bytes> RealTunes() {
  std::vector<Bytes> tunes = {DemoTune()};
  for (int i = 0; i < 10; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/usr/share/planetblupi/music/music%03d.mid", i);
    std::ifstream in(name, std::ios::binary);
    if (in) tunes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return tunes;
}

// The files that held the mixer: the two the synthesizer's loop spun on
// while the reader saw time in them (an empty system exclusive message as the
// last event; times adding up to 2^32), and one that has time, but little:
// 12,500 notes at its start, a tempo of a microsecond a beat, and its end 480
// ticks on, which the loop started again at every block it played, reading
// it anew each time (a pass took 14 seconds).
std::vector<Bytes> FilesThatHeldTheMixer() {
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k'};
  const auto song = [&header](const Bytes& events) {
    Bytes file = header;
    AppendBigEndian(file, static_cast<uint32_t>(events.size()), 4);
    Append(file, events);
    return file;
  };
  Bytes wraps = {0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00};
  for (int i = 0; i < 16; ++i) Append(wraps, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x03, 0x00});
  Append(wraps, {0x10, 0xFF, 0x2F, 0x00});
  Bytes burst = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01};
  for (int i = 0; i < 12500; ++i) Append(burst, {0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00});
  Append(burst, {0x83, 0x60, 0xFF, 0x2F, 0x00});
  return {song({0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00, 0x87, 0x40, 0xF0, 0x00}), song(wraps),
          song(burst)};
}

// A song at an edge of what the synthesizer plays in time: a burst of one
// kind a few short of its limit or past it (notes started, messages, system
// exclusive messages, Reset All Controllers, events read and dropped), at
// one tick or spread over a pass, once or again every pass, in a song of no
// time, of about a pass (on either side of where the mixer's loop takes over
// from the end hook) or of a second, at 480 ticks a millisecond.
Bytes NearTheLimits(Random& random) {
  struct Limit {
    int count;
    Bytes event;
  };
  static const Limit kLimits[] = {
      {256, {0x90, 0x3C, 0x50}},
      {512, {0xB0, 0x07, 0x64}},
      {32, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
      {16, {0xB0, 0x79, 0x00}},
      {8192, {0xFF, 0x03, 0x01, 'x'}},
  };
  const Limit& limit = kLimits[Below(random, 5)];
  const int count = limit.count - 4 + Below(random, 9);
  const uint32_t spread = OneIn(random, 2) ? 0 : static_cast<uint32_t>(Below(random, 22000));
  static const uint32_t kEnds[] = {0, 20000, 480000};
  const uint32_t end = kEnds[Below(random, 3)] + (OneIn(random, 3) ? 0 : static_cast<uint32_t>(Below(random, 5000)));
  const int bursts = OneIn(random, 2) ? 1 : 1 + Below(random, 20);
  Bytes events = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8};
  uint32_t tick = 0;
  for (int b = 0; b < bursts; ++b) {
    for (int i = 0; i < count; ++i) {
      const uint32_t at = b * 23700u + static_cast<uint32_t>(uint64_t{spread} * static_cast<uint64_t>(i) / static_cast<uint64_t>(count));
      AppendNumber(events, at - tick);
      tick = at;
      Bytes event = limit.event;
      if (event[0] == 0x90) event[1] = static_cast<uint8_t>(24 + i % 96);
      if (event[0] == 0x90 || event[0] == 0xB0) event[0] = static_cast<uint8_t>(event[0] | Below(random, 16));
      Append(events, event);
    }
  }
  AppendNumber(events, end > tick ? end - tick : 0);
  Append(events, {0xFF, 0x2F, 0x00});
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  AppendBigEndian(file, static_cast<uint32_t>(events.size()), 4);
  Append(file, events);
  return file;
}

// The files of one shard, the same on every run: those that held the mixer,
// and an eighth of the others.
std::vector<Bytes> ShardFiles(int shard) {
  Random random(20261217);
  std::vector<Bytes> all;
  std::vector<Bytes> made;
  for (int i = 0; i < kMadeFiles; ++i) made.push_back(MadeFile(random));
  const std::vector<Bytes> real = RealTunes();
  std::vector<Bytes> damaged;
  for (int i = 0; i < kDamagedFiles; ++i) {
    const Bytes& from = OneIn(random, 4) ? real[static_cast<size_t>(Below(random, static_cast<int>(real.size())))]
                                         : made[static_cast<size_t>(Below(random, kMadeFiles))];
    damaged.push_back(Damaged(random, from));
  }
  all.insert(all.end(), made.begin(), made.end());
  all.insert(all.end(), damaged.begin(), damaged.end());
  Random nearRandom(20260046);
  for (int i = 0; i < kNearTheLimits; ++i) {
    Bytes file = NearTheLimits(nearRandom);
    if (OneIn(nearRandom, 2)) file = Damaged(nearRandom, file);
    all.push_back(std::move(file));
  }
  // A file damaged in its first four bytes is no MIDI file: the layer gives
  // it to the mixer as another kind of song.
  std::vector<Bytes> mine = FilesThatHeldTheMixer();
  for (size_t i = 0; i < all.size(); ++i) {
    const bool midi = all[i].size() >= 4 && std::equal(all[i].begin(), all[i].begin() + 4, "MThd");
    if (midi && static_cast<int>(i % kShards) == shard) mine.push_back(std::move(all[i]));
  }
  return mine;
}

// Ends the program, naming the file, when a step takes longer than it may.
class Watchdog {
 public:
  Watchdog() : m_thread([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  void Begin(const char* step, const Bytes* file, std::chrono::milliseconds limit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_step = step;
    m_file = file;
    m_deadline = std::chrono::steady_clock::now() + limit;
  }
  void End() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file = nullptr;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_done) {
      m_wake.wait_for(lock, std::chrono::milliseconds(50));
      if (m_file && std::chrono::steady_clock::now() > m_deadline) {
        std::string text = std::string("hung in ") + m_step + " of a MIDI file of " +
                           std::to_string(m_file->size()) + " bytes:";
        for (size_t i = 0; i < m_file->size() && i < 256; ++i) {
          char hex[4];
          std::snprintf(hex, sizeof hex, " %02X", (*m_file)[i]);
          text += hex;
        }
        text += m_file->size() > 256 ? " ...\n" : "\n";
        // The test's stderr is being captured: this goes to its stdout.
        ssize_t ignored = write(STDOUT_FILENO, text.data(), text.size());
        (void)ignored;
        _exit(3);
      }
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_done = false;
  const char* m_step = "";
  const Bytes* m_file = nullptr;
  std::chrono::steady_clock::time_point m_deadline;
  std::thread m_thread;
};

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class MidiSoak : public ::testing::TestWithParam<int> {
 protected:
  // The device writes its sound nowhere, a pass each millisecond.
  pzetest::ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  pzetest::ScopedEnv file_{"SDL_DISKAUDIOFILE", "/dev/null"};
  pzetest::ScopedEnv delay_{"SDL_DISKAUDIODELAY", "1"};

  static void SDLCALL CountPass(int, void*, int, void*) { passes_.fetch_add(1); }
  static inline std::atomic<int> passes_{0};
};

TEST_P(MidiSoak, NoFileHoldsTheMixerOrFloodsStderr) {
  const std::vector<Bytes> files = ShardFiles(GetParam());
  ASSERT_TRUE(FSOUND_Init(44100, 4, 0));
  ASSERT_TRUE(Mix_RegisterEffect(MIX_CHANNEL_POST, CountPass, nullptr, nullptr));
  Watchdog watchdog;
  int refused = 0, played = 0;
  std::chrono::steady_clock::duration longestStop{};
  testing::internal::CaptureStderr();
  for (const Bytes& file : files) {
    watchdog.Begin("the load", &file, std::chrono::seconds(30));
    FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(const_cast<uint8_t*>(file.data()), Size(file));
    if (!song) {
      ++refused;
      EXPECT_STRNE(FMUSIC_GetLoadFailure(), "") << "a MIDI file refused without a reason";
      watchdog.End();
      continue;
    }
    ++played;
    watchdog.Begin("the play", &file, std::chrono::seconds(30));
    ASSERT_TRUE(FMUSIC_PlaySong(song));
    const int start = passes_.load();
    while (passes_.load() < start + kPassesPlayed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A stop waits for the pass being mixed, a millisecond or so; the
    // limits are for a loaded machine, and a spin never ends.
    watchdog.Begin("the stop", &file, std::chrono::seconds(10));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(FMUSIC_StopSong(song));
    longestStop = std::max(longestStop, std::chrono::steady_clock::now() - stopping);
    EXPECT_TRUE(FMUSIC_FreeSong(song));
    watchdog.End();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  Mix_UnregisterEffect(MIX_CHANNEL_POST, CountPass);
  FSOUND_Close();
  EXPECT_LE(Lines(said), 60) << said.substr(0, 4000);
  std::printf("%d files refused, %d played; the longest stop took %.1f ms; %d lines on stderr\n",
              refused, played, std::chrono::duration<double, std::milli>(longestStop).count(), Lines(said));
  EXPECT_GT(refused, 100);
  EXPECT_GT(played, 100);
}

INSTANTIATE_TEST_SUITE_P(Shards, MidiSoak, ::testing::Range(0, kShards));

}  // namespace
}  // namespace fmodtest
