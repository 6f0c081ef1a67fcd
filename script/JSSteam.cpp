/*
 * Registers the "Steam_" script functions, each forwarding to the current CSteam, which is the one
 * the latest "Steam_Init" made. Every function but "Steam_Init" first checks that a current object
 * exists and otherwise answers false, 0, "0", undefined or nothing. JSSteam_Shutdown is the one
 * place the objects are released: it empties the list, so later calls find no current object.
 */
#include "script/JSSteam.h"

#include <cinttypes>
#include <memory>
#include <string>
#include <vector>

#include "data/StringUtils.h"
#include "script/CSteam.h"
#include "script/ScriptHost.h"

namespace {

// Every "Steam_Init" makes a new CSteam, the current one; the earlier ones
// stay registered until the script host shuts down.
std::vector<std::unique_ptr<CSteam>> g_Steams;

CSteam* Current() { return g_Steams.empty() ? nullptr : g_Steams.back().get(); }

// A failed Init still leaves the new object as the current one, so the other functions then talk
// to an object that did not initialise.
duk_ret_t JS_Steam_Init(duk_context* ctx) {
  // Read as a signed int and then reinterpreted as unsigned, so -1 becomes 4294967295.
  const int32_t appId = duk_require_int(ctx, 0);
  g_Steams.push_back(std::make_unique<CSteam>(static_cast<uint32_t>(appId)));
  CSteam* steam = Current();
  // Init answers 0 on success; only then are the current stats requested.
  const bool ready = steam->Init() == 0;
  if (ready) steam->RequestCurrentStats();
  duk_push_boolean(ctx, ready);
  return 1;
}

duk_ret_t JS_Steam_RunCallbacks(duk_context* ctx) {
  CSteam* steam = Current();
  if (steam) steam->RunCallbacks();
  // The answer tells whether a current object exists, not whether any callback ran.
  duk_push_boolean(ctx, steam != nullptr);
  return 1;
}

duk_ret_t JS_Steam_GetUserID(duk_context* ctx) {
  const uint64_t id = Current() ? Current()->GetUserId() : 0;
  // The 64-bit id is pushed as a decimal string, because a script number (a double) cannot hold
  // every 64-bit value exactly; without Steam the answer is "0".
  duk_push_string(ctx, Format("%" PRIu64, id).c_str());
  return 1;
}

duk_ret_t JS_Steam_GetCurrentGameLanguage(duk_context* ctx) {
  const char* language = Current() ? Current()->GetCurrentGameLanguage() : nullptr;
  // Returning 0 gives the script undefined when there is no object or no language.
  if (!language) return 0;
  ScriptHost_PushBytes(ctx, std::string(language));
  return 1;
}

duk_ret_t JS_Steam_ClearAchievement(duk_context* ctx) {
  if (CSteam* steam = Current()) steam->ClearAchievement(ScriptHost_RequireBytes(ctx, 0).c_str());
  return 0;
}

duk_ret_t JS_Steam_GetAchievement(duk_context* ctx) {
  bool achieved = false;
  if (CSteam* steam = Current()) {
    // A failed lookup counts as not achieved.
    if (!steam->GetAchievement(ScriptHost_RequireBytes(ctx, 0).c_str(), &achieved)) achieved = false;
  }
  duk_push_boolean(ctx, achieved);
  return 1;
}

duk_ret_t JS_Steam_GetStatF(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  float value = 0;
  // The name is required first, so a missing name throws even without Steam; a failed read answers
  // 0.
  if (!Current() || !Current()->GetStatFloat(name.c_str(), &value)) value = 0;
  duk_push_number(ctx, value);
  return 1;
}

duk_ret_t JS_Steam_GetStatI(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  int32_t value = 0;
  if (!Current() || !Current()->GetStatInt(name.c_str(), &value)) value = 0;
  duk_push_int(ctx, value);
  return 1;
}

duk_ret_t JS_Steam_ResetAllStats(duk_context* ctx) {
  // duk_get_boolean treats a non-boolean argument as false.
  if (CSteam* steam = Current()) steam->ResetAllStats(duk_get_boolean(ctx, 0));
  return 0;
}

duk_ret_t JS_Steam_SetAchievement(duk_context* ctx) {
  if (CSteam* steam = Current()) steam->SetAchievement(ScriptHost_RequireBytes(ctx, 0).c_str());
  return 0;
}

duk_ret_t JS_Steam_SetStatF(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  // Both arguments are checked before Steam is looked at; "Steam_SetStatI" checks its arguments
  // only when a current object exists.
  const auto value = static_cast<float>(duk_require_number(ctx, 1));
  if (CSteam* steam = Current()) steam->SetStatFloat(name.c_str(), value);
  return 0;
}

duk_ret_t JS_Steam_SetStatI(duk_context* ctx) {
  if (CSteam* steam = Current()) {
    const std::string name = ScriptHost_RequireBytes(ctx, 0);
    steam->SetStatInt(name.c_str(), duk_require_int(ctx, 1));
  }
  return 0;
}

duk_ret_t JS_Steam_StoreStats(duk_context*) {
  if (CSteam* steam = Current()) steam->StoreStats();
  return 0;
}

struct Function {
  const char* name;
  duk_c_function native;
  duk_idx_t nargs;
};

constexpr Function kFunctions[] = {
    {"Steam_Init", JS_Steam_Init, 1},
    {"Steam_RunCallbacks", JS_Steam_RunCallbacks, 0},
    {"Steam_GetUserID", JS_Steam_GetUserID, 0},
    {"Steam_GetCurrentGameLanguage", JS_Steam_GetCurrentGameLanguage, 0},
    {"Steam_ClearAchievement", JS_Steam_ClearAchievement, 1},
    {"Steam_GetAchievement", JS_Steam_GetAchievement, 1},
    {"Steam_GetStatF", JS_Steam_GetStatF, 1},
    {"Steam_GetStatI", JS_Steam_GetStatI, 1},
    {"Steam_ResetAllStats", JS_Steam_ResetAllStats, 1},
    {"Steam_SetAchievement", JS_Steam_SetAchievement, 1},
    {"Steam_SetStatF", JS_Steam_SetStatF, 2},
    {"Steam_SetStatI", JS_Steam_SetStatI, 2},
    {"Steam_StoreStats", JS_Steam_StoreStats, 0},
};

}  // namespace

bool JSSteam_Register() {
  for (const Function& function : kFunctions) {
    ScriptHost_RegisterFunction(function.name, function.native, function.nargs);
  }
  return true;
}

// Earlier objects only unregister their callbacks (deleting them does);
// the current one also shuts Steam down when it was initialised.
void JSSteam_Shutdown() {
  if (g_Steams.empty()) return;
  // The current object is moved out so that clearing the list deletes only the earlier ones,
  // unregistering their callbacks, before Steam is shut down through the current one; it is itself
  // deleted when this function returns.
  std::unique_ptr<CSteam> current = std::move(g_Steams.back());
  g_Steams.clear();
  current->Shutdown();
}
