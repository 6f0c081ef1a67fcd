// What the files of the Image module share.
#pragma once

#include <cstdint>

#include "duktape.h"
#include "script/ScriptHostBinding.h"

class CBitmapProxy;

// Texted errors of the module carry this file name.
extern const char* const kJSImageSourceName;
extern const ScriptClass kImageClass;

// The native image of the Image at the index (kScriptThis: this), null once
// destroyed; TypeError for an object that is not itself a bound Image.
CBitmapProxy* JSImage_NativeAt(duk_idx_t index);

// True when a width x height image can be made: each side within the
// bitmap limits (0 is allowed) and its pixel memory, computed in 64 bits,
// within the engine's largest bitmap.
bool JSImage_IsMakeableSize(uint64_t width, uint64_t height);

// Pushes new Image (width, height) made by the global "Image" and returns its
// native image, into which the caller copies pixels before it calls anything
// that can run script code. TypeError "Image expected" when the global gives
// anything but a live Image of that size.
CBitmapProxy* JSImage_PushNew(duk_context* ctx, uint32_t width, uint32_t height);

// Registers the module's global functions (JSImageFunctions.cpp).
void JSImage_RegisterFunctions();
