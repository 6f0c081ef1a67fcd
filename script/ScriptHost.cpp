#include "script/ScriptHost.h"

#include <algorithm>
#include <string>

#include "data/StringUtils.h"
#include "script/ScriptHostInternal.h"
#include "script/ScriptHostTrace.h"

namespace {

duk_context* g_mainContext = nullptr;
CGame* g_game = nullptr;
// Set by the fatal handler: the heap's state is unknown from then on, so it is
// neither used nor destroyed again.
bool g_heapDead = false;

constexpr duk_uint_t kEvalFlags =
    1 /* the source name is stacked */ | DUK_COMPILE_EVAL | DUK_COMPILE_SAFE |
    DUK_COMPILE_NOSOURCE | DUK_COMPILE_STRLEN;

}  // namespace

bool ScriptHost_Init(CGame* game) {
  ScriptHost_ResetCallbackCounter();
  ScriptHost_ForgetBoundObjects();
  ScriptHost_ForgetOutcome();
  g_heapDead = false;
  g_mainContext = duk_create_heap(nullptr, nullptr, nullptr, nullptr, ScriptHost_FatalHandler);
  if (!g_mainContext) return false;
  ScriptHost_RecordThrowSites(g_mainContext);
  if (!ScriptHostModules_Register()) return false;
  g_game = game;
  return true;
}

namespace {

// Compiles and runs the code in an entry of its own; intoCaller: its error
// goes on into the script that called the running native.
bool EvalCode(const char* code, const char* sourceName, bool intoCaller) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return false;
  ScriptEntry entry;
  ScriptHost_PushBytes(ctx, std::string(sourceName ? sourceName : "eval"));  // a file's name
  if (duk_compile_raw(ctx, code, 0, kEvalFlags) != 0 || duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
    if (intoCaller) entry.FailIntoCaller(ctx);
    entry.Fail(ctx);
  }
  duk_pop(ctx);
  return true;
}

}  // namespace

bool ScriptHost_Eval(const char* code, const char* sourceName) { return EvalCode(code, sourceName, false); }

bool ScriptHost_EvalInCaller(const char* code, const char* sourceName) {
  return EvalCode(code, sourceName, true);
}

void ScriptHost_Shutdown() {
  // Once for each heap: a game that could not start is shut down where its
  // start failed and again as it is destroyed, and its end must run once.
  if (!g_mainContext) return;
  ScriptHostModules_Shutdown();
  if (!g_heapDead) {
    ScriptHost_DestroyingHeap(true);
    duk_destroy_heap(g_mainContext);
    ScriptHost_DestroyingHeap(false);
  }
  g_mainContext = nullptr;
  // The finalizers that ran as the heap went may have drawn text, taken a
  // text font, registered a table or started Steam again: the hooks release
  // that too, with no heap left to reach, before the services it uses go.
  ScriptHostModules_Shutdown();
  ScriptHost_ForgetBoundObjects();
  ScriptHost_SettleAtShutdown();
}

void ScriptHost_FatalHandler(void* heapUserData, const char* message) {
  std::string text = message ? message : "?";
  // The game heap's stack holds the value that was thrown when an error was
  // raised outside any protected call: its stack trace says more than the
  // message.
  if (duk_context* ctx = ScriptHost_GetContext()) {
    const duk_idx_t top = duk_get_top(ctx);
    for (duk_idx_t i = top - 1; i >= std::max<duk_idx_t>(top - 6, 0); --i) {
      if (duk_get_error_code(ctx, i) != DUK_ERR_NONE) {
        duk_safe_to_stacktrace(ctx, i);
        text = ScriptHost_ScriptTrace(duk_to_string(ctx, i));
        break;
      }
    }
  }
  if (!heapUserData) {
    g_heapDead = true;
    ScriptHost_HeapFailed();
  }
  throw Format("%s: %s\n", ScriptHost_ErrorTitle(heapUserData).c_str(), text.c_str());
}

duk_context* ScriptHost_GetContext() { return g_heapDead ? nullptr : g_mainContext; }

CGame* ScriptHost_GetGame() { return g_game; }
