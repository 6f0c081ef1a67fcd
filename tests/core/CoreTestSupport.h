// Helpers of the core tests: a game folder in a fresh temporary directory that
// is the current directory while it lives, and a log of the game's start-up
// steps and message boxes in the order they happen.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "core/GameProbe.h"
#include "win32/pze_testhooks.h"

class CGame;

// A scratch directory for a game: its DATA folder holds the scripts.
class TempGameDir : public ScratchDir {
 public:
  // Writes DATA/<name>.pzs.
  void WriteScript(const std::string& text, const std::string& name = "main");
};

const char* GameStepName(GameStep step);

// Records the steps ("step:CreateTimer"), the message boxes
// ("box:<caption>:<text>") and the script's notes ("note:<text>") in one
// sequence while it lives. `onStep` runs at each step after it is recorded
// (it may throw to stand in for a failing service), `onBox` at each box.
//
// Scripts of these tests get small natives of their own, defined once the
// script host runs: note(text) records a note; pump() is one message pump
// (false once it has taken the quit message); mark() and wait(seconds) are
// the frame timer's mark and a displaying wait.
class GameEventLog {
 public:
  GameEventLog();
  ~GameEventLog();
  GameEventLog(const GameEventLog&) = delete;
  GameEventLog& operator=(const GameEventLog&) = delete;

  std::vector<std::string> events;
  std::vector<PzeWin32_MessageBoxCall> boxes;
  // The game window's handle once the game has one (kept after the game is
  // gone, so a test can destroy the window).
  HWND gameWindow = nullptr;
  std::function<void(GameStep, CGame&)> onStep;
  std::function<void(const PzeWin32_MessageBoxCall&)> onBox;
  std::function<void(const std::string&)> onNote;

  bool Saw(const std::string& event) const;
  // The events in order, as one text, for failure messages.
  std::string Joined() const;
};

// Destroys a top-level window the test left (the game never destroys its
// window itself; the window object deletes itself), then drops whatever
// messages and SDL events are still waiting, so the next test starts clean.
void DestroyLeftWindow(HWND& window);
