// The MIDI files the synthesizer cannot play, read as it reads them. Each
// case is also given to the synthesizer itself, through the mixer, which
// must agree: a refused file ends before any of it is heard, an accepted one
// is still playing a few passes later; and to the synthesizer's reading for
// the loader, which must agree as well.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "FmodTestSupport.h"
#include "MidiBytes.h"
#include "SynthesizerOracle.h"
#include "platform/fmod/MidiFileCheck.h"
#include "platform/fmod/SynthesizerCheck.h"

namespace fmodtest {
namespace {

using midibytes::BigEndian;
using midibytes::Bytes;
using midibytes::operator+;
using fmodmixer::CheckMidiFile;
using fmodmixer::MidiFileCheck;
using fmodmixer::ReadWithSynthesizer;
using fmodmixer::SynthesizerReading;

Bytes Header(uint16_t format, uint16_t tracks, uint16_t division, uint32_t length = 6) {
  return Bytes{'M', 'T', 'h', 'd'} + BigEndian(length, 4) + BigEndian(format, 2) +
         BigEndian(tracks, 2) + BigEndian(division, 2);
}

// A track chunk of the events, declaring their length, or `length` bytes.
Bytes Track(const Bytes& events, int64_t length = -1) {
  return Bytes{'M', 'T', 'r', 'k'} +
         BigEndian(static_cast<uint32_t>(length < 0 ? events.size() : length), 4) + events;
}

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
// Tempo, a program, two notes of a second each.
const Bytes kNotes = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00,
                      0x00, 0x90, 0x3C, 0x64, 0x87, 0x40, 0x80, 0x3C, 0x00,
                      0x00, 0x90, 0x43, 0x64, 0x87, 0x40, 0x80, 0x43, 0x00};
const Bytes kTune = kNotes + kEnd;

Bytes OneTrack(const Bytes& events, uint16_t division = 480) {
  return Header(0, 1, division) + Track(events);
}

// The file with another track count in its header.
Bytes CountedAs(uint16_t count, Bytes file) {
  file[10] = static_cast<uint8_t>(count >> 8);
  file[11] = static_cast<uint8_t>(count);
  return file;
}

// A note at the start, then `rests` empty Track Names (which the synthesizer
// drops) each 2^28 - 1 ticks after the last, then an End of Track `last`
// ticks later.
Bytes TimesAdding(int rests, int last) {
  Bytes events = {0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00};
  for (int i = 0; i < rests; ++i) events = events + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x03, 0x00};
  const Bytes delta = last < 0x80 ? Bytes{static_cast<uint8_t>(last)}
                                  : Bytes{static_cast<uint8_t>(0x80 | last >> 7), static_cast<uint8_t>(last & 0x7F)};
  return events + delta + Bytes{0xFF, 0x2F, 0x00};
}

Bytes Tracks(int count, const Bytes& events) {
  Bytes file = Header(1, static_cast<uint16_t>(count), 480);
  for (int i = 0; i < count; ++i) file = file + Track(events);
  return file;
}

