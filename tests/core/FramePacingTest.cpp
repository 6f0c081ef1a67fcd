// Frame pacing on the fake clock: a wait displays a frame (then sleeps 15 ms)
// while more than 16 ms remain, then sleeps 5 ms slices while more than 5 ms
// remain and 1 ms slices while more than 1 ms remain.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "core/CTimer.h"

namespace {

constexpr uint64_t kMs = 1000000;  // nanoseconds

struct DelayCase {
  const char* name;
  float seconds;
  bool display;
  // Milliseconds since the mark at which frames were displayed, and the
  // milliseconds the wait took in all (-1: not checked, when the last slice
  // depends on the rounding of the clock).
  std::vector<uint64_t> framesAt;
  int64_t totalMs;
};

const DelayCase kDelayCases[] = {
    // Frames at 0 and 15 ms, then 5, 5, 1, 1 ms: 12.5 ms remain after 30 ms.
    {"DisplaysWhileMoreThan16msRemain", 0.0425f, true, {0, 15}, 42},
    {"WithoutDisplaySleepsInSlices", 0.0425f, false, {}, 42},
    // Exactly 16 ms left sleeps 5 ms instead of displaying.
    {"Exactly16msSleepsWithoutAFrame", 0.016f, true, {}, -1},
    {"Exactly1msEndsTheWait", 0.001f, true, {}, 0},
    {"APassedTimeReturnsAtOnce", -1.0f, true, {}, 0},
    {"NotANumberReturnsAtOnce", NAN, true, {}, 0},
};

class FramePacingTest : public ::testing::TestWithParam<DelayCase> {
 protected:
  void TearDown() override {
    SetGameProbe(nullptr);
    game.reset();
    DestroyLeftWindow(frame);
  }

  PzeWin32_ScopedFakeClock clock;
  std::unique_ptr<CGame> game;
  HWND frame = nullptr;
};

TEST_P(FramePacingTest, SlicesTheWait) {
  const DelayCase& delay = GetParam();
  game = std::make_unique<CGame>();
  ASSERT_TRUE(game->Init());
  frame = game->GetGameWindow()->GetHandle();

  std::vector<uint64_t> framesAt;
  uint64_t mark = 0;
  SetGameProbe([&](GameStep step, CGame&) {
    if (step == GameStep::Display) framesAt.push_back((PzeWin32_FakeClockNanoseconds() - mark) / kMs);
  });
  game->MarkTime();
  mark = PzeWin32_FakeClockNanoseconds();
  game->Delay(delay.seconds, delay.display);

  EXPECT_EQ(framesAt, delay.framesAt);
  uint64_t took = PzeWin32_FakeClockNanoseconds() - mark;
  if (delay.totalMs >= 0) {
    EXPECT_EQ(took, uint64_t(delay.totalMs) * kMs);
  } else {
    EXPECT_GE(took, 15 * kMs);
    EXPECT_LE(took, 16 * kMs);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, FramePacingTest, ::testing::ValuesIn(kDelayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerTest, MeasuresSecondsSinceTheLastReset) {
  PzeWin32_ScopedFakeClock clock;
  CTimer timer;
  PzeWin32_AdvanceFakeClock(250 * kMs);
  EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.25f);
  timer.Reset();
  EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.0f);
  PzeWin32_AdvanceFakeClock(2 * kMs);
  float seconds = 0;
  timer.GetElapsed(seconds);
  EXPECT_FLOAT_EQ(seconds, 0.002f);
}

// A quit request during a displaying wait runs "Quit ()" inside the wait; the
// wait still runs to its end, and later frames do their work again.
TEST(FramePacingScriptTest, QuitRunsInsideAWaitThatStillEnds) {
  PzeWin32_ScopedFakeClock clock;
  TempGameDir dir;
  dir.WriteScript(
      "var quits = 0;\n"
      "function Init() {}\n"
      "function Run() { mark(); wait(0.1); note('quits ' + quits); }\n"
      "function Quit() { quits++; }\n");
  GameEventLog log;
  uint64_t runStart = 0;
  log.onStep = [&](GameStep step, CGame& game) {
    if (step != GameStep::CallRun) return;
    runStart = PzeWin32_FakeClockNanoseconds();
    PostMessageA(log.gameWindow, WM_CLOSE, 0, 0);
  };
  WinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  EXPECT_TRUE(log.Saw("note:quits 1")) << log.Joined();
  EXPECT_GE(PzeWin32_FakeClockNanoseconds() - runStart, 99 * kMs);
  DestroyLeftWindow(log.gameWindow);
}

}  // namespace
