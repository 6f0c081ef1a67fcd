// The program entry and the game's lifecycle: the order of the start-up
// steps and script calls, and every start-up failure with its text, its box
// owner and what was already shut down when the box appeared.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "data/Random.h"
#include "script/ScriptHost.h"

namespace {

// Gives each name the "step:" prefix the event log uses for steps.
std::vector<std::string> Steps(std::initializer_list<const char*> names) {
  std::vector<std::string> steps;
  for (const char* name : names) steps.push_back(std::string("step:") + name);
  return steps;
}

// Init's steps as the log records them, in order, beginning with a Shutdown.
const std::vector<std::string> kInitSteps =
    Steps({"Shutdown", "CreateTimer", "ChooseDataSource", "CreateGameWindow", "PlaceWindow",
           "SetGamePointer", "CreateWalkMap", "CreateScreen", "CreateSoundManager",
           "CreateResourceCache"});

class GameLifecycleTest : public ::testing::Test {
 protected:
  // Each test may leave a game window behind; the log remembers its handle.
  void TearDown() override { DestroyLeftWindow(log.gameWindow); }

  int RunProgram(const char* commandLine = "") {
    // Calls the program's entry point directly; the cast is needed only because WinMain takes a
    // non-const LPSTR.
    return WinMain(nullptr, nullptr, const_cast<LPSTR>(commandLine), SW_SHOWNORMAL);
  }