struct Case {
  const char* name;
  Bytes file;
  const char* failure;  // "": the synthesizer plays it
  bool hasTime;
  // Refused though the synthesizer plays it: nothing of it would be heard.
  bool refusedAsSilent = false;
  bool SynthesizerPlays() const { return failure[0] == '\0' || refusedAsSilent; }
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  const Bytes tune = OneTrack(kTune);
  return {
      // Played.
      {"ARealTune", DemoTune(), "", true},
      {"TwoTunesAtOnce", Tracks(2, kTune), "", true},
      {"NoEndOfTrackWhereTheTrackEndsAtItsLength", OneTrack(kNotes), "", true},
      {"ALastTrackLongerThanTheFileAfterItsEndOfTrack",
       Header(0, 1, 480) + Track(kTune, kTune.size() + 100), "", true},
      {"ALastEventRunningPastItsTracksLength",
       Header(1, 2, 480) + Track(kTune, kTune.size() - 2) + Track(kTune), "", true},
      {"ZeroTracks", Header(0, 0, 480) + Track(kTune), "", false},
      {"AnEmptyTrack", OneTrack({}), "", false},
      {"OnlyAnEndOfTrack", OneTrack(kEnd), "", false},
      {"NotesOfNoLength", OneTrack(Bytes{0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00} + kEnd),
       "", false},
      {"ARestOfASecond", OneTrack(Bytes{0x87, 0x40, 0xFF, 0x2F, 0x00}), "", true},
      {"AHeaderLengthOnlyItsLastByteOfWhichIsRead", Header(0, 1, 480, 0xA206) + Track(kTune), "",
       true},
      {"Format0x00FFReadAsMinusOne", Header(0xFF, 1, 480) + Track(kTune), "", true},
      {"DivisionZero", OneTrack(kTune, 0), "", true},
      {"RunningStatusAfterAMetaEventAndAcrossTracks",
       Header(1, 2, 480) + Track(Bytes{0x00, 0x90, 0x3C, 0x64} + kEnd) +
           Track(Bytes{0x00, 0x51, 0x03, 0x07, 0xA1, 0x20} + kEnd),
       "", false},
      {"ASystemExclusiveMessageWithoutItsEndByte",
       OneTrack(Bytes{0x00, 0xF0, 0x03, 0x7E, 0x7F, 0x09} + kTune), "", true},
      {"ANumberOfFourBytes", OneTrack(kNotes + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x00} + kEnd),
       "", true},
      {"127Tracks", Tracks(127, kTune), "", true},
      {"EventsTheSynthesizerDropsDoNotMakeASongLonger",
       OneTrack(Bytes{0x00, 0x90, 0x3C, 0x64, 0x0A, 0xFF, 0x03, 0x01, 'a', 0x0A, 0xFF, 0x58, 0x04,
                      4, 2, 24, 8}),
       "", false},
      {"ALyricMakesASongLonger", OneTrack(Bytes{0x00, 0x90, 0x3C, 0x64, 0x0A, 0xFF, 0x05, 0x01, 'a'}),
       "", true},
      // The synthesizer keeps no event for an empty system exclusive message.
      {"AnEmptySystemExclusiveMessageAsTheOnlyLateEvent",
       Header(0, 1, 480) + Track(Bytes{0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00, 0x87, 0x40, 0xF0, 0x00}),
       "", false},
      {"ASystemExclusiveMessageOfItsEndByteAlone",
       OneTrack(Bytes{0x00, 0x90, 0x3C, 0x64, 0x87, 0x40, 0xF0, 0x01, 0xF7}), "", true},
      {"AnEmptySystemExclusiveMessageBeforeAnEndOfTrack",
       OneTrack(Bytes{0x00, 0x90, 0x3C, 0x64, 0x87, 0x40, 0xF0, 0x00} + kEnd), "", true},
      // Ticks are counted in 32 bits, a track's length in 31.
      {"TimesThatAddUpTo2To32", OneTrack(TimesAdding(16, 0x10)), "", false},
      {"ATrackOfJustUnder2To31Ticks", OneTrack(TimesAdding(8, 0)), "", true},
      {"ATrackOf2To31TicksOrMore", OneTrack(TimesAdding(8, 0x3E8)), "", false},

