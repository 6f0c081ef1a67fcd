// The password of the packed archives: a setting of the installation, never
// part of the game's data. Start-up hands it to every archive reader.
#pragma once

#include <string>

// The PZE_ARCHIVE_PASSWORD environment variable when it is set (even to the
// empty text), else the password the engine was built with (the CMake cache
// value PZE_ARCHIVE_PASSWORD, empty by default). It is a secret: callers pass
// it on to CZIPFile::SetPassword and never log or show it.
std::string GetArchivePassword();
