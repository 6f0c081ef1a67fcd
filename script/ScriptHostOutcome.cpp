#include "script/ScriptHostOutcome.h"

#include <utility>
#include <vector>

#include "script/ScriptHostInternal.h"

namespace {

std::vector<std::unique_ptr<CScriptHeldWork>> g_held;
bool g_endedOnError = false;

void SettleHeld(bool gameGoesOn) {
  if (g_held.empty()) return;  // every entry's return comes here
  // Taken out first, so a settle never sees the list it is settled from.
  std::vector<std::unique_ptr<CScriptHeldWork>> held;
  held.swap(g_held);
  for (auto& work : held) work->Settle(gameGoesOn);
}

}  // namespace

void ScriptHost_HoldUntilSettled(std::unique_ptr<CScriptHeldWork> work) { g_held.push_back(std::move(work)); }

void ScriptHost_GameGoesOn() { SettleHeld(true); }

bool ScriptHost_EndedOnError() { return g_endedOnError; }

void ScriptHost_EntryReturned(bool outermost) {
  if (outermost) g_endedOnError = false;
  SettleHeld(true);
}

void ScriptHost_EndOnError() {
  g_endedOnError = true;
  SettleHeld(false);
}

void ScriptHost_HeapFailed() { g_endedOnError = true; }

void ScriptHost_SettleAtShutdown() {
  SettleHeld(!g_endedOnError);
  g_endedOnError = false;
}
