// The synthesizer's messages on stderr: each text a few times, a few texts
// in all. The log is the process's, so each case runs in a process of its
// own (a death test that exits 0), and prints what reached stderr.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fmod/SynthesizerLog.h"

namespace {

using fmodmixer::InstallSynthesizerLog;
using fmodmixer::SynthesizerLogCapture;

// Gives the messages to the log in a child process, whose stderr must match
// the pattern whole.
#define EXPECT_STDERR(messages, pattern)                               \
  EXPECT_EXIT(                                                         \
      {                                                                \
        InstallSynthesizerLog();                                       \
        messages;                                                      \
        std::fflush(stderr);                                           \
        std::exit(0);                                                  \
      },                                                               \
      ::testing::ExitedWithCode(0), pattern)

class SynthesizerLog : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SynthesizerLog, ARepeatedMessageIsShownThreeTimesTheLastSayingSo) {
  const std::string line = "fluidsynth: warning: Ringbuffer full, try increasing synth.polyphony!";
  EXPECT_STDERR(for (int i = 0; i < 100000; ++i) fluid_log(FLUID_WARN, "Ringbuffer full, try increasing synth.polyphony!"),
                "^" + line + "\n" + line + "\n" + line + " \\(this repeats: it is not shown again\\)\n$");
}

TEST_F(SynthesizerLog, EachLevelKeepsItsOwnName) {
  EXPECT_STDERR(fluid_log(FLUID_ERR, "File uses SMPTE timing -- Not implemented yet");
                fluid_log(FLUID_WARN, "File uses SMPTE timing -- Not implemented yet");
                fluid_log(FLUID_PANIC, "out of memory"),
                "^fluidsynth: error: File uses SMPTE timing -- Not implemented yet\n"
                "fluidsynth: warning: File uses SMPTE timing -- Not implemented yet\n"
                "fluidsynth: panic: out of memory\n$");
}

void LogKey(int key) { fluid_log(FLUID_WARN, "Failed to allocate a synthesis process. (chan=0,key=%d)", key); }

// The pattern of the lines of keys 0 to 15, each shown once, and then the
// line that says no more are shown.
std::string SixteenKeysAndNoMore() {
  std::string expected = "^";
  for (int key = 0; key < 16; ++key)
    expected += "fluidsynth: warning: Failed to allocate a synthesis process. \\(chan=0,key=" +
                std::to_string(key) + "\\)\n";
  return expected + "fluidsynth: \\(its further messages are not shown\\)\n$";
}

// Texts that differ in a number each (a key, a channel) are texts of their
// own: after 16 of them, one line says that no more are shown.
TEST_F(SynthesizerLog, AfterSixteenTextsNoMoreAreShown) {
  EXPECT_STDERR(for (int key = 0; key < 128; ++key) LogKey(key), SixteenKeysAndNoMore());
}

// That line holds: neither the texts followed before it, shown once so far,
// nor a panic or an error is shown after it.
TEST_F(SynthesizerLog, AfterTheLineThatSaysNoMoreAreShownNothingIs) {
  EXPECT_STDERR(for (int key = 0; key < 17; ++key) LogKey(key);
                for (int again = 0; again < 3; ++again) for (int key = 0; key < 16; ++key) LogKey(key);
                fluid_log(FLUID_PANIC, "out of memory");
                fluid_log(FLUID_ERR, "Unexpected end of file"),
                SixteenKeysAndNoMore());
}

// While the loader reads a song with the synthesizer, what it says on that
// thread is the reader's, not stderr's.
TEST_F(SynthesizerLog, ACaptureKeepsTheFirstErrorOfItsThreadAndShowsNothing) {
  EXPECT_STDERR(
      {
        SynthesizerLogCapture capture;
        fluid_log(FLUID_WARN, "a warning");
        fluid_log(FLUID_ERR, "Unexpected end of file");
        fluid_log(FLUID_ERR, "a second error");
        if (capture.FirstError() != "Unexpected end of file") std::exit(1);
      },
      "^$");
}

}  // namespace
