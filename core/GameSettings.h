// The game's settings as start-up reads them from "settings.xml" (the default
// font, the main script and the full-screen wish live in CGame itself).
#pragma once

#include <string>

class CDataBin;
class CFileFolder;
class CXMLNode;

struct SGameSettings {
  static constexpr int AUTO_SIZE = -1;  // a window side sized from the game's
  static constexpr int DEFAULT_GAME_WIDTH = 320;
  static constexpr int DEFAULT_GAME_HEIGHT = 240;

  int gameWidth = DEFAULT_GAME_WIDTH;
  int gameHeight = DEFAULT_GAME_HEIGHT;
  bool flexibleResolution = false;
  int windowWidth = 320;   // client size; AUTO_SIZE before the size rules ran
  int windowHeight = 240;
  std::string windowTitle = "PZE";
};

// Everything "settings.xml" can set: the settings record and the three values
// CGame keeps in its own fields.
struct SSettingsFile {
  SGameSettings settings;
  std::string defaultFontName = "0";
  std::string mainScriptName = "main";
  bool fullScreen = false;
};

// The name of the settings file in the data source (or loose beside it).
constexpr const char* SETTINGS_FILE_NAME = "settings.xml";

// Applies the children of a parsed "settings" document to `out`, in document
// order (a later element overrides an earlier one). A root of another name
// changes nothing. A game width or height of 0 or less (also from a
// non-numeric value) leaves the default game size: every size rule and the
// screen divide by it.
void ApplySettingsDocument(const CXMLNode& root, SSettingsFile& out);

// Parses a settings stream (null allowed) onto the defaults; a stream that
// does not parse, or whose root is not "settings", gives the defaults.
SSettingsFile ReadSettingsStream(CDataBin* stream);

// "settings.xml" through the data source, a loose file in the current
// directory first; the defaults when it is absent or malformed.
SSettingsFile ReadSettingsFile(CFileFolder* source);

// Resolves automatic window sides against the game size and the desktop's
// work area: one automatic side follows the game's aspect ratio, two take
// the largest whole multiple of the game size that fits the work area (at
// least 1, clipped to it). Given sides stay as they are.
void ApplyWindowSizeRules(SGameSettings& settings, int workWidth, int workHeight);

// After the size rules: a window side of 0 or less (also from a non-numeric
// value) or larger than the desktop gives a window no device can draw into,
// so the window takes the game size instead (each side at most the
// desktop's), as a bad game size takes the default. False, with the reason
// in *why, when it had to.
bool ApplyWindowSizeLimits(SGameSettings& settings, int desktopWidth, int desktopHeight,
                           std::string* why);
