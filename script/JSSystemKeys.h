// The key functions of the system module: "ReadKey" (the newest code nobody
// took, 0 for none) and "PostKey" (a code routed as if it had been typed).
// JSSystem_Register registers them in their places among its functions.
#pragma once

#include "duktape.h"

duk_ret_t JSSystemKeys_ReadKey(duk_context* ctx);
duk_ret_t JSSystemKeys_PostKey(duk_context* ctx);
