// The Sound script module: global functions that load, play, stop and
// destroy sounds by name or object and set the master volume, and the Sound
// class, whose objects wrap a sound of the resource cache. Scripts cannot
// construct Sound objects; "LoadSound" makes them. The cache owns the sounds:
// "LoadSound" of one name twice gives two objects over one sound, and once
// "DestroySound" has freed it through either, both answer ReferenceError.
#pragma once

#include "duktape.h"

class CSound;

// Also forgets the sounds a heap before this one had: the cache has freed
// them since.
bool JSSound_Register();

// The value is an instance of the hidden constructor 0xFF "Sound".
bool JSSound_IsSound(duk_context* ctx, duk_idx_t index);
// The Sound's live sound, null when it has been destroyed; TypeError "Sound
// expected" for any other value.
CSound* JSSound_RequireSound(duk_context* ctx, duk_idx_t index);
