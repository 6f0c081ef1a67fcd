#include "scene_api/JSViewConstructor.h"

#include <memory>

#include "core/CGame.h"
#include "image/CBitmapProxy.h"
#include "render/CViewConstructor.h"
#include "scene_api/JSImage.h"
#include "script/ScriptHost.h"

namespace {

const char* const kSourceName = ".\\JSViewConstructor";
const char* const kPrototypeName = "\xFF" "View:proto";
const char* const kConstructorName = "View";
duk_ret_t DestroyBoundView(duk_context* ctx);
const ScriptClass kViewClass = {"View", nullptr, DestroyBoundView};

// Scripts have always found these two errors at these lines of the module:
// they stay there whatever this file's layout.
constexpr int kNoNativeLine = 118;
constexpr int kNotAViewLine = 122;

CViewConstructor* NativeAt(duk_idx_t index) {
  return static_cast<CViewConstructor*>(ScriptHost_GetNativePtr(index, kViewClass));
}

duk_ret_t JS_View_ctor(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  CGame* game = ScriptHost_GetGame();
  if (!game) return -1;
  std::unique_ptr<CViewConstructor> constructor(game->CreateViewConstructor());
  ScriptHost_SetNativePtr(constructor.get(), kScriptThis, kViewClass);
  constructor.release();  // the script object owns it now
  return 0;
}

duk_ret_t JS_CreateView(duk_context* ctx) {
  duk_get_global_string(ctx, kConstructorName);
  duk_new(ctx, 0);
  return 1;
}

// The class's destroy, whatever the object's prototype now; a second
// destroy does nothing.
duk_ret_t DestroyBoundView(duk_context* ctx) {
  CViewConstructor* constructor = NativeAt(0);
  if (!constructor) return 0;
  ScriptHost_ClearNativePtr(0);
  delete constructor;
  return 0;
}

// "DestroyView" and the prototype's finalizer.
duk_ret_t JS_DestroyView(duk_context* ctx) {
  if (!JSViewConstructor_IsView(ctx, 0)) return -6;
  return DestroyBoundView(ctx);
}

// NewLoop (): an ordinary loop; NewLoop (n): the mirror of loop n, or an
// ordinary loop for a negative n. Any argument given must be a number, so
// an unset variable is not taken for "no argument". A mirror whose copies
// would take the view past its bounds is a RangeError that says so.
duk_ret_t JS_View_NewLoop(duk_context* ctx) {
  CViewConstructor* constructor = NativeAt(kScriptThis);
  if (!constructor) return -4;
  const int mirrorOf = duk_get_top(ctx) == 0 ? -1 : duk_require_int(ctx, 0);
  if (!constructor->NewLoop(mirrorOf < 0 ? -1 : mirrorOf) && !constructor->GetBoundFailure().empty())
    ScriptHost_ThrowError(ctx, DUK_ERR_RANGE_ERROR, kSourceName, __LINE__, "%s",
                          constructor->GetBoundFailure().c_str());
  return 0;
}

// The image argument is read first (its class test can run script code that
// destroys this View), then the constructor of this is taken. A cel that
// would take the view past its bounds is a RangeError that says so; every
// other refusal is -1.
duk_ret_t JS_View_NewCel(duk_context* ctx) {
  if (!NativeAt(kScriptThis)) return -4;
  const CBitmapProxy* image = JSImage_RequireImage(ctx, 0);
  const int x = duk_require_int(ctx, 1), y = duk_require_int(ctx, 2);
  const int w = duk_require_int(ctx, 3), h = duk_require_int(ctx, 4);
  CViewConstructor* constructor = NativeAt(kScriptThis);
  if (!constructor) return -4;
  if (constructor->NewCel(image, x, y, w, h)) return 0;
  if (!constructor->GetBoundFailure().empty())
    ScriptHost_ThrowError(ctx, DUK_ERR_RANGE_ERROR, kSourceName, __LINE__, "%s",
                          constructor->GetBoundFailure().c_str());
  return -1;
}

duk_ret_t JS_View_Fixate(duk_context* ctx) {
  CViewConstructor* constructor = NativeAt(kScriptThis);
  if (!constructor) return -4;
  constructor->Fixate();
  return 0;
}

const duk_function_list_entry kViewMethods[] = {
    {"NewLoop", JS_View_NewLoop, DUK_VARARGS},
    {"NewCel", JS_View_NewCel, 5},
    {"Fixate", JS_View_Fixate, 0},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSViewConstructor_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  duk_push_c_function(ctx, JS_DestroyView, 1);
  duk_set_finalizer(ctx, -2);
  duk_put_function_list(ctx, -1, kViewMethods);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_View_ctor, 0);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);

  ScriptHost_RegisterFunction("CreateView", JS_CreateView, 0);
  ScriptHost_RegisterFunction("DestroyView", JS_DestroyView, 1);
  return true;
}

bool JSViewConstructor_IsView(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}

CViewConstructor* JSViewConstructor_RequireView(duk_context* ctx, duk_idx_t index) {
  if (!JSViewConstructor_IsView(ctx, index))
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kSourceName, kNotAViewLine, "ViewConstructor expected");
  CViewConstructor* constructor = NativeAt(index);
  if (!constructor)
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kSourceName, kNoNativeLine,
                          "ViewConstructor has no associated native object");
  return constructor;
}

CView* JSViewConstructor_RequireFixatedView(duk_context* ctx, duk_idx_t index) {
  return JSViewConstructor_RequireView(ctx, index)->Fixate();
}