      // Refused.
      {"SmpteTiming", OneTrack(kTune, 0xE728),
       "its timing is in SMPTE frames (division 0xE728), which the synthesizer does not play",
       false},
      {"ThirteenBytes", Bytes(tune.begin(), tune.begin() + 13),
       "it is cut short: the file is 13 bytes long, shorter than a MIDI header (14)", false},
      {"AHeaderOf8Bytes", Header(0, 1, 480, 8) + Bytes{0, 0} + Track(kTune),
       "its header is 8 bytes long, where a MIDI header has 6", false},
      {"Format3", Header(3, 1, 480) + Track(kTune),
       "it is a MIDI file of format 3, where the formats are 0, 1 and 2", false},
      {"256Tracks", Tracks(256, kTune), "it has 256 tracks, more than the 127 the synthesizer plays",
       false},
      // The synthesizer reads the count as two signed bytes: it plays
      // silence for a count of 128 to 255 (or 32768), and reads one of 384
      // as 128, more than it plays.
      {"128Tracks", Tracks(128, kTune), "it has 128 tracks, more than the 127 the synthesizer plays",
       false, true},
      {"ACountOf0x00F5", Header(1, 0x00F5, 480) + Track(kTune),
       "it has 245 tracks, more than the 127 the synthesizer plays", false, true},
      {"ACountOf0x8000", Header(1, 0x8000, 480) + Track(kTune),
       "it has 32768 tracks, more than the 127 the synthesizer plays", false, true},
      {"384TracksDeclared", CountedAs(0x0180, Tracks(128, kTune)),
       "it has 384 tracks, more than the 127 the synthesizer plays", false},
      {"MoreTracksDeclaredThanThereAre", Header(1, 3, 480) + Track(kTune) + Track(kTune),
       "it is cut short: the file ends at byte 94, before track 3 of 3", false},
      {"AHeaderWithoutTracks", Header(0, 1, 480),
       "it is cut short: the file ends at byte 14, before track 1 of 1", false},
      {"ATrackLengthPastTheEndWithoutEndOfTrack", Header(0, 1, 480) + Track(kNotes, 40),
       "it is cut short: the file ends at byte 50, inside track 1 of 1", false},
      {"ATrackLengthPastItsTrackMisplacesTheNext",
       Header(1, 2, 480) + Track(kTune, kTune.size() + 1) + Track(kTune),
       "track 2 of 2 does not begin with \"MTrk\" (at byte 55)", false},
      {"AChunkOtherThanATrack",
       Header(0, 1, 480) + Bytes{'J', 'U', 'N', 'K', 0, 0, 0, 2, 'a', 'b'} + Track(kTune),
       "track 1 of 1 does not begin with \"MTrk\" (at byte 14)", false},
      {"ANumberOfFiveBytes", OneTrack(Bytes{0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x64} + kTune),
       "track 1 of 1 has a number of more than 4 bytes at byte 22", false},
      {"AMetaEventLongerThanTheFile", OneTrack(kNotes + Bytes{0x00, 0xFF, 0x01, 0x81, 0x48, 'a'}),
       "track 1 of 1 has a meta event of 200 bytes at byte 51, past the end of the file", false},
      {"ASystemExclusiveMessageLongerThanTheFile",
       OneTrack(kNotes + Bytes{0x00, 0xF0, 0x81, 0x48, 0x01} + kEnd),
       "track 1 of 1 has a system exclusive message of 200 bytes at byte 51, past the end of the "
       "file",
       false},
      {"ADataByteBeforeAnyStatus", OneTrack(Bytes{0x00, 0x3C, 0x64} + kTune),
       "track 1 of 1 has a data byte without a status byte before it, at byte 23", false},
      {"ASystemExclusiveEscape", OneTrack(Bytes{0x00, 0xF7, 0x01, 0x01} + kTune),
       "track 1 of 1 has an event of status 0xF7 at byte 23, which the synthesizer does not read",
       false},
      {"ASystemRealTimeStatus", OneTrack(Bytes{0x00, 0xF8} + kTune),
       "track 1 of 1 has an event of status 0xF8 at byte 23, which the synthesizer does not read",
       false},
      {"ASetTempoOfTwoBytes", OneTrack(Bytes{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1} + kTune),
       "track 1 of 1 has a Set Tempo event of 2 bytes at byte 23 (it takes 3 bytes)", false},
      {"AnEndOfTrackOfOneByte", OneTrack(kNotes + Bytes{0x00, 0xFF, 0x2F, 0x01, 0x00}),
       "track 1 of 1 has an End of Track event of 1 byte at byte 51 (it takes 0 bytes)", false},
      {"ATrackLengthBeyondWhatTheSynthesizerSeeks",
       Header(0, 1, 480) + Track(kTune, 0x7FFFFFFF),
       "track 1 of 1 is 2147483647 bytes long, past the 2 GiB the synthesizer reads", false},
  };
}

class MidiFileCheckCases : public ::testing::TestWithParam<Case> {};

TEST_P(MidiFileCheckCases, ReadsTheFileAsTheSynthesizerDoes) {
  const Case& c = GetParam();
  const MidiFileCheck check = CheckMidiFile(c.file.data(), c.file.size());
  EXPECT_EQ(check.failure, c.failure);
  if (check.failure.empty()) {
    EXPECT_EQ(check.hasTime, c.hasTime);
  }
}

