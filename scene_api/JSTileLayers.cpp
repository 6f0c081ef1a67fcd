// The TileLayers class (constructor, "count", the layer list methods and
// "Data"), the module's global functions and constants, and its registrar.
//
// A method reads its arguments first and takes the natives afterwards: a
// class test or a name made from a number can run script code (a finalizer)
// that destroys the set or deletes layers. Layers leave their objects
// unbound before they are deleted, and the keys are unbound after, by
// address only.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "core/CGame.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "scene_api/JSTiles.h"
#include "scene_api/JSTilesInternal.h"
#include "script/ScriptHost.h"

const ScriptClass kTileLayersClass = {"TileLayers", nullptr};

namespace {

const char* const kPrototypeName = "\xFF" "TileLayers:proto";
const char* const kConstructorName = "TileLayers";

CGame* Game() { return ScriptHost_GetGame(); }

duk_ret_t JS_TileLayers_ctor(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  if (!Game()) return -1;
  std::unique_ptr<CTileLayers> set(Game()->CreateTileLayers());
  ScriptHost_SetNativePtr(set.get(), kScriptThis, kTileLayersClass);
  set.release();  // the script object owns it now
  duk_push_this(ctx);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, "properties");
  duk_pop(ctx);
  return 0;
}

duk_ret_t JS_TileLayers_count_get(duk_context* ctx) {
  CTileLayers* set = JSTiles_ThisSet();
  if (!set) return -4;
  duk_push_int(ctx, set->GetCount());
  return 1;
}

// Pushes the object of a layer the set has just made; -4 when a script that
// ran while it was made deleted the layer or destroyed the set.
duk_ret_t ReturnNewLayer(duk_context* ctx, CTileLayer* layer) { return JSTiles_PushLayerObject(ctx, layer) ? 1 : -4; }

// (name, columns, rows): a new empty layer; (layer): a copy of it. Both are
// appended.
duk_ret_t JS_TileLayers_AddLayer(duk_context* ctx) {
  if (!JSTiles_ThisSet()) return -4;
  if (duk_is_object(ctx, 0)) {
    if (!JSTiles_IsTileLayer(ctx, 0)) return -6;
    CTileLayer* source = JSTiles_LayerAt(0);
    CTileLayers* set = JSTiles_ThisSet();
    if (!source || !set) return -4;
    CTileLayer* layer = set->AddEmptyLayer(nullptr);
    layer->CopyFrom(*source);
    return ReturnNewLayer(ctx, layer);
  }
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  const duk_uint_t columns = duk_require_uint(ctx, 1), rows = duk_require_uint(ctx, 2);
  if (!CTileLayer::IsValidSize(columns, rows)) return -3;
  CTileLayer* layer = JSTiles_ThisSet()->AddLayer(name.c_str(), static_cast<int>(columns), static_cast<int>(rows));
  return ReturnNewLayer(ctx, layer);
}

duk_ret_t JS_TileLayers_Data(duk_context* ctx) {
  return JSTiles_DataAccessor(ctx, [] { return static_cast<CTileBase*>(JSTiles_ThisSet()); });
}

// A layer by index, by name or as its TileLayer; true when one was deleted.
duk_ret_t JS_TileLayers_DeleteLayer(duk_context* ctx) {
  if (!JSTiles_ThisSet()) return -4;
  CTileLayer* layer = nullptr;
  if (duk_is_number(ctx, 0)) {
    layer = JSTiles_ThisSet()->GetLayer(duk_require_int(ctx, 0));
  } else if (duk_is_string(ctx, 0)) {
    layer = JSTiles_ThisSet()->FindLayer(ScriptHost_RequireBytes(ctx, 0).c_str());
  } else if (duk_is_object(ctx, 0) && JSTiles_IsTileLayer(ctx, 0)) {
    layer = JSTiles_LayerAt(0);
    CTileLayers* set = JSTiles_ThisSet();
    if (!set) return -4;
    if (!set->Contains(layer)) return -4;  // destroyed, or another set's
  } else {
    return -6;
  }
  if (!layer) {
    duk_push_false(ctx);
    return 1;
  }
  void* key = layer->GetBindingKey();
  layer->SetBindingKey(nullptr);
  JSTiles_ThisSet()->DeleteLayer(layer);
  ScriptHost_UnbindScriptObject(key, kLayerBindingPrefix);
  duk_push_true(ctx);
  return 1;
}

// By index (a number) or by name; undefined when there is no such layer.
duk_ret_t JS_TileLayers_GetLayer(duk_context* ctx) {
  if (!JSTiles_ThisSet()) return -4;
  CTileLayer* layer = duk_is_number(ctx, 0) ? JSTiles_ThisSet()->GetLayer(duk_require_int(ctx, 0))
                                            : JSTiles_ThisSet()->FindLayer(ScriptHost_RequireBytes(ctx, 0).c_str());
  if (!layer) {
    duk_push_undefined(ctx);
  } else {
    ScriptHost_PushScriptObject(layer->GetBindingKey(), kLayerBindingPrefix);
  }
  return 1;
}