  TempGameDir dir;
  GameEventLog log;
};

TEST_F(GameLifecycleTest, StartsInOrderAndShowsTheWindowOnlyAfterInit) {
  dir.WriteScript(
      "note('main');\n"
      "function Init() { note('Init'); }\n"
      "function Run() { note('Run'); }\n");
  std::vector<bool> visibleAtNote;
  // Records the window's visibility at each script note: main, Init and Run in turn.
  log.onNote = [&](const std::string&) {
    visibleAtNote.push_back(IsWindowVisible(log.gameWindow) != FALSE);
  };

  EXPECT_EQ(RunProgram(), 0);

  std::vector<std::string> expected = kInitSteps;
  for (const std::string& e :
       Steps({"ResetInput", "TakeDefaultFont", "StartScriptHost", "DefineGlobals",
              "RunMainScript"})) {
    expected.push_back(e);
  }
  // The main script's top-level code runs during RunMainScript, before Init is called.
  expected.push_back("note:main");
  expected.push_back("step:CallInit");
  expected.push_back("note:Init");
  // The window is shown only after Init has returned, which is why the first two notes see it
  // hidden.
  for (const std::string& e : Steps({"ShowGameWindow", "Started", "CallRun"})) {
    expected.push_back(e);
  }
  expected.push_back("note:Run");
  // The services go in their fixed order (no backdrop was set).
  for (const std::string& e : Steps({"DeleteTimer", "DeleteScreen", "DeleteResourceCache",
                                     "DeleteSoundManager", "DeleteDataSource", "DeleteWalkMap"})) {
    expected.push_back(e);
  }
  EXPECT_EQ(log.events, expected) << log.Joined();
  EXPECT_EQ(visibleAtNote, (std::vector<bool>{false, false, true}));
  // Checked after the entry point has returned.
  EXPECT_EQ(g_pGame, nullptr) << "the destroyed game is no longer the process's game";
}

TEST_F(GameLifecycleTest, WindowTakesTheDefaultSettings) {
  dir.WriteScript("function Init() {}\nfunction Run() {}\n");
  std::string title;
  int clientWidth = 0, clientHeight = 0;
  // Read at CallRun, by which time ShowGameWindow has happened and the window has its settings.
  log.onStep = [&](GameStep step, CGame& game) {
    if (step != GameStep::CallRun) return;
    char buffer[64] = {};
    GetWindowTextA(log.gameWindow, buffer, sizeof buffer);
    title = buffer;
    RECT client;
    GetClientRect(log.gameWindow, &client);
    clientWidth = client.right;
    clientHeight = client.bottom;
  };
  RunProgram();
  EXPECT_EQ(title, "PZE");
  EXPECT_EQ(clientWidth, 320);
  EXPECT_EQ(clientHeight, 240);
}

// What each failing step shows, to whom, and what exists when the box appears.
struct StartupFailure {
  // Also used as the suffix of the parameterized test's name.
  const char* name;
  const char* script;       // null: no main script at all
  GameStep failingStep;     // the probe acts at this step...
  const char* thrownText;   // ...by throwing this text, or (null) by stopping the script host
  const char* boxText;      // the box's text, or its beginning when it ends with "..."
  // True: the box's owner must be the game window as it was when the box appeared; false: no owner
  // at all.
  bool ownedByWindow;
  bool timerAliveAtBox;     // false: the services were shut down before the box
  // Whether ShowGameWindow was logged, and, in the next field, whether CallRun was.
  bool windowShown;
  bool runCalled;
};

const char* const kGoodScript =
    "function Init() {}\n"
    "function Run() { note('Run'); }\n";

// Rows whose step is Started and that have no text make the probe do nothing, so their failure
// comes from the script itself; the NoHeap rows stop the script host just before the call.
const StartupFailure kStartupFailures[] = {
    {"ScreenFails", kGoodScript, GameStep::CreateScreen,
     "Couldn't create Direct3DDevice interface", "Couldn't create Direct3DDevice interface",
     false, false, false, false},
    {"MainScriptMissing", nullptr, GameStep::Started, nullptr, "Couldn't load main script", true,
     true, false, false},
    {"MainScriptDoesNotCompile", "function Init( {", GameStep::Started, nullptr,
     "ERROR: SyntaxError...", true, true, false, false},
    {"NoInitFunction", "function Run() { note('Run'); }\n", GameStep::Started, nullptr,
     "ERROR: ReferenceError: identifier 'Init' undefined...", true, true, false, false},
    {"InitThrows", "function Init() { throw new Error('init failed'); }\n", GameStep::Started,
     nullptr, "ERROR: Error: init failed...", true, true, false, false},
    {"NoHeapForInit", kGoodScript, GameStep::CallInit, nullptr, "Unable to call Init()", true,
     true, false, false},
    {"NoHeapForRun", kGoodScript, GameStep::CallRun, nullptr, "Unable to call Run()", true, true,
     true, true},
    {"RunThrows", "function Init() {}\nfunction Run() { throw new Error('run failed'); }\n",
     GameStep::Started, nullptr, "ERROR: Error: run failed...", true, true, true, true},
};

class StartupFailureTest : public GameLifecycleTest,
                           public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailureTest, ShowsOneErrorBoxAndEndsWithCodeZero) {
  const StartupFailure& failure = GetParam();
  // MainScriptMissing writes no main script at all.
  if (failure.script) dir.WriteScript(failure.script);
  bool timerAliveAtBox = false;
  HWND frameAtBox = nullptr;
  log.onStep = [&](GameStep step, CGame& game) {
    if (step != failure.failingStep) return;
    // The probe throws a bare C string from inside the step.
    if (failure.thrownText) throw failure.thrownText;
    // The host is stopped just before Init or Run would be called, so the call cannot be made.
    if (step == GameStep::CallInit || step == GameStep::CallRun) ScriptHost_Shutdown();
  };
  log.onBox = [&](const PzeWin32_MessageBoxCall& call) {
    // Only Error boxes shown while a game still exists are recorded, together with the window
    // handle at that moment.
    if (call.caption != "Error" || !g_pGame) return;
    timerAliveAtBox = g_pGame->GetTimer() != nullptr;
    frameAtBox = log.gameWindow;
  };

  EXPECT_EQ(RunProgram(), 0);

  std::vector<PzeWin32_MessageBoxCall> errors;
  for (const auto& box : log.boxes) {
    if (box.caption == "Error") errors.push_back(box);
  }
  // Boxes with any other caption are ignored; exactly one Error box must appear.
  ASSERT_EQ(errors.size(), 1u) << log.Joined();
  const PzeWin32_MessageBoxCall& box = errors[0];
  std::string expected = failure.boxText;
  // A trailing "..." marks a prefix match: "ERROR: SyntaxError..." checks that the text begins
  // with "ERROR: SyntaxError".
  if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
    expected.resize(expected.size() - 3);
    EXPECT_EQ(box.text.compare(0, expected.size(), expected), 0) << box.text;
  } else {
    EXPECT_EQ(box.text, expected);
  }
  EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONERROR));
  if (failure.ownedByWindow) {
    EXPECT_NE(box.owner, nullptr);
    EXPECT_EQ(box.owner, frameAtBox);
  } else {
    EXPECT_EQ(box.owner, nullptr);
  }
  EXPECT_EQ(timerAliveAtBox, failure.timerAliveAtBox) << log.Joined();
  EXPECT_EQ(log.Saw("step:ShowGameWindow"), failure.windowShown) << log.Joined();
  EXPECT_EQ(log.Saw("step:CallRun"), failure.runCalled) << log.Joined();
  // No row reaches Run's note: Run either is not called, has its host stopped, or throws first.
  EXPECT_FALSE(log.Saw("note:Run"));
}