// The synthesizer's own reading, which the loader also asks for: it reads
// what it plays, and measures time in what has time in it.
TEST_P(MidiFileCheckCases, TheSynthesizersOwnReadingAgrees) {
  const Case& c = GetParam();
  const SynthesizerReading reading = ReadWithSynthesizer(c.file.data(), c.file.size(), fmodmixer::MixerPasses());
  EXPECT_EQ(reading.failure.empty(), c.SynthesizerPlays()) << reading.failure;
  if (c.failure[0] == '\0') {
    EXPECT_EQ(reading.ticks > 0, c.hasTime) << reading.ticks << " ticks";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, MidiFileCheckCases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

Bytes SetTempo(uint32_t tempo) { return Bytes{0x00, 0xFF, 0x51, 0x03} + BigEndian(tempo, 3); }

// How long a song plays, once through, before the mixer's loop starts it
// again: not its tempo map but what the synthesizer's player makes of it,
// which sets a tempo only from the block (1.45 ms) after the one it reaches
// it in, for every track, the later track winning. The reader must give the
// very block the synthesizer's own player starts the song again in.
TEST(MidiFileCheck, TellsHowLongTheSynthesizerPlaysTheSong) {
  const Bytes note = {0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00};  // 480 ticks
  Bytes eightNotes;
  for (int i = 0; i < 8; ++i) eightNotes = eightNotes + note;
  const Bytes restOf480 = {0x83, 0x60, 0xFF, 0x2F, 0x00};
  const struct {
    const char* name;
    Bytes file;
    double about;  // milliseconds, within a block
    bool lastsAPass;
  } cases[] = {
      // 8 beats at the default tempo; the fast tempo at the end changes nothing heard.
      {"ATempoOfAMicrosecondAtItsEnd", OneTrack(eightNotes + SetTempo(1) + kEnd), 4000, true},
      {"ATempoInAnotherTrack", Header(1, 2, 480) + Track(SetTempo(1000000) + kEnd) + Track(note + kEnd), 1000, true},
      {"AFasterTempo", OneTrack(SetTempo(250000) + note + kEnd), 250, true},
      // Two tempos in one block: the later track's is the one kept.
      {"TwoTempos", Header(1, 2, 480) + Track(SetTempo(250000) + kEnd) + Track(SetTempo(1000000) + note + kEnd),
       1000, true},
      // A beat of 480 ticks at a microsecond: the song ends in its second block.
      {"ATempoOfAMicrosecond", OneTrack(SetTempo(1) + restOf480), 1.45, false},
      // A microsecond a beat, then the default from tick 1 on: a thousand
      // beats of half a second by the tempo map, but the first block at the
      // fast tempo has counted them all.
      {"AFastTempoSweepsPastASlowOne",
       OneTrack(SetTempo(1) + Bytes{0x01, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x9D, 0xA6, 0x00, 0xFF, 0x2F, 0x00}),
       1.45, false},
      // At a tempo of 0 the count runs past every tick at once, from the
      // block after the one that reaches the tempo.
      {"ATempoOf0", OneTrack(note + SetTempo(0) + note + kEnd), 502, true},
      // Without ticks a beat the player counts 4 ms a tick and ignores tempos.
      {"DivisionZero", OneTrack(SetTempo(1) + Bytes{0x64, 0xFF, 0x2F, 0x00}, 0), 400, true},
      // A tick of 16.8 s: the player rounds its count, so it reaches the
      // tick half way.
      {"TheSlowestTempo", OneTrack(SetTempo(0xFFFFFF) + Bytes{0x01, 0xFF, 0x2F, 0x00}, 1), 8389, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MidiFileCheck check = CheckMidiFile(c.file.data(), c.file.size());
    ASSERT_EQ(check.failure, "");
    EXPECT_EQ(check.lastsAPass, c.lastsAPass);
    EXPECT_NEAR(check.playedMs, c.about, 1.5);
    const SynthesizerPlay synthesizer = PlayWithSynthesizer(c.file, 44100, 30 * 44100 / 64);
    ASSERT_GE(synthesizer.startedAgainAt, 0);
    EXPECT_DOUBLE_EQ(check.playedMs, 1000.0 * synthesizer.startedAgainAt * 64 / 44100);
  }
}

// Every cut of a real tune is refused, wherever it falls: as cut short, or
// (a cut inside the tempo's three bytes of data) as an event that runs past
// the end of the file.
TEST(MidiFileCheck, EveryCutOfARealTuneIsRefused) {
  const Bytes tune = DemoTune();
  ASSERT_EQ(tune.size(), 73u);
  for (size_t size = 0; size < tune.size(); ++size) {
    const std::string failure = CheckMidiFile(tune.data(), size).failure;
    if (size >= 26 && size <= 28) {
      EXPECT_EQ(failure,
                "track 1 of 1 has a meta event of 3 bytes at byte 23, past the end of the file");
    } else {
      EXPECT_EQ(failure.rfind("it is cut short: ", 0), 0u) << size << " bytes: " << failure;
    }
  }
}

// The synthesizer, asked through the mixer: a refused file ends in the first
// pass that mixes it, an accepted one is still playing three passes on.
class SynthesizerVerdict : public OpenMixer, public ::testing::WithParamInterface<Case> {
 protected:
  // Whether the synthesizer plays the file.
  static bool Plays(const Bytes& file) {
    EXPECT_TRUE(Mix_RegisterEffect(MIX_CHANNEL_POST, CountPass, nullptr, nullptr));
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(file.data(), Size(file)), 1);
    EXPECT_NE(music, nullptr) << Mix_GetError();  // the mixer itself takes them all
    bool played = false;
    if (music && Mix_PlayMusic(music, 0) == 0) {
      const int start = passes_.load();
      EXPECT_TRUE(pzetest::WaitFor([&] { return passes_.load() > start + 3 || !Mix_PlayingMusic(); }));
      played = Mix_PlayingMusic();
      Mix_HaltMusic();
    }
    Mix_FreeMusic(music);
    Mix_UnregisterEffect(MIX_CHANNEL_POST, CountPass);
    return played;
  }

 private:
  static void SDLCALL CountPass(int, void*, int, void*) { passes_.fetch_add(1); }
  static inline std::atomic<int> passes_{0};
};

TEST_P(SynthesizerVerdict, AgreesWithTheReader) {
  const Case& c = GetParam();
  EXPECT_EQ(Plays(c.file), c.SynthesizerPlays()) << c.failure;
}

// Tunes made elsewhere: a game's music as Debian ships it. Each is played
// (with time in it, so the mixer loops it) and none is refused as more than
// the synthesizer plays in time; cut short as a damaged download is, each is
// refused by both.
using RealTunes = SynthesizerVerdict;

TEST_F(RealTunes, AreAcceptedWholeAndRefusedCutShortAsTheSynthesizerDoes) {
  const std::string folder = "/usr/share/planetblupi/music";
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/music%03d.mid", i);
    if (std::ifstream(folder + name)) names.push_back(folder + name);
  }
  if (names.empty()) GTEST_SKIP() << "no MIDI files in " << folder << " (scripts/deps.sh installs planetblupi-music-midi)";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(name, std::ios::binary);
    const Bytes tune((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(tune.size(), 100u);
    const MidiFileCheck whole = CheckMidiFile(tune.data(), tune.size());
    EXPECT_EQ(whole.failure, "");
    EXPECT_TRUE(whole.hasTime);
    // Minutes long: the mixer loops it, as it did before songs were weighed.
    EXPECT_GT(whole.playedMs, 60000);
    EXPECT_TRUE(whole.lastsAPass);
    EXPECT_FALSE(ReadWithSynthesizer(tune.data(), tune.size(), fmodmixer::MixerPasses()).endsWithinAPass);
    EXPECT_TRUE(Plays(tune));
    const Bytes cut(tune.begin(), tune.end() - 10);
    const MidiFileCheck damaged = CheckMidiFile(cut.data(), cut.size());
    EXPECT_NE(damaged.failure, "");
    EXPECT_FALSE(Plays(cut)) << damaged.failure;
    // The reader alone, at cuts all through the file.
    for (size_t size = 0; size < tune.size() - 1; size += 37) {
      EXPECT_NE(CheckMidiFile(tune.data(), size).failure, "") << size << " bytes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SynthesizerVerdict, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fmodtest
