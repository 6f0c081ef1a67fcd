// The Image script class: 32-bit pictures that scripts make, load, draw on,
// encode, save, show as image layers and cut view cels from. The native
// object of an Image is a CBitmapProxy around a PF_A8R8G8B8 bitmap, owned by
// the script object until "DestroyImage" or the finalizer deletes it. Pixel
// writes mark the proxy dirty so that the screen uploads an image layer
// again. Besides the class, the module registers the constants
// "FORMAT_BMP", "FORMAT_JPEG", "FORMAT_PNG" and "FORMAT_QOI" and the global
// functions "CreateImage", "LoadImage", "RenderToImage", "DecodeImage",
// "EncodeImage", "SaveImage", "DestroyImage", "RegisterImageLayer" and
// "UnregisterImageLayer".
#pragma once

#include "duktape.h"

class CBitmapProxy;

bool JSImage_Register();

// The value is an instance of the global "Image".
bool JSImage_IsImage(duk_context* ctx, duk_idx_t index);

// The native image of the Image at the index: TypeError "Image expected" for
// anything else, ReferenceError "Image has no associated native object" for
// a destroyed one. The pointer is good until the next call that can run
// script code (a push of an object, a call, a property definition).
CBitmapProxy* JSImage_RequireImage(duk_context* ctx, duk_idx_t index);
