// The TileLayer class: its hidden constructor, its accessors, the binding of
// layers to their objects and the registration of the prototype.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/CGame.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "scene_api/JSTiles.h"
#include "scene_api/JSTilesInternal.h"
#include "scene_api/JSTilesPoint.h"
#include "scene_api/JSViewArgument.h"
#include "script/ScriptHost.h"

const char* const kJSTilesSourceName = ".\\JSTiles";
const char* const kLayerBindingPrefix = "layer@";
const ScriptClass kTileLayerClass = {"TileLayer", nullptr};

namespace {

const char* const kPrototypeName = "\xFF" "TileLayer:proto";
const char* const kConstructorName = "\xFF" "TileLayer";

CGame* Game() { return ScriptHost_GetGame(); }

// new (hidden TileLayer) (layer): binds the object to a layer that has no
// object yet (JSTiles_PushLayerObject, the only caller, has given the layer
// its key). It never touches the layer: the allocations on the way here may
// have run a script that deleted it.
duk_ret_t JS_TileLayer_ctor(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  if (duk_get_top(ctx) != 1) return -5;
  void* layer = duk_require_pointer(ctx, 0);
  if (!layer) return -5;
  ScriptHost_SetNativePtr(layer, kScriptThis, kTileLayerClass);
  duk_push_this(ctx);
  ScriptHost_BindScriptObject(-1, layer, kLayerBindingPrefix);
  duk_pop(ctx);
  return 0;
}

template <auto Get>
duk_ret_t IntGet(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  duk_push_int(ctx, static_cast<int>((layer->*Get)()));
  return 1;
}

template <auto Set>
duk_ret_t IntSet(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  (layer->*Set)(duk_require_int(ctx, 0));
  return 0;
}

template <auto Get>
duk_ret_t UintGet(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  duk_push_uint(ctx, static_cast<duk_uint_t>((layer->*Get)()));
  return 1;
}

duk_ret_t JS_TileLayer_name_get(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  ScriptHost_PushTextOrNull(ctx, layer->GetName());
  return 1;
}

duk_ret_t JS_TileLayer_name_set(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  layer->SetName(ScriptHost_RequireBytes(ctx, 0).c_str());
  return 0;
}

// An edge mode of 0 (FIXED) to 3 (REPEAT) for one axis.
template <bool X>
duk_ret_t JS_TileLayer_mode_set(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  const int mode = duk_require_int(ctx, 0);
  if (mode < 0 || mode > static_cast<int>(CTileLayer::REPEAT)) return -3;
  const uint32_t unchanged = 0xFFFFFFFFu;
  layer->SetModes(X ? static_cast<uint32_t>(mode) : unchanged, X ? unchanged : static_cast<uint32_t>(mode));
  return 0;
}

// The scroll; a LIMIT axis keeps the layer over the screen.
template <bool X>
duk_ret_t JS_TileLayer_shift_set(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  const int shift = duk_require_int(ctx, 0);
  if (X) {
    layer->SetShiftX(Game(), shift);
  } else {
    layer->SetShiftY(Game(), shift);
  }
  return 0;
}

duk_ret_t JS_TileLayer_scale_get(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  duk_push_number(ctx, layer->GetScale());
  return 1;
}

// A scale of 0, below 0 or not finite (also once stored as a 32-bit float)
// would put the layer nowhere or everywhere.
duk_ret_t JS_TileLayer_scale_set(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  const float scale = static_cast<float>(duk_require_number(ctx, 0));
  if (!(scale > 0.0f) || !std::isfinite(scale)) return -3;
  layer->SetScale(scale);
  return 0;
}

// The world point at the centre of the game's screen.
duk_ret_t JS_TileLayer_center_get(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  int x = Game() ? (Game()->GetWidth() - 1) >> 1 : 0;
  int y = Game() ? (Game()->GetHeight() - 1) >> 1 : 0;
  layer->ScreenToWorld(x, y);
  ScriptHost_PushPoint(ctx, x, y);
  return 1;
}

duk_ret_t JS_TileLayer_center_set(duk_context* ctx) {
  if (!JSTiles_ThisLayer()) return -4;
  int x, y;
  if (JSTiles_GetXY(ctx, 0, x, y) == 0) return -5;
  CTileLayer* layer = JSTiles_ThisLayer();  // the point's properties may have run script code
  if (!layer) return -4;
  layer->CenterOnWorld(Game(), x, y);
  return 0;
}

duk_ret_t JS_TileLayer_visible_get(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  duk_push_boolean(ctx, layer->IsVisible());
  return 1;
}

duk_ret_t JS_TileLayer_visible_set(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  layer->SetVisible(duk_require_boolean(ctx, 0));
  return 0;
}

duk_ret_t JS_TileLayer_view_get(duk_context* ctx) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  ScriptHost_PushTextOrNull(ctx, layer->GetViewName());
  return 1;
}

