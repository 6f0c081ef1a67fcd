/*
 * Wraps the Steamworks flat API. Init fetches the API table, puts the app id in the environment,
 * starts Steam once and fetches the apps and user-stats interfaces. A callback object forwards
 * each user-stats-received event to OnUserStatsReceived, which keeps the user id. Every stats call
 * goes through Stats(), and RunCallbacks and the language query through Ready(), so each answers
 * false or null unless the stored state is 0. Shutdown drops the callback, shuts Steam down if
 * Init started it, and clears both ids.
 */
#include "script/CSteam.h"

#include <steam_flat.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Registers itself for the statistics callback when made; unregisters when
// destroyed, if Steamworks registered it.
class CSteamStatsCallback final : public SteamCallbackBase {
 public:
  CSteamStatsCallback(const SteamApi* api, CSteam* owner) : m_Api(api), m_Owner(owner) {
    m_Api->RegisterCallback(this, STEAM_CALLBACK_USER_STATS_RECEIVED);
  }
  ~CSteamStatsCallback() {
    // Unregisters only when the registration flag is set, so an object Steamworks never registered
    // is left alone.
    if (m_Flags & STEAM_CALLBACK_FLAG_REGISTERED) m_Api->UnregisterCallback(this);
  }

  void Run(void* payload) override { m_Owner->OnUserStatsReceived(payload); }
  // Both overloads forward only the payload; the call handle and the failure flag are not used.
  void Run(void* payload, bool, SteamAPICall_t) override { m_Owner->OnUserStatsReceived(payload); }
  int GetCallbackSizeBytes() override { return STEAM_USER_STATS_RECEIVED_SIZE; }

 private:
  const SteamApi* m_Api;
  CSteam* m_Owner;
};

namespace {

// What Steamworks answers for an initialisation that could not start.
constexpr int32_t kFailedGeneric = 1;

}  // namespace

CSteam::CSteam(uint32_t appId) : m_AppId(appId) {}

CSteam::~CSteam() = default;

int32_t CSteam::Init() {
  m_Api = PzeSteam_Api();
  if (!m_Api) return kFailedGeneric;
  // Only a state below 0 (never started, or shut down) starts Steam. Any other state, success or a
  // positive failure code, is returned as stored, so a failed Init is not retried until Shutdown
  // sets the state back to -1.
  if (m_State < 0) {
    const std::string id = std::to_string(static_cast<int32_t>(m_AppId));
    setenv("SteamAppId", id.c_str(), 1);
    setenv("SteamGameId", id.c_str(), 1);
    char errorText[STEAM_ERROR_TEXT_SIZE] = {};
    m_State = m_Api->Init(STEAM_INTERFACE_VERSIONS, errorText);
    // The callback is made whatever m_Api->Init answered.
    m_Callback = std::make_unique<CSteamStatsCallback>(m_Api, this);
    m_Apps = m_Api->SteamApps();
    m_Stats = m_Api->SteamUserStats();
  }
  return m_State;
}

void CSteam::Shutdown() {
  m_Callback.reset();
  if (m_State >= 0) {
    m_State = -1;
    m_Api->Shutdown();
  }
  m_AppId = 0;
  m_UserId = 0;
}

const SteamApi* CSteam::Ready() const { return m_State == 0 ? m_Api : nullptr; }

ISteamUserStats* CSteam::Stats() const { return m_State == 0 ? m_Stats : nullptr; }

void CSteam::RunCallbacks() {
  if (const SteamApi* api = Ready()) api->RunCallbacks();
}

const char* CSteam::GetCurrentGameLanguage() {
  return Ready() && m_Apps ? m_Api->GetCurrentGameLanguage(m_Apps) : nullptr;
}

bool CSteam::RequestCurrentStats() { return Stats() && m_Api->RequestCurrentStats(m_Stats); }

bool CSteam::ResetAllStats(bool achievementsToo) { return Stats() && m_Api->ResetAllStats(m_Stats, achievementsToo); }

bool CSteam::ClearAchievement(const char* name) { return Stats() && m_Api->ClearAchievement(m_Stats, name); }

bool CSteam::GetAchievement(const char* name, bool* achieved) {
  return Stats() && m_Api->GetAchievement(m_Stats, name, achieved);
}

bool CSteam::GetStatInt(const char* name, int32_t* value) {
  return Stats() && m_Api->GetStatInt32(m_Stats, name, value);
}

bool CSteam::GetStatFloat(const char* name, float* value) {
  return Stats() && m_Api->GetStatFloat(m_Stats, name, value);
}

bool CSteam::SetAchievement(const char* name) { return Stats() && m_Api->SetAchievement(m_Stats, name); }

bool CSteam::SetStatInt(const char* name, int32_t value) {
  return Stats() && m_Api->SetStatInt32(m_Stats, name, value);
}

bool CSteam::SetStatFloat(const char* name, float value) {
  return Stats() && m_Api->SetStatFloat(m_Stats, name, value);
}

bool CSteam::StoreStats() { return Stats() && m_Api->StoreStats(m_Stats); }

void CSteam::OnUserStatsReceived(const void* payload) {
  uint64_t gameId, userId;
  std::memcpy(&gameId, payload, sizeof gameId);
  // memcpy makes no alignment assumption about the payload: the game id comes from its first 8
  // bytes, the user id from the 8 bytes at offset 12.
  std::memcpy(&userId, static_cast<const uint8_t*>(payload) + 12, sizeof userId);
  // The 32-bit app id is widened, so only a game id equal to it in all 64 bits updates the user
  // id.
  if (gameId == m_AppId) m_UserId = userId;
}
