#include "script/ScriptHostOutcome.h"

#include <utility>
#include <vector>

#include "script/ScriptHostInternal.h"

namespace {

// A held work and the depth of the entry it waits for (1 for the outermost).
struct HeldWork {
  int depth;
  std::unique_ptr<CScriptHeldWork> work;
};

std::vector<HeldWork> g_held;
bool g_endedOnError = false;

// Settles the work held by entries deeper than the depth, in the order held.
void SettleDeeperThan(int depth, ScriptOutcome outcome) {
  // Taken out first, so a settle never sees the list it is settled from.
  std::vector<HeldWork> settled;
  std::vector<HeldWork> kept;
  for (HeldWork& held : g_held) (held.depth > depth ? settled : kept).push_back(std::move(held));
  g_held.swap(kept);
  for (HeldWork& held : settled) held.work->Settle(outcome);
}

}  // namespace

void ScriptHost_HoldUntilSettled(std::unique_ptr<CScriptHeldWork> work) {
  g_held.push_back({ScriptHost_EntryDepth(), std::move(work)});
}

// Work that an error carried out past the outermost entry (the heap failed)
// waits for shutdown.
void ScriptHost_GameGoesOn() { SettleDeeperThan(0, ScriptOutcome::GOES_ON); }

bool ScriptHost_EndedOnError() { return g_endedOnError; }

void ScriptHost_EntryReturned(int depth) {
  if (depth == 0) g_endedOnError = false;
  if (!g_held.empty()) SettleDeeperThan(depth, ScriptOutcome::GOES_ON);  // every entry's return comes here
}

void ScriptHost_EntryUnwound(int depth) {
  for (HeldWork& held : g_held) {
    if (held.depth > depth) held.depth = depth;
  }
}

void ScriptHost_EntryErrorReported(int depth) {
  if (depth == 0) g_endedOnError = false;
  SettleDeeperThan(depth, ScriptOutcome::ERROR_REPORTED);
}

void ScriptHost_EndOnError() {
  g_endedOnError = true;
  SettleDeeperThan(0, ScriptOutcome::GAME_ENDED);
}

void ScriptHost_HeapFailed() { g_endedOnError = true; }

void ScriptHost_SettleAtShutdown() {
  SettleDeeperThan(-1, g_endedOnError ? ScriptOutcome::GAME_ENDED : ScriptOutcome::GOES_ON);
  g_endedOnError = false;
}
