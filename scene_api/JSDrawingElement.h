// The DrawingElement, Line and Rectangle script classes: the scripts' lines
// and rectangles over the game's C2DLine and C2DRectangle. DrawingElement is
// the abstract base (its constructor is hidden) holding the corners, the
// priority, the stroke and fill colours and the visibility; Line adds
// "width" and Rectangle "border", both the element's width field. Every
// property reads or writes the native element directly. "DestroyLine" and
// "DestroyRectangle" (either destroys any drawing element) are also the
// finalizer, so a line or rectangle the script lets go of leaves the scene.
#pragma once

#include "duktape.h"

// Registers DrawingElement, then Line and Rectangle; true when all three did.
bool JSDrawingElement_Register();
bool JSLine_Register();
bool JSRectangle_Register();

// The value is an instance of the hidden constructor 0xFF "DrawingElement".
bool JSDrawingElement_IsDrawingElement(duk_context* ctx, duk_idx_t index);
