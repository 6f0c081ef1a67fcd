// The game's settings as start-up reads them from "settings.xml" (the default
// font, the main script and the full-screen wish live in CGame itself).
#pragma once

#include <string>

struct SGameSettings {
  static constexpr int AUTO_SIZE = -1;  // a window side sized from the game's

  int gameWidth = 320;
  int gameHeight = 240;
  bool flexibleResolution = false;
  int windowWidth = 320;   // client size; AUTO_SIZE before the size rules ran
  int windowHeight = 240;
  std::string windowTitle = "PZE";
};
