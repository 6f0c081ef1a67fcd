#include "script/JSSystemKeys.h"

#include "core/CGame.h"
#include "script/ScriptHost.h"

// Pumps the window messages first, so keys typed meanwhile are there.
duk_ret_t JSSystemKeys_ReadKey(duk_context* ctx) {
  duk_push_int(ctx, ScriptHost_GetGame()->ReadKey());
  return 1;
}

// Any integer, unchanged: a posted 0 reads back like an empty stack.
duk_ret_t JSSystemKeys_PostKey(duk_context* ctx) {
  ScriptHost_GetGame()->OnKey(duk_require_int(ctx, 0));
  return 0;
}
