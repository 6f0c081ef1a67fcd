/*
 * Exposes text labels to script as the "Label" class, derived from GUIElement. Every accessor and
 * method first resolves the script this through the shared JSGUIElement helpers under kLabelClass,
 * passes back any nonzero code they give, and only then casts the element to CTextLabel. Changes
 * to geometry follow one order: the edge or client size is written first, and then Resize is
 * called with the outer size that results. Registration binds the accessors, the method list and
 * the constructor under the name Label.
 */
#include "gui/JSLabel.h"

#include "core/CGame.h"
#include "gui/CTextLabel.h"
#include "gui/JSGUIElementsInternal.h"
#include "script/ScriptHost.h"

namespace {

// The cast does no check of its own. Each call here comes only after the helper has matched this
// against kLabelClass.
CTextLabel* AsLabel(CGUIElement* element) { return static_cast<CTextLabel*>(element); }

duk_ret_t JS_Label_ctor(duk_context* ctx) {
  // The helper supplies the game and the parent. The lambda only chooses which kind of element the
  // game creates.
  return JSGUIElement_Construct(ctx, kLabelClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateLabel(parent);
  });
}

duk_ret_t JS_Label_wrapping_get(duk_context* ctx) {
  return JSGUIElement_Get(kLabelClass, [ctx](CGUIElement* e) { duk_push_boolean(ctx, AsLabel(e)->GetWrap()); });
}

duk_ret_t JS_Label_wrapping_set(duk_context* ctx) {
  // duk_require_boolean throws for anything that is not a boolean, so wrapping = 1 is refused
  // rather than coerced.
  return JSGUIElement_Set(kLabelClass, [ctx] { return static_cast<bool>(duk_require_boolean(ctx, 0)); },
                          [](CGUIElement* e, bool on) { AsLabel(e)->SetWrap(on); });
}

// x2 and y2 give the label a fixed size: automatic sizing ends.
template <int CGUIElement::*Edge>
duk_ret_t JS_Label_edge_get(duk_context* ctx) {
  // The template argument selects the member: x2 reads right and y2 reads bottom.
  return JSGUIElement_Get(kLabelClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->*Edge); });
}

template <int CGUIElement::*Edge>
duk_ret_t JS_Label_edge_set(duk_context* ctx) {
  return JSGUIElement_Set(kLabelClass, [ctx] { return duk_require_int(ctx, 0); }, [](CGUIElement* e, int value) {
    // The edge is written before Resize so that GetOuterWidth and GetOuterHeight already reflect
    // it. Swapping the two lines would resize the label to its old box.
    e->*Edge = value;
    AsLabel(e)->Resize(e->GetOuterWidth(), e->GetOuterHeight());
  });
}

// AutoSize ([max width [, max height]]): the game's size where one is absent.
duk_ret_t JS_Label_AutoSize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kLabelClass, e)) return rc;
  CGame* game = ScriptHost_GetGame();
  // A missing limit falls back to the game size. For a 640 by 480 game, AutoSize() passes 640 and
  // 480, and AutoSize(200) passes 200 and 480. Without a game, both limits fall back to 0.
  const int maxWidth = JSGUIElement_IsGiven(ctx, 0) ? duk_require_int(ctx, 0) : game ? game->GetWidth() : 0;
  const int maxHeight = JSGUIElement_IsGiven(ctx, 1) ? duk_require_int(ctx, 1) : game ? game->GetHeight() : 0;
  AsLabel(e)->AutoSize(maxWidth, maxHeight);
  return 0;
}

duk_ret_t JS_Label_Resize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kLabelClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  AsLabel(e)->Resize(width, height);
  return 0;
}

duk_ret_t JS_Label_ResizeClient(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kLabelClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  // The client size is set first, and Resize then gets the outer size derived from it, so the
  // label sizes itself to the whole box.
  e->SetClientSize(width, height);
  AsLabel(e)->Resize(e->GetOuterWidth(), e->GetOuterHeight());
  return 0;
}

// AutoSize takes varargs because both its arguments are optional. Resize and ResizeClient take
// exactly 2, so Duktape pads missing arguments with undefined, which duk_require_int rejects.
const duk_function_list_entry kMethods[] = {
    {"AutoSize", JS_Label_AutoSize, DUK_VARARGS},
    {"Resize", JS_Label_Resize, 2},
    {"ResizeClient", JS_Label_ResizeClient, 2},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSLabel_Register() {
  JSGUIElement_RegisterClass("Label", "GUIElement",
                             {
                                 {"wrapping", JS_Label_wrapping_get, JS_Label_wrapping_set},
                                 {"x2", JS_Label_edge_get<&CGUIElement::right>, JS_Label_edge_set<&CGUIElement::right>},
                                 {"y2", JS_Label_edge_get<&CGUIElement::bottom>, JS_Label_edge_set<&CGUIElement::bottom>},
                             },
                             kMethods, JS_Label_ctor);
  return true;
}
