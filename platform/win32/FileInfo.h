// What the file functions report about an entry: its Windows attributes and
// times from the POSIX ones.
#pragma once

#include <sys/stat.h>

#include "win32/files.h"

DWORD PzeWin32_FileAttributesFromStat(const struct stat& st);
FILETIME PzeWin32_FileTimeFromTimespec(const struct timespec& time);
