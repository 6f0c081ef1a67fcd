/*
 * Turns a view setter's argument into a view: names are looked up in the game, and View objects
 * give their fixated view.
 */
#include "scene_api/JSViewArgument.h"

#include "core/CGame.h"
#include "scene_api/JSViewConstructor.h"
#include "script/ScriptHost.h"

CView* JSViewArgument_Resolve(duk_context* ctx, duk_idx_t index, std::string& name) {
  index = duk_require_normalize_index(ctx, index);
  if (duk_is_string(ctx, index) || duk_is_number(ctx, index)) {
    duk_dup(ctx, index);
    name = ScriptHost_ToBytes(ctx, -1);
    duk_pop(ctx);
    CGame* game = ScriptHost_GetGame();
    // Without a game, a name resolves to no view, and the caller's error shows the name given.
    return game ? game->GetView(name.c_str()) : nullptr;
  }
  if (duk_is_object(ctx, index)) {
    name = "[generated]";
    return JSViewConstructor_RequireFixatedView(ctx, index);
  }
  name = "[unknown]";
  return nullptr;
}
