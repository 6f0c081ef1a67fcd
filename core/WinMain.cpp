// The program entry: one game, brought up in two steps, then the script's
// Run. Whatever happened, the game is destroyed and the exit code is 0.
#include <windows.h>

#include "core/CGame.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
  CGame* game = new CGame;
  if (game->Init() && game->InitGame(commandLine)) game->Run();
  delete game;
  return 0;
}
