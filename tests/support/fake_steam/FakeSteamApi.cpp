// A fake Steamworks: statistics and achievements in memory, one delivery of
// UserStatsReceived per RequestCurrentStats (for the app id the environment
// names), and hooks (FakeSteam_*) through which tests drive and inspect it.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "steam_flat.h"

namespace {

// The fake only compares these addresses with the self arguments it receives and counts
// mismatches; it never reads through them.
ISteamApps* const kApps = reinterpret_cast<ISteamApps*>(0xA995);
ISteamUserStats* const kStats = reinterpret_cast<ISteamUserStats*>(0x57A7);
constexpr uint64_t kUserId = 76561198000000001ull;

// One pending UserStatsReceived delivery.
struct Payload {
  uint64_t gameId;
  uint64_t userId;
};

// calls counts only the functions that call Count, keyed by the names they pass.
struct State {
  int initResult = 0;
  std::string versions;
  std::map<std::string, int> calls;
  std::vector<SteamCallbackBase*> callbacks;
  std::vector<Payload> pending;
  std::map<std::string, bool> achievements;
  std::map<std::string, int32_t> ints;
  std::map<std::string, float> floats;
  int wrongSelf = 0;
};

// FakeSteam_Reset replaces the whole of this state at once.
State g;

void Count(const char* name) { ++g.calls[name]; }

// Counts a call made with the wrong handle and answers whether the handle was right, so a setter
// given a wrong handle still stores its value but returns false.
bool CheckStats(ISteamUserStats* self) {
  if (self != kStats) ++g.wrongSelf;
  return self == kStats;
}

}  // namespace

// C linkage and default visibility keep these functions exported under their plain names.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// versions is a run of NUL-terminated strings ended by an empty one, recorded joined with "|"; for
// example, "A\0B\0\0" becomes "A|B|". A nonzero initResult writes error text and is returned.
FAKE_EXPORT int SteamInternal_SteamAPI_Init(const char* versions, char* errorText) {
  Count("Init");
  g.versions.clear();
  for (const char* p = versions; *p; p += std::strlen(p) + 1) g.versions += std::string(p) + "|";
  if (g.initResult != 0) std::strcpy(errorText, "fake failure");
  return g.initResult;
}

FAKE_EXPORT void SteamAPI_Shutdown() { Count("Shutdown"); }

// A callback registered twice is listed twice.
FAKE_EXPORT void SteamAPI_RegisterCallback(SteamCallbackBase* callback, int id) {
  Count("RegisterCallback");
  callback->m_Flags |= STEAM_CALLBACK_FLAG_REGISTERED;
  callback->m_CallbackId = id;
  g.callbacks.push_back(callback);
}

// Removes only the first matching entry.
FAKE_EXPORT void SteamAPI_UnregisterCallback(SteamCallbackBase* callback) {
  Count("UnregisterCallback");
  callback->m_Flags &= static_cast<uint8_t>(~STEAM_CALLBACK_FLAG_REGISTERED);
  for (auto it = g.callbacks.begin(); it != g.callbacks.end(); ++it) {
    if (*it == callback) {
      g.callbacks.erase(it);
      break;
    }
  }
}

// Pending payloads are swapped out first, so anything queued during a callback waits for the next
// call. Each payload is zeroed, with gameId at byte 0 and userId at byte 12. A copy of the list is
// walked so a callback may unregister itself while running.
FAKE_EXPORT void SteamAPI_RunCallbacks() {
  Count("RunCallbacks");
  std::vector<Payload> pending;
  pending.swap(g.pending);
  for (const Payload& p : pending) {
    uint8_t payload[STEAM_USER_STATS_RECEIVED_SIZE] = {};
    std::memcpy(payload, &p.gameId, 8);
    std::memcpy(payload + 12, &p.userId, 8);
    for (SteamCallbackBase* callback : std::vector<SteamCallbackBase*>(g.callbacks)) {
      if (callback->m_CallbackId == STEAM_CALLBACK_USER_STATS_RECEIVED &&
          callback->GetCallbackSizeBytes() == STEAM_USER_STATS_RECEIVED_SIZE) {
        callback->Run(payload);
      }
    }
  }
}

