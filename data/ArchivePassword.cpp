/*
 * Returns the environment variable's password when it is set, else the build-time default.
 */
#include "data/ArchivePassword.h"

#include <cstdlib>

#ifndef PZE_DEFAULT_ARCHIVE_PASSWORD
#define PZE_DEFAULT_ARCHIVE_PASSWORD ""
#endif

std::string GetArchivePassword() {
  if (const char* fromEnvironment = std::getenv("PZE_ARCHIVE_PASSWORD")) return fromEnvironment;
  return PZE_DEFAULT_ARCHIVE_PASSWORD;
}
