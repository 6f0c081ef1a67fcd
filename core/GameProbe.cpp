/*
 * Holds the single installed probe in a file-local slot; steps are reported only while one is
 * installed.
 */
#include "core/GameProbe.h"

#include <utility>

namespace {
GameProbe g_Probe;
}

GameProbe SetGameProbe(GameProbe probe) {
  GameProbe previous = std::move(g_Probe);
  g_Probe = std::move(probe);
  return previous;
}

void ReportGameStep(GameStep step, CGame& game) {
  if (g_Probe) g_Probe(step, game);
}
