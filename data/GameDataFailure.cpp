/*
 * Prints one failure line to stderr, flushing so it shows immediately.
 */
#include "data/GameDataFailure.h"

#include <cstdio>

void ReportGameDataFailure(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}
