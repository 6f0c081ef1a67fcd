// Failures to load the game's own data (a picture, view, font, sound, tile
// map, image or archive member that is missing or does not read) are told on
// stderr, one line each, naming the resource and the reason: a mistyped name
// must not pass as a black screen or silence. The debugger output
// (OutputDebugStringA) keeps its own detail besides. A password never goes
// into the text.
#pragma once

#include <string>

// Writes the line and a newline to stderr.
void ReportGameDataFailure(const std::string& line);
