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

uint64_t g_moment = 0;
std::vector<HeldWork> g_held;
bool g_endedOnError = false;
bool g_destroyingHeap = false;
std::string g_errorAtShutdown;

// Settles the work held by entries deeper than the depth, in the order held.
void SettleDeeperThan(int depth, const SScriptSettlement& settlement) {
  // Taken out first, so a settle never sees the list it is settled from.
  std::vector<HeldWork> settled;
  std::vector<HeldWork> kept;
  for (HeldWork& held : g_held) (held.depth > depth ? settled : kept).push_back(std::move(held));
  g_held.swap(kept);
  for (HeldWork& held : settled) held.work->Settle(settlement);
}

// Once an error has ended the game, nothing held is done any more.
SScriptSettlement GoesOn() {
  return {g_endedOnError ? ScriptOutcome::GAME_ENDED : ScriptOutcome::GOES_ON};
}

}  // namespace

uint64_t ScriptHost_Moment() { return ++g_moment; }

void ScriptHost_HoldUntilSettled(std::unique_ptr<CScriptHeldWork> work) {
  g_held.push_back({ScriptHost_EntryDepth(), std::move(work)});
}

// Work that an error carried out past the outermost entry (the heap failed)
// waits for shutdown.
void ScriptHost_GameGoesOn() { SettleDeeperThan(0, GoesOn()); }

bool ScriptHost_EndedOnError() { return g_endedOnError; }

std::string ScriptHost_TakeErrorAtShutdown() { return std::exchange(g_errorAtShutdown, std::string()); }

void ScriptHost_EntryReturned(int depth) {
  if (!g_held.empty()) SettleDeeperThan(depth, GoesOn());  // every entry's return comes here
}

void ScriptHost_EntryUnwound(int depth) {
  for (HeldWork& held : g_held) {
    if (held.depth > depth) held.depth = depth;
  }
}

void ScriptHost_EntryErrorReported(int depth, uint64_t began) {
  SScriptSettlement settlement{ScriptOutcome::ERROR_REPORTED, began};
  if (g_endedOnError) settlement = {ScriptOutcome::GAME_ENDED};
  SettleDeeperThan(depth, settlement);
}

void ScriptHost_EndOnError(const std::string& text) {
  // During the heap's destruction no caller is left to show the error; the
  // first that ends the game is kept for the shutdown to show.
  if (g_destroyingHeap && !g_endedOnError) g_errorAtShutdown = text;
  g_endedOnError = true;
  SettleDeeperThan(0, {ScriptOutcome::GAME_ENDED});
}

void ScriptHost_HeapFailed() { g_endedOnError = true; }

void ScriptHost_DestroyingHeap(bool destroying) { g_destroyingHeap = destroying; }

bool ScriptHost_IsDestroyingHeap() { return g_destroyingHeap; }

void ScriptHost_SettleAtShutdown() { SettleDeeperThan(-1, GoesOn()); }

void ScriptHost_ForgetOutcome() {
  g_endedOnError = false;
  g_destroyingHeap = false;
  g_errorAtShutdown.clear();
}