// A view name (a number stands for its text) or a View. The layer refuses,
// without an error, a view whose cels differ in size.
duk_ret_t JS_TileLayer_view_set(duk_context* ctx) {
  if (!JSTiles_ThisLayer()) return -4;
  std::string name;
  CView* view = JSViewArgument_Resolve(ctx, 0, name);
  if (!view)
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kJSTilesSourceName, __LINE__, "Couldn't load sprite [%s]",
                          name.c_str());
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  layer->SetView(view);
  return 0;
}

struct Accessor {
  const char* name;
  duk_c_function getter;
  duk_c_function setter;
};

const Accessor kAccessors[] = {
    {"name", JS_TileLayer_name_get, JS_TileLayer_name_set},
    {"columns", UintGet<&CTileLayer::GetColumns>, nullptr},
    {"rows", UintGet<&CTileLayer::GetRows>, nullptr},
    {"width", IntGet<&CTileLayer::GetWidth>, nullptr},
    {"height", IntGet<&CTileLayer::GetHeight>, nullptr},
    {"screenwidth", IntGet<&CTileLayer::GetScreenWidth>, nullptr},
    {"screenheight", IntGet<&CTileLayer::GetScreenHeight>, nullptr},
    {"celwidth", IntGet<&CTileLayer::GetCelWidth>, nullptr},
    {"celheight", IntGet<&CTileLayer::GetCelHeight>, nullptr},
    {"priority", IntGet<&CTileLayer::GetPriority>, IntSet<&CTileLayer::SetPriority>},
    {"mode_x", IntGet<&CTileLayer::GetModeX>, JS_TileLayer_mode_set<true>},
    {"mode_y", IntGet<&CTileLayer::GetModeY>, JS_TileLayer_mode_set<false>},
    {"offset_x", IntGet<&CTileLayer::GetOffsetX>, IntSet<&CTileLayer::SetOffsetX>},
    {"offset_y", IntGet<&CTileLayer::GetOffsetY>, IntSet<&CTileLayer::SetOffsetY>},
    {"shift_x", IntGet<&CTileLayer::GetShiftX>, JS_TileLayer_shift_set<true>},
    {"shift_y", IntGet<&CTileLayer::GetShiftY>, JS_TileLayer_shift_set<false>},
    {"scale", JS_TileLayer_scale_get, JS_TileLayer_scale_set},
    {"center", JS_TileLayer_center_get, JS_TileLayer_center_set},
    {"delay", IntGet<&CTileLayer::GetDelay>, IntSet<&CTileLayer::SetDelay>},
    {"visible", JS_TileLayer_visible_get, JS_TileLayer_visible_set},
    {"view", JS_TileLayer_view_get, JS_TileLayer_view_set},
};

}  // namespace

CTileLayer* JSTiles_ThisLayer() { return JSTiles_LayerAt(kScriptThis); }

CTileLayer* JSTiles_LayerAt(duk_idx_t index) {
  return static_cast<CTileLayer*>(ScriptHost_GetNativePtr(index, kTileLayerClass));
}

bool JSTiles_IsTileLayer(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}

bool JSTiles_PushLayerObject(duk_context* ctx, CTileLayer* layer) {
  // The key first, before anything is allocated: should a script run while
  // the object is made and delete the layer, the deletion unbinds the key.
  layer->SetBindingKey(layer);
  duk_get_global_string(ctx, kConstructorName);
  duk_push_pointer(ctx, layer);
  duk_new(ctx, 1);
  CTileLayers* set = JSTiles_ThisSet();
  if (set && set->Contains(layer)) return true;
  // The layer was deleted while its object was made: by its address only.
  ScriptHost_UnbindScriptObject(layer, kLayerBindingPrefix);
  return false;
}

std::vector<void*> JSTiles_TakeLayerKeys(const CTileLayers& set) {
  std::vector<void*> keys;
  for (CTileLayer* layer : set.GetLayers()) {
    if (void* key = layer->GetBindingKey()) keys.push_back(key);
    layer->SetBindingKey(nullptr);
  }
  return keys;
}

void JSTiles_UnbindKeys(const std::vector<void*>& keys) {
  for (void* key : keys) ScriptHost_UnbindScriptObject(key, kLayerBindingPrefix);
}

bool JSTiles_RegisterTileLayer() {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  for (const Accessor& accessor : kAccessors)
    ScriptHost_DefineAccessor(-1, accessor.name, accessor.getter, accessor.setter);
  duk_put_function_list(ctx, -1, kTileLayerMethods);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_TileLayer_ctor, DUK_VARARGS);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);
  return true;
}