INSTANTIATE_TEST_SUITE_P(EveryStartupFailure, StartupFailureTest,
                         ::testing::ValuesIn(kStartupFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameLifecycleTest, AScriptErrorShowsItsStackTrace) {
  dir.WriteScript(
      "function Init() {}\n"
      "function Fail() { null.x = 1; }\n"
      "function Run() { Fail(); }\n");
  RunProgram();
  ASSERT_EQ(log.boxes.size(), 1u);
  // The box carries the error type, the script function that failed and "CGame::Run", so it
  // includes the script stack trace.
  EXPECT_NE(log.boxes[0].text.find("TypeError"), std::string::npos) << log.boxes[0].text;
  EXPECT_NE(log.boxes[0].text.find("Fail"), std::string::npos) << log.boxes[0].text;
  EXPECT_NE(log.boxes[0].text.find("CGame::Run"), std::string::npos) << log.boxes[0].text;
}

// Closing the window posts the quit message; the pump inside the script's
// frame loop takes it and calls Quit, which ends Run.
TEST_F(GameLifecycleTest, CloseRequestsReachQuitThroughTheFrameLoop) {
  dir.WriteScript(
      "var running = true, frames = 0;\n"
      "function Init() {}\n"
      "function Run() { while (running) { pump(); frames++; } note('frames ' + frames); }\n"
      "function Quit() { note('Quit'); running = false; }\n");
  log.onStep = [&](GameStep step, CGame& game) {
    // Posted at CallRun, before Run starts, so the first pump in the loop takes it.
    if (step == GameStep::CallRun) PostMessageA(log.gameWindow, WM_CLOSE, 0, 0);
  };
  RunProgram();
  EXPECT_TRUE(log.Saw("note:Quit")) << log.Joined();
  // "frames 1": that first pump ran Quit, which cleared running, and frames++ then ran once before
  // the loop test failed.
  EXPECT_TRUE(log.Saw("note:frames 1")) << log.Joined();
  EXPECT_TRUE(IsWindow(log.gameWindow)) << "closing never destroys the game window";
}

// The same through SDL, as the desktop delivers it: a window manager's close
// and SDL_QUIT (which SDL raises once its last window is asked to close).
TEST_F(GameLifecycleTest, WindowManagerCloseAndSdlQuitReachQuit) {
  dir.WriteScript(
      "var running = true;\n"
      "function Init() {}\n"
      "function Run() { while (running) pump(); }\n"
      "function Quit() { note('Quit'); running = false; }\n");
  // The program runs twice, once with each kind of close.
  for (bool windowManagerClose : {true, false}) {
    log.events.clear();
    log.onStep = [&](GameStep step, CGame& game) {
      if (step != GameStep::CallRun) return;
      if (windowManagerClose) {
        PzeWin32_PushWindowEvent(log.gameWindow, SDL_WINDOWEVENT_CLOSE);
      } else {
        PzeWin32_PushQuit();
      }
    };
    RunProgram();
    EXPECT_TRUE(log.Saw("note:Quit")) << (windowManagerClose ? "close" : "quit") << "\n"
                                           << log.Joined();
    // TearDown cleans up only the last window, so the window from each run is destroyed here.
    DestroyLeftWindow(log.gameWindow);
  }
}

// An error in Quit during "Animate" ends the game in Run's box, owned by the
// window, exactly once.
TEST_F(GameLifecycleTest, AnErrorInQuitEndsTheGameInRunsBox) {
  dir.WriteScript(
      "function Init() {}\n"
      "function Run() { for (;;) pump(); }\n"
      "function Quit() { throw new Error('quit failed'); }\n");
  log.onStep = [&](GameStep step, CGame& game) {
    if (step == GameStep::CallRun) PostMessageA(log.gameWindow, WM_CLOSE, 0, 0);
  };
  RunProgram();
  // The error is reported only once, even though it passes through both Quit and Run.
  ASSERT_EQ(log.boxes.size(), 1u) << log.Joined();
  EXPECT_EQ(log.boxes[0].caption, "Error");
  EXPECT_EQ(log.boxes[0].owner, log.gameWindow);
  EXPECT_NE(log.boxes[0].text.find("quit failed"), std::string::npos) << log.boxes[0].text;
}

TEST_F(GameLifecycleTest, QuitWithoutAHeapIsReportedWithoutOwner) {
  // Only Init runs here; the full run's step list puts StartScriptHost after Init's steps, so
  // there is no script host to call Quit.
  CGame game;
  ASSERT_TRUE(game.Init());
  PostQuitMessage(0);
  // MessagePump returns false when it takes the quit message, and the failed call shows an Error
  // box with no owner.
  EXPECT_FALSE(game.MessagePump(0, 0));
  ASSERT_EQ(log.boxes.size(), 1u);
  EXPECT_EQ(log.boxes[0].caption, "Error");
  EXPECT_EQ(log.boxes[0].text, "Unable to call Quit()");
  EXPECT_EQ(log.boxes[0].owner, nullptr);
  // A second pump finds no quit message left.
  EXPECT_TRUE(game.MessagePump(0, 0)) << "the quit message is consumed";
}

TEST_F(GameLifecycleTest, ConstructedGameHasTheDocumentedDefaults) {
  CGame game;
  EXPECT_EQ(game.GetMainScriptName(), "main");
  EXPECT_EQ(game.GetDefaultFontName(), "0");
  EXPECT_EQ(game.GetBackgroundColour(), 0u);
  EXPECT_FALSE(game.IsFullScreen());
  EXPECT_EQ(game.GetGameWindow(), nullptr);
  EXPECT_EQ(game.GetTimer(), nullptr);
  EXPECT_TRUE(game.GetBackdropName().empty());
}

TEST_F(GameLifecycleTest, InitSeedsTheRandomGeneratorFromTheTickCount) {
  // A fixed fake clock keeps GetTickCount at the same value while Init runs and when the test
  // reseeds below.
  PzeWin32_ScopedFakeClock clock(123456789000ull);
  CGame game;
  ASSERT_TRUE(game.Init());
  // Handed to the log so TearDown destroys the window.
  log.gameWindow = game.GetGameWindow()->GetHandle();
  int first = PzeRand(), second = PzeRand();
  PzeSrand(GetTickCount());
  // Reseeding with the same tick count repeats the first two numbers, so Init seeded PzeRand from
  // GetTickCount.
  EXPECT_EQ(PzeRand(), first);
  EXPECT_EQ(PzeRand(), second);
}

// "PARAMS" is exactly the command line the entry point was given.
TEST_F(GameLifecycleTest, ParamsIsTheCommandLineTailUnchanged) {
  dir.WriteScript("function Init() { note('[' + PARAMS + ']'); }\nfunction Run() {}\n");
  // The tails include quotes, a double space, a trailing space and a leading space, all of which
  // must come back verbatim between the brackets.
  for (const char* tail : {"", "a", "\"quoted arg\" plain  ", " leading"}) {
    log.events.clear();
    RunProgram(tail);
    EXPECT_TRUE(log.Saw(std::string("note:[") + tail + "]")) << log.Joined();
    // Each run leaves its own window behind, so it is destroyed before the next run.
    DestroyLeftWindow(log.gameWindow);
  }
}

}  // namespace
