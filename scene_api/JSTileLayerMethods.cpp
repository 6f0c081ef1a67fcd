// The TileLayer class's methods. Each reads its arguments (a point or cell
// object's properties can run script code) and then takes the layer of this
// again, so that a layer deleted meanwhile answers -4; results are computed
// before anything is pushed.
#include <cstdint>

#include "core/CGame.h"
#include "render/CTileLayer.h"
#include "scene_api/JSTiles.h"
#include "scene_api/JSTilesInternal.h"
#include "scene_api/JSTilesPoint.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

namespace {

CGame* Game() { return ScriptHost_GetGame(); }

using PairReader = int (*)(duk_context*, duk_idx_t, int&, int&);

// The layer of this with a point or cell read at argument 0: -4 once
// destroyed, -5 without the pair; 0 (and layer set) when both are there.
duk_ret_t LayerAndPair(duk_context* ctx, PairReader read, CTileLayer*& layer, int& a, int& b) {
  if (!JSTiles_ThisLayer()) return -4;
  const bool found = read(ctx, 0, a, b) != 0;
  layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  return found ? 0 : -5;
}

// A conversion of the point or cell at argument 0, pushed as the given kind.
template <PairReader Read, void (CTileLayer::*Convert)(int&, int&) const, bool ToCell>
duk_ret_t Conversion(duk_context* ctx) {
  CTileLayer* layer;
  int a = 0, b = 0;
  if (const duk_ret_t rc = LayerAndPair(ctx, Read, layer, a, b)) return rc;
  (layer->*Convert)(a, b);
  if (ToCell) {
    JSTiles_PushColRow(ctx, a, b);
  } else {
    ScriptHost_PushPoint(ctx, a, b);
  }
  return 1;
}

// Scrolls the layer so that the point or cell lies at the screen's centre.
template <PairReader Read, void (CTileLayer::*Center)(CGame*, int, int)>
duk_ret_t Centering(duk_context* ctx) {
  CTileLayer* layer;
  int a = 0, b = 0;
  if (const duk_ret_t rc = LayerAndPair(ctx, Read, layer, a, b)) return rc;
  (layer->*Center)(Game(), a, b);
  return 0;
}

// No argument: the layer's own centre; else a point.
duk_ret_t JS_TileLayer_CenterOnWorld(duk_context* ctx) {
  if (duk_get_top(ctx) == 0) {
    CTileLayer* layer = JSTiles_ThisLayer();
    if (!layer) return -4;
    layer->CenterOnWorld(Game(), layer->GetWidth() >> 1, layer->GetHeight() >> 1);
    return 0;
  }
  return Centering<JSTiles_GetXY, &CTileLayer::CenterOnWorld>(ctx);
}

duk_ret_t JS_TileLayer_Clear(duk_context*) {
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  layer->Clear();
  return 0;
}

duk_ret_t JS_TileLayer_ClearTile(duk_context* ctx) {
  CTileLayer* layer;
  int column = 0, row = 0;
  if (const duk_ret_t rc = LayerAndPair(ctx, JSTiles_GetColRow, layer, column, row)) return rc;
  layer->ClearTile(column, row);
  return 0;
}

// Everything of the other layer; a layer copied onto itself stays as it is.
duk_ret_t JS_TileLayer_CopyFrom(duk_context* ctx) {
  if (!JSTiles_ThisLayer()) return -4;
  if (!duk_is_object(ctx, 0) || !JSTiles_IsTileLayer(ctx, 0)) return -6;
  CTileLayer* source = JSTiles_LayerAt(0);
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!source || !layer) return -4;
  layer->CopyFrom(*source);
  return 0;
}

duk_ret_t JS_TileLayer_Data(duk_context* ctx) {
  return JSTiles_DataAccessor(ctx, [] { return static_cast<CTileBase*>(JSTiles_ThisLayer()); });
}

