#include "script/ScriptHostCalls.h"

#include "data/StringUtils.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostInternal.h"

namespace {

constexpr uint32_t kFirstCallbackHandle = 0xCB000000u;
uint32_t g_nextCallback = kFirstCallbackHandle;

// Stash key of a callback: the handle as a signed 32-bit number.
std::string CallbackKey(uint32_t handle) { return Format("%d", static_cast<int32_t>(handle)); }

// Looks up a property of the value on top, replacing that value by the
// property's; a getter may run, so the lookup is protected like a call. A
// safe-call target shares its caller's stack frame: index 0 is the running
// native's first argument, so the value is taken from the top.
duk_ret_t GetPropertyUnsafe(duk_context* ctx, void* name) {
  duk_get_prop_string(ctx, -1, static_cast<const char*>(name));
  return 1;
}

void GetPropertyProtected(duk_context* ctx, const char* name) {
  ScriptEntry entry;
  if (duk_safe_call(ctx, GetPropertyUnsafe, const_cast<char*>(name), 1, 1) != DUK_EXEC_SUCCESS) {
    entry.Fail(ctx);
  }
}

}  // namespace

void ScriptHost_ResetCallbackCounter() { g_nextCallback = kFirstCallbackHandle; }

uint32_t ScriptHost_StoreCallback(duk_idx_t index) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return 0;
  index = duk_require_normalize_index(ctx, index);
  if (g_nextCallback == 0) ++g_nextCallback;  // 0 means "no callback"
  const uint32_t handle = g_nextCallback++;
  duk_push_heap_stash(ctx);
  duk_dup(ctx, index);
  duk_put_prop_string(ctx, -2, CallbackKey(handle).c_str());
  duk_pop(ctx);
  return handle;
}

bool ScriptHost_InvokeCallback(uint32_t handle) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return false;
  duk_push_heap_stash(ctx);
  const bool stored = duk_get_prop_string(ctx, -1, CallbackKey(handle).c_str());
  duk_remove(ctx, -2);
  if (!stored) {
    duk_pop(ctx);
    return false;
  }
  ScriptHost_Call(0);
  return true;
}

bool ScriptHost_PushGlobalFunction(const char* name) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return false;
  duk_push_global_object(ctx);
  GetPropertyProtected(ctx, name);
  if (duk_is_callable(ctx, -1)) return true;
  duk_pop(ctx);
  return false;
}

bool ScriptHost_PrepareMethodCall(const char* methodName) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx || !duk_is_object(ctx, -1)) return false;
  duk_dup_top(ctx);
  GetPropertyProtected(ctx, methodName);
  const bool callable = duk_is_callable(ctx, -1);
  duk_pop(ctx);
  if (callable) duk_push_string(ctx, methodName);
  return callable;
}

void ScriptHost_PushInt(int32_t value) {
  if (duk_context* ctx = ScriptHost_GetContext()) duk_push_int(ctx, value);
}

void ScriptHost_Call(duk_idx_t nargs) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return;
  ScriptEntry entry;
  if (duk_pcall(ctx, nargs) != DUK_EXEC_SUCCESS) entry.Fail(ctx);
  duk_pop(ctx);
}

void ScriptHost_CallMethod(duk_idx_t nargs) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return;
  ScriptEntry entry;
  // The object stays below the result; it goes too, with the error as well.
  if (duk_pcall_prop(ctx, -(nargs + 2), nargs) != DUK_EXEC_SUCCESS) {
    duk_remove(ctx, -2);
    entry.Fail(ctx);
  }
  duk_pop_2(ctx);
}

bool ScriptHost_CallCatching(duk_idx_t nargs, std::string* errorText, bool* recursionLimit) {
  duk_context* ctx = ScriptHost_GetContext();
  if (recursionLimit) *recursionLimit = false;
  if (!ctx) return true;
  ScriptEntry entry;
  if (duk_pcall(ctx, nargs) != DUK_EXEC_SUCCESS) {
    if (recursionLimit) *recursionLimit = ScriptHost_IsRecursionLimitError(ctx, -1);
    if (errorText) *errorText = ScriptHost_ErrorText(ctx, -1, nullptr);
    duk_pop(ctx);
    entry.ErrorReported(ctx);
    return false;
  }
  duk_pop(ctx);
  return true;
}

void ScriptHost_Pop() {
  if (duk_context* ctx = ScriptHost_GetContext()) duk_pop(ctx);
}
