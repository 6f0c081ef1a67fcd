// Reads the game's main script, "<name>.pzs", through the data source (a
// loose file in the current directory first). This read serves until the
// resource cache exists.
#pragma once

#include <string>

class CFileFolder;

bool LoadMainScript(CFileFolder* source, const std::string& name, std::string& text);
