#include "gui/JSNinePatchRect.h"

#include "gui/NinePatchRect.h"
#include "image/CBitmapProxy.h"
#include "scene_api/JSImage.h"
#include "script/ScriptHost.h"

namespace {

const char* const kSourceName = ".\\JSNinePatchRect";
const char* const kPrototypeName = "\xFF" "NPR:proto";
const char* const kConstructorName = "NinePatchRect";
const char* const kBindingPrefix = "npr@";
// The Image a NinePatchRect was made from, held by its script object.
const char* const kImageProperty = "\xFF" "image";

duk_ret_t JS_DestroyNinePatchRect(duk_context* ctx);
const ScriptClass kNinePatchRectClass = {"NinePatchRect", nullptr, JS_DestroyNinePatchRect};

// The nine-patch of this, into ninePatch; the code to return otherwise: -6
// for an object of another class, -4 once destroyed.
duk_ret_t ThisNinePatch(NinePatchRect*& ninePatch) {
  ninePatch = nullptr;
  if (!ScriptHost_IsOfClass(kScriptThis, kNinePatchRectClass)) return -6;
  ninePatch = static_cast<NinePatchRect*>(ScriptHost_GetNativePtr(kScriptThis, kNinePatchRectClass));
  return ninePatch ? 0 : -4;
}

// new NinePatchRect (image [, top [, right [, bottom [, left]]]]): right and
// bottom default to top, left to right; no margin at all gives 0.
duk_ret_t JS_NinePatchRect_ctor(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  const duk_idx_t count = duk_get_top(ctx);
  if (count == 0) return -5;
  const int top = count > 1 ? duk_require_int(ctx, 1) : 0;
  const int right = count > 2 ? duk_require_int(ctx, 2) : top;
  const int bottom = count > 3 ? duk_require_int(ctx, 3) : top;
  const int left = count > 4 ? duk_require_int(ctx, 4) : right;
  // The binding below allocates, and a finalizer run then may destroy the
  // image: the nine-patch takes it only if it is still there.
  CBitmapProxyRef image(JSImage_RequireImage(ctx, 0));
  // This keeps the Image alive, so that one made for the call alone
  // (new NinePatchRect (LoadImage (name), 4)) is still there when the
  // nine-patch is first drawn and its texture made.
  duk_push_this(ctx);
  duk_dup(ctx, 0);
  duk_put_prop_string(ctx, -2, kImageProperty);
  duk_pop(ctx);
  auto* ninePatch = new NinePatchRect;
  ScriptHost_SetNativePtr(ninePatch, kScriptThis, kNinePatchRectClass);  // this owns it now
  duk_push_this(ctx);
  ninePatch->SetBindingKey(ScriptHost_BindScriptObject(-1, ninePatch, kBindingPrefix));
  duk_pop(ctx);
  ninePatch->SetImage(image.Get());
  ninePatch->SetMargins(top, right, bottom, left);
  return 0;
}

duk_ret_t JS_CreateNinePatchRect(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  duk_get_global_string(ctx, kConstructorName);
  for (duk_idx_t i = 0; i < count; ++i) duk_dup(ctx, i);
  duk_new(ctx, count);
  return 1;
}

// "DestroyNinePatchRect", the prototype's finalizer and the class's destroy
// (its class test reads the host's record only). Windows that show it see it
// go (their link is weak) and draw their frames again.
duk_ret_t JS_DestroyNinePatchRect(duk_context* ctx) {
  if (!ScriptHost_IsOfClass(0, kNinePatchRectClass)) return -6;
  auto* ninePatch = static_cast<NinePatchRect*>(ScriptHost_GetNativePtr(0, kNinePatchRectClass));
  if (!ninePatch) return 0;
  ScriptHost_ClearNativePtr(0);
  void* key = ninePatch->GetBindingKey();
  ninePatch->SetBindingKey(nullptr);
  // Nothing but this script object, which is held here, can end it meanwhile.
  ScriptHost_UnbindScriptObject(key, kBindingPrefix);
  ninePatch->ClearImage();
  delete ninePatch;
  // The Image may go now (its finalizer may run here: nothing above is used).
  duk_del_prop_string(ctx, 0, kImageProperty);
  return 0;
}

template <int (NinePatchRect::*Get)() const>
duk_ret_t JS_NinePatchRect_int_get(duk_context* ctx) {
  NinePatchRect* ninePatch;
  if (duk_ret_t rc = ThisNinePatch(ninePatch)) return rc;
  duk_push_int(ctx, (ninePatch->*Get)());
  return 1;
}

template <void (NinePatchRect::*Set)(int)>
duk_ret_t JS_NinePatchRect_margin_set(duk_context* ctx) {
  NinePatchRect* ninePatch;
  if (duk_ret_t rc = ThisNinePatch(ninePatch)) return rc;
  (ninePatch->*Set)(duk_require_int(ctx, 0));
  return 0;
}

// -1 keeps the mode; any value but SM_TILE stretches.
duk_ret_t JS_NinePatchRect_mode_x_set(duk_context* ctx) {
  NinePatchRect* ninePatch;
  if (duk_ret_t rc = ThisNinePatch(ninePatch)) return rc;
  ninePatch->SetModes(duk_require_int(ctx, 0), -1);
  return 0;
}

duk_ret_t JS_NinePatchRect_mode_y_set(duk_context* ctx) {
  NinePatchRect* ninePatch;
  if (duk_ret_t rc = ThisNinePatch(ninePatch)) return rc;
  ninePatch->SetModes(-1, duk_require_int(ctx, 0));
  return 0;
}

}  // namespace

