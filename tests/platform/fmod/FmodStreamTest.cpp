/*
 * Tests streams opened from memory: the length they report, the data they refuse, and how loop
 * mode and replays behave on the mixer's channels. The FmodStream fixture opens each stream
 * through Open, which keeps it until TearDown closes it. Tests then use FSOUND handles and the
 * mixer's own channel state to check that a replay or a later sound leaves no stale handle in
 * control.
 */
#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

class FmodStream : public OpenMixer {
 protected:
  // The mode defaults to 0xA000, the base mode the tests combine loop flags with. Only streams
  // that opened are kept for closing.
  FSOUND_STREAM* Open(const std::vector<uint8_t>& data, unsigned mode = 0xA000) {
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(Bytes(data), mode, Size(data));
    if (stream) streams_.emplace_back(stream, [](FSOUND_STREAM* s) { FSOUND_Stream_Close(s); });
    return stream;
  }
  void TearDown() override {
    // Every owned stream is closed before the base fixture's teardown runs.
    streams_.clear();
    OpenMixer::TearDown();
  }

 private:
  std::vector<std::unique_ptr<FSOUND_STREAM, void (*)(FSOUND_STREAM*)>> streams_;
};

TEST_F(FmodStream, OpensAudioThatIsNotWaveAndReportsItsLength) {
  // 22050 frames at 44,100 Hz last 500 ms. Below, 44,100 frames at 22,050 Hz last 2000 ms, so the
  // length follows the file's own rate.
  FSOUND_STREAM* stream = Open(Aiff44100Stereo(22050));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), 500);
  FSOUND_STREAM* wave = Open(ToneWave(22050, 1, 8, 22050 * 2));
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(FSOUND_Stream_GetLengthMs(wave), 2000);
}

TEST_F(FmodStream, RefusesDataWithoutAudio) {
  // An MPEG audio frame header with no frame behind it.
  const std::vector<uint8_t> header = {0xFF, 0xFB, 0x40, 0xC0};
  EXPECT_EQ(Open(header), nullptr);
  EXPECT_EQ(Open(std::vector<uint8_t>(64, 0x33)), nullptr);
  // Null streams fail without effect: a play returns -1, a stop returns false and a length returns
  // 0.
  EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, nullptr), -1);
  EXPECT_FALSE(FSOUND_Stream_Stop(nullptr));
  EXPECT_EQ(FSOUND_Stream_GetLengthMs(nullptr), 0);
}

TEST_F(FmodStream, PlayingAgainRestartsOnOneChannel) {
  FSOUND_STREAM* stream = Open(Aiff44100Stereo(4410), 0xA000 | FSOUND_LOOP_NORMAL);
  ASSERT_NE(stream, nullptr);
  const int first = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_GE(first, 0);
  const int second = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_GE(second, 0);
  // The second play gets a new handle and the first one goes stale, while only one mixer channel
  // plays.
  EXPECT_NE(first, second);
  EXPECT_FALSE(FSOUND_IsPlaying(first));
  EXPECT_TRUE(FSOUND_IsPlaying(second));
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(FSOUND_Stream_Stop(stream));
  EXPECT_FALSE(FSOUND_IsPlaying(second));
}

TEST_F(FmodStream, LoopModeIsTakenWhenOpened) {
  const std::vector<uint8_t> aiff = Aiff44100Stereo(64);
  FSOUND_STREAM* looping = Open(aiff, 0xA000 | FSOUND_LOOP_NORMAL);
  FSOUND_STREAM* once = Open(aiff, 0xA000);
  const int loopingChannel = FSOUND_Stream_Play(FSOUND_FREE, looping);
  const int onceChannel = FSOUND_Stream_Play(FSOUND_FREE, once);
  ASSERT_GE(loopingChannel, 0);
  ASSERT_GE(onceChannel, 0);
  // 64 frames last about 1.5 ms, so the stream opened without a loop ends at once while the
  // looping one goes on.
  EXPECT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(onceChannel); }));
  EXPECT_TRUE(FSOUND_IsPlaying(loopingChannel));
}

TEST_F(FmodStream, SetModeChangesTheLoopOfLaterPlays) {
  FSOUND_STREAM* stream = Open(Aiff44100Stereo(64));
  ASSERT_TRUE(FSOUND_Stream_SetMode(stream, 0xA000 | FSOUND_LOOP_NORMAL));
  const int looping = FSOUND_Stream_Play(FSOUND_FREE, stream);
  SDL_Delay(50);  // 64 frames last 1.5 ms
  EXPECT_TRUE(FSOUND_IsPlaying(looping));
  ASSERT_TRUE(FSOUND_Stream_SetMode(stream, 0xA000 | FSOUND_LOOP_OFF));
  EXPECT_TRUE(FSOUND_IsPlaying(looping)) << "a play goes on as it started";
  const int once = FSOUND_Stream_Play(FSOUND_FREE, stream);
  EXPECT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(once); }));
  // Leaving the loop bits out keeps LOOP_OFF from the last call, so this play ends too.
  ASSERT_TRUE(FSOUND_Stream_SetMode(stream, 0xA000));  // no loop bits: no change
  const int again = FSOUND_Stream_Play(FSOUND_FREE, stream);
  EXPECT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(again); }));
  EXPECT_FALSE(FSOUND_Stream_SetMode(nullptr, FSOUND_LOOP_NORMAL));
}

// Stopping a stream whose channel went to another sound leaves that sound.
TEST_F(FmodStream, StopDoesNotReachAChannelTakenByAnotherSound) {
  FSOUND_STREAM* stream = Open(Aiff44100Stereo(64));
  const int streamChannel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_GE(streamChannel, 0);
  ASSERT_TRUE(pzetest::WaitFor([&] { return !FSOUND_IsPlaying(streamChannel); }));
  FSOUND_SAMPLE* sample = LoadSample(ToneWave(44100, 1, 16, 441), 0x8000 | FSOUND_LOOP_NORMAL);
  const int sampleChannel = FSOUND_PlaySound(FSOUND_FREE, sample);
  // The sample takes the ended stream's channel. Stream_Stop then returns true, yet it must leave
  // the sample sounding.
  ASSERT_EQ(MixerChannel(sampleChannel), MixerChannel(streamChannel));
  EXPECT_TRUE(FSOUND_Stream_Stop(stream));
  EXPECT_TRUE(FSOUND_IsPlaying(sampleChannel));
}

}  // namespace
}  // namespace fmodtest
