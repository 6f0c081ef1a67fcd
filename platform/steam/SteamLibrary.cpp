// Loads the Steamworks library at run time, once, as the Windows build loads
// its library by name: a game without Steam runs unchanged.
#include <dlfcn.h>

#include <string>

#include "steam_flat.h"

namespace {

// A bare name, so the dynamic loader searches its usual paths; PzeSteam_ReloadForTests can swap it
// for a full path.
const char kLibraryName[] = "libsteam_api.so";

// Set by the first PzeSteam_Api call whether or not loading succeeds, so a failed load is not
// retried until the test reset clears it.
bool g_Resolved = false;
void* g_Library = nullptr;
SteamApi g_Api;
// True only when the library opened and every entry point resolved; a partly filled g_Api is never
// handed out.
bool g_HaveApi = false;
std::string g_Path = kLibraryName;

template <class F>
bool Resolve(void* library, const char* name, F& entry) {
  // The cast turns dlsym's object pointer into the field's function pointer type; the field is
  // null when the symbol is missing.
  entry = reinterpret_cast<F>(dlsym(library, name));
  return entry != nullptr;
}

bool ResolveAll(void* library, SteamApi& api) {
  // The && chain stops at the first missing symbol and leaves later fields unset, so only
  // g_HaveApi says whether g_Api may be used.
  return Resolve(library, "SteamInternal_SteamAPI_Init", api.Init) &&
         Resolve(library, "SteamAPI_Shutdown", api.Shutdown) &&
         Resolve(library, "SteamAPI_RegisterCallback", api.RegisterCallback) &&
         Resolve(library, "SteamAPI_UnregisterCallback", api.UnregisterCallback) &&
         Resolve(library, "SteamAPI_RunCallbacks", api.RunCallbacks) &&
         Resolve(library, "SteamAPI_SteamApps_v008", api.SteamApps) &&
         Resolve(library, "SteamAPI_ISteamApps_GetCurrentGameLanguage", api.GetCurrentGameLanguage) &&
         Resolve(library, "SteamAPI_SteamUserStats_v012", api.SteamUserStats) &&
         Resolve(library, "SteamAPI_ISteamUserStats_RequestCurrentStats", api.RequestCurrentStats) &&
         Resolve(library, "SteamAPI_ISteamUserStats_ResetAllStats", api.ResetAllStats) &&
         Resolve(library, "SteamAPI_ISteamUserStats_ClearAchievement", api.ClearAchievement) &&
         Resolve(library, "SteamAPI_ISteamUserStats_GetAchievement", api.GetAchievement) &&
         Resolve(library, "SteamAPI_ISteamUserStats_GetStatFloat", api.GetStatFloat) &&
         Resolve(library, "SteamAPI_ISteamUserStats_GetStatInt32", api.GetStatInt32) &&
         Resolve(library, "SteamAPI_ISteamUserStats_SetAchievement", api.SetAchievement) &&
         Resolve(library, "SteamAPI_ISteamUserStats_SetStatFloat", api.SetStatFloat) &&
         Resolve(library, "SteamAPI_ISteamUserStats_SetStatInt32", api.SetStatInt32) &&
         Resolve(library, "SteamAPI_ISteamUserStats_StoreStats", api.StoreStats);
}

}  // namespace

const SteamApi* PzeSteam_Api() {
  if (!g_Resolved) {
    g_Resolved = true;
    // RTLD_NOW binds all of the library's symbols at load, so a library with unresolved
    // dependencies fails here instead of at a later call.
    g_Library = dlopen(g_Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    g_HaveApi = g_Library && ResolveAll(g_Library, g_Api);
  }
  return g_HaveApi ? &g_Api : nullptr;
}

void PzeSteam_ReloadForTests(const char* path) {
  // After dlclose, pointers from an earlier PzeSteam_Api result must not be called.
  if (g_Library) dlclose(g_Library);
  g_Library = nullptr;
  g_Resolved = false;
  g_HaveApi = false;
  g_Path = path ? path : kLibraryName;
}
