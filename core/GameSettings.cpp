/*
 * Reads "settings.xml" onto an SSettingsFile that starts from the defaults, applying "game",
 * "window" and "default" elements in document order. Then it resolves the window size in two calls
 * that must run in this order. ApplyWindowSizeRules turns AUTO_SIZE sides into real sizes, and
 * ApplyWindowSizeLimits then replaces any size that still cannot fit. A stream that fails to
 * parse, or has another root, is reported through ReportGameDataFailure and leaves every default
 * in place.
 */
#include "core/GameSettings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "data/CDataBin.h"
#include "data/CFileFolder.h"
#include "data/CXMLParser.h"
#include "data/GameDataFailure.h"
#include "data/StringUtils.h"

namespace {

int WindowSide(const std::string& value) {
  // "auto" becomes AUTO_SIZE; any other text goes through TextToInt, so garbage is caught later by
  // ApplyWindowSizeLimits.
  return value == "auto" ? SGameSettings::AUTO_SIZE : TextToInt(value.c_str());
}

void ApplyGameElement(const CXMLNode& element, SGameSettings& settings) {
  if (element.HasAttribute("width")) settings.gameWidth = TextToInt(element.GetAttribute("width").c_str());
  if (element.HasAttribute("height")) settings.gameHeight = TextToInt(element.GetAttribute("height").c_str());
  // Any value other than "flexible" turns flexible resolution off.
  if (element.HasAttribute("resolution")) settings.flexibleResolution = element.GetAttribute("resolution") == "flexible";
}

void ApplyWindowElement(const CXMLNode& element, SGameSettings& settings) {
  if (element.HasAttribute("width")) settings.windowWidth = WindowSide(element.GetAttribute("width"));
  if (element.HasAttribute("height")) settings.windowHeight = WindowSide(element.GetAttribute("height"));
  if (element.HasAttribute("title")) settings.windowTitle = element.GetAttribute("title");
}

void ApplyDefaultElement(const CXMLNode& element, SSettingsFile& out) {
  if (element.HasAttribute("font")) out.defaultFontName = element.GetAttribute("font");
  if (element.HasAttribute("script")) out.mainScriptName = element.GetAttribute("script");
  // Only the exact text "true" enables full screen.
  if (element.HasAttribute("fullscreen")) out.fullScreen = element.GetAttribute("fullscreen") == "true";
}

int ClampToInt(int64_t value) {
  // The 64-bit products of the size rules can exceed an int, so they are clamped rather than
  // truncated.
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

void ApplySettingsDocument(const CXMLNode& root, SSettingsFile& out) {
  if (root.name != "settings") return;
  for (const CXMLNode* child : root.children) {
    if (child->name == "game")
      ApplyGameElement(*child, out.settings);
    else if (child->name == "window")
      ApplyWindowElement(*child, out.settings);
    else if (child->name == "default")
      ApplyDefaultElement(*child, out);
  }
  // The check runs after all children, so either bad side resets both. For example, width 0 with
  // height 600 gives 320 x 240.
  if (out.settings.gameWidth <= 0 || out.settings.gameHeight <= 0) {
    out.settings.gameWidth = SGameSettings::DEFAULT_GAME_WIDTH;
    out.settings.gameHeight = SGameSettings::DEFAULT_GAME_HEIGHT;
  }
}

SSettingsFile ReadSettingsStream(CDataBin* stream) {
  SSettingsFile out;
  if (!stream) return out;
  CXMLParser parser;
  if (!parser.Parse(stream, 0)) {
    ReportGameDataFailure(Format("%s: %s (line %u); the default settings apply", SETTINGS_FILE_NAME,
                                 parser.GetErrorText(), parser.GetErrorLine()));
    return out;
  }
  if (parser.name != "settings") {
    ReportGameDataFailure(Format("%s: the root element is <%s>, not <settings>; the default settings apply",
                                 SETTINGS_FILE_NAME, parser.name.c_str()));
    return out;
  }
  ApplySettingsDocument(parser, out);
  return out;
}

SSettingsFile ReadSettingsFile(CFileFolder* source) {
  if (!source) return SSettingsFile();
  std::unique_ptr<CDataBin> stream(source->OpenFile(SETTINGS_FILE_NAME));
  return ReadSettingsStream(stream.get());
}

void ApplyWindowSizeRules(SGameSettings& settings, int workWidth, int workHeight) {
  // The sides are widened to 64 bits so that products such as windowWidth * gameHeight cannot
  // overflow.
  const int64_t gameWidth = settings.gameWidth;
  const int64_t gameHeight = settings.gameHeight;
  if (gameWidth <= 0 || gameHeight <= 0) return;  // no aspect to follow
  const bool autoWidth = settings.windowWidth == SGameSettings::AUTO_SIZE;
  const bool autoHeight = settings.windowHeight == SGameSettings::AUTO_SIZE;
  if (!autoWidth && !autoHeight) return;
  if (!autoWidth) {
    // One side is automatic, so the other follows the aspect ratio. Window width 640 with a 320 x
    // 240 game gives height 640 * 240 / 320 = 480.
    settings.windowHeight = ClampToInt(settings.windowWidth * gameHeight / gameWidth);
  } else if (!autoHeight) {
    settings.windowWidth = ClampToInt(gameWidth * settings.windowHeight / gameHeight);
  } else {
    // Both sides are automatic, so the largest whole multiple is used. A work area of 1366 x 728
    // and a 320 x 240 game give min(4, 3) = 3, so 960 x 720. A work area smaller than the game
    // gives scale 1, clipped to the work area.
    int64_t scale = std::max<int64_t>(1, std::min(workWidth / gameWidth, workHeight / gameHeight));
    settings.windowWidth = ClampToInt(std::min<int64_t>(scale * gameWidth, workWidth));
    settings.windowHeight = ClampToInt(std::min<int64_t>(scale * gameHeight, workHeight));
  }
}

bool ApplyWindowSizeLimits(SGameSettings& settings, int desktopWidth, int desktopHeight,
                           std::string* why) {
  const bool usable = settings.windowWidth > 0 && settings.windowHeight > 0 &&
                      settings.windowWidth <= desktopWidth && settings.windowHeight <= desktopHeight;
  if (usable) return true;
  if (why) {
    *why = Format("a window of %d x %d does not fit a desktop of %d x %d", settings.windowWidth,
                  settings.windowHeight, desktopWidth, desktopHeight);
  }
  // The game size is capped at the desktop, and at least 1 per side. A 1920 x 1080 game on a 1280
  // x 1024 desktop becomes 1280 x 1024.
  settings.windowWidth = std::min(settings.gameWidth, std::max(desktopWidth, 1));
  settings.windowHeight = std::min(settings.gameHeight, std::max(desktopHeight, 1));
  return false;
}
