/*
 * Tests the FMOD layer's library check and how it opens and closes the audio device. Each test
 * sets an environment variable for its own scope, calls the layer, then checks SDL's and the
 * mixer's state underneath.
 */
#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

using pzetest::ScopedEnv;

TEST(FmodLibrary, IsUnavailableOnlyWhenDisabled) {
  {
    ScopedEnv disabled("PZE_NO_FMOD", "1");
    EXPECT_FALSE(FMOD_LibraryAvailable());
  }
  {
    ScopedEnv enabled("PZE_NO_FMOD", "0");
    EXPECT_TRUE(FMOD_LibraryAvailable());
  }
  // With the variable unset, the library counts as available, as it does for "0".
  ScopedEnv unset("PZE_NO_FMOD", nullptr);
  EXPECT_TRUE(FMOD_LibraryAvailable());
}

TEST(FmodInit, FailsWhenNoAudioDeviceCanBeOpened) {
  // SDL has no driver of this name, so opening the device fails.
  ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // nothing left half open
}

TEST(FmodInit, OpensOnceAndClosesCleanly) {
  ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND));
  ASSERT_TRUE(FSOUND_SetBufferSize(50));
  ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
  EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND));  // only before the device opens
  // An argument of -1 only asks the count, which matches the channels given to init.
  EXPECT_EQ(Mix_AllocateChannels(-1), 32);
  FSOUND_Close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  FSOUND_Close();  // a second close does nothing
  // After a close, the device opens again with new settings.
  ASSERT_TRUE(FSOUND_Init(22050, 8, 0));
  EXPECT_EQ(Mix_AllocateChannels(-1), 8);
  FSOUND_Close();
}

TEST(FmodInit, RefusesNonsenseArguments) {
  ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  EXPECT_FALSE(FSOUND_Init(0, 32, 0));
  EXPECT_FALSE(FSOUND_Init(44100, 0, 0));
  EXPECT_FALSE(FSOUND_SetBufferSize(0));
}

}  // namespace
}  // namespace fmodtest
