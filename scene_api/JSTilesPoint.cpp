#include "scene_api/JSTilesPoint.h"

int JSTiles_GetXY(duk_context* ctx, duk_idx_t index, int& x, int& y) {
  index = duk_normalize_index(ctx, index);  // the property reads push values
  if (duk_is_object(ctx, index)) {
    duk_get_prop_string(ctx, index, "x");
    const int px = duk_require_int(ctx, -1);
    duk_get_prop_string(ctx, index, "y");
    const int py = duk_require_int(ctx, -1);
    duk_pop_2(ctx);
    x = px;
    y = py;
    return 1;
  }
  if (duk_is_number(ctx, index) && duk_is_number(ctx, index + 1)) {
    x = duk_require_int(ctx, index);
    y = duk_require_int(ctx, index + 1);
    return 2;
  }
  return 0;
}
