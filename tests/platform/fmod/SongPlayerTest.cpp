// The reader plays a song's events as the synthesizer's player does: for
// songs made at random (tempos of 0, 1 and 0xFFFFFF microseconds a beat
// among others, in any track; divisions of 0, 1 and 32767; times of up to
// 2^28 - 1 ticks), at three of the mixer's rates, each block must send as
// many events as the synthesizer's own player sends in it, up to the block
// the song starts again in, which must be the same.
#include <gtest/gtest.h>

#include <random>

#include "SynthesizerOracle.h"
#include "platform/fmod/MidiFileCheck.h"
#include "platform/fmod/SongPlayer.h"

namespace fmodtest {
namespace {

using Bytes = std::vector<uint8_t>;
using fmodmixer::CheckMidiFile;
using fmodmixer::MidiFileCheck;
using fmodmixer::MixerPasses;
using fmodmixer::SentInBlock;
using fmodmixer::SongEvents;
using fmodmixer::SongPlayer;

class RandomSong {
 public:
  explicit RandomSong(unsigned seed) : m_random(seed) {}

  Bytes Make() {
    const int tracks = 1 + Below(Below(4) ? 3 : 12);
    static const uint16_t kDivisions[] = {0, 1, 7, 96, 480, 960, 32767};
    const uint16_t division = Below(4) ? static_cast<uint16_t>(96 + Below(900)) : kDivisions[Below(7)];
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    BigEndian(file, tracks > 1, 2);
    BigEndian(file, static_cast<uint32_t>(tracks), 2);
    BigEndian(file, division, 2);
    for (int t = 0; t < tracks; ++t) {
      Bytes events;
      for (int e = Below(40); e > 0; --e) {
        Number(events, Delta());
        const int kind = Below(10);
        if (kind < 2) {
          events.insert(events.end(), {0xFF, 0x51, 0x03});
          BigEndian(events, Tempo(), 3);
        } else if (kind < 7) {
          events.insert(events.end(), {static_cast<uint8_t>(0x90 | Below(16)), static_cast<uint8_t>(Below(128)),
                                       static_cast<uint8_t>(Below(2) ? 0 : 1 + Below(127))});
        } else if (kind < 8) {
          events.insert(events.end(), {0xFF, 0x03, 0x01, 'x'});  // a Track Name: read and dropped
        } else if (kind < 9) {
          events.insert(events.end(), {0xF0, 0x02, 0x7E, 0xF7});
        } else {
          events.insert(events.end(), {static_cast<uint8_t>(0xB0 | Below(16)), static_cast<uint8_t>(Below(120)),
                                       static_cast<uint8_t>(Below(128))});
        }
      }
      Number(events, Delta());
      events.insert(events.end(), {0xFF, 0x2F, 0x00});
      file.insert(file.end(), {'M', 'T', 'r', 'k'});
      BigEndian(file, static_cast<uint32_t>(events.size()), 4);
      file.insert(file.end(), events.begin(), events.end());
    }
    return file;
  }

 private:
  int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
  static void BigEndian(Bytes& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  static void Number(Bytes& out, uint32_t value) {
    Bytes bytes = {static_cast<uint8_t>(value & 0x7F)};
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  uint32_t Delta() {
    switch (Below(12)) {
      case 0:
      case 1:
      case 2: return 0;
      case 3: return Below(2) ? 0x0FFFFFFF : static_cast<uint32_t>(Below(0x100000));
      case 4: return static_cast<uint32_t>(Below(100000));
      default: return static_cast<uint32_t>(Below(400));
    }
  }
  uint32_t Tempo() {
    switch (Below(8)) {
      case 0: return 0;
      case 1: return 1;
      case 2: return 0xFFFFFF;
      case 3: return static_cast<uint32_t>(1 + Below(1000));
      default: return static_cast<uint32_t>(100000 + Below(1500000));
    }
  }

  std::mt19937 m_random;
};

class SongPlayerAtRate : public ::testing::TestWithParam<int> {};

TEST_P(SongPlayerAtRate, SendsEachBlocksEventsAsTheSynthesizersPlayerDoes) {
  const int frequency = GetParam();
  constexpr int64_t kBlocks = 3000;  // 4 s and more
  RandomSong random(static_cast<unsigned>(frequency));
  int compared = 0;
  for (int i = 0; i < 600; ++i) {
    const Bytes file = random.Make();
    SongEvents song;
    const MidiFileCheck check = CheckMidiFile(file.data(), file.size(), MixerPasses{frequency, 2048}, &song);
    // Refused before its events were read, or of no time (the player would
    // start it again for ever in one block).
    if (song.trackEnds.empty() || !check.hasTime) continue;
    const SynthesizerPlay synthesizer = PlayWithSynthesizer(file, frequency, kBlocks);
    if (!synthesizer.read || synthesizer.totalTicks <= 0) continue;
    SCOPED_TRACE("file " + std::to_string(i));
    ++compared;
    std::map<int64_t, int> sent;
    SongPlayer player(song, frequency);
    SentInBlock block;
    while (player.Next(block) && static_cast<int64_t>(block.block) < kBlocks) {
      if (block.sent > 0) sent[static_cast<int64_t>(block.block)] += static_cast<int>(block.sent);
    }
    ASSERT_FALSE(player.LostCount());
    const int64_t end = player.Ended() && static_cast<int64_t>(player.EndBlock()) < kBlocks
                            ? static_cast<int64_t>(player.EndBlock())
                            : -1;
    ASSERT_EQ(end, synthesizer.startedAgainAt);
    // The block it starts again in also sends its start's events.
    if (end >= 0 && sent.count(0)) sent[end] += sent[0];
    const int64_t upTo = end >= 0 ? end : kBlocks - 1;
    for (auto it = sent.upper_bound(upTo); it != sent.end();) it = sent.erase(it);
    std::map<int64_t, int> heard = synthesizer.sent;
    for (auto it = heard.upper_bound(upTo); it != heard.end();) it = heard.erase(it);
    ASSERT_EQ(sent, heard);
  }
  EXPECT_GT(compared, 150);
}

INSTANTIATE_TEST_SUITE_P(Rates, SongPlayerAtRate, ::testing::Values(22050, 44100, 48000));

}  // namespace
}  // namespace fmodtest