// The tile under a point or at a cell; undefined for an empty cell, a place
// with no cell, or arguments that are no point.
template <PairReader Read, STileCell* (CTileLayer::*Find)(int, int)>
duk_ret_t TileAt(duk_context* ctx) {
  CTileLayer* layer;
  int a = 0, b = 0;
  const duk_ret_t rc = LayerAndPair(ctx, Read, layer, a, b);
  if (rc == -4) return rc;
  JSTiles_PushTile(ctx, rc == 0 ? (layer->*Find)(a, b) : nullptr);
  return 1;
}

duk_ret_t JS_TileLayer_ReadWorldPixel(duk_context* ctx) {
  CTileLayer* layer;
  int x = 0, y = 0;
  if (const duk_ret_t rc = LayerAndPair(ctx, JSTiles_GetXY, layer, x, y)) return rc;
  JSColour_Push(layer->ReadWorldPixel(x, y));
  return 1;
}

// (cell, tile): undefined or null empties the cell; a tile description sets
// it (values the view does not have change nothing).
duk_ret_t JS_TileLayer_SetTile(duk_context* ctx) {
  if (!JSTiles_ThisLayer()) return -4;
  int column = 0, row = 0;
  const duk_idx_t used = JSTiles_GetColRow(ctx, 0, column, row);
  if (used == 0 || duk_get_top(ctx) <= used) return -5;
  const bool clear = duk_is_null_or_undefined(ctx, used);
  int loop = 0, baseCel = 0, currentCel = 0;
  bool animated = false;
  if (!clear && JSTiles_GetTileSpec(ctx, used, loop, baseCel, currentCel, animated) == 0) return -5;
  CTileLayer* layer = JSTiles_ThisLayer();
  if (!layer) return -4;
  if (clear) {
    layer->ClearTile(column, row);
  } else {
    layer->SetTile(column, row, loop, baseCel, currentCel, animated);
  }
  return 0;
}

}  // namespace

const duk_function_list_entry kTileLayerMethods[] = {
    {"CenterOnScreen", Centering<JSTiles_GetXY, &CTileLayer::CenterOnScreen>, DUK_VARARGS},
    {"CenterOnTile", Centering<JSTiles_GetColRow, &CTileLayer::CenterOnTile>, DUK_VARARGS},
    {"CenterOnWorld", JS_TileLayer_CenterOnWorld, DUK_VARARGS},
    {"Clear", JS_TileLayer_Clear, 0},
    {"ClearTile", JS_TileLayer_ClearTile, DUK_VARARGS},
    {"CopyFrom", JS_TileLayer_CopyFrom, 1},
    {"Data", JS_TileLayer_Data, DUK_VARARGS},
    {"GetScreenTile", TileAt<JSTiles_GetXY, &CTileLayer::GetScreenCell>, DUK_VARARGS},
    {"GetTile", TileAt<JSTiles_GetColRow, &CTileLayer::GetCell>, DUK_VARARGS},
    {"GetWorldTile", TileAt<JSTiles_GetXY, &CTileLayer::GetWorldCell>, DUK_VARARGS},
    {"ReadWorldPixel", JS_TileLayer_ReadWorldPixel, DUK_VARARGS},
    {"ScreenToTile", Conversion<JSTiles_GetXY, &CTileLayer::ScreenToTile, true>, DUK_VARARGS},
    {"ScreenToWorld", Conversion<JSTiles_GetXY, &CTileLayer::ScreenToWorld, false>, DUK_VARARGS},
    {"SetTile", JS_TileLayer_SetTile, DUK_VARARGS},
    {"TileToScreen", Conversion<JSTiles_GetColRow, &CTileLayer::TileToScreen, false>, DUK_VARARGS},
    {"TileToWorld", Conversion<JSTiles_GetColRow, &CTileLayer::TileToWorld, false>, DUK_VARARGS},
    {"WorldToScreen", Conversion<JSTiles_GetXY, &CTileLayer::WorldToScreen, false>, DUK_VARARGS},
    {"WorldToTile", Conversion<JSTiles_GetXY, &CTileLayer::WorldToTile, true>, DUK_VARARGS},
    {nullptr, nullptr, 0},
};
