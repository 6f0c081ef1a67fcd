// The reader of point arguments that every module shares: a point object
// {x, y} or two numbers.
#pragma once

#include "duktape.h"

// A point at the index: an object gives its "x" and "y" and answers 1 (the
// slots it used); two numbers at index and index + 1 answer 2; anything else
// answers 0 and leaves x and y unchanged. Each coordinate is read with
// duk_require_int (an object whose "x" or "y" is not a number is a
// TypeError).
int JSTiles_GetXY(duk_context* ctx, duk_idx_t index, int& x, int& y);
