#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

class FmodChannel : public OpenMixer {
 protected:
  void SetUp() override {
    OpenMixer::SetUp();
    sample_ = LoadSample(ToneWave(44100, 1, 16, 441));
    ASSERT_NE(sample_, nullptr);
    ASSERT_TRUE(FSOUND_Sample_SetLoopMode(sample_, FSOUND_LOOP_NORMAL));
  }
  FSOUND_SAMPLE* sample_ = nullptr;
};

TEST_F(FmodChannel, StopEndsThePlayOfItsHandle) {
  const int handle = FSOUND_PlaySound(FSOUND_FREE, sample_);
  ASSERT_GE(handle, 0);
  EXPECT_TRUE(FSOUND_IsPlaying(handle));
  EXPECT_TRUE(FSOUND_StopSound(handle));
  EXPECT_FALSE(FSOUND_IsPlaying(handle));
}

// The first sound's channel is taken by a second play: the old handle must
// neither stop it, nor change its volume, nor report it as its own.
TEST_F(FmodChannel, AnOldHandleDoesNotReachTheNextPlayOnItsChannel) {
  const int first = FSOUND_PlaySound(FSOUND_FREE, sample_);
  ASSERT_GE(first, 0);
  ASSERT_TRUE(FSOUND_StopSound(first));
  const int second = FSOUND_PlaySound(FSOUND_FREE, sample_);
  ASSERT_GE(second, 0);
  ASSERT_EQ(MixerChannel(second), MixerChannel(first));
  EXPECT_NE(second, first);

  EXPECT_FALSE(FSOUND_IsPlaying(first));
  EXPECT_FALSE(FSOUND_SetVolume(first, 0));
  EXPECT_EQ(Mix_Volume(MixerChannel(second), -1), MIX_MAX_VOLUME);
  EXPECT_FALSE(FSOUND_StopSound(first));
  EXPECT_TRUE(FSOUND_IsPlaying(second));
}

// With every channel busy, a free play takes the channel whose play started
// longest ago: that play ends, its handle goes stale, the others sound on.
TEST_F(FmodChannel, AFreePlayTakesTheOldestChannelWhenAllAreBusy) {
  std::vector<int> handles;
  for (int i = 0; i < kChannels; ++i) handles.push_back(FSOUND_PlaySound(FSOUND_FREE, sample_));
  for (int handle : handles) ASSERT_GE(handle, 0);
  // The second oldest play is restarted: it is then the newest.
  ASSERT_GE(FSOUND_PlaySound(MixerChannel(handles[1]), sample_), 0);
  handles[1] = -1;

  for (int round = 0; round < 2; ++round) {
    const int oldest = round == 0 ? 0 : 2;
    const int taken = FSOUND_PlaySound(FSOUND_FREE, sample_);
    ASSERT_GE(taken, 0);
    EXPECT_EQ(MixerChannel(taken), MixerChannel(handles[oldest]));
    EXPECT_FALSE(FSOUND_IsPlaying(handles[oldest]));
    EXPECT_FALSE(FSOUND_StopSound(handles[oldest]));
    EXPECT_TRUE(FSOUND_IsPlaying(taken));
    handles[oldest] = -1;
  }
  EXPECT_TRUE(FSOUND_IsPlaying(handles[3]));
  EXPECT_EQ(Mix_Playing(-1), kChannels);
}

// Channel -1 is "every channel" to the mixer; a failed play's -1 must reach
// nothing.
TEST_F(FmodChannel, AFailedPlayLeavesTheOtherChannelsAlone) {
  std::vector<int> handles;
  for (int i = 0; i < kChannels; ++i) handles.push_back(FSOUND_PlaySound(FSOUND_FREE, sample_));
  for (int handle : handles) ASSERT_GE(handle, 0);
  const int failed = FSOUND_PlaySound(kChannels, sample_);
  EXPECT_EQ(failed, -1);
  EXPECT_FALSE(FSOUND_SetVolume(failed, 0));
  EXPECT_FALSE(FSOUND_StopSound(failed));
  EXPECT_FALSE(FSOUND_IsPlaying(failed));
  for (int handle : handles) {
    EXPECT_TRUE(FSOUND_IsPlaying(handle));
    EXPECT_EQ(Mix_Volume(MixerChannel(handle), -1), MIX_MAX_VOLUME);
  }
  EXPECT_TRUE(FSOUND_StopSound(FSOUND_ALL));
  for (int handle : handles) EXPECT_FALSE(FSOUND_IsPlaying(handle));
}

TEST_F(FmodChannel, PlaysOnAChosenChannel) {
  const int handle = FSOUND_PlaySound(2, sample_);
  EXPECT_EQ(MixerChannel(handle), 2);
  EXPECT_EQ(FSOUND_PlaySound(kChannels, sample_), -1);
  EXPECT_EQ(FSOUND_PlaySound(-2, sample_), -1);
}

struct VolumeCase {
  int fmodVolume;
  int mixerVolume;
};

class FmodVolume : public FmodChannel, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(FmodVolume, ChannelVolumeIsClampedAndScaled) {
  const int handle = FSOUND_PlaySound(FSOUND_FREE, sample_);
  ASSERT_TRUE(FSOUND_SetVolume(handle, GetParam().fmodVolume));
  EXPECT_EQ(Mix_Volume(MixerChannel(handle), -1), GetParam().mixerVolume);
}

TEST_P(FmodVolume, MasterVolumeIsClampedAndScaled) {
  FSOUND_SetSFXMasterVolume(GetParam().fmodVolume);
  EXPECT_EQ(Mix_MasterVolume(-1), GetParam().mixerVolume);
}

INSTANTIATE_TEST_SUITE_P(Values, FmodVolume,
                         ::testing::Values(VolumeCase{255, 128}, VolumeCase{0, 0},
                                           VolumeCase{128, 64}, VolumeCase{300, 128},
                                           VolumeCase{-5, 0}),
                         [](const auto& info) {
                           const int v = info.param.fmodVolume;
                           return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v);
                         });

// A new play must not inherit the volume the channel's last sound had.
TEST_F(FmodChannel, ANewPlayStartsAtFullVolume) {
  const int first = FSOUND_PlaySound(FSOUND_FREE, sample_);
  ASSERT_TRUE(FSOUND_SetVolume(first, 10));
  ASSERT_TRUE(FSOUND_StopSound(first));
  const int second = FSOUND_PlaySound(FSOUND_FREE, sample_);
  ASSERT_EQ(MixerChannel(second), MixerChannel(first));
  EXPECT_EQ(Mix_Volume(MixerChannel(second), -1), MIX_MAX_VOLUME);
}

TEST(FmodChannelClosed, CallsBeforeInitDoNothing) {
  EXPECT_FALSE(FSOUND_StopSound(FSOUND_ALL));
  EXPECT_FALSE(FSOUND_SetVolume(0, 100));
  EXPECT_FALSE(FSOUND_IsPlaying(0));
}

}  // namespace
}  // namespace fmodtest
