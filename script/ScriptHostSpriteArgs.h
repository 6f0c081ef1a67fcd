// A Sprite given where a point is expected stands for the sprite's position
// ("GetHotspot", "GetControl", "GetWalkability").
#pragma once

#include "duktape.h"

// When the value at the index is a Sprite, replaces it in place by a point of
// the sprite's screen position and answers true; otherwise leaves it and
// answers false. A destroyed Sprite is the ReferenceError "Sprite has no
// associated native object".
bool ScriptHost_SpriteArgToPoint(duk_context* ctx, duk_idx_t index);

// The same with the screen position converted to backdrop coordinates.
bool ScriptHost_SpriteArgToBackdropPoint(duk_context* ctx, duk_idx_t index);
