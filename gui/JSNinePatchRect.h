// The NinePatchRect script class: a nine-patch (NinePatchRect) made from a
// script Image and four margins, which windows draw as their background
// ("npr"). It is no GUI element: it is bound under "npr@", and besides the
// class the module registers "SM_TILE", "SM_STRETCH",
// "CreateNinePatchRect" and "DestroyNinePatchRect".
#pragma once

#include "duktape.h"

class NinePatchRect;

bool JSNinePatchRect_Register();

// The nine-patch of the NinePatchRect at the index: TypeError
// "NinePatchRect expected" for anything else, ReferenceError "NinePatchRect
// has no associated native object" for a destroyed one (a NinePatchRect is
// an object bound itself, not one that only inherits from one). Reading it runs no
// script code.
NinePatchRect* JSNinePatchRect_RequireNinePatchRect(duk_context* ctx, duk_idx_t index);
