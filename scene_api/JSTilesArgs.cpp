// Tile descriptions read from script arguments, and the cell and tile values
// given back.
#include "render/CTileLayer.h"
#include "scene_api/JSTiles.h"

namespace {

// True when the object at the index has the property and it is not
// undefined; its value is then pushed.
bool GetPresent(duk_context* ctx, duk_idx_t index, const char* key) {
  duk_get_prop_string(ctx, index, key);
  if (!duk_is_undefined(ctx, -1)) return true;
  duk_pop(ctx);
  return false;
}

}  // namespace

int JSTiles_GetTileSpec(duk_context* ctx, duk_idx_t index, int& loop, int& baseCel, int& currentCel,
                        bool& animated) {
  index = duk_normalize_index(ctx, index);
  if (duk_is_object(ctx, index)) {
    duk_get_prop_string(ctx, index, "loop");
    const int l = duk_require_int(ctx, -1);
    duk_pop(ctx);
    int base = 0, current;
    bool moving = false;
    if (GetPresent(ctx, index, "base_cel")) {
      base = duk_require_int(ctx, -1);
      duk_pop(ctx);
    }
    if (GetPresent(ctx, index, "animated")) {
      moving = duk_require_boolean(ctx, -1);
      duk_pop(ctx);
    }
    current = base;
    if (moving && GetPresent(ctx, index, "current_cel")) {
      current = duk_require_int(ctx, -1);
      duk_pop(ctx);
    }
    loop = l, baseCel = base, currentCel = current, animated = moving;
    return 1;
  }
  if (!duk_is_number(ctx, index)) return 0;
  duk_idx_t i = index;
  loop = duk_require_int(ctx, i++);
  // A loop alone runs through the whole loop.
  if (duk_is_number(ctx, i)) {
    baseCel = duk_require_int(ctx, i++);
    animated = false;
  } else {
    baseCel = 0;
    animated = true;
  }
  if (duk_is_boolean(ctx, i)) animated = duk_require_boolean(ctx, i++);
  currentCel = duk_is_number(ctx, i) ? duk_require_int(ctx, i++) : baseCel;
  return static_cast<int>(i - index);
}

void JSTiles_PushColRow(duk_context* ctx, int column, int row) {
  duk_push_bare_object(ctx);
  duk_push_int(ctx, column);
  duk_put_prop_string(ctx, -2, "col");
  duk_push_int(ctx, row);
  duk_put_prop_string(ctx, -2, "row");
}

void JSTiles_PushTile(duk_context* ctx, const STileCell* cell) {
  if (!cell || !cell->used) {
    duk_push_undefined(ctx);
    return;
  }
  const STileCell tile = *cell;  // pushing can run a finalizer that deletes the layer
  duk_push_bare_object(ctx);
  duk_push_int(ctx, tile.loop);
  duk_put_prop_string(ctx, -2, "loop");
  duk_push_int(ctx, tile.baseCel);
  duk_put_prop_string(ctx, -2, "base_cel");
  duk_push_int(ctx, tile.currentCel);
  duk_put_prop_string(ctx, -2, "current_cel");
  duk_push_boolean(ctx, tile.animated);
  duk_put_prop_string(ctx, -2, "animated");
}
