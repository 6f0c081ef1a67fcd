/*
 * Tests songs loaded from memory into the mixer's single music slot: how they play, loop, stop,
 * take volumes and get freed. The FmodMusic fixture loads each song through Load, which owns it
 * until TearDown, so tests need no frees of their own. Results are checked through the FMUSIC
 * calls and through the mixer's own music state.
 */
#include "FmodTestSupport.h"

namespace fmodtest {
namespace {

class FmodMusic : public OpenMixer {
 protected:
  // Only songs that loaded are kept. The vector argument is a temporary, so the song must outlive
  // the caller's bytes.
  FMUSIC_MODULE* Load(std::vector<uint8_t> data) {
    FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(data.data(), Size(data));
    if (song) songs_.emplace_back(song, [](FMUSIC_MODULE* m) { FMUSIC_FreeSong(m); });
    return song;
  }
  void TearDown() override {
    // Every owned song is freed before the base fixture's teardown runs.
    songs_.clear();
    OpenMixer::TearDown();
  }

 private:
  std::vector<std::unique_ptr<FMUSIC_MODULE, void (*)(FMUSIC_MODULE*)>> songs_;
};

// The song keeps its own copy: the caller's bytes are gone (Load's argument
// is a temporary) before it plays.
TEST_F(FmodMusic, PlaysAStandardMidiFileFromMemory) {
  FMUSIC_MODULE* song = Load(OneNoteMidi(4800));
  ASSERT_NE(song, nullptr);
  EXPECT_FALSE(FMUSIC_IsPlaying(song));
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  EXPECT_TRUE(FMUSIC_IsPlaying(song));
  EXPECT_TRUE(FMUSIC_StopSong(song));
  EXPECT_FALSE(FMUSIC_IsPlaying(song));
}

// A song of 50 ms goes on until it is stopped.
TEST_F(FmodMusic, ASongLoopsUntilStopped) {
  FMUSIC_MODULE* song = Load(OneNoteMidi(48));
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  SDL_Delay(600);
  EXPECT_TRUE(FMUSIC_IsPlaying(song));
  EXPECT_TRUE(FMUSIC_StopSong(song));
  EXPECT_FALSE(FMUSIC_IsPlaying(song));
}

// The reason stays until the next load.
TEST_F(FmodMusic, AMidiFileTheSynthesizerCannotPlayIsRefusedWithTheReason) {
  std::vector<uint8_t> smpte = OneNoteMidi();
  // Bytes 12 and 13 are the header's division field, and the expected reason quotes that value
  // back.
  smpte[12] = 0xE7;
  smpte[13] = 0x28;
  EXPECT_EQ(Load(smpte), nullptr);
  EXPECT_STREQ(FMUSIC_GetLoadFailure(),
               "its timing is in SMPTE frames (division 0xE728), which the synthesizer does not "
               "play");
  std::vector<uint8_t> cut = DemoTune();
  cut.resize(cut.size() - 10);
  EXPECT_EQ(Load(cut), nullptr);
  EXPECT_STREQ(FMUSIC_GetLoadFailure(),
               "it is cut short: the file ends at byte 63, inside track 1 of 1");
  // A load that succeeds clears the last reason. Data that is no MIDI file at all fails with an
  // empty reason.
  EXPECT_NE(Load(DemoTune()), nullptr);
  EXPECT_STREQ(FMUSIC_GetLoadFailure(), "");
  EXPECT_EQ(Load(std::vector<uint8_t>(100, 0x42)), nullptr) << "no MIDI file";
  EXPECT_STREQ(FMUSIC_GetLoadFailure(), "");
}

TEST_F(FmodMusic, RefusesDataThatIsNoSong) {
  EXPECT_EQ(Load(std::vector<uint8_t>(100, 0x42)), nullptr);
  EXPECT_EQ(FMUSIC_LoadSongMemory(nullptr, 10), nullptr);
  EXPECT_FALSE(FMUSIC_PlaySong(nullptr));
}

// One music slot: a second song replaces the first, and the first one's
// calls no longer reach the slot.
TEST_F(FmodMusic, TheSlotBelongsToTheSongLastStarted) {
  FMUSIC_MODULE* first = Load(OneNoteMidi(4800));
  FMUSIC_MODULE* second = Load(OneNoteMidi(4800));
  ASSERT_TRUE(FMUSIC_PlaySong(first));
  // Volume 128 of 255 reaches the mixer as 64 of 128, but only once the song holds the slot.
  ASSERT_TRUE(FMUSIC_SetMasterVolume(second, 128));
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);  // second is not in the slot yet
  ASSERT_TRUE(FMUSIC_PlaySong(second));
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  EXPECT_FALSE(FMUSIC_IsPlaying(first));
  // The replaced song's calls still return true, yet they leave the slot's volume and play alone.
  EXPECT_TRUE(FMUSIC_StopSong(first));
  EXPECT_TRUE(FMUSIC_SetMasterVolume(first, 0));
  EXPECT_TRUE(FMUSIC_IsPlaying(second));
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  EXPECT_TRUE(FMUSIC_StopAllSongs());
  EXPECT_FALSE(FMUSIC_IsPlaying(second));
}

TEST_F(FmodMusic, SongVolumeIsClampedToItsRange) {
  FMUSIC_MODULE* song = Load(OneNoteMidi(4800));
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  // 1000 is clamped to 255, which is the mixer's full volume, and -1 is clamped to 0.
  FMUSIC_SetMasterVolume(song, 1000);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  FMUSIC_SetMasterVolume(song, -1);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

TEST_F(FmodMusic, FreeingThePlayingSongEmptiesTheSlot) {
  // The song is loaded without Load because the test frees it itself, and Load's owner would
  // otherwise free it a second time.
  std::vector<uint8_t> midi = OneNoteMidi(4800);
  FMUSIC_MODULE* song = FMUSIC_LoadSongMemory(midi.data(), Size(midi));
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  EXPECT_TRUE(FMUSIC_FreeSong(song));
  EXPECT_FALSE(Mix_PlayingMusic());
}

}  // namespace
}  // namespace fmodtest
