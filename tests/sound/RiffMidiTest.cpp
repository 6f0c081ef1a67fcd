// RIFF RMID files (Windows' ".rmi": a Standard MIDI File in a RIFF wrapper)
// play as the MIDI file they wrap; one whose wrapper holds none is refused
// with why, on stderr once.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/CSoundManagerFMOD.h"
#include "support/RunningGame.h"

namespace soundtest {
namespace {

struct Chunk {
  std::string id;
  std::vector<uint8_t> bytes;
  std::optional<uint32_t> declaredSize = std::nullopt;  // none: that of its bytes
};

void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// "RIFF", the size of what follows, "RMID", then the chunks, each with its
// pad byte when its bytes are of odd size.
std::vector<uint8_t> RiffMidi(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> body = {'R', 'M', 'I', 'D'};
  for (const Chunk& chunk : chunks) {
    body.insert(body.end(), chunk.id.begin(), chunk.id.end());
    PutLE32(body, chunk.declaredSize.value_or(static_cast<uint32_t>(chunk.bytes.size())));
    body.insert(body.end(), chunk.bytes.begin(), chunk.bytes.end());
    if (chunk.bytes.size() % 2) body.push_back(0);
  }
  std::vector<uint8_t> image = {'R', 'I', 'F', 'F'};
  PutLE32(image, static_cast<uint32_t>(body.size()));
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// An INFO list of odd size, as RMID writers put before or after the data.
const Chunk kInfo{"LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 0}};

struct RiffMidiCase {
  const char* name;
  std::vector<uint8_t> image;
  const char* detail;  // null: plays
};

void PrintTo(const RiffMidiCase& c, std::ostream* os) { *os << c.name; }

std::vector<RiffMidiCase> RiffMidiCases() {
  const std::vector<uint8_t> midi = OneNoteMidi(4800);
  const uint32_t size = static_cast<uint32_t>(midi.size());
  return {
      {"AWrappedMidiFilePlays", RiffMidi({{"data", midi}}), nullptr},
      {"ChunksBeforeAndAfterItAreSkipped", RiffMidi({kInfo, {"data", midi}, kInfo}), nullptr},
      {"ARiffSizeThatIsWrongDoesNotMatter",
       [&] {
         std::vector<uint8_t> image = RiffMidi({{"data", midi}});
         image[4] = image[5] = image[6] = image[7] = 0;
         return image;
       }(),
       nullptr},
      // What the data chunk holds beyond its MIDI file is not read.
      {"ADataChunkLongerThanItsMidiFilePlays",
       RiffMidi({{"data", [&] {
                    std::vector<uint8_t> more = midi;
                    more.insert(more.end(), 100, 0xEE);
                    return more;
                  }()}}),
       nullptr},
      // A data chunk that claims more than the file holds gives what it
      // holds, which the MIDI file's reading judges.
      {"ADataChunkThatClaimsMoreThanTheFileGivesWhatItHolds",
       RiffMidi({{"data", midi, size + 1000}}), nullptr},
      {"AWrappedMidiFileCutShortIsRefusedByItsOwnReading", RiffMidi({{"data", midi, size - 10}}),
       "the MIDI file in its RIFF RMID wrapper, at byte 20: it is cut short: the file ends at byte 35, "
       "inside track 1 of 1"},
      {"AFileCutInsideItsMidiFileToo", Cut(RiffMidi({kInfo, {"data", midi}}), 20 + 24 + 30),
       "the MIDI file in its RIFF RMID wrapper, at byte 44: it is cut short: the file ends at byte 30, "
       "inside track 1 of 1"},
      {"NoChunkAtAll", RiffMidi({}), "a RIFF RMID file without a data chunk, the MIDI file it wraps"},
      {"OnlyOtherChunks", RiffMidi({kInfo, {"DISP", {1, 0, 0, 0}}}),
       "a RIFF RMID file without a data chunk, the MIDI file it wraps"},
      // A chunk size of 4 GiB before the data leads past the file's end,
      // not around to its start.
      {"AChunkClaimingFourGigabytesEndsTheWalk", RiffMidi({{"LIST", {}, 0xFFFFFFFF}, {"data", midi}}),
       "a RIFF RMID file without a data chunk, the MIDI file it wraps"},
      {"ADataChunkCutInsideItsHeader", Cut(RiffMidi({{"data", midi}}), 12 + 6),
       "a RIFF RMID file without a data chunk, the MIDI file it wraps"},
      {"ADataChunkOfSomethingElse", RiffMidi({kInfo, {"data", std::vector<uint8_t>(100, 0x17)}}),
       "a RIFF RMID file whose data chunk (at byte 36) holds no standard MIDI file: it does not begin "
       "with MThd"},
      {"AnEmptyDataChunk", RiffMidi({{"data", {}}}),
       "a RIFF RMID file whose data chunk (at byte 12) holds no standard MIDI file: it does not begin "
       "with MThd"},
  };
}

class FmodRiffMidi : public FmodManager, public ::testing::WithParamInterface<RiffMidiCase> {};

TEST_P(FmodRiffMidi, PlaysAsTheMidiFileItWrapsOrSaysWhyNot) {
  const RiffMidiCase& c = GetParam();
  CSound* sound = sounds_.Load(c.image);
  if (c.detail) {
    EXPECT_EQ(sound, nullptr);
    EXPECT_STREQ(manager_.GetLastError(), "Couldn't load sequence");
    EXPECT_STREQ(manager_.GetLastErrorDetail(), c.detail);
    return;
  }
  ASSERT_NE(sound, nullptr) << manager_.GetLastError() << ": " << manager_.GetLastErrorDetail();
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");
  EXPECT_EQ(sound->GetLength(), 0) << "a sequence, which has no length";
  manager_.Play(sound);
  EXPECT_TRUE(manager_.IsPlaying(sound));
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "in the music slot";
  manager_.Stop(sound);
  EXPECT_FALSE(manager_.IsPlaying(sound));
}

INSTANTIATE_TEST_SUITE_P(Images, FmodRiffMidi, ::testing::ValuesIn(RiffMidiCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What a game maker sees: the one line of a sound that does not load, with
// the wrapper's reason; a wrapped tune that is whole plays.
TEST(RiffMidiInAGame, ARefusedOneIsToldOnStderrOnceAndAWholeOnePlays) {
  pzetest::ScopedEnv dummyDriver{"SDL_AUDIODRIVER", "dummy"};
  pzetest::ScopedEnv fmodAllowed{"PZE_NO_FMOD", nullptr};
  RunningGame run;
  run.Write("tune.PZA", RiffMidi({kInfo, {"data", OneNoteMidi(4800)}}));
  run.Write("empty.PZA", RiffMidi({kInfo}));
  ASSERT_TRUE(run.Start());
  testing::internal::CaptureStderr();
  const std::string firstLoad = RunningGame::ErrorOf("LoadSound('empty')");
  const std::string secondLoad = RunningGame::ErrorOf("LoadSound('empty')");
  const std::string play = RunningGame::ErrorOf("PlaySound('tune')");
  const std::string playing = RunningGame::Value("LoadSound('tune').playing");
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(firstLoad, "ERROR: Error: Couldn't create sound");
  EXPECT_EQ(secondLoad, "ERROR: Error: Couldn't create sound");
  EXPECT_EQ(play, "");
  EXPECT_EQ(playing, "true");
  EXPECT_EQ(stderrText,
            "Couldn't load sound [empty]: Couldn't load sequence: a RIFF RMID file without a data chunk, "
            "the MIDI file it wraps\n");
  for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
}  // namespace soundtest
