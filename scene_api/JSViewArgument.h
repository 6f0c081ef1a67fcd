// The value a script gives a view setter (a sprite's or a tile layer's
// "view"): the name of a view resource, a number standing for its text, or a
// View built at run time.
#pragma once

#include <string>

#include "duktape.h"

class CView;

// The view the value at the index stands for: a string or a number names a
// view that the game loads through its resource cache; a View object gives
// its fixated view (TypeError "ViewConstructor expected" for any other
// object). Null when no view comes out; `name` then holds what the setter's
// error shows: the name given, "[generated]" for a View that made no view, or
// "[unknown]" for a value of another type. The game or the View holds the
// view: a setter that keeps it takes its own reference.
CView* JSViewArgument_Resolve(duk_context* ctx, duk_idx_t index, std::string& name);
