// Reads the game's main script, "<name>.pzs", from the data directory "DATA".
// This direct read serves until the resource cache and the data source exist.
#pragma once

#include <string>

bool LoadMainScript(const std::string& name, std::string& text);
