/*
 * Turns a script value into a CView for the GUI view setters: objects go to the View constructor's
 * fixated view, and strings and numbers are looked up by name through the game, with a throw when
 * nothing is found.
 */
#include "gui/JSGUIViewValue.h"

#include <string>

#include "core/CGame.h"
#include "scene_api/JSViewConstructor.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostBinding.h"

CView* JSGUIElement_RequireView(duk_context* ctx, duk_idx_t index, const char* what, const char* sourceName,
                                int line) {
  if (duk_is_object(ctx, index)) return JSViewConstructor_RequireFixatedView(ctx, index);
  std::string name = "[unknown]";
  CView* view = nullptr;
  if (duk_is_string(ctx, index) || duk_is_number(ctx, index)) {
    name = ScriptHost_ToBytes(ctx, index);
    CGame* game = ScriptHost_GetGame();
    // Without a game every name counts as not found and throws the same ReferenceError.
    view = game ? game->GetView(name.c_str()) : nullptr;
  }
  if (!view) ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, sourceName, line, "Couldn't load %s [%s]", what,
                                   name.c_str());
  return view;
}
