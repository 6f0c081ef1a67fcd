#include "script/JSModule.h"

#include <memory>
#include <set>
#include <string>

#include "core/CGame.h"
#include "data/StringUtils.h"
#include "render/CScriptText.h"
#include "script/ModuleHeap.h"
#include "script/ScriptHost.h"

namespace {

const char* const kSourceName = ".\\JSModule";
const char* const kScriptKey = "\xFF" "script";

// The lower-cased names of the scripts imported so far, for the whole run.
std::set<std::string>& ImportedNames() {
  static std::set<std::string> names;
  return names;
}

std::unique_ptr<CScriptText> RequireScript(duk_context* ctx, const char* name) {
  std::unique_ptr<CScriptText> script(ScriptHost_GetGame()->GetScript(name));
  if (!script || !script->GetText()) {
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kSourceName, __LINE__, "Couldn't load script [%s]", name);
  }
  return script;
}

// The first line of a module's error text, after its title.
std::string FirstLineOf(const std::string& text) {
  const size_t colon = text.find(": ");
  const size_t start = colon == std::string::npos ? 0 : colon + 2;
  return text.substr(start, text.find('\n', start) - start);
}

// Runs the script in a module heap and captures what the capture function
// takes; the heap is gone when this returns. A failure in it is thrown into
// the game heap carrying the module heap's text.
template <class CaptureFunction>
ModuleData RunModule(duk_context* ctx, const std::string& name, CaptureFunction capture) {
  std::unique_ptr<CScriptText> script = RequireScript(ctx, name.c_str());
  ModuleData data;
  std::string error;
  {
    ModuleHeap heap(name);
    if (!heap.Created()) {
      ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kSourceName, __LINE__, "Couldn't create a heap for script [%s]",
                            name.c_str());
    }
    const bool ok = heap.Run(script->GetText(), &error) && capture(heap, &data, &error);
    script.reset();
    heap.Destroy();
    if (!ok) ScriptHost_ThrowReportedError(ctx, kSourceName, __LINE__, FirstLineOf(error), error);
  }
  return data;
}

duk_ret_t JS_DestroyScript(duk_context*) { return 0; }

duk_ret_t ImportScript(duk_context* ctx, bool once) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  std::string key = name;
  StringToLower(key);
  if (once && ImportedNames().count(key)) return 0;
  std::unique_ptr<CScriptText> script = RequireScript(ctx, name.c_str());
  // An error in the imported code goes on into the importing script, and
  // the name is not recorded: also in a finalizer that runs outside any of
  // the engine's calls into the scripts (as the heap is destroyed).
  ScriptHost_EvalInCaller(script->GetText(), name.c_str());
  ImportedNames().insert(key);
  return 0;
}

duk_ret_t JS_Import(duk_context* ctx) { return ImportScript(ctx, false); }

duk_ret_t JS_ImportOnce(duk_context* ctx) { return ImportScript(ctx, true); }

duk_ret_t JS_LoadScript(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  const ModuleData data = RunModule(ctx, name, [](ModuleHeap& heap, ModuleData* out, std::string* error) {
    return heap.CaptureGlobals(out, error);
  });
  duk_push_object(ctx);
  ScriptHost_PushBytes(ctx, name);
  duk_put_prop_string(ctx, -2, kScriptKey);
  ModuleData_Build(ctx, -1, data);
  return 1;
}

// Only the functions are replaced; data the game changed stay.
duk_ret_t JS_ReloadScript(duk_context* ctx) {
  duk_require_object(ctx, 0);
  duk_get_prop_string(ctx, 0, kScriptKey);
  duk_size_t length = 0;
  const char* text = duk_get_lstring(ctx, -1, &length);
  if (!text || length == 0) {
    duk_push_false(ctx);
    return 1;
  }
  const std::string name = ScriptHost_BytesOf(text, length);
  const ModuleData data = RunModule(ctx, name, [](ModuleHeap& heap, ModuleData* out, std::string* error) {
    return heap.CaptureGlobalFunctions(out, error);
  });
  ModuleData_Build(ctx, 0, data);
  duk_push_true(ctx);
  return 1;
}

duk_ret_t JS_ScriptExists(duk_context* ctx) {
  duk_push_boolean(ctx, ScriptHost_GetGame()->ScriptExists(ScriptHost_RequireBytes(ctx, 0).c_str()));
  return 1;
}

}  // namespace

bool JSModule_Register() {
  ScriptHost_RegisterFunction("DestroyScript", JS_DestroyScript, 1);
  ScriptHost_RegisterFunction("Import", JS_Import, 1);
  ScriptHost_RegisterFunction("ImportOnce", JS_ImportOnce, 1);
  ScriptHost_RegisterFunction("LoadScript", JS_LoadScript, 1);
  ScriptHost_RegisterFunction("ReloadScript", JS_ReloadScript, 1);
  ScriptHost_RegisterFunction("ScriptExists", JS_ScriptExists, 1);
  return true;
}
