#include "script/ScriptHostTrace.h"

#include <sstream>

#include "data/StringUtils.h"

namespace {

// Heap stash entries of the last script throw of a value that is not an Error.
constexpr const char* kThrownKey = "\xFF" "thrown";
constexpr const char* kThrowSiteKey = "\xFF" "throwSite";

bool IsInterpreterFrame(const std::string& line) {
  const std::string internal = ") internal";
  if (line.rfind("    at ", 0) != 0 || line.size() < internal.size() ||
      line.compare(line.size() - internal.size(), internal.size(), internal) != 0) {
    return false;
  }
  const size_t open = line.rfind(" (duk_");
  return open != std::string::npos && line.find(".c:", open) != std::string::npos;
}

// The hook: runs for every value thrown, in the thrower's context; it must
// give the value back. A throw from a native function (a rethrow on its way
// out) keeps the script's site recorded before.
duk_ret_t RecordThrowSite(duk_context* ctx) {
  if (!duk_is_error(ctx, 0)) {
    duk_inspect_callstack_entry(ctx, -2);
    if (duk_is_object(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "lineNumber");
      const int line = duk_get_int(ctx, -1);
      duk_get_prop_string(ctx, -2, "function");
      duk_get_prop_string(ctx, -1, "fileName");
      duk_get_prop_string(ctx, -2, "name");
      if (line > 0) {
        const char* file = duk_is_string(ctx, -2) ? duk_get_string(ctx, -2) : "?";
        const char* name = duk_is_string(ctx, -1) && *duk_get_string(ctx, -1) ? duk_get_string(ctx, -1) : "[anon]";
        const std::string site = Format("\n    at %s (%s:%d)", name, file, line);
        duk_push_heap_stash(ctx);
        duk_dup(ctx, 0);
        duk_put_prop_string(ctx, -2, kThrownKey);
        duk_push_string(ctx, site.c_str());
        duk_put_prop_string(ctx, -2, kThrowSiteKey);
      }
    }
  }
  duk_dup(ctx, 0);
  return 1;
}

}  // namespace

std::string ScriptHost_ScriptTrace(const std::string& duktapeTrace) {
  std::istringstream lines(duktapeTrace);
  std::string line, out;
  bool first = true;
  while (std::getline(lines, line)) {
    if (!first && IsInterpreterFrame(line)) continue;
    if (!first) out += '\n';
    out += line;
    first = false;
  }
  return out;
}

void ScriptHost_RecordThrowSites(duk_context* ctx) {
  duk_get_global_string(ctx, "Duktape");
  duk_push_c_function(ctx, RecordThrowSite, 1);
  duk_put_prop_string(ctx, -2, "errThrow");
  duk_pop(ctx);
}

std::string ScriptHost_ThrowSiteOf(duk_context* ctx, duk_idx_t index) {
  index = duk_normalize_index(ctx, index);
  if (duk_is_error(ctx, index)) return "";
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kThrownKey);
  std::string site;
  if (duk_strict_equals(ctx, -1, index)) {
    duk_get_prop_string(ctx, -2, kThrowSiteKey);
    if (duk_is_string(ctx, -1)) site = duk_get_string(ctx, -1);
    duk_pop(ctx);
  }
  duk_pop_2(ctx);
  return site;
}
