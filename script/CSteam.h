// A wrapper around the Steamworks statistics calls. Every operation acts
// only when Steam is ready (state 0) and the interface it needs was fetched;
// otherwise it does nothing and answers false (or null). Without the library
// (PzeSteam_Api null) nothing ever becomes ready.
#pragma once

#include <cstdint>
#include <memory>

struct ISteamApps;
struct ISteamUserStats;
struct SteamApi;
class CSteamStatsCallback;

class CSteam {
 public:
  explicit CSteam(uint32_t appId);
  ~CSteam();
  CSteam(const CSteam&) = delete;
  CSteam& operator=(const CSteam&) = delete;

  // Initialises Steam for the app id (which goes into the environment as
  // "SteamAppId" and "SteamGameId" first) and registers for the statistics
  // callback; the state, 0 when ready.
  int32_t Init();
  // Unregisters the callback; a Steam that was initialised is shut down.
  void Shutdown();
  void RunCallbacks();
  const char* GetCurrentGameLanguage();
  bool RequestCurrentStats();
  bool ResetAllStats(bool achievementsToo);
  bool ClearAchievement(const char* name);
  bool GetAchievement(const char* name, bool* achieved);
  bool GetStatInt(const char* name, int32_t* value);
  bool GetStatFloat(const char* name, float* value);
  bool SetAchievement(const char* name);
  bool SetStatInt(const char* name, int32_t value);
  bool SetStatFloat(const char* name, float value);
  bool StoreStats();

  // The statistics arrived: for this game, their user id is kept.
  void OnUserStatsReceived(const void* payload);

  int32_t GetState() const { return m_State; }
  uint64_t GetUserId() const { return m_UserId; }

 private:
  const SteamApi* Ready() const;
  ISteamUserStats* Stats() const;

  int32_t m_State = -1;
  uint32_t m_AppId;
  uint64_t m_UserId = 0;
  const SteamApi* m_Api = nullptr;
  ISteamApps* m_Apps = nullptr;
  ISteamUserStats* m_Stats = nullptr;
  std::unique_ptr<CSteamStatsCallback> m_Callback;
};