FAKE_EXPORT ISteamApps* SteamAPI_SteamApps_v008() { return kApps; }

FAKE_EXPORT const char* SteamAPI_ISteamApps_GetCurrentGameLanguage(ISteamApps* self) {
  if (self != kApps) ++g.wrongSelf;
  return "english";
}

FAKE_EXPORT ISteamUserStats* SteamAPI_SteamUserStats_v012() { return kStats; }

// The game id is parsed from SteamAppId in decimal, and is 0 when the variable is unset.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_RequestCurrentStats(ISteamUserStats* self) {
  Count("RequestCurrentStats");
  const char* appId = std::getenv("SteamAppId");
  g.pending.push_back(Payload{appId ? std::strtoull(appId, nullptr, 10) : 0, kUserId});
  return CheckStats(self);
}

// Achievements are cleared only when achievementsToo is true; the two forms are counted under
// separate names.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_ResetAllStats(ISteamUserStats* self, bool achievementsToo) {
  Count(achievementsToo ? "ResetAllStats(true)" : "ResetAllStats(false)");
  g.ints.clear();
  g.floats.clear();
  if (achievementsToo) g.achievements.clear();
  return CheckStats(self);
}

// Stores false rather than erasing, so GetAchievement still finds the name afterwards.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_ClearAchievement(ISteamUserStats* self, const char* name) {
  g.achievements[name] = false;
  return CheckStats(self);
}

// An unknown name returns false before the handle check, leaving *achieved untouched.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_GetAchievement(ISteamUserStats* self, const char* name, bool* achieved) {
  const auto found = g.achievements.find(name);
  if (found == g.achievements.end()) return false;
  *achieved = found->second;
  return CheckStats(self);
}

// Same lookup as GetAchievement, over the float statistics.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_GetStatFloat(ISteamUserStats* self, const char* name, float* value) {
  const auto found = g.floats.find(name);
  if (found == g.floats.end()) return false;
  *value = found->second;
  return CheckStats(self);
}

FAKE_EXPORT bool SteamAPI_ISteamUserStats_GetStatInt32(ISteamUserStats* self, const char* name, int32_t* value) {
  const auto found = g.ints.find(name);
  if (found == g.ints.end()) return false;
  *value = found->second;
  return CheckStats(self);
}

FAKE_EXPORT bool SteamAPI_ISteamUserStats_SetAchievement(ISteamUserStats* self, const char* name) {
  g.achievements[name] = true;
  return CheckStats(self);
}

FAKE_EXPORT bool SteamAPI_ISteamUserStats_SetStatFloat(ISteamUserStats* self, const char* name, float value) {
  g.floats[name] = value;
  return CheckStats(self);
}

FAKE_EXPORT bool SteamAPI_ISteamUserStats_SetStatInt32(ISteamUserStats* self, const char* name, int32_t value) {
  g.ints[name] = value;
  return CheckStats(self);
}

#ifndef FAKE_STEAM_WITHOUT_STORE_STATS
// A build that defines FAKE_STEAM_WITHOUT_STORE_STATS leaves this export out.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_StoreStats(ISteamUserStats* self) {
  Count("StoreStats");
  return CheckStats(self);
}
#endif

// --- Hooks for the tests --------------------------------------------------

FAKE_EXPORT void FakeSteam_Reset(int initResult) {
  // Also drops registered callbacks, pending payloads and call counts.
  g = State{};
  g.initResult = initResult;
}

// A name never counted gives 0.
FAKE_EXPORT int FakeSteam_Calls(const char* name) {
  const auto found = g.calls.find(name);
  return found == g.calls.end() ? 0 : found->second;
}

FAKE_EXPORT int FakeSteam_RegisteredCallbacks() { return static_cast<int>(g.callbacks.size()); }

FAKE_EXPORT int FakeSteam_WrongSelf() { return g.wrongSelf; }

FAKE_EXPORT const char* FakeSteam_Versions() { return g.versions.c_str(); }

// Queues a payload with any ids, delivered on the next SteamAPI_RunCallbacks.
FAKE_EXPORT void FakeSteam_QueueStats(uint64_t gameId, uint64_t userId) { g.pending.push_back(Payload{gameId, userId}); }
