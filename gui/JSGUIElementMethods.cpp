// The 11 methods of the GUIElement prototype: capture, centring, focus, hit
// test, moving and sizing, padding. Sums are taken in 64 bits and held at
// the int range.
#include <algorithm>
#include <cstdint>

#include "core/CGame.h"
#include "gui/CGUIElement.h"
#include "gui/JSGUIElementsInternal.h"
#include "script/ScriptHost.h"

namespace {

// Every method checks this through JSGUIElement_This and returns its nonzero code when the object
// is not a GUIElement.
const ScriptClass& kClass = kGUIElementClass;

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The top-left corner moves to (x, y); the outer size stays.
void PlaceAt(CGUIElement* e, int64_t x, int64_t y) {
  // The size is read before any edge moves: left 10 and right 59 (width 50) moved to x 100 give
  // right 149.
  const int64_t width = e->GetOuterWidth(), height = e->GetOuterHeight();
  e->left = Saturate(x);
  e->top = Saturate(y);
  e->right = Saturate(e->left + width - 1);
  e->bottom = Saturate(e->top + height - 1);
}

duk_ret_t JS_GUIElement_CaptureMouse(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const bool capture = duk_require_boolean(ctx, 0);
  // false releases the capture by passing null; without a game nothing happens.
  if (CGame* game = ScriptHost_GetGame()) game->SetMouseCapture(capture ? e : nullptr);
  return 0;
}

duk_ret_t JS_GUIElement_Center(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  CGame* game = ScriptHost_GetGame();
  if (!game) return 0;
  // Half the game's size minus half the element's, each halved by a shift: a 640-wide game and a
  // 101-wide element give x 320 - 50 = 270.
  PlaceAt(e, (game->GetWidth() >> 1) - (e->GetOuterWidth() >> 1), (game->GetHeight() >> 1) - (e->GetOuterHeight() >> 1));
  return 0;
}

duk_ret_t JS_GUIElement_CenterAt(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  // The point becomes the centre: x 100 with width 51 puts left at 75.
  PlaceAt(e, int64_t(x) - (e->GetOuterWidth() >> 1), int64_t(y) - (e->GetOuterHeight() >> 1));
  return 0;
}

duk_ret_t JS_GUIElement_Focus(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  // The blur and focus handlers run inside: they may destroy the element.
  CGUIElementRef element(e);
  if (CGame* game = ScriptHost_GetGame()) game->SetFocus(e);
  // The result is false both when the element was destroyed and when it did not keep the focus.
  CGUIElement* alive = element.Get();
  duk_push_boolean(ctx, alive && alive->HasFocus());
  return 1;
}

duk_ret_t JS_GUIElement_HitTestRect(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  duk_push_boolean(ctx, e->HitTestRect(x, y));
  return 1;
}

duk_ret_t JS_GUIElement_MoveBy(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const int dx = duk_require_int(ctx, 0), dy = duk_require_int(ctx, 1);
  // Each edge moves on its own and is held at the int range, so near the limit the size can
  // shrink.
  e->left = Saturate(int64_t(e->left) + dx);
  e->right = Saturate(int64_t(e->right) + dx);
  e->top = Saturate(int64_t(e->top) + dy);
  e->bottom = Saturate(int64_t(e->bottom) + dy);
  return 0;
}

duk_ret_t JS_GUIElement_MoveTo(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  PlaceAt(e, x, y);
  return 0;
}

duk_ret_t JS_GUIElement_Resize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  // The width is raised to the minimum first: left 10, width 5 and minWidth 20 give right 29.
  e->right = Saturate(int64_t(e->left) + std::max(width, e->minWidth) - 1);
  e->bottom = Saturate(int64_t(e->top) + std::max(height, e->minHeight) - 1);
  return 0;
}

duk_ret_t JS_GUIElement_ResizeClient(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  e->SetClientSize(width, height);
  return 0;
}

duk_ret_t JS_GUIElement_SetMinSize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const int width = JSGUIElement_RequireSize(ctx, 0), height = JSGUIElement_RequireSize(ctx, 1);
  e->SetMinSize(width, height);
  return 0;
}

// SetPadding (top [, right [, bottom [, left]]]): right and bottom default
// to top, left to right.
duk_ret_t JS_GUIElement_SetPadding(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  // duk_get_top is the number of arguments given: SetPadding(4, 8) gives top 4, right 8, bottom 4,
  // left 8.
  const duk_idx_t count = duk_get_top(ctx);
  const int top = duk_require_int(ctx, 0);
  const int right = count > 1 ? duk_require_int(ctx, 1) : top;
  const int bottom = count > 2 ? duk_require_int(ctx, 2) : top;
  const int left = count > 3 ? duk_require_int(ctx, 3) : right;
  e->paddingTop = top;
  e->paddingRight = right;
  e->paddingBottom = bottom;
  e->paddingLeft = left;
  return 0;
}

}  // namespace

// The counts tell Duktape how many arguments each method takes; SetPadding takes DUK_VARARGS
// because its later arguments are optional. The null entry ends the list.
const duk_function_list_entry kJSGUIElementMethods[] = {
    {"CaptureMouse", JS_GUIElement_CaptureMouse, 1},
    {"Center", JS_GUIElement_Center, 0},
    {"CenterAt", JS_GUIElement_CenterAt, 2},
    {"Focus", JS_GUIElement_Focus, 0},
    {"HitTestRect", JS_GUIElement_HitTestRect, 2},
    {"MoveBy", JS_GUIElement_MoveBy, 2},
    {"MoveTo", JS_GUIElement_MoveTo, 2},
    {"Resize", JS_GUIElement_Resize, 2},
    {"ResizeClient", JS_GUIElement_ResizeClient, 2},
    {"SetMinSize", JS_GUIElement_SetMinSize, 2},
    {"SetPadding", JS_GUIElement_SetPadding, DUK_VARARGS},
    {nullptr, nullptr, 0},
};