// (anchor, name, columns, rows) or (anchor, layer to copy): a new layer right
// after (or before) the anchor, which is a TileLayer, an index or a name.
template <bool After>
duk_ret_t JS_TileLayers_InsertLayer(duk_context* ctx) {
  if (!JSTiles_ThisSet()) return -4;
  enum { kByLayer, kByIndex, kByName } anchorKind;
  if (duk_is_object(ctx, 0)) {
    if (!JSTiles_IsTileLayer(ctx, 0)) return -6;
    anchorKind = kByLayer;
  } else if (duk_is_number(ctx, 0)) {
    anchorKind = kByIndex;
  } else if (duk_is_string(ctx, 0)) {
    anchorKind = kByName;
  } else {
    return -4;
  }
  const bool copy = duk_is_object(ctx, 1) && JSTiles_IsTileLayer(ctx, 1);
  std::string name;
  duk_uint_t columns = 0, rows = 0;
  if (!copy) {
    name = ScriptHost_RequireBytes(ctx, 1);
    columns = duk_require_uint(ctx, 2);
    rows = duk_require_uint(ctx, 3);
  }

  // Every argument is read: the natives now.
  CTileLayers* set = JSTiles_ThisSet();
  if (!set) return -4;
  CTileLayer* anchor = nullptr;
  switch (anchorKind) {
    case kByLayer: anchor = JSTiles_LayerAt(0); break;
    case kByIndex: {
      const duk_uint_t index = duk_get_uint(ctx, 0);  // a negative number counts as 0
      anchor = index <= INT_MAX ? set->GetLayer(static_cast<int>(index)) : nullptr;
      break;
    }
    case kByName: anchor = set->FindLayer(ScriptHost_RequireBytes(ctx, 0).c_str()); break;
  }
  CTileLayer* source = copy ? JSTiles_LayerAt(1) : nullptr;
  if (!set->Contains(anchor) || (copy && !source)) return -4;
  if (!copy && !CTileLayer::IsValidSize(columns, rows)) return -3;

  const int c = static_cast<int>(columns), r = static_cast<int>(rows);
  const char* layerName = copy ? nullptr : name.c_str();
  CTileLayer* layer =
      After ? set->InsertLayerAfter(layerName, c, r, anchor) : set->InsertLayerBefore(layerName, c, r, anchor);
  if (copy) layer->CopyFrom(*source);
  return ReturnNewLayer(ctx, layer);
}

const duk_function_list_entry kTileLayersMethods[] = {
    {"AddLayer", JS_TileLayers_AddLayer, 3},
    {"Data", JS_TileLayers_Data, DUK_VARARGS},
    {"DeleteLayer", JS_TileLayers_DeleteLayer, 1},
    {"GetLayer", JS_TileLayers_GetLayer, 1},
    {"InsertLayerAfter", JS_TileLayers_InsertLayer<true>, 4},
    {"InsertLayerBefore", JS_TileLayers_InsertLayer<false>, 4},
    {"Load", JS_TileLayers_Load, 1},
    {"Save", JS_TileLayers_Save, 1},
    {nullptr, nullptr, 0},
};

duk_ret_t JS_CreateLayers(duk_context* ctx) {
  duk_get_global_string(ctx, kConstructorName);
  duk_new(ctx, 0);
  return 1;
}

// The set's layers leave their objects, the set leaves the screen when it
// was the current one, and the sprites standing on its layers go back to
// screen placement. A second destroy does nothing.
duk_ret_t JS_DestroyLayers(duk_context* ctx) {
  if (!JSTiles_IsTileLayers(ctx, 0)) return -6;
  auto* set = static_cast<CTileLayers*>(ScriptHost_GetNativePtr(0, kTileLayersClass));
  if (!set) return 0;
  ScriptHost_ClearNativePtr(0);
  const std::vector<void*> keys = JSTiles_TakeLayerKeys(*set);
  Game()->DestroyLayers(set);
  JSTiles_UnbindKeys(keys);
  return 0;
}

duk_ret_t JS_LayersetExists(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  duk_push_boolean(ctx, Game() && Game()->LayersetExists(name.c_str()));
  return 1;
}

// undefined, null or false: no set; a TileLayers: the set the screen draws
// and the game animates.
duk_ret_t JS_SetLayers(duk_context* ctx) {
  if (duk_is_null_or_undefined(ctx, 0) || (duk_is_boolean(ctx, 0) && !duk_get_boolean(ctx, 0))) {
    Game()->SetLayers(nullptr);
    return 0;
  }
  duk_require_object(ctx, 0);
  if (!JSTiles_IsTileLayers(ctx, 0)) return -6;
  auto* set = static_cast<CTileLayers*>(ScriptHost_GetNativePtr(0, kTileLayersClass));
  if (!set) return -4;
  Game()->SetLayers(set);
  return 0;
}

struct Constant {
  const char* name;
  int32_t value;
};

constexpr Constant kConstants[] = {
    {"FIXED", CTileLayer::FIXED},
    {"LIMIT", CTileLayer::LIMIT},
    {"CLAMP", CTileLayer::CLAMP},
    {"REPEAT", CTileLayer::REPEAT},
};

}  // namespace

CTileLayers* JSTiles_ThisSet() {
  return static_cast<CTileLayers*>(ScriptHost_GetNativePtr(kScriptThis, kTileLayersClass));
}

bool JSTiles_IsTileLayers(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}

bool JSTiles_Register() {
  for (const Constant& constant : kConstants) ScriptHost_SetConstNumber(constant.name, constant.value);
  ScriptHost_RegisterFunction("CreateLayers", JS_CreateLayers, 0);
  ScriptHost_RegisterFunction("DestroyLayers", JS_DestroyLayers, 1);
  ScriptHost_RegisterFunction("LayersetExists", JS_LayersetExists, 1);
  ScriptHost_RegisterFunction("SetLayers", JS_SetLayers, 1);
  return JSTiles_RegisterTileLayer() && JSTiles_RegisterTileLayers();
}

bool JSTiles_RegisterTileLayers() {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  ScriptHost_DefineAccessor(-1, "count", JS_TileLayers_count_get, nullptr);
  duk_put_function_list(ctx, -1, kTileLayersMethods);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_TileLayers_ctor, 1);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);
  return true;
}
