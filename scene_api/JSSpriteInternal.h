// What the files of the Sprite module share.
#pragma once

#include "duktape.h"

class CSprite;

// Texted errors of the module carry this file name.
extern const char* const kJSSpriteSourceName;

// The sprite of this; null once destroyed. TypeError for an object that is
// not itself a bound Sprite.
CSprite* JSSprite_This();

// Defines the 31 accessors on the prototype at the index
// (JSSpriteProperties.cpp).
void JSSprite_DefineAccessors(duk_idx_t prototypeIndex);