NinePatchRect* JSNinePatchRect_RequireNinePatchRect(duk_context* ctx, duk_idx_t index) {
  if (!ScriptHost_IsOfClass(index, kNinePatchRectClass))
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kSourceName, __LINE__, "NinePatchRect expected");
  auto* ninePatch = static_cast<NinePatchRect*>(ScriptHost_GetNativePtr(index, kNinePatchRectClass));
  if (!ninePatch)
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kSourceName, __LINE__,
                          "NinePatchRect has no associated native object");
  return ninePatch;
}

bool JSNinePatchRect_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return false;
  ScriptHost_SetConstNumber("SM_TILE", SM_TILE);
  ScriptHost_SetConstNumber("SM_STRETCH", SM_STRETCH);

  duk_push_object(ctx);
  duk_push_c_function(ctx, JS_DestroyNinePatchRect, 1);
  duk_set_finalizer(ctx, -2);
  ScriptHost_DefineAccessor(-1, "margin_top", JS_NinePatchRect_int_get<&NinePatchRect::GetMarginTop>,
                            JS_NinePatchRect_margin_set<&NinePatchRect::SetMarginTop>);
  ScriptHost_DefineAccessor(-1, "margin_right", JS_NinePatchRect_int_get<&NinePatchRect::GetMarginRight>,
                            JS_NinePatchRect_margin_set<&NinePatchRect::SetMarginRight>);
  ScriptHost_DefineAccessor(-1, "margin_bottom", JS_NinePatchRect_int_get<&NinePatchRect::GetMarginBottom>,
                            JS_NinePatchRect_margin_set<&NinePatchRect::SetMarginBottom>);
  ScriptHost_DefineAccessor(-1, "margin_left", JS_NinePatchRect_int_get<&NinePatchRect::GetMarginLeft>,
                            JS_NinePatchRect_margin_set<&NinePatchRect::SetMarginLeft>);
  ScriptHost_DefineAccessor(-1, "mode_x", JS_NinePatchRect_int_get<&NinePatchRect::GetModeX>,
                            JS_NinePatchRect_mode_x_set);
  ScriptHost_DefineAccessor(-1, "mode_y", JS_NinePatchRect_int_get<&NinePatchRect::GetModeY>,
                            JS_NinePatchRect_mode_y_set);
  duk_dup(ctx, -1);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_NinePatchRect_ctor, DUK_VARARGS);
  duk_insert(ctx, -2);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);
  ScriptHost_RegisterFunction("CreateNinePatchRect", JS_CreateNinePatchRect, DUK_VARARGS);
  ScriptHost_RegisterFunction("DestroyNinePatchRect", JS_DestroyNinePatchRect, 1);
  return true;
}
