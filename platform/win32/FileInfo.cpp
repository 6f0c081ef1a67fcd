/*
 * Converts POSIX stat results into Windows file attributes and FILETIME values.
 */
#include "FileInfo.h"

DWORD PzeWin32_FileAttributesFromStat(const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // Read-only only when no one has write permission.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // No other flag leaves FILE_ATTRIBUTE_NORMAL.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

FILETIME PzeWin32_FileTimeFromTimespec(const struct timespec& time) {
  // FILETIME counts 100 ns intervals since 1601-01-01.
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  // tv_sec 0 gives 11644473600×10^7 ticks.
  const int64_t ticks = (static_cast<int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000 + time.tv_nsec / 100;
  // Times before 1601 become 0.
  const uint64_t value = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}
