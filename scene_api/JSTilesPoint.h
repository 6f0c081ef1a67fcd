// The readers of point and cell arguments that every module shares: a point
// object {x, y} (a cell {col, row}) or two numbers.
#pragma once

#include "duktape.h"

// A point at the index: an object gives its "x" and "y" and answers 1 (the
// slots it used); two numbers at index and index + 1 answer 2; anything else
// answers 0 and leaves x and y unchanged. Each coordinate is read with
// duk_require_int (an object whose "x" or "y" is not a number is a
// TypeError). Reading an object's properties can run script code (a getter).
int JSTiles_GetXY(duk_context* ctx, duk_idx_t index, int& x, int& y);

// The same for a cell: an object's "col" and "row", or two numbers.
int JSTiles_GetColRow(duk_context* ctx, duk_idx_t index, int& column, int& row);
