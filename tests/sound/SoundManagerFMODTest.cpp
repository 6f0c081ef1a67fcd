/*
 * Tests of the CSoundManagerFMOD back end, run on SDL's dummy audio driver through the FmodManager
 * fixture, which asserts the manager started and frees every sound loaded through sounds_ when the
 * test ends. A parameterised table decides by content whether bytes load as a sample, a sequence
 * or a stream, and which error text a failure leaves. The rest check volume clamping as SDL_mixer
 * sees it, how copies of one sound share and give up the 32 mixer channels, loop behaviour per
 * kind, null handling, and how the manager starts and shuts down.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <utility>

#include "SoundTestSupport.h"
#include "sound/CSoundManagerFMOD.h"

namespace soundtest {
namespace {

// A fresh manager reports full volume and the success text as its last error before anything is
// loaded.
TEST_F(FmodManager, StartsAtFullMasterVolumeWithoutError) {
  EXPECT_EQ(manager_.GetMasterVolume(), 255);
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");
}

// One row of the content table: a null error means the load must succeed and report lengthMs.
struct ContentCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* error;  // null: loads
  int lengthMs;
};

// Takes the bytes by value and cuts the copy, so the caller's image stays whole; a larger size
// would pad with zero bytes.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Twelve bytes of RIFF and WAVE with no chunks are taken for a sample, while eleven RIFF bytes,
// one short of the WAVE tag, go the stream route; "MThd" picks the sequence route however little
// follows, and bytes of neither kind, or none, end up as a stream. The low-rate rows use
// WaveOfSize, whose rate is bytes per second: 1,000 bytes at 100 per second give 10 s, that is
// 10,000 ms.
std::vector<ContentCase> ContentCases() {
  return {
      {"WaveIsASample", ToneWave(22050, 1, 16, 11025), nullptr, 500},
      {"MidiIsASequenceWithoutLength", OneNoteMidi(), nullptr, 0},
      {"OtherAudioIsAStream", Aiff44100Stereo(4410), nullptr, 100},
      {"BareRiffWaveHeaderIsASampleThatFails",
       {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
       "Couldn't load sample",
       0},
      {"ElevenRiffBytesAreAStreamThatFails",
       Truncated(ToneWave(22050, 1, 16, 100), 11),
       "Couldn't load stream",
       0},
      {"MidiHeaderOfNothingFails", {'M', 'T', 'h', 'd', 0, 0}, "Couldn't load sequence", 0},
      {"NoAudioAtAllFails", std::vector<uint8_t>(300, 0x17), "Couldn't load stream", 0},
      {"NoBytesFail", {}, "Couldn't load stream", 0},
      // 200,000 frames at 100 Hz would take 353 MB at the mixer's rate.
      {"AWaveTooLargeOnceConvertedFails", WaveOfSize(200'000, 100), "Couldn't load sample", 0},
      {"ALowRateWaveLoads", WaveOfSize(1'000, 100), nullptr, 10'000},
  };
}

// Joins the active-manager fixture with the table rows, so each row gets its own manager.
class FmodManagerContent : public FmodManager, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(FmodManagerContent, LoadsBySoundKind) {
  const ContentCase& c = GetParam();
  // Loading through sounds_ records the sound so teardown frees it.
  CSound* sound = sounds_.Load(c.bytes);
  if (c.error) {
    EXPECT_EQ(sound, nullptr);
    EXPECT_STREQ(manager_.GetLastError(), c.error);
    return;
  }
  // ASSERT rather than EXPECT, so a failed load stops before GetLength is called on null, and
  // prints the back end's error.
  ASSERT_NE(sound, nullptr) << manager_.GetLastError();
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");
  EXPECT_EQ(sound->GetLength(), c.lengthMs);
}

// Each instance is named after its row, so a failure names the sound kind.
INSTANTIATE_TEST_SUITE_P(Kinds, FmodManagerContent, ::testing::ValuesIn(ContentCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The last error is the back end's own text; what was wrong with a MIDI file
// comes beside it, until the next load.
TEST_F(FmodManager, AMidiFileTheSynthesizerCannotPlayKeepsWhyAsTheDetail) {
  // The detail starts empty, holds the reason after each failed sequence, is emptied by a failed
  // stream load, which gives no detail, and by a successful load.
  std::vector<uint8_t> midi = OneNoteMidi();
  EXPECT_STREQ(manager_.GetLastErrorDetail(), "");
  EXPECT_EQ(sounds_.Load(Truncated(midi, midi.size() - 10)), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Couldn't load sequence");
  EXPECT_STREQ(manager_.GetLastErrorDetail(),
               "it is cut short: the file ends at byte 35, inside track 1 of 1");
  EXPECT_EQ(sounds_.Load({'M', 'T', 'h', 'd', 0, 0}), nullptr);
  EXPECT_STREQ(manager_.GetLastErrorDetail(),
               "it is cut short: the file is 6 bytes long, shorter than a MIDI header (14)");
  EXPECT_EQ(sounds_.Load(std::vector<uint8_t>(300, 0x17)), nullptr);
  EXPECT_STREQ(manager_.GetLastErrorDetail(), "") << "a stream has none";
  EXPECT_NE(sounds_.Load(midi), nullptr);
  EXPECT_STREQ(manager_.GetLastErrorDetail(), "");
}

TEST_F(FmodManager, ASuccessfulLoadClearsTheLastError) {
  // Calls the manager directly, since the loader always builds a buffer and cannot pass a null
  // source.
  EXPECT_EQ(manager_.Load(nullptr), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Invalid data source");
  EXPECT_NE(sounds_.Load(ToneWave(8000, 1, 8, 80)), nullptr);
  EXPECT_STREQ(manager_.GetLastError(), "Operation successful");
}

TEST_F(FmodManager, WaveLengthComesFromTheWavesOwnRate) {
  // 10,000,000 frames at 44,100 Hz: the product with 1000 needs 64 bits.
  CSound* sound = sounds_.Load(WaveOfSize(10'000'000, 44100));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetLength(), 226757);
}

TEST_F(FmodManager, MasterVolumeIsClampedAndReachesTheMixer) {
  // 300 is clamped to 255, which reaches SDL_mixer as its full 128; -5 is clamped to 0, which
  // reaches it as 0.
  manager_.SetMasterVolume(300);
  EXPECT_EQ(manager_.GetMasterVolume(), 255);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
  manager_.SetMasterVolume(-5);
  EXPECT_EQ(manager_.GetMasterVolume(), 0);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  manager_.SetMasterVolume(128);
  EXPECT_EQ(manager_.GetMasterVolume(), 128);
}

// What is stored is what can be read back and written again.
TEST_F(FmodManager, SoundVolumesAreStoredClampedAndPlayAtVolumeMinusOneKeepsThem) {
  // The wave and the stream must both clamp and store the volume, starting from 255 on a fresh
  // wave.
  CSound* wave = sounds_.Load(ToneWave(22050, 1, 16, 22050));
  CSound* stream = sounds_.Load(Aiff44100Stereo(4410));
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(wave->GetVolume(), 255);
  for (CSound* sound : {wave, stream}) {
    for (auto [given, stored] : {std::pair{300, 255}, {-5, 0}, {255, 255}, {0, 0}, {90, 90}}) {
      sound->SetVolume(given);
      EXPECT_EQ(sound->GetVolume(), stored) << given;
    }
  }
  // A volume of -1 plays at the stored 90 and leaves it, while any other value is clamped and
  // becomes the stored volume.
  manager_.PlayAtVolume(wave, -1);
  EXPECT_EQ(wave->GetVolume(), 90);
  EXPECT_TRUE(manager_.IsPlaying(wave));
  manager_.PlayAtVolume(wave, 40);
  EXPECT_EQ(wave->GetVolume(), 40);
  manager_.PlayAtVolume(wave, 300);
  EXPECT_EQ(wave->GetVolume(), 255);
}

// More plays than the mixer's 32 channels: the oldest copies give way, the
// sound keeps every copy it still has and stops them all.
TEST_F(FmodManager, FortyPlaysOfOneSoundInARowAllStopTogether) {
  CSound* sound = sounds_.Load(ToneWave(44100, 1, 16, 441));
  ASSERT_NE(sound, nullptr);
  sound->SetLoop(true);
  // Thirty-nine plays at volume 100, then a fortieth at 50; looping keeps every copy alive, so
  // only the channel limit can end them.
  for (int i = 0; i < 40; ++i) manager_.PlayAtVolume(sound, i < 39 ? 100 : 50);
  EXPECT_EQ(Mix_Playing(-1), 32);
  EXPECT_TRUE(manager_.IsPlaying(sound));
  int atNewVolume = 0;
  for (int channel = 0; channel < 32; ++channel)
    atNewVolume += Mix_Volume(channel, -1) == (50 * MIX_MAX_VOLUME + 127) / 255;
  EXPECT_EQ(atNewVolume, 32) << "a volume reaches every copy";
  manager_.Stop(sound);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_FALSE(manager_.IsPlaying(sound));
}

// A sound whose copies fill every channel still leaves room for another.
TEST_F(FmodManager, ASoundPlaysWhileAnotherFillsEveryChannel) {
  CSound* filler = sounds_.Load(ToneWave(44100, 1, 16, 441));
  CSound* other = sounds_.Load(ToneWave(44100, 1, 16, 441));
  filler->SetLoop(true);
  other->SetLoop(true);
  // The filler takes all 32 channels, yet the other sound still starts and the count stays at 32,
  // so one filler copy gave its channel up; stopping the filler then leaves the other's single
  // copy.
  for (int i = 0; i < 32; ++i) filler->Play();
  other->Play();
  EXPECT_TRUE(other->IsPlaying());
  EXPECT_EQ(Mix_Playing(-1), 32);
  filler->Stop();
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(other->IsPlaying());
  EXPECT_FALSE(filler->IsPlaying());
}

TEST_F(FmodManager, ALoopingWaveOutlastsAOneShotPlay) {
  CSound* looping = sounds_.Load(ToneWave(44100, 1, 16, 64));
  CSound* once = sounds_.Load(ToneWave(44100, 1, 16, 64));
  EXPECT_FALSE(looping->IsLooping());
  looping->SetLoop(true);
  EXPECT_TRUE(looping->IsLooping());
  once->SetLoop(false);
  EXPECT_FALSE(once->IsLooping());
  manager_.Play(looping);
  manager_.Play(once);
  // Waits, with WaitFor's default timeout, until the one-shot wave ends on its own; the looping
  // one must still be playing then.
  ASSERT_TRUE(pzetest::WaitFor([&] { return !manager_.IsPlaying(once); }));
  EXPECT_TRUE(manager_.IsPlaying(looping));
  manager_.Stop(looping);
  EXPECT_FALSE(manager_.IsPlaying(looping));
}

// The second wave takes the channel the first one played on: the first
// one's stop and state must not reach it.
TEST_F(FmodManager, AWaveDoesNotReachTheChannelAnotherWaveTookOver) {
  CSound* first = sounds_.Load(ToneWave(44100, 1, 16, 441));
  CSound* second = sounds_.Load(ToneWave(44100, 1, 16, 441));
  first->SetLoop(true);
  second->SetLoop(true);
  // With first stopped, second can play on the channel first left, and first's later Stop and
  // SetVolume(0) must leave that channel playing at full volume.
  first->Play();
  first->Stop();
  second->Play();
  ASSERT_EQ(Mix_Playing(-1), 1);
  EXPECT_FALSE(first->IsPlaying());
  first->Stop();
  first->SetVolume(0);
  EXPECT_TRUE(second->IsPlaying());
  for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
    if (Mix_Playing(channel)) {
      EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    }
  }
}

TEST_F(FmodManager, ChangingAStreamsLoopWhilePlayingRestartsIt) {
  CSound* stream = sounds_.Load(Aiff44100Stereo(44100));
  ASSERT_NE(stream, nullptr);
  // SetLoop(false) on a fresh stream matches its state, so the play that follows is the only one
  // on the mixer.
  EXPECT_FALSE(stream->IsLooping());  // a fresh stream's mode counts as off
  stream->SetLoop(false);             // no change: nothing happens
  manager_.Play(stream);
  ASSERT_TRUE(stream->IsPlaying());
  // Switching the loop on a playing stream replaces its play with a new one, so only one channel
  // plays afterwards.
  stream->SetLoop(true);
  EXPECT_TRUE(stream->IsLooping());
  EXPECT_TRUE(stream->IsPlaying());
  EXPECT_EQ(Mix_Playing(-1), 1);  // the old play is gone
  EXPECT_EQ(stream->GetLength(), 1000);
  stream->SetLoop(false);
  EXPECT_FALSE(stream->IsLooping());
  stream->Stop();
  EXPECT_FALSE(stream->IsPlaying());
}

// Music goes on past its end: the tune lasts 50 ms.
// The loop flag changes on the stream already decoded: a mark put into its
// audio is still there after the changes (audio decoded again would not
// have it, wherever it were put).
TEST_F(FmodManager, ChangingAStreamsLoopKeepsItsDecodedAudio) {
  CSound* stream = sounds_.Load(Aiff44100Stereo(44100));
  ASSERT_NE(stream, nullptr);
  auto playingChunk = [] {
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
      if (Mix_Playing(channel)) return Mix_GetChunk(channel);
    return static_cast<Mix_Chunk*>(nullptr);
  };
  manager_.Play(stream);
  Mix_Chunk* chunk = playingChunk();
  ASSERT_NE(chunk, nullptr);
  // Writes a mark into the buffer the mixer is playing; if a loop change decoded the stream again,
  // the mark would be lost.
  std::memcpy(chunk->abuf, "MARK", 4);
  stream->SetLoop(true);
  stream->SetLoop(false);
  stream->SetLoop(true);
  ASSERT_NE(playingChunk(), nullptr);
  EXPECT_EQ(std::memcmp(playingChunk()->abuf, "MARK", 4), 0);
  EXPECT_TRUE(stream->IsLooping());
}

TEST_F(FmodManager, ASequenceLoopsUntilStopped) {
  // The sequence reports no loop, yet after 600 ms it must still be playing.
  CSound* sequence = sounds_.Load(OneNoteMidi(48));
  ASSERT_NE(sequence, nullptr);
  EXPECT_FALSE(sequence->IsLooping());
  manager_.Play(sequence);
  SDL_Delay(600);
  EXPECT_TRUE(sequence->IsPlaying());
  manager_.Stop(sequence);
  EXPECT_FALSE(sequence->IsPlaying());
}

TEST_F(FmodManager, ASequencePlaysInTheMusicSlotAndReportsNoVolume) {
  CSound* sequence = sounds_.Load(OneNoteMidi(4800));
  ASSERT_NE(sequence, nullptr);
  // 1000 is clamped to 255 before reaching the music slot: (255 × 128 + 128) / 256 = 128, full
  // music volume.
  sequence->SetVolume(1000);
  manager_.Play(sequence);
  EXPECT_EQ(Mix_VolumeMusic(-1), (255 * MIX_MAX_VOLUME + 128) / 256) << "clamped to 255";
  // A sequence stores no volume and no loop flag: GetVolume answers 0 and IsLooping stays false,
  // but a new volume still reaches the next play: (200 × 128 + 128) / 256 = 100.
  sequence->SetVolume(200);
  EXPECT_EQ(sequence->GetVolume(), 0);
  sequence->SetLoop(true);
  EXPECT_FALSE(sequence->IsLooping());
  manager_.Play(sequence);
  EXPECT_TRUE(manager_.IsPlaying(sequence));
  EXPECT_EQ(Mix_VolumeMusic(-1), (200 * MIX_MAX_VOLUME + 128) / 256);
  manager_.Stop(sequence);
  EXPECT_FALSE(sequence->IsPlaying());
}

// Each call must return without effect when given null; IsPlaying answers false.
TEST_F(FmodManager, NullSoundsAreIgnored) {
  manager_.Play(nullptr);
  manager_.PlayAtVolume(nullptr, 10);
  manager_.Stop(nullptr);
  EXPECT_FALSE(manager_.IsPlaying(nullptr));
  manager_.Free(nullptr);
  manager_.Update();
}

TEST(FmodManagerStart, IsInactiveWhenTheLibraryIsDisabled) {
  // With PZE_NO_FMOD set the manager never starts: loads fail with their own error, but the master
  // volume is still clamped.
  pzetest::ScopedEnv disabled("PZE_NO_FMOD", "1");
  CSoundManagerFMOD manager(nullptr);
  EXPECT_FALSE(manager.IsActive());
  EXPECT_STREQ(manager.GetLastError(), "Could not load FMOD.DLL");
  EXPECT_EQ(manager.Load(Source(ToneWave(8000, 1, 8, 80)).get()), nullptr);
  EXPECT_STREQ(manager.GetLastError(), "Sound manager not active");
  manager.SetMasterVolume(500);
  EXPECT_EQ(manager.GetMasterVolume(), 255);
}

TEST(FmodManagerStart, IsInactiveWhenNoAudioDeviceOpens) {
  // PZE_NO_FMOD is unset, so only the unknown SDL driver keeps the device from opening.
  pzetest::ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
  pzetest::ScopedEnv allowed("PZE_NO_FMOD", nullptr);
  CSoundManagerFMOD manager(nullptr);
  EXPECT_FALSE(manager.IsActive());
  EXPECT_STREQ(manager.GetLastError(), "Couldn't initialise sound system");
}

// A manager shuts the library down, so that the next one can start it.
TEST(FmodManagerStart, ClosesTheDeviceForTheNextManager) {
  pzetest::ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  pzetest::ScopedEnv allowed("PZE_NO_FMOD", nullptr);
  // Held in a unique_ptr so the first manager can be destroyed before the second is built.
  auto first = std::make_unique<CSoundManagerFMOD>(nullptr);
  ASSERT_TRUE(first->IsActive());
  first.reset();
  CSoundManagerFMOD second(nullptr);
  EXPECT_TRUE(second.IsActive());
}

}  // namespace
}  // namespace soundtest
