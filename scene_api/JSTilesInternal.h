// What the files of the tile-map module share.
#pragma once

#include <vector>

#include "duktape.h"
#include "script/ScriptHostBinding.h"

class CTileBase;
class CTileLayer;
class CTileLayers;

extern const char* const kJSTilesSourceName;
extern const char* const kLayerBindingPrefix;  // "layer@"
extern const ScriptClass kTileLayerClass;
extern const ScriptClass kTileLayersClass;

// The native of this; null once destroyed. TypeError for an object that is
// not itself bound to that class.
CTileLayer* JSTiles_ThisLayer();
CTileLayers* JSTiles_ThisSet();

// Pushes a new TileLayer object bound to a layer of the set that is this.
// Making the object can run script code; when the set or the layer is gone
// afterwards, the object is left unbound and the answer is false.
bool JSTiles_PushLayerObject(duk_context* ctx, CTileLayer* layer);

// Takes the binding keys of the set's layers (each layer keeps none), so
// that the layers can be deleted; the keys are unbound afterwards with
// JSTiles_UnbindKeys, which touches no layer.
std::vector<void*> JSTiles_TakeLayerKeys(const CTileLayers& set);
void JSTiles_UnbindKeys(const std::vector<void*>& keys);

// "Data" of a layer or a set, on the native that `native` gives (called again
// after every step that can run script code).
duk_ret_t JSTiles_DataAccessor(duk_context* ctx, CTileBase* (*native)());

// Prototype members of the layer class (JSTileLayerMethods.cpp).
extern const duk_function_list_entry kTileLayerMethods[];
// Save and Load of the set class (JSTilesFile.cpp).
duk_ret_t JS_TileLayers_Save(duk_context* ctx);
duk_ret_t JS_TileLayers_Load(duk_context* ctx);
