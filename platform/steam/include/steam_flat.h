// Our own declarations of the flat Steamworks calls the statistics module
// uses, with the types and layouts their documentation gives for Linux.
// The library is never linked: platform/steam loads it at run time and looks
// each entry point up by name (PzeSteam_Api).
#pragma once

#include <cstdint>

struct ISteamApps;
struct ISteamUserStats;

typedef uint64_t SteamAPICall_t;

// The callback id of the statistics delivery (UserStatsReceived_t).
constexpr int STEAM_CALLBACK_USER_STATS_RECEIVED = 1101;
// Set by Steamworks in a callback object's flags once it is registered.
constexpr uint8_t STEAM_CALLBACK_FLAG_REGISTERED = 0x01;
// UserStatsReceived_t as delivered (4-byte packing): the game id (u64) at 0,
// the result at 8, the user id (u64) at 12.
constexpr int STEAM_USER_STATS_RECEIVED_SIZE = 20;

// The callback object Steamworks calls: the library calls its virtual
// operations in this order of declaration (the Itanium C++ ABI's vtable
// order), and sets and reads the flags byte; the id follows it.
class SteamCallbackBase {
 public:
  SteamCallbackBase() = default;
  SteamCallbackBase(const SteamCallbackBase&) = delete;
  SteamCallbackBase& operator=(const SteamCallbackBase&) = delete;

  virtual void Run(void* payload) = 0;
  virtual void Run(void* payload, bool ioFailure, SteamAPICall_t call) = 0;
  virtual int GetCallbackSizeBytes() = 0;

  uint8_t m_Flags = 0;
  int m_CallbackId = 0;

 protected:
  ~SteamCallbackBase() = default;
};

// The interface versions handed to the initialisation: each ends in a zero
// byte, the list in an empty string.
constexpr char STEAM_INTERFACE_VERSIONS[] =
    "STEAMAPPS_INTERFACE_VERSION008\0SteamUtils010\0STEAMSCREENSHOTS_INTERFACE_VERSION003\0"
    "STEAMUSERSTATS_INTERFACE_VERSION012\0SteamUser023\0";
// The initialisation's error-text buffer.
constexpr int STEAM_ERROR_TEXT_SIZE = 1024;

// The entry points, each under the library's own name.
struct SteamApi {
  int (*Init)(const char* interfaceVersions, char* errorText);  // "SteamInternal_SteamAPI_Init": 0 = ready
  void (*Shutdown)();                                           // "SteamAPI_Shutdown"
  void (*RegisterCallback)(SteamCallbackBase* callback, int id);
  void (*UnregisterCallback)(SteamCallbackBase* callback);
  void (*RunCallbacks)();
  ISteamApps* (*SteamApps)();  // "SteamAPI_SteamApps_v008"
  const char* (*GetCurrentGameLanguage)(ISteamApps* apps);
  ISteamUserStats* (*SteamUserStats)();  // "SteamAPI_SteamUserStats_v012"
  bool (*RequestCurrentStats)(ISteamUserStats* stats);
  bool (*ResetAllStats)(ISteamUserStats* stats, bool achievementsToo);
  bool (*ClearAchievement)(ISteamUserStats* stats, const char* name);
  bool (*GetAchievement)(ISteamUserStats* stats, const char* name, bool* achieved);
  bool (*GetStatFloat)(ISteamUserStats* stats, const char* name, float* value);
  bool (*GetStatInt32)(ISteamUserStats* stats, const char* name, int32_t* value);
  bool (*SetAchievement)(ISteamUserStats* stats, const char* name);
  bool (*SetStatFloat)(ISteamUserStats* stats, const char* name, float value);
  bool (*SetStatInt32)(ISteamUserStats* stats, const char* name, int32_t value);
  bool (*StoreStats)(ISteamUserStats* stats);
};

// The library's entry points. The first call loads "libsteam_api.so" (by
// name, as the dynamic loader finds it) and looks every entry point up; null
// when the library or any entry point is missing, now and for the rest of
// the run.
const SteamApi* PzeSteam_Api();

// Tests: forgets what was loaded; the next PzeSteam_Api loads the library at
// this path (null: by its name again).
void PzeSteam_ReloadForTests(const char* path);
