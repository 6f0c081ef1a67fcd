// The game object reports each start-up step it reaches, and each frame it
// displays, to an optional probe. Tests install one to watch the order of the
// lifecycle and, by throwing a message text from it, to stand in for a
// service that fails at that step; the game itself runs without a probe.
#pragma once

#include <functional>

enum class GameStep {
  // CGame::Init, in order; each is reported before the step runs.
  Shutdown,
  CreateTimer,
  ChooseDataSource,
  CreateGameWindow,
  PlaceWindow,
  SetGamePointer,
  CreateWalkMap,
  CreateScreen,
  CreateSoundManager,
  CreateResourceCache,
  // CGame::InitGame, in order.
  ResetInput,
  TakeDefaultFont,
  StartScriptHost,
  DefineGlobals,
  RunMainScript,
  CallInit,
  ShowGameWindow,
  Started,
  // CGame::Run and the frame loop.
  CallRun,
  Display,
  // CGame::Shutdown, in order; each is reported just before that service is
  // deleted, and only when it exists.
  DeleteTimer,
  DeleteScreen,
  DeleteResourceCache,
  DeleteSoundManager,
  DeleteDataSource,
  DeleteBackdrop,
  DeleteWalkMap,
};

class CGame;

using GameProbe = std::function<void(GameStep step, CGame& game)>;

// Installs the probe (null removes it); returns the previous one.
GameProbe SetGameProbe(GameProbe probe);
void ReportGameStep(GameStep step, CGame& game);
