// The Sprite script class's link to the engine's sprites: the class its
// objects are bound to and the checks other modules use to take a Sprite
// argument ("SetCursor"). A Sprite object holds its CSprite* in "_ptr".
#pragma once

#include "duktape.h"
#include "script/ScriptHostBinding.h"

class CSprite;

extern const ScriptClass kSpriteClass;

// The value is an object that is an instance of the global "Sprite" (looked
// up at every call; TypeError when that global is not callable).
bool JSSprite_IsSprite(duk_context* ctx, duk_idx_t index);

// The native sprite of the Sprite at the index. TypeError "Sprite expected"
// for anything else, ReferenceError "Sprite has no associated native object"
// for a destroyed one.
CSprite* JSSprite_RequireSprite(duk_context* ctx, duk_idx_t index);
