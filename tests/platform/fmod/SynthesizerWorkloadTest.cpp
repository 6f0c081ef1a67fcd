// The songs the synthesizer cannot play in time are refused, each at the
// edge of its limit, where the stretch of a pass is taken as the
// synthesizer's player plays it (a fast tempo sweeping past a slow one, the
// end running into the start again).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MidiBytes.h"
#include "platform/fmod/MidiFileCheck.h"

namespace fmodtest {
namespace {

using midibytes::BigEndian;
using midibytes::Bytes;
using midibytes::Number;
using midibytes::operator+;
using fmodmixer::CheckMidiFile;

// One track at 480 ticks a beat.
Bytes Song(const Bytes& events, uint16_t division = 480) {
  return Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1} + BigEndian(division, 2) + Bytes{'M', 'T', 'r', 'k'} +
         BigEndian(static_cast<uint32_t>(events.size()), 4) + events;
}

Bytes SetTempo(uint32_t tempo, uint32_t delta = 0) { return Number(delta) + Bytes{0xFF, 0x51, 0x03} + BigEndian(tempo, 3); }
const Bytes kMillisecondTicks = SetTempo(1000);  // 480 ticks a millisecond
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// The cases are built as the tests are registered, in every process of the
// test program: the bytes are added in place, never copied whole.
Bytes Repeated(int count, const Bytes& event) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), event.begin(), event.end());
  return out;
}

// `count` notes (of different keys), `apart` ticks from each other.
Bytes Notes(int count, uint32_t apart = 0, uint32_t firstDelta = 0) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    const Bytes note = Number(i == 0 ? firstDelta : apart) + Bytes{0x90, static_cast<uint8_t>(36 + i % 60), 0x50};
    out.insert(out.end(), note.begin(), note.end());
  }
  return out;
}

struct Case {
  const char* name;
  Bytes file;
  const char* failure;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  const Bytes controllers = {0x00, 0xB0, 0x07, 0x64};
  const Bytes reset = {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  // Reset All Controllers, each on a channel of its own but the last.
  const auto controllerResets = [](int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) out = out + Bytes{0x00, static_cast<uint8_t>(0xB0 | (i % 16)), 0x79, 0x00};
    return out;
  };
  const Bytes trackName = {0x00, 0xFF, 0x03, 0x01, 'x'};
  // A Text event of the bytes given, at the start: with the header (14
  // bytes), the track's (8), the event's own (7, its length taking 4 bytes
  // from 2 MiB on) and the end (4), a file of 33 bytes more.
  const auto text = [](uint32_t bytes) { return Bytes{0x00, 0xFF, 0x01} + Number(bytes) + Bytes(bytes, 'a'); };
  // 8 deltas of 2^28 - 1 ticks: 2^31 - 8, which 32,767 ticks a beat at a
  // microsecond a beat count within 66 ms.
  Bytes farTempo = SetTempo(1);
  for (int i = 0; i < 7; ++i) farTempo = farTempo + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x03, 0x00};
  farTempo = farTempo + SetTempo(500000, 0x0FFFFFFF) + Notes(1, 0, 10) + kEnd;
  return {
      {"256NotesAtOnce", Song(kMillisecondTicks + Notes(256) + kEnd), ""},
      {"257NotesAtOnce", Song(kMillisecondTicks + Notes(257) + kEnd),
       "it starts 257 notes within 46 ms at 0.00 s, more than the 256 voices of the synthesizer"},
      // 257 notes within 43 ms, or within 107 ms.
      {"257NotesWithinAPass", Song(kMillisecondTicks + Notes(257, 80) + kEnd),
       "it starts 257 notes within 46 ms at 0.00 s, more than the 256 voices of the synthesizer"},
      {"257NotesWithinTwoPasses", Song(kMillisecondTicks + Notes(257, 200) + kEnd), ""},
      // 200 notes at its start, 100 at its end a second later, which the
      // mixer's loop plays at once.
      {"NotesAtItsEndAndStart", Song(kMillisecondTicks + Notes(200) + Notes(100, 0, 480000) + kEnd),
       "it starts 300 notes within 46 ms at 1.00 s, where it ends and starts again, more than the 256 voices "
       "of the synthesizer"},
      // Three hundred beats of half a second by the tempo map, which the
      // first block at a microsecond a beat sweeps past.
      {"NotesAFastTempoSweepsPast", Song(SetTempo(1) + SetTempo(500000, 1) + Notes(300, 480) + kEnd),
       "it starts 300 notes within 46 ms at 0.00 s, more than the 256 voices of the synthesizer"},
      {"512Messages", Song(Repeated(512, controllers) + kEnd), ""},
      {"513Messages", Song(Repeated(513, controllers) + kEnd),
       "it sends the synthesizer 513 messages within 46 ms at 0.00 s, more than the 512 it takes in time"},
      {"32SystemExclusiveMessages", Song(Repeated(32, reset) + kEnd), ""},
      {"33SystemExclusiveMessages", Song(Repeated(33, reset) + kEnd),
       "it sends the synthesizer 33 system exclusive messages within 46 ms at 0.00 s, more than the 32 it "
       "takes in time"},
      {"16ResetAllControllers", Song(controllerResets(16) + kEnd), ""},
      {"17ResetAllControllers", Song(controllerResets(17) + kEnd),
       "it sends the synthesizer 17 Reset All Controllers messages within 46 ms at 0.00 s, more than the 16 it "
       "takes in time"},
      // Track Names, which the synthesizer reads and drops, a note, the end.
      {"8192Events", Song(Repeated(8190, trackName) + Notes(1) + kEnd), ""},
      {"8193Events", Song(Repeated(8191, trackName) + Notes(1) + kEnd),
       "it has 8193 events within 46 ms at 0.00 s, more than the 8192 the synthesizer reads in time each "
       "time it starts the song"},
      {"ATempoAfterTheCountPasses2To31", Song(farTempo, 32767),
       "a Set Tempo at 0.07 s comes after its count of ticks has passed the 2147483647 the synthesizer "
       "counts, from where its timing is lost"},
      {"4MiB", Song(text(4194304 - 33) + kEnd), ""},
      {"4MiBAndAByte", Song(text(4194305 - 33) + kEnd),
       "it is 4194305 bytes long, more than the 4194304 (4 MiB) the synthesizer reads in time each time it "
       "starts the song"},
  };
}

class SynthesizerWorkloadCases : public ::testing::TestWithParam<Case> {};

TEST_P(SynthesizerWorkloadCases, RefusesWhatTheSynthesizerCannotPlayInTime) {
  const Case& c = GetParam();
  EXPECT_EQ(CheckMidiFile(c.file.data(), c.file.size()).failure, c.failure);
}

INSTANTIATE_TEST_SUITE_P(Files, SynthesizerWorkloadCases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fmodtest
