// The tile-map script classes: TileLayers (a layer set, CTileLayers) and
// TileLayer (one of its layers, CTileLayer), the edge modes "FIXED",
// "LIMIT", "CLAMP" and "REPEAT", the global functions "CreateLayers",
// "DestroyLayers", "LayersetExists" and "SetLayers", the scripts' own data
// kept with layers and sets ("Data"), and saving and loading sets with their
// "properties" object.
//
// A TileLayers object owns its set until "DestroyLayers" (there is no
// finalizer: a set a script forgets stays allocated). Every layer of a set
// has exactly one TileLayer object, made by the module through a hidden
// constructor and bound in the heap stash under "layer@"; when a layer is
// deleted its object is unbound first and answers -4 from then on.
#pragma once

#include "duktape.h"

class CTileLayer;
struct STileCell;

bool JSTiles_Register();
bool JSTiles_RegisterTileLayer();
bool JSTiles_RegisterTileLayers();

// The value is an instance of the global "TileLayers".
bool JSTiles_IsTileLayers(duk_context* ctx, duk_idx_t index);
// The value is an instance of the hidden TileLayer constructor.
bool JSTiles_IsTileLayer(duk_context* ctx, duk_idx_t index);
// The layer of the TileLayer at the index; null once destroyed. TypeError
// for an object that is not itself a bound TileLayer.
CTileLayer* JSTiles_LayerAt(duk_idx_t index);

// A tile description at the index: 0 when there is none, else the slots it
// used. An object gives "loop" (required), "base_cel" (default 0),
// "animated" (default false) and, when animated, "current_cel" (default the
// base cel). Numbers give the loop, then the base cel (when one follows the
// tile is still; without it the tile is animated from cel 0), then an
// optional boolean for animated and an optional number for the current cel.
int JSTiles_GetTileSpec(duk_context* ctx, duk_idx_t index, int& loop, int& baseCel, int& currentCel,
                        bool& animated);

// A cell value {col, row}, without a prototype.
void JSTiles_PushColRow(duk_context* ctx, int column, int row);
// The tile value {loop, base_cel, current_cel, animated} of a used cell,
// without a prototype; undefined for a null or empty cell. The cell is
// copied before anything is pushed.
void JSTiles_PushTile(duk_context* ctx, const STileCell* cell);
