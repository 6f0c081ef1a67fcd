/*
 * Reads a coordinate pair from script arguments through one shared reader, either an object's two
 * named integer properties or two numbers in a row.
 */
#include "scene_api/JSTilesPoint.h"

namespace {

int GetPair(duk_context* ctx, duk_idx_t index, const char* first, const char* second, int& a, int& b) {
  index = duk_normalize_index(ctx, index);  // the property reads push values
  if (duk_is_object(ctx, index)) {
    duk_get_prop_string(ctx, index, first);
    const int pa = duk_require_int(ctx, -1);
    duk_get_prop_string(ctx, index, second);
    const int pb = duk_require_int(ctx, -1);
    duk_pop_2(ctx);
    // Both values are read into locals first, so a TypeError on the second leaves a and b as they
    // were.
    a = pa;
    b = pb;
    return 1;
  }
  // Both slots must be numbers: a lone number followed by anything else answers 0.
  if (duk_is_number(ctx, index) && duk_is_number(ctx, index + 1)) {
    a = duk_require_int(ctx, index);
    b = duk_require_int(ctx, index + 1);
    return 2;
  }
  return 0;
}

}  // namespace

int JSTiles_GetXY(duk_context* ctx, duk_idx_t index, int& x, int& y) { return GetPair(ctx, index, "x", "y", x, y); }

int JSTiles_GetColRow(duk_context* ctx, duk_idx_t index, int& column, int& row) {
  return GetPair(ctx, index, "col", "row", column, row);
}
