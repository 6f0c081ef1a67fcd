// The Colour script class: the script form of the engine's 0xAARRGGBB colour.
// A Colour has no native object: it keeps its components, each 0..255, in the
// hidden properties 0xFF "r", "g", "b" and "a". Bindings take and give colours
// only through these functions (on the game heap).
#pragma once

#include <cstdint>

#include "duktape.h"

bool JSColour_Register();

// The value at the index is a Colour (instanceof the hidden constructor).
bool JSColour_IsColour(duk_context* ctx, duk_idx_t index);

// Reads the Colour at the index into colour and returns it; a value without
// the components is Duktape's TypeError.
uint32_t JSColour_Read(uint32_t& colour, duk_idx_t index);

// Pushes a new Colour of the value.
void JSColour_Push(uint32_t colour);

// Writes the components of the Colour at the index.
void JSColour_Write(duk_idx_t index, uint32_t colour);
