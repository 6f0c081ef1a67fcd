// The Sprite script class: the scene's sprites (CSprite) as scripts make,
// show, animate, place and walk them. A Sprite object holds its CSprite* in
// "_ptr"; "DestroySprite" and the finalizer hand the sprite back to the game,
// which deletes it. Besides the class the module registers "CreateSprite",
// "DestroySprite", "ForgetView", "ViewExists", the animation modes
// "FORWARD", "REVERSE", "FORWARD_ONCE", "REVERSE_ONCE", "RANDOMIZE" and the
// placements "SCREEN" and "BACKDROP".
#pragma once

#include "duktape.h"
#include "script/ScriptHostBinding.h"

class CSprite;

extern const ScriptClass kSpriteClass;

bool JSSprite_Register();

// The value is an object that is an instance of the global "Sprite" (looked
// up at every call; TypeError when that global is not callable).
bool JSSprite_IsSprite(duk_context* ctx, duk_idx_t index);

// The native sprite of the Sprite at the index. TypeError "Sprite expected"
// for anything else, ReferenceError "Sprite has no associated native object"
// for a destroyed one. The pointer is good until the next call that can run
// script code.
CSprite* JSSprite_RequireSprite(duk_context* ctx, duk_idx_t index);
